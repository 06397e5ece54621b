/*
 * Stands in for the platform side of the program, so that the frame, start-up and shut-down steps
 * run without a window, a device or real time. Most services append their name to one list, and
 * tests compare that list with the order they expect; plain queries such as Now or HeldCommands
 * only answer from a field. Time is a number that Sleep and RunTaskFrame move forward, and the
 * global frame timer reads it through a static function. A test sets the fields first, runs the
 * step, then looks at the calls.
 */
#pragma once
// A shell whose every service records its call (with the arguments that
// matter) and answers from its fields, so tests see the order of the steps.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/MouseWheel.h"
#include "app/ShellServices.h"
#include "lib/timer/FrameTimer.h"
#include "platform/window/Window.h"

namespace talvenia::app {

// Takes the window queue's events and gives the private messages among them.
inline std::vector<std::uint32_t> TakePostedMessages() {
    // The loop runs until the queue is empty and drops events of other types, so a second call
    // gives only what was posted after the first.
    std::vector<std::uint32_t> posted;
    window::Event e;
    while (window::PeekEvent(&e))
        if (e.type == window::EventType::Message)
            posted.push_back(e.message);
    return posted;
}

// A shell owns the global frame timer's clock for its lifetime. When several exist, the one
// constructed last feeds it, so a test that adds a shell moves the clock to that shell's time.
class CFakeShell : public IShellServices {
public:
    // The frame clock reads this shell's time while it lives.
    CFakeShell() {
        // Set before the timer is built, because FakeNow reads through this pointer and the timer
        // may ask for the time at once.
        Current() = this;
        TheFrameTimer() = CFrameTimer(&FakeNow);
    }
    ~CFakeShell() override {
        // The timer lets go of FakeNow before the pointer is cleared; in the other order a reading
        // in between would go through null.
        TheFrameTimer() = CFrameTimer();
        Current() = nullptr;
    }
    // Current() holds this object's address, and destroying a copy would take the clock away from
    // the shell it was copied from.
    CFakeShell(const CFakeShell&) = delete;
    CFakeShell& operator=(const CFakeShell&) = delete;
    // Returns a reference to the static pointer, so the constructor and destructor can assign
    // through it. Being local to the function, it needs no definition in a source file.
    static CFakeShell*& Current() {
        static CFakeShell* current = nullptr;
        return current;
    }
    // Static because the timer takes a plain function, which has no object to read from. It needs
    // a living shell.
    static std::uint32_t FakeNow() { return Current()->now; }

    // Names in the order they were called, with an argument after a space where one is recorded,
    // as in "Sleep 23". Tests match these strings exactly, so changing one changes their
    // expectations.
    std::vector<std::string> calls;

    // Answers.
    HRESULT probeHr = S_OK;
    HRESULT initHr = S_OK;
    HRESULT bootHr = S_OK;
    HRESULT saveHr = S_OK;
    // Not an answer: it keeps the argument of the latest BootAndCreateDevice call, which the list
    // does not show.
    bool bootFlagSeen = false;
    bool settingsFound = true;
    bool frontAnswer = true;
    // Milliseconds. A test may also change it directly to let time pass between steps.
    std::uint32_t now = 1000;
    bool deviceLost = false;
    HRESULT recoverHr = S_OK;
    // What RecoverDevice reports through its out parameter. It is separate from recoverHr, so
    // recovery can succeed as a call while the device stays lost.
    bool stillLost = false;
    bool hasDevice = true;
    bool vsync = false;
    bool workerBusy = false;
    bool loadingBusy = false;
    std::uint32_t frameTime = 33;
    bool pauseWhenInactive = false;
    int cursorX = 10, cursorY = 20;
    std::uint32_t mouse = 0;
    bool foreground = true;
    std::uint32_t held = 0;
    std::uint32_t triggered = 0;
    bool taskFrameOk = true;
    bool moviePlaying = false;
    HRESULT presentHr = S_OK;
    std::uint32_t frameWork = 0;  // ms the task frame takes
    bool hasTaskController = true;
    // One answer is used up by each save. With {E_FAIL} the first save fails and a second try
    // succeeds, which lets a test follow a retry.
    std::deque<HRESULT> settingsSaves;  // answers of SaveSettingsFile, then S_OK
    std::deque<HRESULT> globalSaves;

