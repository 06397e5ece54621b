/*
 * Counts frames and, once at least 1000 ms have passed since the last measurement, scales the
 * frames since then to one second.
 */
#include "lib/util/FrameRateCounter.h"

#include "platform/os/Clock.h"

namespace talvenia::lib {

void CFrameRateCounter::Reset() {
    *this = CFrameRateCounter();
}

void CFrameRateCounter::Tick() {
    TickAt(os::GetTickCount());
}

void CFrameRateCounter::TickAt(std::uint32_t now) {
    ++frames_;
    lastFrameTime_ = now;
    const std::uint32_t elapsed = now - measureTime_;
    if (elapsed >= 1000) {
        // Multiplied in 64 bits to avoid overflow; 90 frames in 1500 ms give 60.
        framesPerSecond_ = static_cast<std::uint32_t>(
            static_cast<std::uint64_t>(frames_ - framesAtMeasure_) * 1000 / elapsed);
        framesAtMeasure_ = frames_;
        measureTime_ = now;
    }
}

}  // namespace talvenia::lib
