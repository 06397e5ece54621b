// The map's turn loop on a bare main-task node over the fixture's map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SlgTurnFixture.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/battle/logic/Battle.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/main/SlgBattle.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgOps.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/input/Input.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using slgtest::kEnemyOwner;

// Runs the map's turn procedures one at a time on a bare task node and checks the model, the
// displays' calls and the procedure that is installed next. Run installs a procedure and runs it
// at once, Frame runs whatever is installed now, and Move tells which one that is. The model, the
// child slots, the pointed unit and place, the displays and the system settings are global, so a
// test that swaps or changes them has to put them back. The tick, yield and gauge tests call plain
// functions and need no node.
class SlgTurnTest : public slgtest::SlgTurnFixture {};

// What bringing the panels back asks of the displays, in turn.
class CPanelDisplays final : public slgtest::CForwardingDisplays {
public:
    HRESULT ShowStatePanel(CTaskInfo*, bool show, bool) override {
        return Note(show, "state panel");
    }
    HRESULT ShowGauge(CTaskInfo*, bool show, bool) override { return Note(show, "gauge"); }
    HRESULT MakeCompass(CTaskInfo*) override { return Note(true, "make compass"); }
    HRESULT ShowCompass() override { return Note(true, "compass"); }
    HRESULT HideCompass() override { return Note(false, "compass"); }
    HRESULT KillCompass() override { return Note(true, "end compass"); }

    std::vector<std::string> log;

private:
    // A false show puts "hide " in front of the name. Ending the compass passes true with its own
    // wording, so "end compass" and "hide compass" stay apart in the log.
    HRESULT Note(bool show, const char* what) {
        log.push_back(std::string(show ? "" : "hide ") + what);
        return S_OK;
    }
};

