// A story-like frame on the software device beside pixman compositing the
// same layers, in the same run: an 800x600 background and three 400x600
// alpha bust-ups as scene objects (composed into their atlas once, drawn
// every frame by the task controller), an 800x150 window panel by
// DrawSprite and 100 alpha sprites of 24x24 in one CGsSprite, all into the
// 800x600 virtual screen. pixman copies the background (SRC) and lays the
// rest over it (OVER), premultiplied and, as a second reference, with
// straight alpha as a mask. The ratios ours / pixman and our frame's CPU
// time are printed at the end.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../fuzz/FuzzTaskServices.h"
#include "Ratios.h"
#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/Manager.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/draw2d/Sprite.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "platform/gpu/Runtime.h"
#include "platform/os/Process.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine::AdvObject;

constexpr int kW = 800, kH = 600;
constexpr int kBustupW = 400;
constexpr int kPanelH = 150;
constexpr int kSprite = 24;
constexpr int kSprites = 100;
constexpr std::int32_t kBustupX[3] = {0, 200, 400};

// The layers' pixels, 0xAARRGGBB with straight alpha.
std::uint32_t BackgroundPixel(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 255 / (kW - 1)) << 16 |
           static_cast<std::uint32_t>(y * 255 / (kH - 1)) << 8 | ((x ^ y) & 0xFF);
}
std::uint32_t BustupPixel(int k, int x, int y) {
    const double dx = (x - 200.0) / 190, dy = (y - 320.0) / 280;
    const double edge = (1.0 - (dx * dx + dy * dy)) * 100;
    const auto a = static_cast<std::uint32_t>(edge <= 0 ? 0 : edge >= 16 ? 255 : edge * 255 / 16);
    return a << 24 | (0x604020u << (8 * k) & 0xFFFFFFu) | static_cast<std::uint32_t>(y & 0x3F);
}
std::uint32_t PanelPixel(int x, int y) {
    return 0xB0000000u | static_cast<std::uint32_t>(0x20 + y) << 8 | (0x40 + (x & 0x7F));
}
std::uint32_t SpritePixel(int x, int y) {
    const int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
    return (d < 144 ? 0xFF000000u : 0x00000000u) | 0xFFE080u;
}
// Where sprite i is drawn.
int SpriteX(int i) {
    return 20 + (i % 20) * 38;
}
int SpriteY(int i) {
    return 40 + (i / 20) * 80;
}

template <class F>
void Paint(gpu::Texture* texture, int width, int height, F pixel) {
    gpu::Surface& s = texture->LevelSurface(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixel(x, y);
            std::memcpy(s.Bits() + y * s.Pitch() + 4 * x, &v, 4);
        }
}

// pixman takes premultiplied alpha.
std::uint32_t Premultiply(std::uint32_t v) {
    const std::uint32_t a = v >> 24;
    auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | channel(v >> 16 & 0xFF) << 16 | channel(v >> 8 & 0xFF) << 8 |
           channel(v & 0xFF);
}

// The program's graphics object on the software device, a headless task
// controller, the live manager with an atlas, the four scene objects, the
// panel and the sprite batch, drawing into the virtual screen.
struct StoryFrame {
    StoryFrame() {
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        SetMainThreadId(os::GetCurrentThreadId());
        SetTaskAppHooks(&hooks);
        ok = g_Graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                               gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::X8R8G8B8,
                               gpu::fmt::A8R8G8B8, 0, kW, kH, kW, kH, false) == S_OK &&
             screen.Create(g_Graphics.GetDevicePointer(), kW, kH) == S_OK &&
             screen.BeginRender() == S_OK && controller.Init(&input, &device);
        SetTaskController(&controller);
        if (ok)
            GetRootTask()->SetMoveFunc(NullMove, nullptr);
        ok = ok && manager.Initialize(kW, kH, &controller, &g_Graphics, 10) == S_OK &&
             atlas.Setup(&g_Graphics, 512, 2, 4) == S_OK && manager.SetImageBuffer(&atlas);
        ok = ok && AddObject(1, 0, 0, kW, [](int x, int y) { return BackgroundPixel(x, y); });
        for (int k = 0; ok && k < 3; ++k)
            ok = AddObject(11 + k, 0x10, kBustupX[k], kBustupW,
                           [k](int x, int y) { return BustupPixel(k, x, y); });
        ok = ok && g_Graphics.CreateTexture(&panel, 1024, 1, 0, false, "panel") == S_OK &&
             g_Graphics.CreateTexture(&spriteTexture, 32, 1, 0, false, "sprite") == S_OK &&
             sprites.Create(kSprites) == S_OK && sprites.SetBlendMode(0) == S_OK;
        if (!ok)
            return;
        Paint(panel->GetD3DTexture(), kW, kPanelH, PanelPixel);
        Paint(spriteTexture->GetD3DTexture(), kSprite, kSprite, SpritePixel);
        // New tasks draw from their second frame on, composing the objects
        // into the atlas then.
        ok = Run() && Run();
    }
    ~StoryFrame() {
        manager.Reset();
        atlas.Release();
        sprites.Destroy();
        controller.Clear();
        SetTaskController(nullptr);
        SetTaskAppHooks(nullptr);
        (void)screen.EndRender();  // the bench's screen; nothing follows it
        (void)screen.Release();
        g_Graphics.Release();
    }

    // A blank image of the object's size, painted; its task draws it.
    template <class F>
    bool AddObject(std::uint32_t id, std::uint32_t layer, std::int32_t x, std::int32_t width,
                   F pixel) {
        CObject* o = manager.CreateObject(id, id, layer, "bench");
        if (o == nullptr || !o->SetSize(width, kH))
            return false;
        o->SetPosition(x, 0);
        o->SetImage(60000000, false);
        if (Failed(o->Update(0)))
            return false;
        Paint(o->MutableImage().GetD3DTexture(), width, kH, pixel);
        o->AddDirtyRect(nullptr);
        return true;
    }

    // One frame: the objects by the task controller, then the panel and the
    // sprites.
    bool Run() {
        if (!controller.RunFrame() || Failed(g_Graphics.BeginScene()))
            return false;
        const gpu::Rect panelSource{0, 0, kW, kPanelH};
        bool drawn = Succeeded(draw2d::DrawSprite(&g_Graphics, nullptr, 0, kH - kPanelH, panel,
                                                  &panelSource, 0, 0, 1, 1, 0, 0xFFFFFF, 255, 0));
        const gpu::Rect spriteSource{0, 0, kSprite, kSprite};
        // A drawn batch lets go of its texture and quads.
        drawn = drawn && Succeeded(sprites.SetTexture(spriteTexture));
        for (int i = 0; i < kSprites; ++i)
            drawn = drawn && Succeeded(sprites.AddQuad(SpriteX(i), SpriteY(i), &spriteSource, 255));
        drawn = drawn && Succeeded(sprites.Draw(&g_Graphics, nullptr));
        (void)g_Graphics.EndScene();  // on the device thread
        return drawn;
    }

    gpu::Runtime runtime{{gpu::MakeTestDisplay("Bench")}};
    int window = 0;
    CVFS screen;
    fuzztask::CQuietDevice device;
    fuzztask::CQuietInput input;
    fuzztask::CQuietHooks hooks;
    CTaskController controller;
    CManager manager;
    CImageBuffer atlas;
    CVTexture* panel = nullptr;
    CVTexture* spriteTexture = nullptr;
    CGsSprite sprites;
    bool ok = false;
};

