// One frame of the staff roll (variant 0 at 60 s: two backgrounds, the drum
// echoes and the flat credit lines, the black cover off) drawn by the
// software device. Beside it pixman composites the same backgrounds with
// their alphas, the drum's echoes (each line's picture through the
// projective transform of its turned quad, bilinear, scaled by the echo's
// colour and added over the quad's bounds) and the visible lines (OVER)
// from the same decoded pictures.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Ratios.h"
#include "engine/graphics/Graphics.h"
#include "fixtures/Bytes.h"
#include "fixtures/ExtrasArt.h"
#include "fixtures/TempDir.h"
#include "game/staffroll/StaffRoleWork.h"
#include "game/title/TitlePartWork.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::game {

namespace {

// The time the roll reads through Clock. Scene's constructor alone sets it, so it stands at 60000
// while frames are measured and each one shows the same moment.
std::uint32_t g_now = 0;
std::uint32_t Clock() {
    return g_now;
}
HRESULT NoBgm(std::int32_t, std::int32_t, bool, std::uint32_t, std::int32_t) {
    return S_OK;
}
bool NotPlaying(std::int32_t) {
    return false;
}
bool NoStop(std::int32_t, std::uint32_t) {
    return true;
}
bool NoSe(std::int32_t) {
    return true;
}
bool NonePending() {
    return true;
}
// The stubs accept each request and make no sound. They are matched to the members of STitleSound
// by position, so the order here must follow its declaration.
constexpr STitleSound kSilent{&NoStop, &NoBgm, &NotPlaying, &NoSe, &NonePending};

// Holds the roll ready to draw. It sets program-wide state (g_Graphics, the worker, sound, clock
// and data folder) and its destructor resets that, so two Scenes must not be alive at once. A user
// must test ok first.
struct Scene {
    Scene() {
        std::filesystem::create_directories(dir.path() / "gd");
        fixtures::WriteFileBytes(dir.File("gd/StaffRole.4ag"), fixtures::StaffRoleContainer());
        folder = dir.path().string() + "/";
        SetHdDataFolder(folder.c_str());
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ok = Succeeded(g_Graphics.Create(
            &runtime, 0, gpu::DeviceType::Hal, &window, gpu::createflag::SoftwareVertexProcessing,
            &p, gpu::fmt::X8R8G8B8, gpu::fmt::A8R8G8B8, 0, 800, 600, 800, 600, false));
        // Leaving here still completes the constructor, so the destructor runs later even though
        // the worker was never started.
        if (!ok)
            return;
        g_Graphics.GetDevicePointer()->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        // From here ok gathers the result of each step, and once it is false the && chains skip
        // the steps behind it.
        ok = worker.Start(nullptr, 0) == lib::WorkerResult::Done;
        lib::SetAppWorker(&worker);
        SetTitleSound(&kSilent);
        SetStaffRoleClock(&Clock);
        // Init and the first state see time 0. The clock then jumps to 60000 ms, so the next state
        // finds a minute gone without any waiting.
        g_now = 0;
        ok = ok && Succeeded(work.Init(&node, 0)) && Succeeded(work.RunState(0));
        g_now = 60000;
        ok = ok && Succeeded(work.RunState(16)) && work.state == CTWork_StaffRole::kRoll;
        Frame();  // waits for the pictures
        // Asked only after Frame, because the pictures are still loading until a draw has waited
        // for them.
        ok = ok && work.pictures[work.MapPicture(work.current.pictureA)].IsLoaded();
    }
    ~Scene() {
        // The pictures hold textures, so they go before the graphics do. The hooks are cleared
        // before the members they point to are destroyed.
        for (CSRImage& image : work.pictures)
            image.Release();
        SetStaffRoleClock(nullptr);
        SetTitleSound(nullptr);
        lib::SetAppWorker(nullptr);
        worker.Stop();
        g_Graphics.Release();
        SetHdDataFolder("");
    }
    // The draw step of the credits and the end of their move.
    void Frame() {
        g_Graphics.ApplyDefaultStateBlock();
        g_Graphics.SetDefaultTransforms();
        (void)g_Graphics.ResetViewport();
        if (Succeeded(g_Graphics.BeginScene())) {
            (void)work.Draw();
            (void)g_Graphics.EndScene();  // a software scene always ends
        }
        work.RecycleBackgrounds();
    }

