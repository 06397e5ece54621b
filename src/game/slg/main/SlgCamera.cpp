/*
 * Turns keys, mouse, wheel and timed motions into the map camera's target, angles and distance,
 * which live in the control state returned by SLGCtrl(). In a player frame SLGCameraCtrl reads the
 * input once, lets scroll, rotate and zoom change those values, and then updates the scene a
 * single time if the camera-changed flag is set. Counted flights and the reset to the default view
 * instead advance the motions in SlgMainState().cameraCounters and go through SetCameraPos. A
 * target that strays too far from the map's points is reported as S_FALSE, and SlgCameraOutOfArea
 * starts the notice, fade, move and fade that bring it back. The virtual cursor shared by mouse
 * and keys, and the hiding of information children, are handled here too.
 */
#include "game/slg/main/SlgCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/render3d/RenderObject.h"
#include "engine/render3d/SceneQueries.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// Scroll, turn and zoom amounts below this count as no input, so the camera-changed flag stays
// down.
constexpr float kChangeEpsilon = 1e-6f;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr std::uint32_t kDefaultFlightMs = 100;
constexpr std::uint32_t kFastStep = 4;
constexpr float kScrollPerSecond = 200.0f;
// Caps the keys' cursor step per frame, so a long frame cannot throw the cursor far: 100 ms at
// normal speed would give 20 pixels and gives 15.
constexpr float kMaxCursorStep = 15.0f;
// A drag of this many pixels scrolls by exactly the camera distance.
constexpr float kDragScreen = 800.0f;
constexpr float kDragDegreesPerPixel = 0.165f;
constexpr float kTurnPerSecond = 30.0f;
constexpr float kWheelStep = 40.0f;
constexpr float kZoomPerSecond = 120.0f;
constexpr float kZoomFast = 2.0f;
constexpr float kOffDefault = 1.0f;
constexpr std::uint8_t kAnalogMin = 32;
constexpr float kAnalogFull = 255.0f;
// The lower limit of 19 lies inside the 20 pixel edge band, so a cursor the keys have pushed to
// the left or top still scrolls the map.
constexpr float kCursorMin = 19.0f, kCursorMaxX = 781.0f, kCursorMaxY = 581.0f;
constexpr float kEdgeBand = 20.0f;
constexpr std::uint32_t kResetFadeMs = 600;

SCameraCounters& Counters() {
    return SlgMainState().cameraCounters;
}

// For a single bit this is its position, 0x10 giving 4; the result indexes the analog levels. Zero
// gives 31, since the loop stops there.
int BitIndex(std::uint32_t bit) {
    int i = 0;
    while (i < 31 && (bit >> i) != 1)
        ++i;
    return i;
}

// Works on a copy of the held mask, because SLGGetKeyAmount may set or clear the bit and the
// frame's input must stay the same for later readers.
float Amount(const SCameraInput& input, std::uint32_t bit) {
    std::uint32_t held = input.held;
    return SLGGetKeyAmount(&held, input.analog, bit);
}

// Whole degrees wrapped into 0..359, as the scroll's turn takes them.
float SinDegrees(int degrees) {
    // The remainder keeps the sign of its operand, so -90 stays -90 here and becomes 270 below.
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;
    return std::sin(static_cast<float>(degrees) / kDegrees);
}

// Seconds of this frame times the fast-forward factor; multiplied by a per-second rate it gives
// the frame's step. A 20 ms frame with a factor of 4 gives 0.08.
float FrameSpeed(const SCameraInput& input, float fast) {
    return static_cast<float>(input.ms) / 1000.0f * (input.Fast() ? fast : 1.0f);
}

// The result of the query is ignored: if it fails, the callers clamp to whatever the settings
// object holds.
engine::SSceneViewSettings Limits(CWork_SlgMain& work) {
    engine::SSceneViewSettings limits;
    (void)work.m_scene.Renderer().GetViewSettings(&limits);
    return limits;
}

// Corrects a wanted target in place, first against the wall and then onto the ground. The target
// is written only after both steps succeed, so on failure the caller's values are untouched and
// the error is already reported.
HRESULT MoveTarget(CWork_SlgMain& work, const float* from, float* target) {
    gpu::Vector3 to{target[0], target[1], target[2]};
    const gpu::Vector3 start{from[0], from[1], from[2]};
    engine::CRenderScene& scene = work.m_scene.Renderer();
    if (work.m_pWall != nullptr) {
        if (const HRESULT hr = engine::SLGSlideWall(&to, &start, &scene, work.m_pWall->mesh);
            Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("MovePositionAT() の実行に失敗。"));
    }
    // Without a ground object the scene has nothing to stand on.
    if (work.m_pGround != nullptr) {
        // Runs after the wall slide, so that the ground is looked up at the point the slide left
        // and not at the one first asked for.
        if (const HRESULT hr = engine::SLGGetSceneObjectPos(&to, &scene, work.m_pGround->mesh);
            Failed(hr))
            return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("MoveLockAT() に失敗しました。"));
    }
    target[0] = to.x;
    target[1] = to.y;
    target[2] = to.z;
    return S_OK;
}

