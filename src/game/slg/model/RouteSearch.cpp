/*
 * Searches the links between places, either for the best route to a goal or for the first bases
 * met around a start. Init comes first and sizes the memo and path tables by the number of points.
 * Search then walks depth first through Visit, SearchNextBase through Mark, and the memo cuts off
 * places already reached. Both write path_, the route in one case and the bases in the other, so
 * read the bases before searching a route.
 */
#include "game/slg/model/RouteSearch.h"

#include <algorithm>
#include <new>

#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgPlace.h"

namespace talvenia::game::slg {

namespace {

std::uint32_t AddCost(std::uint32_t cost, int ip) {
    // Added in 64 bits and capped, so a long route cannot wrap round to a low cost and win.
    const std::uint64_t sum = static_cast<std::uint64_t>(cost) + static_cast<std::uint32_t>(ip);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, CSLGRouteSearch::kCostLimit));
}

}  // namespace

void CSLGRouteSearch::Reset() {
    pointCount_ = 0;
    bestCost_ = kNoCost;
    bestDepth_ = kNoDepth;
    foundCount_ = 0;
}

HRESULT CSLGRouteSearch::Init(int count) {
    memo_ = {};
    path_ = {};
    Reset();
    if (count <= 0) {
        return S_OK;
    }
    try {
        memo_.resize(static_cast<std::size_t>(count));
        path_.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        memo_ = {};
        path_ = {};
        return E_OUTOFMEMORY;
    }
    // Set last, so GetMemo lets no index through while the tables are empty.
    pointCount_ = count;
    return S_OK;
}

SRouteMemo* CSLGRouteSearch::GetMemo(int pointNumber) {
    return pointNumber >= 0 && pointNumber < pointCount_
               ? &memo_[static_cast<std::size_t>(pointNumber)]
               : nullptr;
}

CSLGPlace* CSLGRouteSearch::GetFoundBase(int i) const {
    return i >= 0 && i < foundCount_ ? path_[static_cast<std::size_t>(i)] : nullptr;
}

void CSLGRouteSearch::ClearWorkspace() {
    std::fill(memo_.begin(), memo_.end(), SRouteMemo{});
    std::fill(path_.begin(), path_.end(), nullptr);
}

// *firstStep must come in null. S_OK with it still null means that start is the goal, has no
// neighbours, or that no route was found.
HRESULT CSLGRouteSearch::Search(CSLGPlace** firstStep, int* steps, CSLGPlace* start,
                                CSLGPlace* goal, bool byIP, bool safe, bool enemy) {
    if (!firstStep || *firstStep || !start || !goal) {
        return E_INVALIDARG;
    }
    *firstStep = nullptr;
    if (steps) {
        *steps = 0;
    }
    if (!IsReady()) {
        return E_FAIL;
    }
    if (start == goal) {
        return S_OK;
    }
    CSLGPlace* next[kPlaceLinks];
    int count = 0;
    if (Failed(start->GetNextPointList(&count, next, nullptr, false, enemy))) {
        return E_FAIL;
    }
    if (count == 0) {
        return S_OK;
    }
    ClearWorkspace();
    bestDepth_ = kNoDepth;
    bestCost_ = kNoCost;
    // The start counts as reached at no cost, so no route passes it again.
    if (SRouteMemo* memo = GetMemo(start->GetPointNumber())) {
        *memo = {start, 0, 0};
    }
    start_ = start;
    goal_ = goal;
    byIP_ = byIP;
    safe_ = safe;
    enemy_ = enemy;
    for (int i = 0; i < count; ++i) {
        // 1 means a better route than those before, so the last 1 decides the step. Counting
        // steps, if the first neighbour reaches the goal in 3 and the second in 2, the second
        // replaces it; another 3 would not.
        const int r = Visit(1, 0, start, next[i]);
        if (r == 0) {
            continue;
        }
        if (r != 1) {
            return E_FAIL;
        }
        path_[0] = start;
        *firstStep = next[i];
        if (steps) {
            *steps = bestDepth_;
        }
    }
    return S_OK;
}

