// The main loop's frames, headless. The held logo: the program itself,
// started on the sample data, frozen on the frame that shows the logo, and
// that frame run through the frame step (task frame into the virtual
// screen, compose into the back buffer, present into a sink that shows
// nothing), beside pixman doing the same pixel work: the two colour and the
// two depth clears, the OVER of the 800x600 picture, the copy into the
// window and the conversion into the presenter's format. An empty frame:
// the event poll and the frame step around a task frame, compose and
// present that do nothing, beside SDL's own event pump with the same
// window and mouse queries.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ratios.h"
#include "app/AppGlobals.h"
#include "app/DefaultShell.h"
#include "app/FrameStep.h"
#include "app/MainLoop.h"
#include "app/SkipHost.h"
#include "app/StartUp.h"
#include "app/TaskHooks.h"
#include "engine/graphics/Graphics.h"
#include "fixtures/SampleData.h"
#include "fixtures/TempDir.h"
#include "platform/window/Window.h"

namespace talvenia::app {

namespace {

// The program's own services: a fixed 50 ms frame clock that stops once
// frozen (the logo then holds for ever), and the empty frame's stand-ins.
class CBenchShell : public CDefaultShell {
public:
    explicit CBenchShell(SRunOptions options) : CDefaultShell(std::move(options)) {}
    void Sleep(std::uint32_t ms) override {
        if (!frozen)
            CDefaultShell::Sleep(ms);
    }
    void BeginRender() override {
        if (!empty)
            CDefaultShell::BeginRender();
    }
    bool RunTaskFrame() override { return empty || CDefaultShell::RunTaskFrame(); }
    void Compose() override {
        if (!empty)
            CDefaultShell::Compose();
    }
    HRESULT Present() override { return empty ? S_OK : CDefaultShell::Present(); }

    bool frozen = false;
    bool empty = false;
};

// Takes each frame and shows it nowhere.
class NullSink : public gpu::PresentSink {
public:
    gpu::Result Show(gpu::WindowId, const gpu::PresentedImage& image, bool) override {
        benchmark::DoNotOptimize(image.pixels.data());
        return S_OK;
    }
};

// The frame of the headless run that shows the held logo (its golden
// picture is captured there too).
constexpr int kHeldLogoFrame = 70;

struct Program {
    Program() {
        const auto root = dir.path();
        std::filesystem::create_directories(root / "install");
        std::filesystem::create_directories(root / "run");
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        for (const char* v :
             {"TALVENIA_INSTALL_FOLDER", "TALVENIA_HD_FOLDER", "TALVENIA_CD_FOLDER"})
            ::setenv(v, (root / "install").c_str(), 1);
        fixtures::WriteSampleData((root / "install").string());
        if (!window::Initialise())
            return;
        InstallTaskAppHooks();
        InstallSkipStateHost();
        SRunOptions options;
        options.fixedFrameMs = 50;
        shell = std::make_unique<CBenchShell>(std::move(options));
        if (!StartUp({}, *shell))
            return;
        shell->InstallFirstTask();
        AppGlobals().AppStateFlags |= kAppStarted | kAppDeviceUsable;
        for (int frame = 0; frame < kHeldLogoFrame; ++frame)
            if (!Frame())
                return;
        shell->frozen = true;
        if (gpu::Device* device = g_Graphics.GetDevicePointer()) {
            device->SetPresentSink(std::make_shared<NullSink>());
            ready = true;
        }
    }

    // Waiting events first, then the frame, as the main loop does.
    bool Frame() {
        window::Event e;
        int code = 0;
        while (window::PeekEvent(&e))
            if (HandleEvent(e, *shell, &code))
                return false;
        if (MayRunFrame(*shell, false))
            return FrameStep(*shell);
        return true;
    }

    // The program ends as when its window closes.
    ~Program() {
        if (shell != nullptr && AppGlobals().MainWindow != nullptr)
            DestroyMainWindow(*shell);
        shell.reset();
        window::Terminate();
    }

    fixtures::TempDir dir;
    std::unique_ptr<CBenchShell> shell;
    bool ready = false;
};

Program& TheProgram() {
    static Program program;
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
    // The logo is a picture, not one colour.
    else if (std::adjacent_find(shown.pixels.begin(), shown.pixels.end(), std::not_equal_to<>()) ==
             shown.pixels.end())
        state.SkipWithError("the frame shows no picture");
}
BENCHMARK(HeldLogoFrame_Project)->Unit(benchmark::kMicrosecond);

// The same pixels by pixman: the virtual screen's colour and depth clear,
// the picture OVER it, the back buffer's clears, the screen copied into the
// 800x600 window and converted into the presenter's a8r8g8b8.
void HeldLogoFrame_Pixman(benchmark::State& state) {
    constexpr int kW = 800, kH = 600;
    std::vector<std::uint32_t> picture(kW * kH), screen(kW * kH), window(kW * kH), shown(kW * kH),
        screenDepth(kW * kH / 2), windowDepth(kW * kH / 2);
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
    return talvenia::bench::RunPaired(argc, argv, {"HeldLogoFrame_Project"});
}
