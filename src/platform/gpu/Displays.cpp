/*
 * Lists the screens SDL reports, each with its name, desktop mode and full-screen modes. SDL's
 * video subsystem is started just for the query and released before the list is returned.
 */
#include <SDL.h>

#include "platform/gpu/Runtime.h"

namespace talvenia::gpu {

std::vector<DisplayInfo> QuerySystemDisplays() {
    std::vector<DisplayInfo> out;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // No display here: SDL's dummy driver still reports one screen.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return out;
    }
    // SDL answers a negative number on failure, so the loop is skipped and the list stays empty.
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        DisplayInfo d;
        const char* name = SDL_GetDisplayName(i);
        d.name = name != nullptr ? name : "Display";
        SDL_DisplayMode current{};
        if (SDL_GetDesktopDisplayMode(i, &current) == 0) {
            d.width = static_cast<std::uint32_t>(current.w);
            d.height = static_cast<std::uint32_t>(current.h);
            d.refreshRate = static_cast<std::uint32_t>(current.refresh_rate);
        }
        const int modes = SDL_GetNumDisplayModes(i);
        for (int m = 0; m < modes; ++m) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(i, m, &mode) == 0)
                d.modes.push_back({static_cast<std::uint32_t>(mode.w),
                                   static_cast<std::uint32_t>(mode.h),
                                   static_cast<std::uint32_t>(mode.refresh_rate)});
        }
        // A screen whose modes could not be listed still offers its desktop mode. When that is
        // unknown too, the width is 0 and the list stays empty.
        if (d.modes.empty() && d.width != 0)
            d.modes.push_back({d.width, d.height, d.refreshRate});
        out.push_back(std::move(d));
    }
    // Balances the one successful init above; SDL counts them, so video started elsewhere keeps
    // running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return out;
}

}  // namespace talvenia::gpu
