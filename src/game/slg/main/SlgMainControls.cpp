// The controls of the running map that the script commands call. A control
// that starts something the map shows asks the map to wait for the script
// first; the displays that are not built yet (the eso player, the info
// message, the target marker, the vanish and appear displays, the scripted
// walk) report one line and are over at once, so the script goes on the
// next frame. Without a map node the controls do what they do before the
// map starts.
#include "game/slg/main/SlgMainControls.h"

#include <algorithm>
#include <cstring>

#include "engine/scenario/SkipState.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgPlace.h"
#include "game/slg/model/SlgUnit.h"
#include "game/slg/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// Stands in for a flight time of 0, so the total that TMvSlgMain_CameraMove divides by is at least
// 1.
constexpr std::uint32_t kDefaultFlightMs = 100;
// While fast forward is held, a 16 ms frame counts as 64 ms of flight.
constexpr std::uint32_t kFastForwardFactor = 4;
constexpr std::size_t kBannerBytes = 256;

// Null for a missing map and for a task whose work is of another type. The callers answer that
// differently: Apply treats it as nothing to do, MoveCamera as a bad argument, the flight's
// procedure as an error.
CWork_SlgMain* Work(CTaskInfo* map) {
    return map != nullptr ? dynamic_cast<CWork_SlgMain*>(map->GetWork()) : nullptr;
}

// The map must not be null here; the callers test that first. The procedure itself is the state,
// so a running camera flight also counts as being away from the wait.
bool InScriptWait(CTaskInfo* map) {
    return map->GetMoveFunc() == &TMvSlgMain_EventWait;
}

HRESULT NotWaiting() {
    return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                         text::Cp932("TCtrlChild_MoveCamera() : タスクがメッセージウエイト状態で"
                                     "ないためこの関数は実行できません。"));
}

// Returns S_OK and leaves the map's procedure alone, so the map stays in the script wait and the
// command counts as done.
HRESULT NotBuilt(const char* what) {
    Report(SRCLOC, ReportLevel::Information, "The map's %s is not built yet.", what);
    return S_OK;
}

// The counted flight of the camera target to a place.
struct SCameraFlight {
    // Only compared with the map a call names, never followed.
    CTaskInfo* map = nullptr;
    // Kept after the flight has ended, so that a second request for the same place on the same map
    // is answered without a new flight.
    CSLGPlace* lastTarget = nullptr;
    float from[3] = {};
    float to[3] = {};
    // Milliseconds flown, held at or below total.
    std::uint32_t elapsed = 0;
    std::uint32_t total = 0;
    bool running = false;
};

// One flight for the whole process: a new MoveCamera overwrites the counters of the one before it.
SCameraFlight g_flight;

// SetCameraPos takes no target, so the new one has to be in the shared control block before the
// call.
void ApplyTarget(CWork_SlgMain& work, const float* target) {
    std::memcpy(SLGCtrl().cameraTarget, target, sizeof(float[3]));
    (void)work.SetCameraPos();
}

// The flight's procedure: the target follows the counters; the follow-up
// (the script wait) runs once they stand.
TaskResult TMvSlgMain_CameraMove(CTaskInfo* node) {
    CWork_SlgMain* work = Work(node);
    if (work == nullptr)
        return TaskResult::Error;
    std::uint32_t ms = lib::TheFrameTimer().GetFrameDelta();
    if (engine::SkipStateHost().IsHeld(engine::input_cmd::kFastForward))
        ms *= kFastForwardFactor;
    // The clamp makes the last step land on the end: with 90 of 100 ms flown, a 16 ms frame gives
    // 100 and not 106, so t is 1 and the target does not overshoot.
    g_flight.elapsed = std::min(g_flight.total, g_flight.elapsed + ms);
    // With 25 of 100 ms flown t is 0.25, so a coordinate going from 0 to 8 stands at 2.
    const float t = static_cast<float>(g_flight.elapsed) / static_cast<float>(g_flight.total);
    float target[3];
    for (int i = 0; i < 3; ++i)
        target[i] = g_flight.from[i] + (g_flight.to[i] - g_flight.from[i]) * t;
    ApplyTarget(*work, target);
    // Tested after the target was applied, so the end position is shown before the procedure gives
    // way to its follow-up.
    if (g_flight.elapsed >= g_flight.total) {
        g_flight.running = false;
        node->SetMoveFunc(nullptr, nullptr);
    }
    return TaskResult::Continue;
}

