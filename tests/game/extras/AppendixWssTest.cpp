// The system-voice screen under the extras hub, made in place of the music
// room (no extras mode leads to it).
#include "game/extras/AppendixWss.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ExtrasFixture.h"
#include "game/extras/AppendixBgm.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/sound/SoundState.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "fixtures/OggFiles.h"
#include "fixtures/SoundPackWriter.h"
#include "game/extras/AppendixVoiceSave.h"
#include "platform/audio/AudioSystem.h"
#include "platform/dialog/DialogScript.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using extrastest::Rec;

// Drives the system-voice screen frame by frame and checks its buttons, focus links, voice preview
// and registration. Setup lets the extras reach the music room, swaps that screen for the one
// under test in the same hub slot, and waits until it is ready. The tests then send button events
// or key presses and step frames, because a character switch or a dialog takes effect over several
// of them. Sound effects land in a shared record, message boxes in the capture, and exported
// voices under the folder named by this string, which the export code asks for through its host
// callback.
std::string& InstallPath() {
    static std::string path;
    return path;
}

class AppendixWssTest : public extrastest::ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        WriteMember("gd", "ApxWss.4ag", fixtures::ApxWssContainer());
        InstallPath() = (dir_.path() / "install").string() + "/";
        std::filesystem::create_directories(dir_.path() / "install");
        SetVoiceSaveHost({[] { return InstallPath().c_str(); }});
        ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        g_SystemInf.SetWssSaveDestination(false);
        g_SystemInf.SetConfirm(0, true);
        Root()->SetMoveFunc(&AppendixPartEntryBgm, nullptr);
        // The room must have settled in state 5 and the hub's fade task must be gone, so that the
        // swap below does not fall into a transition.
        ASSERT_TRUE(RunUntil([this] {
            auto* room = Screen<CTWork_AppendixBgm>();
            return room && room->GetState() == 5 && !IsTaskAlive(Hub()->fadeTask);
        }));
        CTWork_Appendix* hub = Hub();
        // Screen() finds the current screen through this pointer, so it is cleared once the old
        // task is finished and then filled again by the new one, which shares the hub's resources.
        FinishTask(hub->screenTask);
        hub->screenTask = nullptr;
        ASSERT_EQ(CreateAppendixWss(&hub->screenTask, Part()->hubTask, &hub->res, 2), S_OK);
        ASSERT_TRUE(RunUntil([this] { return Wss() && Wss()->GetState() == 5; }));
        // Drops the sounds made on the way here, so a test compares only its own.
        Rec().sounds.clear();
        extras_ = Root();
        wss_ = Wss();
    }
    // A dialog pushed over the extras: waiting to take over, or on top.
    CTaskInfo* Pushed() {
        // A new dialog is at first only pending and becomes the root later, so both places are
        // checked. Null means that the extras are still on top with nothing waiting.
        if (CTaskInfo* pending = GetPendingRootTask())
            return pending;
        return Root() != extras_ ? Root() : nullptr;
    }
    void TearDown() override {
        // The screen's preview can hold a sound buffer, so the tasks go before the sound system is
        // reset. The base class comes last because it takes down what the tasks ran on.
        tasks_->controller.Clear();
        engine::ResetSoundState();
        audio::SelectBackend(audio::Backend::Null);
        SetVoiceSaveHost({});
        ::unsetenv("XDG_CONFIG_HOME");
        ExtrasFixture::TearDown();
    }
    CTaskInfo* extras_ = nullptr;
    // Kept once made: a dialog on top hides the extras from the lookup.
    CTWork_AppendixWss* Wss() { return wss_ ? wss_ : Screen<CTWork_AppendixWss>(); }
    CTWork_AppendixWss* wss_ = nullptr;
    GsUIF::CItem* ItemOf(std::uint16_t id) {
        // The ids are tested from the highest range down, so each branch relies on the ones before
        // it, and the last one expects at least kWssPlayId. For example, kWssFirstEventId + 6
        // gives event button 6.
        if (id >= kWssFirstEventId)
            return Wss()->EventButton(id - kWssFirstEventId).item;
        if (id >= kWssFirstCharaId)
            return Wss()->CharaButton(id - kWssFirstCharaId).item;
        return Wss()->ActionButton(id - kWssPlayId).item;
    }
    void Activate(std::uint16_t id) {
        // Goes straight to the root item without running a frame, so whatever the screen updates
        // per frame shows only after the next Step().
        ButtonEvent(Wss()->GetRootItem(), ItemOf(id), GsUIF::kNotifyDecide);
    }
    // The item the widget tree moves to (kind 0 up, 1 down, 2 left, 3 right).
    std::uint16_t Neighbour(std::uint16_t id, std::uint32_t kind) {
        GsUIF::CItem* next = ItemOf(id)->GetNeighbour(kind << 8);
        return next ? next->GetId() : 0xFFFF;
    }
    // The pack with entry `stereo` in two channels, every other in one.
    void WriteVoices(std::uint32_t stereo) {
        // The one stereo entry serves as a marker: the channel count of the running preview tells
        // which entry was loaded. The 112 entries are 8 characters with 14 events each.
        const fixtures::Bytes mono = fixtures::EncodeOggVorbis(fixtures::SinePcm(1, 44100, 4410));
        const fixtures::Bytes two = fixtures::EncodeOggVorbis(fixtures::SinePcm(2, 44100, 4410));
        std::vector<fixtures::SoundPackEntry> entries;
        for (std::uint32_t i = 0; i < 112; ++i)
            entries.push_back({i == stereo ? two : mono});
        fixtures::WriteFileBytes(dir_.File("wsv.bin"), fixtures::BuildSoundPack(entries));
    }
    void StartSound() {
        audio::NullDeviceOptions options;
        options.keepMix = true;
        audio::SelectBackend(audio::Backend::Null, options);
        ASSERT_TRUE(engine::InitSoundSystem(nullptr));
    }
    // Native: the file system's encoding.
    std::string DefaultFile(std::int32_t chara, std::int32_t event) {
        // The folder part is already native, so only the file name has to be converted.
        return InstallPath() + "システムボイス/" + text::Cp932ToUtf8(VoiceFileName(chara, event));
    }
};

