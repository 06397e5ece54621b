// The shared task frame of the effects, the vibrate effect and the flash.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "EffectFixture.h"

namespace talvenia::engine {

namespace effecttest {
namespace {

// Checks the effects' common move and draw wrappers, then the vibrate effect and the flash, by
// stepping their tasks with chosen frame times. Wrapper tests go through EffectMove, EffectDraw or
// Frame, while the others call Step on the work directly and so control every millisecond. Vibrate
// values are 16.16 fixed point with 0x10000 as 1.0, and expected results follow the same
// truncation. The tests share the node_, root_, tasks_ and capture_ of the fixture, so node_ is
// reset before a further task is made in a loop.
constexpr std::int32_t kOne = 0x10000;

class EffectFrame : public EffectFixture {};

TEST_F(EffectFrame, AMoveWithoutItsWorkIsFatal) {
    CTaskInfo* bare = tasks_->Add(root_, "bare");
    // The work is taken over before the node lets go of it, since afterwards no pointer to it
    // would be left; the unique_ptr frees it at the end of the test.
    const std::unique_ptr<ITaskWork> taken(bare->GetWork());
    bare->SetWork(nullptr);
    struct Case {
        CTaskInfo* node;
        HRESULT hr;
    };
    // A null node and a node without work are told apart by their codes, though both return Error.
    for (const Case& c : {Case{nullptr, E_INVALIDARG}, Case{bare, HR_NOT_READY}}) {
        tasks_->hooks.fatal.clear();
        EXPECT_EQ(screenfx::EffectMove<CTaskWork_Shake>(c.node), TaskResult::Error);
        EXPECT_EQ(screenfx::EffectDraw<CTaskWork_Shake>(c.node), TaskResult::Error);
        // Move and draw each report once, hence the same code twice. The list is cleared for each
        // case because the hook appends to it.
        EXPECT_EQ(tasks_->hooks.fatal, (std::vector<HRESULT>{c.hr, c.hr}));
    }
    // A work of another class.
    SShakeParam shake{10, 0, 400, 2, 0, 0};
    ASSERT_EQ(TMakeShake(&node_, root_, &shake, 10, 0, true), S_OK);
    tasks_->hooks.fatal.clear();
    // The node carries a shake while the wrapper expects a flash. The mismatch gets its own code
    // instead of a cast to the wrong class.
    EXPECT_EQ(screenfx::EffectMove<CTaskWork_Flash>(node_), TaskResult::Error);
    EXPECT_EQ(tasks_->hooks.fatal, std::vector<HRESULT>{HR_BAD_TASK_WORK});
}

TEST_F(EffectFrame, WithScreenEffectsOffAnHonouringEffectRunsOnTimeAndDrawsNothing) {
    g_SystemInf.SetScreenEffects(0);
    SShakeParam shake{40, 20, 400, 2, 0, 0};
    ASSERT_EQ(TMakeShake(&node_, root_, &shake, 10, 0, true), S_OK);
    PaintTestPicture();
    const fixtures::Picture before = Capture();
    int frames = 0;
    // Only the drawing is switched off; the task must still age and end, and the limit of 100
    // keeps a task that does not end from hanging the test.
    while (IsTaskAlive(node_) && frames < 100) {
        ASSERT_TRUE(Frame(20));
        ++frames;
    }
    // Two half-swings of 200 ms at 20 ms a frame, after the first frame of 0 ms.
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(Capture().pixels, before.pixels);
}

// ---- vibrate

SVibrateBParam Vibrate(std::int32_t speed, std::uint32_t duration, std::uint32_t steps) {
    SVibrateBParam p{};
    // Offsets come out in pixels, so this is 10 pixels across and 6 down. Rates are losses per
    // second once the effect is dying, and speed is path steps per second.
    p.amplitudeX = 10 * kOne;
    p.amplitudeY = 6 * kOne;
    p.amplitudeXRate = p.amplitudeYRate = 5 * kOne;
    // Integer division truncates: a tenth is 6553 and not 6553.6, which the exact comparisons
    // below depend on.
    p.scaleX = p.scaleY = kOne / 10;
    p.scaleXRate = p.scaleYRate = kOne;
    p.rotation = kOne / 20;
    p.rotationRate = kOne;
    p.speed = speed;
    p.duration = duration;
    p.minimumSteps = steps;
    return p;
}

class VibrateEffect : public EffectFixture {
protected:
    CTaskWork_VibrateB* Make(const SVibrateBParam& p) {
        EXPECT_EQ(TMakeVibrateB(&node_, root_, &p, 10, 0, true), S_OK);
        return Work<CTaskWork_VibrateB>(node_);
    }
    // Frames of ms until the effect starts dying; -1 when it never does.
    int FramesToDying(CTaskWork_VibrateB* w, std::uint32_t ms, int limit) {
        for (int i = 0; i < limit; ++i) {
            // The state is read before each step, so an effect that is already dying gives 0, and
            // -1 means not within the limit.
            if (w->Dying())
                return i;
            EXPECT_EQ(w->Step(node_, ms), S_OK);
        }
        return -1;
    }
};

TEST_F(VibrateEffect, StartNormalisesDurationAndSteps) {
    struct Case {
        std::uint32_t duration, steps, wantDuration, wantSteps;
    };
    // Duration 0 and step count 0xFFFFFFFF both mean endless, and either one sets the other.
    // Finite durations are capped at 1048575, which is 2^20 - 1.
    for (const Case& c : {Case{0, 4, 0, 0xFFFFFFFF}, Case{500, 0xFFFFFFFF, 0, 0xFFFFFFFF},
                          Case{2000000, 4, 1048575, 4}, Case{500, 4, 500, 4}}) {
        CTaskWork_VibrateB* w = Make(Vibrate(30 * kOne, c.duration, c.steps));
        EXPECT_EQ(w->Param().duration, c.wantDuration);
        EXPECT_EQ(w->Param().minimumSteps, c.wantSteps);
        EndTask(node_);
        node_ = nullptr;
    }
}

TEST_F(VibrateEffect, EndlessUntilStoppedThenDiesAfterTheCurrentStep) {
    CTaskWork_VibrateB* w = Make(Vibrate(5 * kOne, 0, 4));
    // 500 frames of 100 ms are 50 seconds, or 250 steps at 5 a second, without any sign of an end.
    EXPECT_EQ(FramesToDying(w, 100, 500), -1);
    const std::uint32_t step = w->PathStep();
    ASSERT_EQ(StopVibrateB(node_), S_OK);
    // A step lasts 200 ms at this speed, so frames of 10 ms find its end closely. The change of
    // step comes first and dying begins one frame later, which the two checks below keep apart.
    while (w->PathStep() == step)
        ASSERT_EQ(w->Step(node_, 10), S_OK);
    EXPECT_FALSE(w->Dying());
    ASSERT_EQ(w->Step(node_, 10), S_OK);
    EXPECT_TRUE(w->Dying());
    EXPECT_EQ(StopVibrateB(nullptr), E_INVALIDARG);
}

TEST_F(VibrateEffect, SpeedZeroStandsStillAndNeverDiesWithStepsOwed) {
    // The duration of 100 ms is soon over, but four steps are still owed, and at speed 0 no step
    // completes to pay them off. Both conditions must be met before dying starts.
    CTaskWork_VibrateB* w = Make(Vibrate(0, 100, 4));
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(w->Step(node_, 100), S_OK);
        EXPECT_EQ(w->OffsetX(), 0);
        EXPECT_EQ(w->OffsetY(), 0);
    }
    EXPECT_FALSE(w->Dying());
    EXPECT_TRUE(IsTaskAlive(node_));
}

TEST_F(VibrateEffect, ScaleAndRotationFromASaveOffTheScaleHoldAtTheEndsOfTheRange) {
    SVibrateBParam p = Vibrate(kOne, 10000, 4);
    p.scaleX = INT32_MAX;
    p.scaleY = INT32_MIN;
    p.rotation = INT32_MIN;
    CTaskWork_VibrateB* w = Make(p);
    // Two seconds end step 0: phase 0 of step 1 takes the whole scale and
    // rotation, turned to the other side.
    ASSERT_EQ(w->Step(node_, 2000), S_OK);
    ASSERT_EQ(w->PathStep(), 1u);
    // 1.0 plus the largest value would overflow and is held at the top. For Y, 1.0 plus the
    // smallest value still fits and stays exact.
    EXPECT_EQ(w->ScaleX(), INT32_MAX);
    EXPECT_EQ(w->ScaleY(), INT32_MIN + kOne);
    // Turning the smallest 32-bit value to the other side has no exact result, as its positive
    // twin is one too large, so it is held at the maximum.
    EXPECT_EQ(w->Rotation(), INT32_MAX);
}

TEST_F(VibrateEffect, ALongFrameMakesOneStepChangeAndDropsTheExcess) {
    CTaskWork_VibrateB* w = Make(Vibrate(30 * kOne, 10000, 4));
    // At 30 steps a second 100 ms would cover three steps. One is taken, one is paid off the four
    // owed, and the phase restarts at 0.
    ASSERT_EQ(w->Step(node_, 100), S_OK);
    EXPECT_EQ(w->PathStep(), 1u);
    EXPECT_EQ(w->Phase(), 0u);
    EXPECT_EQ(w->Param().minimumSteps, 3u);
    // Phase 0 of step 1 sits on the first path point (-1, 0.5).
    EXPECT_EQ(w->OffsetX(), -10);
    EXPECT_EQ(w->OffsetY(), 3);
}

TEST_F(VibrateEffect, PathArithmeticPartWayThroughAStep) {
    CTaskWork_VibrateB* w = Make(Vibrate(kOne, 10000, 4));
    // 250 ms at one step a second: dt = 16384, phase 0x4000 of step 0,
    // which runs from (0, 0) to (-1, 0.5).
    ASSERT_EQ(w->Step(node_, 250), S_OK);
    EXPECT_EQ(w->PathStep(), 0u);
    EXPECT_EQ(w->Phase(), 0x4000u);
    // The offset is -2.5 before rounding, so -3 shows that it is rounded down and not cut towards
    // 0; 0.75 on the other axis gives 0.
    EXPECT_EQ(w->OffsetX(), -3);  // -0.25 x 10 rounds towards minus infinity
    EXPECT_EQ(w->OffsetY(), 0);   // 0.125 x 6
    // The scale is 1.0 plus a quarter of 6553, which is 1638 after the shift. The rotation is a
    // quarter of 3276, negated: -819.
    EXPECT_EQ(w->ScaleX(), kOne + (0x4000 * (kOne / 10) >> 16));
    EXPECT_EQ(w->Rotation(), -((0x4000 * (kOne / 20)) >> 16));
}

TEST_F(VibrateEffect, DyingShrinksByRateTimesTimeAndEndsAtZero) {
    SVibrateBParam p = Vibrate(kOne, 50, 0);
    p.amplitudeX = 10 * kOne;
    p.amplitudeXRate = 5 * kOne;
    CTaskWork_VibrateB* w = Make(p);
    // One frame of 100 ms passes the 50 ms duration and no steps are owed, so dying starts at
    // once.
    ASSERT_EQ(w->Step(node_, 100), S_OK);
    ASSERT_TRUE(w->Dying());
    // The division truncates to 6553, and each frame takes 5 * 6553 = 32765 from the amplitude:
    // 655360 becomes 622595.
    const std::uint32_t dt = 100u * 65536 / 1000;
    ASSERT_EQ(w->Step(node_, 100), S_OK);
    EXPECT_EQ(w->Param().amplitudeX,
              static_cast<std::int32_t>(10 * kOne - ((std::uint64_t{5} * kOne * dt) >> 16)));
    // 0.1 at 1.0 a second is gone after one second; 10 at 5 a second after two.
    int frames = 1;
    // The count starts at 1 for the dying frame already made. Twenty frames remove 655300 and
    // leave 60, so the 21st brings the amplitude to 0 and ends the task.
    while (IsTaskAlive(node_) && frames < 100) {
        ASSERT_EQ(w->Step(node_, 100), S_OK);
        ++frames;
    }
    EXPECT_EQ(w->Param().amplitudeX, 0);
    EXPECT_EQ(w->Param().rotation, 0);
    EXPECT_FALSE(IsTaskAlive(node_));
    EXPECT_EQ(frames, 21);
}

TEST_F(VibrateEffect, WithoutScaleOrRotationTheDrawIsAWholePixelShift) {
    SVibrateBParam p = Vibrate(kOne, 10000, 4);
    p.scaleX = p.scaleY = p.rotation = 0;
    CTaskWork_VibrateB* w = Make(p);
    // Phase 0.4 of the first step gives about -4 pixels across and, from 0.2 * 6 = 1.2, 1 pixel
    // down.
    ASSERT_EQ(w->Step(node_, 400), S_OK);
    const int dx = w->OffsetX(), dy = w->OffsetY();
    ASSERT_TRUE(dx != 0 || dy != 0);
    const fixtures::Picture shot = DrawOver<CTaskWork_VibrateB>(node_);
    // The margin of 20 pixels keeps the sampled sources inside the picture and away from the
    // border that the shift uncovers.
    for (int y = 20; y < 580; y += 7)
        for (int x = 20; x < 780; x += 11)
            ASSERT_EQ(shot.pixels[static_cast<std::size_t>(y) * 800 + x],
                      TestPicture(x - dx, y - dy))
                << x << "," << y;
}

TEST_F(VibrateEffect, GoldenPartWayWithScaleAndRotation) {
    CTaskWork_VibrateB* w = Make(Vibrate(kOne, 10000, 4));
    // Two frames are needed: a single one of 1600 ms would change the step, drop the excess and
    // stop at phase 0. Here the first ends step 0 exactly and the second goes 0.6 into step 1.
    ASSERT_EQ(w->Step(node_, 1000), S_OK);
    ASSERT_EQ(w->Step(node_, 600), S_OK);
    EXPECT_TRUE(
        fixtures::MatchesGolden("effect-vibrate-midstep", DrawOver<CTaskWork_VibrateB>(node_)));
}

// ---- flash

class FlashEffect : public EffectFixture {
protected:
    // The alpha of each frame of ms while the flash lives.
    std::vector<std::uint32_t> Alphas(std::uint32_t rise, std::uint32_t hold, std::uint32_t fall,
                                      std::uint32_t repeat, std::vector<std::uint32_t> frames) {
        EXPECT_EQ(TMakeFlash(&node_, root_, 0xFFFFFF, 200, 0, rise, hold, fall, repeat, 10, 0),
                  S_OK);
        CTaskWork_Flash* w = Work<CTaskWork_Flash>(node_);
        std::vector<std::uint32_t> out;
        for (std::uint32_t ms : frames) {
            EXPECT_EQ(w->Step(node_, ms), S_OK);
            // The frame in which the flash ends adds no entry, so the length of the list is the
            // number of visible frames.
            if (!IsTaskAlive(node_))
                break;
            out.push_back(w->Alpha());
        }
        return out;
    }
};

TEST_F(FlashEffect, PhasesRiseHoldAndFall) {
    struct Case {
        std::uint32_t rise, hold, fall, repeat;
        std::vector<std::uint32_t> frames, alphas;
    };
    const std::vector<Case> cases = {
        // One hold of 0 ms: full alpha for one frame, then gone.
        {0, 0, 0, 1, {16, 16, 16}, {200}},
        // The peak shows for one frame between rise and fall.
        {200, 0, 200, 1, std::vector<std::uint32_t>(10, 50), {50, 100, 150, 200, 150, 100, 50}},
        // A frame longer than the rise shows the maximum; the rest is not carried.
        {50, 0, 100, 1, {100, 10, 10, 10, 100}, {200, 200, 180, 160}},
        // Each repeat runs the phases again.
        {0, 0, 0, 3, {16, 16, 16, 16, 16}, {200, 200, 200}},
        {0, 30, 0, 2, {20, 20, 20, 20, 20, 20}, {200, 200, 200}},
    };
    for (const Case& c : cases) {
        // The maximum alpha is 200. With a rise of 200 ms, 50 ms gives 50; with a fall of 100 ms,
        // 10 ms takes off 20 and gives 180.
        EXPECT_EQ(Alphas(c.rise, c.hold, c.fall, c.repeat, c.frames), c.alphas)
            << c.rise << "/" << c.hold << "/" << c.fall << " x" << c.repeat;
        // Every case supplies enough frames for the flash to finish, so a task left alive is a
        // failure too.
        EXPECT_FALSE(IsTaskAlive(node_));
        node_ = nullptr;
    }
}

TEST_F(FlashEffect, RepeatZeroIsRefusedAndMakesNoTask) {
    EXPECT_EQ(TMakeFlash(&node_, root_, 0, 255, 0, 10, 10, 10, 0, 10, 0), E_INVALIDARG);
    EXPECT_EQ(node_, nullptr);
}

TEST_F(FlashEffect, AFailedSceneStartSkipsTheDrawAndKeepsTheProgramRunning) {
    ASSERT_EQ(TMakeFlash(&node_, root_, 0xFFFFFF, 255, 0, 0, 100, 0, 1, 10, 0), S_OK);
    // After 10 ms the flash is inside its 100 ms hold at full alpha. A draw that went through
    // would cover the picture, which gives the later comparison its meaning.
    ASSERT_EQ(Work<CTaskWork_Flash>(node_)->Step(node_, 10), S_OK);
    // A scene already begun makes the flash's own BeginScene fail.
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    PaintTestPicture();
    const fixtures::Picture before = Capture();
    // Cleared right before the draw, so the error line found afterwards was written by the draw.
    capture_.Clear();
    // A failed scene start is logged but is not fatal: the wrapper returns Continue and the fatal
    // hook stays empty.
    EXPECT_EQ(screenfx::EffectDraw<CTaskWork_Flash>(node_), TaskResult::Continue);
    ASSERT_EQ(g_Graphics.EndScene(), S_OK);
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
    EXPECT_TRUE(capture_.Contains("hr=0x"));
    EXPECT_EQ(Capture().pixels, before.pixels);
}

TEST_F(FlashEffect, GoldenAtItsHold) {
    ASSERT_EQ(TMakeFlash(&node_, root_, 0x4080FF, 160, 0, 50, 100, 50, 1, 10, 0), S_OK);
    CTaskWork_Flash* w = Work<CTaskWork_Flash>(node_);
    // The frames add up to 90 ms: 50 for the rise and 40 of the 100 ms hold, so the alpha is at
    // its maximum of 160.
    for (std::uint32_t ms : {50u, 20u, 20u})
        ASSERT_EQ(w->Step(node_, ms), S_OK);
    ASSERT_EQ(w->Alpha(), 160u);
    EXPECT_TRUE(fixtures::MatchesGolden("effect-flash-hold", DrawOver<CTaskWork_Flash>(node_)));
}

}  // namespace
}  // namespace effecttest

}  // namespace talvenia::engine
