#pragma once
// The services the shell has today: the window system, the clock, the
// screen saver, the settings file and the thread worker. Steps that belong
// to subsystems not wired in yet do nothing here (no tasks to run, no global
// save to write, nothing to release); those subsystems fill them in.
#include <atomic>
#include <cstdint>

#include "app/ShellServices.h"
#include "lib/thread/ThreadWorker.h"

class CDefaultShell : public IShellServices {
public:
    // exitAfterFrames: ask for the window's destruction after that many
    // frames (0: never). A test hook of headless runs.
    explicit CDefaultShell(std::uint32_t exitAfterFrames = 0) : exitAfterFrames_(exitAfterFrames) {}

    std::uint32_t FramesRun() const { return frames_; }

    // IStartUpServices
    HRESULT ProbeDesktop() override;
    HRESULT InitApplication() override;
    HRESULT BootAndCreateDevice(bool boot) override;
    void InstallFirstTask() override {}
    void ReleaseStartUpLeftovers() override {}
    bool LoadSystemInf() override;
    void ResetSystemInf() override;
    void StoreCentredWindowPosition() override {}
    bool OpenSettingsSheet() override { return false; }
    HRESULT SaveSystemInf() override;
    bool BringToFront() override;

    // IFrameServices
    std::uint32_t Now() override;
    void Sleep(std::uint32_t ms) override;
    bool HasDevice() override;
    bool TestDeviceLost() override { return false; }
    HRESULT RecoverDevice(bool* stillLost) override {
        *stillLost = false;
        return S_OK;
    }
    void ClearDeviceResetNotice() override {}
    bool IsVSyncEnabled() override { return false; }
    void AddPlayTime(std::uint32_t) override {}
    void WorkerTick(std::uint32_t ms) override { worker_.Tick(ms); }
    bool IsWorkerBusy() override { return worker_.IsBusy(); }
    bool IsLoadingTaskBusy() override { return false; }
    std::uint32_t SettingsFrameTime() override;
    bool PauseWhenInactive() override;
    bool ReadCursorPosition(int* x, int* y) override;
    std::uint32_t InputMousePosition() override { return mouse_; }
    void SetInputMousePosition(std::uint32_t packed) override { mouse_ = packed; }
    bool IsForeground() override;
    void UpdateInput(bool, bool, std::uint32_t) override {}
    std::uint32_t HeldCommands() override { return 0; }
    std::uint32_t TriggeredCommands() override { return 0; }
    void ClearInputTriggers() override {}
    void KeepDisplayAwake(bool awake) override;
    void UpdateVoiceBgmDucking(std::uint32_t) override {}
    void BeginRender() override {}
    bool RunTaskFrame() override;
    void Compose() override {}
    void PlayQueuedSystemSe() override {}
    void DrawDebugOverlay() override {}
    bool IsMoviePlaying() override { return false; }
    HRESULT Present() override { return S_OK; }
    void SetWindowTitle(const char* title) override;

    // IShutdownServices
    void KillWindowTimer() override;
    bool HasTaskController() override { return false; }
    void BroadcastTaskMessage(std::uint32_t) override {}
    void PauseWorker() override { worker_.Pause(); }
    void StopSceneObjects() override {}
    void StopSoundManager() override {}
    void DeleteTaskController() override {}
    void StopWorker() override;
    void StoreDisplayState(platform::WindowHandle window) override;
    void SaveForceVictoryFlag() override {}
    HRESULT SaveSettingsFile() override { return SaveSystemInf(); }
    HRESULT SaveGlobalSave() override { return S_OK; }
    void ReleaseSubsystems() override {}
    void SleepMs(std::uint32_t ms) override { Sleep(ms); }
    void ReleaseGraphics() override {}
    void ReleaseSoundAndFonts() override {}
    void ReleaseInput() override {}
    void AllowDisplaySleep() override;
    void PostQuit(int code) override;

    // IWindowMessageHandler
    void OnSwitchScreenMode() override {}
    void OnJobCompleted(std::uint64_t) override {}
    void OnWindowTimer() override {}

    CThreadWorker& Worker() { return worker_; }

private:
    // Worker completions reach the main window as message 0x8002.
    class CCompletionSink : public IJobCompletionSink {
    public:
        void PostJobCompletion(std::uint32_t message, std::uint32_t wParam,
                               std::uint32_t jobId) override;
    };

    CCompletionSink sink_;
    CThreadWorker worker_;
    std::uint32_t exitAfterFrames_;
    std::uint32_t frames_ = 0;
    std::uint32_t mouse_ = 0;
    std::atomic<bool> windowOpen_{false};
};
