// The route search on an 8 x 8 map (links right, down and on every second
// diagonal; IP 500-1500): 1,000 fixed pairs by steps and by IP, and one AI
// turn of 48 enemy units heading for the nearest player base by IP on safe
// ways; beside Boost's dijkstra_shortest_paths doing the same searches on
// the same place graph (by steps with unit weights; by IP with a link
// weighing the IP of the place it leaves; the AI turn as a search for the
// nearest base, then one by IP to it).
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Ratios.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/slg/model/MapMoveAI.h"
#include "game/slg/model/RouteSearch.h"
#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgPlace.h"
#include "game/slg/model/SlgUnit.h"

namespace talvenia::game::slg {

namespace {

constexpr int kSide = 8;
constexpr int kPlaces = kSide * kSide;
constexpr int kPairs = 1000;
constexpr int kUnits = 48;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, std::uint32_t>>;

bool IsPlayerBase(int i) {
    return i % 9 == 4;
}

struct Map {
    Map() {
        std::mt19937 random(2024);
        fixtures::SlgMapBuilder builder;
        for (int i = 0; i < kPlaces; ++i) {
            ip.push_back(500 + static_cast<int>(random() % 1001));
            builder.AddPoint({"p" + std::to_string(i), IsPlayerBase(i) ? 1 : 0,
                              IsPlayerBase(i) ? kPlayerOwner : 0, ip.back()});
        }
        const auto link = [&](int a, int b) {
            builder.Link(a, b);
            links.emplace_back(a, b);
        };
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int i = y * kSide + x;
                if (x + 1 < kSide)
                    link(i, i + 1);
                if (y + 1 < kSide)
                    link(i, i + kSide);
                if (x + 1 < kSide && y + 1 < kSide && (x + y) % 2 == 0)
                    link(i, i + kSide + 1);
            }
        if (places.MakePlaceList(builder.Scene()) != S_OK)
            std::abort();
        for (int k = 0; k < kPairs; ++k)
            pairs.emplace_back(static_cast<int>(random() % kPlaces),
                               static_cast<int>(random() % kPlaces));
        for (const bool byIP : {false, true}) {
            Graph& g = byIP ? byIPGraph : bySteps;
            for (const auto& [a, b] : links) {
                boost::add_edge(a, b, byIP ? static_cast<std::uint32_t>(ip[a]) : 1u, g);
                boost::add_edge(b, a, byIP ? static_cast<std::uint32_t>(ip[b]) : 1u, g);
            }
        }
    }
    CSLGPlace* Place(int i) { return &places.GetPlaces()[i]; }

    CSLGPlaceCtrl places;
    std::vector<int> ip;
    std::vector<std::pair<int, int>> links;
    std::vector<std::pair<int, int>> pairs;
    Graph bySteps{kPlaces};
    Graph byIPGraph{kPlaces};
};

Map& TheMap() {
    static Map map;
    return map;
}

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

// The first step from s towards g by Dijkstra on g (the predecessors
// walked back from the goal).
int BoostFirstStep(const Graph& graph, int s, int g, std::vector<std::uint32_t>& distance,
                   std::vector<std::size_t>& predecessor) {
    boost::dijkstra_shortest_paths(
        graph, static_cast<std::size_t>(s),
        boost::predecessor_map(predecessor.data()).distance_map(distance.data()));
    if (s == g ||
        distance[static_cast<std::size_t>(g)] == std::numeric_limits<std::uint32_t>::max())
        return -1;
    std::size_t at = static_cast<std::size_t>(g);
    while (predecessor[at] != static_cast<std::size_t>(s))
        at = predecessor[at];
    return static_cast<int>(at);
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

// The places the 48 units stand on: every place but the bases, in order.
std::vector<int> UnitPlaces() {
    std::vector<int> at;
    for (int i = 0; at.size() < kUnits; ++i)
        if (!IsPlayerBase(i % kPlaces))
            at.push_back(i % kPlaces);
    return at;
}

void AITurn_Project(benchmark::State& state) {
    Map& map = TheMap();
    CMapMoveAIFrame& frame = MapMoveAIFrame();
    frame.Clear();
    CMapMoveAIRoutine* routine = nullptr;
    SMapMoveAICommand command;
    command.destinationIndex = 1;  // the nearest player base
    command.routeIndex = 3;        // by IP, safe
    if (frame.AddRoutine(1, &routine) != S_OK || frame.AddCommand(routine, &command) != S_OK ||
        frame.SetProc(MapMoveAIConditionTable(), kMapMoveAIConditions, MapMoveAIDestinationTable(),
                      kMapMoveAIDestinations, MapMoveAIRouteTable(), kMapMoveAIRoutes,
                      MapMoveAIApplyProc) != S_OK)
        std::abort();
    std::vector<CSLGUnit> units(kUnits);
    const std::vector<int> at = UnitPlaces();
    for (int k = 0; k < kUnits; ++k) {
        units[static_cast<std::size_t>(k)].stateFlags |= unitbit::kEnemySide;
        units[static_cast<std::size_t>(k)].owner = 4;
        units[static_cast<std::size_t>(k)].ip = kIPLimit;
        units[static_cast<std::size_t>(k)].moveAI = 1;
        units[static_cast<std::size_t>(k)].places[kCurrent] =
            map.Place(at[static_cast<std::size_t>(k)]);
    }
    for (auto _ : state)
        for (CSLGUnit& u : units)
            benchmark::DoNotOptimize(SLGEnemyMoveLogic(&u));
    for (CSLGUnit& u : units)
        u.places[kCurrent] = nullptr;
    frame.Clear();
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
