// Picture decoding beside stb_image decoding the same files, the GAF4
// unscrambling alone, and the row converters beside pixman's generic path,
// libyuv's SIMD rows doing the same conversions, and memcpy of the
// target's bytes (the bandwidth limit). Pictures are 800x600, decoded into
// memory laid out like a 1024-edge A8R8G8B8 system texture (JPEG into a
// fresh picture of its size, as stb_image does).
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <pixman.h>
#include <stb_image.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Ratios.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/TempDir.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/Gaf4Format.h"
#include "lib/image/JpegLoader.h"
#include "lib/image/PixelTarget.h"
#include "lib/image/PngLoader.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;

// Measures picture decoding and row conversion against other libraries working on pictures of the
// same size. The PNG and the JPEG are encoded once and kept; the project's PNG and JPEG loaders
// read them through the SStream callbacks, stb_image straight from memory. The row benchmarks are
// thin wrappers that choose masks, formats and pixel size for the shared Rows_ functions. Except
// for the unscrambling, which reports bytes, each benchmark counts 800 * 600 pixels per iteration
// as its items, so the rates within a group compare directly.
constexpr std::uint32_t kW = 800, kH = 600, kEdge = 1024;

// A photo-like picture: gradients with some noise, so neither codec has it easy.
Bytes Picture(int channels) {
    Bytes px = fixtures::GradientPixels(kW, kH, channels);
    const Bytes noise = fixtures::PatternBytes(px.size(), 77);
    // The XOR touches only the low three bits, so a byte moves by at most 7: 0x80 with noise 0x1D
    // becomes 0x80 ^ 5 = 0x85. The gradient stays visible but is no longer smooth.
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<std::uint8_t>(px[i] ^ (noise[i] & 7));
    return px;
}

// Encoded on the first call and then kept for the rest of the run, so the reference, and an
// SStream pointing at it, stays valid.
const Bytes& Png() {
    static const Bytes b = fixtures::EncodePng({kW, kH, 6, 8, false, {}, {}, Picture(4)});
    return b;
}
const Bytes& Jpeg() {
    // Three channels go in, as JPEG carries no alpha.
    static const Bytes b = fixtures::EncodeJpeg({kW, kH, 3, 90, false, Picture(3)});
    return b;
}

// An encoded file in memory with a read position, passed to the callbacks as their user pointer.
// It doesn't own the data. The position never passes the end, which keeps the unsigned size - pos
// from wrapping.
struct SStream {
    const Bytes* data;
    std::size_t pos = 0;
    // Reads all n bytes or none: with 100 bytes of data and the position at 96, a request for 8
    // fails and leaves both the position and the output as they were.
    static std::uint32_t Exact(void* out, std::uint32_t n, std::uint32_t, void* u) {
        auto* s = static_cast<SStream*>(u);
        // Comparing with what remains, and not pos + n with the size, leaves no sum that could
        // overflow.
        if (n > s->data->size() - s->pos)
            return kGrReadFailed;
        std::memcpy(out, s->data->data() + s->pos, n);
        s->pos += n;
        return kGrOk;
    }
    // Reads as much as is left and writes that count back through n: at position 96 of 100, a
    // request for 8 yields 4. At the end it yields 0 and still returns kGrOk, so the caller has to
    // look at the count.
    static std::uint32_t Partial(void* out, std::uint32_t* n, std::uint32_t, void* u) {
        auto* s = static_cast<SStream*>(u);
        const std::size_t k = std::min<std::size_t>(*n, s->data->size() - s->pos);
        std::memcpy(out, s->data->data() + s->pos, k);
        s->pos += k;
        *n = static_cast<std::uint32_t>(k);
        return kGrOk;
    }
    static std::uint32_t Rewind(void* u) {
        static_cast<SStream*>(u)->pos = 0;
        return kGrOk;
    }
};

