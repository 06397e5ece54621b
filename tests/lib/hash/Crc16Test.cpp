/*
 * Checks the CRC-16 routine against known values and against a plain bit-by-bit computation, and
 * the helpers that load and store numbers in a fixed byte order. The routine takes an optional
 * running value: it continues from it, writes the result back and also returns it, so data can be
 * fed in pieces. Because the implementation has separate paths for short and long runs, the tests
 * vary length, split, alignment and start value.
 */
#include "lib/hash/Crc16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace talvenia::lib {

namespace {

TEST(Crc16, CheckValues) {
    struct Case {
        const char* text;
        std::uint16_t crc;
    };
    // 0x31C3 for "123456789" is the usual check value for polynomial 0x1021 with start 0, high bit
    // first and no final inversion. Any other variant fails here.
    const Case cases[] = {{"", 0x0000}, {"123456789", 0x31C3}, {"abc", 0x9DD6}, {"A", 0x58E5}};
    for (const auto& c : cases) {
        EXPECT_EQ(Crc16Update(c.text, std::strlen(c.text), nullptr), c.crc) << c.text;
    }
}

TEST(Crc16, StoredBytesCloseTheUnit) {
    std::uint16_t crc = 0;
    Crc16Update("123456789", 9, &crc);
    ASSERT_EQ(crc, 0x31C3);
    std::uint8_t stored[2];
    StoreBigEndian16(stored, crc);
    EXPECT_EQ(stored[0], 0x31);
    EXPECT_EQ(stored[1], 0xC3);
    // Going on over the CRC's own two bytes, high byte first, brings the value to 0. With the
    // bytes swapped it would not, which is why the store order matters to readers.
    EXPECT_EQ(Crc16Update(stored, 2, &crc), 0);
    EXPECT_EQ(crc, 0);
}

TEST(Crc16, NullRunningStartsAtZeroAndCountZeroKeepsStart) {
    // With a count of 0 the data pointer may be null.
    EXPECT_EQ(Crc16Update(nullptr, 0, nullptr), 0);
    std::uint16_t crc = 0x1234;
    EXPECT_EQ(Crc16Update("x", 0, &crc), 0x1234);
    EXPECT_EQ(crc, 0x1234);
}

// The eight-byte path and the byte path must agree for every split and
// alignment; a wrong slicing table only shows on some lengths.
TEST(Crc16, PiecewiseEqualsWhole) {
    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    // Bitwise reference.
    std::uint16_t ref = 0;
    for (std::uint8_t b : data) {
        // Each byte enters at the top of the 16-bit register, followed by eight shifts; when a set
        // bit leaves at the top, the polynomial is applied.
        ref = static_cast<std::uint16_t>(ref ^ (b << 8));
        for (int k = 0; k < 8; ++k)
            ref = static_cast<std::uint16_t>((ref & 0x8000) ? (ref << 1) ^ 0x1021 : ref << 1);
    }
    EXPECT_EQ(Crc16Update(data.data(), data.size(), nullptr), ref);
    // 7, 8 and 9 lie around the eight-byte step, and 999 leaves a single byte for the second call.
    for (std::size_t split : {1u, 7u, 8u, 9u, 63u, 500u, 999u}) {
        std::uint16_t crc = 0;
        Crc16Update(data.data(), split, &crc);
        Crc16Update(data.data() + split, data.size() - split, &crc);
        EXPECT_EQ(crc, ref) << "split " << split;
    }
}

// Long runs take the multiplying path, which folds 64- and 16-byte blocks
// and leaves the rest to the tables: every length around those steps, at
// every alignment, from a nonzero running value, against bit-by-bit.
TEST(Crc16, LongRunsEqualBitByBit) {
    std::vector<std::uint8_t> data(1200);
    std::uint32_t seed = 99;
    for (auto& b : data) {
        // A fixed seed gives the same bytes on every run. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        seed = seed * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    auto bitwise = [&](std::size_t from, std::size_t n, std::uint16_t crc) {
        for (std::size_t i = from; i < from + n; ++i) {
            crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
            for (int k = 0; k < 8; ++k)
                crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        return crc;
    };
    int wrong = 0;
    // Offsets 0, 5, 10 and 15. The longest run ends at 15 + 1100 = 1115, inside the 1200 bytes.
    for (std::size_t offset = 0; offset < 16; offset += 5)
        for (std::size_t n = 0; n <= 1100; ++n)
            for (const std::uint16_t start : {std::uint16_t{0}, std::uint16_t{0xBEEF}}) {
                std::uint16_t crc = start;
                Crc16Update(data.data() + offset, n, &crc);
                // The counter is raised only on a mismatch, and just the first five are printed; a
                // broken path could otherwise print up to 4 * 1101 * 2 = 8808 failures.
                if (crc != bitwise(offset, n, start) && ++wrong <= 5)
                    ADD_FAILURE() << "offset " << offset << ", length " << n << ", from " << start;
            }
    EXPECT_EQ(wrong, 0);
}

TEST(Crc16, ByteOrderHelpers) {
    const std::uint8_t be[2] = {0x12, 0x34};
    EXPECT_EQ(LoadBigEndian16(be), 0x1234);
    std::uint8_t le[5] = {};
    // Fills le[1] to le[4], low byte first, from an odd offset.
    WriteU32LE(le + 1, 0xA1B2C3D4);  // unaligned
    EXPECT_EQ(le[1], 0xD4);
    EXPECT_EQ(le[4], 0xA1);
    EXPECT_EQ(ReadU32LE(le + 1), 0xA1B2C3D4u);
}

}  // namespace

}  // namespace talvenia::lib
