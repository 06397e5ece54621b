#include "app/WinUtil.h"

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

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

TEST(FileVersionTest, ParsesFourBytes) {
    fixtures::ReportCapture capture;
    const struct {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"1, 0, 10, 0", 0x01000A00},
        {"1, 2, 300, 4", 0xFFFFFFFF},
        {"255,255,255,255", 0xFFFFFFFF},
        {"1, 2, 3", 0xFFFFFFFF},
        {"1, 2, 3, 4, 5", 0xFFFFFFFF},
        {"1, x, 3, 4", 0xFFFFFFFF},
        {"", 0xFFFFFFFF},
        {"1, -2, 3, 4", 0xFFFFFFFF},
        {"4, 3, 2, 1", 0x04030201},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFileVersion(c.text), c.expected) << c.text;
    EXPECT_EQ(GetFileVersion(nullptr), 0xFFFFFFFFu);
    EXPECT_TRUE(capture.Contains("error"));
    EXPECT_EQ(GetFileVersion(os::GetExecutablePath().c_str()),
              ParseFileVersion(ExeFileVersionText()));
    EXPECT_NE(ParseFileVersion(ExeFileVersionText()), 0xFFFFFFFFu);
}

TEST(WinUtilTest, DisplayListFallsBackToFixedText) {
    // The window system is not started here, so no display is known.
    std::string text;
    EXPECT_EQ(QueryDisplayDevices(&text), S_OK);
    EXPECT_EQ(text, text::Cp932("取得できませんでした"));
}

TEST(WinUtilTest, ShortcutMenuAnchor) {
    int asked = 0;
    const auto mouse = [&](int* x, int* y) {
        ++asked;
        *x = 123;
        *y = 45;
    };
    int x = -1, y = -1;
    GetShortcutMenuAnchor(0, mouse, &x, &y);
    EXPECT_EQ(x, 800);
    EXPECT_EQ(y, 600);
    GetShortcutMenuAnchor(1, mouse, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(asked, 0) << "the mouse does not matter for positions 0 and 1";
    GetShortcutMenuAnchor(2, mouse, &x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
}

}  // namespace

}  // namespace talvenia::app
