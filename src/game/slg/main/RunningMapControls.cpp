// The controls of the running map that the script commands call. A control
// that starts something the map shows asks the map to wait for the script
// first. The vanish and appear of units and a scripted walk (a step at a
// time) run in the unit display's slot and an eso scene in the eso player's,
// which the script's waits watch; a camera animation flies the scene's own
// camera. Without a map node the controls do what they do before the map
// starts, and the map's start plays what they kept.
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgInfoPanels.h"

#include <algorithm>
#include <cstring>

#include "engine/render3d/RenderScene.h"
#include "engine/render3d/RenderSupport.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgMainState.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::size_t kBannerBytes = kSlgBannerBytes;
// The map's sound lists and the unit display's modes the effects use.
constexpr std::int32_t kSoundAppear = 0;
constexpr std::int32_t kSoundJump = 4;
constexpr std::int32_t kSoundEscape = 5;
constexpr std::int32_t kSoundWarp = 6;
// These four have the values of EUnitMoveMode and must stay equal to them; the vanish control adds
// its flags in the bits above.
constexpr std::uint32_t kAppearPlayer = 1;
constexpr std::uint32_t kVanishPlayer = 2;
constexpr std::uint32_t kAppearEnemy = 3;
constexpr std::uint32_t kVanishEnemy = 4;
constexpr std::int32_t kSoundWalk = 9;
constexpr std::uint32_t kMarchMode = 0;
constexpr int kVisitAgain = 1;
// An eso scene: the screen goes dark, the scene plays from above its place
// with the map's own figures hidden, and the map comes back.
constexpr std::uint32_t kEsoFadeMs = 500;
constexpr std::uint32_t kEsoReturnFadeMs = 1200;
// Added to the camera's target to give the eye: a target of (10, 0, 20) is seen from (10, 300,
// 420).
constexpr float kEsoEyeOffset[3] = {0, 300, 400};

// Multiplies the frame's time in a camera flight while fast forward is held, so 16 ms count as 64.
constexpr std::uint32_t kFastFactor = 4;

CWork_SlgMain* Work(CTaskInfo* map) {
    return map != nullptr ? dynamic_cast<CWork_SlgMain*>(map->GetWork()) : nullptr;
}

bool InScriptWait(CTaskInfo* map) {
    return IsSlgScriptWait(map->GetMoveFunc());
}

// A control's procedure goes back to the wait the script runs in, so a
// tutorial's script goes on waiting as a tutorial's.
void BackToScriptWait(CTaskInfo* map) {
    map->SetMoveFunc(SlgScriptWait(), nullptr);
}

// Five controls share this refusal: MoveCamera, PlayCameraAnim, PlayEso, DrawInfoMessage and
// UnitMove. Each of them replaces the map's move function, and outside the script's wait that
// would cut off the procedure running there.
HRESULT NotWaiting() {
    return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                         text::Cp932("TCtrlChild_MoveCamera() : タスクがメッセージウエイト状態で"
                                     "ないためこの関数は実行できません。"));
}

HRESULT MakeEsoScene(CTaskInfo* map);

// A banner text cut to its field: at most 255 bytes and the terminator.
void KeepBanner(char (&to)[kBannerBytes], const char* from) {
    std::strncpy(to, from != nullptr ? from : "", kBannerBytes - 1);
    to[kBannerBytes - 1] = '\0';
}

