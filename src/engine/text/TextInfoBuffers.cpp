/*
 * Keeps lists of formatting tied to places in a text (ruby, fonts, hyperlinks, indents, colour
 * changes), replays them into a CTextField and stores them as tagged sections guarded by CRCs.
 * Adding only appends an entry; Apply later walks the list in order and hands the field the
 * entries at or after a given place. Save and Load go through two shared templates that handle the
 * header, the CRCs and the errors, while lambdas of each buffer move the fields, which must be
 * read in the order they were written. Except for fonts, an entry is saved only once it is
 * committed, and Load commits what it has read.
 */
#include "engine/text/TextInfoBuffers.h"

#include <algorithm>
#include <cstring>

#include "engine/text/TextField.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// Fields through a running CRC; after the first failure nothing more moves.
class CSectionWriter {
public:
    explicit CSectionWriter(lib::IRWFile* file) : file_(file) {}
    // Low byte first, so 0x1234 goes out as 34 12; CSectionReader::U16 puts it together the same
    // way on any host.
    void U16(std::uint16_t v) {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        Bytes(b, 2);
    }
    void U32(std::uint32_t v) {
        std::uint8_t b[4];
        lib::WriteU32LE(b, v);
        Bytes(b, 4);
    }
    // Since a failure sticks in hr, the field lambdas can write without checking, and SaveSection
    // tests the result once at the end.
    void Bytes(const void* p, std::uint32_t n) {
        if (Succeeded(hr) && n != 0)
            hr = file_->WriteWithCrc(p, n, &crc_);
    }
    // Closes a unit: its CRC, high byte first; the next unit starts at 0.
    void EndUnit() {
        std::uint8_t b[2];
        lib::StoreBigEndian16(b, crc_);
        // Plain Write, not WriteWithCrc: the two CRC bytes must not change the value that they
        // store.
        if (Succeeded(hr))
            hr = file_->Write(b, 2);
        crc_ = 0;
    }
    HRESULT hr = S_OK;

private:
    // Borrowed and used unchecked; SaveSection rejects null before it makes a writer.
    lib::IRWFile* file_;
    std::uint16_t crc_ = 0;
};

