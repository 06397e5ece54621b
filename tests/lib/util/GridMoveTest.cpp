#include "lib/util/GridMove.h"

#include <gtest/gtest.h>

namespace talvenia::lib {

namespace {

TEST(GridMoveTest, MovesWrapsAndShortLastRow) {
    enum Op { Down, Up, Right, Left };
    struct Case {
        Op op;
        int count, rows, columns, index, expected;
    };
    const Case cases[] = {
        // 6 items in 5 columns: the last row holds index 5 only.
        {Down, 6, 2, 5, 3, 3},
        {Down, 6, 2, 5, 0, 5},
        {Down, 6, 2, 5, 5, 0},
        {Up, 6, 2, 5, 0, 5},
        {Up, 6, 2, 5, 2, 2},
        {Right, 6, 2, 5, 5, 5},
        {Right, 6, 2, 5, 4, 0},
        {Left, 6, 2, 5, 0, 4},
        {Left, 6, 2, 5, 5, 5},
        // 3x3 grid of 8: column 2 is missing in the last row.
        {Down, 8, 3, 3, 2, 5},
        {Down, 8, 3, 3, 5, 2},
        {Up, 8, 3, 3, 2, 5},
        {Up, 8, 3, 3, 1, 7},
        {Right, 8, 3, 3, 7, 6},
        {Left, 8, 3, 3, 6, 7},
        // One row: down and up stay, right and left wrap in the row.
        {Down, 3, 1, 5, 1, 1},
        {Up, 3, 1, 5, 1, 1},
        {Right, 3, 1, 5, 2, 0},
        // Degenerate grids leave the index alone.
        {Down, 0, 2, 5, 0, 0},
        {Down, 6, 2, 0, 3, 3},
        {Right, 6, 0, 5, 3, 3},
        {Left, -1, 2, 5, 0, 0},
        {Up, 6, 2, 5, 9, 9},
        {Down, 6, 2, 5, -1, -1},
        {Down, 6, 3, 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " index " << c.index << " count "
                                        << c.count << " rows " << c.rows << " cols " << c.columns);
        using Move = int (*)(int, int, int, int);
        static constexpr Move kMoves[] = {GridMoveDown, GridMoveUp, GridMoveRight, GridMoveLeft};
        const int got = kMoves[c.op](c.count, c.rows, c.columns, c.index);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(GridMoveTest, ExMovesTellTheWrap) {
    bool wrapped = false;
    EXPECT_EQ(GridMoveDownEx(6, 5, 0, 5, &wrapped), 0);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(GridMoveDownEx(6, 5, 0, 0, &wrapped), 5);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(GridMoveUpEx(6, 5, 0, 0, &wrapped), 5);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(GridMoveRightEx(6, 5, 0, 4, &wrapped), 0);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(GridMoveLeftEx(6, 5, 0, 1, &wrapped), 0);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(GridMoveLeftEx(6, 5, 0, 0, &wrapped), 4);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(GridMoveDownEx(6, 0, 0, 3, &wrapped), 3);
    EXPECT_FALSE(wrapped);
}

// Filled column by column; the last column shorter.
TEST(GridMoveTest, ColumnGridsWrapInTheirColumnAndOverTheColumnsThatHaveTheRow) {
    enum Op { kUp, kDown, kLeft, kRight };
    struct Case {
        Op op;
        int count, columns, rows, index, expected;
    } cases[] = {
        // 0, 1, 2 | 3, 4
        {kDown, 5, 2, 3, 2, 0},
        {kDown, 5, 2, 3, 4, 3},
        {kUp, 5, 2, 3, 3, 4},
        {kUp, 5, 2, 3, 0, 2},
        {kRight, 5, 2, 3, 1, 4},
        {kLeft, 5, 2, 3, 3, 0},
        {kLeft, 5, 2, 3, 0, 3},
        {kRight, 5, 2, 3, 2, 2},  // row 2 only in column 0
        {kLeft, 5, 2, 3, 2, 2},
        // nine in two columns of five: the right column holds four
        {kRight, 9, 2, 5, 4, 4},
        {kDown, 9, 2, 5, 8, 5},
        {kRight, 9, 2, 5, 3, 8},
        {kUp, 9, 2, 5, 5, 8},
        // a single entry, and arguments that make no grid
        {kDown, 1, 1, 5, 0, 0},
        {kRight, 1, 1, 5, 0, 0},
        {kDown, 5, 2, 3, 5, 5},
        {kDown, 5, 0, 3, 1, 1},
        {kUp, 5, 2, 0, 1, 1},
        {kLeft, 7, 2, 3, 1, 1},  // 7 > 2 x 3
        {kRight, 5, 2, 3, -1, -1},
    };
    using Move = int (*)(int, int, int, int);
    static constexpr Move kMoves[] = {ColumnGridNeighbourUp, ColumnGridNeighbourDown,
                                      ColumnGridNeighbourLeft, ColumnGridNeighbourRight};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " index " << c.index << " count "
                                        << c.count << " columns " << c.columns);
        EXPECT_EQ(kMoves[c.op](c.count, c.columns, c.rows, c.index), c.expected);
    }
}

}  // namespace

}  // namespace talvenia::lib
