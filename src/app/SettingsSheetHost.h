#pragma once
// What the settings sheet reaches in the application: the input object,
// the main loop's wheel, the class cursor, and the boot chooser's settings
// button. Installed by the shell for its lifetime.
#include <functional>

namespace talvenia::lib {
class CCursorTable;
}

namespace talvenia::input {
class IGamePadSystem;
}

namespace talvenia::app {

// showClassCursor sets the main window's class cursor again (from the
// settings' cursor shape); acquirePads lets the input object's pads go
// (false) and opens them again (true). The Mouse page shows cursors' pictures
// from the table; while it is not loaded (the settings-only run, the boot
// chooser) the pictures are read from the data folder's cursor files.
// padsAtStart and padSystem give the Keys page the input object's game-pad
// state (without them it follows the settings and enumerates its own pads).
void InstallSettingsSheetHost(std::function<void()> showClassCursor,
                              std::function<void(bool acquire)> acquirePads = nullptr,
                              const lib::CCursorTable* cursors = nullptr,
                              std::function<bool()> padsAtStart = nullptr,
                              std::function<input::IGamePadSystem*()> padSystem = nullptr);
void RemoveSettingsSheetHost();

// The boot chooser's settings button: the sheet on the global settings,
// standalone, over the chooser's window.
void BootSettingsCallback(void* dialogWindow);

}  // namespace talvenia::app
