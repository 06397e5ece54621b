/*
 * Feeds hand-made events to the keyboard state and the scripted game pad, and takes script text
 * through parser, formatter and replay. Each test builds its own objects, so no state passes
 * between them. The keyboard and pad tests apply events in order and then read the resulting
 * state. The script tests check that accepted text survives being written out again, is handed
 * over by frame number, and that a refused script yields no events.
 */
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/input/KeyboardState.h"
#include "platform/input/ScriptedGamePad.h"
#include "platform/input/VirtualKey.h"

namespace talvenia::input {

namespace {

using input::EventType;

// Fields not set here keep InputEvent's defaults. For pad events x carries the value, such as 1
// for a pressed button.
input::InputEvent Ev(EventType t, std::uint16_t code, std::int32_t x = 0) {
    input::InputEvent e;
    e.type = t;
    e.code = code;
    e.x = x;
    return e;
}

TEST(KeyboardState, KeysTogglesAndFocusLoss) {
    input::CKeyboardState k;
    std::uint8_t s[256];
    // The right-hand key also has to set the general kControl entry, and mouse buttons share the
    // table with keys.
    k.Apply(Ev(EventType::KeyDown, vk::kRControl));
    k.Apply(Ev(EventType::ButtonDown, vk::kXButton2));
    k.Apply(Ev(EventType::KeyDown, vk::kCapital));
    k.Apply(Ev(EventType::KeyDown, vk::kCapital));  // auto-repeat: no second toggle
    k.Read(s);
    EXPECT_EQ(s[vk::kRControl], 0x80);
    EXPECT_EQ(s[vk::kControl], 0x80);
    EXPECT_EQ(s[vk::kXButton2], 0x80);
    // 0x80 is the held bit and 0x01 the toggle, so a held key with its light on reads 0x81.
    EXPECT_EQ(s[vk::kCapital], 0x81);
    k.Apply(Ev(EventType::FocusLost, 0));
    k.Read(s);
    EXPECT_EQ(s[vk::kControl], 0);
    EXPECT_EQ(s[vk::kRControl], 0);
    EXPECT_EQ(s[vk::kCapital], 0x01);      // the light stays
    k.Apply(Ev(EventType::KeyDown, 300));  // out of range: ignored
    k.Apply(Ev(EventType::KeyUp, 0));
}

TEST(InputScript, RoundTripsAndFeedsByFrame) {
    // A line holds frame, event, device, code, x and y. The text mixes comments, a blank line,
    // hexadecimal, a carriage return and a last line without a newline.
    const std::string text =
        "# header\n"
        "\n"
        "0 focusin 0 0 0 0\n"
        "3 buttondown 0 0x1 400 300   # click\r\n"
        "3 buttonup 0 1 400 300\n"
        "7 padaxis 2 1 -4096 0\n"
        "9 quit 0 0 0 0";
    std::vector<input::InputEvent> events;
    std::size_t bad = 0;
    ASSERT_EQ(input::ParseInputScript(text.data(), text.size(), &events, &bad), input::kScriptOk);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1].type, EventType::ButtonDown);
    EXPECT_EQ(events[1].code, 1);
    EXPECT_EQ(events[1].x, 400);
    EXPECT_EQ(events[3].device, 2);
    EXPECT_EQ(events[3].x, -4096);

    std::string again;
    for (const auto& e : events)
        again += input::FormatInputEvent(e);
    std::vector<input::InputEvent> back;
    ASSERT_EQ(input::ParseInputScript(again.data(), again.size(), &back, &bad), input::kScriptOk);
    EXPECT_EQ(back, events);

    input::CInputReplay replay;
    replay.Load(events);
    std::vector<input::InputEvent> got;
    // Take adds the events up to the given frame to got, which is never cleared, so the sizes are
    // running totals: 1 after frame 2, 3 after frame 3.
    replay.Take(2, &got);
    EXPECT_EQ(got.size(), 1u);
    replay.Take(3, &got);
    EXPECT_EQ(got.size(), 3u);
    replay.Take(8, &got);
    // Frame 8 has delivered the axis event of frame 7, but quit waits for frame 9.
    EXPECT_FALSE(replay.Finished());
    replay.Take(100, &got);
    EXPECT_EQ(got.size(), 5u);
    EXPECT_TRUE(replay.Finished());
}

