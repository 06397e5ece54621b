// The general story commands: titles, restore points, the wait for input,
// settings, difficulty, unlocks and the dialogs with their texts.
#include "CommandFixture.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/DialogState.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/LocalSave.h"
#include "engine/save/SaveSlots.h"
#include "engine/sound/SoundControl.h"
#include "game/adv/CommandWorks.h"
#include "game/adv/GenericCommands.h"
#include "game/adv/ScriptText.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::CommandFixture;

// The success flag is dropped, so only the text is compared. The buffer starts zeroed and the
// result stops at its first zero byte.
std::string Unescaped(const char* text, std::size_t size = kScriptTextBytes) {
    std::vector<char> out(size);
    (void)UnescapeScriptText(text, out.data(), size);
    return out.data();
}

TEST(ScriptTextTest, EscapesAndTheirEnds) {
    // \q turns into a quote, while \x vanishes together with its letter, so only the c after it
    // remains.
    EXPECT_EQ(Unescaped("a\\qb\\xc"), "a\"bc");
    EXPECT_EQ(Unescaped("one\\ntwo\\\\"), "one\ntwo\\");
    EXPECT_EQ(Unescaped("end\\"), "end") << "the terminator after a backslash ends the text";
    EXPECT_EQ(Unescaped("\x82\xa0\\q"), "\x82\xa0\"") << "a double-byte character whole";
    EXPECT_EQ(Unescaped("x\x82"), "x") << "a lead byte without its trail";
    // The bytes 82 5C form one character, so the n after them is a plain letter and the text comes
    // out unchanged instead of gaining a line break.
    EXPECT_EQ(Unescaped("\x82\\n"), "\x82\\n") << "0x5C after a lead byte is its trail";
    // Four bytes hold three characters and the terminator. Cutting "abcdef" returns false but
    // still leaves a terminated "abc".
    char small[4];
    EXPECT_FALSE(UnescapeScriptText("abcdef", small, sizeof small));
    EXPECT_STREQ(small, "abc");
}

