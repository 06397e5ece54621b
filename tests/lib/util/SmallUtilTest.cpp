/*
 * Checks the Hermite basis and interpolation at the keys and between them, and a frame counter fed
 * with explicit tick times instead of a real clock.
 */
#include <gtest/gtest.h>

#include "lib/util/FrameRateCounter.h"
#include "lib/util/Hermite.h"

namespace talvenia::lib {

namespace {

TEST(HermiteTest, BasisSumsToOneAndEndsAtTheKeys) {
    for (float s : {0.0f, 0.25f, 0.5f, 1.0f}) {
        float h[4];
        HermiteBasis(s, h);
        EXPECT_FLOAT_EQ(h[0] + h[1], 1.0f);
    }
    // The output pointer may be null, since the result is returned as well.
    EXPECT_FLOAT_EQ(HermiteInterpolate(nullptr, 1, 2, 3, 5, 7, -4, 9, 0.0f), 7.0f);
    EXPECT_FLOAT_EQ(HermiteInterpolate(nullptr, 1, 2, 3, 5, 7, -4, 9, 1.0f), -4.0f);
}

TEST(HermiteTest, EqualSpacingOnALineStaysOnIt) {
    for (float s : {0.1f, 0.5f, 0.9f}) {
        float out = 0;
        HermiteInterpolate(&out, 1, 1, 1, 0, 2, 4, 6, s);
        EXPECT_NEAR(out, 2 + 2 * s, 1e-5f) << s;
    }
}

TEST(FrameRateCounterTest, MeasuresOncePerSecond) {
    CFrameRateCounter c;
    c.TickAt(50000);
    EXPECT_EQ(c.ReturnFirstMember(), 0u) << "the first tick measures at once";
    for (std::uint32_t t = 50016; t < 51000; t += 16)
        c.TickAt(t);
    EXPECT_EQ(c.ReturnFirstMember(), 0u) << "no new value within the second";
    c.TickAt(51000);
    // The ticks from 50016 to 50992 number 62, and the one at 51000 is the 63rd.
    EXPECT_EQ(c.ReturnFirstMember(), 63u);
    for (std::uint32_t t = 51100; t <= 53000; t += 100)
        c.TickAt(t);
    // Two more seconds of ten ticks each, measured at 52000 and 53000.
    EXPECT_EQ(c.ReturnFirstMember(), 10u);
    c.Reset();
    EXPECT_EQ(c.ReturnFirstMember(), 0u);
}

}  // namespace

}  // namespace talvenia::lib
