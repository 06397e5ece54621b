/*
 * Drives the window layer under SDL's dummy video driver and checks the events, window state and
 * pictures it hands back. Most tests push a hand-built SDL event into SDL's queue and look at what
 * PeekEvent makes of it; others post messages, run timers or show frames through a present sink.
 * The tests of the first suite share one started layer and one event queue, so the helpers skip or
 * drain what an earlier step left there. The last test starts and stops the layer itself, because
 * it changes the environment variables that decide which driver SDL picks.
 */
#include "platform/window/Window.h"

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/gpu/Device.h"
#include "platform/os/Clock.h"
#include "platform/window/WindowInternal.h"

namespace talvenia::window {

namespace {

// The layer is started once for the whole suite, not once per test, so queued events and other
// layer state carry over from one test to the next. A test that stops the layer must start it
// again before it ends.
class WindowTest : public ::testing::Test {
protected:
    // The variable must be set before Initialise, since SDL reads it when its video part starts.
    // The last argument, 1, replaces a driver name already in the environment.
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(window::Initialise());
    }
    static void TearDownTestSuite() { window::Terminate(); }

    // The next event of the given type within a second.
    static bool NextOf(window::EventType type, window::Event* e) {
        const std::uint32_t start = os::GetTickCount();
        while (os::GetTickCount() - start < 1000) {
            if (window::PeekEvent(e)) {
                // Events of other types are taken off the queue and lost. A test that waits for
                // two types must therefore wait for them in the order they arrive. The continue
                // skips the sleep, so a backlog is worked through without pauses while the time
                // limit still applies.
                if (e->type == type)
                    return true;
                continue;
            }
            os::Sleep(1);
        }
        // After a timeout e may hold an unrelated event, so callers assert on the result before
        // they read it.
        return false;
    }
};

TEST_F(WindowTest, HeadlessWindowAndItsState) {
    EXPECT_TRUE(window::IsHeadless());
    // The default passed is SDL_TRUE, so an unset hint would fail here: the check passes only when
    // the hint has really been set to false.
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, SDL_TRUE))
        << "closing the window must not also raise a quit request";
    platform::WindowHandle w = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(w, nullptr) << window::LastErrorText();
    EXPECT_FALSE(window::IsMinimised(w));
    int x = 0, y = 0;
    EXPECT_TRUE(window::GetWindowPosition(w, &x, &y));
    EXPECT_TRUE(window::GetMousePosition(w, &x, &y));
    EXPECT_FALSE(window::GetMousePosition(nullptr, &x, &y));
    window::BringToFront(w);
    window::DestroyWindow(w);

    EXPECT_FALSE(window::ListDisplays().empty());
    window::DisplayMode mode;
    EXPECT_TRUE(window::GetDesktopMode(&mode));
    EXPECT_GT(mode.width, 0);
}

TEST_F(WindowTest, MessagesFromAnyThreadAndTheQuitCode) {
    // The join makes sure the post has finished before the wait begins. The negative last argument
    // shows that lparam keeps its sign.
    std::thread([] { window::PostMessage(0x8002, 77, -5); }).join();
    window::Event e;
    ASSERT_TRUE(NextOf(window::EventType::Message, &e));
    EXPECT_EQ(e.message, 0x8002u);
    EXPECT_EQ(e.wparam, 77u);
    EXPECT_EQ(e.lparam, -5);

    // The quit code comes back in the event's lparam, the same field a posted message uses.
    window::PostQuit(3);
    ASSERT_TRUE(NextOf(window::EventType::Quit, &e));
    EXPECT_EQ(e.lparam, 3);
}