// Holds no state of its own: requests go into SLGCtrl and SlgMainState. A control that takes
// several frames replaces the map's move function with one of the procedures below and returns at
// once. These hand over to each other and at last come back to the script's wait, and the queries
// at the end of the class tell the script whether something is still running. Where a control also
// works without a map node, the call goes on to SlgNoMapControls.
class CRunningMapControls final : public ISlgMainControls {
public:
    // A place without a point has no position to go to and is treated like a missing map. Angles
    // and distance are passed as null because only the position is given here.
    HRESULT SetCameraPos(CTaskInfo* map, CSLGPlace* place) override {
        CWork_SlgMain* work = Work(map);
        if (work == nullptr || place == nullptr || place->point == nullptr)
            return SlgNoMapControls().SetCameraPos(nullptr, place);
        return slg::SetCameraPos(*work, true, place->point->position, nullptr, nullptr);
    }
    // The camera goes to the place first, if one is given, and turns afterwards. A negative yaw,
    // pitch or distance keeps the value of the control state: yaw -1 with pitch 30 gives the
    // angles 30 and cameraAngles[1].
    HRESULT SetCameraRotate(CTaskInfo* map, CSLGPlace* place, float yaw, float pitch,
                            float distance) override {
        CWork_SlgMain* work = Work(map);
        if (work == nullptr)
            return SlgNoMapControls().SetCameraRotate(nullptr, place, yaw, pitch, distance);
        if (place != nullptr) {
            if (const HRESULT hr = SetCameraPos(map, place); Failed(hr))
                return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                     text::Cp932("mcrSetCameraPos() の実行に失敗。"));
        }
        const CSLGCtrl& ctrl = SLGCtrl();
        const float angles[2] = {pitch >= 0 ? pitch : ctrl.cameraAngles[0],
                                 yaw >= 0 ? yaw : ctrl.cameraAngles[1]};
        const float dist = distance >= 0 ? distance : ctrl.cameraDistance;
        if (const HRESULT hr = slg::SetCameraPos(*work, true, nullptr, angles, &dist); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("CWork_SlgMain::SetCameraPos() の実行に失敗。"));
        return S_OK;
    }
    HRESULT MoveCamera(CTaskInfo* map, CSLGPlace* place, std::uint32_t ms) override {
        if (Work(map) == nullptr || place == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        if (!InScriptWait(map))
            return NotWaiting();
        const engine::TaskFunc proc = mcrMoveCameraInit(map, place, nullptr, ms, true);
        if (proc == nullptr)
            return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("mcrMoveCameraInit() の実行に失敗。"));
        // The wait running now is handed over as the follower, so the flight returns to the very
        // wait it came from, be it the tutorial's or the plain one.
        map->SetMoveFunc(proc, map->GetMoveFunc());
        return S_OK;
    }
    HRESULT TargetPoint(CTaskInfo* map, CSLGPlace* place) override {
        if (map == nullptr)
            return SlgNoMapControls().TargetPoint(map, place);
        if (place == nullptr)
            place = SlgLastCameraTarget();
        if (const HRESULT hr =
                SlgDisplays().ShowTargetMarker(GetChildTask(slot::kPlaceDraw), place);
            Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error, "%s",
                text::Cp932("TCtrlChild_PlaceDraw_TargetPoint() の実行に失敗しました。"));
        return S_OK;
    }
    // Reserves the units for deletion, plays one sound for all of them and starts the vanish in
    // the unit display's slot. The units are only marked here; this control takes none of them out
    // of its list.
    HRESULT SetEnemyDeleteEffect(CTaskInfo* map, CSLGUnit* unit, std::uint32_t flags,
                                 bool enemy) override {
        CWork_SlgMain* work = Work(map);
        if (work == nullptr)
            return SlgNoMapControls().SetEnemyDeleteEffect(map, unit, flags, enemy);
        bool active = false;
        // The reservation has to come before MakeUnitMove: for a whole side the vanish runs only
        // reserved units, and the burst passes over a unit that is not reserved.
        ForUnits(unit, enemy, [&](CSLGUnit& u) {
            u.SetDeleteReserved(true);
            if (enemy && (flags & leave::kEscape) != 0)
                u.SetFlag(unitbit::kCounted, true);
            active = active || u.CountActiveCharas() > 0;
        });
        if (active) {
            // The sound when no flag decides it: a single player unit gets the warp's, anything
            // else the escape's. A flag overrides this, with warp before escape and escape before
            // jump.
            std::int32_t sound = unit == nullptr || unit->IsEnemy() ? kSoundEscape : kSoundWarp;
            if ((flags & leave::kWarp) != 0) {
                sound = kSoundWarp;
            } else if ((flags & leave::kEscape) != 0) {
                sound = kSoundEscape;
            } else if ((flags & leave::kJump) != 0) {
                sound = kSoundJump;
                // The display knows the jump's burst as the warp's.
                flags = (flags & ~leave::kJump) | leave::kWarp;
            }
            (void)work->PlaySLGSE(sound);
        }
        // The flags must leave the low 16 bits clear, so that the display can take the sum apart
        // again: 0x10000 + 4 is 0x10004, a vanish of enemies with burst kind 1.
        const std::uint32_t mode = flags + (enemy ? kVanishEnemy : kVanishPlayer);
        if (Failed(SlgDisplays().MakeUnitMove(&SlgChildSlots()[slot::kUnitMove], map, mode, unit,
                                              nullptr)))
            return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("ユニット消滅表示タスクの起動に失敗しました。"));
        return S_OK;
    }
    HRESULT SetEnemyAppEffect(CTaskInfo* map, CSLGUnit* unit, CSLGPlace* place,
                              bool enemy) override {
        CWork_SlgMain* work = Work(map);
        if (work == nullptr)
            return SlgNoMapControls().SetEnemyAppEffect(map, unit, place, enemy);
        (void)work->PlaySLGSE(kSoundAppear);
        // An earlier vanish may have left the units reserved; without this a later vanish of the
        // side would take them along.
        ForUnits(unit, enemy, [](CSLGUnit& u) { u.SetDeleteReserved(false); });
        const std::uint32_t mode = enemy ? kAppearEnemy : kAppearPlayer;
        if (Failed(SlgDisplays().MakeUnitMove(&SlgChildSlots()[slot::kUnitMove], map, mode, unit,
                                              place)))
            return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("ユニット出現表示タスクの起動に失敗しました。"));
        return S_OK;
    }
    HRESULT CalcStationingUnit(CTaskInfo* map) override {
        // The stationed units' screen positions belong to the unit display.
        return map == nullptr ? S_FALSE : S_OK;
    }
    HRESULT PlayCameraAnim(CTaskInfo* map, const char* name) override {
        // The form without a map is called for a running map too, with a null node: it keeps the
        // request in the control state, where TMvSlgMain_CameraAnimCheck and
        // TMvSlgMain_CameraAnimStart look for it.
        if (const HRESULT hr = SlgNoMapControls().PlayCameraAnim(nullptr, name);
            Failed(hr) || map == nullptr)
            return hr;
        if (!InScriptWait(map))
            return NotWaiting();
        map->SetMoveFunc(&TMvSlgMain_CameraAnimCheck, nullptr);
        return S_OK;
    }
    HRESULT PlayEso(CTaskInfo* map, CSLGPlace* camera, const char* eso,
                    const char* section) override {
        if (map == nullptr)
            return SlgNoMapControls().PlayEso(map, camera, eso, section);
        if (!InScriptWait(map))
            return NotWaiting();
        if (const HRESULT hr = SlgNoMapControls().PlayEso(nullptr, camera, eso, section);
            Failed(hr))
            return hr;
        // Made here, still paused, so that a scene that cannot be made is reported to the caller
        // before the screen goes dark.
        if (const HRESULT hr = MakeEsoScene(map); Failed(hr))
            return hr;
        map->SetMoveFunc(&TMvSlgMain_EsoFadeOut, nullptr);
        return S_OK;
    }
    HRESULT DrawInfoMessage(CTaskInfo* map, const char* text, std::uint32_t ms) override {
        if (map == nullptr)
            return SlgNoMapControls().DrawInfoMessage(map, text, ms);
        if (!InScriptWait(map))
            return NotWaiting();
        if (const HRESULT hr = SlgDisplays().ShowInfoText(map, text, static_cast<std::int32_t>(ms));
            Failed(hr))
            return hr;
        map->SetMoveFunc(&TMvSlgMain_InfoMessageWait, nullptr);
        return S_OK;
    }
    // places[kNext] holds the goal during the whole walk, while SlgPointedPlace is changed to the
    // next step on the way by TMvSlgMain_ScriptMoveStep. With walkAll false the unit goes one step
    // only, however far away the goal is.
    HRESULT UnitMove(CTaskInfo* map, bool walkAll, CSLGUnit* unit, CSLGPlace* place) override {
        if (map == nullptr || unit == nullptr || place == nullptr)
            return SlgNoMapControls().UnitMove(nullptr, walkAll, unit, place);
        if (!InScriptWait(map))
            return NotWaiting();
        SlgMainState().walk = SScriptWalk{unit, walkAll};
        SlgPointedUnit() = unit;
        unit->places[kNext] = place;
        SlgPointedPlace() = place;
        map->SetMoveFunc(&TMvSlgMain_ScriptMoveStart, nullptr);
        return S_OK;
    }
    HRESULT EnableViewMode(CTaskInfo* map, bool on, bool teamEdit) override {
        if (map == nullptr)
            return SlgNoMapControls().EnableViewMode(map, on, teamEdit);
        CSLGCtrl& ctrl = SLGCtrl();
        ctrl.missionStartView = on ? 1 : 0;
        // Team editing is offered only together with the view: teamEdit without on gives 0.
        ctrl.teamEditOffered = on && teamEdit ? 1 : 0;
        return S_OK;
    }
    HRESULT SetViewModeText(CTaskInfo* map, const char* a, const char* b) override {
        if (map == nullptr)
            return SlgNoMapControls().SetViewModeText(map, a, b);
        KeepBanner(SlgMainState().banner[0], a);
        KeepBanner(SlgMainState().banner[1], b);
        return S_OK;
    }
    HRESULT Stop(CTaskInfo* map) override { return TCtrlChild_SlgMain_Stop(map); }
    HRESULT Suspend(CTaskInfo* map) override { return TCtrlChild_SlgMain_Suspend(map); }

    bool IsUnitDisplayShown(CTaskInfo* map) override {
        return map != nullptr && GetChildTask(slot::kUnitMove) != nullptr;
    }
    bool IsCameraMoving(CTaskInfo* map) override {
        return map != nullptr && IsCameraCounterRunning();
    }
    bool IsTargetMarkerShown(CTaskInfo* map) override {
        return map != nullptr && SlgDisplays().IsTargetMarkerShown(GetChildTask(slot::kPlaceDraw));
    }
    // Until the map is back in the script's wait too: a command after the
    // message may need that wait, and the story may step before the map.
    bool IsInfoMessageShown(CTaskInfo* map) override {
        return map != nullptr && (GetChildTask(slot::kInfoDraw) != nullptr ||
                                  map->GetMoveFunc() == &TMvSlgMain_InfoMessageWait);
    }
    // The slot alone does not tell: when the scene has ended, the map still fades out and in
    // again, and the script must not go on before the map is back in its wait.
    bool IsEsoBusy(CTaskInfo* map) override {
        return map != nullptr && (SlgDisplays().IsEsoSceneAlive(GetChildTask(slot::kEsoPlayer)) ||
                                  !InScriptWait(map));
    }
    bool IsAwayFromScriptWait(CTaskInfo* map) override {
        return map != nullptr && !InScriptWait(map);
    }

