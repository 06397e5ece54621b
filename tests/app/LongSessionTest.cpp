// A long session of the program, headless on the fixed 50 ms clock: over two
// thousand frames drawn in software, which beside CI's builds outlast a
// test's time limit, so these run with the exclusive tests on a quiet machine.
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "XServer.h"
#include "fixtures/Bytes.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/LogReader.h"
#include "fixtures/TempDir.h"

namespace talvenia::app {

namespace {

namespace fs = std::filesystem;

// The headless run's frames: the title's menu takes clicks from frame 330.
constexpr int kTitleMenuFrame = 330;

// A replayed left or right click (virtual key 1 or 2) at (x, y) in frame n.
std::string ClickAt(int frame, int x, int y, int button = 1) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    const std::string key = " 0 " + std::to_string(button);
    return std::to_string(frame) + " move 0 0" + at + std::to_string(frame + 1) + " buttondown" +
           key + at + std::to_string(frame + 2) + " buttonup" + key + at;
}

// The resident memory of a running process in KiB; 0 once it is gone.
long ResidentKiB(pid_t pid) {
    const fixtures::Bytes status =
        fixtures::ReadFileBytes("/proc/" + std::to_string(pid) + "/status");
    const std::string text(status.begin(), status.end());
    const std::size_t at = text.find("VmRSS:");
    return at != std::string::npos ? std::atol(text.c_str() + at + 6) : 0;
}

// Twenty rounds of the title's system menu, its settings command and the
// configuration screen closed again: what a screen's end releases is
// released, so the resident memory after the first round stays flat. The
// last round is checked to show the screen as the first did.
TEST(LongSessionTest, TwentyRoundsOfTheSettingsScreenKeepTheResidentMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer holds freed blocks back and keeps its own books: the
    // resident memory grows by design there.
    GTEST_SKIP() << "the resident memory is the sanitizer's";
#endif
    constexpr int kRounds = 20, kRound = 90, kSettings = 12, kShown = 32, kClose = 50, kBack = 85;
    const apptest::CTestDeadline deadline;
    fixtures::TempDir dir;
    ASSERT_TRUE(fs::exists(apptest::ProgramPath())) << apptest::ProgramPath();
    apptest::PrepareRun(dir.path(), "dummy");
    ::setenv("TALVENIA_FRAME_MS", "50", 1);
    ::setenv("TALVENIA_BOX_ANSWERS", "6", 1);
    std::string session, captures;
    std::vector<std::string> ends;
    for (int r = 0; r < kRounds; ++r) {
        const int at = kTitleMenuFrame + r * kRound;
        session += ClickAt(at, 200, 150, 2) +           // the system menu
                   ClickAt(at + kSettings, 270, 261) +  // its settings command
                   ClickAt(at + kClose, 686, 582);      // apply and close
        ends.push_back(dir.File(("back" + std::to_string(r) + ".png").c_str()));
        captures += std::to_string(at + kBack) + "=" + ends.back() + ";";
        if (r == 0 || r == kRounds - 1)
            captures += std::to_string(at + kShown) + "=" +
                        dir.File(("shown" + std::to_string(r) + ".png").c_str()) + ";";
    }
    captures.pop_back();
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    fixtures::WriteFileBytes(dir.File("session.txt"),
                             fixtures::Bytes(session.begin(), session.end()));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ::setenv("TALVENIA_EXIT_AFTER_FRAMES",
             std::to_string(kTitleMenuFrame + kRounds * kRound).c_str(), 1);
    const pid_t pid = apptest::Spawn({apptest::ProgramPath()}, dir.File("program.txt"));
    ASSERT_GT(pid, 0);
    // Each round's end is seen as its capture appears.
    std::vector<long> resident;
    const auto limit = deadline.Within(std::chrono::minutes(10));
    while (resident.size() < ends.size() && std::chrono::steady_clock::now() < limit) {
        if (fs::exists(ends[resident.size()])) {
            resident.push_back(ResidentKiB(pid));
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int status = apptest::WaitFor(pid, deadline.Left(std::chrono::minutes(10)));
    ::unsetenv("TALVENIA_BOX_ANSWERS");
    ASSERT_EQ(status, 0);
    for (const auto& r :
         fixtures::ReadLog(dir.File("data/Dorv/Talvenia/TalveniaKR4417.log")).records)
        EXPECT_EQ(r.message.find("ExitErrorReprot"), std::string::npos) << r.message;
    for (const int r : {0, kRounds - 1}) {
        SCOPED_TRACE(r);
        fixtures::Picture picture;
        ASSERT_TRUE(
            fixtures::ReadPng(dir.File(("shown" + std::to_string(r) + ".png").c_str()), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden("app/run_config_basic", picture));
    }
    ASSERT_EQ(resident.size(), ends.size());
    std::string figures;
    for (const long kib : resident)
        figures += std::to_string(kib / 1024) + " ";
    ASSERT_GT(resident[0], 0) << figures;
    // A leak of one screen's pictures a round would be several MiB a round.
    const long highest = *std::max_element(resident.begin() + 1, resident.end());
    EXPECT_LT(highest - resident[0], 4 * 1024) << "MiB a round: " << figures;
}

}  // namespace

}  // namespace talvenia::app
