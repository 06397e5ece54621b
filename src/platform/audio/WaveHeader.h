#pragma once
// The header of a PCM WAVE file: "RIFF" and the size after it, "WAVE", a
// "fmt " chunk of the format record (16 bytes, or 18 with a cbSize of 0),
// then "data" and its size.
#include <cstdint>

#include "platform/audio/AudioTypes.h"

namespace talvenia::audio {

constexpr std::uint32_t kWaveFormatChunk16 = 16;
constexpr std::uint32_t kWaveFormatChunk18 = 18;
constexpr std::uint32_t kWaveHeaderMaxBytes = 46;

constexpr std::uint32_t WaveHeaderBytes(std::uint32_t formatChunkBytes) {
    return 28 + formatChunkBytes;
}

// Writes WaveHeaderBytes(formatChunkBytes) bytes to out.
void WriteWaveHeader(std::uint8_t* out, const WaveFormat& format, std::uint32_t formatChunkBytes,
                     std::uint32_t dataBytes);

}  // namespace talvenia::audio
