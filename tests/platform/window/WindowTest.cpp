#include "platform/window/Window.h"

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/os/Clock.h"

namespace {

class WindowTest : public ::testing::Test {
protected:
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
                if (e->type == type)
                    return true;
                continue;
            }
            os::Sleep(1);
        }
        return false;
    }
};

TEST_F(WindowTest, HeadlessWindowAndItsState) {
    EXPECT_TRUE(window::IsHeadless());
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
    std::thread([] { window::PostMessage(0x8002, 77, -5); }).join();
    window::Event e;
    ASSERT_TRUE(NextOf(window::EventType::Message, &e));
    EXPECT_EQ(e.message, 0x8002u);
    EXPECT_EQ(e.wparam, 77u);
    EXPECT_EQ(e.lparam, -5);

    window::PostQuit(3);
    ASSERT_TRUE(NextOf(window::EventType::Quit, &e));
    EXPECT_EQ(e.lparam, 3);
}

TEST_F(WindowTest, TimerRepeatsUntilKilled) {
    ASSERT_TRUE(window::SetTimer(1, 20));
    window::Event e;
    ASSERT_TRUE(NextOf(window::EventType::Timer, &e));
    EXPECT_EQ(e.timerId, 1u);
    ASSERT_TRUE(NextOf(window::EventType::Timer, &e));
    window::KillTimer(1);
    os::Sleep(50);
    while (window::PeekEvent(&e)) {
    }
    os::Sleep(60);
    bool more = false;
    while (window::PeekEvent(&e))
        more = more || e.type == window::EventType::Timer;
    EXPECT_FALSE(more);
}

TEST_F(WindowTest, ScreenSaverInhibition) {
    window::SetScreenSaverInhibited(true);
    EXPECT_TRUE(window::IsScreenSaverInhibited());
    window::SetScreenSaverInhibited(false);
    EXPECT_FALSE(window::IsScreenSaverInhibited());
}

}  // namespace
