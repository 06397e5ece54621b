/*
 * Tests CTextRecord, the message history: how messages are cut into lines, numbered, dropped when
 * the record is full, saved and loaded. A recording ruby list takes the place of the real one
 * through SetHistoryRubyFactory and has a small chunk format of its own, so ruby data can be
 * followed through cutting and through a save. Saves go through real files in a temporary folder
 * and are compared with bytes that the fixtures build independently. Load reads into the same
 * record that Saved wrote from, so a test can compare the state before and after.
 */
#include "engine/save/TextHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/save/GlobalSave.h"
#include "fixtures/Bytes.h"
#include "fixtures/LocalSaveFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;

// A recording stand-in for the text code's ruby list. Its "RUBY" chunk:
// tag, count, then {line, column, mark} u32 each.
class CRecordingRuby final : public IHistoryRubyList {
public:
    struct Entry {
        std::uint32_t line, column, mark;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;

    std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(entries.size()); }
    std::uint32_t GetLine(std::uint32_t i) const override { return entries[i].line; }
    std::uint32_t GetColumn(std::uint32_t i) const override { return entries[i].column; }
    // The cast relies on every list in these tests being a CRecordingRuby, which holds because the
    // factory set in SetUp makes no other kind. Only line and column are replaced; the mark
    // travels along and identifies the entry.
    HRESULT AddMoved(const IHistoryRubyList& from, std::uint32_t i, std::uint32_t line,
                     std::uint32_t column) override {
        entries.push_back({line, column, static_cast<const CRecordingRuby&>(from).entries[i].mark});
        return S_OK;
    }
    // Static, so that tests can also build the expected bytes without a list object. An empty list
    // gives 8 bytes: the tag and a count of 0.
    static Bytes Chunk(const std::vector<Entry>& entries) {
        fixtures::ByteWriter w;
        w.Text("RUBY").U32(static_cast<std::uint32_t>(entries.size()));
        for (const Entry& e : entries)
            w.U32(e.line).U32(e.column).U32(e.mark);
        return w.bytes();
    }
    HRESULT WriteSave(IRWFile* file) const override {
        const Bytes b = Chunk(entries);
        return file->Write(b.data(), static_cast<std::uint32_t>(b.size()));
    }
    HRESULT ReadSave(IRFile* file) override {
        std::uint8_t head[8];
        if (Failed(file->Read(head, 8)) || std::memcmp(head, "RUBY", 4) != 0)
            return HR_DAMAGED_DATA;
        // The count sits at offset 4, right behind the tag, and each entry that follows takes 12
        // bytes.
        const Bytes headBytes(head, head + 8);
        entries.resize(fixtures::ByteReader(headBytes, 4).U32());
        for (Entry& e : entries) {
            std::uint8_t b[12];
            if (Failed(file->Read(b, 12)))
                return HR_DAMAGED_DATA;
            const Bytes entry(b, b + 12);
            fixtures::ByteReader r(entry);
            // Elements of a braced list are evaluated from left to right, so the three reads fill
            // line, column and mark in file order.
            e = {r.U32(), r.U32(), r.U32()};
        }
        return S_OK;
    }
};

// Dereferences what GetRuby returns, so the line must have a ruby list, and one made by the
// factory of this fixture.
const CRecordingRuby& RubyOf(const CTextLine* line) {
    return *static_cast<const CRecordingRuby*>(line->GetRuby());
}

class TextHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHistoryRubyFactory([] { return std::make_unique<CRecordingRuby>(); });
        record.SetCapacity(500);
        ASSERT_EQ(record.SetLineWidth(72), S_OK);
    }
    void TearDown() override { SetHistoryRubyFactory(nullptr); }

    HRESULT Add(const std::vector<std::string>& lines, const CRecordingRuby* ruby = nullptr,
                std::uint32_t voice = 0) {
        // The pointers borrow from the strings in lines, which stay alive until AddMessage has
        // returned.
        std::vector<const char*> texts;
        for (const std::string& l : lines)
            texts.push_back(l.c_str());
        return record.AddMessage(texts.data(), static_cast<std::uint32_t>(texts.size()), voice, 3,
                                 -1, 5, false, ruby, 0, 0);
    }
    Bytes Saved() {
        const std::string path = dir.File("h.bin");
        CRWFile file;
        EXPECT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        EXPECT_EQ(record.WriteSave(&file), S_OK);
        // The file is closed before it is read back by path, so that the bytes compared are the
        // complete file.
        EXPECT_EQ(file.Close(), S_OK);
        return fixtures::ReadFileBytes(path);
    }
    HRESULT Load(const Bytes& bytes) {
        CRWFile file;
        EXPECT_EQ(fixtures::OpenBytes(dir.File("r.bin"), bytes, &file), S_OK);
        // The result is returned instead of checked, because the damage tests expect it to be a
        // failure.
        return record.ReadSave(&file);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < record.GetLineCount(); ++i)
            out.push_back(record.GetLine(i)->GetText());
        return out;
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    CTextRecord record;
};

