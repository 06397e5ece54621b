#include "platform/window/Window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <SDL.h>

#include "platform/gpu/SdlPresenter.h"
#include "platform/input/SdlInput.h"
#include "platform/window/WindowInternal.h"

namespace talvenia::window {
namespace {

std::atomic<Uint32> g_messageEvent{0};
std::atomic<Uint32> g_timerEvent{0};
std::atomic<Uint32> g_quitEvent{0};
std::atomic<bool> g_inhibited{false};
std::mutex g_timerLock;
std::map<std::uint32_t, SDL_TimerID> g_timers;

Uint32 TimerCallback(Uint32 interval, void* param) {
    SDL_Event e{};
    e.type = g_timerEvent;
    e.user.code = static_cast<Sint32>(reinterpret_cast<std::uintptr_t>(param));
    SDL_PushEvent(&e);
    return interval;
}

std::uint32_t AcceleratorCommand(const SDL_KeyboardEvent& key) {
    const Uint16 mod = key.keysym.mod;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // An accelerator's modifiers match exactly: Shift makes it another key.
    if ((mod & KMOD_SHIFT) != 0)
        return 0;
    const SDL_Scancode code = key.keysym.scancode;
    if (alt && !ctrl && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))
        return kCommandToggleScreen;
    if (alt && ctrl && code == SDL_SCANCODE_F4)
        return kCommandQuit;
    return 0;
}

// The desktop depth of a display that changed. A display whose mode cannot
// be read (one just disconnected) says nothing about the depth: reporting 0
// would minimise the window as if the desktop had gone to 256 colours.
void DisplayDepth(int display, Event* out) {
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(display, &m) != 0) {
        out->type = EventType::Other;
        return;
    }
    out->type = EventType::DisplayChanged;
    out->bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(m.format));
}

constexpr const char* kWindowData = "talvenia";

// The window an SDL event names, when it is one of ours.
platform::WindowHandle EventWindow(const SDL_Event& e) {
    std::uint32_t id = 0;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            id = e.key.windowID;
            break;
        case SDL_MOUSEMOTION:
            id = e.motion.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            id = e.button.windowID;
            break;
        case SDL_MOUSEWHEEL:
            id = e.wheel.windowID;
            break;
        case SDL_WINDOWEVENT:
            id = e.window.windowID;
            break;
        case SDL_TEXTINPUT:
            id = e.text.windowID;
            break;
        case SDL_TEXTEDITING:
            id = e.edit.windowID;
            break;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE:
            id = e.drop.windowID;
            break;
        default:
            return nullptr;
    }
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    return sdl != nullptr ? static_cast<platform::WindowHandle>(SDL_GetWindowData(sdl, kWindowData))
                          : nullptr;
}

