#pragma once
// The mouse-wheel accumulator of the main loop: wheel messages add up in
// units of 120, and each frame sees the whole notches of its messages.
#include <cstdint>

namespace talvenia::app {

class CMouseWheel {
public:
    // A wheel message's delta (120 per notch of a plain wheel).
    void AddWheelDelta(std::int32_t delta);
    // After each frame, with its clamped delta: an idle wheel forgets its
    // remainder after the reset time.
    void EndFrame(std::uint32_t delta);
    // Notches per wheel step: sensitivity 1..10 (clamped), each 120 units.
    void SetSensitivity(std::int32_t n);
    // At most 10000 ms.
    void SetResetTime(std::uint32_t ms);
    std::int32_t Notches() const { return notches_; }

private:
    std::int32_t notches_ = 0;
    std::int32_t remainder_ = 0;
    std::int32_t step_ = 120;
    std::uint32_t idle_ = 0;
    std::uint32_t resetTime_ = 500;
};

// The wheel notches of the current frame.
std::int32_t GetWheelNotches();

}  // namespace talvenia::app
