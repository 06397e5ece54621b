#pragma once
// What stands behind a window handle, for the platform areas that draw into
// or own dialogs over the window. Never included above the platform layer.
#include <memory>

#include <SDL.h>

namespace talvenia::gpu {
class SdlPresenter;
}  // namespace talvenia::gpu
namespace talvenia::window {
class FrameKeeper;
}  // namespace talvenia::window

namespace talvenia::platform {
struct Window {
    SDL_Window* sdl = nullptr;
    std::weak_ptr<gpu::SdlPresenter> presenter;  // the device's, for screen reads
    std::weak_ptr<window::FrameKeeper> keeper;   // its sink, which keeps the shown frame
    Window* owner = nullptr;                     // a dialog's, given the focus back
    bool dialog = false;
};
}  // namespace talvenia::platform
