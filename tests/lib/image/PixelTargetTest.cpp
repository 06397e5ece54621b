/*
 * Checks how decoded rows become pixels of a caller's layout, without any image file. A target
 * describes its pixels by channel masks; PreparePixelTarget checks it and derives the fields that
 * conversion uses, and GetRowConverter then picks a function for the source row's kind and that
 * prepared target. The order matters, because the choice is made from the prepared target. The
 * tests go from the shifts of one mask, through refusals and single pixels with known values, to
 * long rows compared with the same rows converted pixel by pixel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/ReportCapture.h"
#include "lib/image/ImageCodec.h"
#include "lib/image/PixelTarget.h"

namespace talvenia::lib {

namespace {

// A channel value is placed as (v >> right) << left: `right` drops the low bits that a mask
// narrower than 8 has no room for, and `left` is the mask's lowest bit. For 0x07E0, six bits from
// bit 5, that is 2 and 5, so 0x34 becomes 13 << 5 = 0x1A0. Wider masks drop nothing, and an empty
// mask gives 0 and 0.
TEST(AnalyseTargetMask, ShiftsByPlaceAndWidth) {
    const struct {
        std::uint32_t mask, bpp;
        std::uint8_t right, left;
    } cases[] = {
        {0x0000F800, 2, 3, 11},  // 5 bits at 11..15
        {0x00FF0000, 4, 0, 16}, {0x000007E0, 2, 2, 5}, {0x00000001, 4, 7, 0},
        {0xFF000000, 4, 0, 24}, {0x000003FF, 2, 0, 0},  // wider than 8 bits
        {0x00000000, 4, 0, 0},                          // empty
        {0x0000F000, 2, 4, 12},
    };
    for (const auto& c : cases) {
        // 99 is no valid shift, so a result that was not written is noticed, also for the empty
        // mask.
        std::uint8_t right = 99, left = 99;
        AnalyseTargetMask(c.mask, c.bpp, &right, &left);
        EXPECT_EQ(right, c.right) << std::hex << c.mask;
        EXPECT_EQ(left, c.left) << std::hex << c.mask;
    }
}

SPixelTarget Target(void* bits, std::int32_t pitch, std::uint32_t bpp, std::uint32_t r,
                    std::uint32_t g, std::uint32_t b, std::uint32_t a,
                    std::int32_t channel = kEveryChannel) {
    return MakePixelTarget(bits, pitch, bpp, r, g, b, a, channel);
}

TEST(PreparePixelTarget, RefusesInOrder) {
    fixtures::ReportCapture capture;
    std::uint32_t pixel = 0;
    const struct {
        const char* name;
        // Spoils one thing in a target that is otherwise valid. The first case spoils two, size
        // and bits, and expects 22 and not 5, which fixes that the size is checked first.
        void (*damage)(SPixelTarget&);
        std::uint32_t expected;
    } cases[] = {
        {"size, even with null bits", [](SPixelTarget& t) { t.size = 56, t.bits = nullptr; }, 22},
        {"null bits", [](SPixelTarget& t) { t.bits = nullptr; }, 5},
        {"pitch 0", [](SPixelTarget& t) { t.pitch = 0; }, 5},
        {"bpp 0", [](SPixelTarget& t) { t.bytesPerPixel = 0; }, 5},
        {"bpp 5", [](SPixelTarget& t) { t.bytesPerPixel = 5; }, 5},
        {"kind 3", [](SPixelTarget& t) { t.kind = 3; }, 5},
    };
    for (const auto& c : cases) {
        SPixelTarget t = Target(&pixel, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0);
        c.damage(t);
        EXPECT_EQ(PreparePixelTarget(&t), c.expected) << c.name;
    }
    SPixelTarget t = Target(&pixel, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_EQ(PreparePixelTarget(&t), 0u);
    // The bits that no channel mask covers: the three colour masks take the low 24, so the top
    // byte is left as it was in the destination.
    EXPECT_EQ(t.keepMask, 0xFF000000u);
    EXPECT_EQ(t.converter, 4u);
}

// Converts one source row into a row of pixels that start as `fill`.
std::vector<std::uint32_t> Convert(RowKind kind, SPixelTarget t,
                                   const std::vector<std::uint8_t>& row, std::uint32_t count,
                                   std::uint32_t fill, const SPalette* palette = nullptr) {
    // Room for two rows. Row 1 is converted and row 0 stays as a guard, so a converter that
    // ignores the row number or the pitch is caught.
    std::vector<std::uint8_t> memory(count * t.bytesPerPixel * 2);
    for (std::uint32_t i = 0; i < count * 2; ++i)
        std::memcpy(&memory[i * t.bytesPerPixel], &fill, t.bytesPerPixel);
    // The targets in the tables carry null bits and pitch 0, which PreparePixelTarget refuses, so
    // both must be set before that call. `t` is a copy, so the caller's table is not changed.
    t.bits = memory.data();
    t.pitch = static_cast<std::int32_t>(count * t.bytesPerPixel);
    EXPECT_EQ(PreparePixelTarget(&t), 0u);
    EXPECT_EQ(GetRowConverter(kind, t)(&t, row.data(), 1, count, palette), 0u);
    std::vector<std::uint32_t> out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Starts at zero because only bytesPerPixel bytes are copied in; a 2-byte pixel then reads
        // as 0x0000nnnn.
        std::uint32_t v = 0;
        std::memcpy(&v, &memory[(count + i) * t.bytesPerPixel], t.bytesPerPixel);
        out[i] = v;
        std::uint32_t row0 = 0;
        std::memcpy(&row0, &memory[i * t.bytesPerPixel], t.bytesPerPixel);
        // Cuts `fill` to the pixel's size, 0xFFFF for two bytes. Four bytes are handled apart
        // because shifting a 32-bit value by 32 is undefined.
        EXPECT_EQ(row0,
                  fill & ((t.bytesPerPixel == 4) ? 0xFFFFFFFF : (1u << (8 * t.bytesPerPixel)) - 1))
            << "row 0 untouched";
    }
    return out;
}

TEST(RowConverters, DirectColourByLayout) {
    const std::vector<std::uint8_t> rgba = {0x12, 0x34, 0x56, 0x78, 0xFF, 0x80, 0x01, 0x00};
    const std::vector<std::uint8_t> rgb = {0x12, 0x34, 0x56, 0xFF, 0x80, 0x01};
    const std::vector<std::uint8_t> grey = {0x9A, 0x05};
    const std::vector<std::uint8_t> greyAlpha = {0x9A, 0x40, 0x05, 0xC0};
    const std::uint32_t kArgb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const struct {
        const char* name;
        RowKind kind;
        const std::vector<std::uint8_t>* row;
        SPixelTarget target;
        // What the destination holds beforehand. Bits outside the masks must survive: 0xAB000000
        // under a target without alpha still shows 0xAB on top.
        std::uint32_t fill;
        // Both pixels as they should read afterwards. In A4R4G4B4 the first source pixel, 12 34 56
        // with alpha 78, keeps the top four bits of each channel and gives 0x7135. With a channel
        // selector, the chosen source channel goes into the alpha mask: selector 5 is 5 % 4 = 1,
        // green, so 0x34 lands in the top byte.
        std::uint32_t expected[2];
    } cases[] = {
        {"A8R8G8B8 from RGBA",
         RowKind::Rgba,
         &rgba,
         Target(nullptr, 0, 4, kArgb[0], kArgb[1], kArgb[2], kArgb[3]),
         0,
         {0x78123456, 0x00FF8001}},
        {"X8R8G8B8 keeps the top byte",
         RowKind::Rgba,
         &rgba,
         Target(nullptr, 0, 4, kArgb[0], kArgb[1], kArgb[2], 0),
         0xAB000000,
         {0xAB123456, 0xABFF8001}},
        {"RGB gets alpha 255",
         RowKind::Rgb,
         &rgb,
         Target(nullptr, 0, 4, kArgb[0], kArgb[1], kArgb[2], kArgb[3]),
         0,
         {0xFF123456, 0xFFFF8001}},
        {"grey",
         RowKind::Grey,
         &grey,
         Target(nullptr, 0, 4, kArgb[0], kArgb[1], kArgb[2], kArgb[3]),
         0,
         {0xFF9A9A9A, 0xFF050505}},
        {"grey and alpha",
         RowKind::GreyAlpha,
         &greyAlpha,
         Target(nullptr, 0, 4, kArgb[0], kArgb[1], kArgb[2], kArgb[3]),
         0,
         {0x409A9A9A, 0xC0050505}},
        {"R5G6B5 top bits",
         RowKind::Rgb,
         &rgb,
         Target(nullptr, 0, 2, 0xF800, 0x07E0, 0x001F, 0),
         0,
         {(0x12u >> 3) << 11 | (0x34u >> 2) << 5 | (0x56u >> 3),
          (0xFFu >> 3) << 11 | (0x80u >> 2) << 5 | 0}},
        {"A4R4G4B4",
         RowKind::Rgba,
         &rgba,
         Target(nullptr, 0, 2, 0x0F00, 0x00F0, 0x000F, 0xF000),
         0,
         {0x7135, 0x0F80}},
        {"10-bit red unscaled at bit 0",
         RowKind::Rgb,
         &rgb,
         Target(nullptr, 0, 2, 0x03FF, 0, 0, 0),
         0xFC00,
         {0xFC12, 0xFCFF}},
        {"alpha only from grey by selector 0",
         RowKind::Grey,
         &grey,
         Target(nullptr, 0, 4, 0, 0, 0, 0xFF000000, 0),
         0x00C0FFEE,
         {0x9AC0FFEE, 0x05C0FFEE}},
        {"selector 5 of RGBA is G... modulo 4 is 1",
         RowKind::Rgba,
         &rgba,
         Target(nullptr, 0, 4, 0, 0, 0, 0xFF000000, 5),
         0,
         {0x34000000, 0x80000000}},
        {"3-byte pixels",
         RowKind::Rgb,
         &rgb,
         Target(nullptr, 0, 3, kArgb[0], kArgb[1], kArgb[2], 0),
         0,
         {0x123456, 0xFF8001}},
        {"1-byte grey target",
         RowKind::Rgb,
         &rgb,
         Target(nullptr, 0, 1, 0xFF, 0, 0, 0),
         0,
         {0x12, 0xFF}},
    };
    for (const auto& c : cases) {
        const auto out = Convert(c.kind, c.target, *c.row, 2, c.fill);
        EXPECT_EQ(out[0], c.expected[0]) << c.name;
        EXPECT_EQ(out[1], c.expected[1]) << c.name;
    }
}

TEST(RowConverters, PaletteBeyondItsEntriesIsOpaqueBlack) {
    const std::uint8_t entries[] = {10, 20, 30, 40, 50, 60};
    // Two entries of three bytes, R, G, B. Index 1 is 40, 50, 60, or 0xFF28323C; indexes 2 and 255
    // lie past the end and must give black without reading beyond the array.
    const SPalette palette{entries, 2};
    const auto out =
        Convert(RowKind::Palette, Target(nullptr, 0, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                {1, 0, 2, 255}, 4, 0x11111111, &palette);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF28323C, 0xFF0A141E, 0xFF000000, 0xFF000000}));
    // Selector 2 puts the entry's blue into alpha: 60 is 0x3C. Index 7 is outside the palette, so
    // its blue is 0.
    const auto blue = Convert(RowKind::Palette, Target(nullptr, 0, 4, 0, 0, 0, 0xFF000000, 2),
                              {1, 7}, 2, 0, &palette);
    EXPECT_EQ(blue, (std::vector<std::uint32_t>{0x3C000000, 0}));
}

// Whole rows (which go through the vector steps where a layout allows)
// give what converting them one pixel at a time gives, for row lengths that
// end in every part step, unaligned rows, and destinations whose kept bits
// differ pixel by pixel.
TEST(RowConverters, LongRowsMatchPixelByPixel) {
    const struct {
        std::uint32_t bpp, r, g, b, a;
    } layouts[] = {
        {4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},  // A8R8G8B8
        {4, 0xFF0000, 0xFF00, 0xFF, 0},           // X8R8G8B8 keeps its top byte
        {4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},  // A8B8G8R8
        {4, 0x3FF00000, 0xFFC00, 0x3FF, 0},       // 10-bit channels: per pixel
        {4, 0xA5, 0x0100, 0xF0000000, 0x00F00000},
        {2, 0xF800, 0x07E0, 0x001F, 0},           // R5G6B5
        {2, 0x7C00, 0x03E0, 0x001F, 0x8000},      // A1R5G5B5
        {2, 0x7C00, 0x03E0, 0x001F, 0},           // X1R5G5B5 keeps bit 15
        {2, 0x0F00, 0x00F0, 0x000F, 0xF000},      // A4R4G4B4
        {2, 0x001F, 0x07E0, 0xF800, 0xFF000000},  // alpha outside the pixel
    };
    std::uint32_t seed = 7;
    // A small generator with a fixed seed, so a failure repeats exactly. The multiplication wraps
    // at 32 bits by design of unsigned numbers, and the top byte is used because the low bits of
    // such a generator repeat quickly.
    auto next = [&seed] {
        seed = seed * 1664525 + 1013904223;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (const auto& l : layouts) {
        for (const RowKind kind : {RowKind::Rgba, RowKind::Rgb}) {
            const std::uint32_t step = kind == RowKind::Rgba ? 4 : 3;
            // The counts lie just below, at and just above 4, 8 and 16 pixels, so a loop that
            // takes that many at a time ends with different remainders.
            for (std::uint32_t count : {1u, 3u, 4u, 5u, 7u, 8u, 9u, 11u, 15u, 16u, 17u, 67u}) {
                // One byte more than needed, so that both rows can start at index 1, off any
                // alignment.
                std::vector<std::uint8_t> src(count * step + 1), whole(count * l.bpp + 1);
                for (auto& v : src)
                    v = next();
                for (auto& v : whole)
                    v = next();
                // Copied before the conversion, so both buffers start with the same bytes and the
                // kept bits can be compared.
                std::vector<std::uint8_t> single = whole;
                SPixelTarget t = Target(&whole[1], static_cast<std::int32_t>(count * l.bpp), l.bpp,
                                        l.r, l.g, l.b, l.a);
                ASSERT_EQ(PreparePixelTarget(&t), 0u);
                const RowConverter convert = GetRowConverter(kind, t);
                ASSERT_EQ(convert(&t, &src[1], 0, count, nullptr), 0u);
                for (std::uint32_t x = 0; x < count; ++x) {
                    // Moves the target to one pixel and converts a row of length 1 there. The
                    // masks do not change, so the target need not be prepared again and the same
                    // converter is used.
                    t.bits = &single[1 + x * l.bpp];
                    ASSERT_EQ(convert(&t, &src[1 + x * step], 0, 1, nullptr), 0u);
                }
                EXPECT_EQ(whole, single)
                    << std::hex << "masks " << l.r << " " << l.g << " " << l.b << " " << l.a
                    << std::dec << ", " << step << "-byte source, " << count << " pixels";
            }
        }
    }
}

}  // namespace

}  // namespace talvenia::lib
