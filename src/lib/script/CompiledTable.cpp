/*
 * Loads two kinds of script file into a single heap block and reads code and data from it through
 * cursors. Both loaders weigh the sizes in the header against the bytes left before allocating,
 * pull the sections in through ReadCheckedSection, validate the table in front and only then call
 * Place, which points the shared cursor base at the block. A caller then steps the code cursor
 * unit by unit, and a unit's second word can send the data cursor to its operand. The cursor base
 * owns nothing, so Clear drops the block and the cursors together.
 */
#include "lib/script/CompiledTable.h"

#include <cstring>
#include <new>

#include "lib/base/FormatConstants.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

constexpr std::uint32_t kCrcSize = 2;
constexpr std::uint32_t kEntryHead = 8;

HRESULT Damaged(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return HR_DAMAGED_DATA;
}

// The bytes left from the file's position to its end.
HRESULT BytesLeft(IRFile* file, std::uint64_t* left) {
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    HRESULT hr = file->GetPosition(&position);
    if (Succeeded(hr))
        hr = file->GetSize(&size);
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    *left = size > position ? size - position : 0;
    // A position past the end counts as nothing left, so the unsigned difference cannot wrap to a
    // huge size.
    return S_OK;
}

// A section and its CRC, when it is not empty.
std::uint64_t Stored(std::uint32_t size) {
    // A section of 10 bytes takes 12 in the file. The sum is 64-bit so that sizes near 2^32 do not
    // wrap in the callers' totals.
    return size == 0 ? 0 : std::uint64_t{size} + kCrcSize;
}

std::uint8_t* Allocate(std::uint64_t size) {
    // An empty file still gets a block of one byte, so a null result means only that memory ran
    // out.
    return new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
}

}  // namespace

HRESULT ReadCheckedSection(IRFile* file, std::uint8_t** cursor, std::uint32_t n) {
    if (n == 0)
        return S_OK;
    std::uint16_t crc = 0;
    std::uint8_t stored[kCrcSize];
    HRESULT hr = file->ReadWithCrc(*cursor, n, &crc);
    // The stored CRC goes to a local buffer and not to *cursor, so consecutive calls pack the
    // sections back to back in the caller's block.
    if (Succeeded(hr))
        hr = file->ReadWithCrc(stored, kCrcSize, &crc);
    if (Failed(hr))
        return hr;
    if (crc != 0)
        return HR_DAMAGED_DATA;
    *cursor += n;
    return S_OK;
}

void CCdCursorSet::Place(const std::uint8_t* code, std::uint32_t codeSize, const std::uint8_t* data,
                         std::uint32_t dataSize) {
    code_ = code;
    codeSize_ = codeSize;
    data_ = data;
    dataSize_ = dataSize;
    codeCursor_ = 0;
    dataCursor_ = 0;
    lastCode_ = 0;
}

const std::uint8_t* CCdCursorSet::Unit() const {
    // The size test comes first because codeSize_ - kUnitSize would wrap for a code shorter than
    // one unit. With 16 bytes of code, cursor 8 is the last that gives a unit.
    if (code_ == nullptr || codeSize_ < kUnitSize || codeCursor_ > codeSize_ - kUnitSize)
        return nullptr;
    return code_ + codeCursor_;
}

std::uint16_t CCdCursorSet::PeekCursorHalf(int i) const {
    const std::uint8_t* unit = Unit();
    if (unit == nullptr || i < 0 || i > 3)
        return 0;
    // Halves 2 and 3 are the low and high parts of word 1, the unit's 32-bit operand.
    return static_cast<std::uint16_t>(unit[2 * i] | (unit[2 * i + 1] << 8));
}

std::uint32_t CCdCursorSet::PeekCursorWord(int i) const {
    const std::uint8_t* unit = Unit();
    if (unit == nullptr || i < 0 || i > 1)
        return 0;
    return ReadU32LE(unit + 4 * i);
}

int CCdCursorSet::Advance() {
    // Taken before the cursor moves, since afterwards the peek would read the following unit.
    lastCode_ = PeekCursorValue();
    codeCursor_ += kUnitSize;
    // With 16 bytes of code the first call goes from 0 to 8 and returns 0; the second reaches 16,
    // goes back to 0 and returns 1. The final unit's code is therefore not available from
    // GetLastCode.
    if (codeCursor_ >= codeSize_) {
        codeCursor_ = 0;
        lastCode_ = 0;
        return 1;
    }
    return 0;
}

void CCdCursorSet::SetPosition(std::uint32_t offset) {
    // An offset equal to the code size is kept: the cursor then stands on no unit, and peeks give
    // 0 until it is moved.
    codeCursor_ = offset > codeSize_ ? 0 : offset;
}

