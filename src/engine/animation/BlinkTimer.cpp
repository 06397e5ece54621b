/*
 * Counts down alternating phases whose length follows from the parity of the number left, so the
 * first and the last have the odd length.
 */
#include "engine/animation/BlinkTimer.h"

namespace talvenia::engine {

bool CBlinkTimer::Set(std::int32_t evenLength, std::int32_t oddLength, std::uint32_t blinks) {
    even_ = evenLength;
    odd_ = oddLength;
    if (blinks == 0) {
        left_ = 0;
        return false;
    }
    // Two blinks give 3 phases: odd, even, odd.
    left_ = 2 * blinks - 1;
    remaining_ = oddLength;
    return true;
}

std::uint32_t CBlinkTimer::Step(std::int32_t elapsed) {
    if (left_ == 0)
        return kDone;
    std::uint32_t result = 0;
    remaining_ -= elapsed;
    if (remaining_ <= 0) {
        --left_;
        result |= kPhaseEnded;
        remaining_ = (left_ & 1) != 0 ? odd_ : even_;
    }
    if (left_ == 0)
        result |= kDone;
    // Tested after the countdown, so the bit describes the phase now running, not the one just
    // ended.
    if ((left_ & 1) != 0)
        result |= kOdd;
    return result;
}

}  // namespace talvenia::engine
