// Stops the writers of the settings file and the global save at every step
// (each write call, the flush, the renames, the folder flush) and shows that
// what is on disk afterwards always reads whole: the previous content or the
// new one, never a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/save/GlobalSave.h"
#include "engine/save/KeyAssign.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScenarioVariable.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"

namespace talvenia::engine {

namespace {

struct Subject {
    const char* name;
    std::function<void(std::uint32_t)> setValue;  // marks the content
    std::function<HRESULT()> write;
    std::function<HRESULT()> read;
    std::function<std::uint32_t()> value;  // after a read
    std::function<std::string()> path;
};

class CrashSafetyTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        SetSaveFolderPath(dir.path().string() + "/");
        ResetSystemInf();
        ASSERT_EQ(CreateGlobalVariables(20), S_OK);
        ASSERT_EQ(RegisterGlobalVariable("v", 0), S_OK);
        ResetGlobalSave();
    }
    void TearDown() override {
        SetSafeWriteStopStep(-1);
        DestroyGlobalVariables();
        ReadTextFlags().Clear();
        SetSaveFolderPath("");
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
};

const Subject kSubjects[] = {
    {"settings", [](std::uint32_t v) { g_SystemInf.SetTextSpeed(v); }, SaveSystemInf, LoadSystemInf,
     [] { return g_SystemInf.GetTextSpeed(); }, SettingsFilePath},
    {"global save",
     [](std::uint32_t v) {
         g_GlobalSave.m_dwProgressFlags = v;
         ASSERT_EQ(ReadTextFlags().SetRead("s", v * 40), S_OK);  // grows the file with each mark
     },
     WriteGlobalSave, ReadGlobalSave, [] { return GetProgressFlags(); },
     [] { return SaveSlotFilePath(0); }},
};

TEST_P(CrashSafetyTest, AStoppedWriteLeavesTheOldOrTheNewFileWhole) {
    const Subject& s = kSubjects[GetParam()];
    // Two good saves, so that a backup exists as well.
    s.setValue(11);
    ASSERT_EQ(s.write(), S_OK);
    s.setValue(12);
    ASSERT_EQ(s.write(), S_OK);
    SetSafeWriteStopStep(-1);
    s.setValue(13);
    ASSERT_EQ(s.write(), S_OK);
    const int steps = SetSafeWriteStopStep(-1);
    ASSERT_GT(steps, 4);

    for (int stop = 0; stop <= steps; ++stop) {
        s.setValue(12);
        ASSERT_EQ(s.write(), S_OK);
        SetSafeWriteStopStep(stop);
        s.setValue(13);
        const HRESULT hr = s.write();
        SetSafeWriteStopStep(-1);
        EXPECT_EQ(Succeeded(hr), stop >= steps) << s.name << " stopped at " << stop;

        s.setValue(0);
        ASSERT_EQ(s.read(), S_OK) << s.name << " stopped at " << stop;
        const std::uint32_t v = s.value();
        EXPECT_TRUE(v == 12 || v == 13) << s.name << " stopped at " << stop << " read " << v;
        if (stop >= steps - 1) {
            EXPECT_EQ(v, 13u) << "once renamed, the new file is the file";
        }
        // The folder holds the file, its backup and perhaps a left temporary file only.
        EXPECT_TRUE(std::filesystem::exists(BackupPathOf(s.path())) ||
                    std::filesystem::exists(s.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CrashSafetyTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Settings")
                                                    : std::string("GlobalSave");
                         });

TEST(SafeFileWriterTest, AFailedWriteKeepsThePreviousFileAndRemovesTheTemporary) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    const std::string path = dir.File("keep.bin");
    {
        CSafeFileWriter w;
        ASSERT_EQ(w.Begin(path.c_str()), S_OK);
        ASSERT_EQ(w.Write("old", 3), S_OK);
        ASSERT_EQ(w.Commit(), S_OK);
    }
    {
        CSafeFileWriter w;
        ASSERT_EQ(w.Begin(path.c_str()), S_OK);
        ASSERT_EQ(w.Write("new!", 4), S_OK);
        EXPECT_TRUE(std::filesystem::exists(TemporaryPathOf(path)));
    }  // abandoned
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathOf(path)));
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    EXPECT_FALSE(std::filesystem::exists(BackupPathOf(path))) << "no previous file yet";
    {
        CSafeFileWriter w;
        ASSERT_EQ(w.Begin(path.c_str()), S_OK);
        ASSERT_EQ(w.Write("new!", 4), S_OK);
        ASSERT_EQ(w.Commit(), S_OK);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
    EXPECT_EQ(std::filesystem::file_size(BackupPathOf(path)), 3u);
}

}  // namespace

}  // namespace talvenia::engine
