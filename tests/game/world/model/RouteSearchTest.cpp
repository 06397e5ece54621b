/*
 * Checks the route search and the search for nearby bases, first on small maps with known answers
 * and then against independent reference searches on seeded random maps. Find wraps a single
 * search, while cost and found bases are read from the shared SLGRouteSearch() object, which holds
 * the results of the latest search and so must be read before the next one. RandomMap::Distances
 * confirms that a route is as short or cheap as possible. UnboundedSearch goes further and
 * confirms which of several equal routes is picked.
 */
#include "game/world/model/RouteSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fixtures/SlgMapBuilder.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::slg {
namespace {

using fixtures::SlgMapBuilder;

struct Route {
    HRESULT hr;
    CSLGPlace* first;
    int steps;
};

// Search gets a null first step because it refuses a pointer that is already set. The steps begin
// at -1, so a 0 in the result was written by the search.
Route Find(CSLGPlace& start, CSLGPlace& goal, bool byIP, bool safe = false, bool enemy = false) {
    Route r{S_OK, nullptr, -1};
    r.hr = start.Search(&r.first, &r.steps, &goal, byIP, safe, enemy);
    return r;
}

// A square: 0 links to 1 (slot 0) and 2 (slot 1), both link to 3.
struct Diamond {
    // Leaving a place costs its IP and the start is free, so ip1 and ip2 are the full costs of the
    // two routes from 0 to 3.
    Diamond(int ip1, int ip2) {
        SlgMapBuilder map;
        map.AddPoint({"s"});
        map.AddPoint({"a", 1, 0, ip1});
        map.AddPoint({"b", 1, 0, ip2});
        map.AddPoint({"g"});
        map.Link(0, 1);
        map.Link(0, 2);
        map.Link(1, 3);
        map.Link(2, 3);
        EXPECT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    }
    CSLGPlace& operator[](int i) { return places.GetPlaces()[i]; }
    CSLGPlaceCtrl places;
};

TEST(RouteSearch, ArgumentsAndTrivialRoutes) {
    Diamond d(1000, 1000);
    CSLGPlace* set = &d[1];
    int steps = 0;
    EXPECT_EQ(SLGRouteSearch().Search(&set, &steps, &d[0], &d[3], false, false, false),
              E_INVALIDARG);
    CSLGPlace* first = nullptr;
    EXPECT_EQ(SLGRouteSearch().Search(&first, &steps, nullptr, &d[3], false, false, false),
              E_INVALIDARG);
    const Route same = Find(d[0], d[0], false);
    EXPECT_EQ(same.hr, S_OK);
    EXPECT_EQ(same.first, nullptr);
    EXPECT_EQ(same.steps, 0);

    // With the goal closed there is no route, and the result equals the one for start and goal
    // being the same: S_OK, no first step and 0 steps. A caller has to compare the two places
    // itself to tell these apart.
    d[3].placeFlags |= kPlaceClosed;
    const Route none = Find(d[0], d[3], true);
    EXPECT_EQ(none.hr, S_OK);
    EXPECT_EQ(none.first, nullptr);
    EXPECT_EQ(none.steps, 0);

    d.places.ReleaseScene();
    // The places can still be reached through the list after the release, but a search between
    // them is an error and not a missing route.
    EXPECT_EQ(Find(d.places.GetList(0).places[0], d.places.GetList(0).places[1], false).hr, E_FAIL);
}

TEST(RouteSearch, TiesGoToTheLowerLinkSlotAndCheaperRoutesWin) {
    Diamond tie(1000, 1000);
    for (bool byIP : {false, true}) {
        const Route r = Find(tie[0], tie[3], byIP);
        EXPECT_EQ(r.first, &tie[1]) << byIP;
        EXPECT_EQ(r.steps, 2);
    }
    // A later, costlier route to the goal does not replace the first.
    Diamond cheapFirst(100, 900);
    EXPECT_EQ(Find(cheapFirst[0], cheapFirst[3], true).first, &cheapFirst[1]);
    // The route through slot 0 costs 900 here and has to give way to the one through slot 1 at
    // 100, so the slot decides between equal costs and nothing more.
    Diamond cheapSecond(900, 100);
    EXPECT_EQ(Find(cheapSecond[0], cheapSecond[3], true).first, &cheapSecond[2]);
    // 100 is the IP of place 2 alone, as neither the start nor the goal adds its own.
    EXPECT_EQ(SLGRouteSearch().GetBestCost(), 100u);

    // 500 (200 + 300) beats 1100 (1000 + 100) over three steps; one step costs 0.
    SlgMapBuilder map;
    map.AddPoint({"s"});
    map.AddPoint({"x1", 1, 0, 1000});
    map.AddPoint({"x2", 1, 0, 100});
    map.AddPoint({"y1", 1, 0, 200});
    map.AddPoint({"y2", 1, 0, 300});
    map.AddPoint({"g"});
    map.Link(0, 1);
    map.Link(1, 2);
    map.Link(2, 5);
    map.Link(0, 3);
    map.Link(3, 4);
    map.Link(4, 5);
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    CSLGPlace* p = places.GetPlaces();
    const Route r = Find(p[0], p[5], true);
    EXPECT_EQ(r.first, &p[3]);
    EXPECT_EQ(r.steps, 3);
    EXPECT_EQ(SLGRouteSearch().GetBestCost(), 500u);
    EXPECT_EQ(Find(p[0], p[1], true).first, &p[1]);
    EXPECT_EQ(SLGRouteSearch().GetBestCost(), 0u);
}

TEST(RouteSearch, SafeModeEndsOnButNeverPassesTheOtherSide) {
    Diamond d(1000, 1000);
    CSLGUnit enemyUnit;
    enemyUnit.stateFlags |= unitbit::kEnemySide;
    ASSERT_EQ(d[1].AddEnemyUnit(&enemyUnit), S_OK);
    // The enemy unit on place 1 takes away the route that the tie rule would pick. Without safe
    // mode the same unit has no effect.
    EXPECT_EQ(Find(d[0], d[3], false, true).first, &d[2]);
    EXPECT_EQ(Find(d[0], d[3], false, false).first, &d[1]);
    // An enemy unit looks out for player units instead.
    EXPECT_EQ(Find(d[0], d[3], false, true, true).first, &d[1]);
    // An occupied place may still be the goal; it is just not passed through.
    EXPECT_EQ(Find(d[0], d[1], false, true).first, &d[1]);
}

TEST(RouteSearch, PointsOutsideTheWorkspaceFailTheSearch) {
    Diamond d(1000, 1000);
    // Point numbers index the search's workspace, which has one entry per place. This map has 4,
    // so 70 has no entry, and both kinds of search must report that.
    d[1].point->pointNumber = 70;
    EXPECT_EQ(Find(d[0], d[3], false).hr, E_FAIL);
    EXPECT_EQ(SLGRouteSearch().SearchNextBase(&d[0], EALLIENCETYPE_Any), E_FAIL);
}

// --- reference searches on seeded random maps ---

struct RandomMap {
    // smallIP: IPs of 0 to 2, so that many routes tie.
    explicit RandomMap(std::uint32_t seed, int maxPoints = 16, bool smallIP = false) : rng(seed) {
        // Gives 3 to maxPoints places: with 16 the remainder runs from 0 to 13, so n is 3 to 16.
        const int n = 3 + static_cast<int>(rng() % static_cast<std::uint32_t>(maxPoints - 2));
        EXPECT_EQ(places.MakePlaceList(fixtures::RandomSlgMap(seed, n)), S_OK);
        // Allocated once at full size, so the addresses handed to the places stay fixed. Unit i is
        // reserved for place i.
        units = std::make_unique<CSLGUnit[]>(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            CSLGPlace& p = places.GetPlaces()[i];
            if (smallIP) {
                p.point->ip = static_cast<int>(rng() % 3);
            }
            if (rng() % 8 == 0) {
                p.placeFlags |= kPlaceClosed;
            }
            for (int k = 0; k < kPlaceLinks; ++k) {
                // A number is drawn only for a slot that has a neighbour, so the sequence depends
                // on the map. Adding or moving a draw changes every later choice for the same
                // seed. The neighbour's own slot is drawn separately on its turn.
                if (p.neighbours[k] && rng() % 10 == 0) {
                    p.linkBlocked[k] = p.neighbours[k];
                }
            }
            // One place in six gets an enemy unit on average, one in six a player unit, and the
            // rest stay empty.
            const std::uint32_t side = rng() % 6;
            if (side == 0) {
                (void)p.AddEnemyUnit(&units[static_cast<std::size_t>(i)]);
            } else if (side == 1) {
                (void)p.AddPlayerUnit(&units[static_cast<std::size_t>(i)]);
            }
        }
    }
    int Count() { return places.GetPlaceCount(); }
    CSLGPlace& At(int i) { return places.GetPlaces()[i]; }
    int Index(const CSLGPlace* p) { return static_cast<int>(p - places.GetPlaces()); }

