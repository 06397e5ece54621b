#pragma once
// Frames per second, measured once a second from the frame count.
#include <cstdint>

namespace talvenia::lib {

class CFrameRateCounter {
public:
    void Reset();
    // Once per frame, at the millisecond clock's time.
    void Tick();
    void TickAt(std::uint32_t now);
    // The last measured value.
    std::uint32_t ReturnFirstMember() const { return framesPerSecond_; }

private:
    std::uint32_t framesPerSecond_ = 0;
    std::uint32_t frames_ = 0;
    std::uint32_t framesAtMeasure_ = 0;
    std::uint32_t lastFrameTime_ = 0;
    std::uint32_t measureTime_ = 0;
};

}  // namespace talvenia::lib
