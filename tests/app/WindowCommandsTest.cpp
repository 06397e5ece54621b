/*
 * Checks the question asked before closing and the private messages that window and system
 * commands put on the event queue. A test issues a command and then compares what Drain takes from
 * the queue. The fixture starts and ends the window system around each test, with the queue
 * emptied and the full-screen-only flag off on both sides.
 */
#include "app/WindowCommands.h"

#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "app/MainLoop.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "fixtures/ReportCapture.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "engine/save/SaveState.h"
#include "fixtures/ScopedReset.h"
#include "platform/window/Window.h"

namespace talvenia::app {

namespace {

class WindowCommandsTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetSaveState};
    void SetUp() override {
        ASSERT_TRUE(window::Initialise());
        AppGlobals().FullScreenOnly = false;
        Drain();
    }
    void TearDown() override {
        Drain();
        AppGlobals().FullScreenOnly = false;
        window::Terminate();
    }
    // The private messages posted so far.
    static std::vector<std::uint32_t> Drain() {
        // Empties the whole queue but keeps only private messages; other events are dropped. Each
        // call thus returns what was posted since the one before.
        std::vector<std::uint32_t> out;
        window::Event e;
        while (window::PeekEvent(&e)) {
            if (e.type == window::EventType::Message)
                out.push_back(e.message);
        }
        return out;
    }
    fixtures::ReportCapture capture;
};

TEST_F(WindowCommandsTest, CloseAsksOnlyWhenConfirmationIsOn) {
    g_SystemInf.m_dwConfirmFlags |= 1u << kConfirmQuit;
    ASSERT_TRUE(g_SystemInf.IsConfirm(kConfirmQuit));
    struct Case {
        int answer;
        bool closes;
    };
    for (const Case& c : {Case{dialog::IDNO, false}, Case{dialog::IDYES, true}}) {
        // The answer must be waiting before ConfirmClose asks for it.
        capture.QueueAnswer(c.answer);
        EXPECT_EQ(ConfirmClose(), c.closes);
        const auto boxes = capture.Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, text::Cp932("ゲームを終了します。\nよろしいですか？"));
        // The mask covers the buttons, the icon and the default button. With the second button as
        // default, Enter alone answers No.
        EXPECT_EQ(boxes.back().flags & 0xFFF,
                  dialog::MB_YESNO | dialog::MB_ICONQUESTION | dialog::MB_DEFBUTTON2);
    }
    const std::size_t asked = capture.Boxes().size();
    g_SystemInf.m_dwConfirmFlags &= ~(1u << kConfirmQuit);
    ASSERT_FALSE(g_SystemInf.IsConfirm(kConfirmQuit));
    EXPECT_TRUE(ConfirmClose());
    EXPECT_EQ(capture.Boxes().size(), asked) << "no question without the confirmation";
}

TEST_F(WindowCommandsTest, CommandsPostTheirMessages) {
    struct Case {
        bool fullScreenOnly;
        std::uint32_t command;
        bool handled;
        std::vector<std::uint32_t> posted;
    };
    // Being handled and posting are separate results: with full screen only, the toggle counts as
    // handled yet posts nothing, while the unknown 12345 is not handled at all.
    const Case cases[] = {
        {false, kCmdToggleScreenMode, true, {kMsgSwitchScreenMode}},
        {true, kCmdToggleScreenMode, true, {}},
        {true, kCmdQuitNow, true, {kMsgDestroy}},  // at once, without the question
        {false, 12345, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        AppGlobals().FullScreenOnly = c.fullScreenOnly;
        EXPECT_EQ(OnWindowCommand(c.command), c.handled);
        EXPECT_EQ(Drain(), c.posted);
    }
    // Maximising acts as the screen mode switch, so it follows the same flag as the toggle command
    // above.
    AppGlobals().FullScreenOnly = true;
    EXPECT_TRUE(OnSysCommand(SysCommand::Maximise, false));
    EXPECT_TRUE(Drain().empty());
    AppGlobals().FullScreenOnly = false;
    EXPECT_TRUE(OnSysCommand(SysCommand::Maximise, false));
    EXPECT_EQ(Drain(), std::vector<std::uint32_t>{kMsgSwitchScreenMode});
    EXPECT_TRUE(OnSysCommand(SysCommand::KeyMenu, false)) << "Alt never opens the menu";
    EXPECT_FALSE(OnSysCommand(SysCommand::Other, false));
}

}  // namespace

}  // namespace talvenia::app
