// One full message window draw on the software device beside pixman
// compositing the same pieces, in the same run: the sample skin's 720 x 200
// message frame (fixed corners, wrapped edges, a stretched centre) and its
// ornament, a 200 x 44 name plate, and 100 message glyphs of 24 pixels
// with their drop shadow plus the three of the name. pixman lays the frame
// pieces over the screen tile by tile (the centre through a scaling
// transform) and each glyph and its shadow as a solid colour through the
// glyph's coverage as an a8 mask. The ratio ours / pixman and our draw's
// CPU time are printed at the end.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../fuzz/FuzzTaskServices.h"
#include "Ratios.h"
#include "engine/advwindow/AdvWindow.h"
#include "engine/advwindow/WindowSkins.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "engine/text/AdvTextInfoPack.h"
#include "fixtures/Bytes.h"
#include "fixtures/SkinWriter.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/script/RbtsStream.h"
#include "platform/gpu/Runtime.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;

constexpr int kW = 800, kH = 600;
constexpr int kWindowX = 40, kWindowY = 360, kWindowW = 720, kWindowH = 200;
constexpr int kPiece = 32;
constexpr int kGlyph = 24;
constexpr int kLines = 4, kPerLine = 25;  // 100 glyphs

// The window on the program's graphics object with the skin loaded by the
// skin job from a temporary data folder, the page revealed at once.
struct WindowFrame {
    WindowFrame() {
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        SetMainThreadId(os::GetCurrentThreadId());
        SetTaskAppHooks(&hooks);
        ok = g_Graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                               gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::X8R8G8B8,
                               gpu::fmt::A8R8G8B8, 0, kW, kH, kW, kH, false) == S_OK &&
             controller.Init(&input, &device);
        SetTaskController(&controller);
        if (!ok)
            return;
        GetRootTask()->SetMoveFunc(NullMove, nullptr);
        for (int i = 0; i < 4; ++i)
            ok = ok && TheFontTable().Register(&BuiltInFontRows()[i], nullptr) == S_OK;
        SetHdDataFolder((dir.path().string() + "/").c_str());
        fixtures::WriteFileBytes(
            dir.File("wnd.arc"),
            fixtures::WriteSkinArchive(
                fixtures::WriteSkinText({fixtures::FramedSampleSkin("Normal", "wnd_normal.4ag")}),
                {fixtures::MakeSkinPictureSet("wnd_normal.4ag", {{640, 256}})}));
        ok = ok && fixtures::RunSkinJob() && Open();
    }
    ~WindowFrame() {
        controller.Clear();
        SetTaskController(nullptr);
        SetTaskAppHooks(nullptr);
        ReleaseWindowSkins();
        SetHdDataFolder("");
        ReleaseFonts();
        g_Graphics.Release();
    }

    bool Open() {
        const std::uint32_t side = 1024;
        SAdvWindowCreateParam p;
        p.movePriority = 10;
        p.drawPriority = 0x06002738;
        p.textureCount = 1;
        p.textureSizes = &side;
        p.lineCapacity = kLines;
        p.infoPack = &pack;
        if (Failed(Create(&node, GetRootTask(), &p)))
            return false;
        const SAdvWindowSkinParam s = fixtures::SkinParamOf(*FindWindowSkin("Normal"));
        const SSkinPoint at{kWindowX, kWindowY};
        const SSkinSize size{kWindowW, kWindowH};
        g_SystemInf.SetTextDecoration(true);
        g_SystemInf.SetTextSpeed(0);
        // The settings' default: at 0 the frame layers would draw nothing.
        g_SystemInf.SetWindowOpacity(200);
        std::string page = "アリス";
        const std::string line = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当が";
        for (int i = 0; i < kLines; ++i)
            page.append("\n").append(line, 0, kPerLine * 3);  // 25 characters of 3 bytes
        return Succeeded(AdvWindow::SetSkin(node, 0, &s)) &&
               Succeeded(SetLayout(node, &at, &size)) &&
               Succeeded(stream.AppendText(text::Utf8ToCp932(page).c_str())) &&
               Succeeded(
                   ShowMessage(node, 1, 0, 0, true, stream.LineCount(), stream.Lines(), {}, 0)) &&
               Succeeded(Show(node, false)) && Draw();
    }

    bool Draw() { return AdvWindowDrawFunc(node) == TaskResult::Continue; }

    gpu::Runtime runtime{{gpu::MakeTestDisplay("Bench")}};
    int window = 0;
    fixtures::TempDir dir;
    fuzztask::CQuietDevice device;
    fuzztask::CQuietInput input;
    fuzztask::CQuietHooks hooks;
    CTaskController controller;
    CAdvTextInfoPack pack;
    lib::CRbtsStream stream{1024};
    CTaskInfo* node = nullptr;
    bool ok = false;
};

void MessageWindow_Project(benchmark::State& state) {
    WindowFrame frame;
    if (!frame.ok) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
        if (!frame.Draw())
            state.SkipWithError("draw failed");
}

// A picture as premultiplied a8r8g8b8 for pixman.
pixman_image_t* Picture(std::vector<std::uint32_t>& pixels, int width, int height,
                        std::uint32_t seed) {
    pixels.resize(std::size_t(width) * height);
    std::uint32_t v = seed;
    for (std::uint32_t& p : pixels) {
        v = v * 1103515245u + 12345u;
        p = 0xFF000000u | (v >> 8 & 0xFFFFFFu);
    }
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels.data(), width * 4);
}

