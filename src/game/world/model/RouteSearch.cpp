#include "game/world/model/RouteSearch.h"

#include <algorithm>
#include <functional>
#include <new>

#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::slg {

namespace {

// No route from the place to the goal; far above any sum of IPs.
constexpr std::uint64_t kUnreachable = std::uint64_t{1} << 62;

std::uint32_t AddCost(std::uint32_t cost, int ip) {
    const std::uint64_t sum = static_cast<std::uint64_t>(cost) + static_cast<std::uint32_t>(ip);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, CSLGRouteSearch::kCostLimit));
}

bool Blocks(const CSLGPlace& place, bool safe, bool enemy) {
    return safe && CSLGPlace::CountUnits(enemy ? place.playerUnits : place.enemyUnits) > 0;
}

}  // namespace

void CSLGRouteSearch::Reset() {
    pointCount_ = 0;
    bestCost_ = kNoCost;
    bestDepth_ = kNoDepth;
    foundCount_ = 0;
}

HRESULT CSLGRouteSearch::Init(int count) {
    const auto release = [this] {
        memo_ = {};
        path_ = {};
        rest_ = {};
        owner_ = {};
        queue_ = {};
        linkFrom_ = {};
        linkTo_ = {};
        intoBegin_ = {};
        into_ = {};
        heap_ = {};
    };
    release();
    Reset();
    if (count <= 0) {
        return S_OK;
    }
    try {
        const auto n = static_cast<std::size_t>(count);
        memo_.resize(n);
        path_.resize(n);
        rest_.resize(n);
        owner_.resize(n);
        queue_.resize(n);
        linkFrom_.resize(n * kPlaceLinks);
        linkTo_.resize(n * kPlaceLinks);
        intoBegin_.resize(n + 1);
        into_.resize(n * kPlaceLinks);
        heap_.reserve(n * kPlaceLinks + 1);  // a push per relaxed link, and the goal
    } catch (const std::bad_alloc&) {
        release();
        return E_OUTOFMEMORY;
    }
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
    start_ = start;
    goal_ = goal;
    byIP_ = byIP;
    safe_ = safe;
    enemy_ = enemy;
    if (!FindBounds()) {
        // Unbounded, the search fails where it meets the faulty place.
        std::fill(rest_.begin(), rest_.end(), 0);
        ceiling_ = kNoCost;
    }
    // The start counts as reached at no cost, so no route passes it again.
    if (SRouteMemo* memo = GetMemo(start->GetPointNumber())) {
        *memo = {start, 0, 0};
    }
    for (int i = 0; i < count; ++i) {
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

// The places the search can reach from the start, each by its own point
// number, and the links it can take between them: out of the start and out
// of every other place it may pass (not the goal, nor in safe mode one with
// the other side's units), never back into the start. False when a reached
// place has no slot, or shares one with another place.
bool CSLGRouteSearch::FindBounds() {
    std::fill(owner_.begin(), owner_.end(), nullptr);
    std::fill(rest_.begin(), rest_.end(), kUnreachable);
    // The place's own slot; -1 when it has none, or another place holds it.
    const auto slotOf = [this](const CSLGPlace* place) {
        const int number = place->point ? place->GetPointNumber() : -1;
        if (number < 0 || number >= pointCount_) {
            return -1;
        }
        const CSLGPlace* owner = owner_[static_cast<std::size_t>(number)];
        return owner && owner != place ? -1 : number;
    };
    const int first = slotOf(start_);
    if (first < 0) {
        return false;
    }
    owner_[static_cast<std::size_t>(first)] = start_;
    int queued = 0;
    int links = 0;
    queue_[static_cast<std::size_t>(queued++)] = first;
    for (int head = 0; head < queued; ++head) {
        const int from = queue_[static_cast<std::size_t>(head)];
        const CSLGPlace* place = owner_[static_cast<std::size_t>(from)];
        if (place == goal_ || (place != start_ && Blocks(*place, safe_, enemy_))) {
            continue;
        }
        CSLGPlace* next[kPlaceLinks];
        int count = 0;
        if (Failed(place->GetNextPointList(&count, next, nullptr, false, enemy_))) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (next[i] == start_) {
                continue;
            }
            const int to = slotOf(next[i]);
            if (to < 0) {
                return false;
            }
            if (!owner_[static_cast<std::size_t>(to)]) {
                owner_[static_cast<std::size_t>(to)] = next[i];
                queue_[static_cast<std::size_t>(queued++)] = to;
            }
            linkFrom_[static_cast<std::size_t>(links)] = from;
            linkTo_[static_cast<std::size_t>(links)] = to;
            ++links;
        }
    }
    // The links by target, counted, summed, then placed.
    std::fill(intoBegin_.begin(), intoBegin_.end(), 0);
    for (int k = 0; k < links; ++k) {
        ++intoBegin_[static_cast<std::size_t>(linkTo_[static_cast<std::size_t>(k)]) + 1];
    }
    for (std::size_t v = 1; v < intoBegin_.size(); ++v) {
        intoBegin_[v] += intoBegin_[v - 1];
    }
    for (int k = 0; k < links; ++k) {
        const auto to = static_cast<std::size_t>(linkTo_[static_cast<std::size_t>(k)]);
        into_[static_cast<std::size_t>(intoBegin_[to]++)] = linkFrom_[static_cast<std::size_t>(k)];
    }
    for (std::size_t v = intoBegin_.size() - 1; v > 0; --v) {
        intoBegin_[v] = intoBegin_[v - 1];
    }
    intoBegin_[0] = 0;

    const int goal = goal_->point ? goal_->GetPointNumber() : -1;
    if (goal >= 0 && goal < pointCount_ && owner_[static_cast<std::size_t>(goal)] == goal_) {
        FindLeastRest(goal);
    }
    // Nothing beyond the best the search can find can win; seeding it lets
    // the search skip every costlier route it would meet first.
    const std::uint64_t best = rest_[static_cast<std::size_t>(first)];
    if (best >= kUnreachable) {
        ceiling_ = 0;
    } else {
        ceiling_ = (byIP_ ? std::min<std::uint64_t>(best, kCostLimit) : best) + 1;
    }
    return true;
}

// The least steps or IP from every place to the goal over the links found:
// breadth-first by steps, Dijkstra by IP (leaving a place costs its IP,
// leaving the start nothing, as the search counts).
void CSLGRouteSearch::FindLeastRest(int goal) {
    const auto into = [this](int v) {
        return std::pair{into_.begin() + intoBegin_[static_cast<std::size_t>(v)],
                         into_.begin() + intoBegin_[static_cast<std::size_t>(v) + 1]};
    };
    rest_[static_cast<std::size_t>(goal)] = 0;
    if (!byIP_) {
        int queued = 0;
        queue_[static_cast<std::size_t>(queued++)] = goal;
        for (int head = 0; head < queued; ++head) {
            const int v = queue_[static_cast<std::size_t>(head)];
            const std::uint64_t next = rest_[static_cast<std::size_t>(v)] + 1;
            for (auto [u, end] = into(v); u != end; ++u) {
                std::uint64_t& rest = rest_[static_cast<std::size_t>(*u)];
                if (rest == kUnreachable) {
                    rest = next;
                    queue_[static_cast<std::size_t>(queued++)] = *u;
                }
            }
        }
        return;
    }
    using Entry = std::pair<std::uint64_t, int>;
    heap_.clear();
    heap_.push_back({0, goal});
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<Entry>{});
        const auto [cost, v] = heap_.back();
        heap_.pop_back();
        if (cost != rest_[static_cast<std::size_t>(v)]) {
            continue;  // a stale entry
        }
        for (auto [u, end] = into(v); u != end; ++u) {
            const CSLGPlace* place = owner_[static_cast<std::size_t>(*u)];
            const std::uint64_t leave =
                place == start_ ? 0 : static_cast<std::uint32_t>(place->GetIP());
            const std::uint64_t through = std::min(cost + leave, kUnreachable - 1);
            std::uint64_t& rest = rest_[static_cast<std::size_t>(*u)];
            if (through < rest) {
                rest = through;
                heap_.push_back({through, *u});
                std::push_heap(heap_.begin(), heap_.end(), std::greater<Entry>{});
            }
        }
    }
}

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
    // Left alone: a place from which the goal costs at least the best route
    // so far (a tie never replaces it) or more than the least route there is
    // (which the search still meets). rest_ never over-estimates and drops by
    // at most a link's cost along a link, so what an unbounded search would
    // find behind such a place, or skip later for having been there, could
    // never have won: the first least route met stays the same.
    const std::uint64_t rest = rest_[static_cast<std::size_t>(place->GetPointNumber())];
    if (rest >= kUnreachable) {
        return 0;
    }
    if (byIP_) {
        const std::uint64_t least = std::min<std::uint64_t>(cost + rest, kCostLimit);
        if (least >= std::min<std::uint64_t>(bestCost_, ceiling_) ||
            (memo->place && cost >= memo->cost)) {
            return 0;
        }
    } else if (static_cast<std::uint64_t>(depth) + rest >=
                   std::min<std::uint64_t>(static_cast<std::uint64_t>(bestDepth_), ceiling_) ||
               (memo->place && depth >= memo->depth)) {
        return 0;
    }
    *memo = {place, cost, depth};
    if (Blocks(*place, safe_, enemy_)) {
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
    if (memo->place) {
        memo->depth = std::min(memo->depth, depth);
        return 0;
    }
    *memo = {place, 0, depth};
    const int kind = place->GetKind();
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
    return r;
}

}  // namespace talvenia::game::slg
