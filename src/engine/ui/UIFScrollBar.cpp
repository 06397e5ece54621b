/*
 * Keeps an integer position and a thumb offset in pixels in step with each other, and turns
 * pointer, wheel and key events into moves of either. Each event goes to the handler that a table
 * holds for the current state; the handler moves the position or the thumb, rebuilds the hit areas
 * and then notifies the parent. A notification that returns false ends the work at once, because
 * the item may be gone. Layout comes first, then the thumb, then the areas, since each is computed
 * from the one before. Owner calls that set the range or value send no notification.
 */
#include "engine/ui/UIFScrollBar.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/ui/UIFFormProc.h"
#include "engine/ui/UIFItem.h"
#include "lib/report/Report.h"

namespace talvenia::engine::GsUIF {

namespace {

// Returns false so that a caller can report and fail in one statement; SRCLOC is written at the
// call, so the report names the caller's place.
bool Refuse(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return false;
}

// Never fails on an empty range: the lower bound wins.
std::int64_t Limit(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return std::max(lo, std::min(v, hi));
}

// The unsigned cast turns -1 into a huge number, so -1 and kNoArea both count as no area with one
// comparison.
bool IsArea(std::int32_t part) {
    return static_cast<std::uint32_t>(part) <= CScrollBarForm::kPageDecrease;
}

// A maximum below the minimum passes: SetPageInfo then settles on one step and SetValue on
// position 0.
bool GoodRange(const CScrollBarForm* form, const SScrollRange* range) {
    // A step of 0 or below would divide by zero.
    return form != nullptr && range != nullptr && range->step > 0;
}

}  // namespace

// Indexed by state_, so the row order is the meaning of the numbers given to SetState: 0 before
// any focus message, 1 nothing highlighted, 2 an area highlighted, 3 an area pressed, 4 pressed
// with the pointer elsewhere, 5 thumb dragged, 6 drag suspended, 7 moved by direction keys. The
// wheel scrolls in rows 1 and 2 only. A new row needs kStateCount raised too.
const CScrollBarForm::SHandlers CScrollBarForm::kStates[kStateCount] = {
    {&CScrollBarForm::TakePointer, &CScrollBarForm::PassWheel, &CScrollBarForm::TakeKey},
    {&CScrollBarForm::PointerHover, &CScrollBarForm::WheelScroll, &CScrollBarForm::KeyFirst},
    {&CScrollBarForm::PointerHover, &CScrollBarForm::WheelScroll, &CScrollBarForm::KeyPress},
    {&CScrollBarForm::PointerPressed, &CScrollBarForm::PassWheel, &CScrollBarForm::KeyArrowHeld},
    {&CScrollBarForm::PointerOff, &CScrollBarForm::PassWheel, &CScrollBarForm::KeyOffRelease},
    {&CScrollBarForm::PointerDrag, &CScrollBarForm::PassWheel, &CScrollBarForm::KeyDragRelease},
    {&CScrollBarForm::PointerSuspended, &CScrollBarForm::PassWheel,
     &CScrollBarForm::KeySuspendedRelease},
    {&CScrollBarForm::TakePointer, &CScrollBarForm::PassWheel, &CScrollBarForm::KeyRepeat},
};

CScrollBarForm::CScrollBarForm() = default;

// The item is not owned: only the pointer to it is dropped.
CScrollBarForm::~CScrollBarForm() {
    ForgetItem();
}

// On failure the form may be left half set, so it must be thrown away, as Make does.
bool CScrollBarForm::Create(CItem* item, const SScrollBarCreateParam& p) {
    if (item == nullptr || p.arrowLength < 0 || p.thumbLength < 0)
        return Refuse(SRCLOC);
    item_ = item;
    // Must precede SetLayout, which reads the direction from the flags.
    flags_ = p.flags;
    if (!SetLayout(item->GetWidth(), item->GetHeight(), p.arrowLength, -1))
        return Refuse(SRCLOC);
    // The fixed length is limited to the track, which exists only after SetLayout. That call
    // computed the thumb with a fixed length of 0, hence the second Reset.
    if (flags_ & kScrollFixedThumb) {
        fixedThumb_ = static_cast<std::int32_t>(Limit(p.thumbLength, 0, TrackLength()));
        Reset(this);
    }
    return true;
}

// ---- geometry ----------------------------------------------------------------

std::int32_t CScrollBarForm::TrackLength() const {
    return Vertical() ? parts_[kPartTrack].height : parts_[kPartTrack].width;
}

// The number of steps that the thumb's whole travel stands for. With 20 steps and a page of 5 it
// is 15 when page limited, otherwise 20; it is 0 when the page covers every step.
std::int32_t CScrollBarForm::Span() const {
    return (flags_ & kScrollPageLimited) ? steps_ - page_ : steps_;
}

// A number outside the table is reported and the old state kept, because the handler calls index
// kStates without a check.
void CScrollBarForm::SetState(std::uint32_t state) {
    if (state >= kStateCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    state_ = state;
}

// The length comes first, then the travel left over, then the offset, which is scaled to that
// travel. The hit areas are not touched, so callers follow with UpdateAreas.
void CScrollBarForm::ComputeThumb() {
    const std::int32_t length = TrackLength();
    // ThumbLength: the page's share of the track, at least the minimum.
    thumbLength_ = (flags_ & kScrollFixedThumb)
                       ? fixedThumb_
                       : ScaleFixed16Min(page_, steps_, length, minimumThumb_);
    travel_ = length - thumbLength_;
    ThumbFromPos();
}

// A position beyond the span puts the thumb at the end of its travel but is itself left unchanged.
// A span of 0 would divide by zero, so the thumb then sits at the start.
void CScrollBarForm::ThumbFromPos() {
    const std::int32_t span = Span();
    thumbOffset_ = span == 0 ? 0 : ScaleRound(std::min(position_, span), span, travel_);
}

// Adding 0.5 before the floor rounds to the nearest step. With a span of 10 and a travel of 80,
// offset 45 gives 450 / 80 = 5.625, so position 6. A thumb that fills the track has no travel and
// gives position 0.
void CScrollBarForm::PosFromThumb() {
    const std::int32_t span = Span();
    if (travel_ == 0) {
        position_ = 0;
        return;
    }
    const double product = static_cast<double>(thumbOffset_) * span;
    position_ = static_cast<std::int32_t>(std::floor(product / travel_ + 0.5));
}

// The areas are a snapshot in absolute coordinates, so they follow a moved item only at the next
// call. The thumb splits the track in three without gaps: a vertical track from 100 to 268 with
// offset 40 and length 30 gives 100 to 140, 140 to 170 and 170 to 268.
void CScrollBarForm::UpdateAreas() {
    const std::int32_t ax = item_ != nullptr ? item_->GetAbsoluteX() : 0;
    const std::int32_t ay = item_ != nullptr ? item_->GetAbsoluteY() : 0;
    auto absolute = [&](const SPart& p) {
        return SUIRect{ax + p.x, ay + p.y, ax + p.x + p.width, ay + p.y + p.height};
    };
    const SUIRect track = absolute(parts_[kPartTrack]);
    const std::int32_t off = thumbOffset_, len = thumbLength_;
    if (Vertical()) {
        areas_[kPageDecrease] = {track.left, track.top, track.right, track.top + off};
        areas_[kThumb] = {track.left, track.top + off, track.right, track.top + off + len};
        areas_[kPageIncrease] = {track.left, track.top + off + len, track.right, track.bottom};
    } else {
        areas_[kPageDecrease] = {track.left, track.top, track.left + off, track.bottom};
        areas_[kThumb] = {track.left + off, track.top, track.left + off + len, track.bottom};
        areas_[kPageIncrease] = {track.left + off + len, track.top, track.right, track.bottom};
    }
    areas_[kIncrease] = absolute(parts_[kPartIncrease]);
    areas_[kDecrease] = absolute(parts_[kPartDecrease]);
}

// The 64-bit delta lets a large page or wheel product be limited before it is narrowed. The
// position leads here and the thumb follows; telling the parent is left to the caller.
void CScrollBarForm::MoveBy(std::int64_t delta, bool limited) {
    const std::int64_t top = limited ? steps_ - page_ : steps_;
    position_ = static_cast<std::int32_t>(Limit(position_ + delta, 0, top));
    ThumbFromPos();
    UpdateAreas();
}

// The reverse of MoveBy: the thumb leads and the position is read from it. A move of 0 pixels
// still recomputes the position.
void CScrollBarForm::MoveThumbBy(std::int32_t pixels) {
    thumbOffset_ =
        static_cast<std::int32_t>(Limit(std::int64_t{thumbOffset_} + pixels, 0, travel_));
    PosFromThumb();
    UpdateAreas();
}

// Snapping sends the rounded position back to the thumb: with a span of 10 and a travel of 80,
// offset 45 becomes position 6 and the thumb goes to 48. Without it the thumb may rest between two
// steps.
void CScrollBarForm::SetThumbOffset(std::int32_t pixels, bool snap) {
    thumbOffset_ = static_cast<std::int32_t>(Limit(pixels, 0, travel_));
    PosFromThumb();
    if (snap)
        ThumbFromPos();
    UpdateAreas();
}

// The first match wins, in Area order, so an arrow beats the track where the two overlap.
std::int32_t CScrollBarForm::HitPart(std::int32_t x, std::int32_t y) const {
    for (std::int32_t i = 0; i < kNoArea; ++i) {
        const SUIRect& r = areas_[i];
        if (!HitsRectangle(x, y, r.left, r.top, r.right - r.left, r.bottom - r.top))
            continue;
        // With this flag the bare track counts as the thumb, so a press there starts a drag
        // instead of a page step.
        if ((flags_ & kScrollJumpToPointer) && (i == kPageIncrease || i == kPageDecrease))
            return kThumb;
        return i;
    }
    return kNoArea;
}

// Measures from the track rather than the thumb, widened by kDragZone on all four sides, and reads
// the item's position afresh.
bool CScrollBarForm::InDragZone(std::int32_t x, std::int32_t y) const {
    const SPart& t = parts_[kPartTrack];
    const std::int32_t ax = item_ != nullptr ? item_->GetAbsoluteX() : 0;
    const std::int32_t ay = item_ != nullptr ? item_->GetAbsoluteY() : 0;
    return HitsRectangle(x, y, ax + t.x - kDragZone, ay + t.y - kDragZone, t.width + 2 * kDragZone,
                         t.height + 2 * kDragZone);
}

// Replaces all three part rectangles, including those set by SetPartRect. A height of 200 with
// arrows of 16 leaves a track of 168; a height of 20 leaves 0, and the increase arrow then starts
// at 4, over the other one.
bool CScrollBarForm::SetLayout(std::int32_t w, std::int32_t h, std::int32_t a, std::int32_t t) {
    if (w < 0 || h < 0)
        return Refuse(SRCLOC);
    const bool vertical = Vertical();
    const std::int32_t length = vertical ? h : w;
    if (a < 0)
        a = vertical ? parts_[kPartDecrease].height : parts_[kPartDecrease].width;
    if (t < 0)
        t = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{length} - 2 * a));
    if (vertical) {
        parts_[kPartDecrease] = {0, 0, w, a};
        parts_[kPartIncrease] = {0, h - a, w, a};
        parts_[kPartTrack] = {0, a, w, t};
    } else {
        parts_[kPartDecrease] = {0, 0, a, h};
        parts_[kPartIncrease] = {w - a, 0, a, h};
        parts_[kPartTrack] = {a, 0, t, h};
    }
    Reset(this);
    return true;
}