    // Asks the place for its open neighbours, so the reference searches need no rules of their own
    // for closed places and blocked links. The order of the list is kept.
    std::vector<int> Next(int u) {
        CSLGPlace* list[8];
        int count = 0;
        EXPECT_EQ(At(u).GetNextPointList(&count, list, nullptr, false, false), S_OK);
        std::vector<int> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(Index(list[i]));
        }
        return out;
    }
    // The searcher's side picks the units that matter: an enemy search is stopped by player units
    // and a player search by enemy units. The start is exempt, since the searcher is leaving it.
    bool Blocks(int u, int start, bool safe, bool enemy) {
        return safe && u != start &&
               CSLGPlace::CountUnits(enemy ? At(u).playerUnits : At(u).enemyUnits) > 0;
    }

    // Least cost from `from` to every place, leaving a place costing its IP
    // and the start (never re-entered) nothing; by steps every link costs 1.
    std::vector<long long> Distances(int from, int start, bool byIP, bool safe, bool enemy) {
        // Dijkstra's algorithm, with an ordered set as the queue so that an entry can be replaced
        // when a cheaper way is found. Unreached places keep the maximum value, which is never
        // added to because just reached places enter the queue.
        const long long inf = std::numeric_limits<long long>::max();
        std::vector<long long> dist(static_cast<std::size_t>(Count()), inf);
        std::set<std::pair<long long, int>> open;
        dist[static_cast<std::size_t>(from)] = 0;
        open.insert({0, from});
        while (!open.empty()) {
            const auto [d, u] = *open.begin();
            open.erase(open.begin());
            // The place already has its distance, so it can be a goal; skipping the rest keeps
            // routes from going on through it.
            if (Blocks(u, start, safe, enemy)) {
                continue;
            }
            const long long w = !byIP ? 1 : u == start ? 0 : At(u).GetIP();
            for (int v : Next(u)) {
                if (v == start || d + w >= dist[static_cast<std::size_t>(v)]) {
                    continue;
                }
                // The old entry must be erased before dist changes, as its key contains the old
                // distance. For a place reached for the first time there is no such entry and the
                // erase does nothing.
                open.erase({dist[static_cast<std::size_t>(v)], v});
                dist[static_cast<std::size_t>(v)] = d + w;
                open.insert({d + w, v});
            }
        }
        return dist;
    }

