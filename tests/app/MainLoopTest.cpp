/*
 * Feeds hand-made events to HandleEvent, and posted messages to RunMainLoop, under SDL's dummy
 * video driver, then checks what a recording shell, the global application state and the captured
 * reports show of them. The first tests call HandleEvent directly, one event at a time. Others run
 * the whole loop until a quit message ends it, so each of them arranges for that quit before the
 * loop starts or through its shell. The last group lets worker threads ask for message boxes and
 * checks on which thread a box is shown, or that it is answered unshown. The state is global, so
 * tests also put back by hand the window pointer and the settings they change.
 */
#include "app/MainLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FakeShell.h"
#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "app/MouseWheel.h"
#include "app/Shutdown.h"
#include "app/WindowCommands.h"
#include "app/WindowProc.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/task/TaskController.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/ReportCapture.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/thread/ThreadWorker.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "engine/save/SaveState.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the capture and the shell and destroyed after
    // them.
    const fixtures::ScopedReset reset_{ResetAppState};
    // The driver has to be chosen before Initialise, because SDL reads the variable when its video
    // part starts. The window system then stays up for the whole suite.
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(window::Initialise());
    }
    static void TearDownTestSuite() { window::Terminate(); }
    void SetUp() override {
        // The event queue outlives a single test, so whatever an earlier test left in it is
        // drained here. Otherwise the next test that reads the queue would take those events for
        // its own.
        window::Event e;
        while (window::PeekEvent(&e)) {
        }
    }
    void TearDown() override { SetErrorBoxesUnattended(false); }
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
    // Starts at a value no test expects, so the 7 checked after a quit event can only have been
    // written by HandleEvent.
    int code = -1;
};

// HandleEvent returns false while the loop is to go on, and true for a quit, when it also fills in
// the exit code. The events here are passed straight in and never go through the queue.
TEST_F(MainLoopTest, EventsReachTheirHandlers) {
    EXPECT_FALSE(HandleEvent(Message(kMsgSwitchScreenMode), shell, &code));
    EXPECT_FALSE(HandleEvent(Message(kMsgJobCompleted, 42), shell, &code));
    window::Event timer = Of(window::EventType::Timer);
    timer.timerId = kWindowTimerId;
    EXPECT_FALSE(HandleEvent(timer, shell, &code));
    // The call list compared next still holds a single OnWindowTimer, so a timer with a different
    // id must reach no handler.
    timer.timerId = 9;
    HandleEvent(timer, shell, &code);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"OnSwitchScreenMode", "OnJobCompleted 42",
                                                     "OnWindowTimer"}));

    AppGlobals().MainWindow =
        reinterpret_cast<platform::WindowHandle>(&shell);  // only compared with null
    AppGlobals().AppStateFlags = kAppRunnable;
    HandleEvent(Of(window::EventType::FocusGained), shell, &code);
    EXPECT_TRUE(AppGlobals().Active);
    EXPECT_TRUE(AppGlobals().JustActivated);
    HandleEvent(Of(window::EventType::FocusLost), shell, &code);
    EXPECT_FALSE(AppGlobals().Active);
    HandleEvent(Of(window::EventType::Minimised), shell, &code);
    // Minimising clears just the shown bit and leaves the rest of the runnable state alone, so
    // restoring the window makes the flags equal to kAppRunnable again.
    EXPECT_EQ(AppGlobals().AppStateFlags, kAppRunnable & ~kAppWindowShown);
    HandleEvent(Of(window::EventType::Restored), shell, &code);
    EXPECT_EQ(AppGlobals().AppStateFlags, kAppRunnable);
    AppGlobals().MainWindow = nullptr;

    window::Event wheel = Of(window::EventType::MouseWheel);
    // One notch is 120 units, so 240 must be counted as two.
    wheel.wheelDelta = 240;
    HandleEvent(wheel, shell, &code);
    EXPECT_EQ(GetWheelNotches(), 2);

    window::Event quit = Of(window::EventType::Quit);
    // The exit code of a quit event travels in lparam.
    quit.lparam = 7;
    EXPECT_TRUE(HandleEvent(quit, shell, &code));
    EXPECT_EQ(code, 7);
}

