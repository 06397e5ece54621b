#pragma once
// The global save "TalveniaKR4417_0000.bin": what outlives every
// play-through (unlocked and viewed pictures and scenes, heard voice groups,
// progress flags, two names shown in place of marks, the read-text marks
// and the global scenario variables).
//
// File layout (integers little-endian, CRC-16 high byte first):
//     0  "DORV", "TalveniaKR4417"
//    18  "GLBL", 0x00010000, 0x00010000, CRC over 18..29
//    32  data chunk "CG\0\0" 144: pictures unlocked
//   186  data chunk "CG\0\0" 144: pictures viewed
//   340  data chunk "RMSN" 8: scenes unlocked
//   358  data chunk "RMSN" 8: scenes viewed
//   376  data chunk "RMSN" 4: voices heard
//   390  "SWTC" read-text marks, "SWTC" second set, "SVAR" global variables
//   then "OTHR" (32): tag, name for circles (7), name for squares (7),
//        progress flags (4), created (FILETIME, 8), CRC over the 30 bytes
// A data chunk is {tag 4, u32 size, data, CRC over tag, size and data}.
// Flag n of a set is bit n mod 32 of little-endian word n / 32.
#include <cstddef>
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

constexpr std::uint32_t kGlobalSaveVersion = 0x00010000;
constexpr std::uint32_t kPictureFlags = 1152;
constexpr std::uint32_t kSceneFlags = 64;
constexpr std::uint32_t kVoiceGroupFlags = 29;
constexpr std::uint32_t kMarkNameBytes = 7;

struct SGlobalSaveData {
    std::uint32_t m_dwPictureUnlocked[kPictureFlags / 32];
    std::uint32_t m_dwPictureViewed[kPictureFlags / 32];
    std::uint32_t m_dwSceneUnlocked[kSceneFlags / 32];
    std::uint32_t m_dwSceneViewed[kSceneFlags / 32];
    std::uint32_t m_dwVoiceHeard[1];
    std::uint32_t m_dwProgressFlags;
    char m_szNameForCircles[kMarkNameBytes];
    char m_szNameForSquares[kMarkNameBytes];
    std::uint64_t m_ftCreated;
};

extern SGlobalSaveData g_GlobalSave;

// Flags; an index at or beyond the count is reported (a tester answers false).
void SetGlobalFlag(std::uint32_t n);
bool IsGlobalFlagSet(std::uint32_t n);
void SetPictureViewed(std::uint32_t n);
bool IsPictureViewed(std::uint32_t n);
void SetSceneUnlocked(std::uint32_t n);
bool IsSceneUnlocked(std::uint32_t n);
void SetSceneViewed(std::uint32_t n);
bool IsSceneViewed(std::uint32_t n);
void SetVoiceHeard(std::uint32_t n);
bool IsVoiceHeard(std::uint32_t n);
void AddProgressFlags(std::uint32_t bits);
std::uint32_t GetProgressFlags();

// At most the first 6 bytes of text and a terminator; null is refused.
bool SetNameForCircles(const char* text);
bool SetNameForSquares(const char* text);
// Copies the name; with pad, full-width spaces follow until the text is
// three double-byte characters long (byte length halved counts them).
[[nodiscard]] bool GetNameForCircles(char* buffer, std::size_t size, bool pad);
[[nodiscard]] bool GetNameForSquares(char* buffer, std::size_t size, bool pad);

// The global scenario variables (ScenarioVariable.h).
HRESULT CreateGlobalVariables(std::uint32_t count);
HRESULT RegisterGlobalVariable(const char* name, std::uint32_t index);
std::int32_t* FindGlobalVariable(const char* name);
void DestroyGlobalVariables();

// Zeroes the record; progress flags 1, created now, names "--", voice groups
// 0, 1 and 2 heard, every global variable 0.
void ResetGlobalSave();
// Crash-safe to the save folder's slot 0.
HRESULT WriteGlobalSave();
// From slot 0, or, when that is missing or damaged, from the whole
// temporary file a crash left or the backup (SafeFile.h).
HRESULT ReadGlobalSave();
// True when the global save, its temporary file or its backup exists.
bool GlobalSaveFileExists();

HRESULT WriteGlobalSaveFile(const char* path);
HRESULT ReadGlobalSaveFile(const char* path);
HRESULT WriteGlobalSaveStream(IRWFile* file);
// Straight into the live record and stores; HR_DAMAGED_DATA for any mismatch.
HRESULT ReadGlobalSaveStream(IRFile* file);

struct SBlobChunk {
    char tag[4];
    const void* data;
    std::uint32_t size;
};
HRESULT WriteBlobChunk(IRWFile* file, const SBlobChunk& chunk);
// The stored size must equal size exactly.
HRESULT ReadBlobChunk(IRFile* file, const char tag[4], void* buffer, std::uint32_t size);
HRESULT WriteOtherChunk(IRWFile* file);
HRESULT ReadOtherChunk(IRFile* file);

}  // namespace talvenia::engine
