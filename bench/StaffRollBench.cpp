// One frame of the staff roll (variant 0 at 60 s: two backgrounds, the drum
// echoes and the flat credit lines, the black cover off) drawn by the
// software device. Beside it pixman composites the same backgrounds with
// their alphas and the visible lines (OVER) from the same decoded pictures;
// the drum's perspective echoes are ours alone.
#include <benchmark/benchmark.h>
#include <pixman.h>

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
constexpr STitleSound kSilent{&NoStop, &NoBgm, &NotPlaying, &NoSe, &NonePending};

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
        if (!ok)
            return;
        g_Graphics.GetDevicePointer()->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ok = worker.Start(nullptr, 0) == lib::WorkerResult::Done;
        lib::SetAppWorker(&worker);
        SetTitleSound(&kSilent);
        SetStaffRoleClock(&Clock);
        g_now = 0;
        ok = ok && Succeeded(work.Init(&node, 0)) && Succeeded(work.RunState(0));
        g_now = 60000;
        ok = ok && Succeeded(work.RunState(16)) && work.state == CTWork_StaffRole::kRoll;
        Frame();  // waits for the pictures
        ok = ok && work.pictures[work.MapPicture(work.current.pictureA)].IsLoaded();
    }
    ~Scene() {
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
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StaffRollFrame_Project)->Unit(benchmark::kMicrosecond);

pixman_image_t* Image(CSRImage& image) {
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
    std::vector<std::uint32_t> target(800 * 600, 0xFF000000u);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, target.data(), 3200);
    std::vector<pixman_image_t*> images(kStaffRolePictureCount, nullptr);
    for (std::int32_t i = 0; i < kStaffRolePictureCount; ++i)
        if (w.pictures[i].IsLoaded())
            images[static_cast<std::size_t>(i)] = Image(w.pictures[i]);
    const auto background = [&](std::int32_t picture, std::int32_t alpha) {
        const std::int32_t slot = w.MapPicture(picture);
        if (slot < 0 || slot >= kStaffRolePictureCount || !images[static_cast<std::size_t>(slot)])
            return;
        const pixman_color_t c{0, 0, 0, static_cast<std::uint16_t>(alpha * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&c);
        const CSRImage& image = w.pictures[slot];
        pixman_image_composite32(PIXMAN_OP_OVER, images[static_cast<std::size_t>(slot)], mask, dst,
                                 0, 0, 0, 0, 0, 0, static_cast<int>(image.size.width),
                                 static_cast<int>(image.size.height));
        pixman_image_unref(mask);
    };
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, dst, nullptr, dst, 0, 0, 0, 0, 0, 0, 0, 0);
        if (w.current.alphaB != 0 && w.current.alphaA < 255)
            background(w.current.pictureB, w.current.alphaB);
        if (w.current.alphaA != 0)
            background(w.current.pictureA, w.current.alphaA);
        for (std::uint32_t i = 0; i < w.record->lineCount; ++i) {
            const SStaffRolePlace& p = w.places[i];
            const std::int32_t slot = w.MapPicture(w.record->lines[i].picture);
            const int h = p.bottom - p.top;
            if (slot < 0 || slot >= kStaffRolePictureCount || p.y + h <= 0 || p.y >= 600)
                continue;
            pixman_image_composite32(PIXMAN_OP_OVER, images[static_cast<std::size_t>(slot)],
                                     nullptr, dst, p.left, p.top, 0, 0, static_cast<int>(p.x),
                                     static_cast<int>(p.y), p.right - p.left, h);
        }
        benchmark::ClobberMemory();
    }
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
