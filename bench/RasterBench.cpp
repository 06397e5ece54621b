// The rasteriser's hot draws beside pixman doing the same work in the same
// run: a full-screen alpha-blended quad (pixman OVER, plain and masked, see
// AlphaMask), the 800x600 screen scaled bilinearly to 1440x1080 (pixman SRC
// with a bilinear filter; pixman's weights have 7 bits and it rounds once,
// ours 8 bits rounding each lerp), and 200 blended 64x64 sprites (200
// pixman composites), once as one draw of the rasteriser and once as 200
// calls of draw2d::DrawSprite on the graphics device, and the roll-flip's
// frame at 45 degrees: one bilinear transformed quad in perspective (pixman
// OVER through the same projective transform), and one copy of the battle
// lead-in's zoom blur: the 800x600 screen picture turned 2 degrees and
// enlarged 1.06 about the centre, bilinear, at diffuse alpha 152, normal
// blend, beside a plain SSE2 loop doing that copy a pixel at a time (7-bit
// weights; only the times compare). The ratios ours / reference are printed
// at the end.
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Ratios.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "platform/gpu/Math.h"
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

// The roll-flip at 45 degrees: the old picture (the top-left 800x600 of a
// 1024-texel texture) turned about the vertical axis in perspective over the
// new one, normal blend, bilinear.
struct RollFlipScene {
    RollFlipScene() : texture(1024, 1024), target(800, 600), start(target.pixels) {
        const gpu::Matrix world = gpu::MatrixMultiply(gpu::MatrixRotationY(0.78539816f),
                                                      gpu::MatrixTranslation(0.5f, -0.5f, 0));
        const gpu::Matrix view = gpu::MatrixLookAtLH({0, 0, -1000}, {0, 0, 0}, {0, 1, 0});
        const gpu::Matrix proj = gpu::MatrixPerspectiveLH(-400, -300, 500, 1500);
        m = gpu::MatrixMultiply(gpu::MatrixMultiply(world, view), proj);
        // Smooth gradients: pixman's 16.16 projective transform misplaces
        // texels by a fraction, which noise or hard edges would show.
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                texture.pixels[static_cast<std::size_t>(y) * 1024 + x] =
                    0xFF000000u | static_cast<std::uint32_t>(x / 4) << 16 |
                    static_cast<std::uint32_t>(y / 4) << 8 |
                    static_cast<std::uint32_t>((x + y) / 8);
    }
    Buffer texture, target;
    std::vector<std::uint32_t> start;
    gpu::Matrix m;
};

// The same picture through pixman: the homography from target pixels to
// texels, the inverse of texel (u, v) -> object (400 - u, v - 300, 0) ->
// clip -> screen. pixman samples pixel centres at +0.5, ours at integers.
bool PixmanRollFlipTransform(const gpu::Matrix& m, pixman_transform* out) {
    // Clip x, y and w over (u, v, 1).
    double f[3][3];
    for (int k = 0; k < 3; ++k) {
        const int col = k == 2 ? 3 : k;
        const double a = m(0, col), b = m(1, col), c = m(3, col);
        f[k][0] = -a;
        f[k][1] = b;
        f[k][2] = 400 * a - 300 * b + c;
    }
    pixman_f_transform forward;
    for (int j = 0; j < 3; ++j) {
        forward.m[0][j] = 400 * (f[2][j] + f[0][j]);
        forward.m[1][j] = 300 * (f[2][j] - f[1][j]);
        forward.m[2][j] = f[2][j];
    }
    pixman_f_transform inverse, shift, toTexel;
    if (!pixman_f_transform_invert(&inverse, &forward))
        return false;
    pixman_f_transform_init_translate(&shift, -0.5, -0.5);
    pixman_f_transform_multiply(&toTexel, &inverse, &shift);
    // In pixman's usual form: the last entry 1.
    const double last = toTexel.m[2][2];
    for (auto& row : toTexel.m)
        for (double& v : row)
            v /= last;
    return pixman_transform_from_pixman_f_transform(out, &toTexel);
}

