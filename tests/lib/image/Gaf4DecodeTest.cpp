#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/CodecStreams.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/JpegLoader.h"
#include "lib/image/PixelTarget.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;
using fixtures::Gaf4Container;
using fixtures::Gaf4Entry;

constexpr std::uint32_t kW = 4, kH = 3;
// Picture: RGB, no alpha of its own. Extra alpha: grey.
const Bytes kRgb = fixtures::PatternBytes(kW * kH * 3, 21);
const Bytes kGrey = fixtures::PatternBytes(kW * kH, 22);

Bytes RgbPng() {
    return fixtures::EncodePng({kW, kH, 2, 8, false, {}, {}, kRgb});
}
Bytes GreyPng() {
    return fixtures::EncodePng({kW, kH, 0, 8, false, {}, {}, kGrey});
}

Bytes WiderGreyPng() {
    return fixtures::EncodePng(
        {kW + 1, kH, 0, 8, false, {}, {}, fixtures::PatternBytes((kW + 1) * kH, 1)});
}

// Entry 0: PICT + EXAL; 1: PICT only; 2: a codec the loader lacks; 3: no PICT;
// 4: an EXAL wider than its PICT.
class DecodeFixture : public testing::Test {
protected:
    void SetUp() override {
        Gaf4Container c;
        c.entries = {Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng()),
                                fixtures::Gaf4Picture("EXAL", 0, GreyPng())}},
                     Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng())}},
                     Gaf4Entry{{fixtures::Gaf4Picture("PICT", 3, RgbPng())}},
                     Gaf4Entry{{fixtures::Gaf4Text("FTAG", "no picture")}},
                     Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng()),
                                fixtures::Gaf4Picture("EXAL", 0, WiderGreyPng())}}};
        fixtures::WriteFileBytes(dir_.File("test.4ag"), c.Build());
        handle_ = os::CreateFile(dir_.File("test.4ag").c_str(), os::kAccessRead, os::kShareRead,
                                 os::FileDisposition::OpenExisting);
        ASSERT_EQ(fixtures::OpenGaf4(loader_, handle_, "test.4ag"), 0u);
    }
    void TearDown() override { os::CloseFile(handle_); }

    fixtures::TempDir dir_;
    os::FileHandle handle_ = os::kInvalidFile;
    CGaf004Loader loader_;
};

struct Memory {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kW * kH, 0x5A5A5A5A);
    SGaf4Target Target(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a,
                       std::uint32_t flags = 0) {
        SGaf4Target t = {};
        t.size = sizeof t;
        t.kind = kPixelKindMasked;
        t.flags = flags;
        t.pitch = kW * 4;
        t.redMask = r;
        t.greenMask = g;
        t.blueMask = b;
        t.alphaMask = a;
        t.bytesPerPixel = 4;
        t.pixels = pixels.data();
        return t;
    }
};

std::uint32_t Colour(std::size_t i) {
    return static_cast<std::uint32_t>(kRgb[3 * i]) << 16 | kRgb[3 * i + 1] << 8 | kRgb[3 * i + 2];
}

TEST_F(DecodeFixture, PassesByTargetMasksAndFlags) {
    const struct {
        const char* name;
        std::uint32_t entry;
        std::uint32_t r, g, b, a, flags;
        std::uint32_t (*expected)(std::size_t i);
    } cases[] = {
        {"RGB only: colour from the picture, top byte kept", 0, 0xFF0000, 0xFF00, 0xFF, 0, 0,
         [](std::size_t i) { return 0x5A000000 | Colour(i); }},
        {"four masks: alpha from EXAL's grey", 0, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0,
         [](std::size_t i) { return static_cast<std::uint32_t>(kGrey[i]) << 24 | Colour(i); }},
        {"alpha only: EXAL's grey, other bits kept", 0, 0, 0, 0, 0xFF000000, 0,
         [](std::size_t i) { return static_cast<std::uint32_t>(kGrey[i]) << 24 | 0x5A5A5A; }},
        {"alpha only without EXAL: the picture's own, opaque", 1, 0, 0, 0, 0xFF000000, 0,
         [](std::size_t) { return 0xFF5A5A5Au; }},
        {"flag 0 ignores EXAL", 0, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kGaf4TargetNoExtraAlpha,
         [](std::size_t i) { return 0xFF000000 | Colour(i); }},
    };
    for (const auto& c : cases) {
        Memory m;
        const SGaf4Target t = m.Target(c.r, c.g, c.b, c.a, c.flags);
        ASSERT_EQ(loader_.Decode(c.entry, &t, 1, nullptr, nullptr), 0u) << c.name;
        for (std::size_t i = 0; i < m.pixels.size(); ++i)
            ASSERT_EQ(m.pixels[i], c.expected(i)) << c.name << " pixel " << i;
    }
}

