// The map's script controls that show something and wait for it (the
// announcement, the target marker, the scripted walk) on the running map,
// and the panels the player's command phase puts up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SlgMapFixture.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/VoskWriter.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgTaskBase.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/main/SlgWindows.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;

constexpr int kShownFrames = 3;

// A display child that stays a few frames and then goes, as a shown
// announcement does.
class CBriefChild final : public CWork_SlgCommon {
public:
    const char* GetClassName() const override { return "CBriefChild"; }
    int frames = 0;
};

TaskResult BriefChild(CTaskInfo* node) {
    auto* work = dynamic_cast<CBriefChild*>(node->GetWork());
    if (work == nullptr || ++work->frames < kShownFrames)
        return TaskResult::Continue;
    return SlgTaskClose(node);
}

// The stand-ins with what the map asks of the announcement, the marker,
// the marches and the panels written down.
class CWatchedDisplays final : public slgtest::CForwardingDisplays {
public:
    HRESULT ShowInfoText(CTaskInfo* parent, const char* text, std::int32_t ms) override {
        log.push_back("text " + std::string(text) + " " + std::to_string(ms));
        CBriefChild* work = nullptr;
        const HRESULT hr = MakeSlgTask(&SlgChildSlots()[slot::kInfoDraw], parent,
                                       SSlgTaskSpec{nullptr, 7402, &BriefChild}, &work);
        if (work != nullptr)
            work->frames = 0;
        return Failed(hr) ? hr : S_OK;
    }
    HRESULT ShowTargetMarker(CTaskInfo* placeDraw, CSLGPlace* place) override {
        if (placeDraw == nullptr || place == nullptr)
            return E_INVALIDARG;
        log.push_back(std::string("marker ") + place->GetName());
        markerFrames = kShownFrames;
        return S_OK;
    }
    bool IsTargetMarkerShown(CTaskInfo* placeDraw) override {
        return placeDraw != nullptr && markerFrames > 0 && markerFrames-- > 0;
    }
    HRESULT MakeUnitMove(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t mode, CSLGUnit* unit,
                         CSLGPlace* destination) override {
        if (mode == 0 && destination != nullptr)
            log.push_back(std::string("march ") + destination->GetName());
        return CForwardingDisplays::MakeUnitMove(slot, parent, mode, unit, destination);
    }
    HRESULT ShowStatePanel(CTaskInfo*, bool show, bool) override {
        log.push_back(show ? "panel" : "panel off");
        return S_OK;
    }
    HRESULT ShowReserveMarks(CTaskInfo*, CSLGUnit* unit) override {
        if (unit != nullptr)
            log.push_back(std::string("reserve ") + unit->places[kNext]->GetName());
        return S_OK;
    }
    HRESULT ShowNextPlaces(CTaskInfo*, CSLGUnit* unit) override {
        if (unit != nullptr)
            log.push_back("rings");
        return S_OK;
    }
    HRESULT ShowUnitInfo(CTaskInfo*, CSLGUnit* unit) override {
        log.push_back(unit != nullptr ? std::string("unit ") + unit->name : "unit off");
        return S_OK;
    }
    bool Saw(const std::string& entry) const {
        for (const std::string& e : log)
            if (e == entry)
                return true;
        return false;
    }
    std::vector<std::string> log;
    int markerFrames = 0;
};

class SlgScriptControlsTest : public slgtest::SlgMapFixture {
protected:
    void SetUp() override {
        SlgMapFixture::SetUp();
        SetSlgDisplays(&displays_);
        // The acting party's window stays up while nothing is pointed: its
        // sheets load on the worker.
        std::vector<fixtures::VoskMember> art;
        fixtures::AddSlgWindowArt(&art);
        for (const fixtures::VoskMember& m : art)
            WriteMember("gd", m.name, m.content);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        SetSlgDisplays(&slgtest::TestDisplays());
        SlgMapFixture::TearDown();
    }
    bool InScriptWait() {
        return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait;
    }
    void ToScriptWait(const std::string& after = "102 1000000 0\n") {
        StartOnMap(after);
        ASSERT_TRUE(Until([&] { return InScriptWait(); }, 400));
    }
    static bool Holds(const CSLGPlace* place, const CSLGUnit* unit) {
        for (const CSLGUnit* u : place->playerUnits)
            if (u == unit)
                return true;
        return false;
    }
    CWatchedDisplays displays_;
};

