// An eso animation of 200 objects a frame (150 textured 3D quads turning
// under the camera, 50 screen-space quads): one Step and one Draw into the
// 800x600 software device, beside pixman compositing the same quads
// through the same projective transforms (bilinear, OVER).
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Ratios.h"
#include "engine/eso/EsoPlay.h"
#include "engine/graphics/Graphics.h"
#include "fixtures/Bytes.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {

namespace {

// Draws one generated animation in two ways from the same data. Pattern gives the texels to both
// sides: as a PNG for the program's loader and as raw words for pixman. Scene writes the files,
// starts the global graphics object and plays the animation until its objects exist; both cases
// build a Scene outside their timed loop. EsoFrame_Project then steps and draws through the
// device, while EsoFrame_Pixman steps the same player, reads each object's matrix and turns it
// into a pixman transform. Scenes share the graphics object and the data folder, so one has to be
// gone before the next is made.
constexpr int kSide = 128;
constexpr int k3D = 150, k2D = 50;

// Red and green follow x and y, doubled to at most 254 so that neither spills into the next
// channel; blue is a checkerboard of 16-texel squares. Texel (16, 0) is 0xC02000C0.
std::vector<std::uint32_t> Pattern() {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            p[static_cast<std::size_t>(y) * kSide + x] =
                0xC0000000u | static_cast<std::uint32_t>(x * 2) << 16 |
                static_cast<std::uint32_t>(y * 2) << 8 | (((x / 16) ^ (y / 16)) & 1 ? 0xC0 : 0x20);
    return p;
}

fixtures::Bytes PatternPng() {
    fixtures::Bytes rgba;
    // The words are ARGB and the PNG wants the bytes R, G, B, A, so alpha is taken last:
    // 0xC02000C0 becomes 20 00 C0 C0.
    for (const std::uint32_t v : Pattern()) {
        rgba.push_back(static_cast<std::uint8_t>(v >> 16));
        rgba.push_back(static_cast<std::uint8_t>(v >> 8));
        rgba.push_back(static_cast<std::uint8_t>(v));
        rgba.push_back(static_cast<std::uint8_t>(v >> 24));
    }
    return fixtures::EncodePng({kSide, kSide, 6, 8, false, {}, {}, rgba});
}

fixtures::Bytes Animation() {
    fixtures::EsoCompositionRecord c;
    c.name = "main";
    c.length = 100;
    // The number i ties an object's commands together, and the pixman case asks for the objects by
    // it again. The first 150 are the 3D ones.
    for (int i = 0; i < k3D + k2D; ++i) {
        const bool screen = i >= k3D;
        fixtures::EsoObjectPayload p;
        p.kind = 2;
        p.flags = screen ? 0x40 : 0;
        p.blend = 2;
        c.commands.push_back({i, 0, 1, 0, fixtures::EsoObject(p)});
        c.commands.push_back({i, 0, 2, 0, fixtures::EsoName("q")});
        // Fifteen to a row: object 17 stands at (150, 100) with a first depth of 100, and object
        // 199, the last, at (250, 580) with depth 0.
        const float x = static_cast<float>(50 + (i % 15) * 50);
        const float y = static_cast<float>(60 + (i / 15) * 40);
        c.commands.push_back(
            {i, 0, 3, 0, fixtures::EsoKeys({x, y, screen ? 0.0f : 50.0f * (i % 3)}, {x, y, 0})});
        c.commands.push_back({i, 0, 57, 100, fixtures::EsoVisibility(true)});
        if (!screen)
            c.commands.push_back({i, 0, 9, 100, fixtures::EsoKeys({0}, {3600}, 6)});
    }
    fixtures::EsoFileRecord f;
    f.compositions.push_back(c);
    return fixtures::EsoFileBytes(f);
}

struct Scene {
    Scene() {
        std::filesystem::create_directories(dir.path() / "EG" / "EsoGraph");
        std::filesystem::create_directories(dir.path() / "Info10");
        fixtures::WriteFileBytes(dir.File("EG/EsoGraph/q.png"), PatternPng());
        fixtures::WriteFileBytes(dir.File("Info10/bench.eso"), Animation());
        folder = dir.path().string() + "/";
        SetHdDataFolder(folder.c_str());
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ok = Succeeded(g_Graphics.Create(
            &runtime, 0, gpu::DeviceType::Hal, &window, gpu::createflag::SoftwareVertexProcessing,
            &p, gpu::fmt::X8R8G8B8, gpu::fmt::A8R8G8B8, 0, 800, 600, 800, 600, false));
        // The constructor returns normally with ok false, so the destructor still runs; the cases
        // test ok before they use the scene.
        if (!ok)
            return;
        g_Graphics.GetDevicePointer()->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        play.Setup();
        ok = Succeeded(play.Play("bench.eso", "main"));
        // These steps are spent here so that the loading does not fall into the first timed
        // frames.
        for (int i = 0; i < 20 && ok; ++i)
            (void)play.Step();  // objects made, pictures loaded
    }
    ~Scene() {
        // The player lets go of its objects while the graphics object still exists; Release comes
        // after it.
        play.Reset();
        play.Stop();
        g_Graphics.Release();
        SetHdDataFolder("");
    }
    void Frame() {
        (void)play.Step();
        gpu::Device* device = g_Graphics.GetDevicePointer();
        if (Failed(g_Graphics.BeginScene()))
            return;
        play.Draw(device);
        (void)g_Graphics.EndScene();  // a software scene always ends
    }

