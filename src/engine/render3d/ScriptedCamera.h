#pragma once
// The camera of a render scene: the 3D camera moved by an eye script and an
// angle script; its target follows from the eye and the current angles.
#include <cstdint>

#include "engine/animation/MMD3DCamera.h"
#include "engine/render3d/RenderScript.h"
#include "engine/render3d/SceneTypes.h"

namespace talvenia::engine {

class CScriptedCamera : public CMMD3DCamera {
public:
    // Slot 0 the eye, 1 the angles; false for a slot above 1.
    bool StartScript(std::uint32_t slot, std::uint32_t count, const SRenderScriptKey* keys);
    void StopScripts();
    // The eye script, then the angle script, each only while it runs.
    void AdvanceScripts(float seconds);
    // Target := eye + (0, 0, 100) turned by the current yaw and pitch.
    void RecomputeTarget();
    void ResetEye();
    void ResetAngles();

    void SetDefaultEye(const float eye[3]);
    void SetDefaultAngles(const float angles[3]);
    void SetCurrentAngles(float pitch, float yaw);
    float Pitch() const { return pitch_; }
    float Yaw() const { return yaw_; }
    bool stopAtEnd = false;
    CRenderScript& EyeScript() { return eyeScript_; }
    CRenderScript& AngleScript() { return angleScript_; }

private:
    CRenderScript eyeScript_, angleScript_;
    float defaultEye_[3] = {0, 0, 0};
    float defaultAngles_[3] = {0, 0, 0};
    float pitch_ = 0, yaw_ = 0;
};

}  // namespace talvenia::engine
