// Stops the writers of the settings file and the global save at every step,
// starting from every state a previous crash or a damaged disk can leave
// (the file good, damaged or missing; the backup good, damaged or missing),
// and shows that the newest whole content always reads back and that a
// damaged file never takes the place of a good backup.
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
#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "platform/os/Win32Error.h"

namespace talvenia::engine {

namespace {

namespace fs = std::filesystem;

struct Subject {
    const char* name;
    std::function<void(std::uint32_t)> setValue;  // marks the content
    std::function<HRESULT()> write;
    std::function<HRESULT()> read;                 // the start-up's read, with its fallbacks
    std::function<HRESULT(const char*)> readFile;  // one file only
    std::function<std::uint32_t()> value;          // after a read
    std::function<std::string()> path;
    std::function<bool()> exists;  // whether the start-up finds a file to read
};

const Subject kSubjects[] = {
    {"settings", [](std::uint32_t v) { g_SystemInf.SetTextSpeed(v); }, SaveSystemInf, LoadSystemInf,
     [](const char* path) { return ReadSystemInfFile(path, &g_SystemInf, &g_KeyAssignInfo); },
     [] { return g_SystemInf.GetTextSpeed(); }, SettingsFilePath, SystemInfFileExists},
    {"global save",
     [](std::uint32_t v) {
         g_GlobalSave.m_dwProgressFlags = v;
         ASSERT_EQ(ReadTextFlags().SetRead("s", v * 40), S_OK);  // each mark grows the file
     },
     WriteGlobalSave, ReadGlobalSave, ReadGlobalSaveFile, [] { return GetProgressFlags(); },
     [] { return SaveSlotFilePath(0); }, GlobalSaveFileExists},
};

enum class State { Good, Damaged, Missing };
const char* StateName(State s) {
    return s == State::Good ? "good" : s == State::Damaged ? "damaged" : "missing";
}

// The contents: the backup holds 11, the file 12, the interrupted write 13.
constexpr std::uint32_t kBackupValue = 11, kFileValue = 12, kNewValue = 13;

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