// Returns 1 if the goal was reached on a better route, 0 if not, -1 on failure. Cost counts only
// the places between start and goal: with IP 300 and 200 on the way, the goal is reached at cost
// 500 and depth 3.
int CSLGRouteSearch::Visit(int depth, std::uint32_t cost, const CSLGPlace* from, CSLGPlace* place) {
    SRouteMemo* memo = place->point ? GetMemo(place->GetPointNumber()) : nullptr;
    if (!memo || depth >= pointCount_) {
        return -1;
    }
    if (place == goal_) {
        // Only a strictly better route replaces the one found first.
        if (byIP_ ? cost >= bestCost_ : depth >= bestDepth_) {
            return 0;
        }
        bestCost_ = cost;
        bestDepth_ = depth;
        path_[static_cast<std::size_t>(depth)] = place;
        return 1;
    }
    if (byIP_) {
        if (cost >= bestCost_ || (memo->place && cost >= memo->cost)) {
            return 0;
        }
    } else if (depth >= bestDepth_ || (memo->place && depth >= memo->depth)) {
        return 0;
    }
    *memo = {place, cost, depth};
    // Tested after the goal, so a goal held by the other side can still be reached; only the
    // places on the way must be free of it.
    if (safe_ && CSLGPlace::CountUnits(enemy_ ? place->playerUnits : place->enemyUnits) > 0) {
        return 0;
    }
    CSLGPlace* next[kPlaceLinks];
    int count = 0;
    if (Failed(place->GetNextPointList(&count, next, from, false, enemy_))) {
        return -1;
    }
    const std::uint32_t nextCost = AddCost(cost, place->GetIP());
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const int r = Visit(depth + 1, nextCost, place, next[i]);
        if (r == 1) {
            found = true;
            // Written as the calls return from the goal, so a place enters path_ only for a route
            // that improved the best.
            path_[static_cast<std::size_t>(depth)] = place;
        } else if (r != 0) {
            return r;
        }
    }
    return found ? 1 : 0;
}

HRESULT CSLGRouteSearch::SearchNextBase(CSLGPlace* start, int alliance) {
    if (!start) {
        return E_INVALIDARG;
    }
    if (!IsReady()) {
        return E_FAIL;
    }
    CSLGPlace* next[kPlaceLinks];
    int count = 0;
    if (Failed(start->GetNextPointList(&count, next, nullptr, false, false))) {
        return E_FAIL;
    }
    // A start without neighbours finds nothing, not the last search's bases.
    ClearWorkspace();
    foundCount_ = 0;
    if (count == 0) {
        return S_OK;
    }
    start_ = start;
    alliance_ = alliance;
    for (int i = 0; i < count; ++i) {
        const int r = Mark(0, start, next[i]);
        if (r < 0 || r > 1) {
            return E_FAIL;
        }
    }
    return S_OK;
}

int CSLGRouteSearch::Mark(int depth, const CSLGPlace* from, CSLGPlace* place) {
    SRouteMemo* memo = place->point ? GetMemo(place->GetPointNumber()) : nullptr;
    if (!memo) {
        return -1;
    }
    if (place == start_) {
        return 0;
    }
    // Each place is expanded once, which ends the walk on loops and keeps a base from being listed
    // twice.
    if (memo->place) {
        memo->depth = std::min(memo->depth, depth);
        return 0;
    }
    *memo = {place, 0, depth};
    const int kind = place->GetKind();
    // The walk stops at a matching base and goes on through other places, so a base of another
    // owner does not hide those behind it.
    if (kind != 0 &&
        (alliance_ == EALLIENCETYPE_Any || alliance_ == SLGCtrl().GetOwnerState(place->owner))) {
        if (foundCount_ < pointCount_) {
            path_[static_cast<std::size_t>(foundCount_++)] = place;
        }
        return 1;
    }
    CSLGPlace* next[kPlaceLinks];
    int count = 0;
    if (Failed(place->GetNextPointList(&count, next, from, false, false))) {
        return -1;
    }
    int r = 0;
    for (int i = 0; i < count; ++i) {
        r = Mark(depth + 1, place, next[i]);
        if (r < 0 || r > 1) {
            break;
        }
    }
    // The last neighbour's result is enough: the callers test only for failure, and the bases are
    // counted in foundCount_.
    return r;
}

}  // namespace talvenia::game::slg
