// The story's hand-over to the strategy map and back: 233 fades out and
// starts the map, after which the script idles until the map asks for an
// event or ends; 234 stops the map, fades out, ends it and goes on; 235 and
// 236 start and end a story scene over the paused map; 237 shows the
// mission result and waits for it.
#include <algorithm>

#include "engine/effect/Fade.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/AdvWork.h"
#include "game/adv/HandOver.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/MissionResult.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using AdvPart::CTWork_Adventure;

// Length of the fade-out in milliseconds, used both on the way to the map and on the way back.
constexpr std::uint32_t kHandOverFadeMs = 1000;
// The largest 32-bit value, given to the fade as its draw priority.
constexpr std::uint32_t kFadeDrawPriority = 0xFFFFFFFFu;

// The adventure work of the script on node; a failure is reported.
CTWork_Adventure* Adventure(CTaskInfo* node) {
    // Callers turn the null into E_FAIL, so the original error code is found only in the report
    // made here.
    AdvPart::SAdvCommandContext context;
    if (const HRESULT hr = AdvPart::GetAdvCommandContext(node, &context); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return nullptr;
    }
    return context.pAdventure;
}

// The task is kept in adv.m_pFadeTask, where the later handlers poll it and EndFade finally
// removes it. A caller must not install its fade wait if this fails.
HRESULT FadeOut(CTaskInfo* node, CTWork_Adventure& adv) {
    if (const HRESULT hr = engine::CreateFadeTask(&adv.m_pFadeTask, node, kHandOverFadeMs, 0, 0, 0,
                                                  0, kFadeDrawPriority);
        Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

// Does two things: it withdraws the permission for the tray and switches off a tray that already
// exists. MissionResultWait gives both back after the result screen.
void TrayOff(CTWork_Adventure& adv) {
    adv.m_bTrayAllowed = 0;
    if (adv.m_pTrayTask != nullptr)
        (void)engine::SetSystemTrayEnabled(adv.m_pTrayTask, false);
}

// The pointer is cleared along with the task, so that no later handler polls a task that has
// ended.
void EndFade(CTWork_Adventure& adv) {
    engine::EndTask(adv.m_pFadeTask);
    adv.m_pFadeTask = nullptr;
}

// Variant 1: mission start with the party-edit question; 2: mission start.
std::uint32_t StartFlags(std::uint32_t mode) {
    // Variant 1 gives 3 (bits 0 and 1), variant 2 gives 1 (bit 0 alone) and anything else gives 0.
    // Bit 1 is therefore what sets the party-edit question apart.
    return mode == 1 ? 3 : mode == 2 ? 1 : 0;
}

// Last step of 233. The fade is kept until m_bBusy clears and only then removed. The script is
// then left on IdleHandler and the command is not advanced, because the map is in charge from here
// on.
HRESULT SlgStartWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    if (adv->m_bBusy != 0)
        return S_OK;
    EndFade(*adv);
    work->SetHandler(&engine::IdleHandler, nullptr);
    return S_OK;
}

// Second step of 233, run again until the fade is over. The map is requested only then, so the
// change takes place behind the finished fade.
HRESULT SlgStartFadeWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    if (engine::IsFadeTaskRunning(adv->m_pFadeTask))
        return S_OK;
    if (const HRESULT hr = AdvPart::RequestSlg(*adv, adv->m_nSlgStartFlags); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    work->SetHandler(&SlgStartWait, nullptr);
    return S_OK;
}

// First step of 233. It only starts the fade and stores the flags; SlgStartFadeWait and
// SlgStartWait do the rest over later calls.
HRESULT LumoSlgStart(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    const std::uint32_t mode = CommandVariant(work);
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    TrayOff(*adv);
    if (const HRESULT hr = FadeOut(node, *adv); Failed(hr))
        return hr;
    adv->m_nSlgStartFlags = StartFlags(mode);  // taken by the request after the fade
    work->SetHandler(&SlgStartFadeWait, nullptr);
    return S_OK;
}

// Shared last step of 234, 235 and 236: it waits for m_bBusy to clear, ends the fade and advances
// the script. A change made for one of these commands affects the other two.
HRESULT SlgEndWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    if (adv->m_bBusy != 0)
        return S_OK;
    EndFade(*adv);
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

// Second step of 234, the counterpart of SlgStartFadeWait: the map is asked to end only after the
// fade has run out.
HRESULT SlgEndFadeWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    if (engine::IsFadeTaskRunning(adv->m_pFadeTask))
        return S_OK;
    if (const HRESULT hr = AdvPart::RequestEndSlg(*adv); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    work->SetHandler(&SlgEndWait, nullptr);
    return S_OK;
}

HRESULT LumoSlgEnd(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    TrayOff(*adv);
    // The map is stopped before the fade begins, so it is no longer running while the screen
    // darkens. If the stop fails, neither the fade nor the wait is started.
    if (const HRESULT hr = SlgMainControls().Stop(adv->m_pSlgTask); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (const HRESULT hr = FadeOut(node, *adv); Failed(hr))
        return hr;
    work->SetHandler(&SlgEndFadeWait, nullptr);
    return S_OK;
}

// The scene over the map comes up with the tray withheld but left as it is;
// the script waits while the story raises it.
HRESULT LumoSubAdvStart(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    // Only the permission is cleared. TrayOff is not used because it would also switch off the
    // tray itself.
    adv->m_bTrayAllowed = 0;
    // The map must be suspended before the scene is requested, since the scene is to run over a
    // map that stands still.
    if (const HRESULT hr = SlgMainControls().Suspend(adv->m_pSlgTask); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (const HRESULT hr = AdvPart::RequestBeginSubAdventure(*adv); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    work->SetHandler(&SlgEndWait, nullptr);
    return S_OK;
}

// There is no fade of its own here. The tray goes off, the end of the scene is requested, and
// SlgEndWait advances the script once the work is no longer busy.
HRESULT LumoSubAdvEnd(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    TrayOff(*adv);
    if (const HRESULT hr = AdvPart::RequestEndSubAdventure(*adv); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    work->SetHandler(&SlgEndWait, nullptr);
    return S_OK;
}

// Polls the result task and, once it is gone, undoes what LumoMissionResult did: the pointer is
// cleared and the tray is allowed and switched on again. Only then does the script advance.
HRESULT MissionResultWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    if (engine::IsTaskAlive(adv->m_pMissionResultTask))
        return S_OK;
    adv->m_pMissionResultTask = nullptr;
    adv->m_bTrayAllowed = 1;
    // The permission is restored in any case, but the tray is switched on only if its task is
    // still alive, as it may have ended while the result was showing.
    if (engine::IsTaskAlive(adv->m_pTrayTask))
        (void)engine::SetSystemTrayEnabled(adv->m_pTrayTask, true);
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

HRESULT LumoMissionResult(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 4); Failed(hr))
        return hr;
    CTWork_Adventure* adv = Adventure(node);
    if (adv == nullptr)
        return E_FAIL;
    // If a result is still showing, no second one is made. The command finishes at once and leaves
    // the first one's task pointer alone.
    if (engine::IsTaskAlive(adv->m_pMissionResultTask))
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    TrayOff(*adv);
    std::int32_t mvp = 0;
    // The parameters are not passed in script order: 2 and 3 come first, then 0, then the text in
    // 1. Keep this in mind when changing either side.
    if (const HRESULT hr = TMakeMissionResult(node, &adv->m_pMissionResultTask, p.GetValue(2),
                                              p.GetValue(3), p.GetValue(0), p.GetString(1), &mvp);
        Failed(hr)) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - TMakeMissionResult() の実行に失敗しました。"),
                          lib::HResultName(hr));
        return hr;
    }
    // The mvp value goes into the result variable only when the scenario has an "rv". It is stored
    // when the screen is made, not when it closes, so it is already there while the script waits.
    if (engine::GetScenarioVariableByName("rv") != nullptr)
        (void)SetResultVariable(mvp);
    work->SetHandler(&MissionResultWait, nullptr);
    return S_OK;
}

}  // namespace

// The table is a static local, so the pointer handed out outlives the call.
const SSlgCommand* SlgStoryCommands(std::size_t* count) {
    static constexpr SSlgCommand kCommands[] = {
        {233, &LumoSlgStart},  {234, &LumoSlgEnd},        {235, &LumoSubAdvStart},
        {236, &LumoSubAdvEnd}, {237, &LumoMissionResult},
    };
    *count = std::size(kCommands);
    return kCommands;
}

}  // namespace talvenia::game::slg
