// A battle from the story: the virtual battle command files it, the story's
// sub-task fights it frame by frame with the null presentation, and "rv"
// branches the script on its result.
#include <filesystem>

#include "CommandFixture.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/BattleArt.h"
#include "fixtures/BattleArtHud.h"
#include "fixtures/QuietPartyWindow.h"
#include "fixtures/SampleBattle.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/StatusArt.h"
#include "fixtures/VoskWriter.h"
#include "game/adv/SubTasks.h"
#include "game/battle/ai/RoleChangeAI.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/view/BattleAnimePresentation.h"
#include "game/battle/view/BattleCockpit.h"
#include "game/battle/view/BattleMessage.h"
#include "game/data/GameTables.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ScreenStatus.h"
#include "game/screens/ScreenStatusLeft.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/PartyInfoLayout.h"
#include "game/slg/windows/PartyRoleRequest.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::CommandFixture;

// The table's runner, counting its runs and keeping the last answer.
int g_aiRuns = 0;
HRESULT g_aiResult = S_OK;
HRESULT CountingRunner(game::battle::RoleChangeContext& context, bool offensive) {
    ++g_aiRuns;
    g_aiResult = game::battle::RunRoleChangeTable(context, offensive);
    return g_aiResult;
}

class BattleOnAdvTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        fixtures::WriteFileBytes(dir_.File("Info000.vosk"), fixtures::SampleInfoArchive());
        fixtures::WriteFileBytes(dir_.File("Info001.vosk"), fixtures::SampleSkillArchive());
        fixtures::WriteFileBytes(dir_.File("type000.bin"), fixtures::SampleRoleChangeArchive());
        g_aiRuns = 0;
        g_aiResult = S_OK;
        game::battle::SetRoleChangeAIRunner(&CountingRunner);
        ASSERT_EQ(game::slg::LoadCommonSkillArrays(), S_OK);
        ASSERT_EQ(game::ChargeManaArray().LoadTableFromArchive("ChargeMana.bin", 0), S_OK);
        ASSERT_EQ(game::slg::RegisterSlgScriptCommands(), S_OK);
        ASSERT_EQ(game::slg::mcrSLGInitialize(), S_OK);
    }
    void TearDown() override {
        game::battle::SetRoleChangeAIRunner(nullptr);
        tasks_->controller.Clear();
        (void)game::slg::mcrSLGInitialize();
        game::ReleaseGameTables();
        CommandFixture::TearDown();
    }
    std::int32_t Rv() { return *GetScenarioVariableByName("rv"); }
    // The script waits at the battle until its sub-task has ended.
    bool BattleOver() { return Adv() != nullptr && Adv()->m_bBusy == 0; }
    fixtures::QuietPartyWindow partyWindow_;
};

TEST_F(BattleOnAdvTest, TheVirtualBattleIsWonAndRvTakesTheWinningBranch) {
    // The sample battle, then the branch on "rv" sets it to 11 on a victory.
    const std::string battle = fixtures::SampleBattleScenario();
    const std::string fight = battle.substr(0, battle.find('\n') + 1);
    Play("102 50 0\n" + fight +
             "14/1 1 \"won\" 0\n"
             "33 v32768 22\n"
             "13 \"end\" 0\n"
             ":j won\n"
             "33 v32768 11\n"
             ":j end\n",
         8);
    ASSERT_EQ(Fatal(), S_OK);
    EXPECT_EQ(Rv(), 0) << "the script waits for the battle";
    ASSERT_TRUE(Until([&] { return BattleOver() && Rv() != 1 && Rv() != 0; }, 600));
    EXPECT_EQ(Rv(), 11) << "the victory's branch";
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_GT(partyWindow_.opened, 0) << "the player's role change between turns";
    EXPECT_GT(g_aiRuns, 0) << "the enemy's routine between turns";
    EXPECT_EQ(g_aiResult, S_OK) << "from the sample table";
    // The made-up parties went with the command's work.
    Play("33 v32768 0\n", 2);
    EXPECT_EQ(game::slg::SLGUnitCtrl().CountPlayerUnits(), 0);
}

