#pragma once
// What the shell asks of the subsystems it starts, runs and stops. The
// order of the calls is the shell's (StartUp, FrameStep, Shutdown); what
// each call does belongs to the subsystem behind it: the settings and global
// save, the graphics device, the task controller, the thread worker, input,
// sound and the scene objects. CDefaultShell (DefaultShell.h) serves what
// exists today; tests record the order with fakes.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/input/InputEvent.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::app {

class IStartUpServices {
public:
    virtual ~IStartUpServices() = default;

    // The desktop's current display mode into DesktopDisplayMode.
    virtual HRESULT ProbeDesktop() = 0;
    // Application initialisation up to the main window (MainWindow is set
    // when it exists). HR_CANCELLED means the player cancelled.
    virtual HRESULT InitApplication() = 0;
    // The boot-configuration dialog (always shown when boot is set) and the
    // device. S_FALSE: cancelled, the program ends quietly.
    virtual HRESULT BootAndCreateDevice(bool boot) = 0;
    // The root task's first move function.
    virtual void InstallFirstTask() = 0;
    // Releases what start-up built when it fails before the main window.
    virtual void ReleaseStartUpLeftovers() = 0;

    // The settings-only run.
    virtual bool LoadSystemInf() = 0;
    virtual void ResetSystemInf() = 0;
    virtual void StoreCentredWindowPosition() = 0;
    virtual bool OpenSettingsSheet() = 0;
    virtual HRESULT SaveSystemInf() = 0;

    // From the instance channel's thread: bring the main window (or the
    // settings sheet) to the front; false when there is none yet.
    virtual bool BringToFront() = 0;
};

class IFrameServices {
public:
    virtual ~IFrameServices() = default;

    virtual std::uint32_t Now() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;

    // Device.
    virtual bool HasDevice() = 0;
    virtual bool TestDeviceLost() = 0;  // true: the device is lost
    // Tries to restore a lost device; *stillLost when it is not back yet.
    virtual HRESULT RecoverDevice(bool* stillLost) = 0;
    virtual void ClearDeviceResetNotice() = 0;
    virtual bool IsVSyncEnabled() = 0;

    // Time.
    virtual void AddPlayTime(std::uint32_t ms) = 0;
    virtual void WorkerTick(std::uint32_t ms) = 0;
    virtual bool IsWorkerBusy() = 0;
    virtual bool IsLoadingTaskBusy() = 0;
    virtual std::uint32_t SettingsFrameTime() = 0;
    virtual bool PauseWhenInactive() = 0;

    // Input.
    // Hands the frame's replayed events (if any) to the input object.
    virtual void PumpInput() = 0;
    virtual bool ReadCursorPosition(int* x, int* y) = 0;  // window client coordinates
    virtual std::uint32_t InputMousePosition() = 0;       // packed y << 16 | x
    virtual void SetInputMousePosition(std::uint32_t packed) = 0;
    virtual bool IsForeground() = 0;
    virtual void UpdateInput(bool active, bool justActivated, std::uint32_t delta) = 0;
    virtual std::uint32_t HeldCommands() = 0;
    virtual std::uint32_t TriggeredCommands() = 0;
    virtual void ClearInputTriggers() = 0;
    // Keeps the display from sleeping while set (screen-saver inhibition).
    virtual void KeepDisplayAwake(bool awake) = 0;

    // The frame's work.
    virtual void UpdateVoiceBgmDucking(std::uint32_t delta) = 0;
    virtual void BeginRender() = 0;
    virtual bool RunTaskFrame() = 0;
    // Back to the back buffer, clear, the default state, and the virtual
    // screen fitted into the window.
    virtual void Compose() = 0;
    virtual void PlayQueuedSystemSe() = 0;
    virtual void DrawDebugOverlay() = 0;
    virtual bool IsMoviePlaying() = 0;
    virtual HRESULT Present() = 0;
    virtual void SetWindowTitle(const char* title) = 0;
};

class IShutdownServices {
public:
    virtual ~IShutdownServices() = default;

    virtual void KillWindowTimer() = 0;
    virtual bool HasTaskController() = 0;
    virtual void BroadcastTaskMessage(std::uint32_t message) = 0;
    virtual void PauseWorker() = 0;
    virtual void StopSceneObjects() = 0;
    virtual void StopSoundManager() = 0;
    virtual void DeleteTaskController() = 0;
    virtual void StopWorker() = 0;
    // The settings' display head: the window position in window mode, the
    // back-buffer format in full screen.
    virtual void StoreDisplayState(platform::WindowHandle window) = 0;
    virtual void SaveForceVictoryFlag() = 0;
    virtual HRESULT SaveSettingsFile() = 0;
    virtual HRESULT SaveGlobalSave() = 0;
    // The release step, in this order: sounds, widgets, the scenario
    // variables, automatic save, the read-text flags, static effects, dialog,
    // tray, skin, menu and save-screen images, transitions; then a pause and
    // the device.
    virtual void StopAllSounds() = 0;
    // Every item of the widget tree.
    virtual void DestroyWidgets() = 0;
    // Both variable stores: the local one and the global one of the global save.
    virtual void ShutdownScenarioVariables() = 0;
    virtual void ClearAutoSaveState() = 0;
    // Both read-text flag sets, after the global save that keeps them was written.
    virtual void ClearReadTextFlags() = 0;
    // The static sound effects (the system sounds).
    virtual void ReleaseStaticSounds() = 0;
    // The textures of the dialogs, the tray, the skins, the popup menu and
    // the transitions, while the device still stands.
    virtual void ReleaseTextures() = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;
    // Global surfaces, render-target textures, sprite buffer, virtual
    // screen, the device and its factory.
    virtual void ReleaseGraphics() = 0;
    virtual void ReleaseSoundAndFonts() = 0;
    // Key bindings, joysticks, the input system.
    virtual void ReleaseInput() = 0;
    virtual void AllowDisplaySleep() = 0;
    virtual void PostQuit(int code) = 0;
};

// Receivers of the window messages whose work belongs to other subsystems.
class IWindowMessageHandler {
public:
    virtual ~IWindowMessageHandler() = default;
    virtual void OnSwitchScreenMode() = 0;
    virtual void OnJobCompleted(std::uint64_t jobId) = 0;
    virtual void OnWindowTimer() = 0;
    // Keys, buttons, motion, wheel, leave, focus and pad events.
    virtual void OnInput(const input::InputEvent& event) = 0;
    // The window's wheel, in 120ths of a notch.
    virtual void OnWheel(std::int32_t delta) = 0;
    // Tests the device (a lost one is handled by the next frame).
    virtual void TestDevice() = 0;
    // The window class's cursor (visible) or none; false when there is no
    // class cursor to show.
    virtual bool ShowClassCursor(bool visible) = 0;
};

// Every service the whole run needs.
class IShellServices : public IStartUpServices,
                       public IFrameServices,
                       public IShutdownServices,
                       public IWindowMessageHandler {};

}  // namespace talvenia::app