bool Translate(const SDL_Event& e, Event* out) {
    *out = Event{};
    out->window = EventWindow(e);
    if (e.type != 0 && e.type == g_quitEvent) {
        out->type = EventType::Quit;
        out->lparam = e.user.code;
        return true;
    }
    if (e.type != 0 && e.type == g_messageEvent) {
        out->type = EventType::Message;
        out->message = static_cast<std::uint32_t>(e.user.code);
        out->wparam = reinterpret_cast<std::uintptr_t>(e.user.data1);
        out->lparam = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(e.user.data2));
        return true;
    }
    if (e.type != 0 && e.type == g_timerEvent) {
        out->type = EventType::Timer;
        out->timerId = static_cast<std::uint32_t>(e.user.code);
        return true;
    }
    input::InputEvent in;
    if (input::TranslateSdlEvent(e, &in)) {
        out->hasInput = true;
        out->input = in;
    }
    switch (e.type) {
        case SDL_TEXTINPUT:
            out->type = EventType::Text;
            out->text = e.text.text;
            return true;
        case SDL_TEXTEDITING:
            out->type = EventType::Text;
            out->text = e.edit.text;
            out->composing = true;
            return true;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            // The name is ours to free.
            out->type = e.type == SDL_DROPFILE ? EventType::DropFile : EventType::Other;
            if (e.type == SDL_DROPFILE && e.drop.file != nullptr)
                out->text = e.drop.file;
            SDL_free(e.drop.file);
            return true;
        case SDL_DROPCOMPLETE:
            out->type = EventType::DropComplete;
            return true;
        case SDL_QUIT:
            out->hasInput = false;
            out->type = EventType::CloseRequest;
            return true;
        case SDL_KEYDOWN:
            // The accelerators take their keys: the input object never sees them.
            if (const std::uint32_t command = AcceleratorCommand(e.key)) {
                out->hasInput = false;
                // A held Alt+Enter switches once; its repeats are swallowed too.
                out->type = e.key.repeat && command == kCommandToggleScreen ? EventType::Other
                                                                            : EventType::Command;
                out->command = out->type == EventType::Command ? command : 0;
                return true;
            }
            break;
        case SDL_MOUSEMOTION:
            out->type = EventType::SetCursor;
            out->hitTest = kHitClient;
            return true;
        case SDL_MOUSEWHEEL:
            out->type = EventType::MouseWheel;
            out->wheelDelta =
                (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    out->type = EventType::CloseRequest;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out->type = EventType::FocusGained;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out->type = EventType::FocusLost;
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                    out->type = EventType::Minimised;
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                    out->type = EventType::Restored;
                    return true;
                case SDL_WINDOWEVENT_MAXIMIZED:
                    out->type = EventType::Maximise;
                    return true;
                case SDL_WINDOWEVENT_LEAVE:
                    out->type = EventType::MouseLeave;
                    return true;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    DisplayDepth(e.window.data1, out);
                    return true;
                default:
                    break;
            }
            break;
        case SDL_DISPLAYEVENT:
            DisplayDepth(static_cast<int>(e.display.display), out);
            return true;
        default:
            break;
    }
    out->type = out->hasInput ? EventType::Input : EventType::Other;
    return true;
}

}  // namespace

bool Initialise() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The close button arrives once, as the window's close event; SDL would
    // add a quit event for the last window, and the quit question would be
    // asked twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    std::string reason = "no video driver found a display";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        reason = SDL_GetError();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
            return false;
    }
    // SDL itself, or the retry above, may end on the dummy driver, which
    // shows nothing: without a frame limit the program would run unseen.
    // Unless it was asked for, say so.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (IsHeadless() && (asked == nullptr || (std::strcmp(asked, "dummy") != 0 &&
                                              std::strcmp(asked, "offscreen") != 0)))
        std::fprintf(stderr,
                     "talvenia: no display could be opened (%s); running without a window on "
                     "SDL's dummy video driver, which shows nothing (TALVENIA_EXIT_AFTER_FRAMES=N "
                     "ends the run after N frames; xvfb-run -a gives a virtual display)\n",
                     reason.c_str());
    const Uint32 first = SDL_RegisterEvents(3);
    if (first == static_cast<Uint32>(-1)) {
        SDL_Quit();
        return false;
    }
    g_messageEvent = first;
    g_timerEvent = first + 1;
    g_quitEvent = first + 2;
    SetScreenSaverInhibited(false);
    return true;
}

void Terminate() {
    {
        std::lock_guard guard(g_timerLock);
        for (const auto& [id, timer] : g_timers)
            SDL_RemoveTimer(timer);
        g_timers.clear();
    }
    g_messageEvent = 0;
    g_timerEvent = 0;
    g_quitEvent = 0;
    SDL_Quit();  // which lets the screen saver back
    g_inhibited = false;
}

bool IsHeadless() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "offscreen") == 0;
}

namespace {

// The windows made here and not destroyed: an owner is handed the focus
// only while it lives.
std::set<platform::Window*>& LiveWindows() {
    static std::set<platform::Window*> windows;
    return windows;
}
platform::Window* g_mainWindow = nullptr;

// A renderer that needs another kind of window (the GL one) makes the
// window anew, under another id: anyone who found the window shown first (a
// window manager, a tool) would then act on one that is gone. So a dialog's
// renderer is tried once while the window is still hidden. (The main window
// is left alone: settled so, its later switch to full screen fails.)
void SettleRendererWindow(SDL_Window* sdl) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(sdl, -1, 0))
        SDL_DestroyRenderer(renderer);
}

}  // namespace

