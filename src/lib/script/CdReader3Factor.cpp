/*
 * Loads a compiled scenario file into one memory block, looks up labels in it and moves a cursor
 * over its code and strings. Load empties the reader, then LoadSections reads the header, the
 * label tables, the code and the strings in file order, checking the sizes before it allocates and
 * a CRC for each section. The section pointers are set only when all of them have passed.
 * CCdReader31 copies those pointers in Attach, so the loaded reader must outlive it, and the
 * cursor must be attached again after another Load or Clear. Label names are unscrambled while
 * loading, strings only when they are read.
 */
#include "lib/script/CdReader3Factor.h"

#include <cstring>
#include <new>

#include "lib/base/FormatConstants.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

constexpr std::uint32_t kCrcSize = 2;
constexpr std::uint32_t kEntryHead = 8;

// The caller passes its own location, so the report points to the check that failed and not to
// this helper.
HRESULT Damaged(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return HR_DAMAGED_DATA;
}

}  // namespace

int CompareLabelNames(const char* a, std::uint32_t aLength, const char* b, std::uint32_t bLength) {
    const auto* x = reinterpret_cast<const std::uint8_t*>(a);
    const auto* y = reinterpret_cast<const std::uint8_t*>(b);
    const std::uint32_t n = aLength < bLength ? aLength : bLength;
    // Each name is read as its own characters: a lead byte takes the next
    // byte of its own name, even past the compared length. Cut at the
    // shorter length instead, a lead byte would count once as a byte and
    // once as a character, and three names could compare a < b < c < a.
    for (std::uint32_t i = 0; i < n;) {
        // A lead byte that ends its own name stands alone. The bytes 83 41 against the single byte
        // 83 compare as 0x8341 and 0x83, so the single byte sorts first.
        const bool wideA = text::IsLeadByte(x[i]) && i + 1 < aLength;
        const bool wideB = text::IsLeadByte(y[i]) && i + 1 < bLength;
        const unsigned ca = wideA ? (unsigned{x[i]} << 8 | x[i + 1]) : x[i];
        const unsigned cb = wideB ? (unsigned{y[i]} << 8 | y[i + 1]) : y[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Equal values have equal width, since a lead byte makes the value larger than 0xFF, so
        // the step taken for a is right for b as well.
        i += wideA ? 2 : 1;
    }
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

CCdReader3Factor::~CCdReader3Factor() = default;

void CCdReader3Factor::Clear() {
    // This frees the memory that the pointers below point into, so they have to be cleared along
    // with it.
    block_.reset();
    blockSize_ = 0;
    for (int t = 0; t < 3; ++t) {
        entries_[t] = nullptr;
        counts_[t] = 0;
    }
    code_ = nullptr;
    strings_ = nullptr;
    codeSize_ = 0;
    stringSize_ = 0;
}

HRESULT CCdReader3Factor::Unsupported(const void*) {
    Clear();
    return E_NOTIMPL;
}

HRESULT CCdReader3Factor::Load(IRFile* file, std::uint32_t) {
    Clear();
    if (file == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const HRESULT hr = LoadSections(file);
    (void)file->Close();  // never fails
    // LoadSections can fail with block_ already allocated; Clear frees it, so a failed load leaves
    // an empty reader.
    if (Failed(hr))
        Clear();
    return hr;
}

HRESULT CCdReader3Factor::LoadSections(IRFile* file) {
    std::uint64_t position = 0;
    std::uint64_t fileSize = 0;
    HRESULT hr = file->GetPosition(&position);
    if (Succeeded(hr))
        hr = file->GetSize(&fileSize);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Counted from where the file stands; a position past the end gives 0 and not a huge wrapped
    // value.
    const std::uint64_t available = fileSize > position ? fileSize - position : 0;

    std::uint8_t header[kHeaderSize + kCrcSize];
    if (hr = file->Read(header, sizeof header); Failed(hr))
        return hr;
    // A CRC carried on over the stored CRC behind the data ends at 0 when the two agree. The
    // sections below are tested the same way.
    if (Crc16Update(header, sizeof header, nullptr) != 0 || std::memcmp(header, "SMK ", 4) != 0 ||
        ReadU32LE(header + 4) != kVersion)
        return HR_DAMAGED_DATA;

    std::uint32_t counts[3];
    std::uint32_t tableSizes[3];
    for (int t = 0; t < 3; ++t) {
        // Each table has a count and a byte size, 8 bytes together. Table 2 has them at 24 and 28,
        // so the code size follows at 32.
        counts[t] = ReadU32LE(header + 8 + 8 * t);
        tableSizes[t] = ReadU32LE(header + 12 + 8 * t);
    }
    const std::uint32_t codeSize = ReadU32LE(header + 32);
    const std::uint32_t stringSize = ReadU32LE(header + 36);

    // Sizes are summed in 64 bits and bounded by the member before anything
    // is allocated; an entry takes at least its 8-byte head.
    std::uint64_t sections = std::uint64_t{codeSize} + stringSize;
    std::uint64_t totalEntries = 0;
    for (int t = 0; t < 3; ++t) {
        // Three entries need at least 24 bytes, so a count of 3 with a table size of 20 is refused
        // before the count goes into the block size.
        if (std::uint64_t{counts[t]} * kEntryHead > tableSizes[t])
            return Damaged(SRCLOC);
        sections += tableSizes[t];
        totalEntries += counts[t];
    }
    if (codeSize % kUnitSize != 0)
        return Damaged(SRCLOC);
    // Five sections follow the header, each with its own CRC. Tables of 16, 0 and 0 bytes, 24
    // bytes of code and 10 of strings make sections 50, so 60 bytes must be left.
    if (sections + 5 * kCrcSize > available - sizeof header) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_HANDLE_EOF;
    }

    // The entry arrays hold pointers and need the aligned start of the block. The section bytes
    // come behind them, as names of any length put the entries at odd offsets anyway. With 8-byte
    // pointers and two entries in all, the first table starts at byte 16.
    const std::uint64_t blockSize = sections + totalEntries * sizeof(SCdLabelEntry);
    block_.reset(new (std::nothrow) std::uint8_t[blockSize == 0 ? 1 : blockSize]);
    if (!block_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_OUTOFMEMORY;
    }
    blockSize_ = blockSize;
    auto* arrays = reinterpret_cast<SCdLabelEntry*>(block_.get());
    std::uint8_t* cursor = block_.get() + totalEntries * sizeof(SCdLabelEntry);
    SCdLabelEntry* tableEntries[3];
    for (int t = 0; t < 3; ++t) {
        tableEntries[t] = arrays;
        arrays += counts[t];
    }

    for (int t = 0; t < 3; ++t) {
        std::uint16_t crc = 0;
        if (hr = file->Read(cursor, tableSizes[t]); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        std::uint32_t offset = 0;
        for (std::uint32_t i = 0; i < counts[t]; ++i) {
            std::uint8_t* entry = cursor + offset;
            // offset cannot be above the table size here, because the length test below keeps each
            // entry inside, so neither subtraction wraps. In a table of 20 bytes the first name
            // can take at most 12.
            if (tableSizes[t] - offset < kEntryHead)
                return Damaged(SRCLOC);
            const std::uint32_t length = ReadU32LE(entry + 4) ^ format::kCd3NameLengthXor;
            if (length > tableSizes[t] - offset - kEntryHead)
                return Damaged(SRCLOC);
            // The plain length goes back into the block, where EntryNameLength reads it later.
            WriteU32LE(entry + 4, length);
            for (std::uint32_t k = 0; k < length; ++k)
                entry[kEntryHead + k] ^= format::kCd3ByteXor;
            // The CRC of a table covers the unscrambled entries, so it can only be updated after
            // the length and the name are decoded.
            Crc16Update(entry, kEntryHead + length, &crc);
            // A label names a unit or the end of the code (a script that
            // ends in a label), where SetPosition may also stand.
            const auto value = static_cast<std::int32_t>(ReadU32LE(entry));
            if (value < 0 || static_cast<std::uint32_t>(value) > codeSize || value % kUnitSize != 0)
                return Damaged(SRCLOC);
            tableEntries[t][i].bytes = entry;
            offset += kEntryHead + length;
        }
        // The entries must use up the table exactly; bytes left over would not have gone into the
        // CRC.
        if (offset != tableSizes[t])
            return Damaged(SRCLOC);
        std::uint8_t stored[kCrcSize];
        if (hr = file->ReadWithCrc(stored, kCrcSize, &crc); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        if (crc != 0)
            return Damaged(SRCLOC);
        cursor += tableSizes[t];
    }

    std::uint8_t* const codeStart = cursor;
    // Unlike the tables, these two are checked as stored: the strings stay scrambled in the block
    // until ReadScrambledString copies them out.
    for (const std::uint32_t blobSize : {codeSize, stringSize}) {
        std::uint16_t crc = 0;
        std::uint8_t stored[kCrcSize];
        if (hr = file->ReadWithCrc(cursor, blobSize, &crc); Succeeded(hr))
            hr = file->ReadWithCrc(stored, kCrcSize, &crc);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        if (crc != 0)
            return Damaged(SRCLOC);
        cursor += blobSize;
    }

    for (int t = 0; t < 3; ++t) {
        entries_[t] = tableEntries[t];
        counts_[t] = counts[t];
    }
    code_ = codeStart;
    strings_ = codeStart + codeSize;
    codeSize_ = codeSize;
    stringSize_ = stringSize;
    return S_OK;
}

std::int32_t CCdReader3Factor::EntryValue(SCdLabelEntry e) {
    return static_cast<std::int32_t>(ReadU32LE(e.bytes));
}

std::uint32_t CCdReader3Factor::EntryNameLength(SCdLabelEntry e) {
    return ReadU32LE(e.bytes + 4);
}

const char* CCdReader3Factor::EntryName(SCdLabelEntry e) {
    return reinterpret_cast<const char*>(e.bytes + kEntryHead);
}

std::int32_t CCdReader3Factor::FindNameIndex(const SCdLabelEntry* entries, std::uint32_t count,
                                             const char* name) {
    if (entries == nullptr || name == nullptr)
        return -1;
    const auto length = static_cast<std::uint32_t>(std::strlen(name));
    // A binary search, so the table must be sorted by CompareLabelNames. The signed 64-bit bounds
    // let hi start at -1 for an empty table, and lo + hi cannot overflow for a 32-bit count.
    std::int64_t lo = 0;
    std::int64_t hi = std::int64_t{count} - 1;
    while (lo <= hi) {
        const std::int64_t mid = (lo + hi) / 2;
        const SCdLabelEntry e = entries[mid];
        const int r = CompareLabelNames(EntryName(e), EntryNameLength(e), name, length);
        if (r == 0)
            return static_cast<std::int32_t>(mid);
        // The entry sorts before the name, so the search goes on to the right. With three entries
        // index 1 is tested first, then 0 or 2.
        if (r < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

std::int32_t CCdReader3Factor::FindName(const SCdLabelEntry* entries, std::uint32_t count,
                                        const char* name) {
    const std::int32_t index = FindNameIndex(entries, count, name);
    // LoadSections refuses negative values, so for a loaded table -1 can only mean that the name
    // was not found.
    return index < 0 ? -1 : EntryValue(entries[index]);
}

std::int32_t CCdReader3Factor::FindLabel(Table table, const char* name) const {
    return FindName(entries_[table], counts_[table], name);
}

// ---- cursor ---------------------------------------------------------------

void CCdReader31::Attach(const CCdReader3Factor* reader) {
    reader_ = reader;
    code_ = reader != nullptr ? reader->GetCodeStart() : nullptr;
    string_ = reader != nullptr ? reader->GetStringStart() : nullptr;
    codeEnd_ = reader != nullptr ? reader->GetCodeStart() + reader->GetCodeSize() : nullptr;
    lastCode_ = 0;
}

int CCdReader31::Advance() {
    if (reader_ == nullptr)
        return 0;
    // Read before the step, so GetLastCode gives the unit just left. With 16 bytes of code, a step
    // from 8 reaches the end, puts the cursor back at 0 and returns 1.
    const std::uint8_t* unit = Unit();
    lastCode_ = unit != nullptr ? static_cast<std::uint16_t>(unit[0] | (unit[1] << 8)) : 0;
    code_ += CCdReader3Factor::kUnitSize;
    if (code_ >= codeEnd_) {
        code_ = reader_->GetCodeStart();
        lastCode_ = 0;
        return 1;
    }
    return 0;
}

std::uint32_t CCdReader31::GetPosition() const {
    return reader_ != nullptr ? static_cast<std::uint32_t>(code_ - reader_->GetCodeStart()) : 0;
}

void CCdReader31::SetPosition(std::uint32_t offset) {
    if (reader_ == nullptr)
        return;
    // An offset equal to the code size is kept, for a label after the last unit. No unit stands
    // there, so GetUnitOperand gives 0 and the next Advance goes to the start.
    code_ = reader_->GetCodeStart() + (offset > reader_->GetCodeSize() ? 0 : offset);
}

bool CCdReader31::IsUnitPosition(std::uint32_t offset) const {
    // Stricter than SetPosition, which takes the end of the code and offsets between two units as
    // they are.
    return reader_ != nullptr && offset < reader_->GetCodeSize() &&
           offset % CCdReader3Factor::kUnitSize == 0;
}

const std::uint8_t* CCdReader31::GetUnitOperandAddress() const {
    const std::uint8_t* unit = Unit();
    return unit != nullptr ? unit + 2 : nullptr;
}

HRESULT CCdReader31::SetStringCursor() {
    // Both S_OK and S_FALSE are successes, so a caller has to compare the result to learn whether
    // the cursor moved. Without a unit the operand reads as 0, not -1, and SeekString refuses the
    // call.
    if (GetUnitOperand() == -1)
        return S_OK;
    const HRESULT hr = SeekString(nullptr);
    return Failed(hr) ? hr : S_FALSE;
}

HRESULT CCdReader31::SeekString(const std::uint8_t** out) {
    // Unit() is null without a reader too, so reader_ can be used below.
    if (Unit() == nullptr)
        return Damaged(SRCLOC);
    const auto offset = static_cast<std::uint32_t>(GetUnitOperand());
    // The end of the blob is allowed as a cursor position; reading a word from there is then
    // refused.
    if (offset > reader_->GetStringSize())
        return Damaged(SRCLOC);
    string_ = reader_->GetStringStart() + offset;
    if (out != nullptr)
        *out = string_;
    return S_OK;
}

std::uint32_t CCdReader31::GetStringPosition() const {
    return reader_ != nullptr ? static_cast<std::uint32_t>(string_ - reader_->GetStringStart()) : 0;
}

HRESULT CCdReader31::ReadStringWord(std::uint32_t* out) {
    // string_ stays between the start and the end of the blob, so the size less the position
    // cannot wrap. With 3 bytes left the call fails and the cursor stays.
    if (reader_ == nullptr || out == nullptr || reader_->GetStringSize() - GetStringPosition() < 4)
        return Damaged(SRCLOC);
    *out = ReadU32LE(string_);
    string_ += 4;
    return S_OK;
}

HRESULT CCdReader31::ReadScrambledString(char* buffer, std::uint32_t length, std::uint8_t key) {
    if (reader_ == nullptr || buffer == nullptr ||
        reader_->GetStringSize() - GetStringPosition() < length)
        return Damaged(SRCLOC);
    // Only the copy is unscrambled; the blob is unchanged, so the same string can be read again
    // after another seek.
    for (std::uint32_t i = 0; i < length; ++i)
        buffer[i] = static_cast<char>(string_[i] ^ key);
    buffer[length] = '\0';
    // The terminator is added in the buffer and is not taken from the blob, so the cursor moves by
    // length and not by length + 1.
    string_ += length;
    return S_OK;
}

}  // namespace talvenia::lib
