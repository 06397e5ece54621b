#pragma once
// A fixed table of noise bytes for the vibration and shake effects: the low
// bytes of the program's 15-bit random sequence from seed 1 (a generator of
// its own, so the table is the same on every run).
#include <array>
#include <cstdint>

namespace talvenia::lib {

constexpr std::size_t kNoiseTableSize = 262144;

const std::array<std::uint8_t, kNoiseTableSize>& NoiseTable();

}  // namespace talvenia::lib
