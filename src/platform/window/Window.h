#pragma once
// The application window and its event loop, in place of a Win32 window and
// its message queue. Window-system events arrive as our own Event records;
// the program's private messages (0x8000 and up) travel through the same
// queue and may be posted from any thread.
//
// Headless first: without a display, or with SDL's dummy or offscreen video
// driver, everything works the same with an invisible window.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/WindowHandle.h"

namespace window {

enum class EventType {
    Quit,          // the quit message: the loop ends
    CloseRequest,  // the player asked to close the window
    Message,       // a private message posted with PostMessage
    Timer,         // a timer set with SetTimer expired
    FocusGained,
    FocusLost,
    Minimised,
    Restored,
    MouseWheel,  // wheelDelta in 120ths of a notch, away from the player positive
    Other,       // anything else the window system sent
};

struct Event {
    EventType type = EventType::Other;
    std::uint32_t message = 0;  // Message
    std::uint64_t wparam = 0;   // Message
    std::int64_t lparam = 0;    // Message
    std::uint32_t timerId = 0;  // Timer
    std::int32_t wheelDelta = 0;
};

// Starts the window system. Falls back to the dummy video driver when no
// display can be opened. False when even that fails.
bool Initialise();
void Terminate();
// True when no real display is used (dummy or offscreen driver).
bool IsHeadless();

// A window of client size width x height, centred; null on failure (the
// reason goes to LastErrorText).
platform::WindowHandle CreateMainWindow(const char* title, int width, int height);
void DestroyWindow(platform::WindowHandle window);
std::string LastErrorText();

bool PeekEvent(Event* event);
// Blocks until an event arrives.
bool WaitEvent(Event* event);
// Queues a private message; callable from any thread.
bool PostMessage(std::uint32_t message, std::uint64_t wparam = 0, std::int64_t lparam = 0);
// Queues the quit message (the loop's end) with its exit code.
void PostQuit(int code);

// A repeating timer whose expiries arrive as Timer events.
bool SetTimer(std::uint32_t id, std::uint32_t intervalMs);
void KillTimer(std::uint32_t id);

// Keeps the screen saver and display sleep away while set.
void SetScreenSaverInhibited(bool inhibited);
bool IsScreenSaverInhibited();

bool IsMinimised(platform::WindowHandle window);
bool HasInputFocus(platform::WindowHandle window);
void SetTitle(platform::WindowHandle window, const char* title);
void BringToFront(platform::WindowHandle window);
bool GetWindowPosition(platform::WindowHandle window, int* x, int* y);
// The mouse position in the window's client coordinates.
bool GetMousePosition(platform::WindowHandle window, int* x, int* y);

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    int bitsPerPixel = 0;
};

struct DisplayInfo {
    std::string name;
    DisplayMode mode;
};
std::vector<DisplayInfo> ListDisplays();
// The current mode of the first display.
bool GetDesktopMode(DisplayMode* mode);

}  // namespace window
