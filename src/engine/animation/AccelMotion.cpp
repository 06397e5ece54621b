/*
 * Computes timed values in two ways: one applies a constant acceleration or speed over float
 * seconds, the other adds a 16.16 fixed-point step per count. In both, Start derives the rate,
 * each update moves the clock and the value, and Finish writes the exact end value so that
 * rounding does not show at the end. Start must come first, since the updates work from what it
 * derived.
 */
#include "engine/animation/AccelMotion.h"

#include <cmath>

namespace talvenia::engine {

namespace {
constexpr float kShortest = 1e-6f;
}

void CAccelMotion::Start(float duration, float start, float end, int mode) {
    elapsed_ = 0;
    duration_ = duration;
    start_ = start;
    end_ = end;
    offset_ = 0;
    value_ = previous_ = start;
    // Compared in double precision; a NaN counts as not longer.
    if (!(static_cast<double>(duration) > static_cast<double>(kShortest))) {
        rate_ = 0;
        value_ = previous_ = end;
    } else if (mode != 0) {
        // From rest, half the acceleration times the squared duration must cover the distance: 0
        // to 10 in 2 s gives 5, so at 1 s the value is 2.5.
        acceleration_ = static_cast<float>(2.0f * (end - start) / (duration * duration));
        rate_ = 0;
        if (mode < 0) {
            // Deceleration is the same curve run backwards: time counts from -duration up to 0,
            // with the end value as the base. For 0 to 10 in 2 s, t = -1 gives -2.5 + 10 = 7.5.
            offset_ = end - start;
            acceleration_ = -acceleration_;
            elapsed_ = -duration;
            duration_ = 0;
        }
    } else {
        acceleration_ = 0;
        rate_ = (end - start) / duration;
    }
    if (std::fabs(end - start) < kShortest)
        Finish();
}

void CAccelMotion::StartMs(int milliseconds, float start, float end, int mode) {
    Start(static_cast<float>(milliseconds / 1000.0), start, end, mode);
}

void CAccelMotion::StartMs(std::uint32_t milliseconds, float start, float end, int mode) {
    Start(static_cast<float>(static_cast<std::int64_t>(milliseconds) / 1000.0), start, end, mode);
}

int CAccelMotion::Update(float seconds) {
    previous_ = value_;
    elapsed_ = elapsed_ + seconds;
    if (duration_ > elapsed_) {
        const double t = elapsed_;
        value_ = static_cast<float>((static_cast<double>(acceleration_) * t / 2 + rate_) * t +
                                    start_ + offset_);
        return 1;
    }
    Finish();
    return 0;
}

int CAccelMotion::UpdateMs(std::uint32_t milliseconds) {
    return Update(static_cast<float>(milliseconds / 1000.0));
}

void CAccelMotion::Finish() {
    if (duration_ > elapsed_)
        elapsed_ = duration_;
    value_ = end_;
}

void CLinearCounter::Start(int steps, int from, int to) {
    const std::int16_t from16 = static_cast<std::int16_t>(from);
    const std::int16_t to16 = static_cast<std::int16_t>(to);
    remaining_ = steps;
    if (steps > 0) {
        // Shifting as unsigned keeps a negative difference well defined. The division drops a
        // remainder: 0 to 10 in 3 steps gives 218453, which would add up to 655359 and read as 9.
        step_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(to16 - from16) << 16) / steps;
        current_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(from16) << 16);
    } else {
        step_ = 0;
        current_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(to16) << 16);
    }
    target_ = to16;
    if (from16 == to16)
        Finish();
}

int CLinearCounter::Step(int n) {
    if (remaining_ > 0) {
        remaining_ -= n;
        // Finishing here also absorbs an n larger than the steps left, and lands on the target
        // that the summed steps could miss.
        if (remaining_ < 1)
            Finish();
        else
            current_ += n * step_;
    }
    return remaining_ > 0 ? 1 : 0;
}

void CLinearCounter::Finish() {
    remaining_ = 0;
    current_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(target_) << 16);
}

}  // namespace talvenia::engine