    std::mt19937 rng;
    CSLGPlaceCtrl places;
    std::unique_ptr<CSLGUnit[]> units;
};

TEST(RouteSearch, SearchEqualsAReferenceShortestPathOnRandomMaps) {
    const long long inf = std::numeric_limits<long long>::max();
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        RandomMap map(seed);
        const int n = map.Count();
        for (int s = 0; s < n; ++s) {
            for (int g = 0; g < n; ++g) {
                if (s == g) {
                    continue;
                }
                for (int mode = 0; mode < 4; ++mode) {
                    // The mode is a bit set: 0 is by steps, 1 by IP, 2 by steps in safe mode and 3
                    // by IP in safe mode. The side comes from the seed, even seeds searching for
                    // the enemy.
                    const bool byIP = (mode & 1) != 0;
                    const bool safe = (mode & 2) != 0;
                    const bool enemy = seed % 2 == 0;
                    const auto want = map.Distances(s, s, byIP, safe, enemy);
                    const Route r = Find(map.At(s), map.At(g), byIP, safe, enemy);
                    ASSERT_EQ(r.hr, S_OK);
                    const long long best = want[static_cast<std::size_t>(g)];
                    SCOPED_TRACE(::testing::Message()
                                 << "seed " << seed << " " << s << "->" << g << " mode " << mode);
                    if (best == inf) {
                        EXPECT_EQ(r.first, nullptr);
                        EXPECT_EQ(r.steps, 0);
                        continue;
                    }
                    ASSERT_NE(r.first, nullptr);
                    const int first = map.Index(r.first);
                    const auto next = map.Next(s);
                    EXPECT_NE(std::find(next.begin(), next.end(), first), next.end());
                    if (byIP) {
                        EXPECT_EQ(SLGRouteSearch().GetBestCost(), static_cast<std::uint32_t>(best));
                    } else {
                        EXPECT_EQ(r.steps, best);
                    }
                    // The first step begins one such route.
                    const auto rest = map.Distances(first, s, byIP, safe, enemy);
                    const long long via = rest[static_cast<std::size_t>(g)];
                    ASSERT_NE(via, inf);
                    EXPECT_EQ(byIP ? via : via + 1, best);
                }
            }
        }
    }
}

