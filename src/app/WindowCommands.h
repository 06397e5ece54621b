#pragma once
// The main window's commands and its close question: the accelerators
// Alt+Enter (switch between window and full screen) and Ctrl+Alt+F4 (end at
// once), the system menu's maximise and Alt-key commands, and the quit
// confirmation of the close button.
#include <cstdint>

namespace talvenia::app {

constexpr std::uint32_t kCmdToggleScreenMode = 40001;  // Alt+Enter
constexpr std::uint32_t kCmdQuitNow = 41485;           // Ctrl+Alt+F4
constexpr std::uint32_t kConfirmQuit = 8;

enum class SysCommand { Maximise, KeyMenu, Other };

// The close button: true when the window may close (no confirmation asked
// for, or the player said yes).
bool ConfirmClose();
// True when the command was handled (the default handling is skipped).
bool OnWindowCommand(std::uint32_t command);
// minimised: the window is minimised now (the maximise button brings it
// back first).
bool OnSysCommand(SysCommand command, bool minimised);

}  // namespace talvenia::app
