// The three loop families: kind choice, walks, pitches, sampling and the
// rectangles they keep to. Each case runs with the row loops on and off.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "BlendTestSupport.h"
#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib {

namespace {

using namespace talvenia::lib;
using blendtest::Plane;

constexpr int kPlain = kPlainSoftBlendTable, kPacked = kPackedSoftBlendTable;
constexpr int kNormal = static_cast<int>(SoftBlendMode::Normal);
constexpr int kAdd = static_cast<int>(SoftBlendMode::Add);
constexpr int kCopy = static_cast<int>(SoftBlendMode::Copy);

class Paths : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { was_ = EnableSoftBlendFastPaths(GetParam()); }
    void TearDown() override { EnableSoftBlendFastPaths(was_); }

private:
    bool was_ = true;
};

void Randomise(Plane& p, std::uint32_t seed) {
    std::mt19937 rnd(seed);
    for (auto& b : p.bytes)
        b = static_cast<std::uint8_t>(rnd());
}

void FillPixels(Plane& p, std::int32_t w, std::int32_t h, std::int32_t bpp, std::uint32_t v) {
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            p.SetPixel(x, y, bpp, v);
}

using UnscaledPaths = Paths;

// Opaque white over black at full opacity through the plain Normal entry,
// with the alpha planes given.
TEST_P(UnscaledPaths, KindFollowsTheAlphaPlanes) {
    const struct {
        bool srcAlpha, backAlpha, outAlpha;
        int opacity;
        std::uint32_t pixel;
        std::uint8_t outAlphaAfter;
    } cases[] = {
        {true, true, true, 256, 0x00FFFFFF, 255},      // combine: the source, alpha composited
        {true, true, false, 256, 0x00FEFEFE, 0x33},    // alpha: 255 x 255 falls short
        {true, false, true, 256, 0x00FEFEFE, 0x33},    // alpha; the output plane is kept
        {false, true, true, 256, 0xFFFFFFFF, 0x33},    // a copy of whole pixels
        {false, false, false, 255, 0x00FEFEFE, 0x33},  // opacity
    };
    for (const auto& c : cases) {
        const std::int32_t w = 19, h = 2;
        Plane src = Plane::Make(w, h, 4), back = Plane::Make(w, h, 4), out = Plane::Make(w, h, 4);
        Plane sa = Plane::Make(w, h, 1), ba = Plane::Make(w, h, 1), oa = Plane::Make(w, h, 1);
        FillPixels(src, w, h, 4, 0xFFFFFFFF);
        FillPixels(sa, w, h, 1, 255);
        FillPixels(oa, w, h, 1, 0x33);
        SoftBlendParams p = blendtest::ImageParams(src, c.srcAlpha ? &sa : nullptr, back,
                                                   c.backAlpha ? &ba : nullptr, out,
                                                   c.outAlpha ? &oa : nullptr, w, h, 4, c.opacity);
        UnscaledBlendTable[kPlain][kNormal][4](&p);
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) {
                ASSERT_EQ(out.Pixel(x, y, 4), c.pixel) << x << "," << y;
                ASSERT_EQ(oa.Pixel(x, y, 1), c.outAlphaAfter) << x << "," << y;
            }
    }
}

// Add with all three planes blends like its alpha kind and writes no alpha.
TEST_P(UnscaledPaths, AddWithThreePlanesKeepsTheOutputAlpha) {
    const std::int32_t w = 21, h = 3;
    Plane src = Plane::Make(w, h, 4), sa = Plane::Make(w, h, 1), out = Plane::Make(w, h, 4);
    Plane ba = Plane::Make(w, h, 1), oa = Plane::Make(w, h, 1);
    Randomise(src, 1);
    Randomise(sa, 2);
    Randomise(out, 3);
    Randomise(ba, 4);
    Randomise(oa, 5);
    const Plane before = out, alphaBefore = oa;
    for (int table : {kPlain, kPacked}) {
        Plane three = out, threeAlpha = oa, alphaOnly = out;
        SoftBlendParams p =
            blendtest::ImageParams(src, &sa, three, &ba, three, &threeAlpha, w, h, 4, 180);
        UnscaledBlendTable[table][kAdd][4](&p);
        SoftBlendParams q =
            blendtest::ImageParams(src, &sa, alphaOnly, nullptr, alphaOnly, nullptr, w, h, 4, 180);
        UnscaledBlendTable[table][kAdd][4](&q);
        EXPECT_EQ(three.bytes, alphaOnly.bytes) << table;
        EXPECT_EQ(threeAlpha.bytes, alphaBefore.bytes) << table;
        EXPECT_NE(three.bytes, before.bytes);
    }
}

