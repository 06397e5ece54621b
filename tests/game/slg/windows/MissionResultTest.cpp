// The mission result screen on the software device: the sample pictures
// and ranks, the real task controller, the timeline counted in 16 ms
// frames, the skip, fast forward, the wait and the fade-out.
#include "game/slg/windows/MissionResult.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/LocalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/PartyModelBuilder.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SampleGameData.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "platform/input/KeyboardState.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;

constexpr std::uint32_t kClick = 0x1;                // bit 0: key 'A'
// The bit number is added to the code of 'A', so bit 12 is 'M', just as bit 0 above is 'A'.
constexpr std::uint8_t kFastForwardKey = 0x41 + 12;  // bit 12

// Runs the screen through its phases, which are told apart by the task's current move function:
// TMvMissionResult_Main counts the figures up, Main010 holds the finished board and Main020 fades
// it out. SetUp puts known totals into the shared SLGCtrl, Player adds the MVP candidates, and
// both must be done before Open, which reads them.
class MissionResultTest : public SlgWindowFixture {
protected:
    void SetUp() override {
        SlgWindowFixture::SetUp();
        // Fatal failures are recorded in hooks_.fatal, where the tests look for them.
        engine::SetTaskAppHooks(&hooks_);
        // Draws first: the map's place, a plain backdrop every frame.
        engine::tasktest::Work(tasks_->Add(nullptr, "backdrop", 0, true, 0))->draw =
            [](CTaskInfo*) {
                (void)engine::g_Graphics.GetDevicePointer()->Clear(
                    0, nullptr, gpu::clearflag::Target, 0xFF303840u, 1.0f, 0);
                return engine::TaskResult::Continue;
            };
        fixtures::WriteFileBytes(folder_ + "MRBin.arc", fixtures::SampleMissionResultArchive());
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        engine::SetDifficulty(0);
        // The sound setting is global; it is remembered here and put back in TearDown.
        seWasOn_ = engine::g_SystemInf.IsPlaySe();
        engine::g_SystemInf.SetSoundFlag(1, true);
        CSLGCtrl& c = SLGCtrl();
        c.missionID = 1;  // sample bounds 10, 20, 30
        // 15 turns lie between the bounds 10 and 20, so the computed rank is 1 unless a test
        // changes the turns.
        c.turnCount = 15;
        c.placesTakenCount = 7;
        c.manaGainedTotal = 2500;
        c.statCounterE = 9;
    }
    void TearDown() override {
        // The tasks go before the keyboard, hooks and totals they may still use.
        tasks_->controller.Clear();
        // keyboard_ and hooks_ are members of the fixture and die with it, so the global pointers
        // to them must be cleared here and below.
        lib::GlobalInput().SetKeyboard(nullptr);
        engine::g_SystemInf.SetSoundFlag(1, seWasOn_);
        CSLGCtrl& c = SLGCtrl();
        c.missionID = c.turnCount = c.placesTakenCount = c.manaGainedTotal = c.statCounterE = 0;
        engine::SetTaskAppHooks(nullptr);
        SlgWindowFixture::TearDown();
    }
    // A player character of story index story with defeats and damage.
    CSLGCharacter* Player(int number, std::uint16_t story, std::int32_t defeats) {
        CSLGCharacter* c = model_.Chara({number});
        c->SetStoryIndex(story);
        c->AddEnemiesDefeated(defeats);
        return c;
    }
    // The defaults leave the rank to the turns and the MVP to the defeats. mvp_ is reset to -1 on
    // each call, because 0 is a real answer meaning no MVP.
    HRESULT Open(std::int32_t forced = 0, const char* name = "", std::int32_t restore = 1) {
        mvp_ = -1;
        return TMakeMissionResult(parent_, &screen_, 1, restore, forced, name, &mvp_);
    }
    CWork_MissionResult* Work() const { return WorkOf<CWork_MissionResult>(screen_); }
    bool In(engine::TaskFunc f) const {
        // The order matters: the move function is read only once the task is known to exist and to
        // be alive.
        return screen_ != nullptr && engine::IsTaskAlive(screen_) && screen_->GetMoveFunc() == f;
    }
    // Looks before each step, so it stops on the very frame the phase begins and takes no step if
    // the phase is already there. The limit turns a phase that never comes into a failed check
    // instead of an endless loop.
    bool RunUntil(engine::TaskFunc f, int limit) {
        for (int i = 0; i < limit && !In(f); ++i)
            Step();
        return In(f);
    }
    // Sends a key down without a key up, so the key stays held until TearDown takes the keyboard
    // away. Call it before Open when the screen should see the key from its start.
    void HoldFastForward() {
        input::InputEvent e;
        e.type = input::EventType::KeyDown;
        e.code = kFastForwardKey;
        keyboard_.Apply(e);
        lib::GlobalInput().SetKeyboard(&keyboard_);
    }

