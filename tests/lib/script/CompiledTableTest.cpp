/*
 * Tests the readers for two related binary formats, one with a table of named entries and one with
 * an index of code offsets. Both share the same code units and data blob, and the same cursor
 * calls for stepping through code and following a unit's operand into the data. The helpers build
 * a good set of parts, which a test writes as it is or changes first, and LoadBytes passes the
 * result through a real file. After a successful load the tests walk the cursors; after a failed
 * one they check that the reader is empty.
 */
#include "lib/script/CompiledTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/CompiledTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;
using fixtures::CodeUnit;

// The layout is 77 at offset 0, the length 3 at 4, "abc" at 8, the length 0 at 11 and 99 at 15, 19
// bytes in all. The tests below rely on these offsets.
Bytes Data() {
    fixtures::ByteWriter w;
    w.U32(77).U32(3).Text("abc").U32(0).U32(99);
    return w.bytes();
}

fixtures::CompiledTableParts TableParts() {
    fixtures::CompiledTableParts p;
    p.entries = {{8, "first"}, {16, "second"}};
    // The third argument is the operand, an offset into the data: unit 1 points at the 77, unit 2
    // at the length of "abc", and -1 means that the unit has no data. Three units of 8 bytes make
    // 24 bytes of code.
    p.code = fixtures::CodeUnits({CodeUnit(1, 10, 0), CodeUnit(2, 20, 4), CodeUnit(3, 30, -1)});
    p.data = Data();
    return p;
}

fixtures::IndexedFileParts IndexParts() {
    fixtures::IndexedFileParts p;
    // Index entries are byte offsets into the code, listed out of order so that an entry's number
    // cannot be mistaken for its unit's number.
    p.index = {16, 0, 8};
    p.code = TableParts().code;
    p.data = Data();
    return p;
}