// ---- owner operations --------------------------------------------------------

bool CScrollBarForm::SetPageInfo(CScrollBarForm* form, const SScrollRange* range) {
    if (!GoodRange(form, range))
        return Refuse(SRCLOC);
    const std::int64_t steps = (std::int64_t{range->maximum} - range->minimum) / range->step;
    // At least one step is kept, since GetValue divides by steps_.
    form->steps_ = static_cast<std::int32_t>(Limit(steps, 1, kMaxSteps));
    form->page_ = std::min(form->page_, form->steps_);
    form->position_ = std::min(form->position_, form->steps_);
    form->ComputeThumb();
    form->page_ = range->page <= 0 ? 1 : std::min(range->page, form->steps_);
    form->ComputeThumb();
    form->UpdateAreas();
    return true;
}

// A value between two steps falls to the lower one: with minimum 0 and step 5, 17 becomes position
// 3.
bool CScrollBarForm::SetValue(CScrollBarForm* form, const SScrollRange* range, std::int32_t value) {
    if (!GoodRange(form, range))
        return Refuse(SRCLOC);
    std::int64_t v = std::min<std::int64_t>(value, range->maximum);
    v = std::max<std::int64_t>(v, range->minimum);
    const std::int64_t position = (v - range->minimum) / range->step;
    form->position_ = static_cast<std::int32_t>(Limit(position, 0, form->steps_));
    form->ThumbFromPos();
    form->UpdateAreas();
    return true;
}