// These events do not switch the mode or close the window inside HandleEvent. They post a message
// for a later pass of the loop, so the posted messages are what each case compares.
TEST_F(MainLoopTest, AcceleratorsAndMaximiseSwitchTheModeUnlessFullScreenOnly) {
    AppGlobals().MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(AppGlobals().MainWindow, nullptr);
    window::Event toggle = Of(window::EventType::Command);
    toggle.command = window::kCommandToggleScreen;
    window::Event quit = Of(window::EventType::Command);
    quit.command = window::kCommandQuit;
    struct Case {
        const char* name;
        window::Event event;
        bool fullScreenOnly;
        std::vector<std::uint32_t> posted;
        // Last and with a default, so only the case that starts in full screen has to name it.
        bool windowed = true;
    } cases[] = {
        {"Alt+Enter", toggle, false, {kMsgSwitchScreenMode}},
        {"Alt+Enter, full screen only", toggle, true, {}},
        {"maximise", Of(window::EventType::Maximise), false, {kMsgSwitchScreenMode}},
        {"maximise, full screen only", Of(window::EventType::Maximise), true, {}},
        // A window manager may call the full-screen window maximised.
        {"maximise in full screen", Of(window::EventType::Maximise), false, {}, false},
        {"Ctrl+Alt+F4", quit, false, {kMsgDestroy}},
        {"Ctrl+Alt+F4, full screen only", quit, true, {kMsgDestroy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Discards what creating the window or the previous case left behind, so the comparison
        // below sees this case's messages alone.
        TakePostedMessages();
        AppGlobals().FullScreenOnly = c.fullScreenOnly;
        g_SystemInf.SetWindowed(c.windowed);
        EXPECT_FALSE(HandleEvent(c.event, shell, &code));
        EXPECT_EQ(TakePostedMessages(), c.posted);
    }
    AppGlobals().FullScreenOnly = false;
    ResetSystemInf();
    EXPECT_EQ(capture.Boxes().size(), 0u) << "Ctrl+Alt+F4 asks no question";
    window::DestroyWindow(AppGlobals().MainWindow);
    AppGlobals().MainWindow = nullptr;
}

TEST_F(MainLoopTest, InputReachesTheInputObjectAndClicksRefreshTheCursor) {
    AppGlobals().MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(AppGlobals().MainWindow, nullptr);
    // The window under the mouse, so that the mouse lies on its client area.
    int mx = 0, my = 0;
    ASSERT_TRUE(window::PlaceWindow(AppGlobals().MainWindow, {}));
    ASSERT_TRUE(window::GetMousePosition(AppGlobals().MainWindow, &mx, &my));
    window::Placement p;
    // Puts the window's corner five pixels left of and above the position just read. For example,
    // a mouse at 300,200 gives a window at 295,195, with the mouse just inside it.
    p.x = mx - 5;
    p.y = my - 5;
    ASSERT_TRUE(window::PlaceWindow(AppGlobals().MainWindow, p));
    // Together with the window lying under the mouse, this is the state in which a button press is
    // expected to refresh the cursor.
    AppGlobals().Active = true;
    AppGlobals().LastHitTest = window::kHitClient;

    window::Event key = Of(window::EventType::Input);
    key.hasInput = true;
    key.input.type = input::EventType::KeyDown;
    key.input.code = 0x0D;
    window::Event click = key;
    click.input.type = input::EventType::ButtonDown;
    click.input.code = 1;
    window::Event wheel = Of(window::EventType::MouseWheel);
    wheel.wheelDelta = -120;
    wheel.hasInput = true;
    wheel.input.type = input::EventType::Wheel;
    wheel.input.x = -120;

    HandleEvent(key, shell, &code);
    EXPECT_FALSE(shell.Called("ShowClassCursor 1")) << "keys leave the cursor alone";
    HandleEvent(click, shell, &code);
    EXPECT_TRUE(shell.Called("ShowClassCursor 1"));
    // A stale value on purpose: the 1 expected below can only appear if the wheel event reads the
    // setting anew.
    AppGlobals().WheelScrollLines = 9;
    HandleEvent(wheel, shell, &code);
    EXPECT_EQ(GetWheelNotches(), -1);
    EXPECT_EQ(GetWheelScrollLines(), 1u) << "read again at the wheel event";
    // The wheel event does two jobs: it adds to the notch count and is still passed on as input.
    // All three inputs must arrive unchanged and in the order they were handled.
    ASSERT_EQ(shell.inputs.size(), 3u);
    EXPECT_EQ(shell.inputs[0], key.input);
    EXPECT_EQ(shell.inputs[1], click.input);
    EXPECT_EQ(shell.inputs[2], wheel.input);
    window::DestroyWindow(AppGlobals().MainWindow);
    AppGlobals().MainWindow = nullptr;
}

// A SetCursor event over the client area turns tracking on and shows the class cursor; over the
// caption it updates only the hit test. The leave event must undo both tracking and hit test, yet
// still reach the input object.
TEST_F(MainLoopTest, PointerTrackingFollowsSetCursorAndLeave) {
    AppGlobals().Active = true;
    AppGlobals().MouseTracking = false;
    AppGlobals().LastHitTest = 0;
    window::Event over = Of(window::EventType::SetCursor);
    over.hitTest = window::kHitClient;
    HandleEvent(over, shell, &code);
    EXPECT_TRUE(AppGlobals().MouseTracking);
    EXPECT_EQ(AppGlobals().LastHitTest, window::kHitClient);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"ShowClassCursor 1"});
    over.hitTest = window::kHitCaption;
    HandleEvent(over, shell, &code);
    EXPECT_EQ(AppGlobals().LastHitTest, window::kHitCaption);
    // The count stays at the one call made for the client area, so the caption event must not have
    // called the shell.
    EXPECT_EQ(shell.calls.size(), 1u) << "the caption keeps the system's cursor";

    window::Event leave = Of(window::EventType::MouseLeave);
    leave.hasInput = true;
    leave.input.type = input::EventType::MouseLeave;
    HandleEvent(leave, shell, &code);
    EXPECT_FALSE(AppGlobals().MouseTracking);
    EXPECT_EQ(AppGlobals().LastHitTest, 0u);
    ASSERT_EQ(shell.inputs.size(), 1u);
    EXPECT_EQ(shell.inputs[0].type, input::EventType::MouseLeave);
}

