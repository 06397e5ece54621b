#include <gtest/gtest.h>

#include "engine/ui/UIFHelpers.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine;

TEST(UIFHelpers, ScaleRoundRoundsHalvesUp) {
    struct Case {
        std::int32_t a, b, c, expected;
    } const cases[] = {
        {1, 2, 5, 3},      {1, 3, 3, 1},     {0, 7, 100, 0},
        {45, 90, 180, 90}, {1, 10, 173, 17}, {-1, 2, 5, -2},  // -2.5 goes up to -2
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleRound(c.a, c.b, c.c), c.expected) << c.a << "/" << c.b << "*" << c.c;
}

TEST(UIFHelpers, ScaleFixed16MinKeepsTheMinimum) {
    struct Case {
        std::int32_t a, b, c, minimum, expected;
    } const cases[] = {
        {10, 100, 200, 16, 20}, {1, 100, 200, 16, 16}, {100, 100, 200, 16, 200},
        {14, 300, 500, 1, 23},  {1, 30000, 500, 1, 1}, {-1, 3, 2, -5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleFixed16Min(c.a, c.b, c.c, c.minimum), c.expected)
            << c.a << "*" << c.c << "/" << c.b;
}

TEST(UIFHelpers, RectanglesAreHalfOpen) {
    const SUIRect r{10, 20, 30, 40};
    struct Case {
        SUIPoint p;
        bool inside;
    } const cases[] = {
        {{10, 20}, true},  {{29, 39}, true}, {{30, 25}, false},
        {{15, 40}, false}, {{9, 25}, false}, {{15, 19}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInRectangle(c.p, r), c.inside) << c.p.x << "," << c.p.y;
}

TEST(UIFHelpers, ButtonStateBits) {
    EXPECT_EQ(ReplaceButtonStatus(6, 3), 7u);
    EXPECT_EQ(ReplaceButtonStatus(3, 0), 0u);
    EXPECT_EQ(GetButtonCheckedBit(7), 4u);
    EXPECT_EQ(GetButtonCheckedBit(3), 0u);
    std::uint32_t mask = 0x1FF;
    EXPECT_EQ(SetBitsByFlag(&mask, 0x10, 0), 0x1EFu);
    EXPECT_EQ(mask, 0x1EFu);
    EXPECT_EQ(SetBitsByFlag(&mask, 0x210, 1), 0x3FFu);
    EXPECT_EQ(TestAnyBits(0x1EF, 0x10), 0u);
    EXPECT_EQ(TestAnyBits(0x1EF, 0x30), 1u);
}

}  // namespace

}  // namespace talvenia::engine
