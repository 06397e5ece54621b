#pragma once
// The one camera of every eso player: eso commands and the battle steer it,
// each draw turns it into the view and projection of the 3D objects. It
// carries a random shake, a timed move to a look-at point and a mirror.
#include <cstdint>

#include "platform/gpu/Math.h"

namespace talvenia::engine {

struct EsoCameraMove {
    gpu::Vector3 toPosition, toTarget;
    float distance = 0;
    int counter = 0;
    int duration = 0;
    gpu::Vector3 fromPosition, fromTarget;
    bool active = false;
};

struct EsoCameraShake {
    std::int32_t interval = 0;
    std::int32_t amplitudeXY = 0, rangeXY = 0;
    std::int32_t amplitudeZ = 0, rangeZ = 0;
    std::int32_t counter = 0, count = 0;
};

struct EsoCamera {
    gpu::Vector3 position, target, up;
    gpu::Vector3 setRotation;       // pitch, yaw, roll (degrees)
    gpu::Vector3 animatedRotation;  // pitch, yaw, roll (degrees)
    gpu::Vector3 eye, shakeOffset, lookAt;
    gpu::Matrix view, projection, identity;
    EsoCameraMove move;
    float zoom = 750;
    float scale = 1;
    EsoCameraShake shake;
    gpu::Matrix inverseViewRotation;
    std::uint8_t mirror = 0;
    std::uint8_t targetChanged = 0, positionChanged = 0, zoomChanged = 0;
};

// The camera's reference eye after a reset.
constexpr gpu::Vector3 kEsoCameraHome = {0, 206.6f, -720.9f};
constexpr float kEsoFovY = 0.7597368f;
constexpr float kEsoAspect = 1.3333334f;
constexpr float kEsoNear = 10, kEsoFar = 40000;

EsoCamera& TheEsoCamera();
void ResetEsoCamera(int ignored = 0);
void UpdateEsoCamera();
void EsoCameraSetTarget(float x, float y, float z);
void EsoCameraSetPosition(float x, float y, float z);
void EsoCameraSetZoom(float zoom);
void EsoCameraSetRotationOffsets(float pitch, float yaw, float roll);
void EsoCameraSetShake(int interval, int amplitudeXY, int rangeXY, int amplitudeZ, int rangeZ,
                       int counter, int count);
void UpdateEsoCameraShake();
void EsoCameraMoveTo(float x, float y, float z, float distance, int frames);
void EsoCameraMoveStep();
void EsoCameraCacheView(const gpu::Matrix& view);
gpu::Matrix EsoCameraCopyView();
gpu::Matrix EsoCameraCopyProjection();
// The view (look-at from eye to look-at with up) and the projection.
void EsoCameraBuildMatrices();

}  // namespace talvenia::engine
