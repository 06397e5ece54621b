// The strategy map as the program draws it: the program itself on the sample
// data with the map's own story, a new game taken on the title as the
// headless run takes it, frozen while the map holds the player's turn (the
// ground and wall through the 3D renderer with the bloom), and that frame
// run through the frame step (task controller, story, map task, compose,
// present). Its CPU time is printed ("cpu SlgMapFrame_Project"); the frame
// is aimed at 4 ms on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "ProgramFrames.h"
#include "Ratios.h"
#include "RecordedFrame.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/SampleData.h"

namespace talvenia::app {

namespace {

using benchrun::Program;

// The headless run's frames: the title's new game at 330, the map holds
// the player's turn by 470.
constexpr int kTitleMenuFrame = 330, kMapTurnFrame = 470;
constexpr const char* kGolden = "app/run_slg_map";

Program& TheProgram() {
    static Program program(kMapTurnFrame, benchrun::NewGameClick(kTitleMenuFrame),
                           [](const std::string& install) {
                               fixtures::WriteSampleStory(install, fixtures::SampleMapScenario());
                           });
    return program;
}

void SlgMapFrame_Project(benchmark::State& state) {
    benchrun::RunProgramFrames(state, TheProgram(), kGolden);
}
BENCHMARK(SlgMapFrame_Project)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace talvenia::app

int main(int argc, char** argv) {
    using namespace talvenia::app;
    if (!benchrun::CheckFrame(TheProgram(), kGolden))
        return 1;
    return talvenia::bench::RunPaired(argc, argv, {"SlgMapFrame_Project"});
}
