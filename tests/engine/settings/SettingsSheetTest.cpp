// The sheet as the player meets it: run modally, answered by the dialog
// script and by queued message-box answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "SettingsFixture.h"
#include "engine/task/TaskTestSupport.h"
#include "engine/settings/SettingWork.h"
#include "engine/sound/SoundSystem.h"
#include "fixtures/GoldenImage.h"
#include "platform/audio/MixerLines.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {
namespace {

// Scripted dialog steps and prepared message-box answers drive the modal settings sheet, and the
// global record, key table, saved file and reports are then checked. The script and the answers
// must be in place before the sheet is shown, since the call returns only after it has closed.
// Values that exist only while it is open are sampled from inside a replaced message-box backend,
// which is put back afterwards. The mixer cases add an outside change of the wave-out line through
// WaveOutVolume and look at what closing the sheet leaves there.
class SettingsSheetTest : public SettingsFixture {
protected:
    // Null pointers make the sheet work on the global settings, and the final true is the
    // standalone flag, with which no mixer volume is captured. True comes back when OK was
    // applied, false when the sheet was cancelled or refused.
    bool Show() { return ShowSettingsSheet(nullptr, nullptr, nullptr, true); }
    // The texts are CP932 bytes, so expectations go through text::Cp932 before they are compared.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : capture.Boxes())
            texts.push_back(b.text);
        return texts;
    }
};

// A script's page step counts tree rows from 0, while the record stores a page's own number. Row 3
// therefore leaves 5 and row 9 leaves 3, and the two must not be mixed when cases are added.
TEST_F(SettingsSheetTest, TheFirstPageComesFromTheRecordAndTheLastPageIsKept) {
    struct Case {
        std::int32_t stored;
        const char* steps;
        std::int32_t shownAtClose;
    } const cases[] = {
        {8, "", 8},         {99, "", 1},         // no such page: the first row
        {-1, "", 1},        {1, "page 3\n", 5},  // the fourth row of the tree is the Keys page
        {1, "page 9\n", 3},
    };
    for (const Case& c : cases) {
        g_SystemInf.SetLastSettingsPage(c.stored);
        Script(c.steps);
        EXPECT_FALSE(Show()) << "cancelled when the steps run out";
        // The sheet was cancelled, yet the page is stored: the last page is not among the settings
        // that Cancel puts back.
        EXPECT_EQ(g_SystemInf.GetLastSettingsPage(), c.shownAtClose) << c.stored << " " << c.steps;
    }
}

// Either pointer without the other is refused before a sheet opens. The refusal goes to the error
// report and not to a message box, so the player sees nothing.
TEST_F(SettingsSheetTest, RecordAndKeyTableComeTogether) {
    CSystemInf record = g_SystemInf;
    CKeyAssignInfo keys;
    EXPECT_FALSE(ShowSettingsSheet(nullptr, &record, nullptr, true));
    EXPECT_FALSE(ShowSettingsSheet(nullptr, nullptr, &keys, true));
    EXPECT_TRUE(capture.Contains("error"));
    EXPECT_TRUE(capture.Boxes().empty());
}

TEST_F(SettingsSheetTest, OkAppliesBindsAndSavesTheFile) {
    int wheel = -1;
    SSettingsSheetHooks hooks;
    // The hooks stand in for the input object and the mouse wheel. They must be set before Show,
    // because OK calls them while the sheet is closing.
    hooks.input = [&] { return &input; };
    hooks.setWheelStep = [&](std::uint8_t s) { wheel = s; };
    SetSettingsSheetHooks(hooks);
    // The BGM bar shows 255 - volume: 55 is volume 200.
    Script("set 1026 55\npage 4\nset 1091 0\nbutton 1\n");
    // Bar position 55 gives 255 - 55 = 200. Row 4 is the Mouse page, where position 0 of control
    // 1091 gives sensitivity 10, and the same 10 reaches the wheel hook.
    ASSERT_TRUE(Show());
    EXPECT_EQ(g_SystemInf.GetVolume(kVolumeBgm), 200u);
    EXPECT_EQ(g_SystemInf.GetWheelSensitivity(), 10);
    EXPECT_EQ(wheel, 10);
    // An assertion rather than an expectation, because begin() + 3 below is valid only with at
    // least three bound keys.
    ASSERT_GE(input.bound.size(), 3u);
    EXPECT_EQ((std::vector<std::uint32_t>(input.bound.begin(), input.bound.begin() + 3)),
              (std::vector<std::uint32_t>{1, 2, 4}));

    // Fresh objects are filled from disk, so these checks prove the file's contents and not merely
    // the globals already changed by OK.
    CSystemInf read;
    CKeyAssignInfo keys;
    ASSERT_EQ(ReadSystemInfFile(SettingsFilePath().c_str(), &read, &keys), S_OK);
    EXPECT_EQ(read.GetVolume(kVolumeBgm), 200u);
    // The script ended on row 4, and the page left open is written with the other settings.
    EXPECT_EQ(read.GetLastSettingsPage(), kPageMouse);
}

