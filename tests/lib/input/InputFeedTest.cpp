#include "lib/input/InputFeed.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/base/HResult.h"
#include "platform/input/VirtualKey.h"

namespace talvenia::lib {

namespace {

// A short replayed session drives the input object frame by frame, pads
// included, as the headless program runs it.
TEST(InputFeed, ReplayedSessionReachesTheCommandWords) {
    const std::string script =
        "0 move 0 0 400 300\n"
        "2 buttondown 0 0x1 410 305\n"
        "2 buttonup 0 0x1 410 305\n"
        "4 keydown 0 0xA1 0 0\n"  // right Shift
        "6 keyup 0 0xA1 0 0\n"
        "7 padbutton 0 2 1 0\n"
        "7 padbutton 0 2 0 0\n"
        "8 wheel 0 0 -240 0\n"
        "9 quit 0 0 0 0\n";
    std::vector<input::InputEvent> events;
    std::size_t bad = 0;
    ASSERT_EQ(input::ParseInputScript(script.data(), script.size(), &events, &bad), S_OK);
    input::CInputReplay replay;
    replay.Load(events);

    CInputPlus in;
    CInputFeed feed(&in);
    input::CScriptedGamePad pad;
    CJoyStick joy;
    ASSERT_TRUE(joy.Attach(&pad, false));
    in.SetJoystick(0, &joy);
    feed.SetPad(0, &pad);
    in.Bind(0x1, 0, vk::kLButton);
    in.Bind(0x10, 0, vk::kShift);
    in.Bind(0x20, 1, 32 + 2);

    std::string seen;
    for (std::uint32_t frame = 0; frame < 10; ++frame) {
        feed.Feed(&replay, frame);
        in.SetMousePos(feed.PackedMouse());
        in.Update(true, false, 16);
        seen.append(std::to_string(frame)).append(":").append(std::to_string(in.TriggeredKeys()));
        seen.append("/").append(std::to_string(in.CurrentKeys())).append(" ");
        if (frame == 2) {
            EXPECT_EQ(in.MouseX(), 410);
            EXPECT_EQ(in.MouseY(), 305);
        }
        in.ClearTriggers();
    }
    EXPECT_EQ(seen, "0:0/0 1:0/0 2:1/1 3:0/0 4:16/16 5:0/16 6:0/0 7:32/32 8:0/0 9:0/0 ");
    EXPECT_EQ(feed.TakeWheel(), -240);
    EXPECT_EQ(feed.TakeWheel(), 0);
    EXPECT_TRUE(feed.quitRequested());
    EXPECT_TRUE(replay.Finished());
}

}  // namespace

}  // namespace talvenia::lib
