// The status screens' and windows' hand-overs: the party check after an
// edit, the end of the acting unit's action after it, and the training
// window's two outcomes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SlgTurnFixture.h"
#include "engine/save/LocalSave.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/SampleGameData.h"
#include "game/data/BuildingTables.h"
#include "game/data/GameTables.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgWindows.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/TrainingModel.h"

namespace talvenia::game::slg {

namespace {

// Runs the map's procedures for screens and windows one at a time and checks what they leave
// behind: the unit's IP and mark, the next procedure and the child slots. Windows are replaced by
// functions that record what they were given and put a bare task in the slot; releasing that task
// is the window closing, which the map notices in the next frame. Reports from a child are sent by
// hand through SlgMainNotify. For an edit, BackupUnitInfo has to run before members move and
// ResetUnitInfo after. Units, slots and installed windows are shared between cases, so each test
// clears up what it used.
class SlgScreensTest : public slgtest::SlgTurnFixture {
protected:
    void TearDown() override {
        SetTrainingWindow(nullptr);
        g_training = nullptr;
        SlgTurnFixture::TearDown();
    }
    // Members moved as the party edit screen would.
    static void Transfer(CSLGCharacter* c, CSLGUnit* from, CSLGUnit* to) {
        // The member leaves its old party before it joins the new one. The number of members
        // serves as the next free role, so with one member present the newcomer gets role 1; this
        // needs the roles filled from 0 without gaps.
        ASSERT_EQ(from->LeaveChara(c), S_OK);
        ASSERT_EQ(to->SetChara(c, to->CountCharas()), S_OK);
    }

