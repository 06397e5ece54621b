#pragma once
// The frame clock and the mouse-wheel accumulator of the main loop. Times
// are milliseconds of the system tick (32-bit, differences wrap safely); the
// caller passes the current time, so the clock can be driven in tests.
#include <cstdint>

class CFrameTimer {
public:
    // Start of a frame: the raw delta is the whole previous frame; the clamped
    // delta is limited to 100 ms, and 0 once after SetStarted.
    void Update(std::uint32_t now);
    // End of a frame.
    void EndFrame(std::uint32_t now) { endTime_ = now; }
    // The next frame counts no time (after a device recovery).
    void SetStarted() { skipNext_ = 1; }
    bool SkipNextPending() const { return skipNext_ != 0; }
    // Time spent in the current frame so far.
    std::uint32_t Elapsed(std::uint32_t now) const { return now - lastUpdate_; }

    std::uint32_t RawDelta() const { return rawDelta_; }
    std::uint32_t ClampedDelta() const { return clampedDelta_; }
    std::uint64_t TotalRaw() const { return totalRaw_; }
    std::uint64_t TotalClamped() const { return totalClamped_; }

    static constexpr std::uint32_t kDeltaLimit = 100;

private:
    std::uint32_t firstUpdate_ = 1;
    std::uint32_t skipNext_ = 0;
    std::uint32_t lastUpdate_ = 0;
    std::uint32_t rawDelta_ = 0;
    std::uint32_t clampedDelta_ = 0;
    std::uint32_t endTime_ = 0;
    std::uint64_t totalRaw_ = 0;
    std::uint64_t totalClamped_ = 0;
};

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

extern CFrameTimer FrameTimer;
extern CMouseWheel MouseWheel;
// The wheel notches of the current frame.
std::int32_t GetWheelNotches();