class CompiledTableTest : public ::testing::Test {
protected:
    // Loads from an open file whose first bytes are a prefix; the handle
    // must still be open afterwards.
    template <class Reader>
    HRESULT LoadBytes(Reader& reader, const Bytes& bytes) {
        // Sized up front: growing a three-byte vector by insert trips
        // GCC 12's array-bounds warning at -O3.
        Bytes file(3 + bytes.size(), 0xEE);
        // The first 3 bytes keep their filler 0xEE. A reader that started at the beginning of the
        // file instead of at the current position would take them for its header.
        std::copy(bytes.begin(), bytes.end(), file.begin() + 3);
        fixtures::WriteFileBytes(path_, file);
        CRWFile f;
        EXPECT_EQ(f.Open(path_.c_str(), true, false, false), S_OK);
        EXPECT_EQ(f.Seek(3, os::kSeekBegin), S_OK);
        const HRESULT hr = reader.Load(&f, 0);
        // Unlike the scenario reader, these readers leave the file open, so whoever opened it can
        // go on using it.
        EXPECT_NE(f.GetHandle(), os::kInvalidFile) << "the handle stays open";
        return hr;
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    std::string path_ = dir_.File("table.bin");
};

TEST_F(CompiledTableTest, TableFilesRoundTrip) {
    CEsolumo reader;
    ASSERT_EQ(LoadBytes(reader, fixtures::CompiledTableFile(TableParts())), S_OK);
    ASSERT_EQ(reader.GetEntryCount(), 2u);
    const std::uint8_t* second = reader.GetEntry(1);
    EXPECT_EQ(CCdReader2::EntryValue(second), 16);
    EXPECT_EQ(std::string(CCdReader2::EntryName(second), CCdReader2::EntryNameLength(second)),
              "second");
    EXPECT_EQ(reader.GetEntry(2), nullptr);
    EXPECT_EQ(reader.GetCodeSize(), 24u);
    EXPECT_EQ(reader.PeekCursorValue(), 1);
    EXPECT_EQ(reader.PeekCursorHalf(1), 10);
    // The operand of unit 1 is 0, so the data cursor starts at the 77. The reads that follow move
    // it from 0 to 4, then past the length and the run to 11, then past the empty run to 15.
    EXPECT_EQ(reader.SeekDataChecked(), 1);
    EXPECT_EQ(reader.ReadNextCursorValue(), 77u);
    std::uint32_t length = 0;
    const std::uint8_t* run = reader.ReadCountedData(&length);
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(run), 3), "abc");
    // The null result alone does not mean failure: the length word was read and stepped over,
    // which the position 15 shows.
    EXPECT_EQ(reader.ReadCountedData(&length), nullptr) << "a run of length 0";
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(reader.GetDataPosition(), 15u) << "moved by 4";
    // The offset counts from the data cursor, which is at 15 now, and not from the start of the
    // blob.
    EXPECT_EQ(reader.PeekDataAt(0), 99u);
    EXPECT_EQ(reader.Advance(), 0);
    EXPECT_EQ(reader.GetLastCode(), 1);
    // Unit 2 has operand 4, where the length 3 is stored with its low byte first.
    EXPECT_EQ(*reader.SeekData(), 3) << "the run's length byte";
    EXPECT_EQ(reader.Advance(), 0);
    // A refused seek leaves the data cursor where unit 2 had put it.
    EXPECT_EQ(reader.SeekDataChecked(), 0) << "operand -1";
    EXPECT_EQ(reader.GetDataPosition(), 4u);
    // The wrap returns 1 and clears the last code, so a caller sees 0 here and not the 3 of the
    // unit it left.
    EXPECT_EQ(reader.Advance(), 1) << "from the last unit";
    EXPECT_EQ(reader.GetPosition(), 0u);
    EXPECT_EQ(reader.GetLastCode(), 0);
    reader.SetPosition(25);
    EXPECT_EQ(reader.GetPosition(), 0u);
    reader.SetPosition(24);
    EXPECT_EQ(reader.GetPosition(), 24u) << "the code size is kept";
    EXPECT_EQ(reader.PeekCursorValue(), 0) << "no whole unit there";
    EXPECT_EQ(reader.PeekCursorWord(1), 0u);
    EXPECT_EQ(reader.Unsupported(nullptr), E_NOTIMPL);
    // Unsupported also empties the reader, which held two entries until this call.
    EXPECT_EQ(reader.GetEntryCount(), 0u);
}

TEST_F(CompiledTableTest, EmptySectionsCarryNoCrc) {
    fixtures::CompiledTableParts p;
    p.code = fixtures::CodeUnits({CodeUnit(5, 0, -1)});
    const Bytes bytes = fixtures::CompiledTableFile(p);
    // The header is 16 bytes, the single unit 8 and its CRC 2. The empty table and the empty data
    // add nothing, unlike in a scenario file, where an empty section still has its checksum.
    EXPECT_EQ(bytes.size(), 16u + 8 + 2);
    CCdReader2CRC reader;
    ASSERT_EQ(LoadBytes(reader, bytes), S_OK);
    EXPECT_EQ(reader.PeekCursorValue(), 5);
    EXPECT_EQ(reader.ReadNextCursorValue(), 0u) << "no data";
    EXPECT_EQ(reader.SeekData(), nullptr);

    fixtures::IndexedFileParts q;
    q.data = Data();
    CCdReader1CRC indexed;
    ASSERT_EQ(LoadBytes(indexed, fixtures::IndexedFile(q)), S_OK);
    EXPECT_EQ(indexed.GetIndexCount(), 0u);
    EXPECT_EQ(indexed.PeekCursorValue(), 0) << "empty code";
    // With no code there is no next unit, so the very first step already reports a wrap.
    EXPECT_EQ(indexed.Advance(), 1);
}

