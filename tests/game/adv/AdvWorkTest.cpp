// The adventure task: the command context, the start-up chain of a new
// game, the interface services and the way to the title.
#include "AdvFixture.h"
#include "engine/effect/Fade.h"
#include "engine/save/SaveSlots.h"
#include "engine/scenario/ScenarioTask.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;
using advtest::Host;

// A scenario that waits in place: command 103 ends the script and idles.
constexpr char kIdleScript[] = "103\n";

// The refusals are tried in the order in which a task gets further: no task, no work, a work of
// the wrong type, a scenario without an owner. Each has its own code, and the context stays
// unwritten until all of them are passed.
TEST(AdvCommandContextTest, RefusesWhatIsNoStoryScenario) {
    SAdvCommandContext context;
    EXPECT_EQ(GetAdvCommandContext(nullptr, &context), E_INVALIDARG);
    CTaskInfo bare;
    EXPECT_EQ(GetAdvCommandContext(&bare, &context), HR_NOT_READY);
    CTWork_Adventure other;
    bare.SetWork(&other);
    EXPECT_EQ(GetAdvCommandContext(&bare, &context), HR_BAD_TASK_WORK);
    CTWork_Scenario scenario;
    bare.SetWork(&scenario);
    EXPECT_EQ(GetAdvCommandContext(&bare, &context), E_FAIL) << "no owner";
    EXPECT_EQ(context.pAdventure, nullptr) << "untouched on failure";
    CTWork_Adventure owner;
    // The owner travels as an integer and comes back as a pointer, so it must be a
    // CTWork_Adventure that outlives the scenario's use of it.
    scenario.SetOwner(reinterpret_cast<std::uintptr_t>(&owner));
    ASSERT_EQ(GetAdvCommandContext(&bare, &context), S_OK);
    EXPECT_EQ(context.pScenario, &scenario);
    // The context points at the scenario's own parameters rather than at a copy.
    EXPECT_EQ(context.pParams, &scenario.Params());
    EXPECT_EQ(context.pAdventure, &owner);
    // The works are locals declared after the task and are destroyed before it, so it is detached
    // from them first.
    bare.SetWork(nullptr);
}

TEST(RestorePointTest, SlotsAndTheirRestorePoints) {
    // 103 and 104 lie on either side of a range's end: the first falls back to 3000, the second
    // has no restore point. The points 3000 and 4000 have none themselves, nor do 0 and negative
    // slots.
    const struct {
        std::int32_t slot;
        std::uint32_t point;
        bool isPoint, has;
    } cases[] = {{0, 0, false, false},   {1, 3000, false, true},    {103, 3000, false, true},
                 {104, 0, false, false}, {2000, 4000, false, true}, {3000, 0, true, false},
                 {4000, 0, true, false}, {-1, 0, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetRestorePointSlot(c.slot), c.point) << c.slot;
        EXPECT_EQ(IsRestorePointSlot(c.slot), c.isPoint) << c.slot;
        EXPECT_EQ(HasRestorePoint(c.slot), c.has) << c.slot;
    }
}

