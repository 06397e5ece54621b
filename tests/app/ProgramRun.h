#pragma once
// Running the built program from its tests.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "fixtures/SampleData.h"

#include "platform/os/Process.h"

namespace talvenia::app {

namespace apptest {

// How many times longer a run of the program takes in a sanitizer build;
// under the thread sanitizer every pixel the software device writes is
// checked.
#if defined(__SANITIZE_THREAD__)
inline constexpr int kSanitizerSlowdown = 5;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int kSanitizerSlowdown = 2;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

// A long run of the program replays many frames through threads that the
// whole-game run and the short runs already drive under the thread sanitizer
// (the job worker, the mixer, the save writer, start and exit); there it costs
// five times a debug run for no new interleaving. Such a run is skipped there
// and runs in the debug, release and address-sanitizer suites. It is skipped
// before its fixture writes the sample data, which alone takes about 20 s
// under the sanitizer: TALVENIA_LONG_RUN_TEST_F in place of TEST_F, or
// TALVENIA_LONG_PROGRAM_RUN() first in a fixture's own SetUp.
#define TALVENIA_LONG_PROGRAM_RUN()                                                           \
    do {                                                                                      \
        if (::talvenia::app::apptest::kThreadSanitizer)                                       \
            GTEST_SKIP() << "a long program run: the whole-game run drives its threads here"; \
    } while (false)
#define TALVENIA_LONG_RUN_TEST_F(fixture, name)            \
    class fixture##_##name##_LongRun : public fixture {    \
    protected:                                             \
        void SetUp() override {                            \
            TALVENIA_LONG_PROGRAM_RUN();                   \
            fixture::SetUp();                              \
        }                                                  \
    };                                                     \
    GTEST_TEST_(fixture, name, fixture##_##name##_LongRun, \
                ::testing::internal::GetTypeId<fixture>())

// The cases of one parameterised run that differ only in the data they damage
// or the value they set start and end the same threads: under the thread
// sanitizer only the case named first of its kind runs (each thread path
// once), the others run in the other three suites. First in the fixture's
// SetUp, for the same reason as above.
#define TALVENIA_REPEATED_PROGRAM_RUN(firstOfItsKind)                                       \
    do {                                                                                    \
        if (::talvenia::app::apptest::kThreadSanitizer && !(firstOfItsKind))                \
            GTEST_SKIP() << "a repeated program run: the first case of its kind runs here"; \
    } while (false)

inline std::string ProgramPath() {
    // tests/app/<test> -> src/app/talvenia in the same build tree.
    namespace fs = std::filesystem;
    return (fs::path(os::GetExecutablePath()).parent_path().parent_path().parent_path() / "src" /
            "app" / "talvenia")
        .string();
}

// Folders below root for one run on the sample data (nothing touches the
// real home) and none of the run options set: each test sets its own.
inline void PrepareRun(const std::filesystem::path& root, const char* videoDriver) {
    std::filesystem::create_directories(root / "install");
    std::filesystem::create_directories(root / "run");
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    ::setenv("SDL_VIDEODRIVER", videoDriver, 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    for (const char* v : {"TALVENIA_INSTALL_FOLDER", "TALVENIA_HD_FOLDER", "TALVENIA_CD_FOLDER"})
        ::setenv(v, (root / "install").c_str(), 1);
    for (const char* v :
         {"TALVENIA_FRAME_MS", "TALVENIA_CAPTURE", "TALVENIA_INPUT_SCRIPT", "TALVENIA_BOOT_SCRIPT",
          "TALVENIA_BOX_ANSWERS", "TALVENIA_EXIT_AFTER_FRAMES", "TALVENIA_SAVE_FAULT",
          "TALVENIA_AUDIO", "TALVENIA_AUDIO_CAPTURE"})
        ::unsetenv(v);
    fixtures::WriteSampleData((root / "install").string());
}

// The whole time of a test on the real clock (the exclusive tests): every
// wait of the test ends by it, and it ends before CTest's limit for such a
// test (TIMEOUT 600 in talvenia_tests), so that a wait that fails reports
// what it waited for instead of the test being killed without a word.
class CTestDeadline {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kBudget = std::chrono::seconds(570);

    // The end of a wait of at most `wait` from now.
    Clock::time_point Within(Clock::duration wait) const {
        return std::min(Clock::now() + wait, end_);
    }
    // What is left of such a wait (0 once the test's time is up).
    Clock::duration Left(Clock::duration wait) const {
        return std::max(Clock::duration::zero(), Within(wait) - Clock::now());
    }

private:
    Clock::time_point end_ = Clock::now() + kBudget;
};

// The exit code; -1 when it did not end within timeout (it is killed then).
inline int WaitFor(pid_t pid, std::chrono::steady_clock::duration timeout) {
    if (pid <= 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

}  // namespace apptest

}  // namespace talvenia::app