// Frame time for the timed motions, four times as long while fast forward is held: 16 ms counts as
// 64. ReadCameraInput keeps the plain time instead, because FrameSpeed applies the factor there.
std::uint32_t FrameMs() {
    std::uint32_t ms = lib::TheFrameTimer().GetFrameDelta();
    if (engine::SkipStateHost().IsHeld(engine::input_cmd::kFastForward))
        ms *= kFastStep;
    return ms;
}

bool AnyRunning(const engine::CAccelMotion (&motions)[3]) {
    return std::any_of(std::begin(motions), std::end(motions),
                       [](const engine::CAccelMotion& m) { return m.IsRunning(); });
}

}  // namespace

// The angle of a slope rising 680 over 375, about 61.1 degrees, worked out once and kept.
float CameraDefaultPitch() {
    // As the control state's reset computes it, so a reset camera is on it.
    static const float pitch = static_cast<float>(std::atan2(680.0, 375.0) / 0.017453289);
    return pitch;
}

// 603025 is 680 squared plus 375 squared, so the distance, about 776.5, belongs to the same slope
// as the default pitch. Change the two together.
float CameraDefaultDistance() {
    static const float distance = std::sqrt(603025.0f);
    return distance;
}

// A nonzero analog level overrides the held bit. From 32 up it sets the bit and returns its share
// of 255, so 128 gives about 0.5; from 1 to 31 is a dead zone that clears the bit and returns 0.
// With level 0, or a null analog array, the held bit alone decides between 1 and 0. The held
// pointer must not be null.
float SLGGetKeyAmount(std::uint32_t* held, const std::uint8_t* analog, std::uint32_t bit) {
    const std::uint8_t level = analog != nullptr ? analog[BitIndex(bit)] : 0;
    if (level != 0) {
        if (level >= kAnalogMin) {
            *held |= bit;
            return static_cast<float>(level) / kAnalogFull;
        }
        *held &= ~bit;
        return 0.0f;
    }
    return (*held & bit) != 0 ? 1.0f : 0.0f;
}

SCameraInput ReadCameraInput(CWork_SlgMain& work) {
    SCameraInput input;
    const lib::CInputPlus& keys = lib::GlobalInput();
    const engine::ISkipStateHost& host = engine::SkipStateHost();
    input.ms = lib::TheFrameTimer().GetFrameDelta();
    input.held = keys.CurrentKeys();
    // Fast forward as the skip host sees it is merged into the held keys, so it counts even when
    // the key state lacks that bit.
    if (host.IsHeld(camkey::kFastForward))
        input.held |= camkey::kFastForward;
    for (std::uint32_t bit :
         {camkey::kUp, camkey::kDown, camkey::kLeft, camkey::kRight, camkey::kTiltUp,
          camkey::kTiltDown, camkey::kTurnLeft, camkey::kTurnRight})
        input.analog[BitIndex(bit)] = keys.AnalogOfMask(bit);
    if (work.IsDragStarted()) {
        std::int32_t dx = 0, dy = 0, px = 0, py = 0;
        work.GetDrag(&dx, &dy, &px, &py);
        input.dragX = static_cast<float>(dx - px);
        input.dragY = static_cast<float>(dy - py);
        // The tracker follows one button: the one still held drags.
        input.scrollDrag = keys.KeyPressed(engine::input_cmd::kLeftClick) != 0;
        // Once a drag has started exactly one of the two flags is set, so a drag either scrolls or
        // turns, not both.
        input.rotateDrag = !input.scrollDrag;
    }
    input.wheel = host.GetWheelNotches();
    std::int32_t x = keys.MouseX(), y = keys.MouseY();
    const engine::SScreenFit& fit = engine::g_ScreenFit;
    // Without a window (headless) the mouse is in screen pixels already.
    input.mouseOnPicture = fit.width <= 0 || engine::CVFS::WindowToScreen(&x, &y);
    input.mouseX = static_cast<float>(x);
    input.mouseY = static_cast<float>(y);
    input.autoScroll = engine::g_SystemInf.GetSlgAutoScroll();
    return input;
}