// Applying reaches past the settings: the main window's class cursor takes
// the record's shape, and every task hears message 7.
TEST_F(SettingsSheetTest, ApplyingSetsTheCursorAndTellsEveryTask) {
    tasktest::ControllerFixture tasks;
    // The listener has to exist before the settings are applied, as the message goes to the tasks
    // present at that moment.
    tasks.Add(GetRootTask(), "listener");
    std::vector<std::uint32_t> shapes;
    SSettingsSheetHooks hooks;
    hooks.input = [&] { return &input; };
    hooks.setClassCursor = [&](std::uint32_t shape) { shapes.push_back(shape); };
    SetSettingsSheetHooks(hooks);
    CSystemInf record = g_SystemInf;
    ASSERT_TRUE(record.SetCursorShape(3));
    // Unlike the sheet, this call accepts a record without a key table.
    ASSERT_TRUE(ApplySystemInf(&record, nullptr));
    EXPECT_EQ(g_SystemInf.GetCursorShape(), 3);
    EXPECT_EQ(shapes, std::vector<std::uint32_t>{3});
    int heard = 0;
    // The log holds messages to various tasks, so both receiver and code are matched. A total of 1
    // shows that the listener heard it exactly once.
    for (const tasktest::Message& m : tasktest::Messages())
        heard += m.to == "listener" && m.code == kTaskMessageSettingsApplied ? 1 : 0;
    EXPECT_EQ(heard, 1);
}

TEST_F(SettingsSheetTest, TheConfirmationQuestionsKeepTheSheetOpenOnNo) {
    const std::string apply = text::Cp932("設定を確定します。\nよろしいですか？");
    const std::string discard =
        text::Cp932("設定の変更内容を破棄して設定を終了します。\nよろしいですか？");

    // Option 9 governs the question on OK, option 10 the one on Cancel.
    g_SystemInf.SetConfirm(9, true);
    capture.QueueAnswer(dialog::IDNO);
    capture.QueueAnswer(dialog::IDYES);
    // No to the first press keeps the sheet open, so the second press can reach it and gets Yes.
    // Had No closed the sheet, only one question would have been recorded.
    Script("button 1\nbutton 1\n");
    EXPECT_TRUE(Show());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{apply, apply}));
    EXPECT_EQ(capture.Boxes()[0].caption, "Talvenia");
    // The second button of a yes/no box is No, so pressing Enter at once does not confirm.
    EXPECT_EQ(capture.Boxes()[0].flags,
              dialog::MB_YESNO | dialog::MB_ICONQUESTION | dialog::MB_DEFBUTTON2);

    // The configuration screen has asked already.
    capture.Clear();
    // Option 9 is still on here, so the missing question is due to configuration mode alone. The
    // mode is ended again before the Cancel case runs.
    BeginConfigurationMode();
    Script("button 1\n");
    EXPECT_TRUE(Show());
    EXPECT_TRUE(BoxTexts().empty());
    EndConfigurationMode();

    // With option 9 off and 10 on, the two recorded questions can only come from Cancel.
    g_SystemInf.SetConfirm(9, false);
    g_SystemInf.SetConfirm(10, true);
    capture.QueueAnswer(dialog::IDNO);
    capture.QueueAnswer(dialog::IDYES);
    Script("button 2\nbutton 2\n");
    EXPECT_FALSE(Show());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{discard, discard}));
}