// The script's announcement holds the map and the script while it shows;
// both go on once it has gone, and outside the script's wait it is refused.
TEST_F(SlgScriptControlsTest, TheAnnouncementHoldsTheMapAndTheScriptWhileItShows) {
    ToScriptWait();
    ISlgMainControls& controls = SlgMainControls();
    ASSERT_EQ(controls.DrawInfoMessage(Map(), "hello", 2000), S_OK);
    EXPECT_TRUE(displays_.Saw("text hello 2000"));
    EXPECT_TRUE(controls.IsInfoMessageShown(Map()));
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_InfoMessageWait);
    EXPECT_EQ(controls.DrawInfoMessage(Map(), "again", 2000), E_FAIL) << "not in the wait";
    EXPECT_FALSE(displays_.Saw("text again 2000"));
    ASSERT_TRUE(Until([&] { return InScriptWait(); }, 20));
    EXPECT_FALSE(controls.IsInfoMessageShown(Map()));
    EXPECT_FALSE(controls.IsInfoMessageShown(nullptr));
    EXPECT_EQ(controls.DrawInfoMessage(nullptr, "x", 10), E_INVALIDARG);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// From the script: the message, then the marker on the place the camera
// flew to, each awaited before the next line runs.
TEST_F(SlgScriptControlsTest, TheScriptsMessageAndMarkerRunInTurnOnTheMap) {
    ToScriptWait("283 \"first\"\n229 \"east\"\n283 \"second\"\n102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return displays_.Saw("text second 2000"); }, 200));
    std::vector<std::string> order;
    for (const std::string& e : displays_.log)
        if (e.rfind("text", 0) == 0 || e.rfind("marker", 0) == 0)
            order.push_back(e);
    EXPECT_EQ(order,
              (std::vector<std::string>{"text first 2000", "marker east", "text second 2000"}));
    EXPECT_EQ(displays_.markerFrames, 0) << "the script waited the marker out";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgScriptControlsTest, TheMarkerGoesOnTheGivenPlaceOrWhereTheCameraLastFlew) {
    ToScriptWait();
    ISlgMainControls& controls = SlgMainControls();
    ASSERT_EQ(controls.TargetPoint(Map(), SLGPlaceCtrl().FindPlace("west")), S_OK);
    EXPECT_TRUE(displays_.Saw("marker west"));
    EXPECT_TRUE(controls.IsTargetMarkerShown(Map()));
    ASSERT_EQ(controls.MoveCamera(Map(), SLGPlaceCtrl().FindPlace("south"), 100), S_OK);
    ASSERT_EQ(controls.TargetPoint(Map(), nullptr), S_OK) << "it needs no script wait";
    EXPECT_TRUE(displays_.Saw("marker south"));
    EXPECT_EQ(controls.TargetPoint(nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数エラー"));
    EXPECT_FALSE(controls.IsTargetMarkerShown(nullptr));
}

// The walk: all the way a step at a time, or the first step only, or none
// to the unit's own place; each ends with a visit and the script's wait.
TEST_F(SlgScriptControlsTest, TheScriptedWalkReachesItsPlaceAndTheWaitEnds) {
    ToScriptWait();
    ISlgMainControls& controls = SlgMainControls();
    CSLGUnit* party = PartyOn("north");
    struct Case {
        bool all;
        const char* from;
        const char* to;
        const char* reached;
        int marches;
    };
    for (const Case& c :
         {Case{true, "north", "east", "east", 2}, Case{false, "east", "west", nullptr, 1},
          Case{true, "west", "west", "west", 0}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        CSLGPlace* from = SLGPlaceCtrl().FindPlace(c.from);
        ASSERT_EQ(party->places[kCurrent], from);
        displays_.log.clear();
        ASSERT_EQ(controls.UnitMove(Map(), c.all, party, SLGPlaceCtrl().FindPlace(c.to)), S_OK);
        EXPECT_TRUE(controls.IsAwayFromScriptWait(Map()));
        ASSERT_TRUE(Until([&] { return InScriptWait(); }, 200));
        int marches = 0;
        for (const std::string& e : displays_.log)
            marches += e.rfind("march", 0) == 0 ? 1 : 0;
        EXPECT_EQ(marches, c.marches);
        CSLGPlace* here = party->places[kCurrent];
        ASSERT_NE(here, nullptr);
        if (c.reached != nullptr)
            EXPECT_STREQ(here->GetName(), c.reached);
        else
            EXPECT_NE(here, from) << "one step on";
        EXPECT_TRUE(Holds(here, party)) << "it visits where it stopped";
        EXPECT_FALSE(Holds(from, party) && from != here);
        EXPECT_EQ(party->places[kNext], nullptr);
        EXPECT_EQ(SlgPointedUnit(), nullptr);
        EXPECT_FALSE(party->IsMarked()) << "not the acting unit";
        if (c.marches == 0)
            continue;
        // The next case starts where this one ended.
        if (c.reached == nullptr) {
            ASSERT_EQ(mcrSLGLeaveUnit(party), S_OK);
            ASSERT_EQ(mcrSLGVisitUnit(party, SLGPlaceCtrl().FindPlace("west"), 0), S_OK);
        }
    }
    CSLGPlace* north = SLGPlaceCtrl().FindPlace("north");
    Map()->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    EXPECT_EQ(controls.UnitMove(Map(), true, party, north), E_FAIL) << "not in the wait";
    EXPECT_EQ(party->places[kNext], nullptr);
    EXPECT_EQ(controls.UnitMove(Map(), true, nullptr, north), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数エラー。ＳＬＧが起動していない可能性があります。"));
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The command phase of a player unit puts up the state panel, the marks of
// a destination it is on its way to and its highlight; choosing a place
// brings the rings; the walk takes them down and the panel goes with the
// action when no player unit acts next.
TEST_F(SlgScriptControlsTest, TheCommandPhaseShowsThePanelsAndTheWalkTakesThemDown) {
    ToScriptWait();
    CSLGUnit* party = PartyOn("north");
    CSLGPlace* east = SLGPlaceCtrl().FindPlace("east");
    party->places[kNext] = east;
    SLGCtrl().SetTemporaryUnit(party);
    SLGCtrl().autoSaveFlag = 1;
    displays_.log.clear();
    Map()->SetMoveFunc(&TMvSlgMain_CommandStart, nullptr);
    Step(16);
    EXPECT_TRUE(displays_.Saw("panel"));
    EXPECT_TRUE(displays_.Saw("reserve east"));
    EXPECT_TRUE(displays_.Saw(std::string("unit ") + party->name));
    EXPECT_EQ(SlgPointedUnit(), party);

    displays_.log.clear();
    Map()->SetMoveFunc(&TMvSlgMain_DestinationStart, nullptr);
    Step(16);
    EXPECT_TRUE(displays_.Saw("rings"));

    displays_.log.clear();
    Map()->SetMoveFunc(&TMvSlgMain_AutoMoveNext, nullptr);
    Step(16);
    EXPECT_TRUE(displays_.Saw("unit off")) << "the walk erases the panels";
    ASSERT_TRUE(Until([&] { return displays_.Saw("panel off"); }, 200))
        << "no player unit acts next";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The briefing window as if its first entry were chosen at once.
HRESULT ChooseFirstTutorial(CTaskInfo**, CTaskInfo*, CBriefingDataList* list, std::int32_t,
                            std::int32_t, std::uint32_t, std::uint32_t) {
    list->m_nResult = 0;
    return S_OK;
}

// A tutorial's script runs while the map waits for the tutorial's event:
// its message and camera move are taken there, and each hands the map back
// to that wait, so the tutorial ends as a tutorial (its flag cleared, the
// turn resumed) rather than as one of the map's own events.
TEST_F(SlgScriptControlsTest, ATutorialsScriptShowsItsMessageAndMovesTheCameraOnTheMap) {
    SetBriefingWindow(&ChooseFirstTutorial);
    StartOnMap(
        "238\n234\n102 1000000 0\n"
        ":j lesson\n283 \"welcome\"\n240 \"east\" 100\n238\n");
    ToLookAround();
    ASSERT_EQ(SLGTutorial().AddTutorial("lesson", "", "First steps"), S_OK);
    const std::uint32_t flags = SLGCtrl().controlFlags;
    ASSERT_EQ(SLGSystemMenuCommand(Map(), menu_cmd::kTutorials), S_OK);
    ASSERT_TRUE(Until([&] { return displays_.Saw("text welcome 2000"); }, 100));
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_InfoMessageWait);
    EXPECT_NE(SLGCtrl().controlFlags & 0x10000u, 0u) << "still the tutorial's event";
    ASSERT_TRUE(Until([&] { return Map()->GetMoveFunc() == &TMvSlgMain_PlayerIdle; }, 400));
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], 300.0f) << "the camera flew to the east";
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[2], 0.0f);
    EXPECT_EQ(SLGCtrl().controlFlags, flags);
    EXPECT_EQ(MapWork()->m_bEventRunning, 0u);
    EXPECT_FALSE(Logged("メッセージウエイト状態でない"));
    EXPECT_TRUE(hooks_.fatal.empty());
    SetBriefingWindow(nullptr);
}

}  // namespace

}  // namespace talvenia::game::slg
