// The bloom over an 800x600 frame on the software device (the reduction to
// 256x256, the square, the blur of radius 1 and 4, the doubling and the two
// full-screen layers), beside pixman doing the same composites over the same
// sizes: a nearest reduction, OVER, MULTIPLY and ADD at 256x256, 2 x (r + 1)
// masked OVERs a blur direction, and two bilinear enlargements over the
// frame. Both sides work on their frame again and again (the glow piles up;
// the cost does not depend on the pixels). The ratio ours / pixman is
// printed at the end.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "Ratios.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/render3d/RenderUtilities.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSize = static_cast<int>(kBloomTextureSize);
constexpr std::uint32_t kAddAlpha = 200;
constexpr std::uint32_t kBaseAlpha = 96;

// The program's graphics object with the software rasteriser, the two bloom
// textures and a dark frame with bright squares.
struct Ours {
    Ours() {
        gpu::PresentParams p;
        p.backBufferWidth = kWidth;
        p.backBufferHeight = kHeight;
        p.backBufferFormat = gpu::fmt::X8R8G8B8;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ok = Succeeded(g_Graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                                         gpu::createflag::SoftwareVertexProcessing, &p,
                                         gpu::fmt::X8R8G8B8, gpu::fmt::A8R8G8B8, 1, kWidth, kHeight,
                                         kWidth, kHeight, false));
        if (!ok)
            return;
        device = g_Graphics.GetDevicePointer();
        device->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ok = Succeeded(SLGCreateBloomTextures(&g_Graphics, &a, &b)) && DrawFrame();
    }
    ~Ours() {
        if (a != nullptr)
            g_Graphics.DeleteTexture(a);
        if (b != nullptr)
            g_Graphics.DeleteTexture(b);
        g_Graphics.Release();
    }
    Ours(const Ours&) = delete;
    Ours& operator=(const Ours&) = delete;

    bool DrawFrame() {
        if (device->BeginScene() != gpu::kOk)
            return false;
        (void)device->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                            0xFF102040, 1.0f, 0);
        CMMPlane plane;
        if (Failed(plane.Begin(device)))
            return false;
        plane.SetQuadDiffuseAll(0xFFFFF0C0);
        for (int i = 0; i < 4; ++i)
            (void)plane.Blt({100 + 160 * i, 150 + 60 * i, 220 + 160 * i, 270 + 60 * i}, nullptr,
                            nullptr, 1, 1, 0);
        plane.End();
        return device->EndScene() == gpu::kOk;
    }

    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    int window = 0;
    gpu::Device* device = nullptr;
    CVTexture* a = nullptr;
    CVTexture* b = nullptr;
    bool ok = false;
};

Ours& TheOurs() {
    static Ours ours;
    return ours;
}

// changed: a corner pixel of the frame takes another colour before each
// bloom, so that the blur runs every time (an unchanged frame puts back the
// last blur).
void RunOurs(benchmark::State& state, std::uint32_t radius, bool changed = true) {
    Ours& ours = TheOurs();
    if (!ours.ok) {
        state.SkipWithError("the graphics object did not start");
        return;
    }
    std::uint32_t colour = 0;
    for (auto _ : state) {
        if (changed) {
            const gpu::Rect corner{0, 0, 4, 4};
            (void)ours.device->BeginScene();
            (void)ours.device->Clear(1, &corner, gpu::clearflag::Target, 0xFF000000 | ++colour,
                                     1.0f, 0);
            (void)ours.device->EndScene();
        }
        if (SLGRenderBloom(ours.device, ours.a, ours.b, radius, kAddAlpha, kBaseAlpha) != S_FALSE) {
            state.SkipWithError("the bloom failed");
            return;
        }
    }
}

pixman_fixed_t Fixed(double v) {
    return pixman_double_to_fixed(v);
}

// dst = M x src: the source rectangle (x0, y0, w, h) over the whole target.
pixman_transform_t Stretch(double x0, double y0, double w, double h, double toW, double toH) {
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = Fixed(w / toW);
    t.matrix[0][2] = Fixed(x0);
    t.matrix[1][1] = Fixed(h / toH);
    t.matrix[1][2] = Fixed(y0);
    return t;
}