// The panels come back with the compass as the settings now want it: made
// when missing, hidden until the camera turns or shown, or ended; the state
// panel only for a player unit, the gauge only when missing.
TEST_F(SlgTurnTest, BringingThePanelsBackSetsTheCompassAsTheSettingsSay) {
    CPanelDisplays displays;
    SetSlgDisplays(&displays);
    CSLGUnit* party = Party(1, P("A"));
    CSLGUnit* enemy = Enemy(P("C"));
    using Log = std::vector<std::string>;
    struct Case {
        const char* what;
        CSLGUnit* acting;
        // statePanel and gauge are the arguments of the call, show and onlyRotated the two compass
        // settings, and compassThere says whether the compass slot is filled beforehand.
        bool statePanel, gauge, compassThere, show, onlyRotated;
        Log log;
    } cases[] = {
        {"a player unit, only while turning",
         party,
         true,
         true,
         false,
         true,
         true,
         {"state panel", "gauge", "make compass", "hide compass"}},
        {"an enemy, always shown", enemy, true, false, true, true, false, {"compass"}},
        {"switched off", nullptr, false, true, true, false, false, {"gauge", "end compass"}},
        {"off and missing", party, false, false, false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        displays.log.clear();
        Act(c.acting, nullptr);
        // A bare task in the slot is enough to count as an existing compass. The recording
        // displays neither fill nor empty the slot, so the test releases the task and clears the
        // slot after each row.
        CTaskInfo* compass = c.compassThere
                                 ? engine::CreateTask(&SlgChildSlots()[slot::kCompass], "compass")
                                 : nullptr;
        engine::g_SystemInf.SetSlgShowAzimuth(c.show);
        engine::g_SystemInf.SetSlgAzimuthOnlyRotated(c.onlyRotated);
        EXPECT_EQ(SLGRecoverInfoPanels(node_, c.statePanel, c.gauge), S_OK);
        EXPECT_EQ(displays.log, c.log);
        if (compass != nullptr)
            engine::ReleaseTask(compass, SRCLOC);
        SlgChildSlots()[slot::kCompass] = nullptr;
    }

    // The phase decision brings them back (0, 1).
    displays.log.clear();
    // Without an acting unit the state panel has nobody to show, so the log holds the gauge and
    // the compass calls and no state panel.
    Act(nullptr, nullptr);
    engine::g_SystemInf.SetSlgShowAzimuth(true);
    engine::g_SystemInf.SetSlgAzimuthOnlyRotated(true);
    Run(&TMvSlgMain_PhaseDecision);
    EXPECT_EQ(displays.log, (Log{"gauge", "make compass", "hide compass"}));
    // The displays object is local, so the global must let go of it before the test returns.
    SetSlgDisplays(&slgtest::TestDisplays());
    engine::g_SystemInf.SetSlgShowAzimuth(true);
}

// The mission information's event runs with the panels erased; once the
// story is done they come back with the compass, and the turn goes on.
TEST_F(SlgTurnTest, TheMissionInformationErasesThePanelsForItsEventAndBringsThemBack) {
    CPanelDisplays displays;
    SetSlgDisplays(&displays);
    Act(Party(1, P("A")), nullptr);
    SLGTutorial().SetMissionInfo("info", "mission");
    SlgPointedPlace() = P("B");
    CTaskInfo* compass = engine::CreateTask(&SlgChildSlots()[slot::kCompass], "compass");
    // Installed without being run: it is the procedure the event has to come back to, as the last
    // check on Move confirms.
    node_->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    ASSERT_EQ(SLGSystemMenuCommand(node_, menu_cmd::kMissionInfo), S_OK);
    EXPECT_EQ(SlgPointedPlace(), nullptr) << "erased for the event";
    EXPECT_EQ(displays.log, std::vector<std::string>{"end compass"}) << "the compass too";
    // The recorded end of the compass leaves its task standing. Releasing it and clearing the slot
    // gives the return a missing compass, which is why "make compass" is expected below.
    engine::ReleaseTask(compass, SRCLOC);
    SlgChildSlots()[slot::kCompass] = nullptr;
    // This control flag is set while the mission information's event is under way and is clear
    // again once the panels are back.
    EXPECT_NE(SLGCtrl().controlFlags & 0x20000u, 0u);
    displays.log.clear();
    Frame();
    EXPECT_TRUE(displays.log.empty()) << "while the story runs it";
    // No story runs in this test, so its end is played by clearing the flag by hand. The frame
    // before shows that nothing comes back while the flag is still set.
    work_->m_bEventRunning = 0;
    Frame();
    EXPECT_EQ(displays.log,
              (std::vector<std::string>{"state panel", "gauge", "make compass", "hide compass"}));
    EXPECT_EQ(SLGCtrl().controlFlags & 0x20000u, 0u);
    EXPECT_EQ(Move(), &TMvSlgMain_PlayerIdle);
    SLGTutorial().Clear();
    SetSlgDisplays(&slgtest::TestDisplays());
}

// ---- time ---------------------------------------------------------------------

TEST(SlgTurnTicks, WholeTicksComeOutAndTheRestStays) {
    // The rows work out to 66 ms a tick: 1000 ms gives 15 ticks (990 ms) with 10 left over, and 10
    // + 122 = 132 gives two with nothing left. The remainder carries into the next call, so uneven
    // frame times lose no time.
    struct Case {
        std::uint32_t before, ms, ticks, after;
    };
    for (const Case& c : {Case{0, 1000, 15, 10}, Case{0, 4000, 60, 40}, Case{0, 65, 0, 65},
                          Case{65, 1, 1, 0}, Case{10, 122, 2, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.before << " + " << c.ms);
        std::uint32_t remainder = c.before;
        EXPECT_EQ(SlgTakeTicks(&remainder, c.ms), c.ticks);
        EXPECT_EQ(remainder, c.after);
    }
}

TEST_F(SlgTurnTest, AUnitReadyOnTheSecondTickDropsTheThirdAndThePlayerGoesFirst) {
    CSLGUnit* party = Party(1, P("A"));
    CSLGUnit* enemy = Enemy(P("C"));
    enemy->roles[0]->SetIp(10);
    // From 980 the unit reaches 990 on the first tick and 1000, the ready mark, on the second. The
    // enemy gets the same numbers, so both become ready on the same tick and the choice of side is
    // really tested.
    party->SetIP(1000 - 2 * 10);  // each tick adds the members' mean IP, 10
    enemy->SetIP(1000 - 2 * 10);
    // Nobody is ready at 980, so the turn advance has to count ticks before it can find a unit.
    EXPECT_EQ(SlgFindReadyUnit(), nullptr);
    work_->m_nTickMs = 3 * kTickMs;  // three ticks due in this frame
    const int turns = SLGCtrl().turnCount;
    Run(&TMvSlgMain_TurnAdvance);
    EXPECT_EQ(SLGCtrl().turnCount, turns + 2) << "the third tick is dropped";
    EXPECT_EQ(SLGCtrl().temporaryUnit, party) << "the player's side first";
    EXPECT_TRUE(party->IsMarked());
}

TEST_F(SlgTurnTest, WithNothingDueTimeGoesOnAndAnEmptyStackAtTheRunFails) {
    // With no acting unit, no event due and no mission-start view, the phase decision falls
    // through to letting time pass.
    Run(&TMvSlgMain_PhaseDecision);
    EXPECT_EQ(Move(), &TMvSlgMain_TurnAdvance);
    capture_.Clear();
    // Running the next event is right only after something was pushed; on an empty stack the
    // procedure logs the reason and ends in an error.
    EXPECT_EQ(Run(&TMvSlgMain_RunNextEvent), TaskResult::Error);
    EXPECT_TRUE(Logged("実行すべきイベントが存在しません。"));
}

// An event clears the map's pointing first: the pointed unit and place are
// forgotten (their panels end with them), and the compass stays.
TEST_F(SlgTurnTest, RunningAnEventErasesThePanelsButKeepsTheCompass) {
    CPanelDisplays displays;
    SetSlgDisplays(&displays);
    // Both pointers are set by hand so that their clearing by the event can be seen.
    SlgPointedUnit() = Party(1, P("A"));
    SlgPointedPlace() = P("B");
    CTaskInfo* compass = engine::CreateTask(&SlgChildSlots()[slot::kCompass], "compass");
    // The record goes straight onto the stack, which takes ownership of it through the unique_ptr.
    auto record = std::make_unique<SSLGEventStackInf>();
    record->kind = eventbit::kWaitList | eventbit::kITList;
    std::snprintf(record->key, sizeof record->key, "%s", "due");
    ASSERT_EQ(SLGEventStack().PushLoaded(std::move(record)), S_OK);
    EXPECT_EQ(Run(&TMvSlgMain_RunNextEvent), TaskResult::Continue);
    EXPECT_EQ(Move(), &TMvSlgMain_EventWait);
    EXPECT_EQ(SlgPointedUnit(), nullptr);
    EXPECT_EQ(SlgPointedPlace(), nullptr);
    EXPECT_EQ(displays.log, std::vector<std::string>{}) << "the compass is left alone";
    // The stack is global: a record left on it would still be due in the next test.
    SLGEventStack().ClearAll();
    engine::ReleaseTask(compass, SRCLOC);
    SlgChildSlots()[slot::kCompass] = nullptr;
    SetSlgDisplays(&slgtest::TestDisplays());
}

TEST_F(SlgTurnTest, AfterAnEventThePostBitsResumeAndTheEventKindStays) {
    // The flags add up to 0x1004C. The mask 0x130036 takes out 0x10000 and 0x4, which leaves 0x48.
    SLGCtrl().controlFlags = 0x10000 | 0x8 | 0x4 | 0x40;
    Run(&TMvSlgMain_AfterEvent);
    EXPECT_EQ(SLGCtrl().controlFlags, 0x8u | 0x40u) << "mask 0x130036 cleared, 0x8 kept";
    EXPECT_EQ(Move(), &TMvSlgMain_TurnAdvance) << "no player unit: the phase decision";
}

TEST_F(SlgTurnTest, MissionStartZeroesTheSixPartiesBeforeTheEvent) {
    // Each party gets a different value above zero, 301 to 306, so a party that was skipped shows
    // up by its number.
    for (int n = 1; n <= kPartyCount; ++n)
        mcrSLGGetPlayerUnit(n)->SetIP(300 + n);
    SLGCtrl().missionStartView = 1;
    Run(&TMvSlgMain_PhaseDecision);
    EXPECT_EQ(Move(), &TMvSlgMain_ViewMode);
    // The start leaves the event marked as running and the node waiting for it, with the parties'
    // IP already at zero by then.
    Run(&TMvSlgMain_MissionStart);
    for (int n = 1; n <= kPartyCount; ++n)
        EXPECT_EQ(mcrSLGGetPlayerUnit(n)->GetIP(), 0) << n;
    EXPECT_EQ(work_->m_bEventRunning, 1u);
    EXPECT_EQ(Move(), &TMvSlgMain_EventWait);
}

// The pointing checks of a frame of free look: a place within 16 pixels of
// its screen point is pointed (and is what the clicks take) and the cursor
// snaps onto it as the settings say; with only-destinations only a place
// the acting unit may go to next counts, and none while a unit is pointed,
// whose mark the cursor snaps to the centre of. A snap made while keys move
// the cursor holds it, and free look waits meanwhile.
TEST_F(SlgTurnTest, ThePointingChecksPickWithinSixteenPixelsAndSnapTheCursor) {
    // The five places stand in one row at y 300, at x 100, 250, 400, 550 and 700. That is far
    // enough apart that no cursor position lies within 16 pixels of two of them.
    for (int i = 0; i < SLGPlaceCtrl().GetPlaceCount(); ++i) {
        CSLGPlace& p = SLGPlaceCtrl().GetPlaces()[i];
        p.screenPos[0] = 100 + 150 * i;
        p.screenPos[1] = 300;
        p.inFront = 1;
    }
    const lib::CInputPlus& input = lib::GlobalInput();
    // Marks the virtual cursor as valid, puts it at the given point and runs the check for places.
    // The result is the global pointed place, so it also shows what a click would take.
    const auto pointAt = [&](float x, float y, bool only) {
        SlgCursor().valid = true;
        SetCursorPosVirtual(x, y);
        EXPECT_EQ(CheckPlaceOnMouse(node_, *work_, only), S_OK);
        return SlgPointedPlace();
    };
    CSLGUnit* party = Party(1, P("A"));
    Act(party, nullptr);
    struct Case {
        const char* what;
        float x;
        bool snap, only;
        const char* pointed;
        // Where the mouse ends: on the place's own x after a snap, otherwise where it was put. For
        // example 254 is 4 pixels from B and snaps to 250.
        std::int32_t mouseX;
    } cases[] = {
        {"at 16 px", 116, true, false, "A", 100},
        {"at 17 px", 117, true, false, nullptr, 117},
        {"no snap", 110, false, false, "A", 110},
        {"its own place is no destination", 100, true, true, nullptr, 100},
        {"a linked place is", 254, true, true, "B", 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so that a place found by the row before can't pass for a new
        // result.
        SlgPointedPlace() = nullptr;
        engine::g_SystemInf.SetSlgSnapMouse(c.snap);
        EXPECT_EQ(pointAt(c.x, 300, c.only), c.pointed != nullptr ? P(c.pointed) : nullptr);
        EXPECT_EQ(input.MouseX(), c.mouseX);
    }
    engine::g_SystemInf.SetSlgSnapMouse(true);

    // On the party's mark: the unit, not its place.
    party->stationing.value = 1;
    party->stationing.x = 90;
    party->stationing.y = 280;
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_EQ(SlgUnitMarkSize(&w, &h, party), S_OK);
    for (const bool noSnap : {false, true}) {
        SCOPED_TRACE(noSnap ? "no snap to units" : "snap to units");
        // Drops the unit pointed in the pass before, so the check has to find it again.
        ASSERT_EQ(DrawUnitInfoWnd(node_, nullptr), S_OK);
        engine::g_SystemInf.SetSlgNoSnapToUnit(noSnap);
        SetCursorPosVirtual(92, 282);
        EXPECT_EQ(CheckUnitOnMouse(node_, *work_), S_OK);
        EXPECT_EQ(SlgPointedUnit(), party);
        // The snap goes to the mark's left edge plus half its width; with the setting on, the
        // cursor stays at 92.
        EXPECT_EQ(input.MouseX(), noSnap ? 92 : 90 + w / 2);
        EXPECT_EQ(pointAt(92, 282, false), nullptr) << "no place under a pointed unit";
    }
    engine::g_SystemInf.SetSlgNoSnapToUnit(false);
    // A unit still pointed would keep the place check below from finding anything.
    ASSERT_EQ(DrawUnitInfoWnd(node_, nullptr), S_OK);

    // Keys moved the cursor: the snap stays in their band and holds.
    SLGPlaceCtrl().GetPlaces()[4].screenPos[0] = 10;
    // Place E now stands at x 10, outside the band that key movement may use.
    SlgCursor().byKeys = true;
    EXPECT_EQ(pointAt(10, 300, false), P("E"));
    // The place is at 10 but the cursor stops at 19, the edge of the band.
    EXPECT_EQ(input.MouseX(), 19);
    EXPECT_TRUE(SlgSnapPending());
    // The cursor is moved onto B, yet with the snap pending free look leaves E pointed and the
    // cursor returns to 19.
    SetCursorPosVirtual(250, 300);
    EXPECT_EQ(mcrFreeCamera(node_, false, true, true), S_OK);
    EXPECT_EQ(SlgPointedPlace(), P("E")) << "held: nothing pointed anew";
    EXPECT_EQ(input.MouseX(), 19);
    // The cursor state is global; without the reset the key flag and the held snap would reach
    // later tests.
    SlgCursor() = SVirtualCursor{};
}

// The banner's task stands in its slot; its end is recorded.
class CBannerDisplays final : public slgtest::CForwardingDisplays {
public:
    HRESULT MakeWarningString(CTaskInfo** slot, CTaskInfo* parent, const char* text1,
                              const char* text2) override {
        log.push_back(std::string("make ") + text1 + " / " + text2);
        // A real task has to stand in the slot, because the slot is where a second phase decision
        // can see that the banner is already up.
        return parent != nullptr && engine::CreateTask(slot, "banner") != nullptr ? S_OK : E_FAIL;
    }
    HRESULT KillWarningString(CTaskInfo* banner) override {
        log.push_back("kill");
        // Releasing the task and clearing the slot go together, or the slot would keep a pointer
        // to a task that is gone.
        engine::ReleaseTask(banner, SRCLOC);
        SlgChildSlots()[slot::kWarning] = nullptr;
        return S_OK;
    }
    std::vector<std::string> log;
};

// The mission-start view puts up the banner with the script's two texts,
// once however often the phase decision comes back to the view; the
// mission's start ends it, and so does a phase decision once the view is off.
TEST_F(SlgTurnTest, TheMissionStartViewShowsTheBannerOnceAndTheMissionEndsIt) {
    using Log = std::vector<std::string>;
    CBannerDisplays displays;
    SetSlgDisplays(&displays);
    // Puts the map's own controls in place, so that the two texts arrive the way a script hands
    // them over.
    InstallSlgMainControls();
    ASSERT_EQ(SlgMainControls().SetViewModeText(node_, "Mission 1", "Take the fort"), S_OK);
    SLGCtrl().missionStartView = 1;
    Run(&TMvSlgMain_PhaseDecision);
    EXPECT_EQ(Move(), &TMvSlgMain_ViewMode);
    EXPECT_NE(GetChildTask(slot::kWarning), nullptr);
    // The view is still on and the banner stands, so the log must not grow by a second "make".
    Run(&TMvSlgMain_PhaseDecision);
    EXPECT_EQ(displays.log, Log{"make Mission 1 / Take the fort"}) << "made once";
    Run(&TMvSlgMain_MissionStart);
    EXPECT_EQ(displays.log, (Log{"make Mission 1 / Take the fort", "kill"}));
    EXPECT_EQ(GetChildTask(slot::kWarning), nullptr);

    displays.log.clear();
    SLGCtrl().missionStartView = 1;
    Run(&TMvSlgMain_PhaseDecision);
    SLGCtrl().missionStartView = 0;
    // The mission start above left this flag set. It is cleared so that the phase decision doesn't
    // find an event still running.
    work_->m_bEventRunning = 0;
    Run(&TMvSlgMain_PhaseDecision);
    EXPECT_EQ(displays.log, (Log{"make Mission 1 / Take the fort", "kill"})) << "the view is off";
    EXPECT_EQ(GetChildTask(slot::kWarning), nullptr);
    SetSlgDisplays(&slgtest::TestDisplays());
}

TEST_F(SlgTurnTest, AnEnemyAmongOpponentsAsksNoAIAndTheFastWaitGoesStraightToItsBattle) {
    CSLGUnit* party = Party(1, P("C"));
    CSLGUnit* enemy = Enemy(P("C"), 50, 1000);
    // The party has no IP and the enemy has 1000, so the enemy is the unit that is ready to act.
    party->SetIP(0);
    Run(&TMvSlgMain_UnitStep);
    EXPECT_EQ(SLGCtrl().moveTargetPlace, P("C")) << "its own place";
    EXPECT_EQ(Move(), &TMvSlgMain_CameraMove) << "the camera goes to it first";

    // With the fast wait on, the same step skips the camera flight and goes directly to the battle
    // choice. The setting is switched off right after the run because it outlives the test.
    g_SystemInf.SetSlgFastEnemyWait(true);
    Run(&TMvSlgMain_UnitStep);
    g_SystemInf.SetSlgFastEnemyWait(false);
    EXPECT_EQ(Move(), &TMvSlgMain_BattleChoice) << "the party there chooses its defender";
    EXPECT_NE(GetChildTask(slot::kUnitInfoWnd), nullptr);
    EXPECT_EQ(SLGCtrl().battlePartner, enemy);
}

// ---- the player's command phase ---------------------------------------------------

TEST_F(SlgTurnTest, TheAutoSaveRunsOncePerActingUnit) {
    CSLGUnit* party = Party(1, P("A"));
    SLGCtrl().SetTemporaryUnit(party);
    (void)engine::DeleteLocalSave(kAutoSaveSlot);
    Run(&TMvSlgMain_CommandStart);
    EXPECT_NE(engine::GetLocalSaveAttributes(kAutoSaveSlot), os::kInvalidFileAttributes);
    EXPECT_EQ(SLGCtrl().autoSaveFlag, 1);
    // With the file deleted, a second save would create it again, so its absence after the next
    // command start proves that none was made.
    ASSERT_TRUE(engine::DeleteLocalSave(kAutoSaveSlot));
    Run(&TMvSlgMain_CommandStart);  // back after a screen
    EXPECT_EQ(engine::GetLocalSaveAttributes(kAutoSaveSlot), os::kInvalidFileAttributes);
    // Handing the turn on clears the flag, which is what allows the next unit's command start to
    // save.
    Run(&TMvSlgMain_NextUnit);
    EXPECT_EQ(SLGCtrl().autoSaveFlag, 0) << "the next acting unit saves again";
}

TEST_F(SlgTurnTest, AClickOnTheActingUnitAmongTheOtherSideOrdersItToStay) {
    CSLGUnit* party = Party(1, P("B"));
    (void)Enemy(P("B"));
    // With an enemy in the same place, the click counts as an order to stay: the target becomes
    // the unit's own place and no destination is asked for.
    party->SetIP(2000);
    Act(party, nullptr);
    Run(&TMvSlgMain_UnitClick);
    EXPECT_EQ(SLGCtrl().moveTargetPlace, P("B")) << "its own place";
    EXPECT_NE(Move(), &TMvSlgMain_DestinationChoice);
}

TEST_F(SlgTurnTest, AMenuClosedWithoutChoiceLeavesTheOrderOpenAndAClickOnTheUnitReopensIt) {
    CSLGUnit* party = Party(1, P("A"));
    Act(party, nullptr);
    // A command of 0 stands for a menu closed without a choice.
    work_->m_nMenuCommand = 0;
    Run(&TMvSlgMain_UnitCommandDispatch);
    EXPECT_EQ(Move(), &TMvSlgMain_PlayerIdle);
    EXPECT_EQ(SLGCtrl().temporaryUnit, party) << "still the acting unit";
    EXPECT_EQ(SLGCtrl().moveTargetPlace, nullptr) << "no order given";
    // The flag alone decides what the same click does: set, it opens the command menu again;
    // clear, it leads to the choice of a destination.
    party->SetFlag(unitbit::kOrderPending, true);
    Run(&TMvSlgMain_UnitClick);
    EXPECT_EQ(Move(), &TMvSlgMain_UnitCommandMenu) << "an order pending: its menu again";
    party->SetFlag(unitbit::kOrderPending, false);
    Run(&TMvSlgMain_UnitClick);
    EXPECT_EQ(Move(), &TMvSlgMain_DestinationChoice) << "else straight to a destination";
}

// A flight to the place the camera last flew to stands at once; a command
// menu closed without a choice and an event run forget that place (the
// player may have scrolled away since), so the next flight there flies.
TEST_F(SlgTurnTest, AClosedMenuOrAnEventLetsTheNextFlightToTheLastPlaceFly) {
    CSLGUnit* party = Party(1, P("A"));
    struct Case {
        const char* name;
        // What happens between the two flights to B; flies says whether the second one then needs
        // a running counter.
        std::function<void()> between;
        bool flies;
    };
    const Case cases[] = {
        {"nothing between", [] {}, false},
        {"the menu closed",
         [&] {
             work_->m_nMenuCommand = 0;
             Run(&TMvSlgMain_UnitCommandDispatch);
         },
         true},
        {"an event run",
         [&] {
             auto record = std::make_unique<SSLGEventStackInf>();
             record->kind = eventbit::kWaitList | eventbit::kITList;
             std::snprintf(record->key, sizeof record->key, "%s", "due");
             ASSERT_EQ(SLGEventStack().PushLoaded(std::move(record)), S_OK);
             EXPECT_EQ(Run(&TMvSlgMain_RunNextEvent), TaskResult::Continue);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act(party, nullptr);
        ASSERT_EQ(InitCameraCounter(*work_, P("B"), 100, false), S_OK);
        // Moves the view off B without touching the remembered place. In the first row B is still
        // remembered, so the second flight ends at once although the view is elsewhere.
        SLGCtrl().cameraTarget[0] = -5000.0f;  // scrolled away
        c.between();
        ASSERT_EQ(InitCameraCounter(*work_, P("B"), 100, true), S_OK);
        EXPECT_EQ(IsCameraCounterRunning(), c.flies);
        // The event row leaves its record on the global stack; the other rows have nothing there
        // to remove.
        SLGEventStack().ClearAll();
    }
}

// ---- the camera in the turn ------------------------------------------------------

// The frames' times come from the fixture's clock.
class SlgTurnCameraTest : public SlgTurnTest {
protected:
    void SetUp() override {
        SlgTurnTest::SetUp();
        // The camera remembers its last flight globally, so a flight to the same place in an
        // earlier test would otherwise finish at once here.
        ResetSlgCamera();
        lib::TheFrameTimer().SetClock(&FlightClock);
        // A tick of zero makes the frame timer take up the new clock, so the first real tick is
        // measured from the fixture's time.
        Tick(0);
    }
    void TearDown() override {
        // The held keys go first and the clock is given back before the base class releases the
        // node.
        skip_.held = 0;
        lib::TheFrameTimer().SetClock(nullptr);
        ResetSlgCamera();
        SlgTurnTest::TearDown();
    }
    static void Tick(std::uint32_t ms) { FlightTick(ms); }
    // Frames of ms until the move function is no longer proc (at most limit).
    int RunWhile(engine::TaskFunc proc, std::uint32_t ms, int limit = 40) {
        int frames = 0;
        // The limit keeps a procedure that doesn't hand over from looping for good. The frame
        // count is returned because callers use it to check how long a move took.
        while (Move() == proc && frames < limit) {
            Tick(ms);
            EXPECT_EQ(Frame(), TaskResult::Continue);
            ++frames;
        }
        return frames;
    }
    static std::pair<float, float> Target() {
        return {SLGCtrl().cameraTarget[0], SLGCtrl().cameraTarget[2]};
    }
};

// Each way the map hands a unit or a place to the player flies the camera
// there over half a second before it goes on: framings 300 ms apart differ
// and the flight ends on the place.
TEST_F(SlgTurnCameraTest, TheCameraFliesToTheActingUnitBeforeItActs) {
    CSLGUnit* party = Party(1, P("A"));
    P("A")->point->position[0] = 600.0f;
    P("A")->point->position[2] = -400.0f;
    struct Case {
        const char* name;
        engine::TaskFunc start, follow;
    };
    const Case cases[] = {
        {"the unit step", &TMvSlgMain_UnitStep, &TMvSlgMain_UnitStepDispatch},
        {"the walk start", &TMvSlgMain_WalkStart, &TMvSlgMain_Walk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the origin before each row, otherwise the second flight would start on the place
        // it has to reach.
        SLGCtrl().cameraTarget[0] = SLGCtrl().cameraTarget[2] = 0.0f;
        party->SetIP(5000);
        Act(party, P("B"));
        ASSERT_EQ(Run(c.start), TaskResult::Continue);
        ASSERT_EQ(Move(), &TMvSlgMain_CameraMove);
        // The flight carries its follow-up as the node's next move function, so that procedure
        // starts when the flight is over.
        EXPECT_EQ(node_->GetNextMoveFunc(), c.follow);
        Tick(50);
        ASSERT_EQ(Frame(), TaskResult::Continue);
        const auto early = Target();
        // Six frames of 50 ms put the second look at the target 300 ms after the first one.
        for (int i = 0; i < 6; ++i) {
            Tick(50);
            ASSERT_EQ(Frame(), TaskResult::Continue);
        }
        EXPECT_NE(Target(), early) << "still flying 300 ms later";
        // 350 ms have been flown by now. The remaining 150 ms take three frames, and one more is
        // allowed for the handover.
        EXPECT_LE(RunWhile(&TMvSlgMain_CameraMove, 50), 4) << "500 ms in all";
        EXPECT_EQ(Move(), c.follow);
        EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], 600.0f);
        EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[2], -400.0f);
    }
}

// A look-at point that left the allowed area: the notice, a fade out, the
// camera on the default place, a fade in, back to where the player was.
TEST_F(SlgTurnCameraTest, ACameraOutsideTheAllowedAreaIsBroughtBackAfterTheNotice) {
    CSLGUnit* party = Party(1, P("A"));
    work_->m_pNode = node_;  // the notice's parent
    SLGCtrl().defaultPlace = P("E");
    P("E")->point->position[0] = 40.0f;
    Act(party, nullptr);
    // One unit inside the margin and one unit outside, measured from the default place at x 40, so
    // the limit itself is tested from both sides.
    float inside[3] = {40.0f + kCameraAreaMargin - 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(CheckCameraPosition(inside), S_OK);
    float outside[3] = {40.0f + kCameraAreaMargin + 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(CheckCameraPosition(outside), S_FALSE);
    // Puts the camera's look-at point outside the area; the idle procedure then finds it there and
    // starts the way back.
    std::copy(outside, outside + 3, SLGCtrl().cameraTarget);

    ASSERT_EQ(Run(&TMvSlgMain_PlayerIdle), TaskResult::Continue);
    EXPECT_EQ(Move(), &TMvSlgMain_CameraResetNotice);
    ASSERT_EQ(Frame(), TaskResult::Continue);
    EXPECT_NE(GetChildTask(slot::kDialog), nullptr) << "the notice";
    EXPECT_EQ(Move(), &TMvSlgMain_CameraResetFade);
    // The dialog is still open, so a frame must change nothing; the fade begins once it has been
    // answered.
    ASSERT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Move(), &TMvSlgMain_CameraResetFade) << "waits for the notice";
    AnswerQuestion(1);
    ASSERT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Move(), &TMvSlgMain_FilterWait);
    EXPECT_EQ(node_->GetNextMoveFunc(), &TMvSlgMain_CameraResetApply);
    skip_.held = camkey::kFastForward;  // the fades cut short (no task runs them here)
    RunWhile(&TMvSlgMain_FilterWait, 100);
    ASSERT_EQ(Move(), &TMvSlgMain_CameraResetApply);
    // The camera is moved while the picture is faded out, so the jump to the default place can't
    // be seen.
    ASSERT_EQ(Frame(), TaskResult::Continue);
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], 40.0f) << "on the default place";
    EXPECT_EQ(node_->GetNextMoveFunc(), &TMvSlgMain_PlayerIdle);
    RunWhile(&TMvSlgMain_FilterWait, 100);
    EXPECT_EQ(Move(), &TMvSlgMain_PlayerIdle);
}

// "カメラを初期位置に戻す" held turns the camera back to its default in
// 400 ms, from the look-around and from the mission-start view; at the
// default it does nothing.
TEST_F(SlgTurnCameraTest, TheResetKeyTurnsTheCameraBackWhereThePlayerLooksAround) {
    CSLGUnit* party = Party(1, P("A"));
    Act(party, nullptr);
    struct Case {
        // proc is where the key is pressed, step the procedure that turns the camera, and back the
        // one it must return to.
        engine::TaskFunc proc, step, back;
    };
    for (const Case& c :
         {Case{&TMvSlgMain_PlayerIdle, &TMvSlgMain_CameraResetStep, &TMvSlgMain_PlayerIdle},
          Case{&TMvSlgMain_ViewMode, &TMvSlgMain_CameraResetStepNext, &TMvSlgMain_ViewMode}}) {
        // Angle and distance are both moved away from their defaults; otherwise the key would find
        // nothing to turn.
        SLGCtrl().cameraAngles[1] = 250.0f;
        SLGCtrl().cameraDistance = 1200.0f;
        skip_.held = camkey::kReset;
        ASSERT_EQ(Run(c.proc), TaskResult::Continue);
        ASSERT_EQ(Move(), c.step);
        // 400 ms in frames of 100 ms make exactly four frames.
        EXPECT_EQ(RunWhile(c.step, 100), 4);
        EXPECT_EQ(Move(), c.back);
        EXPECT_FLOAT_EQ(SLGCtrl().cameraAngles[1], kCameraDefaultYaw);
        EXPECT_FLOAT_EQ(SLGCtrl().cameraDistance, CameraDefaultDistance());
        // The key is still held here, so this frame shows that a camera already at its default
        // doesn't start another turn.
        Tick(100);
        ASSERT_EQ(Frame(), TaskResult::Continue);
        EXPECT_EQ(Move(), c.back) << "nothing to turn";
        skip_.held = 0;
    }
}

// A loaded map's links come from its scene without their marks: the set-up
// closes again the roads the loaded places hold closed, so their markers show.
TEST_F(SlgTurnTest, TheSetUpMarksTheRoadsTheLoadedPlacesHoldClosed) {
    ASSERT_EQ(SLGPlaceRouteProtection(true, P("A"), P("B")), S_OK);
    SSLGNode* link = nullptr;
    // Looks for the link that closing the road has marked. Entries can be empty, so each one is
    // checked before its flags are read.
    for (SSLGNode* node : P("A")->point->links)
        if (node != nullptr && (static_cast<std::uint32_t>(node->linkFlags) & kLinkBlockedBit) != 0)
            link = node;
    ASSERT_NE(link, nullptr);
    // Takes away just the mark on the link. The places still hold the road as closed, and from
    // that the set-up has to restore the bit.
    link->linkFlags = 0;  // as the scene's reload leaves it
    work_->m_pNode = node_;
    ASSERT_NE(Run(&TMvSlgMain_SetupMap), TaskResult::Error);
    EXPECT_NE(static_cast<std::uint32_t>(link->linkFlags) & kLinkBlockedBit, 0u);
}

TEST_F(SlgTurnTest, WithTheDeveloperFlagKeyThreeMovesPartyThreeToThePointedPlace) {
    CSLGUnit* party = Party(3, P("A"));
    SetSlgDeveloperMode(true);
    SlgPointedPlace() = P("D");
    work_->SetReturnProcs(&TMvSlgMain_PlayerIdle, nullptr);
    // Latching the key and then updating the input makes it count as pressed in this frame. The
    // input is global, so it is reset right after the run.
    lib::GlobalInput().LatchKey('3');
    lib::GlobalInput().Update(true, false, 16);
    Run(&TMvSlgMain_PlaceMenu);
    lib::ResetInputState();
    // D has no road to A, so this is a direct transfer and not a walk.
    EXPECT_EQ(party->places[kCurrent], P("D"));
    EXPECT_EQ(P("A")->playerUnits[0], nullptr) << "it left its place";
    EXPECT_EQ(Move(), &TMvSlgMain_PlayerIdle) << "no menu: back to the look-around";
}

// ---- moves, visits and captures ------------------------------------------------------

TEST_F(SlgTurnTest, ANeighbourIsWalkedToAndADistantPlaceBecomesTheNextAvoidingTheOtherSide) {
    CSLGUnit* party = Party(1, P("A"));
    Act(party, nullptr);
    // B is one road away from A, so it becomes the move target at once and no long-range
    // destination is kept.
    SlgPointedPlace() = P("B");
    Run(&TMvSlgMain_DestinationChosen);
    EXPECT_EQ(SLGCtrl().moveTargetPlace, P("B"));
    EXPECT_EQ(party->places[kNext], nullptr);

    SLGCtrl().moveTargetPlace = nullptr;
    (void)Enemy(P("E"));
    // The short way from A to D runs through E, where an enemy now stands. The route becomes A, B,
    // C, D, so its first step is B.
    SlgPointedPlace() = P("D");
    Run(&TMvSlgMain_DestinationChosen);
    EXPECT_EQ(party->places[kNext], P("D")) << "the long-range destination";
    EXPECT_EQ(SLGCtrl().moveTargetPlace, P("B")) << "the long way: an enemy unit stands on E";

    // The long-range destination is set to the place where the party already stands. The automatic
    // move must drop it, or the party would keep trying to reach its own place.
    party->places[kNext] = P("A");
    Run(&TMvSlgMain_AutoMoveNext);
    EXPECT_EQ(party->places[kNext], nullptr);
    EXPECT_EQ(Move(), &TMvSlgMain_DestinationStart) << "already there: choose again";
}

TEST_F(SlgTurnTest, ADamagingLinkTakesFivePercentButNeverBelowOne) {
    struct Case {
        int maxHp, hp, after;
    };
    // The loss is five percent of the maximum HP, in whole numbers: 50 - 5 = 45; 3 - 5 is held at
    // 1; and five percent of 19 rounds down to 0, so 19 stays.
    const std::vector<Case> cases = {{100, 50, 45}, {100, 3, 1}, {19, 19, 19}};
    // The road from A to B was linked first, so it is the first entry of A's links.
    SSLGNode* link = P("A")->point->links[0];
    ASSERT_NE(link, nullptr);
    link->linkFlags |= 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.maxHp << " / " << c.hp);
        CSLGUnit* party = mcrSLGGetPlayerUnit(2);
        CSLGCharacter* member = Chara(false, c.maxHp, c.hp);
        ASSERT_EQ(party->SetChara(member, 0), S_OK);
        ASSERT_EQ(mcrSLGVisitUnit(party, P("A"), 0), S_OK);
        Act(party, P("B"));
        // The damage is taken when the walk begins, before the march is over; the arrival then
        // just moves the unit.
        Run(&TMvSlgMain_Walk);
        EXPECT_EQ(member->GetHp(), c.after);
        EXPECT_EQ(Move(), &TMvSlgMain_WalkCamera) << "the march runs";
        Run(&TMvSlgMain_Arrival);
        EXPECT_EQ(party->places[kCurrent], P("B"));
        // The same party is used for every row, so it leaves the map and gives up its member
        // before the next one joins.
        ASSERT_EQ(mcrSLGLeaveUnit(party), S_OK);
        ASSERT_EQ(party->LeaveChara(member), S_OK);
        party->SetPlace(nullptr);
    }
}