TEST_F(AdvFixture, ANewGameBuildsTheSceneAndRunsTheScenario) {
    WriteMain(kIdleScript);
    EnterStory(0);
    ASSERT_TRUE(IsRunning()) << "the chain reaches the running state";
    CTWork_Adventure* adv = Adv();
    ASSERT_NE(adv, nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
    EXPECT_TRUE(Host().playTime);
    EXPECT_FALSE(adv->m_pScenarioTask->IsSuspended());
    EXPECT_NE(adv->m_pMessageWindow[0], nullptr);
    EXPECT_EQ(adv->GetCurrentWindowIndex(), 0);
    EXPECT_TRUE(IsSystemTrayActive(adv->m_pTrayTask)) << "enabled and shown";
    EXPECT_EQ(adv->m_bStarting, 0);
    EXPECT_EQ(adv->m_bBusy, 0);
    EXPECT_NE(adv->m_pMenuTexture.Get(), nullptr);
    EXPECT_TRUE(adv->m_imageBuffer.IsSetUp());
    // The start position's automatic save: slot 101, situation 0.
    ASSERT_EQ(CountAutoSaves(), 1u);
    SAutoSaveEntry first{};
    ASSERT_EQ(GetAutoSaveEntry(0, &first), S_OK);
    EXPECT_EQ(first.situation, 0u);
    EXPECT_EQ(VerifyLocalSaveSlot(first.slot), S_OK);
    // The scenario task finds its owner through the command context.
    SAdvCommandContext context;
    // Goes the way a script command goes, from the scenario task to its owner, and must arrive at
    // the same work.
    ASSERT_EQ(GetAdvCommandContext(adv->m_pScenarioTask, &context), S_OK);
    EXPECT_EQ(context.pAdventure, adv);
}

TEST_F(AdvFixture, HidingTwiceIsRefusedAndShowingRestoresWhatWasDrawn) {
    WriteMain(kIdleScript);
    EnterStory(0);
    CTWork_Adventure* adv = Adv();
    ASSERT_NE(adv, nullptr);
    // The wait icon is hidden at an idle window; the others are drawn.
    DisableTaskDraw(adv->m_pWaitIconTask);
    // The argument tells whether the interface is to be shown: false hides it, true brings it
    // back.
    ASSERT_EQ(adv->SetUiHidden(false), S_OK);
    EXPECT_FALSE(adv->m_pTrayTask->IsDrawEnabled());
    EXPECT_FALSE(adv->m_pMessageWindow[0]->IsDrawEnabled());
    // The story is suspended along with the drawing, so the script cannot go on behind a hidden
    // interface.
    EXPECT_TRUE(adv->m_pScenarioTask->IsSuspended());
    // A second hiding would record everything as not drawn and lose the state to restore, so it
    // has to be refused.
    EXPECT_EQ(adv->SetUiHidden(false), E_FAIL);
    ASSERT_EQ(adv->SetUiHidden(true), S_OK);
    EXPECT_TRUE(adv->m_pTrayTask->IsDrawEnabled());
    EXPECT_TRUE(adv->m_pMessageWindow[0]->IsDrawEnabled());
    EXPECT_FALSE(adv->m_pWaitIconTask->IsDrawEnabled()) << "it was not drawn before";
    EXPECT_EQ(adv->SetUiHidden(true), E_FAIL) << "not hidden any more";

    // Textures released by a holder stay so until that holder restores them.
    ASSERT_EQ(adv->ReleaseTextures(true), S_OK);
    Step(50);
    EXPECT_EQ(adv->m_bTexturesReleased, 1) << "the running state leaves kept textures alone";
    EXPECT_EQ(adv->RestoreTextures(false), HR_REFUSED);
    EXPECT_EQ(adv->ReleaseTextures(false), HR_REFUSED);
    ASSERT_EQ(adv->RestoreTextures(true), S_OK);
    EXPECT_EQ(adv->m_bTexturesReleased, 0);
    // Released without keeping, the running state restores them itself.
    ASSERT_EQ(adv->ReleaseTextures(false), S_OK);
    Step(50);
    EXPECT_EQ(adv->m_bTexturesReleased, 0);
}

TEST_F(AdvFixture, TheWayToTheTitleFadesAndAClickCutsItShort) {
    WriteMain(kIdleScript);
    // Switches on the fade that this test is about; the last test leaves the setting alone and
    // expects the title without one.
    g_SystemInf.SetUiAnimation(true);
    EnterStory(0);
    CTWork_Adventure* adv = Adv();
    ASSERT_NE(adv, nullptr);
    adv->RequestTitle();
    Step(16);  // pauses the story
    EXPECT_TRUE(adv->m_pScenarioTask->IsSuspended());
    Step(16);  // starts the 300 ms fade
    ASSERT_TRUE(IsFadeTaskRunning(adv->m_pFadeTask));
    Step(16);
    EXPECT_EQ(Host().titles, 0) << "the fade runs";
    Press(uitest::kCmdLeftButton);
    // At most four frames of 16 ms, 64 ms in all, follow the click. That is well short of the 300
    // ms fade, so reaching the title shows that the click ended it.
    for (int i = 0; i < 4 && Host().titles == 0; ++i)
        Step(16);
    EXPECT_EQ(Host().titles, 1) << "the click ended the fade and the part left for the title";
    EXPECT_FALSE(Host().playTime);
    EXPECT_EQ(Root()->GetWork(), nullptr) << "the part's work is released";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(AdvFixture, TheWaitIconFollowsTheModesThenTheWindowMode) {
    WriteMain("text 0 7 0 \"a page\"\n103\n");
    EnterStory(0);
    CTWork_Adventure* adv = Adv();
    ASSERT_NE(adv, nullptr);
    ASSERT_TRUE(Until([&] { return adv->m_nWindowMode == 4; }));
    // The rows show the precedence: auto wins over skip, skip over fast, and with none of them the
    // window mode decides. With all three set the type is 3, with skip and fast 4, with fast alone
    // 5. Type 8 means no icon, and the force flag gives type 0 in a mode that has none.
    const struct {
        bool autoMode, skipMode, fast;
        std::uint32_t mode;
        bool force;
        std::uint32_t type;
    } cases[] = {
        {true, true, true, 4, false, 3},    {false, true, true, 4, false, 4},
        {false, false, true, 4, false, 5},  {false, false, false, 1, false, 6},
        {false, false, false, 3, false, 1}, {false, false, false, 4, false, 2},
        {false, false, false, 2, false, 8}, {false, false, false, 0, true, 0},
        {false, false, false, 0, false, 8},
    };
    for (const auto& c : cases) {
        // The mode and the force flag are set before the refresh, which works out the type from
        // them.
        ASSERT_EQ(adv->SetWindowMode(c.mode), S_OK);
        adv->SetForceWaitIcon(c.force);
        ASSERT_EQ(adv->RefreshWaitIcon(c.autoMode, c.skipMode, c.fast), S_OK);
        EXPECT_EQ(adv->m_nWaitIconType, c.type) << c.mode;
        // Without an icon there is no window to hold it, so the index becomes -1; otherwise it is
        // window 0.
        EXPECT_EQ(adv->m_nWaitIconWindow, c.type == 8 ? -1 : 0);
        EXPECT_EQ(adv->m_pWaitIconTask->IsDrawEnabled(), c.type != 8);
    }
    // 4 is the last valid mode, so 5 is the first value to be refused.
    EXPECT_EQ(adv->SetWindowMode(5), E_INVALIDARG);
    EXPECT_EQ(adv->PlaceWaitIcon(0, 7, true), E_INVALIDARG) << "types 0 to 6 and 8";
    EXPECT_EQ(adv->PlaceWaitIcon(1, 2, true), E_INVALIDARG) << "one window";
}

TEST_F(AdvFixture, WithoutAnimationTheTitleFollowsAtOnce) {
    WriteMain(kIdleScript);
    EnterStory(0);
    ASSERT_NE(Adv(), nullptr);
    Adv()->RequestTitle();
    // Six frames of 16 ms make 96 ms, less than a 300 ms fade would take, so the title can be
    // reached in time only without one.
    for (int i = 0; i < 6 && Host().titles == 0; ++i)
        Step(16);
    EXPECT_EQ(Host().titles, 1);
}

}  // namespace

}  // namespace talvenia::AdvPart
