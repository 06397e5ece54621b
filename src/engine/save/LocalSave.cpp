/*
 * Writes, checks and reads back slot files that hold a save header, two thumbnails and the scene
 * chunks. Writing runs front to back with zeros where an offset is not yet known, then seeks back
 * to patch them, and the MD5 over the result comes last. Readers take the fields in the same order
 * and stop at the first tag, version or CRC that does not match; the MD5 test is a separate pass.
 * The scene chunks come from a callback, which has to be installed before a save that is to
 * contain a scene.
 */
#include "engine/save/LocalSave.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/Surface.h"
#include "engine/picture/PngPicture.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SlgVersionStamp.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "lib/base/ProductInfo.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/hash/Md5.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

// Header of the running play, shared with the scene parameter code, which copies the title into it
// and clears it on a reset. The write functions do not look at it: a caller that wants these
// values saved has to pass them in.
SLocalSaveHeader g_LocalSaveHeader{};

namespace {

// While this is null, SaveSceneToFile succeeds without writing, and the stored first-chunk offset
// then points straight at the MD5.
SceneWriter g_sceneWriter = nullptr;

constexpr char kTag[4] = {'L', 'O', 'C', 'L'};
constexpr char kHeaderTag[4] = {'H', 'D', 'R', '_'};
// Length of the product name without a terminator. The name is written and compared as exactly
// this many bytes, so the frame's CRC run starts at 4 + 14 = 18.
constexpr std::uint32_t kNameBytes = 14;
// "HDR_" and the seven fields.
constexpr std::uint32_t kHeaderBytes = 4 + 8 + 8 + 8 + 1 + 4 + kSaveTitleBytes + kSaveCommentBytes;
constexpr std::uint32_t kDigestBytes = 16;
constexpr std::uint32_t kHashBlock = 1024;

HRESULT SeekTo(IRFile* file, std::uint64_t position) {
    const auto offset = static_cast<std::int64_t>(position);
    return file->Seek(&offset, os::kSeekBegin);
}

// A null crc writes the word outside any CRC run, as the thumbnail lengths need. Otherwise *crc is
// advanced over the four bytes so that the caller can go on with the run.
HRESULT WriteU32(IRWFile* file, std::uint32_t v, std::uint16_t* crc) {
    std::uint8_t b[4];
    WriteU32LE(b, v);
    return crc ? file->WriteWithCrc(b, 4, crc) : file->Write(b, 4);
}

// High byte first is what lets a reader run the CRC over the data and the stored CRC together and
// expect 0; swapped bytes would break that test.
HRESULT WriteCrc(IRWFile* file, std::uint16_t crc) {
    std::uint8_t b[2];
    StoreBigEndian16(b, crc);
    return file->Write(b, 2);
}

// Steps 1 of the body: the frame with a zero scene offset; *offsetAt and
// *crcAt take where the offset goes and the CRC reached before it.
HRESULT WriteFrame(IRWFile* file, std::uint64_t* offsetAt, std::uint16_t* crcAt) {
    std::uint8_t head[4 + kNameBytes];
    std::memcpy(head, "DORV", 4);
    std::memcpy(head + 4, product::kInternalName, kNameBytes);
    std::uint16_t crc = 0;
    std::uint8_t words[12];
    std::memcpy(words, kTag, 4);
    WriteU32LE(words + 4, kLocalSaveVersion);
    WriteU32LE(words + 8, kLocalSaveSubVersion);
    HRESULT hr = file->Write(head, sizeof head);
    if (Succeeded(hr))
        hr = file->WriteWithCrc(words, sizeof words, &crc);
    // The run is noted here, after the 12 bytes at 18..29 and before the offset at 30, so
    // WriteLocalSaveBody can later continue it over the real offset without reading the frame
    // back.
    if (Succeeded(hr))
        hr = file->GetPosition(offsetAt);
    *crcAt = crc;
    // The zero offset and its CRC hold the place; both are overwritten together once the scene's
    // position is known.
    if (Succeeded(hr))
        hr = WriteU32(file, 0, &crc);
    if (Succeeded(hr))
        hr = WriteCrc(file, crc);
    return hr;
}

// Builds the record in memory so that one CRC run covers it. The fields take 4 + 8 + 8 + 8 + 1 + 4
// + 36 + 64 = 133 bytes, so the CRC lands at 133 and the record is 135 long. The offsets here and
// in ReadHeaderRecord must change together. The struct's version fields are not written, since the
// frame holds them.
HRESULT WriteHeaderRecord(IRWFile* file, const SLocalSaveHeader& h) {
    std::uint8_t b[kHeaderBytes + 2];
    std::memcpy(b, kHeaderTag, 4);
    std::memcpy(b + 4, h.m_reserved, 8);
    WriteU32LE(b + 12, static_cast<std::uint32_t>(h.m_ftSaveTime));
    WriteU32LE(b + 16, static_cast<std::uint32_t>(h.m_ftSaveTime >> 32));
    WriteU32LE(b + 20, static_cast<std::uint32_t>(h.m_qwPlayTime));
    WriteU32LE(b + 24, static_cast<std::uint32_t>(h.m_qwPlayTime >> 32));
    b[28] = h.m_byDifficulty;
    WriteU32LE(b + 29, h.m_dwClearCount);
    std::memcpy(b + 33, h.m_szTitle, kSaveTitleBytes);
    std::memcpy(b + 33 + kSaveTitleBytes, h.m_szComment, kSaveCommentBytes);
    StoreBigEndian16(b + kHeaderBytes, Crc16Update(b, kHeaderBytes, nullptr));
    return file->Write(b, sizeof b);
}

// Tests tag and CRC on a local buffer first, so *h is unchanged when the record is refused. The
// version fields are left for ReadLocalSaveHeader to set.
HRESULT ReadHeaderRecord(IRFile* file, SLocalSaveHeader* h) {
    std::uint8_t b[kHeaderBytes + 2];
    if (const HRESULT hr = file->Read(b, sizeof b); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The run includes the two stored CRC bytes, so an undamaged record ends at 0.
    if (std::memcmp(b, kHeaderTag, 4) != 0 || Crc16Update(b, sizeof b, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    // The arrays are one byte longer than the stored text; clearing them first leaves a terminator
    // even after a title that uses all 36 bytes.
    std::memset(h->m_szTitle, 0, sizeof h->m_szTitle);
    std::memset(h->m_szComment, 0, sizeof h->m_szComment);
    std::memcpy(h->m_reserved, b + 4, 8);
    // Low word first, then high word: stored words 1 and 2 give 0x0000000200000001.
    h->m_ftSaveTime = ReadU32LE(b + 12) | (std::uint64_t{ReadU32LE(b + 16)} << 32);
    h->m_qwPlayTime = ReadU32LE(b + 20) | (std::uint64_t{ReadU32LE(b + 24)} << 32);
    h->m_byDifficulty = b[28];
    h->m_dwClearCount = ReadU32LE(b + 29);
    std::memcpy(h->m_szTitle, b + 33, kSaveTitleBytes);
    std::memcpy(h->m_szComment, b + 33 + kSaveTitleBytes, kSaveCommentBytes);
    return S_OK;
}

// MD5 of the first `count` bytes from the start, in reads of at most 1 KiB.
HRESULT HashPrefix(IRFile* file, std::uint64_t count, std::uint8_t digest[kDigestBytes]) {
    // After the loop the position is at count, and VerifyLocalSaveStream relies on that to read
    // the stored digest next.
    if (const HRESULT hr = SeekTo(file, 0); Failed(hr))
        return hr;
    CMD5 md5;
    md5.Init();
    std::uint8_t block[kHashBlock];
    // A count of 2500 is read as 1024, 1024 and 452 bytes; a count of 0 reads nothing and gives
    // the MD5 of no data.
    for (std::uint64_t done = 0; done < count;) {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(kHashBlock, count - done));
        if (const HRESULT hr = file->ReadAndHash(block, n, &md5); Failed(hr))
            return hr;
        done += n;
    }
    return md5.GetDigest(digest) ? S_OK : ReportErrorHr(SRCLOC, E_FAIL);
}

// The scene block at offset: its u32 and CRC must run to 0; *first takes
// the u32 (the first chunk's offset).
HRESULT CheckSceneBlock(IRFile* file, std::uint32_t offset, std::uint32_t* first) {
    std::uint8_t b[6];
    HRESULT hr = SeekTo(file, offset);
    if (Succeeded(hr))
        hr = file->Read(b, sizeof b);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Tested before *first is filled, so a damaged block hands no offset to the caller.
    if (Crc16Update(b, sizeof b, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    if (first)
        *first = ReadU32LE(b);
    return S_OK;
}

// A slot file of a size no save has is refused before it is hashed or read.
HRESULT CheckLocalSaveSize(IRFile* file) {
    std::uint64_t size = 0;
    if (const HRESULT hr = file->GetSize(&size); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // A file of exactly 64 MiB (67108864 bytes) still passes.
    if (size > kLargestLocalSave) {
        Report(SRCLOC, ReportLevel::Error, "save of %llu bytes refused",
               static_cast<unsigned long long>(size));
        return HR_DAMAGED_DATA;
    }
    return S_OK;
}

}  // namespace

// The size is asked for only after the MD5 and the header have passed, so *validBytes is not
// filled for a refused copy. WriteLocalSaveFile hands this function to CSafeFileWriter::Begin, so
// its signature has to fit there.
HRESULT CheckLocalSaveCopy(const char* path, std::uint64_t* validBytes) {
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    if (Succeeded(hr))
        hr = VerifyLocalSaveStream(&file);
    if (Succeeded(hr))
        hr = file.GetSize(validBytes);
    return hr;
}

std::uint8_t GetDifficulty() {
    return g_LocalSaveHeader.m_byDifficulty;
}

// The value is limited before it is narrowed to a byte: 256 becomes 2, whereas narrowing first
// would make it 0.
void SetDifficulty(std::uint32_t difficulty) {
    g_LocalSaveHeader.m_byDifficulty =
        static_cast<std::uint8_t>(std::min<std::uint32_t>(difficulty, 2));
}

// The sum is formed in 64 bits and then limited: 3596399000 plus 5000 gives 3596404000, which is
// stored as 3596400000.
void AddPlayTime(std::uint32_t ms) {
    const std::uint64_t sum = g_LocalSaveHeader.m_qwPlayTime + ms;
    g_LocalSaveHeader.m_qwPlayTime = std::min(sum, kMaxPlayTime);
}

HRESULT InitLocalSaveUtility() {
    return S_OK;
}

void SetSceneWriter(SceneWriter writer) {
    g_sceneWriter = writer;
}

// WriteLocalSaveBody calls this with the file just behind the six-byte scene block, and the writer
// has to append there. Where it leaves the position does not matter, because the body takes the
// end from the file size.
HRESULT SaveSceneToFile(IRWFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (g_sceneWriter == nullptr)
        return S_OK;
    if (const HRESULT hr = g_sceneWriter(file); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Reserves a length word, lets the encoder append the PNG, then goes back to fill the length in.
// With the word at 249 and the PNG ending at 5253, the length is 5253 - 249 - 4 = 5000.
HRESULT WriteThumbnailImage(IRWFile* file, CSSurface* surface, std::uint32_t width,
                            std::uint32_t height) {
    if (file == nullptr || surface == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint32_t at = 0;
    std::uint32_t end = 0;
    const SRect rect = {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    HRESULT hr = file->GetPosition(&at);
    if (Succeeded(hr))
        hr = WriteU32(file, 0, nullptr);
    if (Succeeded(hr))
        hr = WriteSurfaceAsPng(file, surface, &rect);
    if (Succeeded(hr))
        hr = file->GetPosition(&end);
    if (Succeeded(hr))
        hr = SeekTo(file, at);
    if (Succeeded(hr))
        hr = WriteU32(file, end - at - 4, nullptr);
    // Back to the end, or the next field would overwrite the PNG.
    if (Succeeded(hr))
        hr = SeekTo(file, end);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

namespace {

// Collects what the PNG writer writes, which only ever appends.
class CPngSink final : public IRWFile {
public:
    // The target is emptied at once, so old bytes do not mix with the new picture. It must outlive
    // the sink, which keeps only the pointer.
    explicit CPngSink(std::vector<std::uint8_t>* bytes) : bytes_(bytes) { bytes_->clear(); }
    using IRFile::GetPosition;
    using IRFile::GetSize;
    using IRFile::Seek;
    HRESULT Close() override { return S_OK; }
    // Size and position are the same number because each write goes to the end.
    HRESULT GetSize(std::uint64_t* size) override { return GetPosition(size); }
    HRESULT GetPosition(std::uint64_t* position) override {
        if (position == nullptr)
            return E_INVALIDARG;
        *position = bytes_->size();
        return S_OK;
    }
    // The sink takes the bare PNG, without the length word that WriteThumbnailImage has to seek
    // back for.
    HRESULT Seek(const std::int64_t*, std::uint32_t) override { return E_NOTIMPL; }
    HRESULT Read(void*, std::uint32_t) override { return E_NOTIMPL; }
    HRESULT Write(const void* bytes, std::uint32_t count) override {
        // A null pointer is accepted with a count of 0, which adds nothing.
        if (bytes == nullptr && count > 0)
            return E_INVALIDARG;
        const auto* b = static_cast<const std::uint8_t*>(bytes);
        bytes_->insert(bytes_->end(), b, b + count);
        return S_OK;
    }

private:
    std::vector<std::uint8_t>* bytes_;
};

// The bytes WriteThumbnailImage would write for the picture the PNG was made of.
HRESULT WriteThumbnail(IRWFile* file, SThumbnailSource source, std::uint32_t width,
                       std::uint32_t height) {
    // A ready PNG wins when both members are set. With neither set, WriteThumbnailImage refuses
    // the null surface and the save fails.
    if (source.png == nullptr)
        return WriteThumbnailImage(file, source.surface, width, height);
    // The length field is 32 bits wide; a larger size would be cut by the cast below.
    if (source.png->size() > 0xFFFFFFFFu)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const auto length = static_cast<std::uint32_t>(source.png->size());
    HRESULT hr = WriteU32(file, length, nullptr);
    if (Succeeded(hr))
        hr = file->Write(source.png->data(), length);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace

// Reads the length word, decodes the PNG behind it when a surface is given, and leaves the file at
// the next field. ReadLocalSaveHeader calls it twice, small picture first.
HRESULT ReadThumbnailImage(IRFile* file, CSSurface* surface) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t b[4];
    std::uint64_t at = 0;
    std::uint64_t left = 0;
    HRESULT hr = file->Read(b, 4);
    if (Succeeded(hr))
        hr = file->GetPosition(&at);
    if (Succeeded(hr))
        hr = GetRemainingSize(*file, &left);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::uint32_t length = ReadU32LE(b);
    // Tested before decoding and seeking, because no CRC covers this word: with 500 bytes left, a
    // length of 600 is refused.
    if (length > left)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    // A surface made by the caller takes the picture; an empty one is made
    // at its size in the display format.
    if (surface != nullptr && Failed(hr = LoadPngIntoSurface(surface, nullptr, file, length, 0,
                                                             surface->GetD3DSurface() == nullptr)))
        return ReportFailedCall(SRCLOC, hr);
    // Seeks from the noted position and not from where the decoder stopped. For a null surface
    // this is the step that skips the picture.
    hr = SeekTo(file, at + length);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Runs the encoder against a memory sink. The sink empties *png before encoding, so after an
// encoding failure it holds no older picture, only what was written until then.
HRESULT EncodeThumbnailPng(CSSurface* surface, std::uint32_t width, std::uint32_t height,
                           std::vector<std::uint8_t>* png) {
    if (surface == nullptr || png == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CPngSink sink(png);
    const SRect rect = {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    const HRESULT hr = WriteSurfaceAsPng(&sink, surface, &rect);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT WriteLocalSaveBody(IRWFile* file, const SLocalSaveHeader* header, CSSurface* small,
                           CSSurface* large) {
    return WriteLocalSaveBody(file, header, SThumbnailSource{small}, SThumbnailSource{large});
}

// The file must be empty and at position 0: the stored offsets are absolute, and the MD5 covers
// everything from 0 to the file size. It must also allow seeking and reading back, because two
// places are patched and the digest is computed from the written bytes.
HRESULT WriteLocalSaveBody(IRWFile* file, const SLocalSaveHeader* header, SThumbnailSource small,
                           SThumbnailSource large) {
    if (file == nullptr || header == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint64_t offsetAt = 0;
    std::uint16_t crcAt = 0;
    HRESULT hr = WriteFrame(file, &offsetAt, &crcAt);
    if (Succeeded(hr))
        hr = WriteSlgVersionStamp(file);
    if (Succeeded(hr))
        hr = WriteHeaderRecord(file, *header);
    if (Succeeded(hr))
        hr = WriteThumbnail(file, small, kSmallThumbWidth, kSmallThumbHeight);
    if (Succeeded(hr))
        hr = WriteThumbnail(file, large, kLargeThumbWidth, kLargeThumbHeight);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);

    // The scene offset into the frame, through the frame's CRC run.
    std::uint64_t scene = 0;
    if (Failed(hr = file->GetPosition(&scene)))
        return ReportFailedCall(SRCLOC, hr);
    // The scene offset is stored in 32 bits, so a larger position has to fail here instead of
    // being cut.
    if (offsetAt > 0xFFFFFFFFu || scene > 0xFFFFFFFFu)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Resuming from crcAt gives the CRC over tag, versions and offset, as if the frame had been
    // written once with the real offset.
    std::uint16_t crc = crcAt;
    hr = SeekTo(file, offsetAt);
    if (Succeeded(hr))
        hr = WriteU32(file, static_cast<std::uint32_t>(scene), &crc);
    if (Succeeded(hr))
        hr = WriteCrc(file, crc);
    // The patched CRC left the position at 36; the scene block belongs behind the thumbnails.
    if (Succeeded(hr))
        hr = SeekTo(file, scene);
    // The scene block, patched once the chunks are written.
    std::uint32_t first = 0;
    // Five escapes and the literal's own terminator make the six zero bytes: four for the offset,
    // two for the CRC.
    if (Succeeded(hr))
        hr = file->Write("\0\0\0\0\0", 6);
    if (Succeeded(hr))
        hr = file->GetPosition(&first);
    if (Succeeded(hr))
        hr = SaveSceneToFile(file);
    if (Succeeded(hr))
        hr = SeekTo(file, scene);
    // The scene block has a CRC run of its own, so the frame's value must not carry over.
    crc = 0;
    if (Succeeded(hr))
        hr = WriteU32(file, first, &crc);
    if (Succeeded(hr))
        hr = WriteCrc(file, crc);
    // The end comes from the file size because the position is now just behind the patched block,
    // not behind the chunks.
    std::uint64_t total = 0;
    if (Succeeded(hr))
        hr = file->GetSize(&total);
    // Hashing has to follow the last patch; a byte changed later would make VerifyLocalSaveStream
    // refuse the file.
    std::uint8_t digest[kDigestBytes];
    if (Succeeded(hr))
        hr = HashPrefix(file, total, digest);
    if (Succeeded(hr))
        hr = SeekTo(file, total);
    if (Succeeded(hr))
        hr = file->Write(digest, kDigestBytes);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT WriteLocalSaveFile(const char* path, const SLocalSaveHeader* header, CSSurface* small,
                           CSSurface* large) {
    return WriteLocalSaveFile(path, header, SThumbnailSource{small}, SThumbnailSource{large});
}

// Writes the body through a CSafeFileWriter and commits only when all of it succeeded; an earlier
// failure returns without Commit. CheckLocalSaveCopy tells the writer what counts as a whole save.
HRESULT WriteLocalSaveFile(const char* path, const SLocalSaveHeader* header, SThumbnailSource small,
                           SThumbnailSource large) {
    if (path == nullptr || header == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Without a task controller the call ends here, before the file is begun.
    if (GetTaskController() == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    CSafeFileWriter file;
    HRESULT hr = file.Begin(path, CheckLocalSaveCopy);
    if (Succeeded(hr))
        hr = WriteLocalSaveBody(&file, header, small, large);
    if (Succeeded(hr))
        hr = file.Commit();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Accepts the formats with and without the stamp. ReadSlgVersionStampFor has to handle each
// version let through here.
HRESULT CheckLocalSaveVersion(std::uint32_t version) {
    if (version == kLocalSaveVersion || version == kLocalSaveVersionNoStamp)
        return S_OK;
    return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
}

// For the version without a stamp nothing is read, so the position stays at the header record, and
// the stamp is reset so that no values of an earlier load remain.
HRESULT ReadSlgVersionStampFor(IRFile* file, std::uint32_t version, SSlgVersionStamp* stamp) {
    if (version == kLocalSaveVersionNoStamp) {
        ResetSlgVersionStamp(stamp);
        return S_OK;
    }
    if (version == kLocalSaveVersion)
        return ReadSlgVersionStamp(file, stamp);
    return ReportErrorHr(SRCLOC, E_INVALIDARG);
}

// The file must stand at 0, and the fields are taken strictly in file order. *header is filled
// before the thumbnails are read, so its contents count only when the call succeeds.
HRESULT ReadLocalSaveHeader(IRFile* file, SLocalSaveHeader* header, bool readThumbs,
                            CSSurface* small, CSSurface* large, std::uint32_t* sceneOffset,
                            SSlgVersionStamp* stamp) {
    if (file == nullptr || header == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t head[4 + kNameBytes];
    std::uint8_t frame[18];
    HRESULT hr = file->Read(head, sizeof head);
    if (Succeeded(hr))
        hr = file->Read(frame, sizeof frame);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The CRC run spans 12 bytes of tag and versions, 4 of scene offset and the 2 of the CRC
    // itself.
    if (std::memcmp(head, "DORV", 4) != 0 ||
        std::memcmp(head + 4, product::kInternalName, kNameBytes) != 0 ||
        std::memcmp(frame, kTag, 4) != 0 || Crc16Update(frame, sizeof frame, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    const std::uint32_t version = ReadU32LE(frame + 4);
    const std::uint32_t subVersion = ReadU32LE(frame + 8);
    // The version must be settled before the next read, since it decides whether 78 bytes of stamp
    // come before the header record.
    if (Failed(hr = CheckLocalSaveVersion(version)))
        return hr;
    if (subVersion != kLocalSaveSubVersion)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    if (sceneOffset)
        *sceneOffset = ReadU32LE(frame + 12);
    hr = ReadSlgVersionStampFor(file, version, stamp);
    if (Succeeded(hr))
        hr = ReadHeaderRecord(file, header);
    if (Succeeded(hr) && readThumbs)
        hr = ReadThumbnailImage(file, small);
    if (Succeeded(hr) && readThumbs)
        hr = ReadThumbnailImage(file, large);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // These come from the frame, not the header record, and a failed call leaves them as they
    // were.
    header->m_dwFormatVersion = version;
    header->m_dwSubVersion = subVersion;
    return S_OK;
}

HRESULT VerifyLocalSaveStream(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint64_t size = 0;
    if (const HRESULT hr = file->GetSize(&size); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The lower bound keeps size - 16 from wrapping: a size of 10 would otherwise ask for nearly
    // 2^64 bytes. A file of 1000 bytes is hashed over its first 984.
    if (size < kDigestBytes || size > kLargestLocalSave) {
        Report(SRCLOC, ReportLevel::Error, "save of %llu bytes refused",
               static_cast<unsigned long long>(size));
        return HR_DAMAGED_DATA;
    }
    std::uint8_t digest[kDigestBytes];
    std::uint8_t stored[kDigestBytes];
    HRESULT hr = HashPrefix(file, size - kDigestBytes, digest);
    if (Succeeded(hr))
        hr = file->Read(stored, kDigestBytes);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(digest, stored, kDigestBytes) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    // Locals take the header and the stamp; a null stamp would send it into the live state.
    SLocalSaveHeader header{};
    SSlgVersionStamp stamp{};
    // The MD5 pass ended at the end of the file, while the header reader starts from the current
    // position.
    if (Failed(hr = SeekTo(file, 0)))
        return ReportFailedCall(SRCLOC, hr);
    return ReadLocalSaveHeader(file, &header, false, nullptr, nullptr, nullptr, &stamp);
}

HRESULT VerifyLocalSaveFile(const char* path) {
    if (path == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CRWFile file;
    if (const HRESULT hr = file.Open(path, true, false, false); Failed(hr))
        return hr;
    return VerifyLocalSaveStream(&file);
}

// Follows two offsets: the frame leads to the scene block, and that block leads to the first
// chunk. On success the caller's file object is open and ready for the scene reader.
HRESULT OpenLocalSaveAtScene(const char* path, CRWFile* file) {
    if (path == nullptr || file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (const HRESULT hr = file->Open(path, true, false, false); Failed(hr))
        return hr;
    SLocalSaveHeader header{};
    std::uint32_t scene = 0;
    std::uint32_t first = 0;
    HRESULT hr = CheckLocalSaveSize(file);
    // Leaving out the stamp argument is what puts the stamp into the live state, unlike in
    // ReadLocalSaveInfoFromFile.
    if (Succeeded(hr))
        hr = ReadLocalSaveHeader(file, &header, false, nullptr, nullptr, &scene);
    if (Succeeded(hr))
        hr = CheckSceneBlock(file, scene, &first);
    if (Succeeded(hr))
        hr = SeekTo(file, first);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Shows a slot without loading it: the stamp goes into a local and is dropped. Tags and CRCs are
// tested but not the MD5, so damage inside the scene chunks goes unnoticed here.
HRESULT ReadLocalSaveInfoFromFile(IRFile* file, SLocalSaveHeader* header, CSSurface* small,
                                  CSSurface* large) {
    std::uint32_t scene = 0;
    SSlgVersionStamp stamp{};
    HRESULT hr = CheckLocalSaveSize(file);
    if (Succeeded(hr))
        hr = ReadLocalSaveHeader(file, header, true, small, large, &scene, &stamp);
    if (Succeeded(hr))
        hr = CheckSceneBlock(file, scene, nullptr);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT ReadLocalSaveInfo(const char* path, SLocalSaveHeader* header, CSSurface* small,
                          CSSurface* large) {
    if (path == nullptr || header == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CRWFile file;
    if (const HRESULT hr = file.Open(path, true, false, false); Failed(hr))
        return hr;
    return ReadLocalSaveInfoFromFile(&file, header, small, large);
}

}  // namespace talvenia::engine
