// The route search on an 8 x 8 map (links right, down and on every second
// diagonal; IP 500-1500): 1,000 fixed pairs by steps and by IP, and one AI
// turn of 48 enemy units heading for the nearest player base by IP on safe
// ways; beside Boost's dijkstra_shortest_paths doing the same searches on
// the same place graph (by steps with unit weights; by IP with a link
// weighing the IP of the place it leaves; the AI turn as a search for the
// nearest base, then one by IP to it).
#include <benchmark/benchmark.h>

#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Ratios.h"
#include "SlgBenchMap.h"
#include "game/world/model/MapMoveAI.h"
#include "game/world/model/RouteSearch.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::slg {

namespace {

using benchmap::BoostFirstStep;
using benchmap::Graph;
using benchmap::InstallNearestBaseAI;
using benchmap::IsPlayerBase;
using benchmap::kPlaces;
using benchmap::kUnits;
using benchmap::Map;
using benchmap::ResetEnemyUnit;
using benchmap::TheMap;
using benchmap::UnitPlaces;

void SearchProject(benchmark::State& state, bool byIP) {
    Map& map = TheMap();
    for (auto _ : state) {
        for (const auto& [s, g] : map.pairs) {
            CSLGPlace* first = nullptr;
            int steps = 0;
            (void)map.Place(s)->Search(&first, &steps, map.Place(g), byIP, false, true);
            benchmark::DoNotOptimize(first);
        }
    }
}

void SearchBoost(benchmark::State& state, bool byIP) {
    Map& map = TheMap();
    const Graph& graph = byIP ? map.byIPGraph : map.bySteps;
    std::vector<std::uint32_t> distance(kPlaces);
    std::vector<std::size_t> predecessor(kPlaces);
    for (auto _ : state) {
        for (const auto& [s, g] : map.pairs)
            benchmark::DoNotOptimize(BoostFirstStep(graph, s, g, distance, predecessor));
    }
}

void StepSearch_Project(benchmark::State& state) {
    SearchProject(state, false);
}
void StepSearch_Boost(benchmark::State& state) {
    SearchBoost(state, false);
}
void IPSearch_Project(benchmark::State& state) {
    SearchProject(state, true);
}
void IPSearch_Boost(benchmark::State& state) {
    SearchBoost(state, true);
}

void AITurn_Project(benchmark::State& state) {
    Map& map = TheMap();
    InstallNearestBaseAI();
    std::vector<CSLGUnit> units(kUnits);
    const std::vector<int> at = UnitPlaces();
    for (std::size_t k = 0; k < units.size(); ++k)
        ResetEnemyUnit(units[k], map, at[k]);
    for (auto _ : state)
        for (CSLGUnit& u : units)
            benchmark::DoNotOptimize(SLGEnemyMoveLogic(&u));
    for (CSLGUnit& u : units)
        u.places[kCurrent] = nullptr;
    MapMoveAIFrame().Clear();
}

void AITurn_Boost(benchmark::State& state) {
    Map& map = TheMap();
    std::vector<std::uint32_t> distance(kPlaces);
    std::vector<std::size_t> predecessor(kPlaces);
    const std::vector<int> at = UnitPlaces();
    for (auto _ : state)
        for (const int s : at) {
            boost::dijkstra_shortest_paths(
                map.bySteps, static_cast<std::size_t>(s),
                boost::predecessor_map(predecessor.data()).distance_map(distance.data()));
            int base = -1;
            for (int i = 0; i < kPlaces; ++i)
                if (IsPlayerBase(i) && i != s &&
                    (base < 0 || distance[static_cast<std::size_t>(i)] <
                                     distance[static_cast<std::size_t>(base)]))
                    base = i;
            benchmark::DoNotOptimize(BoostFirstStep(map.byIPGraph, s, base, distance, predecessor));
        }
}

}  // namespace

BENCHMARK(StepSearch_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepSearch_Boost)->Unit(benchmark::kMicrosecond);
BENCHMARK(IPSearch_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(IPSearch_Boost)->Unit(benchmark::kMicrosecond);
BENCHMARK(AITurn_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(AITurn_Boost)->Unit(benchmark::kMicrosecond);

}  // namespace talvenia::game::slg

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}