// A null target, rotation or distance leaves that part as it is. Rotation is pitch first, then
// yaw. With wallTest the target is corrected by MoveTarget, and a failure there returns before
// anything has been stored.
HRESULT SetCameraPos(CWork_SlgMain& work, bool wallTest, const float* target, const float* rotation,
                     const float* distance) {
    CSLGCtrl& ctrl = SLGCtrl();
    bool changed = false;
    if (target != nullptr && !std::equal(target, target + 3, ctrl.cameraTarget)) {
        // A local copy, since MoveTarget rewrites its argument and the caller's array is const.
        float to[3] = {target[0], target[1], target[2]};
        if (wallTest) {
            if (const HRESULT hr = MoveTarget(work, ctrl.cameraTarget, to); Failed(hr))
                return hr;
        }
        std::copy(to, to + 3, ctrl.cameraTarget);
        changed = true;
    }
    if (rotation != nullptr &&
        (rotation[0] != ctrl.cameraAngles[0] || rotation[1] != ctrl.cameraAngles[1])) {
        ctrl.cameraAngles[0] = rotation[0];
        ctrl.cameraAngles[1] = rotation[1];
        changed = true;
    }
    if (distance != nullptr && *distance != ctrl.cameraDistance) {
        ctrl.cameraDistance = *distance;
        changed = true;
    }
    // Equal values stop here, so a motion that stands still neither touches the scene nor makes
    // the displays recompute.
    if (!changed)
        return S_OK;
    // The vector is derived from the angles and distance and must be rebuilt before the scene
    // camera is set. This call takes yaw before pitch, the reverse of the array's order.
    CameraVectorFromRotation(ctrl.cameraAngles[1], ctrl.cameraAngles[0], ctrl.cameraDistance,
                             ctrl.cameraVector);
    // The scene camera, and the camera-changed flag the displays recompute
    // their screen positions by.
    return work.SetCameraPos();
}

// Moves the target by a drag or by the cursor standing in the edge bands. It stores the new target
// and raises the flag; the scene itself is updated later by SLGCameraCtrl.
HRESULT CameraScroll(CWork_SlgMain& work, const SCameraInput& input) {
    CSLGCtrl& ctrl = SLGCtrl();
    SVirtualCursor& cursor = SlgCursor();
    float dx = 0, dy = 0;
    if (input.scrollDrag) {
        // Scaled by the distance so that a drag covers more ground from farther away: 80 pixels at
        // distance 400 move 40 units.
        dx = input.dragX * ctrl.cameraDistance / kDragScreen;
        dy = input.dragY * ctrl.cameraDistance / kDragScreen;
        // Makes the next ReadCursor take the mouse position afresh, as the mouse has travelled
        // during the drag.
        cursor.valid = false;
    } else {
        const float speed = FrameSpeed(input, static_cast<float>(kFastStep));
        // A mouse off the picture leaves the cursor to the keys.
        const bool mouseHere = Succeeded(ReadCursor(input));
        const bool keysMoved = MoveCursorByKeys(input, speed);
        if (keysMoved) {
            // The real mouse follows the cursor; otherwise the next ReadCursor would see a
            // difference and pull the cursor back to the old mouse position.
            SetCursorPosVirtual(cursor.x, cursor.y);
            cursor.valid = true;
        }
        // The auto-scroll setting governs the mouse alone: keys that moved the cursor scroll at
        // the edge even with the setting off or the mouse outside the picture.
        if (cursor.valid && ((input.autoScroll && mouseHere) || keysMoved)) {
            // A cursor the keys pushed scrolls by their amounts.
            const auto edge = [&](std::uint32_t bit) {
                return speed * kScrollPerSecond * (keysMoved ? Amount(input, bit) : 1.0f);
            };
            if (cursor.y < kEdgeBand)
                dy -= edge(camkey::kUp);
            else if (cursor.y >= kVirtualScreenHeight - kEdgeBand)
                dy += edge(camkey::kDown);
            if (cursor.x < kEdgeBand)
                dx -= edge(camkey::kLeft);
            else if (cursor.x >= kVirtualScreenWidth - kEdgeBand)
                dx += edge(camkey::kRight);
        }
    }
    if (std::fabs(dx) < kChangeEpsilon && std::fabs(dy) < kChangeEpsilon)
        return S_OK;
    // Turns screen movement into map movement using the yaw less 90, in whole degrees. At yaw 180
    // the angle is 90, s is 1 and c is 0, so a dx of 10 adds 10 to x and a dy of 10 takes 10 from
    // z. The sine a quarter turn on serves as the cosine.
    const int angle = static_cast<int>(ctrl.cameraAngles[1] - 90.0f);
    const float s = SinDegrees(angle), c = SinDegrees(angle + 90);
    float target[3] = {ctrl.cameraTarget[0] + (s * dx - c * dy), ctrl.cameraTarget[1],
                       ctrl.cameraTarget[2] - (s * dy + c * dx)};
    // The stored target is replaced only once wall and ground have accepted the move, so a failed
    // scroll leaves the camera where it was.
    if (const HRESULT hr = MoveTarget(work, ctrl.cameraTarget, target); Failed(hr))
        return hr;
    std::copy(target, target + 3, ctrl.cameraTarget);
    work.m_bCameraChanged = 1;
    return S_OK;
}

