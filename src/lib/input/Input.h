#pragma once
// The keyboard, mouse and joystick state of the current frame, turned into
// four 32-bit command words (held, triggered, repeat, released) through
// bindings of command masks to keys or joystick inputs. Bits 0, 1 and 2 are
// the mouse buttons; the key assignment gives the others their meaning.
//
// Per frame: the window layer latches presses and ticks the idle clock at
// any time; the frame step sets the mouse position, calls Update, runs the
// tasks (which query) and calls ClearTriggers.
#include <array>
#include <cstdint>
#include <map>

#include "lib/input/InputBinder.h"
#include "lib/input/JoyStick.h"
#include "platform/input/KeyboardState.h"

namespace talvenia::lib {

class CInput {
public:
    CInput() = default;
    virtual ~CInput() = default;

    // Low 16 bits x, high 16 bits y, each signed.
    virtual void SetMousePos(std::uint32_t packed);

    // The triggered byte of one virtual key (0 or 0x80).
    std::uint8_t GetKey(std::uint32_t key) const { return key < 256 ? triggered_[key] : 0; }
    std::int32_t MouseX() const { return mouseX_; }
    std::int32_t MouseY() const { return mouseY_; }

protected:
    std::array<std::uint8_t, 256> state_{};
    std::array<std::uint8_t, 256> triggered_{};
    std::int32_t mouseX_ = 0;
    std::int32_t mouseY_ = 0;
};

class CInputPlus : public CInput, public IInputBinder {
public:
    static constexpr std::uint32_t kJoySlots = 32;
    static constexpr std::uint32_t kIdleLimit = 0x10000000;

    CInputPlus();
    ~CInputPlus() override;

    // The keyboard whose state Update reads; null reads every key up.
    void SetKeyboard(const input::CKeyboardState* keyboard) { keyboard_ = keyboard; }

    void Update(bool accept, bool ignoreMouseClicks, std::uint32_t elapsed);
    // Also ends the frame's "mouse moved".
    void ClearTriggers();
    void SetMousePos(std::uint32_t packed) override;
    // Whether a SetMousePos since the last ClearTriggers changed the position.
    bool MouseMoved() const { return moved_; }
    // Codes of 256 and above are ignored.
    void LatchKey(std::uint32_t key);
    // WM_LBUTTONDOWN (0x201), WM_RBUTTONDOWN (0x204), WM_MBUTTONDOWN (0x207)
    // latch their button; every call resets the idle time.
    void LatchMouseButton(std::uint32_t message);
    // Latches a button by its virtual key (1, 2, 4, 5, 6) and resets the
    // idle time: the form the window layer's events carry.
    void LatchMouseButtonKey(std::uint32_t key);
    void TickIdleClock();
    void TickIdleClockAt(std::uint32_t now);
    std::uint32_t MouseIdleTime() const { return idleTime_; }
    void SetRepeatTimes(std::uint32_t firstDelay, std::uint32_t interval);
    // A slot of 32 or more or a null device is refused with a report.
    bool SetJoystick(std::uint32_t slot, IJoyStick* joystick);
    // Empties every slot (the pads' owner goes away).
    void ClearJoysticks();
    // Device 0 keyboard (code = virtual key), 1-32 joystick slot device - 1
    // (code = input 0-63); a device of 33 or more is refused.
    bool Bind(std::uint32_t mask, std::uint8_t device, std::uint8_t code);
    bool BindCode(std::uint32_t mask, const std::uint8_t* code);
    void ClearBindings();
    // As new: no keys, pads, bindings or keyboard, the default repeat times.
    void Reset();

    // IInputBinder
    void ClearInputBindings() override { ClearBindings(); }
    bool BindInputCode(std::uint32_t command, std::uint32_t device, std::uint32_t code) override;

    std::uint32_t KeyPressed(std::uint32_t mask) const { return held_ & mask; }
    std::uint32_t KeyTriggered(std::uint32_t mask) const { return triggeredWord_ & mask; }
    std::uint32_t TestButtonMask(std::uint32_t mask) const { return repeatWord_ & mask; }
    std::uint32_t TestMouseButtons(std::uint32_t mask) const { return releasedWord_ & mask; }
    std::uint32_t CurrentKeys() const { return held_; }
    std::uint32_t TriggeredKeys() const { return triggeredWord_; }
    std::uint8_t AnalogOfMask(std::uint32_t mask) const;
    std::uint8_t KeyDownState(std::uint32_t key) const { return key < 256 ? state_[key] : 0; }
    std::uint8_t KeyRepeatState(std::uint32_t key) const { return key < 256 ? repeat_[key] : 0; }
    std::uint8_t KeyReleasedState(std::uint32_t key) const {
        return key < 256 ? released_[key] : 0;
    }
    // Joystick slot bytes (bit 7 down) and levels, for the settings' key page.
    std::uint8_t JoyState(std::uint32_t slot, std::uint32_t in) const;
    std::uint8_t JoyAnalog(std::uint32_t slot, std::uint32_t in) const;

private:
    using JoyBytes = std::array<std::uint8_t, kJoyInputs>;

    void ApplyRepeat(const std::uint8_t* now, const std::uint8_t* triggered,
                     const std::uint8_t* previous, std::int16_t* counters, std::uint8_t* repeat,
                     std::size_t count, std::uint32_t elapsed) const;
    std::uint32_t Word(const std::uint8_t* keys, const JoyBytes* joy) const;

    std::array<std::int16_t, 256> keyCounters_{};
    std::array<std::array<std::int16_t, kJoyInputs>, kJoySlots> joyCounters_{};
    std::uint32_t firstDelay_ = 400;
    std::uint32_t interval_ = 200;
    std::array<std::uint8_t, 256> latched_{};
    std::array<std::uint8_t, 256> repeat_{};
    std::array<std::uint8_t, 256> released_{};
    std::array<IJoyStick*, kJoySlots> joysticks_{};
    std::array<JoyBytes, kJoySlots> joyState_{};
    std::array<JoyBytes, kJoySlots> joyAnalog_{};
    std::array<JoyBytes, kJoySlots> joyTriggered_{};
    std::array<JoyBytes, kJoySlots> joyRepeat_{};
    std::array<JoyBytes, kJoySlots> joyReleased_{};
    std::uint32_t held_ = 0;
    std::uint32_t triggeredWord_ = 0;
    std::uint32_t repeatWord_ = 0;
    std::uint32_t releasedWord_ = 0;
    std::array<std::uint8_t, 32> analog_{};
    std::multimap<std::uint32_t, std::array<std::uint8_t, 2>> bindings_;
    std::uint32_t lastTick_ = 0;
    std::uint32_t idleTime_ = 0;
    bool moved_ = false;
    const input::CKeyboardState* keyboard_ = nullptr;
};

// The program's one input object; main thread only.
CInputPlus& GlobalInput();
// The area's reset: GlobalInput() as new.
void ResetInputState();
std::uint32_t GetMouseIdleTime();

}  // namespace talvenia::lib
