// The main task's hand-overs: its questions, the system menu's commands,
// the save, load and title requests to the story and the tutorial events.
#include "game/adv/AdvScreens.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SndManager.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "game/adv/HandOver.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgSlots.h"
#include "game/slg/main/SlgWindows.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgTutorial.h"
#include "game/title/TitlePartMenu.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::TaskAppHooks;
using engine::TaskMessage;

namespace {

constexpr std::uint32_t kDialogMovePriority = 7504;
constexpr std::uint32_t kDialogDrawPriority = 7514;
constexpr std::uint32_t kConfirmTitle = 7;
// Both flags are bits of SLGCtrl().controlFlags. RunTutorialEvent sets one, TutorialEventWait
// clears it, and SlgScriptWait reads them to find the matching wait step.
constexpr std::uint32_t kMissionInfoFlag = 0x20000;
constexpr std::uint32_t kTutorialFlag = 0x10000;

// Goes back to the step that was left for a question, screen or event. The return step has to be
// popped before the pair is cleared, or it would be lost; without one the task waits for events.
TaskResult Resume(CTaskInfo* node, CWork_SlgMain& work) {
    const engine::TaskFunc back = work.PopReturnProc();
    work.SetReturnProcs(nullptr, nullptr);
    node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_EventWait, nullptr);
    return TaskResult::Continue;
}

bool PlayAllPending() {
    return AdvSound::GetSoundManager().PlayAllPending();
}

// The record lives on this stack frame and carries the two text pointers as they are, so the
// parent has to take what it needs during the call.
HRESULT NotifyStory(CTaskInfo* node, std::uint32_t kind, std::uintptr_t value, const char* a,
                    const char* b) {
    AdvPart::SSlgEventReport record{{node, kind, value}, a, b};
    return node->NotifyParent(TaskMessage::ChildReport, &record);
}

// Makes way for a full screen over the map. m_bScreenOpen is set after the release has succeeded,
// and Recover clears it after the way back has succeeded, so a failure on either side leaves it as
// it was.
TaskResult Surrender(CWork_SlgMain& work) {
    if (const HRESULT hr = SLGSurrenderOrderRelease(work); Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("SLGSurrenderOrderRelease() の実行に失敗"));
    lib::TheFrameTimer().SetStarted();
    work.m_bScreenOpen = 1;
    return TaskResult::Continue;
}

TaskResult Recover(CWork_SlgMain& work) {
    lib::TheFrameTimer().SetStarted();
    if (const HRESULT hr = SLGSurrenderRelease_Recover(work, false); Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("SLGSurrenderRelease_Recover() の実行に失敗"));
    work.m_bScreenOpen = 0;
    return TaskResult::Continue;
}

// Asks the story for the title and then parks the task. The return steps are dropped because the
// map isn't meant to go on from here.
TaskResult TitleStep(CTaskInfo* node, CWork_SlgMain& work) {
    lib::TheFrameTimer().SetStarted();
    (void)NotifyStory(node, AdvPart::kSlgReportTitle, 0, nullptr, nullptr);
    work.SetReturnProcs(nullptr, nullptr);
    node->SetMoveFunc(&TMvSlgMain_Idle, nullptr);
    return TaskResult::Continue;
}

// A retry is a load of the fixed slot kRetrySaveSlot, with the same ending as
// TMvSlgMain_LoadReturn: idle once the request is accepted, a fatal report if it is not.
TaskResult RetryStep(CTaskInfo* node, CWork_SlgMain& work) {
    if (const HRESULT hr = mcrSLGSaveDataLoad(node, kRetrySaveSlot); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error,
               text::Cp932("mcrSLGSaveDataLoad( 0x%08X, %d) の実行に失敗"),
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(node)),
               static_cast<int>(kRetrySaveSlot));
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    work.SetReturnProcs(nullptr, nullptr);
    node->SetMoveFunc(&TMvSlgMain_Idle, nullptr);
    return TaskResult::Continue;
}