TEST_F(SettingsSheetTest, CancelPutsBackTheVolumesHeardLive) {
    g_SystemInf.SetVolume(kVolumeBgm, 100);
    g_SystemInf.SetPlayBgm(true);
    // The question on Cancel is needed here: its box opens while the sheet is still up and gives
    // the backend its moment to read the live values.
    g_SystemInf.SetConfirm(10, true);
    // The starting values 0 and true differ from the expected 255 and false, so a backend that was
    // never called fails the checks.
    std::uint32_t heard = 0;
    bool playing = true;
    const auto previous = dialog::SetMessageBoxBackend([&](const dialog::MessageBoxRequest&) {
        heard = g_SystemInf.GetVolume(kVolumeBgm);
        playing = g_SystemInf.IsPlayBgm();
        return dialog::IDYES;
    });
    Script("set 1026 0\ncheck 1059 0\nbutton 2\n");
    EXPECT_FALSE(Show());
    // The backend captures locals by reference and must not outlive this function.
    dialog::SetMessageBoxBackend(previous);
    EXPECT_EQ(heard, 255u) << "the global record follows the bar at once";
    EXPECT_FALSE(playing);
    EXPECT_EQ(g_SystemInf.GetVolume(kVolumeBgm), 100u);
    EXPECT_TRUE(g_SystemInf.IsPlayBgm());
    EXPECT_FALSE(std::filesystem::exists(SettingsFilePath())) << "nothing saved";
}

TEST_F(SettingsSheetTest, ResetAllAsksAndGivesEveryPageItsDefaults) {
    CSystemInf defaults;
    SetDefaults(&defaults);
    g_SystemInf.SetVolume(kVolumeSe, 3);
    g_SystemInf.SetSlgAutoScroll(!defaults.GetSlgAutoScroll());
    // Taken as a copy, so the binding handed to RemoveKey does not point into the table that is
    // being changed.
    const SKeyAssignEntry first = g_KeyAssignInfo.Entries().front();
    ASSERT_TRUE(g_KeyAssignInfo.RemoveKey(&first.binding));
    // Counted after the removal. The defaults bring the missing binding back, hence fewer + 1 at
    // the end.
    const std::size_t fewer = g_KeyAssignInfo.Count();

    // No changes nothing; yes gives the defaults, and the volumes at once.
    // The defaults ask before applying.
    const int answers[] = {dialog::IDNO, dialog::IDYES, dialog::IDNO, dialog::IDYES};
    std::vector<std::uint32_t> seWhenAsked;
    std::vector<std::string> asked;
    const auto previous = dialog::SetMessageBoxBackend([&](const dialog::MessageBoxRequest& r) {
        asked.push_back(r.text);
        seWhenAsked.push_back(g_SystemInf.GetVolume(kVolumeSe));
        // The text is pushed first, so size() - 1 is the index of the current question. The cap at
        // 3 keeps an unexpected fifth box inside the array, and the count check below then reports
        // it.
        return answers[std::min<std::size_t>(asked.size() - 1, 3)];
    });
    Script("button 1118\nbutton 1118\nbutton 1118\nbutton 1\n");
    EXPECT_TRUE(Show());
    dialog::SetMessageBoxBackend(previous);
    EXPECT_EQ(g_SystemInf.GetVolume(kVolumeSe), defaults.GetVolume(kVolumeSe));
    EXPECT_EQ(g_SystemInf.GetSlgAutoScroll(), defaults.GetSlgAutoScroll());
    EXPECT_EQ(g_KeyAssignInfo.Count(), fewer + 1);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0], text::Cp932("全ての設定を初期状態に戻します。\nよろしいですか？"));
    EXPECT_EQ(asked[3], text::Cp932("設定を確定します。\nよろしいですか？"));
    const std::uint32_t se = defaults.GetVolume(kVolumeSe);
    // The volume is sampled before the answer is given. The second question still sees 3 because
    // No changed nothing; the third sees the default because Yes took effect at once, before OK
    // was pressed.
    EXPECT_EQ(seWhenAsked, (std::vector<std::uint32_t>{3, 3, se, se}));
}

