/*
 * Runs a group of radio choices inside one item: pointer, key and wheel input move a highlight
 * (current_), and a click or the decide key turns it into the selection (selected_). state_
 * decides what input means: without a press the highlight moves freely, while during a press
 * current_ stays on the pressed choice and pointer_ alone follows the pointer. The parent learns
 * of changes through notifications, and its handler may delete the item and this form with it.
 * Members are therefore updated before a notice goes out, and after a failed one the methods
 * return without touching the form.
 */
#include "engine/ui/UIFRadio.h"

#include <new>

#include "engine/ui/UIFFormProc.h"
#include "engine/ui/UIFItem.h"
#include "lib/report/Report.h"

namespace talvenia::engine::GsUIF {

// Stores the rectangles in absolute coordinates, taken from the item's position at creation.
// Example: an item at x 100 with a choice at x 10 and width 50 gives left 110 and right 160. Make
// has already checked the count and the choices pointer.
CRadioButtonForm::CRadioButtonForm(CItem* item, const SRadioCreateParam& p)
    : item_(item), flags_(p.flags) {
    choices_.reserve(p.count);
    for (std::uint32_t i = 0; i < p.count; ++i) {
        const SRadioChoiceSource& s = p.choices[i];
        SChoice c;
        c.flags = s.flags;
        c.left = item->GetAbsoluteX() + s.x;
        c.top = item->GetAbsoluteY() + s.y;
        c.right = c.left + s.width;
        c.bottom = c.top + s.height;
        choices_.push_back(c);
    }
}

bool CRadioButtonForm::ChoiceHit(const SChoice& c, std::int32_t x, std::int32_t y) const {
    return HitsRectangle(x, y, c.left, c.top, c.right - c.left, c.bottom - c.top);
}

bool CRadioButtonForm::Notify(std::int32_t code, std::int32_t index, bool byPointer) {
    SPartNotify n{{code, item_}, index, byPointer ? 1 : 0};
    return NotifySurvives(item_, n);
}

// Invalid indices become kNone. Going from choice 0 to 2 sends released for 0, then highlighted
// for 2, the second only if the item survived the first. Keyboard moves leave state_ alone.
void CRadioButtonForm::SetCurrent(std::int32_t index, bool repeat, bool keyboard) {
    const bool byPointer = !keyboard;
    if (!Valid(index))
        index = kNone;
    if (index == current_) {
        // With repeat set, a pointer call for the unchanged choice still restores kHighlighted and
        // notifies; FinishPress relies on this to leave the pressed state.
        if (Valid(current_) && repeat && !keyboard) {
            state_ = kHighlighted;
            Notify(kNotifyChoiceHighlighted, current_, true);
        }
        return;
    }
    const std::int32_t old = current_;
    current_ = index;
    if (!keyboard)
        state_ = Valid(index) ? kHighlighted : kFocused;
    if (Valid(old) && !Notify(kNotifyChoiceReleased, old, byPointer))
        return;
    if (Valid(index))
        Notify(kNotifyChoiceHighlighted, index, byPointer);
}

// Steps around the list past disabled choices, at most once round, so it can end on the current
// one again. Without a current choice it begins at the first or last. Adding n before the modulo
// avoids a negative index: with three choices, going back from 0 gives 2.
bool CRadioButtonForm::MoveHighlight(bool forward) {
    const auto n = static_cast<std::int32_t>(choices_.size());
    std::int32_t c = current_;
    for (std::int32_t step = 0; step < n; ++step) {
        if (forward)
            c = Valid(c) ? (c + 1) % n : 0;
        else
            c = Valid(c) ? (c + n - 1) % n : n - 1;
        if (choices_[static_cast<std::size_t>(c)].flags & kChoiceDisabled)
            continue;
        CItemWatch keep(item_);
        SetCurrent(c, true, true);
        if (keep.Alive())
            Notify(kNotifyChoiceHighlighted, current_, false);
        // True also when the item was deleted, so a caller that goes on afterwards needs a watch
        // of its own.
        return true;
    }
    return false;
}

// Each axis works only if its flag is set. Up wins over down and left over right when both bits
// are present.
bool CRadioButtonForm::MoveByKeys(std::uint32_t repeat) {
    if ((flags_ & kRadioUpDown) && (repeat & (kCmdUp | kCmdDown)))
        return MoveHighlight((repeat & kCmdUp) == 0);
    if ((flags_ & kRadioLeftRight) && (repeat & (kCmdLeft | kCmdRight)))
        return MoveHighlight((repeat & kCmdLeft) == 0);
    return false;
}

bool CRadioButtonForm::Wheel(std::int32_t steps) {
    if ((state_ != kFocused && state_ != kHighlighted) || (flags_ & kRadioWheel) == 0)
        return false;
    // Away from the player (positive) goes back.
    const bool forward = steps < 0;
    // Widened to 64 bits because the smallest 32-bit value cannot be negated in 32 bits. Example:
    // steps of -2 move forward twice.
    const std::int64_t count = forward ? -std::int64_t{steps} : steps;
    bool moved = false;
    CItemWatch keep(item_);
    for (std::int64_t i = 0; i < count; ++i) {
        moved = MoveHighlight(forward) || moved;
        if (!keep.Alive())
            return true;
    }
    return moved;
}

// Ends a press. A release on the pressed choice commits it only if it differs from the selection.
// The highlight then goes to whatever pointer_ last recorded, or to none.
bool CRadioButtonForm::FinishPress(bool onChoice) {
    if (onChoice) {
        if (current_ != selected_) {
            selected_ = current_;
            if (!Notify(kNotifyChoiceCommitted, current_, true))
                return true;
        }
    } else if (!Notify(kNotifyChoiceReleased, current_, true)) {
        return true;
    }
    item_->ReleaseCapture();
    item_->RequestPointerRefresh();
    SetCurrent(pointer_, onChoice, false);
    return true;
}

bool CRadioButtonForm::Input(const SInputPayload& in) {
    switch (state_) {
        case kIdle:
            return true;
        case kFocused:
            return MoveByKeys(in.repeat);
        case kHighlighted: {
            CItemWatch keep(item_);
            if (MoveByKeys(in.repeat) || !keep.Alive())
                return true;
            if (!Valid(current_))
                return false;
            // The state changes before the notice, and the capture is taken only if the item
            // survived it.
            if (in.pressed & kCmdLeftButton) {
                state_ = kPressed;
                if (Notify(kNotifyChoicePressed, current_, true))
                    item_->SetCapture();
                return true;
            }
            if ((in.pressed & kCmdDecide) && current_ != selected_) {
                selected_ = current_;
                // Not taken, unless the item went away meanwhile.
                return !Notify(kNotifyChoiceDecided, current_, false);
            }
            return false;
        }
        case kPressed:
        case kPressedOff:
            // A press lasts as long as the button is held; the first input without it finishes the
            // press.
            if (in.held & kCmdLeftButton)
                return true;
            return FinishPress(state_ == kPressed);
        default:
            return false;
    }
}

// The first enabled choice under the point wins where rectangles overlap. pointer_ is updated in
// every state, since FinishPress needs it after a drag.
void CRadioButtonForm::Pointer(std::int32_t x, std::int32_t y) {
    pointer_ = kNone;
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if ((choices_[i].flags & kChoiceDisabled) == 0 && ChoiceHit(choices_[i], x, y)) {
            pointer_ = static_cast<std::int32_t>(i);
            break;
        }
    }
    switch (state_) {
        case kFocused:
        case kHighlighted:
            SetCurrent(pointer_, false, false);
            break;
        // Leaving the pressed choice only suspends the press, and coming back resumes it; other
        // choices are not highlighted meanwhile.
        case kPressed:
            if (pointer_ != current_) {
                state_ = kPressedOff;
                Notify(kNotifyChoiceLeft, current_, true);
            }
            break;
        case kPressedOff:
            if (pointer_ == current_) {
                state_ = kPressed;
                Notify(kNotifyChoicePressed, current_, true);
            }
            break;
        default:
            break;
    }
}

