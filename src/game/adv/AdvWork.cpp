/*
 * Runs a story as one task: it brings up the screen parts, keeps them current while the story
 * plays and takes them down when it hands over to the title or a load. Control moves along a chain
 * of move functions that each install the next: AdvCreateUi, AdvRestoreSound, AdvRestoreScene,
 * AdvStartObject3D, AdvWaitStartFade, then AdvRunning. The steps share the node's
 * CTWork_Adventure, whose slots hold the child tasks. Those children answer through AdvNotify,
 * which tells them apart by slot. On both ways out the scene is torn down before the parent is
 * told.
 */
#include "game/adv/AdvWork.h"

#include "engine/advwindow/AdvWindow.h"
#include "engine/dialog/Dest.h"
#include "engine/effect/Fade.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/AutoSave.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/screenfx/FocusLine.h"
#include "engine/screenfx/ScreenEffects.h"
#include "engine/screens/WaitScreen.h"
#include "engine/sound/SndManager.h"
#include "engine/task/TaskFailure.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/tray/PopupMenu.h"
#include "engine/tray/SystemTray.h"
#include "engine/ui/UIFControl.h"
#include "game/adv/HandOver.h"
#include "game/adv/SubTasks.h"
#include "game/boot/BootInter.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kEffectMovePriority = 10;
constexpr std::uint32_t kTitleFadeMs = 300;
// The largest 32-bit value, so no other draw priority can exceed it.
constexpr std::uint32_t kFadeDrawPriority = 0xFFFFFFFFu;
// Left click, right click, decide, cancel: they cut the fade to the title.
constexpr std::uint32_t kFadeCutMask = 0x183;
// Two cells of 512 per side make a texture side of 1024 with four cells, so six textures would
// give 24 cells.
constexpr std::uint32_t kCellSize = 512;
constexpr std::uint32_t kCellsPerSide = 2;

// AdvFadeOutToTitle switches the root item off and EnterRunning switches it on again. Without a
// root item there is nothing to do.
void SetRootItemEnabled(bool on) {
    if (GsUIF::CItem* item = GsUIF::g_UIControl.GetRootItem())
        item->SetEnable(on);
}

// Takes the slot by reference and empties it, so ending the same slot again does nothing. The
// teardown paths rely on this, as several of them end the same task.
void EndSlot(CTaskInfo*& slot) {
    if (slot != nullptr) {
        EndTask(slot);
        slot = nullptr;
    }
}

}  // namespace

void DeleteMenuTexture(CTWork_Adventure& work) {
    work.m_pMenuTexture.Reset();
    work.m_menuPicture.Term();
}

// Fetches the work for a step of the chain. A failure is raised as fatal under the caller's source
// location, which is why it is passed in; the step then just returns TaskResult::Error.
CTWork_Adventure* StateWork(CTaskInfo* node, const CSourceLocation& where) {
    CTWork_Adventure* work = nullptr;
    if (const HRESULT hr = GetAdventureWork(node, &work); Failed(hr)) {
        (void)FatalHr(where, hr, nullptr);
        return nullptr;
    }
    return work;
}

namespace {

void AutoSaveAtStart() {
    // The box of a failed save is the saver's; the story goes on.
    (void)AutoSaveOrWarn(0);
}

}  // namespace

bool IsFastForwardHeld() {
    return SkipStateHost().IsHeld(input_cmd::kFastForward);
}

namespace {
// Points to the story constructed last, without owning it.
CTWork_Adventure* g_runningStory = nullptr;
// Stands in while no story is registered, so AdvBattleRequest can return a reference at any time.
// What is written here doesn't reach a story that starts later.
SAdvBattleRequest g_noStoryRequest;
}  // namespace

SAdvBattleRequest& AdvBattleRequest() {
    // The reference may point into the running story and dies with it. Fetch it anew instead of
    // keeping it.
    return g_runningStory != nullptr ? g_runningStory->m_battleRequest : g_noStoryRequest;
}

CTWork_Adventure::CTWork_Adventure() {
    g_runningStory = this;
}

