// Pictures that no one here wrote: ImageMagick makes PNG and JPEG files of
// every kind the program may meet, and its own decode of each file is what
// the codecs must produce.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/CodecStreams.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/image/JpegLoader.h"
#include "lib/image/PixelTarget.h"
#include "lib/image/PngLoader.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;

// Odd sizes leave part-filled bytes and blocks at the row ends: at 1 bit a pixel, 23 pixels take 3
// bytes with one bit spare, and at 4 bits they take 11 and a half.
constexpr std::uint32_t kW = 23, kH = 17;
const char* const kConvert = "/usr/bin/convert";

// True only when the command ran and ended with status 0; a shell that could not be started also
// counts as failure. The error output is dropped, so a failing case shows only its name.
bool Shell(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// A source picture with smooth colour, and alpha that is either graded or
// binary (for palettes with a transparency chunk).
std::string WriteSource(const fixtures::TempDir& dir, bool binaryAlpha) {
    Bytes rgba = fixtures::GradientPixels(kW, kH, 4);
    // Steps through the alpha bytes; i / 4 is the pixel's number. Pixels 0, 5, 10 and so on become
    // transparent. Since 23 is no multiple of 5 the pattern shifts from row to row: row 1 starts
    // at pixel 23, so its first clear pixel is number 25, at x = 2.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (binaryAlpha)
            rgba[i] = (i / 4) % 5 == 0 ? 0 : 255;
    const std::string path = dir.File(binaryAlpha ? "binary.rgba" : "graded.rgba");
    fixtures::WriteFileBytes(path, rgba);
    // Raw RGBA has no header, so the size and depth must stand before the file name. The result is
    // the input part of a convert command, not a bare path.
    return "-size " + std::to_string(kW) + "x" + std::to_string(kH) + " -depth 8 rgba:" + path;
}

// ImageMagick's decode as R, G, B, A bytes.
Bytes MagickDecode(const fixtures::TempDir& dir, const std::string& file) {
    const std::string out = dir.File("decoded.rgba");
    // An empty result means that convert failed. It cannot match a decoded picture, so the
    // comparison in the caller fails as well.
    if (!Shell(std::string(kConvert) + " " + file + " -depth 8 rgba:" + out))
        return {};
    return fixtures::ReadFileBytes(out);
}

// What DecodeWith found out. `gr` is the result of the last step that ran; when the header fails,
// the sizes stay 0 and `rgba` stays empty.
struct Decoded {
    std::uint32_t gr = 0, width = 0, height = 0, colour = 0;
    Bytes rgba;
};

// Runs header and decode on either loader, which share the same calls. The PNG tests pass the
// Exact reader and the JPEG tests the Partial one.
template <class Loader, class ReadFn>
Decoded DecodeWith(const Bytes& file, ReadFn read) {
    fixtures::MemoryStream stream{file};
    Loader loader;
    EXPECT_EQ(
        loader.SetReadCallbacks(read, fixtures::MemoryStream::Rewind, nullptr, nullptr, &stream),
        lib::kGrOk);
    Decoded d;
    d.gr = loader.ReadHeader();
    if (d.gr != 0)
        return d;
    d.width = loader.GetWidth();
    d.height = loader.GetHeight();
    // The target takes its size from the header, so ReadHeader has to succeed before it can be
    // built.
    fixtures::ArgbPixels pixels(d.width, d.height);
    d.gr = loader.DecodeToTargets(&pixels.target, 1, nullptr, nullptr);
    // Copied out even if the decode failed, so look at `gr` before trusting the pixels.
    d.rgba = pixels.Rgba();
    return d;
}

class MagickPictures : public testing::Test {
protected:
    void SetUp() override {
        // Probes for the tool by running it. A skip in SetUp keeps the test body from running, so
        // a machine without ImageMagick reports skipped tests, not failures.
        if (!Shell(std::string(kConvert) + " -version >/dev/null"))
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    // GoogleTest builds a new fixture for each test, so files do not carry over between tests.
    // Within one test, the cases overwrite the same output file.
    fixtures::TempDir dir_;
    fixtures::ReportCapture capture_;
};

TEST_F(MagickPictures, PngOfEveryColourTypeAndDepth) {
    const struct {
        const char* name;
        bool binaryAlpha;
        const char* options;
        int colourType;
        bool opaquePalette;  // the program ignores a palette's transparency
    } cases[] = {
        {"grey 1", false,
         "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=1", 0, false},
        {"grey 2", false,
         "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=2", 0, false},
        {"grey 4", false,
         "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=4", 0, false},
        {"grey 8", false,
         "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=8", 0, false},
        {"grey 16", false,
         "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=16", 0, false},
        {"grey and alpha", false,
         "-colorspace Gray -define png:color-type=4 -define png:bit-depth=8", 4, false},
        {"palette", false, "-alpha off -colors 40 -define png:color-type=3", 3, false},
        {"palette with tRNS", true, "-colors 40 -define png:color-type=3", 3, true},
        {"RGB", false, "-alpha off -define png:color-type=2 -define png:bit-depth=8", 2, false},
        {"RGBA 8", false, "-define png:color-type=6 -define png:bit-depth=8", 6, false},
        {"RGBA 16", false, "-define png:color-type=6 -define png:bit-depth=16", 6, false},
    };
    for (const auto& c : cases) {
        const std::string png = dir_.File("out.png");
        ASSERT_TRUE(Shell(std::string(kConvert) + " " + WriteSource(dir_, c.binaryAlpha) + " " +
                          c.options + " " + png))
            << c.name;
        const Decoded d =
            DecodeWith<CPngLoader>(fixtures::ReadFileBytes(png), fixtures::MemoryStream::Exact);
        ASSERT_EQ(d.gr, 0u) << c.name;
        Bytes expected = MagickDecode(dir_, png);
        // 23 * 17 * 4 = 1564 bytes. This stops a failed ImageMagick decode here, before its empty
        // result is compared.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kW) * kH * 4) << c.name;
        // ImageMagick honours the transparency chunk and the loader does not, so the expected
        // alpha is forced to 255; the colours are still compared.
        if (c.opaquePalette)
            for (std::size_t i = 3; i < expected.size(); i += 4)
                expected[i] = 255;
        EXPECT_EQ(d.rgba, expected) << c.name;
    }
}

TEST_F(MagickPictures, InterlacedPngReadsItsHeaderOnly) {
    const std::string png = dir_.File("adam7.png");
    ASSERT_TRUE(
        Shell(std::string(kConvert) + " " + WriteSource(dir_, false) + " -interlace PNG " + png));
    const Decoded d =
        DecodeWith<CPngLoader>(fixtures::ReadFileBytes(png), fixtures::MemoryStream::Exact);
    // DecodeWith leaves the width at 0 when the header fails, so a correct width shows that the 8
    // below came from the decode.
    EXPECT_EQ(d.width, kW);
    EXPECT_EQ(d.height, kH);
    EXPECT_EQ(d.gr, 8u);
}

TEST_F(MagickPictures, JpegBaselineProgressiveAndGrey) {
    const struct {
        const char* name;
        const char* options;
    } cases[] = {
        {"baseline", "-alpha off -quality 90"},
        {"progressive", "-alpha off -quality 90 -interlace JPEG"},
        {"greyscale", "-alpha off -colorspace Gray -quality 90"},
    };
    for (const auto& c : cases) {
        const std::string jpg = dir_.File("out.jpg");
        ASSERT_TRUE(Shell(std::string(kConvert) + " " + WriteSource(dir_, false) + " " + c.options +
                          " " + jpg))
            << c.name;
        const Decoded d =
            DecodeWith<CJpegLoader>(fixtures::ReadFileBytes(jpg), fixtures::MemoryStream::Partial);
        ASSERT_EQ(d.gr, 0u) << c.name;
        const Bytes expected = MagickDecode(dir_, jpg);
        // Both sides decode the same file, so the loss from encoding is in both and no tolerance
        // is given. A change in how the loader turns the data into pixels would show here first.
        EXPECT_EQ(d.rgba, expected) << c.name;
    }
}

TEST_F(MagickPictures, CmykJpegReadsItsHeaderButDoesNotDecode) {
    const std::string jpg = dir_.File("cmyk.jpg");
    ASSERT_TRUE(Shell(std::string(kConvert) + " " + WriteSource(dir_, false) +
                      " -alpha off -colorspace CMYK " + jpg));
    // Done by hand because DecodeWith returns only the last result, and this test needs the
    // header's result, the colour space and the decode's result apart.
    fixtures::MemoryStream stream{fixtures::ReadFileBytes(jpg)};
    CJpegLoader loader;
    EXPECT_EQ(loader.SetReadCallbacks(fixtures::MemoryStream::Partial,
                                      fixtures::MemoryStream::Rewind, nullptr, nullptr, &stream),
              lib::kGrOk);
    ASSERT_EQ(loader.ReadHeader(), 0u);
    EXPECT_EQ(loader.GetColourSpace(), 4u);
    fixtures::ArgbPixels pixels(kW, kH);
    EXPECT_EQ(loader.DecodeToTargets(&pixels.target, 1, nullptr, nullptr), 31u);
}

}  // namespace

}  // namespace talvenia::lib
