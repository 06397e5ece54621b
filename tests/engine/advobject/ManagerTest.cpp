/*
 * Creates, reuses and deletes scene objects through a manager and checks the tasks, draw
 * priorities and module factories behind them. An object is paired with a task in the controller:
 * the manager sets the task's name and priority, and the end of either one ends the other. Modules
 * come from factories registered by type and are freed with the object that holds them. Most tests
 * use the fixture's own manager; one fills and resets the program-wide one.
 */
#include <gtest/gtest.h>

#include "engine/advobject/Manager.h"
#include "engine/advobject/SceneTestSupport.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace scenetest;
using Strings = std::vector<std::string>;

class ObjectManagerTest : public ::testing::Test, public LiveManager {
protected:
    // As a member it is built after the LiveManager base and destroyed before it.
    fixtures::ReportCapture capture;
};

TEST(MakeDrawPriority, LayersOrderBackgroundBustupFilterEnvironment) {
    struct Case {
        std::uint32_t flags, priority, expected;
    };
    // The layer picks the high part of the result and the priority fills the low 24 bits: 0x10
    // with 0xFFFFFF gives 0x4FFFFFF, still below the 0x6000000 where layer 0x20 begins.
    const Case cases[] = {
        {0x00, 7, 7},
        {0x10, 7, 0x4000007},
        {0x20, 7, 0x6000007},
        {0x30, 5, 0xFE000005},
        // Only the layer bits count.
        {0x10 | 0x100 | 0x400, 0xFFFFFF, 0x4FFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeDrawPriority(c.flags, c.priority), c.expected) << c.flags;
    // An environment object of priority 5 draws after the topmost bust-up.
    EXPECT_GT(MakeDrawPriority(0x30, 5), MakeDrawPriority(0x10, 0xFFFFFF));
}

// The program's live manager goes back to inactive and empty with its
// factories, so the next run registers them again.
TEST(SceneObjectStateTest, ResetEmptiesTheLiveManager) {
    fixtures::ReportCapture capture;
    tasktest::ControllerFixture tasks;
    CGraphics graphics;
    CManager& live = GetObjectManager();
    ASSERT_EQ(live.Initialize(800, 600, &tasks.controller, &graphics, 10), S_OK);
    ASSERT_EQ(live.RegisterModuleCreator(ParamModule::kTypeId, &ModuleFactory<ParamModule>), S_OK);
    ASSERT_NE(live.CreateObject(1, 0, 0, "bg"), nullptr);

    // The live manager outlasts this test, but the controller and graphics given to it are locals,
    // so the reset has to come before they go out of scope.
    ResetSceneObjectState();
    EXPECT_FALSE(live.IsActive());
    EXPECT_EQ(live.FindObject(1), nullptr);
    EXPECT_TRUE(live.Objects().empty());
    EXPECT_TRUE(live.ModuleTypes().empty());
}

TEST_F(ObjectManagerTest, CreatedObjectsAreTasksDrawnInLayerOrder) {
    CObject* env = manager.CreateObject(120, 5, 0x30, "rain");
    CObject* bust = manager.CreateObject(12, 0xFFFFFF, 0x10, nullptr);
    CObject* bg = manager.CreateObject(1, 0x1234567, 0x00 | 0x8000, "bg");
    ASSERT_TRUE(env && bust && bg);
    EXPECT_STREQ(bust->GetTask()->GetName(), "AdvObject-12[\"unknown\"]");
    EXPECT_STREQ(env->GetTask()->GetName(), "AdvObject-120[\"rain\"]");
    EXPECT_EQ(env->GetTask()->GetDrawPriority(), 0xFE000005u);
    EXPECT_EQ(bust->GetTask()->GetDrawPriority(), 0x4FFFFFFu);
    // Priority keeps 24 bits; flags keep layer and never-saved bits.
    EXPECT_EQ(bg->Param().priority, 0x234567u);
    EXPECT_EQ(bg->Param().flags, kFlagVisible);
    EXPECT_EQ(bg->GetTask()->GetMovePriority(), kObjectMovePriority);
    EXPECT_TRUE(bg->GetTask()->IsMoveEnabled() && bg->GetTask()->IsDrawEnabled());
    EXPECT_EQ(bg->GetTask()->GetParent(), GetRootTask());
    EXPECT_EQ(manager.FindObject(12), bust);
    // The list keeps creation order, whatever the draw priorities are.
    EXPECT_EQ(manager.Objects(), (std::vector<CObject*>{env, bust, bg}));
}

TEST_F(ObjectManagerTest, ExistingIdIsRefusedUnlessReuseIsAsked) {
    CObject* o = manager.CreateObject(12, 3, 0x10, nullptr);
    ASSERT_NE(o, nullptr);
    o->SetPosition(40, 50);
    o->SetImage(20000001, false);
    AddParamModule(o, 7);
    // A refused call must leave the existing object as it was, hence the check that priority is
    // still 3.
    EXPECT_EQ(manager.CreateObject(12, 9, 0x20, "other"), nullptr);
    EXPECT_EQ(o->Param().priority, 3u);

    // Reuse returns the same object and replaces its layer and priority, here 0x6000000 + 9. Name,
    // position, image and modules stay, so a caller that wants a fresh object has to delete the
    // old one first.
    EXPECT_EQ(manager.CreateObject(12, 9, 0x20 | kFlagReuse, "other"), o);
    EXPECT_STREQ(o->GetTask()->GetName(), "AdvObject-12[\"unknown\"]");
    EXPECT_EQ(o->Param().flags & kFlagLayerMask, 0x20u);
    EXPECT_EQ(o->GetTask()->GetDrawPriority(), 0x6000009u);
    EXPECT_EQ(o->Param().x, 40);
    EXPECT_EQ(o->Param().imageId, 20000001);
    EXPECT_NE(o->FindModule(7), nullptr);
    EXPECT_EQ(manager.Objects().size(), 1u);
}

TEST_F(ObjectManagerTest, ManagerWithoutGraphicsIsInactive) {
    CManager inactive;
    // Missing graphics is not an error: Initialize succeeds, but the manager stays inactive and
    // creates nothing. A zero height, a null controller or a zero last argument is refused
    // outright.
    EXPECT_EQ(inactive.Initialize(800, 600, &controller, nullptr, 10), S_OK);
    EXPECT_FALSE(inactive.IsActive());
    EXPECT_EQ(inactive.CreateObject(1, 0, 0, "bg"), nullptr);
    CManager bad;
    EXPECT_EQ(bad.Initialize(800, 0, &controller, &graphics, 10), E_INVALIDARG);
    EXPECT_EQ(bad.Initialize(800, 600, nullptr, &graphics, 10), E_INVALIDARG);
    EXPECT_EQ(bad.Initialize(800, 600, &controller, &graphics, 0), E_INVALIDARG);
}

TEST_F(ObjectManagerTest, ModulesComeOnlyFromRegisteredFactories) {
    EXPECT_EQ(manager.ModuleTypes(),
              (std::vector<std::uint32_t>{0, 1, ParamModule::kTypeId, 102, 103, 104, 105}));
    capture.Clear();
    EXPECT_EQ(manager.CreateModule(100), nullptr);
    EXPECT_TRUE(
        capture.Contains(text::Cp932("指定されたモジュールは登録されていません。: Type=100")));
    // Type 0 already has a factory, and a second registration fails instead of replacing it. Type
    // 70 is refused for its null factory.
    EXPECT_EQ(manager.RegisterModuleCreator(0, &CModule_Null::Creator), E_FAIL);
    EXPECT_EQ(manager.RegisterModuleCreator(70, nullptr), E_INVALIDARG);

    CModule* null = manager.CreateModule(0);
    ASSERT_NE(null, nullptr);
    EXPECT_STREQ(null->GetName(), "null");
    EXPECT_EQ(null->GetSaveSize(), 18u);
    EXPECT_EQ(null->GetDirtyRect(nullptr), CModule::kDirtyNothing);
    EXPECT_EQ(null->GetFactory(), &CModule_Null::Creator);
    // No object owns this module, so the test must hand it back to its factory itself.
    null->DestroyViaFactory();
}

TEST_F(ObjectManagerTest, DeletingAnObjectEndsItsTask) {
    CObject* a = manager.CreateObject(1, 0, 0, "a");
    CObject* b = manager.CreateObject(2, 0, 0, "b");
    AddParamModule(b, 3);
    CTaskInfo* taskA = a->GetTask();
    EXPECT_TRUE(manager.DeleteObjectById(2));
    // The module is freed inside the delete call, with no frame needed in between.
    EXPECT_EQ(ModuleJournal(), Strings{"free 3"});
    EXPECT_FALSE(manager.DeleteObjectById(2));
    // By now b is a pointer the manager no longer lists, and the answer is false, as for an
    // unknown id.
    EXPECT_FALSE(manager.DeleteObject(b));
    EXPECT_EQ(manager.Objects(), std::vector<CObject*>{a});
    // A task released by the task system takes its object with it.
    (void)taskA->Disable();  // the state changes either way
    // Disabling only marks the task; the object leaves the manager when this frame runs. The
    // second frame checks that the controller still runs with the pair gone.
    EXPECT_TRUE(controller.RunFrame());
    EXPECT_TRUE(manager.Objects().empty());
    EXPECT_TRUE(controller.RunFrame());
}

}  // namespace

}  // namespace talvenia::engine
