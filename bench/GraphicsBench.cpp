// The software device's hot paths beside pixman doing the same work in the
// same run: surface fill, the device's colour, depth and combined clears
// (pixman_fill of the same buffers), 32/16-bit pixel conversion over an
// 800x600 screen, a 1024x1024 texture upload, and presenting an 800x600
// frame.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Ratios.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GsCopy.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/PixelFormat.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::engine {

namespace {

// Times the software device's pixel work in pairs, where a _Project benchmark and its _Pixman
// partner share the name up to the suffix. Both sides of a pair handle the same number of pixels,
// and their buffers, device or textures are set up before the timing loop, so the setup isn't
// measured. The clear and present benchmarks get a device from MakeDevice, while the upload builds
// a CGraphics with a texture pair. Loops over a plain buffer end in DoNotOptimize or
// ClobberMemory, without which the compiler could drop writes nobody reads.
constexpr int kW = 800;
constexpr int kH = 600;

// A linear congruential generator with a fixed seed, so both sides of a pair and each run see the
// same pixels. The unsigned arithmetic wraps modulo 2^32 by definition; the first value is 12345 *
// 1103515245 + 12345, which wraps to 0xD3DC167E.
std::vector<std::uint32_t> Noise(std::size_t n) {
    std::vector<std::uint32_t> v(n);
    std::uint32_t x = 12345;
    for (auto& p : v) {
        x = x * 1103515245 + 12345;
        p = x;
    }
    return v;
}

// Returns null when the device can't be created. The runtime is static: the first call builds it
// and later calls reuse it. The D16 depth buffer is requested for the sake of the ZBuffer clears,
// which need one to write to.
gpu::DevicePtr MakeDevice() {
    static gpu::Runtime runtime({gpu::MakeTestDisplay("Bench")});
    gpu::PresentParams p;
    p.backBufferWidth = kW;
    p.backBufferHeight = kH;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = gpu::fmt::D16;
    gpu::DevicePtr d;
    if (os::Failed(runtime.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                                        gpu::createflag::SoftwareVertexProcessing, &p, &d)))
        return nullptr;
    return d;
}

