/*
 * Runs single start-up steps for local saves against real files in a temporary folder and checks
 * the files and global state they leave behind. SetUp points the save folder there and installs
 * the steps; Run then executes one of them with a chosen story slot. The tests first fill slots,
 * history or scene data with recognisable leftovers, so that a step which does nothing is noticed.
 * The scene parameters, game tables and folder paths are global, which is why they are reset
 * afterwards.
 */
#include "app/LocalSaveSteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/text/AdvTextInfoPack.h"
#include "engine/save/LocalSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/TextHistory.h"
#include "engine/scenario/ScenarioTask.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "fixtures/Bytes.h"
#include "fixtures/LocalSaveFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/TempDir.h"

namespace talvenia::app {

namespace {

using fixtures::Bytes;

class LocalSaveStepsTest : public ::testing::Test {
protected:
    // The folder is set before any step can touch a slot file. Clearing before installing keeps
    // steps registered elsewhere from running as well.
    void SetUp() override {
        engine::SetSaveFolderPath(dir.path().string() + "/");
        ClearStartUpSteps();
        InstallLocalSaveSteps();
    }
    // NewGameTitle leaves a global pointer to the local scene parameters, and the save folder path
    // names a directory that goes away with dir, so both are reset here.
    void TearDown() override {
        ClearStartUpSteps();
        engine::SetScenarioSceneParams(nullptr);
        engine::SetSaveFolderPath("");
    }
    // The title is what tells the files apart. The same title has to give the same bytes, because
    // the tests compare a copied file with a newly built Slot.
    static Bytes Slot(const char* title) {
        fixtures::LocalSaveContent c;
        c.title = title;
        c.smallThumb = {1};
        c.largeThumb = {2};
        return fixtures::LocalSaveFile(c);
    }
    static void Put(std::uint32_t slot, const Bytes& bytes) {
        fixtures::WriteFileBytes(engine::SaveSlotFilePath(slot), bytes);
    }
    static bool Has(std::uint32_t slot) {
        return std::filesystem::exists(engine::SaveSlotFilePath(slot));
    }
    // The step is passed as both the first and the last of the range, so it runs alone and no
    // earlier step prepares state for it.
    static HRESULT Run(StartUpStep step, std::int32_t slot) {
        SStartUpStepContext context;
        context.storySlot = slot;
        return RunStartUpSteps(step, step, context);
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
};

TEST_F(LocalSaveStepsTest, StoryStartSlots) {
    // A new game drops the working slot.
    Put(2000, Slot("retry"));
    ASSERT_EQ(Run(StartUpStep::DeleteWorkingSlot, 0), S_OK);
    EXPECT_FALSE(Has(2000));

    // A chosen slot brings its working files; a missing one removes the current.
    Put(5, Slot("five"));
    Put(3005, Slot("restore of five"));
    Put(2005, Slot("retry of five"));
    Put(3000, Slot("old restore"));
    Put(2000, Slot("old retry"));
    Put(4000, Slot("old retry restore"));
    // Slot 5 has companions at 3005 and 2005, which replace 3000 and 2000. Nothing was put at
    // 4005, so the old 4000 is removed instead of staying behind from another game.
    ASSERT_EQ(Run(StartUpStep::RestoreSlot, 5), S_OK);
    EXPECT_STREQ(engine::g_LocalSaveHeader.m_szTitle, "five");
    EXPECT_EQ(fixtures::ReadFileBytes(engine::SaveSlotFilePath(3000)), Slot("restore of five"));
    EXPECT_EQ(fixtures::ReadFileBytes(engine::SaveSlotFilePath(2000)), Slot("retry of five"));
    EXPECT_FALSE(Has(4000));

    // The retry save takes the retry restore point as its restore point.
    Put(2000, Slot("retry"));
    Put(4000, Slot("retry restore"));
    // File 3000 still holds "restore of five" here, so finding "retry restore" in it shows that
    // 4000 was copied over it.
    ASSERT_EQ(Run(StartUpStep::RestoreSlot, 2000), S_OK);
    EXPECT_EQ(fixtures::ReadFileBytes(engine::SaveSlotFilePath(3000)), Slot("retry restore"));

    // A slot that does not read is fatal as damaged save data.
    Bytes damaged = Slot("seven");
    // One flipped bit leaves the file present and at full length, so the step has to notice the
    // changed content and not just a missing file.
    damaged[150] ^= 1;
    Put(7, damaged);
    EXPECT_EQ(Run(StartUpStep::RestoreSlot, 7), HR_DAMAGED_DATA);

    ASSERT_EQ(Run(StartUpStep::NewGameTitle, -1), S_OK);
    EXPECT_STREQ(engine::LocalSceneParam().GetScenarioName(), "mainAssort");
    EXPECT_EQ(engine::GetScenarioSceneParams(), &engine::LocalSceneParam());
}

// The new-game set-up makes the six parties over an emptied model and drops
// the map's automatic save; the table slots fill the common skill sets and
// the first mission's parties.
TEST_F(LocalSaveStepsTest, LocalSaveDefaultMakesTheSixPartiesFromTheSkillArchive) {
    fixtures::WriteFileBytes(dir.File("Info000.vosk"), fixtures::SampleInfoArchive());
    fixtures::WriteFileBytes(dir.File("Info001.vosk"), fixtures::SampleSkillArchive());
    lib::SetHdDataFolder((dir.path().string() + "/").c_str());
    Put(700, Slot("auto"));
    game::slg::SSLGEventFactor primary{1, 0, {}};
    // Puts an entry on the event stack so that the later key count of 0 shows the model was
    // emptied.
    ASSERT_EQ(game::slg::SLGEventStack().SLGEventStackRegistory(0x10002, 0x10001, &primary, 0,
                                                                nullptr, "a", "b"),
              S_OK);

    EXPECT_EQ(Run(StartUpStep::LocalSaveDefault, 0), S_OK);
    EXPECT_FALSE(Has(700));
    EXPECT_EQ(game::slg::SLGUnitCtrl().CountPlayerUnits(), 6);
    EXPECT_EQ(game::slg::mcrSLGGetPlayerUnit(6)->owner, 47);
    EXPECT_EQ(game::slg::SLGEventStack().KeyCount(), 0u);
    // InformationTables has not run yet, so set 15 was filled by LocalSaveDefault itself; set 0 is
    // checked after that later step.
    EXPECT_GT(game::SkillSet(15).GetCount(), 0u);

    EXPECT_EQ(Run(StartUpStep::InformationTables, 0), S_OK);
    EXPECT_GT(game::SkillSet(0).GetCount(), 0u);
    EXPECT_EQ(Run(StartUpStep::MapTable, 0), S_OK);
    EXPECT_GT(game::PartyArray().GetCount(), 0u);

    // A skill archive without the normal difficulty's group ends the set-up.
    fixtures::WriteFileBytes(dir.File("Info001.vosk"), fixtures::SampleInfoArchive());
    EXPECT_TRUE(Failed(Run(StartUpStep::LocalSaveDefault, 0)));
    (void)game::slg::mcrSLGInitialize();
    // TearDown does not cover the model, the tables or the data folder, so this test clears them
    // itself.
    game::ReleaseGameTables();
    lib::SetHdDataFolder("");
}

TEST_F(LocalSaveStepsTest, HistorySizeAndSceneReset) {
    // Runs before any message is added, as the line count below depends on the history this step
    // sets up.
    ASSERT_EQ(Run(StartUpStep::TextHistory, 0), S_OK);
    const std::string text(100, 'h');
    const char* line = text.c_str();
    ASSERT_EQ(engine::TextHistory().AddMessage(&line, 1, 0, 0, -1, -1, false, nullptr, 0, 0), S_OK);
    // 100 characters at 72 bytes a line give one full line and one of 28.
    ASSERT_EQ(engine::TextHistory().GetLineCount(), 2u) << "72 bytes a line";
    // From here on each value SceneReset should restore is first given a different one: scenario
    // name, play time, skin and text stream. The history already holds two lines.
    ASSERT_EQ(engine::LocalSceneParam().SetScenarioName("elsewhere"), S_OK);
    engine::g_LocalSaveHeader.m_qwPlayTime = 99;
    engine::CreateAdvTextInfoPacks();
    ASSERT_NE(engine::GetCurrentAdvTextInfo(), nullptr);
    ASSERT_EQ(engine::GetCurrentAdvTextInfo()->SetSkinName("Other"), S_OK);
    ASSERT_EQ(engine::GetCurrentAdvTextInfo()->stream.AppendText("left over"), S_OK);
    ASSERT_EQ(Run(StartUpStep::SceneReset, 0), S_OK);
    EXPECT_STREQ(engine::GetCurrentAdvTextInfo()->skinName, "Normal");
    EXPECT_EQ(engine::GetCurrentAdvTextInfo()->stream.LineCount(), 0u);
    // The packs were created by this test and are released once their last check is done; the
    // checks below read other objects.
    engine::DestroyAdvTextInfoPacks();
    EXPECT_EQ(engine::TextHistory().GetLineCount(), 0u);
    EXPECT_STREQ(engine::LocalSceneParam().GetScenarioName(), "main");
    EXPECT_EQ(engine::g_LocalSaveHeader.m_qwPlayTime, 0u);
}

}  // namespace

}  // namespace talvenia::app
