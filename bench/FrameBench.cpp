// The cost of an empty frame of the main loop, headless: the event poll,
// the frame step with nothing to run and no sleep, beside SDL's own event
// pump with the same window and mouse queries.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "app/AppGlobals.h"
#include "app/DefaultShell.h"
#include "app/FrameStep.h"
#include "platform/window/Window.h"

namespace talvenia::app {

namespace {

// The default services with the pacing sleep taken out.
class CNoSleepShell : public CDefaultShell {
public:
    void Sleep(std::uint32_t) override {}
};

struct WindowSystem {
    WindowSystem() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        window::Initialise();
        MainWindow = window::CreateMainWindow("Talvenia", 800, 600);
        AppStateFlags = kAppRunnable;
        Active = true;
    }
};

void EnsureWindow() {
    static WindowSystem system;
}

void BM_EmptyFrame(benchmark::State& state) {
    EnsureWindow();
    CNoSleepShell shell;
    window::Event e;
    for (auto _ : state) {
        while (window::PeekEvent(&e)) {
        }
        if (MayRunFrame(shell, false))
            benchmark::DoNotOptimize(FrameStep(shell));
    }
}
BENCHMARK(BM_EmptyFrame);

void BM_SdlPumpAndWindowState(benchmark::State& state) {
    EnsureWindow();
    SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 800, 600, 0);
    SDL_Event e;
    for (auto _ : state) {
        while (SDL_PollEvent(&e)) {
        }
        SDL_Point p;
        SDL_GetGlobalMouseState(&p.x, &p.y);
        benchmark::DoNotOptimize(SDL_GetWindowFlags(w));
        benchmark::DoNotOptimize(p);
    }
    SDL_DestroyWindow(w);
}
BENCHMARK(BM_SdlPumpAndWindowState);

}  // namespace

}  // namespace talvenia::app

BENCHMARK_MAIN();
