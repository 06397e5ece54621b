/*
 * Takes a frame as the span from one Update to the MarkFrameEnd after it, so the frame step must
 * call the two in turn. Updates at 1000 and 1500 with a mark at 1016 give a raw delta of 16.
 */
#include "lib/timer/FrameTimer.h"

#include "platform/os/Clock.h"

namespace talvenia::lib {

CFrameTimer::CFrameTimer(Clock clock) : clock_(clock != nullptr ? clock : &os::GetTickCount) {}

void CFrameTimer::SetClock(Clock clock) {
    clock_ = clock != nullptr ? clock : &os::GetTickCount;
}

void CFrameTimer::Update() {
    const std::uint32_t now = clock_();
    if (firstUpdate_ != 0) {
        firstUpdate_ = 0;
        lastUpdate_ = now;
        frameEnd_ = now;
    }
    rawDelta_ = frameEnd_ - lastUpdate_;
    clampedDelta_ = rawDelta_ > kMaxFrameDelta ? kMaxFrameDelta : rawDelta_;
    if (skipRequest_ != 0) {
        skipRequest_ = 0;
        clampedDelta_ = 0;
    }
    // At a delta of 0 lastUpdate_ stays put, so time too short for the clock to show is counted by
    // a later frame.
    if (rawDelta_ != 0) {
        totalRaw_ += rawDelta_;
        totalClamped_ += clampedDelta_;
        lastUpdate_ = now;
    }
}

void CFrameTimer::MarkFrameEnd() {
    frameEnd_ = clock_();
}

std::uint32_t CFrameTimer::GetElapsedSinceUpdate() const {
    return clock_() - lastUpdate_;
}

CFrameTimer& TheFrameTimer() {
    static CFrameTimer timer;
    return timer;
}

void ResetFrameTimerState() {
    TheFrameTimer() = CFrameTimer();
}

}  // namespace talvenia::lib
