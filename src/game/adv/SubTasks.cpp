#include "game/adv/SubTasks.h"

#include "engine/effect/Fade.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/CommandSupport.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kSubScreenFadeMs = 200;
constexpr std::uint32_t kFadeDrawPriority = 0xFFFFFFFFu;

IExclScreens* g_screens = nullptr;

std::uint32_t SubScreenFadeTime() {
    return !g_SystemInf.IsUiAnimation() || IsFastForwardHeld() ? 0 : kSubScreenFadeMs;
}

TaskResult AdvStatusInterMove(CTaskInfo* node);

TaskResult AdvStatusInterWait(CTaskInfo* node) {
    CTWork_AdvStatusInter* work = nullptr;
    if (Failed(GetTaskWork(node, &work)))
        return TaskResult::Error;
    if (work->child != nullptr && IsTaskAlive(work->child))
        return TaskResult::Continue;
    (void)node->Disable();  // ends the pushed root: the story is current again
    return TaskResult::Continue;
}

TaskResult AdvStatusInterMove(CTaskInfo* node) {
    CTWork_AdvStatusInter* work = nullptr;
    if (Failed(GetTaskWork(node, &work)))
        return TaskResult::Error;
    // Without the screens (a program part that does not host them) nothing
    // opens and the story goes on.
    const HRESULT hr =
        g_screens != nullptr ? g_screens->Open(node, work->request, &work->child) : E_NOTIMPL;
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        (void)node->Disable();
        return TaskResult::Continue;
    }
    node->SetMoveFunc(&AdvStatusInterWait, nullptr);
    return AdvStatusInterWait(node);
}

HRESULT MakeStatusInter(const SExclScreenRequest& request) {
    if (GetPendingRootTask() != nullptr)
        return ReportHr(HR_BUSY, SRCLOC, ReportLevel::Error, "error");
    CTaskInfo* node = CreateTask(nullptr, "");
    CTaskWorkAlloc<CTWork_AdvStatusInter> alloc;
    auto* work =
        node != nullptr
            ? dynamic_cast<CTWork_AdvStatusInter*>(AttachWork(node, &ReleaseWorkCallback, alloc))
            : nullptr;
    if (node == nullptr || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    work->request = request;
    node->SetMoveFunc(&AdvStatusInterMove, nullptr);
    node->SetDrawFunc(&NullDraw, nullptr);
    (void)node->Enable();  // not linked: no parent to answer
    DisableTaskDraw(node);
    (void)RequestRootTask(node);  // nothing is pending: checked above
    return S_OK;
}

// The wait of 196 and 197: the story is busy until the screens have closed.
HRESULT WaitAdvIdle(CTaskInfo* node, std::uint8_t* proceed, bool next) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    if (context.pAdventure->m_bBusy != 0)
        return S_OK;
    if (const HRESULT hr = StepPastFrom(node, 0); Failed(hr))
        return hr;
    *proceed = next ? 1 : 0;
    return S_OK;
}

