// The construction window's decisions over architect and building files
// written into a data folder: the table rebuild and its refusals, the
// architects and buildings offered, the level and page steps, the summon
// predicate and the focus links.
#include "game/slg/windows/ConstructionModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/save/LocalSave.h"
#include "game/data/GameDataFixture.h"
#include "game/world/model/SlgCharacter.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using fixtures::Bytes;

// A party member whose architect type and level are whatever the test passes in. The selection
// hands back the address of the member it took, so each instance has to outlive the param and
// selection it is used with.
class Architect final : public CSLGCharacter {
public:
    Architect(std::int32_t t, std::int32_t l) : type(t), level(l) {}
    std::int32_t GetArchitectType() override { return type; }
    std::int32_t GetArchitectLevel() override { return level; }
    std::int32_t type;
    std::int32_t level;
};

// One architect file: 10 rows of 12 records, every buildable level from
// level(row, building).
template <class F>
std::vector<Bytes> ArchitectFile(std::int32_t t, std::uint32_t records, F level) {
    std::vector<Bytes> out;
    for (std::uint32_t i = 0; i < records; ++i) {
        // Twelve records fill one row: record 13 is row 1, building 2, and record 99 is row 8,
        // building 4. From record 120 on the row is 10, one past the ten the table holds, which is
        // how the oversized files are made.
        const auto row = static_cast<std::int32_t>(i / 12);
        const auto b = static_cast<std::int32_t>(i % 12 + 1);
        out.push_back(fixtures::ArchitectRecord(t, b, level(row, b)));
    }
    return out;
}

// Tests set badLevel_ or missingType_ first, then call Write, then rebuild the table, because both
// fields are read only while the files are being written.
class ConstructionModelTest : public GameDataTest {
protected:
    // The difficulty is global and one test steps it through other values, so it is put back on
    // both sides of each test.
    void SetUp() override { engine::SetDifficulty(0); }
    void TearDown() override { engine::SetDifficulty(0); }

    // Architect files 1-6 (file 1 from first when given) and building files
    // 1-12 of 30 records (levels 1-10 per difficulty, cost 10 x level).
    void Write(const std::vector<Bytes>* first = nullptr,
               std::int32_t (*level)(std::int32_t, std::int32_t) = &Flat) {
        std::vector<fixtures::VoskMember> members;
        for (std::int32_t t = 1; t <= 6; ++t) {
            char name[32];
            std::snprintf(name, sizeof name, "Architect%03d.bin", t);
            // Only architect 1 can be given a special file; the other five stay at 120 records, so
            // a refusal comes from the file under test.
            members.push_back({name, fixtures::GameTable(t == 1 && first != nullptr
                                                             ? *first
                                                             : ArchitectFile(t, 120, level))});
        }
        for (std::int32_t type = 1; type <= 12; ++type) {
            std::vector<Bytes> records;
            for (std::int32_t r = 0; r < 30; ++r) {
                fixtures::BuildingRow row;
                row.type = type;
                // Records 0-9 belong to difficulty 0, 10-19 to 1 and 20-29 to 2, each ten running
                // through levels 1-10. A bad level replaces the level in all 30 records of
                // building 2, while their positions stay right.
                row.level = badLevel_ >= 0 && type == 2 ? badLevel_ : r % 10 + 1;
                // The record's own position, so a lookup shows exactly which of the 30 it found.
                row.valueA = r;
                for (std::size_t k = 0; k < 6; ++k) {
                    // The column k is the architect type less one, and each column has its own
                    // values. Level 1 for architect type 3 costs 10 + 2 = 12 and takes 1 + 200 =
                    // 201, so reading a wrong column shows up in either number.
                    row.manaCost[k] = 10 * (r % 10 + 1) + static_cast<std::int32_t>(k);
                    row.summonTime[k] = r % 10 + 1 + 100 * static_cast<std::int32_t>(k);
                }
                records.push_back(fixtures::BuildingRecord(row));
            }
            if (type == missingType_)
                records.resize(1);
            char name[32];
            std::snprintf(name, sizeof name, "building_%03d.bin", type);
            members.push_back({name, fixtures::GameTable(records)});
        }
        WriteInfo(members);
        // The files must be written before they are loaded. A failed ASSERT here leaves only
        // Write; the calling test runs on.
        ASSERT_EQ(LoadArchitects(), S_OK);
        ASSERT_EQ(LoadBuildings(), S_OK);
    }
    // Buildings 1-3 at levels 3, 1 and 2 in every row; nothing else.
    static std::int32_t Flat(std::int32_t, std::int32_t b) {
        return b <= 3 ? (b == 1 ? 3 : b - 1) : 0;
    }