// The announcements the map asks for.
class CAnnouncedDisplays final : public slgtest::CForwardingDisplays {
public:
    HRESULT ShowInfoText(CTaskInfo*, const char* text, std::int32_t ms) override {
        shown.emplace_back(text, ms);
        return S_OK;
    }
    std::vector<std::pair<std::string, std::int32_t>> shown;
};

TEST_F(SlgTurnTest, ACaptureChangesTheOwnerAndBreaksOnlyAFinishedArtifact) {
    CAnnouncedDisplays displays;
    SetSlgDisplays(&displays);
    // A failed ASSERT leaves the test body early. The destructor still runs then, so the global
    // doesn't keep pointing at the local displays.
    const struct Restore {
        ~Restore() { SetSlgDisplays(&slgtest::TestDisplays()); }
    } restore;
    for (const bool summoning : {false, true}) {
        SCOPED_TRACE(summoning ? "summoning" : "finished");
        CSLGPlace* c = P("C");
        c->owner = kEnemyOwner;
        // The same artifact in both passes, once with the summoning bit and once without, so the
        // difference in the result comes from that bit.
        c->artifacts[0] = {summoning ? 1u | kSummoningBit : 1u, 1, 1};
        CSLGUnit* party = Party(1, P("B"));
        Act(party, c);
        // The party is off the map while it marches, and the arrival is what enters it at its
        // target.
        ASSERT_EQ(mcrSLGLeaveUnit(party), S_OK);
        Run(&TMvSlgMain_Arrival);
        EXPECT_EQ(Move(), &TMvSlgMain_CaptureYield) << "the message shows first";
        ASSERT_EQ(displays.shown.size(), 1u);
        EXPECT_EQ(displays.shown[0],
                  std::make_pair(std::string(text::Cp932("[C] を占拠しました")), 2000))
            << "shown 2000 ms, the map held 1500";
        displays.shown.clear();
        // A finished artifact is broken, which leaves its type word at 0; one still being summoned
        // keeps it.
        EXPECT_EQ(c->artifacts[0].typeWord != 0, summoning);
        // Ends the 1500 ms hold at once. The next frame can then change the owner and finish the
        // action.
        work_->FinishOwnedCounter();
        Frame();
        EXPECT_EQ(c->owner, kPlayerOwner);
        EXPECT_EQ(party->places[kCurrent], c);
        EXPECT_EQ(SLGCtrl().temporaryUnit, nullptr) << "the action ended";
        ASSERT_EQ(mcrSLGLeaveUnit(party), S_OK);
        party->SetPlace(nullptr);
        // Empties the first member's place, so that the next pass can put a new character into the
        // same party.
        party->roles[0] = nullptr;
    }
}

