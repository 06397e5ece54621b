/*
 * Lays out a PCM WAVE header byte by byte at fixed offsets, with the numbers stored low byte first
 * whatever the host's byte order.
 */
#include "platform/audio/WaveHeader.h"

#include <cstring>

namespace talvenia::audio {
namespace {

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

void WriteWaveHeader(std::uint8_t* h, const WaveFormat& f, std::uint32_t formatChunkBytes,
                     std::uint32_t dataBytes) {
    const std::uint32_t header = WaveHeaderBytes(formatChunkBytes);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: a 16-byte format chunk and 1000 data bytes give
    // 44 - 8 + 1000 = 1036.
    PutU32(h + 4, header - 8 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, formatChunkBytes);
    PutU16(h + 20, f.formatTag);
    PutU16(h + 22, f.channels);
    PutU32(h + 24, f.samplesPerSec);
    PutU32(h + 28, f.avgBytesPerSec);
    PutU16(h + 32, f.blockAlign);
    PutU16(h + 34, f.bitsPerSample);
    if (formatChunkBytes == kWaveFormatChunk18)
        PutU16(h + 36, 0);
    // Counted back from the header's end, so "data" lands at 36 or, with the 18-byte chunk, at 38.
    std::memcpy(h + header - 8, "data", 4);
    PutU32(h + header - 4, dataBytes);
}

}  // namespace talvenia::audio
