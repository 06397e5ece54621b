/*
 * Replays scripted mouse events through the input object, the task controller and the widget tree,
 * and compares the notification codes the owner records. A test loads its script with Replay and
 * then moves on with RunTo, which continues the same session up to an absolute frame number. The
 * tree, the screen fit and the input state are globals, so the fixture sets them up before a test
 * and puts them back in TearDown.
 */
#include "app/AppGlobals.h"
#include "app/WidgetInput.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppInput.h"
#include "app/DeviceCreation.h"
#include "app/MouseWheel.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/KeyAssign.h"
#include "engine/task/TaskTestSupport.h"
#include "engine/ui/UITestSupport.h"
#include "fixtures/ReportCapture.h"
#include "lib/input/Input.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/ScopedReset.h"
#include "platform/input/InputScript.h"

namespace talvenia::app {

namespace {

using namespace uitest;

// The real tree, controller and input object, fed from a replayed session
// the way the frame step feeds them, in a 1280x720 window: the 800x600
// screen is drawn 1.2 times as large, 160 pixels from the left.
class WidgetInput : public ::testing::Test {
public:
    // Declared first, so it is constructed before and destroyed after the other members.
    const fixtures::ScopedReset reset_{ResetTaskState};
    void SetUp() override {
        SetMainThreadId(os::GetCurrentThreadId());
        ASSERT_TRUE(controller.Init(&widgets, &device));
        SetTaskController(&controller);
        GetRootTask()->SetMoveFunc(NullMove, nullptr);
        FitVirtualScreen(&g_ScreenFit, 1280, 720);
        g_KeyAssignInfo = CKeyAssignInfo();
        ASSERT_TRUE(g_UIControl.BuildRoot());
        screen = owner.Container(g_UIControl, nullptr, Desc(0, 0, 0, 0, 800, 600));
        // The button covers virtual x 390 to 409 and y 290 to 309. The scripted point (640, 360)
        // falls on it: (640 - 160) / 1.2 = 400 and 360 / 1.2 = 300. The point (100, 100) lies left
        // of the drawn screen.
        const GsUIFItemDesc desc = Desc(0, kFocusable, 390, 290, 20, 20);
        button = g_UIControl.CreateItem(screen, "Button", &desc, nullptr);
        ASSERT_NE(button, nullptr);
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the tree drops its items while owner
        // and widgets still exist.
        g_UIControl.DestroyAll();
        controller.Clear();
        input.Release();
        GlobalInput().ClearTriggers();
        FitVirtualScreen(&g_ScreenFit, 800, 600);
    }

    void Replay(const std::string& text) {
        std::vector<input::InputEvent> events;
        std::size_t badLine = 0;
        ASSERT_EQ(input::ParseInputScript(text.data(), text.size(), &events, &badLine), S_OK);
        input.SetReplay(std::move(events));
        ASSERT_EQ(input.Init(false), S_OK);
    }
    // The input half of the frame step around the task controller's frame.
    void RunTo(std::uint32_t last) {
        // The last frame is included: with frame at 3, RunTo(5) runs frames 4 and 5. Triggers are
        // cleared after the controller's frame, so that the tasks can still see them.
        for (; frame < last; ++frame) {
            input.BeginFrame(frame + 1);
            GlobalInput().SetMousePos(input.PackedMouse());
            input.Update(true, false, 16);
            ASSERT_TRUE(controller.RunFrame()) << "frame " << frame + 1;
            AppGlobals().MouseWheel.EndFrame(16);
            GlobalInput().ClearTriggers();
        }
    }

    fixtures::ReportCapture capture;
    tasktest::RecordingHooks hooks;
    tasktest::FakeDevice device;
    Owner owner;
    CWidgetInput widgets;
    CTaskController controller;
    CAppInput input;
    std::uint32_t frame = 0;
    CItem* screen = nullptr;
    CItem* button = nullptr;
};

// The click at the window's centre is virtual (400, 300).
constexpr const char* kClicks =
    "1 move 0 0 640 360\n"
    "2 buttondown 0 0x1 640 360\n"
    "3 buttonup 0 0x1 640 360\n"
    "5 move 0 0 100 100\n"
    "6 move 0 0 640 360\n"
    "7 buttondown 0 0x1 640 360\n"
    "8 buttonup 0 0x1 640 360\n"
    "10 move 0 0 100 100\n"
    "11 move 0 0 640 360\n"
    "12 buttondown 0 0x1 640 360\n"
    "13 buttonup 0 0x1 640 360\n";

TEST_F(WidgetInput, AClickInAScaledWindowLandsOnTheButton) {
    Replay(kClicks);
    RunTo(3);
    EXPECT_EQ(owner.Codes(), (std::vector<std::int32_t>{7, 2, 4, 9}));
    EXPECT_EQ(g_UIControl.GetFocusItem(), button);
    owner.notes.clear();
    RunTo(5);
    EXPECT_EQ(owner.Codes(), (std::vector<std::int32_t>{8, 6})) << "the pointer left it";
}

TEST_F(WidgetInput, TheOldScreenTakesNoInputWhileARootIsPushed) {
    Replay(kClicks);
    RunTo(3);
    owner.notes.clear();
    CTaskInfo* slot = nullptr;
    CTaskInfo* modal = tasktest::MakeTask(&slot, "modal", 0);
    (void)modal->DisableDraw();  // the state changes either way
    // The push is seen within the next frame, where the layer becomes 1 and the old screen's
    // button gives its two leaving codes.
    RequestRootTask(modal);
    RunTo(4);
    EXPECT_EQ(g_UIControl.GetLayer(), 1);
    EXPECT_EQ(owner.Codes(), (std::vector<std::int32_t>{8, 6})) << "its focus went with the push";
    owner.notes.clear();
    // Frames 5 to 8 move away, return, press and release over the button.
    RunTo(8);
    EXPECT_TRUE(owner.notes.empty()) << "a click on the old screen";
    (void)modal->Disable();  // the state changes either way
    // One frame after the modal task is disabled the layer is 0 again, in time for the third
    // click, which starts at frame 11.
    RunTo(9);
    EXPECT_EQ(g_UIControl.GetLayer(), 0);
    RunTo(13);
    EXPECT_EQ(owner.Codes(), (std::vector<std::int32_t>{7, 2, 4, 9}));
}

TEST_F(WidgetInput, TheFramesWheelNotchesReachTheTree) {
    Spy root;
    root.Attach(g_UIControl.GetRootItem());
    // The 240 arrives as 2 steps, 120 to a step, and in one call although three frames run.
    Replay("2 wheel 0 0 240 0\n");
    RunTo(3);
    ASSERT_EQ(root.wheels.size(), 1u);
    EXPECT_EQ(root.wheels[0].steps, 2);
    EXPECT_EQ(root.wheels[0].linesPerNotch, kLinesPerWheelNotch);
    g_UIControl.DestroyAll();  // before the spy goes
}

}  // namespace

}  // namespace talvenia::app
