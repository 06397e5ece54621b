// The message window commands in a running story: ruby and font runs for
// the next message, the default font, the window's show and hide, the tray,
// the output window, the text mode and the skin.
#include "CommandFixture.h"
#include "engine/advwindow/AdvWindow.h"
#include "game/adv/MessageWindowCommands.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::CommandFixture;

TEST(WindowPositionTest, TheColumnOffsetCountsOnTheFirstLineOnly) {
    const STextPosition first = ToPackPosition(1, 3, 2, 5);
    EXPECT_EQ(first.line, 2);
    EXPECT_EQ(first.column, 7) << "column - 1 + the pack's column offset";
    const STextPosition second = ToPackPosition(2, 3, 2, 5);
    EXPECT_EQ(second.line, 3);
    EXPECT_EQ(second.column, 2);
    EXPECT_EQ(MapFontFace(0), 2);
    EXPECT_EQ(MapFontFace(1), 0x2000000);
}

class WindowCommandTest : public CommandFixture {
protected:
    // Dereferenced without a check, so it may be called only while a current pack exists.
    CAdvTextInfoPack& Pack() { return *GetCurrentAdvTextInfo(); }
};

TEST_F(WindowCommandTest, RubyPositionsOutsideTheRangeAreEachReportedAndFail) {
    Play("67 0 30001 1 0 \"ru\" 1\n");
    EXPECT_EQ(Fatal(), E_FAIL);
    EXPECT_TRUE(Logged("開始行の範囲は 1 ～ 30000 の間にしてください。"));
    EXPECT_TRUE(Logged("開始列の範囲は 1 ～ 30000 の間にしてください。"));
    EXPECT_FALSE(Logged("ベース文字数は 1 ～ 30000 の間にしてください。"));
    EXPECT_TRUE(Pack().ruby[0].Entries().empty());
}

TEST_F(WindowCommandTest, RubyGoesToBufferAAndADeletionOfAllEmptiesIt) {
    Play("67 2 3 2 7 \"ru\" 5\n");
    EXPECT_EQ(Fatal(), S_OK);
    ASSERT_EQ(Pack().ruby[0].Entries().size(), 1u);
    const STextRubyEntry& e = Pack().ruby[0].Entries()[0];
    EXPECT_EQ(e.paragraph, 1);
    EXPECT_EQ(e.column, 2);
    EXPECT_EQ(e.id, 5u);
    EXPECT_EQ(e.flags, 3) << "kinds above 2 are 3";
    EXPECT_EQ(e.text, "ru");
    EXPECT_TRUE(e.committed);

    // Deleting is itself stored as an entry: base count 0, with id 0 for all. It takes the place
    // of the two rubies added just before it.
    Play("67 1 1 1 0 \"ru\" 5\n67 1 2 1 0 \"ra\" 6\n68 0\n");
    EXPECT_EQ(Fatal(), S_OK);
    ASSERT_EQ(Pack().ruby[0].Entries().size(), 1u) << "only the deletion entry";
    EXPECT_EQ(Pack().ruby[0].Entries()[0].baseCount, 0);
    EXPECT_EQ(Pack().ruby[0].Entries()[0].id, 0u);
}

