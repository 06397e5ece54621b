// The rasteriser's hot draws beside pixman doing the same work in the same
// run: a full-screen alpha-blended quad (pixman OVER, plain and masked, see
// AlphaMask), the 800x600 screen scaled bilinearly to 1440x1080 (pixman SRC
// with a bilinear filter; pixman's weights have 7 bits and it rounds once,
// ours 8 bits rounding each lerp), and 200 blended 64x64 sprites (200
// pixman composites), once as one draw of the rasteriser and once as 200
// calls of draw2d::DrawSprite on the graphics device. The ratios ours /
// pixman are printed at the end.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Ratios.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "platform/gpu/Runtime.h"
#include "platform/raster/Raster.h"

namespace talvenia::engine {

namespace {

using namespace raster;

struct Buffer {
    Buffer(int w, int h) : pixels(static_cast<std::size_t>(w) * h) {
        surface = {kFormatA8R8G8B8, w, h, w * 4, pixels.data()};
        std::uint32_t x = 99;
        for (auto& p : pixels) {
            x = x * 1103515245 + 12345;
            p = x;
        }
    }
    pixman_image_t* Image() const {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, surface.width, surface.height,
                                        const_cast<std::uint32_t*>(pixels.data()), surface.pitch);
    }
    std::vector<std::uint32_t> pixels;
    Surface surface;
};

struct TV {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

void AddQuad(std::vector<TV>& v, float l, float t, float r, float b, float u0, float v0, float u1,
             float v1) {
    const std::uint32_t d = 0xFFFFFFFF;
    const TV q[6] = {{l, t, 0, 1, d, u0, v0}, {r, t, 0, 1, d, u1, v0}, {l, b, 0, 1, d, u0, v1},
                     {r, t, 0, 1, d, u1, v0}, {r, b, 0, 1, d, u1, v1}, {l, b, 0, 1, d, u0, v1}};
    v.insert(v.end(), q, q + 6);
}

DrawState NormalBlend(const Surface* texture) {
    DrawState st;
    st.renderState[RS_CULLMODE] = kCullNone;
    st.renderState[RS_ALPHABLENDENABLE] = 1;
    st.renderState[RS_SRCBLEND] = kBlendSrcAlpha;
    st.renderState[RS_DESTBLEND] = kBlendInvSrcAlpha;
    st.renderState[RS_ALPHATESTENABLE] = 1;
    st.renderState[RS_ALPHAREF] = 1;
    st.renderState[RS_ALPHAFUNC] = kCmpGreaterEqual;
    st.stageState[TSS_COLORARG2] = kArgDiffuse;
    st.stageState[TSS_ALPHAOP] = kTopModulate;
    st.stageState[TSS_ALPHAARG2] = kArgDiffuse;
    st.texture = texture;
    return st;
}

// Draws the list; a refused draw ends the benchmark with an error.
bool Draw(benchmark::State& state, const Buffer& target, const DrawState& st,
          const std::vector<TV>& v) {
    const Result r =
        DrawPrimitiveUP(target.surface, st, kTriangleList, static_cast<std::uint32_t>(v.size() / 3),
                        v.data(), sizeof(TV), kFvfXyzrhwDiffuseTex1);
    if (os::Failed(r))
        state.SkipWithError("draw refused");
    return os::Succeeded(r);
}

void FullScreenOver_Raster(benchmark::State& state) {
    Buffer tex(800, 600), target(800, 600);
    std::vector<TV> v;
    AddQuad(v, -0.5f, -0.5f, 799.5f, 599.5f, 0, 0, 1, 1);
    const DrawState st = NormalBlend(&tex.surface);
    for (auto _ : state) {
        if (!Draw(state, target, st, v))
            break;
        benchmark::ClobberMemory();
    }
}

void FullScreenOver_Pixman(benchmark::State& state) {
    Buffer tex(800, 600), target(800, 600);
    pixman_image_t* src = tex.Image();
    pixman_image_t* dst = target.Image();
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 800, 600);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

// pixman's OVER takes premultiplied colour: dst = src + dst * (1 - a). Our
// normal blend multiplies the colour by its alpha first:
// dst = src * a + dst * (1 - a). The masked pairing gives pixman that
// multiply too, with the texture's alpha as an 8-bit mask (its result
// weighs the destination by 1 - a * a, but the work per pixel is ours).
pixman_image_t* AlphaMask(pixman_image_t* src, int w, int h) {
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, mask, 0, 0, 0, 0, 0, 0, w, h);
    return mask;
}

void FullScreenOver_PixmanMasked(benchmark::State& state) {
    Buffer tex(800, 600), target(800, 600);
    pixman_image_t* src = tex.Image();
    pixman_image_t* mask = AlphaMask(src, 800, 600);
    pixman_image_t* dst = target.Image();
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, 800, 600);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
}

