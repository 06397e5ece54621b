#pragma once
// The main window's answers to the window system's events that are not
// commands: size and display changes, the cursor's shape and auto-hide,
// mouse tracking, power broadcasts, and the switch between window and full
// screen.
#include <cstdint>

#include "platform/window/Window.h"

namespace talvenia::app {

class IWindowMessageHandler;

std::uint32_t GetWheelScrollLines();

// SIZE_RESTORED: tests the device, or with an unusable colour depth shows
// the 16-bit box and minimises again.
void OnSizeRestored(IWindowMessageHandler& h);
void OnDisplayChanged(int bitsPerPixel, IWindowMessageHandler& h);
// True when the request is denied (a suspend query while the settings
// prevent suspending).
bool OnPowerBroadcast(window::PowerKind kind);

// The cursor for a hit test: only over the client area of the active
// window; hidden once the mouse has rested for the auto-hide delay. True
// when the cursor was set.
bool OnSetCursor(std::uint32_t hitTest, IWindowMessageHandler& h);
// Re-evaluates the cursor when the mouse lies over the 800x600 client area.
void RefreshCursor(IWindowMessageHandler& h);

// Message 0x8000: nothing while minimised; a failure ends the program.
void OnToggleWindowMode();
// Window <-> full screen: false when the device could not be reset
// (exit error class 1, kind 3).
bool SwitchWindowMode();

}  // namespace talvenia::app
