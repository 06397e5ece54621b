// The title's page as the program draws it: the program itself on the
// sample data, frozen on the frame of the headless run that captures the
// page, and that frame run through the frame step (task controller, title
// work, message-window frames, compose, present through the SDL presenter
// on the dummy video driver). Beside it pixman draws the same layers, as
// recorded from one frame (RecordedFrame.h).
#include <benchmark/benchmark.h>

#include "ProgramFrames.h"
#include "Ratios.h"
#include "RecordedFrame.h"

namespace talvenia::app {

namespace {

using benchrun::Program;

// The frame of the headless run whose capture is the title's page.
constexpr int kTitlePageFrame = 325;

Program& TheProgram() {
    static Program program(kTitlePageFrame);
    return program;
}

benchrun::RecordingRasteriser* g_recorder = nullptr;

void TitlePage_Project(benchmark::State& state) {
    benchrun::RunProgramFrames(state, TheProgram(), "app/run_title_page");
}
BENCHMARK(TitlePage_Project)->Unit(benchmark::kMicrosecond);

// The recorded frame's layers by pixman.
void TitlePage_Pixman(benchmark::State& state) {
    benchrun::ReplayWithPixman(state, g_recorder);
}
BENCHMARK(TitlePage_Pixman)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace talvenia::app

int main(int argc, char** argv) {
    using namespace talvenia::app;
    Program& p = TheProgram();
    if (!benchrun::CheckFrame(p, "app/run_title_page") ||
        (g_recorder = benchrun::RecordFrame(p)) == nullptr ||
        !benchrun::CheckFrame(p, "app/run_title_page"))
        return 1;
    return talvenia::bench::RunPaired(argc, argv, {"TitlePage_Project"});
}
