/*
 * Frames chunk bodies with a tag, a size and a CRC, and checks all three again on reading.
 * CSaveBody turns numbers and texts into bytes at fixed offsets, and the two SLG…SaveData_Common
 * functions carry such bodies to and from the file. The remaining functions serve records whose
 * code works on an OS file handle: they either stage the bytes in a scratch file or lend out the
 * file's own handle. On success the staged paths leave the file just after the record, so chunks
 * and records can follow one another.
 */
#include "game/world/save/SlgSaveFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/file/File.h"
#include "lib/file/ReadAhead.h"
#include "lib/report/Report.h"
#include "platform/os/LastError.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

constexpr const char* kWriteName = "SLGWriteSaveData_Common";
constexpr const char* kReadName = "SLGReadSaveData_Common";
// Staged data is copied in pieces of this size, so memory use does not grow with the save.
constexpr std::uint32_t kStageBlock = 64 * 1024;

// A failed call that set no system error still fails with one.
void EnsureLastError() {
    if (os::GetLastError() == 0)
        os::SetLastError(29);
}

// Also used for a wrong size, where the two tags shown are the same because the tag test has
// already passed.
HRESULT TagMismatch(const char* format, const std::uint8_t* read, const char* tag) {
    char file[16];
    char id[16];
    std::snprintf(file, sizeof file, "File : %c%c%c%c", read[0], read[1], read[2], read[3]);
    std::snprintf(id, sizeof id, "ID   : %c%c%c%c", tag[0], tag[1], tag[2], tag[3]);
    return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, format, kReadName, file, id);
}

}  // namespace

