/*
 * Checks the memory layout of an 8-bit surface: how rows are padded, which way they run, and which
 * operations touch the padding.
 */
#include "engine/graphics/AlphaSurface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

TEST(AlphaSurface, PitchFollowsTheAlignment) {
    fixtures::ReportCapture capture;
    struct Case {
        std::uint32_t width, height, alignment;
        bool ok;
        std::int32_t pitch;
    };
    // Alignments 0 and 1 pack the rows; 9 at 8 rounds up to 16. Alignments that are not powers of
    // two and empty sides are refused, leaving pitch 0.
    const Case cases[] = {
        {5, 3, 4, true, 8},  {5, 3, 0, true, 5},  {5, 3, 1, true, 5},  {5, 3, 2, true, 6},
        {5, 3, 8, true, 8},  {9, 1, 8, true, 16}, {5, 3, 3, false, 0}, {5, 3, 6, false, 0},
        {0, 3, 4, false, 0}, {5, 0, 4, false, 0},
    };
    for (const Case& c : cases) {
        CAlphaSurface a;
        EXPECT_EQ(a.Create(c.width, c.height, c.alignment, false), c.ok) << c.alignment;
        EXPECT_EQ(a.GetPitch(), c.pitch) << c.width << "/" << c.alignment;
    }
}

TEST(AlphaSurface, BottomUpRows) {
    CAlphaSurface a;
    ASSERT_TRUE(a.Create(5, 4, 8, true));
    // Four rows of 8 bytes put the top row at 3 * 8 = 24, and the negative pitch steps to 16.
    EXPECT_EQ(a.GetPitch(), -8);
    EXPECT_EQ(a.GetFirstRowAddress(), a.GetBits() + 24);
    EXPECT_EQ(a.GetFirstRowAddress() + a.GetPitch(), a.GetBits() + 16);
}

TEST(AlphaSurface, FillLeavesPaddingAndClearTakesAll) {
    CAlphaSurface a;
    ASSERT_TRUE(a.Create(5, 3, 4, false));
    // Marks the padding, columns 5 to 7, so a Fill that strays shows.
    std::memset(a.GetBits(), 0x11, 24);
    ASSERT_TRUE(a.Fill(0x80));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(a.GetBits()[y * 8 + x], x < 5 ? 0x80 : 0x11) << x << "," << y;
    ASSERT_TRUE(a.Clear());
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(a.GetBits()[i], 0);
    a.Free();
    EXPECT_EQ(a.GetWidth(), 0u);
    EXPECT_FALSE(a.Clear());
    EXPECT_FALSE(a.Fill(1));
}

}  // namespace

}  // namespace talvenia::engine
