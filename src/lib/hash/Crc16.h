#pragma once
// The CRC-16 that closes every record, chunk and section of the program's own
// binary formats: polynomial 0x1021, initial value 0, most significant bit
// first, no reflection, no final XOR. It is stored after the data it covers,
// high byte first; a unit is accepted when the CRC over the unit followed by
// its two stored bytes is 0.
#include <cstddef>
#include <cstdint>

namespace talvenia::lib {

// Folds count bytes into *running (or into 0 when running is null) and
// stores the result back when running is given. Count 0 returns the start.
std::uint16_t Crc16Update(const void* bytes, std::size_t count, std::uint16_t* running);

// Two bytes, the first as the high byte. Used in both directions between
// the running value and its stored form.
inline std::uint16_t LoadBigEndian16(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

inline void StoreBigEndian16(void* p, std::uint16_t v) {
    auto* b = static_cast<std::uint8_t*>(p);
    b[0] = static_cast<std::uint8_t>(v >> 8);
    b[1] = static_cast<std::uint8_t>(v);
}

// Stores v low byte first at any alignment.
inline void WriteU32LE(void* p, std::uint32_t v) {
    auto* b = static_cast<std::uint8_t*>(p);
    b[0] = static_cast<std::uint8_t>(v);
    b[1] = static_cast<std::uint8_t>(v >> 8);
    b[2] = static_cast<std::uint8_t>(v >> 16);
    b[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint32_t ReadU32LE(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace talvenia::lib