    // The selection of one architect over the rebuilt table.
    HRESULT Collect(Architect* a, CConstructionSelection* sel) {
        // Write only loads the records, so the table is rebuilt here before anything is collected
        // from it. ASSERT cannot be used in a function that returns a value, so the selection is
        // still tried after a failed rebuild.
        EXPECT_EQ(RebuildArchitectBuildTable(), S_OK);
        // Starts from no members, since a test may call Collect several times and a param takes
        // three at most.
        param_ = CConstructionWndParam();
        EXPECT_EQ(param_.AddMember(a), S_OK);
        return sel->CollectArchitects(param_);
    }

    CConstructionWndParam param_;
    std::int32_t badLevel_ = -1;  // -1: every record's own level
    // 0 matches no building, as the types start at 1.
    std::int32_t missingType_ = 0;
};

TEST_F(ConstructionModelTest, ArchitectFilesOfTheWrongShapeAreRefused) {
    const auto fine = [](std::int32_t, std::int32_t) { return 1; };
    struct Case {
        const char* what;
        std::vector<Bytes> file;
        HRESULT result;
    };
    std::vector<Bytes> swapped = ArchitectFile(1, 120, fine);
    // Row 1's buildings 2 and 3 change places. Each record is still valid by itself; only the
    // order is wrong.
    std::swap(swapped[13], swapped[14]);
    std::vector<Bytes> foreign = ArchitectFile(1, 120, fine);
    // Record 40 is row 3, building 5, so the building number fits its place and only the architect
    // type is wrong.
    foreign[40] = fixtures::ArchitectRecord(2, 5, 1);
    const Case cases[] = {
        {"full", ArchitectFile(1, 120, fine), S_OK},
        // Eleven rows would be written past the table's tenth.
        {"121 records", ArchitectFile(1, 121, fine), kConstructionBadTable},
        {"131 records", ArchitectFile(1, 131, fine), kConstructionBadTable},
        {"buildings out of order", swapped, kConstructionBadTable},
        {"another architect's record", foreign, kConstructionBadTable},
    };
    for (const Case& c : cases) {
        Write(&c.file);
        EXPECT_EQ(RebuildArchitectBuildTable(), c.result) << c.what;
    }
}

TEST_F(ConstructionModelTest, AShortFileLeavesEmptyRowsAndIsReportedOnce) {
    const std::vector<Bytes> shortFile =
        ArchitectFile(1, 100, [](std::int32_t, std::int32_t) { return 2; });
    Write(&shortFile);
    // Drops what writing and loading logged, so that only the rebuild's lines are counted.
    capture_.Clear();
    ASSERT_EQ(RebuildArchitectBuildTable(), S_OK);
    int errors = 0;
    for (const auto& line : capture_.Lines())
        errors += line.text.find("error") != std::string::npos;
    EXPECT_EQ(errors, 1);
    const auto& rows = ArchitectBuildTable()[0];
    // 100 records end at index 99, which is row 8, column 3: the last filled cell.
    EXPECT_NE(rows[8][3], nullptr);
    EXPECT_EQ(rows[8][4], nullptr) << "record 101 and on are missing";
    EXPECT_EQ(rows[9][0], nullptr);
    // The empty rows count as level 0: a drop from 2 is reported, not fatal.
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("以前の建築士レベルより建築可能レベルが低くなっています\ntype=4, level=8")));

    // Level 10 reads row 9, which the short file left wholly empty.
    Architect top(1, 10);
    CConstructionWndParam param;
    ASSERT_EQ(param.AddMember(&top), S_OK);
    CConstructionSelection sel;
    EXPECT_EQ(sel.CollectArchitects(param), E_FAIL) << "an empty row offers nothing";
}

