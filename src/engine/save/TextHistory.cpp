/*
 * Keeps the message history as a queue of lines, oldest first, and writes it to and reads it from
 * a save. AddMessage cuts the given lines to the line width, CTextLine::Set puts names in place of
 * marks and picks the matching ruby entries, and Append drops the oldest line when the record is
 * full. After each batch the front is trimmed to the start of a message. Lines added since
 * MarkSavePoint are counted as unsaved, and WriteSave leaves them out.
 */
#include "engine/save/TextHistory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/save/GlobalSave.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr char kRecordTag[4] = {'T', 'R', 'E', 'C'};
constexpr char kLineTag[4] = {'T', 'L', 'I', 'N'};
constexpr std::uint32_t kRecordBytes = 14;
// The least a line can take in the file: its 26-byte head and the 2-byte CRC of an empty text.
// CTextRecord::ReadSave divides by it to bound the line count.
constexpr std::uint32_t kLineHeadBytes = 28;
constexpr std::uint32_t kDefaultFace = 2;
constexpr char kCircles[] = "\x81\x9C\x81\x9C\x81\x9C";  // "●●●"
constexpr char kSquares[] = "\x81\xA1\x81\xA1\x81\xA1";  // "■■■"
constexpr std::size_t kMarkBytes = 6;

HistoryRubyFactory& RubyFactory() {
    static HistoryRubyFactory factory;
    return factory;
}

// A lead byte with nothing after it counts as one byte, so a cut character never leads past the
// end. With nothing left the answer is still 1.
std::size_t CharBytes(const char* at, std::size_t left) {
    return left >= 2 && text::IsLeadByte(static_cast<unsigned char>(*at)) ? 2 : 1;
}

std::uint32_t Face(std::int32_t face) {
    return face == -1 ? kDefaultFace : static_cast<std::uint32_t>(face);
}

}  // namespace

void SetHistoryRubyFactory(HistoryRubyFactory factory) {
    RubyFactory() = std::move(factory);
}

// Goes character by character, so a mark is matched only where a character starts, not at the
// second byte of one. Four circles in a row give the name for the first three, then a plain
// circle. A mark whose name can't be had is dropped, and inserted names are not scanned again.
std::string MaskText(const char* text, std::size_t length) {
    std::string out;
    if (text == nullptr)
        return out;
    char name[16];
    for (std::size_t at = 0; at < length;) {
        const char* p = text + at;
        const std::size_t left = length - at;
        const bool circles = left >= kMarkBytes && std::memcmp(p, kCircles, kMarkBytes) == 0;
        const bool squares = left >= kMarkBytes && std::memcmp(p, kSquares, kMarkBytes) == 0;
        if (circles || squares) {
            if (circles ? GetNameForCircles(name, sizeof name, false)
                        : GetNameForSquares(name, sizeof name, false))
                out += name;
            at += kMarkBytes;
            continue;
        }
        const std::size_t n = CharBytes(p, left);
        out.append(p, n);
        at += n;
    }
    return out;
}

// Without a factory the line has no ruby list: Set still takes the text but skips the ruby, while
// WriteSave and ReadSave fail.
CTextLine::CTextLine() {
    if (RubyFactory())
        ruby_ = RubyFactory()();
}