// Rows are 1024 * 4 = 4096 bytes apart, so an 800-pixel row fills 3200 bytes and skips 896. The
// target points into the vector, which must not be resized while the target is in use.
SPixelTarget TextureTarget(std::vector<std::uint32_t>& memory) {
    return MakePixelTarget(memory.data(), kEdge * 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
}

void Png_Project(benchmark::State& state) {
    std::vector<std::uint32_t> texture(kEdge * kEdge);
    for (auto _ : state) {
        // A new stream and loader per iteration, so each decode begins at position 0 and the
        // loader's setup counts towards the time.
        SStream s{&Png()};
        CPngLoader loader;
        if (loader.SetReadCallbacks(SStream::Exact, SStream::Rewind, nullptr, nullptr, &s) != kGrOk)
            state.SkipWithError("no callbacks");
        SPixelTarget t = TextureTarget(texture);
        if (loader.DecodeToTargets(&t, 1, nullptr, nullptr) != kGrOk)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(texture.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void Png_StbImage(benchmark::State& state) {
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* px =
            stbi_load_from_memory(Png().data(), static_cast<int>(Png().size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(px);
        // stb_image allocates its result on each call, so it has to be freed inside the loop, and
        // both costs are timed.
        stbi_image_free(px);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// Like stb_image, a fresh output of the picture's size each call.
void Jpeg_Project(benchmark::State& state) {
    for (auto _ : state) {
        // Plain new leaves the pixels uninitialised; make_unique would zero them first and add
        // 1,920,000 bytes of clearing to each iteration.
        std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[kW * kH]);
        SStream s{&Jpeg()};
        CJpegLoader loader;
        // This loader gets Partial, which allows a short read at the end of the data; the PNG
        // loader gets Exact, which refuses one.
        if (loader.SetReadCallbacks(SStream::Partial, SStream::Rewind, nullptr, nullptr, &s) !=
            kGrOk)
            state.SkipWithError("no callbacks");
        // The rows are packed, 3200 bytes apart, unlike the 4096 of TextureTarget.
        SPixelTarget t =
            MakePixelTarget(pixels.get(), kW * 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        if (loader.DecodeToTargets(&t, 1, nullptr, nullptr) != kGrOk)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void Jpeg_StbImage(benchmark::State& state) {
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for four channels out, though the file holds three, so the output is as
        // large as the project's.
        stbi_uc* px =
            stbi_load_from_memory(Jpeg().data(), static_cast<int>(Jpeg().size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(px);
        stbi_image_free(px);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The GAF4 entry holds the same PNG; stb_image decodes the plain file.
void Gaf4Entry_Project(benchmark::State& state) {
    fixtures::TempDir dir;
    fixtures::Gaf4Container c;
    c.fileName = "bench.4ag";
    c.entries = {fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, Png())}}};
    fixtures::WriteFileBytes(dir.File("bench.4ag"), c.Build());
    // Opened once and kept open over all iterations, so opening the file isn't timed, though each
    // Decode call is.
    const os::FileHandle h = os::CreateFile(dir.File("bench.4ag").c_str(), os::kAccessRead,
                                            os::kShareRead, os::FileDisposition::OpenExisting);
    CGaf004Loader loader;
    fixtures::OpenGaf4(loader, h, "bench.4ag");
    std::vector<std::uint32_t> texture(kEdge * kEdge);
    // The same layout as TextureTarget, with 4096-byte rows and A8R8G8B8 masks, so the result
    // compares with the plain PNG decode. It is const and serves all iterations.
    const SGaf4Target t = {
        sizeof(SGaf4Target), kPixelKindMasked, 0,  kEdge * 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 4,
        texture.data(),      nullptr,          {}, {}};
    for (auto _ : state) {
        if (loader.Decode(0, &t, 1, nullptr, nullptr) != kGrOk)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(texture.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    os::CloseFile(h);
}

void Gaf4Entry_StbImage(benchmark::State& state) {
    Png_StbImage(state);
}

void Gaf4Unscramble_Project(benchmark::State& state) {
    // The key is built in two calls: with a null buffer the function returns the length, which
    // sizes the vector, and the second call fills it. The parentheses matter, as braces would make
    // a vector holding that one value.
    std::vector<std::uint8_t> key(Build4agKey(format::kGaf4IdentifierTitle, nullptr));
    Build4agKey(format::kGaf4IdentifierTitle, key.data());
    // 16 MiB, worked on in place, so each pass starts from the bytes the last one left.
    Bytes data = fixtures::PatternBytes(16u << 20, 5);
    for (auto _ : state) {
        Gaf4Unscramble(data.data(), static_cast<std::uint32_t>(data.size()), 74, key.data(),
                       static_cast<std::uint32_t>(key.size()));
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// Row converters: 800 pixels a row, 600 rows, RGBA or RGB bytes in.
template <RowKind Kind>
void Rows_Project(benchmark::State& state, std::uint32_t bpp, std::uint32_t r, std::uint32_t g,
                  std::uint32_t b, std::uint32_t a) {
    // Row kinds other than Rgb are read as four bytes per pixel.
    const int channels = Kind == RowKind::Rgb ? 3 : 4;
    const Bytes src = Picture(channels);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(kW) * kH * bpp);
    SPixelTarget t =
        MakePixelTarget(dst.data(), static_cast<std::int32_t>(kW * bpp), bpp, r, g, b, a);
    // Must come before GetRowConverter, which picks the converter from the prepared target.
    if (PreparePixelTarget(&t) != kGrOk) {
        state.SkipWithError("the pixel target was refused");
        return;
    }
    // Chosen once outside the loop, so the timing covers the conversions and one indirect call per
    // row, but not the choice.
    const RowConverter convert = GetRowConverter(Kind, t);
    // The source pointer moves on by 2400 bytes per RGB row or 3200 per RGBA row, while the
    // destination row is found from the target and y.
    for (auto _ : state) {
        // A converter of a prepared target always succeeds.
        for (std::uint32_t y = 0; y < kH; ++y)
            (void)convert(&t, src.data() + static_cast<std::size_t>(y) * kW * channels, y, kW,
                          nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void Rows_Pixman(benchmark::State& state, int channels, pixman_format_code_t from,
                 pixman_format_code_t to, std::uint32_t bpp) {
    Bytes src = Picture(channels);
    // pixman wants 4-byte aligned strides.
    const int srcStride = static_cast<int>((kW * channels + 3) & ~3u);
    Bytes padded(static_cast<std::size_t>(srcStride) * kH);
    for (std::uint32_t y = 0; y < kH; ++y)
        std::memcpy(&padded[y * srcStride], &src[y * kW * channels], kW * channels);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(kW) * kH * bpp);
    // pixman takes its pixels as 32-bit words whatever the format, hence the casts. The vectors
    // keep ownership and must outlive both images.
    pixman_image_t* s = pixman_image_create_bits(
        from, kW, kH, reinterpret_cast<std::uint32_t*>(padded.data()), srcStride);
    pixman_image_t* d = pixman_image_create_bits(
        to, kW, kH, reinterpret_cast<std::uint32_t*>(dst.data()), static_cast<int>(kW * bpp));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::DoNotOptimize(dst.data());
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// libyuv's SIMD rows over the same source and target memory. Its "ABGR" is
// bytes R, G, B, A; "RAW" bytes R, G, B; "ARGB" our A8R8G8B8.
template <class Convert>
void Rows_Libyuv(benchmark::State& state, int channels, std::uint32_t bpp, Convert convert) {
    const Bytes src = Picture(channels);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(kW) * kH * bpp);
    for (auto _ : state) {
        // One call converts the whole picture, with both strides in bytes, where the project's
        // converter is called row by row.
        convert(src.data(), static_cast<int>(kW * channels), dst.data(), static_cast<int>(kW * bpp),
                static_cast<int>(kW), static_cast<int>(kH));
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The bandwidth limit: the target's bytes copied.
void Rows_Memcpy(benchmark::State& state, std::uint32_t bpp) {
    // Only the target's size counts: 1,920,000 bytes at 4 bytes per pixel, 960,000 at 2. The items
    // are still pixels, so the rate can be read as a ceiling for the converters.
    const std::size_t bytes = static_cast<std::size_t>(kW) * kH * bpp;
    const Bytes src = fixtures::PatternBytes(bytes, 5);
    std::vector<std::uint8_t> dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void RgbaToA8R8G8B8_Project(benchmark::State& s) {
    Rows_Project<RowKind::Rgba>(s, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
}
void RgbaToA8R8G8B8_Pixman(benchmark::State& s) {
    // pixman names channels from the top of the word down, so on a little-endian machine the bytes
    // R, G, B, A are a8b8g8r8: 11 22 33 44 reads as 0x44332211 and becomes 0x44112233 in a8r8g8b8.
    Rows_Pixman(s, 4, PIXMAN_a8b8g8r8, PIXMAN_a8r8g8b8, 4);
}
void RgbaToR5G6B5_Project(benchmark::State& s) {
    // The masks give red 5 bits, green 6 and blue 5, which fills the 16 bits, so the alpha mask is
    // 0.
    Rows_Project<RowKind::Rgba>(s, 2, 0xF800, 0x07E0, 0x001F, 0);
}
void RgbaToR5G6B5_Pixman(benchmark::State& s) {
    Rows_Pixman(s, 4, PIXMAN_a8b8g8r8, PIXMAN_r5g6b5, 2);
}
void RgbToX8R8G8B8_Project(benchmark::State& s) {
    // The alpha mask is 0 although the pixel has 4 bytes, since the top byte of X8R8G8B8 carries
    // no channel.
    Rows_Project<RowKind::Rgb>(s, 4, 0xFF0000, 0xFF00, 0xFF, 0);
}
void RgbToX8R8G8B8_Pixman(benchmark::State& s) {
    Rows_Pixman(s, 3, PIXMAN_b8g8r8, PIXMAN_x8r8g8b8, 4);
}
void RgbaToA8R8G8B8_Libyuv(benchmark::State& s) {
    Rows_Libyuv(s, 4, 4, libyuv::ABGRToARGB);
}
// libyuv has no row from R, G, B, A bytes to R5G6B5: its B, G, R, A one
// does the same work with red and blue the other way round.
void RgbaToR5G6B5_Libyuv(benchmark::State& s) {
    Rows_Libyuv(s, 4, 2, libyuv::ARGBToRGB565);
}
void RgbToX8R8G8B8_Libyuv(benchmark::State& s) {
    Rows_Libyuv(s, 3, 4, libyuv::RAWToARGB);
}
void RgbaToA8R8G8B8_Memcpy(benchmark::State& s) {
    Rows_Memcpy(s, 4);
}
void RgbaToR5G6B5_Memcpy(benchmark::State& s) {
    Rows_Memcpy(s, 2);
}
void RgbToX8R8G8B8_Memcpy(benchmark::State& s) {
    Rows_Memcpy(s, 4);
}

}  // namespace

// Whole-picture decodes and the unscrambling are shown in milliseconds, the shorter row
// conversions in microseconds.
BENCHMARK(Png_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Png_StbImage)->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg_StbImage)->Unit(benchmark::kMillisecond);
BENCHMARK(Gaf4Entry_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Gaf4Entry_StbImage)->Unit(benchmark::kMillisecond);
BENCHMARK(Gaf4Unscramble_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(RgbaToA8R8G8B8_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbaToA8R8G8B8_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbaToR5G6B5_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbaToR5G6B5_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbToX8R8G8B8_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbToX8R8G8B8_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbaToA8R8G8B8_Libyuv)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbaToR5G6B5_Libyuv)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbToX8R8G8B8_Libyuv)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbaToA8R8G8B8_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbaToR5G6B5_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(RgbToX8R8G8B8_Memcpy)->Unit(benchmark::kMicrosecond);

}  // namespace talvenia::lib

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::lib;

// The exit code is whatever RunPaired returns, so a caller sees its result.
int main(int argc, char** argv) {
    return bench::RunPaired(argc, argv);
}
