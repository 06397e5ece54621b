/*
 * Checks how a version text becomes a number, what the display list says without a window system,
 * and where a shortcut menu is anchored.
 */
#include "app/WinUtil.h"

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

// The first number goes to the top byte, so "1, 0, 10, 0" gives 0x01000A00. 0xFFFFFFFF is the
// error result, which "255,255,255,255" gives as well.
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
    // Rules out that the two sides compared above were equal only because both failed.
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
    // The variables are not reset between calls, but each expected pair differs from the one
    // before, so a call that wrote nothing would show.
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