HRESULT CmdOpenCharaStatus(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SetSkipFlag(false);
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    CParamCtrl3 params(context.pParams);
    if (const HRESULT hr = ReadParams(params, 1); Failed(hr))
        return hr;
    if (const HRESULT hr =
            RequestAdvSubScreen(*context.pAdventure, kSubScreenChara, params.GetValue(0));
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    context.pScenario->SetHandler(&WaitAdvIdleForChara, nullptr);
    return S_OK;
}

HRESULT CmdOpenPartyStatus(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SetSkipFlag(false);
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    if (const HRESULT hr = RequestAdvSubScreen(*context.pAdventure, kSubScreenAll, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The player side's units get their IP reset here once the strategy
    // model is built; until then the party is empty.
    context.pScenario->SetHandler(&WaitAdvIdleForParty, nullptr);
    return S_OK;
}

}  // namespace

void SetExclScreens(IExclScreens* screens) {
    g_screens = screens;
}

HRESULT TMakeAdvStatusChara(std::int32_t chara, std::uint32_t flags) {
    return MakeStatusInter({kSubScreenChara, chara, flags});
}

HRESULT TMakeAdvStatusAll() {
    return MakeStatusInter({kSubScreenAll, 0, 0});
}

HRESULT TMakeAdvStatusPlace(std::int32_t place) {
    if (place == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return MakeStatusInter({kSubScreenPlace, place, 0});
}

HRESULT RequestAdvSubScreen(CTWork_Adventure& work, std::uint32_t kind, std::int32_t param) {
    if (work.m_pTask == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    work.m_nSubScreenKind = kind;
    work.m_nSubScreenParam = param;
    work.m_bBusy = 1;
    work.m_pTask->SetMoveFunc(&AdvBeginSubScreen, nullptr);
    return S_OK;
}

TaskResult AdvBeginSubScreen(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    work->PauseScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, false);  // 1 only for no tray
    if (const HRESULT hr = CreateFadeTask(&work->m_pFadeTask, node, SubScreenFadeTime(), 0, 0, 0, 0,
                                          kFadeDrawPriority);
        Failed(hr))
        return Fatal(SRCLOC, hr);
    node->SetMoveFunc(&AdvOpenSubScreen, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvOpenSubScreen(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (IsFadeTaskRunning(work->m_pFadeTask))
        return TaskResult::Continue;
    if (const HRESULT hr = work->ClearWindowMessages(-1); Failed(hr))
        return Fatal(SRCLOC, hr);
    HRESULT hr = E_FAIL;
    switch (work->m_nSubScreenKind) {
        case kSubScreenChara:
            hr = TMakeAdvStatusChara(work->m_nSubScreenParam, 1);
            break;
        case kSubScreenAll:
            hr = TMakeAdvStatusAll();
            break;
        case kSubScreenPlace:
            hr = TMakeAdvStatusPlace(work->m_nSubScreenParam);
            break;
        default:
            break;
    }
    if (Failed(hr))
        return Fatal(SRCLOC, hr);
    if (const HRESULT released = work->ReleaseTextures(false); Failed(released))
        return Fatal(SRCLOC, released);
    node->SetMoveFunc(&AdvReturnFromSubScreen, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvReturnFromSubScreen(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_bTexturesReleased != 0)
        if (const HRESULT hr = work->RestoreTextures(false); Failed(hr))
            return Fatal(SRCLOC, hr);
    if (work->m_pFadeTask != nullptr) {
        EndTask(work->m_pFadeTask);
        work->m_pFadeTask = nullptr;
    }
    if (const HRESULT hr = CreateFadeTask(&work->m_pFadeTask, node, SubScreenFadeTime(), 0, 1, 0, 0,
                                          kFadeDrawPriority);
        Failed(hr))
        return Fatal(SRCLOC, hr);
    node->SetMoveFunc(&AdvWaitReturnFade, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvWaitReturnFade(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (IsFadeTaskRunning(work->m_pFadeTask))
        return TaskResult::Continue;
    if (work->m_pFadeTask != nullptr) {
        EndTask(work->m_pFadeTask);
        work->m_pFadeTask = nullptr;
    }
    work->ResumeScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, true);
    work->m_bBusy = 0;
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

HRESULT WaitAdvIdleForChara(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return WaitAdvIdle(node, proceed, true);
}

HRESULT WaitAdvIdleForParty(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return WaitAdvIdle(node, proceed, true);
}

HRESULT WaitAdvIdleThenStop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return WaitAdvIdle(node, proceed, false);
}

HRESULT RegisterSubTaskCommands() {
    static constexpr SCommandEntry kCommands[] = {
        {196, &CmdOpenPartyStatus},
        {197, &CmdOpenCharaStatus},
    };
    return RegisterCommandList(kCommands);
}

}  // namespace talvenia::AdvPart