// Shifting makes the stored order low byte first on any host: 1852 (0x073C) becomes 3C 07 00 00.
// The caller must keep at + 4 within Size().
void CSaveBody::PutU32(std::uint32_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes_[at + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void CSaveBody::PutF32(std::uint32_t at, float v) {
    // Copies the bit pattern instead of converting the value, so F32 gives back exactly the same
    // float.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    PutU32(at, bits);
}

// A null text leaves the field as it is. Bytes after a short text are not cleared; they are zero
// because the body starts zero-filled, so each field should be written once per body.
void CSaveBody::PutText(std::uint32_t at, std::uint32_t capacity, const char* text) {
    if (text == nullptr)
        return;
    const std::size_t n = strnlen(text, capacity);
    std::memcpy(&bytes_[at], text, n);
}

void CSaveBody::PutBytes(std::uint32_t at, const void* from, std::uint32_t count) {
    std::memcpy(&bytes_[at], from, count);
}

std::uint32_t CSaveBody::U32(std::uint32_t at) const {
    std::uint32_t v = 0;
    // Each byte is widened before the shift, which keeps a high top byte out of the sign bit of an
    // int.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(bytes_[at + static_cast<std::uint32_t>(i)]) << (8 * i);
    return v;
}

float CSaveBody::F32(std::uint32_t at) const {
    const std::uint32_t bits = U32(at);
    float v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
}

std::string CSaveBody::Text(std::uint32_t at, std::uint32_t capacity) const {
    const auto* begin = reinterpret_cast<const char*>(&bytes_[at]);
    return std::string(begin, strnlen(begin, capacity));
}

// Writes head, body and CRC as three separate steps, so a failure can leave part of a chunk in the
// file. A chunk with a 4-byte body takes 14 bytes. A null body is accepted only with size 0.
HRESULT SLGWriteSaveData_Common(lib::IRWFile* file, const char* tag, const void* body,
                                std::uint32_t size) {
    if (file == nullptr || tag == nullptr || (body == nullptr && size > 0))
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t head[8];
    std::memcpy(head, tag, 4);
    for (int i = 0; i < 4; ++i)
        head[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    if (Failed(file->Write(head, 8))) {
        EnsureLastError();
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ヘッダの書き込みに失敗しました。"), kWriteName);
    }
    // Stays 0 for an empty body, and the reader starts from the same value, so an empty chunk ends
    // in two zero bytes.
    std::uint16_t crc = 0;
    if (size > 0 && Failed(file->WriteWithCrc(body, size, &crc))) {
        EnsureLastError();
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - データ本体の書き込みに失敗しました。"), kWriteName);
    }
    const std::uint8_t tail[2] = {static_cast<std::uint8_t>(crc),
                                  static_cast<std::uint8_t>(crc >> 8)};
    if (Failed(file->Write(tail, 2))) {
        EnsureLastError();
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ＣＲＣの書き込みに失敗しました。"), kWriteName);
    }
    return S_OK;
}

// Tests the tag, then the size, then the CRC. The body is filled before its CRC is compared, so
// the caller must not use it after a failure. The file position is not put back, and *got is set
// only on success.
HRESULT SLGReadSaveData_Common(lib::IRFile* file, const char* tag, void* body,
                               std::uint32_t expected, std::uint32_t capacity, std::uint32_t* got) {
    if (file == nullptr || tag == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t head[8];
    if (Failed(file->Read(head, 8))) {
        EnsureLastError();
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ヘッダの読み込みに失敗しました。"), kReadName);
    }
    if (std::memcmp(head, tag, 4) != 0)
        return TagMismatch(text::Cp932("%s - チャンクＩＤが異なっています。\n\t%s\n\t%s\n"), head,
                           tag);
    // The top byte is widened first because 128 or more shifted by 24 would not fit an int; the
    // middle bytes cannot reach that far.
    const std::uint32_t size = static_cast<std::uint32_t>(head[4]) | (head[5] << 8) |
                               (head[6] << 16) | (static_cast<std::uint32_t>(head[7]) << 24);
    // Measured after the head, so it counts the body and the two CRC bytes behind it.
    std::uint64_t left = 0;
    if (const HRESULT hr = lib::GetRemainingSize(*file, &left); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // The stored size decides how much is read: it must fit the caller's
    // buffer and the file before a byte of the body is taken.
    const bool wrongSize = expected != 0 ? size != expected : size > capacity;
    // A nonzero expected demands that exact size and leaves capacity unused, so the buffer must
    // hold expected bytes. With expected 0 and capacity 528, a stored size of 12 passes and 529 is
    // refused.
    if (wrongSize || size > left)
        return TagMismatch(text::Cp932("%s - チャンクサイズが異なっています。\n\t%s\n\t%s\n"), head,
                           tag);
    std::uint16_t crc = 0;
    if (size > 0 && Failed(file->ReadWithCrc(body, size, &crc))) {
        EnsureLastError();
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - データ本体の読み込みに失敗しました。"), kReadName);
    }
    std::uint8_t tail[2];
    if (Failed(file->Read(tail, 2))) {
        EnsureLastError();
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ＣＲＣの読み込みに失敗しました。"), kReadName);
    }
    const unsigned stored = tail[0] | (tail[1] << 8);
    if (stored != crc)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ＣＲＣが異なります。\n\tFile : %d\n\tCRC  : %d\n"),
                             kReadName, static_cast<int>(stored), static_cast<int>(crc));
    if (got != nullptr)
        *got = size;
    return S_OK;
}

// A body of size 0 passes expected 0, but its capacity is 0 too, so only an empty chunk is
// accepted and the match stays exact.
HRESULT ReadChunk(lib::IRFile* file, const char* tag, CSaveBody& body) {
    return SLGReadSaveData_Common(file, tag, body.Data(), body.Size(), body.Size());
}

HRESULT CheckCountFits(lib::IRFile* file, std::uint64_t count, std::uint64_t itemBytes) {
    std::uint64_t left = 0;
    if (const HRESULT hr = lib::GetRemainingSize(*file, &left); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // Divides instead of multiplying, so a huge count cannot overflow; the floor of 1 avoids
    // division by zero. With 100 bytes left and 22 per item the limit is 4, so 5 fails. Nothing is
    // reported here, which leaves the message to the caller.
    return count <= left / std::max<std::uint64_t>(itemBytes, 1) ? S_OK : E_FAIL;
}

// The record is complete in the scratch file before the first byte is copied, so a failing
// writeRecord leaves the target file untouched.
HRESULT WriteThroughHandle(lib::IRWFile* file,
                           const std::function<HRESULT(os::FileHandle)>& writeRecord) {
    const os::ScopedHandle stage(os::CreateScratchFile());
    if (stage.Get() == os::kInvalidFile)
        return lib::ReportErrorHr(SRCLOC, HResultFromLastError());
    if (const HRESULT hr = writeRecord(stage.Get()); Failed(hr))
        return hr;
    std::uint64_t size = 0;
    // The pointer's position is taken as the record's length, so writeRecord must finish with it
    // at the end of its data. It is then rewound for the copy.
    if (!os::GetFilePointer(stage.Get(), &size) ||
        !os::SetFilePointer(stage.Get(), 0, os::kSeekBegin, nullptr))
        return lib::ReportErrorHr(SRCLOC, HResultFromLastError());
    std::vector<std::uint8_t> block(kStageBlock);
    // A record of 150000 bytes goes over as 65536, 65536 and 18928. A short read counts as a
    // failure.
    while (size > 0) {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kStageBlock));
        std::uint32_t done = 0;
        if (!os::ReadFile(stage.Get(), block.data(), n, &done) || done != n)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        if (const HRESULT hr = file->Write(block.data(), n); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        size -= n;
    }
    return S_OK;
}

// The record's length is not known beforehand, so everything left in the file is staged, and the
// distance readRecord moved the scratch pointer then tells where the file goes on.
HRESULT ReadThroughHandle(lib::IRFile* file,
                          const std::function<HRESULT(os::FileHandle)>& readRecord) {
    std::uint64_t start = 0;
    std::uint64_t left = 0;
    if (const HRESULT hr = file->GetPosition(&start); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = lib::GetRemainingSize(*file, &left); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    const os::ScopedHandle stage(os::CreateScratchFile());
    if (stage.Get() == os::kInvalidFile)
        return lib::ReportErrorHr(SRCLOC, HResultFromLastError());
    std::vector<std::uint8_t> block(kStageBlock);
    for (std::uint64_t rest = left; rest > 0;) {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(rest, kStageBlock));
        if (const HRESULT hr = file->Read(block.data(), n); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        std::uint32_t done = 0;
        if (!os::WriteFile(stage.Get(), block.data(), n, &done) || done != n)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        rest -= n;
    }
    // Copying left the pointer at the end; the record has to be read from the start.
    if (!os::SetFilePointer(stage.Get(), 0, os::kSeekBegin, nullptr))
        return lib::ReportErrorHr(SRCLOC, HResultFromLastError());
    const HRESULT result = readRecord(stage.Get());
    // The file goes on after what the record took, whatever the record said.
    std::uint64_t used = 0;
    if (!os::GetFilePointer(stage.Get(), &used))
        used = left;
    // Starting at 1000 with 500 bytes left, a record that took 120 puts the file at 1120. The min
    // keeps the target within the file. If the pointer could not be read, all that was left counts
    // as used.
    const auto next = static_cast<std::int64_t>(start + std::min(used, left));
    if (const HRESULT hr = file->Seek(&next, os::kSeekBegin); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return result;
}

HRESULT ReadInPlace(lib::IRFile* file, std::uint32_t readAhead,
                    const std::function<HRESULT(os::FileHandle)>& readRecord) {
    os::FileHandle h = os::kInvalidFile;
    // Stays 0 for a whole file, which switches off the end check below. For a window it becomes
    // the end as an offset in the underlying file: 300 bytes starting at 200 give 500.
    std::uint64_t size = 0;
    if (auto* whole = dynamic_cast<lib::CRWFile*>(file)) {
        h = whole->GetHandle();
    } else if (auto* window = dynamic_cast<lib::CPartialFile*>(file)) {
        h = window->GetHandle();
        if (const HRESULT hr = window->GetSize(&size); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        size += window->GetStart();
    }
    // Covers other kinds of file as well as a known kind whose handle is invalid.
    if (h == os::kInvalidFile)
        return ReadThroughHandle(file, readRecord);
    HRESULT result = S_OK;
    {
        // Lives in its own block so that it is destroyed before the handle's position is asked for
        // below.
        const lib::CHandleReadAhead buffered(h, readAhead);
        result = readRecord(h);
    }
    std::uint64_t end = 0;
    // With a window ending at 500, stopping at 500 is accepted and 520 is damaged data. This error
    // replaces the record's own result, even a success.
    if (size != 0 && os::GetFilePointer(h, &end) && end > size)
        return lib::ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    return result;
}

}  // namespace talvenia::game::slg
