/*
 * Feeds scripted pad events through CJoyStick and CInputPlus and checks what comes out at each
 * stage. A scripted pad takes the events, an attached CJoyStick turns them into one digital and
 * one analog byte per input, and CInputPlus maps bound inputs to key bits with press and release
 * edges. Inputs 0 to 15 are axis directions, 16 to 31 hat directions, and buttons start at 32. A
 * stick has to be attached before it can be read. The last test covers opening pads through CDI.
 */
#include "lib/input/JoyStick.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/ReportCapture.h"
#include "lib/input/DI.h"
#include "lib/input/Input.h"
#include "platform/input/ScriptedGamePad.h"

namespace talvenia::lib {

namespace {

using input::EventType;

input::InputEvent PadEvent(EventType type, std::uint16_t code, std::int32_t x) {
    input::InputEvent e;
    e.type = type;
    e.code = code;
    e.x = x;
    return e;
}

// The stick keeps using the pad it was attached to, so pad is declared first and destroyed last.
struct Pad {
    // ASSERT_TRUE returns from the function and does not compile in a constructor, hence
    // EXPECT_TRUE.
    Pad() { EXPECT_TRUE(joy.Attach(&pad, false)); }
    // Reads once; the state is not filtered by any earlier read.
    void Read() { ok = joy.GetState(state, analog); }
    input::CScriptedGamePad pad;
    CJoyStick joy;
    std::uint8_t state[kJoyInputs] = {};
    std::uint8_t analog[kJoyInputs] = {};
    bool ok = false;
};

// Values up to 409 either way are the dead zone, and 4096 is full travel. The expected levels fit
// 1 + (v - 410) * 254 / 3686 rounded down: 1628 gives 1 + 83 = 84 and 1629 gives 1 + 84 = 85. The
// digital byte turns on at level 85.
TEST(JoyStick, AxisLevelsAndPressThreshold) {
    struct Case {
        std::int32_t value;
        std::uint32_t input;  // the direction that receives the level
        std::uint8_t level;
        bool down;
    } cases[] = {
        {409, 0, 0, false},  {-409, 1, 0, false},  {410, 0, 1, false},   {1628, 0, 84, false},
        {1629, 0, 85, true}, {-1629, 1, 85, true}, {4096, 0, 255, true}, {-4096, 1, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Pad p;
        p.pad.Apply(PadEvent(EventType::PadAxis, 0, c.value));
        p.Read();
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.analog[c.input], c.level);
        // Flipping the lowest bit gives the opposite direction of axis 0, which must stay at rest.
        EXPECT_EQ(p.analog[c.input ^ 1], 0);
        EXPECT_EQ(p.state[c.input], c.down ? 0x80 : 0);
        EXPECT_EQ(p.state[c.input ^ 1], 0);
    }
    // The span 3687 is 4096 - 409. An input below the dead zone must not wrap around to a large
    // level, and 4097, one past full travel, must stay at 255.
    EXPECT_EQ(JoyAxisLevel(408, 409, 3687), 0u);
    EXPECT_EQ(JoyAxisLevel(409 + 3688, 409, 3687), 255u);
}

// Axes 0 to 5 use neighbouring pairs, 2a and 2a + 1. Axes 6 and 7 do not: their positive
// directions are 12 and 13 and their negative ones 14 and 15, so flipping the lowest bit does not
// find the opposite there.
TEST(JoyStick, AxesAndSlidersUseTheirOwnInputs) {
    struct Case {
        std::uint16_t axis;
        std::uint32_t positive, negative;
    } cases[] = {{0, 0, 1}, {1, 2, 3},   {2, 4, 5},   {3, 6, 7},
                 {4, 8, 9}, {5, 10, 11}, {6, 12, 14}, {7, 13, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        for (std::int32_t sign : {1, -1}) {
            Pad p;
            ASSERT_EQ(p.pad.SetBufferSize(0), S_OK);  // state record only
            p.pad.Apply(PadEvent(EventType::PadAxis, c.axis, 4096 * sign));
            p.Read();
            const std::uint32_t in = sign > 0 ? c.positive : c.negative;
            // Looks at all sixteen axis inputs, so a direction that also sets another one fails.
            for (std::uint32_t i = 0; i < 16; ++i)
                EXPECT_EQ(p.state[i], i == in ? 0x80 : 0) << i;
        }
    }
}

// Hat values are hundredths of a degree, clockwise from up. A diagonal begins halfway to it: 2249
// is still up alone, 2250 is up and right. Both -1 and 0xFFFF mean centred.
TEST(JoyStick, HatDirections) {
    enum { U = 1, R = 2, D = 4, L = 8 };
    struct Case {
        std::int32_t value;
        int dirs;
    } cases[] = {{0, U},         {2249, U},  {2250, U | R},  {4500, U | R}, {9000, R},
                 {13500, D | R}, {18000, D}, {22500, D | L}, {27000, L},    {31500, L | U},
                 {34000, U},     {35999, U}, {-1, 0},        {0xFFFF, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        for (std::uint16_t hat = 0; hat < 4; ++hat) {
            Pad p;
            p.pad.Apply(PadEvent(EventType::PadHat, hat, c.value));
            p.Read();
            // Hat inputs are grouped by direction, not by hat: right on hat 1 is 20 + 1 = 21,
            // while 17 is up on the same hat.
            EXPECT_EQ(p.state[16 + hat], c.dirs & U ? 0x80 : 0);
            EXPECT_EQ(p.state[20 + hat], c.dirs & R ? 0x80 : 0);
            EXPECT_EQ(p.state[24 + hat], c.dirs & D ? 0x80 : 0);
            EXPECT_EQ(p.state[28 + hat], c.dirs & L ? 0x80 : 0);
        }
    }
}

TEST(JoyStick, ButtonTappedBetweenFramesIsSeenOnce) {
    input::CScriptedGamePad pad;
    CJoyStick joy;
    ASSERT_TRUE(joy.Attach(&pad, false));
    CInputPlus in;
    in.SetJoystick(0, &joy);
    in.Bind(0x8, 1, 32 + 5);
    // An update with the pad at rest comes first, so that the tap is a change from released.
    in.Update(true, false, 16);
    pad.Apply(PadEvent(EventType::PadButton, 5, 1));
    // The button is up again before the next update, so its current state alone would not show the
    // press.
    pad.Apply(PadEvent(EventType::PadButton, 5, 0));
    in.Update(true, false, 16);
    EXPECT_EQ(in.KeyTriggered(0x8), 0x8u);
    EXPECT_EQ(in.KeyPressed(0x8), 0x8u);
    in.ClearTriggers();
    in.Update(true, false, 16);
    EXPECT_EQ(in.KeyPressed(0x8), 0u);
    // TestMouseButtons answers for the release here: it is set in the one update after the key
    // goes up and clear in the next.
    EXPECT_EQ(in.TestMouseButtons(0x8), 0x8u);
    in.ClearTriggers();
    in.Update(true, false, 16);
    EXPECT_EQ(in.TestMouseButtons(0x8), 0u);

    // An axis flick between frames keeps its larger level for one read.
    std::uint8_t state[kJoyInputs], analog[kJoyInputs];
    // Positive travel on axis 1 is input 2. The axis is back at 0 when read, yet the read must
    // give 255.
    pad.Apply(PadEvent(EventType::PadAxis, 1, 4096));
    pad.Apply(PadEvent(EventType::PadAxis, 1, 0));
    ASSERT_TRUE(joy.GetState(state, analog));
    EXPECT_EQ(analog[2], 255);
    EXPECT_EQ(state[2], 0x80);
}

TEST(JoyStick, LostPadIsReacquiredAFewTimesThenReadsReleased) {
    fixtures::ReportCapture capture;
    input::CScriptedGamePad pad;
    CJoyStick joy;
    ASSERT_TRUE(joy.Attach(&pad, false));
    CInputPlus in;
    in.SetJoystick(0, &joy);
    in.Bind(0x8, 1, 32);
    pad.Apply(PadEvent(EventType::PadButton, 0, 1));
    in.Update(true, false, 16);
    ASSERT_EQ(in.KeyPressed(0x8), 0x8u);

    pad.SetLost(true);  // never comes back by itself
    // Counted from here, so that the calls made while attaching are left out.
    const int before = pad.acquireCalls();
    in.Update(true, false, 16);
    EXPECT_EQ(in.KeyPressed(0x8), 0u);
    EXPECT_EQ(in.TestMouseButtons(0x8), 0x8u);
    // The bound keeps a pad that stays lost from holding up the frame with endless attempts.
    EXPECT_LE(pad.acquireCalls() - before, 1 + CJoyStick::kReacquireAttempts);
    EXPECT_TRUE(capture.Contains("error"));

    pad.SetLost(false);
    in.Update(true, false, 16);
    // The button was held in the pad all along, so it reads as pressed again without a new event.
    EXPECT_EQ(in.KeyPressed(0x8), 0x8u);

    pad.SetBroken(true);
    in.Update(true, false, 16);
    EXPECT_EQ(in.KeyPressed(0x8), 0u);
}

TEST(JoyStick, DetachedOrNullRefused) {
    fixtures::ReportCapture capture;
    CJoyStick joy;
    std::uint8_t state[kJoyInputs], analog[kJoyInputs];
    EXPECT_FALSE(joy.GetState(state, analog));
    EXPECT_FALSE(joy.Attach(nullptr, false));
    input::CScriptedGamePad pad;
    ASSERT_TRUE(joy.Attach(&pad, false));
    EXPECT_FALSE(joy.GetState(nullptr, analog));
    // The pad is declared after joy and destroyed before it, so joy lets go of it first.
    joy.Detach();
    EXPECT_FALSE(joy.Attached());
    EXPECT_TRUE(capture.Contains("error"));
}

TEST(DI, OpensAtMostSixteenPadsAndLogsEach) {
    fixtures::ReportCapture capture;
    // The system is given raw pointers. Holding the pads by unique_ptr keeps their addresses fixed
    // while the vector grows, and declaring the vector first makes it outlive the system.
    std::vector<std::unique_ptr<input::CScriptedGamePad>> pads;
    input::CScriptedGamePadSystem system;
    for (int i = 0; i < 17; ++i) {
        pads.push_back(std::make_unique<input::CScriptedGamePad>("pad" + std::to_string(i)));
        system.Add(pads.back().get());
    }
    CDI di;
    ASSERT_EQ(di.Init(&system), S_OK);
    EXPECT_EQ(di.GetDeviceCount(), 16u);
    EXPECT_TRUE(capture.Contains("InstName=\"pad15\""));
    EXPECT_FALSE(capture.Contains("pad16"));
    EXPECT_NE(di.GetDevice(15), nullptr);
    EXPECT_EQ(di.GetDevice(16), nullptr);

    CJoyStick owned;
    EXPECT_TRUE(owned.Create(&system, 3));
    // Seventeen pads are numbered 0 to 16, so 17 is the first number past the end.
    EXPECT_FALSE(owned.Create(&system, 17));
    di.Release();
    EXPECT_EQ(di.GetDeviceCount(), 0u);
}

}  // namespace

}  // namespace talvenia::lib
