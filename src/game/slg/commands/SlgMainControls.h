#pragma once
// The controls of the map's main task that the script commands call, and
// the state tests of their waits. The running map installs its own; before
// it starts (or for a null map node) the no-map controls do what a control
// does then: the camera and the eso requests are kept in the control state
// for the map's start, and the rest is refused.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;

// Flags of the vanish display.
namespace leave {
constexpr std::uint32_t kWarp = 0x10000;
constexpr std::uint32_t kEscape = 0x20000;
constexpr std::uint32_t kJump = 0x40000;
}  // namespace leave

class ISlgMainControls {
public:
    virtual ~ISlgMainControls() = default;

    // The camera target := the place's map point (E_INVALIDARG without a
    // place, E_FAIL for a place not loaded).
    virtual HRESULT SetCameraPos(engine::CTaskInfo* map, CSLGPlace* place) = 0;
    // A negative value keeps the current one; place may be null.
    virtual HRESULT SetCameraRotate(engine::CTaskInfo* map, CSLGPlace* place, float yaw,
                                    float pitch, float distance) = 0;
    // A counted move of the target to the place; the map must wait for the
    // script.
    virtual HRESULT MoveCamera(engine::CTaskInfo* map, CSLGPlace* place, std::uint32_t ms) = 0;
    // The target marker on the place (null: the last camera target).
    virtual HRESULT TargetPoint(engine::CTaskInfo* map, CSLGPlace* place) = 0;
    // The vanish display of the unit (null: every unit of the side).
    virtual HRESULT SetEnemyDeleteEffect(engine::CTaskInfo* map, CSLGUnit* unit,
                                         std::uint32_t flags, bool enemy) = 0;
    virtual HRESULT SetEnemyAppEffect(engine::CTaskInfo* map, CSLGUnit* unit, CSLGPlace* place,
                                      bool enemy) = 0;
    virtual HRESULT CalcStationingUnit(engine::CTaskInfo* map) = 0;
    virtual HRESULT PlayCameraAnim(engine::CTaskInfo* map, const char* name) = 0;
    // section null: "出力".
    virtual HRESULT PlayEso(engine::CTaskInfo* map, CSLGPlace* camera, const char* eso,
                            const char* section) = 0;
    virtual HRESULT DrawInfoMessage(engine::CTaskInfo* map, const char* text, std::uint32_t ms) = 0;
    virtual HRESULT UnitMove(engine::CTaskInfo* map, bool walkAll, CSLGUnit* unit,
                             CSLGPlace* place) = 0;
    virtual HRESULT EnableViewMode(engine::CTaskInfo* map, bool on, bool teamEdit) = 0;
    virtual HRESULT SetViewModeText(engine::CTaskInfo* map, const char* a, const char* b) = 0;
    // The map idles until its task is released.
    virtual HRESULT Stop(engine::CTaskInfo* map) = 0;
    // The map makes room for a story scene over it.
    virtual HRESULT Suspend(engine::CTaskInfo* map) = 0;

    // What the waits test.
    virtual bool IsUnitDisplayShown(engine::CTaskInfo* map) = 0;
    virtual bool IsCameraMoving(engine::CTaskInfo* map) = 0;
    virtual bool IsTargetMarkerShown(engine::CTaskInfo* map) = 0;
    virtual bool IsInfoMessageShown(engine::CTaskInfo* map) = 0;
    virtual bool IsEsoBusy(engine::CTaskInfo* map) = 0;
    // The map is not back in the procedure that waits for the script.
    virtual bool IsAwayFromScriptWait(engine::CTaskInfo* map) = 0;
};

// The installed controls, else the no-map ones.
ISlgMainControls& SlgMainControls();
// Null restores the no-map controls.
void SetSlgMainControls(ISlgMainControls* controls);
// What the controls do without a map.
ISlgMainControls& SlgNoMapControls();

// The default orientation's camera offset from yaw, pitch (degrees) and
// distance: yaw 180 and pitch 61.12 at 776.55 give (0, 680, 375).
void CameraVectorFromRotation(float yaw, float pitch, float distance, float* vector);

}  // namespace talvenia::game::slg
