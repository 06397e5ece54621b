#pragma once
// The one frame clock. The frame step updates it first thing and marks the
// end of the frame after its sleep; everything that animates, fades or waits
// advances by GetFrameDelta: the measured frame time, cut to 100 ms, and 0
// in the frame after a skip request, so a long blocking step (loading,
// restoring the device, switching the task tree) does not make things jump.
//
// All times are 32-bit milliseconds taken modulo 2^32, so deltas stay right
// across the clock's wrap-around. Time outside the frame step (message
// handling, waiting while minimised) reaches neither delta: the raw delta
// runs from the previous update to the previous frame's end.
#include <cstdint>

namespace talvenia::lib {

class CFrameTimer {
public:
    using Clock = std::uint32_t (*)();
    static constexpr std::uint32_t kMaxFrameDelta = 100;

    // The millisecond clock of the system by default; tests pass their own.
    explicit CFrameTimer(Clock clock = nullptr);

    // Replaces the clock (null: the system's); for tests of code that reads
    // the process-wide timer.
    void SetClock(Clock clock);

    void Update();
    void MarkFrameEnd();
    // The clamped delta: at most 100, 0 after a skip request.
    std::uint32_t GetFrameDelta() const { return clampedDelta_; }
    std::uint32_t GetRawFrameDelta() const { return rawDelta_; }
    // How long the current frame has run so far.
    std::uint32_t GetElapsedSinceUpdate() const;
    // The next Update gives a clamped delta of 0; several requests before one
    // update count as one.
    void RequestSkip() { skipRequest_ = 1; }
    // The application shell's name for the same request.
    void SetStarted() { RequestSkip(); }
    bool IsSkipPending() const { return skipRequest_ != 0; }
    std::uint32_t GetTotalTime() const { return totalClamped_; }
    std::uint32_t GetTotalRawTime() const { return totalRaw_; }

private:
    Clock clock_;
    std::uint32_t firstUpdate_ = 1;
    std::uint32_t skipRequest_ = 0;
    std::uint32_t lastUpdate_ = 0;
    std::uint32_t rawDelta_ = 0;
    std::uint32_t clampedDelta_ = 0;
    std::uint32_t frameEnd_ = 0;
    std::uint32_t totalRaw_ = 0;
    std::uint32_t totalClamped_ = 0;
};

// The process-wide timer that the frame step drives; main thread only.
CFrameTimer& TheFrameTimer();
// The area's reset: the process-wide timer as new, on the system's clock.
void ResetFrameTimerState();

}  // namespace talvenia::lib