const std::uint8_t* CCdCursorSet::SeekData() {
    const std::uint32_t offset = PeekCursorWord(1);
    // An offset equal to the data size passes and puts the cursor at the end of the blob, where
    // value reads give 0.
    if (data_ == nullptr || offset > dataSize_)
        return nullptr;
    dataCursor_ = offset;
    return data_ + dataCursor_;
}

int CCdCursorSet::SeekDataChecked() {
    if (static_cast<std::int32_t>(PeekCursorWord(1)) == -1)
        return 0;
    return SeekData() != nullptr ? 1 : 0;
}

std::uint32_t CCdCursorSet::PeekDataAt(std::uint32_t offset) const {
    // Added in 64 bits, so a large offset cannot wrap round to an address inside the blob.
    const std::uint64_t at = std::uint64_t{dataCursor_} + offset;
    if (data_ == nullptr || at + 4 > dataSize_)
        return 0;
    return ReadU32LE(data_ + at);
}

std::uint32_t CCdCursorSet::ReadNextCursorValue() {
    if (data_ == nullptr || std::uint64_t{dataCursor_} + 4 > dataSize_)
        return 0;
    const std::uint32_t value = ReadU32LE(data_ + dataCursor_);
    dataCursor_ += 4;
    return value;
}

const std::uint8_t* CCdCursorSet::ReadCountedData(std::uint32_t* length) {
    *length = 0;
    if (data_ == nullptr || std::uint64_t{dataCursor_} + 4 > dataSize_)
        return nullptr;
    const std::uint32_t n = ReadU32LE(data_ + dataCursor_);
    // The length comes from the file, so the whole run must fit before the cursor moves. A run of
    // 5 at cursor 8 has its bytes at 12 and leaves the cursor at 17, with no padding.
    if (std::uint64_t{dataCursor_} + 4 + n > dataSize_)
        return nullptr;
    // Null stands for an empty run as well as a refused one; only the data cursor tells them
    // apart, as it moves 4 for the empty run.
    const std::uint8_t* bytes = n > 0 ? data_ + dataCursor_ + 4 : nullptr;
    dataCursor_ += 4 + n;
    *length = n;
    return bytes;
}

CCdReader2::~CCdReader2() = default;

HRESULT CCdReader2::Unsupported(const void*) {
    Clear();
    return E_NOTIMPL;
}

void CCdReader2::Clear() {
    block_.reset();
    blockSize_ = 0;
    entries_ = nullptr;
    entryCount_ = 0;
    // The cursors point into the block just freed, so they must be reset along with it.
    ResetCursors();
}

const std::uint8_t* CCdReader2::GetEntry(std::uint32_t i) const {
    return i < entryCount_ ? entries_[i] : nullptr;
}

std::int32_t CCdReader2::EntryValue(const std::uint8_t* entry) {
    return static_cast<std::int32_t>(ReadU32LE(entry));
}

std::uint32_t CCdReader2::EntryNameLength(const std::uint8_t* entry) {
    return ReadU32LE(entry + 4);
}

const char* CCdReader2::EntryName(const std::uint8_t* entry) {
    return reinterpret_cast<const char*>(entry + kEntryHead);
}

