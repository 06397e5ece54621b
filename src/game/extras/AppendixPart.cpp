/*
 * Runs the extras on a node that the title hands over and later gets back. The three entries
 * differ just in the mode they pass; each attaches the part work, closes the wait screen, creates
 * the hub as a child and leaves AppendixPartWait as the move step. That step polls the hub through
 * hubTask in the work, and once the hub is gone AppendixPartEnd passes the node on.
 */
#include "game/extras/AppendixPart.h"

#include "engine/screens/WaitScreen.h"
#include "game/extras/AppendixPartWork.h"
#include "game/title/TitlePart.h"
#include "lib/report/Report.h"
#include "lib/reportbox/MessageBoxes.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

TaskResult Enter(CTaskInfo* node, std::int32_t mode) {
    if (const HRESULT hr = AppendixPartStart(node, mode); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

}  // namespace

CTWork_AppendixPart::~CTWork_AppendixPart() {
    // Covers a part that is torn down while its hub still runs.
    EndTask(hubTask);
}

TaskResult AppendixPartEntryCg(CTaskInfo* node) {
    return Enter(node, 0);
}

TaskResult AppendixPartEntryRm(CTaskInfo* node) {
    return Enter(node, 1);
}

TaskResult AppendixPartEntryBgm(CTaskInfo* node) {
    return Enter(node, 2);
}

HRESULT AppendixPartStart(CTaskInfo* node, std::int32_t mode) {
    if (!node) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // A work still attached from the part before stops the start here, before anything on the node
    // has been changed.
    if (node->GetWork() != nullptr) {
        MsgBox(nullptr, dialog::MB_ICONERROR, nullptr, "%s",
               text::Cp932("タスクのワークが設定されたままです。"));
        return E_FAIL;
    }
    CTaskWorkAlloc<CTWork_AppendixPart> alloc;
    auto* work = dynamic_cast<CTWork_AppendixPart*>(AttachWork(node, &ReleaseWorkCallback, alloc));
    if (!work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_OUTOFMEMORY;
    }
    node->SetNotifyFunc(&AppendixPartNotify);
    (void)CloseWaitScreen(true);  // without a wait screen there is nothing to take down
    if (const HRESULT hr = TMakeAppendix(&work->hubTask, node, mode); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    node->SetMoveFunc(&AppendixPartWait, nullptr);
    return S_OK;
}

TaskResult AppendixPartWait(CTaskInfo* node) {
    CTWork_AppendixPart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(node, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    if (!IsTaskAlive(work->hubTask))
        node->SetMoveFunc(&AppendixPartEnd, nullptr);
    return TaskResult::Continue;
}

TaskResult AppendixPartEnd(CTaskInfo* node) {
    // The node lives on under the title, so this part's handler is taken off before the hand-over.
    node->SetNotifyFunc(nullptr);
    return HandOverRoot(node, &TitlePartEntry);
}

HRESULT AppendixPartNotify(CTaskInfo*, std::uint32_t, void*) {
    return S_OK;
}

}  // namespace talvenia::game
