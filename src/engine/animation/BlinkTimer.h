#pragma once
// Alternating phases of two lengths, counted down by the elapsed time; the
// choice window flashes its chosen entry with one.
#include <cstdint>

namespace talvenia::engine {

class CBlinkTimer {
public:
    // Step result bits.
    static constexpr std::uint32_t kDone = 0x1;
    static constexpr std::uint32_t kPhaseEnded = 0x2;
    static constexpr std::uint32_t kOdd = 0x4;

    // 2 × blinks − 1 phases, the first of the odd length; false for 0 blinks.
    bool Set(std::int32_t evenLength, std::int32_t oddLength, std::uint32_t blinks);
    // At most one phase ends per step; an overshoot is not carried.
    std::uint32_t Step(std::int32_t elapsed);
    void Stop() { left_ = 0; }
    std::uint32_t GetPhasesLeft() const { return left_; }

private:
    std::int32_t even_ = 0;
    std::int32_t odd_ = 0;
    std::uint32_t left_ = 0;
    std::int32_t remaining_ = 0;
};

}  // namespace talvenia::engine
