/*
 * Runs single frames against the fake shell and checks which services they call and in what order.
 * A frame tests the device, passes on time, reads input, runs the tasks, presents, and then sleeps
 * for what is left of the frame. Because that sleep moves the fake clock, one frame's pacing
 * becomes the next frame's delta, and several tests depend on this. The pacing formula, the debug
 * key and the condition for running a frame at all are also tested directly, without the fixture.
 */
#include "app/FrameStep.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "FakeShell.h"
#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "app/MouseWheel.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/ReportCapture.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::app {

namespace {

// The shell is declared last and so destroyed first: the frame timer is off the fake clock before
// the app state is reset.
class FrameStepTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetAppState};
    void SetUp() override {
        AppGlobals().AppStateFlags = kAppRunnable;
        AppGlobals().Active = true;
    }
    // Runs one frame and returns the calls it made.
    std::vector<std::string> Frame() {
        // The list is emptied first, so the result holds this frame only and earlier frames don't
        // shift the indexes.
        shell.calls.clear();
        EXPECT_TRUE(FrameStep(shell));
        return shell.calls;
    }
    fixtures::ReportCapture capture;
    CFakeShell shell;
};

TEST_F(FrameStepTest, StepsRunInOrder) {
    AppGlobals().PlayTimeCounting = true;
    // This first frame does no work and sleeps the full 33 ms, which gives the second frame its
    // delta of 33. That one works 10 ms and so sleeps 23.
    Frame();
    shell.frameWork = 10;
    const std::vector<std::string> expected = {
        "TestDeviceLost",
        "AddPlayTime 33",
        "WorkerTick 33",
        "HasDevice",
        "PumpInput",
        "ReadCursorPosition",
        "SetInputMousePosition",
        "UpdateInput active 33",
        "UpdateVoiceBgmDucking",
        "BeginRender",
        "RunTaskFrame",
        "Compose",
        "PlayQueuedSystemSe",
        "DrawDebugOverlay",
        "Present",
        "Sleep 23",
        "ClearInputTriggers",
    };
    EXPECT_EQ(Frame(), expected);
}

// The device stays lost throughout for the first shell: recovery first leaves it lost, then
// succeeds, then fails outright, and only the last ends the program with an exit error.
TEST_F(FrameStepTest, DeviceLossAndFailures) {
    shell.deviceLost = true;
    shell.stillLost = true;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"TestDeviceLost", "RecoverDevice"}))
        << "a device still lost skips the frame";

    shell.stillLost = false;
    const auto calls = Frame();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[2], "ClearDeviceResetNotice");
    EXPECT_EQ(TheFrameTimer().GetFrameDelta(), 0u)
        << "the first frame after recovery counts no time";

    shell.recoverHr = E_OUTOFMEMORY;
    EXPECT_FALSE(FrameStep(shell));
    EXPECT_EQ(GetExitError().errorClass, 1u);
    EXPECT_EQ(GetExitError().kind, 3u);
    EXPECT_EQ(GetExitError().code, static_cast<std::uint32_t>(E_OUTOFMEMORY));

    // Separate shells keep the failures apart. Each takes over the frame clock when it is
    // constructed.
    CFakeShell noDevice;
    noDevice.hasDevice = false;
    EXPECT_FALSE(FrameStep(noDevice));
    EXPECT_FALSE(noDevice.Called("RunTaskFrame"));

    CFakeShell failing;
    failing.taskFrameOk = false;
    EXPECT_FALSE(FrameStep(failing));
    EXPECT_FALSE(failing.Called("Present"));

    CFakeShell movie;
    movie.moviePlaying = true;
    EXPECT_TRUE(FrameStep(movie));
    EXPECT_TRUE(movie.Called("Present")) << "the movie is drawn into the frame it presents";

    CFakeShell presentFails;
    presentFails.presentHr = E_FAIL;
    FrameStep(presentFails);
    const auto& c = presentFails.calls;
    EXPECT_EQ(std::count(c.begin(), c.end(), "TestDeviceLost"), 2)
        << "a failed present tests again";
}

// The mouse counts as active when the cursor moved or a button is held, but a held key overrides
// movement: at 99 with 0x10 held the result is 0. The skip key 0x1000 is the exception.
TEST_F(FrameStepTest, MouseActivity) {
    Frame();
    EXPECT_EQ(AppGlobals().MouseActive, 1u) << "the cursor moved";
    Frame();
    EXPECT_EQ(AppGlobals().MouseActive, 0u);
    shell.held = 1;  // left button
    Frame();
    EXPECT_EQ(AppGlobals().MouseActive, 1u);
    shell.cursorX = 11;
    shell.held = 0x1000;  // the skip key leaves the moved mouse active
    Frame();
    EXPECT_EQ(AppGlobals().MouseActive, 1u);
    shell.cursorX = 99;
    shell.held = 0x10;  // a key
    Frame();
    EXPECT_EQ(AppGlobals().MouseActive, 0u);
    // The position is still passed on while the mouse counts as inactive, with y 20 in the high
    // half and x 99 in the low.
    EXPECT_EQ(shell.mouse, (20u << 16) | 99u);
}

