#include "lib/hash/Crc16.h"

#include <array>

namespace talvenia::lib {

namespace {

// Slicing by eight: kTables[k][b] is the CRC of byte b followed by k zero
// bytes, so eight input bytes fold in with eight look-ups and no shifts
// through the register between them.
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables t{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint16_t crc = static_cast<std::uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        t[0][b] = crc;
    }
    for (int k = 1; k < 8; ++k)
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint16_t prev = t[k - 1][b];
            t[k][b] = static_cast<std::uint16_t>((prev << 8) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr Tables kTables = MakeTables();

}  // namespace

std::uint16_t Crc16Update(const void* bytes, std::size_t count, std::uint16_t* running) {
    std::uint16_t crc = running ? *running : 0;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    if (p == nullptr)
        count = 0;
    while (count >= 8) {
        crc = static_cast<std::uint16_t>(kTables[7][p[0] ^ (crc >> 8)] ^
                                         kTables[6][p[1] ^ (crc & 0xFF)] ^ kTables[5][p[2]] ^
                                         kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^
                                         kTables[1][p[6]] ^ kTables[0][p[7]]);
        p += 8;
        count -= 8;
    }
    while (count-- > 0)
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTables[0][(crc >> 8) ^ *p++]);
    if (running)
        *running = crc;
    return crc;
}

}  // namespace talvenia::lib