// A refused call returns 0, which a caller can't tell from a real value of 0.
std::int32_t CScrollBarForm::GetValue(const CScrollBarForm* form, const SScrollRange* range) {
    if (!GoodRange(form, range)) {
        Refuse(SRCLOC);
        return 0;
    }
    // The true step count is worked out again because steps_ stops at kMaxSteps. For 0 to 60000
    // with step 1, position 15000 gives 15000 * 60000 / 30000 = 30000. Multiplying before dividing
    // keeps the precision.
    const std::int64_t steps = (std::int64_t{range->maximum} - range->minimum) / range->step;
    const std::int64_t value =
        std::int64_t{form->position_} * steps / form->steps_ * range->step + range->minimum;
    return static_cast<std::int32_t>(value);
}

// Only stores the rectangle; the thumb and hit areas stay as they were until Reset, so several
// parts can be set first.
bool CScrollBarForm::SetPartRect(CScrollBarForm* form, std::int32_t part, const SUIRect* rect) {
    if (form == nullptr || rect == nullptr || part < 0 || part > kPartTrack)
        return Refuse(SRCLOC);
    const std::int64_t w = std::int64_t{rect->right} - rect->left;
    const std::int64_t h = std::int64_t{rect->bottom} - rect->top;
    // Limiting a size by itself turns a negative one into 0: left 50 and right 20 give a width of
    // 0.
    form->parts_[part] = {rect->left, rect->top, static_cast<std::int32_t>(Limit(w, 0, w)),
                          static_cast<std::int32_t>(Limit(h, 0, h))};
    return true;
}