// Until the dialog has gone; then the positive answer's step or back.
template <TaskResult (*Step)(CTaskInfo*, CWork_SlgMain&)>
TaskResult DialogWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // An empty slot is the sign that the dialog has closed; the answer isn't looked at before
    // that.
    if (GetChildTask(slot::kDialog) != nullptr)
        return TaskResult::Continue;
    // MakeDialog starts the answer at 0, so a dialog that closes without writing one counts as a
    // refusal.
    if (work->m_nDialogAnswer > 0)
        return Step(node, *work);
    return Resume(node, *work);
}

// The event of a tutorial or of the mission information, with its flag.
template <std::uint32_t Flag>
TaskResult TutorialEventWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // RunTutorialEvent set this to 1, and the step holds until it is back at 0.
    if (work->m_bEventRunning != 0)
        return TaskResult::Continue;
    // Clears this event's own bit alone. From here SlgScriptWait no longer leads back to this
    // step.
    SLGCtrl().controlFlags &= ~Flag;
    if (const HRESULT hr = SLGRecoverInfoPanels(node, true, true); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGRecoverInfoPanels() の実行に失敗。"));
    return Resume(node, *work);
}

// Marks the event in the control flags, puts the panels away and sends the script to the story.
// TutorialEventWait with the same Flag undoes the first two, so both must be used with one value.
template <std::uint32_t Flag>
TaskResult RunTutorialEvent(CTaskInfo* node, CWork_SlgMain& work, const STutorialEntry& entry) {
    SLGCtrl().controlFlags |= Flag;
    if (const HRESULT hr = SLGElaceInfoPanels(node, true, true); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGElaceInfoPanels() の実行に失敗。"));
    // Set before the report goes out. Set after it, a 0 written while the parent handles the
    // report would be overwritten, and the wait would not end.
    work.m_bEventRunning = 1;
    if (const HRESULT hr = SLGRunEventScript(node, entry.text[0].c_str(), entry.text[1].c_str());
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("イベントの実行に失敗しました。"));
    node->SetMoveFunc(&TutorialEventWait<Flag>, nullptr);
    return TaskResult::Continue;
}

TaskResult BriefingWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (GetChildTask(slot::kBriefing) != nullptr)
        return TaskResult::Continue;
    // Tutorials are numbered from 1 and the window's lines from 0: the third line gives result 2
    // and tutorial 3, while a result of -1 gives 0 and goes back to the map. Read before Clear,
    // which empties the list it belongs to.
    const std::int32_t index = work->m_briefing.m_nResult + 1;
    work->m_briefing.Clear();
    if (index <= 0)
        return Resume(node, *work);
    const STutorialEntry* entry = SLGTutorial().GetTutorial(index);
    if (entry == nullptr) {
        Report(E_FAIL, SRCLOC, ReportLevel::Error,
               text::Cp932("指定されたチュートリアルは存在していません。 [ index : %d ]"),
               static_cast<int>(index));
        return TaskResult::Error;
    }
    return RunTutorialEvent<kTutorialFlag>(node, *work, *entry);
}

}  // namespace

// The two tutorial waits are local to these sources, so other code can't compare against them and
// has to ask here. A new script wait step must be added to this test and to SlgScriptWait.
bool IsSlgScriptWait(engine::TaskFunc proc) {
    return proc == &TMvSlgMain_EventWait || proc == &TutorialEventWait<kTutorialFlag> ||
           proc == &TutorialEventWait<kMissionInfoFlag>;
}

// Finds the wait step from the control flags alone, without any stored function pointer. If both
// bits were set, the tutorial's would win.
engine::TaskFunc SlgScriptWait() {
    const std::uint32_t flags = SLGCtrl().controlFlags;
    if ((flags & kTutorialFlag) != 0)
        return &TutorialEventWait<kTutorialFlag>;
    if ((flags & kMissionInfoFlag) != 0)
        return &TutorialEventWait<kMissionInfoFlag>;
    return &TMvSlgMain_EventWait;
}

// ---- questions --------------------------------------------------------------------