// The search without bounds: depth-first, pruned only by the best route so
// far and by each place's cheapest arrival. Which route it meets first decides
// ties, so the bounded search must agree with it on every pair.
class UnboundedSearch {
public:
    explicit UnboundedSearch(int points) : memo_(static_cast<std::size_t>(points)) {}

    Route Run(CSLGPlace& start, CSLGPlace& goal, bool byIP, bool safe, bool enemy) {
        Route r{S_OK, nullptr, 0};
        // This return and the one for a start without neighbours come before bestCost is reset, so
        // it keeps the value of the previous run. The test compares it with GetBestCost after such
        // pairs as well.
        if (&start == &goal) {
            return r;
        }
        CSLGPlace* next[kPlaceLinks];
        int count = 0;
        EXPECT_EQ(start.GetNextPointList(&count, next, nullptr, false, enemy), S_OK);
        if (count == 0) {
            return r;
        }
        std::fill(memo_.begin(), memo_.end(), SRouteMemo{});
        bestCost = CSLGRouteSearch::kNoCost;
        bestDepth_ = CSLGRouteSearch::kNoDepth;
        // Cost 0 and depth 0 cannot be beaten, so any path that comes back to the start is cut off
        // there.
        if (SRouteMemo* m = Memo(&start)) {
            *m = {&start, 0, 0};
        }
        goal_ = &goal;
        byIP_ = byIP;
        safe_ = safe;
        enemy_ = enemy;
        for (int i = 0; i < count; ++i) {
            // A result of 1 means that this branch improved on the best route so far, so the last
            // one to do so supplies the first step. An equal route is no improvement, which leaves
            // ties with the lower slot.
            const int v = Visit(1, 0, &start, next[i]);
            if (v == 1) {
                r.first = next[i];
                r.steps = bestDepth_;
            } else if (v != 0) {
                return {E_FAIL, r.first, r.steps};
            }
        }
        return r;
    }

