#include "lib/timer/FrameTimer.h"

#include <gtest/gtest.h>

namespace talvenia::lib {

namespace {

std::uint32_t g_now = 0;
std::uint32_t FakeClock() {
    return g_now;
}

class FrameTimerTest : public ::testing::Test {
protected:
    // One frame: update at the start, `length` ms of work and sleep, end mark.
    void Frame(std::uint32_t length) {
        timer_.Update();
        g_now += length;
        timer_.MarkFrameEnd();
    }
    void SetUp() override { g_now = 5000; }
    CFrameTimer timer_{&FakeClock};
};

TEST_F(FrameTimerTest, DeltasClampAndTotals) {
    Frame(33);
    EXPECT_EQ(timer_.GetRawFrameDelta(), 0u) << "the first update measures nothing";
    EXPECT_EQ(timer_.GetTotalTime(), 0u);
    struct Case {
        std::uint32_t length, raw, clamped;
    };
    const Case cases[] = {{33, 33, 33}, {250, 250, 100}, {100, 100, 100}, {101, 101, 100}};
    std::uint32_t totalRaw = 0;
    std::uint32_t total = 0;
    std::uint32_t previous = 33;
    for (const Case& c : cases) {
        Frame(c.length);  // measures the previous frame
        EXPECT_EQ(timer_.GetRawFrameDelta(), previous);
        previous = c.length;
        totalRaw += timer_.GetRawFrameDelta();
        total += timer_.GetFrameDelta();
    }
    timer_.Update();
    EXPECT_EQ(timer_.GetRawFrameDelta(), 101u);
    EXPECT_EQ(timer_.GetFrameDelta(), 100u);
    EXPECT_EQ(timer_.GetTotalRawTime(), totalRaw + 101);
    EXPECT_EQ(timer_.GetTotalTime(), total + 100);
    EXPECT_EQ(timer_.GetTotalRawTime(), 33u + 33 + 250 + 100 + 101);
    EXPECT_EQ(timer_.GetTotalTime(), 33u + 33 + 100 + 100 + 100);
}

// The process-wide timer leaves a test's fake clock, totals and skip request
// behind with its reset.
TEST_F(FrameTimerTest, ResetPutsTheProcessTimerBackAsNew) {
    CFrameTimer& t = TheFrameTimer();
    t.SetClock(&FakeClock);
    t.Update();
    g_now += 50;
    t.MarkFrameEnd();
    t.Update();
    t.RequestSkip();
    ASSERT_EQ(t.GetTotalRawTime(), 50u);

    ResetFrameTimerState();
    EXPECT_EQ(t.GetTotalRawTime(), 0u);
    EXPECT_EQ(t.GetTotalTime(), 0u);
    EXPECT_FALSE(t.IsSkipPending());
    t.Update();
    g_now += 5000;
    t.MarkFrameEnd();
    t.Update();
    EXPECT_LT(t.GetTotalRawTime(), 5000u) << "the system's clock again, not the fake one";
}

TEST_F(FrameTimerTest, SkipRequestZeroesOneClampedDelta) {
    Frame(40);
    Frame(40);
    timer_.RequestSkip();
    timer_.RequestSkip();  // two requests count as one
    EXPECT_TRUE(timer_.IsSkipPending());
    g_now += 10;
    timer_.MarkFrameEnd();
    Frame(40);
    EXPECT_FALSE(timer_.IsSkipPending());
    EXPECT_EQ(timer_.GetFrameDelta(), 0u);
    EXPECT_EQ(timer_.GetRawFrameDelta(), 50u) << "the raw delta is still measured";
    Frame(40);
    EXPECT_EQ(timer_.GetFrameDelta(), 40u);

    // A request made just before the update (after a device restore) zeroes
    // that same frame.
    timer_.SetStarted();
    Frame(40);
    EXPECT_EQ(timer_.GetFrameDelta(), 0u);
}

TEST_F(FrameTimerTest, PausesAndClockWrapAreNotCounted) {
    Frame(30);
    Frame(30);
    g_now += 60000;  // minimised between two frames
    Frame(30);
    EXPECT_EQ(timer_.GetRawFrameDelta(), 30u);
    EXPECT_EQ(timer_.GetElapsedSinceUpdate(), 30u);

    g_now = 0xFFFFFFF0;
    timer_.MarkFrameEnd();
    Frame(0x20);  // the update before the wrap, the end mark after it
    timer_.Update();
    EXPECT_EQ(timer_.GetRawFrameDelta(), 0x20u);
    EXPECT_EQ(timer_.GetElapsedSinceUpdate(), 0u);
}

}  // namespace

}  // namespace talvenia::lib