HRESULT CWork_SlgMain::MakeDialog(std::uint8_t flag, const char* text, const char* yes,
                                  const char* no, std::uint32_t style, std::uint32_t confirmation) {
    if (m_pNode == nullptr)
        return E_FAIL;
    // A question the player has switched off counts as answered with yes: the answer becomes 1, no
    // dialog is made, and S_FALSE tells the caller that there is nothing to wait for.
    if (!g_SystemInf.IsConfirm(confirmation)) {
        m_nDialogAnswer = 1;
        return S_FALSE;
    }
    // The dialog gets the addresses of the flag and the answer and writes to them after this call,
    // which is why they are members and not locals. The answer is reset so that an earlier yes
    // can't be taken for a new one.
    m_cDialogFlag = static_cast<char>(flag);
    m_nDialogAnswer = 0;
    return engine::CreateQueryDialogEs(&SlgChildSlots()[slot::kDialog], m_pNode, 0,
                                       kDialogDrawPriority, &m_nDialogAnswer, &m_cDialogFlag, text,
                                       yes, no, style, confirmation);
}

// Shares the dialog slot with MakeDialog but has no answer, and leaves m_nDialogAnswer alone.
HRESULT CWork_SlgMain::MakeMessageDialog(std::uint8_t flag, const char* text, std::uint32_t value,
                                         std::uint32_t confirmation) {
    if (m_pNode == nullptr)
        return E_FAIL;
    m_cDialogFlag = static_cast<char>(flag);
    const HRESULT hr = engine::CreateMessageDialogEs(&SlgChildSlots()[slot::kDialog], m_pNode,
                                                     kDialogMovePriority, kDialogDrawPriority,
                                                     &m_cDialogFlag, text, confirmation, 2, value);
    // Other success codes are folded into S_OK, so S_FALSE keeps its one meaning of a skipped
    // question in MakeDialog.
    return Failed(hr) ? hr : S_OK;
}

// ---- requests to the story ------------------------------------------------------------

HRESULT mcrSLGSaveDataLoad(CTaskInfo* node, std::int32_t slot) {
    if (GetSlgMainWork(node) == nullptr)
        return E_FAIL;
    // Passes on the request and loads nothing itself. Both callers in these sources go to
    // TMvSlgMain_Idle after it succeeds.
    return NotifyStory(node, AdvPart::kSlgReportLoad, static_cast<std::uintptr_t>(slot), nullptr,
                       nullptr);
}

HRESULT SLGRunEventScript(CTaskInfo* node, const char* scene, const char* scenario) {
    if (GetSlgMainWork(node) == nullptr)
        return E_FAIL;
    return NotifyStory(node, AdvPart::kSlgReportEvent, 0, scene, scenario);
}

// Keeps the task alive without doing anything. It sets no next step, so the task leaves it when
// something outside changes the step or ends the task.
TaskResult TMvSlgMain_Idle(CTaskInfo*) {
    return TaskResult::Continue;
}

// ---- the system menu ----------------------------------------------------------------

