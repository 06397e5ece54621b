/*
 * Tests a stream that keeps lines of text as length-prefixed records in one growing buffer, and
 * its saved form. Appending text first rewinds the stream to its mark and then continues the
 * marked line, so a mark decides what survives the next append. The tests build up lines through
 * the append calls, compare them by way of LinesOf, and check the limits on record and buffer
 * sizes. The last ones write the stream to a file, read it back to the mark, and feed in damaged
 * chunks, which must leave the stream without a buffer.
 */
#include "lib/script/RbtsStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/MessageTextWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;

std::vector<std::string> LinesOf(const CRbtsStream& s) {
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < s.LineCount(); ++i) {
        const std::uint8_t* r = s.Line(i);
        // A record is a 4-byte little-endian length followed by the bytes. Copying by that length
        // keeps zero bytes, which the control codes may contain.
        lines.emplace_back(reinterpret_cast<const char*>(r + 4), ReadU32LE(r));
    }
    return lines;
}

// Builds by hand the same form that LinesOf takes apart, for the calls that accept finished
// records.
Bytes Record(const std::string& bytes) {
    fixtures::ByteWriter w;
    w.U32(static_cast<std::uint32_t>(bytes.size())).Text(bytes);
    return w.bytes();
}

class RbtsStreamTest : public ::testing::Test {
protected:
    HRESULT ReadBytes(const Bytes& bytes, CRbtsStream* s) {
        fixtures::WriteFileBytes(path_, bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(path_.c_str(), true, false, false), S_OK);
        return s->Read(&file);
    }
    Bytes WriteBytes(const CRbtsStream& s) {
        {
            // The inner block ends the file object's life before the path is opened again for
            // reading.
            CRWFile file;
            EXPECT_EQ(file.Open(path_.c_str(), true, true, true), S_OK);
            EXPECT_EQ(s.Write(&file), S_OK);
        }
        return fixtures::ReadFileBytes(path_);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    std::string path_ = dir_.File("s.bin");
};

TEST_F(RbtsStreamTest, AppendTextSplitsAtLineFeedsAndContinuesAfterTheMark) {
    CRbtsStream s;
    ASSERT_EQ(s.AppendText("a\nb"), S_OK);
    EXPECT_EQ(LinesOf(s), (std::vector<std::string>{"a", "b"}));
    // The buffer starts with a 4-byte line count; each record then takes 4 bytes of length and 1
    // of text.
    EXPECT_EQ(s.UsedLength(), 4u + 5 + 5);

    // No mark has been set, so the rewind goes back to the empty stream and "a" and "b" are gone.
    ASSERT_EQ(s.AppendText("c"), S_OK);
    EXPECT_EQ(LinesOf(s), (std::vector<std::string>{"c"})) << "without a mark: replaced";

    s.Reset();
    ASSERT_EQ(s.AppendText("a\nb"), S_OK);
    // The mark remembers two lines, the last one 1 byte long. The next text is joined to "b" and
    // does not start a line of its own.
    ASSERT_EQ(s.SetMark(), S_OK);
    ASSERT_EQ(s.AppendText("c"), S_OK);
    EXPECT_EQ(LinesOf(s), (std::vector<std::string>{"a", "bc"}));

    // Empty text still rewinds, which removes the "c" that came after the mark.
    ASSERT_EQ(s.AppendText(""), S_OK);
    EXPECT_EQ(LinesOf(s), (std::vector<std::string>{"a", "b"})) << "only the rewind";

    // A double-byte character whose trail byte is a line feed stays whole.
    s.Release();
    ASSERT_EQ(s.AppendText("\x81\x0a"
                           "x"),
              S_OK);
    EXPECT_EQ(LinesOf(s), (std::vector<std::string>{"\x81\x0a"
                                                    "x"}));
}

TEST_F(RbtsStreamTest, AppendTextRefusesMissingAndLongTexts) {
    CRbtsStream s;
    EXPECT_EQ(s.AppendText(nullptr), E_INVALIDARG);
    EXPECT_EQ(s.AppendText(std::string(1025, 'x').c_str()), E_INVALIDARG);
    EXPECT_EQ(s.AppendText(std::string(1024, 'x').c_str()), S_OK);
    EXPECT_EQ(s.LastLineCharacters(), 1024);

    CRbtsStream limited(4);
    ASSERT_EQ(limited.AppendText("abc"), S_OK);
    ASSERT_EQ(limited.SetMark(), S_OK);
    // "de" is within the limit of 4 and is copied, and then the joined line has 5 characters and
    // is refused. A caller that gets E_INVALIDARG can therefore find the text changed.
    EXPECT_EQ(limited.AppendText("de"), E_INVALIDARG);
    EXPECT_EQ(LinesOf(limited), (std::vector<std::string>{"abcde"})) << "the bytes stay";
    // The rewind comes before the length check, so "de" disappears even though "vwxyz", at 5, is
    // turned away.
    EXPECT_EQ(limited.AppendText("vwxyz"), E_INVALIDARG);
    EXPECT_EQ(LinesOf(limited), (std::vector<std::string>{"abc"}))
        << "a record beyond the limit is not copied";
}

TEST_F(RbtsStreamTest, RecordLengthsBeyondTheLimitAreRefusedBeforeAnyCopy) {
    // Only the length word exists: a copy of the length it claims would
    // read far past it. Lengths near 2^32 once wrapped the room asked for.
    for (const std::uint32_t length : {0xFFFFFFFCu, 0xFFFFFFFFu, 0x10000001u}) {
        std::uint8_t record[8] = {};
        WriteU32LE(record, length);
        // Both ways of adding are tried, as a line of its own and as a continuation of "ab".
        for (const bool newLine : {true, false}) {
            CRbtsStream s;
            ASSERT_EQ(s.AppendText("ab"), S_OK);
            EXPECT_EQ(s.AppendLine(record, newLine), E_INVALIDARG) << length;
            EXPECT_EQ(LinesOf(s), (std::vector<std::string>{"ab"})) << length;
            // The 10 bytes are the line count (4), the length word (4) and "ab" (2), the same as
            // before the refused call.
            EXPECT_EQ(s.UsedLength(), 10u) << length;
        }
        CRbtsStream empty(1024);
        EXPECT_EQ(empty.AppendLines(1, record), E_INVALIDARG) << length;
        EXPECT_EQ(empty.LineCount(), 0u) << length;
    }
    // The limit itself is allowed: 4 bytes fit a limit of 4.
    CRbtsStream atLimit(4);
    EXPECT_EQ(atLimit.AppendLine(Record("abcd").data(), true), S_OK);
}

TEST_F(RbtsStreamTest, ReserveAndRoom) {
    CRbtsStream s;
    ASSERT_EQ(s.MakeRoom(1), S_OK);
    // Room for 1 byte already gives the first block of 256, of which the line count uses 4.
    EXPECT_EQ(s.Capacity(), 256u);
    EXPECT_EQ(s.UsedLength(), 4u);
    // 4 used plus 252 asked for fills 256 exactly, so nothing grows. One more byte needs 257 and
    // moves the capacity to 512. MakeRoom does not itself raise the used length, or the second
    // request would not have fitted.
    ASSERT_EQ(s.MakeRoom(252), S_OK);
    EXPECT_EQ(s.Capacity(), 256u);
    ASSERT_EQ(s.MakeRoom(253), S_OK);
    EXPECT_EQ(s.Capacity(), 512u);

    CRbtsStream t;
    ASSERT_EQ(t.AppendText("abcd"), S_OK);
    ASSERT_EQ(t.UsedLength(), 12u);
    // The stream uses 4 + 4 + 4 = 12 bytes. A size below that would cut off stored lines, so 11 is
    // refused just like 3.
    EXPECT_EQ(t.Reserve(3), E_INVALIDARG);
    EXPECT_EQ(t.Reserve(11), E_INVALIDARG);
    CRbtsStream u;
    ASSERT_EQ(u.AppendText(""), S_OK);
    const std::uint8_t empty[4] = {};
    ASSERT_EQ(u.AppendLine(empty, true), S_OK);
    // One empty line costs its 4-byte length word, so the used length is 8 and a reserve of 4,
    // enough for the line count alone, is still too small.
    ASSERT_EQ(u.UsedLength(), 8u);
    EXPECT_EQ(u.Reserve(4), E_INVALIDARG);
}

TEST_F(RbtsStreamTest, AppendLinesContinuesTheLastLine) {
    CRbtsStream s;
    ASSERT_EQ(s.AppendText("x"), S_OK);
    ASSERT_EQ(s.SetMark(), S_OK);
    // The records lie directly one behind the other, since the length of one tells where the next
    // begins.
    Bytes records = Record("ab");
    const Bytes second = Record("cd");
    records.insert(records.end(), second.begin(), second.end());
    ASSERT_EQ(s.AppendLines(2, records.data()), S_OK);
    // The first record joins the open line "x", and the second starts a new one.
    EXPECT_EQ(LinesOf(s), (std::vector<std::string>{"xab", "cd"}));
}

TEST_F(RbtsStreamTest, CountsCharactersByUnit) {
    struct Case {
        std::string bytes;
        std::int32_t characters;
    };
    // Codes 1 and 2 count as one character together with their 2 or 3 operand bytes, so the 0x20
    // in the first of them is no space. Code 3 and its operand count as nothing, and a unit cut
    // off by the end of the line gives -1. Literals are split before an "a" because it would be
    // read as another digit of the hex escape.
    const Case cases[] = {
        {"", 0},
        {"ab", 2},
        {"\x82\xa0"
         "a",
         2},
        {std::string("\x01\x10\x20", 3), 1},
        {std::string("\x01\x10", 2), -1},
        {std::string("\x02\x01\x02\x03", 4), 1},
        {std::string("\x02\x01\x02", 3), -1},
        {std::string("\x03\x01"
                     "a",
                     3),
         1},
        {std::string("\x00\x04\x1f", 3), 0},
        {"a\x82", -1},  // a lead byte whose trail byte is cut off
    };
    for (const Case& c : cases) {
        const Bytes r = Record(c.bytes);
        EXPECT_EQ(RbtsLineCharacters(r.data()), c.characters) << testing::PrintToString(c.bytes);
    }
    // Clearing the capture makes sure that the report found below comes from this record and not
    // from a case above.
    capture_.Clear();
    const Bytes big = Record(std::string("\x03\x07", 2));
    // The count still succeeds with 0; the odd operand 7 is reported but is not an error.
    EXPECT_EQ(RbtsLineCharacters(big.data()), 0);
    EXPECT_TRUE(capture_.Contains("control code 3")) << "an operand of 3 or more is reported";
    CRbtsStream none;
    EXPECT_EQ(none.LastLineCharacters(), 0);
}

TEST_F(RbtsStreamTest, MarkWithoutBufferWarns) {
    CRbtsStream s;
    capture_.Clear();
    // The call still succeeds, so the report is the one sign that there was nothing to mark.
    EXPECT_EQ(s.SetMark(), S_OK);
    EXPECT_TRUE(capture_.Contains("warning"));
}

TEST_F(RbtsStreamTest, WriteMatchesTheWriterAndReadsBackToTheMark) {
    CRbtsStream none;
    const Bytes empty = WriteBytes(none);
    EXPECT_EQ(empty.size(), 18u);
    EXPECT_EQ(empty, fixtures::EmptyRbtsChunk());

    CRbtsStream s(1024);
    ASSERT_EQ(s.AppendText("one\ntw"), S_OK);
    // The mark stands in the middle of "two", at 2 lines with 2 bytes in the last.
    ASSERT_EQ(s.SetMark(), S_OK);
    ASSERT_EQ(s.AppendText("o\nthree"), S_OK);
    const Bytes written = WriteBytes(s);
    // The file holds all three lines as well as the mark, including the text appended after it.
    // The expected bytes come from a separate writer, so an error shared by Write and Read would
    // still show.
    EXPECT_EQ(written, fixtures::RbtsChunk({"one", "two", "three"}, 2, 2));

    CRbtsStream back(1024);
    ASSERT_EQ(ReadBytes(written, &back), S_OK);
    // Reading ends with a rewind, so "o" and "three" are dropped and "X" continues "tw".
    EXPECT_EQ(LinesOf(back), (std::vector<std::string>{"one", "tw"}));
    EXPECT_EQ(back.MarkLineCount(), 2u);
    EXPECT_EQ(back.MarkLineLength(), 2u);
    ASSERT_EQ(back.AppendText("X"), S_OK);
    EXPECT_EQ(LinesOf(back), (std::vector<std::string>{"one", "twX"}));

    CRbtsStream fresh;
    ASSERT_EQ(ReadBytes(empty, &fresh), S_OK);
    // An empty chunk is read without allocating a buffer.
    EXPECT_EQ(fresh.Capacity(), 0u);
}

TEST_F(RbtsStreamTest, ReadRefusesDamagedStreams) {
    using O = fixtures::RbtsOverrides;
    const std::vector<std::string> lines{"ab", "cde"};
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The default mark covers the whole first line, 1 line of 2 bytes, so it is valid and the
    // override is the one thing wrong in the chunk.
    auto with = [&](auto set, std::uint32_t markCount = 1, std::uint32_t markLength = 2) {
        O o;
        set(o);
        return fixtures::RbtsChunk(lines, markCount, markLength, o);
    };
    // The two lines use 4 + 6 + 7 = 17 bytes. A count of 3 finds no third record in them, and a
    // count of 1 leaves 7 bytes over. The huge count 0x40000000 times 4 would come out as 0 in 32
    // bits.
    const Case cases[] = {
        {"tag", with([](O& o) { o.tag = "RBTX"; })},
        {"header crc", with([](O& o) { o.headerCrc = 0x1234; })},
        {"buffer crc", with([](O& o) { o.bufferCrc = 0x1234; })},
        {"mark count 0 with a length", with([](O&) {}, 0, 1)},
        {"mark beyond the lines", with([](O&) {}, 3, 0)},
        {"mark longer than its line", with([](O&) {}, 1, 3)},
        {"mark without buffer", with([](O& o) { o.noBuffer = true; }, 1, 0)},
        // The used length is outside input: beyond the file, below the
        // count, or not what the lines tile.
        {"used beyond the file", with([](O& o) { o.usedLength = 4000; })},
        {"line count too high", with([](O& o) { o.lineCount = 3; })},
        {"line count too low", with([](O& o) { o.lineCount = 1; })},
        {"line count huge", with([](O& o) { o.lineCount = 0x40000000; })},
    };
    for (const Case& c : cases) {
        CRbtsStream s;
        EXPECT_EQ(ReadBytes(c.bytes, &s), HR_DAMAGED_DATA) << c.what;
        EXPECT_EQ(s.Capacity(), 0u) << c.what;
        // The mark must be dropped together with the buffer; a leftover one would point at lines
        // that are gone.
        EXPECT_EQ(s.RewindToMark(), S_OK) << c.what;
    }
    // A used length of 1 to 3 cannot be reserved.
    for (const std::uint32_t used : {1u, 2u, 3u}) {
        CRbtsStream s;
        // The used length includes the 4-byte line count, so 1 to 3 is too small for any buffer.
        // The result is E_INVALIDARG here, not HR_DAMAGED_DATA.
        EXPECT_EQ(ReadBytes(with([used](O& o) { o.usedLength = used; }), &s), E_INVALIDARG) << used;
        EXPECT_EQ(s.Capacity(), 0u) << used;
    }
    CRbtsStream s;
    // This chunk really holds its 17 MiB line, so it is refused for its size and not for being cut
    // short.
    Bytes big = fixtures::RbtsChunk({std::string(17u << 20, 'x')}, 0, 0);
    EXPECT_EQ(ReadBytes(big, &s), HR_DAMAGED_DATA) << "above 16 MiB";
    Bytes cut = fixtures::RbtsChunk(lines, 0, 0);
    cut.resize(cut.size() - 1);
    EXPECT_EQ(ReadBytes(cut, &s), HR_DAMAGED_DATA) << "a cut buffer is beyond the file";
    // 10 bytes are fewer than the 18 of an empty chunk, so the read runs out of file before there
    // are lengths to compare.
    cut.resize(10);
    EXPECT_EQ(ReadBytes(cut, &s), HR_HANDLE_EOF);
}

}  // namespace

}  // namespace talvenia::lib