void ScreenScale_Raster(benchmark::State& state) {
    Buffer screen(800, 600), window(1440, 1080);
    std::vector<TV> v;
    AddQuad(v, -0.5f, -0.5f, 1439.5f, 1079.5f, 0, 0, 1, 1);
    DrawState st;
    st.renderState[RS_CULLMODE] = kCullNone;
    st.stageState[TSS_COLOROP] = kTopSelectArg1;
    st.stageState[TSS_ALPHAOP] = kTopSelectArg1;
    st.samplerState[SAMP_MAGFILTER] = kFilterLinear;
    st.samplerState[SAMP_MINFILTER] = kFilterLinear;
    st.samplerState[SAMP_ADDRESSU] = kAddressClamp;
    st.samplerState[SAMP_ADDRESSV] = kAddressClamp;
    st.texture = &screen.surface;
    for (auto _ : state) {
        if (!Draw(state, window, st, v))
            break;
        benchmark::ClobberMemory();
    }
}

void ScreenScale_Pixman(benchmark::State& state) {
    Buffer screen(800, 600), window(1440, 1080);
    pixman_image_t* src = screen.Image();
    pixman_image_t* dst = window.Image();
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(800.0 / 1440.0),
                                pixman_double_to_fixed(600.0 / 1080.0));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 1440, 1080);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

constexpr int kSprites = 200;

int SpriteX(int i) {
    return (i * 37) % 736;
}
int SpriteY(int i) {
    return (i * 53) % 536;
}

void Sprites_Raster(benchmark::State& state) {
    Buffer tex(256, 256), target(800, 600);
    std::vector<TV> v;
    for (int i = 0; i < kSprites; ++i) {
        const float x = SpriteX(i) - 0.5f, y = SpriteY(i) - 0.5f;
        const float u = (i % 4) * 0.25f, w = (i / 4 % 4) * 0.25f;
        AddQuad(v, x, y, x + 64, y + 64, u, w, u + 0.25f, w + 0.25f);
    }
    const DrawState st = NormalBlend(&tex.surface);
    for (auto _ : state) {
        if (!Draw(state, target, st, v))
            break;
        benchmark::ClobberMemory();
    }
}

void Sprites_Pixman(benchmark::State& state) {
    Buffer tex(256, 256), target(800, 600);
    pixman_image_t* src = tex.Image();
    pixman_image_t* dst = target.Image();
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, (i % 4) * 64,
                                     (i / 4 % 4) * 64, 0, 0, SpriteX(i), SpriteY(i), 64, 64);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

void Sprites_PixmanMasked(benchmark::State& state) {
    Buffer tex(256, 256), target(800, 600);
    pixman_image_t* src = tex.Image();
    pixman_image_t* mask = AlphaMask(src, 256, 256);
    pixman_image_t* dst = target.Image();
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, (i % 4) * 64, (i / 4 % 4) * 64,
                                     (i % 4) * 64, (i / 4 % 4) * 64, SpriteX(i), SpriteY(i), 64,
                                     64);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
}

// 200 sprites through the program's own entry: each DrawSprite sets the
// normal blend's states and draws one quad into the 800x600 X8R8G8B8 back
// buffer. The straight pairing gives pixman the same arithmetic: the
// texture as x8r8g8b8 under its alpha as an a8 mask is
// dst = src * a + dst * (1 - a) rounded as ours, so both write the same
// pixels (checked before the runs); the plain one is premultiplied OVER.
struct SpriteScene {
    SpriteScene() {
        gpu::PresentParams p;
        if (Failed(graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                                   gpu::createflag::SoftwareVertexProcessing, &p,
                                   gpu::fmt::X8R8G8B8, gpu::fmt::A8R8G8B8, 0, 800, 600, 800, 600,
                                   false)))
            return;
        if (graphics.CreateTexture(&texture, 256, 1, gpu::fmt::A8R8G8B8, false, "bench") != S_OK)
            return;
        gpu::Surface& level = texture->GetD3DTexture()->LevelSurface(0);
        const Buffer noise(256, 256);
        for (int y = 0; y < 256; ++y)
            std::memcpy(level.Bits() + y * level.Pitch(), &noise.pixels[y * 256], 256 * 4);
        texels = noise.pixels;
        if (Failed(graphics.BeginScene()))
            failed = true;
    }
    ~SpriteScene() {
        (void)graphics.EndScene();  // a bench's own scene: nothing to recover
        if (texture != nullptr)
            (void)graphics.DeleteTexture(texture);  // released with the bench
    }
    void Draw() {
        for (int i = 0; i < kSprites; ++i) {
            const gpu::Rect cell{(i % 4) * 64, (i / 4 % 4) * 64, (i % 4) * 64 + 64,
                                 (i / 4 % 4) * 64 + 64};
            if (Failed(draw2d::DrawSprite(&graphics, nullptr, SpriteX(i), SpriteY(i), texture,
                                          &cell, 0, 0, 1, 1, 0, 0xFFFFFF, 255, 0)))
                failed = true;
        }
    }
    gpu::Surface& Screen() { return *graphics.GetDevicePointer()->RenderTarget(); }

    gpu::Runtime runtime{{gpu::MakeTestDisplay("Bench")}};
    int window = 0;
    CGraphics graphics;
    CVTexture* texture = nullptr;
    bool failed = false;
    std::vector<std::uint32_t> texels;
};

