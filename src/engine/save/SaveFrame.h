#pragma once
// The frame every save file of the program begins with:
//   magic "DORV" 4 | internal name "TalveniaKR4417" 14 | tag 4 |
//   version words, 4 each (their number fixed per file kind) | CRC-16 2
// The CRC (high byte first) runs from the tag in the global and the local
// save, and from the magic in the settings file.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

constexpr std::uint32_t kSaveFrameMaxWords = 4;

enum class FrameCrc { FromMagic, FromTag };

constexpr std::uint32_t SaveFrameSize(std::uint32_t words) {
    return 4 + 14 + 4 + 4 * words + 2;
}

// Writes the frame at the file's position.
HRESULT WriteSaveFrame(IRWFile* file, const char tag[4], const std::uint32_t* words,
                       std::uint32_t wordCount, FrameCrc crcStart);
// Reads and checks magic, name, tag and CRC (HR_DAMAGED_DATA on a mismatch) and
// hands out the version words, which the caller checks.
HRESULT ReadSaveFrame(IRFile* file, const char tag[4], std::uint32_t* words,
                      std::uint32_t wordCount, FrameCrc crcStart);

}  // namespace talvenia::engine
