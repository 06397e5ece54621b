/*
 * Checks pixel conversions and fills against plain references worked out one pixel or one byte at
 * a time. A table of exact values pins down PackArgb and UnpackArgb; the row conversion is then
 * compared with those same two functions, so an error inside them shows only in the table. Fills
 * are compared with the expected byte at each position of a buffer larger than the rectangle,
 * which also catches writes outside it. The tests share no state.
 */
#include "platform/gpu/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace talvenia::gpu {
namespace {

// Packing keeps the high bits of each channel, and unpacking scales n to n * 255 / max, rounded
// down. In R5G6B5, 0xFF8040 becomes 31, 32 and 8, packed as 0xFC08. On the way back 32 * 255 / 63
// is 129 (0x81) and 8 * 255 / 31 is 65 (0x41), where repeating the high bits would give 0x82 and
// 0x42.
TEST(PixelFormat, PackAndUnpack) {
    struct Case {
        Format format;
        std::uint32_t argb;
        std::uint32_t pixel;
        // Formats without alpha come back opaque, and A8, which holds no colour, comes back as
        // black with its alpha.
        std::uint32_t back;  // the pixel widened again
    };
    const Case cases[] = {
        {fmt::A8R8G8B8, 0x80FF8040, 0x80FF8040, 0x80FF8040},
        {fmt::X8R8G8B8, 0x80FF8040, 0x00FF8040, 0xFFFF8040},
        {fmt::R5G6B5, 0x80FF8040, 0xFC08, 0xFFFF8141},
        {fmt::X1R5G5B5, 0xFFFF0000, 0x7C00, 0xFFFF0000},
        {fmt::A1R5G5B5, 0x80000000, 0x8000, 0xFF000000},
        {fmt::A4R4G4B4, 0xFF808080, 0xF888, 0xFF888888},
        {fmt::X4R4G4B4, 0xFF808080, 0x0888, 0xFF888888},
        {fmt::A8, 0x7F123456, 0x7F, 0x7F000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackArgb(c.format, c.argb), c.pixel) << c.format;
        EXPECT_EQ(UnpackArgb(c.format, c.pixel), c.back) << c.format;
    }
    // R8G8B8 has no entry that FindFormat could return, so packing to it yields 0.
    EXPECT_EQ(PackArgb(fmt::R8G8B8, 0xFFFFFFFF), 0u);
    EXPECT_EQ(FindFormat(fmt::R8G8B8), nullptr);
}

// Every conversion the fast paths take gives what packing each pixel gives,
// over every 16-bit value or random 32-bit ones, with rows that end in a
// part step and rows that are not aligned.
TEST(PixelFormat, FastPathsMatchPerPixelConversion) {
    struct Case {
        Format from, to;
    };
    const Case cases[] = {
        {fmt::A8R8G8B8, fmt::R5G6B5},   {fmt::X8R8G8B8, fmt::R5G6B5},
        {fmt::R5G6B5, fmt::A8R8G8B8},   {fmt::R5G6B5, fmt::X8R8G8B8},
        {fmt::X1R5G5B5, fmt::A8R8G8B8}, {fmt::A1R5G5B5, fmt::A8R8G8B8},
        {fmt::A1R5G5B5, fmt::X8R8G8B8}, {fmt::A4R4G4B4, fmt::A8R8G8B8},
        {fmt::X4R4G4B4, fmt::X8R8G8B8}, {fmt::A4R4G4B4, fmt::X8R8G8B8},
    };
    // 509 * 131 is 66679, so a counter cut to 16 bits runs through every value. The odd width
    // leaves pixels over after steps of 2, 4, 8 or 16.
    constexpr std::uint32_t kWidth = 509, kRows = 131;  // 65536 pixels and more
    // Room for the widest pixel, 4 bytes, plus the one byte by which a start is shifted.
    std::vector<std::uint8_t> src(kWidth * 4 * kRows + 1), dst(kWidth * 4 * kRows + 1);
    std::uint32_t x = 1;
    for (const Case& c : cases) {
        const std::uint32_t sb = FindFormat(c.from)->bytes, db = FindFormat(c.to)->bytes;
        for (std::size_t i = 0; i < kWidth * kRows; ++i) {
            // Unsigned arithmetic wraps, so the sequence is the same in every run; x is not reset
            // between cases, so each goes on with new values.
            x = x * 1664525 + 1013904223;
            const std::uint32_t p = sb == 2 ? static_cast<std::uint32_t>(i) & 0xFFFF : x;
            StorePixel(&src[1 + i * sb], sb, p);
        }
        // The source starts one byte in both times; the target is tried with and without that
        // shift.
        for (const std::size_t offset : {0, 1}) {
            ASSERT_TRUE(ConvertRows(&dst[offset], static_cast<std::int32_t>(kWidth * db), c.to,
                                    &src[1], static_cast<std::int32_t>(kWidth * sb), c.from, kWidth,
                                    kRows));
            // Both pitches equal their row sizes, so a single index can run on across the row
            // ends.
            for (std::size_t i = 0; i < kWidth * kRows; ++i) {
                const std::uint32_t p = LoadPixel(&src[1 + i * sb], sb);
                ASSERT_EQ(LoadPixel(&dst[offset + i * db], db),
                          PackArgb(c.to, UnpackArgb(c.from, p)))
                    << c.from << " to " << c.to << " pixel " << i << " offset " << offset;
            }
        }
    }
}

TEST(PixelFormat, ConvertRowsHonoursPitchesAndRefusesUnknownFormats) {
    // Two rows of three 16-bit pixels, pitch 8: the padding must stay as it is.
    std::uint8_t dst[16];
    std::memset(dst, 0xEE, sizeof dst);
    const std::uint32_t src[2][4] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x12345678},
                                     {0, 0xFFFFFFFF, 0xFF808080, 0x12345678}};
    // The source pitch of 16 steps over the fourth pixel of each row, which lies outside the width
    // of 3.
    ASSERT_TRUE(ConvertRows(dst, 8, fmt::R5G6B5, src, 16, fmt::X8R8G8B8, 3, 2));
    // The grey 0x808080 becomes 16, 32 and 16, which is 0x8000 + 0x0400 + 0x0010 = 0x8410.
    const std::uint16_t want[2][3] = {{0xF800, 0x07E0, 0x001F}, {0, 0xFFFF, 0x8410}};
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 3; ++i) {
            std::uint16_t v;
            std::memcpy(&v, dst + 8 * y + 2 * i, 2);
            EXPECT_EQ(v, want[y][i]);
        }
        EXPECT_EQ(dst[8 * y + 6], 0xEE);
        EXPECT_EQ(dst[8 * y + 7], 0xEE);
    }
    // One unknown side is enough for a refusal: the target here, the source in the next call.
    EXPECT_FALSE(ConvertRows(dst, 8, fmt::R8G8B8, src, 16, fmt::X8R8G8B8, 1, 1));
    EXPECT_FALSE(ConvertRows(dst, 8, fmt::R5G6B5, src, 16, fmt::D16, 1, 1));
}

