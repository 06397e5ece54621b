// The status screens from the story: the sub-task, the story without
// screens, and the commands that wait for them.
#include "CommandFixture.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/SubTasks.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::CommandFixture;

// Screens that stay open until closed by the test.
class HeldScreens final : public IExclScreens {
public:
    HRESULT Open(CTaskInfo* parent, const SExclScreenRequest& r, CTaskInfo** child) override {
        request = r;
        ++opened;
        *child = engine::CreateTask(&node, "screens");
        if (*child == nullptr)
            return E_FAIL;
        (*child)->SetMoveFunc(&NullMove, nullptr);
        LinkTask(parent, *child);
        return S_OK;
    }
    SExclScreenRequest request;
    int opened = 0;
    CTaskInfo* node = nullptr;
};

class SubTaskTest : public CommandFixture {
protected:
    void TearDown() override {
        SetExclScreens(nullptr);
        CommandFixture::TearDown();
    }
    std::int32_t Rv() { return *GetScenarioVariableByName("rv"); }
};

TEST_F(SubTaskTest, RequestsArePlacedOneAtATime) {
    EXPECT_EQ(TMakeAdvStatusPlace(0), E_INVALIDARG);
    EXPECT_EQ(TMakeAdvStatusAll(), S_OK);
    EXPECT_EQ(TMakeAdvStatusChara(3, 1), HR_BUSY) << "a second one in the same frame";
    Step(16);
}

// The party screens also take every player unit's IP away.
TEST_F(SubTaskTest, ThePartyScreensHoldTheStoryUntilTheyClose) {
    HeldScreens screens;
    SetExclScreens(&screens);
    ASSERT_EQ(game::slg::mcrSLGInitialize(), S_OK);
    ASSERT_EQ(game::slg::mcrSLGMakePlayerUnit(), S_OK);
    for (game::slg::CSLGUnit* u : game::slg::SLGUnitCtrl().party)
        u->SetIP(300);
    Play("102 50 0\n196\n33 v32768 8\n", 2);
    CTWork_Adventure* adv = Adv();
    ASSERT_TRUE(Until([&] { return screens.opened == 1; }, 40));
    EXPECT_EQ(screens.request.kind, kSubScreenAll);
    for (int i = 0; i < 5; ++i)
        Step(16);
    EXPECT_EQ(adv->m_bBusy, 1) << "waits while the screens are open";
    EXPECT_EQ(Rv(), 0);
    (void)screens.node->Disable();
    ASSERT_TRUE(Until([&] { return Rv() == 8; }, 40));
    EXPECT_EQ(adv->m_bBusy, 0);
    EXPECT_TRUE(hooks_.fatal.empty());
    for (game::slg::CSLGUnit* u : game::slg::SLGUnitCtrl().party)
        EXPECT_EQ(u->GetIP(), 0);
    (void)game::slg::mcrSLGInitialize();
}

// Screens that fail to open end the run.
TEST_F(SubTaskTest, ScreensThatFailToOpenAreFatal) {
    struct : IExclScreens {
        HRESULT Open(CTaskInfo*, const SExclScreenRequest&, CTaskInfo** child) override {
            *child = nullptr;
            return E_OUTOFMEMORY;
        }
    } failing;
    SetExclScreens(&failing);
    Play("102 50 0\n197 4\n33 v32768 9\n", 10);
    EXPECT_EQ(Fatal(), E_OUTOFMEMORY);
    EXPECT_NE(Rv(), 9);
}

