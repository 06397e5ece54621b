/*
 * Runs the game-data start-up steps on sample archives in a temporary folder and checks the tables
 * they fill and the lines they report. Each test starts from intact archives; the failure tests
 * then put a loose file in place of one member before running the steps. A damaged table must stop
 * the run with HR_DAMAGED_DATA and name its archive and member, while a misnumbered skill list is
 * only reported.
 */
#include "app/GameDataSteps.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/picture/Kel4agMTTextureLoader.h"
#include "fixtures/Bytes.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/SampleSorvanes.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "game/data/GameTables.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::app {

namespace {

// Steps, tables, archive state and data folder are global to the process, so without this one
// test's data would be visible to the next.
void ResetGameDataState() {
    ClearStartUpSteps();
    game::ReleaseGameTables();
    lib::ResetArchiveState();
    lib::SetHdDataFolder("");
}

class GameDataStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::WriteFileBytes(dir.File("Info000.vosk"), fixtures::SampleInfoArchive());
        fixtures::WriteFileBytes(dir.File("Info001.vosk"), fixtures::SampleSkillArchive());
        lib::SetHdDataFolder((dir.path().string() + "/").c_str());
        InstallGameDataSteps();
    }
    static HRESULT RunGameData() {
        // A fresh context for each run lets one test run the same installed steps several times,
        // as the damaged-record loop does.
        SStartUpStepContext context;
        return RunStartUpSteps(StartUpStep::FilterIndexTable, StartUpStep::Kel4agIndexList,
                               context);
    }
    // A loose file in the folder named after the archive stands in for the member.
    void PutLoose(const char* archive, const std::string& member, const fixtures::Bytes& bytes) {
        // The folder carries the archive's name without its extension: Info000/ChargeMana.bin lies
        // beside Info000.vosk. A folder that already exists is no error here.
        std::filesystem::create_directories(dir.path() / archive);
        fixtures::WriteFileBytes(dir.File(std::string(archive) + "/" + member), bytes);
    }

    // Declared first, so it is built before the capture and the temporary folder and destroyed
    // after both.
    fixtures::ScopedReset reset{&ResetGameDataState};
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
};

TEST_F(GameDataStepsTest, TheSlotsFillEveryTableFromTheSampleArchives) {
    ASSERT_EQ(RunGameData(), S_OK);
    EXPECT_NE(GetStartUpStep(StartUpStep::Kel4agIndexList), nullptr);
    EXPECT_EQ(engine::Kel4agIndexList().GetCount(), 0u) << "nothing is looked up through it";
    EXPECT_EQ(game::FilterIndexArray().GetCount(), fixtures::kSampleCharacters);
    EXPECT_EQ(game::ChargeManaArray().GetCount(), fixtures::kSampleChargeMana);
    EXPECT_EQ(game::OrihalconNameArray().GetCount(), fixtures::kSampleOrihalconNames);
    EXPECT_EQ(game::SorvaneArray().GetCount(), fixtures::kSampleSorvanes);
    for (std::uint32_t i = 0; i < game::kPlayerBeasts; ++i)
        EXPECT_EQ(game::SkillSorvaneList(i).GetCount(),
                  i == 0 ? fixtures::kSampleBeast1Sorvanes : fixtures::kSampleSorvanesPerBeast)
            << i;
    for (std::uint32_t i = 0; i < game::kArchitectTypes; ++i)
        EXPECT_EQ(game::ArchitectArray(i).GetCount(), 120u) << i;
    for (std::uint32_t i = 0; i < game::kBuildingTypes; ++i)
        EXPECT_EQ(game::BuildingArray(i).GetCount(), 30u) << i;
    EXPECT_EQ(game::FindBuilding(3, 1, 2)->GetManaIncome(), 12);
    EXPECT_EQ(capture.Lines().size(), 0u);
}

TEST_F(GameDataStepsTest, ADamagedRecordEndsTheSlotNamingItsMember) {
    const struct {
        const char* member;
        fixtures::Bytes record;
        const char* line;  // the slot's own line, or null
    } cases[] = {
        {"FilterIndex.bin", fixtures::FilterIndexRecord(1, 1), "FilterIndex: error 8007049C"},
        {"ChargeMana.bin", fixtures::ChargeManaRecord(1, 2, 3), "ChargeMana: error 8007049C"},
        {"OrihalconName.bin", fixtures::OrihalconNameRecord({}), nullptr},
        {"Architect004.bin", fixtures::ArchitectRecord(4, 1, 1), nullptr},
        {"building_009.bin", fixtures::BuildingRecord({}), nullptr},
        {"Sorvane.bin", fixtures::SorvaneRecord(1, "first"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        fixtures::Bytes table = fixtures::GameTable({c.record});
        // Skips the 16-byte table header and changes the record's second byte. XOR with a nonzero
        // value always alters the byte, whatever the record holds.
        table[16 + 1] ^= 0x5A;  // the record's CRC no longer matches
        // Removes the loose file of the case before. Otherwise the damaged FilterIndex.bin would
        // still be there when ChargeMana.bin is tried, and the run could end on the wrong member.
        std::filesystem::remove_all(dir.path() / "Info000");
        PutLoose("Info000", c.member, table);
        // Without this, a line reported for an earlier case could satisfy the checks below.
        capture.Clear();
        EXPECT_EQ(RunGameData(), HR_DAMAGED_DATA);
        EXPECT_TRUE(
            capture.Contains(std::string("file=\"Info000.vosk\", content=\"") + c.member + "\""));
        if (c.line != nullptr) {
            EXPECT_TRUE(capture.Contains(c.line));
        }
    }
}

TEST_F(GameDataStepsTest, ADamagedSkillSorvaneListIsNamedOnceByItsArchiveAndMember) {
    PutLoose("Info001", "SkillSorvane03.bin", fixtures::GameTable({}));  // cut to its header
    EXPECT_EQ(RunGameData(), HR_DAMAGED_DATA);
    int named = 0;
    // Counts every line naming the archive, so a second report of the same failure from another
    // layer would make it 2.
    for (const auto& line : capture.Lines())
        named += line.text.find("file=\"Info001.vosk\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(named, 1);
    EXPECT_TRUE(capture.Contains("file=\"Info001.vosk\", content=\"SkillSorvane03.bin\""));
    // The index counts from 0 while the member names count from 1, so SkillSorvane03.bin is
    // index2=2.
    EXPECT_TRUE(capture.Contains("error 8007049C: index2=2"));
}

TEST_F(GameDataStepsTest, ASkillSorvaneNumberOutOfPlaceIsReportedAndStartUpGoesOn) {
    // The numbers run 1, 3, 2 where 1, 2, 3 is expected. Record 0 fits and record 1 is the first
    // mismatch; record 2 is wrong as well but must stay unreported. All three records remain
    // loaded.
    PutLoose(
        "Info001", "SkillSorvane03.bin",
        fixtures::GameTable({fixtures::SkillSorvaneRecord(1, 1), fixtures::SkillSorvaneRecord(3, 2),
                             fixtures::SkillSorvaneRecord(2, 3)}));
    ASSERT_EQ(RunGameData(), S_OK);
    EXPECT_TRUE(capture.Contains("hr=0x8007000D"));
    EXPECT_TRUE(capture.Contains("index2=2, record=1"));
    EXPECT_FALSE(capture.Contains("record=2")) << "the first mismatch ends that list's check";
    EXPECT_EQ(game::SkillSorvaneList(2).GetCount(), 3u);
}

}  // namespace

}  // namespace talvenia::app
