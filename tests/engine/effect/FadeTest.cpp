/*
 * Drives fades in two ways: by hand, through Step and Draw on the work object, and through whole
 * frames of the task controller. Stepping gives exact times to check opacities against, while
 * frames bring in the clock, pausing and the drawing over a painted render target. The tests read
 * the result from the work's getters, from single pixels or from a golden picture.
 */
#include "engine/effect/Fade.h"

#include <gtest/gtest.h>

#include "EffectFixture.h"
#include "engine/task/TaskUtility.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine;

class FadeTest : public effecttest::EffectFixture {
protected:
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value; on a
    // wrong work type the test is marked failed and goes on.
    CTWrok_Fade* Work() {
        CTWrok_Fade* w = nullptr;
        EXPECT_EQ(GetTaskWork(slot_, &w), S_OK);
        return w;
    }
    CTaskInfo* slot_ = nullptr;
};

// Opacity follows the share of the time gone, fractions dropped: half is 127, and 60 of 100 ms
// fading in leaves 40 percent of 255, which is 102. A step of 0 changes nothing, and time past the
// end keeps the end value.
TEST_F(FadeTest, OpacityOverTime) {
    struct Case {
        const char* what;
        std::uint32_t time, fadeIn;
        std::uint32_t steps[3];
        int opacity[4];  // after set-up and after each step
    } cases[] = {
        {"out at half", 1000, 0, {500, 0, 500}, {0, 127, 127, 255}},
        {"in at half", 1000, 1, {500, 0, 500}, {255, 127, 127, 0}},
        {"only the low byte of the flag", 1000, 0x100, {500, 0, 500}, {0, 127, 127, 255}},
        {"time 0 is 1 ms", 0, 0, {0, 1, 1}, {0, 0, 255, 255}},
        {"held beyond the time", 100, 1, {60, 60, 1000}, {255, 102, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slot_ = nullptr;
        ASSERT_EQ(CreateFadeTask(&slot_, nullptr, c.time, 0, c.fadeIn, 0, 0, 0xFFFFFFFF), S_OK);
        CTWrok_Fade* w = Work();
        EXPECT_EQ(w->GetOpacity(), c.opacity[0]);
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(w->Step(c.steps[k]), S_OK);
            EXPECT_EQ(w->GetOpacity(), c.opacity[k + 1]) << "step " << k;
        }
        EXPECT_FALSE(IsFadeTaskRunning(slot_)) << "held at its time";
    }
    slot_ = nullptr;
    // 40000 ms is cut to the upper limit of 30000.
    ASSERT_EQ(CreateFadeTask(&slot_, nullptr, 40000, 0, 0, 0, 0, 0), S_OK);
    EXPECT_EQ(Work()->GetTime(), 30000u);
}

TEST_F(FadeTest, RunningHeldAndPaused) {
    ASSERT_EQ(CreateFadeTask(&slot_, nullptr, 300, 0x102030, 0, 0, 0, 0xFFFFFFFF), S_OK);
    PaintScreen(effecttest::PatternA);
    Frame(100);  // the clock's first frame has no delta
    Frame(100);
    EXPECT_TRUE(IsFadeTaskRunning(slot_));
    ASSERT_EQ(SetFadePaused(slot_, 1), S_OK);
    Frame(100);
    Frame(100);
    EXPECT_EQ(Work()->GetOpacity(), 84) << "100 ms of 300 before the pause";
    EXPECT_TRUE(IsFadeTaskRunning(slot_));
    ASSERT_EQ(SetFadePaused(slot_, 0x100), S_OK) << "the low byte: resumed";
    // The paused frames added no time, so 200 ms are still to run; five frames cover them and
    // leave the fade holding its end state.
    for (int i = 0; i < 5; ++i)
        Frame(100);
    EXPECT_FALSE(IsFadeTaskRunning(slot_));
    EXPECT_TRUE(IsTaskAlive(slot_)) << "a fade never ends itself";
    // A fresh picture under the finished fade proves that it still draws, at full opacity.
    PaintScreen(effecttest::PatternB);
    Frame(100);
    for (int y = 0; y < 600; y += 37)
        for (int x = 0; x < 800; x += 37)
            ASSERT_EQ(Pixel(x, y), 0x302010u) << "the fill's colour, red in the low byte";
}

TEST_F(FadeTest, RefusalsAndQueriesOfOtherTasks) {
    fixtures::ReportCapture reports;
    EXPECT_EQ(CreateFadeTask(&slot_, nullptr, 100, 0, 0, 7, 0, 0), E_INVALIDARG);
    EXPECT_EQ(slot_, nullptr) << "nothing created";
    EXPECT_FALSE(IsFadeTaskRunning(nullptr));
    EXPECT_EQ(SetFadePaused(nullptr, 1), S_FALSE);
    CTaskInfo* other = tasks_->Add(nullptr, "other");
    EXPECT_FALSE(IsFadeTaskRunning(other));
    // Checked before the pause call below, so this report can only come from the query, which
    // answers false for foreign work.
    EXPECT_TRUE(reports.Contains("bad cast"));
    EXPECT_EQ(SetFadePaused(other, 1), HR_BAD_TASK_WORK);
}

// Modes 4 and 5 have no fill of their own: they draw as mode 0.
TEST_F(FadeTest, ModesWithoutFillDrawAsNormal) {
    for (std::uint32_t mode : {0u, 4u, 5u}) {
        fixtures::ReportCapture reports;
        slot_ = nullptr;
        ASSERT_EQ(CreateFadeTask(&slot_, nullptr, 1000, 0xFFFFFF, 0, mode, 0, 0xFFFFFFFF), S_OK);
        EXPECT_EQ(reports.Contains("draws as mode 0"), mode != 0) << mode;
        ASSERT_EQ(Work()->Step(500), S_OK);
        // White at opacity 127 over black gives 0x7F in each channel, whichever of the three modes
        // was asked for.
        PaintScreen([](int, int) { return 0xFF000000u; });
        ASSERT_EQ(Work()->Draw(), S_OK) << mode;
        EXPECT_EQ(Pixel(400, 300), 0x7F7F7Fu) << mode;
        DisableTask(slot_);
    }
}

TEST_F(FadeTest, GoldenHalfFade) {
    ASSERT_EQ(CreateFadeTask(&slot_, nullptr, 1000, 0xFFFFFF, 1, 0, 0, 0xFFFFFFFF), S_OK);
    for (int i = 0; i < 5; ++i)
        Frame(100);  // the first one without delta
    // The earlier frames have already blended the fade onto the target, so the picture is laid
    // down afresh for the last one. That frame brings the elapsed time from 400 to 500 ms.
    PaintScreen(effecttest::PatternA);
    Frame(100);
    EXPECT_EQ(Work()->GetOpacity(), 127);
    EXPECT_TRUE(fixtures::MatchesGolden("transition-fade-half", Capture()));
}

}  // namespace

}  // namespace talvenia::engine