TEST_F(ConstructionModelTest, BuildingRecordsStayInsideTheirDifficulty) {
    Write();
    struct Case {
        std::int32_t type, level;
        std::uint32_t difficulty;
        std::int32_t valueA;  // -1: none
    } cases[] = {
        {3, 1, 0, 0},
        {3, 10, 0, 9},
        {3, 1, 1, 10},
        {3, 10, 2, 29},
        // Level 11 of difficulty 0 would be level 1 of difficulty 1.
        {3, 11, 0, -1},
        {3, 0, 1, -1},
        {3, -5, 2, -1},
        {0, 1, 0, -1},
        {13, 1, 0, -1},
    };
    // The files are loaded once and the difficulty changes afterwards, so it has to be applied at
    // lookup. The expected value is 10 x difficulty + level - 1: difficulty 2, level 10 gives 29.
    for (const Case& c : cases) {
        engine::SetDifficulty(c.difficulty);
        const CBuilding* b = GetBuildingRecord(c.type, c.level);
        if (c.valueA < 0)
            EXPECT_EQ(b, nullptr) << c.type << "/" << c.level;
        else
            EXPECT_EQ(b != nullptr ? b->GetValueA() : -1, c.valueA) << c.type << "/" << c.level;
    }
}

TEST_F(ConstructionModelTest, OnlyMembersWithATypeAndLevelInRangeAreArchitects) {
    Write();
    ASSERT_EQ(RebuildArchitectBuildTable(), S_OK);
    // Type 0, type 7 and level 0 each lie just outside the ranges 1-6 and 1-10.
    Architect none(0, 3), seventh(7, 3), levelZero(2, 0), levelEleven(2, 11);
    CConstructionWndParam empty;
    ASSERT_EQ(empty.AddMember(&none), S_OK);
    ASSERT_EQ(empty.AddMember(&seventh), S_OK);
    ASSERT_EQ(empty.AddMember(&levelZero), S_OK);
    // Refused for the count and not for its level: the same member is accepted into the second
    // param below.
    EXPECT_EQ(empty.AddMember(&levelEleven), E_FAIL) << "three members at most";
    EXPECT_EQ(empty.AddMember(nullptr), E_INVALIDARG);
    EXPECT_EQ(empty.GetMember(3), nullptr);
    CConstructionSelection sel;
    capture_.Clear();
    EXPECT_EQ(sel.CollectArchitects(empty), E_FAIL);
    EXPECT_TRUE(capture_.Contains(text::Cp932("建築士がいません。")));

    Architect a(2, 1), b(5, 10);
    CConstructionWndParam two;
    ASSERT_EQ(two.AddMember(&levelEleven), S_OK);
    ASSERT_EQ(two.AddMember(&a), S_OK);
    ASSERT_EQ(two.AddMember(&b), S_OK);
    ASSERT_EQ(sel.CollectArchitects(two), S_OK);
    ASSERT_EQ(sel.ArchitectCount(), 2u);
    // The level 11 member was added first but is skipped, so the architects are numbered without
    // gaps.
    EXPECT_EQ(sel.Architect(0).chara, &a);
    // Both indices are zero-based: type 5 becomes 4 and level 10 becomes 9.
    EXPECT_EQ(sel.Architect(1).typeIndex, 4);
    EXPECT_EQ(sel.Architect(1).levelIndex, 9);

    // Two architects and three buildings: the tabs are items 6 and 7, the rows items 9 to 11.
    const ConstructionNavigation nav = MakeConstructionNavigation(true, true, true, 2, 3);
    EXPECT_EQ(nav[6].up, 11) << "the first tab goes up to the last row";
    EXPECT_EQ(nav[6].down, 7);
    EXPECT_EQ(nav[7].up, 6);
    EXPECT_EQ(nav[7].down, 9) << "the last tab goes down to the first row";
}

