// One frame's move and draw pass over a tree of 10,000 tasks, beside the
// same calls made by walking std::multimap indexes in priority order; and
// handle look-ups in CHandleList beside std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "../fuzz/FuzzTaskServices.h"
#include "Ratios.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "lib/container/HandleList.h"

namespace talvenia::engine {

namespace {

constexpr int kTopLevel = 100;
constexpr int kChildren = 99;  // 100 + 100 * 99 = 10,000 tasks

// Running total of the priorities visited, never reset. It gives the callbacks a result that the
// loops hand to DoNotOptimize, so the calls cannot be dropped.
std::uint64_t g_sink = 0;

TaskResult CountMove(CTaskInfo* t) {
    g_sink += t->GetMovePriority();
    return TaskResult::Continue;
}
TaskResult CountDraw(CTaskInfo* t) {
    g_sink += t->GetDrawPriority();
    return TaskResult::Continue;
}

// Gives 0 to 63, so 10,000 tasks share 64 values, about 156 to each, and the order among equal
// priorities comes up constantly.
std::uint32_t Priority(std::mt19937& rng) {
    return static_cast<std::uint32_t>(rng() % 64);
}

void TaskFrame_Project(benchmark::State& state) {
    fuzztask::CQuietInput input;
    fuzztask::CQuietDevice device;
    CTaskController controller;
    controller.Init(&input, &device);
    // The global pointer refers to a local object, so it is set back to null before this function
    // returns.
    SetTaskController(&controller);
    controller.GetRootTask()->SetMoveFunc(NullMove, nullptr);
    // The plain tree uses the same seed and also draws move priority before draw priority for each
    // task, top level before its children. Both trees thus get identical priorities, and changing
    // the order of the draws in one would break that.
    std::mt19937 rng(7);
    auto make = [&](CTaskInfo* parent) {
        CTaskInfo* t = CreateTaskAt(nullptr, 0, nullptr);
        t->SetReleaseCallback(NullRelease);
        t->SetMovePriority(Priority(rng));
        t->SetMoveFunc(CountMove, nullptr);
        (void)t->Enable();  // no parent yet: nothing can refuse
        t->SetDrawPriority(Priority(rng));
        t->SetDrawFunc(CountDraw, nullptr);
        (void)controller.LinkTask(parent, t);  // a fresh task under a linked parent
        return t;
    };
    for (int i = 0; i < kTopLevel; ++i) {
        // A null parent makes a top-level task. The tasks below it are linked to the returned
        // pointer.
        CTaskInfo* top = make(nullptr);
        for (int j = 0; j < kChildren; ++j)
            make(top);
    }
    controller.RunFrame();  // past the just-linked frame
    for (auto _ : state) {
        controller.RunFrame();
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetItemsProcessed(state.iterations() * kTopLevel * (kChildren + 1));
    controller.Clear();
    SetTaskController(nullptr);
}

// The same tree as plain nodes, walked through multimap indexes keyed by
// move priority (top level) and draw priority (everything).
struct PlainTask {
    std::uint32_t movePriority, drawPriority;
    // Nothing here clears these. They are tested all the same, so that the plain walk pays for the
    // check too.
    bool moveEnabled = true, drawEnabled = true;
    std::vector<PlainTask*> children;
};

void MovePlain(PlainTask* t) {
    if (t->moveEnabled)
        g_sink += t->movePriority;
    // Children run after their parent in the order they were added. Their own move priority adds
    // to the sum but does not sort them.
    for (PlainTask* c : t->children)
        MovePlain(c);
}

void TaskFrame_StdMultimap(benchmark::State& state) {
    std::mt19937 rng(7);
    // Owns the nodes. The indexes and child lists keep raw pointers, which stay valid as the
    // vector grows because the nodes themselves do not move.
    std::vector<std::unique_ptr<PlainTask>> all;
    std::multimap<std::uint32_t, PlainTask*> moveOrder, drawOrder;
    auto make = [&] {
        all.push_back(std::make_unique<PlainTask>());
        PlainTask* t = all.back().get();
        t->movePriority = Priority(rng);
        t->drawPriority = Priority(rng);
        drawOrder.emplace(t->drawPriority, t);
        return t;
    };
    for (int i = 0; i < kTopLevel; ++i) {
        PlainTask* top = make();
        // Only the 100 top-level nodes are indexed for moving, since MovePlain reaches the others
        // through them. The draw index holds all 10,000.
        moveOrder.emplace(top->movePriority, top);
        for (int j = 0; j < kChildren; ++j)
            top->children.push_back(make());
    }
    for (auto _ : state) {
        for (auto& [p, t] : moveOrder)
            MovePlain(t);
        for (auto& [p, t] : drawOrder) {
            if (t->drawEnabled)
                g_sink += t->drawPriority;
        }
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetItemsProcessed(state.iterations() * kTopLevel * (kChildren + 1));
}

std::vector<std::uint32_t> LookupOrder(const std::vector<std::uint32_t>& handles) {
    // 65,536 picks, with repeats. Both look-up runs pass the same number of handles and the seed
    // is fixed, so the same positions are asked for in the same order. The handle list must not be
    // empty, because its size is the divisor.
    std::vector<std::uint32_t> order(1 << 16);
    std::mt19937 rng(3);
    for (auto& h : order)
        h = handles[rng() % handles.size()];
    return order;
}

void HandleLookup_Project(benchmark::State& state) {
    CHandleList list;
    list.Create(CHandleList::kMaxCapacity);
    std::vector<std::uint32_t> handles;
    // Filled to capacity and never emptied, so each handle looked up is live and the result of Get
    // is used without a test.
    for (std::uint32_t i = 0; i < CHandleList::kMaxCapacity; ++i)
        handles.push_back(list.Add(i));
    const std::vector<std::uint32_t> order = LookupOrder(handles);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::uint32_t h : order)
            sum += list.Get(h)->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(order.size()));
}

void HandleLookup_StdUnorderedMap(benchmark::State& state) {
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    std::vector<std::uint32_t> handles;
    for (std::uint32_t i = 0; i < CHandleList::kMaxCapacity; ++i) {
        // Sparse keys instead of a dense run from 0: i = 5 gives (7 << 12) | 5 = 28677.
        const std::uint32_t h = ((i + 2) << 12) | i;
        map.emplace(h, i);
        handles.push_back(h);
    }
    const std::vector<std::uint32_t> order = LookupOrder(handles);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        // Each handle came from this map, so find cannot return the end.
        for (std::uint32_t h : order)
            sum += map.find(h)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(order.size()));
}

}  // namespace

BENCHMARK(TaskFrame_Project);
BENCHMARK(TaskFrame_StdMultimap);
BENCHMARK(HandleLookup_Project);
BENCHMARK(HandleLookup_StdUnorderedMap);

}  // namespace talvenia::engine

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}
