/*
 * Takes the root task through the title and turns the title screen's report into the entry of the
 * next part. TitlePartEntry hangs the part's work and the screen task on the root, and
 * TitlePartWait polls the screen on later frames. The report arrives through TitlePartDispatch,
 * which stores nextEntry in the work and switches the root to TitlePartLeave. The entries come
 * from g_host at the moment of the report, so the host has to be set before a choice can be made.
 */
#include "game/title/TitlePart.h"

#include "engine/ui/UIFControl.h"
#include "game/title/TitlePartWork.h"
#include "game/title/TitleScreens.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

STitlePartHost g_host;

constexpr std::uint32_t kTitleMovePriority = 100;
constexpr std::uint32_t kTitleDrawPriority = 1000;

}  // namespace

void SetTitlePartHost(const STitlePartHost& host) {
    g_host = host;
}

void ResetTitleState() {
    SetTitlePartHost({});
    SetTitleInputSource(nullptr);
    SetTitleSound(nullptr);
    SetSaveLoadScreen(nullptr);
    SetConfigScreen(nullptr);
}

const STitlePartHost& TitlePartHost() {
    return g_host;
}

// A host without the switch counts as able to leave full screen.
bool IsFullScreenOnly() {
    return g_host.fullScreenOnly != nullptr && *g_host.fullScreenOnly;
}

CTWork_TitlePart::~CTWork_TitlePart() {
    // The controller unlinks and frees it at the end of the frame.
    if (titleTask)
        EndTask(titleTask);
}

TaskResult TitlePartEntry(CTaskInfo* root) {
    // The part attaches its own work below, so a work left on the root from before is refused
    // rather than replaced.
    if (root->GetWork() != nullptr) {
        MsgBox(nullptr, dialog::MB_ICONERROR, nullptr, "%s",
               text::Cp932("タスクのワークが設定されたままです。"));
        return TaskResult::Error;
    }
    if (GsUIF::CItem* item = GsUIF::g_UIControl.GetRootItem())
        item->SetEnable(true);
    CTaskWorkAlloc<CTWork_TitlePart> alloc;
    auto* work = dynamic_cast<CTWork_TitlePart*>(AttachWork(root, &ReleaseWorkCallback, alloc));
    if (!work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    root->SetNotifyFunc(&TitlePartDispatch);
    const HRESULT hr = TMakeTitle(&work->titleTask, root, kTitleMovePriority, kTitleDrawPriority);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    root->SetMoveFunc(&TitlePartWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TitlePartWait(CTaskInfo* root) {
    CTWork_TitlePart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(root, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // The screen's end is the second way to TitlePartLeave; nextEntry then holds what the dispatch
    // stored, or null if no report came.
    if (!IsTaskAlive(work->titleTask))
        root->SetMoveFunc(&TitlePartLeave, nullptr);
    return TaskResult::Continue;
}

TaskResult TitlePartLeave(CTaskInfo* root) {
    CTWork_TitlePart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(root, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return HandOverRoot(root, work->nextEntry);
}

TaskResult TitlePartQuit(CTaskInfo* root) {
    DisableTask(root);
    return TaskResult::Continue;
}

// Answers S_OK on every path, so the sender cannot tell an ignored report from one that was used.
HRESULT TitlePartDispatch(CTaskInfo* root, std::uint32_t code, void* payload) {
    if (code != TaskMessage::ChildReport)
        return S_OK;
    CTWork_TitlePart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(root, &work); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return S_OK;
    }
    const auto* result = static_cast<const TaskReport*>(payload);
    // Reports from other tasks below the root are ignored, as is one without a sender, which would
    // otherwise match a null titleTask.
    if (!result || !result->sender || result->sender != work->titleTask)
        return S_OK;
    const auto slot = static_cast<std::int32_t>(result->value);
    TaskFunc next = nullptr;
    auto setSlot = [](std::int32_t chosen) {
        // The slot pointer is optional; without it the story still starts, but nothing tells it
        // which slot was chosen.
        if (g_host.storySlot)
            *g_host.storySlot = chosen;
    };
    switch (static_cast<std::int32_t>(result->kind)) {
        case kChoiceNewGame:
            setSlot(0);
            next = g_host.startStory;
            break;
        case kChoiceLoad:
            setSlot(slot);
            next = g_host.startStory;
            break;
        case kChoicePartSelect:
            setSlot(-1);
            next = g_host.startStory;
            break;
        case kChoiceQuit:
            next = &TitlePartQuit;
            break;
        case kChoiceExtrasCg:
            next = g_host.extrasCg;
            break;
        case kChoiceExtrasScenes:
            next = g_host.extrasScenes;
            break;
        case kChoiceExtrasMusic:
            next = g_host.extrasMusic;
            break;
        default:
            // An unknown choice leaves nextEntry and the current move function as they were.
            return S_OK;
    }
    // TitlePartLeave reads nextEntry from the work, so it is stored along with the change of move
    // function.
    work->nextEntry = next;
    root->SetMoveFunc(&TitlePartLeave, nullptr);
    return S_OK;
}

}  // namespace talvenia::game