TEST_F(CompiledTableTest, IndexedFilesJumpByIndex) {
    CCdReader1CRC reader;
    ASSERT_EQ(LoadBytes(reader, fixtures::IndexedFile(IndexParts())), S_OK);
    ASSERT_EQ(reader.GetIndexCount(), 3u);
    // Entry 0 holds 16, the offset of the third unit, whose value is 3.
    EXPECT_EQ(reader.JumpToIndex(0), 1);
    EXPECT_EQ(reader.PeekCursorValue(), 3);
    // The valid entries are 0 to 2. A refused jump returns 0 and keeps the position.
    EXPECT_EQ(reader.JumpToIndex(3), 0);
    EXPECT_EQ(reader.GetPosition(), 16u) << "unchanged";
    EXPECT_EQ(reader.JumpToIndex(2), 1);
    // Entry 2 led to the unit at 8, whose operand 4 points at the length word 3.
    EXPECT_EQ(reader.SeekDataChecked(), 1);
    EXPECT_EQ(reader.PeekDataAt(0), 3u);
    reader.Clear();
    EXPECT_EQ(reader.GetIndexCount(), 0u);
    EXPECT_EQ(reader.GetBlockSize(), 0u);
}

TEST_F(CompiledTableTest, DamagedFilesLeaveTheReaderEmpty) {
    const Bytes table = fixtures::CompiledTableFile(TableParts());
    const Bytes indexed = fixtures::IndexedFile(IndexParts());
    auto flipped = [](Bytes b, std::size_t at) {
        b[at] ^= 0x01;
        return b;
    };
    auto cut = [](Bytes b, std::size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    // The change is made to the parts before they are written, so a case can set one size, count
    // or CRC wrongly and keep the rest of the file as the writer lays it out.
    auto withTable = [](auto change) {
        fixtures::CompiledTableParts p = TableParts();
        change(p);
        return fixtures::CompiledTableFile(p);
    };
    auto withIndex = [](auto change) {
        fixtures::IndexedFileParts p = IndexParts();
        change(p);
        return fixtures::IndexedFile(p);
    };
    // The flipped bytes are the first letter of the first name, behind the 16-byte header and two
    // 4-byte fields, then one inside the second code unit and one in the data. An entry count of 1
    // leaves bytes of the second entry over, and 9 runs out of table. A data size of 0xFFFFFFF0
    // plus 24 bytes of code would wrap to 8 in 32 bits. Contradictory contents give
    // HR_DAMAGED_DATA, while sizes the file cannot fill give HR_HANDLE_EOF.
    const struct {
        const char* what;
        Bytes bytes;
        HRESULT hr;
    } tables[] = {
        {"a flipped name byte", flipped(table, 16 + 8), HR_DAMAGED_DATA},
        {"a flipped code byte", flipped(table, table.size() - 2 - 19 - 2 - 10), HR_DAMAGED_DATA},
        {"a flipped data byte", flipped(table, table.size() - 4), HR_DAMAGED_DATA},
        {"a wrong code CRC", withTable([](auto& p) { p.crcs[1] = 0x1234; }), HR_DAMAGED_DATA},
        {"a header not matching its entries, sections intact",
         withTable([](auto& p) { p.entryCount = 1; }), HR_DAMAGED_DATA},
        {"more entries than the table holds", withTable([](auto& p) { p.entryCount = 9; }),
         HR_DAMAGED_DATA},
        {"a code size of no whole units", withTable([](auto& p) { p.code.resize(20); }),
         HR_DAMAGED_DATA},
        {"sizes past the file", withTable([](auto& p) { p.dataSize = 0xFFFFFFF0; }), HR_HANDLE_EOF},
        {"a short file", cut(table, 1), HR_HANDLE_EOF},
        {"a short header", Bytes(10, 0), HR_HANDLE_EOF},
    };
    for (const auto& c : tables) {
        SCOPED_TRACE(c.what);
        CEsolumo reader;
        // A good load comes first, so the failing one has old contents to clear.
        ASSERT_EQ(LoadBytes(reader, table), S_OK);
        EXPECT_EQ(LoadBytes(reader, c.bytes), c.hr);
        EXPECT_EQ(reader.GetEntryCount(), 0u);
        EXPECT_EQ(reader.GetCodeStart(), nullptr);
        EXPECT_EQ(reader.GetBlockSize(), 0u);
    }
    // This header is 14 bytes with its CRC, so the index starts at 14. An index entry must name a
    // unit: 24, the end of the code, is refused here, although a scenario label may have that
    // value. The code size 0x7FFFFFF8 is a multiple of 8, so the check for whole units lets it
    // pass and the file length has to catch it.
    const struct {
        const char* what;
        Bytes bytes;
        HRESULT hr;
    } indexes[] = {
        {"a flipped header byte", flipped(indexed, 1), HR_DAMAGED_DATA},
        {"a flipped index byte", flipped(indexed, 14 + 1), HR_DAMAGED_DATA},
        {"a wrong header CRC", withIndex([](auto& p) { p.crcs[0] = 0; }), HR_DAMAGED_DATA},
        {"a wrong data CRC", withIndex([](auto& p) { p.crcs[3] = 1; }), HR_DAMAGED_DATA},
        {"an index entry past the code", withIndex([](auto& p) { p.index[1] = 24; }),
         HR_DAMAGED_DATA},
        {"an index entry inside a unit", withIndex([](auto& p) { p.index[1] = 4; }),
         HR_DAMAGED_DATA},
        {"an index size of no whole entries", withIndex([](auto& p) { p.indexSize = 10; }),
         HR_DAMAGED_DATA},
        {"sizes past the file", withIndex([](auto& p) { p.codeSize = 0x7FFFFFF8; }), HR_HANDLE_EOF},
        {"a short file", cut(indexed, 3), HR_HANDLE_EOF},
    };
    for (const auto& c : indexes) {
        SCOPED_TRACE(c.what);
        CCdReader1CRC reader;
        ASSERT_EQ(LoadBytes(reader, indexed), S_OK);
        EXPECT_EQ(LoadBytes(reader, c.bytes), c.hr);
        EXPECT_EQ(reader.GetIndexCount(), 0u);
        EXPECT_EQ(reader.GetCodeStart(), nullptr);
    }
}

TEST_F(CompiledTableTest, DataReadsStayInsideTheBlob) {
    fixtures::CompiledTableParts p;
    fixtures::ByteWriter data;
    data.U32(1000);  // a run claiming more than the blob holds
    p.data = data.bytes();
    // The blob is 4 bytes long. Operand 2 is inside it but leaves too little for a 4-byte read,
    // and operand 400 is outside.
    p.code = fixtures::CodeUnits({CodeUnit(1, 0, 2), CodeUnit(2, 0, 400)});
    CCdReader2CRC reader;
    ASSERT_EQ(LoadBytes(reader, fixtures::CompiledTableFile(p)), S_OK);
    ASSERT_NE(reader.SeekData(), nullptr);
    EXPECT_EQ(reader.ReadNextCursorValue(), 0u) << "2 bytes left";
    // A read that does not fit returns 0 and does not move the data cursor.
    EXPECT_EQ(reader.GetDataPosition(), 2u);
    // Added to the position in 32 bits, so large an offset would wrap round to a small one.
    EXPECT_EQ(reader.PeekDataAt(0xFFFFFFFF), 0u);
    reader.SetPosition(0);
    // Starting at 9 shows that the failed call itself sets the length to 0.
    std::uint32_t length = 9;
    EXPECT_EQ(reader.ReadCountedData(&length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(reader.Advance(), 0);
    EXPECT_EQ(reader.SeekData(), nullptr) << "an operand past the blob";
    EXPECT_EQ(reader.SeekDataChecked(), 0);
    // Both refused seeks keep the position 2 from the last seek that worked.
    EXPECT_EQ(reader.GetDataPosition(), 2u);
}

}  // namespace

}  // namespace talvenia::lib