    std::uint32_t bestCost = CSLGRouteSearch::kNoCost;

private:
    // Null marks a place without a point or with a number outside the workspace. Places that share
    // a number also share an entry and can cut each other off, which the tested search has to
    // reproduce.
    SRouteMemo* Memo(const CSLGPlace* p) {
        const int n = p->point ? p->GetPointNumber() : -1;
        return n >= 0 && n < static_cast<int>(memo_.size()) ? &memo_[static_cast<std::size_t>(n)]
                                                            : nullptr;
    }

    // Returns 1 if the goal was reached by a better route than before, 0 if not, and -1 for a
    // place without an entry or a path as long as the workspace. The cost covers the places
    // already left, not this one.
    int Visit(int depth, std::uint32_t cost, const CSLGPlace* from, CSLGPlace* place) {
        SRouteMemo* memo = Memo(place);
        if (!memo || depth >= static_cast<int>(memo_.size())) {
            return -1;
        }
        // The goal is tested before the memo and the units, so an occupied goal is accepted and
        // its memo entry is not used.
        if (place == goal_) {
            if (byIP_ ? cost >= bestCost : depth >= bestDepth_) {
                return 0;
            }
            bestCost = cost;
            bestDepth_ = depth;
            return 1;
        }
        // An equal cost or depth is cut off too, so the first arrival keeps the place. An entry
        // with a null place has not been visited in this run, and its cost and depth are not
        // looked at.
        if (byIP_ ? cost >= bestCost || (memo->place && cost >= memo->cost)
                  : depth >= bestDepth_ || (memo->place && depth >= memo->depth)) {
            return 0;
        }
        *memo = {place, cost, depth};
        // The memo is written before this check, so an occupied place is also remembered and later
        // arrivals that are no cheaper end sooner.
        if (safe_ && CSLGPlace::CountUnits(enemy_ ? place->playerUnits : place->enemyUnits) > 0) {
            return 0;
        }
        CSLGPlace* next[kPlaceLinks];
        int count = 0;
        EXPECT_EQ(place->GetNextPointList(&count, next, from, false, enemy_), S_OK);
        // The sum is taken in 64 bits because an IP of -1 converts to 4294967295: added to 100 it
        // would wrap to 99 in 32 bits and look cheap. The limit is applied before the value is
        // narrowed again.
        const std::uint64_t sum = std::uint64_t{cost} + static_cast<std::uint32_t>(place->GetIP());
        const auto nextCost =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, CSLGRouteSearch::kCostLimit));
        bool found = false;
        for (int i = 0; i < count; ++i) {
            const int v = Visit(depth + 1, nextCost, place, next[i]);
            if (v == 1) {
                found = true;
            } else if (v != 0) {
                // An error ends the whole search at once, even if an earlier branch found a route.
                return v;
            }
        }
        return found ? 1 : 0;
    }

    std::vector<SRouteMemo> memo_;
    int bestDepth_ = CSLGRouteSearch::kNoDepth;
    const CSLGPlace* goal_ = nullptr;
    bool byIP_ = false;
    bool safe_ = false;
    bool enemy_ = false;
};