    fixtures::ReportCapture capture_;
    engine::tasktest::RecordingHooks hooks_;
    fixtures::PartyModelBuilder model_;
    input::CKeyboardState keyboard_;
    CTaskInfo* screen_ = nullptr;
    std::int32_t mvp_ = -1;
    bool seWasOn_ = true;
};

TEST_F(MissionResultTest, TheBoardCountsUpShowsRankAndMvpWaitsAndFadesOut) {
    CSLGCharacter* best = Player(1, 3, 4);
    best->MissionCounters().damageDealt = 1234;
    best->MissionCounters().damageBlocked = 56;
    // A second candidate with fewer defeats, so the MVP has to be chosen and is not merely the
    // only one.
    Player(2, 5, 2);
    ASSERT_EQ(Open(), S_OK);
    EXPECT_EQ(mvp_, 3);
    CWork_MissionResult* w = Work();
    ASSERT_NE(w, nullptr);
    // Pairs of element index and final figure. 3 to 9 come from the totals in SetUp, 11 is the
    // rank for 15 turns, and 13 to 17 are the MVP's damage dealt, damage blocked and defeats.
    struct Figure {
        int index, value;
    } figures[] = {{3, 7}, {5, 2500}, {7, 9}, {9, 15}, {11, 1}, {13, 1234}, {15, 56}, {17, 4}};
    for (const Figure& f : figures)
        EXPECT_EQ(w->values[static_cast<std::size_t>(f.index)], f.value) << f.index;
    EXPECT_EQ(w->textures.Entry(3).pictureIndex, 4) << "story index 3's portrait";
    EXPECT_EQ(w->textures.Entry(4).pictureIndex, 24) << "and its name";

    ASSERT_TRUE(RunUntil(&TMvMissionResult_Main, 5));
    EXPECT_EQ(w->bgmStopped, 1);
    EXPECT_EQ(w->jinglePlays, 1);
    // The clock moves 16 ms a frame and never lands on 2500 exactly; the loop leaves on the first
    // frame past it. The assertion ends the loop should a step fail.
    while (w->clock < 2500)
        ASSERT_TRUE(Step());
    EXPECT_EQ(w->sePlays[3], 1) << "the board's sound";
    EXPECT_EQ(w->sePlays[2], 3) << "the title and two figures have started";
    // Taken halfway through the count, so it must be strictly between nothing and the full 2500.
    const std::int32_t counting = w->elements[5].ShownFigure();
    EXPECT_GT(counting, 0);
    EXPECT_LT(counting, 2500) << "mana still counts up";
    EXPECT_FALSE(w->elements[13].canDraw) << "the MVP's figures come later";
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-mission-result-2500ms", Capture()));

    ASSERT_TRUE(RunUntil(&TMvMissionResult_Main010, 400)) << "every element settles";
    // The last elements start late in the timeline, so a board that settles sooner has skipped
    // some of it.
    EXPECT_GE(w->clock, 6000);
    for (const Figure& f : figures)
        EXPECT_EQ(w->elements[static_cast<std::size_t>(f.index)].ShownFigure(), f.value) << f.index;
    Step();
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-mission-result-final", Capture()));

    // Counts the frames of the wait: 625 frames of 16 ms make 10000, and the tolerance of 32
    // allows two frames either way.
    int waited = 0;
    while (In(&TMvMissionResult_Main010)) {
        ASSERT_TRUE(Step());
        ++waited;
    }
    EXPECT_NEAR(waited * 16, 10000, 32) << "the board stays ten seconds";
    ASSERT_TRUE(In(&TMvMissionResult_Main020));
    // 16 frames are 256 ms, part of the way through the fade, so the picture is neither opaque nor
    // gone.
    for (int i = 0; i < 16; ++i)
        Step();
    const int alpha = w->elements[0].pictureAlpha.GetValue();
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-mission-result-fade", Capture()));
    // w points to the screen's own work and must not be used from here on, since the task ends in
    // this loop.
    for (int i = 0; i < 40 && engine::IsTaskAlive(screen_); ++i)
        Step();
    EXPECT_FALSE(engine::IsTaskAlive(screen_)) << "faded out and gone";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// A player character exists but has defeated nobody. Open still succeeds and creates the task,
// which then ends by itself within two frames without stopping the music.
TEST_F(MissionResultTest, NoDefeatsGiveNoMvpAndTheScreenEndsUnseen) {
    Player(1, 3, 0);
    // One frame is drawn first, so the picture compared against holds the backdrop.
    Step();
    const fixtures::Picture before = Capture();
    ASSERT_EQ(Open(), S_OK);
    EXPECT_EQ(mvp_, 0);
    ASSERT_NE(Work(), nullptr);
    EXPECT_EQ(Work()->bgmStopped, 0);
    Step();
    Step();
    EXPECT_FALSE(engine::IsTaskAlive(screen_));
    EXPECT_EQ(Capture().pixels, before.pixels) << "nothing drawn";
}

TEST_F(MissionResultTest, TheMvpComesFromDefeatsOrNameAndTheRankMayBeForced) {
    Player(1, 9, 3);
    Player(2, 4, 3);
    Player(3, 16, 1);
    // The 15 turns give rank 1, which 0 and 5 keep; 1 forces 0 and 4 forces 3. "c1" picks the
    // character with story index 9, although story 4 wins the tie on defeats.
    struct Case {
        std::int32_t forced;
        const char* name;
        std::int32_t mvp, rank;
    } cases[] = {
        {0, "", 4, 1},  // a tie goes to the smaller story index
        {5, "", 4, 1},  // 5 keeps the computed rank
        {1, "", 4, 0},
        {4, "c1", 9, 3},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Open(c.forced, c.name), S_OK) << c.forced;
        EXPECT_EQ(mvp_, c.mvp) << c.forced;
        EXPECT_EQ(Work()->values[11], c.rank) << c.forced;
        tasks_->controller.Clear();
        // Clearing the controller ends the task, so the old pointer is dropped before the next
        // Open.
        screen_ = nullptr;
    }
    struct Bound {
        int turns, rank;
    } bounds[] = {{9, 0}, {10, 1}, {29, 2}, {30, 3}};
    // The same bounds as in the rank table, now read through the whole screen: each turn count
    // stands at or just below one of 10, 20 and 30.
    for (const Bound& b : bounds) {
        SLGCtrl().turnCount = b.turns;
        ASSERT_EQ(Open(), S_OK);
        EXPECT_EQ(Work()->values[11], b.rank) << b.turns;
        tasks_->controller.Clear();
        screen_ = nullptr;
    }
}

