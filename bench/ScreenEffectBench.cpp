// The two heaviest screen-effect draws beside pixman doing the same
// composites in the same run: smoothing level 10 (two screen copies and
// forty full-screen copies OVER at +-i x distance with the smoothing
// alphas) and the focus-line blur (a screen copy and six copies scaled
// about the centre, bilinear, with the blur alphas). The ratios ours /
// pixman are printed at the end.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Ratios.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/save/SystemInf.h"
#include "engine/screenfx/FocusLine.h"
#include "engine/screenfx/ScreenEffects.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine;

constexpr int kW = 800, kH = 600;

// A linear congruential sequence from a fixed seed, with 32-bit wraparound, so every call yields
// the same pixels and both halves of a pair start from the same screen.
std::vector<std::uint32_t> Noise() {
    std::vector<std::uint32_t> p(std::size_t{kW} * kH);
    std::uint32_t x = 99;
    for (auto& v : p) {
        x = x * 1103515245 + 12345;
        // Forces alpha to 255; only the colour bits vary.
        v = x | 0xFF000000u;
    }
    return p;
}

// The program's graphics object on the software device, with the screen
// copy texture, inside a scene.
struct Scene {
    Scene() {
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        // The && chain fixes the order: device, then copy texture, then open scene. The first
        // failure skips the later steps and leaves ok false, which the benchmarks test before
        // their loops.
        ok = g_Graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                               gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::X8R8G8B8,
                               gpu::fmt::A8R8G8B8, 0, kW, kH, kW, kH, false) == S_OK &&
             CreateScreenCopyTexture() == S_OK && g_Graphics.BeginScene() == S_OK;
        g_SystemInf.SetHeavyEffects(1);
        gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        const std::vector<std::uint32_t> noise = Noise();
        // Copies row by row because the surface's pitch may exceed the 3200 bytes of one row of
        // noise.
        for (int y = 0; ok && y < kH; ++y)
            std::memcpy(s.Bits() + y * s.Pitch(), &noise[std::size_t{kW} * y], kW * 4);
    }
    // Runs before the members are destroyed, so runtime still exists while the device is released.
    ~Scene() {
        (void)g_Graphics.EndScene();  // the bench's scene; nothing follows it
        DeleteScreenCopyTexture();
        g_Graphics.Release();
    }
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Bench")}};
    int window = 0;
    bool ok = false;
};

// pixman's side: the screen, its copy and a solid mask per alpha.
struct PixmanScene {
    // The images borrow the vectors' storage instead of copying it, so neither vector may be
    // resized while they live. The vectors are declared first and are therefore filled before
    // their data pointers are taken here.
    PixmanScene() : screen(Noise()), copy(screen.size()) {
        dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, screen.data(), kW * 4);
        src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, copy.data(), kW * 4);
    }
    ~PixmanScene() {
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }
    // Reads the x8r8g8b8 screen as opaque, so the copy's alpha is 255 and the blend strength comes
    // from the mask alone.
    void Copy() {
        pixman_image_composite32(PIXMAN_OP_SRC, dst, nullptr, src, 0, 0, 0, 0, 0, 0, kW, kH);
    }
    // The caller owns the returned image and must unref it.
    static pixman_image_t* Alpha(std::uint16_t a) {
        // Multiplying by 257 widens 8 bits to pixman's 16: 128 becomes 32896 (0x8080) and 255
        // becomes 65535.
        const pixman_color_t c{0, 0, 0, static_cast<std::uint16_t>(a * 257)};
        return pixman_image_create_solid_fill(&c);
    }
    std::vector<std::uint32_t> screen, copy;
    pixman_image_t* dst;
    pixman_image_t* src;
};

void Smooth10_Project(benchmark::State& state) {
    // Declared before smooth and so destroyed after it, which keeps the device alive through
    // smooth's destructor. Set-up stays outside the timed loop.
    Scene scene;
    CSmooth smooth;
    if (!scene.ok || Failed(smooth.SetLevel(10))) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        if (Failed(smooth.Render(2, 255)))
            state.SkipWithError("render failed");
}