platform::WindowHandle CreateMainWindow(const char* title, int width, int height) {
    // Hidden until the device places it for the chosen mode.
    SDL_Window* sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, SDL_WINDOW_HIDDEN);
    if (sdl == nullptr)
        return nullptr;
    // The input method stays off: keys arrive as keys, never as composition.
    SDL_StopTextInput();
    auto* window = new platform::Window{sdl, {}, {}};
    SDL_SetWindowData(sdl, kWindowData, window);
    LiveWindows().insert(window);
    g_mainWindow = window;
    return window;
}

platform::WindowHandle CreateDialogWindow(platform::WindowHandle owner, const char* title,
                                          int width, int height, bool modal) {
    if (IsHeadless())
        return nullptr;
    SDL_Window* sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
    if (sdl == nullptr)
        return nullptr;
    SettleRendererWindow(sdl);
    if (modal && owner != nullptr)
        SDL_SetWindowModalFor(sdl, owner->sdl);
    SDL_ShowWindow(sdl);
    auto* window = new platform::Window{sdl, {}, {}};
    window->owner = owner;
    window->dialog = true;
    SDL_SetWindowData(sdl, kWindowData, window);
    LiveWindows().insert(window);
    return window;
}

void ShowWindow(platform::WindowHandle window, bool show) {
    if (window == nullptr)
        return;
    if (show)
        SDL_ShowWindow(window->sdl);
    else
        SDL_HideWindow(window->sdl);
}

void SetTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

std::string GetClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
}

bool SetClipboardText(const std::string& utf8) {
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

void DestroyWindow(platform::WindowHandle window) {
    if (window == nullptr)
        return;
    const bool hadFocus = HasInputFocus(window);
    LiveWindows().erase(window);
    if (g_mainWindow == window)
        g_mainWindow = nullptr;
    SDL_DestroyWindow(window->sdl);
    // Without a window manager nobody gives the focus on when a box or
    // dialog goes: its owner (else the main window) takes it back, or the
    // game would sit inactive until clicked.
    if (window->dialog && hadFocus) {
        platform::Window* next =
            LiveWindows().count(window->owner) != 0 ? window->owner : g_mainWindow;
        if (next != nullptr && (SDL_GetWindowFlags(next->sdl) & SDL_WINDOW_SHOWN) != 0 &&
            !IsMinimised(next))
            (void)SDL_SetWindowInputFocus(next->sdl);
    }
    delete window;
}

std::string LastErrorText() {
    return SDL_GetError();
}

bool PeekEvent(Event* event) {
    SDL_Event e;
    return SDL_PollEvent(&e) == 1 && Translate(e, event);
}

bool WaitEvent(Event* event) {
    SDL_Event e;
    return SDL_WaitEvent(&e) == 1 && Translate(e, event);
}

bool PostMessage(std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) {
    const Uint32 type = g_messageEvent;
    if (type == 0)
        return false;
    SDL_Event e{};
    e.type = type;
    e.user.code = static_cast<Sint32>(message);
    e.user.data1 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(wparam));
    e.user.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(lparam));
    return SDL_PushEvent(&e) == 1;
}

void PostQuit(int code) {
    // Our own event type: the window system's SDL_QUIT is a close request.
    SDL_Event e{};
    e.type = g_quitEvent;
    e.user.code = code;
    SDL_PushEvent(&e);
}

bool SetTimer(std::uint32_t id, std::uint32_t intervalMs) {
    KillTimer(id);
    const SDL_TimerID timer =
        SDL_AddTimer(intervalMs, TimerCallback, reinterpret_cast<void*>(std::uintptr_t{id}));
    if (timer == 0)
        return false;
    std::lock_guard guard(g_timerLock);
    g_timers[id] = timer;
    return true;
}

void KillTimer(std::uint32_t id) {
    std::lock_guard guard(g_timerLock);
    const auto it = g_timers.find(id);
    if (it == g_timers.end())
        return;
    SDL_RemoveTimer(it->second);
    g_timers.erase(it);
}

