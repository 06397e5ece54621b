/*
 * Runs CJpegLoader on JPEG files encoded in memory, so the samples that went in are known. A test
 * wraps the bytes in a MemoryStream, hands its Partial and Rewind callbacks to a loader, then
 * reads the header or decodes into a pixel target and compares the pixels or the result number.
 * Callbacks must be set first, or both calls give 16. Reading the header beforehand is optional,
 * because a decode also works without it. Result 0 is success, and the other numbers are fixed
 * here so that callers can tell failures apart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/CodecStreams.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ReportCapture.h"
#include "lib/image/JpegLoader.h"
#include "lib/image/PixelTarget.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;
using fixtures::MemoryStream;

// Debug output goes to standard error only when tracing is on; it is read
// once, so switch it on before any test runs.
const bool kTracing = (setenv("TALVENIA_TRACE", "1", 1), true);

using Argb = fixtures::ArgbPixels;

// Gives the largest distance between a decoded channel and the sample it came from, over the whole
// picture. Samples are interleaved, `components` to a pixel; a grey sample is compared with red,
// green and blue alike.
int MaxDifference(const Argb& got, const Bytes& samples, int components) {
    int worst = 0;
    for (std::size_t i = 0; i < got.pixels.size(); ++i) {
        const std::uint32_t v = got.pixels[i];
        for (int c = 0; c < 3; ++c) {
            const int want = samples[i * components + (components == 1 ? 0 : c)];
            // Channels 0, 1 and 2 sit at bits 16, 8 and 0: 0xFF123456 gives 0x12, 0x34 and 0x56.
            const int have = static_cast<int>((v >> (16 - 8 * c)) & 0xFF);
            worst = std::max(worst, std::abs(want - have));
        }
        // The loader has to set alpha to 255 itself. Two samples differ by 255 at most, so 999
        // stands apart from any colour error and breaks the caller's limit of 8.
        if ((v >> 24) != 255)
            return 999;
    }
    return worst;
}

TEST(JpegLoader, DecodesGreyColourAndProgressive) {
    const struct {
        const char* name;
        int components;
        bool progressive;
        std::uint32_t space;
    } cases[] = {{"grey", 1, false, 1}, {"colour", 3, false, 2}, {"progressive", 3, true, 2}};
    for (const auto& c : cases) {
        Bytes samples = fixtures::GradientPixels(48, 32, c.components);
        const Bytes jpeg = fixtures::EncodeJpeg({48, 32, c.components, 95, c.progressive, samples});
        MemoryStream s{jpeg};
        s.most = 1000;  // short deliveries work
        CJpegLoader loader;
        ASSERT_EQ(loader.SetReadCallbacks(MemoryStream::Partial, MemoryStream::Rewind, nullptr,
                                          nullptr, &s),
                  0u);
        ASSERT_EQ(loader.ReadHeader(), 0u) << c.name;
        EXPECT_EQ(loader.GetWidth(), 48u);
        EXPECT_EQ(loader.GetHeight(), 32u);
        EXPECT_EQ(loader.GetColourSpace(), c.space) << c.name;
        Argb target(48, 32);
        ASSERT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), 0u) << c.name;
        // JPEG loses detail when it encodes, so samples may be off by a few steps and are not
        // compared for equality.
        EXPECT_LE(MaxDifference(target, samples, c.components), 8) << c.name;
        EXPECT_EQ(s.askedMost, 4096u) << "always asks for the whole buffer";
    }
}

// A lone target libjpeg can fill itself is decoded straight into; it must
// hold what the row converters put there, which a decode into two targets
// at once still uses. Targets it cannot fill (a kept byte) keep theirs.
TEST(JpegLoader, StraightDecodesMatchTheRowConverters) {
    struct Layout {
        const char* name;
        // Bytes per pixel, then the bits of each channel in the pixel read as a little-endian
        // number. The names give byte order in memory, so BGRA has blue at 0xFF, its first byte.
        std::uint32_t bytes, r, g, b, a;
    };
    const Layout layouts[] = {
        {"BGRA", 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {"RGBA", 4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {"ARGB", 4, 0xFF00, 0xFF0000, 0xFF000000, 0xFF},
        {"ABGR", 4, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
        {"BGR", 3, 0xFF0000, 0xFF00, 0xFF, 0},
        {"RGB", 3, 0xFF, 0xFF00, 0xFF0000, 0},
        {"XRGB, top byte kept", 4, 0xFF0000, 0xFF00, 0xFF, 0},
        {"565", 2, 0xF800, 0x7E0, 0x1F, 0},
    };
    // Neither side is a multiple of JPEG's 8-sample block (37 is 4 * 8 + 5), so the last blocks of
    // the rows and columns stick out of the picture.
    constexpr std::uint32_t kW = 37, kH = 19;
    for (const int components : {1, 3})
        for (const bool progressive : {false, true}) {
            const Bytes jpeg = fixtures::EncodeJpeg({kW, kH, components, 90, progressive,
                                                     fixtures::GradientPixels(kW, kH, components)});
            for (const Layout& l : layouts) {
                SCOPED_TRACE(std::string(l.name) + (components == 1 ? " grey" : " colour") +
                             (progressive ? " progressive" : ""));
                // Five spare bytes end each row: 37 * 4 + 5 = 153 for four-byte pixels. For 565
                // the pitch is 79, so every second row starts at an odd offset. The buffers are
                // compared whole, so a stray write into the spare bytes by one path only shows up
                // too.
                const std::int32_t pitch = static_cast<std::int32_t>(kW * l.bytes + 5);
                auto decode = [&](std::uint32_t count) {
                    // The same start value in both runs lets kept bytes compare equal. The list is
                    // not resized after this, so the pointers taken from it below stay valid.
                    std::vector<Bytes> buffers(count, Bytes(pitch * kH, 0x5A));
                    std::vector<SPixelTarget> targets;
                    for (Bytes& b : buffers)
                        targets.push_back(
                            MakePixelTarget(b.data(), pitch, l.bytes, l.r, l.g, l.b, l.a));
                    MemoryStream s{jpeg};
                    CJpegLoader loader;
                    EXPECT_EQ(loader.SetReadCallbacks(MemoryStream::Partial, MemoryStream::Rewind,
                                                      nullptr, nullptr, &s),
                              lib::kGrOk);
                    EXPECT_EQ(loader.DecodeToTargets(targets.data(), count, nullptr, nullptr), 0u);
                    return buffers;
                };
                const Bytes alone = decode(1)[0];
                const std::vector<Bytes> pair = decode(2);
                EXPECT_EQ(alone, pair[0]);
                EXPECT_EQ(alone, pair[1]);
            }
        }
}

TEST(JpegLoader, CmykReadsItsHeaderButDoesNotDecode) {
    fixtures::ReportCapture capture;
    const Bytes jpeg =
        fixtures::EncodeJpeg({16, 16, 4, 90, false, fixtures::PatternBytes(16 * 16 * 4, 1)});
    MemoryStream s{jpeg};
    CJpegLoader loader;
    EXPECT_EQ(
        loader.SetReadCallbacks(MemoryStream::Partial, MemoryStream::Rewind, nullptr, nullptr, &s),
        lib::kGrOk);
    ASSERT_EQ(loader.ReadHeader(), 0u);
    EXPECT_EQ(loader.GetColourSpace(), 4u) << "libjpeg's CMYK";
    Argb target(16, 16);
    // The header is readable and the size known, yet the decode is refused with its own number,
    // 31.
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), 31u);
}

TEST(JpegLoader, CutInsideTheScanDecodesWithAWarning) {
    const Bytes samples = fixtures::GradientPixels(64, 64, 3);
    const Bytes full = fixtures::EncodeJpeg({64, 64, 3, 90, false, samples});
    // The first two thirds of the file: the headers are intact and the end of the picture data is
    // missing.
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() * 2 / 3));
    MemoryStream s{cut};
    CJpegLoader loader;
    EXPECT_EQ(
        loader.SetReadCallbacks(MemoryStream::Partial, MemoryStream::Rewind, nullptr, nullptr, &s),
        lib::kGrOk);
    Argb target(64, 64);
    // Captures only the decode's output. The warning reaches standard error only because kTracing
    // has switched tracing on.
    testing::internal::CaptureStderr();
    const std::uint32_t gr = loader.DecodeToTargets(&target.target, 1, nullptr, nullptr);
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gr, 0u);
    EXPECT_NE(trace.find("libjpeg : Premature end of JPEG file"), std::string::npos) << trace;
    // The target starts as zeros, so an alpha of 255 proves that a pixel was written, even in the
    // rows whose data was cut off.
    for (std::uint32_t v : target.pixels)
        ASSERT_EQ(v >> 24, 255u) << "every row written";
}

TEST(JpegLoader, EmptyStreamAndFailingCallbacksGive33) {
    fixtures::ReportCapture capture;
    const Bytes jpeg = fixtures::EncodeJpeg({8, 8, 1, 90, false, Bytes(64, 100)});
    const struct {
        const char* name;
        Bytes data;
        int failAt;
    } cases[] = {
        {"empty", {}, -1}, {"first read fails", jpeg, 0}, {"not JPEG", Bytes(300, 0x41), -1}};
    for (const auto& c : cases) {
        MemoryStream s{c.data};
        s.failAtRead = c.failAt;
        CJpegLoader loader;
        EXPECT_EQ(loader.SetReadCallbacks(MemoryStream::Partial, MemoryStream::Rewind, nullptr,
                                          nullptr, &s),
                  lib::kGrOk);
        EXPECT_EQ(loader.ReadHeader(), 33u) << c.name;
        // Starts the count of reads again, so that the case failing at read 0 also fails at the
        // decode's first read and not just at the header's.
        s.readCalls = 0;
        Argb target(8, 8);
        EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), 33u) << c.name;
    }
}

TEST(JpegLoader, NoTargetsReadsTheWholeStream) {
    const Bytes jpeg =
        fixtures::EncodeJpeg({32, 8, 3, 90, false, fixtures::GradientPixels(32, 8, 3)});
    MemoryStream s{jpeg};
    CJpegLoader loader;
    EXPECT_EQ(
        loader.SetReadCallbacks(MemoryStream::Partial, MemoryStream::Rewind, nullptr, nullptr, &s),
        lib::kGrOk);
    // A null list with a count of 0 is accepted here, whereas CPngLoader answers it with 4. The
    // size is known afterwards although ReadHeader was not called.
    EXPECT_EQ(loader.DecodeToTargets(nullptr, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(loader.GetWidth(), 32u);
}

TEST(JpegLoader, CallbacksCancelAndTargets) {
    fixtures::ReportCapture capture;
    CJpegLoader loader;
    Argb target(8, 8);
    EXPECT_EQ(loader.SetReadCallbacks(MemoryStream::Partial, nullptr, nullptr, nullptr, nullptr),
              4u);
    EXPECT_EQ(loader.ReadHeader(), 16u);
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), 16u);
    MemoryStream s{fixtures::EncodeJpeg({8, 8, 3, 90, false, fixtures::GradientPixels(8, 8, 3)})};
    EXPECT_EQ(
        loader.SetReadCallbacks(MemoryStream::Partial, MemoryStream::Rewind, nullptr, nullptr, &s),
        lib::kGrOk);
    fixtures::CancelAt first{1};
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, fixtures::CancelAt::Ask, &first), 20u);
    EXPECT_EQ(target.pixels[0], 0u);
    // A fresh counter for a second decode with the same loader and stream. The cancelled run
    // before it must leave both usable, as the test rewinds nothing itself.
    fixtures::CancelAt third{3};
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, fixtures::CancelAt::Ask, &third), 20u);
    EXPECT_NE(target.pixels[0], 0u) << "the first row came before the stop";
    // Pixel 16 opens the third row of the 8-wide picture; it is still zero, so the stop came
    // before that row.
    EXPECT_EQ(target.pixels[8 * 2], 0u);
    target.target.kind = 3;
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), 5u);
}

}  // namespace

}  // namespace talvenia::lib
