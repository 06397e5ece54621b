/*
 * Runs a four-state press machine for one item: focus arms it, a mouse button presses it, and
 * letting go either clicks or gives up the focus. Focus and pointer messages move the state, while
 * OnInput reads the command words according to it. Each step is told to the parent through Notify,
 * whose result says whether the item still exists. After a false result neither the item nor this
 * form is touched.
 */
#include "engine/ui/UIFButton.h"

#include <new>

#include "engine/ui/UIFFormProc.h"
#include "engine/ui/UIFItem.h"

namespace talvenia::engine::GsUIF {

CButtonForm::CButtonForm(CItem* item, bool pressWhileHeld, bool rightButton)
    : item_(item), pressWhileHeld_(pressWhileHeld), rightButton_(rightButton) {}

bool CButtonForm::Notify(std::int32_t code, std::int32_t* answer) {
    SNotify n{code, item_};
    return NotifySurvives(item_, n, answer);
}

CButtonForm* CButtonForm::Make(CItem* item, void* param) {
    const auto* flags = static_cast<const std::uint8_t*>(param);
    // A failed allocation gives null, which AdoptForm turns into a refused Create.
    return new (std::nothrow)
        CButtonForm(item, flags != nullptr && flags[0] != 0, flags != nullptr && flags[1] != 0);
}

bool CButtonForm::OnInput(const SInputPayload& in, std::int32_t* result) {
    *result = 0;
    const std::uint32_t mask = Mask();
    switch (state_) {
        case kFocused:
            if (in.pressed & kCmdDecide) {
                if (item_->IsDisabled())
                    return false;
                Notify(kNotifyDecide);
                return true;
            }
            if (in.pressed & kCmdCancel) {
                // The parent decides: only a non-zero answer lets the focus go. Without a parent
                // the answer is 0 and the focus stays.
                std::int32_t answer = 0;
                if (Notify(kNotifyCancel, &answer) && answer != 0)
                    item_->ReleaseFocus();
                return true;
            }
            if (((in.pressed & mask) && !pressWhileHeld_) ||
                ((in.held & mask) && pressWhileHeld_)) {
                // False hands the input to ItemFormProc, so a disabled button can still be left
                // with the direction keys.
                if (item_->IsDisabled())
                    return false;
                state_ = kPressed;
                // The capture keeps the focus here while the pointer strays, which is what lets
                // OnPointer see it go outside and come back.
                if (Notify(kNotifyPressed) && !pressWhileHeld_)
                    item_->SetCapture();
                return true;
            }
            return false;
        case kPressed:
            if (in.held & mask)
                return true;
            // The state changes before the click is announced, so the parent's handler already
            // finds the button released.
            state_ = kFocused;
            if (Notify(kNotifyClicked)) {
                item_->ReleaseCapture();
                // Makes the next frame look for the item under the pointer even if the mouse stays
                // still.
                item_->RequestPointerRefresh();
            }
            return true;
        case kPressedOutside: {
            if (in.held & mask)
                return true;
            // Let go off the button: no click, the focus goes.
            CItem* item = item_;
            // Releasing the focus runs handlers that may delete the item and this form, so the
            // local copy and the watch are used from here on instead of item_.
            CItemWatch keep(item);
            item->ReleaseFocus();
            if (keep.Alive())
                item->RequestPointerRefresh();
            return true;
        }
        default:
            return false;
    }
}

void CButtonForm::OnPointer(const SPointerPayload& pointer) {
    const bool inside = pointer.inside != 0;
    // FeedInput sends inside as 0 only under capture, so this branch serves a button that holds
    // it.
    if (state_ == kPressed && !inside) {
        state_ = kPressedOutside;
        Notify(kNotifyPointerOff);
    } else if (state_ == kPressedOutside && inside) {
        state_ = kPressed;
        Notify(kNotifyPressed);
    }
}

void CButtonForm::OnFocusLost() {
    state_ = kIdle;
    Notify(kNotifyFocusLost);
}

void CButtonForm::OnFocusGot(bool byPointer) {
    state_ = kFocused;
    Notify(byPointer ? kNotifyFocusByPointer : kNotifyFocusOther);
}

std::int32_t ButtonFormProc(CItem* item, std::uint32_t message, void* payload, void* user) {
    return FormProc<CButtonForm>(item, message, payload, user);
}

}  // namespace talvenia::engine::GsUIF