TEST_F(WindowTest, TimerRepeatsUntilKilled) {
    ASSERT_TRUE(window::SetTimer(1, 20));
    window::Event e;
    ASSERT_TRUE(NextOf(window::EventType::Timer, &e));
    EXPECT_EQ(e.timerId, 1u);
    // The timer is not set again between the two waits, so a second event proves that it repeats.
    // Each wait allows up to 1000 ms for a 20 ms period.
    ASSERT_TRUE(NextOf(window::EventType::Timer, &e));
    window::KillTimer(1);
    // An expiry from just before KillTimer may still be on its way or in the queue. The pause and
    // the drain remove it, so that it is not counted below.
    os::Sleep(50);
    while (window::PeekEvent(&e)) {
    }
    // Three periods of 20 ms fit into this wait, so a timer still running would leave events for
    // the loop below.
    os::Sleep(60);
    bool more = false;
    while (window::PeekEvent(&e))
        more = more || e.type == window::EventType::Timer;
    EXPECT_FALSE(more);
}

// Terminate puts the area back: after it nothing can be posted, and after
// the next start no timer of before fires and the screen saver is free.
TEST_F(WindowTest, TerminateIsTheAreasReset) {
    ASSERT_TRUE(window::SetTimer(7, 10));
    window::SetScreenSaverInhibited(true);
    window::Terminate();
    EXPECT_FALSE(window::PostMessage(0x8003));
    EXPECT_FALSE(window::IsScreenSaverInhibited());
    // The suite's other tests and TearDownTestSuite count on a started layer, so it has to be
    // brought up again here. The wait that follows covers six periods of the 10 ms timer set
    // before Terminate.
    ASSERT_TRUE(window::Initialise());
    os::Sleep(60);
    window::Event e;
    bool timer = false;
    while (window::PeekEvent(&e))
        timer = timer || e.type == window::EventType::Timer;
    EXPECT_FALSE(timer);
    EXPECT_TRUE(window::PostMessage(0x8003));
    ASSERT_TRUE(NextOf(window::EventType::Message, &e));
    EXPECT_EQ(e.message, 0x8003u);
}

TEST_F(WindowTest, ScreenSaverInhibition) {
    window::SetScreenSaverInhibited(true);
    EXPECT_TRUE(window::IsScreenSaverInhibited());
    window::SetScreenSaverInhibited(false);
    EXPECT_FALSE(window::IsScreenSaverInhibited());
}