    // Declared first, so destroyed last among the members. Create was given its address, and the
    // destructor's body releases g_Graphics before any member goes.
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Bench")}};
    int window = 0;
    fixtures::TempDir dir;
    std::string folder;
    lib::CThreadWorker worker;
    CTaskInfo node;
    CTWork_StaffRole work;
    bool ok = false;
};

void StaffRollFrame_Project(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no staff roll");
        return;
    }
    for (auto _ : state) {
        scene.Frame();
        // Makes the compiler assume that the frame's pixels are read, so the drawing counts as
        // used.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StaffRollFrame_Project)->Unit(benchmark::kMicrosecond);

// The screen point of a world point seen through view and projection on
// the 800x600 screen; false behind the eye.
bool ToScreen(const SStaffRoleEchoCorner& c, const gpu::Matrix& vp, double* x, double* y) {
    // The point is a row vector, so each output column sums over the matrix's rows. This fits a
    // matrix built as view times projection.
    const float in[4] = {c.x, c.y, c.z, 1.0f};
    double out[4] = {};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            out[col] += static_cast<double>(in[row]) * vp(row, col);
    // At or behind the eye the divide below would blow up or mirror the point. x and y are left
    // unset then. Otherwise 0.5 and 0.5 after the divide give x = 1.5 * 400 = 600 and y = 0.5 *
    // 300 = 150, with y turned over because screen rows count downwards.
    if (out[3] <= 1e-6)
        return false;
    *x = (out[0] / out[3] + 1.0) * 400.0;
    *y = (1.0 - out[1] / out[3]) * 300.0;
    return true;
}

// The projective map taking the four screen points to the four texel
// points (a 3x3 matrix, its last entry 1), by elimination; false when
// degenerate.
bool Homography(const double (&sx)[4], const double (&sy)[4], const double (&tx)[4],
                const double (&ty)[4], pixman_f_transform* out) {
    // Each corner gives two equations in the eight unknowns. u = (m0 x + m1 y + m2) / (m6 x + m7 y
    // + 1), multiplied out, is linear in m, and column 8 holds the right-hand side. The map runs
    // from screen to texel because pixman looks up a source position for each target pixel.
    double a[8][9] = {};
    for (int k = 0; k < 4; ++k) {
        const double r0[9] = {sx[k], sy[k], 1, 0, 0, 0, -tx[k] * sx[k], -tx[k] * sy[k], tx[k]};
        const double r1[9] = {0, 0, 0, sx[k], sy[k], 1, -ty[k] * sx[k], -ty[k] * sy[k], ty[k]};
        std::copy(r0, r0 + 9, a[2 * k]);
        std::copy(r1, r1 + 9, a[2 * k + 1]);
    }
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // No remaining row has a usable entry in this column, so the equations do not fix one map,
        // and the division below would be by almost nothing.
        if (std::fabs(a[pivot][c]) < 1e-12)
            return false;
        std::swap(a[c], a[pivot]);
        for (int r = 0; r < 8; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c] / a[c][c];
            // Starting at c is enough, since the pivot row is already zero to the left of it. f is
            // taken beforehand because the first step overwrites a[r][c].
            for (int k = c; k < 9; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    // Only the diagonal and the right-hand side are left, so each unknown is one division. Unknown
    // 5 lands in m[1][2] and unknown 7 in m[2][1].
    for (int k = 0; k < 8; ++k)
        out->m[k / 3][k % 3] = a[k][8] / a[k][k];
    out->m[2][2] = 1;
    return true;
}

pixman_image_t* Image(CSRImage& image) {
    // The pixman image borrows the surface's memory and copies nothing, so it must be released
    // while the picture still exists. The pitch is passed in bytes.
    gpu::Surface& s = image.systemTexture.GetD3DTexture()->LevelSurface(0);
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(s.Width()),
                                    static_cast<int>(s.Height()),
                                    reinterpret_cast<std::uint32_t*>(s.Bits()), s.Pitch());
}

void StaffRollFrame_Pixman(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no staff roll");
        return;
    }
    CTWork_StaffRole& w = scene.work;
    // 800 pixels of 4 bytes make the 3200-byte row. dst draws straight into this vector, which
    // must therefore outlive it.
    std::vector<std::uint32_t> target(800 * 600, 0xFF000000u);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, target.data(), 3200);
    // Indexed by slot, as MapPicture returns it, not by picture number. A slot whose picture is
    // not loaded stays null.
    std::vector<pixman_image_t*> images(kStaffRolePictureCount, nullptr);
    for (std::int32_t i = 0; i < kStaffRolePictureCount; ++i)
        if (w.pictures[i].IsLoaded())
            images[static_cast<std::size_t>(i)] = Image(w.pictures[i]);
    const auto background = [&](std::int32_t picture, std::int32_t alpha) {
        const std::int32_t slot = w.MapPicture(picture);
        if (slot < 0 || slot >= kStaffRolePictureCount || !images[static_cast<std::size_t>(slot)])
            return;
        // Multiplying by 257 widens 8 bits to pixman's 16 exactly: 255 becomes 65535 and 128
        // becomes 32896. Only the mask's alpha counts here, so its colour can be zero.
        const pixman_color_t c{0, 0, 0, static_cast<std::uint16_t>(alpha * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&c);
        const CSRImage& image = w.pictures[slot];
        pixman_image_composite32(PIXMAN_OP_OVER, images[static_cast<std::size_t>(slot)], mask, dst,
                                 0, 0, 0, 0, 0, 0, static_cast<int>(image.size.width),
                                 static_cast<int>(image.size.height));
        pixman_image_unref(mask);
    };
    gpu::Matrix view, projection;
    StaffRoleDrumCamera(&view, &projection);
    const gpu::Matrix vp = gpu::MatrixMultiply(view, projection);
    const auto echo = [&](std::uint32_t i) {
        const std::int32_t slot = w.MapPicture(w.record->lines[i].picture);
        if (slot < 0 || slot >= kStaffRolePictureCount || !images[static_cast<std::size_t>(slot)])
            return;
        // The width scales both u and v below, so the surface is taken as square. With an edge of
        // 512, u = 0.5 is texel 256.
        const float edge = static_cast<float>(
            w.pictures[slot].systemTexture.GetD3DTexture()->LevelSurface(0).Width());
        SStaffRoleEchoCorner c[4];
        std::uint32_t colour = 0;
        if (!StaffRoleEchoQuad(w.record->lines[i], w.places[i], edge, c, &colour))
            return;
        double sx[4], sy[4], tx[4], ty[4];
        for (int k = 0; k < 4; ++k) {
            // One corner behind the eye drops the whole echo, as nothing here clips a quad.
            if (!ToScreen(c[k], vp, &sx[k], &sy[k]))
                return;
            tx[k] = static_cast<double>(c[k].u) * edge;
            ty[k] = static_cast<double>(c[k].v) * edge;
        }
        pixman_f_transform f;
        pixman_transform t;
        // pixman keeps transforms in 16.16 fixed point, so the conversion fails when an entry is
        // too large for that, and the echo is left out.
        if (!Homography(sx, sy, tx, ty, &f) || !pixman_transform_from_pixman_f_transform(&t, &f))
            return;
        // The quad's bounds, rounded outwards and cut to the screen: corners from -3.2 to 120.4
        // give 0 to 121. A quad wholly to the right, from 810 to 900, gives x0 = 810 and x1 = 800
        // and is dropped below.
        const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(sx, sx + 4))));
        const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(sy, sy + 4))));
        const int x1 = std::min(800, static_cast<int>(std::ceil(*std::max_element(sx, sx + 4))));
        const int y1 = std::min(600, static_cast<int>(std::ceil(*std::max_element(sy, sy + 4))));
        if (x1 <= x0 || y1 <= y0)
            return;
        pixman_image_t* picture = images[static_cast<std::size_t>(slot)];
        pixman_image_set_transform(picture, &t);
        pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF4000 gives
        // red 65535, green 16448, blue 0 and alpha 32896.
        const pixman_color_t tint{static_cast<std::uint16_t>(((colour >> 16) & 0xFF) * 257),
                                  static_cast<std::uint16_t>(((colour >> 8) & 0xFF) * 257),
                                  static_cast<std::uint16_t>((colour & 0xFF) * 257),
                                  static_cast<std::uint16_t>((colour >> 24) * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
        // Lets each channel of the mask scale its own channel of the picture. Without it the
        // mask's alpha alone would scale them all.
        pixman_image_set_component_alpha(mask, 1);
        // Source and target start at the same x0, y0, so the transform receives true screen
        // coordinates. Pixels of the bounds outside the quad map outside the picture, which reads
        // as transparent there, and add nothing.
        pixman_image_composite32(PIXMAN_OP_ADD, picture, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0,
                                 y1 - y0);
        pixman_image_unref(mask);
        // The same image object is drawn flat as a credit line and reused by later echoes, so the
        // transform and filter must not stay on it.
        pixman_image_set_transform(picture, nullptr);
        pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    };
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, dst, nullptr, dst, 0, 0, 0, 0, 0, 0, 0, 0);
        // B lies under A, so it goes first, and it is skipped when A is at full alpha.
        if (w.current.alphaB != 0 && w.current.alphaA < 255)
            background(w.current.pictureB, w.current.alphaB);
        if (w.current.alphaA != 0)
            background(w.current.pictureA, w.current.alphaA);
        for (std::uint32_t i = 0; i < w.record->lineCount; ++i)
            echo(i);
        for (std::uint32_t i = 0; i < w.record->lineCount; ++i) {
            const SStaffRolePlace& p = w.places[i];
            const std::int32_t slot = w.MapPicture(w.record->lines[i].picture);
            const int h = p.bottom - p.top;
            // Skips lines wholly off the screen: with a height of 24, y = -24 is skipped and y =
            // -20 still shows its last 4 rows, pixman cutting off the rest.
            if (slot < 0 || slot >= kStaffRolePictureCount || p.y + h <= 0 || p.y >= 600)
                continue;
            pixman_image_composite32(PIXMAN_OP_OVER, images[static_cast<std::size_t>(slot)],
                                     nullptr, dst, p.left, p.top, 0, 0, static_cast<int>(p.x),
                                     static_cast<int>(p.y), p.right - p.left, h);
        }
        benchmark::ClobberMemory();
    }
    // Released before scene is destroyed at the end of the function, since they point into its
    // textures.
    for (pixman_image_t* image : images)
        if (image)
            pixman_image_unref(image);
    pixman_image_unref(dst);
}
BENCHMARK(StaffRollFrame_Pixman)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace talvenia::game

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv, {"StaffRollFrame_Project"});
}