TEST_F(WindowCommandTest, DefaultFontCodesAndTheirReports) {
    const struct {
        std::int32_t size, colour, sub;
        std::uint32_t percent, wantColour, wantSub;
        bool sizeBad, colourBad;
    } cases[] = {
        {1, 0x123456, 0x10, 25, 0x123456, 0x10, false, false},
        {2, 0, 0, 50, 0, 0, false, false},
        {3, 0, 0, 75, 0, 0, false, false},
        {4, 0, 0, 100, 0, 0, false, false},
        {5, 0, 0, 150, 0, 0, false, false},
        {6, 0, 0, 200, 0, 0, false, false},
        {7, 0, 0, 300, 0, 0, false, false},
        // Keeps the size (150 from before), still sets the colours.
        {0xFFFF, 0xABCDEF, 0x20, 150, 0xABCDEF, 0x20, false, false},
        // A bad colour keeps the colour, the size is still stored.
        {6, 0x7F000000, 0x30, 200, 0x111111, 0x30, false, true},
        {0, 0x222222, 0, 150, 0x222222, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        capture_.Clear();
        // Each case starts from size 150 and colour 0x111111, so a kept value can be told from a
        // newly set one.
        ASSERT_EQ(LocalSceneParam().SetFontSizePercent(150), S_OK);
        LocalSceneParam().SetFontColour(0x111111);
        Play("69 " + std::to_string(c.size) + " " + std::to_string(c.colour) + " " +
             std::to_string(c.sub) + "\n");
        EXPECT_EQ(Fatal(), S_OK) << "bad codes are only reported";
        EXPECT_EQ(LocalSceneParam().GetFontSizePercent(), c.percent);
        EXPECT_EQ(LocalSceneParam().GetFontColour(), c.wantColour);
        EXPECT_EQ(LocalSceneParam().GetFontSubColour(), c.wantSub);
        // The command's third number goes to both the sub colour and the extra colour.
        EXPECT_EQ(LocalSceneParam().GetFontExtraColour(), c.wantSub);
        // Compared in both directions: a good code must also leave no report.
        EXPECT_EQ(Logged("サイズの指定が不正です。"), c.sizeBad);
        EXPECT_EQ(Logged("フォントカラーの指定が不正です。"), c.colourBad);
    }
}

TEST_F(WindowCommandTest, ShowWithAnotherWindowNumberActsOnAllAndCloseOpenPass) {
    Play("63 2 0 0\n");
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_TRUE(
        Logged("現状では個別に操作することはできません。\n強制的に全てのウインドウを対象と"
               "します。"));
    EXPECT_FALSE(AdvWindow::IsShown(Adv()->GetCurrentWindow()));

    Play("61\n85 1 0 256\n", 3);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_TRUE(AdvWindow::IsShown(Adv()->GetCurrentWindow()));
    Play("61\n62\n33 v32768 7\n", 4);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_FALSE(AdvWindow::IsShown(Adv()->GetCurrentWindow()));
    // The assignment stands after the window commands, so the 7 is reached only if none of them
    // holds the story for good.
    EXPECT_EQ(*GetScenarioVariableByName("rv"), 7) << "the story went on past the close";
}

TEST_F(WindowCommandTest, AWithheldTrayComesBackWithTheNextMessage) {
    Play("66 0\n", 3);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_EQ(Adv()->m_bTrayAllowed, 0);
    EXPECT_FALSE(Adv()->m_pTrayTask->IsDrawEnabled());
    // The same script withholds the tray first, so the 1 must come from the text command after it.
    Play("66 0\ntext 0 7 0 \"next\"\n", 4);
    EXPECT_EQ(Adv()->m_bTrayAllowed, 1);
}

TEST_F(WindowCommandTest, ValidationFailuresOfTheWindowCommands) {
    const struct {
        const char* script;
        HRESULT code;
        const char* logged;
    } cases[] = {
        {"72 2\n", E_FAIL, "出力先指定が不正です。"},
        {"72 1\n", S_OK, nullptr},
        {"73 1\n", E_NOTIMPL, nullptr},
        {"73 3\n", E_FAIL, "モード指定が不正です。"},
        {"70 2\n", E_FAIL, "フォントフェイスＩＤが不正です。"},
        {"77 \"Nowhere\"\n", E_FAIL, "スキン \"Nowhere\" は未定義のスキンです。"},
        {"77 \"Normal\"\n", S_OK, nullptr},
        {"74 1 2\n75 3\n76\n84 -5\n", S_OK, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Play(c.script);
        EXPECT_EQ(Fatal(), c.code);
        // A row without a text checks the code alone; it does not claim that nothing was reported.
        if (c.logged != nullptr) {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
    // Reads what the last row's 84 -5 left behind, so that row has to stay last in the table.
    EXPECT_EQ(Pack().colourOverride, -1) << "a negative speaker is none";
}

TEST_F(WindowCommandTest, FaceSpeakerAndPositionGoToThePack) {
    Play("70 1\n84 3\n78 120 40\n71 1 2 3 5 255 0\n");
    EXPECT_EQ(Fatal(), S_OK);
    // Font face 1 is stored already mapped, as the value MapFontFace(1) returns.
    EXPECT_EQ(Pack().fontOverride, 0x2000000);
    EXPECT_EQ(Pack().colourOverride, 3);
    EXPECT_EQ(Pack().windowX, 120);
    EXPECT_EQ(Pack().windowY, 40);
    ASSERT_EQ(Pack().fonts[0].Entries().size(), 1u);
    // The font run given at column 2 is stored at column 1; its length of 3 is a count and is not
    // shifted.
    EXPECT_EQ(Pack().fonts[0].Entries()[0].column, 1);
    EXPECT_EQ(Pack().fonts[0].Entries()[0].count, 3);
    // The pack only holds the requested position; reading the rectangle back shows that the window
    // was moved there too.
    AdvWindow::SSkinPoint at{};
    AdvWindow::SSkinSize size{};
    ASSERT_EQ(AdvWindow::GetRect(Adv()->GetCurrentWindow(), &at, &size), S_OK);
    EXPECT_EQ(at.x, 120);
    EXPECT_EQ(at.y, 40);
}

}  // namespace

}  // namespace talvenia::AdvPart