HRESULT CameraRotate(CWork_SlgMain& work, const SCameraInput& input) {
    float pitch = 0, yaw = 0;
    if (input.rotateDrag) {
        // A drag of 100 pixels turns by 16.5 degrees, independent of the frame time.
        pitch = input.dragY * kDragDegreesPerPixel;
        yaw = input.dragX * kDragDegreesPerPixel;
    } else {
        const float turn = FrameSpeed(input, static_cast<float>(kFastStep)) * kTurnPerSecond;
        // Opposite keys held together cancel out, and an analog key turns in proportion to its
        // level.
        pitch = turn * (Amount(input, camkey::kTiltUp) - Amount(input, camkey::kTiltDown));
        yaw = turn * (Amount(input, camkey::kTurnRight) - Amount(input, camkey::kTurnLeft));
    }
    if (std::fabs(pitch) < kChangeEpsilon && std::fabs(yaw) < kChangeEpsilon)
        return S_OK;
    CSLGCtrl& ctrl = SLGCtrl();
    const engine::SSceneViewSettings limits = Limits(work);
    // Pitch is held within the scene's limits, while yaw may grow past a full turn;
    // InitCameraReset folds it when needed.
    ctrl.cameraAngles[0] =
        std::clamp(ctrl.cameraAngles[0] + pitch, limits.minPitch, limits.maxPitch);
    ctrl.cameraAngles[1] += yaw;
    CameraVectorFromRotation(ctrl.cameraAngles[1], ctrl.cameraAngles[0], ctrl.cameraDistance,
                             ctrl.cameraVector);
    work.m_bCameraChanged = 1;
    if (engine::g_SystemInf.GetSlgShowAzimuth() && GetChildTask(slot::kCompass) != nullptr)
        (void)SlgDisplays().ShowCompass();
    return S_OK;
}

// The wheel takes precedence over the zoom keys in a frame that has both. The distance is clamped
// to the scene's limits, but the flag is raised even if the clamp leaves it unchanged.
HRESULT CameraDistance(CWork_SlgMain& work, const SCameraInput& input) {
    float change = 0;
    if (input.wheel != 0) {
        // Positive notches bring the camera closer: two of them shorten the distance by 80.
        change = -kWheelStep * static_cast<float>(input.wheel);
    } else {
        // Fast forward only doubles the zoom, where scrolling and turning go four times as fast.
        const float zoom = FrameSpeed(input, kZoomFast) * kZoomPerSecond;
        if ((input.held & camkey::kZoomIn) != 0)
            change -= zoom;
        if ((input.held & camkey::kZoomOut) != 0)
            change += zoom;
    }
    if (std::fabs(change) < kChangeEpsilon)
        return S_OK;
    CSLGCtrl& ctrl = SLGCtrl();
    const engine::SSceneViewSettings limits = Limits(work);
    ctrl.cameraDistance =
        std::clamp(ctrl.cameraDistance + change, limits.minDistance, limits.maxDistance);
    CameraVectorFromRotation(ctrl.cameraAngles[1], ctrl.cameraAngles[0], ctrl.cameraDistance,
                             ctrl.cameraVector);
    work.m_bCameraChanged = 1;
    return S_OK;
}