// Fields not set here stay zero, the key symbol and the window id among them. The key codes the
// tests expect must therefore come from the scancode.
SDL_Event Key(SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

// The window id and both data fields stay zero; a caller that needs one sets it on the returned
// event.
SDL_Event OfWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// The first event the window layer makes of e.
window::Event Translated(SDL_Event e) {
    window::Event out;
    // Emptying the queue first makes the next event peeked the one that comes from e, not a
    // leftover of an earlier test.
    while (window::PeekEvent(&out)) {
    }
    // SDL_PushEvent copies the event and returns 1 only when it was queued; 0 means an event
    // filter dropped it, and a negative value is an error.
    EXPECT_EQ(SDL_PushEvent(&e), 1);
    // The drain may have filled out with an older event. Starting afresh keeps a stale command or
    // input from passing a caller's check.
    out = window::Event{};
    EXPECT_TRUE(window::PeekEvent(&out));
    return out;
}

TEST_F(WindowTest, AcceleratorsTakeTheirKeysFromTheInput) {
    using window::EventType;
    // Either Alt key with Enter toggles the screen, but an added Ctrl or Shift turns the press
    // back into plain input. F4 quits only with Ctrl and Alt together. A repeat of a held
    // Alt+Enter becomes Other with no input, so holding the keys neither toggles again nor reaches
    // the input as Enter.
    struct Case {
        const char* name;
        SDL_Event event;
        EventType type;
        std::uint32_t command;
        bool hasInput;
    } cases[] = {
        {"Alt+Enter", Key(SDL_SCANCODE_RETURN, KMOD_LALT), EventType::Command,
         window::kCommandToggleScreen, false},
        {"AltGr+keypad Enter", Key(SDL_SCANCODE_KP_ENTER, KMOD_RALT), EventType::Command,
         window::kCommandToggleScreen, false},
        {"held Alt+Enter", Key(SDL_SCANCODE_RETURN, KMOD_LALT, 1), EventType::Other, 0, false},
        {"Ctrl+Alt+F4", Key(SDL_SCANCODE_F4, KMOD_LCTRL | KMOD_LALT), EventType::Command,
         window::kCommandQuit, false},
        {"Ctrl+Alt+Enter", Key(SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_LALT), EventType::Input, 0,
         true},
        {"Shift+Alt+Enter", Key(SDL_SCANCODE_RETURN, KMOD_LSHIFT | KMOD_LALT), EventType::Input, 0,
         true},
        {"Alt+F4", Key(SDL_SCANCODE_F4, KMOD_LALT), EventType::Input, 0, true},
        {"Enter", Key(SDL_SCANCODE_RETURN, KMOD_NONE), EventType::Input, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const window::Event e = Translated(c.event);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.command, c.command);
        EXPECT_EQ(e.hasInput, c.hasInput);
        if (c.hasInput) {
            EXPECT_EQ(e.input.type, input::EventType::KeyDown);
            // Only rows with input get here, and their keys are F4 or the main Enter, so two codes
            // are enough.
            EXPECT_EQ(e.input.code, c.event.key.keysym.scancode == SDL_SCANCODE_F4 ? 0x73 : 0x0D);
        }
    }
}

TEST_F(WindowTest, MouseAndWindowEventsCarryTheirInput) {
    using window::EventType;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 15;
    motion.motion.y = 25;
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 7;
    button.button.y = 8;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    // The copy keeps the event type; only the amount and the direction differ from the plain wheel
    // event.
    SDL_Event flipped = wheel;
    flipped.wheel.y = 1;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    // Rows without input leave inputType as {}, which the loop does not compare.
    struct Case {
        const char* name;
        SDL_Event event;
        EventType type;
        bool hasInput;
        input::EventType inputType;
    } cases[] = {
        {"motion", motion, EventType::SetCursor, true, input::EventType::MouseMove},
        {"button", button, EventType::Input, true, input::EventType::ButtonDown},
        {"wheel", wheel, EventType::MouseWheel, true, input::EventType::Wheel},
        {"flipped wheel", flipped, EventType::MouseWheel, true, input::EventType::Wheel},
        {"leave", OfWindow(SDL_WINDOWEVENT_LEAVE), EventType::MouseLeave, true,
         input::EventType::MouseLeave},
        {"focus gained", OfWindow(SDL_WINDOWEVENT_FOCUS_GAINED), EventType::FocusGained, true,
         input::EventType::FocusGained},
        {"focus lost", OfWindow(SDL_WINDOWEVENT_FOCUS_LOST), EventType::FocusLost, true,
         input::EventType::FocusLost},
        {"maximised", OfWindow(SDL_WINDOWEVENT_MAXIMIZED), EventType::Maximise, false, {}},
        {"minimised", OfWindow(SDL_WINDOWEVENT_MINIMIZED), EventType::Minimised, false, {}},
        {"restored", OfWindow(SDL_WINDOWEVENT_RESTORED), EventType::Restored, false, {}},
        {"close button", OfWindow(SDL_WINDOWEVENT_CLOSE), EventType::CloseRequest, false, {}},
        {"quit request", quit, EventType::CloseRequest, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const window::Event e = Translated(c.event);
        EXPECT_EQ(e.type, c.type);
        // A mismatch ends the whole test here, so the input of an event that carries none is not
        // examined.
        ASSERT_EQ(e.hasInput, c.hasInput);
        if (c.hasInput) {
            EXPECT_EQ(e.input.type, c.inputType);
        }
    }

    // The table above checks only the types; from here the values inside the events are checked,
    // with each event pushed once more.
    const window::Event moved = Translated(motion);
    EXPECT_EQ(moved.hitTest, window::kHitClient);
    EXPECT_EQ(moved.input.x, 15);
    EXPECT_EQ(moved.input.y, 25);
    const window::Event clicked = Translated(button);
    // SDL numbers the right button 3, while the layer reports it as 2, so the code is mapped and
    // not passed through.
    EXPECT_EQ(clicked.input.code, 2u);
    EXPECT_EQ(clicked.input.x, 7);
    // One wheel step counts 120: two steps give 2 * 120 = 240, and one step in the flipped
    // direction gives -120.
    EXPECT_EQ(Translated(wheel).wheelDelta, 240);
    EXPECT_EQ(Translated(flipped).wheelDelta, -120);
}

TEST_F(WindowTest, DisplayChangesReportTheDesktopDepth) {
    window::DisplayMode desktop;
    // The expected depth is asked from the layer itself, so the test does not depend on the depth
    // the driver happens to report.
    ASSERT_TRUE(window::GetDesktopMode(&desktop));
    SDL_Event display{};
    display.type = SDL_DISPLAYEVENT;
    display.display.display = 0;
    display.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    window::Event e = Translated(display);
    EXPECT_EQ(e.type, window::EventType::DisplayChanged);
    EXPECT_EQ(e.bitsPerPixel, desktop.bitsPerPixel);
    SDL_Event moved = OfWindow(SDL_WINDOWEVENT_DISPLAY_CHANGED);
    // For this window event data1 holds the index of the display the window is now on; 0 is the
    // first one.
    moved.window.data1 = 0;
    e = Translated(moved);
    EXPECT_EQ(e.type, window::EventType::DisplayChanged);
    EXPECT_EQ(e.bitsPerPixel, desktop.bitsPerPixel);

    // A display that is gone has no depth to report: no change, rather
    // than a depth of 0 that would minimise the window.
    display.display.display = 9;
    display.display.event = SDL_DISPLAYEVENT_DISCONNECTED;
    EXPECT_EQ(Translated(display).type, window::EventType::Other);
}

TEST_F(WindowTest, PlacementShowsTheWindowInItsMode) {
    platform::WindowHandle w = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(window::PlaceWindow(nullptr, {}));
    window::Placement p;
    p.x = 30;
    p.y = 40;
    EXPECT_TRUE(window::PlaceWindow(w, p));
    int x = 0, y = 0;
    ASSERT_TRUE(window::GetWindowPosition(w, &x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    window::MinimiseWindow(w);
    window::RestoreWindow(w);

    p.fullScreen = true;
    EXPECT_TRUE(window::PlaceWindow(w, p));
    // The same placement is used again with only the mode and x changed. As 50 differs from the
    // earlier 30, the position read below cannot be the one left from the first placement.
    p.fullScreen = false;
    p.x = 50;
    EXPECT_TRUE(window::PlaceWindow(w, p)) << "back from full screen to the window";
    ASSERT_TRUE(window::GetWindowPosition(w, &x, &y));
    EXPECT_EQ(x, 50);

    window::Rect area;
    ASSERT_TRUE(window::GetWorkArea(&area));
    EXPECT_GT(area.right, area.left);
    EXPECT_GT(area.bottom, area.top);
    // Without a window manager the frame keeps its default measures.
    const window::FrameMetrics m = window::GetFrameMetrics(w);
    EXPECT_EQ(m.cxFixedFrame, 3);
    EXPECT_EQ(m.cyCaption, 19);
    window::DestroyWindow(w);
}

TEST_F(WindowTest, WindowPictureIsTheLastShownFrameWhileTheSinkLives) {
    platform::WindowHandle w = window::CreateMainWindow("Talvenia", 4, 2);
    ASSERT_NE(w, nullptr);
    std::uint32_t picture[8] = {};
    EXPECT_EQ(window::CreatePresentSink(nullptr), nullptr);
    EXPECT_FALSE(window::ReadWindowPicture(w, 4, 2, picture)) << "no sink yet";
    {
        // This is the test's only reference to the sink, and it ends with the block. The read
        // after the block must fail, so the layer may not keep the sink alive on its own.
        std::shared_ptr<gpu::PresentSink> sink = window::CreatePresentSink(w);
        ASSERT_NE(sink, nullptr);
        gpu::PresentedImage image;
        image.width = 4;
        image.height = 2;
        // Eight pixels for 4 by 2. The first and the last are compared below, so a shifted or
        // short copy would show.
        image.pixels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0,
                        0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF};
        ASSERT_EQ(sink->Show(w, image, false), gpu::kOk);
        ASSERT_TRUE(window::ReadWindowPicture(w, 4, 2, picture));
        EXPECT_EQ(picture[0], 0xFF102030u);
        EXPECT_EQ(picture[7], 0xFF0000FFu);
    }
    EXPECT_FALSE(window::ReadWindowPicture(w, 4, 2, picture)) << "the sink is gone";
    window::DestroyWindow(w);

    const std::unique_ptr<input::ICursorSystem> cursors = window::CreateCursorSystem();
    ASSERT_NE(cursors, nullptr);
    cursors->Set(0);
}

// The window keeps the frame it last showed: what a dialog over a
// full-screen owner is drawn over. A frame shown by ShowFrame (numbered 0)
// follows none of the device's, so the device's next frame is taken whole,
// also the rows it says are unchanged since its own last one.
TEST_F(WindowTest, TheWindowKeepsItsShownFrameAndTheDevicesNextIsTakenWhole) {
    platform::WindowHandle w = window::CreateMainWindow("Talvenia", 2, 2);
    ASSERT_NE(w, nullptr);
    gpu::PresentedImage kept;
    // The changed rows run from changedTop up to, but not including, changedBottom, which is fixed
    // at the height of 2. A changedTop of 0 thus names both rows, and 1 only the second.
    const auto frame = [](std::uint64_t number, std::vector<std::uint32_t> pixels,
                          std::uint32_t changedTop) {
        gpu::PresentedImage image;
        image.width = 2;
        image.height = 2;
        image.pixels = std::move(pixels);
        image.frame = number;
        image.changedTop = changedTop;
        image.changedBottom = 2;
        return image;
    };
    EXPECT_FALSE(window::GetShownFrame(w, &kept)) << "no sink";
    EXPECT_FALSE(window::ShowFrame(w, frame(0, {1, 2, 3, 4}, 0)));
    const std::shared_ptr<gpu::PresentSink> sink = window::CreatePresentSink(w);
    ASSERT_NE(sink, nullptr);
    EXPECT_FALSE(window::GetShownFrame(w, &kept)) << "nothing shown yet";
    const std::vector<std::uint32_t> first = {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444};
    ASSERT_EQ(sink->Show(w, frame(1, first, 0), false), gpu::kOk);
    ASSERT_TRUE(window::GetShownFrame(w, &kept));
    EXPECT_EQ(kept.pixels, first);
    EXPECT_EQ(kept.frame, 1u);

    // This colour occurs in neither of the device's frames, so a row left over from it can be told
    // apart later.
    const std::vector<std::uint32_t> over = {0xFFAA0000, 0xFFAA0000, 0xFFAA0000, 0xFFAA0000};
    ASSERT_TRUE(window::ShowFrame(w, frame(0, over, 0)));
    ASSERT_TRUE(window::GetShownFrame(w, &kept));
    EXPECT_EQ(kept.pixels, over);
    std::uint32_t picture[4] = {};
    ASSERT_TRUE(window::ReadWindowPicture(w, 2, 2, picture));
    EXPECT_EQ(picture[0], 0xFFAA0000u);
    EXPECT_FALSE(window::ShowFrame(w, frame(0, {1, 2}, 0))) << "pixels short of the size";

    // The device's frame 2 names only its second row as changed since its
    // frame 1: the first row must still replace the frame shown meanwhile.
    const std::vector<std::uint32_t> second = {0xFF111111, 0xFF222222, 0xFF555555, 0xFF666666};
    ASSERT_EQ(sink->Show(w, frame(2, second, 1), false), gpu::kOk);
    ASSERT_TRUE(window::GetShownFrame(w, &kept));
    EXPECT_EQ(kept.pixels, second);
    ASSERT_TRUE(window::ReadWindowPicture(w, 2, 2, picture));
    // This pixel lies in the first row, which frame 2 does not name as changed. Had only the named
    // row been copied, it would still be 0xFFAA0000.
    EXPECT_EQ(picture[0], 0xFF111111u);
    EXPECT_EQ(picture[3], 0xFF666666u);
    window::DestroyWindow(w);
}

// A drop: each file an event of its own with its path, then the end; all
// name the window they were dropped on.
TEST_F(WindowTest, ADroppedFileNamesItsWindowAndItsPath) {
    platform::WindowHandle w = window::CreateMainWindow("Talvenia", 320, 240);
    ASSERT_NE(w, nullptr);
    const auto drop = [&](Uint32 type, const char* file) {
        SDL_Event e{};
        e.type = type;
        e.drop.windowID = SDL_GetWindowID(w->sdl);
        // SDL hands the path over as memory that the receiver releases with SDL_free, so a literal
        // must be copied with SDL_strdup. The closing event of a drop has no path and gets null.
        e.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
        return e;
    };
    // What the window layer makes of a drop event, past any event the pump
    // queues first for a window gone with an earlier test.
    const auto translated = [&](SDL_Event in) {
        window::Event out = Translated(in);
        // Events for other windows are passed over, at most 16 of them, and the loop also stops
        // when the queue is empty. If no event for w turns up, the last one seen is returned and
        // the caller's checks decide.
        for (int i = 0; i < 16 && out.window != w; ++i)
            if (!window::PeekEvent(&out))
                break;
        return out;
    };
    // The path has a space and a multi-byte UTF-8 character, and both must arrive unchanged.
    window::Event e = translated(drop(SDL_DROPFILE, "/tmp/a b/\xE6\x97\xA5.txt"));
    EXPECT_EQ(e.type, window::EventType::DropFile);
    EXPECT_EQ(e.text, "/tmp/a b/\xE6\x97\xA5.txt");
    EXPECT_EQ(e.window, w);
    EXPECT_FALSE(e.hasInput);
    e = translated(drop(SDL_DROPTEXT, "some text"));
    EXPECT_EQ(e.type, window::EventType::Other) << "only files are dropped";
    e = translated(drop(SDL_DROPCOMPLETE, nullptr));
    EXPECT_EQ(e.type, window::EventType::DropComplete);
    EXPECT_EQ(e.window, w);
    window::DestroyWindow(w);
}

TEST_F(WindowTest, FullScreenIsTheWindowsPlacement) {
    platform::WindowHandle w = window::CreateMainWindow("Talvenia", 320, 240);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(window::IsFullScreen(nullptr));
    window::Placement p;
    p.width = 320;
    p.height = 240;
    // Full screen comes first, so the second pass tests the way back to a window. An answer that
    // never changes would fail one of the two passes.
    for (const bool fullScreen : {true, false}) {
        p.fullScreen = fullScreen;
        ASSERT_TRUE(window::PlaceWindow(w, p));
        EXPECT_EQ(window::IsFullScreen(w), fullScreen);
    }
    window::DestroyWindow(w);
}

}  // namespace

}  // namespace talvenia::window

namespace talvenia::window {
namespace {

// Without any display the window system falls back to SDL's invisible
// driver, and says so on standard error.
TEST(WindowFallbackTest, FallingBackToTheDummyDriverIsSaid) {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Capturing starts right before Initialise and ends right after it, so the text holds only
    // what the start wrote.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(window::Initialise());
    const std::string said = testing::internal::GetCapturedStderr();
    // Asked while the layer is still running, since the answer describes the driver in use.
    const bool headless = window::IsHeadless();
    // This must come before the skip below: GTEST_SKIP returns from the test and would leave the
    // layer started.
    window::Terminate();
    if (!headless)
        GTEST_SKIP() << "a video driver of this machine works without a display";
    EXPECT_NE(said.find("no display could be opened"), std::string::npos) << said;
    EXPECT_NE(said.find("TALVENIA_EXIT_AFTER_FRAMES"), std::string::npos) << said;

    // Asked for by name it is no fallback: nothing is said.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    // The driver is the same invisible one as in the fallback, but now chosen by name. The
    // comparison with an empty text lets no output at all pass.
    ASSERT_TRUE(window::Initialise());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    window::Terminate();
}

}  // namespace
}  // namespace talvenia::window
