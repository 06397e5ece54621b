#pragma once
// The strategy map's version stamp: 19 words that a local save carries after
// its frame, so that the map code knows which layout its section was written
// with. Saves made before the stamp existed have none and read as the old
// state (every word 0, the last 0x00010000).
//   19 little-endian u32: 0x00010000, 1, 1, 1, 256 (14 times), 0x00010001
//   CRC-16 over them, high byte first                       (78 bytes)
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

constexpr std::uint32_t kSlgVersionStampWords = 19;
constexpr std::uint32_t kSlgVersionStampBytes = 4 * kSlgVersionStampWords + 2;

struct SSlgVersionStamp {
    std::uint32_t words[kSlgVersionStampWords];
};

// The words this program writes.
SSlgVersionStamp CurrentSlgVersionStamp();
// The state the map code reads: the current words after start-up.
SSlgVersionStamp& SlgVersionState();

HRESULT WriteSlgVersionStamp(IRWFile* file);
// Into the state (or into *into when given); a CRC that does not end at 0
// or a word that differs from the current ones is HR_DAMAGED_DATA.
HRESULT ReadSlgVersionStamp(IRFile* file, SSlgVersionStamp* into = nullptr);
// The state of saves made before the stamp.
void ResetSlgVersionStamp(SSlgVersionStamp* into = nullptr);
// The 18 values against the layout this program reads, word 0 against
// format: the first that differs is HR_DAMAGED_DATA, reported by its index.
HRESULT CheckSlgVersionValues(const SSlgVersionStamp& stamp, std::uint32_t format);
// The stamp block of older strategy-map runs, after its "SVER" tag: the 18
// values without the marker, their CRC-16 high byte first, word 0 being 1.
// Into the state with the marker 0x00010000; a damaged CRC is
// HR_DAMAGED_DATA, values of another layout E_FAIL.
HRESULT ReadSlgVersionBlock(IRFile* file);

}  // namespace talvenia::engine
