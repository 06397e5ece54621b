#include "engine/scenario/VariableTable.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scenario/ScenarioVariable.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"
#include "fixtures/ScopedReset.h"
#include "engine/scenario/ScenarioState.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

class VariableTableTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetScenarioState};

    HRESULT Read(const fixtures::Bytes& bytes) {
        CRWFile file;
        const HRESULT hr = fixtures::OpenBytes(path, bytes, &file);
        return Failed(hr) ? hr : ReadVariableTableFile(&file, &database);
    }
    HRESULT Load(const fixtures::Bytes& bytes) {
        CRWFile file;
        const HRESULT hr = fixtures::OpenBytes(path, bytes, &file);
        return Failed(hr) ? hr : LoadScenarioVariableTable(&file);
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    std::string path = dir.File(kVariableTableMember);
    CLumoVariableDataBase database;
};

TEST_F(VariableTableTest, ReadsRecordsInNameOrder) {
    const std::string longest(64, 'x');
    ASSERT_EQ(Read(fixtures::VariableTableFile({{0x8001, "rv"}, {3, "alpha"}, {0x8000, longest}})),
              S_OK);
    EXPECT_EQ(database.Count(), 3u);
    SVariableRecord r{};
    ASSERT_TRUE(database.First(&r));
    EXPECT_STREQ(r.name, "alpha");
    EXPECT_EQ(r.identifier, 3);
    ASSERT_TRUE(database.Next(&r));
    EXPECT_STREQ(r.name, "rv");
    ASSERT_TRUE(database.Next(&r));
    EXPECT_EQ(std::string(r.name), longest) << "64 bytes is the limit, not beyond it";
    EXPECT_FALSE(database.Next(&r));
    ASSERT_NE(database.Find("rv"), nullptr);
    EXPECT_EQ(database.Find("rv")->identifier, 0x8001);
    EXPECT_EQ(database.Find("nope"), nullptr);
}

TEST_F(VariableTableTest, DamagedTablesAreRefused) {
    const fixtures::Bytes good = fixtures::VariableTableFile({{1, "a"}, {2, "b"}});
    auto flip = [&](std::size_t at) {
        fixtures::Bytes b = good;
        b[at] ^= 0x40;
        return b;
    };
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        HRESULT expected;
    };
    const Case cases[] = {
        {"tag", flip(1), HR_DAMAGED_DATA},
        {"version", flip(6), HR_DAMAGED_DATA},
        {"reserved byte", flip(9), HR_DAMAGED_DATA},
        {"record byte", flip(33), HR_DAMAGED_DATA},
        {"CRC", flip(good.size() - 1), HR_DAMAGED_DATA},
        {"identifier above 0xFFFF", fixtures::VariableTableFile({{0x10000, "a"}}), HR_DAMAGED_DATA},
        {"name of 65 bytes", fixtures::VariableTableFile({{1, std::string(65, 'n')}}),
         HR_DAMAGED_DATA},
        {"repeated name", fixtures::VariableTableFile({{1, "a"}, {2, "a"}}),
         HR_OBJECT_ALREADY_EXISTS},
        {"171 records", fixtures::VariableTableFile(fixtures::NumberedVariables(20, 150), 171),
         HR_DAMAGED_DATA},
        {"cut short", fixtures::Bytes(good.begin(), good.end() - 4), HR_HANDLE_EOF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.bytes), c.expected) << c.what;
    EXPECT_TRUE(capture.Contains(text::Cp932("シナリオ変数の個数が多すぎます。")));
    EXPECT_TRUE(capture.Contains(
        text::Cp932("シナリオ変数 0x00000001 の名前が長すぎます。64 バイト以内にしてください。")));
    EXPECT_EQ(ReadVariableTableFile(nullptr, &database), E_INVALIDARG);
}

TEST_F(VariableTableTest, LoadBuildsBothStoresWithinTheirCapacities) {
    ASSERT_EQ(Load(fixtures::VariableTableFile(fixtures::NumberedVariables(20, 150))), S_OK);
    EXPECT_EQ(GlobalScenarioVariables().Capacity(), 20u);
    EXPECT_EQ(LocalScenarioVariables().Capacity(), 150u);
    EXPECT_EQ(GlobalScenarioVariables().FindIndex("g19"), 19);
    EXPECT_EQ(LocalScenarioVariables().FindIndex("l149"), 149);

    struct Case {
        const char* what;
        std::vector<fixtures::VariableEntry> records;
        const char* message;
    };
    const Case cases[] = {
        {"21 globals", fixtures::NumberedVariables(21, 0),
         "グローバルシナリオ変数の個数が規定値を超えています。\n規定値を増やすか、使用する変数を減"
         "らしてください。"},
        {"151 locals", fixtures::NumberedVariables(0, 151),
         "ローカルシナリオ変数の個数が規定値を超えています。\n規定値を増やすか、使用する変数を減ら"
         "してください。"},
        {"global index 20", {{20, "late"}}, "error"},
    };
    for (const Case& c : cases) {
        capture.Clear();
        EXPECT_TRUE(Failed(Load(fixtures::VariableTableFile(c.records)))) << c.what;
        EXPECT_TRUE(capture.Contains(text::Utf8ToCp932(c.message))) << c.what;
    }
    EXPECT_EQ(Load(fixtures::VariableTableFile(fixtures::NumberedVariables(21, 0))), E_FAIL);
    ASSERT_EQ(Load(fixtures::VariableTableFile({{5, "sparse"}, {0x8000 | 7, "rv"}})), S_OK)
        << "identifiers need not be dense";
    EXPECT_EQ(GlobalScenarioVariables().FindIndex("sparse"), 5);
}

}  // namespace

}  // namespace talvenia::engine
