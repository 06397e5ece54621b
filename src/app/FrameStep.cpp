#include "app/FrameStep.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "app/FrameTimer.h"
#include "lib/base/ProductInfo.h"

namespace {

// Frames per second, for the title refresh.
struct FrameRateCounter {
    std::uint32_t start = 0;
    std::uint32_t frames = 0;
    std::uint32_t value = 0;
    bool started = false;

    // True when the rate changed.
    bool Tick(std::uint32_t now) {
        if (!started) {
            started = true;
            start = now;
        }
        ++frames;
        if (now - start < 1000)
            return false;
        const bool changed = frames != value;
        value = frames;
        frames = 0;
        start = now;
        return changed;
    }
};

FrameRateCounter g_frameRate;

void KeepAwake(IFrameServices& s, bool foreground) {
    KeepAwakeCountdown -= static_cast<std::int32_t>(FrameTimer.RawDelta());
    const std::uint32_t held = s.HeldCommands();
    const std::uint32_t triggered = s.TriggeredCommands();
    if (foreground && (held != 0 || triggered != 0)) {
        if (KeepAwakeCountdown <= 0 || triggered != 0) {
            KeepAwakeCountdown = kKeepAwakeInterval;
            s.KeepDisplayAwake(true);
        }
    } else if (KeepAwakeCountdown <= 0) {
        // A second without input: the display may sleep again.
        KeepAwakeCountdown = 0;
        s.KeepDisplayAwake(false);
    }
}

}  // namespace

std::uint32_t FrameSleepTime(const FramePacing& p) {
    std::uint32_t frameTime = p.override != 0 ? p.override : p.frameTime;
    bool noWait = p.skipMode || p.skipKeyHeld || p.vsync || p.skipNextPending;
    if (p.loading) {
        frameTime = std::max(frameTime, kLoadingFrameTime);
        noWait = p.vsync;
    }
    if (noWait || p.elapsed >= frameTime)
        return kMinimumSleep;
    return std::max(frameTime - p.elapsed, kMinimumSleep);
}

bool MayRunFrame(IFrameServices& s, bool minimised) {
    if (!Active && s.PauseWhenInactive())
        return false;
    if ((AppStateFlags & kAppRunnable) != kAppRunnable)
        return false;
    return !minimised;
}

bool FrameStep(IFrameServices& s) {
    if (s.TestDeviceLost()) {
        bool stillLost = false;
        const HRESULT hr = s.RecoverDevice(&stillLost);
        if (Failed(hr)) {
            SetExitError(SRCLOC, 1, 3, static_cast<std::uint32_t>(hr));
            return false;
        }
        if (stillLost)
            return true;
        s.ClearDeviceResetNotice();
        FrameTimer.SetStarted();
    }

    FrameTimer.Update(s.Now());
    const std::uint32_t raw = FrameTimer.RawDelta();
    const std::uint32_t clamped = FrameTimer.ClampedDelta();
    if (PlayTimeCounting)
        s.AddPlayTime(raw);
    s.WorkerTick(raw);
    if (!s.HasDevice())
        return false;

    const std::uint32_t previous = s.InputMousePosition();
    int x = 0, y = 0;
    if (s.ReadCursorPosition(&x, &y)) {
        const std::uint32_t packed = (static_cast<std::uint32_t>(y) & 0xFFFF) << 16 |
                                     (static_cast<std::uint32_t>(x) & 0xFFFF);
        s.SetInputMousePosition(packed);
        MouseActive = packed != previous ? 1 : 0;
    }

    const bool foreground = s.IsForeground();
    s.UpdateInput(Active && foreground, JustActivated, clamped);
    KeepAwake(s, foreground);

    const std::uint32_t held = s.HeldCommands();
    if (held & 3)
        MouseActive = 1;
    else if (held & ~(1u | 2u | kSkipKeyBit))
        MouseActive = 0;

    s.UpdateVoiceBgmDucking(clamped);
    s.BeginRender();
    if (!s.RunTaskFrame())
        return false;
    s.Compose();
    s.PlayQueuedSystemSe();
    s.DrawDebugOverlay();
    if (!s.IsMoviePlaying() && Failed(s.Present()))
        s.TestDeviceLost();
    if (g_frameRate.Tick(s.Now()))
        s.SetWindowTitle(product::kTitle);

    FramePacing pacing;
    pacing.elapsed = FrameTimer.Elapsed(s.Now());
    pacing.frameTime = s.SettingsFrameTime();
    pacing.override = FrameTimeOverride;
    pacing.skipMode = SkipMode;
    pacing.skipKeyHeld = (held & kSkipKeyBit) != 0;
    pacing.vsync = s.IsVSyncEnabled();
    pacing.skipNextPending = FrameTimer.SkipNextPending();
    pacing.loading = s.IsLoadingTaskBusy() || s.IsWorkerBusy();
    s.Sleep(FrameSleepTime(pacing));

    MouseWheel.EndFrame(clamped);
    s.ClearInputTriggers();
    FrameTimer.EndFrame(s.Now());
    JustActivated = false;
    return true;
}
