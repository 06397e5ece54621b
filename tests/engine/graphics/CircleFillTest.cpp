/*
 * Checks the disc filler against rows drawn as text, and the two ways of getting a half-width
 * against each other. The table routine gives the widths for a whole radius, the single-row
 * routine gives one without a table, and they must agree. The allocation functions are replaced
 * for the whole program so that the last test can make any large request fail, which shows that
 * the cost of a disc does not grow with its radius.
 */
#include "engine/graphics/CircleFill.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/graphics/AlphaSurface.h"

namespace {

// The largest single allocation the test allows while it is set; a larger
// request fails as if memory were exhausted.
std::atomic<std::size_t> g_allocationCap{SIZE_MAX};

}  // namespace

void* operator new(std::size_t size) {
    // malloc(0) may return null, which would be thrown as exhausted memory here, so an empty
    // request asks for one byte.
    void* p = size <= g_allocationCap.load() ? std::malloc(size != 0 ? size : 1) : nullptr;
    if (!p)
        throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept {
    // Memory comes from malloc above, so both forms of delete must return it with free.
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
            row += v == 255 ? '#' : (v == 0 ? '.' : '?');
        }
        rows.push_back(row);
    }
    return rows;
}

// A disc filled into an 8 x 7 surface of zeros gives these rows.
struct DiscCase {
    const char* what;
    int cx, cy, radius;
    std::vector<std::string> rows;
};

void ExpectDisc(const DiscCase& c) {
    CAlphaSurface s;
    ASSERT_TRUE(s.Create(8, 7, 4, false));
    ASSERT_TRUE(s.Fill(0));
    EXPECT_TRUE(FillCircle(&s, c.cx, c.cy, c.radius, 255)) << c.what;
    EXPECT_EQ(Rows(s), c.rows) << c.what;
}

TEST(CircleFill, HalfWidths) {
    // Entry i is the half-width at distance i from the centre row, so a radius r needs r + 1
    // entries.
    struct Case {
        int radius;
        std::vector<std::int32_t> widths;
    } cases[] = {
        {1, {1, 0}},
        {3, {3, 3, 2, 1}},
        {5, {5, 5, 5, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> w(c.widths.size(), 0);
        CircleHalfWidths(c.radius, w.data());
        EXPECT_EQ(w, c.widths) << "radius " << c.radius;
    }
}

TEST(CircleFill, OneHalfWidthMatchesTheTable) {
    const auto compare = [](std::int32_t radius, std::int32_t step) {
        std::vector<std::int32_t> w(std::size_t(radius) + 1, 0);
        CircleHalfWidths(radius, w.data());
        for (std::int32_t row = 0; row <= radius; row += step)
            if (CircleHalfWidth(radius, row) != w[std::size_t(row)])
                return ::testing::AssertionFailure()
                       << "radius " << radius << " row " << row << ": "
                       << CircleHalfWidth(radius, row) << " != " << w[std::size_t(row)];
        return ::testing::AssertionSuccess();
    };
    for (std::int32_t radius = 0; radius <= 700; ++radius)
        ASSERT_TRUE(compare(radius, 1));
    // The squares of these radii no longer fit in 32 bits.
    for (const std::int32_t radius : {65536, 1000003})
        ASSERT_TRUE(compare(radius, 1));
}

TEST(CircleFill, DiscsClippedToTheSurface) {
    // With radius 3 the widths are 3, 3, 2, 1. Row cy - 3 uses the last, giving columns 4 - 1 to 4
    // + 1. Below the centre the entry is one further on: cy + 1 uses entry 2 and cy + 2 uses entry
    // 3, so the disc has six rows.
    const DiscCase cases[] = {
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
    for (const DiscCase& c : cases)
        ExpectDisc(c);
    EXPECT_FALSE(FillCircle(nullptr, 0, 0, 3, 255));
}

// A radius of any size costs what the surface's rows cost: no table as
// long as the radius, no walk over rows off the surface.
TEST(CircleFill, HugeRadiusTouchesOnlyTheSurfacesRows) {
    const std::string full = "########", left4 = "####....";
    // Edges follow from the sums: 3 - r + r puts the right edge at column 3, and the last row, cy
    // + r - 1, falls on row 2. INT32_MIN + INT32_MAX is -1, just off the surface. The magnitude of
    // INT32_MIN does not fit in 32 signed bits.
    const DiscCase cases[] = {
        {"covers the surface", 4, 3, INT32_MAX, std::vector<std::string>(7, full)},
        {"INT32_MIN as its magnitude", 4, 3, INT32_MIN, std::vector<std::string>(7, full)},
        // Near its top and bottom a huge disc's rows are r wide.
        {"right edge at column 3", 3 - INT32_MAX, 3, INT32_MAX, std::vector<std::string>(7, left4)},
        {"lowest row at row 2",
         4,
         3 - INT32_MAX,
         INT32_MAX,
         {full, full, full, "........", "........", "........", "........"}},
        {"centre far outside", INT32_MIN, INT32_MIN, INT32_MAX,
         std::vector<std::string>(7, "........")},
    };
    // One MiB leaves ample room for the surface and the texts, while a table of INT32_MAX entries
    // would throw.
    g_allocationCap = 1 << 20;
    for (const DiscCase& c : cases)
        ExpectDisc(c);
    // Lifted again, since the cap applies to everything the program allocates afterwards.
    g_allocationCap = SIZE_MAX;
}

}  // namespace

}  // namespace talvenia::engine
