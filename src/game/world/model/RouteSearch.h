#pragma once
// The route search over the place graph of the current map: depth-first with
// pruning on one workspace sized to the map's point count. Before the search
// proper, the least cost from every reachable place to the goal bounds it, so
// it only follows routes that can still win; which route wins a tie stays the
// first one the depth-first order meets.
#include <cstdint>
#include <utility>
#include <vector>

#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGPlace;

enum EAllianceType : int {
    EALLIENCETYPE_Player = 1,
    EALLIENCETYPE_Friend = 2,
    EALLIENCETYPE_Enemy = 3,
    EALLIENCETYPE_Any = 5,
};

struct SRouteMemo {
    CSLGPlace* place = nullptr;
    std::uint32_t cost = 0;
    int depth = 0;
};

class CSLGRouteSearch {
public:
    static constexpr std::uint32_t kNoCost = 0xFFFFFFFFu;
    static constexpr std::uint32_t kCostLimit = 0xFFFFFFFEu;
    static constexpr int kNoDepth = 0x7FFFFFFF;

    HRESULT Init(int count);
    void Clear() { (void)Init(0); }
    bool IsReady() const { return pointCount_ > 0; }
    SRouteMemo* GetMemo(int pointNumber);
    CSLGPlace* GetFoundBase(int i) const;
    int CountFoundBases() const { return foundCount_; }
    std::uint32_t GetBestCost() const { return bestCost_; }

    // firstStep must hold null on entry. Unreachable: 0 with a null step.
    HRESULT Search(CSLGPlace** firstStep, int* steps, CSLGPlace* start, CSLGPlace* goal, bool byIP,
                   bool safe, bool enemy);
    // Labels the bases of one alliance (5: any) reachable from start without
    // passing another matching base; a base's distance is its memo depth.
    HRESULT SearchNextBase(CSLGPlace* start, int alliance);

private:
    void Reset();
    void ClearWorkspace();
    bool FindBounds();
    void FindLeastRest(int goal);
    int Visit(int depth, std::uint32_t cost, const CSLGPlace* from, CSLGPlace* place);
    int Mark(int depth, const CSLGPlace* from, CSLGPlace* place);

    int pointCount_ = 0;
    std::vector<SRouteMemo> memo_;
    std::vector<CSLGPlace*> path_;
    // By point number: the least steps or IP still to pay from a place to the
    // goal (kUnreachable: none), and the place holding the number.
    std::vector<std::uint64_t> rest_;
    std::vector<CSLGPlace*> owner_;
    // The links a search may take, by their target: into_[intoBegin_[v]..
    // intoBegin_[v + 1]) are the places linking to v.
    std::vector<int> queue_;
    std::vector<int> linkFrom_;
    std::vector<int> linkTo_;
    std::vector<int> intoBegin_;
    std::vector<int> into_;
    std::vector<std::pair<std::uint64_t, int>> heap_;
    // Routes costing this much or more cannot be the best.
    std::uint64_t ceiling_ = kNoCost;
    std::uint32_t bestCost_ = kNoCost;
    int bestDepth_ = kNoDepth;
    int foundCount_ = 0;
    // The running search's arguments.
    CSLGPlace* start_ = nullptr;
    CSLGPlace* goal_ = nullptr;
    bool byIP_ = false;
    bool safe_ = false;
    bool enemy_ = false;
    int alliance_ = 0;
};

}  // namespace talvenia::game::slg
