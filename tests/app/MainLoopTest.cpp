#include "app/MainLoop.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "FakeShell.h"
#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "app/MouseWheel.h"
#include "fixtures/ReportCapture.h"
#include "lib/report/MessageBoxes.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(window::Initialise());
    }
    static void TearDownTestSuite() { window::Terminate(); }
    void SetUp() override {
        ResetAppGlobals();
        ClearExitError();
        MouseWheel = CMouseWheel();
        window::Event e;
        while (window::PeekEvent(&e)) {
        }
    }
    void TearDown() override {
        SetErrorBoxPresenter(nullptr);
        ResetAppGlobals();
        ClearExitError();
    }
    static window::Event Message(std::uint32_t m, std::uint64_t w = 0) {
        window::Event e;
        e.type = window::EventType::Message;
        e.message = m;
        e.wparam = w;
        return e;
    }
    static window::Event Of(window::EventType t) {
        window::Event e;
        e.type = t;
        return e;
    }
    fixtures::ReportCapture capture;
    CFakeShell shell;
    int code = -1;
};

TEST_F(MainLoopTest, EventsReachTheirHandlers) {
    EXPECT_FALSE(HandleEvent(Message(kMsgSwitchScreenMode), shell, &code));
    EXPECT_FALSE(HandleEvent(Message(kMsgJobCompleted, 42), shell, &code));
    window::Event timer = Of(window::EventType::Timer);
    timer.timerId = kWindowTimerId;
    EXPECT_FALSE(HandleEvent(timer, shell, &code));
    timer.timerId = 9;
    HandleEvent(timer, shell, &code);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"OnSwitchScreenMode", "OnJobCompleted 42",
                                                     "OnWindowTimer"}));

    MainWindow = reinterpret_cast<platform::WindowHandle>(&shell);  // only compared with null
    AppStateFlags = kAppRunnable;
    HandleEvent(Of(window::EventType::FocusGained), shell, &code);
    EXPECT_TRUE(Active);
    EXPECT_TRUE(JustActivated);
    HandleEvent(Of(window::EventType::FocusLost), shell, &code);
    EXPECT_FALSE(Active);
    HandleEvent(Of(window::EventType::Minimised), shell, &code);
    EXPECT_EQ(AppStateFlags, kAppRunnable & ~kAppWindowShown);
    HandleEvent(Of(window::EventType::Restored), shell, &code);
    EXPECT_EQ(AppStateFlags, kAppRunnable);
    MainWindow = nullptr;

    window::Event wheel = Of(window::EventType::MouseWheel);
    wheel.wheelDelta = 240;
    HandleEvent(wheel, shell, &code);
    EXPECT_EQ(GetWheelNotches(), 2);

    window::Event quit = Of(window::EventType::Quit);
    quit.lparam = 7;
    EXPECT_TRUE(HandleEvent(quit, shell, &code));
    EXPECT_EQ(code, 7);
}

TEST_F(MainLoopTest, DestroyRunsShutdownOnceAndTheLoopEndsOnItsQuit) {
    MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(MainWindow, nullptr);
    AppStateFlags = kAppRunnable;
    Active = true;
    window::PostMessage(kMsgDestroy);
    // The fake's PostQuit only records; the loop ends on a real quit message.
    std::thread([] {
        os::Sleep(50);
        window::PostQuit(0);
    }).detach();
    EXPECT_EQ(RunMainLoop(shell), 0);
    EXPECT_EQ(MainWindow, nullptr);
    const auto& c = shell.calls;
    EXPECT_EQ(std::count(c.begin(), c.end(), "KillWindowTimer"), 1);
    EXPECT_TRUE(capture.Contains("main massage loop - enter"));
    EXPECT_TRUE(capture.Contains("main massage loop - leave"));
}

TEST_F(MainLoopTest, FailedFrameShowsTheErrorAndDestroysTheWindow) {
    MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(MainWindow, nullptr);
    AppStateFlags = kAppRunnable;
    Active = true;
    shell.taskFrameOk = false;
    SetExitError(SRCLOC, 15, 0, 0);
    std::thread([] {
        os::Sleep(100);
        window::PostQuit(0);
    }).detach();
    RunMainLoop(shell);
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_TRUE(shell.Called("SaveSettingsFile")) << "a shown error no longer stops the saves";
    EXPECT_EQ(MainWindow, nullptr);
}

TEST_F(MainLoopTest, BoxesOfOtherThreadsAreShownOnTheMainThread) {
    MainThreadId = os::GetCurrentThreadId();
    InstallBoxPresenter();
    capture.QueueAnswer(dialog::IDNO);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ShowErrorBox(SRCLOC, nullptr, dialog::MB_YESNO, nullptr, "from the worker %d", 3);
        done = true;
    });
    os::Sleep(100);
    EXPECT_FALSE(done) << "the worker waits for the main thread to show its box";
    window::Event e;
    const std::uint32_t start = os::GetTickCount();
    while (!done && os::GetTickCount() - start < 2000) {
        if (window::PeekEvent(&e))
            HandleEvent(e, shell, &code);
        else
            os::Sleep(1);
    }
    worker.join();
    ASSERT_TRUE(done);
    const auto boxes = capture.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "from the worker 3");
    EXPECT_TRUE(capture.Contains("from the worker 3"));
}

}  // namespace