TEST(SlgTurnYield, ALossBeyondThePendingManaTakesTheRestAndHeldManaCreditsNothing) {
    struct Case {
        int pending, mana, yield;
        std::uint32_t flags;
        int pendingAfter, manaAfter;
    };
    // In the first row 100 - 130 leaves a debt of 30, so pending stops at 0 and mana falls from 50
    // to 20. With the hold flag nothing changes, and a pending value at its limit takes no more.
    for (const Case& c : {Case{100, 50, -130, 0, 0, 20}, Case{100, 50, 40, 0, 140, 50},
                          Case{100, 50, -130, kHoldManaFlag, 100, 50},
                          Case{kCounterLimit, 5, 10, 0, kCounterLimit, 5}}) {
        SCOPED_TRACE(::testing::Message() << c.pending << " " << c.yield << " " << c.flags);
        // Each row starts from a fresh model, so neither mana nor flags carry over from the row
        // before.
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        CSLGCtrl& ctrl = SLGCtrl();
        ctrl.SetManaValues(c.pending, c.mana, 3);
        ctrl.controlFlags = c.flags;
        SlgCreditYield(c.yield);
        int pending = 0, mana = 0, rate = 0;
        ctrl.GetManaValues(&pending, &mana, &rate);
        EXPECT_EQ(pending, c.pendingAfter);
        EXPECT_EQ(mana, c.manaAfter);
        // The third value is passed in as 3 and must come back as it was, because a credit touches
        // pending and mana alone.
        EXPECT_EQ(rate, 3);
    }
    (void)mcrSLGInitialize();
}