TEST_F(AppendixWssTest, FourteenEventsInTwoColumnsWithTheirLinks) {
    const std::int32_t voice[] = {0, 7, 1, 8, 2, 9, 3, 10, 4, 11, 5, 12, 6, 13};
    // -1 marks a row whose voice can be played but has no system event to register it for.
    const std::int32_t registry[] = {0, 8, 1, -1, 3, -1, 4, -1, 2, -1, 5, -1, 9, -1};
    for (std::uint32_t i = 0; i < kWssRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(WssEventRow(i).voiceEvent, voice[i]);
        EXPECT_EQ(WssEventRow(i).registryEvent, registry[i]);
        const GsUIF::CItem* item = Wss()->EventButton(i).item;
        EXPECT_EQ(item->GetAbsoluteX(), static_cast<std::int32_t>(i % 2) * 300 + 218);
        EXPECT_EQ(item->GetAbsoluteY(), static_cast<std::int32_t>(i / 2) * 50 + 160);
    }
    EXPECT_EQ(Wss()->GetCharaCount(), 8u);
    // The event buttons have ids 19 to 32, with the odd ids on the left, so one line up or down is
    // a step of 2: 21 lies under 19.
    EXPECT_EQ(Neighbour(19, 0), kWssRegisterId) << "up from the top row: register";
    EXPECT_EQ(Neighbour(20, 0), kWssRegisterId);
    EXPECT_EQ(Neighbour(21, 0), 19);
    EXPECT_EQ(Neighbour(31, 1), 1) << "down from the bottom row: the first mode button";
    EXPECT_EQ(Neighbour(19, 2), kWssFirstCharaId) << "left from the left column: the character";
    EXPECT_EQ(Neighbour(20, 3), kWssFirstCharaId);
    EXPECT_EQ(Neighbour(19, 3), 20);
    EXPECT_EQ(Neighbour(20, 2), 19);
    // Button 3 has its links to the events although character 0 is shown. The links back from the
    // events, in contrast, lead to the shown character and change with it.
    EXPECT_EQ(Wss()->CharaButton(3).item->GetDesc().linkLeft, 32u);
    EXPECT_EQ(Wss()->CharaButton(3).item->GetDesc().linkRight, 19u);
    EXPECT_EQ(Wss()->Items().Back().item->GetDesc().linkUp, 32u);
    EXPECT_EQ(Wss()->Items().Back().item->GetDesc().linkDown, 19u);
}

