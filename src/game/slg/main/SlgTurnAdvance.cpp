// Events, phases and the passing of time on the map: the event wait hands
// over to the phase decision, time runs in 66 ms ticks until a unit is
// ready, the ready unit acts and its action's end picks the next one.
#include <algorithm>
#include <cstring>

#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "game/adv/HandOver.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/MapMoveAI.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgOps.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::TaskMessage;

namespace {

// Running-event kinds and post-event values of the control flags.
constexpr std::uint32_t kAfterEventClearMask = 0x130036;
// Both post-event bits lie inside kAfterEventClearMask (0x130036 covers 0x10000 and 0x20000), so
// TMvSlgMain_AfterEvent has to test them before it clears the flags.
constexpr std::uint32_t kPostEventPhase = 0x10000;
constexpr std::uint32_t kPostEventArrival = 0x20000;
// A record whose kind has either of these bits, 0x80000 or 0x20000, still counts after its event
// only if the acting unit stands on its move target.
constexpr std::uint32_t kMoveBoundRecord = 0xA0000;

HRESULT AskStory(CTaskInfo* node, const char* label, const char* scenario) {
    AdvPart::SSlgEventReport record{{node, AdvPart::kSlgReportEvent, 0}, label, scenario};
    return node->NotifyParent(TaskMessage::ChildReport, &record);
}

HRESULT KillMissionBanner() {
    CTaskInfo* banner = GetChildTask(slot::kWarning);
    return banner != nullptr ? SlgDisplays().KillWarningString(banner) : S_OK;
}

// A unit may act when it stands on a place with a map point, is not reserved for deletion, has a
// character and has at least the IP the place asks for: at a place value of 100, 100 IP is enough
// and 99 is not. The energy jump sets the delete reservation while the unit is off the map.
bool IsReady(const CSLGUnit& unit) {
    const CSLGPlace* place = unit.places[kCurrent];
    return place != nullptr && place->point != nullptr && !unit.IsDeleteReserved() &&
           unit.CountCharas() > 0 && unit.GetIP() >= place->GetIP();
}

}  // namespace

CSLGUnit*& SlgPointedUnit() {
    return SlgMainState().pointedUnit;
}

CSLGPlace*& SlgPointedPlace() {
    return SlgMainState().pointedPlace;
}

// proc is installed before it is called, so a proc that returns Continue without choosing a
// successor runs again next frame, while a SetMoveFunc inside proc replaces it. Chained calls run
// several procedures in one frame, nested on the stack.
TaskResult SlgRunNow(CTaskInfo* node, engine::TaskFunc proc) {
    node->SetMoveFunc(proc, nullptr);
    return proc(node);
}

std::uint32_t SlgFrameMs() {
    return lib::TheFrameTimer().GetFrameDelta();
}

std::uint32_t SlgSpeed() {
    return SlgKeyHeld(engine::input_cmd::kFastForward) ? 4 : 1;
}

bool SlgKeyPressed(std::uint32_t mask) {
    return engine::SkipStateHost().IsPressed(mask);
}

bool SlgKeyHeld(std::uint32_t mask) {
    return engine::SkipStateHost().IsHeld(mask);
}

TaskResult SlgMoveCameraTo(CTaskInfo* node, CSLGPlace* place, engine::TaskFunc follow) {
    // A unit off the map has nowhere to fly to: the follow-up runs next frame.
    if (place == nullptr) {
        node->SetMoveFunc(&TMvSlgMain_Next, follow);
        return TaskResult::Continue;
    }
    // mcrMoveCameraInit gives back the procedure that flies the camera; null is its failure.
    // follow is stored beside it for the end of the flight, so a caller must not count on the
    // camera having arrived when this returns.
    const engine::TaskFunc flight = mcrMoveCameraInit(node, place, nullptr, kCameraMoveMs, false);
    if (flight == nullptr)
        return FailTask(SRCLOC, E_FAIL, text::Cp932("mcrMoveCameraInit() の実行に失敗しました。"));
    node->SetMoveFunc(flight, follow);
    return TaskResult::Continue;
}

bool SlgOtherSideHere(const CSLGUnit& unit) {
    return unit.HasOpposingUnits();
}

CSLGUnit* SlgFindReadyUnit() {
    // Player units come before enemy units, and within a side the list order decides, not the
    // amount of IP. If a player unit with 100 IP and an enemy with 150 are both due, the player
    // unit acts first. Null means that nobody is due.
    CSLGUnitCtrl& units = SLGUnitCtrl();
    for (CSLGUnit* u = units.GetFirstPlayerUnit(); u != nullptr; u = u->sideNext)
        if (IsReady(*u))
            return u;
    for (CSLGUnit* u = units.GetFirstEnemyUnit(); u != nullptr; u = u->sideNext)
        if (IsReady(*u))
            return u;
    return nullptr;
}