TEST_F(DecodeFixture, SeveralTargetsAtOnce) {
    Memory argb, r5g6b5;
    std::vector<std::uint16_t> small(kW * kH, 0);
    SGaf4Target targets[2] = {argb.Target(0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                              argb.Target(0xF800, 0x07E0, 0x1F, 0)};
    targets[1].bytesPerPixel = 2;
    targets[1].pitch = kW * 2;
    targets[1].pixels = small.data();
    ASSERT_EQ(loader_.Decode(0, targets, 2, nullptr, nullptr), 0u);
    for (std::size_t i = 0; i < small.size(); ++i) {
        EXPECT_EQ(argb.pixels[i] >> 24, kGrey[i]);
        EXPECT_EQ(small[i],
                  (kRgb[3 * i] >> 3) << 11 | (kRgb[3 * i + 1] >> 2) << 5 | kRgb[3 * i + 2] >> 3);
    }
}

TEST_F(DecodeFixture, RefusalsAndCancel) {
    fixtures::ReportCapture capture;
    Memory m;
    SGaf4Target targets[2] = {m.Target(0xFF0000, 0xFF00, 0xFF, 0),
                              m.Target(0xFF0000, 0xFF00, 0xFF, 0)};
    targets[1].size = 56;
    EXPECT_EQ(loader_.Decode(0, targets, 2, nullptr, nullptr), 22u) << "even after a valid target";
    targets[1].size = sizeof(SGaf4Target);
    targets[1].kind = 3;
    EXPECT_EQ(loader_.Decode(0, targets, 2, nullptr, nullptr), 4u);
    EXPECT_EQ(loader_.Decode(2, targets, 1, nullptr, nullptr), 31u);
    EXPECT_EQ(loader_.Decode(3, targets, 1, nullptr, nullptr), 34u) << "no PICT to decode";
    EXPECT_EQ(loader_.Decode(9, targets, 1, nullptr, nullptr), 24u);
    // Memory sized by the picture: an alpha picture wider than it would overrun it.
    SGaf4Target alpha = m.Target(0, 0, 0, 0xFF000000);
    EXPECT_EQ(loader_.Decode(4, &alpha, 1, nullptr, nullptr), 9u);
    EXPECT_EQ(m.pixels[0], 0x5A5A5A5Au);

    // Stops before the chunk map: without a key building it would give 28.
    loader_.ClearKey();
    fixtures::CancelAt first{1};
    EXPECT_EQ(loader_.Decode(0, targets, 1, fixtures::CancelAt::Ask, &first), 20u);
    EXPECT_EQ(loader_.Decode(0, targets, 1, nullptr, nullptr), 28u);
    EXPECT_EQ(m.pixels[0], 0x5A5A5A5Au);
}

TEST(Gaf4Decode, JpegPictureWithPngAlpha) {
    const Bytes rgb = fixtures::GradientPixels(40, 24, 3);
    const Bytes grey = fixtures::PatternBytes(40 * 24, 3);
    const Bytes jpeg = fixtures::EncodeJpeg({40, 24, 3, 95, false, rgb});
    Gaf4Container c;
    c.fileName = "j.4ag";
    c.entries = {
        Gaf4Entry{{fixtures::Gaf4Picture("PICT", 1, jpeg),
                   fixtures::Gaf4Picture(
                       "EXAL", 0, fixtures::EncodePng({40, 24, 0, 8, false, {}, {}, grey}))}}};
    fixtures::TempDir dir;
    fixtures::WriteFileBytes(dir.File("j.4ag"), c.Build());
    const os::FileHandle h = os::CreateFile(dir.File("j.4ag").c_str(), os::kAccessRead,
                                            os::kShareRead, os::FileDisposition::OpenExisting);
    CGaf004Loader loader;
    ASSERT_EQ(fixtures::OpenGaf4(loader, h, "j.4ag"), 0u);
    std::vector<std::uint32_t> pixels(40 * 24);
    SGaf4Target t = {
        sizeof(SGaf4Target), kPixelKindMasked, 0,  160, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 4,
        pixels.data(),       nullptr,          {}, {}};
    ASSERT_EQ(loader.Decode(0, &t, 1, nullptr, nullptr), 0u);
    // The colour is what the JPEG codec makes of the plain stream.
    fixtures::MemoryStream plain{jpeg};
    CJpegLoader direct;
    EXPECT_EQ(direct.SetReadCallbacks(fixtures::MemoryStream::Partial,
                                      fixtures::MemoryStream::Rewind, nullptr, nullptr, &plain),
              lib::kGrOk);
    std::vector<std::uint32_t> expected(40 * 24);
    SPixelTarget p = MakePixelTarget(expected.data(), 160, 4, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_EQ(direct.DecodeToTargets(&p, 1, nullptr, nullptr), 0u);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(pixels[i] >> 24, grey[i]) << i;
        ASSERT_EQ(pixels[i] & 0xFFFFFF, expected[i]) << i;
    }
    os::CloseFile(h);
}

}  // namespace

}  // namespace talvenia::lib