TEST_F(AppendixWssTest, SwitchingWrapsAndRebuildsTheLinksToTheNewCharacter) {
    // 0x400 is a left press and 0x800 a right one. The press starts the switch in state 6, and the
    // following frame brings the screen back to state 5.
    ASSERT_TRUE(Step(50, 0x400));
    EXPECT_EQ(Wss()->GetCurrentChara(), 7u) << "left from the first wraps to the last";
    EXPECT_EQ(Wss()->GetState(), 6u);
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{1});
    ASSERT_TRUE(Step());
    EXPECT_EQ(Wss()->GetState(), 5u);
    EXPECT_EQ(Neighbour(19, 2), kWssFirstCharaId + 7);
    EXPECT_EQ(Neighbour(20, 3), kWssFirstCharaId + 7);
    ASSERT_TRUE(Step(50, 0x800));
    ASSERT_TRUE(Step());
    EXPECT_EQ(Wss()->GetCurrentChara(), 0u) << "right from the last wraps to the first";
    // A character button: the shown one answers with sound 0 only.
    Rec().sounds.clear();
    Activate(kWssFirstCharaId);
    EXPECT_EQ(Wss()->GetState(), 5u);
    // Choosing another character ends up as the arrow keys do, in state 6 with sound 1.
    Activate(kWssFirstCharaId + 2);
    EXPECT_EQ(Wss()->GetCurrentChara(), 2u);
    EXPECT_EQ(Wss()->GetState(), 6u);
    EXPECT_EQ(Rec().sounds, (std::vector<std::int32_t>{0, 1}));
}

TEST_F(AppendixWssTest, AnEventPlaysTheCharactersVoiceAndASecondReplacesIt) {
    WriteVoices(3 * 14 + 7);  // character 3, new mail
    g_SystemInf.SetVolume(2, 153);
    StartSound();
    Activate(kWssFirstCharaId + 3);
    // The character switch ends with this frame, before an event is chosen.
    ASSERT_TRUE(Step());
    Activate(kWssFirstEventId + 1);  // row 1: voice event 7
    ASSERT_TRUE(Wss()->IsPreviewPlaying());
    EXPECT_EQ(Wss()->Preview().Format().channels, 2);
    std::int32_t volume = 0;
    ASSERT_EQ(Wss()->Preview().Buffer()->GetVolume(&volume), audio::kOk);
    EXPECT_EQ(volume, -887) << "the voice channel's volume";
    // Row 0 of character 3 is entry 3 * 14 + 0 = 42, which is mono, so the channel count changes
    // only if the first voice really was replaced.
    Activate(kWssFirstEventId + 0);
    ASSERT_TRUE(Wss()->IsPreviewPlaying());
    EXPECT_EQ(Wss()->Preview().Format().channels, 1) << "the first was stopped and replaced";
    EXPECT_EQ(Wss()->GetCurrentRow(), 0u);
    EXPECT_TRUE(capture_.Boxes().empty());

    // Stop: sound 1 while a preview plays, 0 after; the button then looks off.
    ASSERT_TRUE(Step());
    // The stop button's look follows the preview frame by frame, so it is checked after a Step().
    EXPECT_FALSE(Wss()->ActionButton(1).disabled);
    Rec().sounds.clear();
    Activate(kWssStopId);
    EXPECT_FALSE(Wss()->IsPreviewPlaying());
    Activate(kWssStopId);
    EXPECT_EQ(Rec().sounds, (std::vector<std::int32_t>{1, 0}));
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Wss()->ActionButton(1).disabled);

    // An entry beyond the pack: the sound system's box, nothing plays.
    fixtures::WriteFileBytes(dir_.File("wsv.bin"), fixtures::BuildSoundPack({{}}));
    // Play repeats the row chosen last, row 0 of character 3, which is why the message names entry
    // 42.
    Activate(kWssPlayId);
    EXPECT_FALSE(Wss()->IsPreviewPlaying());
    ASSERT_EQ(capture_.Boxes().size(), 1u);
    EXPECT_EQ(capture_.Boxes()[0].text, dir_.File("wsv.bin").insert(0, "\"") +
                                            text::Utf8ToCp932("\" (42) を開く事ができません。"));
}

