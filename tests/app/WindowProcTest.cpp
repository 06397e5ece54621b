/*
 * Runs the window event handlers against a fake shell that records its calls, and the switch
 * between window and full screen on a software device. The handlers work on shared globals (the
 * application state, the system settings and the input object), so each table case sets what it
 * depends on and clears the recorded calls first. The mode switch tests extend the same fixture
 * with a main window and a created device. They follow the switch through a lost device, a playing
 * movie, a failed reset and a reload of the saved settings.
 */
#include "app/WindowProc.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "FakeShell.h"
#include "app/AppGlobals.h"
#include "app/BootConfig.h"
#include "app/DefaultShell.h"
#include "app/DeviceCreation.h"
#include "app/DeviceSteps.h"
#include "app/ExitError.h"
#include "app/MainLoop.h"
#include "app/WindowCommands.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/task/TaskUtility.h"
#include "engine/save/SaveState.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/input/Input.h"
#include "engine/movie/DShowRender.h"
#include "engine/movie/MovieTask.h"
#include "engine/movie/MovieTestSupport.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::app {

namespace {

class WindowProcTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetAppState, ResetSaveState};
    // The window system starts once for the suite, and the driver is chosen before that because
    // SDL reads the variable when its video part starts. The derived fixture inherits this, so its
    // suite does the same.
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(window::Initialise());
    }
    static void TearDownTestSuite() { window::Terminate(); }
    void SetUp() override { Drain(); }
    void TearDown() override {
        // Several tests make no window, so there may be nothing to destroy.
        if (AppGlobals().MainWindow != nullptr)
            window::DestroyWindow(AppGlobals().MainWindow);
    }
    static void Drain() {
        window::Event e;
        while (window::PeekEvent(&e)) {
        }
    }
    // Makes the mouse rest for ms.
    static void MouseIdleFor(std::uint32_t ms) {
        // The click latched at 5000 marks the last activity, so moving the clock to 5000 + ms
        // leaves a rest of exactly ms.
        GlobalInput().TickIdleClockAt(5000);
        GlobalInput().LatchMouseButton(0x201);
        GlobalInput().TickIdleClockAt(5000 + ms);
        GlobalInput().Update(false, false, 0);  // drops the latched click
    }
    fixtures::ReportCapture capture;
    CFakeShell shell;
};

TEST_F(WindowProcTest, RestoredWindowTestsTheDeviceOrAsksForMoreColours) {
    AppGlobals().MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(AppGlobals().MainWindow, nullptr);
    // The colour depth matters in the first two rows alone: usable leads to the device test,
    // unusable to the box. With full screen only, neither happens.
    struct Case {
        bool fullScreenOnly;
        bool depthUsable;
        bool testsDevice;
        bool showsBox;
    } cases[] = {
        {false, true, true, false},
        {false, false, false, true},
        {true, true, false, false},
        {true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullScreenOnly << c.depthUsable);
        capture.Clear();
        shell.calls.clear();
        // Boxes are counted from here, so the check below does not depend on Clear dropping the
        // earlier ones.
        const std::size_t boxesBefore = capture.Boxes().size();
        AppGlobals().FullScreenOnly = c.fullScreenOnly;
        // The assignment also removes kAppWindowShown, so finding that flag at the end proves that
        // OnSizeRestored set it.
        AppGlobals().AppStateFlags = c.depthUsable ? kAppColourDepthUsable : 0;
        OnSizeRestored(shell);
        EXPECT_EQ(shell.Called("TestDevice"), c.testsDevice);
        const auto boxes = capture.Boxes();
        ASSERT_EQ(boxes.size() - boxesBefore, c.showsBox ? 1u : 0u);
        if (c.showsBox) {
            EXPECT_EQ(boxes.back().text,
                      text::Cp932("１６ビットカラー以上にしてから実行して下さい。"));
            EXPECT_EQ(boxes.back().caption, text::Cp932("情報"));
            // The mask picks out the icon bits; the buttons are not compared.
            EXPECT_EQ(boxes.back().flags & 0xF0u, dialog::MB_ICONINFORMATION);
            EXPECT_EQ(boxes.back().owner, AppGlobals().MainWindow);
        }
        EXPECT_TRUE(AppGlobals().AppStateFlags & kAppWindowShown)
            << "the window counts as shown again";
    }
}

