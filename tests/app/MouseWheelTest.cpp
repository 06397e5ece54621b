/*
 * Feeds wheel deltas and frame times to CMouseWheel and checks the whole notches, the remainder
 * carried between frames and the idle time that drops it.
 */
#include "app/MouseWheel.h"

#include <gtest/gtest.h>

namespace talvenia::app {

namespace {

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
    // At sensitivity 10 a notch takes 10 * 120 = 1200, so 1199 is one short.
    w.AddWheelDelta(1199);
    EXPECT_EQ(w.Notches(), 0);
    w.AddWheelDelta(1);
    EXPECT_EQ(w.Notches(), 1);

    w.SetResetTime(60000);  // at most 10000
    w.EndFrame(0);
    w.AddWheelDelta(600);
    // Just under the 10000 ms cap, so the first 600 survives and 600 + 600 makes one notch.
    w.EndFrame(9999);
    w.AddWheelDelta(600);
    EXPECT_EQ(w.Notches(), 1);
}

}  // namespace

}  // namespace talvenia::app
