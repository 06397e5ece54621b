// The camera, display, music and view commands: what they change before the
// map runs, and how their waits and phases hold the script on a running map
// (a fake map records the controls and says when its displays end).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SlgScriptTest.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/slg/commands/SlgAdvHost.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

using engine::CTaskInfo;
using engine::TaskResult;

// Only running can be changed; it answers both for the map and for its main task. The other calls
// succeed or answer no.
struct FakeHost : ISlgAdvHost {
    bool IsSlgRunning() const override { return running; }
    bool IsSubAdventure() const override { return false; }
    bool HasSlgMainTask() const override { return running; }
    bool IsDisplayBusy() const override { return false; }
    HRESULT ResumeSlgEvent() override { return S_OK; }
    HRESULT LoadLocalSave(std::uint32_t) override { return S_OK; }
    void ReturnToTitle() override {}
    bool running = false;
};

// Records each control as "Name(argument)"; a display runs for the frames
// its counter says.
struct FakeMap : ISlgMainControls {
    HRESULT SetCameraPos(CTaskInfo*, CSLGPlace* place) override {
        return Log("SetCameraPos", place);
    }
    HRESULT SetCameraRotate(CTaskInfo*, CSLGPlace* place, float, float, float) override {
        return Log("SetCameraRotate", place);
    }
    // Two frames of flight, where the other displays last one, so the frame counts in the tests
    // tell a flight from a display.
    HRESULT MoveCamera(CTaskInfo*, CSLGPlace* place, std::uint32_t) override {
        cameraFrames = 2;
        return Log("MoveCamera", place);
    }
    HRESULT TargetPoint(CTaskInfo*, CSLGPlace*) override {
        markerFrames = 1;
        return Log("TargetPoint", "");
    }
    HRESULT SetEnemyDeleteEffect(CTaskInfo*, CSLGUnit* unit, std::uint32_t flags, bool) override {
        unitFrames = 1;
        // A null unit stands for every enemy and the loop follows the side's list; with a unit
        // given it ends after that one. The units are only marked here, so a test can tell the
        // mark from the deletion itself.
        for (CSLGUnit* u = unit != nullptr ? unit : SLGUnitCtrl().GetFirstEnemyUnit(); u;
             u = unit != nullptr ? nullptr : u->sideNext)
            u->SetDeleteReserved(true);
        return Log("Vanish", unit, flags);
    }
    HRESULT SetEnemyAppEffect(CTaskInfo*, CSLGUnit* unit, CSLGPlace* place, bool) override {
        unitFrames = 1;
        return Log("Appear", Name(unit) + " " + (place != nullptr ? place->GetName() : ""));
    }
    HRESULT CalcStationingUnit(CTaskInfo*) override { return S_OK; }
    // Camera animations, effects and unit moves share awayFrames, because the script waits for the
    // three of them through IsAwayFromScriptWait.
    HRESULT PlayCameraAnim(CTaskInfo*, const char* name) override {
        awayFrames = 1;
        return Log("CameraAnim", name);
    }
    HRESULT PlayEso(CTaskInfo*, CSLGPlace*, const char* eso, const char*) override {
        awayFrames = 1;
        return Log("Eso", eso);
    }
    HRESULT DrawInfoMessage(CTaskInfo*, const char* text, std::uint32_t) override {
        messageFrames = 1;
        return Log("InfoMessage", text);
    }
    HRESULT UnitMove(CTaskInfo*, bool, CSLGUnit* unit, CSLGPlace*) override {
        awayFrames = 1;
        return Log("UnitMove", unit);
    }
    // Sets no counter, so a script that switches the view mode goes on in the same frame.
    HRESULT EnableViewMode(CTaskInfo*, bool on, bool) override {
        return Log("ViewMode", on ? "on" : "off");
    }
    HRESULT SetViewModeText(CTaskInfo*, const char* a, const char*) override {
        return Log("ViewModeText", a);
    }
    HRESULT Stop(CTaskInfo*) override { return S_OK; }
    HRESULT Suspend(CTaskInfo*) override { return S_OK; }

