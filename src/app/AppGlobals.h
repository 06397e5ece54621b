#pragma once
// The application's process-wide state: written by the main thread during
// start-up and by the window's event handling, read by every part of the
// program. One owner, AppGlobals(); ResetAppState() puts the whole area back
// as it was before start-up.
#include <cstdint>
#include <string>

#include "app/MouseWheel.h"
#include "lib/util/FrameRateCounter.h"
#include "platform/window/Window.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::app {

// Path limit of the folders: each of them stays below this many characters.
constexpr std::size_t kFolderPathLimit = 211;
// Capacity of each installation-folder value, terminator included.
constexpr std::size_t kFolderValueCapacity = 260;

// Bits of AppStateFlags; a frame runs only with all four.
constexpr std::uint32_t kAppStarted = 1;
constexpr std::uint32_t kAppColourDepthUsable = 2;
constexpr std::uint32_t kAppDeviceUsable = 4;
constexpr std::uint32_t kAppWindowShown = 8;
constexpr std::uint32_t kAppRunnable = 15;

struct SAppGlobals {
    platform::WindowHandle MainWindow = nullptr;
    std::uint32_t MainThreadId = 0;

    // Each folder ends with its separator and serves as a file-name prefix.
    std::string UserFolder;  // the per-user folder, without a final separator
    std::string ExeFolder;
    std::string InstallFolder;
    std::string HdDataFolder;
    std::string CdDataFolder;
    std::string SaveFolder;
    std::uint32_t ExeVersion = 0xFFFFFFFFu;  // a<<24 | b<<16 | c<<8 | d; 0xFFFFFFFF until read
    bool MultiUser = false;
    window::DisplayMode DesktopDisplayMode;
    std::uint32_t CpuFeatures = 0;
    bool CheatMode = false;
    bool BootFlag = false;  // the boot-configuration dialog is shown this time

    std::uint32_t AppStateFlags = 0;
    bool Active = false;
    bool JustActivated = false;
    std::uint32_t MouseActive = 0;
    std::int32_t KeepAwakeCountdown = 1000;
    std::uint32_t FrameTimeOverride = 0;
    bool PlayTimeCounting = false;

    // The story's skip and automatic modes, and the forced skip.
    bool SkipMode = false;
    bool AutoMode = false;
    bool ForceSkip = false;

    // The wheel accumulator of the main loop (MouseWheel.h).
    CMouseWheel MouseWheel;
    // Mouse tracking: whether the pointer's leaving is watched, and the last
    // hit-test code (WindowProc.h).
    bool MouseTracking = false;
    std::uint32_t LastHitTest = 0;
    // Lines per wheel notch, read again at every wheel event.
    std::uint32_t WheelScrollLines = 1;
    // True when the desktop cannot show the window: no mode switching then.
    bool FullScreenOnly = false;
    // 0 a new game; 1..103 a save slot; 2000 the working slot; negative a
    // new game that starts with the scene title "mainAssort".
    std::int32_t StartSlot = 0;
    // Frames per second; the title is set again whenever the value changes.
    lib::CFrameRateCounter FrameRate;
};

// The one instance.
SAppGlobals& AppGlobals();

// Puts the application's process-wide state back to its value before
// start-up: the globals above, the exit error, the first task chain's part
// entries, the boot library's hooks and the start-up steps, and the error-box
// presenter, skip-state host, task hooks and game parts' hooks the shell
// installs below, and the headless runs' virtual clock.
void ResetAppState();

}  // namespace talvenia::app
