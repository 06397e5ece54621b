// The map's party window in slot 32: the pointed unit's party, and the
// battle choice whose answer picks the pair that fights.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../engine/scenario/FakeInputHost.h"
#include "SlgTurnFixture.h"
#include "fixtures/StatusArt.h"
#include "lib/input/Input.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgTaskBase.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/slg/windows/PartyInfoWnd.h"

namespace talvenia::game::slg {

namespace {

using slgtest::kEnemyOwner;

class SlgUnitWindowTest : public slgtest::SlgTurnFixture {
protected:
    void TearDown() override {
        CloseMenu();
        lib::GlobalInput().SetMousePos(0);
        SlgEndUnitWindow();
        ResetSlgInfoPanels();
        SlgTurnFixture::TearDown();
    }
    static CTaskInfo* Window() { return GetChildTask(slot::kUnitInfoWnd); }
    static CTaskInfo* Menu() { return GetChildTask(slot::kMenu); }
    static CWork_MainMenu* MenuWork() {
        return Menu() != nullptr ? dynamic_cast<CWork_MainMenu*>(Menu()->GetWork()) : nullptr;
    }
    // The menu gone as its popup would take it.
    static void CloseMenu() {
        if (Menu() != nullptr)
            engine::FinishTask(Menu());
        SlgChildSlots()[slot::kMenu] = nullptr;
    }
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

// A screen that covers the map takes the window's textures; the recovery
// gives them back and shows the party as it has become meanwhile.
TEST_F(SlgUnitWindowTest, TheMapsReleaseTakesTheWindowsTexturesAndItsRecoveryRefreshesIt) {
    work_->m_pNode = node_;
    CSLGUnit* party = Party(1, P("A"));
    ASSERT_EQ(DrawUnitInfoWnd(node_, party), S_OK);
    ASSERT_TRUE(RunWindowTo(kPartyInfoWait));
    ASSERT_EQ(SLGSurrenderOrderRelease(*work_), S_OK);
    EXPECT_FALSE(WindowWork()->IsTexturesReleased()) << "kept for the screens drawn over it";
    ASSERT_EQ(SLGSurrenderRelease(*work_), S_OK);
    EXPECT_TRUE(WindowWork()->IsTexturesReleased());
    CSLGCharacter* joined = Chara(false, 100, 100);
    ASSERT_EQ(party->SetChara(joined, 1), S_OK);

    ASSERT_EQ(SLGSurrenderRelease_Recover(*work_, false), S_OK);
    EXPECT_FALSE(WindowWork()->IsTexturesReleased());
    EXPECT_EQ(WindowWork()->Left().member[1], joined) << "the party refreshed";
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

// The acting unit's command menu waits for its window to open, then opens
// on the side the window leaves free; the window stands where the mouse
// is not.
TEST_F(SlgUnitWindowTest, TheCommandMenuWaitsForTheUnitWindowAndOpensBesideIt) {
    CSLGUnit* party = Party(1, P("A"));
    party->SetFlag(unitbit::kOrderPending, true);  // a click brings the menu back
    struct Case {
        std::int32_t mouseX;
        bool windowOnLeft;
    };
    for (const Case c : {Case{100, false}, Case{700, true}}) {
        SCOPED_TRACE(c.mouseX);
        Act(party, nullptr);
        lib::GlobalInput().SetMousePos(300u << 16 | static_cast<std::uint32_t>(c.mouseX));
        Run(&TMvSlgMain_CommandStart);
        ASSERT_NE(WindowWork(), nullptr);
        // The first window loads its pictures; later ones open at once.
        if (WindowWork()->GetState() < kPartyReady) {
            EXPECT_EQ(Menu(), nullptr) << "no menu while the window opens";
            EXPECT_EQ(Move(), &TMvSlgMain_UnitCommandMenu);
            ASSERT_TRUE(RunWindowTo(kPartyInfoWait));
            Frame();
        } else {
            EXPECT_NE(c.mouseX, 100) << "the first opening loads";
        }
        ASSERT_NE(MenuWork(), nullptr);
        EXPECT_EQ(Move(), &TMvSlgMain_UnitCommandWait);
        EXPECT_EQ(TCtrlPartyInfoWnd_IsOnLeft(Window()), c.windowOnLeft);
        EXPECT_EQ(MenuWork()->m_bLeftSide, c.windowOnLeft ? 0u : 1u);
        EXPECT_EQ(work_->m_nUnitInfoPlacement, c.windowOnLeft ? 1 : 2);
        EXPECT_TRUE(TCtrlPartyInfoWnd_IsInputEnabled(Window())) << "told to go on";

        // Closed without a choice the window only shows; a click on the unit
        // reopens the menu though the window no longer waits.
        CloseMenu();
        work_->m_nMenuCommand = 0;
        Run(&TMvSlgMain_UnitCommandDispatch);
        EXPECT_FALSE(TCtrlPartyInfoWnd_IsInputEnabled(Window()));
        Run(&TMvSlgMain_UnitClick);
        Frame();
        EXPECT_NE(Menu(), nullptr) << "a window at rest holds nothing back";
        EXPECT_TRUE(TCtrlPartyInfoWnd_IsInputEnabled(Window()));
        CloseMenu();
        SlgEndUnitWindow();
        ResetSlgInfoPanels();
    }
}

// A status screen opened from the command menu stands over the map while
// the party window lives on under it: the cancel that closes the screen is
// not the window's, and the command phase after each screen shows the
// window again with the menu beside it.
TEST_F(SlgUnitWindowTest, TheCommandPhaseAfterEachStatusScreenBringsThePartyWindowBack) {
    fixtures::WriteFileBytes(dir_.File("SG000.vosk"), fixtures::StatusArchive());
    CSLGUnit* party = Party(1, P("A"));
    party->SetIP(1500);  // enough to go on after the party edit
    struct Case {
        std::uint32_t code;
        engine::TaskFunc after;
    };
    for (const Case c : {Case{command::kSkillSwap, &TMvSlgMain_SkillSwapAfterScreen},
                         Case{command::kPartyEdit, &TMvSlgMain_PartyEditAfterScreen},
                         Case{command::kUnitInfo, &TMvSlgMain_UnitInfoAfterScreen}}) {
        SCOPED_TRACE(c.code);
        Act(party, nullptr);
        Run(&TMvSlgMain_CommandStart);
        ASSERT_NE(WindowWork(), nullptr);
        if (Menu() == nullptr) {  // the first window loads its pictures
            ASSERT_TRUE(RunWindowTo(kPartyInfoWait));
            Frame();
        }
        ASSERT_NE(Menu(), nullptr);
        ASSERT_TRUE(RunWindowTo(kPartyInput));
        CloseMenu();
        work_->m_nMenuCommand = c.code;
        ASSERT_EQ(Run(&TMvSlgMain_UnitCommandDispatch), TaskResult::Continue);
        CTaskInfo* screen = GetChildTask(slot::kExclScreen);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(TCtrlPartyInfoWnd_IsInputEnabled(Window())) << "the screen has the input";

        // The right click that closes the screen reaches the window's frames too.
        lib::GlobalInput().LatchMouseButton(0x204);
        for (int frame = 0; frame < 3; ++frame) {
            lib::GlobalInput().Update(true, false, 16);
            ASSERT_EQ(Window()->GetMoveFunc()(Window()), TaskResult::Continue);
        }
        engine::ReleaseTask(screen, SRCLOC);

        EXPECT_EQ(work_->TakeAfterProc(), c.after);
        Run(c.after);
        EXPECT_EQ(Move(), &TMvSlgMain_FilterWait) << "the map fades in";
        Run(&TMvSlgMain_RestoreWaitWindow);
        EXPECT_EQ(Move(), &TMvSlgMain_CommandStart);
        EXPECT_TRUE(TCtrlPartyInfoWnd_IsInputEnabled(Window())) << "the map's again";
        Frame();
        Frame();
        EXPECT_NE(Menu(), nullptr) << "the command menu";
        ASSERT_NE(WindowWork(), nullptr);
        EXPECT_EQ(WindowWork()->Left().unit, party);
        EXPECT_TRUE(RunWindowTo(kPartyInput)) << "closed under the screen";
        EXPECT_TRUE(Window()->IsDrawEnabled()) << "beside the menu";
        EXPECT_EQ(WindowWork()->GetAlpha(), 255);
        CloseMenu();
    }
}

// A status request of the window while the menu waits: the menu goes and
// the unit information screen opens, back to the command phase after it.
TEST_F(SlgUnitWindowTest, AStatusRequestWhileTheCommandMenuWaitsOpensTheScreen) {
    fixtures::WriteFileBytes(dir_.File("SG000.vosk"), fixtures::StatusArchive());
    CSLGUnit* party = Party(1, P("A"));
    Act(party, nullptr);
    Run(&TMvSlgMain_CommandStart);
    ASSERT_TRUE(RunWindowTo(kPartyInfoWait));
    Frame();
    ASSERT_NE(Menu(), nullptr);
    CExclScreenCall call;
    ASSERT_EQ(call.PushChara(party->roles[0], 1), S_OK);
    SPartyInfoRequest request{
        {Window(), kPartyRequestStatus, reinterpret_cast<std::uintptr_t>(&call)},
        static_cast<std::int32_t>(E_FAIL)};
    ASSERT_EQ(Answered(&request), 1);
    Frame();
    EXPECT_EQ(Move(), &TMvSlgMain_WaitChild) << "the screen is up";
    EXPECT_EQ(work_->TakeAfterProc(), &TMvSlgMain_CommandAfterScreen);
    EXPECT_EQ(work_->m_exclRequest.GetChara(0), party->roles[0]);
    EXPECT_TRUE(Menu() == nullptr || Menu()->GetMoveFunc() == &SlgTaskClose) << "menu killed";
    if (CTaskInfo* screen = GetChildTask(slot::kExclScreen))
        engine::ReleaseTask(screen, SRCLOC);
}

// Another unit's show menu waits the same way; closed, the window's input
// goes and the look-around resumes.
TEST_F(SlgUnitWindowTest, TheUnitShowMenuWaitsForTheWindowAndClosedReleasesItsInput) {
    CSLGUnit* enemy = Enemy(P("C"));
    (void)Party(1, P("A"));
    lib::GlobalInput().SetMousePos(300u << 16 | 700u);
    ASSERT_EQ(DrawUnitInfoWnd(node_, enemy), S_OK);
    work_->SetReturnProcs(&TMvSlgMain_PlayerIdle, nullptr);
    Run(&TMvSlgMain_UnitShowMenu);
    EXPECT_EQ(Menu(), nullptr);
    ASSERT_TRUE(RunWindowTo(kPartyInfoWait));
    Frame();
    ASSERT_NE(MenuWork(), nullptr);
    EXPECT_EQ(Move(), &TMvSlgMain_UnitShowMenuWait);
    EXPECT_EQ(MenuWork()->m_bLeftSide, 0u) << "the window stands on the left";
    EXPECT_TRUE(TCtrlPartyInfoWnd_IsInputEnabled(Window()));
    CloseMenu();
    work_->m_nMenuCommand = 0;
    Run(&TMvSlgMain_UnitShowMenuDispatch);
    EXPECT_FALSE(TCtrlPartyInfoWnd_IsInputEnabled(Window()));
    EXPECT_EQ(Move(), &TMvSlgMain_PlayerIdle);
}

// The click that points another unit asks for its show menu; a further click
// on the unit while the menu still waits for its opening window goes
// straight to the unit's status screen, which returns to the show menu. Over
// a window at rest the pointing click opens the menu at once, no screen.
TEST_F(SlgUnitWindowTest, AClickOpensAPointedUnitsMenuAndAFurtherClickOnItItsStatus) {
    fixtures::WriteFileBytes(dir_.File("SG000.vosk"), fixtures::StatusArchive());
    CSLGUnit* enemy = Enemy(P("C"));
    (void)Party(1, P("A"));
    enemy->stationing.value = 1;
    enemy->stationing.x = 700;
    enemy->stationing.y = 300;
    lib::GlobalInput().SetMousePos(300u << 16 | 700u);  // on its figure
    SlgPointedUnit() = enemy;
    work_->SetReturnProcs(&TMvSlgMain_PlayerIdle, nullptr);
    engine::scenariotest::FakeInputHost input;
    engine::SetSkipStateHost(&input);
    const std::unique_ptr<void, void (*)(void*)> restore(
        &input, [](void*) { engine::SetSkipStateHost(nullptr); });
    const auto clickThen = [&](const std::function<void()>& step) {
        input.pressed = engine::input_cmd::kLeftClick;
        step();
        input.pressed = 0;
    };

    ASSERT_EQ(DrawUnitInfoWnd(node_, enemy), S_OK);
    clickThen([&] { Run(&TMvSlgMain_ShowPointedMenu); });
    EXPECT_EQ(Move(), &TMvSlgMain_UnitShowMenu) << "the menu waits for the window";
    clickThen([&] { Frame(); });
    EXPECT_EQ(Menu(), nullptr);
    EXPECT_EQ(work_->TakeAfterProc(), &TMvSlgMain_UnitShowMenuAfterScreen);
    CTaskInfo* screen = GetChildTask(slot::kExclScreen);
    EXPECT_NE(screen, nullptr) << "the unit's status screen";
    if (screen != nullptr)
        engine::ReleaseTask(screen, SRCLOC);
    SlgEndUnitWindow();
    ResetSlgInfoPanels();
    work_->SetReturnProcs(&TMvSlgMain_PlayerIdle, nullptr);

    ASSERT_EQ(DrawUnitInfoWnd(node_, enemy), S_OK);
    ASSERT_TRUE(RunWindowTo(kPartyInfoWait));
    clickThen([&] { Run(&TMvSlgMain_ShowPointedMenu); });
    EXPECT_EQ(Move(), &TMvSlgMain_UnitShowMenuWait) << "the pointing click: the menu";
    EXPECT_NE(Menu(), nullptr);
    EXPECT_EQ(GetChildTask(slot::kExclScreen), nullptr);
    CloseMenu();
}

// A cancel while either menu waits beside the window leaves the answer to
// the menu's query: whether the window is in the middle of a member swap.
// Without the window the answer is 0 whatever was kept.
TEST_F(SlgUnitWindowTest, ACancelWhileAMenuWaitsAnswersTheMenuWhetherTheWindowSwaps) {
    CSLGUnit* party = Party(1, P("A"));
    ASSERT_EQ(party->SetChara(Chara(false, 100, 50), 1), S_OK);  // two members to swap
    const auto query = [&] {
        engine::TaskReport report{Menu(), code::kMenuQuery, 0};
        return static_cast<std::int32_t>(
            SlgMainNotify(node_, engine::TaskMessage::ChildReport, &report));
    };
    const auto rightClick = [&] {
        lib::GlobalInput().LatchMouseButton(0x204);
        lib::GlobalInput().Update(true, false, 16);
        Frame();
        lib::GlobalInput().Update(true, false, 16);
    };
    struct Case {
        const char* menu;
        engine::TaskFunc open;
        engine::TaskFunc wait;
    };
    for (const Case& c : {Case{"command", &TMvSlgMain_CommandStart, &TMvSlgMain_UnitCommandWait},
                          Case{"show", &TMvSlgMain_UnitShowMenu, &TMvSlgMain_UnitShowMenuWait}}) {
        SCOPED_TRACE(c.menu);
        Act(party, nullptr);
        if (c.open == &TMvSlgMain_UnitShowMenu) {
            ASSERT_EQ(DrawUnitInfoWnd(node_, party), S_OK);
            work_->SetReturnProcs(&TMvSlgMain_PlayerIdle, nullptr);
        }
        Run(c.open);
        if (Menu() == nullptr) {  // the first window loads its pictures
            ASSERT_TRUE(RunWindowTo(kPartyInfoWait));
            Frame();
        }
        ASSERT_NE(Menu(), nullptr);
        ASSERT_EQ(Move(), c.wait);
        work_->m_nPartyInfoAnswer = 0;

        ASSERT_TRUE(RunWindowTo(kPartyInput));
        (void)WindowWork()->OnItem(WindowWork()->Item(11), engine::GsUIF::kNotifyClicked);
        ASSERT_TRUE(RunWindowTo(kPartySwapInput));
        rightClick();
        EXPECT_EQ(Move(), c.wait) << "the menu still waits";
        EXPECT_EQ(query(), 1) << "a swap is pending";

        (void)WindowWork()->OnItem(WindowWork()->Item(13), engine::GsUIF::kNotifyClicked);
        ASSERT_TRUE(RunWindowTo(kPartyInput));
        ASSERT_FALSE(TCtrlPartyInfoWnd_IsSwapping(Window()));
        rightClick();
        EXPECT_EQ(query(), 0) << "the swap is over";

        work_->m_nPartyInfoAnswer = 1;
        ASSERT_EQ(DrawUnitInfoWnd(node_, nullptr), S_OK);
        EXPECT_EQ(query(), 0) << "no window";
        CloseMenu();
        ResetSlgInfoPanels();
    }
}

// The IP gauge as the hover sees it: one mark under the cursor or none.
class GaugeMarks final : public slgtest::CForwardingDisplays {
public:
    std::int32_t HitGauge(std::int32_t, std::int32_t, CSLGUnit** hit) override {
        *hit = count > 0 ? front : nullptr;
        return count;
    }
    HRESULT PickFromGauge(CTaskInfo*, std::int32_t, std::int32_t, CSLGUnit** chosen) override {
        *chosen = count == 1 ? front : nullptr;
        return count > 0 ? S_OK : S_FALSE;
    }
    CSLGUnit* front = nullptr;
    std::int32_t count = 0;
};

// Over the gauge a mark stands in for the map's pointing: its party's
// window shows and the pointed place goes; off the marks the map points
// again; a click on a mark of one party chooses it.
TEST_F(SlgUnitWindowTest, AGaugeMarkUnderTheCursorShowsItsPartysWindow) {
    CSLGUnit* party = Party(1, P("A"));
    CSLGUnit* enemy = Enemy(P("C"));
    Act(party, nullptr);
    GaugeMarks marks;
    SetSlgDisplays(&marks);
    CTaskInfo* gauge = engine::CreateTask(&SlgChildSlots()[slot::kIPGauge], "gauge");
    ASSERT_NE(gauge, nullptr);
    SlgPointedPlace() = P("B");
    lib::GlobalInput().SetMousePos(520u << 16 | 300u);  // inside the strip
    work_->SetReturnProcs(&TMvSlgMain_ITGaugeReturn, &TMvSlgMain_PlayerIdle);
    marks.front = enemy;
    marks.count = 1;
    Run(&TMvSlgMain_ITGaugeHover);
    EXPECT_EQ(Move(), &TMvSlgMain_ITGaugeHover);
    ASSERT_NE(WindowWork(), nullptr);
    EXPECT_EQ(WindowWork()->Left().unit, enemy);
    EXPECT_EQ(SlgPointedUnit(), enemy);
    EXPECT_EQ(SlgPointedPlace(), nullptr);

    marks.count = 0;
    Frame();
    EXPECT_EQ(Window(), nullptr) << "nothing on the map under the gauge";
    EXPECT_EQ(SlgPointedUnit(), nullptr);

    marks.front = party;
    marks.count = 1;
    lib::GlobalInput().LatchMouseButton(0x201);
    lib::GlobalInput().Update(true, false, 16);
    Frame();
    lib::GlobalInput().ClearTriggers();
    EXPECT_EQ(Move(), &TMvSlgMain_ITGaugeChooseWait);
    Frame();
    ASSERT_NE(WindowWork(), nullptr);
    EXPECT_EQ(WindowWork()->Left().unit, party) << "the chosen party's window";
    EXPECT_EQ(SlgPointedUnit(), party);
    SetSlgDisplays(&slgtest::TestDisplays());
    engine::ReleaseTask(gauge, SRCLOC);
    SlgChildSlots()[slot::kIPGauge] = nullptr;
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