// Row y is at its address plus y times its pitch in every image and plane.
TEST_P(UnscaledPaths, BottomUpImagesGetTheSamePixels) {
    const std::int32_t w = 13, h = 5;
    for (int mode : {0, 1, 2, 7, 19})
        for (int bpp : {2, 4}) {
            std::vector<std::uint32_t> result[2];
            for (int up = 0; up < 2; ++up) {
                Plane src = Plane::Make(w, h, bpp, up), sa = Plane::Make(w, h, 1, up);
                Plane back = Plane::Make(w, h, bpp, !up), out = Plane::Make(w, h, bpp, up);
                Plane ba = Plane::Make(w, h, 1, !up), oa = Plane::Make(w, h, 1, up);
                // The same pixels by row and column, whatever the order in memory.
                std::mt19937 rnd(static_cast<std::uint32_t>(mode * 10 + bpp));
                for (std::int32_t y = 0; y < h; ++y)
                    for (std::int32_t x = 0; x < w; ++x) {
                        src.SetPixel(x, y, bpp, rnd());
                        back.SetPixel(x, y, bpp, rnd());
                        sa.SetPixel(x, y, 1, rnd() & 255);
                        ba.SetPixel(x, y, 1, rnd() & 255);
                    }
                SoftBlendParams p =
                    blendtest::ImageParams(src, &sa, back, &ba, out, &oa, w, h, bpp, 200);
                UnscaledBlendTable[kPacked][mode][bpp](&p);
                for (std::int32_t y = 0; y < h; ++y)
                    for (std::int32_t x = 0; x < w; ++x) {
                        result[up].push_back(out.Pixel(x, y, bpp));
                        result[up].push_back(oa.Pixel(x, y, 1));
                    }
            }
            EXPECT_EQ(result[1], result[0]) << mode << " " << bpp;
        }
}

// Nothing is touched by an empty rectangle, or outside a given one; a
// 2-byte entry steps 2 bytes even when told 4.
TEST_P(UnscaledPaths, RectanglesAndSteps) {
    Plane src = Plane::Make(16, 2, 4), out = Plane::Make(16, 2, 4), sa = Plane::Make(16, 2, 1);
    Randomise(src, 7);
    Randomise(sa, 8);
    Randomise(out, 9);
    const Plane before = out;
    for (int table : {kPlain, kPacked})
        for (int mode = 0; mode < kSoftBlendTableRows; ++mode)
            for (int bpp = 0; bpp <= 4; ++bpp)
                for (auto [w, h] : {std::pair{0, 2}, {5, 0}, {-1, 2}}) {
                    SoftBlendParams p =
                        blendtest::ImageParams(src, &sa, out, nullptr, out, nullptr, w, h, bpp, 99);
                    UnscaledBlendTable[table][mode][bpp](&p);
                    SoftFillBlendParams f = blendtest::FillParams(out, nullptr, out, nullptr, &sa,
                                                                  w, h, bpp, 0x123456, 99);
                    FillBlendTable[mode][bpp](&f);
                    SoftTransformBlendParams t =
                        blendtest::TransformParams(src, 16, 2, &sa, out, out, bpp, 99);
                    const SRect empty = {3, 1, 3 + std::max(w, 0), 1 + std::max(h, 0)};
                    TransformedBlendTable[table][mode][bpp](&t, &empty, 0, 0,
                                                            &blendtest::kIdentityStep);
                }
    EXPECT_EQ(out.bytes, before.bytes);

    // 2-byte Normal at opacity 0 told 4 bytes a pixel: pixels 0..4 of the
    // 2-byte rows take the backdrop (0 here), the rest stay.
    Plane words = Plane::Make(16, 1, 2), zero = Plane::Make(16, 1, 2);
    FillPixels(words, 16, 1, 2, 0xFFFF);
    SoftBlendParams p =
        blendtest::ImageParams(zero, nullptr, zero, nullptr, words, nullptr, 5, 1, 4, 0);
    UnscaledBlendTable[kPlain][kNormal][2](&p);
    for (std::int32_t x = 0; x < 16; ++x)
        EXPECT_EQ(words.Pixel(x, 0, 2), x < 5 ? 0u : 0xFFFFu) << x;
}

