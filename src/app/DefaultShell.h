#pragma once
// The services of the real program: the settings and global save, the main
// window and its events, input and game pads, the boot choice and the
// graphics device, the thread worker, the task controller with the first
// task chain, the fonts and cursors, sound and the system sounds. Scene
// objects and the other subsystems not linked in yet do nothing here; they
// fill their steps in.
//
// The run options let a headless run be repeated exactly: a virtual clock
// that advances a fixed time per frame (the worker then finishes each job
// before the next frame), a replayed input session, captures of chosen
// frames, and an end after a number of frames.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppInitSteps.h"
#include "app/AppInput.h"
#include "app/DeviceSteps.h"
#include "app/ShellServices.h"
#include "lib/thread/ThreadWorker.h"
#include "platform/input/InputEvent.h"

namespace talvenia::app {

struct SRunOptions {
    std::uint32_t exitAfterFrames = 0;  // 0: never
    std::uint32_t fixedFrameMs = 0;     // 0: the real clock
    bool replay = false;
    std::vector<input::InputEvent> events;
    std::map<std::uint32_t, std::string> captures;  // frame number -> PNG path
};

// The virtual clock of runs with a fixed frame time, in milliseconds; each
// frame advances it by the frame time. ResetAppState() puts it back to 0.
std::uint32_t VirtualClock();
void ResetVirtualClock();

// From the environment: TALVENIA_EXIT_AFTER_FRAMES, TALVENIA_FRAME_MS,
// TALVENIA_INPUT_SCRIPT (a replay file), TALVENIA_CAPTURE ("N=path;..."),
// and the checks of TALVENIA_AUDIO and TALVENIA_BOOT_SCRIPT. A count that is
// not decimal digits, an unknown audio output, a malformed boot script or
// capture list, or a replay file that cannot be read or parsed is reported
// and ends the run (false).
bool ReadRunOptions(SRunOptions* options);

class CDefaultShell : public IShellServices {
public:
    explicit CDefaultShell(SRunOptions options = {});
    ~CDefaultShell() override;

    // IStartUpServices
    HRESULT ProbeDesktop() override;
    HRESULT InitApplication() override;
    HRESULT BootAndCreateDevice(bool boot) override;
    void InstallFirstTask() override;
    void ReleaseStartUpLeftovers() override;
    bool LoadSystemInf() override;
    void ResetSystemInf() override;
    void StoreCentredWindowPosition() override {}
    bool OpenSettingsSheet() override;
    HRESULT SaveSystemInf() override;
    bool BringToFront() override;

    // IFrameServices
    std::uint32_t Now() override;
    void Sleep(std::uint32_t ms) override;
    bool HasDevice() override;
    bool TestDeviceLost() override;
    HRESULT RecoverDevice(bool* stillLost) override;
    void ClearDeviceResetNotice() override;
    bool IsVSyncEnabled() override;
    void AddPlayTime(std::uint32_t ms) override;
    void WorkerTick(std::uint32_t ms) override;
    bool IsWorkerBusy() override;
    bool IsLoadingTaskBusy() override;
    std::uint32_t SettingsFrameTime() override;
    bool PauseWhenInactive() override;
    void PumpInput() override;
    bool ReadCursorPosition(int* x, int* y) override;
    std::uint32_t InputMousePosition() override { return mouse_; }
    void SetInputMousePosition(std::uint32_t packed) override;
    bool IsForeground() override;
    void UpdateInput(bool active, bool justActivated, std::uint32_t delta) override;
    std::uint32_t HeldCommands() override;
    std::uint32_t TriggeredCommands() override;
    void ClearInputTriggers() override;
    void KeepDisplayAwake(bool awake) override;
    void UpdateVoiceBgmDucking(std::uint32_t delta) override;
    void BeginRender() override;
    bool RunTaskFrame() override;
    void Compose() override;
    void PlayQueuedSystemSe() override;
    void DrawDebugOverlay() override {}
    bool IsMoviePlaying() override;
    HRESULT Present() override;
    void SetWindowTitle(const char* title) override;

    // IShutdownServices
    void KillWindowTimer() override;
    bool HasTaskController() override;
    void BroadcastTaskMessage(std::uint32_t message) override;
    void PauseWorker() override;
    void StopSceneObjects() override;
    void StopSoundManager() override;
    void DeleteTaskController() override;
    void StopWorker() override;
    void StoreDisplayState(platform::WindowHandle window) override;
    void SaveForceVictoryFlag() override { game::battle::SaveForceVictoryFlag(); }
    HRESULT SaveSettingsFile() override { return SaveSystemInf(); }
    HRESULT SaveGlobalSave() override;
    void StopAllSounds() override;
    void DestroyWidgets() override;
    void ShutdownScenarioVariables() override;
    void ClearAutoSaveState() override;
    void ClearReadTextFlags() override;
    void ReleaseStaticSounds() override;
    void ReleaseTextures() override;
    void SleepMs(std::uint32_t ms) override;
    void ReleaseGraphics() override;
    void ReleaseSoundAndFonts() override;
    void ReleaseInput() override;
    void AllowDisplaySleep() override;
    void PostQuit(int code) override;

    // IWindowMessageHandler
    void OnSwitchScreenMode() override;
    void OnJobCompleted(std::uint64_t) override {}
    void OnWindowTimer() override;
    void OnInput(const input::InputEvent& event) override;
    void OnWheel(std::int32_t delta) override;
    void TestDevice() override;
    bool ShowClassCursor(bool visible) override;

private:
    // Worker completions reach the main window as message 0x8002.
    class CCompletionSink : public IJobCompletionSink {
    public:
        void PostJobCompletion(std::uint32_t message, std::uint32_t wParam,
                               std::uint32_t jobId) override;
    };

    CThreadWorker* Worker();
    void CaptureFrame(const std::string& path);

    SRunOptions options_;
    CCompletionSink sink_;
    CAppInitSteps initSteps_;
    CAppInput input_;
    std::unique_ptr<CDeviceSteps> device_;
    std::uint32_t frames_ = 0;
    std::uint32_t mouse_ = 0;
    std::atomic<bool> windowOpen_{false};
};

}  // namespace talvenia::app