bool CScrollBarForm::GetPartRect(const CScrollBarForm* form, std::int32_t part, SUIRect* rect) {
    if (form == nullptr || rect == nullptr || part < 0 || part > kPartTrack)
        return Refuse(SRCLOC);
    const SPart& p = form->parts_[part];
    *rect = {p.x, p.y, p.x + p.width, p.y + p.height};
    return true;
}

void CScrollBarForm::Reset(CScrollBarForm* form) {
    if (form == nullptr)
        return;
    form->ComputeThumb();
    form->UpdateAreas();
}

// ---- notifications -------------------------------------------------------------

bool CScrollBarForm::NotifyPart(std::int32_t code, std::int32_t area, bool byPointer) {
    if (item_ == nullptr)
        return false;
    SPartNotify n{{code, item_}, area, byPointer ? 1 : 0};
    return NotifySurvives(item_, n);
}

// Like NotifyPart, false also covers a form without an item. After false a caller must return
// without touching members.
bool CScrollBarForm::NotifyPosition() {
    if (item_ == nullptr)
        return false;
    SValueNotify n{{kNotifyPosition, item_}, position_};
    return NotifySurvives(item_, n);
}

// Makes an area the current one, releasing the old before highlighting the new. With pressing set,
// the highlight is left out because the caller reports a press itself.
bool CScrollBarForm::SetHoverPart(std::int32_t part, bool again, bool keyboard, bool pressing) {
    const bool byPointer = !keyboard;
    if (part == current_) {
        // Reached after a button release over the same area: the state must leave pressed or
        // dragged although the area has not changed.
        if (IsArea(part) && again && !keyboard) {
            SetState(2);
            if (!pressing)
                return NotifyPart(kNotifyAreaHighlighted, part, byPointer);
        }
        return true;
    }
    const std::int32_t old = current_;
    if (!IsArea(part))
        part = kNoArea;
    // Stored before the notifications, so a parent that queries the form during them sees the new
    // area. Key moves keep state 7, set by KeyStep.
    current_ = part;
    if (!keyboard)
        SetState(IsArea(part) ? 2 : 1);
    if (IsArea(old) && !NotifyPart(kNotifyAreaReleased, old, byPointer))
        return false;
    if (IsArea(part) && !pressing)
        return NotifyPart(kNotifyAreaHighlighted, part, byPointer);
    return true;
}

// ---- movements -------------------------------------------------------------------

