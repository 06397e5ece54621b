// The program on a real X server (Xvfb) with SDL's x11 driver: its window is
// photographed while the logo is held and then on the title's page, as a
// player would see them, and a real click on the title's quit button ends it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Bytes.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/LogReader.h"
#include "fixtures/SampleData.h"
#include "fixtures/TempDir.h"
#include "ProgramRun.h"
#include "XServer.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

extern char** environ;

namespace talvenia::app {

namespace {

namespace fs = std::filesystem;
using apptest::CXvfb;
using apptest::OnPath;
using apptest::ProgramPath;
using apptest::Spawn;
using apptest::WaitFor;
using Clock = std::chrono::steady_clock;

// Generous: the sanitizer build loads the sample data several times slower.
constexpr auto kStartTimeout = std::chrono::seconds(60) * apptest::kSanitizerSlowdown;
constexpr auto kToolTimeout = std::chrono::seconds(20);

// A square of a frame left out of a comparison.
struct SSquare {
    std::uint32_t x = 0, y = 0, side = 0;
    bool Holds(std::uint32_t px, std::uint32_t py) const {
        return px >= x && px < x + side && py >= y && py < y + side;
    }
};

// A photograph against a frame the device presents (the logo held, the
// title's page), sampled at the frame's pixel centres when the screen scales
// it; empty when they agree within the colour depth's rounding. Scaling
// blends edges: a frame of many edges may differ in more pixels (percent).
// The frame's pixels in skip are not compared.
std::string DifferenceFromFrame(const fixtures::Picture& shot, const fixtures::Picture& logo,
                                std::uint32_t width, std::uint32_t height, std::size_t percent = 1,
                                SSquare skip = {}) {
    if (shot.width != width || shot.height != height)
        return "size " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    std::size_t off = 0;
    for (std::uint32_t y = 0; y < logo.height; ++y)
        for (std::uint32_t x = 0; x < logo.width; ++x) {
            if (skip.Holds(x, y))
                continue;
            const std::uint32_t a = shot.pixels[(2 * y + 1) * height / (2 * logo.height) * width +
                                                (2 * x + 1) * width / (2 * logo.width)];
            const std::uint32_t b = logo.pixels[y * logo.width + x];
            for (int s = 0; s < 24; s += 8)
                if (std::abs(static_cast<int>(a >> s & 0xFF) - static_cast<int>(b >> s & 0xFF)) >
                    8) {
                    ++off;
                    break;
                }
        }
    if (off > logo.pixels.size() * percent / 100)
        return std::to_string(off) + " pixels differ";
    return {};
}

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [tool, package] : {std::pair{"Xvfb", "xvfb"},
                                            {"import", "imagemagick"},
                                            {"xwininfo", "x11-utils"},
                                            {"xdotool", "xdotool"}})
            ASSERT_TRUE(OnPath(tool)) << tool << " is missing: install the Debian package "
                                      << package << " (scripts/packages.txt)";
        ASSERT_TRUE(fs::exists(ProgramPath())) << ProgramPath();
        ASSERT_TRUE(xvfb.Start(dir.File("xvfb.txt")))
            << "Xvfb did not start: " << ReadText(dir.File("xvfb.txt"));
        ::setenv("DISPLAY", xvfb.Display().c_str(), 1);
        // The real clock: the logo is held for three seconds.
        apptest::PrepareRun(dir.path(), "x11");
        // A real display but no sound card: the null output.
        ::setenv("TALVENIA_AUDIO", "null", 1);
        // The desktop's session bus library, which SDL's x11 driver opens,
        // keeps blocks to the end through frames the sanitizer cannot
        // unwind, so they cannot be singled out: leaks go unchecked in this
        // run only (the headless runs check the program's own).
        const std::string asan = os::GetEnvironment("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", ((asan.empty() ? "" : asan + ":") + "detect_leaks=0").c_str(), 1);
        const std::string golden = fixtures::GoldenPath("app/run_logo_held");
        ASSERT_TRUE(fixtures::ReadPng(golden, &logo)) << golden;
        const std::string page = fixtures::GoldenPath("app/run_title_page");
        ASSERT_TRUE(fixtures::ReadPng(page, &title)) << page;
        const std::string menuPage = fixtures::GoldenPath("app/run_title_menu");
        ASSERT_TRUE(fixtures::ReadPng(menuPage, &menu)) << menuPage;
    }
    void TearDown() override {
        if (program > 0)
            WaitFor(program, std::chrono::seconds(0));
    }

    static std::string ReadText(const std::string& path) {
        if (!fs::exists(path))
            return {};
        const fixtures::Bytes b = fixtures::ReadFileBytes(path);
        return std::string(b.begin(), b.end());
    }
    // Runs a tool to its end; false when it fails. Its output goes to *out.
    bool Tool(const std::vector<std::string>& args, std::string* out = nullptr) {
        const std::string path = dir.File("tool.txt");
        const bool ok = WaitFor(Spawn(args, path), kToolTimeout) == 0;
        if (out != nullptr)
            *out = ReadText(path);
        return ok;
    }
    bool Photograph(const std::string& window, fixtures::Picture* shot) {
        const std::string path = dir.File("shot.png");
        fs::remove(path);
        return Tool({"import", "-window", window, "png24:" + path}) &&
               fixtures::ReadPng(path, shot);
    }
    void StartProgram(const char* option = nullptr) {
        std::vector<std::string> args{ProgramPath()};
        if (option != nullptr)
            args.emplace_back(option);
        program = Spawn(args, dir.File("program.txt"));
        ASSERT_GT(program, 0);
    }
    // The program's visible top-level windows.
    std::vector<std::string> VisibleWindows() {
        std::vector<std::string> ids;
        std::string text;
        Tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program)}, &text);
        std::stringstream out(text);
        for (std::string id; out >> id;)
            ids.push_back(id);
        return ids;
    }
    // Photographs (root window when id is "root") until accept says yes, the
    // program ends or the time is up; the last refusal otherwise.
    std::string PhotographUntil(const std::function<std::string()>& window,
                                const std::function<std::string(const fixtures::Picture&)>& accept,
                                fixtures::Picture* shot) {
        std::string last = "no visible window";
        const auto end = Clock::now() + kStartTimeout;
        while (Clock::now() < end && !Ended()) {
            const std::string id = window();
            if (!id.empty() && Photograph(id, shot)) {
                last = accept(*shot);
                if (last.empty())
                    return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }
    // The program's visible windows of that name (UTF-8, as X gives it).
    // Resolved anew each time: SDL re-creates a window for its renderer,
    // which changes its id.
    std::vector<std::string> WindowsNamed(const std::string& name) {
        std::vector<std::string> named;
        for (const std::string& id : VisibleWindows()) {
            std::string shown;
            if (Tool({"xdotool", "getwindowname", id}, &shown) && shown == name + "\n")
                named.push_back(id);
        }
        return named;
    }
    // Photographs the program's windows of that name until one looks like
    // picture (its id then in *id); the last refusal otherwise.
    std::string PhotographNamedUntil(const std::string& name, const fixtures::Picture& picture,
                                     std::string* id) {
        std::string last = "no visible window of that name";
        fixtures::Picture shot;
        for (const auto end = Clock::now() + kStartTimeout; Clock::now() < end && !Ended();) {
            for (const std::string& candidate : WindowsNamed(name)) {
                if (!Photograph(candidate, &shot))
                    continue;
                last = DifferenceFromFrame(shot, picture, picture.width, picture.height);
                if (last.empty()) {
                    *id = candidate;
                    return {};
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }
    // Gives window the keyboard; a window just mapped can still refuse the
    // focus for a moment.
    void Focus(const std::string& window) {
        std::string focus;
        bool focused = false;
        for (const auto end = Clock::now() + kStartTimeout; !focused && Clock::now() < end;) {
            focused = Tool({"xdotool", "windowfocus", "--sync", window}, &focus);
            if (!focused)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(focused) << focus;
    }
    // True once the program has ended; its exit code is kept.
    bool Ended() {
        int status = 0;
        if (program > 0 && ::waitpid(program, &status, WNOHANG) == program) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            program = -1;
        }
        return program <= 0;
    }
    bool Logged(const std::string& part) const {
        const std::string log = dir.File("data/Dorv/Talvenia/TalveniaKR4417.log");
        if (!fs::exists(log))
            return false;
        for (const auto& r : fixtures::ReadLog(log).records)
            if (r.message.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string LogText() const {
        std::string text;
        const std::string log = dir.File("data/Dorv/Talvenia/TalveniaKR4417.log");
        if (fs::exists(log))
            for (const auto& r : fixtures::ReadLog(log).records)
                text += r.message + "\n";
        return text;
    }
    // xdotool's pointer move to the given place (and whatever follows it),
    // within window unless it is "root" (the screen).
    static std::vector<std::string> MoveIn(const std::string& window,
                                           std::initializer_list<std::string> rest) {
        std::vector<std::string> command{"xdotool", "mousemove"};
        if (window != "root")
            command.insert(command.end(), {"--window", window});
        command.insert(command.end(), rest);
        return command;
    }
    // Waits for the title's page in window with the pointer kept off its
    // buttons.
    void WaitForTheTitlePage(const std::string& window, std::uint32_t width, std::uint32_t height) {
        ASSERT_TRUE(Tool(MoveIn(window, {"10", "10"})));
        fixtures::Picture shot;
        const std::string refusal = PhotographUntil(
            [&] { return window; },
            [&](const fixtures::Picture& p) {
                // The buttons' edges and marks blend when scaled.
                return DifferenceFromFrame(p, title, width, height, width == 800 ? 1 : 5);
            },
            &shot);
        ASSERT_EQ(refusal, "") << "the title's page never showed";
    }
    // Clicks the title's quit button at (x, y) of window once its page shows.
    // The button is pressed a moment after the pointer came and released a
    // moment later, as a hand would.
    void QuitFromTheTitle(const std::string& window, std::uint32_t width, std::uint32_t height,
                          int x, int y) {
        WaitForTheTitlePage(window, width, height);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Tool(MoveIn(window, {std::to_string(x), std::to_string(y), "sleep", "0.3",
                                         "mousedown", "1", "sleep", "0.2", "mouseup", "1"})));
    }
    // A right click on the title's page at (200, 150) opens the system menu
    // there, as in the headless run; a right click beside it closes it.
    void OpenAndCloseTheSystemMenu(const std::string& window) {
        WaitForTheTitlePage(window, 800, 600);
        if (HasFatalFailure())
            return;
        auto rightClickAt = [&](const char* x, const char* y) {
            return Tool(MoveIn(
                window, {x, y, "sleep", "0.3", "mousedown", "3", "sleep", "0.2", "mouseup", "3"}));
        };
        ASSERT_TRUE(rightClickAt("200", "150"));
        fixtures::Picture shot;
        const std::string refusal = PhotographUntil(
            [&] { return window; },
            [&](const fixtures::Picture& p) { return DifferenceFromFrame(p, menu, 800, 600, 1); },
            &shot);
        ASSERT_EQ(refusal, "") << "the system menu never showed";
        ASSERT_TRUE(rightClickAt("700", "500"));
    }
    void ExpectCleanEnd() {
        if (program > 0) {
            exitCode = WaitFor(program, kStartTimeout);
            program = -1;
        }
        EXPECT_EQ(exitCode, 0) << ReadText(dir.File("program.txt"));
        EXPECT_FALSE(Logged("no title part yet")) << LogText();
        EXPECT_FALSE(Logged("ExitErrorReprot")) << LogText();
    }

    fixtures::TempDir dir;
    CXvfb xvfb;
    fixtures::Picture logo;
    fixtures::Picture title;
    fixtures::Picture menu;
    pid_t program = -1;
    int exitCode = -1;
};

TEST_F(X11WindowTest, WindowShowsTheLogoThenTheTitleWithItsSystemMenuAndQuitEndsTheProgram) {
    StartProgram();
    std::string window;
    fixtures::Picture shot;
    const std::string refusal = PhotographUntil(
        [&] {
            const auto ids = VisibleWindows();
            window = ids.size() == 1 ? ids[0] : std::string();
            return window;
        },
        [&](const fixtures::Picture& p) { return DifferenceFromFrame(p, logo, 800, 600); }, &shot);
    EXPECT_EQ(refusal, "") << "the window never showed the held logo";
    ASSERT_FALSE(window.empty());
    std::string info;
    ASSERT_TRUE(Tool({"xwininfo", "-id", window}, &info));
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
    ASSERT_NO_FATAL_FAILURE(OpenAndCloseTheSystemMenu(window));
    QuitFromTheTitle(window, 800, 600, 400, 555);
    ExpectCleanEnd();
}

// The title's new game on the real clock: the story's first message at its
// page end looks as in the headless run; whether its wait icon is in its
// blink cycle's lit frame depends on the moment of the photograph, so its
// square is left out.
TEST_F(X11WindowTest, ANewGameShowsTheStorysFirstPage) {
    fixtures::Picture page;
    const std::string golden = fixtures::GoldenPath("app/run_story_page");
    ASSERT_TRUE(fixtures::ReadPng(golden, &page)) << golden;
    StartProgram();
    std::string window;
    fixtures::Picture shot;
    ASSERT_EQ(
        PhotographUntil(
            [&] {
                const auto ids = VisibleWindows();
                window = ids.size() == 1 ? ids[0] : std::string();
                return window;
            },
            [&](const fixtures::Picture& p) { return DifferenceFromFrame(p, logo, 800, 600); },
            &shot),
        "")
        << "the window never showed the held logo";
    ASSERT_NO_FATAL_FAILURE(WaitForTheTitlePage(window, 800, 600));
    ASSERT_TRUE(Tool(MoveIn(
        window, {"400", "387", "sleep", "0.3", "mousedown", "1", "sleep", "0.2", "mouseup", "1"})));
    const std::string refusal =
        PhotographUntil([&] { return window; },
                        [&](const fixtures::Picture& p) {
                            return DifferenceFromFrame(p, page, 800, 600, 1, {497, 90, 16});
                        },
                        &shot);
    EXPECT_EQ(refusal, "") << "the story's first page never showed";
    // The end request of the session (the termination signal) ends it.
    ASSERT_EQ(::kill(program, SIGTERM), 0);
    ExpectCleanEnd();
}

// The settings sheet alone on the real display: it looks as drawn headless,
// and a real click on OK asks to confirm. The bare display has none of the
// helpers SDL's own boxes need, so the dialog layer's box asks; its Yes ends
// the program with the settings written.
// A termination signal while a box waits for the player (here the notice
// of a machine without sound, at start) answers the box and ends the run as
// a confirmed quit: status 0, the settings written.
TEST_F(X11WindowTest, ATerminationSignalEndsTheRunWhileABoxIsOpen) {
    ::setenv("TALVENIA_AUDIO", "none", 1);
    StartProgram();
    const std::string notice = text::Cp932("下記の理由により音の再生を行いません。");
    for (const auto end = Clock::now() + kStartTimeout; !Logged(notice) && Clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Logged(notice)) << LogText();
    // The box is up: the run waits in it and goes no further.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_FALSE(Ended());
    ASSERT_FALSE(Logged("main massage loop - enter"));
    const fs::path settings = dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417.bin";
    fs::remove(settings);  // written at start-up: what is there at the end is the quit's
    ASSERT_EQ(::kill(program, SIGTERM), 0);
    ExpectCleanEnd();
    EXPECT_TRUE(Logged("signal 15 : quit")) << LogText();
    EXPECT_TRUE(fs::exists(settings)) << "the settings are written";
}

TEST_F(X11WindowTest, TheSettingsSheetsOkAsksToConfirmAndYesSavesTheSettings) {
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer's build does not reach the sheet's question within
    // the test's limit; the other builds run this whole road.
    GTEST_SKIP() << "too slow under the thread sanitizer";
#endif
    fixtures::Picture sheet, question;
    ASSERT_TRUE(fixtures::ReadPng(fixtures::GoldenPath("settings-sound"), &sheet));
    ASSERT_TRUE(fixtures::ReadPng(fixtures::GoldenPath("dialog-question-box"), &question));
    StartProgram("setting");
    // The first start says the settings are new; Return takes its OK.
    bool noticed = false;
    for (const auto end = Clock::now() + kStartTimeout; !noticed && Clock::now() < end;) {
        for (const std::string& id : WindowsNamed("Talvenia"))
            noticed = noticed || (Tool({"xdotool", "windowfocus", "--sync", id}) &&
                                  Tool({"xdotool", "key", "Return"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(noticed) << "the new-settings notice never showed";
    std::string window;
    ASSERT_EQ(
        PhotographNamedUntil("\xE7\x92\xB0\xE5\xA2\x83\xE8\xA8\xAD\xE5\xAE\x9A", sheet, &window),
        "")
        << "the sheet never looked as drawn headless";
    ASSERT_TRUE(Tool(MoveIn(
        window, {"511", "387", "sleep", "0.3", "mousedown", "1", "sleep", "0.2", "mouseup", "1"})));
    std::string box;
    ASSERT_EQ(PhotographNamedUntil("Talvenia", question, &box), "")
        << "OK asked nothing that looked as drawn headless";
    ASSERT_TRUE(Tool(MoveIn(
        box, {"70", "71", "sleep", "0.3", "mousedown", "1", "sleep", "0.2", "mouseup", "1"})));
    ExpectCleanEnd();
    EXPECT_TRUE(fs::exists(dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417.bin")));
}

}  // namespace

TEST_F(X11WindowTest, FullScreenChosenInTheBootDialogCoversTheScreen) {
    StartProgram("boot");
    std::string dialog;
    for (const auto end = Clock::now() + kStartTimeout; dialog.empty() && Clock::now() < end;) {
        const auto ids = VisibleWindows();
        if (ids.size() == 1)
            dialog = ids[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(dialog.empty()) << "the boot dialog never showed";
    // "Start" is selected; three rows down (wrapping) is the screen kind.
    // Fresh settings hold no mode: full screen alone must take the desktop's.
    ASSERT_NO_FATAL_FAILURE(Focus(dialog));
    ASSERT_TRUE(Tool({"xdotool", "key", "--delay", "50", "Down", "Down", "Down", "space", "Up",
                      "Up", "Up", "Return"}));
    // The desktop's own mode: the whole 1024x768 screen shows the logo.
    fixtures::Picture shot;
    const std::string refusal = PhotographUntil(
        [] { return std::string("root"); },
        [&](const fixtures::Picture& p) { return DifferenceFromFrame(p, logo, 1024, 768); }, &shot);
    EXPECT_EQ(refusal, "") << "the screen never showed the held logo";
    // The quit button, scaled with the 800x600 screen.
    QuitFromTheTitle("root", 1024, 768, 512, 710);
    ExpectCleanEnd();
    EXPECT_TRUE(Logged("BootMode : adapter=0, type=1, screen=22, texture=21")) << LogText();
}

}  // namespace talvenia::app
