/*
 * Checks how CRectArrangement hands out cells on pages of 2 x 2: first fit, reuse, moving blocks
 * to free a whole page, and refusals. The fixture sets up two pages and a callback that records
 * moves, so a test can compare both the resulting places and the moves that led to them. Ids stay
 * fixed while blocks move, so places are looked up by id after an allocation.
 */
#include "engine/advobject/RectArrangement.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine::AdvObject;

struct Location {
    std::uint32_t page, column, row;
    bool operator==(const Location&) const = default;
};

class RectArrangementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(cells.Init(2, 2, 2), S_OK);
        cells.SetMoveCallback(
            [](void* user, std::uint32_t code, const SCellMove& m) {
                EXPECT_EQ(code, 1u);
                static_cast<RectArrangementTest*>(user)->moves.push_back(m);
                return S_OK;
            },
            this);
    }
    // Takes one column at full height, so a page holds two of these.
    std::uint16_t Half() {
        std::uint16_t id = 0xFFFF;
        EXPECT_EQ(cells.Allocate(1, 2, &place, &id), S_OK);
        return id;
    }
    Location Where(std::uint16_t id) {
        Location l{};
        EXPECT_EQ(cells.GetLocation(id, nullptr, nullptr, &l.page, &l.column, &l.row), S_OK);
        return l;
    }

    fixtures::ReportCapture capture;
    CRectArrangement cells;
    SCellPlace place{};
    std::vector<SCellMove> moves;
};

TEST_F(RectArrangementTest, FirstFitByPageColumnRow) {
    // Columns fill before pages: the third half finds page 0 full and goes to page 1.
    const std::uint16_t a = Half(), b = Half(), c = Half();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Where(a), (Location{0, 0, 0}));
    EXPECT_EQ(Where(b), (Location{0, 1, 0}));
    EXPECT_EQ(Where(c), (Location{1, 0, 0}));
    // A freed id and its cells are taken again first.
    EXPECT_EQ(cells.Free(a), S_OK);
    EXPECT_EQ(Half(), a);
    EXPECT_EQ(Where(a), (Location{0, 0, 0}));
    // An id that is not in use gives S_FALSE from Free but an error from GetLocation.
    EXPECT_EQ(cells.Free(77), S_FALSE);
    EXPECT_EQ(cells.GetLocation(77, nullptr, nullptr, nullptr, nullptr, nullptr), HR_NOT_FOUND);
    EXPECT_TRUE(moves.empty());
}

TEST_F(RectArrangementTest, WholePageRequestMovesAHalfToAnEarlierPage) {
    const std::uint16_t a = Half(), x = Half(), b = Half();
    ASSERT_EQ(cells.Free(x), S_OK);  // [A|free][B|free]
    std::uint16_t whole = 0xFFFF;
    // Two columns are free, but on different pages. Moving b from page 1 to column 1 of page 0
    // empties page 1 for the request, and b keeps its id.
    ASSERT_EQ(cells.Allocate(2, 2, &place, &whole), S_OK);
    EXPECT_EQ(Where(a), (Location{0, 0, 0}));
    EXPECT_EQ(Where(b), (Location{0, 1, 0}));
    EXPECT_EQ(Where(whole), (Location{1, 0, 0}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].oldPage, 1u);
    EXPECT_EQ(moves[0].newPage, 0u);
    EXPECT_EQ(moves[0].newColumn, 1u);
    EXPECT_EQ(moves[0].width, 1u);
    EXPECT_EQ(moves[0].height, 2u);
}

TEST_F(RectArrangementTest, MoveThatCannotMakeRoomStaysAndFails) {
    Half();
    const std::uint16_t x = Half(), b = Half(), c = Half();
    ASSERT_EQ(cells.Free(x), S_OK);  // [A|free][B|C]
    std::uint16_t whole = 0xFFFF;
    // b moves into the gap on page 0, but c still holds half of page 1 and has nowhere to go. The
    // move already made is not undone, so a caller must act on reported moves even when Allocate
    // fails.
    EXPECT_EQ(cells.Allocate(2, 2, &place, &whole), HR_NO_MORE_ITEMS);
    EXPECT_EQ(Where(b), (Location{0, 1, 0}));
    EXPECT_EQ(Where(c), (Location{1, 1, 0}));
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(RectArrangementTest, RefusalsOfSizePlaceAndIds) {
    std::uint16_t id = 0xFFFF;
    EXPECT_EQ(cells.Allocate(1, 1, &place, &id), E_NOTIMPL);
    EXPECT_EQ(cells.Allocate(3, 2, &place, &id), E_NOTIMPL);
    EXPECT_EQ(cells.Allocate(1, 2, &place, nullptr), E_INVALIDARG);
    // The arguments are page, column, row, width and height. Of the later calls, the first
    // overlaps this half, the second names page 2 where 0 and 1 exist, and the third would reach
    // column 1 + 2 = 3 on a page of two.
    ASSERT_EQ(cells.AllocateAt(1, 1, 0, 1, 2, &place, &id), S_OK);
    EXPECT_EQ(Where(id), (Location{1, 1, 0}));
    EXPECT_EQ(cells.AllocateAt(1, 0, 0, 2, 2, &place, &id), HR_OBJECT_ALREADY_EXISTS);
    EXPECT_EQ(cells.AllocateAt(2, 0, 0, 1, 2, &place, &id), E_INVALIDARG);
    EXPECT_EQ(cells.AllocateAt(0, 1, 0, 2, 2, &place, &id), E_INVALIDARG);
    // The 101st allocation finds no id, whatever room is left.
    CRectArrangement many;
    ASSERT_EQ(many.Init(100, 2, 2), S_OK);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(many.Allocate(1, 2, &place, &id), S_OK) << i;
    // 100 pages hold 200 halves, so half the room is still free; what has run out is the 100 ids.
    EXPECT_EQ(many.Allocate(1, 2, &place, &id), HR_NO_MORE_ITEMS);
}

TEST(RectArrangementInit, DimensionsAreBounded) {
    fixtures::ReportCapture capture;
    struct Case {
        std::uint32_t pages, columns, rows;
        HRESULT expected;
    };
    // The page count is tried on both sides of its bounds, 1 and 100; the last two rows keep a
    // valid page count, so their refusal comes from the cell grid.
    const Case cases[] = {{1, 2, 2, S_OK},         {100, 2, 2, S_OK},
                          {0, 2, 2, E_INVALIDARG}, {101, 2, 2, E_INVALIDARG},
                          {6, 3, 3, E_INVALIDARG}, {6, 2, 1, E_INVALIDARG}};
    for (const Case& c : cases) {
        CRectArrangement cells;
        EXPECT_EQ(cells.Init(c.pages, c.columns, c.rows), c.expected)
            << c.pages << " " << c.columns << " " << c.rows;
    }
}

}  // namespace

}  // namespace talvenia::engine
