// The mixing kernel's contract for a run nobody listens to.
#include "platform/audio/Mixer.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace talvenia::audio {

namespace {

// A null accumulator moves only the cursor, for every step a buffer can
// have: a frequency of 0 holds the cursor on one frame.
TEST(MixRun, WithoutAnAccumulatorOnlyTheCursorMoves) {
    const std::int16_t samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const MixSource source{samples, 2, 4, false};
    struct Case {
        std::uint64_t step;
        std::uint32_t done;
        std::uint64_t position;
    };
    const Case cases[] = {
        {0, 16, 0},                     // held
        {kUnitStep, 4, 4 * kUnitStep},  // to the end, then stops
        {kUnitStep / 2, 8, 4 * kUnitStep},
        {3 * kUnitStep, 2, 6 * kUnitStep},
    };
    for (const Case& c : cases) {
        std::uint64_t position = 0;
        EXPECT_EQ(MixRun(source, &position, c.step, Gains{}, nullptr, 16), c.done) << c.step;
        EXPECT_EQ(position, c.position) << c.step;
    }
}

}  // namespace

}  // namespace talvenia::audio