void SetScreenSaverInhibited(bool inhibited) {
    if (inhibited == g_inhibited && SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (inhibited)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    g_inhibited = inhibited;
}

bool IsScreenSaverInhibited() {
    return g_inhibited;
}

bool IsMinimised(platform::WindowHandle window) {
    return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

bool HasInputFocus(platform::WindowHandle window) {
    return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SetTitle(platform::WindowHandle window, const char* title) {
    if (window)
        SDL_SetWindowTitle(window->sdl, title);
}

void BringToFront(platform::WindowHandle window) {
    if (window == nullptr)
        return;
    if (IsMinimised(window))
        SDL_RestoreWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
}

bool GetWindowPosition(platform::WindowHandle window, int* x, int* y) {
    if (window == nullptr)
        return false;
    SDL_GetWindowPosition(window->sdl, x, y);
    return true;
}

bool GetWindowSize(platform::WindowHandle window, int* width, int* height) {
    if (window == nullptr)
        return false;
    SDL_GetWindowSize(window->sdl, width, height);
    return true;
}

bool GetMousePosition(platform::WindowHandle window, int* x, int* y) {
    if (window == nullptr)
        return false;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window->sdl, &wx, &wy);
    *x = gx - wx;
    *y = gy - wy;
    return true;
}

std::vector<DisplayInfo> ListDisplays() {
    std::vector<DisplayInfo> list;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        DisplayInfo d;
        const char* name = SDL_GetDisplayName(i);
        d.name = name ? name : "";
        SDL_DisplayMode m{};
        if (SDL_GetCurrentDisplayMode(i, &m) == 0)
            d.mode = {m.w, m.h, m.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(m.format))};
        list.push_back(std::move(d));
    }
    return list;
}

bool GetDesktopMode(DisplayMode* mode) {
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(0, &m) != 0)
        return false;
    *mode = {m.w, m.h, m.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(m.format))};
    return true;
}

bool PlaceWindow(platform::WindowHandle window, const Placement& p) {
    if (window == nullptr)
        return false;
    SDL_Window* w = window->sdl;
    bool ok = true;
    // Without a window manager nobody acts on the full-screen request: the
    // window covers the display itself as well.
    SDL_Rect screen{};
    const bool cover =
        p.fullScreen && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) == 0 &&
        SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w), 0), &screen) == 0;
    if (p.fullScreen) {
        // The desktop's own mode, scaled: no mode switch of the display.
        SDL_SetWindowBordered(w, SDL_FALSE);
        if (cover)
            SDL_SetWindowSize(w, screen.w, screen.h);
        ok = SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    } else {
        ok = SDL_SetWindowFullscreen(w, 0) == 0;
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, p.width, p.height);
        SDL_SetWindowPosition(w, p.x, p.y);
    }
    SDL_SetWindowAlwaysOnTop(w, p.topmost ? SDL_TRUE : SDL_FALSE);
    if (p.show) {
        SDL_ShowWindow(w);
        SDL_RaiseWindow(w);
    }
    // A move before the window is shown is lost on the way.
    if (cover)
        SDL_SetWindowPosition(w, screen.x, screen.y);
    return ok;
}

void RestoreWindow(platform::WindowHandle window) {
    if (window)
        SDL_RestoreWindow(window->sdl);
}

void MinimiseWindow(platform::WindowHandle window) {
    if (window)
        SDL_MinimizeWindow(window->sdl);
}

// The sink of a window: shows each frame through the presenter and keeps a
// copy of it, so that a dialog over a full-screen owner can be drawn over the
// owner's last frame while the game's frames do not run. A frame that
// follows the kept one is copied by its changed rows only.
class FrameKeeper final : public gpu::PresentSink {
public:
    explicit FrameKeeper(std::shared_ptr<gpu::SdlPresenter> presenter)
        : presenter_(std::move(presenter)) {}