// ---- battles ---------------------------------------------------------------------------

TEST_F(SlgTurnTest, ALeadingAttackerDefendsAndAnAIPairNeedsAnActiveDefender) {
    CSLGUnit* party = Party(1, P("B"));
    CSLGUnit* leader = Enemy(P("B"));
    leader->SetFlag(unitbit::kSideLeader, true);
    // The leader is stored in the attacker's position. Reading the pair swaps the two because of
    // its leader flag, so the party comes out as the attacker.
    SLGCtrl().battleUnits[0] = leader;
    SLGCtrl().battleUnits[1] = party;
    CSLGUnit* attacker = nullptr;
    CSLGUnit* defender = nullptr;
    SlgReadBattlePair(&attacker, &defender);
    EXPECT_EQ(attacker, party);
    EXPECT_EQ(defender, leader);

    CSLGUnit* first = nullptr;
    CSLGUnit* second = nullptr;
    EXPECT_TRUE(SlgAutoPair(party, P("B"), &first, &second));
    EXPECT_EQ(first, leader) << "stored leader first; its readers swap it";
    // A member with no HP leaves the party inactive, so there is no player unit to pair and the
    // function answers false.
    party->roles[0]->SetHp(0);
    EXPECT_FALSE(SlgAutoPair(leader, P("B"), &first, &second)) << "no active player unit";
}