TEST_F(MissionResultTest, AMvpWithoutPicturesOrAnUnknownNameIsReported) {
    // Story index 16 has no entry in the picture table, so it wins on defeats and then fails when
    // its textures are loaded.
    Player(1, 16, 2);
    EXPECT_EQ(Open(), E_FAIL);
    // The MVP is handed to the caller even though Open fails, because it is decided before the
    // pictures are loaded.
    EXPECT_EQ(mvp_, 16);
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("CWork_MissionResult::LoadTexture - MVP がプレイヤーキャラクタ以外の"
                    "キャラクターです。[nameID = 16]")));
    EXPECT_FALSE(hooks_.fatal.empty()) << "a fatal failure";
    Step();
    EXPECT_FALSE(engine::IsTaskAlive(screen_)) << "no screen is left to wait for";
    tasks_->controller.Clear();
    screen_ = nullptr;
    // Emptied so that the check after the next Open sees only what that call reports.
    hooks_.fatal.clear();

    capture_.Clear();
    ASSERT_EQ(Open(0, "nobody"), S_OK);
    // An unknown name gives no MVP, with a report but no failure; it does not fall back to the
    // character with the most defeats.
    EXPECT_EQ(mvp_, 0);
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("CWork_MissionResult::GetCalcMVPCharaID - 指定された MVP キャラクタ "
                    "\"nobody\" が見つかりません。")));
    EXPECT_TRUE(hooks_.fatal.empty()) << "not fatal";

    EXPECT_EQ(TMakeMissionResult(nullptr, &screen_, 1, 1, 0, "", &mvp_), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains(text::Cp932("TMakeMissionResult - 引数が不正 ")));
    // Comes last because every later Open in this test would fail without a mission.
    SLGCtrl().missionID = 0;
    tasks_->controller.Clear();
    screen_ = nullptr;
    EXPECT_EQ(Open(), E_INVALIDARG) << "no mission";
    EXPECT_TRUE(capture_.Contains(text::Cp932("CWork_MissionResult::Init() に失敗")));
}

