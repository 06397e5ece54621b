// A unit's action on the map: one step along a link, its arrival and its
// visit, which captures a place held by the other side and credits its
// yield. Player and AI units share the walk and the arrival.
#include <algorithm>
#include <cstdio>

#include "engine/scenario/SkipState.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::int32_t kSEWalk = 9;
constexpr std::int32_t kSEWalkDamage = 10;
constexpr std::int32_t kSEArtifactRelease = 2;
constexpr std::uint32_t kLinkDamaging = 1u;

// The link between two neighbouring places; null when they are none.
const SSLGNode* LinkBetween(const CSLGPlace* from, const CSLGPlace* to) {
    if (from == nullptr || from->point == nullptr)
        return nullptr;
    // neighbours and links run in parallel: slot i of one names the place, slot i of the other the
    // link to it. A null slot would match a null to, so Walk rules out a null target before it
    // asks.
    for (int i = 0; i < kPlaceLinks; ++i)
        if (from->neighbours[i] == to)
            return from->point->links[i];
    return nullptr;
}

bool IsNeighbour(const CSLGPlace* from, const CSLGPlace* to) {
    int count = 0;
    CSLGPlace* list[kPlaceLinks] = {};
    // A failed list counts as not being a neighbour, which sends the destination to the automatic
    // route instead of stopping the task. The search ends after count entries, so the unused null
    // slots cannot match.
    if (from == nullptr || Failed(from->GetNextPointList(&count, list, nullptr, false, false)))
        return false;
    return std::find(list, list + count, to) != list + count;
}

}  // namespace

void SlgCreditYield(int yield) {
    CSLGCtrl& ctrl = SLGCtrl();
    // While the hold flag is set the yield is dropped here, not kept for later.
    if ((ctrl.controlFlags & kHoldManaFlag) != 0)
        return;
    int pending = 0;
    int mana = 0;
    int rate = 0;
    ctrl.GetManaValues(&pending, &mana, &rate);
    ctrl.AddMana(yield);
    // What a loss takes beyond the pending mana comes off the mana itself.
    long long p = static_cast<long long>(pending) + yield;
    // Losses use up the pending mana first. With 30 pending, 100 mana and a yield of -50, p
    // becomes -20, which takes m to 80, and p is then set to 0. The sums are 64-bit so that the
    // cap is applied to the true result, not to an overflowed one.
    long long m = mana;
    if (p < 0) {
        m += p;
        p = 0;
    }
    p = std::min<long long>(p, kCounterLimit);
    m = std::min<long long>(m, kCounterLimit);
    ctrl.manaFraction = 0.0f;
    ctrl.SetManaValues(static_cast<int>(p), static_cast<int>(m), rate);
}

// ---- destinations -----------------------------------------------------------------

