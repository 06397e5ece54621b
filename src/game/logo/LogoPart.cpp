/*
 * Walks the root node through three move functions, each installing the next with SetMoveFunc, so
 * a later step runs on a later call. What the steps share travels in the part work attached to the
 * root: the slot of the logo node and the entry that follows. LogoPartLeave relies on LogoPartDone
 * having chosen that entry.
 */
#include "game/logo/LogoPart.h"

#include "game/logo/LogoPartWork.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

TaskFunc g_titleEntry = nullptr;

constexpr std::uint32_t kLogoMovePriority = 100;
constexpr std::uint32_t kLogoDrawPriority = 1000;

}  // namespace

// A work destroyed before the logo node was made still has a null logoTask and ends nothing.
CTWork_LogoPart::~CTWork_LogoPart() {
    // The controller unlinks and frees it at the end of the frame.
    if (logoTask)
        EndTask(logoTask);
}

void SetTitlePartEntry(TaskFunc entry) {
    g_titleEntry = entry;
}

void ResetLogoState() {
    SetTitlePartEntry(nullptr);
    SetLogoSkipInput(nullptr);
}

TaskResult LogoPartEntry(CTaskInfo* root) {
    if (root->GetWork() != nullptr) {
        MsgBox(nullptr, dialog::MB_ICONERROR, nullptr, "%s",
               text::Cp932("タスクのワークが設定されたままです。"));
        return TaskResult::Error;
    }
    CTaskWorkAlloc<CTWork_LogoPart> alloc;
    // dynamic_cast of a null pointer gives null, so the one test below covers a failed attach as
    // well as a work of another type.
    auto* work = dynamic_cast<CTWork_LogoPart*>(AttachWork(root, &ReleaseWorkCallback, alloc));
    if (!work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    // The slot lies inside the part work, so the work has to be attached before the logo is made.
    const HRESULT hr = TMakeLogo(&work->logoTask, root, kLogoMovePriority, kLogoDrawPriority);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    root->SetMoveFunc(&LogoPartDone, nullptr);
    return TaskResult::Continue;
}

TaskResult LogoPartDone(CTaskInfo* root) {
    CTWork_LogoPart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(root, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    if (!IsTaskAlive(work->logoTask)) {
        // The title entry is read only now, so one installed while the logo is still showing
        // counts.
        work->nextEntry = g_titleEntry ? g_titleEntry : &EndAfterLogo;
        root->SetMoveFunc(&LogoPartLeave, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult LogoPartLeave(CTaskInfo* root) {
    CTWork_LogoPart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(root, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // nextEntry is not null here: LogoPartDone sets it, with EndAfterLogo as the fallback, before
    // it installs this step.
    return HandOverRoot(root, work->nextEntry);
}

TaskResult EndAfterLogo(CTaskInfo*) {
    Report(SRCLOC, ReportLevel::Information, "logo done; no title part yet: the program ends");
    return TaskResult::Exit;
}

}  // namespace talvenia::game