TEST_F(WindowProcTest, DisplayDepthChangesOnlyMatterInWindowMode) {
    struct Case {
        bool windowed;
        int bits;
        bool usable;  // the colour-depth flag afterwards
        bool testsDevice;
    } cases[] = {
        {true, 16, true, true},  {true, 24, true, true},   {true, 32, true, true},
        {true, 8, false, false}, {true, 15, false, false}, {true, 0, false, false},
        {false, 8, true, false}, {false, 32, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowed << " " << c.bits);
        shell.calls.clear();
        g_SystemInf.SetWindowed(c.windowed);
        // In window mode the flag starts as the opposite of what is expected: 16 bits must set it
        // and 8 bits must clear it. In full screen it starts set and must stay so, even at 8 bits.
        AppGlobals().AppStateFlags = c.windowed && c.usable ? 0 : kAppColourDepthUsable;
        OnDisplayChanged(c.bits, shell);
        EXPECT_EQ((AppGlobals().AppStateFlags & kAppColourDepthUsable) != 0, c.usable);
        EXPECT_EQ(shell.Called("TestDevice"), c.testsDevice);
    }
}

TEST_F(WindowProcTest, PowerBroadcastsAreLoggedAndSuspendMayBeRefused) {
    using window::PowerKind;
    // The refusal setting counts for QuerySuspend alone. A Suspend with it on is logged and not
    // denied, and the two query rows log nothing.
    struct Case {
        PowerKind kind;
        bool refuse;
        bool denied;
        const char* logged;
    } cases[] = {
        {PowerKind::QuerySuspend, true, true, nullptr},
        {PowerKind::QuerySuspend, false, false, nullptr},
        {PowerKind::Suspend, true, false, "APM suspend."},
        {PowerKind::ResumeCritical, true, false, "APM resume critical."},
        {PowerKind::ResumeSuspend, false, false, "APM resume suspend."},
        {PowerKind::None, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        capture.Clear();
        g_SystemInf.m_bRefuseSuspend = c.refuse ? 1 : 0;
        EXPECT_EQ(OnPowerBroadcast(c.kind), c.denied);
        if (c.logged != nullptr)
            EXPECT_TRUE(capture.Contains(c.logged));
        else
            EXPECT_TRUE(capture.Lines().empty());
    }
}

TEST_F(WindowProcTest, CursorShowsOverTheActiveClientAreaAndHidesAfterTheRest) {
    // An inactive window or a hit outside the client area gives false and no shell call. The delay
    // is inclusive: with 2000 set, a rest of 1999 still shows the cursor and 2000 hides it.
    // Without a class cursor the shell is still called, but the result is false and an error is
    // reported.
    struct Case {
        const char* name;
        bool active;
        std::uint32_t hitTest;
        bool autoHide;
        std::uint32_t idle;
        bool classCursor;
        bool set;
        const char* call;  // null: the cursor is left alone
    } cases[] = {
        {"inactive", false, window::kHitClient, false, 0, true, false, nullptr},
        {"caption", true, window::kHitCaption, false, 0, true, false, nullptr},
        {"no auto-hide", true, window::kHitClient, false, 0x10000000, true, true,
         "ShowClassCursor 1"},
        {"moved lately", true, window::kHitClient, true, 1999, true, true, "ShowClassCursor 1"},
        {"rested the delay", true, window::kHitClient, true, 2000, true, true, "ShowClassCursor 0"},
        {"no class cursor", true, window::kHitClient, false, 0, false, false, "ShowClassCursor 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.Clear();
        shell.calls.clear();
        AppGlobals().Active = c.active;
        g_SystemInf.SetCursorAutoHide(c.autoHide);
        g_SystemInf.SetCursorAutoHideDelay(2000);
        shell.hasClassCursor = c.classCursor;
        MouseIdleFor(c.idle);
        EXPECT_EQ(OnSetCursor(c.hitTest, shell), c.set);
        EXPECT_EQ(shell.calls,
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(capture.Contains("error"), !c.classCursor);
    }
}

TEST_F(WindowProcTest, RefreshCursorOnlyWithTheMouseOverTheClientArea) {
    AppGlobals().MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
    ASSERT_NE(AppGlobals().MainWindow, nullptr);
    AppGlobals().Active = true;
    AppGlobals().LastHitTest = window::kHitClient;
    int mx = 0, my = 0;
    // The mouse lies at minus the offset inside the window. (-799, -599) puts it on the last pixel
    // (799, 599), still inside; (-800, 0) puts it at x 800, just outside, and (1, 0) at x -1.
    struct Case {
        int dx, dy;  // the window's origin relative to the mouse
        bool refreshed;
    } cases[] = {{0, 0, true},  {-799, -599, true}, {1, 0, false},
                 {0, 1, false}, {-800, 0, false},   {0, -600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The window goes to (0, 0) first, so that the mouse position read relative to it is also
        // the screen position.
        window::Placement p;
        p.x = 0;
        p.y = 0;
        ASSERT_TRUE(window::PlaceWindow(AppGlobals().MainWindow, p));
        ASSERT_TRUE(window::GetMousePosition(AppGlobals().MainWindow, &mx, &my));
        p.x = mx + c.dx;  // mouse position in screen coordinates plus the offset
        p.y = my + c.dy;
        ASSERT_TRUE(window::PlaceWindow(AppGlobals().MainWindow, p));
        shell.calls.clear();
        RefreshCursor(shell);
        EXPECT_EQ(shell.Called("ShowClassCursor 1"), c.refreshed);
    }
    AppGlobals().LastHitTest = window::kHitCaption;
    ASSERT_TRUE(window::PlaceWindow(AppGlobals().MainWindow, {}));
    shell.calls.clear();
    RefreshCursor(shell);
    EXPECT_TRUE(shell.calls.empty()) << "the remembered hit test decides";
}

// The mode switch on the software device, created in window mode.
class WindowModeSwitchTest : public WindowProcTest {
protected:
    void SetUp() override {
        WindowProcTest::SetUp();
        SetMainThreadId(os::GetCurrentThreadId());
        AppGlobals().MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
        ASSERT_NE(AppGlobals().MainWindow, nullptr);
        // The window stands at (70, 90) while the settings are given (10, 20), so a test can tell
        // which of the two was kept.
        window::Placement p;
        p.x = 70;
        p.y = 90;
        ASSERT_TRUE(window::PlaceWindow(AppGlobals().MainWindow, p));
        g_SystemInf.SetWindowed(true);
        g_SystemInf.SetWindowPosition(10, 20);
        SBootConfig block;
        // The block asks for 1024x768 against the window's 800x600, so the size of the screen fit
        // shows which mode is in force.
        block.deviceType = 1;
        block.width = 1024;
        block.height = 768;
        block.textureFormat = 21;
        block.textureFilter = 1;
        ASSERT_EQ(CreateDevice(steps, block, 22), S_OK);
        // Set after CreateDevice, so placements made during creation are not recorded. The
        // function captures the fixture, which is why TearDown removes it from the global before
        // the fixture goes.
        g_Graphics.SetWindowPlacer(
            [this](gpu::WindowId, const SWindowPlacement& p) { placements.push_back(p); });
        AppGlobals().AppStateFlags = kAppRunnable;
    }
    void TearDown() override {
        g_Graphics.SetWindowPlacer(nullptr);
        WindowProcTest::TearDown();
    }
    gpu::Device& device() { return *g_Graphics.GetDevicePointer(); }

    // Declared before steps, which is given its address, so the runtime outlives it.
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    CDeviceSteps steps{&runtime, nullptr, nullptr};
    std::vector<SWindowPlacement> placements;
};

TEST_F(WindowModeSwitchTest, SwitchesBothWaysAndFitsTheScreen) {
    ASSERT_TRUE(SwitchWindowMode());
    EXPECT_FALSE(g_SystemInf.IsWindowed());
    EXPECT_EQ(g_Graphics.GetDisplayMode(), 1u);
    EXPECT_FALSE(g_Graphics.GetPresentParams().windowed);
    EXPECT_EQ(g_SystemInf.GetWindowX(), 70) << "the window's position is kept for its return";
    EXPECT_EQ(g_SystemInf.GetWindowY(), 90);
    EXPECT_EQ(g_ScreenFit.width, 1024);
    EXPECT_EQ(g_ScreenFit.height, 768);

    placements.clear();
    // A new position is stored before the way back, so the placement at (33, 44) has to come from
    // the settings and not from the window's former place at (70, 90).
    g_SystemInf.SetWindowPosition(33, 44);
    ASSERT_TRUE(SwitchWindowMode());
    EXPECT_TRUE(g_SystemInf.IsWindowed());
    EXPECT_EQ(g_Graphics.GetDisplayMode(), 0u);
    ASSERT_FALSE(placements.empty());
    EXPECT_EQ(placements.back().mode, 0u);
    EXPECT_EQ(placements.back().x, 33) << "the window returns to the stored position";
    EXPECT_EQ(placements.back().y, 44);
    EXPECT_EQ(g_ScreenFit.width, 800);
    EXPECT_EQ(g_ScreenFit.height, 600);
}

TEST_F(WindowModeSwitchTest, LostDeviceIsNotResetNow) {
    device().LoseDevice(1);
    // The count is taken after the loss. The switch must still report success and change the
    // setting, but try no reset and record no exit error.
    const std::uint32_t attempts = device().ResetAttempts();
    EXPECT_TRUE(SwitchWindowMode());
    EXPECT_FALSE(g_SystemInf.IsWindowed()) << "the choice is taken even so";
    EXPECT_EQ(device().ResetAttempts(), attempts);
    EXPECT_EQ(GetExitError().errorClass, 0u);
}

// A playing movie keeps its position through the switch and plays on in
// the new letterbox.
TEST_F(WindowModeSwitchTest, APlayingMovieGoesOnInTheNewFit) {
    g_pMoviePlayer = new engine::DShowRender();
    ASSERT_EQ(g_pMoviePlayer->Init(nullptr, {0, 0, 800, 600}), S_OK);
    ASSERT_EQ(g_pMoviePlayer->Open(engine::movietest::MovieFile().c_str(), false), S_OK);
    ASSERT_EQ(g_pMoviePlayer->Play(), S_OK);
    // Ten updates of 40 ms bring the clock to 400000 microseconds. The check after the switch
    // allows 40000 either way, one update's worth, so a restart from zero would fail it.
    for (int i = 0; i < 10; ++i)
        g_pMoviePlayer->Update(40);
    ASSERT_TRUE(SwitchWindowMode());
    EXPECT_TRUE(IsMoviePlaying());
    // The player was set up with an 800x600 rectangle, so these sizes show that the switch handed
    // it the full-screen one.
    EXPECT_EQ(g_pMoviePlayer->Rect().width, 1024);
    EXPECT_EQ(g_pMoviePlayer->Rect().height, 768);
    EXPECT_NEAR(g_pMoviePlayer->ClockUs(), 400000, 40000);
    CloseMoviePlayer();
}

TEST_F(WindowModeSwitchTest, FailedResetEndsTheProgram) {
    // Makes the reset inside the toggle fail. The toggle must then leave an exit error, the device
    // flag cleared and a single message that ends the program.
    device().QueueResetResults({HR_INVALID_CALL});
    // Events left over from creating the window and the device are dropped, so that the final
    // comparison sees only what the toggle posted.
    Drain();
    OnToggleWindowMode();
    const ExitErrorRecord error = GetExitError();
    EXPECT_EQ(error.errorClass, 1u);
    EXPECT_EQ(error.kind, 3u);
    EXPECT_EQ(error.code, 0x8876086Cu);
    EXPECT_FALSE(AppGlobals().AppStateFlags & kAppDeviceUsable);
    EXPECT_TRUE(capture.Contains("error"));
    EXPECT_EQ(TakePostedMessages(), std::vector<std::uint32_t>{kMsgDestroy});
}

TEST_F(WindowModeSwitchTest, ToggleKeepsTheDeviceUsable) {
    Drain();
    // The counterpart of the failed reset: a toggle that succeeds posts nothing, kMsgDestroy
    // included.
    OnToggleWindowMode();
    EXPECT_FALSE(g_SystemInf.IsWindowed());
    EXPECT_TRUE(AppGlobals().AppStateFlags & kAppDeviceUsable);
    EXPECT_TRUE(TakePostedMessages().empty());
}

// Quitting stores the display mode the next start comes up in: the back
// buffer's format after a switch to full screen, 0 after one back.
TEST_F(WindowModeSwitchTest, QuitStoresTheModeForTheNextStart) {
    fixtures::TempDir dir;
    SetSaveFolderPath(dir.path().string() + "/");
    // The default shell is used here and not the recording one, because StoreDisplayState has to
    // write real settings.
    CDefaultShell quitting;
    struct Case {
        const char* what;
        bool fullScreen;
        std::uint32_t stored;  // what the settings held before the switch
    };
    // The stored value starts out wrong in both rows: 0 where a back buffer format is expected, 22
    // where 0 is. A quit that stored nothing would fail either way. The rows depend on their
    // order, as the first switch leaves the window and the second returns to it.
    const Case cases[] = {{"after Alt+Enter to full screen", true, 0},
                          {"back in a window", false, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_SystemInf.m_Boot.m_nScreenMode = c.stored;
        ASSERT_TRUE(SwitchWindowMode());
        ASSERT_EQ(g_SystemInf.IsWindowed(), !c.fullScreen);
        const std::uint32_t backBuffer = g_Graphics.GetBackBufferFormat();
        quitting.StoreDisplayState(AppGlobals().MainWindow);
        ASSERT_EQ(SaveSystemInf(), S_OK);

        // The next start reads the settings and hands their boot block on.
        ResetSystemInf();
        // The settings in memory were reset just before, so the values checked below must have
        // come through the saved file.
        ASSERT_EQ(LoadSystemInf(), S_OK);
        SBootConfig next;
        ASSERT_TRUE(LoadBootBlock(&next));
        if (c.fullScreen) {
            EXPECT_NE(backBuffer, 0u);
            EXPECT_EQ(next.screenFormat, backBuffer);
        } else {
            EXPECT_EQ(next.screenFormat, 0u);
            EXPECT_EQ(g_SystemInf.GetWindowX(), 70) << "and the window's position";
        }
        // The reload replaced the settings, so the mode is set again to match the device; the next
        // row's switch starts from it.
        g_SystemInf.SetWindowed(!c.fullScreen);
    }
    // The save path is global and must not go on naming the temporary folder after the test.
    SetSaveFolderPath("");
}

}  // namespace

}  // namespace talvenia::app
