/*
 * Runs CAppInitSteps with the save folder and the data folder both set to one temporary directory,
 * so a test can damage or add files there and call the same step again. A queued answer takes the
 * player's place at the message box.
 */
#include "app/AppInitSteps.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SampleData.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "engine/save/SaveState.h"
#include "fixtures/ScopedReset.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::app {

namespace {

class AppInitStepsTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the steps, the capture and the directory.
    const fixtures::ScopedReset reset_{ResetSaveState, ResetArchiveState};
    void SetUp() override {
        SetSaveFolderPath(dir.path().string() + "/");
        SetHdDataFolder((dir.path().string() + "/").c_str());
    }
    fixtures::TempDir dir;
    fixtures::ReportCapture capture;
    CAppInitSteps steps;
};

TEST_F(AppInitStepsTest, DamagedSettingsFileIsRecreatedAfterYes) {
    ASSERT_EQ(steps.SaveRecord(SavedRecord::Settings), S_OK);
    ASSERT_TRUE(steps.RecordExists(SavedRecord::Settings));
    // Damage the file and its backup alike.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "damaged";
    }
    ASSERT_TRUE(Failed(steps.LoadRecord(SavedRecord::Settings)));

    // A marker for the last check: 1234 is in memory when the record is recreated, so another
    // value afterwards shows that it did not survive into the new record.
    g_SystemInf.SetWindowPosition(1234, 567);
    capture.QueueAnswer(dialog::IDYES);
    bool created = false;
    ASSERT_EQ(LoadOrRecreate(steps, SavedRecord::Settings, &created), S_OK);
    EXPECT_TRUE(created);
    EXPECT_EQ(steps.LoadRecord(SavedRecord::Settings), S_OK) << "the defaults were saved";
    EXPECT_NE(g_SystemInf.GetWindowX(), 1234);
}

TEST_F(AppInitStepsTest, VariableTableComesFromTheDataArchive) {
    // The same call is made twice with just the sample data written in between, so that data is
    // what turns the failure into S_OK.
    EXPECT_TRUE(Failed(steps.LoadVariableTable())) << "missing";
    fixtures::WriteSampleData(dir.path().string());
    EXPECT_EQ(steps.LoadVariableTable(), S_OK) << "the sample data's table";
}

}  // namespace

}  // namespace talvenia::app