    void Call(std::string name) { calls.push_back(std::move(name)); }
    // Matches the whole string, so a call with an argument must be given with it: "PostQuit 0",
    // not "PostQuit".
    bool Called(const std::string& name) const {
        for (const auto& c : calls)
            if (c == name)
                return true;
        return false;
    }

    // The comma operator runs Call first and then yields the field, so the call is listed whatever
    // the answer. The methods below use the same form.
    HRESULT ProbeDesktop() override { return Call("ProbeDesktop"), probeHr; }
    HRESULT InitApplication() override { return Call("InitApplication"), initHr; }
    HRESULT BootAndCreateDevice(bool boot) override {
        bootFlagSeen = boot;
        return Call("BootAndCreateDevice"), bootHr;
    }
    void InstallFirstTask() override { Call("InstallFirstTask"); }
    void ReleaseStartUpLeftovers() override { Call("ReleaseStartUpLeftovers"); }
    bool LoadSystemInf() override { return Call("LoadSystemInf"), settingsFound; }
    void ResetSystemInf() override { Call("ResetSystemInf"); }
    void StoreCentredWindowPosition() override { Call("StoreCentredWindowPosition"); }
    bool OpenSettingsSheet() override { return Call("OpenSettingsSheet"), true; }
    HRESULT SaveSystemInf() override { return Call("SaveSystemInf"), saveHr; }
    bool BringToFront() override { return Call("BringToFront"), frontAnswer; }

    std::uint32_t Now() override { return now; }
    // Moves the clock instead of waiting, so a paced frame takes its full time in the test: 10 ms
    // of work and "Sleep 23" put the next frame 33 ms later.
    void Sleep(std::uint32_t ms) override {
        Call("Sleep " + std::to_string(ms));
        now += ms;
    }
    bool HasDevice() override { return Call("HasDevice"), hasDevice; }
    bool TestDeviceLost() override { return Call("TestDeviceLost"), deviceLost; }
    HRESULT RecoverDevice(bool* lost) override {
        *lost = stillLost;
        return Call("RecoverDevice"), recoverHr;
    }
    void ClearDeviceResetNotice() override { Call("ClearDeviceResetNotice"); }
    bool IsVSyncEnabled() override { return vsync; }
    void AddPlayTime(std::uint32_t ms) override { Call("AddPlayTime " + std::to_string(ms)); }
    void WorkerTick(std::uint32_t ms) override { Call("WorkerTick " + std::to_string(ms)); }
    bool IsWorkerBusy() override { return workerBusy; }
    bool IsLoadingTaskBusy() override { return loadingBusy; }
    std::uint32_t SettingsFrameTime() override { return frameTime; }
    bool PauseWhenInactive() override { return pauseWhenInactive; }
    void PumpInput() override { Call("PumpInput"); }
    bool ReadCursorPosition(int* x, int* y) override {
        *x = cursorX;
        *y = cursorY;
        return Call("ReadCursorPosition"), true;
    }
    // Gives back what SetInputMousePosition stored last, packed with y in the high 16 bits and x
    // in the low. It starts at 0, so the default cursor at 10, 20 counts as moved in the first
    // frame.
    std::uint32_t InputMousePosition() override { return mouse; }
    void SetInputMousePosition(std::uint32_t packed) override {
        mouse = packed;
        Call("SetInputMousePosition");
    }
    bool IsForeground() override { return foreground; }
    // The middle flag is not recorded; a test sees only the active state and the frame's delta.
    void UpdateInput(bool active, bool, std::uint32_t delta) override {
        Call(std::string("UpdateInput ") + (active ? "active " : "inactive ") +
             std::to_string(delta));
    }
    std::uint32_t HeldCommands() override { return held; }
    std::uint32_t TriggeredCommands() override { return triggered; }
    void ClearInputTriggers() override { Call("ClearInputTriggers"); }
    void KeepDisplayAwake(bool awake) override {
        Call(awake ? "KeepDisplayAwake on" : "KeepDisplayAwake off");
    }
    void UpdateVoiceBgmDucking(std::uint32_t) override { Call("UpdateVoiceBgmDucking"); }
    void BeginRender() override { Call("BeginRender"); }
    bool RunTaskFrame() override {
        // The task's work is counted before the call returns, so pacing that reads the clock
        // afterwards sees frameWork as time already spent.
        now += frameWork;
        return Call("RunTaskFrame"), taskFrameOk;
    }
    void Compose() override { Call("Compose"); }
    void PlayQueuedSystemSe() override { Call("PlayQueuedSystemSe"); }
    void DrawDebugOverlay() override { Call("DrawDebugOverlay"); }
    bool IsMoviePlaying() override { return moviePlaying; }
    HRESULT Present() override { return Call("Present"), presentHr; }
    void SetWindowTitle(const char*) override { Call("SetWindowTitle"); }

