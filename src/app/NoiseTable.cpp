/*
 * Builds the table on the first call and hands out the same static array from then on.
 */
#include "app/NoiseTable.h"

const std::array<std::uint8_t, kNoiseTableSize>& NoiseTable() {
    static const auto table = [] {
        std::array<std::uint8_t, kNoiseTableSize> t{};
        std::uint32_t x = 1;
        for (auto& b : t) {
            x = x * 214013u + 2531011u;
            // The first byte is 41, from 2745024 >> 16.
            b = static_cast<std::uint8_t>((x >> 16) & 0x7FFF);
        }
        return t;
    }();
    return table;
}
