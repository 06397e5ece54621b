/*
 * Writes small tables into archives and reads them back through the trainer and mission loaders,
 * checking both the values found and the error given for a bad file or argument. A trainer loader
 * fetches one record by number, an id list keeps every pair it accepts, and missions are ranked by
 * looking up an id and comparing a value with its bounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/GameTableWriter.h"
#include "fixtures/TableWriter.h"
#include "game/data/MissionRankTable.h"
#include "game/data/TrainerTables.h"
#include "GameDataFixture.h"

namespace talvenia::game {

namespace {

using fixtures::Bytes;

class TrainerTest : public GameDataTest {
protected:
    // Each value follows from the record's number n: duration 10 * n and five level limits from n
    // to n + 4, so a wrong record shows at once. The parameter changes only the number stored in
    // the fourth record, not its place.
    static Bytes Training(std::int32_t fourthNumber = 4) {
        std::vector<Bytes> records;
        for (std::int32_t n = 1; n <= 15; ++n)
            records.push_back(fixtures::TrainerRecord(n == 4 ? fourthNumber : n, 10 * n,
                                                      {n, n + 1, n + 2, n + 3, n + 4}));
        return fixtures::BuildTable(kTrainerInfoTag, 7, records);
    }
};

TEST_F(TrainerTest, RecordsAreFoundByTrainerLevelAndDifficulty) {
    Bytes tagged = Training();
    // One wrong byte at the start is enough to have the file refused, although its records are
    // intact.
    tagged[0] = 'X';
    WriteInfo({{"Training01.bin", Training()},
               {"Training02.bin", Training(3)},
               {"TaggedTRID.bin", fixtures::BuildTable(kTrainerIdTag, 0, {})},
               {"Untagged.bin", tagged}});
    CTrainerInfoLoader loader;
    EXPECT_EQ(TrainerRecordNumber(2, 1), 7u);
    ASSERT_EQ(loader.LoadTrainerRecord(kInfoArchive, "Training01.bin", TrainerRecordNumber(2, 1)),
              S_OK);
    EXPECT_EQ(loader.GetRecordNumber(), 7);
    EXPECT_EQ(loader.GetDuration(), 70);
    // Limits are counted from 1, so the fifth limit of record 7 is 7 + 4 = 11.
    EXPECT_EQ(loader.GetLevelLimit(5), 11);
    EXPECT_EQ(loader.GetArchiveName(), nullptr) << "only during a load";
    // Record numbers run from 1 to 15 here; 16 and 0 are the nearest ones outside.
    EXPECT_EQ(loader.LoadTrainerRecord(kInfoArchive, "Training01.bin", 16), E_INVALIDARG);
    EXPECT_EQ(loader.LoadTrainerRecord(kInfoArchive, "Training01.bin", 0), E_INVALIDARG);
    EXPECT_EQ(loader.LoadTrainerRecord(nullptr, "Training01.bin", 1), E_INVALIDARG);
    EXPECT_EQ(loader.LoadTrainerRecord(kInfoArchive, "Training02.bin", 4), HR_DAMAGED_DATA)
        << "the fourth record carries 3";
    // The stored number is checked for the record asked for, so the bad fourth record doesn't stop
    // the fifth from loading out of the same file.
    EXPECT_EQ(loader.LoadTrainerRecord(kInfoArchive, "Training02.bin", 5), S_OK);
    EXPECT_EQ(loader.LoadTrainerRecord(kInfoArchive, "TaggedTRID.bin", 1), HR_DAMAGED_DATA);
    EXPECT_EQ(loader.LoadTrainerRecord(kInfoArchive, "Untagged.bin", 1), HR_DAMAGED_DATA);
    EXPECT_EQ(loader.WriteToSave(os::FileHandle{}), E_NOTIMPL);
}

TEST_F(TrainerTest, IdListsRefuseADuplicateId) {
    WriteInfo({{"ids.bin", fixtures::BuildTable(
                               kTrainerIdTag, 0,
                               {fixtures::TrainerIdRecord(5, 50), fixtures::TrainerIdRecord(6, 60),
                                fixtures::TrainerIdRecord(5, 70)})},
               {"odd.bin", [] {
                    Bytes b =
                        fixtures::BuildTable(kTrainerIdTag, 0, {fixtures::TrainerIdRecord(1, 1)});
                    b.push_back(0);
                    return b;
                }()}});
    CTrainerIDList list;
    EXPECT_EQ(list.LoadTableFromArchive("ids.bin", 0), MakeHResult(0x80071392));
    // The load fails at the third pair, yet the two pairs read before it stay in the list. A
    // caller that gets this error must not expect an empty list.
    ASSERT_EQ(list.GetPairs().size(), 2u);
    EXPECT_EQ(list.GetPairs()[0].second, 50) << "the first pair stays";
    CTrainerIDList copy;
    EXPECT_EQ(copy.Assign(list), S_OK);
    EXPECT_EQ(copy.GetPairs().size(), 2u);
    // A loader of another type can't be copied into an id list and is refused.
    EXPECT_EQ(copy.Assign(CTrainerInfoLoader()), E_POINTER);
    // The file has one byte more than its whole records need.
    EXPECT_EQ(CTrainerIDList().LoadTableFromArchive("odd.bin", 0), E_FAIL);
}

// The rank is the number of bounds the value has reached, and it picks one of four rewards. With
// bounds 10, 20 and 30, the value 29 reaches two of them: rank 2, reward 300.
TEST_F(GameDataTest, MissionsAreRankedByTheirBounds) {
    WriteArchive(kMissionResultArchive,
                 {{MissionResultMember(2),
                   fixtures::GameTable({
                       fixtures::MissionResultRecord(4, {1, 2, 3}, {}),
                       fixtures::MissionResultRecord(7, {10, 20, 30}, {100, 200, 300, 400}),
                       fixtures::MissionResultRecord(7, {0, 0, 0}, {}),
                   })}});
    CMissionResultLoader table;
    table.SetArchiveName(kMissionResultArchive);
    ASSERT_EQ(table.LoadTableFromArchive(MissionResultMember(2), 0), S_OK);
    EXPECT_STREQ(MissionResultMember(2), "MRBin_SH.bin");
    const struct {
        std::uint32_t value;
        std::int32_t rank, reward;
    } cases[] = {{9, 0, 100}, {10, 1, 200}, {29, 2, 300}, {30, 3, 400}, {0xFFFFFFFF, 3, 400}};
    for (const auto& c : cases) {
        const SMissionRank rank = RankMission(table, 7, c.value);
        EXPECT_EQ(rank.rank, c.rank) << c.value;
        EXPECT_EQ(rank.reward, c.reward) << c.value;
    }
    EXPECT_EQ(RankMission(table, 8, 1).rank, -1);
}

}  // namespace

}  // namespace talvenia::game