void Fill_Project(benchmark::State& state) {
    std::vector<std::uint32_t> dst(kW * kH);
    for (auto _ : state) {
        // Pitch and pixel size are in bytes here, 800 * 4 = 3200 and 4; the pixman call gives the
        // same row as 800 words and the pixel as 32 bits.
        gpu::FillRows(dst.data(), kW * 4, 4, 0xFF336699, kW, kH);
        benchmark::DoNotOptimize(dst.data());
    }
    // The 64-bit iteration count stands first, so the whole product is worked out in 64 bits; each
    // iteration adds 1,920,000 bytes.
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(Fill_Project);

void Fill_Pixman(benchmark::State& state) {
    std::vector<std::uint32_t> dst(kW * kH);
    for (auto _ : state) {
        pixman_fill(dst.data(), kW, 32, 0, 0, kW, kH, 0xFF336699);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(Fill_Pixman);

// The frame's clear: an X8R8G8B8 colour and the D16 depth at 1.0.
constexpr std::uint32_t kClearColour = 0x00336699;

// The flags choose which buffers a Clear touches, so the three project clears share this loop. A
// count of 0 with no rectangles clears the whole surface. SkipWithError only records the failure,
// so the break is what ends the loop.
void DeviceClear(benchmark::State& state, std::uint32_t flags) {
    const auto device = MakeDevice();
    for (auto _ : state) {
        if (os::Failed(device->Clear(0, nullptr, flags, kClearColour, 1.0f, 0))) {
            state.SkipWithError("clear failed");
            break;
        }
        benchmark::ClobberMemory();
    }
}

void ClearColour_Project(benchmark::State& state) {
    DeviceClear(state, gpu::clearflag::Target);
}
BENCHMARK(ClearColour_Project);

void ClearColour_Pixman(benchmark::State& state) {
    std::vector<std::uint32_t> dst(kW * kH);
    for (auto _ : state) {
        pixman_fill(dst.data(), kW, 32, 0, 0, kW, kH, kClearColour);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ClearColour_Pixman);

void ClearDepth_Project(benchmark::State& state) {
    DeviceClear(state, gpu::clearflag::ZBuffer);
}
BENCHMARK(ClearDepth_Project);

// pixman_fill's stride is in 32-bit words.
void ClearDepth_Pixman(benchmark::State& state) {
    // Two 16-bit depths fit in a word: 800 * 600 / 2 = 240,000 words.
    std::vector<std::uint32_t> depth(kW * kH / 2);
    for (auto _ : state) {
        // A row of 800 depths takes 400 words, and 0xFFFF is what depth 1.0 becomes in D16.
        pixman_fill(depth.data(), kW / 2, 16, 0, 0, kW, kH, 0xFFFF);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ClearDepth_Pixman);

void ClearBoth_Project(benchmark::State& state) {
    // Both buffers go into one Clear call, where the pixman side makes two fills in turn.
    DeviceClear(state, gpu::clearflag::Target | gpu::clearflag::ZBuffer);
}
BENCHMARK(ClearBoth_Project);

void ClearBoth_Pixman(benchmark::State& state) {
    std::vector<std::uint32_t> dst(kW * kH), depth(kW * kH / 2);
    for (auto _ : state) {
        pixman_fill(dst.data(), kW, 32, 0, 0, kW, kH, kClearColour);
        pixman_fill(depth.data(), kW / 2, 16, 0, 0, kW, kH, 0xFFFF);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ClearBoth_Pixman);

void Convert32To16_Project(benchmark::State& state) {
    const auto src = Noise(kW * kH);
    std::vector<std::uint16_t> dst(kW * kH);
    for (auto _ : state) {
        // Destination comes before source, each with its pitch in bytes: 1600 out, 3200 in.
        ConvertPixelRows(dst.data(), kW * 2, gpu::fmt::R5G6B5, src.data(), kW * 4,
                         gpu::fmt::A8R8G8B8, kW, kH);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(Convert32To16_Project);

void Convert16To32_Project(benchmark::State& state) {
    const auto noise = Noise(kW * kH);
    // Narrowing keeps the low 16 bits of each value, so 0xD3DC167E becomes 0x167E, which R5G6B5
    // reads as red 2, green 51, blue 30. Any 16-bit value is a valid pixel in that format.
    std::vector<std::uint16_t> src(noise.begin(), noise.end());
    std::vector<std::uint32_t> dst(kW * kH);
    for (auto _ : state) {
        ConvertPixelRows(dst.data(), kW * 4, gpu::fmt::A8R8G8B8, src.data(), kW * 2,
                         gpu::fmt::R5G6B5, kW, kH);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(Convert16To32_Project);

// pixman's SRC composite between the same two formats.
void PixmanConvert(benchmark::State& state, pixman_format_code_t from, int fromBpp,
                   pixman_format_code_t to, int toBpp) {
    auto src = Noise(kW * kH);
    // Both buffers have a word per pixel whatever the formats, so a 16-bit side uses just the
    // first half of its buffer.
    std::vector<std::uint32_t> dst(kW * kH);
    // Strides are in bytes: 800 * 16 / 8 = 1600 for R5G6B5 and 3200 for A8R8G8B8.
    pixman_image_t* s = pixman_image_create_bits(from, kW, kH, src.data(), kW * fromBpp / 8);
    pixman_image_t* d = pixman_image_create_bits(to, kW, kH, dst.data(), kW * toBpp / 8);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::DoNotOptimize(dst.data());
    }
    // The images only borrow the vectors' memory; the unref frees the image, and the vectors free
    // the pixels afterwards.
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
void Convert32To16_Pixman(benchmark::State& state) {
    PixmanConvert(state, PIXMAN_a8r8g8b8, 32, PIXMAN_r5g6b5, 16);
}
BENCHMARK(Convert32To16_Pixman);
void Convert16To32_Pixman(benchmark::State& state) {
    PixmanConvert(state, PIXMAN_r5g6b5, 16, PIXMAN_a8r8g8b8, 32);
}
BENCHMARK(Convert16To32_Pixman);

// A system texture uploaded whole into its video pair, as after loading.
void Upload1024_Project(benchmark::State& state) {
    static gpu::Runtime runtime({gpu::MakeTestDisplay("Bench")});
    int window = 0;
    CGraphics graphics;
    gpu::PresentParams p;
    CSTexture sys;
    CVTexture* vid = nullptr;
    // The chain stops at the first failure, so each step can rely on the ones before it, and vid
    // is tested for null before it is dereferenced. The attach has to return exactly S_OK; another
    // success code is refused too.
    if (Failed(graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                               gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::X8R8G8B8,
                               gpu::fmt::A8R8G8B8, 0, 800, 600, 800, 600, false)) ||
        Failed(sys.CreateSystemTexture(&graphics, 1024, gpu::fmt::A8R8G8B8)) ||
        Failed(graphics.CreateTexture(&vid, 1024, 1, gpu::fmt::A8R8G8B8, false, "bench")) ||
        vid == nullptr || vid->AttachSystemTexture(&sys) != S_OK) {
        state.SkipWithError("no texture pair");
        return;
    }
    for (auto _ : state) {
        if (Failed(vid->UpdateFromSystemTexture(true))) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 4);
}
BENCHMARK(Upload1024_Project);

void Upload1024_Pixman(benchmark::State& state) {
    std::vector<std::uint32_t> src(1024 * 1024), dst(1024 * 1024);
    for (auto _ : state) {
        pixman_blt(src.data(), dst.data(), 1024, 1024, 32, 32, 0, 0, 0, 0, 1024, 1024);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 4);
}
BENCHMARK(Upload1024_Pixman);

// A sink that takes the frame and shows it nowhere.
class NullSink : public gpu::PresentSink {
public:
    // Reports success, so that Present can finish normally, and marks the pixels as used.
    gpu::Result Show(gpu::WindowId, const gpu::PresentedImage& image, bool) override {
        benchmark::DoNotOptimize(image.pixels.data());
        return S_OK;
    }
};

void Present800x600_Project(benchmark::State& state) {
    const auto device = MakeDevice();
    if (device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    device->SetPresentSink(std::make_shared<NullSink>());
    // A pixel of every row changes each frame, so that every row is
    // converted as pixman's are (a still frame is only compared).
    gpu::SurfacePtr back;
    if (os::Failed(device->GetBackBuffer(0, &back))) {
        state.SkipWithError("no back buffer");
        return;
    }
    std::uint32_t tick = 0;
    for (auto _ : state) {
        // Raised before the rows are written, so each frame differs from the one before. The
        // change starts in the lowest byte, which is blue in X8R8G8B8, and not in the unused top
        // byte.
        ++tick;
        // The changed pixel moves one column right per row: row 0 changes pixel 0, row 599 pixel
        // 599 at byte 2396. The modulo would keep it inside the row if the height ever exceeded
        // the width.
        for (int y = 0; y < kH; ++y)
            std::memcpy(
                back->Bits() + static_cast<std::ptrdiff_t>(y) * back->Pitch() + 4 * (y % kW), &tick,
                4);
        if (os::Failed(device->Present(nullptr, nullptr, nullptr))) {
            state.SkipWithError("present failed");
            break;
        }
    }
    // An item is a whole frame here, as in the pixman partner, while the conversions count pixels.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Present800x600_Project);

// What presenting does to the pixels: X8R8G8B8 into an opaque A8R8G8B8 copy.
void Present800x600_Pixman(benchmark::State& state) {
    auto src = Noise(kW * kH);
    std::vector<std::uint32_t> dst(kW * kH);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, src.data(), kW * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    for (auto _ : state) {
        // The x8 source has its top byte ignored and read as opaque, so a noise pixel 0xD3DC167E
        // arrives as 0xFFDC167E.
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::DoNotOptimize(dst.data());
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Present800x600_Pixman);

}  // namespace

}  // namespace talvenia::engine

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::engine;

// The BENCHMARK macros have registered everything before main starts, so only the command line is
// passed on, and RunPaired's result becomes the exit code.
int main(int argc, char** argv) {
    return bench::RunPaired(argc, argv);
}
