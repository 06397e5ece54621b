// The main loop's frames, headless. The held logo: the program itself,
// started on the sample data, frozen on the frame that shows the logo, and
// that frame run through the frame step (task frame into the virtual
// screen, compose into the back buffer, present through the SDL presenter
// on the dummy video driver), beside pixman doing the same pixel work: the
// two colour and the two depth clears, the OVER of the 800x600 picture, the
// copy into the window and the conversion into the presenter's format, and
// the rows that changed copied into the presenter's texture. An empty frame:
// the event poll and the frame step around a task frame, compose and
// present that do nothing, beside SDL's own event pump with the same
// window and mouse queries.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFrames.h"
#include "Ratios.h"

namespace talvenia::app {

namespace {

using benchrun::Program;

// The frame of the headless run that shows the held logo (its golden
// picture is captured there too).
constexpr int kHeldLogoFrame = 70;

Program& TheProgram() {
    static Program program(kHeldLogoFrame);
    return program;
}

void HeldLogoFrame_Project(benchmark::State& state) {
    Program& p = TheProgram();
    if (!p.ready) {
        state.SkipWithError("the program did not reach the held logo");
        return;
    }
    const std::uint64_t before = g_Graphics.GetDevicePointer()->LastPresented().frame;
    for (auto _ : state)
        if (!p.Frame())
            state.SkipWithError("the program ended");
    const gpu::PresentedImage shown = g_Graphics.GetDevicePointer()->LastPresented();
    if (shown.frame == before)
        state.SkipWithError("no frame was presented");
    else if (!p.DiffersFrom("app/run_logo_held").empty())
        state.SkipWithError("the frame is no longer the headless run's");
}
BENCHMARK(HeldLogoFrame_Project)->Unit(benchmark::kMicrosecond);

// The same pixels by pixman: the virtual screen's colour and depth clear,
// the picture OVER it, the back buffer's clears, the screen copied into the
// 800x600 window, converted into the presenter's a8r8g8b8 and its changed
// rows copied into its texture (none after the first frame: the picture
// holds still, as the program's does).
void HeldLogoFrame_Pixman(benchmark::State& state) {
    constexpr int kW = 800, kH = 600;
    std::vector<std::uint32_t> picture(kW * kH), screen(kW * kH), window(kW * kH), shown(kW * kH),
        texture(kW * kH), screenDepth(kW * kH / 2), windowDepth(kW * kH / 2);
    for (int i = 0; i < kW * kH; ++i)
        picture[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    auto image = [](pixman_format_code_t f, std::vector<std::uint32_t>& px) {
        return pixman_image_create_bits(f, kW, kH, px.data(), kW * 4);
    };
    pixman_image_t* pic = image(PIXMAN_a8r8g8b8, picture);
    pixman_image_t* scr = image(PIXMAN_x8r8g8b8, screen);
    pixman_image_t* win = image(PIXMAN_x8r8g8b8, window);
    pixman_image_t* out = image(PIXMAN_a8r8g8b8, shown);
    for (auto _ : state) {
        pixman_fill(screen.data(), kW, 32, 0, 0, kW, kH, 0);
        pixman_fill(screenDepth.data(), kW / 2, 16, 0, 0, kW, kH, 0xFFFF);
        pixman_image_composite32(PIXMAN_OP_OVER, pic, nullptr, scr, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_fill(window.data(), kW, 32, 0, 0, kW, kH, 0);
        pixman_fill(windowDepth.data(), kW / 2, 16, 0, 0, kW, kH, 0xFFFF);
        pixman_image_composite32(PIXMAN_OP_SRC, scr, nullptr, win, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(PIXMAN_OP_SRC, win, nullptr, out, 0, 0, 0, 0, 0, 0, kW, kH);
        benchrun::CopyChangedRows(texture.data(), shown.data(), kW, kH);
        benchmark::ClobberMemory();
    }
    for (pixman_image_t* i : {pic, scr, win, out})
        pixman_image_unref(i);
}
BENCHMARK(HeldLogoFrame_Pixman)->Unit(benchmark::kMicrosecond);

void EmptyFrame_Project(benchmark::State& state) {
    Program& p = TheProgram();
    if (!p.ready) {
        state.SkipWithError("the program did not start");
        return;
    }
    p.shell->empty = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Frame());
    p.shell->empty = false;
}
BENCHMARK(EmptyFrame_Project);

void EmptyFrame_SdlPump(benchmark::State& state) {
    TheProgram();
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
BENCHMARK(EmptyFrame_SdlPump);

}  // namespace

}  // namespace talvenia::app

int main(int argc, char** argv) {
    if (!talvenia::app::benchrun::CheckFrame(talvenia::app::TheProgram(), "app/run_logo_held"))
        return 1;
    return talvenia::bench::RunPaired(argc, argv, {"HeldLogoFrame_Project"});
}