HRESULT CCdReader2CRC::Load(IRFile* file, std::uint32_t) {
    Clear();
    if (file == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    const HRESULT hr = LoadSections(file);
    if (Failed(hr))
        Clear();
    return hr;
}

HRESULT CCdReader2CRC::LoadSections(IRFile* file) {
    std::uint64_t left = 0;
    if (const HRESULT hr = BytesLeft(file, &left); Failed(hr))
        return hr;
    std::uint8_t header[16];
    if (const HRESULT hr = file->Read(header, sizeof header); Failed(hr))
        return hr;
    const std::uint32_t tableSize = ReadU32LE(header);
    const std::uint32_t count = ReadU32LE(header + 4);
    const std::uint32_t codeSize = ReadU32LE(header + 8);
    const std::uint32_t dataSize = ReadU32LE(header + 12);
    // Each entry needs at least its 8-byte head, so 3 entries in a 20-byte table are refused. This
    // also ties the size of the pointer array below to the table size.
    if (std::uint64_t{count} * kEntryHead > tableSize || codeSize % kUnitSize != 0)
        return Damaged(SRCLOC);
    // Bounded by what the file holds before anything is allocated.
    if (Stored(tableSize) + Stored(codeSize) + Stored(dataSize) > left - sizeof header)
        return ReportHr(HR_HANDLE_EOF, SRCLOC, ReportLevel::Error, "error");

    // The pointer array goes first in the block, where the alignment of the allocation suits it;
    // the byte sections after it need none.
    const std::uint64_t pointers = std::uint64_t{count} * sizeof(const std::uint8_t*);
    const std::uint64_t size = pointers + tableSize + codeSize + dataSize;
    block_.reset(Allocate(size));
    if (block_ == nullptr)
        return E_OUTOFMEMORY;
    blockSize_ = size;
    auto** entries = reinterpret_cast<const std::uint8_t**>(block_.get());
    std::uint8_t* const table = block_.get() + pointers;
    std::uint8_t* cursor = table;
    for (const std::uint32_t n : {tableSize, codeSize, dataSize})
        if (const HRESULT hr = ReadCheckedSection(file, &cursor, n); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");

    // The entries have variable length, so one walk records where each starts. Lengths 5 and 0
    // give entries at 0 and 13 and end at 21, which must be the table size. The offset never
    // exceeds the table size, which keeps the subtractions from wrapping.
    std::uint64_t offset = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (tableSize - offset < kEntryHead)
            return Damaged(SRCLOC);
        const std::uint32_t length = ReadU32LE(table + offset + 4);
        if (length > tableSize - offset - kEntryHead)
            return Damaged(SRCLOC);
        entries[i] = table + offset;
        offset += kEntryHead + length;
    }
    if (offset != tableSize)
        return Damaged(SRCLOC);
    entries_ = entries;
    entryCount_ = count;
    Place(table + tableSize, codeSize, table + tableSize + codeSize, dataSize);
    return S_OK;
}

CCdReader1CRC::~CCdReader1CRC() = default;

HRESULT CCdReader1CRC::Unsupported(const void*) {
    Clear();
    return E_NOTIMPL;
}

void CCdReader1CRC::Clear() {
    block_.reset();
    blockSize_ = 0;
    index_ = nullptr;
    indexCount_ = 0;
    ResetCursors();
}

int CCdReader1CRC::JumpToIndex(std::uint32_t i) {
    if (i >= indexCount_)
        return 0;
    // No range check is needed here, because LoadSections admits only entries that name a whole
    // unit.
    JumpTo(ReadU32LE(index_ + 4 * i));
    return 1;
}

HRESULT CCdReader1CRC::Load(IRFile* file, std::uint32_t) {
    Clear();
    if (file == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    const HRESULT hr = LoadSections(file);
    if (Failed(hr)) {
        Clear();
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    return S_OK;
}

HRESULT CCdReader1CRC::LoadSections(IRFile* file) {
    std::uint64_t left = 0;
    if (const HRESULT hr = BytesLeft(file, &left); Failed(hr))
        return hr;
    std::uint8_t header[12];
    // ReadCheckedSection advances the pointer it is given, so it gets a copy and the header is
    // still read from its start.
    std::uint8_t* at = header;
    if (const HRESULT hr = ReadCheckedSection(file, &at, sizeof header); Failed(hr))
        return hr;
    const std::uint32_t indexSize = ReadU32LE(header);
    const std::uint32_t codeSize = ReadU32LE(header + 4);
    const std::uint32_t dataSize = ReadU32LE(header + 8);
    if (indexSize % 4 != 0 || codeSize % kUnitSize != 0)
        return HR_DAMAGED_DATA;
    if (Stored(indexSize) + Stored(codeSize) + Stored(dataSize) > left - sizeof header - kCrcSize)
        return HR_HANDLE_EOF;

    const std::uint64_t size = std::uint64_t{indexSize} + codeSize + dataSize;
    block_.reset(Allocate(size));
    if (block_ == nullptr)
        return E_OUTOFMEMORY;
    blockSize_ = size;
    std::uint8_t* cursor = block_.get();
    for (const std::uint32_t n : {indexSize, codeSize, dataSize})
        if (const HRESULT hr = ReadCheckedSection(file, &cursor, n); Failed(hr))
            return hr;
    const std::uint32_t count = indexSize / 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = ReadU32LE(block_.get() + 4 * i);
        // With 24 bytes of code the valid offsets are 0, 8 and 16. With no code, one index entry
        // is enough to refuse the file.
        if (offset % kUnitSize != 0 || offset >= codeSize)
            return HR_DAMAGED_DATA;
    }
    index_ = block_.get();
    indexCount_ = count;
    Place(block_.get() + indexSize, codeSize, block_.get() + indexSize + codeSize, dataSize);
    return S_OK;
}

}  // namespace talvenia::lib
