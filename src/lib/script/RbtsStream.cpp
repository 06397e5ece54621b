/*
 * Keeps lines of byte-coded text in one growing buffer: a 32-bit line count, then for each line a
 * 32-bit length and its bytes, without gaps. New text goes at the end, either onto the last line
 * or as a new one, and a mark remembers a point to which the text can be cut back. AppendText and
 * AppendLines rewind to that mark first, so their text replaces what followed it unless SetMark
 * has been called in between. Write stores the buffer and the mark under CRCs; Read checks them
 * and then rewinds to the stored mark.
 */
#include "lib/script/RbtsStream.h"

#include <cstring>
#include <new>

#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

constexpr char kTag[4] = {'R', 'B', 'T', 'S'};

HRESULT Damaged(const CSourceLocation& where) {
    return ReportErrorHr(where, HR_DAMAGED_DATA);
}

// The operand bytes of a control code.
std::uint32_t OperandBytes(std::uint8_t code) {
    switch (code) {
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// Counts what the bytes show, or gives -1 when they end inside a control code's operands or a
// two-byte character. Codes 1 and 2 count as one character each, other bytes below 32 as none. The
// bytes 1, x, y, 'A', 3, 0 give 2: one for code 1 with its two operands, one for the letter, none
// for code 3.
std::int32_t RbtsCountCharacters(const std::uint8_t* bytes, std::uint32_t count) {
    if (bytes == nullptr)
        return 0;
    std::int32_t characters = 0;
    std::uint32_t i = 0;
    while (i < count) {
        const std::uint8_t b = bytes[i];
        if (b < 32) {
            const std::uint32_t operands = OperandBytes(b);
            // i is below count here, so the subtraction cannot wrap, and passing this test is what
            // makes bytes[i + 1] readable below.
            if (operands > count - i - 1)
                return -1;
            // An operand of 3 or more is only reported; the count goes on as usual.
            if (b == 3 && bytes[i + 1] >= 3)
                Report(SRCLOC, ReportLevel::Warning, "control code 3 operand %u",
                       static_cast<unsigned>(bytes[i + 1]));
            if (b == 1 || b == 2)
                ++characters;
            i += 1 + operands;
            continue;
        }
        // A lead byte takes its trail byte with it, even when the bytes end first.
        const std::uint32_t width = text::IsLeadByte(b) ? 2 : 1;
        if (width > count - i)
            return -1;
        ++characters;
        i += width;
    }
    return characters;
}

std::int32_t RbtsLineCharacters(const std::uint8_t* record) {
    if (record == nullptr)
        return 0;
    return RbtsCountCharacters(record + 4, ReadU32LE(record));
}

CRbtsStream::~CRbtsStream() {
    Release();
}

std::uint32_t CRbtsStream::LineCount() const {
    return buffer_ != nullptr ? ReadU32LE(buffer_.get()) : 0;
}

std::uint32_t CRbtsStream::LineLength(std::uint32_t offset) const {
    return ReadU32LE(buffer_.get() + offset);
}

void CRbtsStream::SetLineLength(std::uint32_t offset, std::uint32_t length) {
    WriteU32LE(buffer_.get() + offset, length);
}

// Gives the offset just past the first count lines, by walking their lengths. Lengths 3 and 0 give
// 4 + 7 + 4 = 15, and a count of 0 gives 4 without touching the buffer. The walk has no bounds
// check and relies on the lines tiling the buffer, which ReadBody establishes for loaded data.
std::uint32_t CRbtsStream::MeasureLines(std::uint32_t count) const {
    std::uint32_t offset = 4;
    for (std::uint32_t i = 0; i < count; ++i)
        offset += 4 + LineLength(offset);
    return offset;
}

// Each call walks from the first line, so its cost grows with the index. The pointer leads to the
// line's length field and is good only until the buffer is replaced or released.
const std::uint8_t* CRbtsStream::Line(std::uint32_t index) const {
    if (index >= LineCount())
        return nullptr;
    std::uint32_t offset = 4;
    for (std::uint32_t i = 0; i < index; ++i)
        offset += 4 + LineLength(offset);
    return buffer_.get() + offset;
}

// Empties the text and the mark but keeps the allocated buffer for reuse. An empty buffer still
// uses 4 bytes, for its line count.
void CRbtsStream::Reset() {
    if (buffer_ != nullptr) {
        WriteU32LE(buffer_.get(), 0);
        used_ = 4;
    } else {
        used_ = 0;
    }
    markCount_ = 0;
    markLength_ = 0;
    markOffset_ = used_;
    lastOffset_ = used_;
}

void CRbtsStream::Release() {
    // Reset sees the buffer still present and leaves the offsets at 4, so they are set to 0 after
    // the buffer is gone.
    Reset();
    buffer_.reset();
    capacity_ = 0;
    used_ = 0;
    markOffset_ = 0;
    lastOffset_ = 0;
}

// Makes the capacity exactly the given size, which may shrink it, though not below the bytes in
// use. The first allocation also writes a line count of 0, so a non-null buffer can be read at
// once.
HRESULT CRbtsStream::Reserve(std::uint32_t bytes) {
    if (bytes <= 3 || bytes < used_)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (bytes == capacity_)
        return S_OK;
    std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[bytes]);
    if (grown == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    if (buffer_ != nullptr) {
        // Only the used bytes are copied; the mark and the last line are held as offsets, so they
        // stay right in the new block.
        std::memcpy(grown.get(), buffer_.get(), used_);
    } else {
        WriteU32LE(grown.get(), 0);
        used_ = 4;
        markOffset_ = 4;
        lastOffset_ = 4;
    }
    buffer_ = std::move(grown);
    capacity_ = bytes;
    return S_OK;
}

// Ensures space for extra more bytes, plus the 4-byte line count when there is no buffer yet. The
// size is rounded up to a multiple of kRoomStep, so a series of small appends does not reallocate
// each time.
HRESULT CRbtsStream::MakeRoom(std::uint64_t extra) {
    std::uint64_t need = extra + 4;
    if (buffer_ != nullptr) {
        need = static_cast<std::uint64_t>(used_) + extra + (used_ < 4 ? 4 : 0);
        if (capacity_ >= need)
            return S_OK;
    }
    need = (need + kRoomStep - 1) / kRoomStep * kRoomStep;
    // The limit keeps the rounded 64-bit size within the 32 bits that Reserve takes.
    if (need > 0xFFFFFFFFull - kRoomStep)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    return Reserve(static_cast<std::uint32_t>(need));
}

HRESULT CRbtsStream::AppendLine(const std::uint8_t* record, bool newLine) {
    if (record == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The length comes from the caller's data: one beyond the limit is
    // refused before any size is formed from it or anything is copied.
    const std::uint32_t length = ReadU32LE(record);
    if (length > lineLimit_)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    HRESULT hr = S_OK;
    // Without a line to continue, the record starts the first one even when newLine is false.
    if (newLine || buffer_ == nullptr || LineCount() == 0) {
        hr = MakeRoom(4 + std::uint64_t{length});
        if (Failed(hr))
            return hr;
        std::memcpy(buffer_.get() + used_, record, 4 + static_cast<std::size_t>(length));
        // Set to the old end before used_ moves on, since that is where the new line's length
        // field lies.
        lastOffset_ = used_;
        used_ += 4 + length;
        WriteU32LE(buffer_.get(), LineCount() + 1);
    } else {
        hr = MakeRoom(length);
        if (Failed(hr))
            return hr;
        // Room for used + length was made, so the sum stays below 2^32.
        SetLineLength(lastOffset_, LineLength(lastOffset_) + length);
        // The last line ends exactly at used_, so its text can grow there without moving anything;
        // only the bytes are copied, not the record's own length.
        std::memcpy(buffer_.get() + used_, record + 4, length);
        used_ += length;
    }
    if (LineLength(lastOffset_) > lineLimit_)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return S_OK;
}

HRESULT CRbtsStream::NewLine() {
    const std::uint8_t empty[4] = {};
    return AppendLine(empty, true);
}

// Replaces the text after the mark, splitting at each newline. On an empty stream "ab\ncd" gives
// two lines and uses 4 + 6 + 6 = 16 bytes; "ab\n" leaves an empty second line, which later text
// continues.
HRESULT CRbtsStream::AppendText(const char* text) {
    if (text == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const std::size_t length = std::strlen(text);
    if (length > kMaxTextBytes)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    HRESULT hr = RewindToMark();
    if (Failed(hr))
        return hr;
    std::uint8_t record[4 + kMaxTextBytes];
    std::uint32_t gathered = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b == '\n') {
            WriteU32LE(record, gathered);
            // Text before a newline, even none, joins the current line first. On an empty stream
            // this creates the first line, so a lone newline gives two empty lines.
            hr = AppendLine(record, false);
            if (Succeeded(hr))
                hr = NewLine();
            if (Failed(hr))
                return hr;
            gathered = 0;
            continue;
        }
        record[4 + gathered++] = b;
        // The trail byte is taken along unexamined, so its value cannot be mistaken for a newline.
        if (text::IsLeadByte(b) && i + 1 < length)
            record[4 + gathered++] = static_cast<std::uint8_t>(text[++i]);
    }
    if (gathered == 0)
        return S_OK;
    WriteU32LE(record, gathered);
    return AppendLine(record, false);
}

// Takes count records lying back to back, each a 32-bit length and its bytes. The first continues
// the line at the mark and the others start new lines; a count of 0 still cuts the text back to
// the mark.
HRESULT CRbtsStream::AppendLines(std::uint32_t count, const std::uint8_t* first) {
    if (first == nullptr && count != 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    HRESULT hr = RewindToMark();
    const std::uint8_t* record = first;
    for (std::uint32_t i = 0; i < count && Succeeded(hr); ++i) {
        hr = AppendLine(record, i != 0);
        record += 4 + static_cast<std::size_t>(ReadU32LE(record));
    }
    return hr;
}

HRESULT CRbtsStream::SetMark() {
    if (buffer_ == nullptr) {
        Report(SRCLOC, ReportLevel::Warning, "warning");
        return S_OK;
    }
    markCount_ = LineCount();
    markOffset_ = lastOffset_;
    // The length is saved because the marked line itself may grow later. If it is marked at 2
    // bytes and 2 more are appended, the rewind sets its length from 4 back to 2.
    markLength_ = markCount_ != 0 ? LineLength(lastOffset_) : 0;
    return S_OK;
}

HRESULT CRbtsStream::RewindToMark() {
    if (buffer_ == nullptr) {
        if (used_ != 0 && markCount_ != 0 && markLength_ != 0)
            return ReportErrorHr(SRCLOC, E_FAIL);
        return S_OK;
    }
    // Restoring the count, the last line's offset and its length is enough: appends write text
    // only from used_ on, so the marked bytes are still intact.
    lastOffset_ = markOffset_;
    WriteU32LE(buffer_.get(), markCount_);
    if (markCount_ != 0)
        SetLineLength(markOffset_, markLength_);
    // Brings the end back to just after the marked line, which the next append to that line
    // depends on.
    used_ = MeasureLines(markCount_);
    return S_OK;
}

HRESULT CRbtsStream::Write(IRWFile* file) const {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    std::uint8_t header[16];
    std::memcpy(header, kTag, 4);
    WriteU32LE(header + 4, used_);
    WriteU32LE(header + 8, markCount_);
    WriteU32LE(header + 12, markLength_);
    HRESULT hr = file->WriteWithCrc(header, sizeof header, &crc);
    std::uint8_t stored[2];
    // Stored high byte first, so that ReadBody's CRC over the data and these two bytes comes out
    // 0.
    StoreBigEndian16(stored, crc);
    if (Succeeded(hr))
        hr = file->Write(stored, 2);
    // A stream that has no buffer is stored as its header and CRC alone.
    if (Failed(hr) || used_ == 0)
        return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
    const std::uint32_t size = MeasureLines(LineCount());
    // The body has a CRC of its own, started afresh from 0.
    crc = 0;
    hr = file->WriteWithCrc(buffer_.get(), size, &crc);
    StoreBigEndian16(stored, crc);
    if (Succeeded(hr))
        hr = file->Write(stored, 2);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CRbtsStream::Read(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    Release();
    const HRESULT hr = ReadBody(file);
    // A refused stream is left empty, never half checked.
    if (Failed(hr))
        Release();
    return hr;
}

HRESULT CRbtsStream::ReadBody(IRFile* file) {
    std::uint16_t crc = 0;
    std::uint8_t header[18];
    // The 18 bytes are the 16-byte header and its CRC, read through one CRC.
    HRESULT hr = file->ReadWithCrc(header, sizeof header, &crc);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(header, kTag, 4) != 0 || crc != 0)
        return Damaged(SRCLOC);
    const std::uint32_t used = ReadU32LE(header + 4);
    const std::uint32_t markCount = ReadU32LE(header + 8);
    const std::uint32_t markLength = ReadU32LE(header + 12);
    std::uint32_t markOffset = 0;
    if (used != 0) {
        // A used length is outside input: it must fit the file and the lines
        // must tile the buffer exactly, or a rewind walks out of it.
        std::uint64_t remaining = 0;
        hr = GetRemainingSize(*file, &remaining);
        if (Failed(hr))
            return hr;
        // Reserve refuses a used length below 4 with its own code.
        if (used >= 4 &&
            (static_cast<std::uint64_t>(used) + 2 > remaining || used > kMaxStoredBytes))
            return Damaged(SRCLOC);
        hr = Reserve(used);
        if (Failed(hr))
            return hr;
        crc = 0;
        hr = file->ReadWithCrc(buffer_.get(), used, &crc);
        std::uint8_t stored[2];
        if (Succeeded(hr))
            hr = file->ReadWithCrc(stored, 2, &crc);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (crc != 0)
            return Damaged(SRCLOC);
        const std::uint32_t lines = LineCount();
        std::uint64_t offset = 4;
        // Walks the lines in 64 bits, so a huge length cannot wrap the offset back into range, and
        // notes where the marked line starts. With a used length of 15, lengths 3 and 0 pass; a
        // length of 4 in place of the 3 would run past the end and be refused.
        for (std::uint32_t i = 0; i < lines; ++i) {
            if (offset + 4 > used)
                return Damaged(SRCLOC);
            const std::uint32_t length = LineLength(static_cast<std::uint32_t>(offset));
            if (i + 1 == markCount) {
                markOffset = static_cast<std::uint32_t>(offset);
                // A rewind may only shorten the marked line; a longer stored length would make it
                // reach over the bytes behind it.
                if (length < markLength)
                    return Damaged(SRCLOC);
            }
            offset += 4 + static_cast<std::uint64_t>(length);
            if (offset > used)
                return Damaged(SRCLOC);
        }
        if (offset != used)
            return Damaged(SRCLOC);
        // With a mark count above the number of lines, the loop found no marked line and
        // markOffset would not be valid.
        if ((markCount == 0 && markLength != 0) || lines < markCount)
            return Damaged(SRCLOC);
        if (markCount == 0)
            markOffset = 4;
        used_ = used;
    } else if (markCount != 0 || markLength != 0) {
        return Damaged(SRCLOC);
    }
    markCount_ = markCount;
    markLength_ = markLength;
    markOffset_ = markOffset;
    lastOffset_ = markOffset;
    // The result is the text as it stood at the mark; lines and bytes stored after it are dropped.
    return RewindToMark();
}

std::int32_t CRbtsStream::LastLineCharacters() const {
    if (LineCount() == 0)
        return 0;
    return RbtsLineCharacters(buffer_.get() + lastOffset_);
}

}  // namespace talvenia::lib