// One player frame of camera control. S_FALSE means the camera was moved but its target lies
// outside the allowed area; the caller has to act on it, for nothing is put back here. Scrolling
// comes first and so uses the yaw and distance from before this frame's turn and zoom.
HRESULT SLGCameraCtrl(engine::CTaskInfo* node, CWork_SlgMain& work) {
    if (node == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    const SCameraInput input = ReadCameraInput(work);
    if (const HRESULT hr = CameraScroll(work, input); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("CameraScroll() の実行に失敗。"));
    if (const HRESULT hr = CameraRotate(work, input); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("CameraRotate() の実行に失敗。"));
    if (const HRESULT hr = CameraDistance(work, input); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("CameraDistance() の実行に失敗。"));
    // The three steps above share this single scene update, so a frame that scrolls, turns and
    // zooms sets the camera once.
    if (work.m_bCameraChanged != 0) {
        if (const HRESULT hr = work.SetCameraPos(); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("CWork_SlgMain::SetCameraPos() の実行に失敗。"));
    }
    const HRESULT check = CheckCameraPosition(SLGCtrl().cameraTarget);
    if (Failed(check))
        return lib::ReportHr(check, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("CheckCameraPosition() の実行に失敗。"));
    return check;
}

// Tests x and z against the rectangle around the map's points, widened by kCameraAreaMargin on
// each side; height plays no part. A target exactly on the border is inside.
HRESULT CheckCameraPosition(const float* lookAt) {
    if (lookAt == nullptr)
        return E_INVALIDARG;
    CSLGPlaceCtrl& places = SLGPlaceCtrl();
    const int count = places.GetPlaceCount();
    CSLGPlace* list = places.GetPlaces();
    float lo[2] = {0, 0}, hi[2] = {0, 0};
    bool any = false;
    for (int i = 0; list != nullptr && i < count; ++i) {
        const SSLGPoint* point = list[i].point;
        if (point == nullptr)
            continue;
        const float at[2] = {point->position[0], point->position[2]};
        for (int k = 0; k < 2; ++k) {
            // The first point sets both bounds, so the initial zeros do not count: points at 100
            // and 300 give 100 to 300, not 0 to 300.
            lo[k] = any ? std::min(lo[k], at[k]) : at[k];
            hi[k] = any ? std::max(hi[k], at[k]) : at[k];
        }
        any = true;
    }
    // A map without points has nothing to stray from.
    if (!any)
        return S_OK;
    const float at[2] = {lookAt[0], lookAt[2]};
    for (int k = 0; k < 2; ++k)
        if (at[k] < lo[k] - kCameraAreaMargin || at[k] > hi[k] + kCameraAreaMargin)
            return S_FALSE;
    return S_OK;
}

// ---- counted flight ------------------------------------------------------------------

HRESULT InitCameraCounter(CWork_SlgMain&, CSLGPlace* place, std::uint32_t ms, bool samePlace) {
    if (place == nullptr)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("\"lpPlace\" に (null) が指定されました。"));
    SCameraCounters& counters = Counters();
    const float* from = SLGCtrl().cameraTarget;
    // With samePlace set, asking again for the last target finishes the counters instead of
    // starting a new flight; without it the flight starts again from the current target.
    if (samePlace && place == counters.lastTarget) {
        for (engine::CAccelMotion& m : counters.lookAt)
            m.Finish();
        return S_OK;
    }
    if (place->point == nullptr) {
        // Nothing moves: the counters stand on the current target.
        for (int i = 0; i < 3; ++i)
            counters.lookAt[i].Start(0.0f, from[i], from[i], 0);
        return S_OK;
    }
    const float* to = place->point->position;
    // A time of 0 means the default of 100 ms.
    const std::uint32_t total = ms != 0 ? ms : kDefaultFlightMs;
    for (int i = 0; i < 3; ++i)
        counters.lookAt[i].StartMs(total, from[i], to[i], 0);
    // When just the height differs, the height counter is finished at once, so no flight is spent
    // on a purely vertical move.
    if (from[0] == to[0] && from[2] == to[2])
        counters.lookAt[1].Finish();
    // A bare pointer that outlives the flight; it must be dropped through ClearSlgLastCameraTarget
    // or ResetSlgCamera before its place goes away.
    counters.lastTarget = place;
    return S_OK;
}

HRESULT GetCameraCounterProcess(float* vector) {
    if (vector == nullptr)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("\"lpVector\" に (null) が指定されました。"));
    for (int i = 0; i < 3; ++i)
        vector[i] = Counters().lookAt[i].GetValue();
    return S_OK;
}

bool IsCameraCounterRunning() {
    return AnyRunning(Counters().lookAt);
}

