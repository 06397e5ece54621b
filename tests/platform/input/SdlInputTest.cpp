/*
 * Checks how SDL's scancodes and events become the program's own key codes and input events, and
 * that a pad index past the end opens nothing. The tables pair an SDL value with the expected
 * result, and a loop sends each pair through the translation. TranslateSdlEvent answers with a
 * bool and fills an event given by the caller; where it returns false, the tests do not look at
 * that event. SDL events are filled in by hand, so no window is opened.
 */
#include "platform/input/SdlInput.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/VirtualKey.h"

namespace talvenia::input {

namespace {

using input::EventType;

// The mapping is not one to one: both Enter keys give 0x0D, and the backslash and INTERNATIONAL3
// keys both give 0xDC. Left and right Shift, Ctrl and Alt keep codes of their own. SDL places F13
// to F24 apart from F1 to F12, while the virtual keys run on from 0x7B to 0x7C. A key without a
// code gives 0.
TEST(VirtualKeyTable, KeysMapToTheirVirtualKeys) {
    struct Case {
        SDL_Scancode scancode;
        std::uint8_t key;
    } cases[] = {
        {SDL_SCANCODE_A, 'A'},
        {SDL_SCANCODE_Z, 'Z'},
        {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_9, '9'},
        {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_RETURN, 0x0D},
        {SDL_SCANCODE_KP_ENTER, 0x0D},
        {SDL_SCANCODE_ESCAPE, 0x1B},
        {SDL_SCANCODE_BACKSPACE, 0x08},
        {SDL_SCANCODE_TAB, 0x09},
        {SDL_SCANCODE_SPACE, 0x20},
        {SDL_SCANCODE_F1, 0x70},
        {SDL_SCANCODE_F4, 0x73},
        {SDL_SCANCODE_F12, 0x7B},
        {SDL_SCANCODE_F13, 0x7C},
        {SDL_SCANCODE_F24, 0x87},
        {SDL_SCANCODE_LEFT, 0x25},
        {SDL_SCANCODE_UP, 0x26},
        {SDL_SCANCODE_RIGHT, 0x27},
        {SDL_SCANCODE_DOWN, 0x28},
        {SDL_SCANCODE_PAGEUP, 0x21},
        {SDL_SCANCODE_PAGEDOWN, 0x22},
        {SDL_SCANCODE_HOME, 0x24},
        {SDL_SCANCODE_END, 0x23},
        {SDL_SCANCODE_INSERT, 0x2D},
        {SDL_SCANCODE_DELETE, 0x2E},
        {SDL_SCANCODE_CAPSLOCK, 0x14},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
        {SDL_SCANCODE_SCROLLLOCK, 0x91},
        {SDL_SCANCODE_PAUSE, 0x13},
        {SDL_SCANCODE_PRINTSCREEN, 0x2C},
        {SDL_SCANCODE_KP_0, 0x60},
        {SDL_SCANCODE_KP_1, 0x61},
        {SDL_SCANCODE_KP_9, 0x69},
        {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
        {SDL_SCANCODE_KP_PLUS, 0x6B},
        {SDL_SCANCODE_KP_MINUS, 0x6D},
        {SDL_SCANCODE_KP_PERIOD, 0x6E},
        {SDL_SCANCODE_KP_DIVIDE, 0x6F},
        {SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDL_SCANCODE_EQUALS, 0xBB},
        {SDL_SCANCODE_COMMA, 0xBC},
        {SDL_SCANCODE_MINUS, 0xBD},
        {SDL_SCANCODE_PERIOD, 0xBE},
        {SDL_SCANCODE_SLASH, 0xBF},
        {SDL_SCANCODE_GRAVE, 0xC0},
        {SDL_SCANCODE_LEFTBRACKET, 0xDB},
        {SDL_SCANCODE_BACKSLASH, 0xDC},
        {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
        {SDL_SCANCODE_APOSTROPHE, 0xDE},
        {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
        {SDL_SCANCODE_INTERNATIONAL3, 0xDC},
        {SDL_SCANCODE_INTERNATIONAL4, 0x1C},
        {SDL_SCANCODE_INTERNATIONAL5, 0x1D},
        {SDL_SCANCODE_LSHIFT, 0xA0},
        {SDL_SCANCODE_RSHIFT, 0xA1},
        {SDL_SCANCODE_LCTRL, 0xA2},
        {SDL_SCANCODE_RCTRL, 0xA3},
        {SDL_SCANCODE_LALT, 0xA4},
        {SDL_SCANCODE_RALT, 0xA5},
        {SDL_SCANCODE_LGUI, 0x5B},
        {SDL_SCANCODE_APPLICATION, 0x5D},
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_AUDIOPLAY, 0xB3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input::VirtualKeyFromUsage(c.scancode), c.key) << c.scancode;
    // The first number past SDL's scancodes and the largest 32-bit one must give 0 like an unknown
    // key, not an entry from beyond the table. The loops below then compare A to Z, 1 to 9 and 0,
    // which SDL numbers in one run of 36, as 630 pairs.
    EXPECT_EQ(input::VirtualKeyFromUsage(SDL_NUM_SCANCODES), 0);
    EXPECT_EQ(input::VirtualKeyFromUsage(0xFFFFFFFF), 0);
    // Every letter and digit has its own code.
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s)
        for (int t = s + 1; t <= SDL_SCANCODE_0; ++t)
            EXPECT_NE(input::VirtualKeyFromUsage(s), input::VirtualKeyFromUsage(t));
}

TEST(SdlInput, EventsTranslate) {
    SDL_Event e{};
    input::InputEvent out;

    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_X;
    ASSERT_TRUE(input::TranslateSdlEvent(e, &out));
    EXPECT_EQ(out.type, EventType::KeyDown);
    EXPECT_EQ(out.code, 'X');
    // A key without a virtual key produces no event, rather than one with code 0.
    e.key.keysym.scancode = SDL_SCANCODE_UNKNOWN;
    EXPECT_FALSE(input::TranslateSdlEvent(e, &out));

    // The numbers cannot be passed straight through: SDL counts left, middle, right as 1, 2, 3,
    // while the virtual keys are 1, 4, 2.
    struct Button {
        std::uint8_t sdl;
        std::uint16_t key;
    } buttons[] = {{SDL_BUTTON_LEFT, 1},
                   {SDL_BUTTON_RIGHT, 2},
                   {SDL_BUTTON_MIDDLE, 4},
                   {SDL_BUTTON_X1, 5},
                   {SDL_BUTTON_X2, 6}};
    for (const Button& b : buttons) {
        // SDL_Event is a union, so it is cleared before each case to keep the previous event's
        // bytes out of this one.
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = b.sdl;
        e.button.x = 12;
        // A position above the window's top edge must keep its sign.
        e.button.y = -3;
        ASSERT_TRUE(input::TranslateSdlEvent(e, &out));
        EXPECT_EQ(out.type, EventType::ButtonUp);
        EXPECT_EQ(out.code, b.key);
        EXPECT_EQ(out.x, 12);
        EXPECT_EQ(out.y, -3);
    }

    // One notch is 120 and the result travels in x. A flipped wheel reports the opposite sign, so
    // 1 becomes -120.
    struct Wheel {
        std::int32_t y;
        std::uint32_t direction;
        std::int32_t delta;
    } wheels[] = {{1, SDL_MOUSEWHEEL_NORMAL, 120},
                  {-2, SDL_MOUSEWHEEL_NORMAL, -240},
                  {1, SDL_MOUSEWHEEL_FLIPPED, -120}};
    for (const Wheel& w : wheels) {
        e = SDL_Event{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = w.y;
        e.wheel.direction = w.direction;
        ASSERT_TRUE(input::TranslateSdlEvent(e, &out));
        EXPECT_EQ(out.type, EventType::Wheel);
        EXPECT_EQ(out.x, w.delta);
    }

    struct Window {
        std::uint8_t event;
        EventType type;
    } windows[] = {{SDL_WINDOWEVENT_FOCUS_GAINED, EventType::FocusGained},
                   {SDL_WINDOWEVENT_FOCUS_LOST, EventType::FocusLost},
                   {SDL_WINDOWEVENT_LEAVE, EventType::MouseLeave}};
    for (const Window& w : windows) {
        e = SDL_Event{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = w.event;
        ASSERT_TRUE(input::TranslateSdlEvent(e, &out));
        EXPECT_EQ(out.type, w.type);
    }
    // e is still the window event left by the loop's last pass; only its kind changes, to one that
    // has no input event.
    e.window.event = SDL_WINDOWEVENT_MOVED;
    EXPECT_FALSE(input::TranslateSdlEvent(e, &out));
}

TEST(SdlInput, PadSystemWithoutDevicesOpensNothing) {
    // Set before the pad system is built, so that it is in place when the system first runs. The
    // last argument replaces a value already there.
    SDL_setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
    input::CSdlGamePadSystem system;
    // Count() is one past the last index, so the answer is null on a machine with pads as well as
    // on one with none, where it asks for index 0.
    EXPECT_EQ(system.Open(system.Count()), nullptr);
}

}  // namespace

}  // namespace talvenia::input
