// The operators' numbers, through one-pixel calls of the mode tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "BlendTestSupport.h"
#include "lib/image/SoftSurface.h"
#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib {

namespace {

using namespace talvenia::lib;
using blendtest::MaskSet;
using blendtest::Plane;

constexpr int kPlain = kPlainSoftBlendTable, kPacked = kPackedSoftBlendTable;
constexpr std::uint32_t kOutByte3 = 0x5A000000;  // what byte 3 of the output held
constexpr int kNoAlpha = -1;

int Mode(SoftBlendMode m) {
    return static_cast<int>(m);
}

struct Pixel {
    std::uint32_t value;
    std::uint8_t alpha;  // the output alpha plane after the call
};

// One pixel through UnscaledBlendTable[table][mode][bpp]. The output is its
// own image (holding kOutByte3 and output alpha 0x77), so what the operator
// keeps of it shows. backAlpha >= 0 adds backdrop and output alpha planes.
Pixel Blend(int table, int mode, int bpp, std::uint32_t src, int alpha, std::uint32_t back,
            int opacity, int backAlpha = kNoAlpha, const MaskSet& masks = blendtest::kMasks565) {
    Plane s = Plane::Make(1, 1, bpp), b = Plane::Make(1, 1, bpp), o = Plane::Make(1, 1, bpp);
    Plane sa = Plane::Make(1, 1, 1), ba = Plane::Make(1, 1, 1), oa = Plane::Make(1, 1, 1);
    s.SetPixel(0, 0, bpp, src);
    b.SetPixel(0, 0, bpp, back);
    o.SetPixel(0, 0, bpp, bpp == 4 ? kOutByte3 : 0);
    sa.SetPixel(0, 0, 1, static_cast<std::uint32_t>(alpha));
    ba.SetPixel(0, 0, 1, static_cast<std::uint32_t>(backAlpha));
    oa.SetPixel(0, 0, 1, 0x77);
    const bool planes = backAlpha != kNoAlpha;
    SoftBlendParams p =
        blendtest::ImageParams(s, alpha == kNoAlpha ? nullptr : &sa, b, planes ? &ba : nullptr, o,
                               planes ? &oa : nullptr, 1, 1, bpp, opacity, masks);
    UnscaledBlendTable[table][mode][bpp](&p);
    return {o.Pixel(0, 0, bpp), static_cast<std::uint8_t>(oa.Pixel(0, 0, 1))};
}

std::uint32_t Gray(std::uint32_t v) {
    return v * 0x010101;
}

// A channel value in bytes 0-2 of a 4-byte pixel; byte 3 of the output kept.
std::uint32_t Bytes(std::int32_t mode, std::uint32_t s, std::uint32_t b, int opacity = 256,
                    int alpha = kNoAlpha) {
    return Blend(kPlain, mode, 4, Gray(s), alpha, Gray(b), opacity).value;
}

TEST(SoftBlendOperators, EightBitTargets) {
    using enum SoftBlendMode;
    const struct {
        SoftBlendMode mode;
        std::uint32_t s, b, out;
    } cases[] = {
        {Multiply, 255, 255, 254},  // the divisor is 256
        {Multiply, 128, 64, 32},    {Screen, 0, 0, 1},
        {Screen, 255, 17, 255},     {Exclusion, 0, 0, 1},
        {Exclusion, 255, 0, 254},   {Exclusion, 255, 255, 1},
        {Exclusion, 128, 128, 127}, {VividLight, 128, 0, 0},
        {VividLight, 64, 200, 146}, {VividLight, 200, 120, 255},  // B >= 2 (255 - S)
        {VividLight, 200, 50, 116},                               // 50 * 256 / 110
        {Subtract, 30, 100, 70},                                  // backdrop minus source
        {Subtract, 100, 30, 0},     {Difference, 100, 30, 70},
        {Overlay, 200, 100, 156},  // backdrop below 128: S B >> 7
        {Overlay, 200, 130, 202},  // 255 - (55 x 125 >> 7)
        {HardLight, 100, 200, 156}, {Add, 200, 100, 255},
        {dissolve, 200, 100, 255},  {Darken, 10, 20, 10},
        {Lighten, 10, 20, 20},      {SignedAdd, 200, 10, 156},  // B + 2S - 254
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(Mode(c.mode), c.s, c.b), kOutByte3 | Gray(c.out))
            << GetSoftBlendModeName(Mode(c.mode)) << " " << c.s << " over " << c.b;
}

TEST(SoftBlendOperators, EightBitLimitsOverEveryBackdrop) {
    for (std::uint32_t b = 0; b < 256; ++b) {
        EXPECT_EQ(Bytes(Mode(SoftBlendMode::SignedAdd), 127, b), kOutByte3 | Gray(b)) << b;
        EXPECT_EQ(Bytes(Mode(SoftBlendMode::VividLight), 255, b), kOutByte3 | Gray(255)) << b;
        EXPECT_EQ(Bytes(Mode(SoftBlendMode::VividLight), 0, b), kOutByte3) << b;
    }
}

TEST(SoftBlendOperators, EightBitWeighting) {
    const int normal = Mode(SoftBlendMode::Normal);
    // An opaque source at full opacity falls one level short of the source.
    EXPECT_EQ(Bytes(normal, 255, 0, 256, 255), kOutByte3 | Gray(254));
    // Floors toward minus infinity on the way down.
    EXPECT_EQ(Bytes(normal, 0, 255, 128), kOutByte3 | Gray(127));
    EXPECT_EQ(Bytes(normal, 255, 0, 128), kOutByte3 | Gray(127));
    EXPECT_EQ(Bytes(Mode(SoftBlendMode::dissolve), 200, 100, 128), kOutByte3 | Gray(200));
    EXPECT_EQ(Bytes(Mode(SoftBlendMode::dissolve), 255, 250, 100), kOutByte3 | Gray(255));
}

// Masks 0xF800, 0x07E0, 0x001F (tops 16, 11, 5) unless said.
TEST(SoftBlendOperators, SixteenBitTargets) {
    using enum SoftBlendMode;
    const struct {
        SoftBlendMode mode;
        std::uint32_t s, b, out;
    } cases[] = {
        {Multiply, 0xFFFF, 0xFFFF, 0xF7DE},  // 31 x 31 gives 30
        {Screen, 0, 0, 0x0821},
        {Exclusion, 0, 0, 0x0001},
        {SignedAdd, 0x8410, 0, 0x0821},
        // No neutral value: a 5-bit channel at 15 takes one off, at 16 adds one.
        {SignedAdd, 0x000F, 0x000A, 0x0009},
        {SignedAdd, 0x0010, 0x000A, 0x000B},
        {Add, 0xF81F, 0x0801, 0xF81F},
        {Subtract, 0x0801, 0xF81F, 0xF01E},
        {Difference, 0xF81F, 0x0801, 0xF01E},
        {Lighten, 0xF800, 0x07FF, 0xFFFF},
        {Darken, 0xF800, 0x07FF, 0x0000},
        {Overlay, 0xFFFF, 0x0000, 0x0000},
        {Overlay, 0x0000, 0xFFFF, 0xFFFF},
        {HardLight, 0xFFFF, 0x0000, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Blend(kPlain, Mode(c.mode), 2, c.s, kNoAlpha, c.b, 256).value, c.out)
            << GetSoftBlendModeName(Mode(c.mode)) << std::hex << " " << c.s << " over " << c.b;
}

TEST(SoftBlendOperators, SixteenBitShortcutsToTheTarget) {
    using enum SoftBlendMode;
    const int normal = Mode(Normal), multiply = Mode(Multiply), screen = Mode(Screen);
    // 555: bit 15 lies outside the masks.
    const MaskSet& m555 = blendtest::kMasks555;
    EXPECT_EQ(Blend(kPlain, normal, 2, 0xFFFF, 255, 0, 256, kNoAlpha, m555).value, 0xFFFFu);
    EXPECT_EQ(Blend(kPlain, normal, 2, 0xFFFF, 254, 0, 256, kNoAlpha, m555).value, 0x7BDEu);
    const struct {
        int mode;
        std::uint32_t s, b;
        int opacity;
        std::uint32_t out;
    } cases[] = {
        {multiply, 0xFFFF, 0xFFFF, 255, 0xF7DE},  // the full result
        {multiply, 0xFFFF, 0xFFFF, 254, 0xFFDE},  // weighted: the low backdrop bits carry
        {screen, 0, 0, 255, 0x0821},
        {screen, 0, 0, 254, 0x0000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Blend(kPlain, c.mode, 2, c.s, kNoAlpha, c.b, c.opacity).value, c.out)
            << c.mode << " at " << c.opacity;
        // opacity x alpha >= 65280 is the alpha kind's threshold.
        if (c.opacity == 255) {
            EXPECT_EQ(Blend(kPlain, c.mode, 2, c.s, 255, c.b, 256).value, c.out) << c.mode;
        }
    }
}

// Opacity 0, or source alpha 0, leaves the backdrop: in the 16-bit layout
// with the bits outside the masks cleared.
TEST(SoftBlendOperators, NoWeightLeavesTheBackdropInEveryMode) {
    std::mt19937 rnd(5);
    for (int table : {kPlain, kPacked})
        for (int mode = 0; mode < kSoftBlendTableRows; ++mode) {
            if (mode == Mode(SoftBlendMode::Copy))
                continue;
            for (int bpp : {2, 3, 4})
                for (int i = 0; i < 20; ++i) {
                    const std::uint32_t s = rnd(), b = rnd();
                    std::uint32_t expected = b & 0xFFFFFF;
                    if (bpp == 2)
                        expected = b & 0x7FFF;  // 555
                    else if (bpp == 4)
                        expected |= table == kPacked && (mode == 0 || mode == 1 || mode == 4)
                                        ? b & 0xFF000000
                                        : kOutByte3;
                    const int opacity = static_cast<int>(rnd() % 257);
                    EXPECT_EQ(
                        Blend(table, mode, bpp, s, kNoAlpha, b, 0, kNoAlpha, blendtest::kMasks555)
                            .value,
                        expected)
                        << GetSoftBlendModeName(mode) << " " << bpp << " bytes, opacity 0";
                    EXPECT_EQ(
                        Blend(table, mode, bpp, s, 0, b, opacity, kNoAlpha, blendtest::kMasks555)
                            .value,
                        expected)
                        << GetSoftBlendModeName(mode) << " " << bpp << " bytes, alpha 0";
                }
        }
}

TEST(SoftBlendOperators, NormalCombineCompositesTheAlpha) {
    const int normal = Mode(SoftBlendMode::Normal);
    const std::uint32_t src = 0x11C08040, back = 0x22304050;
    for (int table : {kPlain, kPacked}) {
        // Nothing over nothing: the pixel stays, the alpha becomes 0.
        Pixel p = Blend(table, normal, 4, src, 0, back, 256, 0);
        EXPECT_EQ(p.value, kOutByte3);
        EXPECT_EQ(p.alpha, 0);
        p = Blend(kPlain, normal, 2, 0xABCD, 0, 0x1234, 256, 0);
        EXPECT_EQ(p.value, 0u);
        EXPECT_EQ(p.alpha, 0);
        // An opaque backdrop stays opaque.
        EXPECT_EQ(Blend(table, normal, 4, src, 100, back, 200, 255).alpha, 255);
    }
    // Over a transparent backdrop the plain sets give the source exactly and
    // the coverage as alpha.
    Pixel p = Blend(kPlain, normal, 4, src, 100, back, 200, 0);
    EXPECT_EQ(p.value, kOutByte3 | (src & 0xFFFFFF));
    EXPECT_EQ(p.alpha, 200 * 100 >> 8);
    p = Blend(kPlain, normal, 2, 0xABCD, 3, 0x1234, 256, 0);
    EXPECT_EQ(p.value, 0xABCDu);
    EXPECT_EQ(p.alpha, 3);
    // The packed reciprocal floors twice.
    EXPECT_EQ(Blend(kPlain, normal, 4, Gray(255), 128, 0, 256, 255).value, kOutByte3 | Gray(128));
    p = Blend(kPacked, normal, 4, 0xFFFFFFFF, 128, 0, 256, 255);
    EXPECT_EQ(p.value, 0x7F7F7F7Fu);
    EXPECT_EQ(p.alpha, 255);
    // Output alpha 1 and 2 take the exact formula in the packed set too.
    EXPECT_EQ(Blend(kPacked, normal, 4, 0xC8C8C8C8, 2, 0x0A0A0A0A, 256, 0).value, 0xC8C8C8C8u);
    EXPECT_EQ(Blend(kPacked, normal, 4, 0xC8C8C8C8, 1, 0x0A0A0A0A, 256, 2).value, 0x69696969u);
    // Other modes' combine is their alpha kind; no alpha is written.
    p = Blend(kPlain, Mode(SoftBlendMode::Add), 4, Gray(100), 128, Gray(100), 256, 0);
    EXPECT_EQ(p.value, kOutByte3 | Gray(150));
    EXPECT_EQ(p.alpha, 0x77);
}

TEST(SoftBlendOperators, PackedSetsOwnArithmetic) {
    const int signedAdd = Mode(SoftBlendMode::SignedAdd), normal = Mode(SoftBlendMode::Normal);
    const struct {
        int table;
        std::uint32_t s, b, out;
    } cases[] = {
        {kPlain, 0, 100, 50},  // the target is clamped, then weighted
        {kPacked, 0, 100, 0},  // only the sum is clamped
        {kPlain, 255, 200, 227},
        {kPacked, 255, 200, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Blend(c.table, signedAdd, 3, Gray(c.s), kNoAlpha, Gray(c.b), 128).value,
                  Gray(c.out))
            << c.table << " " << c.s << " over " << c.b;
    // Byte 3: kept by the plain sets, a fourth channel of the packed ones.
    EXPECT_EQ(Blend(kPlain, normal, 4, 0xFFFFFFFF, kNoAlpha, 0, 128).value, kOutByte3 | Gray(127));
    EXPECT_EQ(Blend(kPacked, normal, 4, 0xFFFFFFFF, kNoAlpha, 0, 128).value, 0x7F7F7F7Fu);
    EXPECT_EQ(
        Blend(kPacked, Mode(SoftBlendMode::Add), 4, 0x80808080, kNoAlpha, 0x90909090, 256).value,
        0xFFFFFFFFu);
    // A 3-byte packed pixel writes three bytes.
    EXPECT_EQ(Blend(kPacked, normal, 3, 0xFFFFFF, 255, 0, 256).value, Gray(254));
}

}  // namespace

}  // namespace talvenia::lib
