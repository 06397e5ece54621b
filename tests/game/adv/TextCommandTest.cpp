// The text command: reading its compiled form, and one message's road from
// the reveal to the page end in the running story.
#include <functional>

#include "AdvFixture.h"
#include "engine/advwindow/AdvWindow.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/sound/VoiceDucking.h"
#include "game/adv/CommandWorks.h"
#include "game/adv/TextCommands.h"
#include "lib/script/CdReader3Factor.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;

// Checks the text command at two levels: assembled scripts read straight into a command work, and
// whole messages played in a running story. The reading tests load a script, attach it to the
// parameter access and let ReadTextCommand fill the work or refuse it. The story tests write the
// script first, enter the story, then step until the window mode, tray mask, read flags or history
// show the expected state. LineOf serves both by turning a stored line, a 4-byte length followed
// by its bytes, into a string.
std::string LineOf(const lib::CRbtsStream& s, std::uint32_t i) {
    const std::uint8_t* r = s.Line(i);
    std::uint32_t n = 0;
    std::memcpy(&n, r, 4);
    return {reinterpret_cast<const char*>(r + 4), n};
}

class ReadTextTest : public ::testing::Test {
protected:
    // A script that fails to load returns that failure, so it shows up as an unexpected code.
    // Repeated calls in one test use the same reader, parameters and work.
    HRESULT Read(const std::string& script) {
        if (const HRESULT hr = fixtures::LoadAssembled(&reader_, script); Failed(hr))
            return hr;
        params_.AttachCode(&reader_);
        return ReadTextCommand(params_, &work_);
    }
    lib::CCdReader3Factor reader_;
    CParamAccess3 params_;
    CLumoWork_Text work_;
};

TEST_F(ReadTextTest, LinesNameVoiceAndRuby) {
    ASSERT_EQ(Read("text 1 42 400017 \"name\" \"first\" \"third\" y1,2,3,7\"rb\" "
                   "y2,1,1,1\"x\"\n103\n"),
              S_OK);
    EXPECT_EQ(work_.paramCount, 6u) << "name unit, three lines, two ruby units";
    EXPECT_EQ(work_.flags, kTextHasName | kTextSpeakerFromName | kTextSpeakerFromVoice);
    EXPECT_EQ(work_.textNumber, 42u);
    EXPECT_EQ(work_.voiceId, 400017u);
    ASSERT_EQ(work_.text.LineCount(), 3u);
    EXPECT_EQ(LineOf(work_.text, 0), "name");
    EXPECT_EQ(LineOf(work_.text, 2), "third");
    ASSERT_EQ(work_.ruby.Entries().size(), 2u);
    const STextRubyEntry& r = work_.ruby.Entries()[0];
    EXPECT_EQ(r.paragraph, 0) << "lines and columns are stored from 1";
    EXPECT_EQ(r.column, 1);
    EXPECT_EQ(r.baseCount, 3);
    EXPECT_EQ(r.flags, 3) << "kinds above 2 become 3";
    EXPECT_EQ(work_.ruby.Entries()[1].flags, 1);
    // Both speaker flags are set here, and the voice 400017 decides over the name.
    EXPECT_EQ(DeriveSpeaker(work_), 4) << "the voice's group";
}

TEST_F(ReadTextTest, DamagedFormsAreRefused) {
    // One byte over the limit for each; the read at the end of the test shows that 1024 bytes are
    // still accepted.
    const std::string longRuby(1025, 'r');
    const std::string longLine(1025, 'l');
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"ruby line 0", "text 0 1 0 \"a\" y0,1,1,0\"r\"\n"},
        {"ruby column 0", "text 0 1 0 \"a\" y1,0,1,0\"r\"\n"},
        {"ruby base 0", "text 0 1 0 \"a\" y1,1,0,0\"r\"\n"},
        {"ruby of 1025 bytes", "text 0 1 0 \"a\" y1,1,1,0\"" + longRuby + "\"\n"},
        {"line of 1025 bytes", "text 0 1 0 \"" + longLine + "\"\n"},
        {"counts that disagree", "1:3 u0,0,0 \"a\"\n"},
        {"a name unit without its numbers", "1/1:2 u0,0,-1 \"a\"\n"},
        {"a ruby past the strings", "1/65537:3 u0,0,0 \"a\" u0,0,9999\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.script), HR_DAMAGED_DATA) << c.what;
    // The longest accepted line and ruby.
    EXPECT_EQ(Read("text 0 1 0 \"" + std::string(1024, 'l') + "\" y1,1,1,0\"" +
                   std::string(1024, 'r') + "\"\n"),
              S_OK);
}