TaskResult TMvSlgMain_SystemMenu(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Cleared first, so that a menu closed without a choice doesn't repeat the last command.
    work->m_nMenuCommand = 0;
    if (const HRESULT hr = TMakeSlgMainMenu(node, &SlgChildSlots()[slot::kMenu]); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeSlgMainMenu() の実行に失敗。"));
    // The second function is the step to run after the wait: once the menu has gone, the dispatch
    // reads the command left in m_nMenuCommand.
    node->SetMoveFunc(&TMvSlgMain_WaitChild, &TMvSlgMain_SystemMenuDispatch);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_SystemMenuDispatch(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = SLGSystemMenuCommand(node, work->m_nMenuCommand); Failed(hr))
        return TaskResult::Error;
    return TaskResult::Continue;
}

// Carries out one command of the menu. The step to go back to is both set on the node and stored
// as the return step; commands that open something then replace the node's step and leave the
// stored one for Resume, while those finished at once clear the stored one and simply go on.
HRESULT SLGSystemMenuCommand(CTaskInfo* node, std::uint32_t command) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    engine::TaskFunc next = work->PopReturnProc();
    // Without a stored return step the node's present one serves, so next has a value to go back
    // to in either case.
    if (next == nullptr)
        next = node->GetMoveFunc();
    node->SetMoveFunc(next, nullptr);
    work->SetReturnProcs(next, nullptr);
    using namespace menu_cmd;
    switch (command) {
        case kSave:
            lib::TheFrameTimer().SetStarted();
            node->SetMoveFunc(&TMvSlgMain_SaveMode, nullptr);
            break;
        case kLoad:
            lib::TheFrameTimer().SetStarted();
            node->SetMoveFunc(&TMvSlgMain_LoadMode, nullptr);
            break;
        case kMusic:
        case kSoundEffects:
        case kVoices:
        case kSystemSounds:
            // The switch is chosen by its distance from kMusic, which itself gives 0. The four
            // constants must therefore keep their order and follow one another without a gap.
            FlipSoundSwitch(static_cast<std::int32_t>(command - kMusic), &PlayAllPending);
            work->SetReturnProcs(nullptr, nullptr);
            break;
        case kConfig:
            lib::TheFrameTimer().SetStarted();
            node->SetMoveFunc(&TMvSlgMain_ConfigMode, nullptr);
            break;
        case kTitle:
            node->SetMoveFunc(&TMvSlgMain_TitleQuestion, nullptr);
            break;
        case kScreenMode:
            PostScreenModeSwitch();
            work->SetReturnProcs(nullptr, nullptr);
            break;
        case kRetry:
            node->SetMoveFunc(&TMvSlgMain_RetryQuestion, nullptr);
            break;
        case kMissionInfo:
            // With no mission information set, the command has no effect beyond the step chosen
            // above.
            if (!SLGTutorial().IsMissionInfoSet())
                return S_OK;
            work->m_bCameraChanged = 0;
            // The event runner speaks in task results and this function in HRESULT, so everything
            // but Continue becomes E_FAIL, which the dispatch turns back into an error.
            return RunTutorialEvent<kMissionInfoFlag>(
                       node, *work, SLGTutorial().GetMissionInfo()) == TaskResult::Continue
                       ? S_OK
                       : E_FAIL;
        case kTutorials:
            node->SetMoveFunc(&TMvSlgMain_Tutorials, nullptr);
            break;
        // Also the way for a menu that left no command: the map goes on where it was.
        default:
            work->SetReturnProcs(nullptr, nullptr);
            break;
    }
    return S_OK;
}

// ---- screens over the map -----------------------------------------------------------------

