// The strategy map's turn loop. First as the program plays it: the program
// itself on the sample data with the turn loop's story and the headless
// run's clicks (a new game; party 1 told to move onto the free place beside
// it), the battles won by force victory, from the frame where the map holds
// party 1's first command to party 1's next command phase: the walk, the
// capture, the enemy's march and battle, the turn advance and the event
// with its retry save, each frame through the frame step on the headless
// run's 50 ms clock. The turn is played once: one repetition a process.
// The frames' CPU time is printed, with the mean and worst frame
// ("mean_ms", "worst_ms"); a frame is aimed at 4 ms on one core.
// Then the enemy phase's model work on the strategy-model bench's 8 x 8 map:
// 48 enemies each asking the map-move AI for its step to the nearest player
// base and walking it (SetPlace, PayIPForMove), beside Boost's Dijkstra
// choosing the same steps, walked the same way; ours / Boost is printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFrames.h"
#include "Ratios.h"
#include "SlgBenchMap.h"
#include "fixtures/Bytes.h"
#include "fixtures/SampleData.h"
#include "fixtures/SlgSampleMap.h"
#include "game/world/model/MapMoveAI.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::app {

namespace {

using benchrun::Program;
namespace fs = std::filesystem;

// The headless run's frames and clicks: the title's new game at 330, the
// map holds party 1's command by 470 (the camera on the party, its menu
// under the mark), "move" at 480, the free place at 520, the battle
// window's OK for party 1's defence at 640, party 1's next command phase
// before 1020.
constexpr int kTitleMenuFrame = 330, kCommandFrame = 470, kMove = 480, kPlace = 520, kDefend = 640,
              kNextCommand = 1020;
constexpr int kTurnFrames = kNextCommand - kCommandFrame;

// The retry save the turn's event writes.
fs::path RetrySave(const Program& p) {
    return p.dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417_2000.bin";
}

Program& TheProgram() {
    static Program program(
        kCommandFrame,
        benchrun::NewGameClick(kTitleMenuFrame) + benchrun::ClickAt(kMove, 308, 349) +
            benchrun::ClickAt(kPlace, 213, 232) + benchrun::ClickAt(kDefend, 136, 468),
        [](const std::string& install) {
            fixtures::WriteSampleStory(install, fixtures::SampleTurnScenario());
            const fs::path flags =
                fs::path(install).parent_path().parent_path() / "data/Dorv/Talvenia";
            fs::create_directories(flags);
            fixtures::WriteFileBytes((flags / "ForceVictory").string(), fixtures::Bytes{0xFF});
        });
    return program;
}

double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Set when the turn did not play as the headless run plays it: the process
// exits 1.
bool g_turnFailed = false;

void Fail(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    g_turnFailed = true;
}

// The frames' CPU times by frame number: the ten worst, or all of them
// with SLG_TURN_FRAMES set.
void PrintFrames(const std::vector<double>& spent) {
    std::vector<int> order(spent.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    if (std::getenv("SLG_TURN_FRAMES") == nullptr) {
        const std::size_t shown = std::min<std::size_t>(10, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown),
                          order.end(), [&](int a, int b) {
                              return spent[static_cast<std::size_t>(a)] >
                                     spent[static_cast<std::size_t>(b)];
                          });
        order.resize(shown);
    }
    for (const int k : order)
        std::fprintf(stderr, "frame %d: %.2f ms\n", kCommandFrame + k,
                     spent[static_cast<std::size_t>(k)]);
}

void SlgTurn_Project(benchmark::State& state) {
    Program& p = TheProgram();
    static bool played = false;
    if (played) {
        state.SkipWithError("the turn is played once a process");
        return;
    }
    played = true;
    // The clock runs again: the turn needs its time.
    p.shell->frozen = false;
    std::vector<double> spent;
    spent.reserve(kTurnFrames);
    for (auto _ : state) {
        const double before = ThreadCpuMs();
        if (!p.Frame())
            Fail(state, "the program ended");
        spent.push_back(ThreadCpuMs() - before);
    }
    PrintFrames(spent);
    double total = 0, worst = 0;
    for (const double ms : spent) {
        total += ms;
        worst = std::max(worst, ms);
    }
    if (!fs::exists(RetrySave(p)))
        Fail(state, "the turn's event wrote no retry save");
    state.counters["mean_ms"] = total / kTurnFrames;
    state.counters["worst_ms"] = worst;
}
BENCHMARK(SlgTurn_Project)->Unit(benchmark::kMicrosecond)->Iterations(kTurnFrames);

}  // namespace

}  // namespace talvenia::app