// Composites the scene's picture n times (or, with a state, once per
// iteration) into its target.
bool PixmanRollFlip(RollFlipScene& scene, int n, benchmark::State* state) {
    pixman_transform t;
    if (!PixmanRollFlipTransform(scene.m, &t))
        return false;
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, scene.texture.pixels.data(), 1024 * 4);
    pixman_image_t* dst = scene.target.Image();
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    auto draw = [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 800, 600);
    };
    if (state != nullptr)
        for (auto _ : *state) {
            draw();
            benchmark::ClobberMemory();
        }
    for (int i = 0; i < n; ++i)
        draw();
    pixman_image_unref(src);
    pixman_image_unref(dst);
    return true;
}

void RollFlip45_Raster(benchmark::State& state) {
    RollFlipScene scene;
    struct XV {
        float x, y, z;
        std::uint32_t diffuse;
        float u, v;
    };
    const float um = 800.0f / 1024, vm = 600.0f / 1024;
    const std::uint32_t d = 0xFFFFFFFF;
    const XV quad[6] = {{400, 300, 0, d, 0, vm},   {-400, 300, 0, d, um, vm},
                        {400, -300, 0, d, 0, 0},   {-400, 300, 0, d, um, vm},
                        {-400, -300, 0, d, um, 0}, {400, -300, 0, d, 0, 0}};
    DrawState st = NormalBlend(&scene.texture.surface);
    st.renderState[RS_ALPHATESTENABLE] = 0;
    st.renderState[RS_LIGHTING] = 0;
    st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = kFilterLinear;
    st.viewport = {0, 0, 800, 600, 0, 1};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            st.transform[r][c] = scene.m(r, c);
    auto draw = [&] {
        return os::Succeeded(DrawPrimitiveUP(scene.target.surface, st, kTriangleList, 2, quad,
                                             sizeof quad[0], kFvfXyzDiffuseTex1));
    };
    // The pairing's claim: the same picture but for the quad's outline
    // (pixman filters its edge against the transparent outside) and the
    // filters' rounding.
    RollFlipScene theirs;
    if (!draw() || !PixmanRollFlip(theirs, 1, nullptr)) {
        state.SkipWithError("draw refused");
        return;
    }
    int differing = 0;
    for (std::size_t i = 0; i < scene.target.pixels.size(); ++i)
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((scene.target.pixels[i] >> s) & 255) -
                         static_cast<int>((theirs.target.pixels[i] >> s) & 255)) > 8) {
                ++differing;
                break;
            }
    if (differing > 800 * 600 / 50) {
        state.SkipWithError("pixman draws another picture");
        return;
    }
    for (auto _ : state) {
        if (!draw())
            break;
        benchmark::ClobberMemory();
    }
}

void RollFlip45_Pixman(benchmark::State& state) {
    RollFlipScene scene;
    if (!PixmanRollFlip(scene, 0, &state))
        state.SkipWithError("transform out of range");
}

