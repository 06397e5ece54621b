#pragma once
// The free functions through which the program creates, links, shows, hides,
// ends and frees tasks, and the ready-made task functions.
//
// A creator builds a child task in one sequence: CreateTask with the slot in
// its own work that will hold the node, AttachWork with the release callback
// (normally ReleaseWorkCallback) and CTaskWorkAlloc<T>, the functions and
// priorities, Enable, then LinkTask under the parent. The functions that reach the
// controller refuse other threads than the main thread: they report "error"
// and return null, false or HR_REFUSED.
#include <cstdint>

#include "engine/task/TaskController.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskWork.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

// The one controller of the program; null before device creation.
void SetTaskController(CTaskController* controller);
CTaskController* GetTaskController();

// The main thread, recorded at start-up (by default the thread that
// initialised the program).
void SetMainThreadId(std::uint32_t threadId);
bool IsMainThread();

// The task area's process-wide state in one reset, for a clean start (tests
// set up and tear down with it): no controller, the reporting application
// hooks, the calling thread as the main thread, task level 0.
void ResetTaskState();

// Main thread only.
CTaskInfo* CreateTaskAt(CTaskInfo** slots, std::int32_t index, const char* name);
CTaskInfo* CreateTask(CTaskInfo** slot, const char* name);
void LinkTask(CTaskInfo* parent, CTaskInfo* child);
[[nodiscard]] bool ChangeDrawPriority(CTaskInfo* node, std::uint32_t priority);
CTaskInfo* RequestRootTask(CTaskInfo* node);
HRESULT AddCaptureTarget(CVTexture* texture);
HRESULT RemoveCaptureTarget(CVTexture* texture);
CEsMosaicArea* GetMosaicAreas();
// Frees a node that was never linked or was unlinked. A linked node is only
// ended (reported as misuse at the caller's location) and released by the
// controller at the end of the frame.
void ReleaseTask(CTaskInfo* node, const CSourceLocation& caller);
// Cuts a node loose from the object that owned it: no owner slot, no work,
// a release that does nothing; a linked node is disabled (the controller
// releases it at the end of the frame), an unlinked one released now.
void DetachTaskFromOwner(CTaskInfo* node, const CSourceLocation& caller);

// The node's work, made by alloc unless it has one already.
ITaskWork* AttachWork(CTaskInfo* node, TaskFunc release, ITaskWorkAlloc& alloc);

void SetTaskVisible(CTaskInfo* node, bool visible);
HRESULT SetTaskRunning(CTaskInfo* node, bool running);
void EnableTask(CTaskInfo* node);
void DisableTask(CTaskInfo* node);
void DisableTaskDraw(CTaskInfo* node);
// The normal end of a task: disabled now, released at the end of the frame.
void EndTask(CTaskInfo* node);
// Ends the task and runs its release callback now; the node stays linked
// with harmless functions until the controller releases it.
void FinishTask(CTaskInfo* node);
bool ReleaseTaskWork(CTaskInfo* node);
bool IsTaskAlive(const CTaskInfo* node);
// Levels 0 to 7.
bool SetTaskLevel(std::int32_t level);
std::int32_t GetTaskLevel();
void MarkFrame(bool on);
std::uint32_t GetDrawMode();
std::uint32_t GetRootStackDepth();
CTaskInfo* GetPendingRootTask();
CTaskInfo* GetRootTask();

// Ready-made functions.
TaskResult NullMove(CTaskInfo* task);
TaskResult NullDraw(CTaskInfo* task);
TaskResult NullRelease(CTaskInfo* task);
// Hands over to the queued next move function.
TaskResult AdvanceStep(CTaskInfo* task);
// Forgets the work without freeing it.
TaskResult ForgetWork(CTaskInfo* task);
// The standard release callback: deletes the node's work and forgets it.
TaskResult ReleaseWorkCallback(CTaskInfo* task);
TaskResult DeleteWorkAndEnd(CTaskInfo* task);
// A part's last step on the root: its move function becomes the next part's
// entry and the part's work is released. No entry, or a work that stays,
// reports "error" and stops the frame.
TaskResult HandOverRoot(CTaskInfo* root, TaskFunc nextEntry);

// The node's work as T: E_INVALIDARG for null arguments, HR_NOT_READY without
// a work, HR_BAD_TASK_WORK when the work is no T.

template <class T>
HRESULT GetTaskWork(CTaskInfo* task, T** out) {
    if (!task || !out) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    ITaskWork* work = task->GetWork();
    if (!work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    T* typed = dynamic_cast<T*>(work);
    if (!typed) {
        Report(SRCLOC, ReportLevel::Error, "bad cast : from \"%s\"", work->GetClassName());
        return HR_BAD_TASK_WORK;
    }
    *out = typed;
    return S_OK;
}

// Any work, or none.
template <>
inline HRESULT GetTaskWork<ITaskWork>(CTaskInfo* task, ITaskWork** out) {
    if (!task || !out) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *out = task->GetWork();
    return S_OK;
}

// The usual creator of a screen's task: a node in *slot with a work of T
// (freed by ReleaseWorkCallback), null functions, the two priorities, linked under
// parent, then work.SetUp(node, args...), which installs its own functions. A
// node or work that cannot be made reports "error" and gives E_FAIL; a failed
// set-up is reported and leaves the task disabled.
template <class T, class... Args>
HRESULT MakeWorkTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                     std::uint32_t drawPriority, Args... args) {
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<T> alloc;
    auto* work = node ? dynamic_cast<T*>(AttachWork(node, &ReleaseWorkCallback, alloc)) : nullptr;
    if (!node || !work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    node->SetMoveFunc(&NullMove, nullptr);
    node->SetDrawFunc(&NullDraw, nullptr);
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    LinkTask(parent, node);
    const HRESULT hr = work->SetUp(node, args...);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        DisableTask(node);
        return hr;
    }
    return S_OK;
}

// The body of a work's move or draw function: the node's work as T, then
// step(T&) -> HRESULT. A failure of either is fatal: reported through the
// application hooks at the caller's location, and the frame stops.
template <class T, class Step>
TaskResult RunTaskWork(CTaskInfo* task, const CSourceLocation& caller, Step&& step) {
    T* work = nullptr;
    HRESULT hr = GetTaskWork(task, &work);
    if (Succeeded(hr))
        hr = step(*work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(caller, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

}  // namespace talvenia::engine