TEST_F(AppendixWssTest, WithoutSoundNothingPlaysAndNothingIsShown) {
    WriteVoices(0);
    Activate(kWssFirstEventId + 4);
    EXPECT_FALSE(Wss()->IsPreviewPlaying());
    // The row becomes the current one even when its voice cannot be played, so the choice does not
    // depend on sound.
    EXPECT_EQ(Wss()->GetCurrentRow(), 4u);
    EXPECT_TRUE(capture_.Boxes().empty());
    lib::COV voice;
    // Called directly without a sound system, the player returns 0 and makes no buffer, so a
    // caller must be ready for a null Buffer().
    EXPECT_EQ(engine::PlayPackVoice(&voice, dir_.File("wsv.bin").c_str(), 0, 255, false), 0);
    EXPECT_EQ(voice.Buffer(), nullptr);
}

TEST_F(AppendixWssTest, RegisterOnARowWithoutASystemEventOnlyAnswersWithSoundZero) {
    Activate(kWssFirstEventId + 3);
    // Row 3 has registry event -1. The register button is disabled as soon as the row is chosen,
    // with no frame in between.
    EXPECT_TRUE(Wss()->ActionButton(2).disabled);
    Rec().sounds.clear();
    Activate(kWssRegisterId);
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{0});
    // Asking the question would have moved the screen to state 7.
    EXPECT_EQ(Wss()->GetState(), 5u);
    EXPECT_EQ(Wss()->ActionButton(2).visual, 1);
    Activate(kWssFirstEventId + 1);
    EXPECT_FALSE(Wss()->ActionButton(2).disabled) << "new mail has one";
}

