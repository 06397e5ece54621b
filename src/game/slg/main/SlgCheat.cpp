/*
 * Runs the key watcher as a task: each frame hands the step a key test and the frame's
 * milliseconds, and the step keeps its progress in the work's key index and counter. The first key
 * starts the counter, later frames step it, and the last key reports to the parent and closes the
 * task.
 */
#include "game/slg/main/SlgCheat.h"

#include "lib/input/Input.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kCheatMovePriority = 7904;

bool TypedNow(std::uint8_t key) {
    return lib::GlobalInput().GetKey(key) != 0;
}

TaskResult CheatMove(CTaskInfo* node) {
    auto* work = dynamic_cast<CWork_Cheat*>(node->GetWork());
    if (work == nullptr)
        return TaskResult::Error;
    return SlgCheatStep(node, *work, &TypedNow, lib::TheFrameTimer().GetFrameDelta());
}

}  // namespace

TaskResult SlgCheatStep(CTaskInfo* node, CWork_Cheat& work, bool (*typed)(std::uint8_t key),
                        std::uint32_t elapsed) {
    if (work.m_nNext == 0) {
        if (typed(kDeveloperKeys[0])) {
            work.StartOwnedCounter(kDeveloperKeyMs, 0, 1);
            work.m_nNext = 1;
        }
        return TaskResult::Continue;
    }
    // The limit is tested before the key, so a key typed in the frame the counter runs out is lost
    // and the first key is awaited again.
    if (work.StepOwnedCounter(static_cast<int>(elapsed)) == 0) {
        work.m_nNext = 0;
        return TaskResult::Continue;
    }
    if (!typed(kDeveloperKeys[work.m_nNext]))
        return TaskResult::Continue;
    if (++work.m_nNext < std::size(kDeveloperKeys))
        return TaskResult::Continue;
    engine::TaskReport report{node, 4121, 0};
    (void)node->NotifyParent(engine::TaskMessage::ChildReport, &report);
    return SlgTaskClose(node);
}

HRESULT TMakeSLGChead(CTaskInfo* parent, CTaskInfo** slot) {
    CWork_Cheat* work = nullptr;
    const HRESULT hr = MakeSlgTask(
        slot, parent, SSlgTaskSpec{nullptr, kCheatMovePriority, &CheatMove, 0, nullptr}, &work);
    return Failed(hr) ? hr : S_OK;
}

}  // namespace talvenia::game::slg