    bool IsUnitDisplayShown(CTaskInfo*) override { return Count(unitFrames); }
    bool IsCameraMoving(CTaskInfo*) override { return Count(cameraFrames); }
    bool IsTargetMarkerShown(CTaskInfo*) override { return Count(markerFrames); }
    bool IsInfoMessageShown(CTaskInfo*) override { return Count(messageFrames); }
    bool IsEsoBusy(CTaskInfo*) override { return false; }
    bool IsAwayFromScriptWait(CTaskInfo*) override { return Count(awayFrames); }

    // Each question uses up one frame: a counter of 2 answers true, true and then false. The frame
    // numbers in the tests therefore hold only while a wait asks once per frame. At 0 the counter
    // is left alone and does not go negative.
    static bool Count(int& frames) { return frames > 0 && frames-- > 0; }
    HRESULT Log(const char* what, const CSLGPlace* place) {
        return Log(what, place != nullptr ? place->GetName() : "");
    }
    static std::string Name(const CSLGUnit* unit) {
        return unit != nullptr ? std::string(unit->name) : std::string("all");
    }
    // Flags are added only when they are not 0, so "Vanish(raiders 131072)" and a plain
    // "Vanish(all)" also tell which flags were passed.
    HRESULT Log(const char* what, const CSLGUnit* unit, std::uint32_t flags = 0) {
        return Log(what, Name(unit) + (flags != 0 ? " " + std::to_string(flags) : ""));
    }
    // The other overloads end here. The answer is S_OK throughout, so a script on the fake map is
    // never stopped by a failing control.
    HRESULT Log(const char* what, const std::string& argument) {
        calls.push_back(std::string(what) + "(" + argument + ")");
        return S_OK;
    }

    std::vector<std::string> calls;
    int cameraFrames = 0;
    int unitFrames = 0;
    int markerFrames = 0;
    int messageFrames = 0;
    int awayFrames = 0;
};

struct SlgMapShowTest : SlgScriptTest {
    void SetUp() override {
        SlgScriptTest::SetUp();
        ASSERT_EQ(RegisterSlgScriptCommands(), S_OK);
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        SLGCtrl().Reset();
        // Starts the target at zero, so that a z of 40 can only come from "theirs", and a refused
        // command can be seen to have left it unchanged.
        std::fill(std::begin(SLGCtrl().cameraTarget), std::end(SLGCtrl().cameraTarget), 0.0f);
        // The tests call TearDown and SetUp by hand between cases, so the fakes are replaced here;
        // otherwise calls and counters of one case would show up in the next.
        map = FakeMap{};
        host = FakeHost{};
        ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        fixtures::SlgMapBuilder builder;
        builder.AddPoint({"mine"});
        builder.AddPoint({"theirs"});
        // Point numbers start at 0, so this is "theirs". Its z of 40 is what the camera checks
        // look for.
        builder.Point(1).position[2] = 40.0f;
        ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(builder.Scene()), S_OK);
        SetSlgAdvHostOverride(&host);
    }
    void TearDown() override {
        // Both pointers lead to members of this fixture and are cleared before the fixture goes.
        SetSlgAdvHostOverride(nullptr);
        SetSlgMainControls(nullptr);
        (void)mcrSLGInitialize();
        SlgScriptTest::TearDown();
    }
    // Call it after SetUp, which turns running off again, and after TearDown, which removes the
    // map controls. Without it a script runs as in a story scene.
    void OnMap() {
        host.running = true;
        SetSlgMainControls(&map);
    }
    static CSLGPlace* Place(const char* name) { return SLGPlaceCtrl().FindPlace(name); }
    // The frames until the command after script has run (IP of party 1 set).
    int FramesUntilDone(const std::string& script) {
        // Party 1 is the finish mark: command 205 sets its IP to 100 right after the script.
        // Setting it back to 0 keeps an earlier run from counting as this one's end.
        mcrSLGGetPlayerUnit(1)->SetIP(0);
        // A fresh name each time: the task keeps the files it loaded.
        Start(script + "\n205 1 100\n103\n", "slg" + std::to_string(++runs_));
        for (int frame = 1; frame <= 20; ++frame) {
            Frame();
            if (mcrSLGGetPlayerUnit(1)->GetIP() == 100)
                return frame;
        }
        // The script did not finish within 20 frames. No real count is 0, since counting starts at
        // 1.
        return 0;
    }
    CSLGUnit* MakeEnemy(const char* name, CSLGPlace* at) {
        CSLGUnit* unit = nullptr;
        // The place may be null, which gives an enemy that stands nowhere. If the making fails,
        // the check reports it and null is returned.
        EXPECT_EQ(SLGUnitCtrl().MakeUnit(name, true, at, nullptr, 0, 0, 3, nullptr, nullptr,
                                         nullptr, 0, &unit),
                  S_OK);
        return unit;
    }
    FakeHost host;
    FakeMap map;
    int runs_ = 0;
};