void Smooth10_Pixman(benchmark::State& state) {
    PixmanScene p;
    std::vector<pixman_image_t*> masks;
    for (std::uint32_t k = 0; k < 20; ++k)
        masks.push_back(PixmanScene::Alpha(CSmooth::CopyAlpha(10, k, 255)));
    for (auto _ : state) {
        // Pass 0 shifts horizontally, pass 1 vertically. Each takes a fresh copy first, so the
        // second pass smooths the result of the first, while the twenty blends within a pass all
        // read the same unchanging source.
        for (int pass = 0; pass < 2; ++pass) {
            p.Copy();
            for (int i = 1; i <= 10; ++i)
                for (int side : {1, -1}) {
                    // The 2 matches the distance given to Render in the other half; i = 10 gives
                    // offsets of +20 and -20.
                    const int d = side * 2 * i;
                    // Positive sides take even masks and negative sides odd ones: i = 1 uses 0 and
                    // 1, i = 10 uses 18 and 19.
                    const int k = 2 * (i - 1) + (side < 0);
                    pixman_image_composite32(PIXMAN_OP_OVER, p.src, masks[k], p.dst, 0, 0, 0, 0,
                                             pass ? 0 : d, pass ? d : 0, kW, kH);
                }
        }
        benchmark::ClobberMemory();
    }
    for (pixman_image_t* m : masks)
        pixman_image_unref(m);
}

void FocusBlur_Project(benchmark::State& state) {
    Scene scene;
    CFocusLine lines;
    // The middle of the 800x600 screen, the same point the pixman half scales about.
    const SFocusPoint centre{400, 300};
    if (!scene.ok || Failed(lines.SetCapacity(1)) || Failed(lines.SetCentre(&centre)) ||
        Failed(lines.SetFlags(1)) || Failed(lines.SetBlurStrength(128))) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        if (Failed(lines.Draw()))
            state.SkipWithError("draw failed");
}

void FocusBlur_Pixman(benchmark::State& state) {
    PixmanScene p;
    pixman_image_set_filter(p.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    std::vector<pixman_image_t*> masks;
    for (std::uint32_t k = 0; k < 6; ++k)
        masks.push_back(PixmanScene::Alpha(CFocusLine::BlurAlpha(128, k)));
    for (auto _ : state) {
        p.Copy();
        int k = 0;
        for (int j = 1; j <= 3; ++j)
            for (int sign : {-1, 1}) {
                // Runs 0.99, 1.01, 0.98, 1.02, 0.97, 1.03, taking masks 0 to 5 in that order.
                const double scale = 1.0 + sign * j / 100.0;
                // Destination to source: about the centre, by 1 / scale.
                pixman_transform_t t;
                pixman_transform_init_identity(&t);
                // Each call appends its step after the earlier ones, so the centre moves to the
                // origin, the scale applies, and the centre moves back. At scale 1.03, x = 800
                // samples the source near 788; at 0.97, x = 0 samples near -12, outside the
                // source, which pixman treats as transparent by default.
                pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(-400),
                                           pixman_int_to_fixed(-300));
                pixman_transform_scale(&t, nullptr, pixman_double_to_fixed(1.0 / scale),
                                       pixman_double_to_fixed(1.0 / scale));
                pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(400),
                                           pixman_int_to_fixed(300));
                pixman_image_set_transform(p.src, &t);
                pixman_image_composite32(PIXMAN_OP_OVER, p.src, masks[k++], p.dst, 0, 0, 0, 0, 0, 0,
                                         kW, kH);
            }
        // Drops the last 1.03 scale so that it does not carry over into the next iteration.
        pixman_image_set_transform(p.src, nullptr);
        benchmark::ClobberMemory();
    }
    for (pixman_image_t* m : masks)
        pixman_image_unref(m);
}

}  // namespace

// Each _Project function builds and releases the global graphics object itself, so these must not
// run concurrently.
BENCHMARK(Smooth10_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Smooth10_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(FocusBlur_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(FocusBlur_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace talvenia::engine

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::engine;

int main(int argc, char** argv) {
    return bench::RunPaired(argc, argv);
}
