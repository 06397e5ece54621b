#pragma once
// The local save: one numbered slot file holding a whole story scene.
//
// File layout, version 0x00010100 (integers little-endian, CRC-16 high byte
// first, every CRC run from 0):
//     0  "DORV", "TalveniaKR4417"
//    18  "LOCL", 0x00010100, 0x00010000, scene offset S, CRC A over 18..33
//    36  strategy-map version stamp (SlgVersionStamp.h), its CRC at 112
//   114  "HDR_", reserved 8, save time (FILETIME) 8, play time (ms) 8,
//        difficulty 1, clear count 4, title 36, comment 64, CRC C at 247
//   249  L1, small thumbnail (100 x 75 PNG), L1 bytes
// 253+L1 L2, large thumbnail (400 x 300 PNG), L2 bytes
//     S  first scene chunk offset (S + 6), CRC over those 4 bytes
//   S+6  the scene chunks, which the root task writes (SaveSceneToFile)
// end-16 MD5 of every byte before it
// Version 0x00010000 has no stamp: "HDR_" is at 36 and the rest moves up by
// 78 bytes. The thumbnail lengths are covered by no CRC, only by the MD5;
// the stored length, not the PNG, decides where the next field starts.
#include <cstdint>
#include <vector>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;
class CRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

class CSSurface;
struct SSlgVersionStamp;

constexpr std::uint32_t kLocalSaveVersion = 0x00010100;
constexpr std::uint32_t kLocalSaveVersionNoStamp = 0x00010000;
constexpr std::uint32_t kLocalSaveSubVersion = 0x00010000;
constexpr std::uint64_t kMaxPlayTime = 3596400000;  // 999 hours in ms
constexpr std::uint32_t kSmallThumbWidth = 100, kSmallThumbHeight = 75;
constexpr std::uint32_t kLargeThumbWidth = 400, kLargeThumbHeight = 300;
constexpr std::uint32_t kSaveTitleBytes = 36;
constexpr std::uint32_t kSaveCommentBytes = 64;

struct SLocalSaveHeader {
    std::uint8_t m_reserved[8];
    std::uint64_t m_ftSaveTime;
    std::uint64_t m_qwPlayTime;
    std::uint8_t m_byDifficulty;
    std::uint32_t m_dwClearCount;
    char m_szTitle[kSaveTitleBytes + 1];
    char m_szComment[kSaveCommentBytes + 1];
    std::uint32_t m_dwFormatVersion;
    std::uint32_t m_dwSubVersion;
};

extern SLocalSaveHeader g_LocalSaveHeader;

std::uint8_t GetDifficulty();
// Above 2 stores 2.
void SetDifficulty(std::uint32_t difficulty);
// Saturates at kMaxPlayTime.
void AddPlayTime(std::uint32_t ms);
// Nothing to set up; 0.
HRESULT InitLocalSaveUtility();

// The running part's writer of the scene chunks at the file's position; the
// story installs its own when it starts. Null (no part with a scene) writes
// nothing.
using SceneWriter = HRESULT (*)(IRWFile* file);
void SetSceneWriter(SceneWriter writer);
// The installed writer's chunks; E_INVALIDARG for a null file.
HRESULT SaveSceneToFile(IRWFile* file);

// A thumbnail as it goes into a save: a surface, encoded while the save is
// written, or the PNG EncodeThumbnailPng made of one before, which writes
// the same bytes without encoding again.
struct SThumbnailSource {
    CSSurface* surface = nullptr;
    const std::vector<std::uint8_t>* png = nullptr;
};

// Crash-safe: the slot keeps its old content until the new one is whole.
HRESULT WriteLocalSaveFile(const char* path, const SLocalSaveHeader* header, CSSurface* small,
                           CSSurface* large);
HRESULT WriteLocalSaveFile(const char* path, const SLocalSaveHeader* header, SThumbnailSource small,
                           SThumbnailSource large);
HRESULT WriteLocalSaveBody(IRWFile* file, const SLocalSaveHeader* header, CSSurface* small,
                           CSSurface* large);
HRESULT WriteLocalSaveBody(IRWFile* file, const SLocalSaveHeader* header, SThumbnailSource small,
                           SThumbnailSource large);
HRESULT WriteThumbnailImage(IRWFile* file, CSSurface* surface, std::uint32_t width,
                            std::uint32_t height);
// *png becomes the picture WriteThumbnailImage stores for the same arguments
// (the bytes after its length).
HRESULT EncodeThumbnailPng(CSSurface* surface, std::uint32_t width, std::uint32_t height,
                           std::vector<std::uint8_t>* png);
// A null surface skips the picture; a created surface takes it (it must
// fit), an empty one is made at the picture's size in the display format.
HRESULT ReadThumbnailImage(IRFile* file, CSSurface* surface);

// From the file's start to the end of "HDR_" (and the thumbnails when
// asked) into *header; the stamp goes into *stamp, or the live state when
// null. *sceneOffset (when given) is the offset at 30.
HRESULT ReadLocalSaveHeader(IRFile* file, SLocalSaveHeader* header, bool readThumbs,
                            CSSurface* small, CSSurface* large, std::uint32_t* sceneOffset,
                            SSlgVersionStamp* stamp = nullptr);
HRESULT CheckLocalSaveVersion(std::uint32_t version);
HRESULT ReadSlgVersionStampFor(IRFile* file, std::uint32_t version, SSlgVersionStamp* stamp);

// No save comes near this; a larger file is refused by its size before any
// of it is read (HR_DAMAGED_DATA).
constexpr std::uint64_t kLargestLocalSave = 64u << 20;

// MD5, then the header; nothing live changes. 0 when the file is whole.
HRESULT VerifyLocalSaveFile(const char* path);
HRESULT VerifyLocalSaveStream(IRFile* file);
// VerifyLocalSaveFile with the file's size as its valid bytes: the check of
// the crash-safe writer (SafeFile.h).
HRESULT CheckLocalSaveCopy(const char* path, std::uint64_t* validBytes);
// Opens read-only, reads the header (the stamp into the live state) and
// leaves the file at the first scene chunk. The MD5 is not tested here.
HRESULT OpenLocalSaveAtScene(const char* path, CRWFile* file);
// Header and thumbnails (null surfaces skipped), then the scene block's CRC.
HRESULT ReadLocalSaveInfo(const char* path, SLocalSaveHeader* header, CSSurface* small,
                          CSSurface* large);
HRESULT ReadLocalSaveInfoFromFile(IRFile* file, SLocalSaveHeader* header, CSSurface* small,
                                  CSSurface* large);

}  // namespace talvenia::engine
