#pragma once
// The row picking the map's two list popups share: up to eight rows of a
// longer list, scrolled a row at a time by two arrows once it holds more than
// eight entries, a confirm button and a close button. A row is chosen in two
// steps: the first decide selects it, a second decide on it (or the confirm
// button) confirms it and ends the popup. Input is read by mouse or by a key
// focus over three areas (rows, arrows, buttons); the popups hit-test their
// own quads and hand the hit in. CPickListPopupWork is the popups' common
// task work: load, fade in over 400 ms, pick, write the result, fade out, end.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "game/screens/ScreenHelpers.h"

namespace talvenia::game {

class CPickListInput {
public:
    static constexpr std::int32_t kRows = 8;
    enum Area : std::int32_t { kAreaRows = 0, kAreaArrows = 1, kAreaButtons = 2 };
    enum Button : std::int32_t { kConfirm = 0, kClose = 1 };
    enum Arrow : std::int32_t { kArrowUp = 0, kArrowDown = 1 };
    enum ButtonState : std::int32_t { kNormal = 0, kHovered = 1, kPressed = 2, kDisabled = 3 };

    struct SHit {
        std::int32_t area = kAreaRows;
        std::int32_t index = -1;
        bool decided = false;
    };

    using Buttons = engine::CKelButtonRender<long>[2];
    // Whether row i (of the visible page) is under the mouse.
    using RowHit = std::function<bool(std::int32_t)>;

    // A list of count entries (negative as 0) shown from its first entry;
    // nothing hovered, selected or confirmed, the key focus nowhere.
    void Start(std::int32_t count);
    // Before each frame's input: arrows and buttons normal, confirm disabled
    // while nothing is selected, nothing hovered.
    void ResetStates();
    // Cancel or a right click: drops the selection, or ends the popup when
    // there is none; sound 2.
    void Cancel();
    // One frame of input: the states reset, then cancel, else the mouse's hit
    // (rows, then the arrows of a scrolling list, then the enabled buttons;
    // with wheel, a turn over rows or arrows scrolls) or the keys', and its
    // action. True when the list scrolled (the rows are to be filled again).
    bool ReadInput(const RowHit& rowOver, const Buttons& arrows, const Buttons& buttons,
                   bool wheel);
    // The arrows (of a scrolling list) and buttons in their states.
    void DrawButtons(gpu::Device* device, Buttons& arrows, Buttons& buttons) const;
    SHit ReadMouse(const RowHit& rowOver, const Buttons& arrows, const Buttons& buttons,
                   bool wheel);
    // The key focus moved by the direction commands; decide gives decided.
    SHit ReadKeys(std::uint32_t commands);
    // The hit's hover or decided action. True when the list scrolled (the
    // rows are to be filled again).
    bool Act(const SHit& hit);
    // Scrolls one entry down (d >= 1) or up (d < 0) within the list.
    void Scroll(std::int32_t d);
    // The cursor sound is forgotten (nothing under the mouse).
    void ResetTracker() { tracker_.Reset(); }

    bool Scrollable() const { return count_ > kRows; }
    bool ConfirmEnabled() const { return buttons_[kConfirm] != kDisabled; }
    bool CloseEnabled() const { return buttons_[kClose] != kDisabled; }
    std::int32_t Count() const { return count_; }
    std::int32_t First() const { return first_; }
    std::int32_t Visible() const { return visible_; }
    // -1 for none; rows 0-7 of the visible page.
    std::int32_t Hovered() const { return hovered_; }
    std::int32_t Selected() const { return selected_; }
    std::int32_t Confirmed() const { return confirmed_; }
    // The list entry a visible row (0 or more) shows.
    std::size_t EntryOf(std::int32_t row) const {
        return static_cast<std::size_t>(first_) + static_cast<std::size_t>(row);
    }
    // The list entry of the confirmed row, -1 for none.
    std::int32_t ConfirmedEntry() const { return confirmed_ >= 0 ? first_ + confirmed_ : -1; }
    std::int32_t ButtonState(std::int32_t b) const { return buttons_[b]; }
    std::int32_t ArrowState(std::int32_t a) const { return arrows_[a]; }
    std::int32_t FocusArea() const { return area_; }
    std::int32_t FocusIndex() const { return index_; }
    bool Done() const { return done_; }
    void SetDone() { done_ = true; }

private:
    // The buttons' area: confirm when enabled, else close.
    void FocusButtons();
    void FocusLastRow();

