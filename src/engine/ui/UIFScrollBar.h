#pragma once
// The "ScrollBar" form: two arrows, a track and a proportional or fixed
// thumb over an integer position from 0 to a number of steps. Arrows, page
// clicks on the track, thumb drags, the wheel and the direction commands
// move it; the parent hears of it through notifications and asks for the
// part rectangles to draw the bar itself.
#include <cstdint>

#include "engine/ui/UIFHelpers.h"
#include "engine/ui/UIFTypes.h"

namespace talvenia::engine::GsUIF {

// Create parameter flags.
inline constexpr std::uint32_t kScrollFixedThumb = 0x1;
inline constexpr std::uint32_t kScrollVertical = 0x2;
inline constexpr std::uint32_t kScrollPageLimited = 0x4;  // 0 to steps - page
inline constexpr std::uint32_t kScrollJumpToPointer = 0x8;
inline constexpr std::uint32_t kScrollSnap = 0x10;
inline constexpr std::uint32_t kScrollExactHit = 0x100;

struct SScrollBarCreateParam {
    std::uint32_t flags;
    std::int32_t arrowLength;  // >= 0
    std::int32_t thumbLength;  // >= 0, with kScrollFixedThumb only
};

// What the owner's values are: the bar keeps (maximum - minimum) / step
// steps and shows page of them.
struct SScrollRange {
    std::int32_t minimum, maximum, step, page;
};

class CScrollBarForm {
public:
    // Areas, as the notifications name them.
    enum Area : std::int32_t {
        kIncrease = 0,
        kDecrease = 1,
        kThumb = 2,
        kPageIncrease = 3,
        kPageDecrease = 4,
        kNoArea = 5,
    };
    // Part rectangles, relative to the item.
    enum Part : std::int32_t { kPartDecrease = 0, kPartIncrease = 1, kPartTrack = 2 };
    static constexpr std::int32_t kMaxSteps = 30000;
    static constexpr std::int32_t kDragZone = 32;
    static constexpr std::uint32_t kStateCount = 8;

    struct SPart {
        std::int32_t x, y, width, height;
    };

    CScrollBarForm();
    virtual ~CScrollBarForm();

    // The default layout from the item's size with the given arrow length.
    bool Create(CItem* item, const SScrollBarCreateParam& param);

    // Owner operations; a null form or range is reported and refused, and so
    // is a range whose step is not positive (nothing changes then).
    static bool SetPageInfo(CScrollBarForm* form, const SScrollRange* range);
    static bool SetValue(CScrollBarForm* form, const SScrollRange* range, std::int32_t value);
    static std::int32_t GetValue(const CScrollBarForm* form, const SScrollRange* range);
    static bool SetPartRect(CScrollBarForm* form, std::int32_t part, const SUIRect* rect);
    static bool GetPartRect(const CScrollBarForm* form, std::int32_t part, SUIRect* rect);
    // The thumb, then the hit areas, after the part rectangles changed.
    static void Reset(CScrollBarForm* form);

    // w x h: the item's size; a < 0 keeps the arrow length, t < 0 gives the
    // track what the arrows leave.
    bool SetLayout(std::int32_t w, std::int32_t h, std::int32_t a, std::int32_t t);

    // The area under a window point (kNoArea for none).
    std::int32_t HitPart(std::int32_t x, std::int32_t y) const;

    // The current state's handlers; true when the event is taken.
    bool CallPointerHandler(std::int32_t part, const SPointerPayload& event, std::int32_t* result);
    bool CallWheelHandler(const SWheelPayload& event, std::int32_t* result);
    bool CallKeyHandler(const SInputPayload& event, std::int32_t* result);
    bool TakeKey(const SInputPayload& event, std::int32_t* result);
    bool TakePointer(std::int32_t part, const SPointerPayload& event, std::int32_t* result);
    bool PassWheel(const SWheelPayload& event, std::int32_t* result);

    // The position from the thumb offset, to the nearest step.
    void PosFromThumb();
    void ForgetItem() { item_ = nullptr; }

    // One step of the keys (first: the pressed word only).
    bool KeyStep(const SInputPayload& in, bool first);
    // The thumb under the pointer while dragging.
    bool DragTo(std::int32_t x, std::int32_t y);
    // false when the item went away during a notification.
    bool SetHoverPart(std::int32_t part, bool again, bool keyboard, bool pressing);

