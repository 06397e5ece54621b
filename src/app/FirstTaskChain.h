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
