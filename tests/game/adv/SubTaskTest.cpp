// The status screens from the story: the sub-task, the story without
// screens, and the commands that wait for them.
#include "CommandFixture.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/SubTasks.h"
#include "game/slg/model/SlgCharacter.h"
#include "game/slg/model/SlgModel.h"
#include "game/slg/model/SlgUnit.h"
#include "game/slg/model/SlgUnitCtrl.h"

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

TEST_F(SubTaskTest, WithoutScreensTheSubTaskEndsAtOnceAndTheStoryGoesOn) {
    Play("197 4\n33 v32768 9\n", 10);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_EQ(Rv(), 9);
    EXPECT_EQ(Adv()->m_bBusy, 0);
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
