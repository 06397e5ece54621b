#pragma once
// The buttons every extras screen shares: back, two mode buttons that lead
// to the other two screens, and up to four page buttons, all drawn from the
// shared picture. Activations leave a one-shot result that the screen takes.
#include <array>
#include <cstdint>

#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "game/extras/AppendixCommon.h"

namespace talvenia::game {

// A cell of a button: drawn at the item's position moved by (dx, dy) from
// the source rectangle (sx, sy, w, h) of the picture.
struct SAppendixCell {
    std::int32_t dx, dy, sx, sy, w, h;
};

// Neighbour links of the widget tree's item descriptions.
namespace appendix_link {
inline constexpr std::uint32_t kNext = 0x20000;
inline constexpr std::uint32_t kPrevious = 0x20001;
inline constexpr std::uint32_t kStay = 0x30000;
}  // namespace appendix_link

inline constexpr std::uint16_t kAppendixRootId = 1200;
// Identifiers of the shared buttons; a screen's own items start at 7.
inline constexpr std::uint16_t kAppendixBackId = 0;
inline constexpr std::uint16_t kAppendixFirstPageId = 3;
inline constexpr std::uint16_t kAppendixFirstOwnId = 7;
inline constexpr std::uint32_t kAppendixModeLeave = 4;

// Result codes: -1 none, 0 back, 1..3 mode 0..2, 5..8 page 0..3.
bool IsModeResult(std::int32_t result);
std::uint32_t ModeOfResult(std::int32_t result);  // 4 (leave) for anything but 1..3
bool IsPageResult(std::int32_t result);
std::uint32_t PageOfResult(std::int32_t result);  // 0 for anything but 5..8

class CAppendixCommonItems {
public:
    static constexpr std::uint32_t kMaxPages = 4;
    struct SEntry {
        GsUIF::CItem* item = nullptr;
        std::int32_t state = 0;  // 0 normal, 1 focused, 2 pressed
        const SAppendixCell* cells = nullptr;
    };

    CAppendixCommonItems() = default;
    ~CAppendixCommonItems();
    CAppendixCommonItems(const CAppendixCommonItems&) = delete;
    CAppendixCommonItems& operator=(const CAppendixCommonItems&) = delete;

    HRESULT Create(CAppendixCommonRes* res, std::uint32_t mode, GsUIF::CControl* control,
                   GsUIF::CItem* parent);
    HRESULT CreateModeButtons();
    HRESULT CreatePageButtons(std::uint32_t count, std::int32_t dx, std::int32_t dy);
    void SetVerticalLinks(std::int32_t up, std::int32_t down);
    HRESULT SetCurrentPage(std::uint32_t page);
    void FocusItem(std::uint16_t id);
    // True when the message concerned a shared button (*out then 0).
    bool OnItemMessage(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user,
                       std::int32_t* out);
    HRESULT Draw(bool withPages, std::int32_t dx, std::int32_t dy);
    HRESULT DrawCell(std::int32_t x, std::int32_t y, const SAppendixCell* cells,
                     std::uint32_t state);
    void DestroyItems();
    void Reset();
    std::int32_t TakeResult();
    // The first page button when there is a page to choose, else the first
    // mode button (a single page's button leads nowhere).
    std::uint16_t FirstLinkBelow() const { return pageCount_ > 1 ? kAppendixFirstPageId : 1; }
    std::uint16_t FirstLinkAbove() const { return 1; }

    const SEntry& Back() const { return back_; }
    const SEntry& ModeButton(std::uint32_t i) const { return modes_[i]; }
    std::uint32_t ModeOfButton(std::uint32_t i) const { return modeOf_[i]; }
    const SEntry& PageButton(std::uint32_t k) const { return pages_[k]; }
    std::uint32_t GetPageCount() const { return pageCount_; }
    std::uint32_t GetCurrentPage() const { return page_; }
    std::uint32_t GetMode() const { return mode_; }

private:
    SEntry* EntryOf(std::uint16_t id);
    GsUIF::CItem* MakeButton(std::uint16_t id, std::uint32_t flags, std::int32_t x, std::int32_t y,
                             std::int32_t w, std::int32_t h, const std::uint32_t (&links)[4],
                             SEntry* entry);
    void Act(std::uint16_t id);

    SEntry back_;
    std::array<SEntry, 2> modes_{};
    std::array<std::uint32_t, 2> modeOf_{};
    std::array<SEntry, kMaxPages> pages_{};
    std::uint32_t mode_ = kAppendixModeLeave;
    CAppendixCommonRes* res_ = nullptr;
    GsUIF::CControl* control_ = nullptr;
    GsUIF::CItem* parent_ = nullptr;
    std::int32_t result_ = -1;
    std::uint32_t pageCount_ = 0;
    std::uint32_t page_ = 0;
};

// A "Button" item under parent: its rectangle, its links up, down, left and
// right, owner the record it shows; null when it cannot be made.
struct SAppendixButton {
    std::uint16_t id;
    std::uint32_t flags;
    std::int32_t x, y, w, h;
    std::uint32_t links[4];
    void* owner;
};
GsUIF::CItem* CreateAppendixButton(GsUIF::CControl* control, GsUIF::CItem* parent,
                                   const SAppendixButton& button);

// A screen's root item (identifier 1200, the whole screen, a group head
// that takes no focus), on the control's current layer, disabled until the
// screen is ready.
HRESULT CreateScreenRootItem(GsUIF::CControl* control, GsUIF::CItem** out, GsUIFFormProc proc,
                             void* user);

}  // namespace talvenia::game