private:
    // With a unit given, enemy is not looked at. f runs before sideNext is read, so it must not
    // take the unit out of its list.
    template <class F>
    static void ForUnits(CSLGUnit* unit, bool enemy, F&& f) {
        if (unit != nullptr) {
            f(*unit);
            return;
        }
        CSLGUnitCtrl& units = SLGUnitCtrl();
        for (CSLGUnit* u = enemy ? units.GetFirstEnemyUnit() : units.GetFirstPlayerUnit();
             u != nullptr; u = u->sideNext)
            f(*u);
    }
};

// The scene the control state names, made paused in its slot unless one is
// there already.
HRESULT MakeEsoScene(CTaskInfo* map) {
    // After PlayEso the scene is already there when TMvSlgMain_EsoStart calls this again; on the
    // way from the map's opening that later call is the one that makes it.
    if (GetChildTask(slot::kEsoPlayer) != nullptr)
        return S_OK;
    const CSLGCtrl& ctrl = SLGCtrl();
    if (const HRESULT hr = SlgDisplays().MakeEsoScene(&SlgChildSlots()[slot::kEsoPlayer], map,
                                                      ctrl.pendingEsoFile, ctrl.pendingEsoSection);
        Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("TMakeSlgEsoPlayer( %s, %s ) の実行に失敗"),
                             ctrl.pendingEsoFile, ctrl.pendingEsoSection);
    return S_OK;
}

