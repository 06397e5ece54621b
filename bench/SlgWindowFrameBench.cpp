// The map's windows at rest as the program draws them (SlgWindowProgram.h):
// the program on the sample data at the map's turn, the window opened over
// the map and run until it waits for the player (the mission result: its
// board counted up), then frozen, each further frame run through the frame
// step (task controller, map task, window, compose, present). The party
// window is the choice of two full parties against the mission's first enemy
// party. Beside each
// pixman composites the same layers (SRC, OVER, ADD) as recorded from one
// frame of the window, converts the frame and copies its changed rows
// (RecordedFrame.h). Each window's frame is aimed at no more than pixman's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "Ratios.h"
#include "RecordedFrame.h"
#include "SlgWindowProgram.h"

namespace talvenia::app {

namespace {

using benchrun::SlgWindow;

// The loads, fades and the mission result's count-up end well within this.
constexpr int kRestLimit = 400;

struct SOpened {
    std::unique_ptr<benchrun::SlgWindowProgram> run;
    benchrun::RecordingRasteriser* recorded = nullptr;
};

// One program at a time: the program's state is global, so a window's run
// ends before the next starts.
SOpened g_opened;
SlgWindow g_window = SlgWindow::Party;
bool g_failed = false;

void Fail(benchmark::State& state, const char* why) {
    g_failed = true;
    state.SkipWithError(why);
}

benchrun::SlgWindowProgram* Opened(SlgWindow window) {
    if (g_opened.run != nullptr && g_window == window)
        return g_opened.run.get();
    g_opened = {};
    g_window = window;
    auto run = std::make_unique<benchrun::SlgWindowProgram>(window);
    if (!run->ready || !run->RunToRest(kRestLimit)) {
        std::fprintf(stderr, "the window did not come to rest\n");
        return nullptr;
    }
    run->program.shell->frozen = true;
    (void)run->program.Frame();
    g_opened.recorded = benchrun::RecordFrame(run->program);
    g_opened.run = std::move(run);
    return g_opened.run.get();
}

void Project(benchmark::State& state, SlgWindow window) {
    benchrun::SlgWindowProgram* run = Opened(window);
    if (run == nullptr || g_opened.recorded == nullptr) {
        Fail(state, "the window did not come to rest");
        return;
    }
    for (auto _ : state)
        if (!run->program.Frame())
            Fail(state, "the program ended");
    if (!run->AtRest())
        Fail(state, "the window no longer waits for the player");
}

void Pixman(benchmark::State& state, SlgWindow window) {
    if (Opened(window) == nullptr || g_opened.recorded == nullptr) {
        Fail(state, "the window did not come to rest");
        return;
    }
    benchrun::ReplayWithPixman(state, g_opened.recorded);
}

void PartyFrame_Project(benchmark::State& s) {
    Project(s, SlgWindow::Party);
}
void PartyFrame_Pixman(benchmark::State& s) {
    Pixman(s, SlgWindow::Party);
}
void TrainingFrame_Project(benchmark::State& s) {
    Project(s, SlgWindow::Training);
}
void TrainingFrame_Pixman(benchmark::State& s) {
    Pixman(s, SlgWindow::Training);
}
void ConstructionFrame_Project(benchmark::State& s) {
    Project(s, SlgWindow::Construction);
}
void ConstructionFrame_Pixman(benchmark::State& s) {
    Pixman(s, SlgWindow::Construction);
}
void MissionResultFrame_Project(benchmark::State& s) {
    Project(s, SlgWindow::MissionResult);
}
void MissionResultFrame_Pixman(benchmark::State& s) {
    Pixman(s, SlgWindow::MissionResult);
}
BENCHMARK(PartyFrame_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(PartyFrame_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrainingFrame_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrainingFrame_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConstructionFrame_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConstructionFrame_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(MissionResultFrame_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(MissionResultFrame_Pixman)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace talvenia::app

// Exits 1 when a window did not open, rest or draw.
int main(int argc, char** argv) {
    using namespace talvenia::app;
    const int rc = talvenia::bench::RunPaired(argc, argv);
    g_opened = {};
    return rc != 0 || g_failed ? 1 : 0;
}
