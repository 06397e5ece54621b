/*
 * Takes the story from a script command into a full-screen sub-task and back. A status screen
 * command files a kind and a number on the adventure work and hands the script to a wait handler;
 * the story's own move functions then fade out, push a new root task, and on return restore the
 * textures and fade in. Battles and the party window run as pushed roots too, and answer through
 * the script variable rv. m_bBusy ties both sides together: the wait handler lets the script go on
 * only once it is zero.
 */
#include "game/adv/SubTasks.h"

#include <cstdarg>

#include "engine/effect/Fade.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/HandOver.h"
#include "game/adv/StoryScreens.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/logic/StoryBattle.h"
#include "game/battle/logic/VirtualBattle.h"
#include "game/screens/ExclScreenManager.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "game/slg/windows/PartyRoleRequest.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kSubScreenFadeMs = 200;
constexpr std::uint32_t kFadeDrawPriority = 0xFFFFFFFFu;
// The party window's status screens: a slower fade, below the story's own.
constexpr std::uint32_t kPartyStatusFadeMs = 800;
constexpr std::uint32_t kPartyStatusFadeDrawPriority = 0xFE000008u;

// Null means that StoryScreens() is used; AdvStatusInterMove chooses when it opens the screens,
// not when the request is made.
IExclScreens* g_screens = nullptr;

// The party choice that command 292 filed opens the party information
// window; a request without one opens nothing and answers its own count.
class CPartyInfoWindow final : public IAdvPartyInfo {
public:
    // S_FALSE is not a failure, so TMvBattleOnAdv_First still moves on to
    // BattleOnAdv_WaitPartyInfo. That state finds no child to wait for and works out its answer
    // from the request's own count and mask.
    HRESULT Open(CTaskInfo* parent, const SAdvBattleRequest& request, CTaskInfo** child) override {
        *child = nullptr;
        auto* choice = dynamic_cast<game::slg::CLumoPartyRoleInf*>(request.params);
        if (choice == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return S_FALSE;
        }
        return game::slg::TMakePartyInfoWnd(child, parent, &choice->param, nullptr);
    }
};

CPartyInfoWindow g_partyInfoWindow;
IAdvPartyInfo* g_partyInfo = &g_partyInfoWindow;

