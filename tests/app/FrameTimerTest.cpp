/*
 * Feeds hand-picked ticks and wheel deltas to the frame timer and the wheel counter, so no test
 * waits on a real clock. Timer steps end a frame and update at the same tick, then compare raw and
 * clamped deltas. Wheel steps add deltas between frame ends, which carry the idle time in
 * milliseconds. The last test pins the noise table's size, first bytes and address.
 */
#include "app/FrameTimer.h"

#include <gtest/gtest.h>

#include "app/NoiseTable.h"

namespace {

TEST(FrameTimerTest, DeltasClampAndSkip) {
    CFrameTimer t;
    t.Update(5000);
    EXPECT_EQ(t.RawDelta(), 0u) << "the first update counts no time";
    EXPECT_EQ(t.ClampedDelta(), 0u);

    t.EndFrame(5150);
    t.Update(5150);
    EXPECT_EQ(t.RawDelta(), 150u);
    EXPECT_EQ(t.ClampedDelta(), 100u);

    t.EndFrame(5183);
    // Requested between a frame's end and the next update: that update still records 5183 - 5150 =
    // 33 raw, counts 0 clamped and uses the request up.
    t.SetStarted();
    t.Update(5183);
    EXPECT_EQ(t.RawDelta(), 33u);
    EXPECT_EQ(t.ClampedDelta(), 0u) << "skip-next counts no time once";
    EXPECT_FALSE(t.SkipNextPending());

    t.EndFrame(5216);
    t.Update(5216);
    EXPECT_EQ(t.ClampedDelta(), 33u);
    EXPECT_EQ(t.TotalRaw(), 150u + 33u + 33u);
    EXPECT_EQ(t.TotalClamped(), 100u + 0u + 33u);
    EXPECT_EQ(t.Elapsed(5226), 10u);
}

TEST(FrameTimerTest, SurvivesTheTickWrap) {
    CFrameTimer t;
    // The tick wraps before the second update; unsigned subtraction still gives 0x10 - 0xFFFFFFF0
    // = 0x20.
    t.Update(0xFFFFFFF0u);
    t.EndFrame(0x00000010u);
    t.Update(0x00000010u);
    EXPECT_EQ(t.RawDelta(), 0x20u);
}

TEST(MouseWheelTest, NotchesRemainderAndIdleReset) {
    CMouseWheel w;
    w.SetResetTime(1000);
    w.AddWheelDelta(60);
    EXPECT_EQ(w.Notches(), 0);
    w.EndFrame(33);
    w.AddWheelDelta(60);
    EXPECT_EQ(w.Notches(), 1) << "two half steps make one notch";
    w.EndFrame(33);
    EXPECT_EQ(w.Notches(), 0) << "notches last one frame";

    w.AddWheelDelta(60);
    w.EndFrame(999);
    w.AddWheelDelta(60);
    EXPECT_EQ(w.Notches(), 1) << "999 ms idle keeps the remainder";
    w.EndFrame(0);

    w.AddWheelDelta(60);
    w.EndFrame(1000);
    w.AddWheelDelta(60);
    EXPECT_EQ(w.Notches(), 0) << "1000 ms idle drops it";

    w.EndFrame(0);
    // The 60 kept from the step above still counts, and -190 / 120 gives -1 where rounding down
    // would give -2.
    w.AddWheelDelta(-250);  // 60 - 250 = -190
    EXPECT_EQ(w.Notches(), -1) << "notches truncate towards zero";
}

TEST(MouseWheelTest, SensitivityAndResetTimeBounds) {
    CMouseWheel w;
    w.SetSensitivity(0);  // becomes 1: 120 per notch
    w.AddWheelDelta(120);
    EXPECT_EQ(w.Notches(), 1);
    w.EndFrame(0);
    w.SetSensitivity(50);  // becomes 10
    // At sensitivity 10 a notch takes 1200, so 1199 falls one short.
    w.AddWheelDelta(1199);
    EXPECT_EQ(w.Notches(), 0);
    w.AddWheelDelta(1);
    EXPECT_EQ(w.Notches(), 1);

    w.SetResetTime(60000);  // at most 10000
    w.EndFrame(0);
    w.AddWheelDelta(600);
    w.EndFrame(9999);
    w.AddWheelDelta(600);
    EXPECT_EQ(w.Notches(), 1);
}

TEST(NoiseTableTest, FixedSequence) {
    const auto& t = NoiseTable();
    ASSERT_EQ(t.size(), 262144u);
    const std::uint8_t start[] = {0x29, 0x23, 0xBE, 0x84, 0xE1};
    for (std::size_t i = 0; i < std::size(start); ++i)
        EXPECT_EQ(t[i], start[i]) << i;
    EXPECT_EQ(&NoiseTable(), &t);
}

}  // namespace
