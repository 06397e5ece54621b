#include "lib/util/DirtyArea.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/ReportCapture.h"

namespace talvenia::lib {

namespace {

using Rects = std::vector<SDirtyRect>;

class DirtyAreaTest : public ::testing::Test {
protected:
    void Make(std::uint32_t capacity = 16) {
        ASSERT_TRUE(area_.Create(capacity, capacity));
        const SDirtySize size{100, 80};
        ASSERT_TRUE(area_.SetSize(&size));
        area_.Reset();
    }
    Rects Add(const Rects& rects) {
        for (const SDirtyRect& r : rects)
            EXPECT_TRUE(area_.AddRect(&r));
        return area_.Rects();
    }

    fixtures::ReportCapture capture_;
    CDirtyArea area_;
};

TEST_F(DirtyAreaTest, Merges) {
    struct Case {
        const char* what;
        Rects added;
        Rects expected;
    };
    const Case cases[] = {
        {"side by side", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"top to bottom", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
        {"overlapping",
         {{0, 0, 10, 10}, {5, 5, 15, 15}},
         {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"inside", {{0, 0, 30, 30}, {5, 5, 10, 10}}, {{0, 0, 30, 30}}},
        {"around", {{5, 5, 10, 10}, {0, 0, 30, 30}}, {{0, 0, 30, 30}}},
        {"apart", {{50, 50, 60, 60}, {0, 0, 10, 10}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
        {"clipped", {{-10, -10, 5, 5}, {95, 75, 200, 200}}, {{0, 0, 5, 5}, {95, 75, 100, 80}}},
        {"outside", {{100, 0, 120, 10}, {0, -5, 10, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        EXPECT_EQ(Add(c.added), c.expected);
        EXPECT_FALSE(area_.IsFull());
        // Whatever the merge did, the covered pixels are exactly the union.
        std::vector<int> mask(100 * 80, 0);
        for (const SDirtyRect& r : area_.Rects())
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    EXPECT_EQ(mask[y * 100 + x]++, 0) << "rectangles overlap";
        for (const SDirtyRect& r : c.added)
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, 80); ++y)
                for (int x = std::max(r.left, 0); x < std::min(r.right, 100); ++x)
                    EXPECT_EQ(mask[y * 100 + x], 1);
    }
}

TEST_F(DirtyAreaTest, BoundsAndFullness) {
    Make();
    const SDirtyRect outside{200, 200, 300, 300};
    EXPECT_TRUE(area_.AddRect(&outside));
    EXPECT_EQ(area_.Bounds(), (SDirtyRect{0, 0, 0, 0})) << "nothing changed, not even bounds";
    Add({{50, 40, 60, 50}});
    EXPECT_EQ(area_.Bounds(), (SDirtyRect{0, 0, 60, 50})) << "bounds always hold the corner";
    Add({{52, 42, 55, 45}});
    EXPECT_EQ(area_.Rects(), (Rects{{50, 40, 60, 50}}));

    EXPECT_TRUE(area_.AddRect(nullptr));
    EXPECT_TRUE(area_.IsFull());
    EXPECT_EQ(area_.Bounds(), (SDirtyRect{0, 0, 100, 80}));
    SDirtyRect out[16];
    EXPECT_EQ(GetDirtyRects(out, area_), 0u);

    area_.Reset();
    Add({{0, 0, 100, 40}, {0, 40, 100, 80}});
    EXPECT_TRUE(area_.IsFull()) << "one rectangle covering the area";
    EXPECT_FALSE(area_.IsOverflow());

    area_.Reset();
    Add({{1, 1, 2, 2}, {5, 5, 6, 6}});
    EXPECT_EQ(GetDirtyRects(out, area_), 2u);
    EXPECT_EQ(out[1], (SDirtyRect{5, 5, 6, 6}));
}

TEST_F(DirtyAreaTest, RunningOutOfNodesMakesTheAreaFull) {
    Make(2);
    Add({{0, 0, 5, 5}});
    EXPECT_FALSE(area_.IsFull());
    Add({{20, 20, 25, 25}});
    EXPECT_TRUE(area_.IsFull());
    EXPECT_TRUE(area_.IsOverflow());
    EXPECT_EQ(area_.Bounds(), (SDirtyRect{0, 0, 100, 80}));
}

TEST_F(DirtyAreaTest, SizesAndSharedWork) {
    EXPECT_FALSE(area_.SetSize(nullptr));
    const SDirtySize negative{-1, 5};
    EXPECT_FALSE(area_.SetSize(&negative));
    Make();
    CDirtyArea other;
    ASSERT_TRUE(other.Create(4, 4));
    const SDirtySize size{10, 10};
    ASSERT_TRUE(other.SetSize(&size));
    EXPECT_TRUE(other.IsFull()) << "a resized area starts full";
    other.Release();
    Add({{0, 0, 10, 10}, {5, 5, 15, 15}});
    EXPECT_EQ(area_.Rects().size(), 3u) << "the work list outlives a released area";
}

}  // namespace

}  // namespace talvenia::lib