// Prepares a flight and returns the step function for the caller to install. A unit takes
// precedence over the place passed in. Null means failure, which has already been reported.
engine::TaskFunc mcrMoveCameraInit(engine::CTaskInfo* node, CSLGPlace* place, CSLGUnit* unit,
                                   std::uint32_t ms, bool samePlace) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr) {
        (void)lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        return nullptr;
    }
    if (unit != nullptr) {
        place = unit->GetPlace(kCurrent);
        // A unit that stands nowhere is no error: the counters are set to the current target, and
        // the step function then moves nothing.
        if (place == nullptr) {
            const float* at = SLGCtrl().cameraTarget;
            for (int i = 0; i < 3; ++i)
                Counters().lookAt[i].Start(0.0f, at[i], at[i], 0);
            return &TMvSlgMain_CameraMove;
        }
    }
    if (const HRESULT hr = InitCameraCounter(*work, place, ms, samePlace); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CWork_SlgMain::InitCameraCounter() に失敗しました。"));
        return nullptr;
    }
    return &TMvSlgMain_CameraMove;
}

engine::TaskResult TMvSlgMain_CameraMove(engine::CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return engine::TaskResult::Error;
    const std::uint32_t ms = FrameMs();
    // The counters advance before they are read, so the camera shows this frame's position and not
    // the last one's.
    for (engine::CAccelMotion& m : Counters().lookAt)
        (void)m.UpdateMs(ms);
    float target[3];
    if (const HRESULT hr = GetCameraCounterProcess(target); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CWork_SlgMain::GetCameraCounterProcess() に失敗しました。"));
        return engine::TaskResult::Error;
    }
    // Flights skip the wall test, so they can cross walls and arrive at the place's own point.
    if (const HRESULT hr = SetCameraPos(*work, false, target, nullptr, nullptr); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CWork_SlgMain::SetCameraPos() に失敗しました。"));
        return engine::TaskResult::Error;
    }
    // Checked after the camera has been set, so the final values are applied before the step
    // function is removed.
    if (!IsCameraCounterRunning())
        node->SetMoveFunc(nullptr, nullptr);
    return engine::TaskResult::Continue;
}

// ---- reset -------------------------------------------------------------------------

bool IsCameraOffDefault() {
    const CSLGCtrl& ctrl = SLGCtrl();
    return std::fabs(ctrl.cameraAngles[0] - CameraDefaultPitch()) > kOffDefault ||
           std::fabs(ctrl.cameraAngles[1] - kCameraDefaultYaw) > kOffDefault ||
           std::fabs(ctrl.cameraDistance - CameraDefaultDistance()) > kOffDefault;
}

void InitCameraReset(std::uint32_t ms) {
    const CSLGCtrl& ctrl = SLGCtrl();
    // Folded so that the camera turns the short way round.
    float yaw = static_cast<float>(static_cast<int>(ctrl.cameraAngles[1]) % 360);
    // After this the start lies at most 180 degrees from the default. Were the default 90, a yaw
    // of 300 would become -60 and turn through 150 degrees instead of 210.
    if (yaw - kCameraDefaultYaw > 180.0f)
        yaw -= 360.0f;
    else if (kCameraDefaultYaw - yaw > 180.0f)
        yaw += 360.0f;
    const float pitch = std::fmod(ctrl.cameraAngles[0], 360.0f);
    engine::CAccelMotion(&rotation)[3] = Counters().rotation;
    // The counters hold yaw, pitch and distance in this order, and StepCameraReset relies on it.
    rotation[0].StartMs(ms, yaw, kCameraDefaultYaw, 0);
    rotation[1].StartMs(ms, pitch, CameraDefaultPitch(), 0);
    rotation[2].StartMs(ms, ctrl.cameraDistance, CameraDefaultDistance(), 0);
}

bool IsCameraResetRunning() {
    return AnyRunning(Counters().rotation);
}

// Advances the reset by one frame and returns whether more is to come. The last values are applied
// before false is returned.
bool StepCameraReset(CWork_SlgMain& work, std::uint32_t ms) {
    engine::CAccelMotion(&rotation)[3] = Counters().rotation;
    for (engine::CAccelMotion& m : rotation)
        (void)m.UpdateMs(ms);
    // Swapped here, because SetCameraPos takes pitch first while the counters hold yaw first.
    const float angles[2] = {rotation[1].GetValue(), rotation[0].GetValue()};
    const float distance = rotation[2].GetValue();
    (void)SetCameraPos(work, true, nullptr, angles, &distance);
    return IsCameraResetRunning();
}

// The same step as TMvSlgMain_CameraResetStepNext, differing in the end: this one goes to the
// player's idle state, the other clears the move function.
engine::TaskResult TMvSlgMain_CameraResetStep(engine::CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return engine::TaskResult::Error;
    if (!StepCameraReset(*work, FrameMs()))
        node->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    return engine::TaskResult::Continue;
}

engine::TaskResult TMvSlgMain_CameraResetStepNext(engine::CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return engine::TaskResult::Error;
    if (!StepCameraReset(*work, FrameMs()))
        node->SetMoveFunc(nullptr, nullptr);
    return engine::TaskResult::Continue;
}