TEST_F(TextHistoryTest, LinesAreCutBetweenCharacters) {
    // With the two-byte character and seven letters behind it the text has 80 bytes. A plain cut
    // at 72 would split the character, so the first piece stops at 71 and the second holds 2 + 7 =
    // 9.
    const std::string ascii71(71, 'a');
    // Forty of these make 80 bytes in which every byte looks like a lead byte. Looking at the byte
    // before the cut alone tells nothing; counted from the start, 36 whole characters fill the 72
    // bytes and 8 bytes remain.
    const std::string equals = "\x81\x81";  // a character whose second byte looks like a first
    const struct {
        std::uint32_t width;
        std::string text;
        std::vector<std::size_t> pieces;
    } cases[] = {
        {72, ascii71 + "\x82\xA0" + std::string(7, 'b'), {71, 9}},  // lead byte at the 72nd
        {72,
         [&] {
             std::string s;
             for (int i = 0; i < 40; ++i)
                 s += equals;
             return s;
         }(),
         {72, 8}},
        {1, "\x82\xA0\x82\xA2x", {2, 2, 1}},  // at least a character a piece
        {72, "", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        // Clearing also sets the serial back, which is why each case can expect 2 for its message.
        record.Clear();
        ASSERT_EQ(record.SetLineWidth(c.width), S_OK);
        CRecordingRuby ruby;
        ruby.entries = {{0, 3, 7}, {1, 0, 8}};
        ASSERT_EQ(Add({c.text}, &ruby, 42), S_OK);
        ASSERT_EQ(record.GetLineCount(), c.pieces.size());
        std::string joined;
        for (std::uint32_t i = 0; i < record.GetLineCount(); ++i) {
            const CTextLine* line = record.GetLine(i);
            EXPECT_EQ(line->GetText().size(), c.pieces[i]) << i;
            EXPECT_EQ(line->GetKind(), i == 0 ? kHistoryFirstLine : kHistoryFollowingLine);
            EXPECT_EQ(line->GetSerial(), 2u);
            EXPECT_EQ(line->GetVoice(), 42u);
            EXPECT_EQ(line->GetFace(), 2u) << "-1 is the default face";
            EXPECT_EQ(RubyOf(line).entries, (std::vector<CRecordingRuby::Entry>{{0, 3, 7}}));
            // Joining the pieces shows that cutting loses no byte and repeats none.
            joined += line->GetText();
        }
        EXPECT_EQ(joined, c.text);
    }
    EXPECT_EQ(record.SetLineWidth(0), E_INVALIDARG);
}

TEST_F(TextHistoryTest, CapacitySerialsAndBlankLines) {
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(Add({"one", "two"}), S_OK);
    // 600 messages of two lines are 1200 lines for a capacity of 500, so old ones must have been
    // dropped along the way.
    EXPECT_LE(record.GetLineCount(), 499u);
    EXPECT_EQ(record.GetLine(0)->GetKind(), kHistoryFirstLine) << "never starts inside a message";
    // Numbering starts at 1 and goes up before a message is stored: the first message gets 2, the
    // 600th gets 601.
    EXPECT_EQ(record.GetLine(record.GetLineCount() - 1)->GetSerial(), 601u);

    record.Clear();
    record.SetCapacity(4);
    // Runs 65534 times and so takes the serial from 1 to 65535, the last value before it wraps.
    for (std::uint32_t i = 1; i < 65535; ++i)
        ASSERT_EQ(Add({"x"}), S_OK);
    EXPECT_EQ(record.GetSerial(), 65535u);
    ASSERT_EQ(Add({"x"}), S_OK);
    EXPECT_EQ(record.GetSerial(), 1u) << "0 is skipped";

    record.Clear();
    record.SetCapacity(500);
    ASSERT_EQ(Add({"a", "b", "c"}), S_OK);
    ASSERT_EQ(record.AddBlankLines(5), S_OK);
    ASSERT_EQ(record.AddBlankLines(2), S_OK);
    ASSERT_EQ(record.AddBlankLines(), S_OK);
    // Three message lines and three blank ones. The arguments are not simply added up, since 5 and
    // 2 alone would already give ten lines.
    ASSERT_EQ(record.GetLineCount(), 6u);
    EXPECT_EQ(record.GetLine(5)->GetKind(), kHistoryBlankLine);
    // Blank lines carry serial 0, the one value that message numbering leaves out.
    EXPECT_EQ(record.GetLine(5)->GetSerial(), 0u);
    EXPECT_EQ(record.GetLine(99), nullptr);
}

TEST_F(TextHistoryTest, ASaveHoldsTheFinishedMessagesOnly) {
    ASSERT_EQ(Add({"first message"}, nullptr, 11), S_OK);
    // Everything added after this point counts as unsaved and stays out of the file.
    record.MarkSavePoint();
    // The current message is cut into two pieces behind its separator.
    ASSERT_EQ(record.AddBlankLines(), S_OK);
    ASSERT_EQ(Add({std::string(100, 'z')}), S_OK);
    EXPECT_EQ(record.GetUnsavedCount(), 3u) << "separator and both pieces";
    const Bytes saved = Saved();

    fixtures::HistoryLineContent first;
    first.voice = 11;
    first.serial = 2;
    first.text = "first message";
    // A message without ruby still stores a ruby chunk, one with a count of 0.
    first.ruby = CRecordingRuby::Chunk({});
    Bytes expected = fixtures::HistoryRecordChunk(2, 1, 1);
    const Bytes line = fixtures::HistoryLineChunk(first);
    expected.insert(expected.end(), line.begin(), line.end());
    EXPECT_EQ(saved, expected);

    // Loading and showing the message again adds it once.
    ASSERT_EQ(Load(saved), S_OK);
    ASSERT_EQ(record.AddBlankLines(), S_OK);
    ASSERT_EQ(Add({std::string(100, 'z')}), S_OK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first message", "", std::string(72, 'z'),
                                                 std::string(28, 'z')}));
    // The loaded serial 2 continues with 3, the same number the message had before the load.
    EXPECT_EQ(record.GetLine(2)->GetSerial(), 3u);
}