TaskResult TMvSlgMain_DestinationStart(CTaskInfo* node) {
    if (const HRESULT hr = SlgDisplays().ShowNextPlaces(node, SLGCtrl().temporaryUnit); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakePlaceDrawNext() の実行に失敗。"));
    return SlgRunNow(node, &TMvSlgMain_DestinationChoice);
}

TaskResult TMvSlgMain_DestinationChoice(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    using namespace engine::input_cmd;
    const HRESULT camera =
        mcrFreeCamera(node, true, true, !engine::g_SystemInf.GetSlgNoPointUnitOnMove());
    if (Failed(camera))
        return FailTask(SRCLOC, camera, text::Cp932("mcrFreeCamera() の実行に失敗。"));
    // S_FALSE reports a camera outside the allowed area; clicks are not looked at in such a frame,
    // and this procedure is handed over as the one to come back to.
    if (camera == S_FALSE)
        return SlgCameraOutOfArea(node, &TMvSlgMain_DestinationChoice);
    if (work->IsDragStarted())
        return TaskResult::Continue;
    engine::TaskFunc next = nullptr;
    if (SlgKeyPressed(kDecide | kLeftClick) && SlgPointedPlace() != nullptr)
        next = &TMvSlgMain_DestinationChosen;
    // Tested last, so cancel wins when both are pressed in one frame.
    if (SlgKeyPressed(kCancel | kRightClick))
        next = &TMvSlgMain_CommandResume;
    return next != nullptr ? SlgRunNow(node, next) : TaskResult::Continue;
}

TaskResult TMvSlgMain_DestinationChosen(CTaskInfo* node) {
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    CSLGPlace* pointed = SlgPointedPlace();
    if (unit == nullptr || pointed == nullptr)
        return SlgRunNow(node, &TMvSlgMain_CommandResume);
    // A place that is not next to the unit is stored as a far destination in places[kNext], and
    // AutoMoveNext takes the first step towards it. A neighbour needs no route and is handed
    // straight to mcrSetNextPlace.
    if (!IsNeighbour(unit->places[kCurrent], pointed)) {
        unit->places[kNext] = pointed;
        return SlgRunNow(node, &TMvSlgMain_AutoMoveNext);
    }
    // Going to a neighbour by hand gives up an older far destination, unless the unit has the
    // advance order.
    if (!unit->TestFlag(unitbit::kAdvanceOrder))
        unit->places[kNext] = nullptr;
    if (const HRESULT hr = mcrSetNextPlace(node, pointed); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSetNextPlace() の実行に失敗。"));
    return TaskResult::Continue;
}

// Takes one step of the way between the two places, not the whole way. Search finds the route and
// names its first place, and just that place is passed on; the number of steps is asked for but
// does not affect the result.
HRESULT mctPlayerUnitAutoMove(CTaskInfo* node, CSLGUnit* unit, CSLGPlace* from, CSLGPlace* to) {
    if (unit == nullptr)
        return E_INVALIDARG;
    // Two null places are equal too, so a unit with neither place goes back to choosing.
    if (from == to) {
        // Already there: the player chooses again.
        unit->places[kNext] = nullptr;
        node->SetMoveFunc(&TMvSlgMain_DestinationStart, nullptr);
        return S_OK;
    }
    CSLGPlace* step = nullptr;
    int steps = 0;
    if (from != nullptr && to != nullptr) {
        if (const HRESULT hr = from->Search(&step, &steps, to, false, true, unit->IsEnemy());
            Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("CSLGPlace::Search() の実行に失敗。"));
    }
    // step stays null when one of the places is missing, and it is made null when the route does
    // not leave from. In both cases mcrSetNextPlace is given null instead of the unit's own place.
    if (step == from)
        step = nullptr;
    if (const HRESULT hr = mcrSetNextPlace(node, step); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("mcrSetNextPlace() の実行に失敗。"));
    return S_OK;
}

namespace {

// One automatic step of the acting unit towards one of its places.
TaskResult AutoMoveTowards(CTaskInfo* node, EUnitPlace towards) {
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (unit == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The way starts at the current place; towards selects the goal, kNext for the chosen
    // destination and kOrigin for the way back.
    if (const HRESULT hr =
            mctPlayerUnitAutoMove(node, unit, unit->places[kCurrent], unit->places[towards]);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mctPlayerUnitAutoMove() の実行に失敗。"));
    return TaskResult::Continue;
}

}  // namespace

TaskResult TMvSlgMain_AutoMoveNext(CTaskInfo* node) {
    return AutoMoveTowards(node, kNext);
}

TaskResult TMvSlgMain_AutoMoveOrigin(CTaskInfo* node) {
    return AutoMoveTowards(node, kOrigin);
}

// ---- the walk ------------------------------------------------------------------------

TaskResult TMvSlgMain_WalkStart(CTaskInfo* node) {
    if (const HRESULT hr = SLGElaceInfoPanels(node, true, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGElaceInfoPanels() の実行に失敗しました。"));
    const CSLGCtrl& ctrl = SLGCtrl();
    const CSLGUnit* unit = ctrl.temporaryUnit;
    // A unit that stays needs no camera flight, and Walk passes it on to the arrival in this
    // frame.
    if (unit == nullptr || unit->places[kCurrent] == ctrl.moveTargetPlace)
        return SlgRunNow(node, &TMvSlgMain_Walk);
    return SlgMoveCameraTo(node, unit->places[kCurrent], &TMvSlgMain_Walk);
}

TaskResult TMvSlgMain_Walk(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* unit = ctrl.temporaryUnit;
    CSLGPlace* target = ctrl.moveTargetPlace;
    if (unit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_Arrival);
    ctrl.SetTemporaryUnit(unit);
    // Kept from before mcrSLGLeaveUnit, which may change the unit's places; the link is looked up
    // from it afterwards.
    CSLGPlace* from = unit->places[kCurrent];
    // A unit without a new target skips the rest: it does not leave its place, takes no link
    // damage and is not moved to the end of the unit order.
    if (target == nullptr || target == from)
        return SlgRunNow(node, &TMvSlgMain_Arrival);
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGLeaveUnit() に失敗しました。"));
    const SSLGNode* link = LinkBetween(from, target);
    // The damage is taken as the walk begins, not on arrival. The effect goes into the kEsoPlayer
    // slot, where Arrival finds it and stops it along with both sounds. link is null for places
    // that are not neighbours, and then there is no damage.
    if (link != nullptr && (static_cast<std::uint32_t>(link->linkFlags) & kLinkDamaging) != 0) {
        SLGReduceRoleValues(unit);
        (void)work->PlaySLGSE(kSEWalkDamage);
        if (const HRESULT hr =
                SlgDisplays().MakeDamageEffect(&SlgChildSlots()[slot::kEsoPlayer], node);
            Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("TMakeSlgEsoPlayer( ESLGESO_Damage ) に失敗しました。"));
    }
    SLGUnitCtrl().MoveUnitToOrderEnd(unit);
    (void)work->PlaySLGSE(kSEWalk);
    // The display's 4107 ends the wait; until then the walk's camera runs.
    node->SetMoveFunc(&TMvSlgMain_WalkCamera, &TMvSlgMain_Arrival);
    // The procedures are set before the display is made, so its end message finds Arrival as the
    // follow-up even if it comes early.
    CTaskInfo** slots = SlgChildSlots();
    if (const HRESULT hr =
            SlgDisplays().MakeUnitMove(&slots[slot::kUnitMove], node, 0, unit, target);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("ユニット移動表示タスクの起動に失敗しました。"));
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_WalkCamera(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    work->Update(lib::GlobalInput(), lib::TheFrameTimer().GetTotalTime());
    // The display's 4107 ends whichever of the walk's cameras runs: during a
    // reset its follow-up finishes the turn before the arrival.
    if (SlgKeyHeld(camkey::kReset) &&
        SlgStartCameraReset(node, &TMvSlgMain_WalkCameraReset, &TMvSlgMain_WalkCameraResetArrived))
        return TaskResult::Continue;
    // The walking unit moves the target (4108); the player turns and zooms.
    const SCameraInput input = ReadCameraInput(*work);
    if (const HRESULT hr = CameraRotate(*work, input); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CameraRotate() の実行に失敗。"));
    if (const HRESULT hr = CameraDistance(*work, input); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CameraDistance() の実行に失敗。"));
    // One write covers turning and zooming together, and a frame without a change writes nothing.
    if (work->m_bCameraChanged != 0) {
        if (const HRESULT hr = work->SetCameraPos(); Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("CWork_SlgMain::SetCameraPos() の実行に失敗。"));
    }
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_WalkCameraReset(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // StepCameraReset returns false when the turn is finished. The walk's camera then takes over
    // again, and Arrival has to be named once more as its follow-up because SetMoveFunc sets both
    // procedures.
    if (!StepCameraReset(*work, SlgFrameMs() * SlgSpeed()))
        node->SetMoveFunc(&TMvSlgMain_WalkCamera, &TMvSlgMain_Arrival);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_WalkCameraResetArrived(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Runs when the walk ended in the middle of a reset: the turn is finished first, and the
    // arrival follows in the next frame.
    if (!StepCameraReset(*work, SlgFrameMs() * SlgSpeed())) {
        node->SetMoveFunc(&TMvSlgMain_Arrival, nullptr);
        return TaskResult::Continue;
    }
    // The walk is over: the unit stands on its target while the camera turns.
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* unit = ctrl.temporaryUnit;
    // The comparison keeps SetPlace from being repeated, though this runs on each frame of the
    // turn. Arrival makes the same comparison and so does not place the unit a second time.
    if (unit != nullptr && ctrl.moveTargetPlace != nullptr &&
        unit->places[kCurrent] != ctrl.moveTargetPlace)
        unit->SetPlace(ctrl.moveTargetPlace);
    work->m_bCameraChanged = 1;
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_Arrival(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Both sounds are stopped whether or not they were started, since units that stayed and units
    // that jumped come through here as well.
    work->StopSLGSE(kSEWalkDamage);
    work->StopSLGSE(kSEWalk);
    if (CTaskInfo* effect = GetChildTask(slot::kEsoPlayer))
        if (const HRESULT hr = SlgDisplays().StopEsoScene(effect); Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("TCtrlChild_EsoPlayer_Stop() に失敗しました。"));
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* unit = ctrl.temporaryUnit;
    CSLGPlace* target = ctrl.moveTargetPlace;
    if (unit != nullptr && target != nullptr && unit->places[kCurrent] != target)
        unit->SetPlace(target);
    // Arrival events need a real move: places[kPrevious] must be set and differ from the target.
    // Visit uses the same comparison to tell a move from a wait.
    if (unit != nullptr && target != nullptr && unit->places[kPrevious] != nullptr &&
        unit->places[kPrevious] != target && SLGEventStack().CheckMove(unit, target) > 0)
        return SlgRunNow(node, &TMvSlgMain_RunNextEvent);
    return SlgRunNow(node, &TMvSlgMain_ArrivalDispatch);
}

TaskResult TMvSlgMain_ArrivalDispatch(CTaskInfo* node) {
    CSLGCtrl& ctrl = SLGCtrl();
    const CSLGUnit* unit = ctrl.temporaryUnit;
    if (unit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_UnitActionEnd);
    // AI-moved units visit without a battle even where opponents stand. arrivalResult is reset on
    // this path, so Visit charges a unit that stayed for waiting and not for a move.
    if (unit->TestFlag(unitbit::kAIMoved) || !unit->HasOpposingUnits()) {
        ctrl.arrivalResult = 0;
        return SlgRunNow(node, &TMvSlgMain_Visit);
    }
    return SlgRunNow(node, &TMvSlgMain_BattleCheck);
}

// ---- visits and captures --------------------------------------------------------------

TaskResult TMvSlgMain_Visit(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    SLGUnitCtrl().ClearLeaderMarks();
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* unit = ctrl.temporaryUnit;
    CSLGPlace* target = ctrl.moveTargetPlace;
    if (unit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_VisitLayout);
    // Taken before SetPlace(nullptr) and the visit change the unit's places; a push-back needs it
    // as its destination.
    CSLGPlace* previous = unit->places[kPrevious];
    const bool moved = previous != nullptr && previous != target;
    if (moved && target != nullptr) {
        if (unit->CountActiveCharas() > 0)
            unit->PayIPForMove();
        // A battle left both sides standing: the attacker goes back.
        const bool pushedBack = unit->HasOpposingUnits() && !unit->TestFlag(unitbit::kAIMoved);
        // Saved so that a push-back can restore it and the unit keeps its far destination.
        // pushedBack, too, is worked out before the unit leaves, while its opponents are still
        // found at its place.
        CSLGPlace* next = unit->places[kNext];
        if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("mcrSLGVisitUnit() に失敗しました。"));
        unit->SetPlace(nullptr);
        if (pushedBack) {
            if (const HRESULT hr = mcrSLGVisitUnit(unit, previous, 2); Failed(hr))
                return FailTask(SRCLOC, hr, text::Cp932("mcrSLGVisitUnit() に失敗しました。"));
            unit->places[kNext] = next;
            // Without a target, UnitActionEnd checks no move-end event for a unit that did not get
            // there.
            ctrl.moveTargetPlace = nullptr;
            return SlgRunNow(node, &TMvSlgMain_VisitLayout);
        }
        if (const HRESULT hr = mcrSLGVisitUnit(unit, target, 1); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("mcrSLGVisitUnit() に失敗しました。"));
        const int kind = target->GetKind();
        // Kinds 1 to 3 go through the capture check; a kind of 0 or 4 goes straight to the layout
        // step. moveTargetPlace stays set, as the capture steps and the move-end check still read
        // it.
        if (kind >= 1 && kind <= 3) {
            // Has to be stored before the capture check, because PauseThenReturn pops it at the
            // end of the pause.
            work->SetReturnProcs(&TMvSlgMain_VisitLayout, nullptr);
            return SlgRunNow(node, &TMvSlgMain_CaptureCheck);
        }
        return SlgRunNow(node, &TMvSlgMain_VisitLayout);
    }
    if (!moved) {
        // A unit that stayed but has a nonzero arrivalResult pays the price of a move; with 0 it
        // pays for waiting.
        if (ctrl.arrivalResult != 0)
            unit->PayIPForMove();
        else
            unit->PayIPForWait();
    }
    ctrl.moveTargetPlace = nullptr;
    return SlgRunNow(node, &TMvSlgMain_VisitLayout);
}

TaskResult TMvSlgMain_CaptureCheck(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const CSLGCtrl& ctrl = SLGCtrl();
    const CSLGUnit* unit = ctrl.temporaryUnit;
    const CSLGPlace* place = ctrl.moveTargetPlace;
    const bool hostile =
        unit != nullptr && place != nullptr && ctrl.IsHostile(place->owner, unit->owner);
    // When the place is not hostile, or an AI-moved unit still faces opponents there, the message,
    // the artifact release and the yield are skipped: a pause runs and then the return procedure.
    if (!hostile || (unit->TestFlag(unitbit::kAIMoved) && unit->HasOpposingUnits())) {
        work->StartOwnedCounter(static_cast<int>(kPauseMs), 0, 255);
        node->SetMoveFunc(&TMvSlgMain_PauseReturn, nullptr);
        return TaskResult::Continue;
    }
    return SlgRunNow(node, &TMvSlgMain_CaptureMessage);
}

namespace {

// The owned counter stepped (4x with fast-forward); once it has run out,
// done runs and the visit's return procedure follows.
TaskResult PauseThenReturn(CTaskInfo* node, void (*done)()) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // With fast-forward a 16 ms frame takes 64 ms off the counter. A result of 0 means that it has
    // run out.
    if (work->StepOwnedCounter(static_cast<int>(SlgFrameMs() * SlgSpeed())) != 0)
        return TaskResult::Continue;
    // done has to run before the return procedure, because VisitLayout leads on to NextUnit, which
    // clears the move target that TakePlace reads.
    if (done != nullptr)
        done();
    const engine::TaskFunc back = work->PopReturnProc();
    return SlgRunNow(node, back != nullptr ? back : &TMvSlgMain_VisitLayout);
}

void TakePlace() {
    CSLGCtrl& ctrl = SLGCtrl();
    // Depends on temporaryUnit and moveTargetPlace still being those of the visit.
    // SLGAddVisitIncome runs even while the hold flag is set; SlgCreditYield then drops the amount
    // it returned.
    SlgCreditYield(ctrl.SLGAddVisitIncome(ctrl.temporaryUnit, ctrl.moveTargetPlace));
}

}  // namespace

TaskResult TMvSlgMain_PauseReturn(CTaskInfo* node) {
    return PauseThenReturn(node, nullptr);
}

TaskResult TMvSlgMain_CaptureMessage(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const CSLGCtrl& ctrl = SLGCtrl();
    const CSLGUnit* unit = ctrl.temporaryUnit;
    const CSLGPlace* place = ctrl.moveTargetPlace;
    char message[256] = {};
    const std::int32_t kind =
        unit != nullptr && unit->IsEnemy() ? info::kCapturedByEnemy : info::kCaptured;
    if (const HRESULT hr = SLGMakeInfomationStr(message, sizeof message, kind, place); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGMakeInfomationStr() の実行に失敗。"));
    // An announcement that cannot be shown leaves the capture to go on.
    (void)SlgDisplays().ShowInfoText(node, message, kAnnounceShowMs);
    // The counter starts here but is stepped in CaptureYield, with CaptureArtifact run in between
    // in the same frame. The yield is therefore credited when this time has run out, not when the
    // message appears.
    work->StartOwnedCounter(static_cast<int>(kCaptureShowMs), 0, 255);
    return SlgRunNow(node, &TMvSlgMain_CaptureArtifact);
}

TaskResult TMvSlgMain_CaptureArtifact(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGPlace* place = SLGCtrl().moveTargetPlace;
    // A typeWord of 0 marks an empty slot, and an artifact still being summoned stays. Only slot 0
    // is looked at.
    if (place != nullptr && place->artifacts[0].typeWord != 0 && !place->IsSummoning(0)) {
        (void)work->PlaySLGSE(kSEArtifactRelease);
        // Broken at once: the break effect belongs to the artifact display.
        (void)place->ReturnArtifact(0);
    }
    return SlgRunNow(node, &TMvSlgMain_CaptureYield);
}

TaskResult TMvSlgMain_CaptureYield(CTaskInfo* node) {
    return PauseThenReturn(node, &TakePlace);
}

TaskResult TMvSlgMain_VisitLayout(CTaskInfo* node) {
    if (CSLGUnit* unit = SLGCtrl().temporaryUnit)
        unit->SetMarked(false);
    return SlgRunNow(node, &TMvSlgMain_UnitActionEnd);
}

// ---- energy jump -------------------------------------------------------------------

namespace {

constexpr std::int32_t kSEJump = 4;
constexpr std::int32_t kSEAppear = 0;
constexpr std::uint32_t kVanishMode = 0x40002;
constexpr std::uint32_t kAppearMode = 1;
constexpr std::int32_t kJumpWindowX = 50;
constexpr std::int32_t kJumpWindowY = 80;
constexpr std::uint32_t kJumpMovePriority = 7503;
constexpr std::uint32_t kJumpDrawPriority = 7513;

bool CanJumpTo(const CSLGPlace& place) {
    // A jump needs a jump artifact at the goal, and the place must be the player's or belong to an
    // owner in state 2 or 4.
    const int state = SLGCtrl().GetOwnerState(place.owner);
    return place.HasJumpArtifact() && (place.owner == kPlayerOwner || state == 2 || state == 4);
}

// The unit move display's 4107 ends the wait.
TaskResult ShowUnitMove(CTaskInfo* node, std::uint32_t mode, CSLGUnit* unit, CSLGPlace* place,
                        engine::TaskFunc follow, const char* failure) {
    // Same order as in Walk: the waiting procedure is set first, so that a message from the
    // display finds follow in place.
    node->SetMoveFunc(&TMvSlgMain_WaitChild, follow);
    if (const HRESULT hr =
            SlgDisplays().MakeUnitMove(&SlgChildSlots()[slot::kUnitMove], node, mode, unit, place);
        Failed(hr))
        return FailTask(SRCLOC, hr, failure);
    return TaskResult::Continue;
}

}  // namespace

TaskResult TMvSlgMain_EnergyJumpWindow(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    const CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (work == nullptr || unit == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CEnergyJumpPlaceList& list = work->m_jumpList;
    // The list belongs to the work object, because the result is read from it by procedures that
    // run frames after this one has returned. It is cleared first so that places from an earlier
    // jump are not offered again.
    list.Clear();
    CSLGPlace* places = SLGPlaceCtrl().GetPlaces();
    for (int i = 0; places != nullptr && i < SLGPlaceCtrl().GetPlaceCount(); ++i) {
        CSLGPlace& p = places[i];
        if (&p == unit->places[kCurrent] || !CanJumpTo(p))
            continue;
        if (const HRESULT hr = list.Push(&p); Failed(hr)) {
            Report(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("CEnergyJumpPlaceList::Push( lpPlaceList[%d](\"%s\") ) の実行に失敗し"
                            "ました。"),
                i, p.GetName() != nullptr ? p.GetName() : "null");
            return TaskResult::Error;
        }
    }
    if (const HRESULT hr =
            TMakeEnergyJumpWindow(&SlgChildSlots()[slot::kEnergyJump], node, &list, kJumpWindowX,
                                  kJumpWindowY, kJumpMovePriority, kJumpDrawPriority);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeEnergyJumpWindow() の実行に失敗しました。"));
    node->SetMoveFunc(&TMvSlgMain_EnergyJumpWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_EnergyJumpWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (GetChildTask(slot::kEnergyJump) != nullptr)
        return TaskResult::Continue;
    // Called here as a plain function: a procedure it sets is replaced by the SlgRunNow below. A
    // result other than Continue is passed on before that can happen.
    if (const TaskResult r = TMvSlgMain_CommandResume(node); r != TaskResult::Continue)
        return r;
    return SlgRunNow(node, work->m_jumpList.m_pResult != nullptr ? &TMvSlgMain_EnergyJumpQuestion
                                                                 : &TMvSlgMain_CommandStart);
}

TaskResult TMvSlgMain_EnergyJumpQuestion(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    const CSLGUnit* unit = SLGCtrl().temporaryUnit;
    const CSLGPlace* to = work != nullptr ? work->m_jumpList.m_pResult : nullptr;
    // A missing work object also gives a null to, so this test covers all three pointers.
    if (unit == nullptr || to == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const CSLGPlace* from = unit->places[kCurrent];
    char text[1024] = {};
    (void)std::snprintf(text, sizeof text,
                        text::Cp932("エナジージャンプを実行します。よろしいですか？\n\n転送元 : "
                                    "%-32s\n転送先 : %-32s"),
                        from != nullptr ? from->GetName() : "", to->GetName());
    if (const HRESULT hr =
            work->MakeDialog(0, text, text::Cp932("はい"), text::Cp932("いいえ"), 769, 20);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CWork_SlgMain::MakeDialog() の実行に失敗。"));
    node->SetMoveFunc(&TMvSlgMain_EnergyJumpAnswer, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_EnergyJumpAnswer(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (GetChildTask(slot::kDialog) != nullptr)
        return TaskResult::Continue;
    // A no and a negative answer are treated alike. moveTargetPlace is set only after a yes, so a
    // refused jump leaves no new target behind.
    if (work->m_nDialogAnswer <= 0)
        return SlgRunNow(node, &TMvSlgMain_CommandStart);
    SLGCtrl().moveTargetPlace = work->m_jumpList.m_pResult;
    return SlgRunNow(node, &TMvSlgMain_EnergyJumpStart);
}

TaskResult TMvSlgMain_EnergyJumpStart(CTaskInfo* node) {
    const CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (unit == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    return SlgMoveCameraTo(node, unit->places[kCurrent], &TMvSlgMain_EnergyJumpVanish);
}

TaskResult TMvSlgMain_EnergyJumpVanish(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (work == nullptr || unit == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGLeaveUnit() に失敗しました。"));
    // IsReady refuses a unit reserved for deletion, so this one cannot be picked while it is
    // between two places. EnergyJumpAppear takes the reservation back.
    unit->SetDeleteReserved(true);
    (void)work->PlaySLGSE(kSEJump);
    return ShowUnitMove(node, kVanishMode, unit, nullptr, &TMvSlgMain_EnergyJumpCamera,
                        text::Cp932("ユニット消滅表示タスクの起動に失敗しました。"));
}

TaskResult TMvSlgMain_EnergyJumpCamera(CTaskInfo* node) {
    // With a null target the camera stays where it is, and EnergyJumpAppear reports the error.
    return SlgMoveCameraTo(node, SLGCtrl().moveTargetPlace, &TMvSlgMain_EnergyJumpAppear);
}

TaskResult TMvSlgMain_EnergyJumpAppear(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    CSLGPlace* target = SLGCtrl().moveTargetPlace;
    if (work == nullptr || unit == nullptr || target == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    (void)work->PlaySLGSE(kSEAppear);
    unit->SetDeleteReserved(false);
    unit->SetPlace(target);
    return ShowUnitMove(node, kAppearMode, unit, target, &TMvSlgMain_EnergyJumpLand,
                        text::Cp932("ユニット出現表示タスクの起動に失敗しました。"));
}

TaskResult TMvSlgMain_EnergyJumpLand(CTaskInfo* node) {
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (unit == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Back where it came from: the arrival moves it to the target with the
    // ordinary arrival events.
    unit->places[kCurrent] = unit->places[kPrevious];
    return SlgRunNow(node, &TMvSlgMain_Arrival);
}

}  // namespace talvenia::game::slg
