// A dialog of the layer in a real window on a private X server: it is
// photographed as shown, the owner's keys are dropped while it is modal,
// typed text reaches its edit and Return presses its default button.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "XServer.h"
#include "fixtures/Bytes.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/TempDir.h"
#include "platform/os/Process.h"

namespace talvenia::app {
namespace {

namespace fs = std::filesystem;
using apptest::WaitFor;

constexpr auto kToolTimeout = std::chrono::seconds(20) * apptest::kSanitizerSlowdown;

std::string ProbePath() {
    return (fs::path(os::GetExecutablePath()).parent_path() / "dialog_probe").string();
}

std::string ReadText(const std::string& path) {
    const fixtures::Bytes b = fixtures::ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "import", "xdotool"})
            ASSERT_TRUE(apptest::OnPath(tool)) << tool << " is missing (scripts/packages.txt)";
        ASSERT_TRUE(fs::exists(ProbePath())) << ProbePath();
        ASSERT_TRUE(xvfb_.Start(dir_.File("xvfb.txt"))) << ReadText(dir_.File("xvfb.txt"));
        ::setenv("DISPLAY", xvfb_.Display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("TALVENIA_TRACE", "1", 1);  // the dialog's final state on standard error
        const std::string asan = os::GetEnvironment("ASAN_OPTIONS");
        // SDL's x11 driver loads the session bus library, whose blocks outlive the run.
        ::setenv("ASAN_OPTIONS", ((asan.empty() ? "" : asan + ":") + "detect_leaks=0").c_str(), 1);
    }
    void TearDown() override {
        if (probe_ > 0)
            WaitFor(probe_, std::chrono::seconds(0));
    }
    bool Tool(const std::vector<std::string>& args, std::string* out = nullptr) {
        const std::string path = dir_.File("tool.txt");
        const bool ok = WaitFor(apptest::Spawn(args, path), deadline_.Left(kToolTimeout)) == 0;
        if (out != nullptr)
            *out = ReadText(path);
        return ok;
    }
    std::string FindWindow(const std::string& name) {
        std::string out;
        if (!Tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", name}, &out))
            return {};
        return out.substr(0, out.find('\n'));
    }

    fixtures::TempDir dir_;
    apptest::CXvfb xvfb_;
    pid_t probe_ = -1;
    apptest::CTestDeadline deadline_;
};

TEST_F(DialogWindowTest, ShownModalAndEndedByReturnOnTheDefaultButton) {
    probe_ = apptest::Spawn({ProbePath()}, dir_.File("probe.txt"));
    ASSERT_GT(probe_, 0);
    const std::string dialogWindow = FindWindow("probe dialog");
    ASSERT_FALSE(dialogWindow.empty()) << ReadText(dir_.File("probe.txt"));
    const std::string ownerWindow = FindWindow("probe owner");
    ASSERT_FALSE(ownerWindow.empty());

    // The dialog as the player sees it (a few frames in): the window is
    // shown before its first frame is drawn.
    const auto deadline = deadline_.Within(kToolTimeout);
    while (ReadText(dir_.File("probe.txt")).find("dialog drawn") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string shot = dir_.File("shot.png");
    fixtures::Picture picture;
    for (int attempt = 0; attempt < 50 && picture.pixels.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (Tool({"import", "-window", dialogWindow, "png24:" + shot}))
            fixtures::ReadPng(shot, &picture);
    }
    EXPECT_TRUE(fixtures::MatchesGolden("dialog-window", picture, 8));

    // Keys for the owner while the dialog is up go nowhere.
    EXPECT_TRUE(Tool({"xdotool", "windowfocus", "--sync", ownerWindow}));
    EXPECT_TRUE(Tool({"xdotool", "key", "a", "b"}));
    EXPECT_TRUE(Tool({"xdotool", "windowfocus", "--sync", dialogWindow}));
    EXPECT_TRUE(Tool({"xdotool", "type", "ok 1"}));
    EXPECT_TRUE(Tool({"xdotool", "key", "Return"}));
    // No window manager gives the focus on: the dialog's going hands it to
    // its owner.
    bool ownerFocused = false;
    for (const auto end = deadline_.Within(kToolTimeout);
         !ownerFocused && std::chrono::steady_clock::now() < end &&
         ReadText(dir_.File("probe.txt")).find("owner focused") == std::string::npos;) {
        std::string focus;
        ownerFocused = Tool({"xdotool", "getwindowfocus"}, &focus) && focus == ownerWindow + "\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(ownerFocused) << "the owner never had the focus back";
    const int code = WaitFor(probe_, deadline_.Left(kToolTimeout));
    probe_ = -1;
    const std::string log = ReadText(dir_.File("probe.txt"));
    EXPECT_EQ(code, 7) << log;
    EXPECT_NE(log.find("owner input after the dialog: 0"), std::string::npos) << log;
    EXPECT_NE(log.find("owner focused after the dialog: 1"), std::string::npos) << log;
    EXPECT_NE(log.find("[dialog] probe dialog -> 7"), std::string::npos) << log;
    EXPECT_NE(log.find("11 kind=5 check=0 pos=0 sel=-1 text=\"ok 1\""), std::string::npos)
        << "typed into the focused edit: " << log;
}

// The main window keeps the X id it is shown under: made a GL window, its
// first frame's renderer does not make it anew.
TEST_F(DialogWindowTest, TheMainWindowKeepsItsXIdAtItsFirstFrame) {
    probe_ = apptest::Spawn({ProbePath(), "present"}, dir_.File("probe.txt"));
    ASSERT_GT(probe_, 0);
    const int code = WaitFor(probe_, deadline_.Left(kToolTimeout));
    probe_ = -1;
    const std::string log = ReadText(dir_.File("probe.txt"));
    ASSERT_EQ(code, 0) << log;
    const auto shown = log.find("shown as "), presented = log.find("presented 1 as ");
    ASSERT_NE(shown, std::string::npos) << log;
    ASSERT_NE(presented, std::string::npos) << log;
    const std::string first = log.substr(shown + 9, log.find('\n', shown) - shown - 9);
    const std::string after =
        log.substr(presented + 15, log.find('\n', presented) - presented - 15);
    EXPECT_NE(first, "0") << log;
    EXPECT_EQ(first, after) << log;
}

// A modeless tool window beside its owner: activated when focused, its
// default button pressed by Return.
TEST_F(DialogWindowTest, AModelessToolWindowTakesItsOwnEvents) {
    probe_ = apptest::Spawn({ProbePath(), "modeless"}, dir_.File("probe.txt"));
    ASSERT_GT(probe_, 0);
    const std::string tool = FindWindow("probe tool");
    ASSERT_FALSE(tool.empty()) << ReadText(dir_.File("probe.txt"));
    EXPECT_TRUE(Tool({"xdotool", "windowfocus", "--sync", tool}));
    EXPECT_TRUE(Tool({"xdotool", "key", "Return"}));
    const int code = WaitFor(probe_, deadline_.Left(kToolTimeout));
    probe_ = -1;
    const std::string log = ReadText(dir_.File("probe.txt"));
    EXPECT_EQ(code, 7) << log;
    EXPECT_EQ(log.find("tool window activated: 0"), std::string::npos) << log;
}

// A dialog's window takes its renderer and the dialog layer's pictures on a
// real display; what a window's end releases is released: twenty tool
// windows opened and ended leave the resident memory flat after the first.
TEST_F(DialogWindowTest, TwentyToolWindowsOpenedAndEndedKeepTheResidentMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer holds freed blocks back and keeps its own books: the
    // resident memory grows by design there.
    GTEST_SKIP() << "the resident memory is the sanitizer's";
#endif
    probe_ = apptest::Spawn({ProbePath(), "repeat"}, dir_.File("probe.txt"));
    ASSERT_GT(probe_, 0);
    const int code = WaitFor(probe_, deadline_.Left(kToolTimeout * 3));
    probe_ = -1;
    const std::string log = ReadText(dir_.File("probe.txt"));
    ASSERT_EQ(code, 0) << log;
    std::vector<long> resident;
    for (std::size_t at = log.find(" resident "); at != std::string::npos;
         at = log.find(" resident ", at + 1))
        resident.push_back(std::atol(log.c_str() + at + 10));
    ASSERT_EQ(resident.size(), 20u) << log;
    ASSERT_GT(resident[0], 0) << log;
    // A window's renderer or atlas kept a round would be megabytes a round.
    const long highest = *std::max_element(resident.begin() + 1, resident.end());
    EXPECT_LT(highest - resident[1], 4 * 1024) << log;
}

}  // namespace
}  // namespace talvenia::app
