/*
 * Moves the story to another part of the game and back: a hosted part, a battle, the strategy map,
 * or a story scene played over that map. A request checks its preconditions, marks the work busy
 * and names the next step; the steps are move functions of the story's task, each handing on to
 * the next, and they reach each other only through the fields of CTWork_Adventure. Going out, the
 * scenario is paused and the tray switched off; coming back, both are undone and AdvRunning takes
 * over. A load that resumes on the map takes the same steps, with m_bStarting choosing other
 * branches.
 */
#include "game/adv/HandOver.h"

#include <memory>
#include <utility>

#include "engine/effect/Fade.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveSlots.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SndManager.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/SubTasks.h"
#include "game/boot/BootInter.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/File.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kHostedFadeMs = 800;  // never shortened
constexpr std::uint32_t kFadeDrawPriority = 0xFFFFFFFFu;

// Lets code that knows only the boot interface send the story into another part. It owns nothing
// but the link to the current work; the part itself is kept by the work until AdvRunHosted takes
// it.
class CAdventureBootHost final : public game::IAdvBootHost {
public:
    HRESULT RequestBoot(std::unique_ptr<game::IBootInter> boot) override {
        // Without a work, a part or a task the request fails and nothing is changed, so a part
        // passed to a refused call is destroyed with the parameter.
        if (work == nullptr || boot == nullptr || work->m_pTask == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        work->m_pHostedPart = std::move(boot);
        work->m_bBusy = 1;
        // Nothing boots inside this call: the part waits in m_pHostedPart through the fade and
        // boots in AdvRunHosted.
        work->m_pTask->SetMoveFunc(&AdvBeginHosted, nullptr);
        return S_OK;
    }
    // m_bBusy is shared by the map, battle and load paths, so this answers true during those as
    // well, not only for a hosted part.
    bool IsBootPending() const override { return work != nullptr && work->m_bBusy != 0; }

    // Borrowed, and null whenever no story is installed; both methods above test it first.
    CTWork_Adventure* work = nullptr;
};

CAdventureBootHost g_host;
// Borrowed from whoever calls SetSlgMapHost. It may be null, so each use in these steps tests it
// before the call.
ISlgMapHost* g_slgHost = nullptr;

constexpr std::uint32_t kSlgMovePriority = 1;
constexpr std::uint32_t kSubAdventureTextures = 2;

// Auto, skip and the one-shot skip flag: a hand-over never carries them on.
void ClearModes() {
    ClearSkipFlags();
    SetSkipFlag(false);
}

// The caller passes its own location, so the report names the step that needed the map rather than
// this helper.
HRESULT NoMapHost(const CSourceLocation& where) {
    return ReportHr(E_NOTIMPL, where, ReportLevel::Error, "no strategy map host");
}

// Scene down, scenario paused, tray off: the map or a rebuild follows.
void LeaveScene(CTWork_Adventure& work) {
    (void)work.TearDownScene();
    work.PauseScenario();
    (void)SetSystemTrayEnabled(work.m_pTrayTask, false);
}

// The scene and its stored objects go: the story's own scene is over.
void DropScene(CTWork_Adventure& work) {
    // Used where the scene ends for good. AdvPrepareSlg calls LeaveScene alone instead, which
    // leaves the stored objects as they are.
    work.m_bBusy = 1;
    LeaveScene(work);
    (void)work.m_storedObjects.ResetStoredObjectScene();
}

// The way back: scenario on, tray on, not busy.
void BackToStory(CTWork_Adventure& work) {
    // The counterpart of LeaveScene for the scenario and the tray. It builds no interface, so a
    // step that needs a new one calls BuildUi before this.
    work.ResumeScenario();
    (void)SetSystemTrayEnabled(work.m_pTrayTask, true);
    work.m_bBusy = 0;
}

// Makes null and "" the same answer, so that callers have one test for a missing name: "" gives
// null, "a" gives "a".
const char* TextOrNull(const char* text) {
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

void EndFade(CTWork_Adventure& work) {
    if (work.m_pFadeTask != nullptr) {
        EndTask(work.m_pFadeTask);
        // Cleared so that no later call ends the same task twice.
        work.m_pFadeTask = nullptr;
    }
}

}  // namespace

void SetSlgMapHost(ISlgMapHost* host) {
    g_slgHost = host;
}

ISlgMapHost* GetSlgMapHost() {
    return g_slgHost;
}

// There is one host object for the whole program, so a second install points it at the new work
// and the first loses its link.
void InstallAdvBootHost(CTWork_Adventure* work) {
    g_host.work = work;
    game::SetAdvBootHost(&g_host);
}

void RemoveAdvBootHost(const CTWork_Adventure* work) {
    // A work that has already been replaced must not cut off its successor: after installs for A
    // and then B, removing A changes nothing.
    if (g_host.work != work)
        return;
    g_host.work = nullptr;
    // Withdraws the registration only if it is still this host; another one set in the meantime
    // stays.
    if (game::GetAdvBootHost() == &g_host)
        game::SetAdvBootHost(nullptr);
}

// First of the hosted steps: fade, wait, boot, rebuild. The old scene stays up through the fade
// and is torn down only in AdvRunHosted.
TaskResult AdvBeginHosted(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (const HRESULT hr =
            CreateFadeTask(&work->m_pFadeTask, node, kHostedFadeMs, 0, 0, 0, 0, kFadeDrawPriority);
        Failed(hr)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    node->SetMoveFunc(&AdvHostedFadeWait, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvHostedFadeWait(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (IsFadeTaskRunning(work->m_pFadeTask))
        return TaskResult::Continue;
    EndFade(*work);
    // Called directly rather than set as the next step, so the tear-down and the boot follow in
    // the same call that ends the fade.
    return AdvRunHosted(node);
}

TaskResult AdvRunHosted(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    (void)work->TearDownScene();
    (void)work->m_storedObjects.ResetStoredObjectScene();
    // Taken out of the work, which leaves m_pHostedPart empty for the next request; the part is
    // destroyed when this function returns, on the failing path too.
    const std::unique_ptr<game::IBootInter> part = std::move(work->m_pHostedPart);
    // A missing part becomes E_FAIL and leaves through the same fatal exit as a boot that failed.
    const HRESULT hr = part != nullptr ? part->Boot() : ReportErrorHr(SRCLOC, E_FAIL);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    work->PauseScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, false);  // none after the tear-down: 1
    node->SetMoveFunc(&AdvHostedRebuild, nullptr);
    return TaskResult::Continue;
}

namespace {

// Runs once the story's root task is current again: the interface anew,
// the story on, the tray shown only where it is allowed.
TaskResult RebuildAndResume(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The tear-down took the interface away, so it is built before the scenario resumes and can
    // use it.
    if (const HRESULT hr = work->BuildUi(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    BackToStory(*work);
    // BackToStory has just switched the tray on regardless; m_bTrayAllowed has the last word here,
    // so a tray that a command withheld stays hidden after the return.
    if (work->m_pTrayTask != nullptr) {
        if (work->m_bTrayAllowed != 0)
            (void)work->m_pTrayTask->Enable();  // a live node: cannot fail
        else
            DisableTaskDraw(work->m_pTrayTask);
    }
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

}  // namespace

TaskResult AdvHostedRebuild(CTaskInfo* node) {
    return RebuildAndResume(node);
}

// AdvStartBattle reads m_battleRequest later, so that must be filled in before the step runs.
HRESULT RequestBattle(CTWork_Adventure& work) {
    if (work.m_pTask == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    work.BusyWith(&AdvStartBattle);
    return S_OK;
}

TaskResult AdvStartBattle(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    (void)work->TearDownScene();
    (void)work->m_storedObjects.ResetStoredObjectScene();
    if (const HRESULT hr = TMakeBattleOnAdv(work->m_battleRequest); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    work->PauseScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, false);  // none after the tear-down: 1
    node->SetMoveFunc(&AdvRebuildAfterBattle, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvRebuildAfterBattle(CTaskInfo* node) {
    return RebuildAndResume(node);
}

// ---- the strategy map -------------------------------------------------------

HRESULT RequestSlg(CTWork_Adventure& work, std::uint32_t flags) {
    // One map at a time: m_pSlgTask stays set from AdvStartSlgMain until AdvEndSlgRebuild, and a
    // request in between fails.
    if (work.m_pSlgTask != nullptr || work.m_pTask == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    ClearModes();
    work.m_nSlgStartFlags = flags;
    work.BusyWith(&AdvPrepareSlg);
    return S_OK;
}

HRESULT RequestEndSlg(CTWork_Adventure& work) {
    if (work.m_pSlgTask == nullptr || work.m_pTask == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // The marks of a live map go one after another: ready here, running in AdvEndSlg, the task
    // itself in AdvEndSlgRebuild.
    work.m_bSlgReady = 0;
    ClearModes();
    work.BusyWith(&AdvEndSlg);
    return S_OK;
}

// Slots count from 1. The file is looked up before any state changes, so a refused load leaves the
// story running; a missing file and a directory under that name both give ERROR_FILE_NOT_FOUND.
HRESULT RequestLoad(CTWork_Adventure& work, std::uint32_t slot) {
    if (slot == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // A missing file answers every bit, the directory bit among them.
    if ((GetLocalSaveAttributes(slot) & os::kFileAttributeDirectory) != 0)
        return ReportErrorHr(SRCLOC, HResultFromWin32(os::ERROR_FILE_NOT_FOUND));
    if (work.m_pTask == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    work.m_bBusy = 1;
    // The slot travels in m_nMenuResult, so it is stored before AdvLoadResult is named as the next
    // step.
    work.m_nMenuResult = static_cast<std::int32_t>(slot);
    work.m_pTask->SetMoveFunc(&AdvLoadResult, nullptr);
    return S_OK;
}

HRESULT RequestBeginSubAdventure(CTWork_Adventure& work) {
    // A scene needs a map to stand over, and scenes do not nest: m_bSubAdventure is set in
    // AdvBeginSubAdventure and cleared when the scene ends.
    if (work.m_pSlgTask == nullptr || work.m_pTask == nullptr || work.m_bSubAdventure != 0)
        return ReportErrorHr(SRCLOC, E_FAIL);
    work.m_bBusy = 1;
    ClearModes();
    work.m_pTask->SetMoveFunc(&AdvBeginSubAdventure, nullptr);
    return S_OK;
}

HRESULT RequestEndSubAdventure(CTWork_Adventure& work) {
    if (work.m_pSlgTask == nullptr || work.m_pTask == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    work.m_bBusy = 1;
    ClearModes();
    work.m_pTask->SetMoveFunc(&AdvEndSubAdventure, nullptr);
    return S_OK;
}

HRESULT BeginSlgEventWait(CTWork_Adventure& work) {
    if (g_slgHost == nullptr)
        return NoMapHost(SRCLOC);
    if (const HRESULT hr = g_slgHost->EventWait(work.m_pSlgTask); Failed(hr))
        return hr;
    // Set only after the map has accepted the wait. AdvRunSlgEvent clears it, and
    // AdvResumeSlgAfterLoad reads it to tell a waiting story from one that was saved while
    // running.
    work.m_bSlgEventWait = 1;
    return S_OK;
}

// Receives what the map tells the story. The argument is read first as a plain TaskReport for its
// kind, and as the larger SSlgEventReport only once the kind is known to be an event. Unknown
// kinds are ignored with S_OK.
HRESULT OnSlgReport(CTWork_Adventure& work, CTaskInfo* node, void* argument) {
    const auto* report = static_cast<const TaskReport*>(argument);
    switch (report->kind) {
        case kSlgReportLoad:
            return RequestLoad(work, static_cast<std::uint32_t>(report->value));
        case kSlgReportTitle:
            work.RequestTitle();
            return S_OK;
        case kSlgReportEvent:
            break;
        default:
            return S_OK;
    }
    if (work.m_bSlgRunning == 0)
        Report(SRCLOC, ReportLevel::Error, "error");  // and on: the state says why
    // During a resume after a load, an event request starts no story. With a scene to restore it
    // is the sign that the map can take it, and m_bSlgReady releases AdvWaitSlgReady.
    if (work.m_bStarting != 0) {
        if (work.m_bSubAdventure != 0)
            work.m_bSlgReady = 1;
        else
            Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    // Outside a resume, an event that arrives while a scene plays is reported and dropped, but the
    // map still gets S_OK.
    if (work.m_bSubAdventure != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    const auto* event = static_cast<const SSlgEventReport*>(argument);
    // A null name is kept as "", which TextOrNull turns back into null in AdvRunSlgEvent.
    work.m_strEventFile = event->title != nullptr ? event->title : "";
    work.m_strEventLabel = event->label != nullptr ? event->label : "";
    node->SetMoveFunc(&AdvRunSlgEvent, nullptr);
    return S_OK;
}

TaskResult AdvPrepareSlg(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_bBusy = 1;
    // A save taken on the map carries no restore point and is never repaired.
    (void)LocalSceneParam().SetRestorePointName("");
    LeaveScene(*work);
    node->SetMoveFunc(&AdvStartSlgMain, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvStartSlgMain(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (g_slgHost == nullptr)
        return FatalTask(SRCLOC, NoMapHost(SRCLOC), nullptr);
    if (const HRESULT hr = g_slgHost->StartSlgMain(&work->m_pSlgTask, node, kSlgMovePriority,
                                                   work->m_nSlgStartFlags);
        Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // The flags serve one start only.
    work->m_nSlgStartFlags = 0;
    node->SetMoveFunc(&AdvWaitSlgMain, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvWaitSlgMain(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The map refuses until its scene is open: asked again next frame.
    if (g_slgHost == nullptr || Failed(g_slgHost->StartResourceWait(work->m_pSlgTask)))
        return TaskResult::Continue;
    work->m_bSlgRunning = 1;
    // Three ways on from here. A load with a scene waits for the map's event request; a load
    // without one is ready at once and goes to AdvStartDelay, still paused and busy; a start from
    // the running story resumes it directly.
    if (work->m_bStarting != 0) {
        if (work->m_bSubAdventure != 0) {
            // The saved scene over the map waits until the map can take it.
            node->SetMoveFunc(&AdvWaitSlgReady, nullptr);
            return TaskResult::Continue;
        }
        work->m_bSlgReady = 1;
        node->SetMoveFunc(&AdvStartDelay, nullptr);
        return TaskResult::Continue;
    }
    BackToStory(*work);
    work->m_bSlgReady = 1;
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

// Lets the story go on from its wait when the map asks for an event. The map must be running and
// no scene may be playing over it; either breach ends in a message box and a fatal task.
TaskResult AdvRunSlgEvent(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_bSlgRunning == 0) {
        ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "", "%s",
                  text::Cp932("slg が動作していないので使用できません。"));
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    }
    if (work->m_bSubAdventure != 0) {
        ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "", "%s",
                  text::Cp932("sub adv 動作中は使用できません。"));
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    }
    const char* title = TextOrNull(work->m_strEventFile.c_str());
    const char* label = TextOrNull(work->m_strEventLabel.c_str());
    HRESULT hr = S_OK;
    // A title alone is refused, since it names no place to start. Title "a" with label "b" jumps
    // there, label "b" alone jumps with a null title, and neither steps past the command the story
    // is waiting on.
    if (title != nullptr && label == nullptr) {
        hr = E_INVALIDARG;
    } else if (label != nullptr) {
        hr = JumpToScenarioLabel(work->m_pScenarioTask, title, label);
        if (Succeeded(hr))
            hr = FetchFirstHandler(work->m_pScenarioTask);
    } else {
        hr = AdvanceToNextCommand(work->m_pScenarioTask, nullptr, 0);
    }
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // Cleared only after the script has moved, because from here on a save must count as taken
    // while the story runs.
    work->m_bSlgEventWait = 0;
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvEndSlg(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_bSlgRunning = 0;
    DropScene(*work);
    node->SetMoveFunc(&AdvEndSlgRebuild, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvEndSlgRebuild(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_pSlgTask != nullptr) {
        // Drawing stops before the task is ended, and the pointer is cleared so that RequestSlg
        // accepts a new map.
        DisableTaskDraw(work->m_pSlgTask);
        EndTask(work->m_pSlgTask);
        work->m_pSlgTask = nullptr;
    }
    if (const HRESULT hr = work->BuildUi(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (work->m_pTrayTask != nullptr)
        (void)work->m_pTrayTask->Enable();  // a live node: cannot fail
    work->m_bTrayAllowed = 1;               // also when a command withheld it before the map
    BackToStory(*work);
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

// ---- story scenes over the map ---------------------------------------------

TaskResult AdvBeginSubAdventure(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_bBusy = 1;
    // A save taken on the map carries no restore point, inside a scene too.
    (void)LocalSceneParam().SetRestorePointName("");
    // From here on OnSlgReport turns event requests away. After a load the flag is already set,
    // which is what led AdvWaitSlgMain towards this step.
    work->m_bSubAdventure = 1;
    work->PauseScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, false);
    node->SetMoveFunc(&AdvBuildSubAdventure, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvBuildSubAdventure(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    AdvObject::CManager& objects = AdvObject::GetObjectManager();
    // Objects and presets of an earlier scene go before the interface is built again with the
    // smaller pool.
    objects.DeleteAllObjects();
    objects.DeleteAllPresets();
    // A rebuild after a load shows the saved objects; a new scene starts empty.
    if (work->m_bStarting == 0)
        (void)work->m_storedObjects.ResetStoredObjectScene();
    // The map keeps most of the video memory: the scene gets a small pool.
    if (const HRESULT hr = work->BuildUi(kSubAdventureTextures); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (work->m_pTrayTask != nullptr)
        (void)work->m_pTrayTask->Enable();  // a live node: cannot fail
    // After a load this step leaves the scenario paused and the work busy; only a new scene goes
    // straight back to the story.
    if (work->m_bStarting != 0) {
        node->SetMoveFunc(&AdvStartDelay, nullptr);
        return TaskResult::Continue;
    }
    BackToStory(*work);
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvWaitSlgReady(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Polled each frame; OnSlgReport sets the flag when the map asks for its event during the
    // resume.
    if (work->m_bSlgReady != 0)
        node->SetMoveFunc(&AdvBeginSubAdventure, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvEndSubAdventure(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    DropScene(*work);
    node->SetMoveFunc(&AdvEndSubAdventureResume, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvEndSubAdventureResume(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The map stays up and the scenario goes on over it, so unlike the return from a battle no
    // interface is built here.
    BackToStory(*work);
    work->m_bSubAdventure = 0;
    // RequestEndSubAdventure cleared these already; clearing again drops whatever was switched on
    // before the scene was gone.
    ClearModes();
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvResumeSlgAfterLoad(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_bBusy = 1;
    // Sends the shared steps down their load branches: AdvWaitSlgMain, OnSlgReport and
    // AdvBuildSubAdventure all test it.
    work->m_bStarting = 1;
    if (const HRESULT hr = LoadSystemTrayTexture(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    AdvSound::CSndManager& sounds = AdvSound::GetSoundManager();
    // The stored state has to be in the manager before RestartAll.
    if (const HRESULT hr = sounds.CopyState(&work->m_storedSounds, nullptr, nullptr); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = sounds.RestartAll(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // Saved while the story ran on the map (a command of its event wrote
    // the save) rather than waiting for it: the script stands at the command
    // that saved. The map comes back waiting for the story and asks for its
    // event, which steps past that command; run on its own, the story would
    // repeat it and reach its wait first, and that request would step past
    // the wait instead. A scene over the map goes on by itself.
    if (work->m_bSlgEventWait == 0 && work->m_bSubAdventure == 0)
        if (const HRESULT hr = SetScenarioHandler(work->m_pScenarioTask, &IdleHandler, nullptr);
            Failed(hr))
            return FatalTask(SRCLOC, hr, nullptr);
    // Names AdvPrepareSlg as the next step, so none is set here. It fails if m_pSlgTask is still
    // set, so any earlier map must be gone by now.
    if (const HRESULT hr = RequestSlg(*work, 0); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return TaskResult::Continue;
}

}  // namespace talvenia::AdvPart
