// The map's party window in slot 32: the pointed unit's party, and the
// battle choice whose answer picks the pair that fights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SlgTurnFixture.h"
#include "fixtures/SlgWindowArt.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgPlace.h"
#include "game/slg/model/SlgUnit.h"
#include "game/slg/windows/PartyInfoWnd.h"

namespace talvenia::game::slg {

namespace {

using slgtest::kEnemyOwner;

class SlgUnitWindowTest : public slgtest::SlgTurnFixture {
protected:
    void SetUp() override {
        SlgTurnFixture::SetUp();
        std::vector<fixtures::VoskMember> art;
        fixtures::AddSlgWindowArt(&art);
        for (const fixtures::VoskMember& m : art)
            WriteMember("gd", m.name, m.content);
    }
    void TearDown() override {
        SlgEndUnitWindow();
        ResetSlgInfoPanels();
        SlgTurnFixture::TearDown();
    }
    static CTaskInfo* Window() { return GetChildTask(slot::kUnitInfoWnd); }
    static CTWork_PartyInfoWnd* WindowWork() {
        return Window() != nullptr ? dynamic_cast<CTWork_PartyInfoWnd*>(Window()->GetWork())
                                   : nullptr;
    }
    // The window's frames (its node hangs under the bare map node, which
    // no controller runs) until it reaches state or stops.
    bool RunWindowTo(std::int32_t state) {
        for (int i = 0; i < 400 && WindowWork() != nullptr; ++i) {
            if (WindowWork()->GetState() == state)
                return true;
            if (Window()->GetMoveFunc()(Window()) != TaskResult::Continue) {
                std::string log;
                for (const auto& line : capture_.Lines())
                    log += line.text + "\n";
                ADD_FAILURE() << "state " << WindowWork()->GetState() << "\n" << log;
                return false;
            }
            (void)worker_.WaitJob(lib::CThreadWorker::kAllJobs);
        }
        return WindowWork() != nullptr && WindowWork()->GetState() == state;
    }
    // The player's answer in the open battle choice, its first candidate or
    // cancel; the window closes itself as it does on the button.
    void Answer(bool confirm) {
        ASSERT_TRUE(RunWindowTo(kPartyInput));
        ASSERT_EQ(WindowWork()->SetState(confirm ? kPartyConfirmed : kPartyCancelled), S_OK);
        ASSERT_TRUE(RunWindowTo(kPartyIdle));
    }
    // What the map answers the window's request.
    std::int32_t Answered(SPartyInfoRequest* request) {
        return static_cast<std::int32_t>(
            SlgMainNotify(node_, engine::TaskMessage::ChildReport, request));
    }
    // The acting enemy arrived at place, where the player's units stand.
    CSLGUnit* EnemyArrivesAt(CSLGPlace* place) {
        CSLGUnit* enemy = Enemy(P("C"));
        EXPECT_EQ(mcrSLGLeaveUnit(enemy), S_OK);
        enemy->SetPlace(place);
        EXPECT_EQ(place->AddEnemyUnit(enemy), S_OK);
        Act(enemy, place);
        return enemy;
    }
};

TEST_F(SlgUnitWindowTest, ThePointedUnitsPartyOpensOncePerUnitWithItsInputOff) {
    CSLGUnit* party = Party(1, P("A"));
    CSLGUnit* enemy = Enemy(P("C"));
    work_->m_nUnitInfoPlacement = 2;
    ASSERT_EQ(DrawUnitInfoWnd(node_, party), S_OK);
    CTaskInfo* first = Window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SlgPointedUnit(), party);
    EXPECT_FALSE(TCtrlPartyInfoWnd_IsInputEnabled(first)) << "the map lets it take input later";
    EXPECT_FALSE(TCtrlPartyInfoWnd_IsOnLeft(first)) << "placement 2 stands on the right";
    EXPECT_EQ(WindowWork()->Left().unit, party);

    ASSERT_EQ(DrawUnitInfoWnd(node_, party), S_OK);
    EXPECT_EQ(Window(), first) << "the same unit keeps its window";

    ASSERT_EQ(DrawUnitInfoWnd(node_, enemy), S_OK);
    ASSERT_NE(WindowWork(), nullptr);
    EXPECT_EQ(WindowWork()->Left().unit, enemy) << "an enemy is shown alone (mode 1)";
    ASSERT_TRUE(RunWindowTo(kPartyInfoWait)) << "shown, waiting for the map";

    HRESULT hr = E_FAIL;
    EXPECT_EQ(IsUnitInfoWnd_WaitEnd(&hr, node_), 1);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(TCtrlPartyInfoWnd_IsInputEnabled(Window())) << "told to go on, input on";
    EXPECT_EQ(UnitInfoWnd_InputEnable(node_, false), S_OK);
    EXPECT_FALSE(TCtrlPartyInfoWnd_IsInputEnabled(Window()));

