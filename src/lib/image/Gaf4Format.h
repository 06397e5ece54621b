#pragma once
// The keyed streams of the GAF4 container. A stored byte at offset p from
// the container start is combined by exclusive-or with byte p mod (L - 1)
// of a stream of length L, so any stretch unscrambles by itself once its
// offset is known. Keys are built from text known in plain (the file name,
// the identifier in the header); the constants live in FormatConstants.h.
#include <cstdint>

namespace talvenia::lib {

// Magic, version and fixed sizes of the container.
constexpr char kGaf4Magic[4] = {'G', 'A', 'F', '4'};
constexpr std::uint16_t kGaf4Version = 0x0300;
constexpr std::uint32_t kGaf4HeaderTextSize = 64;
constexpr std::uint32_t kGaf4FixedHeaderSize = 74;  // magic, version, header text, N
constexpr std::uint32_t kGaf4MaxChunkSize = 0x80000000;
constexpr std::uint32_t kGaf4OriginSize = 14;
// The longest mosaic-area stream: 1024 areas of a 7-byte directory record
// and 16 bytes of values, the 8-byte head and the 2-byte CRC.
constexpr std::uint32_t kGaf4MaxMosaicSize = 23562;

// Builds the key of a NUL-terminated text into out (when given) and
// returns its length.
std::uint32_t Build4agKey(const char* text, std::uint8_t* out);
// Build4agKey over the lower-cased file-name part of a path.
std::uint32_t Build4agKeyFromFileName(const char* path, std::uint8_t* out);
// The 4 N bytes that scramble the entry offset table.
bool BuildOffsetTableStream(std::uint8_t* out, const std::uint8_t* key, std::uint32_t keyLength,
                            std::uint32_t entryCount);
// The filler lengths before and after the offset table, each below the bound.
bool ComputeFillerLengths(const std::uint8_t* key, std::uint32_t keyLength, std::uint32_t* p,
                          std::uint32_t* q);
// In place; streams shorter than 2 bytes leave the bytes as they are.
std::uint32_t Gaf4Unscramble(std::uint8_t* bytes, std::uint32_t count, std::uint64_t offset,
                             const std::uint8_t* stream, std::uint32_t streamLength);

}  // namespace talvenia::lib