// Without backdrop and output alpha, identity steps place the source as
// the unscaled loop does.
TEST_P(UnscaledPaths, IdentityStepsEqualTheUnscaledLoop) {
    const std::int32_t w = 23, h = 4;
    for (int table : {kPlain, kPacked})
        for (int mode = 0; mode < kSoftBlendTableRows; ++mode)
            for (int bpp : {2, 3, 4})
                for (bool alpha : {false, true})
                    for (int opacity : {77, 256}) {
                        Plane src = Plane::Make(w, h, bpp), sa = Plane::Make(w, h, 1);
                        Plane back = Plane::Make(w, h, bpp);
                        Randomise(src, static_cast<std::uint32_t>(mode));
                        Randomise(sa, 11);
                        Randomise(back, 12);
                        Plane a = back, b = back;
                        SoftBlendParams p =
                            blendtest::ImageParams(src, alpha ? &sa : nullptr, back, nullptr, a,
                                                   nullptr, w, h, bpp, opacity);
                        UnscaledBlendTable[table][mode][bpp](&p);
                        SoftTransformBlendParams t = blendtest::TransformParams(
                            src, w, h, alpha ? &sa : nullptr, back, b, bpp, opacity);
                        const SRect rect = {0, 0, w, h};
                        TransformedBlendTable[table][mode][bpp](&t, &rect, 0, 0,
                                                                &blendtest::kIdentityStep);
                        // The copies differ by design: rows copy whole pixels,
                        // CopyTransformed keeps byte 3.
                        const bool normalRow =
                            mode == kNormal || UnscaledBlendTable[table][mode][4] ==
                                                   UnscaledBlendTable[kPlain][kNormal][4];
                        if (bpp == 4 && (mode == kCopy || (normalRow && !alpha && opacity == 256)))
                            continue;
                        ASSERT_EQ(b.bytes, a.bytes)
                            << table << " " << mode << " " << bpp << " " << alpha << " " << opacity;
                    }
}

using TransformPaths = Paths;

// A source whose pixel (x, y) holds 1 + x + 16 y in bytes 0-2.
struct Numbered {
    std::int32_t w, h;
    Plane src;
    explicit Numbered(std::int32_t width, std::int32_t height)
        : w(width), h(height), src(Plane::Make(width, height, 4)) {
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                src.SetPixel(x, y, 4, 0xEE000000u | static_cast<std::uint32_t>(1 + x + 16 * y));
    }
};

// CopyTransformed of the numbered source into a destination of 0xDD000000:
// each destination pixel shows the source pixel it sampled, 0 where none.
std::vector<std::uint32_t> Sampled(Numbered& n, std::int32_t dw, std::int32_t dh,
                                   std::int64_t column0, std::int64_t row0,
                                   SoftTransformStep step) {
    Plane out = Plane::Make(dw, dh, 4);
    FillPixels(out, dw, dh, 4, 0xDD000000u);
    SoftTransformBlendParams t =
        blendtest::TransformParams(n.src, n.w, n.h, nullptr, out, out, 4, 256);
    const SRect rect = {0, 0, dw, dh};
    TransformedBlendTable[kPacked][kCopy][4](&t, &rect, column0, row0, &step);
    std::vector<std::uint32_t> shown;
    for (std::int32_t y = 0; y < dh; ++y)
        for (std::int32_t x = 0; x < dw; ++x) {
            const std::uint32_t v = out.Pixel(x, y, 4);
            EXPECT_EQ(v >> 24, 0xDDu) << "byte 3 is kept";
            shown.push_back(v & 0xFFFFFF);
        }
    return shown;
}

