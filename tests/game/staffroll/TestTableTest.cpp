#include "game/staffroll/TestTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TableWriter.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game {

namespace {

class TestTableTest : public ::testing::Test {
protected:
    // Record index of a table of the given records, as read from a file.
    HRESULT Read(const fixtures::Bytes& table, std::uint32_t index, CTestTableRecord* out) {
        const std::string path = dir_.File("test.bin");
        fixtures::WriteFileBytes(path, table);
        CArchiveReader reader;
        EXPECT_EQ(lib::OpenLooseFile(&reader, path.c_str()), S_OK);
        return out->Load(reader, index);
    }
    fixtures::TempDir dir_;
    fixtures::ReportCapture capture_;
};

TEST_F(TestTableTest, RecordsRoundTripAndADamagedByteIsRefused) {
    const fixtures::Bytes first = fixtures::TestTableRecord(1, -2, "sixteen chars ok", 7);
    ASSERT_EQ(first.size(), CTestTableRecord::kRecordSize);
    const fixtures::Bytes table = fixtures::BuildTable(
        0, 0, {first, fixtures::TestTableRecord(-100, 200, "short", 0x7FFFFFFF)});
    CTestTableRecord r;
    ASSERT_EQ(Read(table, 1, &r), S_OK);
    EXPECT_EQ(r.a, -100);
    EXPECT_EQ(r.b, 200);
    EXPECT_STREQ(r.text, "short");
    EXPECT_EQ(r.c, 0x7FFFFFFF);
    ASSERT_EQ(Read(table, 0, &r), S_OK);
    EXPECT_STREQ(r.text, "sixteen chars ok");
    EXPECT_EQ(Read(table, 2, &r), E_INVALIDARG) << "past the table";

    // Every byte of the first record changed in turn: a value through the
    // CRC, the text's length past its room, the CRC itself.
    for (std::size_t at = 16; at < 16 + first.size(); ++at) {
        SCOPED_TRACE(at);
        fixtures::Bytes damaged = table;
        damaged[at] ^= 0x40;
        CTestTableRecord d;
        EXPECT_EQ(Read(damaged, 0, &d), HR_DAMAGED_DATA);
    }
    EXPECT_TRUE(capture_.Contains("error"));
    // A table that ends inside the record.
    fixtures::Bytes cut(table.begin(), table.begin() + 16 + 30);
    EXPECT_EQ(Read(cut, 0, &r), HR_DAMAGED_DATA);
}

}  // namespace

}  // namespace talvenia::game