bool CScrollBarForm::Step(std::int32_t area, std::uint32_t held) {
    const std::int64_t unit = (held & kCmdDecide) ? page_ : 1;
    const bool limitedByFlag = (flags_ & kScrollPageLimited) != 0;
    const std::int32_t before = position_;
    switch (area) {
        case kIncrease:
            MoveBy(unit, limitedByFlag);
            break;
        case kDecrease:
            MoveBy(-unit, limitedByFlag);
            break;
        case kPageIncrease:
            MoveBy(page_, true);
            break;
        case kPageDecrease:
            MoveBy(-std::int64_t{page_}, true);
            break;
        default:
            return true;
    }
    return position_ == before || NotifyPosition();
}

// Returns false only when no direction along the bar is given, so callers can try something else;
// true also covers an item that went away. If both directions are set, the backward one wins.
bool CScrollBarForm::KeyStep(const SInputPayload& in, bool first) {
    const std::uint32_t word = in.pressed | (first ? 0u : in.repeat);
    const std::uint32_t back = Vertical() ? kCmdUp : kCmdLeft;
    const std::uint32_t forth = Vertical() ? kCmdDown : kCmdRight;
    std::int64_t step;
    std::int32_t area;
    if (word & back) {
        step = -1;
        area = kDecrease;
    } else if (word & forth) {
        step = 1;
        area = kIncrease;
    } else {
        return false;
    }
    if (in.held & kCmdDecide)
        step *= page_;
    // A press is reported for a first press or a change of arrow, but not for each repeat on the
    // same arrow.
    const bool pressing = area == current_ ? first : true;
    SetState(7);
    if (!SetHoverPart(area, false, true, pressing))
        return true;
    if (pressing && !NotifyPart(kNotifyAreaPressed, area, false))
        return true;
    const std::int32_t before = position_;
    MoveBy(step, (flags_ & kScrollPageLimited) != 0);
    if (position_ != before && !NotifyPosition())
        return true;
    item_->SetCapture();
    return true;
}

// Measures from the grab point and the offset at the start, not from the last event, so rounding
// does not add up over a drag.
bool CScrollBarForm::DragTo(std::int32_t x, std::int32_t y) {
    const double scale = Vertical() ? g_ScreenFit.scaleY : g_ScreenFit.scaleX;
    const std::int32_t distance = Vertical() ? y - grabY_ : x - grabX_;
    // The pointer moves in window pixels and the thumb in virtual ones: 30 window pixels at scale
    // 1.5 move the thumb by 20.
    const auto pixels = static_cast<std::int32_t>(scale > 0 ? distance / scale : distance);
    const std::int32_t before = thumbOffset_;
    SetThumbOffset(
        static_cast<std::int32_t>(Limit(std::int64_t{dragStart_} + pixels, INT32_MIN, INT32_MAX)),
        (flags_ & kScrollSnap) != 0);
    // Compares the thumb, not the position, so without snapping the parent hears of moves smaller
    // than a step.
    return thumbOffset_ == before || NotifyPosition();
}

// ---- handlers ----------------------------------------------------------------------

bool CScrollBarForm::CallPointerHandler(std::int32_t part, const SPointerPayload& e,
                                        std::int32_t* result) {
    return (this->*kStates[state_].pointer)(part, e, result);
}

bool CScrollBarForm::CallWheelHandler(const SWheelPayload& e, std::int32_t* result) {
    return (this->*kStates[state_].wheel)(e, result);
}

bool CScrollBarForm::CallKeyHandler(const SInputPayload& e, std::int32_t* result) {
    return (this->*kStates[state_].key)(e, result);
}

bool CScrollBarForm::TakeKey(const SInputPayload&, std::int32_t* result) {
    *result = 0;
    return true;
}

bool CScrollBarForm::TakePointer(std::int32_t, const SPointerPayload&, std::int32_t* result) {
    *result = 0;
    return true;
}

bool CScrollBarForm::PassWheel(const SWheelPayload&, std::int32_t*) {
    return false;
}

bool CScrollBarForm::PointerHover(std::int32_t, const SPointerPayload&, std::int32_t* result) {
    *result = 0;
    SetHoverPart(hover_, false, false, false);
    return true;
}

// The area stays current while the pointer is off it, so PointerOff can press it again on return.
// State 4 ignores button repeats, which pauses the stepping.
bool CScrollBarForm::PointerPressed(std::int32_t, const SPointerPayload&, std::int32_t* result) {
    *result = 0;
    if (hover_ != current_) {
        SetState(4);
        NotifyPart(kNotifyAreaLeft, current_, true);
    }
    return true;
}

