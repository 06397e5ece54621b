/*
 * Builds a save file's opening frame in a stack buffer, or reads it back and checks it, with one
 * file call per frame. Writer and reader share the argument check and the offsets, so a frame
 * reads back only with the tag, word count and CRC start it was written with. Failures are
 * reported here and returned.
 */
#include "engine/save/SaveFrame.h"

#include <cstring>

#include "lib/base/ProductInfo.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {
constexpr std::uint32_t kNameBytes = 14;
constexpr std::uint32_t kTagOffset = 4 + kNameBytes;
// The size less the terminating zero; a name of another length would shift the tag and all behind
// it, so it stops the build.
static_assert(sizeof(product::kInternalName) - 1 == kNameBytes);

// The word limit keeps both stack buffers from overflowing; words may be null only when the count
// is 0.
bool ValidArguments(const void* file, const char* tag, const std::uint32_t* words,
                    std::uint32_t count) {
    return file != nullptr && tag != nullptr && (words != nullptr || count == 0) &&
           count <= kSaveFrameMaxWords;
}

}  // namespace

HRESULT WriteSaveFrame(IRWFile* file, const char tag[4], const std::uint32_t* words,
                       std::uint32_t wordCount, FrameCrc crcStart) {
    if (!ValidArguments(file, tag, words, wordCount))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t frame[SaveFrameSize(kSaveFrameMaxWords)];
    std::memcpy(frame, "DORV", 4);
    std::memcpy(frame + 4, product::kInternalName, kNameBytes);
    std::memcpy(frame + kTagOffset, tag, 4);
    for (std::uint32_t i = 0; i < wordCount; ++i)
        WriteU32LE(frame + kTagOffset + 4 + 4 * i, words[i]);
    // With two words the CRC sits at 18 + 4 + 8 = 30 and the frame is 32 bytes, as
    // SaveFrameSize(2) gives.
    const std::uint32_t crcEnd = kTagOffset + 4 + 4 * wordCount;
    const std::uint32_t crcFrom = crcStart == FrameCrc::FromMagic ? 0 : kTagOffset;
    StoreBigEndian16(frame + crcEnd, Crc16Update(frame + crcFrom, crcEnd - crcFrom, nullptr));
    if (const HRESULT hr = file->Write(frame, crcEnd + 2); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT ReadSaveFrame(IRFile* file, const char tag[4], std::uint32_t* words,
                      std::uint32_t wordCount, FrameCrc crcStart) {
    if (!ValidArguments(file, tag, words, wordCount))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t frame[SaveFrameSize(kSaveFrameMaxWords)];
    const std::uint32_t size = SaveFrameSize(wordCount);
    if (const HRESULT hr = file->Read(frame, size); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    const std::uint32_t crcFrom = crcStart == FrameCrc::FromMagic ? 0 : kTagOffset;
    // The CRC runs over its own two stored bytes as well; being stored high byte first, they bring
    // an intact frame to 0.
    if (std::memcmp(frame, "DORV", 4) != 0 ||
        std::memcmp(frame + 4, product::kInternalName, kNameBytes) != 0 ||
        std::memcmp(frame + kTagOffset, tag, 4) != 0 ||
        Crc16Update(frame + crcFrom, size - crcFrom, nullptr) != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_DAMAGED_DATA;
    }
    // The caller's array is filled only after every check, so a failed read leaves it as it was.
    for (std::uint32_t i = 0; i < wordCount; ++i)
        words[i] = ReadU32LE(frame + kTagOffset + 4 + 4 * i);
    return S_OK;
}

}  // namespace talvenia::engine