TEST_F(MainLoopTest, DisplayAndPowerEventsReachTheirHandlers) {
    const fixtures::ScopedReset reset{ResetSaveState};
    g_SystemInf.SetWindowed(true);
    AppGlobals().AppStateFlags = kAppRunnable;
    window::Event display = Of(window::EventType::DisplayChanged);
    display.bitsPerPixel = 32;
    HandleEvent(display, shell, &code);
    // Checked before the 8-bit event is sent, so the device test must come from the 32-bit change.
    EXPECT_TRUE(shell.Called("TestDevice"));
    display.bitsPerPixel = 8;
    HandleEvent(display, shell, &code);
    // A change to 8 bits per pixel must leave the colour depth bit off, which takes the
    // application out of its runnable state.
    EXPECT_FALSE(AppGlobals().AppStateFlags & kAppColourDepthUsable);

    window::Event power = Of(window::EventType::Power);
    power.power = window::PowerKind::ResumeSuspend;
    HandleEvent(power, shell, &code);
    EXPECT_TRUE(capture.Contains("APM resume suspend."));
    ResetSystemInf();
}

// The destroy message is already queued when the loop starts. Handling it runs the shutdown, which
// destroys the window and sets MainWindow to null, while the loop itself goes on until the quit
// arrives about 50 ms later.
TEST_F(MainLoopTest, DestroyRunsShutdownOnceAndTheLoopEndsOnItsQuit) {
    AppGlobals().MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(AppGlobals().MainWindow, nullptr);
    AppGlobals().AppStateFlags = kAppRunnable;
    AppGlobals().Active = true;
    window::PostMessage(kMsgDestroy);
    // The fake's PostQuit only records; the loop ends on a real quit message.
    std::thread([] {
        os::Sleep(50);
        // The thread captures nothing, so it can be detached without keeping any local of the test
        // alive.
        window::PostQuit(0);
    }).detach();
    EXPECT_EQ(RunMainLoop(shell), 0);
    EXPECT_EQ(AppGlobals().MainWindow, nullptr);
    const auto& c = shell.calls;
    // The shutdown stops the window timer, so a second pass through it would show up as a second
    // call.
    EXPECT_EQ(std::count(c.begin(), c.end(), "KillWindowTimer"), 1);
    EXPECT_TRUE(capture.Contains("main massage loop - enter"));
    EXPECT_TRUE(capture.Contains("main massage loop - leave"));
}

TEST_F(MainLoopTest, FailedFrameShowsTheErrorAndDestroysTheWindow) {
    AppGlobals().MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(AppGlobals().MainWindow, nullptr);
    AppGlobals().AppStateFlags = kAppRunnable;
    AppGlobals().Active = true;
    // Makes the fake's task frame report failure, which is how a frame tells the loop to stop the
    // game.
    shell.taskFrameOk = false;
    // The error is recorded before the loop starts, so that the failed frame finds one to show. It
    // must lead to exactly one box.
    SetExitError(SRCLOC, 15, 0, 0);
    std::thread([] {
        os::Sleep(100);
        window::PostQuit(0);
    }).detach();
    RunMainLoop(shell);
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_TRUE(shell.Called("SaveSettingsFile")) << "a shown error no longer stops the saves";
    EXPECT_EQ(AppGlobals().MainWindow, nullptr);
}

