#pragma once
// A game pad as 64 digital inputs (bit 7 down) with an analog level (0-255)
// for each axis direction:
//   0-1 X +/-, 2-3 Y +/-, 4-5 Z +/-, 6-7 X rotation +/-, 8-9 Y rotation +/-,
//   10-11 Z rotation +/-, 12-13 slider 0/1 +, 14-15 slider 0/1 -,
//   16-19 hats 0-3 up, 20-23 right, 24-27 down, 28-31 left, 32-63 buttons.
// Axes run -4096..4096; within the dead zone of 409 nothing is set, and a
// direction is down from level 85 (|v| = 1629).
#include <cstdint>
#include <memory>

#include "platform/input/GamePad.h"

namespace talvenia::lib {

constexpr std::uint32_t kJoyInputs = 64;

class IJoyStick {
public:
    virtual ~IJoyStick() = default;
    // Fills 64 state bytes and 64 analog levels; false when the device
    // cannot be read.
    virtual bool GetState(std::uint8_t* state, std::uint8_t* analog) = 0;
};

// Level of an axis value a beyond dead zone b over span c: 0 below b, 255
// past b + c, else (a - b) * 254 / c + 1.
std::uint32_t JoyAxisLevel(std::uint32_t a, std::uint32_t b, std::uint32_t c);

class CJoyStick : public IJoyStick {
public:
    static constexpr std::int32_t kDeadZone = 409;
    static constexpr std::int32_t kPressLevel = 85;
    static constexpr std::int32_t kAxisRange = 4096;
    // Acquire attempts one read may spend on a device that reports lost
    // input; after them the read fails and the pad reads as released.
    static constexpr int kReacquireAttempts = 3;

    CJoyStick() = default;
    ~CJoyStick() override;
    CJoyStick(const CJoyStick&) = delete;
    CJoyStick& operator=(const CJoyStick&) = delete;

    // Prepares device (axis range, 32-event buffer), acquires it and keeps
    // it; the device is destroyed on Detach when owned.
    bool Attach(input::IGamePad* device, bool owns);
    // Opens pad index of system and attaches it, owned.
    bool Create(input::IGamePadSystem* system, std::uint32_t index);
    void Detach();
    bool Attached() const { return device_ != nullptr; }

    bool GetState(std::uint8_t* state, std::uint8_t* analog) override;
    bool ReadState(input::PadState* state);
    bool ReadBuffered(input::PadEvent* events, std::uint32_t* count);

private:
    // Acquires until the device stops reporting lost input, within the limit.
    bool Reacquire(int* attemptsLeft);

    input::IGamePad* device_ = nullptr;
    bool owns_ = false;
};

}  // namespace talvenia::lib
