/*
 * Runs the story on the root task, from entry to handover. AdvPartEnter attaches the work, opens
 * the slot to load if there is one and creates the adventure task from it; AdvPartIdle then keeps
 * the root alive. A report from that child reaches AdvPartNotify, which stores the next function
 * in m_fnNext and switches the root to AdvPartLeave. A failed load takes the same exit. The slot
 * number is shared through the host's storySlot, so it carries over from one run of the part to
 * the next.
 */
#include "game/adv/AdvPart.h"

#include "engine/backlog/Backlog.h"
#include "engine/save/LocalSave.h"
#include "engine/save/SaveSlots.h"
#include "game/adv/AdvGameData.h"
#include "game/adv/AdvScreens.h"
#include "game/adv/AdvWork.h"
#include "game/adv/SubTasks.h"
#include "lib/file/File.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

// Its pointers are null until a host is set and again after ResetAdvPartState, hence the tests
// before storySlot and playTimeCounting are used.
SAdvPartHost g_host;
// Takes the value of SetLoadSlot when there is no host; GetLoadSlot never reads it back.
std::int32_t g_noSlot = 0;

constexpr std::int32_t kPartTaskLevel = 4;
constexpr std::uint32_t kAdventureMovePriority = 100;

// Needs the work already attached, since the exit goes through m_fnNext. Continue keeps the root
// running so that its move function, now AdvPartLeave, can do the handover.
TaskResult LeaveAfterFailedLoad(CTaskInfo* root, std::int32_t slot) {
    ShowSlotReadFailure(static_cast<std::uint32_t>(slot));
    CTWork_AdvPart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(root, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    work->m_fnNext = FallbackAfterFailedLoad(slot);
    root->SetMoveFunc(&AdvPartLeave, nullptr);
    return TaskResult::Continue;
}

}  // namespace

TaskFunc FallbackAfterFailedLoad(std::int32_t slot) {
    if (IsRestorePointSlot(slot)) {
        // Without this the new start would find the same restore point in storySlot and try to
        // load it again. With 0, AdvPartEnter skips loading.
        SetLoadSlot(0);
        return g_host.startStory;
    }
    return g_host.titleEntry;
}

void SetAdvPartHost(const SAdvPartHost& host) {
    g_host = host;
}

void ResetAdvPartState() {
    SetAdvPartHost({});
    SetAdvScreens(nullptr);
    SetExclScreens(nullptr);
    SetAdvSceneExtras(nullptr);
}

const SAdvPartHost& AdvPartHost() {
    return g_host;
}

std::int32_t GetLoadSlot() {
    return g_host.storySlot != nullptr ? *g_host.storySlot : 0;
}

void SetLoadSlot(std::int32_t slot) {
    (g_host.storySlot != nullptr ? *g_host.storySlot : g_noSlot) = slot;
}

// Slot 57 gives 3000 and slot 2000 gives 4000. Slot 0 and the restore points themselves give 0,
// meaning none.
std::uint32_t GetRestorePointSlot(std::int32_t slot) {
    if (slot >= 1 && slot <= 103)
        return kRestorePointSlot;
    if (slot == static_cast<std::int32_t>(kRetrySaveSlot))
        return kRetryRestorePointSlot;
    return 0;
}

bool IsRestorePointSlot(std::int32_t slot) {
    return slot == static_cast<std::int32_t>(kRestorePointSlot) ||
           slot == static_cast<std::int32_t>(kRetryRestorePointSlot);
}

// True for exactly the slots where GetRestorePointSlot is not 0, so the two ranges must change
// together.
bool HasRestorePoint(std::int32_t slot) {
    return (slot >= 1 && slot <= 103) || slot == static_cast<std::int32_t>(kRetrySaveSlot);
}

void ShowSlotReadFailure(std::uint32_t slot) {
    (void)MsgBox(
        nullptr, dialog::MB_ICONERROR, nullptr,
        text::Cp932("セーブファイルの読み込みに失敗しました。\nファイルが壊れている可能性が"
                    "あります。\nfile=%u\n"),
        slot);
}

CTWork_AdvPart::~CTWork_AdvPart() {
    ReleaseBacklogTexture();
    if (m_pAdventureTask != nullptr) {
        EndTask(m_pAdventureTask);
        m_pAdventureTask = nullptr;
    }
}

