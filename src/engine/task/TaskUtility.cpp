/*
 * Gives tasks free functions over their nodes and the one controller. A node is usually made in an
 * owner's slot, given work and linked; EndTask then only clears its flags and slot and leaves the
 * release to the controller, while ReleaseTask deletes a node that is in no ring. Calls that
 * create, link or delete check for the main thread, but those that only switch flags do not. The
 * controller pointer, thread id and task level are plain globals without a lock. The small task
 * functions near the end serve as ready-made callbacks.
 */
#include "engine/task/TaskUtility.h"

#include "engine/task/TaskServices.h"
#include "lib/report/ReportBox.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

CTaskController* g_controller = nullptr;
// Read during static initialisation, so it names the thread that runs that, until SetMainThreadId
// or ResetTaskState changes it.
std::uint32_t g_mainThreadId = os::GetCurrentThreadId();
std::int32_t g_taskLevel = 0;

// True on the main thread with a controller; otherwise reports at where.
bool ControllerReady(const CSourceLocation& where) {
    if (IsMainThread() && g_controller)
        return true;
    Report(where, ReportLevel::Error, "error");
    return false;
}

}  // namespace

void SetTaskController(CTaskController* controller) {
    g_controller = controller;
}

CTaskController* GetTaskController() {
    return g_controller;
}

void SetMainThreadId(std::uint32_t threadId) {
    g_mainThreadId = threadId;
}

bool IsMainThread() {
    return os::GetCurrentThreadId() == g_mainThreadId;
}

void ResetTaskState() {
    g_controller = nullptr;
    g_mainThreadId = os::GetCurrentThreadId();
    g_taskLevel = 0;
    SetTaskAppHooks(nullptr);
}