std::uint32_t Id(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(1 + x + 16 * y);
}

TEST_P(TransformPaths, SamplingByFloorOfExactPositions) {
    Numbered n(12, 10);
    // Column starts: -1 is column -1 (left untouched), 0 .. 65535 column 0.
    for (std::int64_t start : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{65535}}) {
        const auto row = Sampled(n, 12, 1, start, 0, blendtest::kIdentityStep);
        for (std::int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(row[x], start < 0 ? (x == 0 ? 0 : Id(x - 1, 0)) : Id(x, 0))
                << start << " " << x;
    }
    // Half steps use every column twice.
    auto doubled = Sampled(n, 24, 1, 0, 0, {32768, 0, 0, 65536});
    for (std::int32_t x = 0; x < 24; ++x)
        EXPECT_EQ(doubled[x], Id(x / 2, 0)) << x;
    // Stepping back from the last column mirrors each row.
    auto mirrored = Sampled(n, 12, 10, 11 * 65536, 0, {-65536, 0, 0, 65536});
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(mirrored[y * 12 + x], Id(11 - x, y)) << x << "," << y;
    // Swapped steps transpose; the rectangle reaches past the mapped source
    // (10 rows become 10 columns of 12), whose pixels stay.
    auto transposed = Sampled(n, 12, 12, 0, 0, {0, 65536, 65536, 0});
    for (std::int32_t j = 0; j < 12; ++j)
        for (std::int32_t i = 0; i < 12; ++i)
            EXPECT_EQ(transposed[j * 12 + i], i < 10 ? Id(j, i) : 0u) << i << "," << j;
    // Turned by 90 degrees with an offset start; 64-bit starts far away
    // sample nothing.
    auto turned = Sampled(n, 10, 12, 9 * 65536 + 100, 0, {0, -65536, 65536, 0});
    for (std::int32_t y = 0; y < 12; ++y)
        for (std::int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(turned[y * 10 + x], y < 10 ? Id(9 - y, x) : 0u) << x << "," << y;
    for (std::int64_t far : {std::int64_t{1} << 48, -(std::int64_t{1} << 48)}) {
        auto none = Sampled(n, 12, 2, far, 0, blendtest::kIdentityStep);
        EXPECT_EQ(none, std::vector<std::uint32_t>(24, 0)) << far;
    }
}

// The backdrop is read with its own pitch and the source alpha with source
// coordinates.
TEST_P(TransformPaths, BackdropAndAlphaAddressing) {
    Numbered n(16, 4);
    Plane sa = Plane::Make(16, 4, 1);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 16; ++x)
            sa.SetPixel(x, y, 1, x == 3 ? 0 : 255);
    Plane back = Plane::Make(16, 2, 4, true, 12), out = Plane::Make(16, 2, 4);
    FillPixels(back, 16, 2, 4, 0);
    SoftTransformBlendParams t = blendtest::TransformParams(n.src, 16, 4, &sa, back, out, 4, 256);
    const SRect rect = {0, 0, 16, 2};
    // Mirrored: destination column x samples source column 15 - x.
    const SoftTransformStep mirror = {-65536, 0, 0, 65536};
    TransformedBlendTable[kPlain][kNormal][4](&t, &rect, 15 * 65536, 2 * 65536, &mirror);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            const std::uint32_t id = Id(15 - x, y + 2);
            const std::uint32_t expected =
                x == 12 ? 0u : ((id & 0xFF) * 255 >> 8) | (((id >> 8) & 0xFF) * 255 >> 8) << 8;
            EXPECT_EQ(out.Pixel(x, y, 4), expected) << x << "," << y;
        }
}

using FillPaths = Paths;

