#pragma once
// What the settings sheet reaches in the application: the input object,
// the main loop's wheel, the class cursor, and the boot chooser's settings
// button. Installed by the shell for its lifetime.
#include <functional>

namespace talvenia::app {

// showClassCursor sets the main window's class cursor again (from the
// settings' cursor shape); acquirePads lets the input object's pads go
// (false) and opens them again (true).
void InstallSettingsSheetHost(std::function<void()> showClassCursor,
                              std::function<void(bool acquire)> acquirePads = nullptr);
void RemoveSettingsSheetHost();

// The boot chooser's settings button: the sheet on the global settings,
// standalone, over the chooser's window.
void BootSettingsCallback(void* dialogWindow);

}  // namespace talvenia::app