// The story's scene goes before the battle and its interface comes back
// after it, the tray shown only as far as the story allows it.
TEST_F(BattleOnAdvTest, TheSampleBattleShowsItsVictory) {
    for (const std::uint8_t allowed : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(allowed));
        Play("130 0 0x336699\n102 50 0\n" + fixtures::SampleBattleScenario(), 1);
        CTWork_Adventure* adv = Adv();
        ASSERT_NE(adv, nullptr);
        adv->m_bTrayAllowed = allowed;
        ASSERT_TRUE(Until([&] { return adv->m_bBusy != 0; }, 100)) << "the battle starts";
        ASSERT_NE(AdvObject::GetObjectManager().FindObject(1), nullptr) << "the scene's fill";
        ASSERT_TRUE(
            Until([&] { return BattleOver() && Rv() == game::battle::kBattleVictory; }, 600));
        EXPECT_EQ(Fatal(), S_OK);
        EXPECT_EQ(AdvObject::GetObjectManager().FindObject(1), nullptr) << "the scene went";
        EXPECT_EQ(adv->m_storedObjects.FindObject(1), nullptr) << "and stays gone";
        ASSERT_NE(adv->m_pTrayTask, nullptr) << "the interface is built again";
        EXPECT_EQ(adv->m_pTrayTask->IsDrawEnabled(), allowed != 0);
        EXPECT_EQ(AdvNode()->GetMoveFunc(), &AdvRunning);
    }
}

// The first work of type T among node's children, or null.
template <class T>
T* ChildWork(CTaskInfo* node) {
    for (CChain* c = node->FirstChild(); c != node->ChildEnd(); c = c->NextInRing())
        if (auto* w = dynamic_cast<T*>(CTaskInfo::FromMoveLink(c)->GetWork()))
            return w;
    return nullptr;
}

game::battle::CBattleAnimePresentation* g_shown = nullptr;

// The program's presentation, known to the test while the battle keeps it.
class CWatched : public game::battle::CBattleAnimePresentation {
public:
    using CBattleAnimePresentation::CBattleAnimePresentation;
    ~CWatched() override { g_shown = nullptr; }
};

std::unique_ptr<game::battle::IBattlePresentation> MakeWatched(
    const game::battle::SBattlePresentationArgs& args) {
    auto p = std::make_unique<CWatched>(args);
    if (Failed(p->Create()))
        return nullptr;
    g_shown = p.get();
    return p;
}

// The program's presentation on the same road: drawn from the sample's
// control files with its cockpit and lines, ended before the story goes on.
TEST_F(BattleOnAdvTest, TheSampleBattleIsShownByTheAnimationControl) {
    fixtures::WriteBattleArt(dir_.path().string() + "/");
    for (const fixtures::VoskMember& m : fixtures::BattleHudPictures())
        WriteMember("gd", m.name, m.content);
    game::battle::InstallBattlePresentation();
    game::battle::SetBattlePresentationFactory(&MakeWatched);
    Play("102 50 0\n" + fixtures::SampleBattleScenario(), 2);
    bool cockpit = false, spoke = false, drained = false;
    const bool over = Until(
        [&] {
            if (g_shown != nullptr && !g_shown->IsGone() && g_shown->Task() != nullptr) {
                if (auto* c = ChildWork<game::battle::CTWork_BattleCockpit>(g_shown->Task())) {
                    cockpit = true;
                    for (const auto& side : c->side)
                        drained = drained || side.slot[0].drainSpeed > 0;
                }
                if (auto* m = ChildWork<game::battle::CTWork_BattleMessage>(g_shown->Task()))
                    spoke = spoke || m->visible;
            }
            return BattleOver() && Rv() == game::battle::kBattleVictory;
        },
        3000);
    game::battle::SetBattlePresentationFactory(nullptr);
    ASSERT_TRUE(over);
    EXPECT_TRUE(cockpit);
    EXPECT_TRUE(drained) << "a gauge falls";
    EXPECT_TRUE(spoke) << "the actors' lines";
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_FALSE(Logged("バトル・フィールドの番号")) << "the sample battle's field is valid";
}

