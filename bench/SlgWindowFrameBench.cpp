// The map's windows at rest as the program draws them (SlgWindowProgram.h):
// the program on the sample data at the map's turn, the window opened over
// the map and run until it waits for the player (the mission result: its
// board counted up), then frozen, each further frame run through the frame
// step (task controller, map task, window, compose, present). The party
// window is the battle check's choice of two full sides (DrawBattleUnitInfoWnd);
// party-command is party 1's own window beside its command menu (DrawUnitInfoWnd).
// Beside each pixman composites the same layers (SRC, OVER, ADD) as recorded
// from one frame of the window, converts the frame and copies its changed rows (RecordedFrame.h).
// Each window's frame is aimed at no more than pixman's. One window a run (--window=NAME).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "Ratios.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "RecordedFrame.h"
#include "SlgWindowProgram.h"

namespace talvenia::app {

namespace {

using benchrun::SlgWindow;

// The loads, fades and the mission result's count-up end well within this.
constexpr int kRestLimit = 400;

// One window a process: the program's state is global and starts once.
std::unique_ptr<benchrun::SlgWindowProgram> g_run;
benchrun::RecordingRasteriser* g_recorded = nullptr;
bool g_failed = false;

void Fail(benchmark::State& state, const char* why) {
    g_failed = true;
    state.SkipWithError(why);
}

bool Open(SlgWindow window) {
    g_run = std::make_unique<benchrun::SlgWindowProgram>(window);
    if (!g_run->ready || !g_run->RunToRest(kRestLimit))
        return false;
    g_run->program.shell->frozen = true;
    (void)g_run->program.Frame();
    g_recorded = benchrun::RecordFrame(g_run->program);
    return g_recorded != nullptr;
}

void Project(benchmark::State& state) {
    for (auto _ : state)
        if (!g_run->program.Frame())
            Fail(state, "the program ended");
    if (!g_run->AtRest())
        Fail(state, "the window no longer waits for the player");
}

void Pixman(benchmark::State& state) {
    benchrun::ReplayWithPixman(state, g_recorded);
}

}  // namespace

}  // namespace talvenia::app

// --window=party|party-command|training|construction|mission-result (party when not
// given) picks the window; exits 1 when it does not come to rest or draw.
int main(int argc, char** argv) {
    using namespace talvenia::app;
    SlgWindow window = SlgWindow::Party;
    const char* name = "party";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--window=", 9) == 0) {
            name = argv[i] + 9;
            if (!benchrun::FindSlgWindow(name, &window)) {
                std::fprintf(stderr,
                             "--window takes party, party-command, training, "
                             "construction or mission-result\n");
                return 2;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (!Open(window)) {
        std::fprintf(stderr, "the %s window did not come to rest\n", name);
        g_run.reset();
        return 1;
    }
    benchmark::RegisterBenchmark("SlgWindowFrame_Project", &Project)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SlgWindowFrame_Pixman", &Pixman)->Unit(benchmark::kMicrosecond);
    const int rc = talvenia::bench::RunPaired(argc, argv, {"SlgWindowFrame_Project"});
    g_run.reset();
    return rc != 0 || g_failed ? 1 : 0;
}
