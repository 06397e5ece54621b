#pragma once
// The strategy-model benches' map: 8 x 8 places (links right, down and on
// every second diagonal; IP 500-1500, every ninth place a player base),
// 1,000 fixed pairs, the places of 48 units, and the same place graph for
// Boost's Dijkstra (by steps with unit weights; by IP with a link weighing
// the IP of the place it leaves).
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/SlgMapBuilder.h"
#include "game/world/model/MapMoveAI.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::slg::benchmap {

constexpr int kSide = 8;
constexpr int kPlaces = kSide * kSide;
constexpr int kPairs = 1000;
constexpr int kUnits = 48;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, std::uint32_t>>;

inline bool IsPlayerBase(int i) {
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

inline Map& TheMap() {
    static Map map;
    return map;
}

// The first step from s towards g by Dijkstra on g (the predecessors
// walked back from the goal).
inline int BoostFirstStep(const Graph& graph, int s, int g, std::vector<std::uint32_t>& distance,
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

// The places the 48 units stand on: every place but the bases, in order.
inline std::vector<int> UnitPlaces() {
    std::vector<int> at;
    for (int i = 0; at.size() < kUnits; ++i)
        if (!IsPlayerBase(i % kPlaces))
            at.push_back(i % kPlaces);
    return at;
}

// The map-move AI of every enemy: routine 1 heads for the nearest player
// base by IP on safe ways.
inline void InstallNearestBaseAI() {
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
}

// An enemy unit of that routine with full IP back on place i.
inline void ResetEnemyUnit(CSLGUnit& unit, Map& map, int i) {
    unit.stateFlags |= unitbit::kEnemySide;
    unit.owner = 4;
    unit.ip = kIPLimit;
    unit.moveAI = 1;
    unit.places[kCurrent] = map.Place(i);
    unit.places[kPrevious] = nullptr;
    unit.places[kOrigin] = nullptr;
    unit.places[kNext] = nullptr;
}

}  // namespace talvenia::game::slg::benchmap