// 258: party 1 against enemy party 1 of mission 1 for three turns; the
// story keeps the enemy unit, and a second 258 naming no party fights it
// again with the routine the script gives it.
TEST_F(BattleOnAdvTest, TheEventBattleKeepsItsEnemyUnitForTheNextCommand) {
    ASSERT_EQ(game::slg::mcrSLGMakePlayerUnit(), S_OK);
    game::slg::CSLGCharacter* c = nullptr;
    ASSERT_EQ(game::slg::SLGUnitCtrl().MakePlayerCharacter("", 1, 0, &c), S_OK);
    ASSERT_EQ(game::slg::SLGUnitCtrl().party[0]->SetChara(c, 0), S_OK);
    Play(
        "102 50 0\n258 1 1 1 1 0 3 0 0 0 0 0 0 0 0 0 0 0\n102 2000 0\n"
        "258 0 1 0 0 7 1 0 0 0 0 0 0 0 0 0 0 0\n",
        8);
    ASSERT_EQ(Fatal(), S_OK);
    ASSERT_TRUE(Until([&] { return BattleOver() && Rv() != 0; }, 600));
    game::slg::CSLGUnit* enemy = AdvBattleRequest().enemyUnit.Get();
    ASSERT_NE(enemy, nullptr);
    EXPECT_GE(enemy->CountCharas(), 1) << "the kept unit keeps its defeated members";
    EXPECT_EQ(game::slg::SLGUnitCtrl().enemy.units.sideNext, nullptr) << "on no side list";
    *GetScenarioVariableByName("rv") = 0;
    ASSERT_TRUE(Until([&] { return BattleOver() && Rv() != 0; }, 600));
    EXPECT_EQ(AdvBattleRequest().enemyUnit.Get(), enemy);
    EXPECT_EQ(enemy->tableValueA, 7);
    EXPECT_TRUE(Rv() == game::battle::kBattleVictory || Rv() == game::battle::kBattleDefeat ||
                Rv() == game::battle::kBattleTurnLimit)
        << Rv();
    EXPECT_EQ(Fatal(), S_OK);
}

// Modes the sub-task does not know are refused in its first frame.
TEST_F(BattleOnAdvTest, AnUnknownModeIsRefused) {
    Play("", 1);
    SAdvBattleRequest request;
    request.mode = 3;
    ASSERT_EQ(TMakeBattleOnAdv(request), S_OK);
    EXPECT_EQ(TMakeBattleOnAdv(request), HR_BUSY) << "one root change at a time";
    Step(16);
    Step(16);
    EXPECT_TRUE(Logged("TMvBattleOnAdv_First 関数。モードが不適切です。"));
}

// Mode 2: the n-th qualifying unit's id, 0 when there are fewer than n.
TEST_F(BattleOnAdvTest, ThePartyInformationAnswersTheNthUnit) {
    ASSERT_EQ(game::slg::mcrSLGMakePlayerUnit(), S_OK);
    game::slg::CSLGCharacter* c = nullptr;
    game::slg::CSLGUnitCtrl& ctrl = game::slg::SLGUnitCtrl();
    for (int party : {0, 2}) {
        ASSERT_EQ(ctrl.MakePlayerCharacter("", 1, 0, &c), S_OK);
        ASSERT_EQ(ctrl.party[party]->SetChara(c, 0), S_OK);
    }
    struct Case {
        std::int32_t n;
        std::uint32_t mask;
        std::int32_t expected;
    };
    for (const Case& k :
         {Case{2, 0b000101, ctrl.party[2]->unitID}, Case{1, 0b000101, ctrl.party[0]->unitID},
          Case{3, 0b000101, 0}, Case{1, 0b000010, 0}}) {
        Play("", 1);
        SAdvBattleRequest request;
        request.mode = 2;
        request.count = k.n;
        request.unitMask = k.mask;
        ASSERT_EQ(TMakeBattleOnAdv(request), S_OK);
        for (int i = 0; i < 3; ++i)
            Step(16);
        EXPECT_EQ(Rv(), k.expected) << k.n << " of " << k.mask;
    }
}

// The window as the story opens it, remembered so that the test can press
// its buttons.
class CRememberedWindow final : public IAdvPartyInfo {
public:
    HRESULT Open(CTaskInfo* parent, const SAdvBattleRequest& request, CTaskInfo** child) override {
        auto* choice = dynamic_cast<game::slg::CLumoPartyRoleInf*>(request.params);
        if (choice == nullptr)
            return E_INVALIDARG;
        slot = child;
        return game::slg::TMakePartyInfoWnd(child, parent, &choice->param, nullptr);
    }
    game::slg::CTWork_PartyInfoWnd* Work() const {
        return slot != nullptr && *slot != nullptr && IsTaskAlive(*slot)
                   ? dynamic_cast<game::slg::CTWork_PartyInfoWnd*>((*slot)->GetWork())
                   : nullptr;
    }
    CTaskInfo** slot = nullptr;
};

