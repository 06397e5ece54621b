// The program run headless while its saves fail: killed at every step of
// its save writes, and with a disk that takes no more bytes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/save/GlobalSave.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInfFile.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/VariableTable.h"
#include "fixtures/Bytes.h"
#include "fixtures/LogReader.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "ProgramRun.h"
#include "platform/text/Cp932.h"

// Handed to posix_spawn, so whatever SetUp and Run put in place with setenv reaches the child
// process.
extern char** environ;

namespace talvenia::app {

namespace {

namespace fs = std::filesystem;

constexpr char kSettings[] = "TalveniaKR4417.bin";
constexpr char kGlobalSave[] = "TalveniaKR4417_0000.bin";

struct RunEnd {
    bool killed = false;
    // Stays -1 when the spawn fails, the time limit passes or a signal ends the child, so a check
    // for 0 also fails in those cases.
    int status = -1;  // the exit status when not killed
};

class SaveFaultRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(apptest::ProgramPath()));
        apptest::PrepareRun(dir.path(), "dummy");
        ::setenv("TALVENIA_EXIT_AFTER_FRAMES", "1", 1);
    }
    // One run, with the save fault option when given.
    RunEnd Run(const std::string& fault) const {
        // setenv lasts in this process from one run to the next, so a plain run has to remove the
        // variable or it would inherit the fault of the run before.
        if (fault.empty())
            ::unsetenv("TALVENIA_SAVE_FAULT");
        else
            ::setenv("TALVENIA_SAVE_FAULT", fault.c_str(), 1);
        const std::string path = apptest::ProgramPath();
        // The program gets its own path and no options. posix_spawn takes non-const pointers,
        // hence the cast; path has to outlive the call.
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = -1;
        RunEnd end;
        if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
            return end;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child still runs, so this polls every 5 ms until
        // the child is reaped or the limit of 60 seconds passes.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            // A hung child is killed and reaped here, and end goes back with killed still false:
            // this SIGKILL must not pass for the one the save fault causes.
            if (std::chrono::steady_clock::now() > limit) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "the run did not end";
                return end;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Only SIGKILL counts as the fault's kill. A crash by another signal gives killed = false
        // and status = -1, which the kill test reports as a run that did not end normally.
        end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return end;
    }
    fs::path SaveFolder() const { return dir.path() / "data/Dorv/Talvenia/Savedata"; }
    std::vector<fixtures::LogRecord> Log() const {
        const fs::path log = dir.path() / "data/Dorv/Talvenia/TalveniaKR4417.log";
        return fs::exists(log) ? fixtures::ReadLog(log.string()).records
                               : std::vector<fixtures::LogRecord>{};
    }
    // Counts records, not occurrences: a message that holds the part twice adds one. Without a log
    // file the count is 0.
    int CountLogged(const std::string& part) const {
        int n = 0;
        for (const auto& r : Log())
            n += r.message.find(part) != std::string::npos;
        return n;
    }
    // What a start-up that found no readable copy says before it starts over.
    bool StartedOver() const {
        // The log is searched as CP932 bytes, so the literals are converted first. Either message
        // is enough.
        return CountLogged(text::Cp932("が壊れています。")) > 0 ||
               CountLogged(text::Cp932("を新規作成")) > 0;
    }
    // The reads of the next start-up, here: both files read whole from one
    // of their copies.
    void ExpectReadableCopies() const {
        // Loads the files in this process with the engine's own readers. The two folder settings
        // are process-wide, so they are emptied again at the end and do not carry over into a
        // later test.
        fixtures::ReportCapture quiet;
        SetHdDataFolder((dir.path() / "install/").c_str());
        // Appending an empty path adds the trailing separator, so a file name can be joined on
        // directly.
        SetSaveFolderPath((SaveFolder() / "").string());
        CArchiveReader table;
        ASSERT_EQ(OpenArchiveMember(&table, kVariableTableArchive, kVariableTableMember, nullptr),
                  S_OK);
        ASSERT_EQ(LoadScenarioVariableTable(&table), S_OK);
        EXPECT_EQ(LoadSystemInf(), S_OK) << "settings";
        EXPECT_EQ(ReadGlobalSave(), S_OK) << "global save";
        ShutdownScenarioVariables();
        SetSaveFolderPath("");
        SetHdDataFolder("");
    }

    fixtures::TempDir dir;
};