// A battle from the map is given its place's field, music, attributes,
// defence modifiers and mana bonus and the enemy's turn limit; the music is
// the place's first when the player attacks, its second when the enemy does.
TEST_F(SlgTurnTest, AMapBattleTakesItsParametersFromThePlaceAndTheEnemy) {
    CSLGPlace* place = P("B");
    SSLGPoint* point = place->point;
    point->valueC = 7;
    // attack, reason, defence, resistance, red, green, blue, black, white
    const std::int32_t block[9] = {11, 12, 13, 14, 21, 22, 23, 24, 25};
    // The block is stored in the order of the comment above, while the battle wants another order.
    // All nine values differ, so a wrong index shows in the comparison.
    std::copy(std::begin(block), std::end(block), point->blockB);
    // Index 8 is where the white value sits in the block that is used, so reading the wrong block
    // would give 99 where 25 is expected.
    point->blockA[8] = 99;       // the other block is not the battle's
    point->artifactUnitSum = 6;  // as the place's buildings would add
    place->valueD = 3;
    place->valueE = 4;
    const struct {
        const char* name;
        bool playerAttacks;
        // 0 and 300 both give a battle without a limit: 0 because no value is set, 300 because it
        // is more than a byte can hold. 10 is passed on as it is.
        int turnValue;
        int music;
        int turnLimit;
    } cases[] = {
        {"the player attacks, ten turns", true, 10, 3, 10},
        {"the enemy attacks, no turn value", false, 0, 4, battle::kUnlimitedTurns},
        {"a turn value past the byte", true, 300, 3, battle::kUnlimitedTurns},
    };
    CSLGUnit* party = Party(1, place);
    CSLGUnit* enemy = Enemy(place);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enemy->turnValue = c.turnValue;
        CTaskInfo* slot = nullptr;
        // The unit given first is the attacker. That order decides firstIsPlayer and which of the
        // place's two pieces of music is played.
        ASSERT_EQ(c.playerAttacks ? TMakeBattle(&slot, place, party, enemy, 0)
                                  : TMakeBattle(&slot, place, enemy, party, 0),
                  S_OK);
        battle::CBattle* work = nullptr;
        ASSERT_EQ(engine::GetTaskWork(slot, &work), S_OK);
        const battle::SParamBattleX& p = work->params;
        EXPECT_EQ(p.firstIsPlayer, c.playerAttacks ? 1 : 0);
        EXPECT_EQ(p.turnLimit, c.turnLimit);
        EXPECT_EQ(p.field, 7);
        EXPECT_EQ(p.music, c.music);
        // White, blue, red, green and black are taken from positions 8, 6, 4, 5 and 7 of the
        // block; the modifiers come from positions 0, 2, 1 and 3.
        const std::int32_t attributes[5] = {25, 23, 21, 22, 24};  // white, blue, red, green, black
        const std::int32_t modifiers[4] = {11, 13, 12, 14};  // attack, defence, reason, resistance
        EXPECT_TRUE(std::equal(std::begin(attributes), std::end(attributes), p.fieldAttributes));
        EXPECT_TRUE(std::equal(std::begin(modifiers), std::end(modifiers), p.defenceModifiers));
        EXPECT_EQ(p.defenceManaBonus, 6);
        // The battle is made anew for each row, so the one just checked is released first.
        engine::ReleaseTask(slot, SRCLOC);
    }
}