    static void Damage(const std::string& path) {
        fixtures::Bytes bytes = fixtures::ReadFileBytes(path);
        ASSERT_GT(bytes.size(), 40u);
        bytes[20] ^= 0x5A;  // inside the frame, under its CRC
        fixtures::WriteFileBytes(path, bytes);
    }
    void Prepare(const Subject& s, State file, State backup) {
        for (const std::string& p : {s.path(), BackupPathOf(s.path()), TemporaryPathOf(s.path())})
            fs::remove(p);
        s.setValue(kBackupValue);
        ASSERT_EQ(s.write(), S_OK);
        s.setValue(kFileValue);
        ASSERT_EQ(s.write(), S_OK);
        for (const auto& [state, path] :
             {std::pair{file, s.path()}, std::pair{backup, BackupPathOf(s.path())}}) {
            if (state == State::Damaged)
                Damage(path);
            else if (state == State::Missing)
                fs::remove(path);
        }
        s.setValue(kNewValue);
    }
    // The value of one file, 0 when it does not read whole.
    static std::uint32_t ValueOf(const Subject& s, const std::string& path) {
        s.setValue(0);
        return fs::exists(path) && Succeeded(s.readFile(path.c_str())) ? s.value() : 0;
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
};

TEST_P(CrashSafetyTest, EveryStopFromEveryStateLeavesTheNewestWholeContent) {
    const Subject& s = kSubjects[GetParam()];
    for (const State file : {State::Good, State::Damaged, State::Missing}) {
        for (const State backup : {State::Good, State::Damaged, State::Missing}) {
            SCOPED_TRACE(std::string(s.name) + ": file " + StateName(file) + ", backup " +
                         StateName(backup));
            Prepare(s, file, backup);
            SetSafeWriteStopStep(-1);
            ASSERT_EQ(s.write(), S_OK);
            const int steps = SetSafeWriteStopStep(-1);
            // Temporary file written and flushed, renamed, folder flushed;
            // copying a good previous file adds its own write, flush and rename.
            EXPECT_EQ(steps, file == State::Good ? 7 : 4);
            EXPECT_EQ(ValueOf(s, BackupPathOf(s.path())), file == State::Good     ? kFileValue
                                                          : backup == State::Good ? kBackupValue
                                                                                  : 0)
                << "only a good previous file becomes the backup";
            EXPECT_FALSE(fs::exists(TemporaryPathOf(s.path())));

            for (int stop = 0; stop < steps; ++stop) {
                SCOPED_TRACE("stopped at step " + std::to_string(stop));
                Prepare(s, file, backup);
                SetSafeWriteStopStep(stop);
                EXPECT_TRUE(Failed(s.write()));
                SetSafeWriteStopStep(-1);

                // Step 0 leaves half a temporary file, step 1 a whole one
                // that is not yet flushed; the last step is the folder flush
                // after the rename.
                const bool renamed = stop == steps - 1;
                const bool wholeTemporary = stop >= 1;
                std::uint32_t expected = 0;
                if (renamed || (file != State::Good && wholeTemporary))
                    expected = kNewValue;
                else if (file == State::Good)
                    expected = kFileValue;
                else if (backup == State::Good)
                    expected = kBackupValue;

                if (backup == State::Good) {
                    EXPECT_NE(ValueOf(s, BackupPathOf(s.path())), 0u)
                        << "a good backup stays good at every step";
                }
                s.setValue(0);
                const HRESULT hr = s.read();
                if (expected == 0) {
                    EXPECT_TRUE(Failed(hr)) << "no whole copy was ever there";
                    continue;
                }
                ASSERT_EQ(hr, S_OK);
                EXPECT_EQ(s.value(), expected);
                if (expected != kBackupValue) {
                    EXPECT_EQ(ValueOf(s, s.path()), expected)
                        << "a temporary file that was read is now the file";
                }
            }
        }
    }
}

// A kill during the very first write leaves at most a temporary file. One
// that is not whole is no file: the next start begins as a first start
// would (no question about a damaged file) and the leftover goes.
TEST_P(CrashSafetyTest, AStopDuringTheVeryFirstWriteLeavesNoFileOrAWholeOne) {
    const Subject& s = kSubjects[GetParam()];
    for (int stop = 0;; ++stop) {
        SCOPED_TRACE("stopped at step " + std::to_string(stop));
        ASSERT_LT(stop, 10);
        for (const std::string& p : {s.path(), BackupPathOf(s.path()), TemporaryPathOf(s.path())})
            fs::remove(p);
        s.setValue(kNewValue);
        SetSafeWriteStopStep(stop);
        const HRESULT written = s.write();
        SetSafeWriteStopStep(-1);
        if (Succeeded(written))
            break;
        const bool torn = stop == 0;  // half the temporary file
        EXPECT_EQ(s.exists(), !torn);
        if (torn) {
            EXPECT_FALSE(fs::exists(TemporaryPathOf(s.path()))) << "the leftover is removed";
            continue;
        }
        s.setValue(0);
        ASSERT_EQ(s.read(), S_OK);
        EXPECT_EQ(s.value(), kNewValue);
    }
    // An empty temporary file, as a kill right after its creation leaves.
    for (const std::string& p : {s.path(), BackupPathOf(s.path())})
        fs::remove(p);
    fixtures::WriteFileBytes(TemporaryPathOf(s.path()), {});
    EXPECT_FALSE(s.exists());
    EXPECT_FALSE(fs::exists(TemporaryPathOf(s.path())));
}

INSTANTIATE_TEST_SUITE_P(Files, CrashSafetyTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Settings")
                                                    : std::string("GlobalSave");
                         });

// Accepts any file and takes all of it.
HRESULT AnyContent(const char* path, std::uint64_t* validBytes) {
    *validBytes = fs::file_size(path);
    return S_OK;
}

HRESULT WriteText(const std::string& path, const std::string& text,
                  const SavedFileCheck& check = AnyContent) {
    CSafeFileWriter w;
    HRESULT hr = w.Begin(path.c_str(), check);
    if (Succeeded(hr))
        hr = w.Write(text.data(), static_cast<std::uint32_t>(text.size()));
    if (Succeeded(hr))
        hr = w.Commit();
    return hr;
}

std::string TextOf(const std::string& path) {
    const fixtures::Bytes b = fixtures::ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

TEST(SafeFileWriterTest, AFailedOrAbandonedWriteKeepsEveryFileAsItWas) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    const std::string path = dir.File("keep.bin");
    ASSERT_EQ(WriteText(path, "old"), S_OK);
    EXPECT_FALSE(fs::exists(BackupPathOf(path))) << "no previous file yet";
    ASSERT_EQ(WriteText(path, "old2"), S_OK);
    {
        CSafeFileWriter w;
        ASSERT_EQ(w.Begin(path.c_str(), AnyContent), S_OK);
        ASSERT_EQ(w.Write("new!", 4), S_OK);
        EXPECT_FALSE(fs::exists(TemporaryPathOf(path))) << "the content waits in memory";
    }  // abandoned
    SetSafeWriteFailure(os::ERROR_DISK_FULL);
    EXPECT_EQ(WriteText(path, "new!"), HResultFromWin32(os::ERROR_DISK_FULL));
    SetSafeWriteFailure(0);
    EXPECT_FALSE(fs::exists(TemporaryPathOf(path)));
    EXPECT_EQ(TextOf(path), "old2");
    EXPECT_EQ(TextOf(BackupPathOf(path)), "old");

    // A previous file the check refuses leaves the backup; only the valid
    // bytes of one it accepts are copied.
    const SavedFileCheck refuse = [](const char*, std::uint64_t*) { return E_FAIL; };
    ASSERT_EQ(WriteText(path, "new!", refuse), S_OK);
    EXPECT_EQ(TextOf(path), "new!");
    EXPECT_EQ(TextOf(BackupPathOf(path)), "old");
    const SavedFileCheck firstTwo = [](const char*, std::uint64_t* n) {
        *n = 2;
        return S_OK;
    };
    ASSERT_EQ(WriteText(path, "newer", firstTwo), S_OK);
    EXPECT_EQ(TextOf(BackupPathOf(path)), "ne");
}

TEST(SafeFileWriterTest, AFolderAtACompanionNameIsMovedAsideAndTheSaveGoesOn) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    const std::string path = dir.File("save.bin");
    ASSERT_EQ(WriteText(path, "first"), S_OK);
    for (const std::string& name :
         {TemporaryPathOf(path), BackupPathOf(path), TemporaryPathOf(BackupPathOf(path))}) {
        SCOPED_TRACE(name);
        capture.Clear();
        fs::remove(name);
        fs::create_directories(name);
        fixtures::WriteFileBytes(name + "/inside", fixtures::Bytes{'x'});
        ASSERT_EQ(WriteText(path, "next"), S_OK);
        EXPECT_EQ(TextOf(path), "next");
        EXPECT_TRUE(fs::is_regular_file(BackupPathOf(path))) << "the backup is written too";
        EXPECT_EQ(TextOf(name + ".aside0/inside"), "x") << "the folder is kept, aside";
        int reported = 0;
        for (const auto& l : capture.Lines())
            reported += l.text.find("moved aside") != std::string::npos &&
                        l.text.find(name) != std::string::npos;
        EXPECT_EQ(reported, 1);
        capture.Clear();
        ASSERT_EQ(WriteText(path, "again"), S_OK);
        for (const auto& l : capture.Lines())
            EXPECT_EQ(l.text.find("moved aside"), std::string::npos) << "reported once";
    }
}

TEST(SafeFileWriterTest, LinksAtTheWrittenNamesAreReplacedNotFollowed) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    const std::string path = dir.File("save.bin");
    const std::string victim = dir.File("victim.txt");
    fixtures::WriteFileBytes(victim, fixtures::Bytes{'k', 'e', 'e', 'p'});
    ASSERT_EQ(WriteText(path, "first"), S_OK);
    for (const std::string& name : {TemporaryPathOf(path), BackupPathOf(path)}) {
        SCOPED_TRACE(name);
        fs::remove(name);
        fs::create_symlink(victim, name);
        ASSERT_EQ(WriteText(path, "second"), S_OK);
        EXPECT_EQ(TextOf(victim), "keep");
        EXPECT_FALSE(fs::is_symlink(name));
    }
    EXPECT_EQ(TextOf(path), "second");
    EXPECT_EQ(TextOf(BackupPathOf(path)), "second");
    // A link dangling at the temporary name does not create its target either.
    const std::string nowhere = dir.File("nowhere.txt");
    fs::create_symlink(nowhere, TemporaryPathOf(path));
    ASSERT_EQ(WriteText(path, "third"), S_OK);
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(TextOf(path), "third");
}

}  // namespace

}  // namespace talvenia::engine
