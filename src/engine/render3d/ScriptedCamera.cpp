/*
 * Drives a camera from two independent key scripts, one for the eye and one for the angles, and
 * derives the look-at target from both. The resets recompute the target and update the view
 * themselves, while the plain setters only store values.
 */
#include "engine/render3d/ScriptedCamera.h"

#include "engine/animation/Angles.h"

namespace talvenia::engine {

bool CScriptedCamera::StartScript(std::uint32_t slot, std::uint32_t count,
                                  const SRenderScriptKey* keys) {
    if (slot > 1)
        return false;
    (slot == 0 ? eyeScript_ : angleScript_).Start(count, keys);
    return true;
}

void CScriptedCamera::StopScripts() {
    eyeScript_.Clear();
    angleScript_.Clear();
}

void CScriptedCamera::AdvanceScripts(float seconds) {
    // Both scripts act on this camera through one target record, the eye first.
    SScriptTarget target;
    target.camera = this;
    if (eyeScript_.IsActive())
        eyeScript_.Advance(seconds, target, stopAtEnd);
    if (angleScript_.IsActive())
        angleScript_.Advance(seconds, target, stopAtEnd);
}

void CScriptedCamera::RecomputeTarget() {
    // Roll is left out because turning about the line of sight does not move the target. With zero
    // angles an eye at (5, 2, 0) looks at (5, 2, 100).
    const gpu::Matrix r = gpu::MatrixRotationYawPitchRoll(DegToRad(yaw_), DegToRad(pitch_), 0);
    const gpu::Vector3 v = gpu::Vec3TransformCoord({0, 0, 100}, r);
    const gpu::Vector3& eye = Position();
    SetTarget(eye.x + v.x, eye.y + v.y, eye.z + v.z);
}

void CScriptedCamera::ResetEye() {
    SetEye(defaultEye_[0], defaultEye_[1], defaultEye_[2]);
    // Must follow the new eye, from which the target is measured; the viewing direction is kept.
    RecomputeTarget();
    (void)UpdateView();  // the view of the software device cannot fail
}

void CScriptedCamera::ResetAngles() {
    pitch_ = defaultAngles_[0];
    yaw_ = defaultAngles_[1];
    SetRoll(defaultAngles_[2]);
    RecomputeTarget();
    (void)UpdateView();  // as above
}

void CScriptedCamera::SetDefaultEye(const float eye[3]) {
    for (int i = 0; i < 3; ++i)
        defaultEye_[i] = eye[i];
}

void CScriptedCamera::SetDefaultAngles(const float angles[3]) {
    for (int i = 0; i < 3; ++i)
        defaultAngles_[i] = angles[i];
}

// The target stays stale until RecomputeTarget runs.
void CScriptedCamera::SetCurrentAngles(float pitch, float yaw) {
    pitch_ = pitch;
    yaw_ = yaw;
}

}  // namespace talvenia::engine