TEST_F(FrameStepTest, KeepAwakeOnInputOncePerSecond) {
    const auto awake = [&] {
        const auto calls = Frame();
        return std::count(calls.begin(), calls.end(), "KeepDisplayAwake on");
    };
    shell.held = 0x100;  // a pad button held
    shell.triggered = 0x100;
    EXPECT_EQ(awake(), 1) << "a new press keeps awake at once";
    shell.triggered = 0;
    int pokes = 0;
    // The button stays held without a new press, so the call repeats only once a second has
    // passed: 31 frames of 33 ms are 1023 ms, room for exactly one.
    for (int i = 0; i < 31; ++i)  // about a second of 33 ms frames
        pokes += awake();
    EXPECT_EQ(pokes, 1);

    shell.held = 0;
    shell.foreground = true;
    bool released = false;
    // The bound of 40 frames, or 1320 ms, leaves some slack past the second, and a release that
    // never comes still ends the loop.
    for (int i = 0; i < 40 && !released; ++i) {
        const auto calls = Frame();
        released = std::count(calls.begin(), calls.end(), "KeepDisplayAwake off") > 0;
    }
    EXPECT_TRUE(released) << "a second without input lets the display sleep";

    shell.held = 0x100;
    shell.triggered = 0x100;
    shell.foreground = false;
    EXPECT_EQ(awake(), 0) << "only the foreground window keeps the display awake";
}

// The steps share the global flags and depend on their order: the third sets the bit and the
// fourth clears it again. The function returns whether it toggled.
TEST(RoleChangeDebugKeyTest, TogglesTheDialogBitInTheCheatModeOnly) {
    game::battle::ResetBattleDebugFlags();
    const struct {
        bool cheat, typed, toggled;
        std::uint32_t after;
    } steps[] = {{false, true, false, 0},
                 {true, false, false, 0},
                 {true, true, true, game::battle::kDebugRoleChange},
                 {true, true, true, 0}};
    for (const auto& s : steps) {
        EXPECT_EQ(StepRoleChangeDebugKey(s.cheat, s.typed), s.toggled);
        EXPECT_EQ(game::battle::BattleDebugFlags(), s.after);
    }
    game::battle::ResetBattleDebugFlags();
}

TEST(FramePacingTest, SleepTable) {
    struct Case {
        FramePacing p;
        std::uint32_t sleep;
    };
    // The parameter and field named override are legal, since the word is special only after a
    // member function's declarator.
    const auto P = [](std::uint32_t elapsed, std::uint32_t frame, std::uint32_t override) {
        FramePacing p;
        p.elapsed = elapsed;
        p.frameTime = frame;
        p.override = override;
        return p;
    };
    // The sleep is the frame time less the elapsed time, and at least 4 ms: 33 - 30 leaves 3,
    // which becomes 4, and 50 of 33 gives 4 without wrapping below zero. A nonzero override
    // replaces the frame time, so 16 - 10 gives 6.
    Case cases[] = {
        {P(10, 33, 0), 23}, {P(33, 33, 0), 4}, {P(50, 33, 0), 4},
        {P(30, 33, 0), 4},  {P(0, 16, 0), 16}, {P(10, 33, 16), 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameSleepTime(c.p), c.sleep) << c.p.elapsed << " of " << c.p.frameTime;

    FramePacing p = P(10, 33, 0);
    // Walks pointers to members, so each flag is tried alone on a fresh copy; any one of them cuts
    // the 23 ms to 4.
    for (bool FramePacing::*flag : {&FramePacing::skipMode, &FramePacing::skipKeyHeld,
                                    &FramePacing::vsync, &FramePacing::skipNextPending}) {
        FramePacing q = p;
        q.*flag = true;
        EXPECT_EQ(FrameSleepTime(q), 4u);
    }

    FramePacing loading = P(0, 33, 16);
    loading.loading = true;
    EXPECT_EQ(FrameSleepTime(loading), 33u) << "while loading 16 ms becomes 33";
    loading.skipKeyHeld = true;
    loading.skipMode = true;
    EXPECT_EQ(FrameSleepTime(loading), 33u) << "while loading only the retrace wait skips";
    loading.vsync = true;
    EXPECT_EQ(FrameSleepTime(loading), 4u);
}

TEST(MayRunFrameTest, NeedsAllFourBitsAndAWindowShown) {
    // There is no fixture here, so the test guards the app state itself.
    const fixtures::ScopedReset reset{ResetAppState};
    CFakeShell shell;
    AppGlobals().Active = true;
    AppGlobals().AppStateFlags = kAppRunnable;
    EXPECT_TRUE(MayRunFrame(shell, false));
    EXPECT_FALSE(MayRunFrame(shell, true));
    // Clears one bit at a time, since a check that accepted any of the four would still pass with
    // all of them set.
    for (std::uint32_t bit : {1u, 2u, 4u, 8u}) {
        AppGlobals().AppStateFlags = kAppRunnable & ~bit;
        EXPECT_FALSE(MayRunFrame(shell, false)) << bit;
    }
    AppGlobals().AppStateFlags = kAppRunnable;
    AppGlobals().Active = false;
    EXPECT_TRUE(MayRunFrame(shell, false)) << "inactive runs on without the pause setting";
    // An inactive window stops the frames only together with this setting; neither condition does
    // it alone.
    shell.pauseWhenInactive = true;
    EXPECT_FALSE(MayRunFrame(shell, false));
}

}  // namespace

}  // namespace talvenia::app