HRESULT CTextLine::Set(const char* text, std::size_t length, std::uint32_t voice,
                       std::uint32_t face, std::uint16_t kind, std::uint16_t serial,
                       const IHistoryRubyList* ruby, std::uint32_t index, std::uint32_t firstLine,
                       std::uint32_t firstColumn) {
    if (length > kHistoryTextMax || (text == nullptr && length > 0))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    try {
        text_ = MaskText(text, length);
    } catch (const std::bad_alloc&) {
        return ReportErrorHr(SRCLOC, E_FAIL);
    }
    voice_ = voice;
    face_ = face;
    kind_ = kind;
    serial_ = serial;
    if (ruby == nullptr || ruby_ == nullptr)
        return S_OK;
    for (std::uint32_t i = 0; i < ruby->GetCount(); ++i) {
        if (ruby->GetLine(i) - firstLine != index)
            continue;
        // firstColumn applies to index 0 alone: with firstColumn 5, column 7 becomes 2 there,
        // while later lines keep their columns.
        const std::uint32_t column =
            index == 0 ? ruby->GetColumn(i) - firstColumn : ruby->GetColumn(i);
        if (const HRESULT hr = ruby_->AddMoved(*ruby, i, 0, column); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CTextLine::WriteSave(IRWFile* file) const {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // A line without its ruby list would write a file no reader accepts.
    if (ruby_ == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    std::uint8_t head[kLineHeadBytes];
    std::memcpy(head, kLineTag, 4);
    WriteU32LE(head + 4, voice_);
    WriteU32LE(head + 8, static_cast<std::uint32_t>(reserved_));
    head[12] = static_cast<std::uint8_t>(kind_);
    head[13] = static_cast<std::uint8_t>(kind_ >> 8);
    head[14] = static_cast<std::uint8_t>(serial_);
    head[15] = static_cast<std::uint8_t>(serial_ >> 8);
    WriteU32LE(head + 16, face_);
    WriteU32LE(head + 20, static_cast<std::uint32_t>(text_.size()));
    // Stored high byte first, so that a CRC run over the head and the stored value together comes
    // to 0, which is the test ReadSave makes.
    StoreBigEndian16(head + 24, Crc16Update(head, 24, nullptr));
    std::uint16_t crc = 0;
    std::uint8_t stored[2];
    const auto size = static_cast<std::uint32_t>(text_.size());
    HRESULT hr = file->Write(head, 26);
    if (Succeeded(hr))
        hr = file->WriteWithCrc(text_.data(), size, &crc);
    if (Succeeded(hr)) {
        StoreBigEndian16(stored, crc);
        hr = file->Write(stored, 2);
    }
    if (Succeeded(hr))
        hr = ruby_->WriteSave(file);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTextLine::ReadSave(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (ruby_ == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    std::uint8_t head[26];
    std::uint64_t left = 0;
    HRESULT hr = file->Read(head, sizeof head);
    if (Succeeded(hr))
        hr = GetRemainingSize(*file, &left);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::uint32_t length = ReadU32LE(head + 20);
    // Set takes 1024 bytes, so 1024 must read back.
    if (std::memcmp(head, kLineTag, 4) != 0 || Crc16Update(head, sizeof head, nullptr) != 0 ||
        length > kHistoryTextMax || length + std::uint64_t{2} > left)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    voice_ = ReadU32LE(head + 4);
    reserved_ = static_cast<std::int32_t>(ReadU32LE(head + 8));
    kind_ = static_cast<std::uint16_t>(head[12] | head[13] << 8);
    serial_ = static_cast<std::uint16_t>(head[14] | head[15] << 8);
    face_ = ReadU32LE(head + 16);
    char text[kHistoryTextMax + 2];
    std::uint16_t crc = 0;
    if (Failed(hr = file->ReadWithCrc(text, length + 2, &crc)))
        return ReportFailedCall(SRCLOC, hr);
    if (crc != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    try {
        // The text was masked before it was saved, so it is taken as it stands and keeps the names
        // of that time.
        text_.assign(text, length);
    } catch (const std::bad_alloc&) {
        return ReportErrorHr(SRCLOC, E_FAIL);
    }
    hr = ruby_->ReadSave(file);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

CTextRecord::CTextRecord() = default;

void CTextRecord::SetCapacity(std::uint32_t capacity) {
    capacity_ = std::max<std::uint32_t>(capacity, 4);
    while (lines_.size() > capacity_)
        lines_.pop_front();
    // Lines dropped here may have been unsaved ones, and the count must not exceed the lines left.
    unsaved_ = std::min(unsaved_, GetLineCount());
}

HRESULT CTextRecord::SetLineWidth(std::uint32_t width) {
    if (width == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    width_ = width;
    return S_OK;
}

HRESULT CTextRecord::Append(std::unique_ptr<CTextLine> line) {
    try {
        lines_.push_back(std::move(line));
    } catch (const std::bad_alloc&) {
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    // Tested after the push: from an empty record with capacity 4, the fourth line pushes out the
    // first and three stay.
    if (lines_.size() >= capacity_)
        lines_.pop_front();
    return S_OK;
}

// Dropping single lines can leave the tail of a message at the front. This removes it, so the
// history begins with a first line or is empty.
void CTextRecord::TrimToMessageStart() {
    while (!lines_.empty() && lines_.front()->GetKind() != kHistoryFirstLine)
        lines_.pop_front();
}

void CTextRecord::Counted(std::uint32_t appended) {
    TrimToMessageStart();
    // Trimming comes first because the result is capped by the lines left: 3 unsaved and 5
    // appended with 6 lines left give 6.
    unsaved_ = std::min(unsaved_ + appended, GetLineCount());
}

HRESULT CTextRecord::AddBlankLines() {
    return AddBlankLines(lastSize_ + 1);
}

HRESULT CTextRecord::AddBlankLines(std::uint32_t target) {
    std::uint32_t appended = 0;
    HRESULT hr = S_OK;
    // Fills up from the size of the last message: with lastSize_ 2 and target 4 two blanks are
    // added, with target 2 or less none. lastSize_ stays as it is, so a second call adds as many
    // again.
    for (std::uint32_t i = lastSize_; i < target && Succeeded(hr); ++i) {
        auto line = std::unique_ptr<CTextLine>(new (std::nothrow) CTextLine);
        if (line == nullptr) {
            hr = ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
            break;
        }
        hr = line->Set("", 0, 0, 0, kHistoryBlankLine, 0, nullptr, 0, 0, 0);
        if (Succeeded(hr) && Succeeded(hr = Append(std::move(line))))
            ++appended;
    }
    Counted(appended);
    return hr;
}

HRESULT CTextRecord::AddMessage(const char* const* lines, std::uint32_t lineCount,
                                std::uint32_t voice, std::uint32_t speaker, std::int32_t textFace,
                                std::int32_t nameFace, bool hasNameLine,
                                const IHistoryRubyList* ruby, std::uint32_t firstLine,
                                std::uint32_t firstColumn) {
    (void)speaker;  // a history line keeps the voice number alone
    if (lines == nullptr && lineCount > 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // All pieces of one message share a serial. It wraps from 65535 to 1, as blank lines carry 0.
    serial_ = static_cast<std::uint16_t>(serial_ + 1);
    if (serial_ == 0)
        serial_ = 1;
    std::uint16_t kind = kHistoryFirstLine;
    std::uint32_t appended = 0;
    HRESULT hr = S_OK;
    for (std::uint32_t i = 0; i < lineCount && Succeeded(hr); ++i) {
        const char* text = lines[i] ? lines[i] : "";
        const std::size_t length = std::strlen(text);
        const std::uint32_t face = Face(i == 0 && hasNameLine ? nameFace : textFace);
        // The name line is left out of the ruby's line count, so the second given line has index
        // 0; for the name line itself the index wraps to 0xFFFFFFFF.
        const std::uint32_t index = hasNameLine ? i - 1 : i;
        // Pieces of at most the line width, cut between characters, at
        // least one character each (so a narrow width still moves on).
        std::size_t start = 0;
        // Runs at least once, so an empty line still gives one empty entry. With width 5, five
        // two-byte characters are cut into 4, 4 and 2 bytes, as a third character would reach 6.
        do {
            std::size_t end = start + CharBytes(text + start, length - start);
            while (end < length && end + CharBytes(text + end, length - end) - start <= width_)
                end += CharBytes(text + end, length - end);
            // Empty text gets here with end 1, from CharBytes, and must go back to 0.
            end = std::min(end, length);
            auto line = std::unique_ptr<CTextLine>(new (std::nothrow) CTextLine);
            if (line == nullptr) {
                hr = ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
                break;
            }
            hr = line->Set(text + start, end - start, voice, face, kind, serial_, ruby, index,
                           firstLine, firstColumn);
            if (Succeeded(hr) && Succeeded(hr = Append(std::move(line))))
                ++appended;
            kind = kHistoryFollowingLine;
            start = end;
        } while (start < length && Succeeded(hr));
    }
    lastSize_ = lineCount;
    // The lines appended, not those given: a cut line is several.
    Counted(appended);
    return hr;
}

// Freezes serial and size along with the unsaved count, so a save made after further messages
// still describes the history up to this point.
void CTextRecord::MarkSavePoint() {
    savedSerial_ = serial_;
    savedSize_ = lastSize_;
    unsaved_ = 0;
}

// Capacity and line width stay. The next message gets serial 2.
void CTextRecord::Clear() {
    lines_.clear();
    serial_ = 1;
    lastSize_ = 0;
    unsaved_ = 0;
    savedSerial_ = 1;
    savedSize_ = 0;
}

const CTextLine* CTextRecord::GetLine(std::uint32_t i) const {
    return i < lines_.size() ? lines_[i].get() : nullptr;
}

HRESULT CTextRecord::WriteSave(IRWFile* file) const {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Unsaved lines are the newest, so it is enough to stop short of the end: of 10 lines with 3
    // unsaved the first 7 are written.
    const std::uint32_t count = GetLineCount() > unsaved_ ? GetLineCount() - unsaved_ : 0;
    std::uint8_t head[kRecordBytes + 2];
    std::memcpy(head, kRecordTag, 4);
    head[4] = static_cast<std::uint8_t>(savedSerial_);
    head[5] = static_cast<std::uint8_t>(savedSerial_ >> 8);
    WriteU32LE(head + 6, savedSize_);
    WriteU32LE(head + 10, count);
    StoreBigEndian16(head + kRecordBytes, Crc16Update(head, kRecordBytes, nullptr));
    HRESULT hr = file->Write(head, sizeof head);
    for (std::uint32_t i = 0; i < count && Succeeded(hr); ++i)
        hr = lines_[i]->WriteSave(file);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTextRecord::ReadSave(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    Clear();
    std::uint8_t head[kRecordBytes + 2];
    std::uint64_t left = 0;
    HRESULT hr = file->Read(head, sizeof head);
    if (Succeeded(hr))
        hr = GetRemainingSize(*file, &left);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::uint32_t count = ReadU32LE(head + 10);
    // The count is checked against the bytes left before the loop relies on it: 280 bytes can hold
    // 10 lines at most.
    if (std::memcmp(head, kRecordTag, 4) != 0 || Crc16Update(head, sizeof head, nullptr) != 0 ||
        count > left / kLineHeadBytes)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    serial_ = static_cast<std::uint16_t>(head[4] | head[5] << 8);
    lastSize_ = ReadU32LE(head + 6);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto line = std::unique_ptr<CTextLine>(new (std::nothrow) CTextLine);
        if (line == nullptr)
            return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
        if (Failed(hr = line->ReadSave(file)) || Failed(hr = Append(std::move(line))))
            return ReportFailedCall(SRCLOC, hr);
    }
    // Append may have dropped the oldest saved lines to fit the present capacity and so cut a
    // message in two.
    TrimToMessageStart();
    // What was just read counts as saved, so writing it again before anything is added gives the
    // same lines.
    MarkSavePoint();
    return S_OK;
}

CTextRecord& TextHistory() {
    static CTextRecord record;
    return record;
}

}  // namespace talvenia::engine