// ---- out of the allowed area ------------------------------------------------------

namespace {

using engine::CTaskInfo;
using engine::TaskResult;

// Starts the filter fade and leaves the node in the filter wait, with next passed along to follow
// it. The reset uses fadeIn false before the camera is moved and true afterwards.
TaskResult ResetFade(CTaskInfo* node, bool fadeIn, engine::TaskFunc next) {
    if (const HRESULT hr = SlgDisplays().FilterFade(&SlgChildSlots()[slot::kPlaneFilter], node,
                                                    kResetFadeMs, fadeIn);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterFade() に失敗しました。"));
    node->SetMoveFunc(&TMvSlgMain_FilterWait, next);
    return TaskResult::Continue;
}

}  // namespace

// Entry to the return sequence. The back function is kept in the shared dialogReturn until
// TMvSlgMain_CameraResetApply takes it, so nothing else may overwrite that field meanwhile.
TaskResult SlgCameraOutOfArea(CTaskInfo* node, engine::TaskFunc back) {
    SlgMainState().dialogReturn = back;
    node->SetMoveFunc(&TMvSlgMain_CameraResetNotice, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_CameraResetNotice(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (const HRESULT hr =
            work->MakeMessageDialog(0,
                                    text::Cp932("カメラが移動可能範囲外へ移動したことを検出しました"
                                                "。\nカメラを規定の位置へ戻します。"),
                                    1, kCameraNoticeConfirmation);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("MakeMessageDialog() に失敗しました。"));
    node->SetMoveFunc(&TMvSlgMain_CameraResetFade, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_CameraResetFade(CTaskInfo* node) {
    // Polled each frame: the fade does not begin until the notice has left the dialog slot.
    if (GetChildTask(slot::kDialog) != nullptr)
        return TaskResult::Continue;
    return ResetFade(node, false, &TMvSlgMain_CameraResetApply);
}

// Runs between the two fades, so the jump happens behind the filter. The default place must exist
// and have a point, or the task fails. Angles and distance stay as they were.
TaskResult TMvSlgMain_CameraResetApply(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    CSLGPlace* home = SLGCtrl().defaultPlace;
    if (home == nullptr || home->point == nullptr)
        return FailTask(SRCLOC, E_FAIL, text::Cp932("mcrSetCameraPos() に失敗しました。"));
    if (const HRESULT hr = SetCameraPos(*work, false, home->point->position, nullptr, nullptr);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSetCameraPos() に失敗しました。"));
    const engine::TaskFunc back = SlgMainState().dialogReturn != nullptr
                                      ? SlgMainState().dialogReturn
                                      : &TMvSlgMain_PlayerIdle;
    // Cleared after being copied, so a later sequence cannot pick up this one's return function.
    SlgMainState().dialogReturn = nullptr;
    return ResetFade(node, true, back);
}

// False means nothing was started and the node is unchanged, either because a reset is already
// running or because the view is close enough to the default. On true the node is set to the given
// step.
bool SlgStartCameraReset(CTaskInfo* node, engine::TaskFunc step, engine::TaskFunc follow) {
    if (IsCameraResetRunning() || !IsCameraOffDefault())
        return false;
    InitCameraReset(kCameraResetMs);
    node->SetMoveFunc(step, follow);
    return true;
}

// ---- virtual cursor ------------------------------------------------------------------

SVirtualCursor& SlgCursor() {
    return SlgMainState().cursor;
}

// Fails for a mouse off the picture and then leaves the cursor, including its valid flag, as it
// was.
HRESULT ReadCursor(const SCameraInput& input) {
    SVirtualCursor& cursor = SlgCursor();
    if (!input.mouseOnPicture || input.mouseX < 0 || input.mouseY < 0 ||
        input.mouseX >= kVirtualScreenWidth || input.mouseY >= kVirtualScreenHeight)
        return E_FAIL;
    // A difference below one pixel is ignored, since the mouse stands on whole pixels and the
    // cursor need not: a cursor the keys left at 100.6 survives a mouse at 100, while a mouse at
    // 102 takes over.
    if (!cursor.valid || std::fabs(input.mouseX - cursor.x) >= 1.0f ||
        std::fabs(input.mouseY - cursor.y) >= 1.0f) {
        cursor.x = input.mouseX;
        cursor.y = input.mouseY;
        cursor.byKeys = false;
    }
    cursor.valid = true;
    return S_OK;
}

bool MoveCursorByKeys(const SCameraInput& input, float speed) {
    const float step = std::min(speed * kScrollPerSecond, kMaxCursorStep);
    const float dx = step * (Amount(input, camkey::kRight) - Amount(input, camkey::kLeft));
    const float dy = step * (Amount(input, camkey::kDown) - Amount(input, camkey::kUp));
    if (dx == 0 && dy == 0)
        return false;
    SVirtualCursor& cursor = SlgCursor();
    // Without a known position the keys start from the middle of the screen.
    if (!cursor.valid) {
        cursor.x = kVirtualScreenWidth / 2.0f;
        cursor.y = kVirtualScreenHeight / 2.0f;
    }
    cursor.x += dx;
    cursor.y += dy;
    cursor.byKeys = true;
    ClampCursor(&cursor.x, &cursor.y, false);
    return true;
}

void SetCursorPosVirtual(float x, float y) {
    const engine::SScreenFit& fit = engine::g_ScreenFit;
    std::int32_t wx = static_cast<std::int32_t>(x), wy = static_cast<std::int32_t>(y);
    // With a window the position is scaled and shifted to where the picture lies in it; without
    // one it is used as it stands.
    if (fit.width > 0) {
        wx = fit.x + static_cast<std::int32_t>(x * fit.scaleX);
        wy = fit.y + static_cast<std::int32_t>(y * fit.scaleY);
    }
    // Packs y into the upper 16 bits and x into the lower: x 100 and y 50 give 0x00320064. The
    // mask keeps a negative x from spilling into y.
    lib::GlobalInput().SetMousePos((static_cast<std::uint32_t>(wy) << 16) |
                                   (static_cast<std::uint32_t>(wx) & 0xFFFFu));
}

void ClampCursor(float* x, float* y, bool fullScreen) {
    const float lo = fullScreen ? 0.0f : kCursorMin;
    *x = std::clamp(*x, lo, fullScreen ? static_cast<float>(kVirtualScreenWidth) : kCursorMaxX);
    *y = std::clamp(*y, lo, fullScreen ? static_cast<float>(kVirtualScreenHeight) : kCursorMaxY);
}

// ---- paused children -----------------------------------------------------------------

const std::int32_t kPausableChildren[kPausableChildCount] = {5,  2,  4,  8,  9,  6,  10, 13, 11,
                                                             12, 14, 15, 16, 21, 22, 18, 23};

// Hides the drawn children and remembers which they were. A bit stands for the position in
// kPausableChildren, not for the slot number: slot 5 is bit 0 and slot 2 is bit 1. The table may
// hold at most 32 entries.
void PauseInfoTasks(CWork_SlgMain& work) {
    for (std::int32_t i = 0; i < kPausableChildCount; ++i) {
        CTaskInfo* child = GetChildTask(kPausableChildren[i]);
        // A child already hidden gets no mark, so resuming does not show something that was hidden
        // before the pause.
        if (child == nullptr || !child->IsDrawEnabled())
            continue;
        // Marks are added to those already there, so a second pause before a resume does not lose
        // the children hidden by the first.
        work.m_nPausedChildren |= 1u << i;
        (void)child->DisableDraw();
    }
}

void ResumeInfoTasks(CWork_SlgMain& work) {
    for (std::int32_t i = 0; i < kPausableChildCount; ++i) {
        const std::uint32_t bit = 1u << i;
        if ((work.m_nPausedChildren & bit) == 0)
            continue;
        // The mark goes even if the child has ended in the meantime, so it cannot apply to a later
        // child in that slot.
        work.m_nPausedChildren &= ~bit;
        if (CTaskInfo* child = GetChildTask(kPausableChildren[i]))
            (void)child->Enable();
    }
}

// Switches the map's own node first and then its marked children, for both pause and resume.
HRESULT TCtrlChild_SlgMain_PauseInfo(engine::CTaskInfo* node, bool resume) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (resume) {
        (void)node->Enable();
        ResumeInfoTasks(*work);
    } else {
        (void)node->Disable();
        PauseInfoTasks(*work);
    }
    return S_OK;
}

CSLGPlace* SlgLastCameraTarget() {
    return Counters().lastTarget;
}

void ClearSlgLastCameraTarget() {
    Counters().lastTarget = nullptr;
}

// Returns the counters, with their last target, the pending return function and the cursor to
// their initial state. The camera values in the control state are not touched.
void ResetSlgCamera() {
    Counters() = SCameraCounters{};
    SlgMainState().dialogReturn = nullptr;
    SlgCursor() = SVirtualCursor{};
}

}  // namespace talvenia::game::slg