void StoryFrame_Project(benchmark::State& state) {
    StoryFrame frame;
    if (!frame.ok) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        if (!frame.Run())
            state.SkipWithError("frame failed");
}

// One layer for pixman: premultiplied a8r8g8b8, or, straight, its colours
// as x8r8g8b8 under its alpha as an a8 mask (the very pixel work of a
// blended texture with straight alpha).
struct PixmanLayer {
    template <class F>
    PixmanLayer(int width, int height, bool straight, F pixel)
        : pixels(std::size_t(width) * height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = pixel(x, y);
                pixels[std::size_t(y) * width + x] = straight ? v : Premultiply(v);
            }
        image = pixman_image_create_bits(straight ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, width,
                                         height, pixels.data(), width * 4);
        if (straight) {
            pixman_image_t* alpha =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels.data(), width * 4);
            mask = pixman_image_create_bits(PIXMAN_a8, width, height, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_SRC, alpha, nullptr, mask, 0, 0, 0, 0, 0, 0, width,
                                     height);
            pixman_image_unref(alpha);
        }
    }
    ~PixmanLayer() {
        if (mask != nullptr)
            pixman_image_unref(mask);
        pixman_image_unref(image);
    }
    PixmanLayer(const PixmanLayer&) = delete;
    PixmanLayer& operator=(const PixmanLayer&) = delete;
    void Over(pixman_image_t* screen, int x, int y, int width, int height) const {
        pixman_image_composite32(PIXMAN_OP_OVER, image, mask, screen, 0, 0, 0, 0, x, y, width,
                                 height);
    }
    std::vector<std::uint32_t> pixels;
    pixman_image_t* image = nullptr;
    pixman_image_t* mask = nullptr;
};

void PixmanFrame(benchmark::State& state, bool straight) {
    std::vector<std::uint32_t> screenPixels(std::size_t(kW) * kH);
    pixman_image_t* screen =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, screenPixels.data(), kW * 4);
    const PixmanLayer background(kW, kH, false, BackgroundPixel);
    std::vector<std::unique_ptr<PixmanLayer>> bustups;
    for (int k = 0; k < 3; ++k)
        bustups.push_back(std::make_unique<PixmanLayer>(
            kBustupW, kH, straight, [k](int x, int y) { return BustupPixel(k, x, y); }));
    const PixmanLayer panel(kW, kPanelH, straight, PanelPixel);
    const PixmanLayer sprite(kSprite, kSprite, straight, SpritePixel);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, background.image, nullptr, screen, 0, 0, 0, 0, 0, 0,
                                 kW, kH);
        for (int k = 0; k < 3; ++k)
            bustups[k]->Over(screen, kBustupX[k], 0, kBustupW, kH);
        panel.Over(screen, 0, kH - kPanelH, kW, kPanelH);
        for (int i = 0; i < kSprites; ++i)
            sprite.Over(screen, SpriteX(i), SpriteY(i), kSprite, kSprite);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(screen);
}

void StoryFrame_Pixman(benchmark::State& state) {
    PixmanFrame(state, false);
}

void StoryFrame_PixmanStraight(benchmark::State& state) {
    PixmanFrame(state, true);
}

}  // namespace

BENCHMARK(StoryFrame_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(StoryFrame_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(StoryFrame_PixmanStraight)->Unit(benchmark::kMillisecond);

}  // namespace talvenia::engine

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::engine;

int main(int argc, char** argv) {
    return bench::RunPaired(argc, argv, {"StoryFrame_Project"});
}