    gpu::Runtime runtime{{gpu::MakeTestDisplay("Bench")}};
    int window = 0;
    fixtures::TempDir dir;
    std::string folder;
    CTestESOPlay play;
    bool ok = false;
};

// Texel (tx, ty) -> object (tx - 64, 64 - ty, 0) -> clip by m -> target
// pixels, inverted for pixman (which samples pixel centres at +0.5).
bool PixmanQuadTransform(const gpu::Matrix& m, pixman_transform* out, pixman_box16_t* box) {
    // Rows are clip x, y and w as functions of (tx, ty, 1). Points are row vectors, so column col
    // of m gives one clip coordinate; object z is 0, which drops row 2 of m, and clip z is not
    // needed. Putting in tx - 64 and 64 - ty gives the factors a and -b and the constant -64a +
    // 64b + c.
    double f[3][3];
    for (int k = 0; k < 3; ++k) {
        const int col = k == 2 ? 3 : k;
        const double a = m(0, col), b = m(1, col), c = m(3, col);
        f[k][0] = a;
        f[k][1] = -b;
        f[k][2] = -kSide / 2.0 * a + kSide / 2.0 * b + c;
    }
    pixman_f_transform forward;
    // The viewport is folded in before the division by w: x = 400 (1 + cx / w) and y = 300 (1 - cy
    // / w), y turned over because target rows run downwards. A clip point at the origin lands on
    // (400, 300).
    for (int j = 0; j < 3; ++j) {
        forward.m[0][j] = 400 * (f[2][j] + f[0][j]);
        forward.m[1][j] = 300 * (f[2][j] - f[1][j]);
        forward.m[2][j] = f[2][j];
    }
    double x0 = 800, y0 = 600, x1 = 0, y1 = 0;
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {kSide, 0.0}, {0.0, kSide}, {kSide, kSide}}) {
        const double w = forward.m[2][0] * u + forward.m[2][1] * v + forward.m[2][2];
        // A corner on or behind the eye plane has no usable projection, so the whole quad is
        // refused and the caller passes over it.
        if (w <= 1e-6)
            return false;
        const double x = (forward.m[0][0] * u + forward.m[0][1] * v + forward.m[0][2]) / w;
        const double y = (forward.m[1][0] * u + forward.m[1][1] * v + forward.m[1][2]) / w;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // The cast drops the fraction, which rounds the near edge down; the 1 added to the far edge
    // takes in its partly covered pixel. A quad from 10.4 to 73.2 gets the box 10 to 74.
    box->x1 = static_cast<std::int16_t>(std::clamp(x0, 0.0, 800.0));
    box->y1 = static_cast<std::int16_t>(std::clamp(y0, 0.0, 600.0));
    box->x2 = static_cast<std::int16_t>(std::clamp(x1 + 1, 0.0, 800.0));
    box->y2 = static_cast<std::int16_t>(std::clamp(y1 + 1, 0.0, 600.0));
    pixman_f_transform inverse, shift, toTexel;
    // A quad seen edge-on has a singular matrix and is refused as well.
    if (!pixman_f_transform_invert(&inverse, &forward))
        return false;
    pixman_f_transform_init_translate(&shift, 0.5, 0.5);
    pixman_f_transform_multiply(&toTexel, &inverse, &shift);
    // A projective matrix means the same at any scale. Dividing by its last entry brings the
    // values to a size that suits pixman's 16.16 fixed point; the conversion returns false for
    // entries that do not fit.
    const double last = toTexel.m[2][2];
    for (auto& row : toTexel.m)
        for (double& v : row)
            v /= last;
    return pixman_transform_from_pixman_f_transform(out, &toTexel);
}

void EsoFrame_Project(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no scene");
        return;
    }
    for (auto _ : state) {
        scene.Frame();
        // Nothing reads the drawn frame, so this makes the compiler treat its memory as used.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(EsoFrame_Project)->Unit(benchmark::kMicrosecond);

void EsoFrame_Pixman(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no scene");
        return;
    }
    std::vector<std::uint32_t> texture = Pattern();
    std::vector<std::uint32_t> target(800 * 600, 0xFF204060);
    // Both images work directly on the vectors' storage and do not own it, so the vectors must
    // neither be resized nor go before the images are released. Strides are in bytes: 800 pixels
    // of 4 bytes are 3200.
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, texture.data(), kSide * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, target.data(), 3200);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        (void)scene.play.Step();  // the same object updates
        // Draw is not called in this case, so the camera is brought up to date by hand, before its
        // view and projection are read.
        UpdateEsoCamera();
        EsoCameraBuildMatrices();
        const gpu::Matrix vp = gpu::MatrixMultiply(TheEsoCamera().view, TheEsoCamera().projection);
        for (int i = 0; i < k3D + k2D; ++i) {
            const CTest3DObject* o = EsoObjectPool().At(scene.play.ObjectAt(0, 0, i));
            if (!o)
                continue;
            // A screen-space object's world matrix already leads to clip space, so the camera is
            // left out; the others go through world first, then view and projection.
            const gpu::Matrix m = o->screenSpace ? o->transform.World()
                                                 : gpu::MatrixMultiply(o->transform.World(), vp);
            pixman_transform t;
            pixman_box16_t box;
            if (!PixmanQuadTransform(m, &t, &box))
                continue;
            // One source image serves all the quads, so its transform is replaced before each
            // composite.
            pixman_image_set_transform(src, &t);
            // Source and target start at the same corner, because the transform expects target
            // pixel positions. Box pixels outside the quad sample beyond the texture, which is
            // transparent without a repeat mode, and OVER leaves them as they were.
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, box.x1, box.y1, 0, 0,
                                     box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(EsoFrame_Pixman)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace talvenia::engine

// main stays global; it names the program's parts through this.
using namespace talvenia::engine;

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv, {"EsoFrame_Project"});
}