    // The form procedure's side (UIFFormProc.h).
    static CScrollBarForm* Make(CItem* item, void* param);
    bool OnInput(const SInputPayload& e, std::int32_t* result) { return CallKeyHandler(e, result); }
    bool OnWheel(const SWheelPayload& e, std::int32_t* result) {
        return CallWheelHandler(e, result);
    }
    bool OnHitTest(const SHitTestPayload& hit, std::int32_t* result);
    void OnPointer(const SPointerPayload& event);
    void OnFocusLost();
    void OnFocusGot(bool byPointer);

    std::uint32_t GetFlags() const { return flags_; }
    std::uint32_t GetState() const { return state_; }
    std::int32_t GetSteps() const { return steps_; }
    std::int32_t GetPage() const { return page_; }
    std::int32_t GetPosition() const { return position_; }
    std::int32_t GetTravel() const { return travel_; }
    std::int32_t GetThumbLength() const { return thumbLength_; }
    std::int32_t GetThumbOffset() const { return thumbOffset_; }
    std::int32_t GetHoverPart() const { return hover_; }
    std::int32_t GetCurrentPart() const { return current_; }
    const SUIRect& GetArea(std::int32_t area) const { return areas_[area]; }

private:
    using PointerHandler = bool (CScrollBarForm::*)(std::int32_t, const SPointerPayload&,
                                                    std::int32_t*);
    using WheelHandler = bool (CScrollBarForm::*)(const SWheelPayload&, std::int32_t*);
    using KeyHandler = bool (CScrollBarForm::*)(const SInputPayload&, std::int32_t*);
    struct SHandlers {
        PointerHandler pointer;
        WheelHandler wheel;
        KeyHandler key;
    };
    static const SHandlers kStates[kStateCount];

    bool Vertical() const { return (flags_ & kScrollVertical) != 0; }
    std::int32_t TrackLength() const;
    std::int32_t Span() const;
    void SetState(std::uint32_t state);
    void ComputeThumb();
    void ThumbFromPos();
    void UpdateAreas();
    void MoveBy(std::int64_t delta, bool limited);
    void MoveThumbBy(std::int32_t pixels);
    void SetThumbOffset(std::int32_t pixels, bool snap);
    bool InDragZone(std::int32_t x, std::int32_t y) const;
    bool Step(std::int32_t area, std::uint32_t held);

    bool NotifyPart(std::int32_t code, std::int32_t area, bool byPointer);
    bool NotifyPosition();

    bool PointerHover(std::int32_t part, const SPointerPayload& e, std::int32_t* result);
    bool PointerPressed(std::int32_t part, const SPointerPayload& e, std::int32_t* result);
    bool PointerOff(std::int32_t part, const SPointerPayload& e, std::int32_t* result);
    bool PointerDrag(std::int32_t part, const SPointerPayload& e, std::int32_t* result);
    bool PointerSuspended(std::int32_t part, const SPointerPayload& e, std::int32_t* result);
    bool WheelScroll(const SWheelPayload& e, std::int32_t* result);
    bool KeyFirst(const SInputPayload& e, std::int32_t* result);
    bool KeyPress(const SInputPayload& e, std::int32_t* result);
    bool KeyArrowHeld(const SInputPayload& e, std::int32_t* result);
    bool KeyOffRelease(const SInputPayload& e, std::int32_t* result);
    bool KeyDragRelease(const SInputPayload& e, std::int32_t* result);
    bool KeySuspendedRelease(const SInputPayload& e, std::int32_t* result);
    bool KeyRepeat(const SInputPayload& e, std::int32_t* result);
    // Release of a held area: code 18 when the pointer is elsewhere, the
    // capture goes and the area under the pointer is highlighted.
    bool Release(bool again);

    CItem* item_ = nullptr;
    std::uint32_t flags_ = 0;
    std::int32_t hover_ = kNoArea;
    std::int32_t current_ = kNoArea;
    std::int32_t steps_ = 1;
    std::int32_t page_ = 1;
    std::int32_t position_ = 0;
    std::int32_t travel_ = 0;
    std::int32_t thumbLength_ = 0;
    std::int32_t thumbOffset_ = 0;
    std::int32_t fixedThumb_ = 0;
    std::int32_t minimumThumb_ = 1;
    SPart parts_[3] = {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}};
    std::uint32_t state_ = 0;
    SUIRect areas_[5] = {};
    std::int32_t lastX_ = 0, lastY_ = 0;
    std::int32_t grabX_ = 0, grabY_ = 0;
    std::int32_t dragStart_ = 0;
};

// The create parameter: an SScrollBarCreateParam.
std::int32_t ScrollBarFormProc(CItem* item, std::uint32_t message, void* payload, void* user);

}  // namespace talvenia::engine::GsUIF