    // These are static because the window is installed as a plain function pointer, which cannot
    // reach the test object.
    static inline CTaskInfo* g_training = nullptr;
    static inline std::uint32_t g_offered = 0;
    static inline CTrainingWndRes* g_lent = nullptr;
    static HRESULT FakeTraining(CTaskInfo** slot, CTaskInfo*, CTrainingWndParam* param,
                                CTrainingWndRes* res) {
        // Notes the offer and the pictures lent, then leaves an empty task in the slot. The map
        // takes the window as open until CloseTraining releases that task.
        g_offered = param->GetCount();
        g_lent = res;
        g_training = engine::CreateTask(slot, "training");
        return g_training != nullptr ? S_OK : E_FAIL;
    }
    void CloseTraining() {
        engine::ReleaseTask(g_training, SRCLOC);
        g_training = nullptr;
        // The release empties the slot, and that is how the map learns that the window has closed.
        ASSERT_EQ(GetChildTask(slot::kTraining), nullptr);
    }
};

TEST_F(SlgScreensTest, ThePartyCheckLetsTheIPFollowTheMembers) {
    CSLGUnit* p1 = Party(1, P("A"));
    CSLGUnit* p2 = Party(2, P("A"));
    CSLGUnit* p3 = Party(3, P("A"));
    CSLGUnit* p4 = Party(4, P("A"));
    CSLGUnit* p5 = Party(5, P("A"));
    CSLGCharacter* a = p1->roles[0];
    CSLGCharacter* b = p2->roles[0];
    CSLGCharacter* d = p4->roles[0];
    CSLGCharacter* e = Chara(false, 100, 50);
    ASSERT_EQ(p4->SetChara(e, 1), S_OK);
    p1->SetIP(1300);
    p2->SetIP(2700);
    p3->SetIP(1500);
    p4->SetIP(4000);  // shares 2000 each
    p5->SetIP(900);
    Act(p1, nullptr);
    // Must come before any transfer: it stores each member's share of its party's IP, here 4000 /
    // 2 = 2000 for d, and what the later check compares against.
    ASSERT_EQ(work_->BackupUnitInfo(), S_OK);
    EXPECT_EQ(d->slgValue, 2000);
    // 1 and 2 swap their whole line-ups; 3 loses its member and takes 5's
    // and one of 4's.
    Transfer(a, p1, p2);
    // For a moment party 2 holds both members and party 1 none; after this line the two line-ups
    // are fully exchanged.
    Transfer(b, p2, p1);
    CSLGCharacter* f = p5->roles[0];
    // This member leaves without joining another party, so its share of 1500 turns up in none of
    // the results.
    ASSERT_EQ(p3->LeaveChara(p3->roles[0]), S_OK);
    Transfer(f, p5, p3);
    Transfer(d, p4, p3);
    ASSERT_EQ(work_->ResetUnitInfo(), S_OK);
    struct Case {
        const char* name;
        CSLGUnit* party;
        int ip;
    };
    // A party that took over another's whole line-up takes its IP without loss. Party 3 gets 900 +
    // 2000 - 750 = 2150 from its new members. Party 4 still has one of its own and keeps its full
    // 4000 less 750, so 3250, although d took a share along. An empty party falls to 0.
    for (const Case& c :
         {Case{"swapped in from 2", p1, 2700}, Case{"swapped in from 1", p2, 1300},
          Case{"all new: their shares, less the wait", p3, 900 + 2000 - 750},
          Case{"one kept: its own, less the wait", p4, 4000 - 750}, Case{"emptied", p5, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.party->GetIP(), c.ip);
    }
    // Party 1 was acting, but its member a is now in party 2, so the turn has to go on with that
    // one.
    EXPECT_EQ(SLGCtrl().temporaryUnit, p2) << "the acting unit follows its members";
}

TEST_F(SlgScreensTest, AfterAPartyEditAUnitBelowItsPlacesRequirementEndsItsAction) {
    struct Case {
        int ip;
        engine::TaskFunc after;
    };
    // The requirement of place A lies between the two values: 1500 meets it and the commands
    // return, 400 falls short and the action ends.
    for (const Case& c :
         {Case{1500, &TMvSlgMain_CommandStart}, Case{400, &TMvSlgMain_VisitLayout}}) {
        SCOPED_TRACE(c.ip);
        CSLGUnit* party = Party(1, P("A"));
        party->SetIP(c.ip);
        Act(party, nullptr);
        ASSERT_EQ(work_->BackupUnitInfo(), S_OK);
        // Set as if the screen had been open; the procedure has to clear it, or the map would go
        // on taking the screen as requested.
        work_->m_bExclRequested = 1;
        ASSERT_EQ(Run(&TMvSlgMain_PartyEditAfterScreen), TaskResult::Continue);
        EXPECT_EQ(work_->m_bExclRequested, 0u);
        EXPECT_EQ(party->GetIP(), c.ip) << "an unchanged party keeps its IP";
        EXPECT_EQ(Move(), &TMvSlgMain_FilterWait) << "the map fades in first";
        // The fade wait is the procedure set now, and the real decision is held behind it. Taking
        // it out here shows which way the map will go without running the fade.
        EXPECT_EQ(work_->TakeAfterProc(), c.after);
        EXPECT_EQ(party->IsMarked(), c.after == &TMvSlgMain_CommandStart);
        // The next pass uses party 1 again, so its members and its place are cleared first.
        ASSERT_EQ(mcrSLGUnitRoleClear(party, 3, true), S_OK);
        (void)mcrSLGLeaveUnit(party);
        party->SetPlace(nullptr);
    }
}

TEST_F(SlgScreensTest, TrainingClosedUnusedKeepsTheIPAndOneTrainingEndsTheAction) {
    SetTrainingWindow(&FakeTraining);
    for (const bool trained : {false, true}) {
        SCOPED_TRACE(trained ? "trained" : "closed unused");
        CSLGUnit* party = Party(1, P("A"));
        party->roles[0]->SetFlagsA(4);
        party->SetIP(1800);
        Act(party, nullptr);
        ASSERT_EQ(Run(&TMvSlgMain_Training), TaskResult::Continue);
        EXPECT_EQ(g_offered, 1u) << "the member that can be trained";
        // The window gets a pointer to the map's own pictures and does not own them.
        EXPECT_EQ(g_lent, &work_->m_trainingRes) << "on the map's pictures";
        EXPECT_EQ(Move(), &TMvSlgMain_TrainingEnd);
        // A frame with the window still open must change nothing; the procedure keeps waiting for
        // the slot to empty.
        Frame();
        EXPECT_EQ(Move(), &TMvSlgMain_TrainingEnd) << "the window is still open";
        if (trained) {
            CSLGCharacter* trainee = Chara(false, 100, 50);
            STrainingReport report{};
            // The report carries its pointers as integers: the party's member in the general part,
            // the trainee in the field after it.
            report.report = {g_training, kTrainingReportCode,
                             reinterpret_cast<std::uintptr_t>(party->roles[0])};
            report.trainee = reinterpret_cast<std::intptr_t>(trainee);
            report.duration = 5;
            (void)SlgMainNotify(node_, engine::TaskMessage::ChildReport, &report);
            // The report is handled within the call, without a frame in between. The map starts
            // the training and sets m_bTrainingDone, which it reads once the window has closed.
            EXPECT_NE(trainee->slgFlags & charabit::kTraining, 0u) << "its training starts";
            EXPECT_EQ(work_->m_bTrainingDone, 1u);
        }
        CloseTraining();
        Frame();
        if (trained) {
            // One training costs 1000, so 1800 becomes 800. Closing without a training costs
            // nothing and leaves the unit its action.
            EXPECT_EQ(party->GetIP(), 1800 - 1000);
            EXPECT_FALSE(party->IsMarked()) << "the action is over";
        } else {
            EXPECT_EQ(party->GetIP(), 1800);
            EXPECT_NE(Move(), &TMvSlgMain_UnitActionEnd);
        }
        ASSERT_EQ(mcrSLGUnitRoleClear(party, 3, true), S_OK);
        (void)mcrSLGLeaveUnit(party);
        party->SetPlace(nullptr);
        // The acting unit is global and would carry over into the next pass.
        SLGCtrl().SetTemporaryUnit(nullptr);
    }
}

// What the hand-overs ask of the displays, in turn.
class CDimDisplays final : public slgtest::CForwardingDisplays {
public:
    // Turns the two switches into words, so (false, true) is logged as "end gauge at once". When
    // the gauge is shown, atOnce is not recorded.
    HRESULT ShowGauge(CTaskInfo*, bool show, bool atOnce) override {
        return Note(show ? "gauge" : atOnce ? "end gauge at once" : "end gauge");
    }
    HRESULT ShowStatePanel(CTaskInfo*, bool show, bool atOnce) override {
        return Note(show ? "state panel" : atOnce ? "end state panel at once" : "end state panel");
    }
    HRESULT KillCompass() override { return Note("end compass"); }
    // Writes the time in milliseconds, the colour as eight hex digits and the strength, with
    // "squares" added if asked for.
    HRESULT FilterTint(CTaskInfo**, CTaskInfo*, std::uint32_t ms, std::uint32_t colour,
                       std::uint8_t alpha, bool squares) override {
        char text[64] = {};
        (void)std::snprintf(text, sizeof text, "tint %u %08x %u%s", ms, colour, alpha,
                            squares ? " squares" : "");
        return Note(text);
    }
    HRESULT FilterClear(CTaskInfo**, CTaskInfo*, std::uint32_t ms) override {
        return Note("clear " + std::to_string(ms));
    }
    std::vector<std::string> log;

private:
    // Keeps the calls in the order they came, which the test compares, and reports success so the
    // map goes on.
    HRESULT Note(const std::string& what) {
        log.push_back(what);
        return S_OK;
    }
};

// A window over the map erases the panels with the compass, ends the gauge
// and the state panel at once and tints the map thinly; the command phase
// it returns to clears the tint quicker.
TEST_F(SlgScreensTest, AWindowDimsTheMapAndTheCommandPhaseClearsTheTint) {
    using Log = std::vector<std::string>;
    CDimDisplays displays;
    SetSlgDisplays(&displays);
    SetTrainingWindow(&FakeTraining);
    CSLGUnit* party = Party(1, P("A"));
    party->roles[0]->SetFlagsA(4);
    party->SetIP(1800);
    Act(party, nullptr);
    // A pointed place and a compass are set up first; without them there would be nothing for the
    // window's opening to erase or end.
    SlgPointedPlace() = P("B");
    CTaskInfo* compass = engine::CreateTask(&SlgChildSlots()[slot::kCompass], "compass");
    ASSERT_EQ(Run(&TMvSlgMain_Training), TaskResult::Continue);
    EXPECT_EQ(SlgPointedPlace(), nullptr) << "the panels erased";
    // The tint takes half a second at strength 64 of 255, about a quarter, so the map stays
    // visible under the window.
    EXPECT_EQ(displays.log, (Log{"end compass", "end gauge at once", "end state panel at once",
                                 "tint 500 ff723b00 64"}));
    // Emptied so that the calls made on closing start at index 0.
    displays.log.clear();
    CloseTraining();
    Frame();
    // More calls may follow; the first three and their order are what counts.
    ASSERT_GE(displays.log.size(), 3u);
    EXPECT_EQ(displays.log[0], "gauge");
    EXPECT_EQ(displays.log[1], "clear 250");
    EXPECT_EQ(displays.log[2], "state panel") << "untrained: the command phase's panel again";
    // The displays here merely note the end of the compass, so the test releases the task and
    // empties its slot. It then puts the usual displays back before the local ones go out of
    // scope.
    engine::ReleaseTask(compass, SRCLOC);
    SlgChildSlots()[slot::kCompass] = nullptr;
    SetSlgDisplays(&slgtest::TestDisplays());
}

// The shell installs the training window at start-up: a map without one
// fails the order rather than passing it over.
TEST_F(SlgScreensTest, WithoutTheTrainingWindowTheOrderFails) {
    CSLGUnit* party = Party(1, P("A"));
    party->SetIP(1800);
    Act(party, nullptr);
    // No window is installed in this test. The failure must leave the slot empty and the unit's IP
    // as it was.
    EXPECT_EQ(Run(&TMvSlgMain_Training), TaskResult::Error);
    EXPECT_TRUE(Logged("TMakeTrainingWnd の実行に失敗しました。"));
    EXPECT_EQ(GetChildTask(slot::kTraining), nullptr);
    EXPECT_EQ(party->GetIP(), 1800);
}

TEST_F(SlgScreensTest, AScreenHoldsTheMapsTexturesOnlyWhileItCoversTheMap) {
    CSLGUnit* party = Party(1, P("A"));
    Act(party, nullptr);
    CTaskInfo* manager = engine::CreateTask(&SlgChildSlots()[slot::kExclScreen], "screen");
    ASSERT_NE(manager, nullptr);
    // Sends a code as the screen's own task would, with that task as the sender.
    const auto notify = [&](std::uint32_t code) {
        engine::TaskReport report{manager, code, 0};
        (void)SlgMainNotify(node_, engine::TaskMessage::ChildReport, &report);
    };
    // As an opener leaves the map.
    work_->m_bExclRequested = 1;
    work_->SetAfterProc(&TMvSlgMain_UnitInfoAfterScreen);
    // The map waits for its child, with the surrender of the textures as the procedure to follow.
    node_->SetMoveFunc(&TMvSlgMain_WaitChild, &TMvSlgMain_ScreenSurrender);
    Frame();
    EXPECT_EQ(work_->m_bTexturesSurrendered, 0u) << "the screen is still fading in";
    // The textures go with this report and no earlier, since the map is still seen while the
    // screen fades in over it.
    notify(4115);
    Frame();
    EXPECT_EQ(work_->m_bTexturesSurrendered, 1u);
    EXPECT_EQ(Move(), &TMvSlgMain_WaitChild);
    // Giving the textures back and ending the screen are separate steps: after this report the map
    // has its pictures again, but still waits and still holds the request.
    notify(4113);
    Frame();
    EXPECT_EQ(work_->m_bTexturesSurrendered, 0u) << "back as the screen closes";
    EXPECT_EQ(Move(), &TMvSlgMain_WaitChild);
    EXPECT_EQ(work_->m_bExclRequested, 1u);
    notify(4112);
    Frame();
    EXPECT_EQ(work_->m_bExclRequested, 0u);
    EXPECT_EQ(Move(), &TMvSlgMain_FilterWait) << "the map fades in";
    // UnitInfoAfterScreen was set as the procedure to follow; finding CommandStart here means it
    // has already run and left the next step behind the fade.
    EXPECT_EQ(work_->TakeAfterProc(), &TMvSlgMain_CommandStart);
    engine::ReleaseTask(manager, SRCLOC);
}

TEST_F(SlgScreensTest, TheUnitInformationScreenListsTheUnitByCharacterNumber) {
    CSLGUnit* party = mcrSLGGetPlayerUnit(1);
    struct Member {
        std::uint32_t number;
        bool enemy;
    };
    // Given out of order so that sorting shows: 20, 3, 7 must come out as 3, 7, 20, whatever role
    // the members hold.
    const Member members[3] = {{20, false}, {3, true}, {7, false}};
    for (int r = 0; r < 3; ++r) {
        auto* c = new CSLGCharacter;
        c->SetNumber(members[r].number);
        // The same flag for all three, so the different results below come from the number and the
        // enemy bit.
        c->SetFlagsA(1);
        SLGUnitCtrl().AddCharacterToSide(false, c, "m");
        if (members[r].enemy)
            c->slgFlags |= charabit::kEnemy;  // an enemy's character taken in
        ASSERT_EQ(party->SetChara(c, r), S_OK);
    }
    (void)MakeScreenParam_UnitInfo(node_, work_, &TMvSlgMain_UnitInfoAfterScreen, party);
    const CExclScreenCall& request = work_->m_exclRequest;
    ASSERT_EQ(request.GetCount(), 3);
    struct Row {
        std::uint32_t number;
        std::uint32_t flag;
    };
    const Row rows[3] = {{3, 0}, {7, 1}, {20, 0}};  // an enemy's and a non-story one not selectable
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(request.GetChara(i)->GetNumber(), rows[i].number);
        EXPECT_EQ(request.GetEntry(i).flag, rows[i].flag);
    }
    EXPECT_EQ(request.code, 0);
    EXPECT_EQ(request.currentIndex, 0);
}

// The energy jump popup as a test sees it: the list it was given, the
// place it closes with.
CSLGPlace* g_jumpChoice = nullptr;
std::size_t g_jumpOffered = 0;
std::vector<CSLGPlace*> g_jumpPlaces;
// Checks the popup's position on every call and copies the places offered, as the list belongs to
// the caller. The result is written at once, though the map goes on only when the task in the slot
// is released.
HRESULT FakeJump(CTaskInfo** slot, CTaskInfo*, CEnergyJumpPlaceList* list, std::int32_t x,
                 std::int32_t y, std::uint32_t, std::uint32_t) {
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 80);
    g_jumpOffered = list->GetCount();
    g_jumpPlaces.clear();
    for (std::size_t i = 0; i < list->GetCount(); ++i)
        g_jumpPlaces.push_back(list->GetAt(i));
    list->m_pResult = g_jumpChoice;
    return engine::CreateTask(slot, "jump") != nullptr ? S_OK : E_FAIL;
}

TEST_F(SlgScreensTest, AnEnergyJumpAsksFirstAndLandsThroughTheOrdinaryArrival) {
    SetEnergyJumpWindow(&FakeJump);
    work_->m_pNode = node_;
    SLGCtrl().autoSaveFlag = 1;
    CSLGUnit* party = Party(1, P("A"));
    party->SetIP(1500);
    // Reports the end of a unit's move by hand, in the name of the task now in the move slot. It
    // is needed twice in a jump, for the vanishing and for the arrival.
    const auto moveDone = [&] {
        engine::TaskReport report{GetChildTask(slot::kUnitMove), code::kUnitMoveDone, 0};
        ASSERT_NE(report.sender, nullptr);
        (void)SlgMainNotify(node_, engine::TaskMessage::ChildReport, &report);
    };
    // Declines first, then accepts, with the same party: a refusal must leave it able to jump
    // later.
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        Act(party, nullptr);
        g_jumpChoice = P("E");
        ASSERT_EQ(Run(&TMvSlgMain_EnergyJumpWindow), TaskResult::Continue);
        EXPECT_EQ(g_jumpOffered, 0u) << "no place here holds a jump artifact";
        Frame();
        EXPECT_EQ(Move(), &TMvSlgMain_EnergyJumpWait) << "the popup is open";
        // Releasing the task closes the popup with the place already stored in the list, and the
        // question comes up next.
        engine::ReleaseTask(GetChildTask(slot::kEnergyJump), SRCLOC);
        Frame();
        AnswerQuestion(answer);
        Frame();
        if (answer == 0) {
            EXPECT_EQ(party->places[kCurrent], P("A")) << "declined: the unit stays";
            EXPECT_TRUE(party->IsMarked());
            continue;
        }
        Fly();  // the camera's flight to the unit
        Frame();
        // The mark for deletion is temporary here: the unit is off place A while it vanishes, and
        // the mark is gone again once it appears at the target.
        EXPECT_TRUE(party->IsDeleteReserved()) << "vanishing";
        EXPECT_EQ(CSLGPlace::CountUnits(P("A")->playerUnits), 0);
        moveDone();
        Frame();  // the vanish is over
        Fly();    // the camera's flight to the target
        Frame();
        EXPECT_FALSE(party->IsDeleteReserved());
        moveDone();
        Frame();
        EXPECT_EQ(party->places[kCurrent], P("E"));
        // The arrival must enter the unit in the place's list once; a second entry would make this
        // 2.
        EXPECT_EQ(CSLGPlace::CountUnits(P("E")->playerUnits), 1) << "visited on arrival";
    }
    SetEnergyJumpWindow(nullptr);
}

