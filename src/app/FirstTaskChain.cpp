#include "app/FirstTaskChain.h"

#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "app/StartUpSteps.h"
#include "game/adv/AdvPart.h"
#include "game/logo/LogoPart.h"
#include "lib/report/Report.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

TaskFunc g_logoEntry = &LogoPartEntry;
TaskFunc g_storyEntry = nullptr;

TaskResult Fail(const CSourceLocation& where, HRESULT hr) {
    ReportFatalHr(where, hr);
    return TaskResult::Error;
}

// A root that still carries a work is an internal fault: logged only.
bool RefuseLeftOverWork(CTaskInfo* task) {
    if (task->GetWork() == nullptr)
        return false;
    Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("タスクのワークが設定されたままです。"));
    return true;
}

// Runs the slots first..last, then installs next (and its follow-up).
TaskResult Stage(const CSourceLocation& where, CTaskInfo* task, StartUpStep first, StartUpStep last,
                 TaskFunc next, TaskFunc follow = nullptr, std::uint32_t* jobId = nullptr) {
    SStartUpStepContext context;
    context.jobId = jobId;
    context.storySlot = AppGlobals().StartSlot;
    const HRESULT hr = RunStartUpSteps(first, last, context);
    if (Failed(hr))
        return Fail(where, hr);
    if (next != nullptr)
        task->SetMoveFunc(next, follow);
    return TaskResult::Continue;
}

CTWork_Initial* Work(const CSourceLocation& where, CTaskInfo* task) {
    CTWork_Initial* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        ReportFatalHr(where, hr);
        return nullptr;
    }
    return work;
}

TaskResult EnterPart(CTaskInfo* task, TaskFunc entry, const char* part) {
    if (entry == nullptr) {
        Report(SRCLOC, ReportLevel::Information,
               "The %s part is not linked in; the program ends here.", part);
        return TaskResult::Exit;
    }
    task->SetMoveFunc(entry, nullptr);
    return TaskResult::Continue;
}

}  // namespace

CTWork_Initial::~CTWork_Initial() {
    if (jobId != 0) {
        if (CThreadWorker* worker = GetAppWorker()) {
            worker->RemoveJob(jobId, 0);
            worker->Resume();
        }
        jobId = 0;
    }
}

std::uint32_t CThreadJob_Initial::Run(IThreadJobHandlerInterface* handler) {
    SStartUpStepContext context;
    context.cancel = &cancel_;
    for (auto i = static_cast<std::uint32_t>(StartUpStep::SaveLoadImages);
         i <= static_cast<std::uint32_t>(StartUpStep::TextHistory); ++i) {
        if (handler->IsCancelRequested()) {
            Report(SRCLOC, ReportLevel::Cancel, "cancel");
            return WorkerResult::Cancelled;
        }
        const StartUpStepFunc step = GetStartUpStep(static_cast<StartUpStep>(i));
        if (step == nullptr)
            continue;
        const HRESULT hr = step(context);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            handler->SetResultCode(hr);
            return WorkerResult::Failed;
        }
    }
    return WorkerResult::Done;
}

void SetLogoPartEntry(TaskFunc entry) {
    g_logoEntry = entry;
}

void SetStoryPartEntry(TaskFunc entry) {
    g_storyEntry = entry;
}

TaskResult FirstTaskStep(CTaskInfo* task) {
    SetTaskLevel(1);
    if (RefuseLeftOverWork(task))
        return TaskResult::Error;
    CTaskWorkAlloc<CTWork_Initial> alloc;
    auto* work = dynamic_cast<CTWork_Initial*>(AttachWork(task, ReleaseWorkCallback, alloc));
    if (work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    work->startTime = TheFrameTimer().GetTotalRawTime();
    return Stage(SRCLOC, task, StartUpStep::ScreenCopyTexture, StartUpStep::Transitions,
                 InitialStepSoundStack);
}

TaskResult InitialStepSoundStack(CTaskInfo* task) {
    if (Work(SRCLOC, task) == nullptr)
        return TaskResult::Error;
    return Stage(SRCLOC, task, StartUpStep::SoundStack, StartUpStep::SoundStack,
                 InitialStepWindowSkins);
}

TaskResult InitialStepWindowSkins(CTaskInfo* task) {
    CTWork_Initial* work = Work(SRCLOC, task);
    if (work == nullptr)
        return TaskResult::Error;
    return Stage(SRCLOC, task, StartUpStep::WindowSkinJob, StartUpStep::WindowSkinJob,
                 WaitInitialJob, InitialStepQueueJob, &work->jobId);
}

TaskResult InitialStepQueueJob(CTaskInfo* task) {
    CTWork_Initial* work = Work(SRCLOC, task);
    if (work == nullptr)
        return TaskResult::Error;
    auto* job = new (std::nothrow) CThreadJob_Initial;
    if (job == nullptr)
        return Fail(SRCLOC, E_OUTOFMEMORY);
    CThreadWorker* worker = GetAppWorker();
    if (worker == nullptr || worker->AddJob(&work->jobId, job, kInitialJobBoostMs) != 0) {
        delete job;
        work->jobId = 0;
        return Fail(SRCLOC, E_FAIL);
    }
    task->SetMoveFunc(WaitInitialJob, InitialStepGameData);
    return TaskResult::Continue;
}

TaskResult WaitInitialJob(CTaskInfo* task) {
    CTWork_Initial* work = Work(SRCLOC, task);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->jobId == 0)  // nothing was queued
        return AdvanceStep(task);
    CThreadWorker* worker = GetAppWorker();
    std::uint32_t state = 0;
    HRESULT code = S_OK;
    if (worker == nullptr || worker->GetJobResult(work->jobId, &state, &code) != 0)
        return Fail(SRCLOC, E_FAIL);
    if (state == WorkerResult::Pending)
        return TaskResult::Continue;
    work->jobId = 0;
    if (state == WorkerResult::Done)
        return AdvanceStep(task);
    return Fail(SRCLOC, state == WorkerResult::Failed && Failed(code) ? code : E_FAIL);
}