// The battle commands' way into the story: the request is filed, the story
// fades into the battle's sub-task, and the script waits until it is back.
class CStoryBattleHost final : public game::battle::IStoryBattleHost {
public:
    HRESULT RequestBattle(CTaskInfo* node, CTWork_Scenario*,
                          game::battle::CBattleCommandWork* work) override {
        SAdvCommandContext context;
        if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // The event battle's enemy unit stays for the commands that follow.
        context.pAdventure->m_battleRequest.mode = work->mode;
        // Only the pointer is filed. The command's work has to stay alive until the battle
        // sub-task has ended, because that sub-task reads its parameters through it.
        context.pAdventure->m_battleRequest.params = work;
        if (const HRESULT hr = AdvPart::RequestBattle(*context.pAdventure); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Set only after the request went through; a failed request leaves the script's handler as
        // it was.
        context.pScenario->SetHandler(&WaitAdvIdleForBattle, nullptr);
        return S_OK;
    }
    game::slg::CSLGUnitRef& EventEnemy() override { return AdvBattleRequest().enemyUnit; }
};

CStoryBattleHost g_battleHost;

// "rv" when the story has it; reported and skipped otherwise.
void WriteResultVariable(std::int32_t value) {
    if (std::int32_t* rv = GetScenarioVariableByName("rv"); rv != nullptr)
        *rv = value;
    else
        Report(SRCLOC, ReportLevel::Error, "error");
}

std::uint32_t SubScreenFadeTime() {
    // Asked anew for each fade: a fade-out may take 200 ms and the fade-in of the same screen 0,
    // if fast forward is held by then.
    return !g_SystemInf.IsUiAnimation() || IsFastForwardHeld() ? 0 : kSubScreenFadeMs;
}

TaskResult AdvStatusInterMove(CTaskInfo* node);

TaskResult AdvStatusInterWait(CTaskInfo* node) {
    CTWork_AdvStatusInter* work = nullptr;
    if (Failed(GetAdvStatusInterWork(node, &work)))
        return TaskResult::Error;
    // A child that was never made counts as ended, so the run closes instead of waiting for good.
    if (work->child != nullptr && IsTaskAlive(work->child))
        return TaskResult::Continue;
    (void)node->Disable();  // ends the pushed root: the story is current again
    return TaskResult::Continue;
}

TaskResult AdvStatusInterMove(CTaskInfo* node) {
    CTWork_AdvStatusInter* work = nullptr;
    if (Failed(GetAdvStatusInterWork(node, &work)))
        return TaskResult::Error;
    // Screens that fail to open end the run.
    IExclScreens& screens = g_screens != nullptr ? *g_screens : StoryScreens();
    if (const HRESULT hr = screens.Open(node, work->request, &work->child); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&AdvStatusInterWait, nullptr);
    // The wait runs in the same frame as the opening, so a child that is already gone ends the
    // sub-task without a frame's delay.
    return AdvStatusInterWait(node);
}

// A sub-task pushed as the next root task, its work given its request; it
// runs from the next frame on and ends by disabling its node.
template <class Work, class Request>
HRESULT MakeRootSubTask(const Request& request, TaskFunc first) {
    // One root task can be pending at a time. Refusing here, before anything is created, leaves
    // nothing to clean up and lets the RequestRootTask result below be ignored.
    if (GetPendingRootTask() != nullptr)
        return ReportHr(HR_BUSY, SRCLOC, ReportLevel::Error, "error");
    CTaskInfo* node = CreateTask(nullptr, "");
    CTaskWorkAlloc<Work> alloc;
    auto* work = node != nullptr
                     ? dynamic_cast<Work*>(AttachWork(node, &ReleaseWorkCallback, alloc))
                     : nullptr;
    if (node == nullptr || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    // The request is copied, so callers may pass a temporary, as the TMakeAdvStatus functions do.
    // Pointers inside it, such as params of a battle request, are still shared and have to outlive
    // the sub-task.
    work->request = request;
    node->SetMovePriority(0);
    node->SetDrawPriority(0);
    node->SetMoveFunc(first, nullptr);
    node->SetDrawFunc(&NullDraw, nullptr);
    (void)node->Enable();  // not linked: no parent to answer
    DisableTaskDraw(node);
    (void)RequestRootTask(node);  // nothing is pending: checked above
    return S_OK;
}

HRESULT MakeStatusInter(const SExclScreenRequest& request) {
    return MakeRootSubTask<CTWork_AdvStatusInter>(request, &AdvStatusInterMove);
}

// The wait of 196 and 197: the story is busy until the screens have closed.
HRESULT WaitAdvIdle(CTaskInfo* node, std::uint8_t* proceed, bool next) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    // S_OK with proceed untouched means "not yet": the handler stays set and asks again on its
    // next call. Only after the story is idle is the command stepped past, and proceed is written
    // last, so a failed step leaves it alone.
    if (context.pAdventure->m_bBusy != 0)
        return S_OK;
    if (const HRESULT hr = StepPastFrom(node, 0); Failed(hr))
        return hr;
    *proceed = next ? 1 : 0;
    return S_OK;
}

HRESULT CmdOpenCharaStatus(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    // Skipping is switched off before anything can fail, so it stays off even when the command
    // ends with an error.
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
    // From here on the script calls the wait instead of this command, so the request is filed only
    // once.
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
    // The walk starts at the list head's sideNext, so the head itself is not touched. It runs only
    // when the request was accepted, and before the screens open, since those start from a later
    // move function.
    for (game::slg::CSLGUnit* u = game::slg::SLGUnitCtrl().player.units.sideNext; u != nullptr;
         u = u->sideNext)
        u->SetIP(0);
    context.pScenario->SetHandler(&WaitAdvIdleForParty, nullptr);
    return S_OK;
}

}  // namespace

void SetExclScreens(IExclScreens* screens) {
    g_screens = screens;
}

HRESULT GetAdvStatusInterWork(CTaskInfo* node, CTWork_AdvStatusInter** out) {
    return GetTaskWork(node, out);
}

void SetNextMoveFunc(CTaskInfo* node, engine::TaskFunc func) {
    // The second argument of SetMoveFunc is the follow-up. Passing the present one back changes
    // the current state but keeps the place to return to, which the party status states depend on.
    node->SetMoveFunc(func, node->GetNextMoveFunc());
}