// The question is a root task over the scene; the test answers it by
// writing the answer word and ending it, as its buttons would.
TEST_F(AppendixWssTest, RegisterAsksThenWritesIntoTheDefaultFolderAndStoresTheKey) {
    WriteVoices(0);
    Activate(kWssFirstEventId + 2);  // system exit
    // Row 2 carries voice event 1 and registry event 1, and character 0 is still the one shown.
    const std::string file = DefaultFile(0, 1);
    // Yes first, so the no after it shows the answer word cleared.
    for (const std::int32_t answer : {1, 0}) {
        SCOPED_TRACE(answer);
        Activate(kWssRegisterId);
        ASSERT_EQ(Wss()->GetState(), 7u);
        ASSERT_TRUE(Step());
        ASSERT_TRUE(Step());
        CTaskInfo* question = Pushed();
        ASSERT_NE(question, nullptr);
        engine::CTaskWork_QueryDialogInter* ask = nullptr;
        ASSERT_EQ(GetTaskWork(question, &ask), S_OK);
        EXPECT_EQ(ask->ask.message, text::Utf8ToCp932("ＷＳＳを設定します。\nよろしいですか？"));
        EXPECT_EQ(ask->ask.yes, text::Cp932("はい"));
        EXPECT_EQ(ask->ask.no, text::Cp932("いいえ"));
        EXPECT_EQ(Wss()->GetConfirmed(), 0) << "no earlier answer stands";
        *ask->ask.result = answer;
        ASSERT_TRUE(Step());
        // The answer has to be in place before this, because the screen moves on once the question
        // is gone.
        EndTask(question);
        ASSERT_TRUE(RunUntil([this] { return Wss()->GetState() >= 10; }));
        EXPECT_EQ(std::filesystem::exists(file), answer == 1);
        std::string stored;
        EXPECT_EQ(CEventSoundRegistry::GetEventSound(1, &stored) && stored == file, answer == 1);
        CTaskInfo* done = Pushed();
        if (answer == 0) {
            EXPECT_EQ(done, nullptr) << "no completion message";
            break;
        }
        ASSERT_NE(done, nullptr) << "the completion message";
        engine::CTWork_MessageDialogInter* message = nullptr;
        ASSERT_EQ(GetTaskWork(done, &message), S_OK);
        EXPECT_EQ(message->message, text::Cp932("設定完了"));
        ASSERT_TRUE(Step());
        EndTask(done);
        ASSERT_TRUE(RunUntil([this] { return Pushed() == nullptr && Wss()->GetState() == 5; }));
        // Removes the file and the store, so that leftovers of the yes cannot be taken for results
        // of the no in the second round.
        std::filesystem::remove(file);
        std::filesystem::remove(CEventSoundRegistry::StorePath());
    }
}

TEST_F(AppendixWssTest, WithTheSaveDestinationOptionTheChooserOpensAndACancelShowsNothing) {
    WriteVoices(0);
    g_SystemInf.SetWssSaveDestination(true);
    // Set before the button is pressed and kept until the frames have run, because the chooser
    // opens somewhere in between.
    dialog::SetDialogScript("dialog *\nkey 27\n");
    testing::internal::CaptureStderr();
    Activate(kWssRegisterId);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Step());
    testing::internal::GetCapturedStderr();
    dialog::SetDialogScript("");
    EXPECT_EQ(Pushed(), nullptr) << "no question, no message";
    EXPECT_EQ(Wss()->GetState(), 10u);
    EXPECT_FALSE(std::filesystem::exists(InstallPath() + text::Cp932("システムボイス")));
    EXPECT_TRUE(capture_.Boxes().empty());
}

TEST_F(AppendixWssTest, CancelOrRightClickLeavesTheExtras) {
    // Starts out false, so that the check below sees the right click turn it on.
    Hub()->res.pointerInput = false;
    ASSERT_TRUE(Step(50, 0x2));
    EXPECT_EQ(Wss()->GetState(), 14u);
    EXPECT_EQ(Wss()->GetNextMode(), 4u);
    EXPECT_TRUE(Hub()->res.pointerInput) << "right click";
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{2});
    EXPECT_EQ(Wss()->SetState(16), E_INVALIDARG);
}

TEST_F(AppendixWssTest, Goldens) {
    EXPECT_TRUE(fixtures::MatchesGolden("wss-first-character", Capture()));
    Activate(kWssFirstCharaId + 5);
    ASSERT_TRUE(Step());
    // Row 3 has no system event, so this picture shows the register button in its disabled look.
    Activate(kWssFirstEventId + 3);
    ButtonEvent(Wss()->GetRootItem(), ItemOf(kWssFirstEventId + 6), GsUIF::kNotifyFocusOther);
    ButtonEvent(Wss()->GetRootItem(), ItemOf(kWssPlayId), GsUIF::kNotifyFocusOther);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("wss-sixth-character-no-event", Capture()));
}

}  // namespace

}  // namespace talvenia::game
