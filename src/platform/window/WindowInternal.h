#pragma once
// What stands behind a window handle, for the platform areas that draw into
// or own dialogs over the window. Never included above the platform layer.
#include <SDL.h>

namespace platform {
struct Window {
    SDL_Window* sdl = nullptr;
};
}  // namespace platform