namespace {

// A local save's scene chunks while the story part holds the root task;
// another part there has no scene to write.
HRESULT WriteStoryScene(lib::IRWFile* file) {
    CTaskController* controller = GetTaskController();
    CTaskInfo* root = controller != nullptr ? controller->GetMessageTarget() : nullptr;
    // AdvPartLeave does not unregister this writer, so it can be called while the root carries
    // other work. The cast tells the cases apart.
    auto* work = root != nullptr ? dynamic_cast<CTWork_AdvPart*>(root->GetWork()) : nullptr;
    if (work == nullptr)
        return S_OK;
    return AdvWriteSceneData(work->m_pAdventureTask, file);
}

}  // namespace

TaskResult AdvPartEnter(CTaskInfo* root) {
    (void)SetTaskLevel(kPartTaskLevel);
    engine::SetSceneWriter(&WriteStoryScene);
    if (root->GetWork() != nullptr) {
        ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr, "%s",
                  text::Cp932("タスクのワークが設定されたままです。"));
        return TaskResult::Error;
    }
    CTaskWorkAlloc<CTWork_AdvPart> alloc;
    auto* work = dynamic_cast<CTWork_AdvPart*>(AttachWork(root, &ReleaseWorkCallback, alloc));
    if (work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    root->SetNotifyFunc(&AdvPartNotify);
    const std::int32_t slot = GetLoadSlot();
    CRWFile file;
    CRWFile* scene = nullptr;
    if (slot > 0) {
        // A slot that cannot be read is the player's problem, not the
        // program's: say so and leave for the title.
        const auto s = static_cast<std::uint32_t>(slot);
        // The open is tried only after the check succeeds, and a failure of either takes the same
        // way out.
        HRESULT hr = VerifyLocalSaveSlot(s);
        if (Succeeded(hr))
            hr = OpenLocalSaveSlotAtScene(s, &file);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return LeaveAfterFailedLoad(root, slot);
        }
        scene = &file;
    }
    // A null scene starts a new game. The file is closed straight after this call, so the scene
    // must be read completely within it.
    const HRESULT hr =
        CreateAdventureTask(&work->m_pAdventureTask, root, kAdventureMovePriority, scene, nullptr);
    (void)file.Close();
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        // A slot can pass the check and still fail while its scene is being read; that also counts
        // as a failed load. Only a new game that cannot start is fatal.
        if (slot > 0)
            return LeaveAfterFailedLoad(root, slot);
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // Counting begins only once the adventure task exists; the failure paths have returned before
    // this.
    if (g_host.playTimeCounting != nullptr)
        *g_host.playTimeCounting = true;
    root->SetMoveFunc(&AdvPartIdle, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvPartIdle(CTaskInfo*) {
    return TaskResult::Continue;
}

TaskResult AdvPartLeave(CTaskInfo* root) {
    CTWork_AdvPart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(root, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // Happens when the host gave no function for the chosen way on.
    if (work->m_fnNext == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    if (g_host.playTimeCounting != nullptr)
        *g_host.playTimeCounting = false;
    // Copied out first, so nothing from HandOverRoot onwards needs the work.
    const TaskFunc next = work->m_fnNext;
    const TaskResult result = HandOverRoot(root, next);
    (void)SetTaskLevel(0);
    return result;
}

// Answers S_OK in every case; messages that do not concern the part are simply passed over.
HRESULT AdvPartNotify(CTaskInfo* root, std::uint32_t code, void* argument) {
    if (code != TaskMessage::ChildReport)
        return S_OK;
    CTWork_AdvPart* work = nullptr;
    if (const HRESULT hr = GetTaskWork(root, &work); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return S_OK;
    }
    const auto* report = static_cast<const TaskReport*>(argument);
    if (report == nullptr)
        return S_OK;
    // The null test matters because m_pAdventureTask can be null too, and two nulls would match.
    if (report->sender == nullptr || report->sender != work->m_pAdventureTask)
        return S_OK;
    // Kind 0 carries the slot for the next start: 12 loads slot 12, 0 begins a new game. Kind 1
    // goes to the title and leaves the load slot as it is.
    if (report->kind == 0) {
        SetLoadSlot(static_cast<std::int32_t>(report->value));
        work->m_fnNext = g_host.startStory;
    } else if (report->kind == 1) {
        work->m_fnNext = g_host.titleEntry;
    } else {
        return S_OK;
    }
    // The handover is left to the root's move function instead of being done inside the child's
    // report.
    root->SetMoveFunc(&AdvPartLeave, nullptr);
    return S_OK;
}

}  // namespace talvenia::AdvPart
