/*
 * Runs one pass of the main loop: it recovers a lost device, advances the frame clock, reads
 * input, renders and presents, then sleeps away the rest of the frame time. Play time and the
 * worker get the raw delta, while input, ducking and the wheel get the clamped one. AppGlobals
 * carries the state that outlives a pass, such as the keep-awake countdown and the mouse flag. A
 * false result ends the program, and a device that is still lost ends the pass early with true.
 */
#include "app/FrameStep.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "app/MouseWheel.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "lib/base/ProductInfo.h"
#include "lib/input/Input.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::app {

namespace {

// A fresh trigger re-arms the countdown at once, but a held command does so only when it has run
// out. With a key held at 33 ms a frame, KeepDisplayAwake(true) is therefore repeated about every
// 31 frames rather than in each one. Input in the background counts as none.
void KeepAwake(IFrameServices& s, bool foreground) {
    AppGlobals().KeepAwakeCountdown -=
        static_cast<std::int32_t>(TheFrameTimer().GetRawFrameDelta());
    const std::uint32_t held = s.HeldCommands();
    const std::uint32_t triggered = s.TriggeredCommands();
    if (foreground && (held != 0 || triggered != 0)) {
        if (AppGlobals().KeepAwakeCountdown <= 0 || triggered != 0) {
            AppGlobals().KeepAwakeCountdown = kKeepAwakeInterval;
            s.KeepDisplayAwake(true);
        }
    } else if (AppGlobals().KeepAwakeCountdown <= 0) {
        // A second without input: the display may sleep again.
        AppGlobals().KeepAwakeCountdown = 0;
        s.KeepDisplayAwake(false);
    }
}

}  // namespace

std::uint32_t FrameSleepTime(const FramePacing& p) {
    std::uint32_t frameTime = p.override != 0 ? p.override : p.frameTime;
    bool noWait = p.skipMode || p.skipKeyHeld || p.vsync || p.skipNextPending;
    // Loading overrides both skip modes and a pending skip: only vsync still cancels the wait, and
    // a shorter override such as 16 is raised to 33.
    if (p.loading) {
        frameTime = std::max(frameTime, kLoadingFrameTime);
        noWait = p.vsync;
    }
    // This test must come before the subtraction below, which is unsigned and would wrap once
    // elapsed passed frameTime.
    if (noWait || p.elapsed >= frameTime)
        return kMinimumSleep;
    // With a frame time of 33, an elapsed 10 gives 23, while 31 leaves 2 and is raised to 4.
    return std::max(frameTime - p.elapsed, kMinimumSleep);
}

bool MayRunFrame(IFrameServices& s, bool minimised) {
    if (!AppGlobals().Active && s.PauseWhenInactive())
        return false;
    if ((AppGlobals().AppStateFlags & kAppRunnable) != kAppRunnable)
        return false;
    return !minimised;
}

bool StepRoleChangeDebugKey(bool cheatMode, bool typed) {
    if (!cheatMode || !typed)
        return false;
    game::battle::ToggleBattleDebugFlag(game::battle::kDebugRoleChange);
    return true;
}

bool FrameStep(IFrameServices& s) {
    if (s.TestDeviceLost()) {
        bool stillLost = false;
        const HRESULT hr = s.RecoverDevice(&stillLost);
        if (Failed(hr)) {
            SetExitError(SRCLOC, 1, 3, static_cast<std::uint32_t>(hr));
            return false;
        }
        // Leaving here skips the end-of-frame work too, so JustActivated stays set for the first
        // pass that reaches UpdateInput.
        if (stillLost)
            return true;
        s.ClearDeviceResetNotice();
        TheFrameTimer().SetStarted();
    }

    CFrameTimer& timer = TheFrameTimer();
    timer.Update();
    const std::uint32_t raw = timer.GetRawFrameDelta();
    const std::uint32_t clamped = timer.GetFrameDelta();
    if (AppGlobals().PlayTimeCounting)
        s.AddPlayTime(raw);
    s.WorkerTick(raw);
    if (!s.HasDevice())
        return false;

    s.PumpInput();
    // Read before the new position is stored, or the comparison below would never see a move.
    const std::uint32_t previous = s.InputMousePosition();
    int x = 0, y = 0;
    if (s.ReadCursorPosition(&x, &y)) {
        // y goes in the high half and x in the low: x 5, y 2 gives 0x00020005. The masks keep a
        // negative x from overwriting y.
        const std::uint32_t packed = (static_cast<std::uint32_t>(y) & 0xFFFF) << 16 |
                                     (static_cast<std::uint32_t>(x) & 0xFFFF);
        s.SetInputMousePosition(packed);
        AppGlobals().MouseActive = packed != previous ? 1 : 0;
    }

    const bool foreground = s.IsForeground();
    s.UpdateInput(AppGlobals().Active && foreground, AppGlobals().JustActivated, clamped);
    KeepAwake(s, foreground);

    StepRoleChangeDebugKey(AppGlobals().CheatMode,
                           lib::GlobalInput().GetKey(game::battle::kRoleChangeDebugKey) != 0);
    // Commands overrule the cursor test above: bits 0 and 1 mark the mouse active, others clear
    // it, and the skip key alone changes nothing. So 0x1001 gives 1, 0x1004 gives 0 and 0x1000
    // leaves the flag as it was.
    const std::uint32_t held = s.HeldCommands();
    if (held & 3)
        AppGlobals().MouseActive = 1;
    else if (held & ~(1u | 2u | kSkipKeyBit))
        AppGlobals().MouseActive = 0;

    s.UpdateVoiceBgmDucking(clamped);
    s.BeginRender();
    if (!s.RunTaskFrame())
        return false;
    s.Compose();
    s.PlayQueuedSystemSe();
    s.DrawDebugOverlay();
    // A playing movie was drawn over the composed frame, so every frame
    // presents.
    if (Failed(s.Present()))
        s.TestDeviceLost();
    lib::CFrameRateCounter& frameRate = AppGlobals().FrameRate;
    // The rate is compared across the tick so that the title is set only when the figure changes.
    const std::uint32_t rate = frameRate.ReturnFirstMember();
    frameRate.TickAt(s.Now());
    if (frameRate.ReturnFirstMember() != rate)
        s.SetWindowTitle(product::kTitle);

    FramePacing pacing;
    pacing.elapsed = timer.GetElapsedSinceUpdate();
    pacing.frameTime = s.SettingsFrameTime();
    pacing.override = AppGlobals().FrameTimeOverride;
    pacing.skipMode = AppGlobals().SkipMode;
    pacing.skipKeyHeld = (held & kSkipKeyBit) != 0;
    pacing.vsync = s.IsVSyncEnabled();
    pacing.skipNextPending = timer.IsSkipPending();
    pacing.loading = s.IsLoadingTaskBusy() || s.IsWorkerBusy();
    s.Sleep(FrameSleepTime(pacing));

    AppGlobals().MouseWheel.EndFrame(clamped);
    s.ClearInputTriggers();
    timer.MarkFrameEnd();
    AppGlobals().JustActivated = false;
    return true;
}

}  // namespace talvenia::app