TaskResult InitialStepGameData(CTaskInfo* task) {
    return Stage(SRCLOC, task, StartUpStep::DialogTextures, StartUpStep::Kel4agIndexList,
                 InitialStepLocalSaveDefault);
}

TaskResult InitialStepLocalSaveDefault(CTaskInfo* task) {
    return Stage(SRCLOC, task, StartUpStep::LocalSaveDefault, StartUpStep::LocalSaveDefault,
                 HandOverToLogo);
}

TaskResult HandOverToLogo(CTaskInfo* task) {
    CTWork_Initial* work = Work(SRCLOC, task);
    if (work == nullptr)
        return TaskResult::Error;
    // Frame time, not wall time: the wait screen shows for at least a second
    // even when everything loaded at once.
    if (work->startTime + kMinimumStartUpTime >= TheFrameTimer().GetTotalRawTime())
        return TaskResult::Continue;
    const TaskResult entered = EnterPart(task, g_logoEntry, "logo");
    if (!ReleaseTaskWork(task)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    SetTaskLevel(0);
    return entered;
}

TaskResult GameStartEntry(CTaskInfo* task) {
    SetTaskLevel(1);
    if (RefuseLeftOverWork(task))
        return TaskResult::Error;
    if (Stage(SRCLOC, task, StartUpStep::SceneReset, StartUpStep::SceneReset, nullptr) ==
            TaskResult::Error ||
        Stage(SRCLOC, task, StartUpStep::LocalSaveDefault, StartUpStep::LocalSaveDefault,
              nullptr) == TaskResult::Error)
        return TaskResult::Error;
    if (AppGlobals().StartSlot > 0) {
        task->SetMoveFunc(StoryStepRestore, nullptr);
        return TaskResult::Continue;
    }
    if (AppGlobals().StartSlot < 0)
        return Stage(SRCLOC, task, StartUpStep::NewGameTitle, StartUpStep::NewGameTitle,
                     StoryStepNewGame);
    task->SetMoveFunc(StoryStepNewGame, nullptr);
    return TaskResult::Continue;
}

TaskResult StoryStepNewGame(CTaskInfo* task) {
    return Stage(SRCLOC, task, StartUpStep::DeleteWorkingSlot, StartUpStep::DeleteWorkingSlot,
                 StoryStepEnterAdventure);
}

// A slot that cannot be read is the player's problem, not the program's: as
// on the story's own road, the box says so and the title (or, for a restore
// point, a new game) follows.
TaskResult StoryStepRestore(CTaskInfo* task) {
    SStartUpStepContext context;
    context.storySlot = AppGlobals().StartSlot;
    const HRESULT hr = RunStartUpSteps(StartUpStep::RestoreSlot, StartUpStep::RestoreSlot, context);
    if (Succeeded(hr)) {
        task->SetMoveFunc(StoryStepAfterRestore, nullptr);
        return TaskResult::Continue;
    }
    ReportHResultError(SRCLOC, hr);
    AdvPart::ShowSlotReadFailure(static_cast<std::uint32_t>(context.storySlot));
    SetTaskLevel(0);
    return EnterPart(task, AdvPart::FallbackAfterFailedLoad(context.storySlot), "title");
}

TaskResult StoryStepAfterRestore(CTaskInfo* task) {
    task->SetMoveFunc(StoryStepEnterAdventure, nullptr);
    return TaskResult::Continue;
}

TaskResult StoryStepEnterAdventure(CTaskInfo* task) {
    SetTaskLevel(0);
    return EnterPart(task, g_storyEntry, "story");
}

}  // namespace talvenia::app
