#pragma once
// The start of the game as a chain of move functions on the root task: one
// piece of start-up work per frame, so the window stays responsive while
// the wait screen shows; the initial load runs on the worker and is awaited
// frame by frame; then the root goes to the logo part. GameStartEntry is the
// second chain, which begins a new game or continues from a save slot.
#include <atomic>
#include <cstdint>

#include "engine/task/TaskUtility.h"
#include "lib/thread/ThreadJob.h"

namespace talvenia::app {

// The root task's work during start-up.
class CTWork_Initial : public ITaskWork {
public:
    ~CTWork_Initial() override;
    const char* GetClassName() const override { return "CTWork_Initial"; }

    std::uint32_t jobId = 0;
    std::uint32_t startTime = 0;  // total raw frame time when the chain began
};

// The initial load: the start-up steps SaveLoadImages .. TextHistory, run on
// the worker. They fill engine globals the main thread owns at every other
// time (the save and load screens' pictures, the popup menu's picture, the
// sprite vertex buffer, the dialogs' resources, the scene object manager,
// the sound manager, the text history). The rule that keeps this free of
// races: from the queueing (InitialStepQueueJob) until WaitInitialJob sees
// the job finished, the main thread runs only the wait screen's frames and
// touches none of those globals; the worker's job result, read under the
// worker's lock, hands them back to the main thread. No other job may touch
// them while this one is queued.
class CThreadJob_Initial : public IThreadJob {
public:
    const char* GetTypeName() override { return "CThreadJob_Initial"; }
    std::uint32_t Run(IThreadJobHandlerInterface* handler) override;
    void OnCancel() override { cancel_ = true; }

private:
    std::atomic<bool> cancel_{false};
};

// The wait screen shows at least this long.
constexpr std::uint32_t kMinimumStartUpTime = 1000;
// The worker's priority rises once the awaited job has waited this long.
constexpr std::uint32_t kInitialJobBoostMs = 1000;

TaskResult FirstTaskStep(CTaskInfo* task);
TaskResult InitialStepSoundStack(CTaskInfo* task);
TaskResult InitialStepWindowSkins(CTaskInfo* task);
TaskResult InitialStepQueueJob(CTaskInfo* task);
TaskResult WaitInitialJob(CTaskInfo* task);
TaskResult InitialStepGameData(CTaskInfo* task);
TaskResult InitialStepLocalSaveDefault(CTaskInfo* task);
TaskResult HandOverToLogo(CTaskInfo* task);

// Where the chains hand the root over: the logo part's entry by default;
// the story part registers itself. Without an entry the program ends
// cleanly at that point.
void SetLogoPartEntry(TaskFunc entry);
void SetStoryPartEntry(TaskFunc entry);

TaskResult GameStartEntry(CTaskInfo* task);
TaskResult StoryStepNewGame(CTaskInfo* task);
TaskResult StoryStepRestore(CTaskInfo* task);
TaskResult StoryStepAfterRestore(CTaskInfo* task);
TaskResult StoryStepEnterAdventure(CTaskInfo* task);

}  // namespace talvenia::app