// Fills of every pixel size from every start offset and width around the
// 16-byte steps (byte-uniform values too, which take another path), whole
// and with a pitch wider than the row: each pixel holds the value, the
// bytes around the rectangle keep theirs.
TEST(PixelFormat, FillsWriteEveryPixelAndNothingElse) {
    const std::uint32_t values[] = {0x12345678, 0xABABABAB, 0};
    for (const std::uint32_t bytes : {1u, 2u, 3u, 4u})
        for (const std::uint32_t value : values)
            for (std::uint32_t offset = 0; offset < 20; ++offset)
                for (const std::uint32_t width : {0u, 1u, 3u, 7u, 8u, 15u, 16u, 17u, 33u, 100u})
                    for (const bool packed : {true, false}) {
                        const std::uint32_t height = 3;
                        // Five spare bytes are no multiple of 2, 3 or 4, so with wider pixels the
                        // second row starts at another alignment than the first.
                        const std::int32_t pitch =
                            static_cast<std::int32_t>(width * bytes + (packed ? 0 : 5));
                        std::vector<std::uint8_t> buffer(offset + pitch * height + 32, 0xEE);
                        FillRows(buffer.data() + offset, pitch, bytes, value, width, height);
                        // Shifting a 32-bit one by 32 is undefined, so 4-byte pixels skip the
                        // mask.
                        const std::uint32_t pixel =
                            bytes == 4 ? value : value & ((1u << (8 * bytes)) - 1);
                        for (std::size_t i = 0; i < buffer.size(); ++i) {
                            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) - offset;
                            // The order of the tests matters: a packed width of 0 has pitch 0, and
                            // the range check then fails before at % pitch could divide by zero.
                            const bool inside = at >= 0 && at < pitch * std::int32_t{height} &&
                                                at % pitch < std::int32_t(width * bytes);
                            // Pixels are stored low byte first. With 3 bytes, width 7 and pitch
                            // 26, at = 28 is byte 2 of the second row, so 0x345678 gives 0x34.
                            const std::uint8_t want =
                                inside
                                    ? static_cast<std::uint8_t>(pixel >> (8 * (at % pitch % bytes)))
                                    : 0xEE;
                            ASSERT_EQ(buffer[i], want)
                                << bytes << " bytes, value " << value << ", offset " << offset
                                << ", width " << width << ", byte " << i;
                        }
                    }
}

TEST(PixelFormat, MaskedFillKeepsTheKeptBits) {
    for (std::uint32_t offset = 0; offset < 16; offset += 4)
        for (const std::uint32_t width : {1u, 5u, 9u, 64u}) {
            std::vector<std::uint32_t> px(width * 2 + 8);
            // The multiplier is odd and there are at most 136 pixels, so no two share a low byte,
            // and a kept byte taken from the wrong pixel is noticed.
            for (std::size_t i = 0; i < px.size(); ++i)
                px[i] = static_cast<std::uint32_t>(i * 0x9E3779B9u);
            const std::vector<std::uint32_t> before = px;
            auto* first = reinterpret_cast<std::uint8_t*>(px.data()) + offset;
            // One pixel between the rows stays outside the fill.
            const std::int32_t pitch = static_cast<std::int32_t>(width * 4 + 4);
            FillRowsMasked(first, pitch, 0xAABBCCDD, 0xFF, width, 2);
            for (std::size_t i = 0; i < px.size(); ++i) {
                // Unsigned, so it wraps for pixels before the start; the first condition below
                // rules those out.
                const std::size_t at = i * 4 - offset;
                const bool inside =
                    i * 4 >= offset && at < std::size_t(pitch) * 2 && at % pitch < width * 4;
                ASSERT_EQ(px[i], inside ? (before[i] & 0xFF) | 0xAABBCC00u : before[i])
                    << "offset " << offset << " width " << width << " pixel " << i;
            }
        }
}

}  // namespace
}  // namespace talvenia::gpu