TEST(ScriptTextTest, FormatsOnlyWhatItsArgumentsCarry) {
    // The first field tells whether the argument is a number or a text; a conversion of the other
    // sort is refused.
    SScriptFormatArg number{true, 42, nullptr};
    SScriptFormatArg name{false, 0, "Ann"};
    // A refused format is shown raw as a whole: "%d %d" with one number does not even fill its
    // first place. "%n" and "%*d" are refused although arguments are there for them.
    const struct {
        const char* fmt;
        std::vector<SScriptFormatArg> args;
        bool ok;
        const char* shown;
    } cases[] = {
        {"%s has %03d%%", {name, number}, true, "Ann has 042%"},
        {"%-4s|%x|%ld", {name, number, number}, true, "Ann |2a|42"},
        {"%s", {number}, false, "%s"},
        {"%d", {name}, false, "%d"},
        {"%d %d", {number}, false, "%d %d"},
        {"%n", {number}, false, "%n"},
        {"%*d", {number, number}, false, "%*d"},
        {"%q", {number}, false, "%q"},
        {"plain", {}, true, "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        std::string out;
        EXPECT_EQ(FormatScriptText(c.fmt, c.args, &out), c.ok);
        EXPECT_EQ(out, c.shown);
    }
    std::string out;
    // Two texts of 2000 bytes ask for 4000. The result is cut to leave room for a terminator, and
    // unlike a mismatch this still counts as success.
    const std::string wide(2000, 'w');
    SScriptFormatArg long_text{false, 0, wide.c_str()};
    EXPECT_TRUE(FormatScriptText("%s%s", {long_text, long_text}, &out));
    EXPECT_EQ(out.size(), kScriptTextBytes - 1) << "bounded";
}

class GenericCommandTest : public CommandFixture {
protected:
    // The base set-up comes first, then the dialog picture is written, and only then are the skins
    // initialised and their textures uploaded.
    void SetUp() override {
        CommandFixture::SetUp();
        WriteMember("wnd", "dialog.4ag", fixtures::DialogPictures().Build());
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(InitMessageDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
    }
    void TearDown() override {
        // The dialog textures go before the device that holds them.
        ResetDialogState();
        CommandFixture::TearDown();
    }
    std::int32_t Rv() { return *GetScenarioVariableByName("rv"); }
    // Goes from the story work through its scenario task to the command now running. The cast
    // gives null when that command is not a dialog, so callers check the result before using it.
    CLumoWork_Dialog* DialogWork() {
        CTWork_Scenario* scenario = nullptr;
        if (Adv() == nullptr || Failed(GetScenarioWork(Adv()->m_pScenarioTask, &scenario)))
            return nullptr;
        return dynamic_cast<CLumoWork_Dialog*>(scenario->GetCommandWork());
    }
};

TEST_F(GenericCommandTest, TitlesKeepTheirFirst36BytesAndAnEmptyStackOnlyReports) {
    const std::string forty(40, 't');
    // 56 pushes the title already cut to 36 bytes, "second" replaces it, the first 57 brings it
    // back and the other 57 meets an empty stack.
    Play("55 \"" + forty + "\"\n56\n55 \"second\"\n57\n57\n");
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_EQ(std::string(LocalSceneParam().GetSceneTitle()), std::string(36, 't'))
        << "the pushed title came back, and the second pop changed nothing";
    EXPECT_TRUE(Logged("error"));
    // Excess length is not always cut: 40 bytes are shortened quietly, but 136 make the command
    // fail.
    Play("55 \"" + std::string(136, 'x') + "\"\n");
    EXPECT_EQ(Fatal(), E_FAIL) << "a title of 136 bytes";
}

TEST_F(GenericCommandTest, DifficultyFlagsUnlocksAndSettings) {
    // Out-of-range values are not fatal here. Difficulty 5 ends as 2, and flag 33 sets bit 1,
    // which is mask 2. Scene 49 and setting 2 are only logged, and the valid scene 3 after the bad
    // one is still unlocked.
    Play("173 5\n317 33\n168 49\n168 3\n107 2\n");
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_EQ(GetDifficulty(), 2);
    EXPECT_EQ(GetProgressFlags() & 2u, 2u) << "bit 33 mod 32";
    EXPECT_TRUE(Logged("シーン番号が不正です。"));
    EXPECT_TRUE(IsSceneUnlocked(3));
    EXPECT_FALSE(IsSceneUnlocked(49 % 64));
    EXPECT_TRUE(Logged("設定番号が不正です。: val=2"));
    EXPECT_EQ(Rv(), 0);

    // v32768 is the same variable that Rv() reads by name, so the difficulty just set shows up
    // there.
    Play("173 1\n174 v32768\n");
    EXPECT_EQ(Rv(), 1) << "the difficulty into the variable";
}

TEST_F(GenericCommandTest, TheInputWaitIgnoresFastForwardHeldFromBefore) {
    // Set before Play, so the key is already down when the wait begins. Rv stays 0 until 33 runs,
    // which makes it the sign that the wait has ended.
    skip_.held = input_cmd::kFastForward;
    Play("104 0\n33 v32768 5\n", 4);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_EQ(Rv(), 0) << "held from before: the wait goes on";
    Press(uitest::kCmdLeftButton);
    Step(16);
    EXPECT_EQ(Rv(), 0) << "even on a click";
    skip_.held = 0;
    Press(uitest::kCmdLeftButton);
    Step(16);
    EXPECT_EQ(Rv(), 5) << "a click after letting go ends it";

    skip_.held = input_cmd::kFastForward;
    // No click is sent this time. The value is 6 because rv may still hold 5 from the run above.
    Play("104 1\n33 v32768 6\n", 3);
    EXPECT_EQ(Rv(), 6) << "keeping the modes, the held key ends it";
}

TEST_F(GenericCommandTest, ARestorePointIsRefusedOnTheMapAndWrittenElsewhere) {
    // A single frame leaves the script inside 102, so the map flag can be set before 313 runs. The
    // ten steps of 16 below add up to 160, past the wait of 100.
    Play("102 100 0\n313 \"point\"\n", 1);
    Adv()->m_bSlgRunning = 1;
    for (int i = 0; i < 10; ++i)
        Step(16);
    EXPECT_TRUE(Logged("adv / sub adv 以外では復旧ポイントを設定できません。"));
    // Must be checked before the second run, which does write this slot.
    EXPECT_EQ(GetLocalSaveAttributes(kRestorePointSlot), os::kInvalidFileAttributes);

    Play("55 \"Chapter\"\n313 \"point\"\n");
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_STREQ(LocalSceneParam().GetRestorePointName(), "point");
    EXPECT_NE(GetLocalSaveAttributes(kRestorePointSlot), os::kInvalidFileAttributes);
}

TEST_F(GenericCommandTest, AMismatchedFormatShowsTheFormatAndAQuestionAnswersIntoRv) {
    // %s meets the number 7 and %d has no argument, so the raw format is shown and the error
    // logged, yet the command does not fail.
    Play("306/1 0 \"%s of %d\" 7\n", 3);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_TRUE(Logged("error"));
    CLumoWork_Dialog* work = DialogWork();
    ASSERT_NE(work, nullptr);
    CTWork_MessageDialogEs* box = nullptr;
    ASSERT_TRUE(Succeeded(GetTaskWork(work->dialog, &box)));
    EXPECT_EQ(box->message, "%s of %d");

    Play("306/1 9 \"%d of %s\" 7 \"ten\"\n", 3);
    EXPECT_TRUE(Logged("第１引数の値が不正です。"));
    work = DialogWork();
    ASSERT_NE(work, nullptr);
    // Fetched anew, because the earlier box belonged to the story part that Play has since ended.
    ASSERT_TRUE(Succeeded(GetTaskWork(work->dialog, &box)));
    EXPECT_EQ(box->message, "7 of ten");
    EXPECT_EQ(box->kind, 0u) << "kind 9 becomes 0";

    Play("294 \"Go\\q?\" \"yes\" \"no\"\n", 3);
    work = DialogWork();
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->question);
    // The answer is stored before the dialog task ends, since the command passes it on to rv in
    // the frames after that.
    work->answer = 1;  // the player's yes
    EndTask(work->dialog);
    for (int i = 0; i < 3; ++i)
        Step(16);
    EXPECT_EQ(Rv(), 1) << "the answer";
}

TEST_F(GenericCommandTest, OutsideAReplayTheStoryGoesOnAndItsEndLeadsToTheTitle) {
    // The 9 is a marker that stays visible during the wait of 102. Then 170 sets rv to 0 and 34
    // adds 5; had 170 left it alone, the sum would be 14.
    Play("33 v32768 9\n102 50 0\n169\n170\n34 v32768 5\n171\n", 1);
    // Stops at the first frame where rv is no longer 9, so a frame break between 170 and 34 would
    // be caught as 0.
    ASSERT_TRUE(Until([&] { return Rv() != 9; }, 20));
    EXPECT_EQ(Rv(), 5) << "169 and 170 (rv 0) in the same frame, then 5 added";
    EXPECT_EQ(Fatal(), S_OK);
    ASSERT_TRUE(Until([&] { return advtest::Host().titles == 1; }));
}

TEST_F(GenericCommandTest, TheStaffRollLeavesNoSoundObjects) {
    // Eight steps of 16 make 128, past the wait of 50, so 166 has its turn before the sound
    // objects are counted.
    Play("85 1 0 256\n102 50 0\n166 0\n", 8);
    EXPECT_EQ(AdvSound::GetSoundManager().ObjectCount(), 0u);
}

}  // namespace

}  // namespace talvenia::AdvPart