// The zoom blur's copy: destination = centre + turn(2 degrees) x 1.06 x
// (source - centre), the source the top-left 800x600 of a 1024 texture.
struct BlurCopy {
    static constexpr double kScale = 1.06, kTurn = 2.0 * 3.14159265358979 / 180;
    static constexpr std::uint32_t kAlpha = 152;
    Buffer texture{1024, 1024}, target{800, 600};
    // Destination to source, 16.16: the source of (x, y) is
    // (u0 + x du + y dv.., ...).
    std::int32_t ux = 0, uy = 0, vx = 0, vy = 0, u0 = 0, v0 = 0;
    BlurCopy() {
        const double c = std::cos(kTurn) / kScale, s = std::sin(kTurn) / kScale;
        ux = static_cast<std::int32_t>(std::lround(c * 65536));
        uy = static_cast<std::int32_t>(std::lround(s * 65536));
        vx = static_cast<std::int32_t>(std::lround(-s * 65536));
        vy = ux;
        u0 = static_cast<std::int32_t>(std::lround((400 - c * 400 - s * 300) * 65536));
        v0 = static_cast<std::int32_t>(std::lround((300 + s * 400 - c * 300) * 65536));
    }
    std::vector<TV> Quad() const {
        const double c = std::cos(kTurn) * kScale, s = std::sin(kTurn) * kScale;
        const double corner[4][2] = {{0, 0}, {800, 0}, {800, 600}, {0, 600}};
        TV q[4];
        for (int k = 0; k < 4; ++k) {
            const double x = corner[k][0] - 400, y = corner[k][1] - 300;
            q[k] = {static_cast<float>(400 + c * x - s * y),
                    static_cast<float>(300 + s * x + c * y),
                    0,
                    1,
                    kAlpha << 24 | 0xFFFFFFu,
                    static_cast<float>(corner[k][0] / 1024),
                    static_cast<float>(corner[k][1] / 1024)};
        }
        return {q[0], q[1], q[3], q[1], q[2], q[3]};
    }
};

void BlurCopy_Raster(benchmark::State& state) {
    BlurCopy b;
    DrawState st = NormalBlend(&b.texture.surface);
    st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = kFilterLinear;
    st.viewport = {0, 0, 800, 600, 0, 1};
    const std::vector<TV> quad = b.Quad();
    for (auto _ : state) {
        if (!Draw(state, b.target, st, quad))
            break;
        benchmark::ClobberMemory();
    }
}

// One pixel at a time: the four texels in two registers of 16-bit lanes,
// the vertical then the horizontal lerp, the texel's alpha times the
// diffuse's, the blend toward it.
void BlurCopy_SSE2(benchmark::State& state) {
    BlurCopy b;
    const __m128i zero = _mm_setzero_si128();
    const std::uint32_t* tex = b.texture.pixels.data();
    for (auto _ : state) {
        for (int y = 0; y < 600; ++y) {
            std::int32_t u = b.u0 + y * b.uy, v = b.v0 + y * b.vy;
            std::uint32_t* out = b.target.pixels.data() + static_cast<std::size_t>(y) * 800;
            for (int x = 0; x < 800; ++x, u += b.ux, v += b.vx) {
                const std::int32_t tx = u >> 16, ty = v >> 16;
                if (tx < 0 || ty < 0 || tx >= 799 || ty >= 599)
                    continue;
                const std::uint32_t* p = tex + static_cast<std::size_t>(ty) * 1024 + tx;
                const __m128i top =
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
                const __m128i bottom = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 1024)), zero);
                const __m128i fy = _mm_set1_epi16(static_cast<short>((v >> 9) & 0x7F));
                const __m128i fx = _mm_set1_epi16(static_cast<short>((u >> 9) & 0x7F));
                const __m128i column = _mm_add_epi16(
                    top, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(bottom, top), fy), 7));
                const __m128i right = _mm_unpackhi_epi64(column, column);
                const __m128i texel = _mm_add_epi16(
                    column, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, column), fx), 7));
                const __m128i a = _mm_srli_epi16(
                    _mm_mullo_epi16(_mm_shufflelo_epi16(texel, 0xFF),
                                    _mm_set1_epi16(static_cast<short>(BlurCopy::kAlpha))),
                    9);
                const __m128i d =
                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(out[x])), zero);
                const __m128i r = _mm_add_epi16(
                    d, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(texel, d), a), 7));
                out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
            }
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BlurCopy_Raster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlurCopy_SSE2)->Unit(benchmark::kMicrosecond);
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
BENCHMARK(RollFlip45_Raster)->Unit(benchmark::kMicrosecond);
BENCHMARK(RollFlip45_Pixman)->Unit(benchmark::kMicrosecond);

}  // namespace talvenia::engine

// main stays global; it names the program's parts through this.
using namespace talvenia::engine;

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}
