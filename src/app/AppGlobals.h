#pragma once
// The application's globals: written by the main thread during start-up and
// by the window's event handling, read by every part of the program.
#include <cstdint>
#include <string>

#include "platform/window/Window.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::app {

// Path limit of the folders: each of them stays below this many characters.
constexpr std::size_t kFolderPathLimit = 211;
// Capacity of each installation-folder value, terminator included.
constexpr std::size_t kFolderValueCapacity = 260;

extern platform::WindowHandle MainWindow;
extern std::uint32_t MainThreadId;

// Each folder ends with its separator and serves as a file-name prefix.
extern std::string UserFolder;  // the per-user folder, without a final separator
extern std::string ExeFolder;
extern std::string InstallFolder;
extern std::string HdDataFolder;
extern std::string CdDataFolder;
extern std::string SaveFolder;
extern std::uint32_t ExeVersion;  // a<<24 | b<<16 | c<<8 | d; 0xFFFFFFFF until read
extern bool MultiUser;
extern window::DisplayMode DesktopDisplayMode;
extern std::uint32_t CpuFeatures;
extern bool CheatMode;
extern bool BootFlag;  // the boot-configuration dialog is shown this time

// Bits of AppStateFlags; a frame runs only with all four.
constexpr std::uint32_t kAppStarted = 1;
constexpr std::uint32_t kAppColourDepthUsable = 2;
constexpr std::uint32_t kAppDeviceUsable = 4;
constexpr std::uint32_t kAppWindowShown = 8;
constexpr std::uint32_t kAppRunnable = 15;

extern std::uint32_t AppStateFlags;
extern bool Active;
extern bool JustActivated;
extern std::uint32_t MouseActive;
extern std::int32_t KeepAwakeCountdown;
extern std::uint32_t FrameTimeOverride;
extern bool PlayTimeCounting;

// The story's skip and automatic modes, and the forced skip.
extern bool SkipMode;
extern bool AutoMode;
extern bool ForceSkip;

// Puts every global back to its value before start-up (tests).
void ResetAppGlobals();

}  // namespace talvenia::app