TEST_F(ConstructionModelTest, TheChosenBuildingStepsBetweenLevelOneAndItsBuildableLevel) {
    Write();
    Architect a(3, 4);
    CConstructionSelection sel;
    ASSERT_EQ(Collect(&a, &sel), S_OK);
    // Flat gives buildings 1, 2 and 3 the levels 3, 1 and 2; the ones at level 0 are not offered.
    ASSERT_EQ(sel.BuildingCount(), 3u);
    const ConstructionNavigation three = MakeConstructionNavigation(true, true, true, 1, 3);
    EXPECT_EQ(three[11].down, 6) << "the last row leads back to the tab";
    EXPECT_EQ(three[9].up, 6);

    ASSERT_EQ(sel.SelectBuilding(kConstructFirstRow), S_OK);
    EXPECT_EQ(sel.LevelIndex(), 2) << "starts at the buildable level";
    EXPECT_TRUE(sel.HasLevels());
    // The level index goes 2, 1, 0 and stops there, then one step up gives index 1, which is level
    // 2.
    EXPECT_FALSE(sel.LevelUp());
    EXPECT_TRUE(sel.LevelDown());
    EXPECT_TRUE(sel.LevelDown());
    EXPECT_FALSE(sel.LevelDown());
    EXPECT_EQ(sel.SelectedRecord()->GetLevel(), 1);
    EXPECT_TRUE(sel.LevelUp());
    EXPECT_EQ(sel.SelectedRecord()->GetLevel(), 2);

    ASSERT_EQ(sel.SelectBuilding(kConstructFirstRow + 1), S_OK);
    EXPECT_FALSE(sel.HasLevels()) << "buildable level 1";
    // The flags come from the selection itself, so the links are checked for a state the window
    // can really reach: a summon it can pay for, and no level buttons.
    const ConstructionNavigation flat =
        MakeConstructionNavigation(sel.CanSummon(1000, 0), sel.HasPages(), sel.HasLevels(), 1, 3);
    EXPECT_EQ(flat[0].up, 4) << "the page buttons stand in for the level ones";
    EXPECT_EQ(flat[0].down, 4);
    EXPECT_EQ(flat[1].down, 5);
    EXPECT_EQ(flat[6].left, 5);

    // Cost of level 1 for architect type 3: 10 + 2.
    EXPECT_TRUE(sel.CanSummon(12, 0)) << "mana equal to the cost";
    EXPECT_FALSE(sel.CanSummon(11, 0));
    SConstructionResult result;
    ASSERT_EQ(sel.FillResult(&result), S_OK);
    EXPECT_EQ(result.architect, &a);
    // The result carries the building's number counted from 1, not its row in the list.
    EXPECT_EQ(result.buildingType, 2u);
    EXPECT_EQ(result.buildingLevel, 1u);
    EXPECT_EQ(result.manaCost, 12u);
    EXPECT_EQ(result.summonTime, 201u);
    // The same list with the summon disabled: links that would land on item 0 have to pass over it
    // in both directions.
    const ConstructionNavigation poor = MakeConstructionNavigation(false, true, false, 1, 3);
    EXPECT_EQ(poor[0].right, 11) << "a disabled summon passes to the last row";
    EXPECT_EQ(poor[9].right, 1);
    EXPECT_EQ(poor[2].up, 1);
}