CTWork_Adventure::~CTWork_Adventure() {
    // Unregisters just this story. A newer one may have taken the pointer over in its constructor
    // and must keep it.
    if (g_runningStory == this)
        g_runningStory = nullptr;
    RemoveAdvBootHost(this);
    // The child tasks end first, while the work, the image buffer and the picture objects still
    // exist; TearDownScene releases those further down.
    for (CTaskInfo** slot :
         {&m_pVibrateTask, &m_pFlashTask, &m_pSurpriseTask, &m_pShakeTask, &m_pFocusLineTask,
          &m_pSmoothTask, &m_pTransitionTask, &m_pFadeTask, &m_pDestTask, &m_pEsoEffectTask,
          &m_pObject3DTask, &m_pMissionResultTask})
        EndSlot(*slot);
    if (m_pSlgTask != nullptr) {
        DisableTaskDraw(m_pSlgTask);
        EndSlot(m_pSlgTask);
    }
    EndSlot(m_pScenarioTask);
    // The event battle's enemy unit goes with the story that prepared it.
    m_battleRequest.enemyUnit.Release();
    (void)TearDownScene();
    AdvSound::GetSoundManager().DeleteAllPresets();
    AdvSound::GetSoundManager().DeleteAllObjects();
    ReleaseSystemTrayTexture();
}

// Without a scenario task this and ResumeScenario do nothing, so the start-up and the ways out can
// call them unconditionally.
void CTWork_Adventure::PauseScenario() {
    if (m_pScenarioTask != nullptr)
        m_pScenarioTask->Suspend();
}

void CTWork_Adventure::ResumeScenario() {
    if (m_pScenarioTask != nullptr)
        m_pScenarioTask->Resume();
}

// Runs on the ways out and once more in the destructor, so each step added here must bear being
// repeated.
HRESULT CTWork_Adventure::TearDownScene() {
    EndSlot(m_pWaitIconTask);
    EndSlot(m_pTrayTask);
    EndSlot(m_pPopupTask);
    EndSlot(m_pMessageWindow[0]);
    Clear3DAnimation();
    // The object manager isn't part of this work but was given a pointer to m_imageBuffer in
    // BuildObjectScene. Its objects and presets go first and it is detached from the buffer;
    // releasing the buffer earlier would leave the manager using it.
    AdvObject::CManager& objects = AdvObject::GetObjectManager();
    objects.DeleteAllObjects();
    objects.DeleteAllPresets();
    (void)objects.SetImageBuffer(nullptr);
    DeleteMenuTexture(*this);
    m_imageBuffer.Release();
    return S_OK;
}