// The counterpart of CSectionWriter with the same sticky error. After a failure the reads are
// skipped and the numbers come back as 0 from their cleared buffers, so a caller must look at hr
// before it believes a value.
class CSectionReader {
public:
    explicit CSectionReader(lib::IRFile* file) : file_(file) {}
    std::uint16_t U16() {
        std::uint8_t b[2] = {};
        Bytes(b, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t U32() {
        std::uint8_t b[4] = {};
        Bytes(b, 4);
        return lib::ReadU32LE(b);
    }
    void Bytes(void* p, std::uint32_t n) {
        if (Succeeded(hr) && n != 0)
            hr = file_->ReadWithCrc(p, n, &crc_);
    }
    // The stored CRC of a unit; false when the unit is damaged.
    bool EndUnit() {
        // The stored CRC is read through the running CRC as well. Stored high byte first, it
        // brings an undamaged unit's CRC to exactly 0, so no comparison with a separate value is
        // needed.
        std::uint8_t b[2] = {};
        Bytes(b, 2);
        const bool ok = crc_ == 0;
        crc_ = 0;
        return ok;
    }
    HRESULT hr = S_OK;

private:
    lib::IRFile* file_;
    std::uint16_t crc_ = 0;
};

HRESULT Position(lib::IRFile* file, std::uint64_t* at, std::uint32_t* wanted) {
    // The position is asked for only when the caller wants a byte count; otherwise *at keeps the 0
    // that the templates gave it.
    if (wanted == nullptr)
        return S_OK;
    return file->GetPosition(at);
}

// Writes one section: a header unit of tag and count, then one unit per entry that passes saved,
// each unit closed by its own 2-byte CRC. The header takes 4 + 4 + 2 = 10 bytes. Two font entries
// of 20 bytes add 2 * (20 + 2) = 44, so *written becomes 54. *written is set only on success.
template <class Entry, class Saved, class Fields>
HRESULT SaveSection(lib::IRWFile* file, const char* tag, const std::vector<Entry>& entries,
                    Saved saved, Fields fields, std::uint32_t* written) {
    if (file == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint64_t start = 0;
    HRESULT hr = Position(file, &start, written);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // Counted ahead because the count precedes the entries. It must use the same test as the loop
    // below, or LoadSection would expect a different number of units.
    const auto count =
        static_cast<std::uint32_t>(std::count_if(entries.begin(), entries.end(), saved));
    CSectionWriter w(file);
    w.Bytes(tag, 4);
    w.U32(count);
    w.EndUnit();
    for (const Entry& e : entries) {
        if (!saved(e))
            continue;
        fields(w, e);
        w.EndUnit();
    }
    if (Failed(w.hr))
        return lib::ReportFailedCall(SRCLOC, w.hr);
    std::uint64_t end = 0;
    hr = Position(file, &end, written);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (written != nullptr)
        *written = static_cast<std::uint32_t>(end - start);
    return S_OK;
}

// fields reads one entry (false: a length beyond the limit); add takes it in.
template <class Entry, class Fields, class Add>
HRESULT LoadSection(lib::IRFile* file, const char* tag, Fields fields, Add add,
                    std::uint32_t* read) {
    if (file == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint64_t start = 0;
    HRESULT hr = Position(file, &start, read);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    CSectionReader r(file);
    char stored[4] = {};
    r.Bytes(stored, 4);
    // The tag is tested before the count is read, so a section of another kind is refused after
    // its first four bytes. A failed read falls through to the hr test further down and is
    // reported with its own code.
    if (Succeeded(r.hr) && std::memcmp(stored, tag, 4) != 0)
        return lib::ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    const std::uint32_t count = r.U32();
    const bool headerOk = r.EndUnit();
    // The read error is tested before the CRC result, which means nothing when bytes are missing.
    // The count drives the loop below, so it is used only after the header's CRC has matched.
    if (Failed(r.hr))
        return lib::ReportFailedCall(SRCLOC, r.hr);
    if (!headerOk)
        return lib::ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry e;
        // False comes from a length above the limit. It has to be refused here, since the entry's
        // CRC is checked only after the whole entry has been read.
        if (!fields(r, &e))
            return lib::ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        const bool ok = r.EndUnit();
        if (Failed(r.hr))
            return lib::ReportFailedCall(SRCLOC, r.hr);
        if (!ok)
            return lib::ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        // An entry reaches the buffer only with a matching CRC. Those added before a later failure
        // are not taken out again.
        hr = add(e);
        if (Failed(hr))
            return hr;
    }
    std::uint64_t end = 0;
    hr = Position(file, &end, read);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (read != nullptr)
        *read = static_cast<std::uint32_t>(end - start);
    return S_OK;
}

// An entry lies before (paragraph, column) when its paragraph is smaller, or
// equal with a smaller second value.
bool Before(std::uint16_t p, std::uint16_t c, std::uint16_t paragraph, std::uint16_t column) {
    // An entry exactly at the given place is not before it, so Apply includes it. Against (2, 7),
    // the entry (2, 5) is before, while (2, 7) and (3, 0) are not.
    return p < paragraph || (p == paragraph && c < column);
}

template <class Entry>
std::uint32_t Committed(const std::vector<Entry>& entries) {
    return static_cast<std::uint32_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.committed; }));
}

template <class Entry>
void CommitAll(std::vector<Entry>& entries) {
    for (Entry& e : entries)
        e.committed = true;
}

// The filter of the sections whose entries have a committed flag; the font section passes its own
// filter, which takes everything.
constexpr auto kIfCommitted = [](const auto& e) { return e.committed; };

}  // namespace

// ---- font codes

std::uint16_t ScaleFontSize(std::uint16_t code, std::uint16_t height) {
    // Percentages for codes 1 to 7, looked up at code - 1. The division drops the fraction: height
    // 25 with code 3 gives 25 * 75 / 100 = 18. Results fit 16 bits for heights up to 21845, even
    // at 300 percent.
    static constexpr std::uint32_t kPercent[7] = {25, 50, 75, 100, 150, 200, 300};
    if (code < 1 || code > 7)
        return 0;
    return static_cast<std::uint16_t>(height * kPercent[code - 1] / 100);
}

