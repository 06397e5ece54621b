/*
 * Loads one record, or a whole array of them, from a table in an archive, and supplies the
 * primitives that read and write single fields. Both archive entry points open a member and pass
 * it to Load, which checks the header, finds the wanted record, seeks to it and hands the raw
 * handle to ReadRecords of the derived class. The primitives share crc_, so it must be reset
 * before a record's first field, and fields must be read in the order they were written. Strings
 * are bit-rotated in the file, but the CRC covers their plain bytes.
 */
#include "lib/table/BinaryLoader.h"

#include <algorithm>
#include <cstring>

#include "lib/archive/ArchiveMember.h"
#include "lib/base/FormatConstants.h"
#include "lib/file/CrcIo.h"
#include "lib/file/ReadAhead.h"
#include "lib/hash/Crc16.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::lib {

namespace {
constexpr unsigned kRotation = format::kTableStringRotation;

// The bits pushed out at the top come back at the bottom, and the cast drops what lies above bit
// 7. RotateRight by the same count undoes it exactly.
std::uint8_t RotateLeft(std::uint8_t b) {
    return static_cast<std::uint8_t>((b << kRotation) | (b >> (8 - kRotation)));
}

std::uint8_t RotateRight(std::uint8_t b) {
    return static_cast<std::uint8_t>((b >> kRotation) | (b << (8 - kRotation)));
}

[[noreturn]] void ThrowLastError(const CSourceLocation& where) {
    // Taken before Report, whose own work could change the thread's last error. If the code does
    // not map to a failure, E_FAIL is thrown, so a catcher never gets a success value.
    const HRESULT hr = HResultFromLastError();
    Report(where, ReportLevel::Error, "error");
    throw Failed(hr) ? hr : E_FAIL;
}

bool ReadRaw(os::FileHandle h, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    if (!ReadFromHandle(h, buffer, count, &done))
        return false;
    if (done != count) {
        // A short read counts as a success for the system call, so an error is set here for
        // ThrowLastError to pick up.
        os::SetLastError(os::ERROR_HANDLE_EOF);
        return false;
    }
    return true;
}

bool WriteRaw(os::FileHandle h, const void* bytes, std::uint32_t count) {
    std::uint32_t done = 0;
    if (!os::WriteFile(h, bytes, count, &done))
        return false;
    if (done != count) {
        os::SetLastError(os::ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

}  // namespace

HRESULT ReportBadTableSize(std::uint32_t dataSize, std::uint32_t elementSize) {
    return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error : size=%u, record=%u",
                    dataSize, elementSize);
}

// Leaves the handle just behind the 16 header bytes, where Load starts its relative seek. A failed
// read and a refused tag or version both end as HR_DAMAGED_DATA.
HRESULT ILsBinaryLoader::ReadHeader(os::FileHandle h) {
    std::uint8_t field[4];
    if (!ReadRaw(h, field, 4) || !CheckTag(ReadU32LE(field)))
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    if (!ReadRaw(h, field, 4) || !CheckVersion(ReadU32LE(field)))
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    std::uint8_t reserved[8];
    if (!ReadRaw(h, reserved, 8))
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT ILsBinaryLoader::Load(CArchiveReader& file, std::uint32_t index) {
    const os::FileHandle h = file.GetHandle();
    if (const HRESULT hr = ReadHeader(h); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    std::uint32_t position = 0;
    std::uint32_t size = 0;
    HRESULT hr = file.GetPosition(&position);
    if (Succeeded(hr))
        hr = file.GetSize(&size);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    SetDataSize(size - position);
    // With size 116, position 16 and records of 50 bytes, index 1 gives target 66 and exactly 50
    // bytes remain, while index 2 gives 116 and is past the end. Array loaders report a record
    // size of 0, so every index leads to the first record. The 64-bit type keeps the product from
    // wrapping.
    const std::uint64_t record = GetRecordSize();
    const std::uint64_t target = position + record * index;
    // A table without even its first record is cut: damage, not a record
    // asked for past the end.
    if (index == 0 && target >= size)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error : no record");
    if (target >= size)
        return E_INVALIDARG;
    // The record is read from the raw handle, which the window does not
    // bound: a record cut short by the end of the table is damage, not
    // bytes of whatever follows.
    if (size - target < record)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    if (!os::SetFilePointer(h, static_cast<std::int64_t>(record * index), os::kSeekCurrent,
                            nullptr))
        return ReportHr(HResultFromLastError(), SRCLOC, ReportLevel::Error, "error");
    hr = ReadRecords(h);
    (void)file.Close();  // never fails
    return hr;
}

HRESULT ILsBinaryLoader::LoadTableFromArchive(const char* member, std::uint32_t index) {
    CArchiveReader reader;
    HRESULT hr = OpenArchiveMember(&reader, GetArchiveName(), member, nullptr);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    hr = Load(reader, index);
    // Only damage is reported again with the archive and member names. Other codes pass through,
    // so E_INVALIDARG for an index past the end stays unreported.
    return hr == HR_DAMAGED_DATA ? ReportMemberFailure(SRCLOC, hr, GetArchiveName(), member) : hr;
}

HRESULT ILsBinaryLoader::LoadTableFromArchiveByNumber(std::uint32_t number, std::uint32_t index) {
    CArchiveReader reader;
    HRESULT hr = OpenArchiveMemberByIndex(&reader, GetArchiveNameForNumber(), number, nullptr);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return Load(reader, index);
}

void ILsBinaryLoader::ReadThroughCrc(os::FileHandle h, void* destination, std::uint32_t size) {
    if (!lib::ReadWithCrc(h, destination, size, &crc_))
        ThrowLastError(SRCLOC);
}

void ILsBinaryLoader::ReadString(os::FileHandle h, char* destination, std::uint32_t capacity) {
    std::uint32_t length = 0;
    ReadThroughCrc(h, &length, sizeof length);
    // One byte is kept for the terminator: a capacity of 16 takes a length of 15 at most. Testing
    // against capacity - 1 also keeps length + 1 below from wrapping to 0, and the zero test keeps
    // capacity - 1 from wrapping.
    if (capacity == 0 || length > capacity - 1) {
        Report(SRCLOC, ReportLevel::Error, "error");
        throw HR_DAMAGED_DATA;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(destination);
    if (!ReadRaw(h, bytes, length + 1))
        ThrowLastError(SRCLOC);
    for (std::uint32_t i = 0; i <= length; ++i)
        bytes[i] = RotateRight(bytes[i]);
    // Must follow the rotation, because WriteString sums the plain bytes, terminator included.
    Crc16Update(bytes, length + 1, &crc_);
    destination[length] = '\0';
}

// The stored bytes are read raw so that they do not enter crc_. False means a mismatch; a failed
// read throws.
bool ILsBinaryLoader::CheckCrc(os::FileHandle h) {
    std::uint8_t stored[2];
    if (!ReadRaw(h, stored, 2))
        ThrowLastError(SRCLOC);
    return LoadBigEndian16(stored) == crc_;
}

void ILsBinaryLoader::WriteThroughCrc(os::FileHandle h, const void* source, std::uint32_t size) {
    if (!lib::WriteWithCrc(h, source, size, &crc_))
        ThrowLastError(SRCLOC);
}

void ILsBinaryLoader::WriteString(os::FileHandle h, const char* source) {
    const auto length = static_cast<std::uint32_t>(std::strlen(source));
    WriteThroughCrc(h, &length, sizeof length);
    Crc16Update(source, length + 1, &crc_);
    // The source is const, so it is rotated piecewise in this buffer. A length of 200 makes 201
    // bytes with the terminator, written as 128 and then 73.
    std::uint8_t chunk[128];
    for (std::uint32_t done = 0; done < length + 1;) {
        const std::uint32_t n = std::min<std::uint32_t>(128, length + 1 - done);
        for (std::uint32_t i = 0; i < n; ++i)
            chunk[i] = RotateLeft(static_cast<std::uint8_t>(source[done + i]));
        if (!WriteRaw(h, chunk, n))
            ThrowLastError(SRCLOC);
        done += n;
    }
}

void ILsBinaryLoader::PutCrc(os::FileHandle h) {
    std::uint8_t stored[2];
    StoreBigEndian16(stored, crc_);
    if (!WriteRaw(h, stored, 2))
        ThrowLastError(SRCLOC);
}

}  // namespace talvenia::lib
