#pragma once
// The "Button" form: one pressable area. It turns focus, pointer and key
// input into press, release and click notifications for its parent; the
// owner draws the button from them.
#include <cstdint>

#include "engine/ui/UIFTypes.h"

namespace talvenia::engine::GsUIF {

class CButtonForm {
public:
    enum State : std::int32_t {
        kIdle = 0,
        kFocused = 1,
        kPressed = 2,
        kPressedOutside = 3,  // pressed, the pointer off the button
    };

    // pressWhileHeld: a button entered while a mouse button is held is
    // pressed at once (and never captures the pointer). rightButton: the
    // right button presses too.
    CButtonForm(CItem* item, bool pressWhileHeld, bool rightButton);
    virtual ~CButtonForm() = default;

    std::int32_t GetState() const { return state_; }
    bool PressesWhileHeld() const { return pressWhileHeld_; }
    bool TakesRightButton() const { return rightButton_; }

    // The form procedure's side (UIFFormProc.h).
    static CButtonForm* Make(CItem* item, void* param);
    bool OnInput(const SInputPayload& input, std::int32_t* result);
    bool OnWheel(const SWheelPayload&, std::int32_t*) { return false; }
    bool OnHitTest(const SHitTestPayload&, std::int32_t*) { return false; }
    void OnPointer(const SPointerPayload& pointer);
    void OnFocusLost();
    void OnFocusGot(bool byPointer);

private:
    std::uint32_t Mask() const {
        return rightButton_ ? kCmdLeftButton | kCmdRightButton : kCmdLeftButton;
    }
    bool Notify(std::int32_t code, std::int32_t* answer = nullptr);

    CItem* item_;
    bool pressWhileHeld_;
    bool rightButton_;
    std::int32_t state_ = kIdle;
};

// The create parameter: null or two bytes {press-while-held, right-button}.
std::int32_t ButtonFormProc(CItem* item, std::uint32_t message, void* payload, void* user);

}  // namespace talvenia::engine::GsUIF
