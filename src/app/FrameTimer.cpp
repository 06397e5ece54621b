/*
 * Measures frame times between Update and EndFrame and turns wheel deltas into whole notches,
 * carrying the rest over to later messages.
 */
#include "app/FrameTimer.h"

#include <algorithm>

CFrameTimer FrameTimer;
CMouseWheel MouseWheel;

void CFrameTimer::Update(std::uint32_t now) {
    if (firstUpdate_) {
        firstUpdate_ = 0;
        lastUpdate_ = now;
        endTime_ = now;
    }
    // EndFrame must run between two updates: Update(1000), EndFrame(1033) gives 33 at the next
    // Update.
    rawDelta_ = endTime_ - lastUpdate_;
    clampedDelta_ = std::min(rawDelta_, kDeltaLimit);
    if (skipNext_) {
        clampedDelta_ = 0;
        skipNext_ = 0;
    }
    if (rawDelta_ != 0) {
        totalRaw_ += rawDelta_;
        totalClamped_ += clampedDelta_;
        lastUpdate_ = now;
    }
}

void CMouseWheel::AddWheelDelta(std::int32_t delta) {
    remainder_ += delta;
    // Division truncates toward zero, so both directions behave alike: 130 gives 1 and leaves 10,
    // -130 gives -1 and leaves -10.
    notches_ = remainder_ / step_;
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
    return MouseWheel.Notches();
}
