// The mouse tracker of the map and the device-loss rule of its tasks.
#include <gtest/gtest.h>

#include "engine/task/TaskInfo.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

namespace {

// Feeds scripted mouse frames to the map's tracker and checks the drag offset and double-click it
// derives, then checks how a task's work survives a device loss and counts through its own
// counter. Every step brings its own time, so the results don't depend on a real clock. The
// tracker keeps its state from one Feed to the next inside a test, so the order of the steps is
// part of each case.
constexpr std::uint32_t kLeft = 1;

// down and released are set on the frame of the change and held while the button stays pressed, so
// a press has down and held together and a release has held at 0. now is in milliseconds.
struct MouseStep {
    std::int32_t x, y;
    std::uint32_t down, held, released, now;
};

void Feed(CWork_SlgMouse& mouse, std::initializer_list<MouseStep> steps) {
    for (const MouseStep& s : steps)
        mouse.Update(s.x, s.y, s.down, s.held, s.released, s.now);
}

TEST(SlgMouseTest, AClickInsideTheThresholdNeverDragsAndAWiderMoveDoes) {
    CWork_SlgMouse mouse;
    mouse.Init();
    Feed(mouse, {{100, 100, kLeft, kLeft, 0, 0}, {104, 96, 0, kLeft, 0, 16}});
    // Starting at 7 proves that GetDrag writes both outputs even when there is no drag.
    std::int32_t dx = 7, dy = 7;
    mouse.GetDrag(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_FALSE(mouse.IsDragStarted()) << "4 pixels is inside the threshold";
    Feed(mouse, {{104, 96, 0, 0, kLeft, 32}});
    mouse.GetDrag(&dx, &dy);
    EXPECT_EQ(dx, 0) << "released without a drag";

    Feed(mouse, {{100, 100, kLeft, kLeft, 0, 100}, {106, 100, 0, kLeft, 0, 116}});
    EXPECT_TRUE(mouse.IsDragStarted());
    // The origin is (106, 100), where the move passed the threshold, so x gives 120 - 106 = 14;
    // from the press at 100 it would be 20.
    Feed(mouse, {{120, 90, 0, kLeft, 0, 132}});
    std::int32_t px = 0, py = 0;
    mouse.GetDrag(&dx, &dy, &px, &py);
    EXPECT_EQ(dx, 14) << "measured from where the drag began";
    EXPECT_EQ(dy, -10);
    EXPECT_EQ(px, 0);
    Feed(mouse, {{120, 90, 0, 0, 0, 148}});
    mouse.GetDrag(&dx, &dy);
    EXPECT_EQ(dx, 0) << "no button: the drag is over";
}

TEST(SlgMouseTest, TwoLeftReleasesAtOnePointWithinTheTimeAreADoubleClick) {
    CWork_SlgMouse mouse;
    mouse.Init();
    Feed(mouse, {{50, 50, kLeft, kLeft, 0, 1000}, {50, 50, 0, 0, kLeft, 1050}});
    EXPECT_FALSE(mouse.IsLeftDoubleClick());
    // The releases at 1050 and 1300 are 250 ms apart, and one pixel of movement on each axis still
    // counts as the same point.
    Feed(mouse, {{50, 50, kLeft, kLeft, 0, 1200}, {51, 49, 0, 0, kLeft, 1300}});
    EXPECT_TRUE(mouse.IsLeftDoubleClick());
    Feed(mouse, {{51, 49, 0, 0, 0, 1300 + CWork_SlgMouse::kDoubleClickMs + 1}});
    EXPECT_FALSE(mouse.IsLeftDoubleClick()) << "gone once its time is over";
    // Too far apart, or too late: single clicks.
    Feed(mouse, {{50, 50, kLeft, kLeft, 0, 3000},
                 {50, 50, 0, 0, kLeft, 3010},
                 {60, 50, kLeft, kLeft, 0, 3100},
                 {60, 50, 0, 0, kLeft, 3110}});
    EXPECT_FALSE(mouse.IsLeftDoubleClick());
    // Same point as the release at 3110, but 1590 ms later, so time alone rules the double click
    // out.
    Feed(mouse, {{60, 50, kLeft, kLeft, 0, 4000}, {60, 50, 0, 0, kLeft, 4700}});
    EXPECT_FALSE(mouse.IsLeftDoubleClick());
}

TEST(SlgMouseTest, TheDoubleClickTimeIsAtMostOneSecond) {
    CWork_SlgMouse mouse;
    mouse.Init(1500);
    EXPECT_EQ(mouse.DoubleClickTime(), 1000u);
    mouse.Init(300);
    EXPECT_EQ(mouse.DoubleClickTime(), 300u);
}

TEST(SlgTaskBaseTest, ADeviceLossHidesOnlyATaskThatWasDrawn) {
    // With drawing already off, the restore must leave it off; switching it on regardless would
    // show a task that was hidden for another reason.
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn);
        engine::CTaskInfo node;
        (void)node.Enable();
        if (!drawn)
            (void)node.DisableDraw();
        CWork_SlgCommon work;
        work.HideForDeviceLoss(&node);
        EXPECT_FALSE(node.IsDrawEnabled());
        work.ShowAfterDeviceRestore(&node);
        EXPECT_EQ(node.IsDrawEnabled(), drawn);
        EXPECT_EQ(work.m_bHiddenByLoss, 0u);
    }
}

TEST(SlgTaskBaseTest, TheOwnedCounterRunsItsStepsAndAnswersItsValue) {
    CWork_SlgCommon work;
    EXPECT_FALSE(work.IsOwnedCounterRunning()) << "finished from the start";
    // Four units of time from 0 to 8: a step of 2 reaches the halfway value 4 and answers 1 for
    // running, the next reaches 8 and answers 0.
    work.StartOwnedCounter(4, 0, 8);
    EXPECT_TRUE(work.IsOwnedCounterRunning());
    EXPECT_EQ(work.StepOwnedCounter(2), 1);
    EXPECT_EQ(work.GetOwnedCounterShort(), 4);
    EXPECT_EQ(work.StepOwnedCounter(2), 0);
    EXPECT_EQ(work.GetOwnedCounterShort(), 8);
}

}  // namespace

}  // namespace talvenia::game::slg