// A place off the current map has no node data: no battle, and it is said.
TEST_F(SlgTurnTest, AMapBattleWithoutNodeDataIsReportedAndNotMade) {
    CSLGPlace* place = P("B");
    CSLGUnit* party = Party(1, place);
    CSLGUnit* enemy = Enemy(place);
    SSLGPoint* point = place->point;
    // The node data is taken away for this call and put back at the end, so that the clean-up
    // finds the place whole.
    place->point = nullptr;
    CTaskInfo* slot = nullptr;
    EXPECT_EQ(TMakeBattle(&slot, place, party, enemy, 0), HR_NOT_READY);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(Logged("error"));
    place->point = point;
}

// Without a defender the battle is never entered: the enemy drives out.
TEST_F(SlgTurnTest, AnEnemyFindingOnlyFallenAIUnitsDrivesThemOutWithoutABattle) {
    // A party with 0 HP is there but can't fight, and the flag marks it as moved by the AI. So the
    // check finds somebody to drive out but no defender.
    CSLGUnit* party = Party(1, P("B"), 0);
    party->SetFlag(unitbit::kAIMoved, true);
    CSLGUnit* enemy = Enemy(P("C"));
    Act(enemy, P("B"));
    // Puts the enemy on B step by step: it leaves C, then its own place is set, then B lists it.
    // Both sides have to agree before the check runs.
    ASSERT_EQ(mcrSLGLeaveUnit(enemy), S_OK);
    enemy->SetPlace(P("B"));
    ASSERT_EQ(P("B")->AddEnemyUnit(enemy), S_OK);
    Run(&TMvSlgMain_BattleCheck);
    EXPECT_EQ(Move(), &TMvSlgMain_DriveOutRelease);
    EXPECT_EQ(SLGCtrl().battlePartner, enemy);
    EXPECT_EQ(SLGCtrl().battleUnits[0], nullptr);
    EXPECT_TRUE(party->IsDeleteReserved());
    // The check just reserves the removal. This frame carries it out, takes the party off the map
    // and clears the reservation.
    Frame();
    EXPECT_EQ(party->places[kCurrent], nullptr) << "off the map";
    EXPECT_FALSE(party->IsDeleteReserved());
}