class TextCommandTest : public AdvFixture {
protected:
    // The system settings are global, so each test sets them again. With unread skipping off, fast
    // forward has to stop at a message that was not read before.
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(InitVoiceDucking(), S_OK);
        g_SystemInf.SetTextSpeed(50);
        g_SystemInf.SetSkipUnreadText(false);
    }
    // Gives 0 when the tray's work cannot be had, which matches none of the masks the tests
    // expect.
    std::uint32_t TrayMask() {
        CTWork_SystemTray* tray = nullptr;
        // Bits 0x20 and 0x40 belong to no button: the tray keeps them set.
        return Succeeded(GetSystemTrayWork(Adv()->m_pTrayTask, &tray))
                   ? tray->GetEnableMask() & ~0x60u
                   : 0;
    }
    // Puts an expected mask through the same filter: 509 is 0x1FD and becomes 0x19D, while 1 and 3
    // pass unchanged.
    static std::uint32_t Buttons(std::uint32_t mask) { return mask & ~0x60u; }
    // The null test comes first, so polling while no story work exists gives false.
    bool AtPageEnd() { return Adv() != nullptr && Adv()->m_nWindowMode == 4; }
};

TEST_F(TextCommandTest, AMessageRevealsWaitsForTheClickAndIsMarkedRead) {
    WriteMain("text 0 7 0 \"hello there\"\ntext 0 8 0 \"second\"\n103\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 2; })) << "the message is shown";
    EXPECT_EQ(TrayMask(), Buttons(1)) << "unread: the auto button alone";
    EXPECT_TRUE(AdvWindow::IsShown(Adv()->GetCurrentWindow()));
    ASSERT_TRUE(Until([&] { return AtPageEnd(); })) << "revealed, the page waits";
    EXPECT_EQ(TrayMask(), Buttons(509)) << "everything but skip";
    EXPECT_EQ(Adv()->m_nWaitIconType, 2u);
    // Neither showing nor fully revealing the message marks it as read; the flag is set after the
    // click further down.
    EXPECT_FALSE(ReadTextFlags().IsRead("main", 7));
    ASSERT_EQ(TextHistory().GetLineCount(), 1u) << "recorded when shown";
    Step(16);
    Step(16);
    EXPECT_TRUE(AtPageEnd()) << "nothing ends the page by itself";
    Press(uitest::kCmdLeftButton);
    ASSERT_TRUE(Until([&] { return ReadTextFlags().IsRead("main", 7); }));
    ASSERT_TRUE(Until([&] { return TextHistory().GetLineCount() > 1; })) << "the next message";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(TextCommandTest, FastForwardShowsReadTextAtOnceWithTheAutoAndSkipButtons) {
    WriteMain("text 0 7 0 \"hello\"\ntext 0 8 0 \"again\"\n103\n");
    // Only message 7 is marked, so one script covers both cases: read text that passes by itself,
    // then unread text.
    ASSERT_EQ(ReadTextFlags().SetRead("main", 7), S_OK);
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    // Stays held instead of being pressed once, so it is still on when the second message comes
    // up.
    skip_.held = input_cmd::kFastForward;
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode != 0; }));
    EXPECT_EQ(TrayMask(), Buttons(3)) << "read text while fast: auto and skip";
    ASSERT_TRUE(Until([&] { return TextHistory().GetLineCount() > 1; }, 20))
        << "the page ends without a click";
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode != 0; }));
    EXPECT_EQ(TrayMask(), Buttons(1)) << "unread while fast: auto only";
}

TEST_F(TextCommandTest, ASecondNameLineIsRefusedAndTheTextShownWithoutIt) {
    WriteMain("text 1 7 0 \"name\" \"body\"\n103\n");
    // The pointer is taken before the story starts and used after it, so the test relies on the
    // pack staying the same object.
    CAdvTextInfoPack* pack = GetCurrentAdvTextInfo();
    ASSERT_NE(pack, nullptr);
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    // Text is left in the pack, as a message without its page end would.
    ASSERT_EQ(pack->stream.AppendText("before"), S_OK);
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 2; }));
    EXPECT_TRUE(Logged("テキストクリア直後でなければネームを表示することはできません。"));
    EXPECT_EQ(pack->nameFlags, 0u);
    // A count of one shows that the refused name added no line and that the earlier "before" was
    // cleared.
    ASSERT_EQ(pack->stream.LineCount(), 1u) << "the body alone";
    EXPECT_EQ(LineOf(pack->stream, 0), "body");
}

TEST_F(TextCommandTest, AVoiceNumberOfZeroPlaysNothingAndReleasesItsDuck) {
    WriteMain("text 0 7 400000 \"silent\"\n103\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 2; }));
    EXPECT_EQ(HasDuckingVoices(), 0u);
}

TEST_F(TextCommandTest, BreakCommandsPassWithTheNotice) {
    WriteMain("79\n80 0 1\n81 0 2\n82 0 3\ntext 0 7 0 \"after\"\n103\n");
    EnterStory(0);
    // The small limit is the point of the check: four break commands that each held up the story
    // would not be through in time.
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 2; }, 5)) << "all in one frame";
    EXPECT_TRUE(Logged("自動改行が有効になっているので何もせず通過します。"));
}

}  // namespace

}  // namespace talvenia::AdvPart
