#pragma once
// The text history of the backlog: the messages the story has shown, line
// by line, each line at most the line width in bytes, the oldest first and
// never starting inside a message. A local save keeps the lines up to the
// last finished message:
//   "TREC": tag, saved serial u16, saved message size u32, line count u32,
//     CRC over the 14 bytes
//   per line "TLIN": tag, voice number u32, reserved i32, kind u16, message
//     serial u16, font face u32, text length u32 (0..1024), CRC; the text
//     (code page 932, no terminator), its own CRC; then the line's ruby
//     list as a "RUBY" chunk
// Integers little-endian, CRC-16 high byte first, every run from 0.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

constexpr std::uint32_t kHistoryTextMax = 1024;
constexpr std::uint16_t kHistoryFirstLine = 1;
constexpr std::uint16_t kHistoryFollowingLine = 0;
constexpr std::uint16_t kHistoryBlankLine = 2;

// What the history needs of the text code's ruby list: the annotations'
// line and column, a copy of one annotation moved to another place, and the
// list's own "RUBY" chunk.
class IHistoryRubyList {
public:
    virtual ~IHistoryRubyList() = default;
    virtual std::uint32_t GetCount() const = 0;
    virtual std::uint32_t GetLine(std::uint32_t i) const = 0;
    virtual std::uint32_t GetColumn(std::uint32_t i) const = 0;
    // Appends annotation i of from at the given line and column.
    virtual HRESULT AddMoved(const IHistoryRubyList& from, std::uint32_t i, std::uint32_t line,
                             std::uint32_t column) = 0;
    virtual HRESULT WriteSave(IRWFile* file) const = 0;
    virtual HRESULT ReadSave(IRFile* file) = 0;
};
// Makes the ruby list of each history line (the text code installs it).
using HistoryRubyFactory = std::function<std::unique_ptr<IHistoryRubyList>()>;
void SetHistoryRubyFactory(HistoryRubyFactory factory);

// The text with the marks "●●●" and "■■■" replaced by the global save's
// two names (not padded); the text is walked by characters.
std::string MaskText(const char* text, std::size_t length);

class CTextLine {
public:
    CTextLine();
    virtual ~CTextLine() = default;

    // More than 1024 bytes: E_INVALIDARG. The text goes through MaskText;
    // the annotations of ruby whose line minus firstLine is index are copied
    // with line 0 (and, on the first line, the column less firstColumn).
    HRESULT Set(const char* text, std::size_t length, std::uint32_t voice, std::uint32_t face,
                std::uint16_t kind, std::uint16_t serial, const IHistoryRubyList* ruby,
                std::uint32_t index, std::uint32_t firstLine, std::uint32_t firstColumn);
    HRESULT WriteSave(IRWFile* file) const;
    HRESULT ReadSave(IRFile* file);

    const std::string& GetText() const { return text_; }
    std::uint32_t GetVoice() const { return voice_; }
    std::uint16_t GetKind() const { return kind_; }
    std::uint16_t GetSerial() const { return serial_; }
    std::uint32_t GetFace() const { return face_; }
    const IHistoryRubyList* GetRuby() const { return ruby_.get(); }

private:
    std::uint32_t voice_ = 0;
    std::int32_t reserved_ = -1;
    std::uint16_t kind_ = 0;
    std::uint16_t serial_ = 0;
    std::uint32_t face_ = 0;
    std::string text_;
    std::unique_ptr<IHistoryRubyList> ruby_;
};

class CTextRecord {
public:
    CTextRecord();
    virtual ~CTextRecord() = default;

    // Below 4 counts as 4; the oldest lines beyond it go.
    void SetCapacity(std::uint32_t capacity);
    // 0 is refused.
    HRESULT SetLineWidth(std::uint32_t width);
    // No target: one blank line; a target t: t less the last message's size.
    HRESULT AddBlankLines();
    HRESULT AddBlankLines(std::uint32_t target);
    // One message of lineCount lines; faces of -1 are face 2.
    HRESULT AddMessage(const char* const* lines, std::uint32_t lineCount, std::uint32_t voice,
                       std::uint32_t speaker, std::int32_t textFace, std::int32_t nameFace,
                       bool hasNameLine, const IHistoryRubyList* ruby, std::uint32_t firstLine,
                       std::uint32_t firstColumn);
    // What a save holds from now on.
    void MarkSavePoint();
    void Clear();
    const CTextLine* GetLine(std::uint32_t i) const;
    std::uint32_t GetLineCount() const { return static_cast<std::uint32_t>(lines_.size()); }
    std::uint16_t GetSerial() const { return serial_; }
    std::uint32_t GetUnsavedCount() const { return unsaved_; }

    HRESULT WriteSave(IRWFile* file) const;
    HRESULT ReadSave(IRFile* file);

private:
    HRESULT Append(std::unique_ptr<CTextLine> line);
    void TrimToMessageStart();
    void Counted(std::uint32_t appended);

    std::deque<std::unique_ptr<CTextLine>> lines_;
    std::uint32_t capacity_ = 4;
    std::uint32_t width_ = 0xFFFFFFFF;
    std::uint16_t serial_ = 1;
    std::uint32_t lastSize_ = 0;
    std::uint32_t unsaved_ = 0;
    std::uint16_t savedSerial_ = 1;
    std::uint32_t savedSize_ = 0;
};

CTextRecord& TextHistory();

}  // namespace talvenia::engine