    void KillWindowTimer() override { Call("KillWindowTimer"); }
    bool HasTaskController() override { return hasTaskController; }
    void BroadcastTaskMessage(std::uint32_t m) override {
        Call("BroadcastTaskMessage " + std::to_string(m));
    }
    void PauseWorker() override { Call("PauseWorker"); }
    void StopSceneObjects() override { Call("StopSceneObjects"); }
    void StopSoundManager() override { Call("StopSoundManager"); }
    void DeleteTaskController() override { Call("DeleteTaskController"); }
    void StopWorker() override { Call("StopWorker"); }
    void StoreDisplayState(platform::WindowHandle) override { Call("StoreDisplayState"); }
    void SaveForceVictoryFlag() override { Call("SaveForceVictoryFlag"); }
    HRESULT SaveSettingsFile() override { return Call("SaveSettingsFile"), Next(settingsSaves); }
    HRESULT SaveGlobalSave() override { return Call("SaveGlobalSave"), Next(globalSaves); }
    void StopAllSounds() override { Call("StopAllSounds"); }
    void DestroyWidgets() override { Call("DestroyWidgets"); }
    void ShutdownScenarioVariables() override { Call("ShutdownScenarioVariables"); }
    void ClearAutoSaveState() override { Call("ClearAutoSaveState"); }
    void ClearReadTextFlags() override { Call("ClearReadTextFlags"); }
    void ReleaseStaticSounds() override { Call("ReleaseStaticSounds"); }
    void ReleaseTextures() override { Call("ReleaseTextures"); }
    // Unlike Sleep, this leaves the clock where it is; the wait shows only in the list.
    void SleepMs(std::uint32_t ms) override { Call("SleepMs " + std::to_string(ms)); }
    void ReleaseGraphics() override { Call("ReleaseGraphics"); }
    void ReleaseSoundAndFonts() override { Call("ReleaseSoundAndFonts"); }
    void ReleaseInput() override { Call("ReleaseInput"); }
    void AllowDisplaySleep() override { Call("AllowDisplaySleep"); }
    void PostQuit(int code) override { Call("PostQuit " + std::to_string(code)); }

    void OnSwitchScreenMode() override { Call("OnSwitchScreenMode"); }
    void OnJobCompleted(std::uint64_t id) override { Call("OnJobCompleted " + std::to_string(id)); }
    void OnWindowTimer() override { Call("OnWindowTimer"); }
    // Events are kept whole in inputs and not in calls, so their order relative to other services
    // can't be seen.
    void OnInput(const input::InputEvent& e) override { inputs.push_back(e); }
    // Passes the delta on to the program's real wheel state, so tests check the result in
    // AppGlobals and not in calls.
    void OnWheel(std::int32_t delta) override { AppGlobals().MouseWheel.AddWheelDelta(delta); }
    void TestDevice() override { Call("TestDevice"); }
    bool ShowClassCursor(bool visible) override {
        Call(visible ? "ShowClassCursor 1" : "ShowClassCursor 0");
        return hasClassCursor;
    }
    std::vector<input::InputEvent> inputs;
    bool hasClassCursor = true;

private:
    // Takes the answers from the front, first in first out. An empty queue means success, so tests
    // that don't care about saving need no set-up.
    static HRESULT Next(std::deque<HRESULT>& q) {
        if (q.empty())
            return S_OK;
        const HRESULT hr = q.front();
        q.pop_front();
        return hr;
    }
};

}  // namespace talvenia::app