bool CScrollBarForm::PointerOff(std::int32_t, const SPointerPayload&, std::int32_t* result) {
    *result = 0;
    if (hover_ == current_) {
        SetState(3);
        NotifyPart(kNotifyAreaPressed, current_, true);
    }
    return true;
}

bool CScrollBarForm::PointerDrag(std::int32_t, const SPointerPayload& e, std::int32_t* result) {
    *result = 0;
    if (InDragZone(e.x, e.y)) {
        DragTo(e.x, e.y);
        return true;
    }
    // Too far from the track: the thumb goes back until the pointer returns.
    SetState(6);
    // Also returns the position to where the thumb offset at the start of the drag puts it, hence
    // the position notice below. A release while suspended leaves it there.
    SetThumbOffset(dragStart_, false);
    if (NotifyPart(kNotifyAreaLeft, current_, true))
        NotifyPosition();
    return true;
}

bool CScrollBarForm::PointerSuspended(std::int32_t, const SPointerPayload& e,
                                      std::int32_t* result) {
    *result = 0;
    // The grab point and start offset are still those of the press, so the thumb comes straight
    // back under the pointer.
    if (InDragZone(e.x, e.y)) {
        SetState(5);
        if (NotifyPart(kNotifyAreaPressed, current_, true))
            DragTo(e.x, e.y);
    }
    return true;
}

// Positive wheel steps lower the position: one step at 3 lines per notch takes 10 to 7.
bool CScrollBarForm::WheelScroll(const SWheelPayload& e, std::int32_t* result) {
    *result = 0;
    const std::int32_t before = position_;
    MoveBy(-std::int64_t{e.steps} * e.linesPerNotch, (flags_ & kScrollPageLimited) != 0);
    if (position_ != before)
        NotifyPosition();
    return true;
}

bool CScrollBarForm::KeyFirst(const SInputPayload& e, std::int32_t* result) {
    *result = 0;
    return KeyStep(e, true);
}

// Direction keys come before the mouse button. The button is read from the held word, and false
// leaves the input to others.
bool CScrollBarForm::KeyPress(const SInputPayload& e, std::int32_t* result) {
    *result = 0;
    if (KeyStep(e, true))
        return true;
    if (!IsArea(current_)) {
        SetState(1);
        return false;
    }
    if ((e.held & kCmdLeftButton) == 0)
        return false;
    const std::int32_t area = current_;
    if (area == kThumb) {
        SetState(5);
        if (!NotifyPart(kNotifyAreaPressed, kThumb, true))
            return true;
        // Must be stored before DragTo, which adds the pointer's distance to it.
        dragStart_ = thumbOffset_;
        // Taking the centre as the grab point makes DragTo bring it under the pointer. At scale 1
        // with no screen offset, a thumb from 140 to 170 is grabbed at 155; a press at 200 adds 45
        // to its offset, if the travel allows.
        if (flags_ & kScrollJumpToPointer) {
            // The thumb's centre, in window pixels, is grabbed.
            const std::int32_t half = thumbLength_ / 2;
            grabX_ = g_ScreenFit.x +
                     static_cast<std::int32_t>((areas_[kThumb].left + half) * g_ScreenFit.scaleX);
            grabY_ = g_ScreenFit.y +
                     static_cast<std::int32_t>((areas_[kThumb].top + half) * g_ScreenFit.scaleY);
            if (!DragTo(lastX_, lastY_))
                return true;
        } else {
            grabX_ = lastX_;
            grabY_ = lastY_;
            // Reads the position from the unmoved thumb; the parent is told even if nothing
            // changed.
            MoveThumbBy(0);
            if (!NotifyPosition())
                return true;
        }
        // Capture is taken last, once the notifications have shown that the item is still there.
        item_->SetCapture();
        return true;
    }
    SetState(3);
    if (!NotifyPart(kNotifyAreaPressed, area, true) || !Step(area, e.held))
        return true;
    item_->SetCapture();
    return true;
}

// Ends a press or drag. The pointer refresh is requested after the capture is gone, and the
// highlight then follows the last known hover_.
bool CScrollBarForm::Release(bool again) {
    if (current_ != hover_ && !NotifyPart(kNotifyAreaReleased, current_, true))
        return true;
    item_->ReleaseCapture();
    item_->RequestPointerRefresh();
    SetHoverPart(hover_, again, false, false);
    return true;
}

