/*
 * Turns wheel deltas into whole notches and carries the remainder on until the wheel has been idle
 * for the reset time.
 */
#include "app/MouseWheel.h"

#include <algorithm>
#include "app/AppGlobals.h"

namespace talvenia::app {

void CMouseWheel::AddWheelDelta(std::int32_t delta) {
    remainder_ += delta;
    notches_ = remainder_ / step_;
    // Division truncates toward zero: at step 120, a delta of -300 gives -2 notches and carries
    // -60.
    remainder_ -= notches_ * step_;
    idle_ = 0;
}

void CMouseWheel::EndFrame(std::uint32_t delta) {
    idle_ += delta;
    if (idle_ >= resetTime_) {
        idle_ = 0;
        remainder_ = 0;
    }
    notches_ = 0;
}

void CMouseWheel::SetSensitivity(std::int32_t n) {
    step_ = std::clamp(n, 1, 10) * 120;
}

void CMouseWheel::SetResetTime(std::uint32_t ms) {
    resetTime_ = std::min<std::uint32_t>(ms, 10000);
}

std::int32_t GetWheelNotches() {
    return AppGlobals().MouseWheel.Notches();
}

}  // namespace talvenia::app
