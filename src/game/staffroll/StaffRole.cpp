/*
 * Runs the staff roll as a root part whose work object holds the 16 ms frame-time override from
 * its constructor to its destructor. StaffRolePartStart puts the variant in that work, and the
 * first move passes it on to CreateStaffRoleTask and then swaps the move function, so the credits
 * are created once. The host and clock that the credits also use sit in one function-local static.
 */
#include "game/staffroll/StaffRole.h"

#include "game/staffroll/StaffRoleWork.h"
#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

// Without a host hook this does nothing, and the staff roll runs with no override.
void SetFrameTime(std::uint32_t ms) {
    if (StaffRollState().host.setFrameTimeOverride)
        StaffRollState().host.setFrameTimeOverride(ms);
}

}  // namespace

SStaffRollState& StaffRollState() {
    static SStaffRollState state;
    return state;
}

void ResetStaffRollState() {
    StaffRollState() = SStaffRollState{};
}

void SetStaffRoleHost(const SStaffRoleHost& host) {
    StaffRollState().host = host;
}

CTWork_StaffRoleInter::CTWork_StaffRoleInter() {
    SetFrameTime(kFrameTimeMs);
}

CTWork_StaffRoleInter::~CTWork_StaffRoleInter() {
    SetFrameTime(0);
    // The controller unlinks and frees it at the end of the frame.
    if (child)
        EndTask(child);
}

HRESULT StaffRolePartStart(std::int32_t variant) {
    // Tested before anything is created, so a busy call leaves nothing to undo.
    if (GetPendingRootTask() != nullptr)
        return ReportHr(HR_BUSY, SRCLOC, ReportLevel::Error, "error");
    CTaskInfo* node = CreateTask(nullptr, "");
    CTaskWorkAlloc<CTWork_StaffRoleInter> alloc;
    auto* work =
        node ? dynamic_cast<CTWork_StaffRoleInter*>(AttachWork(node, &ReleaseWorkCallback, alloc))
             : nullptr;
    if (!node || !work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    node->SetMoveFunc(&StaffRoleInterCreate, nullptr);
    // The part draws nothing: a harmless draw function with the draw bit off.
    node->SetDrawFunc(&NullDraw, nullptr);
    // Must be set before the request below, because StaffRoleInterCreate reads it on the first
    // move.
    work->variant = variant;
    (void)node->Enable();  // not linked: no parent to answer
    DisableTaskDraw(node);
    (void)RequestRootTask(node);  // nothing is pending: checked above
    return S_OK;
}

TaskResult StaffRoleInterCreate(CTaskInfo* task) {
    CTWork_StaffRoleInter* work = nullptr;
    HRESULT hr = GetTaskWork(task, &work);
    if (Succeeded(hr))
        hr = CreateStaffRoleTask(&work->child, task, work->variant);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    task->SetMoveFunc(&StaffRoleInterWatch, nullptr);
    return TaskResult::Continue;
}

TaskResult StaffRoleInterWatch(CTaskInfo* task) {
    CTWork_StaffRoleInter* work = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &work); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return TaskResult::Error;
    }
    // Disabling only this node is enough here: its destructor then restores the frame time.
    if (!IsTaskAlive(work->child))
        DisableTask(task);
    return TaskResult::Continue;
}

}  // namespace talvenia::game