// A box asked for on another thread is handed to the main thread through the window queue, and the
// asking thread blocks until it is answered. The test plays the main thread: first it handles no
// events, to see the worker wait, then it does, to let the worker finish.
TEST_F(MainLoopTest, BoxesOfOtherThreadsAreShownOnTheMainThread) {
    // The test's own thread is declared the main one. Without this the program could not tell that
    // the request comes from a different thread.
    AppGlobals().MainThreadId = os::GetCurrentThreadId();
    InstallBoxPresenter();
    // Queued before the worker starts, so an answer is ready whenever the box is shown.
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
    // Handling events is what shows the box and releases the worker. The two-second limit bounds
    // this loop if the request never arrives.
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

// The device is lost in the task frame's first draw and never comes back.
class StaysLostDevice : public ITaskDevice {
public:
    bool lost = false;
    bool drawn = false;
    int polls = 0;
    std::vector<std::uint32_t> sleeps;
    // Should the draw never give up, the device returns after this many
    // polls, so that the loop ends and the test fails instead of hanging.
    static constexpr int kGiveUpPolls = 1000;

    bool HasDevice() override { return true; }
    // The device is lost on the first draw only; without the drawn flag a device that came back
    // would be lost again at the next draw. The call still returns S_OK, so the loss is noticed
    // only through the later queries.
    HRESULT PrepareDraw() override {
        if (!drawn)
            lost = true;
        drawn = true;
        return S_OK;
    }
    HRESULT CaptureToTexture(CVTexture*) override { return S_OK; }
    HRESULT CaptureToSurface(CSurface*) override { return S_OK; }
    HRESULT TestDeviceLost() override { return lost ? HR_DEVICE_LOST : S_OK; }
    HRESULT RecoverDevice(bool) override { return S_OK; }
    bool IsDeviceLost() override {
        // Counts polls over the whole run. The expected frame gives up after 100 of them, well
        // short of the limit, so lost normally stays true to the end.
        if (++polls >= kGiveUpPolls)
            lost = false;
        return lost;
    }
    void ClearResetNotice() override {}
    bool IsTemporaryReleasePending() override { return false; }
    HRESULT ProcessTemporaryReleases() override { return S_OK; }
    // Records the wait instead of making it: 100 waits of 500 ms would otherwise hold the test for
    // 50 seconds.
    void Sleep(std::uint32_t ms) override { sleeps.push_back(ms); }
    CEsMosaicArea* CreateAreaSet(std::uint32_t, std::int32_t, std::int32_t) override {
        // Any pointer that is not null will do as a handle, since the area functions below never
        // follow it.
        return reinterpret_cast<CEsMosaicArea*>(this);
    }
    void DestroyAreaSet(CEsMosaicArea*) override {}
    void ClearAreaSet(CEsMosaicArea*) override {}
    void CopyAreaSet(CEsMosaicArea*, const CEsMosaicArea*) override {}
};

// Stands in for the widgets the controller's Init takes; no input plays a part in the lost-device
// test.
class NoWidgets : public ITaskInput {
public:
    void FeedInput() override {}
    void RaiseInputLayer() override {}
    void LowerInputLayer() override {}
};

// The frame step's device is the task controller's; the frame is the real
// controller's. The first frame posts a job notice, the third skipped one
// asks to close.
class LostDeviceShell : public CFakeShell {
public:
    StaysLostDevice device;
    NoWidgets widgets;
    CTaskController controller;
    int taskFrames = 0;
    int skipped = 0;

    // The comma operator calls the fake for its record and drops its result; the answer comes from
    // the device the controller draws with.
    bool TestDeviceLost() override { return CFakeShell::TestDeviceLost(), device.lost; }
    HRESULT RecoverDevice(bool* lost) override {
        (void)CFakeShell::RecoverDevice(lost);  // only its record of the call
        *lost = device.lost;
        // Counts only while the device is lost. The third skipped frame posts the destroy message,
        // which shows that the loop still handles messages without drawing.
        if (*lost && ++skipped == 3)
            window::PostMessage(kMsgDestroy);
        return S_OK;
    }
    bool RunTaskFrame() override {
        CFakeShell::RunTaskFrame();
        // Runs a real frame, whose first draw loses the device. It comes back only when the draw
        // gives up, so the job notice posted below is handled while the device is already lost.
        const bool go = controller.RunFrame();
        if (++taskFrames == 1)
            window::PostMessage(kMsgJobCompleted, 7);
        else
            window::PostMessage(kMsgDestroy);  // only when the device came back
        return go;
    }
    // Unlike the fake it really posts the quit, so here the shutdown itself ends the loop and no
    // helper thread is needed.
    void PostQuit(int code) override {
        CFakeShell::PostQuit(code);
        window::PostQuit(code);
    }
};

// One run in order: the first frame loses the device and gives up after 100 polls, the loop then
// skips three frames and handles the job notice meanwhile, and the third skip asks to close. The
// shutdown posts quit 0, which RunMainLoop returns.
TEST_F(MainLoopTest, ADeviceThatStaysLostSkipsFramesAndTheWindowStillCloses) {
    AppGlobals().MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(AppGlobals().MainWindow, nullptr);
    AppGlobals().AppStateFlags = kAppRunnable;
    AppGlobals().Active = true;
    LostDeviceShell lost;
    ASSERT_TRUE(lost.controller.Init(&lost.widgets, &lost.device));
    // A move function that only asks to continue, so the root task does not end by itself.
    lost.controller.GetRootTask()->SetMoveFunc([](CTaskInfo*) { return TaskResult::Continue; },
                                               nullptr);

    EXPECT_EQ(RunMainLoop(lost), 0);
    EXPECT_EQ(lost.taskFrames, 1) << "no task frame while the device is lost";
    EXPECT_EQ(lost.device.sleeps, std::vector<std::uint32_t>(100, 500u))
        << "the lost frame returns after 100 polls";
    EXPECT_EQ(lost.skipped, 3);
    EXPECT_TRUE(lost.Called("OnJobCompleted 7")) << "events are handled meanwhile";
    EXPECT_TRUE(lost.Called("PostQuit 0"));
    EXPECT_EQ(AppGlobals().MainWindow, nullptr);
    // A device that stays lost must not count as an exit error; otherwise closing the window would
    // end in an error box.
    EXPECT_FALSE(HasExitError());
    // The report says that the recovery attempts exceeded their limit. It is looked up in code
    // page 932, so the literal is converted first.
    EXPECT_TRUE(capture.Contains(text::Cp932("復旧の試行回数が規定値を超えました。")));
}

// Asks for a yes/no box (default no) as soon as it runs, then ends.
class BoxJob : public IThreadJob {
public:
    const char* GetTypeName() override { return "BoxJob"; }
    std::uint32_t Run(IThreadJobHandlerInterface*) override {
        // Set before the box is asked for, so a waiter knows only that the request is about to be
        // made, not that it is queued already.
        asking.Set();
        ShowErrorBox(SRCLOC, nullptr, dialog::MB_YESNO | dialog::MB_DEFBUTTON2, nullptr,
                     "archive %d is damaged", 3);
        return 0;
    }
    CManualResetEvent asking;
};

// Starts a box job and waits until it asks.
std::uint32_t StartBoxJob(CThreadWorker& worker) {
    // The job can still be read after AddJob, because it cannot end before its box is answered.
    // This holds only while the caller, as the main thread, serves no boxes in here.
    auto* job = new BoxJob;
    std::uint32_t id = 0;
    EXPECT_EQ(worker.AddJob(&id, job, 1000), WorkerResult::Done);
    EXPECT_TRUE(job->asking.Wait(5000));
    return id;
}

// Answers every box with yes and notes which thread showed it.
class BoxThreads {
public:
    BoxThreads() {
        // The backend keeps a pointer to this object, so the destructor must put the previous one
        // back before the members go.
        previous_ = dialog::SetMessageBoxBackend([this](const dialog::MessageBoxRequest& r) {
            // The backend runs on whichever thread shows the box, while Take is called from the
            // test.
            std::lock_guard<std::mutex> hold(lock_);
            shown_.push_back({os::GetCurrentThreadId(), r.text});
            return dialog::IDYES;
        });
    }
    ~BoxThreads() { dialog::SetMessageBoxBackend(previous_); }
    struct Shown {
        std::uint32_t thread;
        std::string text;
    };
    std::vector<Shown> Take() {
        std::lock_guard<std::mutex> hold(lock_);
        // Leaves the list empty, so each case counts only its own boxes.
        return std::exchange(shown_, {});
    }

private:
    std::mutex lock_;
    std::vector<Shown> shown_;
    dialog::MessageBoxBackend previous_;
};

// The job cannot end until its box is answered, and the main thread cannot answer through its
// event loop while it waits for the job. Each of the four waiting calls must therefore serve the
// box itself, or both threads would block.
TEST_F(MainLoopTest, EveryWaitOnTheWorkerServesTheBoxItsJobAsksFor) {
    AppGlobals().MainThreadId = os::GetCurrentThreadId();
    InstallBoxPresenter();
    BoxThreads boxes;
    struct Case {
        const char* what;
        std::function<std::uint32_t(CThreadWorker&, std::uint32_t)> wait;
    };
    const Case cases[] = {
        {"WaitJob", [](CThreadWorker& w, std::uint32_t id) { return w.WaitJob(id); }},
        {"RemoveJob", [](CThreadWorker& w, std::uint32_t id) { return w.RemoveJob(id, 7); }},
        {"CancelAll", [](CThreadWorker& w, std::uint32_t) { return w.CancelAll(); }},
        {"Stop", [](CThreadWorker& w, std::uint32_t) { return w.Stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CThreadWorker worker;
        ASSERT_EQ(worker.Start(nullptr, 0), WorkerResult::Done);
        const std::uint32_t id = StartBoxJob(worker);
        // A wait that does not serve the box would block for good: after a
        // while the request is served from here instead, and the test fails.
        std::atomic<bool> returned{false};
        std::atomic<bool> rescued{false};
        std::thread watchdog([&returned, &rescued] {
            // Up to 3000 sleeps of 10 ms, so at least 30 seconds, cut short as soon as the wait
            // has returned.
            for (int i = 0; i < 3000 && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Serving the box from this thread frees the blocked wait, so the case fails through
            // the rescued flag instead of hanging.
            if (!returned)
                rescued = ServeQueuedErrorBoxes();
        });
        EXPECT_EQ(c.wait(worker, id), WorkerResult::Done);
        returned = true;
        watchdog.join();
        EXPECT_FALSE(rescued) << "the wait did not serve the box itself";

        const auto shown = boxes.Take();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].thread, AppGlobals().MainThreadId) << "shown by the waiting main thread";
        EXPECT_EQ(shown[0].text, "archive 3 is damaged");
        worker.Stop();
        // The wait served the box without the event loop, so its wake-up message may still be
        // queued. It is removed here to keep it out of the next case.
        TakePostedMessages();
    }
}

// The worker is stopped by the shutdown: a box it waits for then gets the
// default answer without being shown.
class WorkerShell : public CFakeShell {
public:
    explicit WorkerShell(CThreadWorker& worker) : worker_(worker) {}
    void StopWorker() override {
        CFakeShell::StopWorker();
        // The real stop, run in the middle of the shutdown, waits for a job that is itself waiting
        // for a box.
        worker_.Stop();
    }

private:
    // Only a reference, so the worker has to be declared before the shell and outlive it.
    CThreadWorker& worker_;
};

TEST_F(MainLoopTest, AtShutdownTheBoxAJobWaitsForIsAnsweredUnshownAndLogged) {
    AppGlobals().MainThreadId = os::GetCurrentThreadId();
    InstallBoxPresenter();
    BoxThreads boxes;
    CThreadWorker worker;
    ASSERT_EQ(worker.Start(nullptr, 0), WorkerResult::Done);
    StartBoxJob(worker);
    // The request is queued once its wake-up reached the window queue.
    window::Event e;
    bool woken = false;
    // Events are taken out but not handled, so the box request stays pending. The 5000 tries with
    // 1 ms sleeps wait at least about five seconds when nothing comes.
    for (int i = 0; i < 5000 && !woken; ++i) {
        if (window::PeekEvent(&e))
            woken = e.type == window::EventType::Message && e.message == kMsgShowBox;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(woken);

    WorkerShell shutting(worker);
    Shutdown(nullptr, shutting);
    EXPECT_TRUE(shutting.Called("PostQuit 0"));
    EXPECT_FALSE(worker.IsStarted());
    // The backend would have answered yes, so both the empty list and the logged 7, the default
    // no, show that it was not asked.
    EXPECT_TRUE(boxes.Take().empty());
    EXPECT_TRUE(capture.Contains(
        "message box answered 7 without showing it (shutting down) : archive 3 is damaged"));
}

}  // namespace

}  // namespace talvenia::app
