// A picture of every mode row: a gradient with an alpha ramp blended over
// another, 1:1, turned and scaled, and as colour fills, at 4 bytes a pixel
// (both tables) and in R5G6B5. Columns are the rows 0-20 of the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "BlendTestSupport.h"
#include "fixtures/GoldenImage.h"
#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib {

namespace {

using namespace talvenia::lib;
using blendtest::Plane;

constexpr std::int32_t kCellW = 24, kCellH = 20, kGap = 2;
constexpr std::int32_t kStrips = 8;

struct Layer {
    Plane pixels, alpha;
};

std::uint32_t To565(std::uint32_t rgb) {
    return ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F);
}

std::uint32_t From565(std::uint32_t w) {
    auto widen = [](std::uint32_t v, int bits) {
        return (v << (8 - bits)) | (v >> (2 * bits - 8));
    };
    return widen(w >> 11, 5) << 16 | widen((w >> 5) & 63, 6) << 8 | widen(w & 31, 5);
}

// The source: hue-like ramps with alpha rising to the right; the backdrop:
// a cross-wise ramp with alpha falling downwards.
Layer MakeLayer(std::int32_t bpp, bool source) {
    Layer l{Plane::Make(kCellW, kCellH, bpp), Plane::Make(kCellW, kCellH, 1)};
    for (std::int32_t y = 0; y < kCellH; ++y)
        for (std::int32_t x = 0; x < kCellW; ++x) {
            const std::uint32_t r = static_cast<std::uint32_t>(source ? x * 11 : 40 + y * 10);
            const std::uint32_t g = static_cast<std::uint32_t>(source ? y * 13 : 200 - x * 6);
            const std::uint32_t b = static_cast<std::uint32_t>(source ? 255 - x * 10 : 90 + x * 5);
            const std::uint32_t rgb = r << 16 | g << 8 | b;
            l.pixels.SetPixel(x, y, bpp, bpp == 2 ? To565(rgb) : 0x80000000u | rgb);
            l.alpha.SetPixel(
                x, y, 1, static_cast<std::uint32_t>(source ? x * 255 / (kCellW - 1) : 255 - y * 8));
        }
    return l;
}

// Strips: unscaled plain, packed, 565; transformed plain, packed, 565;
// fill 4 bytes, 565.
fixtures::ArgbImage RenderSheet() {
    fixtures::ArgbImage sheet;
    sheet.width = static_cast<std::uint32_t>(kSoftBlendTableRows * (kCellW + kGap));
    sheet.height = static_cast<std::uint32_t>(kStrips * (kCellH + kGap));
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0xFF202020u);
    const SRect whole = {0, 0, kCellW, kCellH};
    // Turned by 30 degrees and shrunk to 0.8 about the cell's centre, so
    // that the corners outside the source show the backdrop.
    const double turn = std::acos(-1.0) / 6, step = 1.25;
    const auto c = static_cast<std::int32_t>(std::lround(std::cos(turn) * step * 65536));
    const auto s = static_cast<std::int32_t>(std::lround(std::sin(turn) * step * 65536));
    const SoftTransformStep turned = {c, s, -s, c};
    const std::int64_t cx = kCellW * 32768, cy = kCellH * 32768;
    const std::int64_t column0 =
        cx - (std::int64_t{c} * (kCellW / 2) + std::int64_t{s} * (kCellH / 2));
    const std::int64_t row0 =
        cy - (-std::int64_t{s} * (kCellW / 2) + std::int64_t{c} * (kCellH / 2));
    for (std::int32_t strip = 0; strip < kStrips; ++strip) {
        const bool words = strip == 2 || strip == 5 || strip == 7;
        const std::int32_t bpp = words ? 2 : 4;
        const int table = strip == 1 || strip == 4 ? kPackedSoftBlendTable : kPlainSoftBlendTable;
        for (int mode = 0; mode < kSoftBlendTableRows; ++mode) {
            Layer src = MakeLayer(bpp, true), back = MakeLayer(bpp, false);
            Plane outAlpha = Plane::Make(kCellW, kCellH, 1);
            if (strip == 0 || strip == 1 || strip == 2) {
                // Top half through all three alpha planes, bottom half at
                // opacity 192 without any.
                SoftBlendParams p =
                    blendtest::ImageParams(src.pixels, &src.alpha, back.pixels, &back.alpha,
                                           back.pixels, &outAlpha, kCellW, kCellH / 2, bpp, 256);
                UnscaledBlendTable[table][mode][bpp](&p);
                p = blendtest::ImageParams(src.pixels, nullptr, back.pixels, nullptr, back.pixels,
                                           nullptr, kCellW, kCellH / 2, bpp, 192);
                p.srcBits = src.pixels.At(0, kCellH / 2, bpp);
                p.backBits = p.outBits = back.pixels.At(0, kCellH / 2, bpp);
                UnscaledBlendTable[table][mode][bpp](&p);
            } else if (strip < 6) {
                SoftTransformBlendParams t = blendtest::TransformParams(
                    src.pixels, kCellW, kCellH, &src.alpha, back.pixels, back.pixels, bpp, 224);
                TransformedBlendTable[table][mode][bpp](&t, &whole, column0, row0, &turned);
            } else {
                // A colour through the source's alpha ramp as coverage.
                const std::uint32_t color = words ? To565(0xE06020) : 0x55E06020;
                SoftFillBlendParams f =
                    blendtest::FillParams(back.pixels, nullptr, back.pixels, nullptr, &src.alpha,
                                          kCellW, kCellH, bpp, color, 256);
                FillBlendTable[mode][bpp](&f);
            }
            for (std::int32_t y = 0; y < kCellH; ++y)
                for (std::int32_t x = 0; x < kCellW; ++x) {
                    const std::uint32_t v = back.pixels.Pixel(x, y, bpp);
                    const std::size_t at =
                        static_cast<std::size_t>(strip * (kCellH + kGap) + y) * sheet.width +
                        static_cast<std::size_t>(mode * (kCellW + kGap) + x);
                    sheet.pixels[at] = 0xFF000000u | (words ? From565(v) : v & 0xFFFFFF);
                }
        }
    }
    return sheet;
}

TEST(SoftBlendGolden, ModesSheet) {
    const fixtures::ArgbImage fast = RenderSheet();
    EXPECT_TRUE(fixtures::MatchesGolden("softblend-modes", fast));
    const bool was = EnableSoftBlendFastPaths(false);
    const fixtures::ArgbImage general = RenderSheet();
    EnableSoftBlendFastPaths(was);
    EXPECT_EQ(general.pixels, fast.pixels);
}

}  // namespace

}  // namespace talvenia::lib