// Parties 1 and 3 of one member each, and the window's pictures as loose
// members of "gd.arc", beside the story's own files.
void MakeTwoPartiesAndTheirArt(const fixtures::TempDir& dir) {
    std::vector<fixtures::VoskMember> art;
    fixtures::AddSlgWindowArt(&art);
    std::filesystem::create_directories(dir.File("gd"));
    for (const fixtures::VoskMember& m : art)
        fixtures::WriteFileBytes(dir.File("gd/" + m.name), m.content);
    ASSERT_EQ(game::slg::mcrSLGMakePlayerUnit(), S_OK);
    game::slg::CSLGUnitCtrl& ctrl = game::slg::SLGUnitCtrl();
    for (int party : {0, 2}) {
        game::slg::CSLGCharacter* c = nullptr;
        ASSERT_EQ(ctrl.MakePlayerCharacter("", party / 2 + 1, 0, &c), S_OK);
        c->SetExtraC(party + 1);  // the window's face; the sample's characters have none
        ASSERT_EQ(ctrl.party[party]->SetChara(c, 0), S_OK);
    }
}

// 292: the parties with someone alive are the candidates; the second one
// chosen and confirmed answers its unit id, and the story goes on.
TEST_F(BattleOnAdvTest, PartySelectShowsTheWindowAndAnswersTheChosenParty) {
    ASSERT_NO_FATAL_FAILURE(MakeTwoPartiesAndTheirArt(dir_));
    game::slg::CSLGUnitCtrl& ctrl = game::slg::SLGUnitCtrl();
    CRememberedWindow window;
    SetAdvPartyInfo(&window);
    Play(
        "102 50 0\n"
        "292 10 0 1 1 1 1\n",
        2);
    ASSERT_TRUE(Until([&] {
        return window.Work() != nullptr && window.Work()->GetState() == game::slg::kPartyInput;
    }));
    EXPECT_EQ(window.Work()->GetCandidateCount(), 2u);
    EXPECT_EQ(window.Work()->Right().number, 10) << "the turns become the enemy's";
    namespace pi = game::slg::partyinfo;
    (void)window.Work()->OnItem(window.Work()->Item(pi::kItemFirstTab + 1), GsUIF::kNotifyClicked);
    ASSERT_TRUE(Until([&] { return window.Work()->GetState() == game::slg::kPartyInput; }));
    (void)window.Work()->OnItem(window.Work()->Item(pi::kItemOk), GsUIF::kNotifyClicked);
    ASSERT_TRUE(Until([&] { return BattleOver(); }));
    EXPECT_EQ(Rv(), ctrl.party[2]->unitID);
    SetAdvPartyInfo(nullptr);
    EXPECT_EQ(Fatal(), S_OK);
}

// The newer enemy commands in one story: the event battle's enemy made and
// given orihalcons, an announcement nobody takes, a virtual battle whose
// enemy comes by data name, and a party select against the kept unit (no
// party named, its turns); the story runs to its end.
TEST_F(BattleOnAdvTest, AStoryOfTheNewerEnemyCommandsRunsToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(MakeTwoPartiesAndTheirArt(dir_));
    ASSERT_EQ(game::OrihalconNameArray().LoadTableFromArchive("OrihalconName.bin", 0), S_OK);
    game::slg::CSLGUnitCtrl& ctrl = game::slg::SLGUnitCtrl();
    CRememberedWindow window;
    SetAdvPartyInfo(&window);
    // The enemy's one member is the third character made: bit 1 of the high
    // half names it by data name.
    Play(
        "102 50 0\n"
        "321 4 1 1\n"
        "320 -1 3\n"
        "272 0\n"
        "259/0x20000 1 10 0 0 0 0 0 0 0 0 0 0 0 1 1"
        " 1 \"\" 300 20 5 40 6 0 7 30"
        " \"Soldier\" \"\" 60 0 5 0\n"
        "33 v32768 0\n"
        "292 0 0 0 1 1 1\n"
        "33 v32768 77\n",
        2);
    ASSERT_TRUE(Until(
        [&] {
            return window.Work() != nullptr && window.Work()->GetState() == game::slg::kPartyInput;
        },
        1200));
    EXPECT_EQ(Fatal(), S_OK);
    game::slg::CSLGUnit* kept = AdvBattleRequest().enemyUnit.Get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(window.Work()->Right().number, 4) << "the kept unit's turns";
    ASSERT_NE(kept->GetFirstChara(), nullptr);
    EXPECT_EQ(kept->GetFirstChara()->GetOrihalconSlot(0), 3u);
    EXPECT_EQ(ctrl.enemy.inside.listNext, nullptr) << "its members joined no side";
    namespace pi = game::slg::partyinfo;
    (void)window.Work()->OnItem(window.Work()->Item(pi::kItemOk), GsUIF::kNotifyClicked);
    ASSERT_TRUE(Until([&] { return BattleOver() && Rv() == 77; }));
    EXPECT_EQ(AdvBattleRequest().enemyUnit.Get(), kept);
    SetAdvPartyInfo(nullptr);
    EXPECT_EQ(Fatal(), S_OK);
}