TEST_F(ConstructionModelTest, UniqueBuildingsAndTheirPages) {
    // Only buildings 3 and 8 can be built, so the first row is building 3 and the second building
    // 8.
    Write(nullptr, [](std::int32_t, std::int32_t b) { return b == 3 || b == 8 ? 1 : 0; });
    Architect a(1, 1);
    CConstructionSelection sel;
    ASSERT_EQ(Collect(&a, &sel), S_OK);
    ASSERT_EQ(sel.SelectBuilding(kConstructFirstRow), S_OK);
    EXPECT_TRUE(sel.CanSummon(1000, 0));
    // Mana is ample in both calls, so only the count of existing ones can turn the answer.
    EXPECT_FALSE(sel.CanSummon(1000, 1)) << "one stands (or is summoned) already";

    ASSERT_EQ(sel.SelectBuilding(kConstructFirstRow + 1), S_OK);
    EXPECT_TRUE(sel.CanSummon(1000, 1)) << "type 8 is not unique";
    EXPECT_EQ(sel.ExplanationPicture(), 14);
    // The picture is the same on both pages, so the steps' return values are what shows there are
    // exactly two.
    EXPECT_FALSE(sel.PrevPage());
    EXPECT_TRUE(sel.NextPage());
    EXPECT_EQ(sel.ExplanationPicture(), 14) << "both pages show picture 14";
    EXPECT_FALSE(sel.NextPage());
}

TEST_F(ConstructionModelTest, BadBuildingRecordsFailTheSelection) {
    missingType_ = 1;  // building 1 has its level-1 record only
    Write();
    Architect a(1, 1);
    CConstructionSelection sel;
    capture_.Clear();
    // Building 1 is buildable to level 3 but has a single record, so collecting already fails. The
    // logged building number is zero-based, the level is not.
    EXPECT_EQ(Collect(&a, &sel), kConstructionBadTable);
    EXPECT_TRUE(
        capture_.Contains(text::Cp932("建築物 0 の建築物レベル 3 のデータが存在していません。")));

    // Building 2's records claim a level outside 1-10.
    missingType_ = 0;
    // The nearest values on either side of the range.
    for (const std::int32_t bad : {0, 11}) {
        badLevel_ = bad;
        Write(nullptr, [](std::int32_t, std::int32_t b) { return b == 2 ? 1 : 0; });
        // Collecting passes because the record is present at its position; the level written in it
        // is checked only when the building is selected.
        ASSERT_EQ(Collect(&a, &sel), S_OK);
        EXPECT_EQ(sel.SelectBuilding(kConstructFirstRow), kConstructionBadTable) << bad;
        // After the failed selection even ample mana allows no summon.
        EXPECT_FALSE(sel.CanSummon(1000, 0));
    }
}

TEST(WindowFadeTest, RunsThreeHundredMillisecondsUnlessInstant) {
    SWindowFade fade;
    EXPECT_FALSE(fade.Step(150, false));
    // Half of the 300 ms gives 255 x 150 / 300 = 127.5, cut to 127. The way out is the rest, 128,
    // so the two add up to 255.
    EXPECT_EQ(fade.AlphaIn(), 127);
    EXPECT_EQ(fade.SlideIn(), -5);
    EXPECT_EQ(fade.AlphaOut(), 128);
    // Steps add up: the second 150 ms reaches 300 and ends the fade.
    EXPECT_TRUE(fade.Step(150, false));
    EXPECT_EQ(fade.AlphaIn(), 255);
    EXPECT_EQ(fade.SlideIn(), 0);
    EXPECT_EQ(fade.SlideOut(), -10);
    SWindowFade instant;
    // 16 ms would be far from the end, so the finish comes from the instant flag alone.
    EXPECT_TRUE(instant.Step(16, true));
    EXPECT_EQ(instant.AlphaOut(), 0);
}

}  // namespace

}  // namespace talvenia::game::slg