// The same frame, textures and steps as the bloom, in pixman.
struct Reference {
    Reference()
        : screenBits(static_cast<std::size_t>(kWidth) * kHeight, 0xFF102040),
          aBits(static_cast<std::size_t>(kSize) * kSize, 0xFF000000),
          bBits(static_cast<std::size_t>(kSize) * kSize, 0xFF000000) {
        for (int i = 0; i < 4; ++i)
            for (int y = 150 + 60 * i; y < 270 + 60 * i; ++y)
                for (int x = 100 + 160 * i; x < 220 + 160 * i; ++x)
                    screenBits[static_cast<std::size_t>(y) * kWidth + x] = 0xFFFFF0C0;
        screen = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, screenBits.data(),
                                          kWidth * 4);
        // A second view of the frame, read through the reduction's transform.
        reduced = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, screenBits.data(),
                                           kWidth * 4);
        const pixman_transform_t down = Stretch(0, 0, kWidth, kHeight, kSize, kSize);
        pixman_image_set_transform(reduced, &down);
        pixman_image_set_filter(reduced, PIXMAN_FILTER_NEAREST, nullptr, 0);
        a = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, aBits.data(), kSize * 4);
        b = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, bBits.data(), kSize * 4);
        // Views of A and B enlarged over the screen, bilinear.
        aUp = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, aBits.data(), kSize * 4);
        const pixman_transform_t upA = Stretch(0, 0, kSize, kSize, kWidth, kHeight);
        pixman_image_set_transform(aUp, &upA);
        pixman_image_set_filter(aUp, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        bUp = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, bBits.data(), kSize * 4);
        const pixman_transform_t upB = Stretch(2, 2, kSize - 2, kSize - 2, kWidth, kHeight);
        pixman_image_set_transform(bUp, &upB);
        pixman_image_set_filter(bUp, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        const auto solid = [](std::uint32_t alpha) {
            const pixman_color_t c{0, 0, 0, static_cast<std::uint16_t>(alpha * 0x101)};
            return pixman_image_create_solid_fill(&c);
        };
        alpha64 = solid(64);
        alpha32 = solid(32);
        base = solid(kBaseAlpha);
        add = solid(kAddAlpha * 255 >> 8);
    }
    ~Reference() {
        for (pixman_image_t* image : {screen, reduced, a, b, aUp, bUp, alpha64, alpha32, base, add})
            pixman_image_unref(image);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    void Blur(pixman_image_t* from, pixman_image_t* to, std::uint32_t radius, bool vertical) {
        for (auto k = static_cast<int>(radius) + 1; k >= 1; --k) {
            pixman_image_composite32(PIXMAN_OP_OVER, from, alpha64, to, 0, 0, 0, 0,
                                     vertical ? 0 : -k, vertical ? -k : 0, kSize, kSize);
            pixman_image_composite32(PIXMAN_OP_OVER, from, alpha32, to, 0, 0, 0, 0,
                                     vertical ? 0 : k, vertical ? k : 0, kSize, kSize);
        }
    }
    void Run(std::uint32_t radius) {
        pixman_image_composite32(PIXMAN_OP_SRC, reduced, nullptr, a, 0, 0, 0, 0, 0, 0, kSize,
                                 kSize);
        const pixman_color_t grey{0x4040, 0x4040, 0x4040, 0xFFFF};
        const pixman_box32_t all{0, 0, kSize, kSize};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, b, &grey, 1, &all);
        pixman_image_composite32(PIXMAN_OP_OVER, a, nullptr, b, 0, 0, 0, 0, 0, 0, kSize, kSize);
        pixman_image_composite32(PIXMAN_OP_MULTIPLY, a, nullptr, b, 0, 0, 0, 0, 0, 0, kSize, kSize);
        pixman_image_composite32(PIXMAN_OP_OVER, b, nullptr, a, 0, 0, 0, 0, 0, 0, kSize, kSize);
        Blur(a, b, radius, false);
        Blur(b, a, radius, true);
        pixman_image_composite32(PIXMAN_OP_OVER, a, nullptr, b, 0, 0, 0, 0, 0, 0, kSize, kSize);
        pixman_image_composite32(PIXMAN_OP_ADD, a, nullptr, b, 0, 0, 0, 0, 0, 0, kSize, kSize);
        pixman_image_composite32(PIXMAN_OP_OVER, aUp, base, screen, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        pixman_image_composite32(PIXMAN_OP_ADD, bUp, add, screen, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
    }

    std::vector<std::uint32_t> screenBits, aBits, bBits;
    pixman_image_t* screen = nullptr;
    pixman_image_t* reduced = nullptr;
    pixman_image_t* a = nullptr;
    pixman_image_t* b = nullptr;
    pixman_image_t* aUp = nullptr;
    pixman_image_t* bUp = nullptr;
    pixman_image_t* alpha64 = nullptr;
    pixman_image_t* alpha32 = nullptr;
    pixman_image_t* base = nullptr;
    pixman_image_t* add = nullptr;
};

void RunPixman(benchmark::State& state, std::uint32_t radius) {
    static Reference reference;
    for (auto _ : state) {
        reference.Run(radius);
        benchmark::DoNotOptimize(reference.screenBits.data());
    }
}

// A case a radius: the pairing goes by the name before the last '_'.
void BloomRadius1_Project(benchmark::State& state) {
    RunOurs(state, 1);
}
BENCHMARK(BloomRadius1_Project)->Unit(benchmark::kMillisecond);
void BloomRadius1_Pixman(benchmark::State& state) {
    RunPixman(state, 1);
}
BENCHMARK(BloomRadius1_Pixman)->Unit(benchmark::kMillisecond);
void BloomRadius4_Project(benchmark::State& state) {
    RunOurs(state, 4);
}
BENCHMARK(BloomRadius4_Project)->Unit(benchmark::kMillisecond);
void BloomRadius4_Pixman(benchmark::State& state) {
    RunPixman(state, 4);
}
BENCHMARK(BloomRadius4_Pixman)->Unit(benchmark::kMillisecond);
// The same frame again and again: its blur put back (no pairing).
void BloomUnchanged_Project(benchmark::State& state) {
    RunOurs(state, 4, false);
}
BENCHMARK(BloomUnchanged_Project)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvenia::engine

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}