TEST_F(SettingsSheetTest, ResetPageAsksItsOwnQuestion) {
    std::vector<std::string> asked;
    const auto previous = dialog::SetMessageBoxBackend([&](const dialog::MessageBoxRequest& r) {
        asked.push_back(r.text);
        return dialog::IDYES;
    });
    // One changed value lies on the page to be reset and one on another page, so the reset's reach
    // shows in both directions.
    g_SystemInf.SetSlgAutoScroll(false);
    g_SystemInf.SetVolume(kVolumeSe, 3);
    // The stored page is the one that opens, which makes button 1119 act on the Simulation page
    // without a page step.
    g_SystemInf.SetLastSettingsPage(kPageSimulation);
    Script("button 1119\nbutton 1\n");
    EXPECT_TRUE(Show());
    dialog::SetMessageBoxBackend(previous);
    // The backend would answer Yes to any box, so comparing the whole list also shows that OK
    // asked nothing here.
    EXPECT_EQ(asked, (std::vector<std::string>{text::Cp932(
                         "現在のページの設定を初期状態に戻します。\nよろしいですか？")}));
    CSystemInf defaults;
    SetDefaults(&defaults);
    EXPECT_EQ(g_SystemInf.GetSlgAutoScroll(), defaults.GetSlgAutoScroll());
    EXPECT_EQ(g_SystemInf.GetVolume(kVolumeSe), 3u) << "other pages keep their values";
}

TEST_F(SettingsSheetTest, RestoreNeedsARecord) {
    // A null record is refused with a reported error and is not dereferenced.
    EXPECT_FALSE(RestoreSystemInf(nullptr));
    EXPECT_TRUE(capture.Contains("error"));
}

// The first wave-out line of the program mixer, read or written as the
// desktop's mixer panel would. The mixer has one handle, shared with the
// sheet's capture: it stays open.
std::uint32_t WaveOutVolume(const std::uint32_t* set = nullptr) {
    using namespace audio;
    MixerHandle h = 0;
    if (MixerOpen(&h, 0, kMixerObjectHandle) != kMixerOk)
        return 0;
    MixerLineInfo line;
    // Room for two channels, which is also the most that the line may report, since the mixer
    // writes one value per channel here.
    std::uint32_t value[2] = {};
    // Source lines are tried from 0 upwards until the query fails. If no wave-out line turns up,
    // the result stays 0, the same as when the mixer cannot be opened.
    for (line.source = 0;
         MixerGetLineInfo(h, &line, kMixerObjectHandle | kLineInfoBySource) == kMixerOk;
         ++line.source) {
        if (line.componentType != kLineWaveOut)
            continue;
        std::vector<MixerControlInfo> controls(line.controls);
        MixerGetLineControls(h, line.lineId, line.controls, controls.data(), kMixerObjectHandle);
        for (const MixerControlInfo& c : controls) {
            if (c.controlType != kControlVolume)
                continue;
            MixerControlDetails d;
            d.size = sizeof d;
            d.controlId = c.controlId;
            d.channels = line.channels;
            d.valueSize = 4;
            d.values = value;
            // A write sets both channels alike and is followed by a read, so the returned left
            // value is what the mixer holds and not just what was asked for.
            if (set != nullptr) {
                value[0] = value[1] = *set;
                MixerSetControlDetails(h, &d, kMixerObjectHandle | kDetailsValue);
            }
            MixerGetControlDetails(h, &d, kMixerObjectHandle | kDetailsValue);
        }
        // Stops at the first wave-out line, even if it had no volume control.
        break;
    }
    return value[0];
}

