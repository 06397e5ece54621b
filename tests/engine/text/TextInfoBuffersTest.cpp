/*
 * Checks the run buffers kept for a text: their section files, their size and colour codes, their
 * list edits and their effect on a live CTextField. TextRunFiles sends bytes through a temporary
 * file, so Load and Save are compared with sections that the fixtures build independently.
 * TextRunApply sets up a two-paragraph field, applies runs to it and reads back the characters'
 * colours. Entries start uncommitted, and ruby, link, indent and colour entries reach a file only
 * once committed, while a ruby entry with base count 0 acts as a deletion.
 */
#include "engine/text/TextInfoBuffers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FixedGlyphScene.h"
#include "engine/text/TextField.h"
#include "fixtures/Bytes.h"
#include "fixtures/MessageTextWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;

class TextRunFiles : public ::testing::Test {
protected:
    // Loads bytes with load, then saves with save; the saved bytes.
    template <class Buffer>
    HRESULT Load(Buffer& b, const Bytes& bytes) {
        // The file is rewritten for each call, so one test can feed several damaged sections
        // through the same path.
        fixtures::WriteFileBytes(path_, bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(path_.c_str(), true, false, false), S_OK);
        std::uint32_t read = 0;
        const HRESULT hr = b.Load(&file, &read);
        // The byte count is compared only on success, since a refused section may stop anywhere
        // before its end.
        if (hr == S_OK) {
            EXPECT_EQ(read, bytes.size());
        }
        return hr;
    }
    template <class Buffer>
    Bytes Save(const Buffer& b) {
        // The inner block ends the CRWFile's life before the path is read back; without it
        // ReadFileBytes would run while the file is still open for writing.
        std::uint32_t written = 0;
        {
            CRWFile file;
            EXPECT_EQ(file.Open(path_.c_str(), true, true, true), S_OK);
            EXPECT_EQ(b.Save(&file, &written), S_OK);
        }
        Bytes bytes = fixtures::ReadFileBytes(path_);
        EXPECT_EQ(written, bytes.size());
        return bytes;
    }
    // Uses a fresh buffer for each section and demands the same bytes back, so a field that Load
    // drops or Save reorders fails here even when the entry count is right.
    template <class Buffer>
    void RoundTrip(const Bytes& bytes, std::size_t entries) {
        Buffer b;
        ASSERT_EQ(Load(b, bytes), S_OK);
        EXPECT_EQ(b.Entries().size(), entries);
        EXPECT_EQ(Save(b), bytes);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    // Initialised from dir_, which therefore has to be declared before it.
    std::string path_ = dir_.File("runs.bin");
};

TEST_F(TextRunFiles, EverySectionRoundTripsThroughTheWriter) {
    RoundTrip<CTextRubyInfoBuffer>(
        fixtures::RubySection({{1, 2, 3, 1, 7, "abc", {}}, {0, 0, 0, 0, 9, "", {}}}), 2);
    RoundTrip<CTextFontInfoBuffer>(
        fixtures::FontSection({{5, 1, 2, 3, 4, 0x0000FF, 0xFF000001}, {}}), 2);
    RoundTrip<CTextHyperlinkInfoBuffer>(
        fixtures::LinkSection({{3, 1, 0, 4, 10, 20, "data", {}}, {4, 2, 2, 1, 0, 0, "", {}}}), 2);
    RoundTrip<CTextIndentInfoBuffer>(fixtures::IndentSection({{0, 1}, {2, 3}}), 2);
    RoundTrip<CTextCharDefColorInfoBuffer>(fixtures::ColourSection({{1, 4, 7}}), 1);
    // A section without entries is valid input: it loads with S_OK and is written back unchanged.
    RoundTrip<CTextRubyInfoBuffer>(fixtures::RubySection({}), 0);
}

TEST_F(TextRunFiles, OnlyCommittedEntriesAreSavedExceptFontRuns) {
    CTextRubyInfoBuffer ruby;
    const STextRubyRecord r{0, 0, 1, 1, 0, "x", 1};
    ASSERT_EQ(ruby.AddRuby(&r), S_OK);
    EXPECT_EQ(Save(ruby), fixtures::RubySection({})) << "tag, count 0 and the header CRC";
    CTextHyperlinkInfoBuffer links;
    const STextHyperlinkRecord l{1, 0, 0, 1, 0, 0, "d", 1};
    ASSERT_EQ(links.Add(&l), S_OK);
    EXPECT_EQ(Save(links), fixtures::LinkSection({}));
    CTextIndentInfoBuffer indents;
    ASSERT_EQ(indents.Add(1, 1), S_OK);
    EXPECT_EQ(Save(indents), fixtures::IndentSection({}));
    CTextCharDefColorInfoBuffer colours;
    ASSERT_EQ(colours.Add(1, 1, 1), S_OK);
    EXPECT_EQ(Save(colours), fixtures::ColourSection({}));
    ASSERT_EQ(indents.Add(2, 2), S_OK);
    // Marks both indent entries, the one added before the first save and the one just added, so
    // the same buffer that saved nothing now saves two.
    indents.MarkAllCommitted();
    EXPECT_EQ(indents.CountCommitted(), 2u);
    EXPECT_EQ(Save(indents), fixtures::IndentSection({{1, 1}, {2, 2}}));

    CTextFontInfoBuffer fonts;
    STextFontEntry f;
    f.count = 1;
    ASSERT_EQ(fonts.Add(&f), S_OK);
    // The font run was never marked committed and is written all the same.
    EXPECT_EQ(Save(fonts), fixtures::FontSection({{}}));
}

TEST_F(TextRunFiles, DamagedSectionsAreRefused) {
    // The limit for ruby text and link data is 1024 bytes, so 1025 is the smallest length that
    // must be refused.
    fixtures::RubyRun longRuby{0, 0, 1, 0, 1, std::string(1025, 'r'), {}};
    fixtures::LinkRun longLink{1, 0, 0, 1, 0, 0, std::string(1025, 'd'), {}};
    // Here the text is one byte and only the last field says 1025, so the refusal has to come from
    // the length in the record and not from the amount of data.
    fixtures::RubyRun stated{0, 0, 1, 0, 1, "r", 1025};
    fixtures::SectionOverrides badCrc;
    // Entry numbers count from 0: entry 0 is read and kept, entry 1 fails, which leaves the one
    // entry expected below.
    badCrc.badCrcEntry = 1;
    fixtures::SectionOverrides badHeader;
    badHeader.headerCrc = 0x1234;
    CTextRubyInfoBuffer ruby;
    EXPECT_EQ(Load(ruby, fixtures::RubySection({longRuby})), HR_DAMAGED_DATA);
    EXPECT_EQ(Load(ruby, fixtures::RubySection({stated})), HR_DAMAGED_DATA);
    CTextHyperlinkInfoBuffer links;
    EXPECT_EQ(Load(links, fixtures::LinkSection({longLink})), HR_DAMAGED_DATA);
    EXPECT_EQ(Load(ruby, fixtures::RubySection({{0, 0, 1, 0, 1, "a", {}}, {0, 1, 1, 0, 2, "b", {}}},
                                               badCrc)),
              HR_DAMAGED_DATA);
    EXPECT_EQ(ruby.Entries().size(), 1u) << "entries before the damage stay";
    EXPECT_EQ(Load(ruby, fixtures::RubySection({}, badHeader)), HR_DAMAGED_DATA);

    // Another section's bytes, and a buffer that held entries before.
    CTextIndentInfoBuffer indents;
    ASSERT_EQ(indents.Add(1, 1), S_OK);
    EXPECT_EQ(Load(indents, fixtures::ColourSection({{1, 1, 1}})), HR_DAMAGED_DATA);
    // Load drops the old entries even when it then refuses the section, so a caller can't fall
    // back on the earlier contents after a failure.
    EXPECT_TRUE(indents.Entries().empty());

    Bytes cut = fixtures::IndentSection({{1, 1}});
    // One missing byte gives HR_HANDLE_EOF instead of HR_DAMAGED_DATA, so callers can tell a short
    // file from a wrong one.
    cut.resize(cut.size() - 1);
    EXPECT_EQ(Load(indents, cut), HR_HANDLE_EOF);

    // Exactly 1024 bytes pass, so the limit is inclusive. The buffers also show that they can be
    // loaded again after a refusal.
    longRuby.text.resize(1024);
    longLink.data.resize(1024);
    EXPECT_EQ(Load(ruby, fixtures::RubySection({longRuby})), S_OK);
    EXPECT_EQ(Load(links, fixtures::LinkSection({longLink})), S_OK);
}

TEST(TextRunCodes, SizeAndColourCodes) {
    fixtures::ReportCapture capture;
    struct Size {
        std::uint16_t code;
        HRESULT hr;
        std::uint16_t height;
    };
    // Called with 24 and 30 as the two heights: 0xFFFE yields the first, 0xFFFD the second, and
    // 0xFFFF succeeds with 0. Small codes pick fixed heights, such as 1 for 6 and 7 for 72. The
    // failing codes 0, 8 and 0xFFFC lie just outside the accepted ones.
    const Size sizes[] = {{4, S_OK, 24},      {1, S_OK, 6},       {7, S_OK, 72},     {5, S_OK, 36},
                          {0xFFFD, S_OK, 30}, {0xFFFE, S_OK, 24}, {0xFFFF, S_OK, 0}, {0, E_FAIL, 0},
                          {8, E_FAIL, 0},     {0xFFFC, E_FAIL, 0}};
    for (const Size& s : sizes) {
        std::uint16_t height = 0;
        EXPECT_EQ(DecodeFontSize(s.code, 24, 30, &height), s.hr) << s.code;
        if (s.hr == S_OK) {
            EXPECT_EQ(height, s.height) << s.code;
        }
    }
    struct Colour {
        std::uint32_t code;
        HRESULT hr;
        bool changed;
        std::uint32_t colour;
    };
    // With a top byte of 0 the code is the colour itself. 0xFF000000 succeeds but reports no
    // change, 0xFF000001 and 0xFF000002 select the first and second colour passed in, and the next
    // code up, or another top byte such as 0x01, fails.
    const Colour colours[] = {
        {0x00123456, S_OK, true, 0x00123456}, {0xFF000000, S_OK, false, 0},
        {0xFF000001, S_OK, true, 0x111111},   {0xFF000002, S_OK, true, 0x222222},
        {0xFF000003, E_FAIL, true, 0},        {0x01000000, E_FAIL, true, 0}};
    for (const Colour& c : colours) {
        std::uint32_t colour = 0;
        // Starts as true so that the false expected for 0xFF000000 must have been written by the
        // decoder.
        bool changed = true;
        EXPECT_EQ(DecodeFontColour(c.code, 0x111111, 0x222222, &colour, &changed), c.hr) << c.code;
        if (c.hr == S_OK) {
            EXPECT_EQ(changed, c.changed) << c.code;
            EXPECT_EQ(colour, c.colour) << c.code;
        }
    }
}

// A count of 0 builds a deletion: it has no text, and its id names the entry to remove.
STextRubyEntry Ruby(std::uint16_t paragraph, std::uint16_t column, std::uint32_t id,
                    std::uint16_t count = 1) {
    STextRubyEntry e;
    e.paragraph = paragraph;
    e.column = column;
    e.id = id;
    e.baseCount = count;
    e.text = count != 0 ? "r" : "";
    return e;
}

TEST(TextRubyRuns, OffsetMergeRemoveAndCopy) {
    fixtures::ReportCapture capture;
    CTextRubyInfoBuffer a;
    ASSERT_EQ(a.AddEntry(Ruby(0, 2, 1)), S_OK);
    ASSERT_EQ(a.AddEntry(Ruby(1, 2, 2)), S_OK);
    ASSERT_EQ(a.AddEntry(Ruby(0, 2, 3, 0)), S_OK);
    // Paragraphs move by 3 throughout, but columns move by 10 only in paragraph 0, the one that
    // continues an existing line: (0, 2) becomes (3, 12) and (1, 2) becomes (4, 2).
    a.Offset(3, 10);
    EXPECT_EQ(a.Entries()[0].paragraph, 3);
    EXPECT_EQ(a.Entries()[0].column, 12) << "paragraph 0 moves by the column offset too";
    EXPECT_EQ(a.Entries()[1].paragraph, 4);
    EXPECT_EQ(a.Entries()[1].column, 2);
    EXPECT_EQ(a.Entries()[2].paragraph, 0) << "deletions stay";

    CTextRubyInfoBuffer deletions;
    ASSERT_EQ(deletions.AddEntry(Ruby(0, 0, 2, 0)), S_OK);
    ASSERT_EQ(deletions.AddEntry(Ruby(0, 1, 5)), S_OK);
    // Merging first applies the deletion of id 2 to the entries already here, then appends. Three
    // entries become two, the deletion makes three, and id 5 makes four, moved from (0, 1) by the
    // offsets 1 and 4 to (1, 5).
    ASSERT_EQ(a.Merge(deletions, 1, 4), S_OK);
    ASSERT_EQ(a.Entries().size(), 4u);
    EXPECT_EQ(a.Entries()[0].id, 1u);
    EXPECT_EQ(a.Entries()[1].id, 3u);
    EXPECT_EQ(a.Entries()[2].id, 2u) << "the deletion itself is added";
    EXPECT_EQ(a.Entries()[3].paragraph, 1);
    EXPECT_EQ(a.Entries()[3].column, 5);

    CTextRubyInfoBuffer all;
    ASSERT_EQ(all.AddEntry(Ruby(0, 0, 0, 0)), S_OK);
    ASSERT_EQ(a.Merge(all, 0, 0), S_OK);
    ASSERT_EQ(a.Entries().size(), 1u) << "a deletion with id 0 empties the buffer";
    EXPECT_EQ(a.Entries()[0].baseCount, 0);
    EXPECT_FALSE(a.Entries()[0].committed);

    CTextRubyInfoBuffer b;
    ASSERT_EQ(b.AddEntry(Ruby(0, 0, 4)), S_OK);
    ASSERT_EQ(b.AddEntry(Ruby(0, 1, 4, 0)), S_OK);
    b.MarkAllCommitted();
    // Takes out the entry with base count 1 and leaves the deletion, although both carry id 4.
    b.RemoveById(4);
    ASSERT_EQ(b.Entries().size(), 1u) << "the deletion of that id stays";
    ASSERT_EQ(a.CopyFrom(b), S_OK);
    // The committed mark travels with the copied entry.
    EXPECT_EQ(a.CountCommitted(), 1u);
    EXPECT_EQ(a.CopyFrom(a), E_INVALIDARG);

    const STextRubyRecord noText{0, 0, 1, 2, 0, nullptr, 0};
    EXPECT_EQ(a.AddRuby(&noText), E_INVALIDARG);
    EXPECT_EQ(a.AddRuby(nullptr), E_INVALIDARG);
}

// Puts the index into the third byte, so index 6 gives 0x060000, which can't be confused with the
// field's own 0x010101.
std::uint32_t ResolveIndex(std::uint32_t index, void*) {
    return 0x00010000u * index;
}

// Holds a field with the text "ABC" and "DEF" on two paragraphs. The line feed takes a character
// index of its own, so D, E and F are characters 4, 5 and 6.
class TextRunApply : public FixedGlyphScene {
protected:
    void SetUp() override {
        SetUpScene("ABCDEFr", 10, 12);
        ASSERT_EQ(field_.Initialize(&graphics_, nullptr, nullptr, 0), S_OK);
        ASSERT_EQ(cache_.AddField(&field_), S_OK);
        ASSERT_EQ(field_.SetAreaSize(400, 200), S_OK);
        field_.SetColorResolver(&ResolveIndex, nullptr);
        STextBlock b;
        b.text = "ABC\nDEF";
        b.height = 24;
        b.weight = 400;
        b.style.colour = 0x010101;
        ASSERT_EQ(field_.SetText(&b), S_OK);
    }
    void TearDown() override {
        // The field was initialised with the scene's graphics and added to its cache, so it is
        // released before the scene is taken down.
        field_.Release();
        FixedGlyphScene::TearDown();
    }
    std::uint32_t ColourAt(std::size_t i) {
        // Refreshes the field first, so the style read afterwards belongs to the runs applied so
        // far.
        EXPECT_EQ(field_.Refresh(true), S_OK);
        return field_.Char(i).Style().colour;
    }

