// The SDL pad backend, driven through SDL's virtual joystick: the same path
// a real pad takes, with no hardware.
#include <gtest/gtest.h>

#include <SDL.h>

#include "fixtures/ReportCapture.h"
#include "lib/input/DI.h"
#include "lib/input/Input.h"
#include "lib/input/JoyStick.h"
#include "platform/input/SdlInput.h"

namespace talvenia::lib {

namespace {

// Gives each test a virtual pad with 8 axes, 32 buttons and 4 hats. The system object comes first
// because SDL can attach a virtual pad only while its joystick subsystem runs.
class SdlPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        system_ = std::make_unique<input::CSdlGamePadSystem>();
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 8, 32, 4);
        // SDL can be built without virtual joysticks, so this skips instead of failing. TearDown
        // still runs, with index_ negative.
        if (index_ < 0)
            GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    }
    void TearDown() override {
        di_.Release();
        if (index_ >= 0)
            SDL_JoystickDetachVirtual(index_);
        system_.reset();
    }
    // SDL finds a joystick by instance ID only while it is open, so call this after di_ has opened
    // the pads.
    SDL_Joystick* Virtual() {
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
    }
    // Values set on a virtual pad take effect at the joystick update. The flush then empties the
    // event queue, so the backend must have noted a tap by that time.
    void Pump() {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    fixtures::ReportCapture capture_;
    std::unique_ptr<input::CSdlGamePadSystem> system_;
    int index_ = -1;
    CDI di_;
};

TEST_F(SdlPadTest, AxesHatsAndTappedButtonsReachTheInputObject) {
    ASSERT_EQ(di_.Init(system_.get()), S_OK);
    ASSERT_GE(di_.GetDeviceCount(), 1u);
    CJoyStick joy;
    ASSERT_TRUE(joy.Attach(di_.GetDevice(static_cast<std::uint32_t>(index_)), false));
    SDL_Joystick* v = Virtual();
    ASSERT_NE(v, nullptr);

    CInputPlus in;
    in.SetJoystick(0, &joy);
    in.Bind(0x8, 1, 32 + 3);   // button 3
    in.Bind(0x10, 1, 20 + 1);  // hat 1 right
    in.Bind(0x20, 1, 3);       // Y up
    Pump();
    in.Update(true, false, 16);
    EXPECT_EQ(in.CurrentKeys(), 0u);

    // Pressed and released between two frames: seen once.
    SDL_JoystickSetVirtualButton(v, 3, 1);
    // Without a pump between press and release SDL would see only the final, released value.
    Pump();
    SDL_JoystickSetVirtualButton(v, 3, 0);
    Pump();
    SDL_JoystickSetVirtualHat(v, 1, SDL_HAT_RIGHTUP);
    // The negative end of the Y axis is up, which arrives as input 3 at full level.
    SDL_JoystickSetVirtualAxis(v, 1, -32768);
    Pump();
    in.Update(true, false, 16);
    EXPECT_EQ(in.KeyTriggered(0x8), 0x8u);
    EXPECT_EQ(in.KeyPressed(0x10 | 0x20), 0x30u);
    EXPECT_EQ(in.AnalogOfMask(0x20), 255);
    in.ClearTriggers();
    in.Update(true, false, 16);
    EXPECT_EQ(in.KeyPressed(0x8), 0u);
    EXPECT_EQ(in.KeyPressed(0x30), 0x30u);

    // Pulled out: released, and the read gives up after a few attempts.
    SDL_JoystickDetachVirtual(index_);
    // Keeps TearDown from detaching the same index again.
    index_ = -1;
    Pump();
    in.Update(true, false, 16);
    EXPECT_EQ(in.CurrentKeys(), 0u);
}

}  // namespace

}  // namespace talvenia::lib