// The popup offers the places with a finished jump artifact (the sample's
// building 12) that the unit may land on: the player's own, or an owner's
// in state 2 or 4; never the unit's own place or a jump still summoning.
TEST_F(SlgScreensTest, TheEnergyJumpOffersFinishedJumpArtifactsWhereTheUnitMayLand) {
    fixtures::WriteFileBytes(dir_.File("Info000.vosk"), fixtures::SampleInfoArchive());
    ASSERT_EQ(LoadBuildings(), S_OK);
    // Confirms the sample data first, so that a changed table fails here and not as a wrong list
    // of places.
    ASSERT_NE(FindBuilding(12, 1, engine::GetDifficulty()), nullptr);
    ASSERT_TRUE(FindBuilding(12, 1, engine::GetDifficulty())->IsJumpArtifact());
    constexpr std::uint32_t kJump = 12;
    constexpr std::uint32_t kPlain = 1;
    struct Row {
        const char* place;
        std::uint32_t type;
        bool summoning;
    };
    for (const Row& r : {Row{"A", kJump, false}, Row{"B", kJump, false}, Row{"C", kJump, false},
                         Row{"D", kJump, true}, Row{"E", kJump, false}}) {
        // The summoning bit shares the word with the building number. At D the number is still 12,
        // but the bit marks the jump as unfinished.
        P(r.place)->artifacts[0] = {r.type | (r.summoning ? kSummoningBit : 0u), 1, 0};
    }
    // B also holds a plain artifact in its second position, which must neither hide the jump nor
    // list the place twice.
    P("B")->artifacts[1] = {kPlain, 1, 0};
    SLGCtrl().SetOwnerState(0, 4);  // B's owner may be landed on; C's (state 3) may not
    SetEnergyJumpWindow(&FakeJump);
    CSLGUnit* party = Party(1, P("A"));
    Act(party, nullptr);
    g_jumpChoice = nullptr;
    ASSERT_EQ(Run(&TMvSlgMain_EnergyJumpWindow), TaskResult::Continue);
    // A drops out as the unit's own place, C for its owner's state and D as still summoning, which
    // leaves B and E, in that order.
    EXPECT_EQ(g_jumpPlaces, (std::vector<CSLGPlace*>{P("B"), P("E")}));
    engine::ReleaseTask(GetChildTask(slot::kEnergyJump), SRCLOC);
    SetEnergyJumpWindow(nullptr);
    // The building tables are global, so they are released for the tests that follow.
    ReleaseGameTables();
}

TEST_F(SlgScreensTest, AScreenOpenerRefusesMissingArguments) {
    capture_.Clear();
    // The first call lacks the map's work and the unit, the second has the work but lacks the
    // procedure and the unit. Both have to be refused before anything is opened.
    EXPECT_EQ(MakeScreenParam_UnitInfo(node_, nullptr, &TMvSlgMain_CommandStart, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(MakeScreenParam_SkillSwap(node_, work_, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数エラー。"));
}

}  // namespace

}  // namespace talvenia::game::slg