// Empties the stage for the story to go on: effects, message, 3D object and pictures go, while the
// window, tray, wait icon, object presets and image buffer stay. TearDownScene removes those as
// well.
HRESULT CTWork_Adventure::ClearScene() {
    for (CTaskInfo** slot : {&m_pEsoEffectTask, &m_pFadeTask, &m_pDestTask, &m_pSurpriseTask,
                             &m_pTransitionTask, &m_pFlashTask}) {
        if (*slot != nullptr) {
            FinishTask(*slot);
            *slot = nullptr;
        }
    }
    // These four effects carry a flag that RestartEffects reads when a scene is restored. The flag
    // is cleared even when no task is running, or the effect would come back there.
    const struct {
        CTaskInfo** slot;
        std::uint8_t* flag;
    } effects[] = {{&m_pShakeTask, &m_bShake},
                   {&m_pVibrateTask, &m_bVibrate},
                   {&m_pFocusLineTask, &m_bFocusLine},
                   {&m_pSmoothTask, &m_bSmooth}};
    for (const auto& effect : effects) {
        if (*effect.slot != nullptr) {
            FinishTask(*effect.slot);
            *effect.slot = nullptr;
        }
        *effect.flag = 0;
    }
    if (const HRESULT hr = ClearMessageWindows(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    Close3DObject();
    AdvObject::GetObjectManager().DeleteAllObjects();
    return S_OK;
}

HRESULT CTWork_Adventure::BuildUi(std::uint32_t textureCount) {
    // The steps run in the order listed and stop at the first failure. What was made by then stays
    // in its slots until TearDownScene ends it.
    for (HRESULT (CTWork_Adventure::*step)() :
         {&CTWork_Adventure::CreateTray, &CTWork_Adventure::LoadMenu,
          &CTWork_Adventure::CreateWaitIcon, &CTWork_Adventure::CreateMessageWindows}) {
        if (const HRESULT hr = (this->*step)(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return BuildObjectScene(textureCount);
}

// The order matters: the buffer is set up, the manager gets it, the stored scene is copied in, and
// then the copied objects are restarted. AdvRestoreScene asks for 2 textures in a sub-adventure
// and 6 otherwise.
HRESULT CTWork_Adventure::BuildObjectScene(std::uint32_t textureCount) {
    CGraphics* graphics = &g_Graphics;
    if (const HRESULT hr = m_imageBuffer.Setup(graphics, kCellSize, kCellsPerSide, textureCount);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    AdvObject::CManager& objects = AdvObject::GetObjectManager();
    // This call answers with a bool, so the error code has to be chosen here.
    if (!objects.SetImageBuffer(&m_imageBuffer))
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (const HRESULT hr = objects.CopySceneFrom(&m_storedObjects); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = objects.RestartAllObjects(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::SetUiHidden(bool show) {
    // The index links a part to its entry in m_uiDrawState, so hiding and showing must use the
    // same order.
    CTaskInfo* parts[4] = {m_pMessageWindow[0], m_pTrayTask, m_pWaitIconTask, m_pDestTask};
    if (!show) {
        // False hides and true shows. A second hiding is refused because it would record the parts
        // as undrawn and lose what has to come back.
        if (m_bUiHidden != 0)
            return ReportErrorHr(SRCLOC, E_FAIL);
        PauseScenario();
        (void)SetSystemTrayEnabled(m_pTrayTask, false);
        for (int i = 0; i < 4; ++i) {
            // Remembers which parts were being drawn. With the wait icon off, the states are 1, 1,
            // 0, 1, and showing leaves the icon off.
            m_uiDrawState[i] = parts[i] != nullptr && parts[i]->IsDrawEnabled() ? 1 : 0;
            if (parts[i] != nullptr)
                DisableTaskDraw(parts[i]);
        }
        m_bUiHidden = 1;
        return S_OK;
    }
    if (m_bUiHidden == 0)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Warning, "warning");
    // Brings back the drawing alone: the scenario and the tray's input stay as the hiding left
    // them. The slots are read afresh, so a part ended in between is skipped.
    for (int i = 0; i < 4; ++i)
        if (m_uiDrawState[i] != 0 && parts[i] != nullptr)
            SetTaskVisible(parts[i], true);
    m_bUiHidden = 0;
    return S_OK;
}

HRESULT CTWork_Adventure::ReleaseTextures(bool keep) {
    // After a release with keep set, a call without it is refused here and in RestoreTextures.
    // That way the holder of the kept release is the one who ends it.
    if (m_bTexturesKept != 0 && !keep)
        return ReportErrorHr(SRCLOC, HR_REFUSED);
    if (const HRESULT hr = m_imageBuffer.ReleaseVideoMemory(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (IsTaskAlive(m_pMessageWindow[0])) {
        if (const HRESULT hr = AdvWindow::RequestVideoRelease(m_pMessageWindow[0]); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (IsTaskAlive(m_pTrayTask)) {
        if (const HRESULT hr = SuspendSystemTrayTexture(m_pTrayTask); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (m_pMenuTexture.Get() != nullptr) {
        if (const HRESULT hr = m_pMenuTexture->RequestTemporaryRelease(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (IsTaskAlive(m_pObject3DTask))
        (void)TCtrlChild_AdvWedObject_SurrenderTextures(m_pObject3DTask);  // reports, gives 0
    // The flags are set once the parts have been dealt with. With keep false, AdvRunning sees them
    // and restores the textures at its next turn; with keep true it leaves them released.
    m_bTexturesReleased = 1;
    m_bTexturesKept = keep ? 1 : 0;
    return S_OK;
}

HRESULT CTWork_Adventure::RestoreTextures(bool keep) {
    // Passing keep as true lifts a kept release. Without one, either value is accepted.
    if (m_bTexturesKept != 0 && !keep)
        return ReportErrorHr(SRCLOC, HR_REFUSED);
    if (IsTaskAlive(m_pTrayTask)) {
        if (const HRESULT hr = ResumeSystemTrayTexture(m_pTrayTask); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (IsTaskAlive(m_pMessageWindow[0])) {
        if (const HRESULT hr = AdvWindow::RestoreVideo(m_pMessageWindow[0]); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    // The menu picture is restored just when it was really released, since it may have been loaded
    // after ReleaseTextures ran.
    if (m_pMenuTexture.Get() != nullptr && m_pMenuTexture->IsTemporarilyReleased()) {
        if (const HRESULT hr = m_pMenuTexture->Restore(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (m_imageBuffer.IsSetUp()) {
        if (const HRESULT hr = m_imageBuffer.RestoreVideoMemory(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (IsTaskAlive(m_pObject3DTask))
        (void)TCtrlChild_AdvWedObject_RestoreTextures(m_pObject3DTask);  // reports, gives 0
    // Both flags are cleared together and only after the steps above succeeded; an early return
    // leaves the textures marked as released.
    m_bTexturesReleased = 0;
    m_bTexturesKept = 0;
    return S_OK;
}

HRESULT GetAdventureWork(CTaskInfo* node, CTWork_Adventure** out) {
    return GetTaskWork(node, out);
}

HRESULT GetAdvCommandContext(CTaskInfo* node, SAdvCommandContext* context) {
    CTWork_Scenario* scenario = nullptr;
    if (const HRESULT hr = GetTaskWork(node, &scenario); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (context == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The cast isn't checked, so a scenario that runs story commands must have a CTWork_Adventure
    // as its owner. The context is filled after the last test and stays untouched on failure.
    auto* adventure = reinterpret_cast<CTWork_Adventure*>(scenario->GetOwner());
    if (adventure == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    context->pScenario = scenario;
    context->pParams = &scenario->Params();
    context->pAdventure = adventure;
    return S_OK;
}

HRESULT CreateAdventureTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            CRWFile* file, const SAdvSceneReplayStart* replay) {
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_Adventure> alloc;
    auto* work =
        node ? dynamic_cast<CTWork_Adventure*>(AttachWork(node, &ReleaseWorkCallback, alloc))
             : nullptr;
    // One test covers a missing node and a work that couldn't be attached. The node isn't linked
    // to the parent yet, so it can be released straight away.
    if (node == nullptr || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    // The node is parked on NullMove and linked before Start runs. Start comes last so that a move
    // function it installs isn't overwritten here.
    node->SetMoveFunc(&NullMove, nullptr);
    node->SetDrawFunc(nullptr, nullptr);
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(0);
    LinkTask(parent, node);
    if (const HRESULT hr = work->Start(node, file, replay); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        // The node is already linked to the parent, so on failure it is disabled instead of
        // released, and the caller gets Start's own code.
        DisableTask(node);
        return hr;
    }
    return S_OK;
}

// ---- start-up chain --------------------------------------------------------

TaskResult AdvCreateUi(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Stays set through the whole start-up until EnterRunning clears it.
    work->m_bBusy = 1;
    // The tray's texture is loaded ahead of CreateTray, and the destructor releases it.
    if (const HRESULT hr = LoadSystemTrayTexture(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = work->CreateTray(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = work->LoadMenu(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&AdvRestoreSound, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvRestoreSound(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Puts the stored sound state into the manager. Starting the sounds is left to RestartAll in
    // AdvStartObject3D, when the scene is ready.
    if (const HRESULT hr =
            AdvSound::GetSoundManager().CopyState(&work->m_storedSounds, nullptr, nullptr);
        Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&AdvRestoreScene, nullptr);
    return TaskResult::Continue;
}

namespace {

HRESULT ShowSavedMessage(CTWork_Adventure& work) {
    CTaskInfo* window = work.GetWindow(0);
    CAdvTextInfoPack* pack = AdvWindow::GetInfoPack(window);
    // With no stored lines there is nothing to show, and the window is left unopened.
    if (pack == nullptr || pack->stream.LineCount() == 0)
        return S_OK;
    // The message has to be laid out from its beginning, so the old continuation point is zeroed
    // first and worked out again after ShowStoredMessage.
    pack->continuationParagraph = 0;
    pack->continuationColumn = 0;
    pack->continuationByte = 0;
    if (const HRESULT hr = AdvWindow::ShowStoredMessage(window); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    pack->UpdateContinuation();
    // A restored message appears in full instead of being typed out again.
    if (const HRESULT hr = AdvWindow::ShowAllText(window); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return AdvWindow::Show(window, true);
}

// Starts again the effects whose flags are set, using the parameters and draw priorities kept in
// the work. The first failure ends the pass; effects already started remain in their slots for the
// destructor.
HRESULT RestartEffects(CTWork_Adventure& work, CTaskInfo* node) {
    if (work.m_bVibrate != 0) {
        if (const HRESULT hr =
                TMakeVibrateB(&work.m_pVibrateTask, node, &work.m_vibrateParam, kEffectMovePriority,
                              work.m_nVibrateDrawPriority, true);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (work.m_bShake != 0) {
        if (const HRESULT hr = TMakeShake(&work.m_pShakeTask, node, &work.m_shakeParam,
                                          kEffectMovePriority, work.m_nShakeDrawPriority, true);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (work.m_bFocusLine != 0) {
        if (const HRESULT hr =
                TMakeFocusLine(&work.m_pFocusLineTask, node, 0, &work.m_focusLineParam,
                               kEffectMovePriority, work.m_nFocusLineDrawPriority, true);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (work.m_bSmooth != 0) {
        if (const HRESULT hr = TMakeSmooth(&work.m_pSmoothTask, node, kEffectMovePriority,
                                           work.m_nSmoothDrawPriority, &work.m_smoothParam);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

}  // namespace

TaskResult AdvRestoreScene(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The windows must exist before ShowSavedMessage, which fetches window 0. Pictures, effects
    // and the 3D object follow, and loading the last one is waited for in the next step.
    if (const HRESULT hr = work->CreateWaitIcon(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = work->CreateMessageWindows(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = ShowSavedMessage(*work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = work->BuildObjectScene(work->m_bSubAdventure != 0 ? 2 : 6); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = RestartEffects(*work, node); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (work->m_b3DObject != 0)
        if (const HRESULT hr = work->Restart3DObject(); Failed(hr))
            return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&AdvStartObject3D, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvStartObject3D(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_b3DObject != 0 && IsTaskAlive(work->m_pObject3DTask)) {
        // S_FALSE means the textures are still loading, and the step is run again at the next
        // turn. Other results, failures included, let the start go on, so a broken object can't
        // hold it up for good.
        if (TCtrlChild_AdvWedObject_IsLoading(work->m_pObject3DTask) == S_FALSE)
            return TaskResult::Continue;
        (void)TCtrlChild_AdvWedObject_Show(work->m_pObject3DTask, work->m_b3DVisible != 0);
    }
    if (const HRESULT hr = AdvSound::GetSoundManager().RestartAll(); Failed(hr))
        ReportHResultError(SRCLOC, hr);  // a sound that cannot start stays silent
    (void)CloseWaitScreen(false);
    // The fade is released from its pause just now, after the loading and the closing of the wait
    // screen, so that it plays over a finished scene.
    if (IsTaskAlive(work->m_pFadeTask))
        (void)SetFadePaused(work->m_pFadeTask, 0);
    node->SetMoveFunc(&AdvWaitStartFade, nullptr);
    return TaskResult::Continue;
}

namespace {

// The common end of both start-up paths. The automatic save is made while m_bStarting and m_bBusy
// are still set; the controls are given back last.
TaskResult EnterRunning(CTWork_Adventure& work, CTaskInfo* node) {
    work.ResumeScenario();
    AutoSaveAtStart();
    work.m_bStarting = 0;
    work.m_bBusy = 0;
    SetRootItemEnabled(true);
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

}  // namespace

TaskResult AdvWaitStartFade(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Repeats until neither the loading task nor the fade is active. Just then does the tray take
    // input and the scenario resume.
    if (IsLoadingTaskBusy() || IsFadeTaskRunning(work->m_pFadeTask))
        return TaskResult::Continue;
    EndSlot(work->m_pFadeTask);
    (void)SetSystemTrayEnabled(work->m_pTrayTask, true);
    if (work->m_pTrayTask != nullptr)
        SetTaskVisible(work->m_pTrayTask, true);
    return EnterRunning(*work, node);
}

TaskResult AdvStartDelay(CTaskInfo* node) {
    // Lets one turn pass before AdvResumeAfterStart. This shorter path has no fade to wait for.
    node->SetMoveFunc(&AdvResumeAfterStart, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvResumeAfterStart(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    (void)SetSystemTrayEnabled(work->m_pTrayTask, true);
    return EnterRunning(*work, node);
}

TaskResult AdvRunning(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Undoes a ReleaseTextures call made without keep. A kept release is left alone until it is
    // lifted explicitly.
    if (work->m_bTexturesReleased != 0 && work->m_bTexturesKept == 0) {
        if (const HRESULT hr = work->RestoreTextures(false); Failed(hr))
            return FatalTask(SRCLOC, hr, nullptr);
    }
    // The icon is skipped in one case: m_bSlgRunning is set and this is not a sub-adventure.
    // Otherwise it is recomputed at each turn, so a change of mode shows without a separate call.
    if (work->m_bSlgRunning == 0 || work->m_bSubAdventure != 0) {
        const ISkipStateHost& skip = SkipStateHost();
        if (const HRESULT hr =
                work->RefreshWaitIcon(skip.GetAutoMode(), skip.GetSkipMode(), IsFastForwardHeld());
            Failed(hr))
            return FatalTask(SRCLOC, hr, nullptr);
    }
    return TaskResult::Continue;
}

// ---- the ways out ----------------------------------------------------------

void CTWork_Adventure::RequestTitle() {
    // Just installs the first step. The taking down happens in the node's own turns, not inside
    // the caller, which may be a part that is about to be ended.
    BusyWith(&AdvBeginToTitle);
}

void CTWork_Adventure::BusyWith(TaskFunc step) {
    m_bBusy = 1;
    if (m_pTask != nullptr)
        m_pTask->SetMoveFunc(step, nullptr);
}

TaskResult AdvBeginToTitle(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The scenario and the tray are stopped before the fade starts, so the story can't move on
    // beneath it.
    work->PauseScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, false);
    node->SetMoveFunc(&AdvFadeOutToTitle, nullptr);
    return TaskResult::Continue;
}

std::uint32_t HandOverFadeTime() {
    // 300 ms, or 0 when interface animation is off or fast-forward is held.
    return g_SystemInf.IsUiAnimation() && !IsFastForwardHeld() ? kTitleFadeMs : 0;
}

TaskResult AdvFadeOutToTitle(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Keeps the controls from being used while the screen fades out.
    SetRootItemEnabled(false);
    if (const HRESULT hr = CreateFadeTask(&work->m_pFadeTask, node, HandOverFadeTime(), 0, 0, 0, 0,
                                          kFadeDrawPriority);
        Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&AdvEndToTitle, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvEndToTitle(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Held fast-forward or a fresh press of a button in kFadeCutMask ends the fade early.
    if (IsTaskAlive(work->m_pFadeTask) &&
        (IsFastForwardHeld() || SkipStateHost().IsPressed(kFadeCutMask)))
        EndSlot(work->m_pFadeTask);
    // The step repeats while the fade runs, so the scene isn't taken apart in plain view.
    if (IsFadeTaskRunning(work->m_pFadeTask))
        return TaskResult::Continue;
    EndSlot(work->m_pFadeTask);
    (void)work->TearDownScene();
    (void)work->m_storedObjects.ResetStoredObjectScene();
    if (work->m_pSlgTask != nullptr) {
        DisableTaskDraw(work->m_pSlgTask);
        EndSlot(work->m_pSlgTask);
    }
    EndSlot(work->m_pDestTask);
    EndSlot(work->m_pTrayTask);
    // Kind 1 with value 0 tells the parent that the story ended for the title; AdvEndToLoad sends
    // kind 0 with the menu result instead. The node is used after the call, so the parent must not
    // free it inside the notification.
    TaskReport report{node, 1, 0};
    (void)node->NotifyParent(TaskMessage::ChildReport, &report);
    // Parks the node so that the report is sent once.
    node->SetMoveFunc(&NullMove, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvEndToLoad(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Unlike the way to the title, holding an advance button is enough here; no fresh press is
    // needed.
    if (IsFastForwardHeld() || SkipStateHost().IsHeld(input_cmd::kAdvanceMask))
        EndSlot(work->m_pFadeTask);
    if (IsFadeTaskRunning(work->m_pFadeTask))
        return TaskResult::Continue;
    (void)work->TearDownScene();
    TaskReport report{node, 0, static_cast<std::uintptr_t>(work->m_nMenuResult)};
    (void)node->NotifyParent(TaskMessage::ChildReport, &report);
    // The work is still needed after the report, so the parent may end this story later but not
    // during the notification.
    work->PauseScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, false);
    node->SetMoveFunc(&NullMove, nullptr);
    return TaskResult::Continue;
}

// ---- notifications ---------------------------------------------------------

HRESULT AdvNotify(CTaskInfo* node, std::uint32_t code, void* argument) {
    CTWork_Adventure* work = nullptr;
    if (const HRESULT hr = GetAdventureWork(node, &work); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (code == TaskMessage::SettingsApplied) {
        work->OnDeviceNotify();
        return S_OK;
    }
    // Codes other than the two handled here are accepted without effect.
    if (code != TaskMessage::ChildReport)
        return S_OK;
    auto* report = static_cast<TaskReport*>(argument);
    if (report == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    // Must come before the slot comparisons: an empty slot is null too, so a report without a
    // sender would match the first empty one.
    if (report->sender == nullptr)
        return S_OK;
    if (report->sender == work->m_pSlgTask)
        return OnSlgReport(*work, node, argument);
    if (report->sender == work->m_pTrayTask)
        return MakeHResult(static_cast<std::uint32_t>(work->OnTrayNotify(report)));
    if (report->sender == work->m_pDestTask) {
        // The destination task asks which tray item lies at the edge, and the answer is written
        // into its own record. That record is read both as a TaskReport and as an
        // SDestFocusRequest, so its start must match TaskReport.
        if (report->kind == 0 && report->value != 0 && work->m_pTrayTask != nullptr) {
            static_cast<SDestFocusRequest*>(argument)->answer =
                GetSystemTrayEdgeItem(work->m_pTrayTask, true);
        }
        return S_OK;
    }
    if (report->sender == work->m_pPopupTask) {
        if (report->kind == GsMenu::kPopupClosed) {
            // The slot is emptied without EndTask, so a later teardown won't touch the closed
            // popup. The choice is kept in m_nMenuResult and acted on by AdvMenuCommand at the
            // node's next turn, not inside the popup's notification.
            work->m_pPopupTask = nullptr;
            work->m_nMenuResult = static_cast<std::int32_t>(report->value);
            node->SetMoveFunc(&AdvMenuCommand, nullptr);
        }
        return S_OK;
    }
    return S_OK;
}

}  // namespace talvenia::AdvPart