CTaskInfo* CreateTaskAt(CTaskInfo** slots, std::int32_t index, const char* name) {
    if (!IsMainThread()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    // A filled slot gives back the node it holds, with only the name changed: its work, flags and
    // callbacks stay. A caller that wants a new node must have the slot emptied first, as EndTask
    // does.
    if (slots && slots[index]) {
        slots[index]->SetName(name);
        return slots[index];
    }
    auto* node = new (std::nothrow) CTaskInfo;
    if (!node)
        return nullptr;
    node->SetSlotIndex(index);
    if (slots) {
        slots[index] = node;
        // The node keeps the address of the array element and writes null there when it ends, so
        // the array must not move or be freed before then unless the slot is forgotten first.
        node->SetOwnerSlot(&slots[index]);
    }
    node->SetName(name);
    return node;
}

CTaskInfo* CreateTask(CTaskInfo** slot, const char* name) {
    return CreateTaskAt(slot, 0, name);
}

void LinkTask(CTaskInfo* parent, CTaskInfo* child) {
    if (!ControllerReady(SRCLOC) || !child)
        return;
    (void)g_controller->LinkTask(parent, child);  // a refusal is reported inside
}

bool ChangeDrawPriority(CTaskInfo* node, std::uint32_t priority) {
    if (!ControllerReady(SRCLOC))
        return false;
    return g_controller->ChangeDrawPriority(node, priority);
}

CTaskInfo* RequestRootTask(CTaskInfo* node) {
    if (!ControllerReady(SRCLOC))
        return nullptr;
    return g_controller->RequestRootTask(node);
}

HRESULT AddCaptureTarget(CVTexture* texture) {
    if (!ControllerReady(SRCLOC))
        return HR_REFUSED;
    return g_controller->AddCaptureTarget(texture, nullptr);
}

HRESULT RemoveCaptureTarget(CVTexture* texture) {
    if (!ControllerReady(SRCLOC))
        return HR_REFUSED;
    return g_controller->RemoveCaptureTarget(texture);
}

CEsMosaicArea* GetMosaicAreas() {
    if (!ControllerReady(SRCLOC))
        return nullptr;
    return g_controller->GetAreaSet();
}

void ReleaseTask(CTaskInfo* node, const CSourceLocation& caller) {
    if (!IsMainThread()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    if (!node)
        return;
    // A ring that still points at the node rules out deleting it here. It is reported and ended
    // instead, and the controller releases it later.
    if (node->IsLinked() || node->DrawLink().IsLinked()) {
        ReportBox(caller, nullptr, 0, nullptr,
                  text::Cp932("動作登録済みのタスク \"%s\" を不正に開放しようとしています。\n"
                              "正規の手続きを使用して開放するようにしてください。"),
                  node->GetName());
        EndTask(node);
        return;
    }
    // The callback needs the node, so it runs before the delete. It should leave the work pointer
    // null; work still attached is reported, and the node is deleted all the same.
    node->Release();
    if (node->GetWork())
        Report(caller, ReportLevel::Error, "%s",
               text::Cp932("ワークメモリが開放されていないようです。"));
    delete node;
}

ITaskWork* AttachWork(CTaskInfo* node, TaskFunc release, ITaskWorkAlloc& alloc) {
    if (!node) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    // When existing work is accepted, the release argument is ignored: the callback and extent set
    // earlier stay in force.
    if (ITaskWork* existing = node->GetWork()) {
        if (alloc.IsValid(existing))
            return existing;
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    ITaskWork* work = alloc.Create();
    if (!work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    // SetWork zeroes the extent, so it has to come before SetWorkExtent.
    node->SetWork(work);
    // The whole object, from its most derived start.
    node->SetWorkExtent(dynamic_cast<const void*>(work), alloc.WorkSize());
    node->SetReleaseCallback(release);
    return work;
}

void SetTaskVisible(CTaskInfo* node, bool visible) {
    if (!node)
        return;
    // Showing also turns moving on, while hiding leaves moving alone. A disabled node with flags 0
    // goes to 3 when shown and to 1 when hidden again, so it then moves without being drawn.
    if (visible)
        (void)node->Enable();  // the state changes either way
    else
        (void)node->DisableDraw();  // the state changes either way
}

HRESULT SetTaskRunning(CTaskInfo* node, bool running) {
    if (!node)
        return S_OK;
    // Not a symmetric pair: stopping clears the draw flag as well, and starting raises the move
    // flag only. Flags 3 become 0, then 1, so a restarted node stays undrawn until Enable.
    return running ? node->EnableMove() : node->Disable();
}

void EnableTask(CTaskInfo* node) {
    if (node)
        (void)node->Enable();  // the state changes either way
}

void DisableTask(CTaskInfo* node) {
    if (node)
        (void)node->Disable();  // the state changes either way
}

void DisableTaskDraw(CTaskInfo* node) {
    if (node)
        (void)node->DisableDraw();  // the state changes either way
}

void EndTask(CTaskInfo* node) {
    if (!node)
        return;
    (void)node->Disable();  // the state changes either way
    // Emptied now rather than at the release, so the owner can create a successor in the same slot
    // while this node still waits in the tree.
    node->ClearOwnerSlot();
}

void FinishTask(CTaskInfo* node) {
    if (!node)
        return;
    (void)node->Disable();  // the state changes either way
    node->ClearOwnerSlot();
    // Frees the work now, while the node may stay linked until the controller releases it. The
    // real callback must run before the harmless ones below replace it. They are needed because a
    // later Release, move or draw that found a null function would report an error.
    node->Release();
    node->SetReleaseCallback(ForgetWork);
    node->SetNotifyFunc(nullptr);
    node->SetMoveFunc(NullMove, nullptr);
    node->SetDrawFunc(NullDraw, nullptr);
}

bool ReleaseTaskWork(CTaskInfo* node) {
    if (!node)
        return true;
    // The node itself lives on with its flags and functions unchanged. NullRelease then takes the
    // place of the used callback, so a later Release has something to run.
    node->Release();
    node->SetReleaseCallback(NullRelease);
    if (!node->GetWork())
        return true;
    Report(SRCLOC, ReportLevel::Error, "error");
    return false;
}

bool IsTaskAlive(const CTaskInfo* node) {
    // Goes by the move flag alone: a suspended node counts as alive, an ended one does not, even
    // while it is still linked.
    return node && node->IsMoveEnabled();
}

bool SetTaskLevel(std::int32_t level) {
    if (level < 0 || level > 7) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    g_taskLevel = level;
    return true;
}

std::int32_t GetTaskLevel() {
    return g_taskLevel;
}

void MarkFrame(bool on) {
    if (g_controller)
        g_controller->MarkFrame(on);
}

std::uint32_t GetDrawMode() {
    return g_controller ? g_controller->GetDrawMode() : 0;
}

std::uint32_t GetRootStackDepth() {
    return g_controller ? g_controller->GetRootStackDepth() : 0;
}

CTaskInfo* GetPendingRootTask() {
    return g_controller ? g_controller->GetPendingRootTask() : nullptr;
}

CTaskInfo* GetRootTask() {
    return g_controller ? g_controller->GetRootTask() : nullptr;
}

TaskResult NullMove(CTaskInfo*) {
    return TaskResult::Continue;
}

TaskResult NullDraw(CTaskInfo*) {
    return TaskResult::Continue;
}

void DetachTaskFromOwner(CTaskInfo* node, const CSourceLocation& caller) {
    if (node == nullptr)
        return;
    // Drops the slot without writing to it, unlike ClearOwnerSlot, and the work without freeing
    // it; both remain the owner's concern. This comes before ReleaseTask, which would otherwise
    // run the old callback on the work.
    node->SetOwnerSlot(nullptr);
    node->SetReleaseCallback(&NullRelease);
    node->SetWork(nullptr);
    if (node->IsLinked() || node->DrawLink().IsLinked())
        (void)node->Disable();  // a node always disables
    else
        ReleaseTask(node, caller);
}

TaskResult NullRelease(CTaskInfo*) {
    return TaskResult::Continue;
}

TaskResult AdvanceStep(CTaskInfo* task) {
    // Makes the queued function current and empties the queue, so that function must set its own
    // successor before the next advance.
    task->SetMoveFunc(nullptr, nullptr);
    return TaskResult::Continue;
}

TaskResult ForgetWork(CTaskInfo* task) {
    task->SetWork(nullptr);
    return TaskResult::Continue;
}

TaskResult ReleaseWorkCallback(CTaskInfo* task) {
    ITaskWork* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    // On failure the work pointer is left as it was, and the failure is passed to the hooks as
    // fatal.
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    delete static_cast<CDebugHierarchy*>(work);
    task->SetWork(nullptr);
    return TaskResult::Continue;
}

TaskResult DeleteWorkAndEnd(CTaskInfo* task) {
    // Deleting null does nothing, so a task without work simply ends. The release callback is not
    // run here and stays installed; when it runs later, it finds no work.
    delete static_cast<CDebugHierarchy*>(task->GetWork());
    task->SetWork(nullptr);
    EndTask(task);
    return TaskResult::Continue;
}

TaskResult HandOverRoot(CTaskInfo* root, TaskFunc nextEntry) {
    if (!nextEntry) {
        // A null entry would make SetMoveFunc fall back on the queued function, so it is refused
        // before anything changes.
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    root->SetMoveFunc(nextEntry, nullptr);
    ReleaseTaskWork(root);
    // The same node goes on under the new entry, so the old work must be gone: an entry that calls
    // AttachWork would otherwise get the old object back or be refused. The move function has
    // already changed when this fails.
    if (root->GetWork() != nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

}  // namespace talvenia::engine
