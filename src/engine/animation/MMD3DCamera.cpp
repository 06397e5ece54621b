/*
 * Turns an eye, a target, a roll and a projection into the matrices of the graphics device. The
 * setters only store values, and those for eye and target also refresh direction and distance.
 * Changes reach the device when UpdateView sends the view, or SetCamera the projection and the
 * view. Without a device the matrices are still computed.
 */
#include "engine/animation/MMD3DCamera.h"

#include <cmath>

#include "engine/animation/Angles.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/States.h"

namespace talvenia::engine {

void CMMD3DCamera::ResetCameraRecord() {
    device_ = nullptr;
    view_ = inverseView_ = projection_ = gpu::MatrixIdentity();
    position_ = target_ = offset_ = direction_ = {};
    roll_ = 0;
    // This is 45 degrees in radians; SetProjection takes degrees and converts them.
    fieldOfView_ = 0.7853982f;
    aspect_ = 1.3333334f;
    near_ = 1.0f;
    far_ = 500.0f;
    depthRange_ = 499.0f;
    distance_ = 0;
}

void CMMD3DCamera::SetProjection(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    fieldOfView_ = fieldOfView * 3.141592f / 180.0f;
    aspect_ = aspect;
    near_ = nearPlane;
    far_ = farPlane;
    depthRange_ = farPlane - nearPlane;
}

void CMMD3DCamera::SetPositionByAngles(float elevation, float azimuth, float distance) {
    const float a = 180.0f - elevation;
    const float b = 180.0f - azimuth;
    const float sa90 = static_cast<float>(SinTenthDegree(a + 90.0f));
    const float sa = static_cast<float>(SinTenthDegree(a));
    const float sb = static_cast<float>(SinTenthDegree(b));
    const float sb90 = static_cast<float>(SinTenthDegree(b + 90.0f));
    // With the shifted angles this comes to x = -cos(elevation) sin(azimuth), y = sin(elevation),
    // z = cos(elevation) cos(azimuth), each times the distance. Angles 0 and 0 at distance 10 give
    // (0, 0, 10), measured from the origin, not from the target.
    position_.x = static_cast<float>(static_cast<double>(sa90) * sb * distance);
    position_.y = static_cast<float>(static_cast<double>(sa) * distance);
    position_.z = static_cast<float>(static_cast<double>(sa90) * sb90 * distance);
    UpdateDirection();
}

void CMMD3DCamera::SetEye(float x, float y, float z) {
    position_ = {x, y, z};
    UpdateDirection();
}

void CMMD3DCamera::SetTarget(float x, float y, float z) {
    target_ = {x, y, z};
    UpdateDirection();
}

void CMMD3DCamera::UpdateDirection() {
    // Points from the target back to the eye. When the two coincide, the direction becomes the
    // zero vector instead of a division by zero.
    const gpu::Vector3 d{position_.x - target_.x, position_.y - target_.y, position_.z - target_.z};
    distance_ = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    direction_ = distance_ > 0 ? gpu::Vector3{d.x / distance_, d.y / distance_, d.z / distance_}
                               : gpu::Vector3{};
}

gpu::Vector3 CMMD3DCamera::Up() const {
    const float r = DegToRad(roll_);
    // Roll 0 gives (0, 1, 0); 90 degrees tips it to about (1, 0, 0).
    return {std::sin(r), std::cos(r), 0};
}

HRESULT CMMD3DCamera::SetCamera() {
    projection_ = gpu::MatrixPerspectiveFovLH(fieldOfView_, aspect_, near_, far_);
    if (device_ != nullptr)
        device_->SetTransform(gpu::ts::Projection, projection_);
    return UpdateView();
}

HRESULT CMMD3DCamera::UpdateView() {
    // The offset moves eye and target alike, so the view shifts without turning and the stored
    // direction and distance still hold.
    const gpu::Vector3 eye{position_.x + offset_.x, position_.y + offset_.y,
                           position_.z + offset_.z};
    const gpu::Vector3 at{target_.x + offset_.x, target_.y + offset_.y, target_.z + offset_.z};
    view_ = gpu::MatrixLookAtLH(eye, at, Up());
    inverseView_ = gpu::MatrixInverse(view_);
    if (device_ != nullptr)
        device_->SetTransform(gpu::ts::View, view_);
    return S_OK;
}

}  // namespace talvenia::engine
