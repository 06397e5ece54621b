// One of the map's windows as the program runs it (SlgWindowProgram.h): the
// program on the sample data at the map's turn, the parties placed and the
// window opened over the map, then run a frame at a time, each presented
// frame written as DIR/frame-NNNN.png (frame 0 the first after the opening)
// when --out is given:
//   run_slg_window --window party|party-command|training|construction|mission-result
//                  --frames N [--out DIR] [--check]
// TALVENIA_INPUT_SCRIPT names a replay file whose lines are added to the new
// game's clicks, and TALVENIA_CAPTURE ("N=path;...") writes frame N as path;
// both count frames from the program's start, as the headless run does (the
// window opens in frame 470). --check compares the frames the window's
// slgwnd-run-* goldens were taken from with them and fails when one differs
// or the window never comes to rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "SlgWindowProgram.h"
#include "engine/graphics/Graphics.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/LogReader.h"
#include "platform/os/File.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

using benchrun::SlgWindow;

// The frames of the goldens, counted from the window's opening.
struct SGoldenFrame {
    SlgWindow window;
    int frame;
    const char* name;
};
constexpr SGoldenFrame kGoldens[] = {
    {SlgWindow::Party, 30, "slgwnd-run-party-choice"},
    {SlgWindow::PartyCommand, 20, "slgwnd-run-party"},
    {SlgWindow::Training, 30, "slgwnd-run-training"},
    {SlgWindow::Construction, 30, "slgwnd-run-construction"},
    {SlgWindow::MissionResult, 140, "slgwnd-run-mission-result"},
};

constexpr std::size_t kInputScriptLimit = 1u << 20;

// The program's log, for a run that failed: each record's place and message.
void PrintLog(const std::filesystem::path& root) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".log")
            continue;
        for (const fixtures::LogRecord& r : fixtures::ReadLog(entry.path().string()).records)
            std::fprintf(stderr, "%s:%u: %s\n", r.file.c_str(), r.line,
                         text::Cp932ToUtf8(r.message).c_str());
    }
}

fixtures::ArgbImage Shown() {
    const gpu::PresentedImage shown = g_Graphics.GetDevicePointer()->LastPresented();
    return {shown.width, shown.height, shown.pixels};
}

int Run(SlgWindow window, int frames, const std::string& out, bool check) {
    std::string input;
    if (const std::string script = os::GetEnvironment("TALVENIA_INPUT_SCRIPT");
        !script.empty() && !os::ReadWholeFile(script.c_str(), kInputScriptLimit, &input)) {
        std::fprintf(stderr, "the input script %s cannot be read\n", script.c_str());
        return 2;
    }
    // The program's own reading checks both variables as a run of it would.
    SRunOptions options;
    if (!ReadRunOptions(&options)) {
        std::fprintf(stderr, "TALVENIA_CAPTURE is not N=path;... or the input script is bad\n");
        return 2;
    }
    const std::map<std::uint32_t, std::string>& captures = options.captures;
    benchrun::SlgWindowProgram run(window, input);
    if (!run.ready) {
        std::fprintf(stderr, "the window did not open\n");
        if (run.program.ready)
            PrintLog(run.program.dir.path());
        return 1;
    }
    std::error_code made;
    if (!out.empty())
        std::filesystem::create_directories(out, made);
    if (made) {
        std::fprintf(stderr, "cannot make %s: %s\n", out.c_str(), made.message().c_str());
        return 1;
    }
    int failures = 0;
    bool rested = false;
    for (int i = 0; i < frames; ++i) {
        if (!run.program.Frame()) {
            std::fprintf(stderr, "the program stopped at frame %d\n", i);
            PrintLog(run.program.dir.path());
            return 1;
        }
        if (!rested && run.AtRest()) {
            std::printf("the window waits for the player from frame %d\n", i);
            rested = true;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%04d.png", i);
        const fixtures::ArgbImage image = Shown();
        if (!out.empty() && !fixtures::WritePng(out + name, image))
            return 1;
        if (const auto c =
                captures.find(static_cast<std::uint32_t>(benchrun::kSlgMapTurnFrame + i));
            c != captures.end() && !fixtures::WritePng(c->second, image))
            return 1;
        for (const SGoldenFrame& g : kGoldens) {
            if (!check || g.window != window || g.frame != i)
                continue;
            if (const std::string diff = fixtures::CompareWithGolden(g.name, image);
                !diff.empty()) {
                std::fprintf(stderr, "frame %d is not %s: %s\n", i, g.name, diff.c_str());
                ++failures;
            }
        }
    }
    if (check && !rested) {
        std::fprintf(stderr, "the window never waited for the player\n");
        PrintLog(run.program.dir.path());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

}  // namespace talvenia::app

int main(int argc, char** argv) {
    using namespace talvenia::app;
    int frames = 200;
    std::string out;
    bool check = false;
    bool named = false;
    benchrun::SlgWindow window = benchrun::SlgWindow::Party;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc)
            named = benchrun::FindSlgWindow(argv[++i], &window);
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else
            named = false, i = argc;
    }
    if (!named) {
        std::fprintf(stderr,
                     "usage: run_slg_window --window "
                     "party|party-command|training|construction|mission-result "
                     "--frames N [--out DIR] [--check]\n");
        return 2;
    }
    if (frames < 1 || frames > 100000) {
        std::fprintf(stderr, "--frames takes 1 to 100000\n");
        return 2;
    }
    return Run(window, frames, out, check);
}