namespace talvenia::game::slg {

namespace {

using benchmap::Map;
using benchmap::TheMap;

// The enemies' places and units, back at their start before each phase.
struct Enemies {
    explicit Enemies(Map& m) : map(m), at(benchmap::UnitPlaces()), units(at.size()) {}
    ~Enemies() {
        for (CSLGUnit& u : units)
            u.SetPlace(nullptr);  // off the order chain
    }
    Enemies(const Enemies&) = delete;
    Enemies& operator=(const Enemies&) = delete;
    void Reset() {
        for (std::size_t k = 0; k < units.size(); ++k)
            benchmap::ResetEnemyUnit(units[k], map, at[k]);
    }
    // The step walked as the turn loop walks it; staying pays for the move
    // all the same, as on both sides.
    static void Walk(CSLGUnit& u, CSLGPlace* to) {
        if (to != nullptr && to != u.places[kCurrent])
            u.SetPlace(to);
        u.PayIPForMove();
    }

    Map& map;
    std::vector<int> at;
    std::vector<CSLGUnit> units;
};

// Dijkstra by steps for the nearest base, then by IP for the first step.
CSLGPlace* BoostStep(Map& map, int s, std::vector<std::uint32_t>& distance,
                     std::vector<std::size_t>& predecessor) {
    boost::dijkstra_shortest_paths(
        map.bySteps, static_cast<std::size_t>(s),
        boost::predecessor_map(predecessor.data()).distance_map(distance.data()));
    int base = -1;
    for (int i = 0; i < benchmap::kPlaces; ++i)
        if (benchmap::IsPlayerBase(i) && i != s &&
            (base < 0 ||
             distance[static_cast<std::size_t>(i)] < distance[static_cast<std::size_t>(base)]))
            base = i;
    const int step = benchmap::BoostFirstStep(map.byIPGraph, s, base, distance, predecessor);
    return step >= 0 ? map.Place(step) : nullptr;
}

void EnemyPhase_Project(benchmark::State& state) {
    benchmap::InstallNearestBaseAI();
    Enemies enemies(TheMap());
    for (auto _ : state) {
        enemies.Reset();
        for (CSLGUnit& u : enemies.units)
            Enemies::Walk(u, SLGEnemyMoveLogic(&u));
        benchmark::ClobberMemory();
    }
    // How many of the 48 steps the reference chooses alike ("agree").
    std::vector<std::uint32_t> distance(benchmap::kPlaces);
    std::vector<std::size_t> predecessor(benchmap::kPlaces);
    enemies.Reset();
    int agree = 0;
    for (std::size_t k = 0; k < enemies.units.size(); ++k)
        agree += SLGEnemyMoveLogic(&enemies.units[k]) ==
                 BoostStep(enemies.map, enemies.at[k], distance, predecessor);
    state.counters["agree"] = agree;
    MapMoveAIFrame().Clear();
}
BENCHMARK(EnemyPhase_Project)->Unit(benchmark::kMicrosecond);

void EnemyPhase_Boost(benchmark::State& state) {
    Map& map = TheMap();
    Enemies enemies(map);
    std::vector<std::uint32_t> distance(benchmap::kPlaces);
    std::vector<std::size_t> predecessor(benchmap::kPlaces);
    for (auto _ : state) {
        enemies.Reset();
        for (std::size_t k = 0; k < enemies.units.size(); ++k)
            Enemies::Walk(enemies.units[k], BoostStep(map, enemies.at[k], distance, predecessor));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(EnemyPhase_Boost)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace talvenia::game::slg

int main(int argc, char** argv) {
    if (!talvenia::app::TheProgram().ready) {
        std::fprintf(stderr, "the program did not reach the map's command\n");
        return 1;
    }
    using namespace talvenia::app;
    const int status = talvenia::bench::RunPaired(
        argc, argv, {"SlgTurn_Project/iterations:" + std::to_string(kTurnFrames)});
    return g_turnFailed ? 1 : status;
}
