/*
 * Sends the map requests of script commands to the installed control object, or to a shared
 * fallback while none is installed. The pointer is looked up in the command state on each call to
 * SlgMainControls, so a change takes effect at the next call, while a reference a caller has kept
 * does not follow it. The fallback keeps its requests in the control state and answers false to
 * each wait test, so a wait has nothing to wait for. The camera offset it stores comes from
 * CameraVectorFromRotation.
 */
#include "game/slg/commands/SlgMainControls.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/render3d/RenderSupport.h"
#include "game/slg/commands/SlgCommandsState.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::CTaskInfo;
using lib::ReportLevel;

namespace {

// strncpy writes no terminator when the source fills the space, so the last byte is set by hand. A
// size of 4 keeps "abc" of "abcd". A null source gives an empty string; size must be at least 1.
void CopyName(char* to, std::size_t size, const char* from) {
    std::strncpy(to, from != nullptr ? from : "", size - 1);
    to[size - 1] = '\0';
}

HRESULT NoMap(const CSourceLocation& where, HRESULT hr) {
    return lib::ReportHr(hr, where, ReportLevel::Error, "%s",
                         text::Cp932("引数エラー。ＳＬＧが起動していない可能性があります。"));
}

// Has no fields of its own: what it keeps goes into SLGCtrl(), so one shared instance is enough
// and the map node is never looked into.
class CNoMapControls final : public ISlgMainControls {
public:
    HRESULT SetCameraPos(CTaskInfo*, CSLGPlace* place) override {
        if (place == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        if (place->point == nullptr)
            return lib::ReportHr(
                E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                text::Cp932("TCtrlChild_SetCameraPos() 指定された拠点がロードされていません。"));
        // The three floats are copied, so the target does not follow later changes to the map
        // point.
        std::memcpy(SLGCtrl().cameraTarget, place->point->position, sizeof(float[3]));
        return S_OK;
    }
    HRESULT SetCameraRotate(CTaskInfo* map, CSLGPlace* place, float yaw, float pitch,
                            float distance) override {
        // Moving the target comes first: if the place is refused, the angles, distance and vector
        // stay as they were.
        if (place != nullptr) {
            if (const HRESULT hr = SetCameraPos(map, place); Failed(hr))
                return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                     text::Cp932("mcrSetCameraPos() の実行に失敗。"));
        }
        CSLGCtrl& ctrl = SLGCtrl();
        // Each value is tested alone, and zero is a real setting. Yaw -1, pitch 45 and distance -1
        // change the pitch only.
        if (pitch >= 0)
            ctrl.cameraAngles[0] = pitch;
        if (yaw >= 0)
            ctrl.cameraAngles[1] = yaw;
        if (distance >= 0)
            ctrl.cameraDistance = distance;
        // Computed from the stored values, not the parameters, because a parameter may be negative
        // and mean "keep".
        CameraVectorFromRotation(ctrl.cameraAngles[1], ctrl.cameraAngles[0], ctrl.cameraDistance,
                                 ctrl.cameraVector);
        return S_OK;
    }
    HRESULT MoveCamera(CTaskInfo*, CSLGPlace*, std::uint32_t) override {
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    }
    HRESULT TargetPoint(CTaskInfo*, CSLGPlace*) override {
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("引数エラー"));
    }
    HRESULT SetEnemyDeleteEffect(CTaskInfo*, CSLGUnit*, std::uint32_t, bool) override {
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    }
    HRESULT SetEnemyAppEffect(CTaskInfo*, CSLGUnit*, CSLGPlace*, bool) override {
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    }
    // S_FALSE is a success code, so callers that test with Failed go on, unlike with the refusals
    // around it.
    HRESULT CalcStationingUnit(CTaskInfo*) override { return S_FALSE; }
    HRESULT PlayCameraAnim(CTaskInfo*, const char* name) override {
        if (name == nullptr)
            return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("引数エラー"));
        CopyName(SLGCtrl().pendingCameraAnim, sizeof SLGCtrl().pendingCameraAnim, name);
        engine::StrLowerDBCS(SLGCtrl().pendingCameraAnim);  // as a load leaves it
        return S_OK;
    }
    HRESULT PlayEso(CTaskInfo*, CSLGPlace* camera, const char* eso, const char* section) override {
        CSLGCtrl& ctrl = SLGCtrl();
        // A null eso leaves an empty file name through CopyName, whereas PlayCameraAnim refuses a
        // null name.
        CopyName(ctrl.pendingEsoFile, sizeof ctrl.pendingEsoFile, eso);
        CopyName(ctrl.pendingEsoSection, sizeof ctrl.pendingEsoSection,
                 section != nullptr ? section : text::Cp932("出力"));
        ctrl.pendingEsoPlace = camera;
        return S_OK;
    }
    HRESULT DrawInfoMessage(CTaskInfo*, const char*, std::uint32_t) override {
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    }
    HRESULT UnitMove(CTaskInfo*, bool, CSLGUnit*, CSLGPlace*) override {
        return NoMap(SRCLOC, E_INVALIDARG);
    }
    HRESULT EnableViewMode(CTaskInfo*, bool, bool) override {
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    }
    HRESULT SetViewModeText(CTaskInfo*, const char*, const char*) override {
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    }
    HRESULT Stop(CTaskInfo*) override { return NoMap(SRCLOC, E_INVALIDARG); }
    HRESULT Suspend(CTaskInfo*) override { return NoMap(SRCLOC, E_INVALIDARG); }

    bool IsUnitDisplayShown(CTaskInfo*) override { return false; }
    bool IsCameraMoving(CTaskInfo*) override { return false; }
    bool IsTargetMarkerShown(CTaskInfo*) override { return false; }
    bool IsInfoMessageShown(CTaskInfo*) override { return false; }
    bool IsEsoBusy(CTaskInfo*) override { return false; }
    bool IsAwayFromScriptWait(CTaskInfo*) override { return false; }
};

}  // namespace

ISlgMainControls& SlgNoMapControls() {
    static CNoMapControls controls;
    return controls;
}

ISlgMainControls& SlgMainControls() {
    ISlgMainControls* installed = SlgCommandsState().controls;
    return installed != nullptr ? *installed : SlgNoMapControls();
}

// Only the pointer is stored. The installer keeps ownership and must pass null before its object
// goes away.
void SetSlgMainControls(ISlgMainControls* controls) {
    SlgCommandsState().controls = controls;
}

// Splits the distance into a height and a flat part, then turns the flat part by the yaw. Yaw 90,
// pitch 0 and distance 100 give about (100, 0, 0); pitch 90 gives about (0, 100, 0) for any yaw.
// vector must have room for three floats.
void CameraVectorFromRotation(float yaw, float pitch, float distance, float* vector) {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    const float flat = distance * std::cos(pitch * kRadians);
    vector[0] = flat * std::sin(yaw * kRadians);
    vector[1] = distance * std::sin(pitch * kRadians);
    vector[2] = -flat * std::cos(yaw * kRadians);
}

}  // namespace talvenia::game::slg