void CRadioButtonForm::OnFocusLost() {
    CItemWatch keep(item_);
    // Sends released for a highlighted choice. SetCurrent returns nothing, so the watch tells
    // whether the form may still be used.
    SetCurrent(kNone, false, false);
    if (!keep.Alive())
        return;
    pointer_ = kNone;
    current_ = kNone;
    state_ = kFocused;
    SNotify n{kNotifyFocusLost, item_};
    NotifySurvives(item_, n);
}

void CRadioButtonForm::OnFocusGot(bool byPointer) {
    pointer_ = kNone;
    current_ = kNone;
    state_ = kFocused;
    SNotify n{byPointer ? kNotifyFocusByPointer : kNotifyFocusOther, item_};
    // With pointer focus no choice is highlighted yet; Pointer does that from the position.
    if (!NotifySurvives(item_, n) || byPointer)
        return;
    // By the keys: the selected choice is highlighted without a notice.
    current_ = Valid(selected_) ? selected_ : 0;
    state_ = kHighlighted;
}

// Disabled choices count as hits here, although Pointer skips them.
bool CRadioButtonForm::HitTest(std::int32_t x, std::int32_t y) const {
    for (const SChoice& c : choices_)
        if (ChoiceHit(c, x, y))
            return true;
    return false;
}

// Returns null for unusable parameters or when memory runs out. Requiring two choices also makes
// index 0 valid as the fallback in OnFocusGot.
CRadioButtonForm* CRadioButtonForm::Make(CItem* item, void* payload) {
    const auto* param = static_cast<const SRadioCreateParam*>(payload);
    if (param == nullptr || param->count < 2)
        return nullptr;
    if (param->choices == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "no imp.");
        return nullptr;
    }
    try {
        return new CRadioButtonForm(item, *param);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CRadioButtonForm::OnInput(const SInputPayload& input, std::int32_t* result) {
    *result = 0;
    return Input(input);
}

bool CRadioButtonForm::OnWheel(const SWheelPayload& wheel, std::int32_t* result) {
    *result = 0;
    return Wheel(wheel.steps);
}

bool CRadioButtonForm::OnHitTest(const SHitTestPayload& hit, std::int32_t* result) {
    // Without the flag the message is left unanswered and *result is not written.
    if ((flags_ & kRadioHitChoicesOnly) == 0)
        return false;
    *result = HitTest(hit.x, hit.y) ? 1 : 0;
    return true;
}

std::int32_t RadioButtonFormProc(CItem* item, std::uint32_t message, void* payload, void* user) {
    return FormProc<CRadioButtonForm>(item, message, payload, user);
}

}  // namespace talvenia::engine::GsUIF