TEST_F(SaveFaultRunTest, AKillAtAnySaveStepLeavesAReadableCopy) {
    // A run without a fault creates the files that every later run starts from.
    ASSERT_EQ(Run("").status, 0);
    const fs::path kept = dir.path() / "kept";
    fs::copy(SaveFolder(), kept);

    // From good files, and from the damaged files whose backups are good
    // (the start-up reads the backups, the shutdown must not lose them).
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged files, good backups" : "good files");
        int step = 0;
        // Has no end condition of its own: it leaves at the first run that is not killed, so step
        // then equals the number of runs that were.
        for (;; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            // A killed run can leave the folder half written, so each step starts again from the
            // same kept files.
            fs::remove_all(SaveFolder());
            fs::copy(kept, SaveFolder());
            if (damaged) {
                for (const char* name : {kSettings, kGlobalSave}) {
                    fixtures::Bytes bytes = fixtures::ReadFileBytes((SaveFolder() / name).string());
                    // XOR with a non-zero value always changes the byte. Only the two main files
                    // are touched; their backups stay good.
                    bytes[20] ^= 0x5A;
                    fixtures::WriteFileBytes((SaveFolder() / name).string(), bytes);
                }
            }
            const RunEnd killed = Run(std::to_string(step));
            EXPECT_FALSE(StartedOver());
            if (!killed.killed) {
                EXPECT_EQ(killed.status, 0) << "past the last step the run ends normally";
                break;
            }
            ExpectReadableCopies();
            // Bounds the loop: if the fault still kills the run at step 100, the test stops here
            // instead of spawning programs for ever.
            ASSERT_LT(step, 100) << "the run never got past its save steps";
        }
        // Both files written: with a backup copy each, or without one.
        EXPECT_EQ(step, damaged ? 8 : 14);
    }
}

TEST_F(SaveFaultRunTest, AFullDiskEndsShutdownAfterThreeRetriesOfEachFile) {
    ASSERT_EQ(Run("").status, 0);
    const fixtures::Bytes settings = fixtures::ReadFileBytes((SaveFolder() / kSettings).string());

    const RunEnd end = Run("full");
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.status, 0);
    for (const char* question : {"システム設定ファイルに書き込めませんでした。",
                                 "グローバルセーブファイルに書き込めませんでした。"}) {
        SCOPED_TRACE(question);
        EXPECT_EQ(CountLogged(text::Utf8ToCp932(question)), 4)
            << "three questions and the given-up one";
        // The given-up record repeats the question after its prefix, so it is also among the 4
        // above: 3 plain questions and this 1.
        EXPECT_EQ(CountLogged(std::string("no one answered this 3 times; taken as 7 : ") +
                              text::Utf8ToCp932(question)),
                  1);
    }
    // From the first failed write to the last given-up question.
    const auto msOfDay = [](const fixtures::LogRecord& r) {
        // Milliseconds since midnight: 1:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 =
        // 3723004. Two values compare only within one day.
        return ((r.time[4] * 60 + r.time[5]) * 60 + r.time[6]) * 1000 + r.time[7];
    };
    // -1 means not found. first keeps the earliest match, while last is overwritten by each later
    // one.
    int first = -1, last = -1;
    for (const auto& r : Log()) {
        // 0x80070070 is the HRESULT for a full disk, Win32 error 112.
        if (first < 0 && r.message.find("hr=0x80070070") != std::string::npos)
            first = msOfDay(r);
        if (r.message.find("no one answered this") != std::string::npos)
            last = msOfDay(r);
    }
    ASSERT_GE(first, 0) << "the disk-full failure is logged";
    // Also fails when no question was given up, since last is then still -1.
    ASSERT_GE(last, first);
    // Spans the retries of both files, so unanswered questions may not hold up the shutdown by a
    // second in all.
    EXPECT_LT(last - first, 1000);
    EXPECT_EQ(fixtures::ReadFileBytes((SaveFolder() / kSettings).string()), settings)
        << "the files stay as they were";
    EXPECT_FALSE(fs::exists(SaveFolder() / (std::string(kSettings) + ".tmp")));
}

}  // namespace

}  // namespace talvenia::app