TEST_P(FillPaths, NormalFullWritesTheColourOnly) {
    const std::int32_t w = 37, h = 3;
    Plane out = Plane::Make(w, h, 4), oa = Plane::Make(w, h, 1);
    Randomise(out, 21);
    Randomise(oa, 22);
    const Plane before = out, alphaBefore = oa;
    for (int mode : {kNormal, kCopy}) {
        Plane o = out, a = oa;
        SoftFillBlendParams f =
            blendtest::FillParams(o, &a, o, nullptr, nullptr, w, h, 4, 0xAB123456, 256);
        FillBlendTable[mode][4](&f);
        for (std::size_t i = 0; i < o.bytes.size(); ++i) {
            const std::size_t at = i - o.origin;
            const bool inside = i >= o.origin && at < static_cast<std::size_t>(h) * o.pitch &&
                                at % o.pitch < static_cast<std::size_t>(w) * 4;
            const std::uint8_t want = inside && at % 4 != 3
                                          ? static_cast<std::uint8_t>(0x123456 >> (8 * (at % 4)))
                                          : before.bytes[i];
            ASSERT_EQ(o.bytes[i], want) << mode << " byte " << i;
        }
        EXPECT_EQ(a.bytes, alphaBefore.bytes);
    }
    // 2-byte pixels take the low 16 bits of the colour.
    Plane words = Plane::Make(9, 1, 2);
    SoftFillBlendParams f =
        blendtest::FillParams(words, nullptr, words, nullptr, nullptr, 9, 1, 2, 0xFFFF1234, 256);
    FillBlendTable[kNormal][2](&f);
    for (std::int32_t x = 0; x < 9; ++x)
        EXPECT_EQ(words.Pixel(x, 0, 2), 0x1234u) << x;
}

TEST_P(FillPaths, CoverageAndAlphaPlanes) {
    const std::int32_t w = 18, h = 2;
    Plane out = Plane::Make(w, h, 4), cover = Plane::Make(w, h, 1);
    Plane ba = Plane::Make(w, h, 1), oa = Plane::Make(w, h, 1);
    FillPixels(out, w, h, 4, 0x40404040);
    for (std::int32_t x = 0; x < w; ++x)
        for (std::int32_t y = 0; y < h; ++y) {
            cover.SetPixel(x, y, 1, x % 2 ? 128 : 0);
            ba.SetPixel(x, y, 1, 0);
            oa.SetPixel(x, y, 1, 0x99);
        }
    // Normal composites; coverage 0 over backdrop alpha 0 keeps the pixel.
    Plane o = out, a = oa;
    SoftFillBlendParams f = blendtest::FillParams(o, &a, o, &ba, &cover, w, h, 4, 0x00C0C0C0, 256);
    FillBlendTable[kNormal][4](&f);
    for (std::int32_t x = 0; x < w; ++x) {
        EXPECT_EQ(o.Pixel(x, 1, 4), x % 2 ? 0x40C0C0C0u : 0x40404040u) << x;
        EXPECT_EQ(a.Pixel(x, 1, 1), x % 2 ? 128u : 0u) << x;
    }
    // Add: the combine walk, but the output alpha is left.
    o = out;
    a = oa;
    f = blendtest::FillParams(o, &a, o, &ba, &cover, w, h, 4, 0x00101010, 256);
    FillBlendTable[kAdd][4](&f);
    for (std::int32_t x = 0; x < w; ++x) {
        EXPECT_EQ(o.Pixel(x, 0, 4), x % 2 ? 0x40484848u : 0x40404040u) << x;
        EXPECT_EQ(a.Pixel(x, 0, 1), 0x99u) << x;
    }
    // Without the backdrop plane it is the alpha kind: no alpha written.
    o = out;
    a = oa;
    f = blendtest::FillParams(o, &a, o, nullptr, &cover, w, h, 4, 0x00C0C0C0, 256);
    FillBlendTable[kNormal][4](&f);
    for (std::int32_t x = 0; x < w; ++x) {
        EXPECT_EQ(o.Pixel(x, 0, 4), x % 2 ? 0x40808080u : 0x40404040u) << x;
        EXPECT_EQ(a.Pixel(x, 0, 1), 0x99u) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(FastAndGeneral, UnscaledPaths, testing::Bool());
INSTANTIATE_TEST_SUITE_P(FastAndGeneral, TransformPaths, testing::Bool());
INSTANTIATE_TEST_SUITE_P(FastAndGeneral, FillPaths, testing::Bool());

}  // namespace

}  // namespace talvenia::lib