int ReportAppError(const CSourceLocation& where, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatReportLine(kNoHResult, where, ReportLevel::Error, format, args);
    va_end(args);
    return 1;
}

HRESULT TMakeAdvStatusChara(std::int32_t chara, std::uint32_t flags) {
    return MakeStatusInter({kSubScreenChara, chara, flags});
}

HRESULT TMakeAdvStatusAll() {
    return MakeStatusInter({kSubScreenAll, 0, 0});
}

HRESULT TMakeAdvStatusPlace(std::int32_t place) {
    // Only the lower bound is checked here. A number above the place count passes, and
    // FillStoryScreenRequest then adds no characters for it.
    if (place < 1)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return MakeStatusInter({kSubScreenPlace, place, 0});
}

HRESULT TMakeAdvStatusSorvane(std::int32_t sorvane) {
    return MakeStatusInter({kSubScreenSorvane, sorvane, 0});
}

HRESULT RequestSorvaneScreen(CTWork_Adventure& work, std::int32_t sorvane) {
    return RequestAdvSubScreen(work, kSubScreenSorvane, sorvane);
}

HRESULT RequestAdvSubScreen(CTWork_Adventure& work, std::uint32_t kind, std::int32_t param) {
    // Checked before the fields are written, so a refused request leaves the kind and parameter of
    // an earlier one in place.
    if (work.m_pTask == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    work.m_nSubScreenKind = kind;
    work.m_nSubScreenParam = param;
    work.BusyWith(&AdvBeginSubScreen);
    return S_OK;
}

TaskResult AdvBeginSubScreen(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The script and the tray stay off through all the states that follow; AdvWaitReturnFade turns
    // both on again. A fatal error on the way leaves them off.
    work->PauseScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, false);  // 1 only for no tray
    if (const HRESULT hr = CreateFadeTask(&work->m_pFadeTask, node, SubScreenFadeTime(), 0, 0, 0, 0,
                                          kFadeDrawPriority);
        Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&AdvOpenSubScreen, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvOpenSubScreen(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The finished fade task is not ended here. It stays in m_pFadeTask until
    // AdvReturnFromSubScreen replaces it, so the story stays covered while the screens are opened
    // and closed.
    if (IsFadeTaskRunning(work->m_pFadeTask))
        return TaskResult::Continue;
    if (const HRESULT hr = work->ClearWindowMessages(-1); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // Starts as a failure so that a kind without a case ends in FatalTask, rather than leaving the
    // story to return from a screen that never opened.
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
        case kSubScreenSorvane:
            hr = TMakeAdvStatusSorvane(work->m_nSubScreenParam);
            break;
        default:
            break;
    }
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // Done only after the sub-task was made, so a failed opening does not cost the story its
    // textures.
    if (const HRESULT released = work->ReleaseTextures(false); Failed(released))
        return FatalTask(SRCLOC, released, nullptr);
    // The next state does not check whether the screens are closed. It relies on the pushed root
    // being the current one until it disables its node; only then does the story's task move
    // again.
    node->SetMoveFunc(&AdvReturnFromSubScreen, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvReturnFromSubScreen(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The textures have to be back before the fade-in below starts to uncover the story.
    if (work->m_bTexturesReleased != 0)
        if (const HRESULT hr = work->RestoreTextures(false); Failed(hr))
            return FatalTask(SRCLOC, hr, nullptr);
    if (work->m_pFadeTask != nullptr) {
        // The old fade is ended and the new one created in the same call, with no frame between
        // them in which the story would show uncovered.
        EndTask(work->m_pFadeTask);
        work->m_pFadeTask = nullptr;
    }
    if (const HRESULT hr = CreateFadeTask(&work->m_pFadeTask, node, SubScreenFadeTime(), 0, 1, 0, 0,
                                          kFadeDrawPriority);
        Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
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
    // This is what WaitAdvIdle looks at. It is cleared after the scenario and the tray are back,
    // so the waiting command finds the story fully restored.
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

HRESULT WaitAdvIdleForBattle(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return WaitAdvIdle(node, proceed, true);
}

HRESULT WaitAdvIdleThenStop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    // The same wait with proceed set to 0: the command is stepped past, but the handler does not
    // ask the script to go on.
    return WaitAdvIdle(node, proceed, false);
}

void SetAdvPartyInfo(IAdvPartyInfo* window) {
    // Null puts the built-in window back, so g_partyInfo can be used without a null check.
    g_partyInfo = window != nullptr ? window : &g_partyInfoWindow;
}

HRESULT TMakeBattleOnAdv(const SAdvBattleRequest& request) {
    return MakeRootSubTask<CTWork_BattleOnAdv>(request, &TMvBattleOnAdv_First);
}

TaskResult TMvBattleOnAdv_First(CTaskInfo* node) {
    CTWork_BattleOnAdv* work = nullptr;
    if (Failed(GetTaskWork(node, &work)))
        return TaskResult::Error;
    const SAdvBattleRequest& request = work->request;
    // Mode 2 opens the party window, modes 0 and 1 start a battle, and other values are reported
    // and end with an error.
    if (request.mode == 2) {
        // Set before the window is opened, so the node can already take reports from its child
        // when the first one comes.
        node->SetNotifyFunc(&BattleOnAdv_OnNotify);
        if (const HRESULT hr = g_partyInfo->Open(node, request, &work->child); Failed(hr)) {
            (void)ReportAppError(
                SRCLOC, "%s",
                text::Cp932(
                    "PartyInfo 命令\n\nロール情報（戦闘直前）タスクを作成できませんでした。"));
            return TaskResult::Error;
        }
        node->SetMoveFunc(&BattleOnAdv_WaitPartyInfo, nullptr);
        return TaskResult::Continue;
    }
    if (request.mode != 0 && request.mode != 1) {
        (void)ReportAppError(SRCLOC, "%s",
                             text::Cp932("TMvBattleOnAdv_First 関数。モードが不適切です。"));
        return TaskResult::Error;
    }
    using namespace game;
    battle::SParamBattleX* params =
        request.params != nullptr ? request.params->params.get() : nullptr;
    // Covers both a request without a work and a work whose parameters are empty.
    if (params == nullptr)
        return FatalTask(SRCLOC, E_POINTER, nullptr);
    slg::CSLGUnit* first = nullptr;
    slg::CSLGUnit* second = nullptr;
    // Units given by the story win over the party numbers. unitA comes first when firstIsPlayer is
    // set and unitB when it is 0. Without story units the same flag decides whether the player's
    // party or keepMembers goes first.
    if (params->storyUnits != nullptr) {
        first = params->storyUnits->unitA;
        second = params->storyUnits->unitB;
        if (params->firstIsPlayer == 0)
            std::swap(first, second);
    } else if (params->firstIsPlayer != 0) {
        first = slg::mcrSLGGetPlayerUnit(params->firstParty);
        second = params->keepMembers.Get();
    } else {
        first = params->keepMembers.Get();
        second = slg::mcrSLGGetPlayerUnit(params->secondParty);
    }
    if (const HRESULT hr = battle::CreateBattleTask(&work->child, *params, first, second);
        Failed(hr)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    node->SetMoveFunc(&BattleOnAdv_WaitBattleStart, nullptr);
    return TaskResult::Continue;
}

TaskResult BattleOnAdv_WaitBattleStart(CTaskInfo* node) {
    CTWork_BattleOnAdv* work = nullptr;
    if (Failed(GetTaskWork(node, &work)))
        return TaskResult::Error;
    const HRESULT hr = game::battle::TCtrlChild_Battle_DrawStart(work->child);
    // S_FALSE counts as a success code, so the Failed test below would let it through; it has to
    // be caught first.
    if (hr == S_FALSE)
        return TaskResult::Continue;  // its presentation is not there yet
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&BattleOnAdv_WaitBattleEnd, nullptr);
    return TaskResult::Continue;
}

TaskResult BattleOnAdv_WaitBattleEnd(CTaskInfo* node) {
    CTWork_BattleOnAdv* work = nullptr;
    if (Failed(GetTaskWork(node, &work)))
        return TaskResult::Error;
    const std::int32_t result = game::battle::GetBattleResult(work->child);
    // 0 means that the battle is still undecided. Any other value is stored in rv as it is, for
    // the script to read after the wait.
    if (result == 0)
        return TaskResult::Continue;
    WriteResultVariable(result);
    (void)node->Disable();  // ends the pushed root: the story is current again
    return TaskResult::Continue;
}

TaskResult BattleOnAdv_WaitPartyInfo(CTaskInfo* node) {
    CTWork_BattleOnAdv* work = nullptr;
    if (Failed(GetTaskWork(node, &work)))
        return TaskResult::Error;
    // Also the state to which the status screens return, so it may be entered several times before
    // the window ends.
    if (work->child != nullptr && IsTaskAlive(work->child))
        return TaskResult::Continue;
    // The n-th of the first six player units that the mask names and that
    // have someone to fight; 0 when there are fewer.
    std::int32_t answer = 0;
    std::int32_t seen = 0;
    const auto* choice = dynamic_cast<const game::slg::CLumoPartyRoleInf*>(work->request.params);
    // The window's choice takes precedence, and the request's count and mask serve only when there
    // is no choice record. A number of 0 or less skips the search and answers 0.
    const std::int32_t n = choice != nullptr ? choice->result : work->request.count;
    const std::uint32_t mask = choice != nullptr ? choice->unitMask : work->request.unitMask;
    game::slg::CSLGUnit* unit = game::slg::SLGUnitCtrl().GetFirstPlayerUnit();
    // The increment stands last in the condition, so only units that pass the other tests are
    // counted. With mask 0x2D (units 0, 2, 3 and 5), n = 2 and nobody active in unit 0, unit 2
    // makes seen 1 and unit 3 makes it 2, so the answer is the unitID of unit 3. i moves on with
    // each unit, also for those not counted, to stay in step with the mask bits.
    for (int i = 0; i < 6 && unit != nullptr && n > 0; ++i, unit = unit->sideNext)
        if ((mask & (1u << i)) != 0 && unit->CountActiveCharas() > 0 && ++seen == n) {
            answer = unit->unitID;
            break;
        }
    WriteResultVariable(answer);
    (void)node->Disable();
    return TaskResult::Continue;
}

HRESULT BattleOnAdv_OnNotify(CTaskInfo* node, std::uint32_t code, void* argument) {
    CTWork_BattleOnAdv* work = nullptr;
    // GetTaskWork is tried last, so other messages and empty arguments are passed over without
    // touching the work.
    if (code != TaskMessage::ChildReport || argument == nullptr || Failed(GetTaskWork(node, &work)))
        return S_OK;
    const auto* report = static_cast<const TaskReport*>(argument);
    if (report->sender == nullptr)
        return S_OK;
    if (report->sender == work->child) {
        // The window's message carries its whole record, the report first.
        auto* request = static_cast<game::slg::SPartyInfoRequest*>(argument);
        auto* call = reinterpret_cast<game::CExclScreenCall*>(report->value);
        // statusRequest doubles as a busy mark: while one screen is under way, a second request is
        // left unanswered with S_OK and changes nothing.
        if ((report->kind != game::slg::kPartyRequestStatus &&
             report->kind != game::slg::kPartyRequestSkill) ||
            call == nullptr || work->statusRequest != nullptr)
            return S_OK;
        // Written through the message pointer, so it changes the sender's own record and not a
        // copy.
        request->argument2 = 0;
        call->code = static_cast<std::int32_t>(report->kind);
        work->statusRequest = call;
        // The present state becomes the follow-up. The status states hand over to each other with
        // it kept, and the last one drops to it, which leads from BattleOnAdv_WaitPartyInfo
        // through the screens and back.
        node->SetMoveFunc(&BattleOnAdv_FadeOut, node->GetMoveFunc());
        return S_FALSE;  // taken: the window waits
    }
    if (report->sender != work->screens)
        return S_OK;
    // The window lets go of its resources once the screens are open and takes them back when they
    // report black. The restore comes before the update, which works on the restored window.
    if (report->kind == game::kExclMsgOpened) {
        (void)game::slg::TCtrlPartyInfoWnd_SurrenderRelease(work->child);
    } else if (report->kind == game::kExclMsgBlack) {
        (void)game::slg::TCtrlPartyInfoWnd_SurrenderRestore(work->child);
        (void)game::slg::TCtrlPartyInfoWnd_UpdatePartyInfo(work->child);
    }
    return S_OK;
}

namespace {

// One state of the window's status screens: S_FALSE waits, S_OK hands over
// to next (the follow-up kept; null: to the follow-up), a failure ends the
// frame with the error status.
template <class Step>
TaskResult PartyStatusState(CTaskInfo* node, TaskFunc next, Step&& step) {
    CTWork_BattleOnAdv* work = nullptr;
    if (Failed(GetTaskWork(node, &work)))
        return TaskResult::Error;
    // Runs on each frame that the state is current, so a step that creates something has to return
    // S_OK at once, or it would create it again on the next frame.
    const HRESULT hr = step(*work);
    if (Failed(hr)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    // Compared with S_OK itself, not tested with Failed, because S_FALSE has to keep the state.
    if (hr == S_OK) {
        if (next != nullptr)
            SetNextMoveFunc(node, next);
        else
            node->SetMoveFunc(nullptr, nullptr);  // to the follow-up
    }
    return TaskResult::Continue;
}

// The fade over the party window and the screens, under the sub-task.
HRESULT StartPartyStatusFade(CTaskInfo* node, CTWork_BattleOnAdv& work, bool toClear) {
    // The fade takes the node's own move priority, and the fifth argument gives the direction: 1
    // uncovers, 0 covers.
    return CreateFadeTask(&work.fade, node, kPartyStatusFadeMs, 0, toClear ? 1 : 0, 0,
                          node->GetMovePriority(), kPartyStatusFadeDrawPriority);
}

// False while the fade runs; then it is ended.
bool PartyStatusFadeDone(CTWork_BattleOnAdv& work) {
    if (IsFadeTaskRunning(work.fade))
        return false;
    if (work.fade != nullptr)
        EndTask(work.fade);
    // Cleared so that the field is free for the next fade and a repeated call does not end the
    // same task twice.
    work.fade = nullptr;
    return true;
}

}  // namespace

TaskResult BattleOnAdv_FadeOut(CTaskInfo* node) {
    return PartyStatusState(node, &BattleOnAdv_WaitFadeOut, [&](CTWork_BattleOnAdv& work) {
        return StartPartyStatusFade(node, work, false);
    });
}

TaskResult BattleOnAdv_WaitFadeOut(CTaskInfo* node) {
    return PartyStatusState(node, &BattleOnAdv_OpenStatus, [](CTWork_BattleOnAdv& work) {
        if (!PartyStatusFadeDone(work))
            return S_FALSE;
        // Only the drawing stops, and only once the fade has covered the window. The task itself
        // stays alive and is shown again in BattleOnAdv_WaitStatus.
        DisableTaskDraw(work.child);
        return S_OK;
    });
}

TaskResult BattleOnAdv_OpenStatus(CTaskInfo* node) {
    return PartyStatusState(node, &BattleOnAdv_WaitStatus, [&](CTWork_BattleOnAdv& work) {
        // The task goes into work.screens, which is how BattleOnAdv_OnNotify tells the screens'
        // reports from the window's.
        return game::TMakeExclScreen(&work.screens, work.statusRequest, node);
    });
}

TaskResult BattleOnAdv_WaitStatus(CTaskInfo* node) {
    return PartyStatusState(node, &BattleOnAdv_WaitFadeIn, [&](CTWork_BattleOnAdv& work) {
        if (work.screens != nullptr && IsTaskAlive(work.screens))
            return S_FALSE;
        work.screens = nullptr;
        // Frees the slot that BattleOnAdv_OnNotify checks, so from here on the window may ask for
        // another screen.
        work.statusRequest = nullptr;
        // The window is switched on before the uncovering fade is started, so that there is
        // something to show under it.
        EnableTask(work.child);
        return StartPartyStatusFade(node, work, true);
    });
}

TaskResult BattleOnAdv_WaitFadeIn(CTaskInfo* node) {
    // Then back to the window's wait.
    return PartyStatusState(node, nullptr, [](CTWork_BattleOnAdv& work) {
        // The window's own result becomes the step's result: S_OK returns to
        // BattleOnAdv_WaitPartyInfo, S_FALSE keeps this state for another frame, and a failure
        // ends it with an error.
        return PartyStatusFadeDone(work) ? game::slg::TCtrlPartyInfoWnd_WaitEnd(work.child)
                                         : S_FALSE;
    });
}

HRESULT RegisterSubTaskCommands() {
    // The host is a static object of this unit, so the pointer stays valid for the battle commands
    // as long as the program runs.
    game::battle::SetStoryBattleHost(&g_battleHost);
    static constexpr SCommandEntry kCommands[] = {
        {196, &CmdOpenPartyStatus},
        {197, &CmdOpenCharaStatus},
    };
    return RegisterCommandList(kCommands);
}

}  // namespace talvenia::AdvPart