// The place and unit displays stop drawing while a scene plays; they keep
// running, a disabled map child would be ended.
void ShowMapFigures(bool show) {
    for (const std::int32_t n : {slot::kPlaceDraw, slot::kUnitDraw})
        engine::SetTaskVisible(GetChildTask(n), show);
}

HRESULT StartFade(CTaskInfo* map, std::uint32_t ms, bool fadeIn) {
    const HRESULT hr =
        SlgDisplays().FilterFade(&SlgChildSlots()[slot::kPlaneFilter], map, ms, fadeIn);
    if (Failed(hr))
        (void)FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterFade() に失敗しました。"));
    return hr;
}

// The filter faded over ms, the map waiting for it before next.
TaskResult FadeThen(CTaskInfo* map, std::uint32_t ms, bool fadeIn, engine::TaskFunc next) {
    if (Failed(StartFade(map, ms, fadeIn)))
        return TaskResult::Error;
    // next is kept as the follower of the filter's wait and so runs when the fade is over. After a
    // fade out it can change camera and figures unseen.
    map->SetMoveFunc(&TMvSlgMain_FilterWait, next);
    return TaskResult::Continue;
}

}  // namespace

TaskResult TMvSlgMain_InfoMessageWait(CTaskInfo* node) {
    if (GetChildTask(slot::kInfoDraw) == nullptr)
        BackToScriptWait(node);
    return TaskResult::Continue;
}