class MixerSheetTest : public SettingsSheetTest {
protected:
    // The mixer lines and SoundOutputAvailable are globals, so TearDown resets them before the
    // base class cleans up. Option 10 is switched on because CancelAfterHalving needs the question
    // on Cancel to get control while the sheet is open.
    void SetUp() override {
        SettingsSheetTest::SetUp();
        audio::ResetMixerLines();
        SoundOutputAvailable = true;
        g_SystemInf.SetConfirm(10, true);
    }
    void TearDown() override {
        SoundOutputAvailable = false;
        audio::ResetMixerLines();
        SettingsSheetTest::TearDown();
    }
    // Cancels the sheet after the wave-out line was turned down to half
    // while it was open; the gain seen then is returned.
    float CancelAfterHalving(bool standalone) {
        float gainWhileOpen = 0;
        const auto previous = dialog::SetMessageBoxBackend([&](const dialog::MessageBoxRequest&) {
            // About half of the full 65535: 32768 / 65535 is just over 0.5, which the caller
            // checks with a tolerance of 0.01.
            const std::uint32_t half = 32768;
            WaveOutVolume(&half);
            gainWhileOpen = audio::OutputMixerGain().left;
            return dialog::IDYES;
        });
        Script("button 2\n");
        EXPECT_FALSE(ShowSettingsSheet(nullptr, nullptr, nullptr, standalone));
        dialog::SetMessageBoxBackend(previous);
        return gainWhileOpen;
    }
};

// Opened as not standalone, the sheet captures the volume before the box appears, so Cancel can
// undo a change that came from outside it.
TEST_F(MixerSheetTest, CancelPutsTheWaveOutVolumeBack) {
    EXPECT_NEAR(CancelAfterHalving(false), 0.5f, 0.01f);
    EXPECT_EQ(WaveOutVolume(), 65535u);
    EXPECT_FLOAT_EQ(audio::OutputMixerGain().left, 1.0f);
}

// The same steps with standalone set leave the halved volume in place: nothing was captured, so
// there is nothing to put back.
TEST_F(MixerSheetTest, StandaloneNothingIsCaptured) {
    CancelAfterHalving(true);
    EXPECT_EQ(WaveOutVolume(), 32768u);
}

TEST_F(MixerSheetTest, AFailingProbeIsReportedAndTheSheetStillWorks) {
    // Just one call fails. The sheet is opened as not standalone below, because that is the mode
    // in which it turns to the mixer.
    audio::FailNextMixerCall("mixerGetDevCaps", 1);
    g_SystemInf.SetConfirm(10, false);
    Script("set 1026 0\nbutton 1\n");
    EXPECT_TRUE(ShowSettingsSheet(nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(capture.Contains(text::Cp932("ミキサから情報を取得できません")));
    // Bar position 0 means 255 - 0 = 255, so OK still applied the page after the failed probe.
    EXPECT_EQ(g_SystemInf.GetVolume(kVolumeBgm), 255u);
}

// The pages on the defaults, the Characters page with a speaker chosen and
// the Keys page after an assignment, as the sheet draws them. Rewrite with
// TALVENIA_UPDATE_GOLDEN=1.
TEST_F(SettingsSheetTest, Goldens) {
    // The order must match the rows of the tree: the index is used as the script's page number and
    // the name as the file name.
    const char* names[] = {"sound",  "characters", "text",       "keys",   "mouse",
                           "screen", "confirm",    "simulation", "battle", "other"};
    std::string steps;
    for (int i = 0; i < 10; ++i)
        steps += "page " + std::to_string(i) + "\ncapture settings-" + names[i] + ".png\n";
    // The two changed pages come after the ten plain captures, so the selection and the new key
    // cannot show up in those.
    steps += "page 1\nselect 1266 2\ncapture settings-characters-chosen.png\n";
    steps +=
        "page 3\nselect 1117 12\ntext 1153 x\nkey 116\nbutton 1120\n"
        "capture settings-keys-assigned.png\n";
    g_SystemInf.SetLastSettingsPage(kPageSound);
    Script(steps);
    // No button step ends the script, so the sheet is cancelled when the steps run out. The
    // pictures are compared after that, from the files written on the way.
    EXPECT_FALSE(Show());
    std::vector<std::string> all(std::begin(names), std::end(names));
    all.push_back("characters-chosen");
    all.push_back("keys-assigned");
    for (const std::string& name : all) {
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File("settings-" + name + ".png"), &picture)) << name;
        EXPECT_TRUE(fixtures::MatchesGolden("settings-" + name, picture));
    }
}

}  // namespace
}  // namespace talvenia::engine
