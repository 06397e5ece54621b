#pragma once
// The perspective camera of the 3D scenes: projection from field of view,
// aspect and planes; view from position and target (both moved by the
// offset) with the up vector turned by the roll.
#include "lib/base/HResult.h"
#include "platform/gpu/Math.h"

namespace talvenia::gpu {
class Device;
}

namespace talvenia::engine {

class CMMD3DCamera {
public:
    CMMD3DCamera() { ResetCameraRecord(); }
    void ResetCameraRecord();
    void SetDevice(gpu::Device* device) { device_ = device; }
    gpu::Device* Device() const { return device_; }
    // Field of view in degrees.
    void SetProjection(float fieldOfView, float aspect, float nearPlane, float farPlane);
    void SetPositionByAngles(float elevation, float azimuth, float distance);
    void SetOffset(float x, float y, float z) { offset_ = {x, y, z}; }
    void SetRoll(float degrees) { roll_ = degrees; }
    void SetEye(float x, float y, float z);
    void SetTarget(float x, float y, float z);
    float GetDistance() const { return distance_; }
    // Projection, then view; without a device only the matrices are built.
    HRESULT SetCamera();
    HRESULT UpdateView();

    const gpu::Matrix& View() const { return view_; }
    const gpu::Matrix& InverseView() const { return inverseView_; }
    const gpu::Matrix& ProjectionMatrix() const { return projection_; }
    const gpu::Vector3& Position() const { return position_; }
    const gpu::Vector3& Target() const { return target_; }
    const gpu::Vector3& Offset() const { return offset_; }
    const gpu::Vector3& Direction() const { return direction_; }
    gpu::Vector3 Up() const;
    float Roll() const { return roll_; }
    float FieldOfView() const { return fieldOfView_; }  // radians
    float Aspect() const { return aspect_; }
    float NearPlane() const { return near_; }
    float FarPlane() const { return far_; }

private:
    void UpdateDirection();

    gpu::Device* device_ = nullptr;
    gpu::Matrix view_, inverseView_, projection_;
    gpu::Vector3 position_, target_, offset_;
    float roll_ = 0;
    float fieldOfView_ = 0, aspect_ = 0, near_ = 0, far_ = 0, depthRange_ = 0;
    float distance_ = 0;
    gpu::Vector3 direction_;
};

}  // namespace talvenia::engine