TEST_F(TextHistoryTest, TheLongestLineSavesAndLoads) {
    // The width must exceed the longest text, otherwise the line would be cut and its full length
    // would not be tested.
    ASSERT_EQ(record.SetLineWidth(2000), S_OK);
    const std::string longest(kHistoryTextMax, 'q');
    ASSERT_EQ(Add({longest}), S_OK);
    // One byte more is refused, and the single line found after loading shows that the refusal
    // added nothing.
    EXPECT_EQ(Add({longest + "q"}), E_INVALIDARG);
    record.MarkSavePoint();
    const Bytes saved = Saved();
    record.Clear();
    ASSERT_EQ(Load(saved), S_OK);
    ASSERT_EQ(record.GetLineCount(), 1u);
    EXPECT_EQ(record.GetLine(0)->GetText(), longest);
}

TEST_F(TextHistoryTest, DamagedHistoriesAreRefused) {
    fixtures::HistoryLineContent l;
    l.text = "abc";
    l.ruby = CRecordingRuby::Chunk({{0, 1, 2}});
    const Bytes good = [&] {
        Bytes b = fixtures::HistoryRecordChunk(5, 1, 1);
        const Bytes line = fixtures::HistoryLineChunk(l);
        b.insert(b.end(), line.begin(), line.end());
        return b;
    }();
    // The undamaged file has to load first; only then do the failures below show that the damage
    // is what is refused.
    ASSERT_EQ(Load(good), S_OK);
    EXPECT_EQ(RubyOf(record.GetLine(0)).entries, (std::vector<CRecordingRuby::Entry>{{0, 1, 2}}));
    EXPECT_EQ(record.GetSerial(), 5u);

    // The count is independent of the one line that follows, so it can promise lines that the file
    // does not hold.
    const auto withLine = [](const fixtures::HistoryLineContent& line, std::uint32_t count) {
        Bytes b = fixtures::HistoryRecordChunk(5, 1, count);
        const Bytes chunk = fixtures::HistoryLineChunk(line);
        b.insert(b.end(), chunk.begin(), chunk.end());
        return b;
    };
    fixtures::HistoryLineContent tooLong = l;
    tooLong.length = 1025;
    fixtures::HistoryLineContent beyond = l;
    // The stored length is far beyond the three bytes of text that are present, and beyond the end
    // of the file.
    beyond.length = 0x7FFFFFFF;
    Bytes badTag = good;
    badTag[0] = 'X';
    Bytes badText = good;
    // A single changed bit is enough to refuse the file.
    badText[16 + 26] ^= 1;
    for (const Bytes& bytes : {withLine(l, 2), withLine(l, 0x40000000), withLine(tooLong, 1),
                               withLine(beyond, 1), badTag, badText}) {
        EXPECT_EQ(Load(bytes), HR_DAMAGED_DATA);
    }
}

TEST_F(TextHistoryTest, NameMarksTakeTheNames) {
    ASSERT_TRUE(SetNameForCircles("Ann"));
    ASSERT_TRUE(SetNameForSquares("Bo"));
    const std::string circles = "\x81\x9C\x81\x9C\x81\x9C", squares = "\x81\xA1\x81\xA1\x81\xA1";
    // Three marks in a row give way to the whole name, however long it is: six bytes become "Ann"
    // or "Bo", and the letters around them stay.
    EXPECT_EQ(MaskText(("x" + circles + "y" + squares).c_str(), 14), "xAnnyBo");
    // A trail byte never starts a mark.
    const std::string shifted = "\x82" + circles.substr(0, 5);
    EXPECT_EQ(MaskText(shifted.c_str(), shifted.size()), shifted);
    ASSERT_EQ(Add({"say " + circles}), S_OK);
    // The names are put in when the message is added, so the stored line already holds them.
    EXPECT_EQ(record.GetLine(0)->GetText(), "say Ann");
}

}  // namespace

}  // namespace talvenia::engine
