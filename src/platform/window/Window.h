#pragma once
// The application window and its event loop, in place of a Win32 window and
// its message queue. Window-system events arrive as our own Event records;
// the program's private messages (0x8000 and up) travel through the same
// queue and may be posted from any thread.
//
// Headless first: without a display, or with SDL's dummy or offscreen video
// driver, everything works the same with an invisible window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Cursor.h"
#include "platform/input/GamePad.h"
#include "platform/input/InputEvent.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::gpu {
class PresentSink;
struct PresentedImage;
}  // namespace talvenia::gpu

namespace talvenia::window {

enum class EventType {
    Quit,          // the quit message: the loop ends
    CloseRequest,  // the player asked to close the window
    Message,       // a private message posted with PostMessage
    Timer,         // a timer set with SetTimer expired
    FocusGained,
    FocusLost,
    Minimised,
    Restored,
    MouseWheel,      // wheelDelta in 120ths of a notch, away from the player positive
    Input,           // a key, button, motion, leave or pad event: see input
    Command,         // an accelerator: command is kCommandToggleScreen or kCommandQuit
    Maximise,        // the maximise button (the window is not left maximised)
    DisplayChanged,  // the desktop mode changed: bitsPerPixel
    SetCursor,       // the pointer moved over the window: hitTest
    MouseLeave,      // the pointer left the window
    Power,           // a power broadcast: power (none are raised on this platform yet)
    Text,            // typed text (text, UTF-8), or with composing the input method's
                     // composition so far (empty when it ends)
    DropFile,        // a file dropped on the window (text: its native path), one each
    DropComplete,    // the end of a drop: its files came before
    Other,           // anything else the window system sent
};

// Accelerator commands: Alt+Enter and Ctrl+Alt+F4.
constexpr std::uint32_t kCommandToggleScreen = 40001;
constexpr std::uint32_t kCommandQuit = 41485;

// Hit-test codes of SetCursor events.
constexpr std::uint32_t kHitClient = 1;
constexpr std::uint32_t kHitCaption = 2;

enum class PowerKind : std::uint8_t {
    None,
    QuerySuspend,    // may be denied
    Suspend,         //
    ResumeCritical,  //
    ResumeSuspend,   //
};

struct Event {
    EventType type = EventType::Other;
    std::uint32_t message = 0;  // Message
    std::uint64_t wparam = 0;   // Message
    std::int64_t lparam = 0;    // Message
    std::uint32_t timerId = 0;  // Timer
    std::int32_t wheelDelta = 0;
    std::uint32_t command = 0;  // Command
    int bitsPerPixel = 0;       // DisplayChanged
    std::uint32_t hitTest = 0;  // SetCursor
    PowerKind power = PowerKind::None;
    // Keys (virtual-key numbers, accelerators excluded), mouse buttons,
    // motion, wheel, leave, focus and pad events as the input layer sees
    // them; set for Input and also for MouseWheel, FocusGained, FocusLost
    // and MouseLeave events.
    bool hasInput = false;
    input::InputEvent input;
    // The window of the program it happened in; null for none (private
    // messages, timers, the quit message).
    platform::WindowHandle window = nullptr;
    std::string text;  // Text
    bool composing = false;
};

// Starts the window system. Falls back to the dummy video driver when no
// display can be opened. False when even that fails.
bool Initialise();
// The area's one reset: every timer removed, the private event types
// forgotten (posting fails until the next Initialise), the screen saver no
// longer inhibited, the window system shut down. Main thread; the event
// types are atomics and the timers are under a lock, since posting and the
// timer thread's expiries come from other threads.
void Terminate();
// True when no real display is used (dummy or offscreen driver).
bool IsHeadless();

// A window of client size width x height, centred; null on failure (the
// reason goes to LastErrorText).
platform::WindowHandle CreateMainWindow(const char* title, int width, int height);
// A dialog's own window of client size width x height, centred and shown;
// a modal one is kept above its owner by the window system. Null when the
// window system is headless: dialogs are then drawn without a window.
platform::WindowHandle CreateDialogWindow(platform::WindowHandle owner, const char* title,
                                          int width, int height, bool modal);
void ShowWindow(platform::WindowHandle window, bool show);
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
// The client area's size.
bool GetWindowSize(platform::WindowHandle window, int* width, int* height);
// The mouse position in the window's client coordinates.
bool GetMousePosition(platform::WindowHandle window, int* x, int* y);

// How the device wants the window: a captioned window of client size
// width x height at x, y, or full screen covering the display (width x
// height is then the mode, kept by scaling when the display differs).
struct Placement {
    bool fullScreen = false;
    int x = 0, y = 0;
    int width = 800, height = 600;
    bool show = true;
    bool topmost = false;
};
bool PlaceWindow(platform::WindowHandle window, const Placement& placement);
void RestoreWindow(platform::WindowHandle window);
void MinimiseWindow(platform::WindowHandle window);

// The presenter that shows the device's frames in the window; null when
// no renderer can be made for it.
std::shared_ptr<gpu::PresentSink> CreatePresentSink(platform::WindowHandle window);
// The window's current picture as 0xAARRGGBB, width x height; false when no
// frame was shown yet.
bool ReadWindowPicture(platform::WindowHandle window, std::uint32_t width, std::uint32_t height,
                       std::uint32_t* out);
// The last frame shown through the window's present sink (a copy); false
// when none was shown. A dialog over a full-screen owner is drawn over it.
bool GetShownFrame(platform::WindowHandle window, gpu::PresentedImage* out);
// Shows a frame through the window's present sink as its device would; it
// becomes the shown frame. A frame numbered 0 follows no other: the device's
// next frame is then taken whole. False without a sink.
bool ShowFrame(platform::WindowHandle window, const gpu::PresentedImage& image);
// True while the window covers its display.
bool IsFullScreen(platform::WindowHandle window);

// Text input (typed text and the input method's composition as Text
// events) on or off; off unless a dialog with an edit asks for it.
void SetTextInput(bool on);
// The clipboard's text (UTF-8); empty when it holds none.
std::string GetClipboardText();
bool SetClipboardText(const std::string& utf8);

// The cursors of this window system (the headless one without a display).
std::unique_ptr<input::ICursorSystem> CreateCursorSystem();

// The game pads of this window system (SDL joysticks).
std::unique_ptr<input::IGamePadSystem> CreateGamePadSystem();

// Lines per wheel notch of the desktop (1 when it has no such setting).
std::uint32_t GetWheelScrollLines();

// The usable area of the first display (without panels), screen coordinates.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
bool GetWorkArea(Rect* area);
// The decoration around a captioned window's client area.
struct FrameMetrics {
    int cxFixedFrame = 3, cyFixedFrame = 3, cyCaption = 19;
};
FrameMetrics GetFrameMetrics(platform::WindowHandle window);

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

}  // namespace talvenia::window