std::uint32_t SlgTakeTicks(std::uint32_t* remainderMs, std::uint32_t ms) {
    // Carries the unused part of a tick over to the next call, so no time is lost between frames.
    // With 50 ms carried and 32 ms new, the sum of 82 gives one 66 ms tick and leaves 16. The sum
    // is taken in 64 bits because two 32-bit values can overflow.
    const std::uint64_t total = std::uint64_t{*remainderMs} + ms;
    *remainderMs = static_cast<std::uint32_t>(total % kTickMs);
    return static_cast<std::uint32_t>(total / kTickMs);
}

// ---- events ------------------------------------------------------------------

TaskResult TMvSlgMain_AfterEvent(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    const bool post = (ctrl.controlFlags & (kPostEventPhase | kPostEventArrival)) != 0;
    ctrl.controlFlags &= ~kAfterEventClearMask;
    if (post)
        return SlgRunNow(node, &TMvSlgMain_ResumeMove);
    CSLGEventStack& stack = SLGEventStack();
    const SSLGEventStackInf* top = stack.GetCurrentEvent();
    if (top == nullptr)
        return SlgRunNow(node, &TMvSlgMain_PhaseDecision);
    // kind is copied before NextEventStack moves the stack on, because top may no longer describe
    // the finished event after that.
    const std::uint32_t bits = top->kind;
    (void)stack.NextEventStack();
    CSLGUnit* current = ctrl.temporaryUnit;
    CSLGPlace* target = ctrl.moveTargetPlace;
    if (current == nullptr && target == nullptr)
        return SlgRunNow(node, &TMvSlgMain_PhaseDecision);
    // A record without the bound bits fits whatever the unit did. One with them, say kind 0x80000,
    // fits only while the unit stands on moveTargetPlace; if the unit is gone or elsewhere, the
    // continuations below would work on the wrong place.
    const bool applies = (bits & kMoveBoundRecord) == 0 ||
                         (current != nullptr && target == current->places[kCurrent]);
    // A record that no longer fits ends the action: the unit, if there still is one, pays for the
    // move and is left with 0 IP.
    if (!applies) {
        if (current != nullptr) {
            current->PayIPForMove();
            current->SetIP(0);
        }
        return SlgRunNow(node, &TMvSlgMain_UnitActionEnd);
    }
    // Events queued behind the finished one run first. The continuation is chosen once the stack
    // is empty, from the kind of the last event.
    if (stack.GetCurrentEvent() != nullptr)
        return SlgRunNow(node, &TMvSlgMain_RunNextEvent);
    // The continuation picks up right behind the check that raised the event, so the same check is
    // not made twice: a move event resumes at ArrivalDispatch, which follows CheckMove in Arrival,
    // and a move-end event at NextUnit, which follows CheckMoveEnd in UnitActionEnd. If a kind has
    // several list bits, the first test that matches wins.
    engine::TaskFunc next = nullptr;
    if ((bits & eventbit::kITList) != 0)
        next = &TMvSlgMain_PhaseDecision;
    else if ((bits & eventbit::kMoveList) != 0)
        next = &TMvSlgMain_ArrivalDispatch;
    else if ((bits & eventbit::kAfterBattleList) != 0)
        next = &mcrBattleUnitDelete;
    else if ((bits & eventbit::kMoveEndList) != 0)
        next = &TMvSlgMain_NextUnit;
    else if ((bits & eventbit::kLevelUpList) != 0)
        next = &TMvSlgMain_LevelUpNext;
    if (next == nullptr)
        return SlgRunNow(node, &TMvSlgMain_RunNextEvent);
    if (const HRESULT hr = SLGChangeBGM(ctrl.mapBgm); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGChangeBGM() の実行に失敗。"));
    return SlgRunNow(node, next);
}

TaskResult TMvSlgMain_RunNextEvent(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The compass stays: not every way back from an event makes it again.
    if (const HRESULT hr = SLGElaceInfoPanels(node, true, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGElaceInfoPanels() の実行に失敗。"));
    // An empty stack is an error here; TurnAdvance, for one, comes only after CheckIT has reported
    // something. The entry is read but stays on the stack: AfterEvent still needs its kind to find
    // the way on, and pops it then.
    const SSLGEventStackInf* top = SLGEventStack().GetCurrentEvent();
    if (top == nullptr)
        return FailTask(SRCLOC, E_FAIL, text::Cp932("実行すべきイベントが存在しません。"));
    CSLGCtrl& ctrl = SLGCtrl();
    static constexpr std::uint32_t kKinds[4][2] = {
        {eventbit::kITList, 0x2},
        {eventbit::kMoveList, 0x4},
        {eventbit::kAfterBattleList, 0x8},
        {eventbit::kMoveEndList, 0x10},
    };
    // The loop stops at the first match, so at most one control flag is set. A kind with both
    // kITList and kMoveList sets 0x2 and not 0x4; a kind that matches no pair leaves the flags as
    // they are.
    for (const auto& kind : kKinds) {
        if ((top->kind & kind[0]) != 0) {
            ctrl.controlFlags |= kind[1];
            break;
        }
    }
    ClearSlgLastCameraTarget();
    work->m_bEventRunning = 1;
    if (const HRESULT hr = AskStory(node, top->label, top->scenario); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("イベントの実行に失敗しました。"));
    node->SetMoveFunc(&TMvSlgMain_EventWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ResumeMove(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const CSLGUnit* current = SLGCtrl().temporaryUnit;
    // Only a player unit gets its command back after an event. With no acting unit, or an enemy
    // one, the phase decision works out who goes on.
    if (current == nullptr || current->IsEnemy())
        return SlgRunNow(node, &TMvSlgMain_PhaseDecision);
    if (const HRESULT hr = PlayerUnitMoveInitCommon(node, *work, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("PlayerUnitMoveInitCommon() の実行に失敗。"));
    if (Failed(SLGRecoverGauge(node)))
        return TaskResult::Error;
    node->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    return TaskResult::Continue;
}

// ---- phases ------------------------------------------------------------------

TaskResult TMvSlgMain_PhaseDecision(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    if (ctrl.missionStartView != 0) {
        if (GetChildTask(slot::kWarning) == nullptr) {
            if (const HRESULT hr = SlgDisplays().MakeWarningString(&SlgChildSlots()[slot::kWarning],
                                                                   node, SlgMissionBannerText(0),
                                                                   SlgMissionBannerText(1));
                Failed(hr))
                return FailTask(SRCLOC, hr, text::Cp932("TMakeSLGWarningString() の実行に失敗。"));
        }
        node->SetMoveFunc(&TMvSlgMain_ViewMode, nullptr);
        return TaskResult::Continue;
    }
    if (const HRESULT hr = SLGRecoverInfoPanels(node, false, true); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGRecoverInfoPanels() の実行に失敗。"));
    if (const HRESULT hr = SlgDisplays().RebuildGaugeList(SlgTickPhase(*work)); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。"));
    if (const HRESULT hr = KillMissionBanner(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_SLGWarningStringKill() の実行に失敗。"));
    // The order is the priority: finished summons, then level-ups, then a unit, and time runs only
    // when none of these is waiting. TurnAdvance makes its checks in the same order, with timed
    // events between level-ups and units.
    if (SLGPlaceCtrl().AnyFinishedSummon())
        return SlgRunNow(node, &TMvSlgMain_SummonFinished);
    if (SLGUnitCtrl().HasLevelUpCharacter())
        return SlgRunNow(node, &TMvSlgMain_LevelUpStart);
    if (ctrl.temporaryUnit != nullptr || SlgFindReadyUnit() != nullptr)
        return SlgRunNow(node, &TMvSlgMain_UnitStep);
    if (const HRESULT hr = SLGChangeBGM(ctrl.mapBgm); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGChangeBGM() の実行に失敗。"));
    node->SetMoveFunc(&TMvSlgMain_TurnAdvance, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ViewMode(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    using namespace engine::input_cmd;
    if (const std::optional<TaskResult> taken =
            SlgFreeLook(node, {true, true, true}, &TMvSlgMain_ViewMode,
                        &TMvSlgMain_CameraResetStepNext, &TMvSlgMain_ViewMode))
        return *taken;
    if (work->IsDragStarted())
        return TaskResult::Continue;
    if (SlgKeyPressed(kDecide | kLeftClick)) {
        work->SetReturnProcs(&TMvSlgMain_ViewMode, nullptr);
        if (SlgPointedUnit() != nullptr || SlgPointedPlace() != nullptr)
            return SlgRunNow(node, &TMvSlgMain_ShowPointedMenu);
        return TaskResult::Continue;
    }
    if (!SlgKeyPressed(kCancel | kMenu | kRightClick))
        return TaskResult::Continue;
    work->SetReturnProcs(&TMvSlgMain_ViewMode, nullptr);
    if (SLGCtrl().teamEditOffered == 0)
        return SlgRunNow(node, &TMvSlgMain_MissionStart);
    // The first button offers party editing, the second starts the mission.
    // TMvSlgMain_ViewModeAnswer reads the result from m_nDialogAnswer: a positive value edits, 0
    // starts, a negative one returns to the view.
    if (const HRESULT hr =
            work->MakeDialog(0, text::Cp932("部隊編成を行いますか？"), text::Cp932("部隊編成"),
                             text::Cp932("ミッションへ"), 4865, 20);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CWork_SlgMain::MakeDialog() の実行に失敗。"));
    node->SetMoveFunc(&TMvSlgMain_ViewModeAnswer, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ViewModeAnswer(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (GetChildTask(slot::kDialog) != nullptr)
        return TaskResult::Continue;
    if (work->m_nDialogAnswer == 0)
        return SlgRunNow(node, &TMvSlgMain_MissionStart);
    if (work->m_nDialogAnswer > 0)
        return SlgOpenPartyEdit(node, &TMvSlgMain_ViewModeAfterEdit);
    const engine::TaskFunc back = work->PopReturnProc();
    node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_ViewMode, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_MissionStart(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    for (int n = 1; n <= kPartyCount; ++n)
        if (CSLGUnit* party = mcrSLGGetPlayerUnit(n))
            party->SetIP(0);
    // Has to be cleared before play comes back to the phase decision, which would otherwise open
    // the start view again.
    SLGCtrl().missionStartView = 0;
    if (const HRESULT hr = KillMissionBanner(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_SLGWarningStringKill() の実行に失敗。"));
    if (const HRESULT hr = AskStory(node, nullptr, nullptr); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("イベントの実行に失敗しました。"));
    work->m_bEventRunning = 1;
    node->SetMoveFunc(&TMvSlgMain_EventWait, nullptr);
    return TaskResult::Continue;
}

// ---- time ----------------------------------------------------------------------

TaskResult TMvSlgMain_TurnAdvance(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The player looks around while time runs; a camera out of the allowed
    // area is only brought back once the player has the map.
    if (!SlgKeyHeld(camkey::kReset)) {
        if (const HRESULT hr = mcrFreeCamera(node, false, true, true); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("mcrFreeCamera() の実行に失敗。"));
    } else if (SlgStartCameraReset(node, &TMvSlgMain_CameraResetStepNext,
                                   &TMvSlgMain_TurnAdvance)) {
        return TaskResult::Continue;
    }
    // Fast-forward multiplies the time before it is cut into ticks. A 16 ms frame counts as 64 ms
    // at speed 4: with 10 ms carried that makes 74, one tick and 8 ms left; with nothing carried
    // it makes no tick and the 64 ms are kept.
    const std::uint32_t ticks = SlgTakeTicks(&work->m_nTickMs, SlgFrameMs() * SlgSpeed());
    CSLGCtrl& ctrl = SLGCtrl();
    // Time moves one tick per pass, so the checks see the exact tick in which something falls due,
    // even if a slow or fast-forwarded frame holds several.
    for (std::uint32_t i = 0; i < ticks; ++i) {
        ctrl.SLGAdvanceTurnCounters(1);
        SLGAdvanceTime(1);
        SLGRecoverReserveCharacters(1, 110, 110);
        ++work->m_nTicks;
        // Phase 0 builds the gauges exactly at the tick, so they are right if one of the returns
        // below leaves the loop.
        if (const HRESULT hr = SlgDisplays().RebuildGaugeList(0); Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。"));
        // The first that is due takes the map; the frame's other ticks are
        // dropped. A summon finished in this tick is announced before a unit
        // made ready by the same tick acts.
        if (SLGPlaceCtrl().AnyFinishedSummon())
            return SlgRunNow(node, &TMvSlgMain_SummonFinished);
        if (SLGUnitCtrl().HasLevelUpCharacter())
            return SlgRunNow(node, &TMvSlgMain_LevelUpStart);
        if (SLGEventStack().CheckIT() > 0)
            return SlgRunNow(node, &TMvSlgMain_RunNextEvent);
        if (SlgFindReadyUnit() != nullptr)
            return SlgRunNow(node, &TMvSlgMain_UnitStep);
    }
    // The gauges move smoothly between ticks.
    if (const HRESULT hr = SlgDisplays().RebuildGaugeList(SlgTickPhase(*work)); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。"));
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_UnitStep(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = SLGElaceInfoPanels(node, true, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGElaceInfoPanels() の実行に失敗。"));
    CSLGCtrl& ctrl = SLGCtrl();
    // A unit that already has the turn keeps it; the search runs when there is none. NextUnit
    // clears temporaryUnit once the unit is no longer ready, which is what lets another one in.
    CSLGUnit* unit = ctrl.temporaryUnit != nullptr ? ctrl.temporaryUnit : SlgFindReadyUnit();
    ctrl.SetTemporaryUnit(unit);
    if (unit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_PhaseDecision);
    if (const HRESULT hr = SLGRecoverInfoPanels(node, false, true); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGRecoverInfoPanels() の実行に失敗。"));
    const bool aiMoved = unit->TestFlag(unitbit::kAIMoved);
    if (unit->IsEnemy() || aiMoved) {
        CSLGPlace* here = unit->places[kCurrent];
        bool moves = false;
        // An enemy that already faces opponents does not ask the move logic: its target is its own
        // place, and the arrival then leads to the battle check. An AI-moved unit asks in either
        // case.
        if (aiMoved || !unit->HasOpposingUnits()) {
            CSLGPlace* answer = SLGEnemyMoveLogic(unit);
            // No answer also means staying, but it leaves moves true, so the quick path below is
            // not taken. An answer equal to here gives false, one naming another place gives true.
            ctrl.moveTargetPlace = answer != nullptr ? answer : here;
            moves = answer == nullptr || answer != here;
        } else {
            ctrl.moveTargetPlace = here;
        }
        // With the quick wait switched on, a unit that stays skips the camera flight, the pause
        // and the walk, and arrives in this frame.
        if (!moves && g_SystemInf.GetSlgFastEnemyWait()) {
            unit->SetMarked(false);
            return SlgRunNow(node, &TMvSlgMain_Arrival);
        }
    }
    return SlgMoveCameraTo(node, unit->places[kCurrent], &TMvSlgMain_UnitStepDispatch);
}

TaskResult TMvSlgMain_UnitStepDispatch(CTaskInfo* node) {
    const CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (unit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_PhaseDecision);
    if (unit->IsEnemy() || unit->TestFlag(unitbit::kAIMoved))
        return SlgRunNow(node, &TMvSlgMain_AIPause);
    return SlgRunNow(node, &TMvSlgMain_CommandStart);
}

TaskResult TMvSlgMain_AIPause(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    work->StartOwnedCounter(static_cast<int>(kPauseMs), 0, 255);
    node->SetMoveFunc(&TMvSlgMain_AIPauseWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_AIPauseWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The counter runs on plain frame time, so fast-forward does not shorten this pause, unlike
    // the ones after a visit.
    if (work->StepOwnedCounter(static_cast<int>(SlgFrameMs())) != 0)
        return TaskResult::Continue;
    return SlgRunNow(node, &TMvSlgMain_WalkStart);
}

TaskResult TMvSlgMain_UnitActionEnd(CTaskInfo* node) {
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* current = ctrl.temporaryUnit;
    (void)SlgDisplays().EndInfoText(node);
    // The panel stays up when the player commands the next unit too.
    if (const CSLGUnit* next = SlgFindReadyUnit();
        next == nullptr || next->IsEnemy() || next->TestFlag(unitbit::kAIMoved)) {
        // The panel is closed when nobody is ready or the next unit is not commanded by the
        // player. next is a look ahead for this purpose; NextUnit and UnitStep make the actual
        // choice.
        if (const HRESULT hr = SlgDisplays().ShowStatePanel(node, false, false); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("TCtrlChild_StatePanel_Kill() の実行に失敗"));
    }
    // Move-end events need the unit on its target. Visit clears moveTargetPlace for a unit that
    // waited or was pushed back, so those skip the check.
    if (current != nullptr && ctrl.moveTargetPlace != nullptr &&
        current->places[kCurrent] == ctrl.moveTargetPlace &&
        SLGEventStack().CheckMoveEnd(current, ctrl.moveTargetPlace, 0) > 0)
        return SlgRunNow(node, &TMvSlgMain_RunNextEvent);
    return SlgRunNow(node, &TMvSlgMain_NextUnit);
}

TaskResult TMvSlgMain_NextUnit(CTaskInfo* node) {
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.autoSaveFlag = 0;
    CSLGUnit* current = ctrl.temporaryUnit;
    // A unit that is still ready for another action keeps the turn; otherwise null makes UnitStep
    // search for the next.
    if (current != nullptr && !IsReady(*current))
        current = nullptr;
    ctrl.moveTargetPlace = nullptr;
    ctrl.SetTemporaryUnit(current);
    // Set for the next frame instead of run at once, which ends the chain of nested SlgRunNow
    // calls between two actions.
    node->SetMoveFunc(&TMvSlgMain_UnitStep, nullptr);
    return TaskResult::Continue;
}

}  // namespace talvenia::game::slg