// A member's status from the party window: the sub-task fades to black in
// 800 ms with the window still shown, then hides it and opens the status
// screens on the window's request; the window gives up its pictures while
// they run. The screens' close brings the pictures and the window back, a
// fade from black of 800 ms, and the window takes input again; its OK still
// answers the party.
TEST_F(BattleOnAdvTest, TheWindowsStatusRequestOpensTheScreensAndComesBackToTheWindow) {
    ASSERT_NO_FATAL_FAILURE(MakeTwoPartiesAndTheirArt(dir_));
    fixtures::WriteFileBytes(dir_.File("SG000.vosk"), fixtures::StatusArchive());
    game::slg::CSLGUnitCtrl& ctrl = game::slg::SLGUnitCtrl();
    CRememberedWindow window;
    SetAdvPartyInfo(&window);
    Play("102 50 0\n292 10 0 1 1 1 1\n", 2);
    const auto ready = [&] {
        return window.Work() != nullptr && window.Work()->GetState() == game::slg::kPartyInput;
    };
    ASSERT_TRUE(Until(ready));
    auto* sub = dynamic_cast<CTWork_BattleOnAdv*>(GetRootTask()->GetWork());
    ASSERT_NE(sub, nullptr);
    // The first click begins a swap; the source again asks for its status.
    namespace pi = game::slg::partyinfo;
    const auto click = [&](std::uint16_t id) {
        (void)window.Work()->OnItem(window.Work()->Item(id), GsUIF::kNotifyClicked);
    };
    click(pi::kItemLeft);
    ASSERT_TRUE(Until([&] { return window.Work()->GetState() == game::slg::kPartySwapInput; }));
    click(pi::kItemLeft);
    ASSERT_TRUE(Until([&] { return sub->fade != nullptr; }, 4));
    EXPECT_FALSE(Logged("ステータス表示が無視されました。"));
    EXPECT_EQ(window.Work()->GetState(), game::slg::kPartyRequestWait);
    ASSERT_NE(sub->statusRequest, nullptr);
    EXPECT_EQ(sub->statusRequest->code, game::kExclStatus);
    EXPECT_EQ(sub->statusRequest->GetCurrentChara(), ctrl.party[0]->GetChara(0));
    CTaskInfo* windowNode = *window.slot;
    for (int i = 0; i < 45; ++i)
        Step(16);
    EXPECT_TRUE(windowNode->IsDrawEnabled()) << "shown under the fade";
    EXPECT_EQ(sub->screens, nullptr);
    ASSERT_TRUE(Until([&] { return sub->screens != nullptr; }, 10));
    EXPECT_FALSE(windowNode->IsDrawEnabled());
    EXPECT_EQ(sub->fade, nullptr);
    ASSERT_TRUE(Until([&] { return window.Work()->IsTexturesReleased(); }, 4))
        << "the screens' first message";
    EXPECT_FALSE(Logged("リクエストエラー"));
    // The screens at rest (their pictures load on the worker), then their
    // back tab.
    const auto screensAtRest = [&] {
        auto* m = sub->screens != nullptr
                      ? dynamic_cast<game::CExclScreenManager*>(sub->screens->GetWork())
                      : nullptr;
        CTaskInfo* node = m != nullptr ? m->GetScreenNode() : nullptr;
        auto* w = node != nullptr && engine::IsTaskAlive(node)
                      ? dynamic_cast<game::CScreenStatusInputWork*>(node->GetWork())
                      : nullptr;
        game::CScreenStatusLeftWork* panel = m != nullptr ? m->LeftPanel() : nullptr;
        return w != nullptr && w->GetWorkStatus() == game::kExclWorkRunning && panel != nullptr &&
               panel->IsReady() && w->GetFadeValue() == 255 && m->GetBackgroundAlpha() == 255;
    };
    ASSERT_TRUE(Until(screensAtRest, 400));
    Press(uitest::kCmdCancel);
    ASSERT_TRUE(Until([&] { return sub->screens == nullptr && sub->fade != nullptr; }, 200))
        << "the way back from black";
    EXPECT_FALSE(window.Work()->IsTexturesReleased());
    EXPECT_TRUE(windowNode->IsDrawEnabled());
    EXPECT_EQ(window.Work()->GetState(), game::slg::kPartyRequestWait);
    for (int i = 0; i < 45; ++i)
        Step(16);
    EXPECT_NE(window.Work()->GetState(), game::slg::kPartyInput);
    ASSERT_TRUE(Until(ready, 10));
    EXPECT_EQ(sub->fade, nullptr);
    EXPECT_EQ(Fatal(), S_OK);
    click(pi::kItemOk);
    ASSERT_TRUE(Until([&] { return BattleOver(); }));
    EXPECT_EQ(Rv(), ctrl.party[0]->unitID);
    SetAdvPartyInfo(nullptr);
    EXPECT_EQ(Fatal(), S_OK);
}