    gpu::Result Show(gpu::WindowId window, const gpu::PresentedImage& image, bool vsync) override {
        std::lock_guard guard(lock_);
        Keep(image);
        vsync_ = vsync;
        target_ = window;
        return presenter_->Show(window, image, vsync);
    }
    // As the device shows it, with the device's last wish for vsync: the
    // presenter would otherwise make its renderer anew.
    gpu::Result ShowOwn(const gpu::PresentedImage& image) {
        std::lock_guard guard(lock_);
        Keep(image);
        return presenter_->Show(target_, image, vsync_);
    }
    bool Shown(gpu::PresentedImage* out) {
        std::lock_guard guard(lock_);
        if (kept_.pixels.empty())
            return false;
        *out = kept_;
        return true;
    }

private:
    void Keep(const gpu::PresentedImage& image) {
        const bool follows = kept_.frame != 0 && kept_.frame + 1 == image.frame &&
                             kept_.width == image.width && kept_.height == image.height &&
                             kept_.pixels.size() == image.pixels.size() &&
                             image.changedBottom <= image.height;
        if (follows) {
            const auto begin = static_cast<std::ptrdiff_t>(image.changedTop) * image.width;
            const auto end = static_cast<std::ptrdiff_t>(image.changedBottom) * image.width;
            if (begin < end)
                std::copy(image.pixels.begin() + begin, image.pixels.begin() + end,
                          kept_.pixels.begin() + begin);
        } else {
            kept_.pixels = image.pixels;
        }
        kept_.width = image.width;
        kept_.height = image.height;
        kept_.frame = image.frame;
        kept_.changedTop = image.changedTop;
        kept_.changedBottom = image.changedBottom;
    }

    std::mutex lock_;
    std::shared_ptr<gpu::SdlPresenter> presenter_;
    gpu::PresentedImage kept_;
    bool vsync_ = false;
    gpu::WindowId target_ = nullptr;
};

std::shared_ptr<gpu::PresentSink> CreatePresentSink(platform::WindowHandle window) {
    if (window == nullptr)
        return nullptr;
    auto presenter = std::make_shared<gpu::SdlPresenter>(window->sdl);
    window->presenter = presenter;
    auto keeper = std::make_shared<FrameKeeper>(std::move(presenter));
    window->keeper = keeper;
    return keeper;
}

bool GetShownFrame(platform::WindowHandle window, gpu::PresentedImage* out) {
    if (window == nullptr || out == nullptr)
        return false;
    const std::shared_ptr<FrameKeeper> keeper = window->keeper.lock();
    return keeper != nullptr && keeper->Shown(out);
}

bool ShowFrame(platform::WindowHandle window, const gpu::PresentedImage& image) {
    if (window == nullptr || image.pixels.size() != std::size_t{image.width} * image.height)
        return false;
    const std::shared_ptr<FrameKeeper> keeper = window->keeper.lock();
    return keeper != nullptr && keeper->ShowOwn(image) == gpu::kOk;
}

bool IsFullScreen(platform::WindowHandle window) {
    return window != nullptr && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool ReadWindowPicture(platform::WindowHandle window, std::uint32_t width, std::uint32_t height,
                       std::uint32_t* out) {
    if (window == nullptr)
        return false;
    const std::shared_ptr<gpu::SdlPresenter> presenter = window->presenter.lock();
    return presenter != nullptr && presenter->ReadBack(width, height, out);
}

std::unique_ptr<input::ICursorSystem> CreateCursorSystem() {
    if (IsHeadless())
        return std::make_unique<input::CNullCursorSystem>();
    return input::CreateSdlCursorSystem();
}

std::unique_ptr<input::IGamePadSystem> CreateGamePadSystem() {
    return std::make_unique<input::CSdlGamePadSystem>();
}

std::uint32_t GetWheelScrollLines() {
    return 1;
}

bool GetWorkArea(Rect* area) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0)
        return false;
    *area = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

FrameMetrics GetFrameMetrics(platform::WindowHandle window) {
    FrameMetrics m;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Known only once a window manager has decorated the window.
    if (window != nullptr &&
        SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) == 0 && top > 0) {
        m.cxFixedFrame = left;
        m.cyFixedFrame = bottom;
        m.cyCaption = top - bottom;
    }
    return m;
}

}  // namespace talvenia::window
