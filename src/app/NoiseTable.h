#pragma once
// A fixed table of noise bytes for the vibration and shake effects: the low
// bytes of the classic 15-bit C library random sequence from seed 1
// (x = x * 214013 + 2531011, value (x >> 16) & 0x7FFF), the same on every run.
#include <array>
#include <cstdint>

constexpr std::size_t kNoiseTableSize = 262144;

const std::array<std::uint8_t, kNoiseTableSize>& NoiseTable();