// Turns a stored size code into a height: 1 to 7 scale the default height, and three codes at the
// top of the range pick the base height, the default height or 0. CTextFontInfoBuffer::Apply takes
// 0 as "leave the height alone". Other codes, such as 0 or 8, fail and leave *height untouched.
HRESULT DecodeFontSize(std::uint16_t code, std::uint16_t defaultHeight, std::uint16_t baseHeight,
                       std::uint16_t* height) {
    if (height == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (code >= 1 && code <= 7)
        *height = ScaleFontSize(code, defaultHeight);
    else if (code == 0xFFFD)
        *height = baseHeight;
    else if (code == 0xFFFE)
        *height = defaultHeight;
    else if (code == 0xFFFF)
        *height = 0;
    else
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

// A code with a zero top byte is the colour itself, so 0x00FF8000 comes back unchanged. 0xFF000000
// means no change: *changed turns false and *colour is not written. The next two codes choose one
// of the passed colours. On an unknown code *changed is already true, so the result must be tested
// first.
HRESULT DecodeFontColour(std::uint32_t code, std::uint32_t firstDefault, std::uint32_t baseColour,
                         std::uint32_t* colour, bool* changed) {
    if (colour == nullptr || changed == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    *changed = true;
    if ((code >> 24) == 0)
        *colour = code;
    else if (code == 0xFF000000)
        *changed = false;
    else if (code == 0xFF000001)
        *colour = firstDefault;
    else if (code == 0xFF000002)
        *colour = baseColour;
    else
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

// ---- ruby

CTextRubyInfoBuffer::~CTextRubyInfoBuffer() = default;

// Copies the record and its text into an entry, so the caller's text need not outlive the call.
HRESULT CTextRubyInfoBuffer::AddRuby(const STextRubyRecord* record) {
    if (record == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    STextRubyEntry e;
    e.paragraph = record->paragraph;
    e.column = record->column;
    e.id = record->id;
    e.baseCount = record->baseCount;
    e.flags = record->flags;
    // A base count of 0 makes a removal order rather than a ruby. It needs no text; its id tells
    // Merge what to remove.
    if (record->baseCount != 0) {
        if (record->text == nullptr || record->textLength == 0)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        e.text.assign(record->text, record->textLength);
    }
    return AddEntry(e);
}

// The common gate for AddRuby, Merge and Load: a ruby needs a text of 1 to kTextRunDataLimit
// bytes, and a removal order is stored with its text emptied. The committed flag is kept as it
// comes.
HRESULT CTextRubyInfoBuffer::AddEntry(const STextRubyEntry& entry) {
    if (entry.baseCount != 0 && (entry.text.empty() || entry.text.size() > kTextRunDataLimit))
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    entries_.push_back(entry);
    if (entry.baseCount == 0)
        entries_.back().text.clear();
    return S_OK;
}

// Adds the stored rubies to the field with one face, height, weight and style for all of them;
// removal orders are passed over. The first failure ends the walk, with no undoing of rubies the
// field has already taken.
HRESULT CTextRubyInfoBuffer::Apply(CTextField* field, std::uint16_t paragraph, std::uint16_t column,
                                   std::uint32_t faceId, std::uint16_t height, std::uint16_t weight,
                                   const STextCharStyle& style) const {
    if (field == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (const STextRubyEntry& e : entries_) {
        if (e.baseCount == 0 || Before(e.paragraph, e.column, paragraph, column))
            continue;
        // A text as long as Add and Load take is shown too.
        if (e.text.size() > kTextRunDataLimit)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        const std::string text = e.text;  // terminated copy
        STextRubyInfo info;
        info.paragraph = e.paragraph;
        info.column = e.column;
        info.count = e.baseCount;
        // The extra bit is set only in what the field receives. The entry keeps its own flags, and
        // Save writes those.
        info.flags = e.flags | 0x10u;
        // Points into the local copy, which lives until the end of this pass of the loop.
        info.text = text.c_str();
        info.faceId = faceId;
        info.height = height;
        info.weight = weight;
        info.style = style;
        const HRESULT hr = field->AddRuby(&info);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// Moves the rubies for a text placed after other text. Only paragraph 0 continues an existing
// line, so only its columns shift: with Offset(3, 10), (0, 4) becomes (3, 14) and (2, 4) becomes
// (5, 4).
void CTextRubyInfoBuffer::Offset(std::uint16_t paragraphs, std::uint16_t columns) {
    for (STextRubyEntry& e : entries_) {
        if (e.baseCount == 0)
            continue;
        // Tested before the paragraph is moved below; afterwards the first paragraph could no
        // longer be told by its 0.
        if (e.paragraph == 0)
            e.column = static_cast<std::uint16_t>(e.column + columns);
        e.paragraph = static_cast<std::uint16_t>(e.paragraph + paragraphs);
    }
}

// Takes out rubies but leaves removal orders with the same id in the list. Id 0 does nothing here,
// while in a removal order it stands for everything.
void CTextRubyInfoBuffer::RemoveById(std::uint32_t id) {
    if (id == 0)
        return;
    std::erase_if(entries_,
                  [id](const STextRubyEntry& e) { return e.id == id && e.baseCount != 0; });
}

// Takes over another buffer's entries in two passes: first its removal orders act on what is
// already here, then all its entries are appended with their places shifted as in Offset. Removal
// orders therefore never touch entries arriving in the same merge.
HRESULT CTextRubyInfoBuffer::Merge(const CTextRubyInfoBuffer& other, std::uint16_t paragraphs,
                                   std::uint16_t columns) {
    // Appending to the vector being walked would invalidate the loop's iterators, so a merge with
    // itself is refused.
    if (&other == this)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (const STextRubyEntry& d : other.entries_) {
        if (d.baseCount != 0)
            continue;
        // Id 0 empties the whole list, after which further removal orders have nothing left to act
        // on.
        if (d.id == 0) {
            Clear();
            break;
        }
        std::erase_if(entries_, [&d](const STextRubyEntry& e) { return e.id == d.id; });
    }
    // Walks copies, so other stays as it was. Removal orders are appended too, and so pass on when
    // this buffer is itself merged into another.
    for (STextRubyEntry e : other.entries_) {
        // Merged entries start uncommitted, and Save leaves them out until MarkAllCommitted is
        // called.
        e.committed = false;
        if (e.paragraph == 0)
            e.column = static_cast<std::uint16_t>(e.column + columns);
        e.paragraph = static_cast<std::uint16_t>(e.paragraph + paragraphs);
        const HRESULT hr = AddEntry(e);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CTextRubyInfoBuffer::CopyFrom(const CTextRubyInfoBuffer& other) {
    if (&other == this)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Unlike Merge, this replaces the list and keeps places and committed flags as they are.
    entries_ = other.entries_;
    return S_OK;
}

HRESULT CTextRubyInfoBuffer::Save(lib::IRWFile* file, std::uint32_t* written) const {
    return SaveSection(
        file, "RUBY", entries_, kIfCommitted,
        [](CSectionWriter& w, const STextRubyEntry& e) {
            w.U16(e.paragraph);
            w.U16(e.column);
            w.U16(e.baseCount);
            w.U16(e.flags);
            w.U32(e.id);
            const auto length = static_cast<std::uint32_t>(e.baseCount != 0 ? e.text.size() : 0);
            w.U32(length);
            w.Bytes(e.text.data(), length);
        },
        written);
}

// Clears the list before the file is tested, so a failed load does not keep the earlier entries. A
// ruby with base characters but an empty text can pass its CRC and still be refused by AddEntry
// with E_INVALIDARG.
HRESULT CTextRubyInfoBuffer::Load(lib::IRFile* file, std::uint32_t* read) {
    Clear();
    const HRESULT hr = LoadSection<STextRubyEntry>(
        file, "RUBY",
        [](CSectionReader& r, STextRubyEntry* e) {
            e->paragraph = r.U16();
            e->column = r.U16();
            e->baseCount = r.U16();
            e->flags = r.U16();
            e->id = r.U32();
            const std::uint32_t length = r.U32();
            // Checked before the resize, so that a damaged length cannot ask for a huge
            // allocation.
            if (Succeeded(r.hr) && length > kTextRunDataLimit)
                return false;
            e->text.resize(Succeeded(r.hr) ? length : 0);
            r.Bytes(e->text.data(), static_cast<std::uint32_t>(e->text.size()));
            return true;
        },
        [this](const STextRubyEntry& e) { return AddEntry(e); }, read);
    // The flag is not stored in the file, so it is set here. This also runs after a failure, for
    // the entries read before it.
    MarkAllCommitted();
    return hr;
}

// Equals the entry count that Save would put in the section header now.
std::uint32_t CTextRubyInfoBuffer::CountCommitted() const {
    return Committed(entries_);
}

void CTextRubyInfoBuffer::MarkAllCommitted() {
    CommitAll(entries_);
}

// ---- font

CTextFontInfoBuffer::~CTextFontInfoBuffer() = default;

// Stores the codes unchecked; a bad size or colour code shows up only when Apply decodes it.
HRESULT CTextFontInfoBuffer::Add(const STextFontEntry* entry) {
    if (entry == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    entries_.push_back(*entry);
    return S_OK;
}

// Turns each entry into one attribute change whose mask names just the parts the entry sets,
// leaving the others to the field.
HRESULT CTextFontInfoBuffer::Apply(CTextField* field, std::uint16_t paragraph, std::uint16_t column,
                                   const STextFontRunContext& context) const {
    if (field == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (const STextFontEntry& e : entries_) {
        if (Before(e.paragraph, e.column, paragraph, column))
            continue;
        STextCharAttr attr;
        attr.paragraph = e.paragraph;
        attr.column = e.column;
        attr.count = e.count;
        // All bits set means that the entry keeps the current face.
        if (e.fontId != 0xFFFFFFFF) {
            attr.faceId = e.fontId;
            attr.mask |= textattr::kFace;
        }
        std::uint16_t height = 0;
        bool colour = false;
        bool subColour = false;
        // All three codes are decoded before the field is called, so an entry with a bad code
        // changes nothing, though earlier entries have been applied. The two colours differ in
        // what 0xFF000001 yields: defaultColour for the first, defaultDecoration for the second.
        if (Failed(
                DecodeFontSize(e.sizeCode, context.defaultHeight, context.baseHeight, &height)) ||
            Failed(DecodeFontColour(e.colourCode, context.defaultColour, context.baseColour,
                                    &attr.style.colour, &colour)) ||
            Failed(DecodeFontColour(e.subColourCode, context.defaultDecoration, context.baseColour,
                                    &attr.style.shadowColour, &subColour)))
            return E_FAIL;  // reported by the decoder
        // The level goes along with the height: an entry that leaves the size alone leaves the
        // level alone too.
        if (height != 0) {
            attr.height = height;
            attr.style.level = context.level;
            attr.mask |= textattr::kHeight | textattr::kLevel;
        }
        if (colour)
            attr.mask |= textattr::kColour;
        if (subColour)
            attr.mask |= textattr::kShadowColour;
        const HRESULT hr = field->ApplyCharAttributes(&attr);
        if (Failed(hr)) {
            // The field's own code goes to the report only; the caller gets a plain E_FAIL.
            lib::ReportHResultError(SRCLOC, hr);
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT CTextFontInfoBuffer::Save(lib::IRWFile* file, std::uint32_t* written) const {
    // Font entries have no commit step, so each one is written and Load has nothing to mark
    // afterwards.
    return SaveSection(
        file, "FONT", entries_, [](const STextFontEntry&) { return true; },
        [](CSectionWriter& w, const STextFontEntry& e) {
            w.U32(e.fontId);
            w.U16(e.paragraph);
            w.U16(e.column);
            w.U16(e.count);
            w.U16(e.sizeCode);
            w.U32(e.colourCode);
            w.U32(e.subColourCode);
        },
        written);
}

HRESULT CTextFontInfoBuffer::Load(lib::IRFile* file, std::uint32_t* read) {
    Clear();
    return LoadSection<STextFontEntry>(
        file, "FONT",
        [](CSectionReader& r, STextFontEntry* e) {
            e->fontId = r.U32();
            e->paragraph = r.U16();
            e->column = r.U16();
            e->count = r.U16();
            e->sizeCode = r.U16();
            e->colourCode = r.U32();
            e->subColourCode = r.U32();
            return true;
        },
        [this](const STextFontEntry& e) { return Add(&e); }, read);
}

// ---- hyperlinks

CTextHyperlinkInfoBuffer::~CTextHyperlinkInfoBuffer() = default;

// Copies the record's data as raw bytes. length is the link's extent in the text, dataLength the
// size of its data. A link without data is accepted, unlike a ruby without text.
HRESULT CTextHyperlinkInfoBuffer::Add(const STextHyperlinkRecord* record) {
    if (record == nullptr || (record->dataLength != 0 && record->data == nullptr))
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    STextHyperlinkEntry e;
    e.id = record->id;
    e.paragraph = record->paragraph;
    e.column = record->column;
    e.length = record->length;
    e.valueA = record->valueA;
    e.valueB = record->valueB;
    const auto* data = static_cast<const std::uint8_t*>(record->data);
    if (record->dataLength != 0)
        e.data.assign(data, data + record->dataLength);
    return AddEntry(e);
}

HRESULT CTextHyperlinkInfoBuffer::AddEntry(const STextHyperlinkEntry& entry) {
    if (entry.data.size() > kTextRunDataLimit)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    entries_.push_back(entry);
    return S_OK;
}

// Adds the links at or after the given place to the field, stopping at the first failure.
HRESULT CTextHyperlinkInfoBuffer::Apply(CTextField* field, std::uint16_t paragraph,
                                        std::uint16_t column) const {
    if (field == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (const STextHyperlinkEntry& e : entries_) {
        if (Before(e.paragraph, e.column, paragraph, column))
            continue;
        STextLinkInfo link;
        link.paragraph = e.paragraph;
        link.column = e.column;
        link.count = e.length;
        // A pointer into entries_, not a copy: it is good only until the list is next changed or
        // destroyed.
        link.entry = &e;
        const HRESULT hr = field->AddLink(&link);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CTextHyperlinkInfoBuffer::Save(lib::IRWFile* file, std::uint32_t* written) const {
    return SaveSection(
        file, "HYLK", entries_, kIfCommitted,
        [](CSectionWriter& w, const STextHyperlinkEntry& e) {
            // The fixed fields take 22 bytes, so a link with 5 bytes of data fills 22 + 5 + 2 = 29
            // bytes with its CRC.
            w.U32(e.id);
            w.U16(e.paragraph);
            w.U16(e.column);
            w.U16(e.length);
            w.U32(e.valueA);
            w.U32(e.valueB);
            w.U32(static_cast<std::uint32_t>(e.data.size()));
            w.Bytes(e.data.data(), static_cast<std::uint32_t>(e.data.size()));
        },
        written);
}

HRESULT CTextHyperlinkInfoBuffer::Load(lib::IRFile* file, std::uint32_t* read) {
    Clear();
    const HRESULT hr = LoadSection<STextHyperlinkEntry>(
        file, "HYLK",
        [](CSectionReader& r, STextHyperlinkEntry* e) {
            e->id = r.U32();
            e->paragraph = r.U16();
            e->column = r.U16();
            e->length = r.U16();
            e->valueA = r.U32();
            e->valueB = r.U32();
            const std::uint32_t length = r.U32();
            // The same limit as in AddEntry, so a length that gets past this point is not refused
            // there.
            if (Succeeded(r.hr) && length > kTextRunDataLimit)
                return false;
            e->data.resize(Succeeded(r.hr) ? length : 0);
            r.Bytes(e->data.data(), static_cast<std::uint32_t>(e->data.size()));
            return true;
        },
        [this](const STextHyperlinkEntry& e) { return AddEntry(e); }, read);
    MarkAllCommitted();
    return hr;
}

std::uint32_t CTextHyperlinkInfoBuffer::CountCommitted() const {
    return Committed(entries_);
}

void CTextHyperlinkInfoBuffer::MarkAllCommitted() {
    CommitAll(entries_);
}

// ---- indents

CTextIndentInfoBuffer::~CTextIndentInfoBuffer() = default;

// Appends without looking for an earlier entry of the same paragraph; Apply then calls SetIndent
// for both, the later one last.
HRESULT CTextIndentInfoBuffer::Add(std::uint16_t paragraph, std::uint16_t count) {
    entries_.push_back({paragraph, count, false});
    return S_OK;
}

HRESULT CTextIndentInfoBuffer::Apply(CTextField* field, std::uint16_t paragraph,
                                     std::uint16_t column) const {
    if (field == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (const STextIndentEntry& e : entries_) {
        // The count stands where the other buffers compare a column. From (2, 4), the entry (2, 3)
        // is skipped, while (2, 4) and (3, 0) are applied.
        if (Before(e.paragraph, e.count, paragraph, column))
            continue;
        const HRESULT hr = field->SetIndent(e.paragraph, e.count);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CTextIndentInfoBuffer::Save(lib::IRWFile* file, std::uint32_t* written) const {
    return SaveSection(
        file, "INDT", entries_, kIfCommitted,
        [](CSectionWriter& w, const STextIndentEntry& e) {
            w.U16(e.paragraph);
            w.U16(e.count);
        },
        written);
}

HRESULT CTextIndentInfoBuffer::Load(lib::IRFile* file, std::uint32_t* read) {
    Clear();
    const HRESULT hr = LoadSection<STextIndentEntry>(
        file, "INDT",
        [](CSectionReader& r, STextIndentEntry* e) {
            e->paragraph = r.U16();
            e->count = r.U16();
            return true;
        },
        [this](const STextIndentEntry& e) { return Add(e.paragraph, e.count); }, read);
    // Needed because Add stores entries as uncommitted; without it the next Save would write an
    // empty section.
    MarkAllCommitted();
    return hr;
}

std::uint32_t CTextIndentInfoBuffer::CountCommitted() const {
    return Committed(entries_);
}

void CTextIndentInfoBuffer::MarkAllCommitted() {
    CommitAll(entries_);
}

// ---- default colours

CTextCharDefColorInfoBuffer::~CTextCharDefColorInfoBuffer() = default;

// Entries stay in the order of the calls, which is also the order in which Apply passes them on;
// nothing is sorted or merged.
HRESULT CTextCharDefColorInfoBuffer::Add(std::uint16_t paragraph, std::uint16_t column,
                                         std::uint32_t colourIndex) {
    entries_.push_back({paragraph, column, colourIndex, false});
    return S_OK;
}

HRESULT CTextCharDefColorInfoBuffer::Apply(CTextField* field, std::uint16_t paragraph,
                                           std::uint16_t column) const {
    if (field == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (const STextCharDefColorEntry& e : entries_) {
        if (Before(e.paragraph, e.column, paragraph, column))
            continue;
        // The index is handed on as stored, with no range check on this side.
        const HRESULT hr = field->AddColorChange(e.paragraph, e.column, e.colourIndex);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CTextCharDefColorInfoBuffer::Save(lib::IRWFile* file, std::uint32_t* written) const {
    // The tag ends in a small l, and LoadSection compares tags byte for byte, so Save and Load
    // must spell it alike.
    return SaveSection(
        file, "CDCl", entries_, kIfCommitted,
        [](CSectionWriter& w, const STextCharDefColorEntry& e) {
            w.U16(e.paragraph);
            w.U16(e.column);
            w.U32(e.colourIndex);
        },
        written);
}

HRESULT CTextCharDefColorInfoBuffer::Load(lib::IRFile* file, std::uint32_t* read) {
    Clear();
    const HRESULT hr = LoadSection<STextCharDefColorEntry>(
        file, "CDCl",
        [](CSectionReader& r, STextCharDefColorEntry* e) {
            e->paragraph = r.U16();
            e->column = r.U16();
            e->colourIndex = r.U32();
            return true;
        },
        [this](const STextCharDefColorEntry& e) {
            return Add(e.paragraph, e.column, e.colourIndex);
        },
        read);
    MarkAllCommitted();
    return hr;
}

std::uint32_t CTextCharDefColorInfoBuffer::CountCommitted() const {
    return Committed(entries_);
}

// Call this once the entries added or merged so far should be part of the next Save; later
// additions start uncommitted again.
void CTextCharDefColorInfoBuffer::MarkAllCommitted() {
    CommitAll(entries_);
}

}  // namespace talvenia::engine