// The walk is a loop of procedures: Step picks the next place, Walk starts the march to it, Arrive
// puts the unit there and goes back to Step until the goal is reached, and End cleans up. With
// walk.all false the loop is left after one round.
TaskResult TMvSlgMain_ScriptMoveStart(CTaskInfo* node) {
    if (const HRESULT hr = SLGElaceInfoPanels(node, true, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGElaceInfoPanels() の実行に失敗しました。"));
    CSLGUnit* unit = SlgMainState().walk.unit;
    SlgPointedUnit() = unit;
    // A unit without a place, or one already at its goal, goes straight to the end, which still
    // clears the walk and gives the map back to the script.
    if (unit == nullptr || unit->places[kCurrent] == nullptr ||
        unit->places[kCurrent] == unit->places[kNext])
        return SlgRunNow(node, &TMvSlgMain_ScriptMoveEnd);
    unit->SetMarked(true);
    const engine::TaskFunc flight = mcrMoveCameraInit(node, nullptr, unit, kCameraMoveMs, false);
    // No flight is not an error here, unlike in MoveCamera: the walk then starts without moving
    // the camera.
    if (flight == nullptr)
        return SlgRunNow(node, &TMvSlgMain_ScriptMoveStep);
    node->SetMoveFunc(flight, &TMvSlgMain_ScriptMoveStep);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ScriptMoveStep(CTaskInfo* node) {
    CSLGUnit* unit = SlgMainState().walk.unit;
    if (unit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_ScriptMoveEnd);
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGVisitUnit() に失敗しました。"));
    CSLGPlace* from = unit->places[kCurrent];
    CSLGPlace* step = nullptr;
    int steps = 0;
    // With either end missing the search is left out and step stays null, which ends the walk just
    // as when the search finds no step.
    if (from != nullptr && unit->places[kNext] != nullptr) {
        if (const HRESULT hr =
                from->Search(&step, &steps, unit->places[kNext], false, true, unit->IsEnemy());
            Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("CSLGPlace::Search() の実行に失敗。"));
    }
    if (step == nullptr || step == from)
        return SlgRunNow(node, &TMvSlgMain_ScriptMoveEnd);
    SlgPointedPlace() = step;
    return SlgRunNow(node, &TMvSlgMain_ScriptMoveWalk);
}

TaskResult TMvSlgMain_ScriptMoveWalk(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    CSLGUnit* unit = SlgMainState().walk.unit;
    if (work == nullptr || unit == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGLeaveUnit() に失敗しました。"));
    SLGUnitCtrl().MoveUnitToOrderEnd(unit);
    // One walking sound for the whole way, looped when it walks all of it.
    if (!SlgMainState().walk.sounding) {
        SlgMainState().walk.sounding = true;
        (void)work->PlaySLGSE(kSoundWalk, SlgMainState().walk.all);
    }
    // The display's 4107 ends the wait at the step place.
    node->SetMoveFunc(&TMvSlgMain_WaitChild, &TMvSlgMain_ScriptMoveArrive);
    // The unit still stands on the place it comes from, and the march takes the start of its route
    // from there. It is put on the step place only in TMvSlgMain_ScriptMoveArrive.
    if (const HRESULT hr = SlgDisplays().MakeUnitMove(&SlgChildSlots()[slot::kUnitMove], node,
                                                      kMarchMode, unit, SlgPointedPlace());
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("ユニット移動表示タスクの起動に失敗しました。"));
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ScriptMoveArrive(CTaskInfo* node) {
    CSLGUnit* unit = SlgMainState().walk.unit;
    if (unit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_ScriptMoveEnd);
    if (CSLGPlace* step = SlgPointedPlace(); step != nullptr && step != unit->places[kCurrent])
        unit->SetPlace(step);
    // places[kNext] is still the goal, so comparing it with the place just reached tells whether
    // another round is due.
    CSLGPlace* next = unit->places[kNext];
    if (next != nullptr && SlgMainState().walk.all && unit->places[kCurrent] != next)
        return SlgRunNow(node, &TMvSlgMain_ScriptMoveStep);
    return SlgRunNow(node, &TMvSlgMain_ScriptMoveEnd);
}

// Every way out of the walk except a failure comes here, also when no step was made or no unit is
// left, so nothing below may rely on a march having run.
TaskResult TMvSlgMain_ScriptMoveEnd(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    work->StopSLGSE(kSoundWalk);
    if (CSLGUnit* unit = SlgMainState().walk.unit) {
        // Read before the unit leaves and then given to the visit, so that the unit is entered
        // again on the place where it stood.
        CSLGPlace* here = unit->places[kCurrent];
        if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("mcrSLGVisitUnit() に失敗しました。"));
        if (const HRESULT hr = mcrSLGVisitUnit(unit, here, kVisitAgain); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("mcrSLGVisitUnit() に失敗しました。"));
        // The control state's temporary unit keeps its mark; another unit loses the one set when
        // the walk began.
        if (unit != SLGCtrl().temporaryUnit)
            unit->SetMarked(false);
        unit->places[kNext] = nullptr;
    }
    SlgMainState().walk = SScriptWalk{};
    SlgPointedUnit() = nullptr;
    SlgPointedPlace() = nullptr;
    BackToScriptWait(node);
    return TaskResult::Continue;
}

// The way in for a scene the script asks for. StartSlgOpeningScene leaves this fade out and begins
// with TMvSlgMain_EsoStart.
TaskResult TMvSlgMain_EsoFadeOut(CTaskInfo* node) {
    return FadeThen(node, kEsoFadeMs, false, &TMvSlgMain_EsoStart);
}

TaskResult TMvSlgMain_EsoStart(CTaskInfo* node) {
    // Still false during the fade out before this step. The later steps set it again, and
    // TMvSlgMain_EsoDone clears it, so IsSlgEsoPlaying stays true through both fades on the way
    // back.
    SlgMainState().esoPlaying = true;
    CWork_SlgMain* work = Work(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = MakeEsoScene(node); Failed(hr))
        return TaskResult::Error;
    const CSLGCtrl& ctrl = SLGCtrl();
    CSLGPlace* place = ctrl.pendingEsoPlace;
    if (place != nullptr && place->point != nullptr) {
        if (const HRESULT hr =
                slg::SetCameraPos(*work, true, place->point->position, nullptr, nullptr);
            Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("mcrSetCameraPos() に失敗しました。"));
    }
    float vector[3] = {};
    float target[3] = {};
    // Only the target is used afterwards. The eye is built from it with a fixed offset, so the
    // scene is seen from the same direction however the map's camera was turned.
    SLGCtrl().GetCamera(vector, target);
    const float eye[3] = {target[0] + kEsoEyeOffset[0], target[1] + kEsoEyeOffset[1],
                          target[2] + kEsoEyeOffset[2]};
    SlgShowCameraFrom(*work, eye, target);
    ShowMapFigures(false);
    if (const HRESULT hr = SlgDisplays().StartEsoScene(GetChildTask(slot::kEsoPlayer)); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TCtrlChild_EsoPlayer_Start() に失敗しました。"));
    return FadeThen(node, kEsoFadeMs, true, &TMvSlgMain_EsoWait);
}

TaskResult TMvSlgMain_EsoWait(CTaskInfo* node) {
    SlgMainState().esoPlaying = true;
    if (SlgDisplays().IsEsoSceneAlive(GetChildTask(slot::kEsoPlayer)))
        return TaskResult::Continue;
    CSLGCtrl& ctrl = SLGCtrl();
    // Cleared before the way back, because TMvSlgMain_OpeningNext starts whatever is still named
    // here: names left over would play the same scene again and again.
    ctrl.pendingEsoFile[0] = ctrl.pendingEsoSection[0] = '\0';
    ctrl.pendingEsoPlace = nullptr;
    return FadeThen(node, kEsoReturnFadeMs, false, &TMvSlgMain_EsoEnd);
}

TaskResult TMvSlgMain_EsoEnd(CTaskInfo* node) {
    SlgMainState().esoPlaying = true;
    CWork_SlgMain* work = Work(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The screen is dark at this point, so the camera's jump from the scene's view to the map's
    // own and the return of the figures stay unseen.
    if (const HRESULT hr = work->SetCameraPos(); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("MoveLockAT() に失敗しました。"));
    ShowMapFigures(true);
    return FadeThen(node, kEsoReturnFadeMs, true, &TMvSlgMain_EsoDone);
}

TaskResult TMvSlgMain_EsoDone(CTaskInfo* node) {
    SlgMainState().esoPlaying = false;
    if (CWork_SlgMain* work = Work(node))
        work->m_bCameraChanged = 1;
    if (SlgMainState().openingEso) {
        SlgMainState().openingEso = false;
        return SlgRunNow(node, &TMvSlgMain_OpeningNext);
    }
    BackToScriptWait(node);
    return TaskResult::Continue;
}

// The scene goes before the camera flight. Both come back here through their last steps, and with
// neither name left the map goes on to its events.
TaskResult TMvSlgMain_OpeningNext(CTaskInfo* node) {
    const CSLGCtrl& ctrl = SLGCtrl();
    if (ctrl.pendingEsoFile[0] != '\0' && ctrl.pendingEsoSection[0] != '\0') {
        SlgMainState().openingEso = true;
        return FadeThen(node, kEsoFadeMs, false, &TMvSlgMain_EsoStart);
    }
    if (ctrl.pendingCameraAnim[0] != '\0') {
        SlgMainState().openingCameraAnim = true;
        return SlgRunNow(node, &TMvSlgMain_CameraAnimCheck);
    }
    return SlgRunNow(node, &TMvSlgMain_EventStep);
}

// Returns true with the first step already run and its answer in *result. With nothing kept it
// returns false and does not write *result, so the caller must not use it then.
bool StartSlgOpeningScene(CTaskInfo* node, TaskResult* result) {
    const CSLGCtrl& ctrl = SLGCtrl();
    if (ctrl.pendingEsoFile[0] != '\0' && ctrl.pendingEsoSection[0] != '\0') {
        SlgMainState().openingEso = true;
        *result = SlgRunNow(node, &TMvSlgMain_EsoStart);
        return true;
    }
    if (ctrl.pendingCameraAnim[0] != '\0') {
        SlgMainState().openingCameraAnim = true;
        *result = SlgRunNow(node, &TMvSlgMain_CameraAnimStart);
        return true;
    }
    return false;
}

bool IsSlgEsoPlaying() {
    return SlgMainState().esoPlaying;
}

TaskResult TMvSlgMain_CameraAnimCheck(CTaskInfo* node) {
    CWork_SlgMain* work = Work(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const std::int32_t index = SLGCtrl().cameraAnimIndex;
    // A negative index, or one the scene has no camera for, means there is nothing to fly; the
    // screen is then not faded at all.
    if (index >= 0 && work->m_scene.GetCamera(static_cast<std::uint32_t>(index)) != nullptr)
        return FadeThen(node, kEsoFadeMs, false, &TMvSlgMain_CameraAnimStart);
    return SlgRunNow(node, &TMvSlgMain_CameraAnimDone);
}

TaskResult TMvSlgMain_CameraAnimStart(CTaskInfo* node) {
    CWork_SlgMain* work = Work(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const char* name = SLGCtrl().pendingCameraAnim;
    std::uint32_t found = 0;
    const engine::SRenderCameraEntry* entry = nullptr;
    for (std::uint32_t i = 0, n = work->m_scene.GetCameraCount(); i < n; ++i) {
        const engine::SRenderCameraEntry* camera = work->m_scene.GetCamera(i);
        // The camera's name is copied into a buffer as large as the kept name, lowered and
        // compared byte by byte, so the kept name has to be in lower case already. The zeroed last
        // byte ends a name that had to be cut.
        char normalised[sizeof SLGCtrl().pendingCameraAnim] = {};
        std::strncpy(normalised, camera->name.c_str(), sizeof normalised - 1);
        engine::StrLowerDBCS(normalised);
        if (std::strcmp(normalised, name) == 0) {
            found = i;
            entry = camera;
            break;
        }
    }
    if (entry == nullptr) {
        Report(SRCLOC, ReportLevel::Warning, text::Cp932("指定された、\"%s\" が見つかりません。"),
               name);
        // Goes through the end step and not straight back, since the screen may be dark from
        // TMvSlgMain_CameraAnimCheck: the end step restores the map's camera and fades in.
        return SlgRunNow(node, &TMvSlgMain_CameraAnimEnd);
    }
    work->m_bCameraChanged = 1;
    // The flight starts from the camera's own pose.
    engine::CRenderScene& scene = work->m_scene.Renderer();
    scene.Camera().SetDefaultEye(entry->eye);
    scene.Camera().SetDefaultAngles(entry->angles);
    scene.ResetCamera();
    (void)scene.StartCamera(found, false);
    if (const HRESULT hr = SLGElaceInfoPanels(node, true, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGElaceInfoPanels() の実行に失敗。"));
    ShowMapFigures(false);
    // The flight runs while the screen fades in.
    if (Failed(StartFade(node, kEsoFadeMs, true)))
        return TaskResult::Error;
    work->m_bCameraAnimPlaying = 1;
    node->SetMoveFunc(&TMvSlgMain_CameraAnimRun, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_CameraAnimRun(CTaskInfo* node) {
    CWork_SlgMain* work = Work(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const engine::ISkipStateHost& keys = engine::SkipStateHost();
    const std::uint32_t speed = keys.IsHeld(engine::input_cmd::kFastForward) ? kFastFactor : 1;
    // Any one of the four presses ends the flight in this frame, without advancing the camera once
    // more.
    const bool skip =
        keys.IsPressed(engine::input_cmd::kDecide | engine::input_cmd::kCancel |
                       engine::input_cmd::kLeftClick | engine::input_cmd::kRightClick);
    work->m_bCameraChanged = 1;
    engine::CRenderScene& scene = work->m_scene.Renderer();
    if (!skip) {
        const auto ms = static_cast<float>(lib::TheFrameTimer().GetFrameDelta() * speed);
        (void)scene.AdvanceCamera(ms);  // the software device's transforms cannot fail
        engine::CScriptedCamera& camera = scene.Camera();
        // Eye and angles run on scripts of their own, so the flight lasts until the longer of the
        // two has ended.
        if (camera.EyeScript().IsActive() || camera.AngleScript().IsActive())
            return TaskResult::Continue;
    }
    SLGCtrl().pendingCameraAnim[0] = '\0';
    return FadeThen(node, kEsoReturnFadeMs, false, &TMvSlgMain_CameraAnimEnd);
}

TaskResult TMvSlgMain_CameraAnimEnd(CTaskInfo* node) {
    CWork_SlgMain* work = Work(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    engine::CRenderScene& scene = work->m_scene.Renderer();
    (void)scene.StopCamera();
    scene.Camera().SetOffset(0, 0, 0);
    work->m_bCameraAnimPlaying = 0;
    // Cleared here as well for a name that was not found, since that way does not pass through
    // TMvSlgMain_CameraAnimRun; otherwise the opening would ask for the same flight again.
    SLGCtrl().pendingCameraAnim[0] = '\0';
    if (const HRESULT hr = work->SetCameraPos(); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("MoveLockAT() に失敗しました。"));
    work->m_bCameraChanged = 1;
    ShowMapFigures(true);
    return FadeThen(node, kEsoReturnFadeMs, true, &TMvSlgMain_CameraAnimDone);
}

TaskResult TMvSlgMain_CameraAnimDone(CTaskInfo* node) {
    if (SlgMainState().openingCameraAnim) {
        SlgMainState().openingCameraAnim = false;
        return SlgRunNow(node, &TMvSlgMain_OpeningNext);
    }
    BackToScriptWait(node);
    return TaskResult::Continue;
}

// The object is a static of the function, so the pointer handed over stays valid while the program
// runs. The resets drop a walk, a banner or a scene flag that an earlier map may have left.
void InstallSlgMainControls() {
    static CRunningMapControls controls;
    SetSlgMainControls(&controls);
    ResetSlgCamera();
    ResetSlgInfoPanels();
    SlgMainState().walk = SScriptWalk{};
    SlgMainState().banner[0][0] = SlgMainState().banner[1][0] = '\0';
    SlgMainState().esoPlaying = SlgMainState().openingEso = SlgMainState().openingCameraAnim =
        false;
}

// An index other than 0 and 1 gives an empty text and not null. The pointer leads into the live
// buffer, so the next SetViewModeText changes the text behind it.
const char* SlgMissionBannerText(int index) {
    return index == 0 || index == 1 ? SlgMainState().banner[index] : "";
}

}  // namespace talvenia::game::slg