    CTextField field_;
};

TEST_F(TextRunApply, EntriesFromTheStartPositionOn) {
    // Characters: A B C on paragraph 0, the line feed, D E F on paragraph 1.
    CTextCharDefColorInfoBuffer colours;
    ASSERT_EQ(colours.Add(1, 0, 5), S_OK);  // one column before the start
    ASSERT_EQ(colours.Add(1, 1, 6), S_OK);  // exactly at the start
    ASSERT_EQ(colours.Add(0, 2, 7), S_OK);  // an earlier paragraph
    // The start is compared by paragraph, then column, and is inclusive. (0, 2) is passed over
    // although its column is greater than 1, because its paragraph comes earlier.
    ASSERT_EQ(colours.Apply(&field_, 1, 1), S_OK);
    EXPECT_EQ(ColourAt(4), 0x010101u);
    EXPECT_EQ(ColourAt(5), 0x060000u);
    EXPECT_EQ(ColourAt(2), 0x010101u);
    EXPECT_EQ(colours.Apply(nullptr, 0, 0), E_INVALIDARG);
}

TEST_F(TextRunApply, FontRunsTakeOnlyWhatTheirCodesChange) {
    const STextFontRunContext context{2, 24, 30, 0xAAAAAA, 0xBBBBBB, 0xCCCCCC};
    CTextFontInfoBuffer fonts;
    STextFontEntry keep;
    keep.count = 1;
    STextFontEntry red = keep;
    red.column = 1;
    red.colourCode = 0x0000FF;
    STextFontEntry first = keep;
    first.column = 2;
    // Code 0xFF000001 takes the first of the three colours in the context, 0xAAAAAA.
    first.colourCode = 0xFF000001;
    ASSERT_EQ(fonts.Add(&keep), S_OK);
    ASSERT_EQ(fonts.Add(&red), S_OK);
    ASSERT_EQ(fonts.Add(&first), S_OK);
    ASSERT_EQ(fonts.Apply(&field_, 0, 0, context), S_OK);
    EXPECT_EQ(ColourAt(0), 0x010101u) << "0xFF000000 changes nothing";
    EXPECT_EQ(ColourAt(1), 0x0000FFu);
    EXPECT_EQ(ColourAt(2), 0xAAAAAAu);

    CTextFontInfoBuffer bad;
    STextFontEntry wrong = keep;
    wrong.sizeCode = 0;
    // Add accepts a size code that can't be decoded; the error shows only when the run is applied.
    ASSERT_EQ(bad.Add(&wrong), S_OK);
    EXPECT_EQ(bad.Apply(&field_, 0, 0, context), E_FAIL);
}

TEST_F(TextRunApply, RubyOfTheLongestStoredTextIsShown) {
    CTextRubyInfoBuffer ruby;
    STextRubyEntry e = Ruby(0, 0, 1);
    // Fills the text to the stored limit, so Apply has to cope with the longest ruby a file can
    // deliver.
    e.text.assign(kTextRunDataLimit, 'r');
    ASSERT_EQ(ruby.AddEntry(e), S_OK);
    EXPECT_EQ(ruby.Apply(&field_, 0, 0, 0, 12, 600, STextCharStyle{}), S_OK);
    EXPECT_EQ(ruby.AddEntry(Ruby(0, 0, 2, 0)), S_OK);
    EXPECT_EQ(ruby.Apply(&field_, 0, 1, 0, 12, 600, STextCharStyle{}), S_OK)
        << "before the start, and deletions, are passed over";
}

}  // namespace

}  // namespace talvenia::engine