    ASSERT_EQ(DrawUnitInfoWnd(node_, nullptr), S_OK);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(SlgPointedUnit(), nullptr);
    EXPECT_EQ(IsUnitInfoWnd_WaitEnd(&hr, node_), 0);
    EXPECT_EQ(hr, E_INVALIDARG) << "no window";
    EXPECT_EQ(UnitInfoWnd_InputEnable(node_, true), S_FALSE);
    EXPECT_EQ(DrawUnitInfoWnd(nullptr, party), E_INVALIDARG);
}

TEST_F(SlgUnitWindowTest, AStatusRequestOfTheWindowIsTakenForTheScreenWithItsCharacters) {
    CSLGUnit* party = Party(1, P("A"));
    ASSERT_EQ(DrawUnitInfoWnd(node_, party), S_OK);
    CExclScreenCall call;
    call.code = 3;
    call.currentIndex = 0;
    ASSERT_EQ(call.PushChara(party->roles[0], 1), S_OK);
    SPartyInfoRequest request{
        {Window(), kPartyRequestStatus, reinterpret_cast<std::uintptr_t>(&call)},
        static_cast<std::int32_t>(E_FAIL)};
    work_->m_bExclRequested = 0;
    EXPECT_EQ(Answered(&request), 1);
    EXPECT_EQ(request.argument2, 0) << "the window hears it was taken";
    EXPECT_EQ(work_->m_bExclRequested, 1u);
    EXPECT_EQ(work_->m_windowRequest.code, 3);
    EXPECT_EQ(work_->m_windowRequest.GetChara(0), party->roles[0]);

    // A right click on the window while the map holds its input keeps it open.
    SPartyInfoRequest cancel{{Window(), kPartyRequestCancel, 1}, 0};
    EXPECT_EQ(Answered(&cancel), 1);
    ASSERT_EQ(UnitInfoWnd_InputEnable(node_, true), S_OK);
    EXPECT_EQ(Answered(&cancel), 0);
}

// A player unit attacking: the leader of the place, else its first enemy,
// is the opponent; confirming pairs them, the leader defending.
TEST_F(SlgUnitWindowTest, APlayersBattleChoiceFacesTheLeaderAndConfirmingEntersTheBattle) {
    CSLGUnit* party = Party(1, P("C"));
    (void)Enemy(P("C"));
    CSLGUnit* leader = Enemy(P("C"));
    leader->SetFlag(unitbit::kSideLeader, true);
    Act(party, P("C"));
    Run(&TMvSlgMain_BattleCheck);
    EXPECT_EQ(Move(), &TMvSlgMain_BattleChoice);
    ASSERT_NE(WindowWork(), nullptr);
    EXPECT_EQ(WindowWork()->Right().unit, leader);
    EXPECT_EQ(SLGCtrl().battlePartner, leader);
    Frame();
    EXPECT_EQ(Move(), &TMvSlgMain_BattleChoice) << "waits while the window runs";

    Answer(true);
    EXPECT_EQ(work_->m_nBattlePartner, 1);
    Frame();
    EXPECT_EQ(Window(), nullptr) << "the map takes the closed window away";
    EXPECT_EQ(Move(), &TMvSlgMain_FilterWait) << "the battle-in";
    CSLGUnit* attacker = nullptr;
    CSLGUnit* defender = nullptr;
    SlgReadBattlePair(&attacker, &defender);
    EXPECT_EQ(attacker, party);
    EXPECT_EQ(defender, leader);
}

TEST_F(SlgUnitWindowTest, CancellingThePlayersChoiceSendsTheUnitBack) {
    CSLGUnit* party = Party(1, P("B"));
    (void)Enemy(P("C"));
    Act(party, P("C"));
    ASSERT_EQ(mcrSLGLeaveUnit(party), S_OK);
    party->SetPlace(P("C"));
    ASSERT_EQ(P("C")->AddPlayerUnit(party), S_OK);
    ASSERT_EQ(DrawBattleUnitInfoWnd(node_, P("C")), S_OK);
    Run(&TMvSlgMain_BattleChoice);
    Answer(false);
    Frame();
    EXPECT_EQ(party->places[kCurrent], P("B")) << "back to its previous place";
    EXPECT_EQ(SLGCtrl().battleUnits[0], nullptr);
}

// An enemy attacking: only the units that can defend are offered, and the
// answer names one of them, not the place's n-th unit.
TEST_F(SlgUnitWindowTest, AnEnemysChoiceOffersTheDefendersAndTheAnswerNamesOne) {
    (void)Party(1, P("B"), 0);
    CSLGUnit* defender = Party(2, P("B"));
    CSLGUnit* enemy = EnemyArrivesAt(P("B"));
    Run(&TMvSlgMain_BattleCheck);
    Frame();
    ASSERT_EQ(Move(), &TMvSlgMain_BattleChoice) << "waits for the window";
    ASSERT_NE(WindowWork(), nullptr);
    EXPECT_EQ(WindowWork()->GetCandidateCount(), 1u) << "the fallen party cannot defend";
    EXPECT_EQ(WindowWork()->Left().unit, defender);
    EXPECT_EQ(WindowWork()->Right().unit, enemy);
    EXPECT_EQ(SLGCtrl().battlePartner, enemy);
    Answer(true);
    Frame();
    EXPECT_EQ(SLGCtrl().battleUnits[0], enemy);
    EXPECT_EQ(SLGCtrl().battleUnits[1], defender) << "the candidate, not the fallen first unit";
}

TEST_F(SlgUnitWindowTest, AnEnemyFacingNobodyAbleToDefendDrivesOutWithoutAWindow) {
    (void)Party(1, P("B"), 0);
    CSLGUnit* enemy = EnemyArrivesAt(P("B"));
    EXPECT_EQ(DrawBattleUnitInfoWnd(node_, nullptr), S_FALSE) << "the acting unit's place";
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(SLGCtrl().battlePartner, enemy);
    EXPECT_EQ(DrawBattleUnitInfoWnd(nullptr, nullptr), E_INVALIDARG);

    // The battle check drives the fallen party out, no window in between.
    SLGCtrl().battlePartner = nullptr;
    SLGCtrl().arrivalResult = 1;
    Run(&TMvSlgMain_BattleCheck);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Move(), &TMvSlgMain_DriveOutRelease);
    EXPECT_EQ(SLGCtrl().battlePartner, enemy);
    EXPECT_EQ(SLGCtrl().arrivalResult, 0);
}

}  // namespace

}  // namespace talvenia::game::slg
