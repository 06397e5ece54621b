// A story page as the program draws it: the program itself on the sample
// data, a new game taken on the title as the headless run takes it, frozen
// on the frame whose capture is the first message at its page end (the
// background, two figures, the message window with its name plate, the
// glyphs of the real text and the wait icon), and that frame run through the
// frame step (task controller, adventure, scenario, message window, compose,
// present through the SDL presenter on the dummy video driver). Beside it
// pixman draws the same layers and glyph coverage, as recorded from one
// frame (RecordedFrame.h).
#include <benchmark/benchmark.h>

#include <string>

#include "ProgramFrames.h"
#include "Ratios.h"
#include "RecordedFrame.h"

namespace talvenia::app {

namespace {

using benchrun::Program;

// The headless run's frames: the title's menu answers from 330, its new
// game is at (400, 387); the first message is at its page end by 420.
constexpr int kTitleMenuFrame = 330, kStoryPageFrame = 420;
constexpr const char* kGolden = "app/run_story_page";

Program& TheProgram() {
    static Program program(kStoryPageFrame, benchrun::NewGameClick(kTitleMenuFrame));
    return program;
}

benchrun::RecordingRasteriser* g_recorder = nullptr;

void StoryPage_Project(benchmark::State& state) {
    benchrun::RunProgramFrames(state, TheProgram(), kGolden);
}
BENCHMARK(StoryPage_Project)->Unit(benchmark::kMicrosecond);

void StoryPage_Pixman(benchmark::State& state) {
    benchrun::ReplayWithPixman(state, g_recorder);
}
BENCHMARK(StoryPage_Pixman)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace talvenia::app

int main(int argc, char** argv) {
    using namespace talvenia::app;
    Program& p = TheProgram();
    if (!benchrun::CheckFrame(p, kGolden) || (g_recorder = benchrun::RecordFrame(p)) == nullptr ||
        !benchrun::CheckFrame(p, kGolden))
        return 1;
    return talvenia::bench::RunPaired(argc, argv, {"StoryPage_Project"});
}