// The status sub-task's work is taken from its own node only; each other
// node is refused with its own code, a foreign work named in the report.
TEST_F(SubTaskTest, TheStatusWorkIsTakenOnlyFromItsOwnNode) {
    CTWork_AdvStatusInter status;
    CTWork_BattleOnAdv battle;
    CTaskInfo own, bare, foreign;
    own.SetWork(&status);
    foreign.SetWork(&battle);
    CTWork_AdvStatusInter* out = nullptr;
    const struct {
        const char* name;
        CTaskInfo* node;
        CTWork_AdvStatusInter** out;
        HRESULT expected;
        const char* logged;
    } cases[] = {
        {"own", &own, &out, S_OK, nullptr},
        {"no node", nullptr, &out, E_INVALIDARG, "error"},
        {"no out", &own, nullptr, E_INVALIDARG, "error"},
        {"no work", &bare, &out, HR_NOT_READY, "error"},
        {"another work", &foreign, &out, HR_BAD_TASK_WORK,
         "bad cast : from \"CTWork_BattleOnAdv\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture_.Clear();
        out = nullptr;
        EXPECT_EQ(GetAdvStatusInterWork(c.node, c.out), c.expected);
        EXPECT_EQ(out, c.expected == S_OK ? &status : nullptr);
        if (c.logged != nullptr)
            EXPECT_TRUE(Logged(c.logged));
        else
            EXPECT_TRUE(capture_.Lines().empty());
    }
    own.SetWork(nullptr);
    foreign.SetWork(nullptr);
}

// A state that hands over to its next step keeps the chain's follow-up.
TEST_F(SubTaskTest, TheNextMoveKeepsTheFollowUp) {
    CTaskInfo node;
    node.SetMoveFunc(&NullMove, &AdvanceStep);
    SetNextMoveFunc(&node, &BattleOnAdv_WaitFadeIn);
    EXPECT_EQ(node.GetMoveFunc(), &BattleOnAdv_WaitFadeIn);
    EXPECT_EQ(node.GetNextMoveFunc(), &AdvanceStep);
}

// The program's own failure text: at the error level with its place, cut to
// 1024 characters however long the arguments.
TEST_F(SubTaskTest, AnApplicationErrorIsReportedWithItsPlace) {
    capture_.Clear();
    const std::string word(3000, 'x');
    EXPECT_EQ(ReportAppError(CSourceLocation{"here.cpp", 12}, "%s: %d", word.c_str(), 7), 1);
    const auto lines = capture_.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, ReportLevel::Error);
    EXPECT_EQ(lines[0].text.rfind("here.cpp(12) : ", 0), 0u) << lines[0].text;
    const std::size_t start = lines[0].text.find("xxx");
    EXPECT_EQ(lines[0].text.size() - start, 1024u + 1) << "1024 characters and the line's end";
    EXPECT_EQ(ReportAppError(SRCLOC, "%s", "short"), 1);
    EXPECT_TRUE(capture_.Contains("short"));
}

// The battle request is the story work's own: its event battle's enemy unit
// goes with the work, the role characters too when no other holder keeps
// the unit (an empty role skipped); with a second holder both stay.
TEST_F(SubTaskTest, TheStoryWorksRequestTakesItsEnemyUnitAlong) {
    using namespace game::slg;
    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    const auto make = [] {
        auto* unit = new CSLGUnit;
        for (const int role : {0, 2}) {
            auto* c = new CSLGCharacter(true);
            SLGUnitCtrl().AddCharacterToSide(true, c, "foe");
            EXPECT_EQ(unit->SetChara(c, role), S_OK);
        }
        return unit;
    };
    {
        CTWork_Adventure work;
        EXPECT_EQ(&AdvBattleRequest(), &work.m_battleRequest);
        work.m_battleRequest.enemyUnit = CSLGUnitRef(make());
    }
    EXPECT_EQ(SLGUnitCtrl().enemy.inside.listNext, nullptr) << "roles 0 and 2 went";
    CSLGUnitRef other;
    {
        CTWork_Adventure work;
        work.m_battleRequest.enemyUnit = CSLGUnitRef(make());
        other = work.m_battleRequest.enemyUnit;
    }
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.Get()->CountCharas(), 2) << "kept by the other holder";
    other.Release();
    EXPECT_EQ(SLGUnitCtrl().enemy.inside.listNext, nullptr);
    (void)mcrSLGInitialize();
}

}  // namespace

}  // namespace talvenia::AdvPart