TEST(InputScript, RefusedLines) {
    // One fault a case: unknown event, too few or too many fields, a frame running backwards,
    // numbers out of range or malformed. Line numbers start at 1 and count comment lines too.
    struct Case {
        const char* text;
        std::size_t line;
    } cases[] = {
        {"1 jump 0 0 0 0\n", 1},
        {"0 keydown 0 0 0\n", 1},
        {"0 keydown 0 0 0 0 0\n", 1},
        {"5 keydown 0 0 0 0\n4 keyup 0 0 0 0\n", 2},
        {"0 keydown 256 0 0 0\n", 1},
        {"0 keydown 0 0x10000 0 0\n", 1},
        {"0 keydown 0 0 2147483648 0\n", 1},
        {"-1 keydown 0 0 0 0\n", 1},
        {"4294967296 keydown 0 0 0 0\n", 1},
        {"0 keydown 0 1x 0 0\n", 1},
        {"# ok\n0 keydown 0 0 0 0\n0 keydown 0 0 0 0 #\nx\n", 4},
    };
    for (const Case& c : cases) {
        std::vector<input::InputEvent> events;
        std::size_t bad = 0;
        const std::string text = c.text;
        EXPECT_EQ(input::ParseInputScript(text.data(), text.size(), &events, &bad),
                  input::kScriptInvalid)
            << c.text;
        EXPECT_EQ(bad, c.line) << c.text;
        // Holds for the last case as well, where two good events precede the bad line.
        EXPECT_TRUE(events.empty());
    }
    // Only spaces, one more than the limit, so no field's value is involved.
    std::string longLine(input::kScriptLineLimit + 1, ' ');
    std::vector<input::InputEvent> events;
    std::size_t bad = 0;
    EXPECT_EQ(input::ParseInputScript(longLine.data(), longLine.size(), &events, &bad),
              input::kScriptInvalid);
}

TEST(ScriptedGamePad, BuffersChangesUpToItsSizeAndReportsLoss) {
    input::CScriptedGamePad pad;
    ASSERT_EQ(pad.SetBufferSize(2), input::kPadOk);
    ASSERT_EQ(pad.Acquire(), input::kPadOk);
    pad.Apply(Ev(EventType::PadButton, 1, 1));
    pad.Apply(Ev(EventType::PadAxis, 6, 9999));  // slider 0, clamped
    pad.Apply(Ev(EventType::PadHat, 2, -5));
    pad.Apply(Ev(EventType::PadButton, 40, 1));  // no such button: ignored
    input::PadState s;
    ASSERT_EQ(pad.GetState(&s), input::kPadOk);
    EXPECT_EQ(s.button[1], 0x80);
    EXPECT_EQ(s.slider[0], 4096);
    EXPECT_EQ(s.hat[2], input::kPadHatCentred);
    input::PadEvent e[4];
    // Goes in as the room in e and comes back as the number of events written.
    std::uint32_t n = 4;
    ASSERT_EQ(pad.GetEvents(e, &n), input::kPadOk);
    // Three changes were accepted into two places, so the button's is gone; the ignored button 40
    // took none.
    ASSERT_EQ(n, 2u);  // the oldest was dropped
    EXPECT_EQ(e[0].offset, input::kPadOffsetSlider);
    // Hat 2 lies 2 * 4 = 8 bytes past the first hat.
    EXPECT_EQ(e[1].offset, input::kPadOffsetHat + 8);
    pad.SetLost(true);
    EXPECT_EQ(pad.Poll(), input::kPadInputLost);
    EXPECT_EQ(pad.Acquire(), input::kPadInputLost);
}

}  // namespace

}  // namespace talvenia::input