// What the sub-task takes from its children: the window's status and skill
// requests (the request's code becomes the request's kind), nothing else.
TEST_F(BattleOnAdvTest, OnlyTheWindowsScreenRequestsAreTaken) {
    ASSERT_NO_FATAL_FAILURE(MakeTwoPartiesAndTheirArt(dir_));
    CRememberedWindow window;
    SetAdvPartyInfo(&window);
    Play("102 50 0\n292 10 0 1 1 1 1\n", 2);
    ASSERT_TRUE(Until([&] { return window.Work() != nullptr; }));
    CTaskInfo* sub = GetRootTask();
    auto* work = dynamic_cast<CTWork_BattleOnAdv*>(sub->GetWork());
    ASSERT_NE(work, nullptr);
    CTaskInfo stranger;
    struct Case {
        const char* what;
        CTaskInfo* sender;
        std::uint32_t kind;
        HRESULT answer;
        std::int32_t code;  // the request's afterwards
    };
    for (const Case& k : {Case{"swap", *window.slot, game::slg::kPartyRequestSwap, S_OK, 9},
                          Case{"cancel", *window.slot, game::slg::kPartyRequestCancel, S_OK, 9},
                          Case{"stranger", &stranger, game::slg::kPartyRequestStatus, S_OK, 9},
                          Case{"skills", *window.slot, game::slg::kPartyRequestSkill, S_FALSE,
                               game::kExclSkillShow},
                          Case{"status", *window.slot, game::slg::kPartyRequestStatus, S_FALSE,
                               game::kExclStatus}}) {
        SCOPED_TRACE(k.what);
        work->statusRequest = nullptr;
        sub->SetMoveFunc(&BattleOnAdv_WaitPartyInfo, nullptr);
        game::CExclScreenCall call;
        call.code = 9;
        game::slg::SPartyInfoRequest request{
            {k.sender, k.kind, reinterpret_cast<std::uintptr_t>(&call)}, -1};
        EXPECT_EQ(BattleOnAdv_OnNotify(sub, TaskMessage::ChildReport, &request), k.answer);
        EXPECT_EQ(call.code, k.code);
        const bool taken = k.answer == S_FALSE;
        EXPECT_EQ(request.argument2, taken ? 0 : -1);
        EXPECT_EQ(sub->GetMoveFunc(), taken ? &BattleOnAdv_FadeOut : &BattleOnAdv_WaitPartyInfo);
        EXPECT_EQ(work->statusRequest, taken ? &call : nullptr);
    }
    work->statusRequest = nullptr;
    sub->SetMoveFunc(&BattleOnAdv_WaitPartyInfo, nullptr);
    SetAdvPartyInfo(nullptr);
}

}  // namespace

}  // namespace talvenia::AdvPart