TEST_F(SlgTurnTest, TheDefeatedLeaveTheMapAndTheLivingStay) {
    struct Case {
        const char* name;
        bool enemy;
        int party;
        int hp;  // -1: no member at all
        bool onMap;
        int ip;
        int out;
    };
    // An enemy without members is removed and counted. A fallen party stays on the map and loses
    // its IP, while standing units of both sides keep their 500.
    for (const Case& c : {Case{"empty enemy", true, 0, -1, false, 0, 1},
                          Case{"standing enemy", true, 0, 30, true, 500, 0},
                          Case{"fallen party", false, 3, 0, true, 0, 0},
                          Case{"standing party", false, 4, 30, true, 500, 0}}) {
        SCOPED_TRACE(c.name);
        CSLGUnit* unit = c.enemy ? Enemy(P("C"), c.hp) : Party(c.party, P("C"));
        // Party has given its member the default 50 HP, so the row's value is set afterwards.
        if (!c.enemy)
            unit->roles[0]->SetHp(c.hp);
        unit->SetIP(500);
        CSLGPlace* at = P("C");
        // Starts at -1, so an answer of 0 shows that the function wrote it.
        int deleted = -1;
        ASSERT_EQ(mcrDeleteEnemyUnit(*work_, unit, &deleted), S_OK);
        EXPECT_EQ(deleted, c.out);
        // Looks through both sides' lists by pointer value, so the unit itself isn't read here
        // even if it has been removed.
        const bool listed = std::find(std::begin(at->enemyUnits), std::end(at->enemyUnits), unit) !=
                                std::end(at->enemyUnits) ||
                            std::find(std::begin(at->playerUnits), std::end(at->playerUnits),
                                      unit) != std::end(at->playerUnits);
        EXPECT_EQ(listed, c.onMap);
        // The unit is used again only when it is still on the map, and it is taken off so that the
        // next row finds C empty.
        if (c.onMap) {
            EXPECT_EQ(unit->GetIP(), c.ip);
            ASSERT_EQ(mcrSLGLeaveUnit(unit), S_OK);
            unit->SetPlace(nullptr);
        }
    }
}

TEST_F(SlgTurnTest, AnEnemysChoiceOfDefenderIsBoundByThePlayerUnitsThere) {
    (void)Party(1, P("B"));
    CSLGUnit* out = nullptr;
    capture_.Clear();
    // The number counts from 1. With one party in B, 2 is out of range, while 1 further down picks
    // that party.
    EXPECT_EQ(SlgChoosePlayerDefender(P("B"), 2, &out), E_FAIL);
    EXPECT_TRUE(Logged("指定された味方部隊が不正です。 1 ユニット中の 2 番目を指定された"));
    EXPECT_EQ(SlgChoosePlayerDefender(P("C"), 1, &out), E_FAIL);
    EXPECT_TRUE(Logged("指定された拠点に味方が誰もいません。"));
    EXPECT_EQ(SlgChoosePlayerDefender(P("B"), 1, &out), S_OK);
    EXPECT_EQ(out, mcrSLGGetPlayerUnit(1));
}

TEST_F(SlgTurnTest, APlayerDecliningTheBattleGoesBackToItsPreviousPlace) {
    CSLGUnit* party = Party(1, P("B"));
    (void)Enemy(P("C"));
    Act(party, P("C"));
    // Walks the party into C by hand, which leaves B as its previous place; that is where a
    // declined battle has to send it.
    ASSERT_EQ(mcrSLGLeaveUnit(party), S_OK);
    party->SetPlace(P("C"));
    ASSERT_EQ(P("C")->AddPlayerUnit(party), S_OK);
    work_->m_nBattlePartner = 0;  // cancelled
    Run(&TMvSlgMain_BattleChoice);
    EXPECT_EQ(party->places[kCurrent], P("B"));
    // The order is withdrawn along with the move, so the party gets a new choice instead of
    // marching to C again.
    EXPECT_EQ(SLGCtrl().moveTargetPlace, nullptr);
    Frame();
    EXPECT_NE(Move(), &TMvSlgMain_Next) << "the command phase again";
}

TEST_F(SlgTurnTest, AWonBattleTakesTheLoserAwayAndTheMapFadesBackInBeforeItsEvents) {
    CSLGUnit* party = Party(1, P("B"));
    CSLGUnit* enemy = Enemy(P("B"));
    enemy->bounty = 70;
    Act(party, P("B"));
    CSLGCtrl& ctrl = SLGCtrl();
    const int defeated = ctrl.statCounterE;
    ctrl.battleUnits[0] = party;
    ctrl.battleUnits[1] = enemy;
    // 1 means that the first unit of the pair, here the party, has won.
    ctrl.battleResult = 1;
    ASSERT_EQ(Run(&TMvSlgMain_BattleAfter), TaskResult::Continue);
    EXPECT_EQ(enemy->CountCharas(), 0) << "the loser's members are removed";
    EXPECT_EQ(ctrl.statCounterE, defeated + 1);
    // The battle-in left the filter black; without the fade the map stayed dark.
    EXPECT_EQ(Move(), &TMvSlgMain_FilterWait) << "the map fades back in first";
    // The events are kept in the work as the follow-up of the fade, so they start when the map can
    // be seen again.
    EXPECT_EQ(work_->TakeAfterProc(), &TMvSlgMain_BattleEvents);
}

// ---- the IP gauge ------------------------------------------------------------------------

TEST(SlgTurnGauge, EveryEntryOfARowIsHitTestedAndSharersComeWithTheirIcon) {
    // A row this long puts the wanted icon far behind the front entries, so a search that stopped
    // early would miss it.
    std::vector<CSLGUnit> units(140);
    std::vector<SUnitIPEntry> row(140);
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i].unit = &units[i];
        row[i].position = 0.0f;
        // An entry without its own icon belongs to the last icon before it. So entries 1 to 129 go
        // with entry 0, and 131 to 139 with entry 130.
        row[i].hasIcon = false;
    }
    // The 131st entry has its own icon at the row's end; the next one shares it.
    row[130].hasIcon = true;
    row[130].position = 1.0f;
    row[130].kind = 5;
    row[0].hasIcon = true;
    row[0].kind = 2;
    const SUnitIPRow rows[2] = {{row.data(), 140}, {nullptr, 0}};
    CSLGUnit* hits[8] = {};
    std::int32_t count = 0;
    // The row starts at x 99 and position 1 lies 582 pixels further right; the extra 4 pixels put
    // the point inside the icon. The function answers the icon's kind, here 5.
    EXPECT_EQ(ITGaugeHitTest(hits, 8, &count, true, 99 + 582 + 4, 26 + 4, rows), 5);
    // Ten entries share this icon, 130 to 139, but the list has room for eight, so the count stops
    // there.
    EXPECT_EQ(count, 8) << "the icon and the entries after it, up to the list's room";
    EXPECT_EQ(hits[0], &units[130]);
    // With the flag false the gauge is hit at y 496 instead of 26. The same point with the flag
    // true hits nothing and gives -1.
    EXPECT_EQ(ITGaugeHitTest(hits, 8, &count, false, 99 + 4, 496 + 4, rows), 2);
    EXPECT_EQ(hits[0], &units[0]);
    EXPECT_EQ(ITGaugeHitTest(hits, 8, &count, true, 99 + 4, 496 + 4, rows), -1) << "gauge at top";
    // The pointer is set but the length is 0, so the length must be what ends the search; the
    // count goes back to 0.
    const SUnitIPRow empty[2] = {{row.data(), 0}, {nullptr, 0}};
    EXPECT_EQ(ITGaugeHitTest(hits, 8, &count, true, 99 + 4, 26 + 4, empty), -1);
    EXPECT_EQ(count, 0);
}

}  // namespace

}  // namespace talvenia::game::slg