TaskResult TMvSlgMain_SaveMode(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The map has to give way before the screen is made; if that fails, no screen is opened.
    if (const TaskResult r = Surrender(*work); r != TaskResult::Continue)
        return r;
    if (const HRESULT hr = AdvPart::AdvScreens().MakeSaveInter(work->m_bChosenByInput != 0, 1);
        Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("TMakeSaveInter() の実行に失敗"));
    node->SetMoveFunc(&TMvSlgMain_SaveReturn, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_SaveReturn(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The map is restored first, since the step that Resume goes back to draws on it again.
    if (const TaskResult r = Recover(*work); r != TaskResult::Continue)
        return r;
    return Resume(node, *work);
}

TaskResult TMvSlgMain_LoadMode(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const TaskResult r = Surrender(*work); r != TaskResult::Continue)
        return r;
    // Preset to -1, so that a screen left without a choice reads as no load. The screen gets the
    // member's address, because it fills it in after this step has returned.
    work->m_nLoadSlot = -1;
    if (const HRESULT hr =
            AdvPart::AdvScreens().MakeLoadInter(&work->m_nLoadSlot, work->m_bChosenByInput != 0);
        Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("TMakeLoadInter() の実行に失敗"));
    node->SetMoveFunc(&TMvSlgMain_LoadReturn, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_LoadReturn(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Done whether or not a slot was chosen: with a load to follow, the map still stands until the
    // story acts on the request.
    if (const TaskResult r = Recover(*work); r != TaskResult::Continue)
        return r;
    // A screen left without loading gives -1 (0 would be a new game, which
    // the map has no use for).
    if (work->m_nLoadSlot <= 0)
        return Resume(node, *work);
    if (const HRESULT hr = mcrSLGSaveDataLoad(node, work->m_nLoadSlot); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error,
               text::Cp932("mcrSLGSaveDataLoad( 0x%08X, %d) の実行に失敗"),
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(node)),
               static_cast<int>(work->m_nLoadSlot));
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    work->SetReturnProcs(nullptr, nullptr);
    node->SetMoveFunc(&TMvSlgMain_Idle, nullptr);
    return TaskResult::Continue;
}

// ---- questions of the system menu -----------------------------------------------------------

TaskResult TMvSlgMain_TitleQuestion(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const std::uint32_t style = g_SystemInf.GetAutoSelectDefault() ? 289 : 257;
    const HRESULT hr =
        work->MakeDialog(0, text::Cp932("タイトルへ戻ります。よろしいですか？"),
                         text::Cp932("はい"), text::Cp932("キャンセル"), style, kConfirmTitle);
    if (Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CWork_SlgMain::MakeDialog() の実行に失敗。"));
    // With the question switched off there is no dialog to wait for, so the step for yes runs at
    // once.
    if (hr == S_FALSE)
        return TitleStep(node, *work);
    node->SetMoveFunc(&DialogWait<&TitleStep>, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_RetryQuestion(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const HRESULT hr =
        work->MakeDialog(0, text::Cp932("リトライを実行します。よろしいですか？"),
                         text::Cp932("はい"), text::Cp932("いいえ"), 769, kConfirmAlways);
    if (Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CWork_SlgMain::MakeDialog() の実行に失敗。"));
    // S_FALSE needs no branch of its own here: DialogWait would find the slot empty and the answer
    // at 1, and go on to RetryStep.
    node->SetMoveFunc(&DialogWait<&RetryStep>, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_Tutorials(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CBriefingDataList& list = work->m_briefing;
    // The list is a member used again at each opening, so lines from the last time must go first.
    list.Clear();
    const CSLGTutorial& tutorials = SLGTutorial();
    // Lines are pushed in the order of the tutorials with none left out, because BriefingWait gets
    // the tutorial from the line's position. That is why a failed push ends the task: skipping
    // tutorial 2 would make the second line start tutorial 2 under the title of 3.
    for (int i = 1; i <= tutorials.CountTutorials(); ++i) {
        const STutorialEntry* entry = tutorials.GetTutorial(i);
        if (const HRESULT hr = list.Push(entry->text[2].c_str()); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   text::Cp932("CBriefingDataList::Push() の実行に失敗。\nTitle - %s\n"
                               "Scenario - %s\nScene - %s\n"),
                   entry->text[2].c_str(), entry->text[1].c_str(), entry->text[0].c_str());
            return TaskResult::Error;
        }
    }
    // The window works on the list in the task's own work data and leaves its result there, so the
    // list must not be cleared while the window is open.
    if (const HRESULT hr = TMakeBriefingWindow(&SlgChildSlots()[slot::kBriefing], node, &list, 159,
                                               100, 7404, 7414);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeBriefingWindow() の実行に失敗。"));
    node->SetMoveFunc(&BriefingWait, nullptr);
    return TaskResult::Continue;
}

// Brings the compass in line with the settings from whatever state it is in, so it can be called
// after each change. Switched off, it is ended if there is one; switched on, it is made if missing
// and then shown or hidden.
HRESULT SLGApplyCompassSetting(CTaskInfo* node) {
    ISlgDisplays& displays = SlgDisplays();
    if (!g_SystemInf.GetSlgShowAzimuth()) {
        if (GetChildTask(slot::kCompass) == nullptr)
            return S_OK;
        const HRESULT hr = displays.KillCompass();
        if (Failed(hr))
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("TCtrlChild_Azimuth_Kill() の実行に失敗。"));
        return hr;
    }
    if (GetChildTask(slot::kCompass) == nullptr) {
        if (const HRESULT hr = displays.MakeCompass(node); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("TMakeAzimuth() の実行に失敗。"));
            return hr;
        }
    }
    // A compass set to appear only on a turn starts hidden, also when it was on view before the
    // setting changed; ShowCompass brings it up later.
    return g_SystemInf.GetSlgAzimuthOnlyRotated() ? displays.HideCompass() : displays.ShowCompass();
}

}  // namespace talvenia::game::slg