    std::int32_t count_ = 0, first_ = 0, visible_ = 0;
    std::int32_t hovered_ = -1, selected_ = -1, confirmed_ = -1;
    std::int32_t buttons_[2] = {kNormal, kNormal};
    std::int32_t arrows_[2] = {kNormal, kNormal};
    std::int32_t area_ = kAreaRows, index_ = -1;
    bool done_ = false;
    CCursorSeTracker tracker_;
};

// Where a popup's sheet holds its parts and where they stand from its
// top-left corner; rows are 27 pixels apart from (49, 67).
struct SPickListArt {
    engine::SKelRect back;
    engine::SKelRect marks[3];  // hovered, selected, confirmed
    // Four looks each (normal, hovered, pressed, disabled).
    const engine::SKelRect* confirm;
    const engine::SKelRect* close;
    const engine::SKelRect* up;
    const engine::SKelRect* down;
    std::int32_t confirmX, closeX, buttonY, upX, downX, arrowY;
};
inline constexpr std::int32_t kPickRowX = 49, kPickRowTop = 67, kPickRowStep = 27;
inline constexpr std::uint32_t kPickFadeMs = 400;

class CPickListPopupWork : public engine::ITaskWork {
public:
    void Start(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    HRESULT Move(engine::CTaskInfo* node);
    void Draw();

    bool IsIdle() const { return state_ == &CPickListPopupWork::StateIdle; }
    bool IsShown() const { return shown_; }
    const CPickListInput& Input() const { return pick_; }
    std::uint8_t GetAlpha() const { return alpha_; }

protected:
    // Queues the pictures; a failure ends the task as the run's fatal error.
    virtual HRESULT Load() = 0;
    // True once every picture is in (each list polled every frame).
    virtual bool Loaded() = 0;
    // Builds from the pictures: PlaceParts, then the rows.
    virtual HRESULT SetUp() = 0;
    // The visible rows again, from the list's first shown entry.
    virtual HRESULT ShowRows() = 0;
    virtual bool RowOver(std::int32_t row) = 0;
    virtual void SetRowsAlpha(std::uint8_t alpha) = 0;
    virtual void DrawRows(gpu::Device* device) = 0;
    virtual void WriteResult() = 0;
    virtual void ReleaseResources() = 0;
    // Reading a mouse wheel turn as a scroll.
    virtual bool TakesWheel() const { return false; }

    // The back, buttons, arrows and marks on their sheets; a list of count
    // entries shown from its first.
    void PlaceParts(engine::CVTexture* back, engine::CVTexture* parts, const SPickListArt& art,
                    std::int32_t count);
    std::int32_t RowX() const { return x_ + kPickRowX; }
    std::int32_t RowY(std::int32_t row) const { return y_ + kPickRowTop + kPickRowStep * row; }

    CPickListInput pick_;

private:
    using State = HRESULT (CPickListPopupWork::*)(engine::CTaskInfo*);
    HRESULT StateLoad(engine::CTaskInfo* node);
    HRESULT StateWaitLoad(engine::CTaskInfo* node);
    HRESULT StateFadeIn(engine::CTaskInfo* node);
    HRESULT StateIdle(engine::CTaskInfo* node);
    HRESULT StateClose(engine::CTaskInfo* node);
    HRESULT StateFadeOut(engine::CTaskInfo* node);
    // Steps the fade; 1 while it runs.
    int Fade();
    void SetAllAlpha(std::uint8_t alpha);

    State state_ = &CPickListPopupWork::StateLoad;
    std::int32_t x_ = 0, y_ = 0;
    engine::CKelTLSquareRender back_;
    engine::CKelTLSquareRender marks_[3];
    engine::CKelButtonRender<long> buttons_[2];
    engine::CKelButtonRender<long> arrows_[2];
    engine::CAccelMotion fade_;
    std::uint8_t alpha_ = 0;
    bool shown_ = false;
};

}  // namespace talvenia::game