// Each control first settles the case without a map by passing the call to SlgNoMapControls. Those
// that would take the map out of its script wait then refuse unless the map is in it.
class CRunningMapControls final : public ISlgMainControls {
public:
    // The no-map control runs first, with a null map, and the camera is refreshed only if it
    // succeeded.
    HRESULT SetCameraPos(CTaskInfo* map, CSLGPlace* place) override {
        if (const HRESULT hr = SlgNoMapControls().SetCameraPos(nullptr, place); Failed(hr))
            return hr;
        return Apply(map);
    }
    HRESULT SetCameraRotate(CTaskInfo* map, CSLGPlace* place, float yaw, float pitch,
                            float distance) override {
        if (const HRESULT hr =
                SlgNoMapControls().SetCameraRotate(nullptr, place, yaw, pitch, distance);
            Failed(hr))
            return hr;
        return Apply(map);
    }
    HRESULT MoveCamera(CTaskInfo* map, CSLGPlace* place, std::uint32_t ms) override {
        CWork_SlgMain* work = Work(map);
        if (work == nullptr || place == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        // The flight replaces the map's procedure and returns to the script wait, so starting it
        // from another procedure would lose that one's work.
        if (!InScriptWait(map))
            return NotWaiting();
        // The place the camera already flew to: nothing moves.
        if (place == g_flight.lastTarget && g_flight.map == map) {
            g_flight.running = false;
            return S_OK;
        }
        // Left before lastTarget is set, so a place without a point is not remembered as flown to.
        if (place->point == nullptr)
            return S_OK;
        g_flight.map = map;
        g_flight.lastTarget = place;
        // The flight starts from wherever the target stands now, so it begins without a jump. Both
        // ends are copied and later changes to the place do not bend the path.
        std::memcpy(g_flight.from, SLGCtrl().cameraTarget, sizeof g_flight.from);
        std::memcpy(g_flight.to, place->point->position, sizeof g_flight.to);
        g_flight.elapsed = 0;
        g_flight.total = ms != 0 ? ms : kDefaultFlightMs;
        g_flight.running = true;
        map->SetMoveFunc(&TMvSlgMain_CameraMove, &TMvSlgMain_EventWait);
        return S_OK;
    }
    HRESULT TargetPoint(CTaskInfo* map, CSLGPlace* place) override {
        if (map == nullptr)
            return SlgNoMapControls().TargetPoint(map, place);
        return NotBuilt("target marker");
    }
    HRESULT SetEnemyDeleteEffect(CTaskInfo* map, CSLGUnit* unit, std::uint32_t flags,
                                 bool enemy) override {
        if (map == nullptr)
            return SlgNoMapControls().SetEnemyDeleteEffect(map, unit, flags, enemy);
        // A null unit means the whole side. The reservation is only a mark on the unit; nothing is
        // removed here.
        ForUnits(unit, enemy, [&](CSLGUnit& u) {
            u.SetDeleteReserved(true);
            if (enemy && (flags & leave::kEscape) != 0)
                u.SetFlag(unitbit::kCounted, true);
        });
        return NotBuilt("vanish display");
    }
    HRESULT SetEnemyAppEffect(CTaskInfo* map, CSLGUnit* unit, CSLGPlace* place,
                              bool enemy) override {
        if (map == nullptr)
            return SlgNoMapControls().SetEnemyAppEffect(map, unit, place, enemy);
        ForUnits(unit, enemy, [](CSLGUnit& u) { u.SetDeleteReserved(false); });
        return NotBuilt("appear display");
    }
    HRESULT CalcStationingUnit(CTaskInfo* map) override {
        // The stationed units' screen positions belong to the unit display.
        return map == nullptr ? S_FALSE : S_OK;
    }
    HRESULT PlayCameraAnim(CTaskInfo* map, const char* name) override {
        // The no-map part runs even with a map, and before the wait is checked; PlayEso checks the
        // wait first.
        if (const HRESULT hr = SlgNoMapControls().PlayCameraAnim(nullptr, name);
            Failed(hr) || map == nullptr)
            return hr;
        if (!InScriptWait(map))
            return NotWaiting();
        return NotBuilt("camera animation");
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
        return NotBuilt("eso player");
    }
    HRESULT DrawInfoMessage(CTaskInfo* map, const char* text, std::uint32_t ms) override {
        if (map == nullptr)
            return SlgNoMapControls().DrawInfoMessage(map, text, ms);
        if (!InScriptWait(map))
            return NotWaiting();
        return NotBuilt("information message");
    }
    HRESULT UnitMove(CTaskInfo* map, bool walkAll, CSLGUnit* unit, CSLGPlace* place) override {
        // Any missing argument goes to the no-map control, with a null map, and its result is the
        // answer.
        if (map == nullptr || unit == nullptr || place == nullptr)
            return SlgNoMapControls().UnitMove(nullptr, walkAll, unit, place);
        if (!InScriptWait(map))
            return NotWaiting();
        return NotBuilt("scripted walk");
    }
    HRESULT EnableViewMode(CTaskInfo* map, bool on, bool teamEdit) override {
        if (map == nullptr)
            return SlgNoMapControls().EnableViewMode(map, on, teamEdit);
        CSLGCtrl& ctrl = SLGCtrl();
        ctrl.missionStartView = on ? 1 : 0;
        // Team edit is offered only together with the view: off with teamEdit set still stores 0.
        ctrl.teamEditOffered = on && teamEdit ? 1 : 0;
        return S_OK;
    }
    HRESULT SetViewModeText(CTaskInfo* map, const char* a, const char* b) override {
        if (map == nullptr)
            return SlgNoMapControls().SetViewModeText(map, a, b);
        // Kept for the mission banner, which is not built yet.
        Keep(banner_[0], a);
        Keep(banner_[1], b);
        return S_OK;
    }
    HRESULT Stop(CTaskInfo* map) override { return TCtrlChild_SlgMain_Stop(map); }
    HRESULT Suspend(CTaskInfo* map) override { return TCtrlChild_SlgMain_Suspend(map); }

    bool IsUnitDisplayShown(CTaskInfo*) override { return false; }
    // A flight that belongs to another map does not count.
    bool IsCameraMoving(CTaskInfo* map) override {
        return map != nullptr && g_flight.running && g_flight.map == map;
    }
    bool IsTargetMarkerShown(CTaskInfo*) override { return false; }
    bool IsInfoMessageShown(CTaskInfo*) override { return false; }
    bool IsEsoBusy(CTaskInfo*) override { return false; }
    // Without a map the answer is false, so a script has nothing to wait for.
    bool IsAwayFromScriptWait(CTaskInfo* map) override {
        return map != nullptr && !InScriptWait(map);
    }

private:
    // A map without its work is no failure: the camera values are already stored.
    static HRESULT Apply(CTaskInfo* map) {
        CWork_SlgMain* work = Work(map);
        return work != nullptr ? work->SetCameraPos() : S_OK;
    }
    template <class F>
    static void ForUnits(CSLGUnit* unit, bool enemy, F&& f) {
        if (unit != nullptr) {
            f(*unit);
            return;
        }
        CSLGUnitCtrl& units = SLGUnitCtrl();
        // The link is read after f has returned, so f must neither free the unit nor take it out
        // of its side's list.
        for (CSLGUnit* u = enemy ? units.GetFirstEnemyUnit() : units.GetFirstPlayerUnit();
             u != nullptr; u = u->sideNext)
            f(*u);
    }
    static void Keep(char (&to)[kBannerBytes], const char* from) {
        // A null text clears the entry. strncpy writes no terminator when the text fills all 255
        // bytes, hence the one set by hand below.
        std::strncpy(to, from != nullptr ? from : "", kBannerBytes - 1);
        to[kBannerBytes - 1] = '\0';
    }

    char banner_[2][kBannerBytes] = {};
};

}  // namespace

void InstallSlgMainControls() {
    // Static, so the pointer handed over stays valid, and a repeated call installs the same object
    // again.
    static CRunningMapControls controls;
    SetSlgMainControls(&controls);
}

}  // namespace talvenia::game::slg