// pixman's 200 composites of the texture into an 800x600 x8r8g8b8 target.
void PixmanSprites(std::vector<std::uint32_t>& texels, std::vector<std::uint32_t>& target,
                   bool straight, int repeats, benchmark::State* state) {
    pixman_image_t* src = pixman_image_create_bits(straight ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8,
                                                   256, 256, texels.data(), 256 * 4);
    pixman_image_t* a = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, texels.data(), 256 * 4);
    pixman_image_t* mask = straight ? AlphaMask(a, 256, 256) : nullptr;
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, target.data(), 800 * 4);
    auto draw = [&] {
        for (int i = 0; i < kSprites; ++i) {
            const int sx = (i % 4) * 64, sy = (i / 4 % 4) * 64;
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, sx, sy, sx, sy, SpriteX(i),
                                     SpriteY(i), 64, 64);
        }
        benchmark::ClobberMemory();
    };
    if (state != nullptr)
        for (auto _ : *state)
            draw();
    else
        for (int r = 0; r < repeats; ++r)
            draw();
    pixman_image_unref(src);
    pixman_image_unref(a);
    if (mask != nullptr)
        pixman_image_unref(mask);
    pixman_image_unref(dst);
}

void DrawSprite200_Project(benchmark::State& state) {
    SpriteScene scene;
    if (scene.texture == nullptr) {
        state.SkipWithError("no texture");
        return;
    }
    // The straight pairing's claim: twice over a noise screen, the same pixels.
    gpu::Surface& screen = scene.Screen();
    const Buffer start(800, 600);
    std::vector<std::uint32_t> theirs = start.pixels;
    for (int y = 0; y < 600; ++y)
        std::memcpy(screen.Bits() + y * screen.Pitch(), &start.pixels[y * 800], 800 * 4);
    scene.Draw();
    scene.Draw();
    PixmanSprites(scene.texels, theirs, true, 2, nullptr);
    if (scene.failed) {
        state.SkipWithError("a sprite draw failed");
        return;
    }
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            std::uint32_t ours;
            std::memcpy(&ours, screen.Bits() + y * screen.Pitch() + 4 * x, 4);
            if ((ours & 0xFFFFFF) != (theirs[y * 800 + x] & 0xFFFFFF)) {
                state.SkipWithError("the straight pairing draws other pixels");
                return;
            }
        }
    for (auto _ : state) {
        scene.Draw();
        benchmark::ClobberMemory();
    }
}

void DrawSprite200_PixmanStraight(benchmark::State& state) {
    Buffer tex(256, 256), target(800, 600);
    PixmanSprites(tex.pixels, target.pixels, true, 0, &state);
}

void DrawSprite200_PixmanOver(benchmark::State& state) {
    Buffer tex(256, 256), target(800, 600);
    PixmanSprites(tex.pixels, target.pixels, false, 0, &state);
}

}  // namespace

BENCHMARK(FullScreenOver_Raster)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullScreenOver_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullScreenOver_PixmanMasked)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScreenScale_Raster)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScreenScale_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sprites_Raster)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sprites_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sprites_PixmanMasked)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawSprite200_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawSprite200_PixmanStraight)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawSprite200_PixmanOver)->Unit(benchmark::kMicrosecond);

}  // namespace talvenia::engine

// main stays global; it names the program's parts through this.
using namespace talvenia::engine;

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}
