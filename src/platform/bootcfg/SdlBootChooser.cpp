/*
 * Shows the display choice as a column of text rows on an SDL window surface and edits it by
 * keyboard. The row number ties the parts together: it selects the text, the vertical position and
 * the edit. Each pass of the loop repaints all rows and then blocks for one event, so an edit
 * becomes visible on the next pass. The choice is changed in place, and the outcome tells only how
 * the loop ended.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/bootcfg/BootScript.h"
#include "platform/font/Font.h"
#include "platform/os/Process.h"

namespace talvenia::bootcfg {
namespace {

constexpr int kWidth = 480, kRowHeight = 28, kTop = 16, kLeft = 20;
// Parallel to kOptionNames and in the order of the option rows; both are indexed by row -
// kOption0, so a new option needs an entry in each and a wider gap in Row.
constexpr std::uint32_t kOptionBits[] = {option::VSync, option::HardwareTnL, option::MipMap,
                                         option::VertexShader, option::PixelShader};
constexpr const char* kOptionNames[] = {"VSync", "Hardware T&L", "Mip-map", "Vertex shader",
                                        "Pixel shader"};

// Rows 3 to 7 are the five options and have no names beyond the first, which puts kDontShow at 8
// and kRows at 12.
enum Row {
    kDisplay,
    kScreen,
    kResolution,
    kOption0,
    kDontShow = kOption0 + 5,
    kSettings,
    kOk,
    kCancel,
    kRows
};

std::vector<DisplayMode> ModesOf(const gpu::Runtime& runtime, std::uint32_t adapter) {
    std::vector<DisplayMode> modes;
    const std::uint32_t n = runtime.GetAdapterModeCount(adapter, gpu::fmt::X8R8G8B8);
    for (std::uint32_t i = 0; i < n; ++i) {
        gpu::DisplayMode m;
        // A mode that cannot be read is skipped, so a position in this list may differ from the
        // runtime's mode index.
        if (runtime.EnumAdapterModes(adapter, gpu::fmt::X8R8G8B8, i, &m) == gpu::kOk)
            modes.push_back({m.width, m.height, m.refreshRate, m.format});
    }
    return modes;
}

std::string RowText(const gpu::Runtime& runtime, int row, const Choice& c) {
    char buf[640];  // room for the longest adapter description
    switch (row) {
        case kDisplay: {
            gpu::AdapterIdentifier id{};
            // An adapter the runtime does not know shows an empty name.
            (void)runtime.GetAdapterIdentifier(c.adapter, 0, &id);
            std::snprintf(buf, sizeof buf, "Display %u: %s", c.adapter + 1, id.description.data());
            return buf;
        }
        case kScreen:
            return c.windowed ? "Screen: window" : "Screen: full screen";
        case kResolution:
            // Only the text changes for a window; c->mode keeps the full-screen resolution for
            // when the player switches back.
            if (c.windowed)
                return "Resolution: 800 x 600 (window)";
            std::snprintf(buf, sizeof buf, "Resolution: %u x %u  %u Hz", c.mode.width,
                          c.mode.height, c.mode.refreshRate);
            return buf;
        case kDontShow:
            return std::string("Do not show this again: ") + (c.dontShowAgain ? "yes" : "no");
        case kSettings:
            return "Settings...";
        case kOk:
            return "Start";
        case kCancel:
            return "Cancel";
        default:
            // Rows 3 to 7 must be the only ones to get here, as the index is not checked: row 4
            // gives index 1, "Hardware T&L".
            std::snprintf(buf, sizeof buf, "%s: %s", kOptionNames[row - kOption0],
                          (c.options & kOptionBits[row - kOption0]) ? "on" : "off");
            return buf;
    }
}

// step is 1 or -1 and matters only for the adapter and the resolution; the other rows toggle or
// act the same either way.
void Change(const gpu::Runtime& runtime, int row, int step, Choice* c, EventCallback event,
            SDL_Window* window) {
    switch (row) {
        case kDisplay:
            // The test prevents a modulo by zero. Adding the count first keeps the unsigned sum
            // from ending below zero: adapter 0 of 2 with step -1 gives (0 + 2 - 1) % 2 = 1.
            if (runtime.GetAdapterCount() > 0)
                c->adapter =
                    (c->adapter + runtime.GetAdapterCount() + step) % runtime.GetAdapterCount();
            break;
        case kScreen:
            c->windowed = !c->windowed;
            // Comes after the flip, since a choice that has just become full screen may not have a
            // mode yet.
            FillFullScreenMode(runtime, c);
            break;
        case kResolution: {
            const auto modes = ModesOf(runtime, c->adapter);
            if (modes.empty())
                break;
            auto it = std::find_if(modes.begin(), modes.end(), [&](const DisplayMode& m) {
                return m.width == c->mode.width && m.height == c->mode.height &&
                       m.refreshRate == c->mode.refreshRate;
            });
            // A mode missing from the list, perhaps kept from another adapter, counts as position
            // 0. With five modes, right then leads to entry 1 and left to (0 - 1 + 5) % 5 = 4.
            const long at = it == modes.end() ? 0 : (it - modes.begin());
            const long n = static_cast<long>(modes.size());
            c->mode = modes[static_cast<std::size_t>((at + step + n) % n)];
            break;
        }
        case kDontShow:
            c->dontShowAgain = !c->dontShowAgain;
            break;
        case kSettings:
            if (event)
                event(kEventSettings, window);
            break;
        default:
            // The range test makes left, right and space do nothing on the Start and Cancel rows.
            if (row >= kOption0 && row < kDontShow)
                c->options ^= kOptionBits[row - kOption0];
            break;
    }
}

}  // namespace

bool HasDisplay() {
    const std::string driver = os::GetEnvironment("SDL_VIDEODRIVER");
    if (driver == "dummy" || driver == "offscreen")
        return false;
    return !os::GetEnvironment("DISPLAY").empty() || !os::GetEnvironment("WAYLAND_DISPLAY").empty();
}

std::uint32_t CSdlChooser::Choose(const gpu::Runtime& runtime, const char* caption, Choice* c,
                                  EventCallback event) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return kOutcomeCancel;
    const int height = kTop * 2 + kRows * kRowHeight;
    SDL_Window* window = SDL_CreateWindow(caption ? caption : "", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, kWidth, height, 0);
    if (!window) {
        // SDL counts subsystem starts, so each successful one needs its own quit, on this path as
        // well.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return kOutcomeCancel;
    }
    font::FontRequest request;
    request.face = "IPAPGothic";
    request.height = 18;
    // May be null; the rows are then drawn without text, and the keys still work.
    const font::FontPtr text = font::CreateFont(request);

    // 0 means undecided; it is neither of the two outcomes.
    std::uint32_t outcome = 0;
    // Starting on this row lets Return accept the stored choice at once.
    int selected = kOk;
    while (outcome == 0) {
        // Fetched anew each pass because SDL may replace the surface, which makes an older pointer
        // invalid.
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s)
            break;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 24, 24, 32));
        for (int row = 0; row < kRows; ++row) {
            const SDL_Rect band{0, kTop + row * kRowHeight, kWidth, kRowHeight};
            if (row == selected)
                SDL_FillRect(s, &band, SDL_MapRGB(s->format, 60, 70, 120));
            if (!text)
                continue;
            const auto put = [&](std::int32_t x, std::int32_t y, std::uint8_t v) {
                // Pixels are written directly, without SDL's clipping, so a long row text must be
                // cut off here.
                if (x < 0 || y < 0 || x >= s->w || y >= s->h)
                    return;
                auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch +
                          x * s->format->BytesPerPixel;
                const std::uint32_t colour = SDL_MapRGB(s->format, v, v, v);
                // Keeps the larger pixel value, so a glyph pixel of value 0 leaves the row's
                // background instead of blackening it.
                if (s->format->BytesPerPixel == 4)
                    *reinterpret_cast<std::uint32_t*>(p) =
                        std::max(*reinterpret_cast<std::uint32_t*>(p), colour);
            };
            // Locked only around the direct pixel writes, so the next row's SDL_FillRect works on
            // an unlocked surface.
            SDL_LockSurface(s);
            font::RenderTextRun(*text, RowText(runtime, row, *c), kLeft, band.y + kRowHeight - 8,
                                put);
            SDL_UnlockSurface(s);
        }
        SDL_UpdateWindowSurface(window);

        SDL_Event e;
        if (!SDL_WaitEvent(&e))
            break;
        if (e.type == SDL_QUIT) {
            outcome = kOutcomeCancel;
        } else if (e.type == SDL_KEYDOWN) {
            switch (e.key.keysym.sym) {
                case SDLK_UP:
                    // Adding kRows - 1 steps back without going negative: row 0 leads to row 11.
                    selected = (selected + kRows - 1) % kRows;
                    break;
                case SDLK_DOWN:
                case SDLK_TAB:
                    selected = (selected + 1) % kRows;
                    break;
                case SDLK_LEFT:
                    Change(runtime, selected, -1, c, event, window);
                    break;
                case SDLK_RIGHT:
                case SDLK_SPACE:
                    Change(runtime, selected, 1, c, event, window);
                    break;
                case SDLK_RETURN:
                    if (selected == kOk)
                        outcome = kOutcomeOk;
                    else if (selected == kCancel)
                        outcome = kOutcomeCancel;
                    else
                        Change(runtime, selected, 1, c, event, window);
                    break;
                case SDLK_ESCAPE:
                    outcome = kOutcomeCancel;
                    break;
                default:
                    break;
            }
        }
    }
    // The surface belongs to the window and goes with it, so it is not freed separately.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // A loop left by a missing surface or a failed wait still has outcome 0 and counts as cancel.
    return outcome == 0 ? kOutcomeCancel : outcome;
}

}  // namespace talvenia::bootcfg
