#pragma once
// LumoBinaryTextScript, the binary text-script stream (CRbtsStream).
// A growable buffer of message text lines: {u32 line count; lines}, each
// line {u32 byte length; bytes} of code page 932 text mixed with control
// codes below 32 (code 1 takes two operand bytes and stands for one
// character, 2 three and one character, 3 one and none, the others none).
// A mark remembers the end of the committed text; every append first cuts
// the stream back to it. Saved as chunk "RBTS". Main thread only.
#include <cstdint>
#include <memory>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

class CRbtsStream {
public:
    static constexpr std::uint32_t kDefaultLineLimit = 0x10000000;
    // The longest text one AppendText takes.
    static constexpr std::uint32_t kMaxTextBytes = 1024;
    // The largest used length a stored stream may have.
    static constexpr std::uint32_t kMaxStoredBytes = 16u << 20;
    static constexpr std::uint32_t kRoomStep = 256;

    explicit CRbtsStream(std::uint32_t lineLimit = kDefaultLineLimit) : lineLimit_(lineLimit) {}
    virtual ~CRbtsStream();
    CRbtsStream(const CRbtsStream&) = delete;
    CRbtsStream& operator=(const CRbtsStream&) = delete;

    // No lines and no mark; the buffer is kept.
    void Reset();
    void Release();
    // Resizes the buffer to exactly bytes (at least 4 and the used length).
    HRESULT Reserve(std::uint32_t bytes);
    // Room for extra more bytes, reserved in steps of kRoomStep.
    HRESULT MakeRoom(std::uint64_t extra);
    // record: {u32 length; bytes}. Without newLine the bytes continue the last line.
    // A length beyond the line limit is refused (E_INVALIDARG) before
    // anything is copied; a last line that grows beyond it keeps the bytes
    // and gives E_INVALIDARG.
    HRESULT AppendLine(const std::uint8_t* record, bool newLine);
    HRESULT NewLine();
    // A zero-terminated text of at most kMaxTextBytes, split at line feeds,
    // appended after the mark.
    HRESULT AppendText(const char* text);
    // count consecutive records after the mark, the first continuing the last line.
    HRESULT AppendLines(std::uint32_t count, const std::uint8_t* first);
    HRESULT SetMark();
    HRESULT RewindToMark();

    HRESULT Write(IRWFile* file) const;
    // Into an emptied stream.
    HRESULT Read(IRFile* file);

    // RbtsLineCharacters of the last line, 0 without lines.
    std::int32_t LastLineCharacters() const;

    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t UsedLength() const { return used_; }
    const std::uint8_t* Buffer() const { return buffer_.get(); }
    std::uint32_t LineCount() const;
    std::uint32_t MarkLineCount() const { return markCount_; }
    std::uint32_t MarkLineLength() const { return markLength_; }
    std::uint32_t LastLineOffset() const { return lastOffset_; }
    // The first line record, null without a buffer.
    const std::uint8_t* Lines() const { return buffer_ != nullptr ? buffer_.get() + 4 : nullptr; }
    // The record of line index (from 0), null beyond the lines.
    const std::uint8_t* Line(std::uint32_t index) const;

private:
    std::uint32_t LineLength(std::uint32_t offset) const;
    void SetLineLength(std::uint32_t offset, std::uint32_t length);
    HRESULT ReadBody(IRFile* file);
    std::uint32_t MeasureLines(std::uint32_t count) const;

    std::uint32_t capacity_ = 0;
    std::uint32_t used_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint32_t markCount_ = 0;
    std::uint32_t markLength_ = 0;
    std::uint32_t markOffset_ = 0;
    std::uint32_t lastOffset_ = 0;
    std::uint32_t lineLimit_;
};

// The characters of bytes [0, count) by the unit rules above; -1 when the
// last unit is cut off (a control code's operands or a lead byte's trail).
std::int32_t RbtsCountCharacters(const std::uint8_t* bytes, std::uint32_t count);
// The same for a line record {u32 length; bytes}.
std::int32_t RbtsLineCharacters(const std::uint8_t* record);

}  // namespace talvenia::lib
