/*
 * Checks the disc fill in two stages: the half widths worked out for a radius, then the rows they
 * become on an 8x7 surface. Surfaces are compared as text pictures, so a failed case shows its
 * shape. Filling succeeds even when the disc misses the surface, while a null surface is refused.
 */
#include "engine/effect/CircleFill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/AlphaSurface.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine;

// The surface's rows as text: '#' for value 255, '.' for 0.
std::vector<std::string> Rows(const CAlphaSurface& s) {
    std::vector<std::string> rows;
    for (std::uint32_t y = 0; y < s.GetHeight(); ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < s.GetWidth(); ++x) {
            const std::uint8_t v = s.GetFirstRowAddress()[y * s.GetPitch() + x];
            // A value other than 0 and 255 becomes '?', which no expected picture holds, so a
            // partial write fails the comparison.
            row += v == 255 ? '#' : (v == 0 ? '.' : '?');
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(CircleFill, HalfWidths) {
    struct Case {
        int radius;
        std::vector<std::int32_t> widths;
    } cases[] = {
        {1, {1, 0}},
        {3, {3, 3, 2, 1}},
        {5, {5, 5, 5, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        // w is sized from the expected list, so a list needs radius + 1 entries.
        std::vector<std::int32_t> w(c.widths.size(), 0);
        CircleHalfWidths(c.radius, w.data());
        EXPECT_EQ(w, c.widths) << "radius " << c.radius;
    }
}

// Row cy + k takes half width k + 1, row cy - k half width k. For radius 3 the widths 3, 2, 1 run
// down from cy and up from cy - 1; width 1 covers three pixels, cx - 1 to cx + 1. Radius 1 has
// only width 0 there, so nothing is drawn.
TEST(CircleFill, DiscsClippedToTheSurface) {
    struct Case {
        const char* what;
        int cx, cy, radius;
        std::vector<std::string> rows;
    } cases[] = {
        {"radius 1 writes nothing",
         4,
         3,
         1,
         {"........", "........", "........", "........", "........", "........", "........"}},
        {"radius 3 rows cy-3 .. cy+2",
         4,
         3,
         3,
         {"...###..", "..#####.", ".#######", ".#######", "..#####.", "...###..", "........"}},
        {"negative radius",
         4,
         3,
         -3,
         {"...###..", "..#####.", ".#######", ".#######", "..#####.", "...###..", "........"}},
        {"clipped at the corner",
         0,
         0,
         3,
         {"####....", "###.....", "##......", "........", "........", "........", "........"}},
        {"wholly outside",
         -10,
         30,
         3,
         {"........", "........", "........", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        CAlphaSurface s;
        ASSERT_TRUE(s.Create(8, 7, 4, false));
        ASSERT_TRUE(s.Fill(0));
        EXPECT_TRUE(FillCircle(&s, c.cx, c.cy, c.radius, 255)) << c.what;
        EXPECT_EQ(Rows(s), c.rows) << c.what;
    }
    EXPECT_FALSE(FillCircle(nullptr, 0, 0, 3, 255));
}

}  // namespace

}  // namespace talvenia::engine
