#pragma once
// Lists of attribute runs of a page of message text, anchored at
// (paragraph, column) of the page: ruby, font changes, hyperlinks, hanging
// indents and default character colours. Each list keeps its entries in the
// order added, applies those at or after a position to a text field, and is
// saved as a tagged section with a CRC-16 over its header and one over each
// entry. Ruby, hyperlink, indent and colour entries carry a committed flag:
// only committed entries are saved, and all that is loaded is committed;
// font runs are always saved. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/TextCharaImage.h"
#include "lib/base/HResult.h"

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::engine {

class CTextField;

// The longest ruby text or hyperlink data a run carries.
constexpr std::uint32_t kTextRunDataLimit = 1024;

struct STextRubyEntry {
    std::uint16_t paragraph = 0, column = 0;
    std::uint32_t id = 0;
    std::uint16_t baseCount = 0;  // 0: a deletion (id 0: of all ruby)
    std::uint16_t flags = 0;
    std::string text;
    bool committed = false;
};

// What the script hands over; text is not terminated.
struct STextRubyRecord {
    std::uint16_t paragraph = 0, column = 0;
    std::uint32_t id = 0;
    std::uint16_t baseCount = 0, flags = 0;
    const char* text = nullptr;
    std::uint32_t textLength = 0;
};

struct STextFontEntry {
    std::uint32_t fontId = 0xFFFFFFFF;  // -1 keeps the font
    std::uint16_t paragraph = 0, column = 0;
    std::uint16_t count = 0;
    std::uint16_t sizeCode = 0xFFFF;
    std::uint32_t colourCode = 0xFF000000;
    std::uint32_t subColourCode = 0xFF000000;
};

struct STextHyperlinkEntry {
    std::uint32_t id = 0;
    std::uint16_t paragraph = 0, column = 0;
    std::uint16_t length = 0;
    std::uint32_t valueA = 0, valueB = 0;
    std::vector<std::uint8_t> data;
    bool committed = false;
};

struct STextHyperlinkRecord {
    std::uint32_t id = 0;
    std::uint16_t paragraph = 0, column = 0, length = 0;
    std::uint32_t valueA = 0, valueB = 0;
    const void* data = nullptr;
    std::uint32_t dataLength = 0;
};

struct STextIndentEntry {
    std::uint16_t paragraph = 0, count = 0;
    bool committed = false;
};

struct STextCharDefColorEntry {
    std::uint16_t paragraph = 0, column = 0;
    std::uint32_t colourIndex = 0;
    bool committed = false;
};

// What the size and colour codes of font runs resolve against.
struct STextFontRunContext {
    std::uint8_t level = 0;
    std::uint16_t defaultHeight = 0, baseHeight = 0;
    std::uint32_t defaultColour = 0, defaultDecoration = 0, baseColour = 0;
};

// Size codes: 1..7 the default height x 25, 50, 75, 100, 150, 200, 300 %;
// 0xFFFD the base font's height, 0xFFFE the default, 0xFFFF unchanged (*height 0).
HRESULT DecodeFontSize(std::uint16_t code, std::uint16_t defaultHeight, std::uint16_t baseHeight,
                       std::uint16_t* height);
// Codes 1..7 only; 0 for others.
std::uint16_t ScaleFontSize(std::uint16_t code, std::uint16_t height);
// Colour codes: top byte 0 the colour itself, 0xFF000000 unchanged (*changed
// false), 0xFF000001 the first default, 0xFF000002 the base font's colour.
HRESULT DecodeFontColour(std::uint32_t code, std::uint32_t firstDefault, std::uint32_t baseColour,
                         std::uint32_t* colour, bool* changed);

class CTextRubyInfoBuffer {
public:
    virtual ~CTextRubyInfoBuffer();
    void Clear() { entries_.clear(); }
    HRESULT AddRuby(const STextRubyRecord* record);
    HRESULT AddEntry(const STextRubyEntry& entry);
    HRESULT Apply(CTextField* field, std::uint16_t paragraph, std::uint16_t column,
                  std::uint32_t faceId, std::uint16_t height, std::uint16_t weight,
                  const STextCharStyle& style) const;
    void Offset(std::uint16_t paragraphs, std::uint16_t columns);
    void RemoveById(std::uint32_t id);
    HRESULT Merge(const CTextRubyInfoBuffer& other, std::uint16_t paragraphs,
                  std::uint16_t columns);
    HRESULT CopyFrom(const CTextRubyInfoBuffer& other);
    HRESULT Save(lib::IRWFile* file, std::uint32_t* written) const;
    HRESULT Load(lib::IRFile* file, std::uint32_t* read);
    std::uint32_t CountCommitted() const;
    void MarkAllCommitted();
    const std::vector<STextRubyEntry>& Entries() const { return entries_; }

private:
    std::vector<STextRubyEntry> entries_;
};

class CTextFontInfoBuffer {
public:
    virtual ~CTextFontInfoBuffer();
    void Clear() { entries_.clear(); }
    HRESULT Add(const STextFontEntry* entry);
    HRESULT Apply(CTextField* field, std::uint16_t paragraph, std::uint16_t column,
                  const STextFontRunContext& context) const;
    HRESULT Save(lib::IRWFile* file, std::uint32_t* written) const;
    HRESULT Load(lib::IRFile* file, std::uint32_t* read);
    const std::vector<STextFontEntry>& Entries() const { return entries_; }

private:
    std::vector<STextFontEntry> entries_;
};

class CTextHyperlinkInfoBuffer {
public:
    virtual ~CTextHyperlinkInfoBuffer();
    void Clear() { entries_.clear(); }
    HRESULT Add(const STextHyperlinkRecord* record);
    HRESULT AddEntry(const STextHyperlinkEntry& entry);
    HRESULT Apply(CTextField* field, std::uint16_t paragraph, std::uint16_t column) const;
    HRESULT Save(lib::IRWFile* file, std::uint32_t* written) const;
    HRESULT Load(lib::IRFile* file, std::uint32_t* read);
    std::uint32_t CountCommitted() const;
    void MarkAllCommitted();
    const std::vector<STextHyperlinkEntry>& Entries() const { return entries_; }

private:
    std::vector<STextHyperlinkEntry> entries_;
};

class CTextIndentInfoBuffer {
public:
    virtual ~CTextIndentInfoBuffer();
    void Clear() { entries_.clear(); }
    HRESULT Add(std::uint16_t paragraph, std::uint16_t count);
    // The count is compared as if it were the column.
    HRESULT Apply(CTextField* field, std::uint16_t paragraph, std::uint16_t column) const;
    HRESULT Save(lib::IRWFile* file, std::uint32_t* written) const;
    HRESULT Load(lib::IRFile* file, std::uint32_t* read);
    std::uint32_t CountCommitted() const;
    void MarkAllCommitted();
    const std::vector<STextIndentEntry>& Entries() const { return entries_; }

private:
    std::vector<STextIndentEntry> entries_;
};

class CTextCharDefColorInfoBuffer {
public:
    virtual ~CTextCharDefColorInfoBuffer();
    void Clear() { entries_.clear(); }
    HRESULT Add(std::uint16_t paragraph, std::uint16_t column, std::uint32_t colourIndex);
    HRESULT Apply(CTextField* field, std::uint16_t paragraph, std::uint16_t column) const;
    HRESULT Save(lib::IRWFile* file, std::uint32_t* written) const;
    HRESULT Load(lib::IRFile* file, std::uint32_t* read);
    std::uint32_t CountCommitted() const;
    void MarkAllCommitted();
    const std::vector<STextCharDefColorEntry>& Entries() const { return entries_; }

private:
    std::vector<STextCharDefColorEntry> entries_;
};

}  // namespace talvenia::engine