// The program's own load of the ranks: a damaged table is damaged installed
// data, named by archive and member, and ends the run.
TEST_F(MissionResultTest, ADamagedRankTableNamesTheArchiveAndTheMemberAndIsFatal) {
    Player(1, 3, 2);
    fixtures::Bytes flipped =
        fixtures::GameTable({fixtures::MissionResultRecord(1, {10, 20, 30}, {})});
    // An XOR with a value other than zero is sure to change the byte, while the length stays
    // right, so only the checksum can tell.
    flipped[16 + 1] ^= 0x5A;  // the record's CRC no longer matches
    fixtures::Bytes cut = fixtures::GameTable({fixtures::MissionResultRecord(1, {10, 20, 30}, {})});
    // Three bytes short, so the table ends inside its single record.
    cut.resize(cut.size() - 3);
    const struct {
        const char* what;
        fixtures::Bytes bytes;
    } cases[] = {
        {"flipped", flipped},
        {"cut in its record", cut},
        {"cut to its header", fixtures::GameTable({})},
        {"empty", {}},
        {"zeroed", fixtures::Bytes(48, 0)},
    };
    // A loose file in a folder named after the archive is read in place of the member inside it.
    // The archive from SetUp stays intact, yet the error has to name the archive and member.
    std::filesystem::create_directories(folder_ + "MRBin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::WriteFileBytes(folder_ + "MRBin/MRBin_N.bin", c.bytes);  // beside the archive
        capture_.Clear();
        // Cleared for each case, so the last fatal code checked below belongs to this one.
        hooks_.fatal.clear();
        EXPECT_TRUE(Failed(Open()));
        bool named = false;
        // Other lines may be reported too; it is enough that one at error level names both the
        // archive and its member.
        for (const auto& line : capture_.Lines())
            named = named || (line.level == ReportLevel::Error &&
                              line.text.find("file=\"MRBin.arc\", content=\"MRBin_N.bin\"") !=
                                  std::string::npos);
        EXPECT_TRUE(named);
        ASSERT_FALSE(hooks_.fatal.empty());
        EXPECT_EQ(hooks_.fatal.back(), HR_DAMAGED_DATA);
        tasks_->controller.Clear();
        screen_ = nullptr;
    }
}

TEST_F(MissionResultTest, AClickShowsTheFinalBoardAtOnceWithTheRankSoundOnly) {
    Player(1, 3, 2);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil(&TMvMissionResult_Main, 5));
    CWork_MissionResult* w = Work();
    // By 1000 ms the board's own sound has played but no element has started, so the sounds
    // counted after the click can only come from the skip.
    while (w->clock < 1000)
        Step();
    EXPECT_EQ(w->sePlays[3], 1);
    ASSERT_TRUE(Step(kClick));
    EXPECT_EQ(w->skipping, 1);
    EXPECT_TRUE(w->AllDone());
    EXPECT_EQ(w->sePlays[1], 1) << "map_02_MR_Runk.ogg";
    EXPECT_EQ(w->sePlays[2], 0) << "no element's own sound";
    EXPECT_EQ(w->sePlays[0], 0);
    EXPECT_EQ(w->elements[5].ShownFigure(), 2500);
    // The click finishes the elements within its own frame; the change to the waiting phase
    // follows on the next one.
    Step();
    EXPECT_TRUE(In(&TMvMissionResult_Main010));
}

TEST_F(MissionResultTest, FastForwardLeavesTheMusicRunsFiveTimesFasterAndSkipsTheWait) {
    Player(1, 3, 2);
    // The key must be down before the screen starts, since that is when it decides whether to stop
    // the music and play the jingle.
    HoldFastForward();
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil(&TMvMissionResult_Main, 5));
    CWork_MissionResult* w = Work();
    EXPECT_EQ(w->bgmStopped, 0);
    EXPECT_EQ(w->jinglePlays, 0);
    Step();
    // One frame of 16 ms counts five times: 80.
    EXPECT_EQ(w->clock, 80);
    ASSERT_TRUE(RunUntil(&TMvMissionResult_Main010, 100));
    // Allows two of these 80 ms frames past the 6000 at which the timeline ends.
    EXPECT_LE(w->clock, 6000 + 2 * 80) << "each element finishes as soon as it starts";
    Step();
    EXPECT_TRUE(In(&TMvMissionResult_Main020)) << "no ten-second wait";
    // Four frames are enough for the fade here, while at normal speed it is still under way after
    // sixteen.
    for (int i = 0; i < 4 && engine::IsTaskAlive(screen_); ++i)
        Step();
    EXPECT_FALSE(engine::IsTaskAlive(screen_));
    EXPECT_TRUE(hooks_.fatal.empty());
}

// Past 2^24 a float count-up would end on a neighbour of the figure.
TEST_F(MissionResultTest, AFigureAboveFloatPrecisionEndsOnItself) {
    // Floats of this size lie 64 apart, and the nearest one to 999999999 is 1000000000. The shown
    // figure must therefore come from the stored integer once the count is done, not from the
    // float.
    SLGCtrl().manaGainedTotal = 999999999;
    Player(1, 3, 2);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil(&TMvMissionResult_Main010, 500));
    EXPECT_EQ(Work()->elements[5].ShownFigure(), 999999999);
    EXPECT_NE(static_cast<std::int32_t>(Work()->elements[5].countUp.GetValue()), 999999999)
        << "the float itself cannot hold it";
}

}  // namespace

}  // namespace talvenia::game::slg