// Every pair, by steps and by IP, safe or not, for either side, on maps with
// many ties (small IPs, zero included), huge IPs that saturate the sum, and a
// few faulty point numbers (shared, or past the workspace).
TEST(RouteSearch, BoundedSearchPicksTheSameRouteAsTheUnboundedOne) {
    int routes = 0;
    int faulty = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        RandomMap map(seed, 28, seed % 3 != 0);
        const int n = map.Count();
        // The workspace has to hold exactly n entries, the same number as the reference's memo, or
        // the two would disagree on which point numbers and depths are faulty.
        ASSERT_NE(SLGRouteSearch().GetMemo(n - 1), nullptr);
        ASSERT_EQ(SLGRouteSearch().GetMemo(n), nullptr);
        // The two draws may hit the same place, in which case the second value stays. No seed up
        // to 200 is a multiple of both 17 and 23, so extreme IPs and faulty numbers do not meet on
        // one map.
        if (seed % 17 == 0) {
            map.At(static_cast<int>(map.rng() % n)).point->ip = -1;
            map.At(static_cast<int>(map.rng() % n)).point->ip = 0x7FFFFFFF;
        }
        // Even seeds put the number past the workspace, as 46 does; odd ones such as 23 take the
        // number after a, wrapping to 0 at the end.
        if (seed % 23 == 0) {
            const int a = static_cast<int>(map.rng() % n);
            map.At(a).point->pointNumber = seed % 2 == 0 ? n + 5 : (a + 1) % n;
        }
        UnboundedSearch reference(n);
        for (int s = 0; s < n; ++s) {
            for (int g = 0; g < n; ++g) {
                for (int mode = 0; mode < 8; ++mode) {
                    const bool byIP = (mode & 1) != 0;
                    const bool safe = (mode & 2) != 0;
                    const bool enemy = (mode & 4) != 0;
                    SCOPED_TRACE(::testing::Message()
                                 << "seed " << seed << " " << s << "->" << g << " mode " << mode);
                    const Route want = reference.Run(map.At(s), map.At(g), byIP, safe, enemy);
                    const Route got = Find(map.At(s), map.At(g), byIP, safe, enemy);
                    ASSERT_EQ(got.hr, want.hr);
                    faulty += want.hr != S_OK;
                    // After an error just the codes have to agree; first step, steps and cost are
                    // not compared.
                    if (want.hr != S_OK) {
                        continue;
                    }
                    ASSERT_EQ(got.first, want.first);
                    ASSERT_EQ(got.steps, want.steps);
                    ASSERT_EQ(SLGRouteSearch().GetBestCost(), reference.bestCost);
                    routes += want.first != nullptr;
                }
            }
        }
    }
    // The maps must hold routes and faulty searches at all to show anything.
    EXPECT_GT(routes, 10000);
    EXPECT_GT(faulty, 0);
}

TEST(RouteSearch, NextBaseFindsTheMatchingBasesNotBehindAnother) {
    // Owner states are shared and decide which bases match, so both sides must start from the same
    // reset state.
    SLGCtrl().Reset();
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        RandomMap map(seed);
        const int n = map.Count();
        for (int s = 0; s < n; ++s) {
            for (int alliance : {1, 3, 5}) {
                // A place is a base if its kind is not 0. Alliance 5 takes every owner, while 1
                // and 3 must equal the owner's state.
                auto matches = [&](int u) {
                    return map.At(u).GetKind() != 0 &&
                           (alliance == 5 || SLGCtrl().GetOwnerState(map.At(u).owner) == alliance);
                };
                std::set<int> want;
                std::vector<bool> seen(static_cast<std::size_t>(n), false);
                std::deque<int> open{s};
                seen[static_cast<std::size_t>(s)] = true;
                while (!open.empty()) {
                    const int u = open.front();
                    open.pop_front();
                    // A matching base is recorded and not expanded, so one behind it counts only
                    // if another way leads there. The start is never recorded, even if it matches,
                    // and the search goes on through it. Bases that do not match are passed like
                    // any other place.
                    if (u != s && matches(u)) {
                        want.insert(u);
                        continue;
                    }
                    for (int v : map.Next(u)) {
                        if (!seen[static_cast<std::size_t>(v)]) {
                            // Marked when queued and not when taken out, so a place reached from
                            // two sides enters the queue once.
                            seen[static_cast<std::size_t>(v)] = true;
                            open.push_back(v);
                        }
                    }
                }
                ASSERT_EQ(SLGRouteSearch().SearchNextBase(&map.At(s), alliance), S_OK);
                // Both results are sets of place indexes, so the order in which the search lists
                // its bases is not part of the comparison.
                std::set<int> got;
                for (int i = 0; i < SLGRouteSearch().CountFoundBases(); ++i) {
                    got.insert(map.Index(SLGRouteSearch().GetFoundBase(i)));
                }
                EXPECT_EQ(got, want) << "seed " << seed << " start " << s << " " << alliance;
            }
        }
    }
}

}  // namespace
}  // namespace talvenia::game::slg