// A nine-part frame of 32-pixel pieces at (x, y) of w x h: corners once,
// edges tiled, the centre scaled.
void Frame(pixman_image_t* skin, pixman_image_t* centre, pixman_image_t* screen, int x, int y,
           int w, int h) {
    auto over = [&](int sx, int sy, int dx, int dy, int pw, int ph) {
        pixman_image_composite32(PIXMAN_OP_OVER, skin, nullptr, screen, sx, sy, 0, 0, dx, dy, pw,
                                 ph);
    };
    const int right = x + w - kPiece, bottom = y + h - kPiece;
    over(0, 0, x, y, kPiece, kPiece);
    over(2 * kPiece, 0, right, y, kPiece, kPiece);
    over(0, 2 * kPiece, x, bottom, kPiece, kPiece);
    over(2 * kPiece, 2 * kPiece, right, bottom, kPiece, kPiece);
    for (int tx = x + kPiece; tx < right; tx += kPiece) {
        const int pw = std::min(kPiece, right - tx);
        over(kPiece, 0, tx, y, pw, kPiece);
        over(kPiece, 2 * kPiece, tx, bottom, pw, kPiece);
    }
    for (int ty = y + kPiece; ty < bottom; ty += kPiece) {
        const int ph = std::min(kPiece, bottom - ty);
        over(0, kPiece, x, ty, kPiece, ph);
        over(2 * kPiece, kPiece, right, ty, kPiece, ph);
    }
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_int_to_fixed(kPiece) / (w - 2 * kPiece),
                                pixman_int_to_fixed(kPiece) / (h - 2 * kPiece));
    pixman_image_set_transform(centre, &scale);
    pixman_image_composite32(PIXMAN_OP_OVER, centre, nullptr, screen, 0, 0, 0, 0, x + kPiece,
                             y + kPiece, w - 2 * kPiece, h - 2 * kPiece);
}

void MessageWindow_Pixman(benchmark::State& state) {
    std::vector<std::uint32_t> screenPixels(std::size_t(kW) * kH, 0xFF203040u);
    pixman_image_t* screen =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, screenPixels.data(), kW * 4);
    std::vector<std::uint32_t> skinPixels, centrePixels, ornamentPixels;
    pixman_image_t* skin = Picture(skinPixels, 3 * kPiece, 3 * kPiece, 1);
    pixman_image_t* centre = Picture(centrePixels, kPiece, kPiece, 2);
    pixman_image_t* ornament = Picture(ornamentPixels, kPiece, kPiece, 3);
    // One glyph's coverage: a ring, as a stand-in of a character's strokes.
    std::vector<std::uint8_t> coverage(std::size_t(kGlyph) * kGlyph);
    for (int y = 0; y < kGlyph; ++y)
        for (int x = 0; x < kGlyph; ++x) {
            const int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
            coverage[std::size_t(y) * kGlyph + x] = d < 100 && d > 30 ? 255 : d <= 30 ? 0 : 64;
        }
    pixman_image_t* mask = pixman_image_create_bits(
        PIXMAN_a8, kGlyph, kGlyph, reinterpret_cast<std::uint32_t*>(coverage.data()), kGlyph);
    const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const pixman_color_t shadow{0, 0, 0, 200 * 257};
    pixman_image_t* body = pixman_image_create_solid_fill(&white);
    pixman_image_t* shade = pixman_image_create_solid_fill(&shadow);
    auto glyph = [&](int x, int y) {
        pixman_image_composite32(PIXMAN_OP_OVER, shade, mask, screen, 0, 0, 0, 0, x + 2, y + 2,
                                 kGlyph, kGlyph);
        pixman_image_composite32(PIXMAN_OP_OVER, body, mask, screen, 0, 0, 0, 0, x, y, kGlyph,
                                 kGlyph);
    };
    for (auto _ : state) {
        Frame(skin, centre, screen, kWindowX, kWindowY, kWindowW, kWindowH);
        pixman_image_composite32(PIXMAN_OP_OVER, ornament, nullptr, screen, 0, 0, 0, 0,
                                 kWindowX + kWindowW - 40, kWindowY + 4, kPiece, kPiece);
        for (int line = 0; line < kLines; ++line)
            for (int i = 0; i < kPerLine; ++i)
                glyph(kWindowX + 16 + i * kGlyph, kWindowY + 16 + line * (kGlyph + 12));
        Frame(skin, centre, screen, kWindowX + 16, kWindowY - 48, 200, 44);
        for (int i = 0; i < 3; ++i)
            glyph(kWindowX + 28 + i * kGlyph, kWindowY - 38);
        benchmark::ClobberMemory();
    }
    for (pixman_image_t* image : {screen, skin, centre, ornament, mask, body, shade})
        pixman_image_unref(image);
}

}  // namespace

BENCHMARK(MessageWindow_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(MessageWindow_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace talvenia::engine

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::engine;

int main(int argc, char** argv) {
    return bench::RunPaired(argc, argv, {"MessageWindow_Project"});
}
