/*
 * Checks how the lookup tables and their records load from archives, answer lookups and go through
 * saves. Most tests build a member from fixture records, sometimes alter bytes of it, load it and
 * compare the result code and fields. Arrays must match a whole number of records, while skill
 * sorvane lists and single enemy units accept leftover bytes. Many loads fill global tables that
 * lookup functions then read, so loading has to come before the lookup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/GameTableWriter.h"
#include "fixtures/TableWriter.h"
#include "game/data/CharaInfo.h"
#include "game/data/GameTables.h"
#include "game/data/GrowthInfo.h"
#include "game/data/MissionRankTable.h"
#include "game/data/TrainerTables.h"
#include "GameDataFixture.h"
#include "lib/file/File.h"

namespace talvenia::game {

namespace {

using fixtures::Bytes;
using fixtures::GameTable;

class TableLoadTest : public GameDataTest {};

// Every class, arrays included: a file of a header alone has no record 0,
// a table cut short: damaged installed data.
TEST_F(TableLoadTest, HeaderOnlyFilesHaveNoRecord) {
    // Factories instead of objects, so each class is tried on a newly made loader that carries
    // nothing over from another case.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<ILsBinaryLoader>()>>>
        loaders = {
            {"filter index", [] { return std::make_unique<CFilterIndexArray>(); }},
            {"charge mana", [] { return std::make_unique<CChargeManaArray>(); }},
            {"orihalcon names", [] { return std::make_unique<COrihalconNameBinany>(); }},
            {"sorvanes", [] { return std::make_unique<CSorvaneBinany>(); }},
            {"buildings", [] { return std::make_unique<CBuildinglBinany>(); }},
            {"architects", [] { return std::make_unique<CArchitectlBinany>(); }},
            {"parties", [] { return std::make_unique<CPartyArray>(); }},
            {"filter record", [] { return std::make_unique<CFilterIndex>(); }},
            {"orihalcon record", [] { return std::make_unique<COrihalconName>(); }},
            {"sorvane record", [] { return std::make_unique<CSorvane>(); }},
            {"building record", [] { return std::make_unique<CBuilding>(); }},
            {"architect record", [] { return std::make_unique<CArchitect>(); }},
            {"party record", [] { return std::make_unique<CPartyInfo>(); }},
            {"character", [] { return std::make_unique<CCharaInfo>(); }},
            {"god beast", [] { return std::make_unique<CGodBeastInfo>(); }},
            {"growth", [] { return std::make_unique<CGrowthInfo>(); }},
            {"skill set", [] { return std::make_unique<CSkillArray>(); }},
            {"skill", [] { return std::make_unique<CSkillInfo>(); }},
            {"skill sorvane list", [] { return std::make_unique<CSkillSorvaneList>(); }},
            {"skill sorvane", [] { return std::make_unique<CSkillSorvane>(); }},
            {"mission ranks", [] { return std::make_unique<CMissionResultLoader>(); }},
            {"mission record", [] { return std::make_unique<CMissionResultBinary>(); }},
            {"trainer ids", [] { return std::make_unique<CTrainerIDList>(); }},
        };
    // Every archive a class reads, the "TRID" list's tag on all of them.
    const Bytes empty = fixtures::BuildTable(kTrainerIdTag, 0, {});
    // A class picks its own archive, so the same member is put in all three under one name and the
    // loop need not know which one is read.
    for (const char* archive : {kInfoArchive, kSkillArchive, kMissionResultArchive})
        WriteArchive(archive, {{"empty.bin", empty}});
    for (const auto& [what, make] : loaders) {
        SCOPED_TRACE(what);
        EXPECT_EQ(make()->LoadTableFromArchive("empty.bin", 0), HR_DAMAGED_DATA);
    }
    // Trainer records load through a different function and carry their own tag, so they cannot
    // join the loop above.
    WriteInfo({{"Training01.bin", fixtures::BuildTable(kTrainerInfoTag, 0, {})}});
    EXPECT_EQ(CTrainerInfoLoader().LoadTrainerRecord(kInfoArchive, "Training01.bin", 1),
              HR_DAMAGED_DATA);
}

TEST_F(TableLoadTest, DamagedArraysAreRefused) {
    // load goes to the global array, and record is one valid record of its kind, from which the
    // good and the damaged files are built.
    struct Case {
        const char* what;
        std::function<HRESULT(const char*)> load;
        Bytes record;
        std::size_t textAt;  // a text byte inside the record, 0: none
    };
    const Case cases[] = {
        {"filter index",
         [](const char* m) { return FilterIndexArray().LoadTableFromArchive(m, 0); },
         fixtures::FilterIndexRecord(1, 2), 0},
        {"charge mana", [](const char* m) { return ChargeManaArray().LoadTableFromArchive(m, 0); },
         fixtures::ChargeManaRecord(1, 2, 3), 0},
        {"orihalcon", [](const char* m) { return OrihalconNameArray().LoadTableFromArchive(m, 0); },
         fixtures::OrihalconNameRecord({}), 4 + 4 + 1},
        {"sorvane", [](const char* m) { return SorvaneArray().LoadTableFromArchive(m, 0); },
         fixtures::SorvaneRecord(1, "first"), 4 + 4 + 1},
        {"building", [](const char* m) { return BuildingArray(0).LoadTableFromArchive(m, 0); },
         fixtures::BuildingRecord({}), 4 + 4 + 2},
        {"party", [](const char* m) { return PartyArray().LoadTableFromArchive(m, 0); },
         [] {
             fixtures::PartyRow row;
             row.dataName = "enemy";
             return fixtures::PartyRecord(row);
         }(),
         4 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two records, so that damage can be placed in the second after the first has been read
        // without trouble.
        const Bytes good = GameTable({c.record, c.record});
        Bytes longer = good;
        // One byte more than two records is no whole number of them, which counts as invalid data
        // and not as damage.
        longer.push_back(0);
        Bytes flippedText = good;
        // Skips the 16-byte header and the first record, then goes textAt bytes into the second.
        // For a party that is 16 + record size + 5. Records without text have textAt 0 and skip
        // this case.
        if (c.textAt != 0)
            flippedText[16 + c.record.size() + c.textAt] ^= 0x20;
        WriteInfo({{"good.bin", good}, {"longer.bin", longer}, {"text.bin", flippedText}});
        EXPECT_EQ(c.load("good.bin"), S_OK);
        EXPECT_EQ(c.load("longer.bin"), HR_INVALID_DATA);
        if (c.textAt != 0) {
            EXPECT_EQ(c.load("text.bin"), HR_DAMAGED_DATA);
        }
        // Empties the global tables, so the next case does not start with records from this one.
        ReleaseGameTables();
    }
}

// Distinct values with mixed signs show fields that are swapped or read without their sign.
TEST_F(TableLoadTest, LookUpRecordsReadTheirFields) {
    fixtures::OrihalconNameRow row;
    row.name = "title";
    row.trainerLevel = 0;
    row.architectLevel = 2;
    row.maxHp = {10, 20, 30};
    row.colours = {-1, 2, -3, 4, -5};
    WriteInfo({{"FilterIndex.bin", GameTable({fixtures::FilterIndexRecord(3, -2)})},
               {"ChargeMana.bin", GameTable({fixtures::ChargeManaRecord(7, 8, 9)})},
               {"OrihalconName.bin", GameTable({fixtures::OrihalconNameRecord(row)})}});
    ASSERT_EQ(FilterIndexArray().LoadTableFromArchive("FilterIndex.bin", 0), S_OK);
    ASSERT_EQ(ChargeManaArray().LoadTableFromArchive("ChargeMana.bin", 0), S_OK);
    ASSERT_EQ(OrihalconNameArray().LoadTableFromArchive("OrihalconName.bin", 0), S_OK);
    EXPECT_EQ(FilterIndexArray().GetAt(0)->GetTrainerNumber(), 3);
    EXPECT_EQ(FilterIndexArray().GetAt(0)->GetArchitectType(), -2);
    // An index past the last record gives null, so callers can test the pointer.
    EXPECT_EQ(FilterIndexArray().GetAt(1), nullptr);
    EXPECT_EQ(ChargeManaArray().GetAt(0)->GetRoleByte(2), 9);
    // Role bytes have indices 0 to 2, and a wrong index throws an HRESULT here, unlike the colour
    // bonus below, which answers 0 for index 5.
    EXPECT_THROW((void)ChargeManaArray().GetAt(0)->GetRoleByte(3), HRESULT);
    const COrihalconName* name = OrihalconNameArray().GetAt(0);
    EXPECT_STREQ(name->GetName(), "title");
    // A level of 0 means that the name has none, so the 0 and the 2 set above give false and true.
    EXPECT_FALSE(name->HasTrainerLevel());
    EXPECT_TRUE(name->HasArchitectLevel());
    EXPECT_EQ(name->GetMaxHpBonusAt(1), 20);
    EXPECT_EQ(name->GetColourBonus(4), -5);
    EXPECT_EQ(name->GetColourBonus(5), 0);
}

// These lists are more tolerant than the arrays: leftover bytes after the last whole record are
// ignored, and a damaged record is blanked instead of failing the load.
TEST_F(TableLoadTest, SkillSorvaneListsKeepWholeAndDamagedRecords) {
    Bytes three = GameTable({fixtures::SkillSorvaneRecord(1, 4), fixtures::SkillSorvaneRecord(2, 5),
                             fixtures::SkillSorvaneRecord(3, 6)});
    // Records are 10 bytes long, so 35 bytes hold 35 / 10 = 3 whole records and 5 bytes that are
    // dropped.
    three.insert(three.end(), {1, 2, 3, 4, 5});  // 35 bytes after the header
    Bytes damaged = three;
    // The header takes 16 bytes and record 0 another 10, so byte 30 is offset 4 of record 1.
    damaged[16 + 10 + 4] ^= 1;  // record 1's local skill number
    WriteArchive(kSkillArchive, {{"0", three}, {"1", damaged}});
    CSkillSorvaneList list;
    // The number names the member, so list 0 comes from "0" and list 1 from "1".
    ASSERT_EQ(list.LoadTableFromArchiveByNumber(0, 0), S_OK);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetAt(2)->GetLocalSkill(), 6);
    EXPECT_EQ(list.GetAt(3), nullptr);
    capture_.Clear();
    CSkillSorvaneList hurt;
    ASSERT_EQ(hurt.LoadTableFromArchiveByNumber(1, 0), S_OK) << "a damaged record keeps the list";
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_EQ(hurt.GetAt(1)->GetLocalSkill(), 0) << "and teaches nothing";
    // Record 2 keeps its place behind the damaged one, so sorvane numbers still match their
    // positions.
    EXPECT_EQ(hurt.GetAt(2)->GetLocalSkill(), 6);
}

TEST_F(TableLoadTest, SavedRecordsComeBackByteForByte) {
    const std::string path = dir_.File("save.bin");
    // Takes the common base class, so one helper serves all three record types. The file is closed
    // between writing and reading, and the bytes are returned for comparison with an expected
    // image.
    auto roundTrip = [&](ILsBinaryLoader& out, ILsBinaryLoader& in) {
        lib::CRWFile file;
        EXPECT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        EXPECT_EQ(out.WriteToSave(file.GetHandle()), S_OK);
        EXPECT_EQ(file.Close(), S_OK);
        const Bytes stored = fixtures::ReadFileBytes(path);
        EXPECT_EQ(file.Open(path.c_str(), true, false, false), S_OK);
        EXPECT_EQ(in.ReadFromSave(file.GetHandle()), S_OK);
        EXPECT_EQ(file.Close(), S_OK);
        return stored;
    };
    fixtures::BuildingRow row;
    row.type = 4;
    // Costs and times differ at every position, which exposes an index that is off by one. The
    // getters count from 1, so GetManaCost(1) is the first value and GetSummonTime(6) the last,
    // 16.
    row.manaCost = {1, 2, 3, 4, 5, 6};
    row.summonTime = {11, 12, 13, 14, 15, 16};
    WriteInfo({{"s.bin", GameTable({fixtures::SorvaneRecord(7, "seventh")})},
               {"b.bin", GameTable({fixtures::BuildingRecord(row)})},
               {"a.bin", GameTable({fixtures::ArchitectRecord(2, 5, 3)})}});
    CSorvane sorvane;
    ASSERT_EQ(sorvane.LoadTableFromArchive("s.bin", 0), S_OK);
    CSorvane sorvaneBack;
    const Bytes sorvaneBytes = roundTrip(sorvane, sorvaneBack);
    EXPECT_EQ(sorvaneBytes, fixtures::TableRecordWriter().U32(7).String("seventh").Finish())
        << "strings at their length";
    EXPECT_EQ(sorvaneBack.GetNumber(), 7);
    EXPECT_STREQ(sorvaneBack.GetName(), "seventh");

    CBuilding building;
    ASSERT_EQ(building.LoadTableFromArchive("b.bin", 0), S_OK);
    EXPECT_EQ(building.GetManaCost(1), 1);
    EXPECT_EQ(building.GetSummonTime(1), 11);
    EXPECT_EQ(building.GetSummonTime(6), 16);
    CBuilding buildingBack;
    (void)roundTrip(building, buildingBack);
    EXPECT_EQ(buildingBack.GetManaCost(6), 6);
    // Buildings do support Assign, provided the source is a building too; any other loader class
    // is turned down.
    CBuilding copy;
    EXPECT_EQ(copy.Assign(buildingBack), S_OK);
    EXPECT_EQ(copy.GetSummonTime(3), 13);
    EXPECT_EQ(copy.Assign(sorvane), E_INVALIDARG) << "another class";

    CArchitect architect;
    ASSERT_EQ(architect.LoadTableFromArchive("a.bin", 0), S_OK);
    CArchitect architectBack;
    (void)roundTrip(architect, architectBack);
    EXPECT_EQ(architectBack.GetBuildableLevel(), 3);
}

// A type's file lists levels 1 to 10 for difficulty 0, then for 1 and 2, so the record index is
// difficulty * 10 + level - 1. FindBuilding(3, 1, 2) therefore reads record 20.
TEST_F(TableLoadTest, BuildingsAreFoundByTypeLevelAndDifficulty) {
    std::vector<fixtures::VoskMember> members;
    for (int type = 1; type <= 12; ++type) {
        std::vector<Bytes> records;
        // Type 5 is one record short, which removes index 29, that is level 10 at difficulty 2.
        // Level 9 at index 28 is still found.
        const int count = type == 5 ? 29 : 30;
        for (int r = 0; r < count; ++r) {
            fixtures::BuildingRow row;
            row.type = type;
            row.level = r % 10 + 1;
            // Stores the record's own index, so the test can see which record a lookup returned.
            row.valueA = r;
            records.push_back(fixtures::BuildingRecord(row));
        }
        char member[32];
        // The type is padded to three digits, as in "building_003.bin", the name LoadBuildings
        // looks for.
        std::snprintf(member, sizeof member, "building_%03d.bin", type);
        members.push_back({member, GameTable(records)});
    }
    WriteInfo(members);
    ASSERT_EQ(LoadBuildings(), S_OK);
    EXPECT_EQ(FindBuilding(3, 1, 2)->GetValueA(), 20);
    EXPECT_EQ(FindBuilding(3, 1, 2)->GetType(), 3);
    EXPECT_EQ(FindBuilding(5, 10, 2), nullptr) << "a file of 29 records";
    EXPECT_NE(FindBuilding(5, 9, 2), nullptr);
    // Types run from 1 to 12, so 13 and 0 are just outside and give null.
    EXPECT_EQ(FindBuilding(13, 1, 0), nullptr);
    EXPECT_EQ(FindBuilding(0, 1, 0), nullptr);
}

// An enemy unit is three entries in a row. An entry with an empty data name is an unfilled role.
class PartyTest : public GameDataTest {
protected:
    // Record numbers count up from record, so Member("u2a", 0, 4) holds 4, 5 and 6. The casts are
    // needed because the sums are of type int, which braces do not narrow.
    static Bytes Member(const char* name, std::uint32_t flags = 0, std::int16_t record = 1) {
        fixtures::PartyRow row;
        row.dataName = name;
        row.flags = flags;
        row.recordNumbers = {record, static_cast<std::int16_t>(record + 1),
                             static_cast<std::int16_t>(record + 2)};
        return fixtures::PartyRecord(row);
    }
};

// A unit needs at least one named entry and may have at most one flagged member. A flag on an
// empty role is not counted, which is why the last case passes with 0 flagged.
TEST_F(PartyTest, TriplesAreValidatedByMembersAndFlags) {
    const struct {
        const char* what;
        Bytes a, b, c;
        HRESULT hr;
        std::uint32_t members, flagged;
    } cases[] = {
        {"one flagged", Member("a", 1), Member("b"), Member(""), S_OK, 2, 1},
        {"two flagged", Member("a", 1), Member("b", 1), Member(""), HR_INVALID_DATA, 2, 2},
        {"no member", Member(""), Member(""), Member(""), HR_INVALID_DATA, 0, 0},
        {"flag on an empty role", Member("a"), Member("", 1), Member(""), S_OK, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteInfo({{"mp009.bin", GameTable({c.a, c.b, c.c})}});
        CPartyInfo entries[3];
        // Starts from 9, a count no case expects, to prove that both values are written even when
        // the unit is refused.
        std::uint32_t members = 9, flagged = 9;
        // Mission 9 selects "mp009.bin", and unit 1 its first three entries.
        EXPECT_EQ(LoadEnemyParty(9, 1, entries, &members, &flagged), c.hr);
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(flagged, c.flagged);
    }
}

// Loading one unit reads just its entries: unit 2 begins at entry (2 - 1) * 3 = 3. The extra byte
// at the end does not disturb that, but the same file is refused when loaded as a whole array.
TEST_F(PartyTest, UnitsAreReadThreeEntriesAtATime) {
    Bytes file = GameTable({Member("u1a"), Member("u1b"), Member("u1c"), Member("u2a", 0, 4),
                            Member("u2b"), Member("u2c")});
    file.push_back(0);  // no longer a whole number of entries
    WriteInfo(
        {{"mp003.bin", file}, {"mp001.bin", GameTable({Member("x"), Member(""), Member("")})}});
    CPartyInfo entries[3];
    // Both count pointers may be null when the caller does not need them.
    ASSERT_EQ(LoadEnemyParty(3, 2, entries, nullptr, nullptr), S_OK);
    EXPECT_STREQ(entries[0].GetDataName(), "u2a");
    EXPECT_STREQ(entries[2].GetDataName(), "u2c");
    EXPECT_EQ(entries[0].GetRecordNumber(1), 5);
    EXPECT_EQ(LoadMissonEMPartyInfo(3), HR_INVALID_DATA) << "not whole, so not as an array";

    // Fills the global party array, which GetEnemyParty then reads without opening a file again.
    ASSERT_EQ(LoadMissonEMPartyInfo(1), S_OK);
    const CPartyInfo* unit[3] = {};
    std::uint32_t members = 0;
    EXPECT_EQ(GetEnemyParty(1, unit, &members, nullptr), S_OK);
    EXPECT_EQ(members, 1u);
    // The array holds a single unit, so 0, -1 and 2 are all out of range, and the caller's
    // pointers must stay null.
    for (const std::int32_t bad : {0, -1, 2}) {
        SCOPED_TRACE(bad);
        const CPartyInfo* none[3] = {};
        EXPECT_EQ(GetEnemyParty(bad, none, nullptr, nullptr), E_INVALIDARG);
        EXPECT_EQ(none[0], nullptr);
    }
}

}  // namespace

}  // namespace talvenia::game
