#include "lib/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/ReportCapture.h"
#include "platform/input/KeyboardState.h"
#include "platform/input/VirtualKey.h"

namespace talvenia::lib {

namespace {

constexpr std::uint32_t kFire = 0x100;
constexpr std::uint8_t kZ = 'Z';

input::InputEvent Key(input::EventType type, std::uint16_t code) {
    input::InputEvent e;
    e.type = type;
    e.code = code;
    return e;
}

struct Rig {
    Rig() {
        input.SetKeyboard(&keyboard);
        input.Bind(kFire, 0, kZ);
    }
    void Press(std::uint16_t k) { Send(input::EventType::KeyDown, k); }
    void Release(std::uint16_t k) { Send(input::EventType::KeyUp, k); }
    void Send(input::EventType t, std::uint16_t k) {
        keyboard.Apply(Key(t, k));
        if (t == input::EventType::KeyDown)
            input.LatchKey(vk::MessageKey(static_cast<std::uint8_t>(k)));
    }
    void Frame(std::uint32_t ms = 16) {
        input.ClearTriggers();
        input.Update(true, false, ms);
    }
    input::CKeyboardState keyboard;
    CInputPlus input;
};

TEST(InputPlus, TapBetweenUpdatesIsDownAndTriggeredForOneUpdate) {
    Rig r;
    r.Press(kZ);
    r.Release(kZ);
    r.Frame();
    EXPECT_EQ(r.input.KeyDownState(kZ), 0x80);
    EXPECT_EQ(r.input.GetKey(kZ), 0x80);
    EXPECT_EQ(r.input.KeyPressed(kFire), kFire);
    EXPECT_EQ(r.input.KeyTriggered(kFire), kFire);
    EXPECT_EQ(r.input.TestButtonMask(kFire), kFire);
    EXPECT_EQ(r.input.TestMouseButtons(kFire), 0u);
    r.Frame();
    EXPECT_EQ(r.input.KeyDownState(kZ), 0);
    EXPECT_EQ(r.input.KeyTriggered(kFire), 0u);
    EXPECT_EQ(r.input.TestMouseButtons(kFire), kFire);
    EXPECT_EQ(r.input.KeyReleasedState(kZ), 0x80);
    r.Frame();
    EXPECT_EQ(r.input.TestMouseButtons(kFire), 0u);
}

// The program's input object drops a test's bindings, keyboard and latched
// keys with its reset.
TEST(InputPlus, ResetPutsTheProgramInputBackAsNew) {
    input::CKeyboardState keyboard;
    CInputPlus& in = GlobalInput();
    in.SetKeyboard(&keyboard);
    in.Bind(kFire, 0, kZ);
    in.SetRepeatTimes(10, 10);
    keyboard.Apply(Key(input::EventType::KeyDown, kZ));
    in.LatchKey(kZ);
    in.Update(true, false, 16);
    ASSERT_EQ(in.CurrentKeys(), kFire);

    ResetInputState();
    EXPECT_EQ(in.CurrentKeys(), 0u);
    EXPECT_EQ(in.KeyDownState(kZ), 0u);
    in.LatchKey(kZ);
    in.Update(true, false, 16);
    EXPECT_EQ(in.CurrentKeys(), 0u) << "no keyboard and no binding";
    ResetInputState();
}

TEST(InputPlus, HeldKeyRepeatsOnPressAfterFirstDelayThenByInterval) {
    Rig r;
    r.input.SetRepeatTimes(400, 33);
    r.Press(kZ);
    std::vector<int> fired;
    std::uint32_t elapsedAtFire[3] = {};
    for (int f = 1; f <= 40; ++f) {
        r.Frame(16);
        if (r.input.TestButtonMask(kFire)) {
            if (fired.size() < 3)
                elapsedAtFire[fired.size()] = std::uint32_t(f - 1) * 16;
            fired.push_back(f);
        }
        EXPECT_EQ(r.input.KeyPressed(kFire), kFire);
    }
    // On the press; when 400 ms have passed; then each time 33 ms have run
    // out (three 16 ms frames), once per frame at most.
    EXPECT_EQ(fired, (std::vector<int>{1, 26, 29, 32, 35, 38}));
    EXPECT_EQ(elapsedAtFire[1], 400u);
    // A frame longer than the interval fires once, not twice.
    r.Frame(100);
    EXPECT_EQ(r.input.TestButtonMask(kFire), kFire);
    r.Frame(100);
    EXPECT_EQ(r.input.TestButtonMask(kFire), kFire);
    EXPECT_EQ(r.input.KeyTriggered(kFire), 0u);
}

TEST(InputPlus, LockKeysReadHeldWhileTheirLightIsOn) {
    for (std::uint8_t k : {vk::kCapital, vk::kNumLock, vk::kScroll}) {
        SCOPED_TRACE(int(k));
        Rig r;
        r.Press(k);
        r.Release(k);
        r.Frame();
        r.Frame();
        EXPECT_EQ(r.input.KeyDownState(k), 0x80);  // key up, light on
        r.Press(k);
        r.Frame();
        r.Release(k);
        r.Frame();
        EXPECT_EQ(r.input.KeyDownState(k), 0);  // light off
    }
    Rig r;
    r.keyboard.SetToggles(true, false, false);
    r.Frame();
    EXPECT_EQ(r.input.KeyDownState(vk::kCapital), 0x80);
    EXPECT_EQ(r.input.KeyDownState(vk::kNumLock), 0);
}

TEST(InputPlus, IgnoredClickIsHeldButNotTriggered) {
    Rig r;
    r.input.Bind(0x1, 0, vk::kLButton);
    r.keyboard.Apply(Key(input::EventType::ButtonDown, vk::kLButton));
    r.input.LatchMouseButton(0x201);
    r.input.Update(true, true, 16);
    EXPECT_EQ(r.input.KeyPressed(0x1), 0x1u);
    EXPECT_EQ(r.input.KeyTriggered(0x1), 0u);
    EXPECT_EQ(r.input.TestButtonMask(0x1), 0u);
}

TEST(InputPlus, MouseButtonMessagesLatchTheirButtons) {
    struct Case {
        std::uint32_t message;
        std::uint8_t key;
    } cases[] = {{0x201, vk::kLButton}, {0x204, vk::kRButton}, {0x207, vk::kMButton}};
    for (const Case& c : cases) {
        CInputPlus input;
        input.LatchMouseButton(c.message);
        input.Update(true, false, 16);
        EXPECT_EQ(input.GetKey(c.key), 0x80) << c.message;
    }
    CInputPlus input;
    input.LatchKey(256);
    input.LatchMouseButton(0x202);  // a release latches nothing
    input.Update(true, false, 16);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(input.KeyDownState(k), 0) << k;
}

TEST(InputPlus, IdleTimeSaturatesAndDropsOnMouseMove) {
    CInputPlus input;
    input.TickIdleClockAt(0);
    input.TickIdleClockAt(0xF0000000);  // one huge step is limited
    EXPECT_EQ(input.MouseIdleTime(), 0x10000000u);
    input.TickIdleClockAt(0xF0001000);
    EXPECT_EQ(input.MouseIdleTime(), 0x10000000u);
    input.SetMousePos(0);  // same place: no reset
    EXPECT_EQ(input.MouseIdleTime(), 0x10000000u);
    input.SetMousePos((7u << 16) | 0xFFFEu);
    EXPECT_EQ(input.MouseIdleTime(), 0u);
    EXPECT_EQ(input.MouseX(), -2);
    EXPECT_EQ(input.MouseY(), 7);
    input.TickIdleClockAt(0x00000500);  // the clock wrapped: unsigned difference
    EXPECT_EQ(input.MouseIdleTime(), 0x0FFFF500u);
    input.LatchMouseButton(0x201);
    EXPECT_EQ(input.MouseIdleTime(), 0u);
}

class FakeJoy : public IJoyStick {
public:
    bool GetState(std::uint8_t* state, std::uint8_t* analog) override {
        for (std::uint32_t i = 0; i < kJoyInputs; ++i) {
            state[i] = this->state[i];
            analog[i] = this->analog[i];
        }
        return ok;
    }
    std::uint8_t state[kJoyInputs] = {};
    std::uint8_t analog[kJoyInputs] = {};
    bool ok = true;
};

TEST(InputPlus, JoystickBindingsWordsAndAnalogLevels) {
    CInputPlus input;
    FakeJoy joy;
    ASSERT_TRUE(input.SetJoystick(1, &joy));
    input.Bind(0x30, 2, 0);   // slot 1, X right, two bits
    input.Bind(0x20, 2, 3);   // slot 1, Y up
    input.Bind(0x40, 2, 32);  // first button
    input.Bind(0x80, 2, 64);  // never matches
    joy.state[0] = 0x80;
    joy.analog[0] = 90;
    joy.analog[3] = 120;
    joy.state[32] = 0x80;
    input.Update(true, false, 16);
    EXPECT_EQ(input.CurrentKeys(), 0x70u);
    EXPECT_EQ(input.TriggeredKeys(), 0x70u);
    EXPECT_EQ(input.AnalogOfMask(0x10), 90);
    EXPECT_EQ(input.AnalogOfMask(0x20), 120);  // the larger level of two bindings
    EXPECT_EQ(input.AnalogOfMask(0x30), 90);   // the lowest bit's level
    EXPECT_EQ(input.AnalogOfMask(0), 0);

    // Not accepting, or a failing read, reads the pad as released.
    input.Update(false, false, 16);
    EXPECT_EQ(input.CurrentKeys(), 0u);
    EXPECT_EQ(input.TestMouseButtons(0x70), 0x70u);
    input.Update(true, false, 16);
    EXPECT_EQ(input.CurrentKeys(), 0x70u);
    joy.ok = false;
    input.Update(true, false, 16);
    EXPECT_EQ(input.CurrentKeys(), 0u);
    EXPECT_EQ(input.AnalogOfMask(0x10), 0);
}

TEST(InputPlus, RefusesBadSlotsAndDevices) {
    fixtures::ReportCapture capture;
    CInputPlus input;
    FakeJoy joy;
    EXPECT_FALSE(input.SetJoystick(32, &joy));
    EXPECT_FALSE(input.SetJoystick(0, nullptr));
    EXPECT_FALSE(input.Bind(1, 33, 0));
    EXPECT_FALSE(input.BindCode(1, nullptr));
    EXPECT_FALSE(input.BindInputCode(1, 0x100, 0));
    EXPECT_TRUE(input.BindInputCode(1, 32, 5));
    EXPECT_TRUE(capture.Contains("error"));
}

TEST(InputPlus, KeyAssignmentBindsThroughTheBinder) {
    input::CKeyboardState keyboard;
    CInputPlus input;
    input.SetKeyboard(&keyboard);
    IInputBinder* binder = &input;
    binder->ClearInputBindings();
    binder->BindInputCode(0x1, 0, vk::kLButton);
    binder->BindInputCode(0x800, 0, vk::kReturn);
    keyboard.Apply(Key(input::EventType::KeyDown, vk::kReturn));
    input.Update(true, false, 16);
    EXPECT_EQ(input.CurrentKeys(), 0x800u);
    binder->ClearInputBindings();
    input.Update(true, false, 16);
    EXPECT_EQ(input.CurrentKeys(), 0u);
}

TEST(InputPlus, ShiftSidesAlsoHoldTheSidelessKey) {
    Rig r;
    r.input.Bind(0x200, 0, vk::kShift);
    r.Press(vk::kLShift);
    r.Press(vk::kRShift);
    r.Release(vk::kLShift);
    r.Frame();
    EXPECT_EQ(r.input.KeyPressed(0x200), 0x200u);
    r.Release(vk::kRShift);
    r.Frame();
    EXPECT_EQ(r.input.KeyPressed(0x200), 0u);
}

TEST(InputPlus, MouseMovedHoldsForTheFrameOfAChange) {
    CInputPlus input;
    input.SetMousePos(0);  // where it starts
    EXPECT_FALSE(input.MouseMoved());
    input.SetMousePos((3u << 16) | 4u);
    input.SetMousePos((3u << 16) | 4u);  // a second read of the same frame
    EXPECT_TRUE(input.MouseMoved());
    input.ClearTriggers();  // the frame ends
    EXPECT_FALSE(input.MouseMoved());
    input.SetMousePos((3u << 16) | 4u);
    EXPECT_FALSE(input.MouseMoved());
}

}  // namespace

}  // namespace talvenia::lib
