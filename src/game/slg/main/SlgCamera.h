#pragma once
// The map camera: it looks at a target point from a pitch, a yaw and a
// distance kept in the control state. The player scrolls, rotates and
// zooms it one frame at a time; procedures fly the target to a place with
// counters and turn the camera back to its default orientation. The
// virtual cursor stands in for the mouse when keys or a pad move it.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;
class CWork_SlgMain;

// Key bits the camera reads.
namespace camkey {
constexpr std::uint32_t kUp = 0x8;
constexpr std::uint32_t kDown = 0x10;
constexpr std::uint32_t kLeft = 0x20;
constexpr std::uint32_t kRight = 0x40;
constexpr std::uint32_t kFastForward = 0x1000;
constexpr std::uint32_t kReset = 0x400000;
constexpr std::uint32_t kTiltUp = 0x800000;
constexpr std::uint32_t kTiltDown = 0x1000000;
constexpr std::uint32_t kTurnLeft = 0x2000000;
constexpr std::uint32_t kTurnRight = 0x4000000;
constexpr std::uint32_t kZoomIn = 0x8000000;
constexpr std::uint32_t kZoomOut = 0x10000000;
}  // namespace camkey

constexpr float kCameraDefaultYaw = 180.0f;
// atan2(680, 375) in degrees and sqrt(603025): the default offset (0, 680, 375).
float CameraDefaultPitch();
float CameraDefaultDistance();

// One frame of the player's input as the camera steps read it.
struct SCameraInput {
    std::uint32_t ms = 0;
    std::uint32_t held = 0;
    // Analog levels by key bit number (0: the key has none).
    std::uint8_t analog[32] = {};
    bool scrollDrag = false;     // left button dragging
    bool rotateDrag = false;     // right button dragging
    float dragX = 0, dragY = 0;  // the drag's move in this frame
    std::int32_t wheel = 0;      // notches, positive away from the player
    // The mouse on the 800x600 picture, in virtual-screen pixels.
    bool mouseOnPicture = false;
    float mouseX = 0, mouseY = 0;
    bool autoScroll = false;
    bool Fast() const { return (held & camkey::kFastForward) != 0; }
};

// The amount of a direction or camera key: an analog level of 32 and above
// gives level / 255 and counts as held, another analog level 0; a key
// without one gives 1 while held.
float SLGGetKeyAmount(std::uint32_t* held, const std::uint8_t* analog, std::uint32_t bit);

// The frame's input from the input object, the skip host's keys and wheel,
// the work's drag tracker and the settings.
SCameraInput ReadCameraInput(CWork_SlgMain& work);

// Applies what is given (null leaves it): a target moved from the current
// one (along the walls and onto the ground with the wall test), rotation as
// pitch then yaw, distance. Any change marks the camera changed; the
// control state and the scene camera get the result.
HRESULT SetCameraPos(CWork_SlgMain& work, bool wallTest, const float* target, const float* rotation,
                     const float* distance);

// One frame of player input each (the player turn's camera step and the
// camera that follows a walk).
HRESULT CameraScroll(CWork_SlgMain& work, const SCameraInput& input);
HRESULT CameraRotate(CWork_SlgMain& work, const SCameraInput& input);
HRESULT CameraDistance(CWork_SlgMain& work, const SCameraInput& input);
// Scroll, rotate, zoom and apply, reading the frame's input; S_FALSE when
// the look-at point has left the allowed area.
HRESULT SLGCameraCtrl(engine::CTaskInfo* node, CWork_SlgMain& work);
// The allowed area: the rectangle of the map's points widened by
// kCameraAreaMargin on every side (a map without points allows anything).
// S_FALSE outside it.
constexpr float kCameraAreaMargin = 1000.0f;
HRESULT CheckCameraPosition(const float* lookAt);

// A camera outside the allowed area: the notice, a fade out, the camera on
// the default place, a fade in, then back to the procedure given.
constexpr std::uint32_t kCameraNoticeConfirmation = 20;
engine::TaskResult SlgCameraOutOfArea(engine::CTaskInfo* node, engine::TaskFunc back);
engine::TaskResult TMvSlgMain_CameraResetNotice(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_CameraResetFade(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_CameraResetApply(engine::CTaskInfo* node);

// The counted flight of the target to a place (ms 0: 100). With samePlace
// and the place the camera last flew to, the counters stop at once; a place
// without a map point moves nothing.
HRESULT InitCameraCounter(CWork_SlgMain& work, CSLGPlace* place, std::uint32_t ms, bool samePlace);
HRESULT GetCameraCounterProcess(float* vector);
bool IsCameraCounterRunning();
// Starts the flight to the place, or to the unit's current place; returns
// TMvSlgMain_CameraMove to install, null on failure.
engine::TaskFunc mcrMoveCameraInit(engine::CTaskInfo* node, CSLGPlace* place, CSLGUnit* unit,
                                   std::uint32_t ms, bool samePlace);
engine::TaskResult TMvSlgMain_CameraMove(engine::CTaskInfo* node);
// The place the camera last flew to; null after a closed command menu or an
// event cleared it, so that the next flight there flies again (the player
// may have scrolled away since).
CSLGPlace* SlgLastCameraTarget();
void ClearSlgLastCameraTarget();

// The turn back to the default orientation ("カメラを初期位置に戻す").
constexpr std::uint32_t kCameraResetMs = 400;
bool IsCameraOffDefault();
// With no reset running and the camera off its default: the reset started
// and step installed with follow; false when there is nothing to turn.
bool SlgStartCameraReset(engine::CTaskInfo* node, engine::TaskFunc step, engine::TaskFunc follow);
void InitCameraReset(std::uint32_t ms);
bool IsCameraResetRunning();
// Steps the reset by ms and applies it; whether it still runs.
bool StepCameraReset(CWork_SlgMain& work, std::uint32_t ms);
engine::TaskResult TMvSlgMain_CameraResetStep(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_CameraResetStepNext(engine::CTaskInfo* node);

// The virtual cursor.
struct SVirtualCursor {
    bool valid = false;
    float x = 0, y = 0;
    // The keys moved it last (a mouse move of a pixel clears it); a snap
    // holds it until snapUntil (frame-timer ms).
    bool byKeys = false;
    std::uint32_t snapUntil = 0;
};
SVirtualCursor& SlgCursor();
// The mouse into the cursor: E_FAIL off the picture; the cursor follows
// only moves of a pixel or more.
HRESULT ReadCursor(const SCameraInput& input);
// Moves the cursor by the direction keys (step: min(speed x 200, 15)
// pixels times each key's amount); whether it moved.
bool MoveCursorByKeys(const SCameraInput& input, float speed);
// Puts the system cursor at a virtual-screen point.
void SetCursorPosVirtual(float x, float y);
// Within 19-781 x 19-581, or the whole 800x600 screen.
void ClampCursor(float* x, float* y, bool fullScreen);

// The map's children that a story pause hides, in the order of the mask.
constexpr std::int32_t kPausableChildCount = 17;
extern const std::int32_t kPausableChildren[kPausableChildCount];
void PauseInfoTasks(CWork_SlgMain& work);
void ResumeInfoTasks(CWork_SlgMain& work);
HRESULT TCtrlChild_SlgMain_PauseInfo(engine::CTaskInfo* node, bool resume);

// Back to a new map: no counters, no last target, no cursor.
void ResetSlgCamera();

}  // namespace talvenia::game::slg
