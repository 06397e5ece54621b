#pragma once
// The main thread's event loop: window events and private messages are
// handled first; with none waiting, the loop runs a frame or, while no frame
// may run (minimised, paused, not started), waits for the next event.
#include <cstdint>

#include "app/StartUp.h"
#include "platform/window/Window.h"

namespace talvenia::app {

// Private messages of the main window.
constexpr std::uint32_t kMsgSwitchScreenMode = 0x8000;
constexpr std::uint32_t kMsgDestroy = 0x8001;
constexpr std::uint32_t kMsgJobCompleted = 0x8002;
constexpr std::uint32_t kMsgShowBox = 0x8003;
// A replayed session's close request: taken as the window's own.
constexpr std::uint32_t kMsgCloseRequest = 0x8004;
// A second start asked for the window (from the instance channel's thread).
constexpr std::uint32_t kMsgBringToFront = 0x8010;
// The window timer that keeps work going while no frame runs.
constexpr std::uint32_t kWindowTimerId = 1;
constexpr std::uint32_t kWindowTimerMs = 100;

// Handles one event; true when it was the quit message (*exitCode set).
bool HandleEvent(const window::Event& e, IShellServices& s, int* exitCode);
// Destroys the main window: Shutdown, then the window itself.
void DestroyMainWindow(IShellServices& s);
// Runs until the quit message; returns its code.
int RunMainLoop(IShellServices& s);
// Shows the exit error over the main window and asks it to close.
void EndOnFrameFailure();
// Lets any thread show a box: off the main thread the request waits in the
// box queue, message 0x8003 tells the main loop, and the caller waits for
// the answer (the main thread's waits on the worker serve the queue too).
void InstallBoxPresenter();

}  // namespace talvenia::app