bool CScrollBarForm::KeyArrowHeld(const SInputPayload& e, std::int32_t* result) {
    *result = 0;
    if (e.held & kCmdLeftButton) {
        // Each repeat of the held button makes another step, so a held arrow or track area keeps
        // scrolling.
        if (e.repeat & kCmdLeftButton)
            Step(current_, e.held);
        return true;
    }
    return Release(true);
}

bool CScrollBarForm::KeyOffRelease(const SInputPayload& e, std::int32_t* result) {
    *result = 0;
    if (e.held & kCmdLeftButton)
        return true;
    if (!NotifyPart(kNotifyAreaReleased, current_, true))
        return true;
    item_->ReleaseCapture();
    item_->RequestPointerRefresh();
    SetHoverPart(hover_, false, false, false);
    return true;
}

bool CScrollBarForm::KeyDragRelease(const SInputPayload& e, std::int32_t* result) {
    *result = 0;
    if (e.held & kCmdLeftButton)
        return true;
    // Without snapping the thumb may have stopped between steps; a move of 0 recomputes it from
    // the position.
    MoveBy(0, false);  // the thumb settles on the position
    if (!NotifyPosition())
        return true;
    return Release(true);
}

bool CScrollBarForm::KeySuspendedRelease(const SInputPayload& e, std::int32_t* result) {
    *result = 0;
    if (e.held & kCmdLeftButton)
        return true;
    return Release(true);
}

// Stays in state 7 while a key of the bar's axis is held, even in events that bring no repeat.
bool CScrollBarForm::KeyRepeat(const SInputPayload& e, std::int32_t* result) {
    *result = 0;
    if (KeyStep(e, false))
        return true;
    const std::uint32_t axis = Vertical() ? kCmdUp | kCmdDown : kCmdLeft | kCmdRight;
    if (e.held & axis)
        return true;
    // The arrow remains current_, so state 2 still has its highlighted area; only the hover is
    // forgotten until the next pointer event.
    SetState(2);
    hover_ = -1;
    if (NotifyPart(kNotifyAreaReleased, current_, false))
        item_->ReleaseCapture();
    return true;
}

// ---- messages ------------------------------------------------------------------------

void CScrollBarForm::OnPointer(const SPointerPayload& e) {
    hover_ = HitPart(e.x, e.y);
    lastX_ = e.x;
    lastY_ = e.y;
    std::int32_t result = 0;
    CallPointerHandler(hover_, e, &result);
}

// The highlighted area is released before the focus notice, and the notice is skipped if the item
// went away.
void CScrollBarForm::OnFocusLost() {
    if (!SetHoverPart(kNoArea, false, false, false))
        return;
    hover_ = -1;
    current_ = -1;
    SetState(1);
    SNotify n{kNotifyFocusLost, item_};
    NotifySurvives(item_, n);
}

void CScrollBarForm::OnFocusGot(bool byPointer) {
    // -1 differs from every result of HitPart, so the next pointer event counts as a change of
    // area.
    hover_ = -1;
    current_ = -1;
    SetState(1);
    SNotify n{byPointer ? kNotifyFocusByPointer : kNotifyFocusOther, item_};
    NotifySurvives(item_, n);
}

// The item is used unchecked and must not be null. A failed allocation and a refused Create both
// give null.
CScrollBarForm* CScrollBarForm::Make(CItem* item, void* payload) {
    const auto* param = static_cast<const SScrollBarCreateParam*>(payload);
    if (param == nullptr || item->GetWidth() < 0 || item->GetHeight() < 0)
        return nullptr;
    auto* form = new (std::nothrow) CScrollBarForm;
    if (form != nullptr && !form->Create(item, *param)) {
        delete form;
        return nullptr;
    }
    return form;
}

// Without kScrollExactHit it returns false and leaves the result untouched. With it, points
// outside the five areas miss the item.
bool CScrollBarForm::OnHitTest(const SHitTestPayload& hit, std::int32_t* result) {
    if ((flags_ & kScrollExactHit) == 0)
        return false;
    *result = HitPart(hit.x, hit.y) != kNoArea ? 1 : 0;
    return true;
}

std::int32_t ScrollBarFormProc(CItem* item, std::uint32_t message, void* payload, void* user) {
    return FormProc<CScrollBarForm>(item, message, payload, user);
}

}  // namespace talvenia::engine::GsUIF