TEST_F(SlgMapShowTest, BeforeTheMapRunsTheCommandsSetWhatItStartsWith) {
    struct Case {
        const char* script;
        std::function<void()> check;
        const char* message;
    };
    const char* kStoryRefusal = text::Cp932("このスクリプトは ADV. 中で使用することは出来ません。");
    // Commands that need the map are refused with a message and not with a fatal error. The ones
    // that describe its start are kept in SLGCtrl() for later.
    const Case cases[] = {
        {"239 \"theirs\"", [] { EXPECT_EQ(SLGCtrl().cameraTarget[2], 40.0f); }, nullptr},
        {"239 \"nowhere\"", [] { EXPECT_EQ(SLGCtrl().cameraTarget[2], 0.0f); },
         text::Cp932("指定された拠点 \"nowhere\" が見つかりませんでした。")},
        {"300 \"theirs\" -1 30 -1",
         [] {
             EXPECT_EQ(SLGCtrl().cameraTarget[2], 40.0f);
             EXPECT_EQ(SLGCtrl().cameraAngles[0], 30.0f);
             EXPECT_EQ(SLGCtrl().cameraAngles[1], 180.0f) << "a negative yaw keeps the yaw";
             // The vertical part is 776.55 times the sine of the 30 degree angle: 776.55 * 0.5 =
             // 388.275.
             EXPECT_NEAR(SLGCtrl().cameraVector[1], 776.55f * 0.5f, 0.01f);
         },
         nullptr},
        {"242 9", nullptr, text::Cp932("指定されたユニットＩＤ \"9\" が見つかりませんでした。")},
        {"241 \"nobody\"", nullptr,
         text::Cp932("指定されたユニット \"nobody\" が見つかりませんでした。")},
        {"223 \"\" \"op.eso\"",
         [] {
             // The script names a file but no section, so the section falls back to a fixed
             // default.
             EXPECT_STREQ(SLGCtrl().pendingEsoFile, "op.eso");
             EXPECT_STREQ(SLGCtrl().pendingEsoSection, text::Cp932("出力"));
         },
         nullptr},
        {"299 \"sweep\"", [] { EXPECT_STREQ(SLGCtrl().pendingCameraAnim, "sweep"); }, nullptr},
        {"231 5", [] { EXPECT_EQ(SLGCtrl().mapBgm, 5); }, nullptr},
        {"232", [] { EXPECT_EQ(SLGCtrl().mapBgm, 0); }, nullptr},
        {"304 1 1", nullptr, kStoryRefusal},
        {"314 \"a\" \"b\"", nullptr, kStoryRefusal},
        {"305 1 0 \"theirs\"", nullptr,
         text::Cp932("ADV 中にこのスクリプトを使用することは出来ません。")},
        {"283 \"hello\"", nullptr, nullptr},
        {"229 \"nowhere\"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The test framework has already called SetUp once, so the fixture is torn down before it
        // is set up again.
        TearDown();
        SetUp();
        EXPECT_EQ(FramesUntilDone(c.script), 1) << "the script goes on in the same frame";
        EXPECT_TRUE(hooks_.fatal.empty());
        // Rows that test only a message, or only that the script goes on, have no check function.
        if (c.check)
            c.check();
        if (c.message != nullptr) {
            EXPECT_TRUE(capture_.Contains(c.message));
        }
    }
}

TEST_F(SlgMapShowTest, OnTheMapAWaitHoldsTheScriptUntilItsDisplayEnds) {
    struct Case {
        const char* script;
        int frames;
        std::vector<std::string> calls;
    };
    // Command 229 shows how the counts add up: the flight starts in frame 1 and holds in 2 and 3,
    // the marker starts in 4 and holds in 5, and the script goes on in 6. The unit's name is
    // copied into a string here, because the loop makes the units anew.
    const Case cases[] = {
        // The command starts its display in the first frame, the wait holds
        // while the display runs (two frames of flight, one of a display)
        // and the next command runs in the frame it ends.
        {"240 \"theirs\" 300", 4, {"MoveCamera(theirs)"}},
        {"244 9 300", 2, {}},
        {"243 \"nobody\" 300", 1, {}},
        {"229 \"theirs\"", 6, {"MoveCamera(theirs)", "TargetPoint()"}},
        {"283 \"hello\"", 3, {"InfoMessage(hello)"}},
        {"299 \"sweep\"", 3, {"CameraAnim(sweep)"}},
        {"223 \"theirs\" \"op.eso\"", 3, {"Eso(op.eso)"}},
        {"305 1 1 \"theirs\"", 3, {"UnitMove(" + std::string(mcrSLGGetPlayerUnit(1)->name) + ")"}},
        {"305 9 1 \"theirs\"", 1, {}},
        {"304 1 0\n314 \"a\" \"b\"", 1, {"ViewMode(on)", "ViewModeText(a)"}},
        {"231 7", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        OnMap();
        EXPECT_EQ(FramesUntilDone(c.script), c.frames);
        // The whole list is compared, so an extra control call or a wrong order fails as well as a
        // missing one.
        EXPECT_EQ(map.calls, c.calls);
        EXPECT_TRUE(hooks_.fatal.empty());
    }
    EXPECT_FALSE(capture_.Contains(text::Cp932("ＢＧＭ"))) << "the music set already: nothing";
}

TEST_F(SlgMapShowTest, APartyComesOntoAPlaceInPhasesOnTheMapAndAtOnceWithout) {
    CSLGUnit* party = mcrSLGGetPlayerUnit(1);
    // A copy, since the unit it comes from is replaced by the SetUp further down.
    const std::string name = party->name;
    ASSERT_EQ(mcrSLGVisitUnit(party, Place("mine"), 0), S_OK);
    // Without the map there is nothing to wait for: the party is moved within the first frame.
    EXPECT_EQ(FramesUntilDone("183 1 \"\" \"theirs\""), 1);
    EXPECT_EQ(party->places[kCurrent], Place("theirs"));

    TearDown();
    SetUp();
    OnMap();
    // Fetched again, because SetUp has made new party units and the old pointer must not be used.
    party = mcrSLGGetPlayerUnit(1);
    ASSERT_EQ(mcrSLGVisitUnit(party, Place("mine"), 0), S_OK);
    // The flight to the party, its leave display, the flight to the place
    // and the appear display, each a phase after the wait before it.
    EXPECT_EQ(FramesUntilDone("183/1 1 \"\" \"theirs\""), 11);
    // Eleven frames in all: the first flight starts in frame 1, the leave display in 4, the second
    // flight in 6 and the appear display in 9, which holds in 10 and ends in 11.
    EXPECT_EQ(map.calls,
              (std::vector<std::string>{"MoveCamera(mine)", "Vanish(" + name + " 65536)",
                                        "MoveCamera(theirs)", "Appear(" + name + " theirs)"}));
    EXPECT_EQ(party->places[kCurrent], Place("theirs"));
    EXPECT_TRUE(hooks_.fatal.empty());

    // A party on no place has no first flight: it leaves from the next frame.
    TearDown();
    SetUp();
    OnMap();
    EXPECT_EQ(FramesUntilDone("183 1 \"\" \"theirs\""), 9);
    // Nine frames here: leaving starts in frame 2, the flight in 4 and the appear display in 7,
    // ending in 9. The plain 183 passes no flags, while 183/1 above logged 65536.
    EXPECT_EQ(map.calls.front(), "Vanish(" + name + ")");
}

TEST_F(SlgMapShowTest, EnemiesAreMadeAndDeletedBehindTheirDisplaysOnTheMap) {
    fixtures::WriteFileBytes(dir_.File("Info000.vosk"), fixtures::SampleInfoArchive());
    ASSERT_EQ(SLGCtrl().SetMissionID(1), S_OK);
    OnMap();
    // The flight takes frames 1 to 3, the appear display starts in frame 4 and the script goes on
    // in 6. The 7 among the arguments becomes the unit's turnValue.
    EXPECT_EQ(FramesUntilDone("190/1 \"raiders\" \"theirs\" 0 \"\" 0 3 7 3"), 6);
    CSLGUnit* raiders = SLGUnitCtrl().FindUnitByName("raiders", true);
    // Stops the test here, since the next line reads through the pointer.
    ASSERT_NE(raiders, nullptr);
    EXPECT_EQ(raiders->turnValue, 7);
    EXPECT_EQ(map.calls,
              (std::vector<std::string>{"MoveCamera(theirs)", "Appear(raiders theirs)"}));

    // The runs in this test share one fixture, so the calls of the run before are cleared by hand.
    map.calls.clear();
    EXPECT_EQ(FramesUntilDone("191/1 \"raiders\""), 6);
    EXPECT_EQ(map.calls,
              (std::vector<std::string>{"MoveCamera(theirs)", "Vanish(raiders 131072)"}));
    // The fake only marks the unit. That it is gone shows that the command itself deletes it once
    // the display is over.
    EXPECT_EQ(SLGUnitCtrl().FindUnitByName("raiders", true), nullptr)
        << "deleted after the display";

    map.calls.clear();
    MakeEnemy("a", Place("mine"));
    MakeEnemy("b", nullptr);
    // All enemies go behind a single display with no flight, even the one that stands on no place:
    // the display starts in frame 1 and the script goes on in 3.
    EXPECT_EQ(FramesUntilDone("192"), 3);
    EXPECT_EQ(map.calls, std::vector<std::string>{"Vanish(all)"});
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 0);
    EXPECT_TRUE(hooks_.fatal.empty());

    // The name of an existing enemy unit stops the script at the command.
    MakeEnemy("a", Place("mine"));
    // Start is called directly here, so the finish mark has to be reset as FramesUntilDone would
    // do.
    mcrSLGGetPlayerUnit(1)->SetIP(0);
    Start("190 \"a\" \"\" 0 \"\" 0 3 0 3\n205 1 100\n103\n", "halting");
    Frame();
    // Taken after the first frame, when the script has already reached the refused command. Two
    // more frames must not move it.
    const std::uint32_t at = Position();
    Frame();
    Frame();
    EXPECT_EQ(Position(), at);
    EXPECT_EQ(mcrSLGGetPlayerUnit(1)->GetIP(), 0);
    EXPECT_TRUE(
        capture_.Contains(text::Cp932("指定された敵部隊名 \"a\" はすでに存在しています。")));
}

TEST_F(SlgMapShowTest, ACountedDeletionOfEveryEnemyWithoutTheMapCountsThemAll) {
    MakeEnemy("a", Place("mine"));
    MakeEnemy("b", nullptr);
    EXPECT_EQ(FramesUntilDone("192/1"), 1);
    // Both are counted, including "b", which has no place. The number has to be taken before the
    // enemies are removed.
    EXPECT_EQ(SLGCtrl().statCounterE, 2);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 0);
}

}  // namespace
}  // namespace talvenia::game::slg
