/*
 * Keeps one shared camera and turns its steering values into matrices. Setters, the timed move and
 * the shake write position, target, rotations, zoom and offset; UpdateEsoCamera derives eye,
 * look-at and up from them, and EsoCameraBuildMatrices makes view and projection from those three.
 * The steps must run in that order for a change to show in the same frame. Angles are held in
 * degrees and turned into radians just before use.
 */
#include "engine/eso/EsoCamera.h"

#include <cmath>
#include <cstdint>

#include "lib/random/Random15.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;

// rand() mod range − amplitude; nothing without an amplitude or a range.
float ShakeValue(int amplitude, int range) {
    if (amplitude == 0 || range <= 0)
        return 0;
    // Amplitude 5 with range 10 gives whole numbers from -5 to 4. Subtracting in 64 bits keeps
    // extreme amplitudes from overflowing.
    return static_cast<float>(std::int64_t{TheRandom().Next() % range} - amplitude);
}

}  // namespace

EsoCamera& TheEsoCamera() {
    static EsoCamera camera = [] {
        EsoCamera c;
        c.position = kEsoCameraHome;
        c.up = {0, 1, 0};
        c.view = c.projection = c.identity = c.inverseViewRotation = gpu::MatrixIdentity();
        return c;
    }();
    return camera;
}

// Also drops a running move or shake and the mirror. View and projection stay identity until
// EsoCameraBuildMatrices runs.
void ResetEsoCamera(int) {
    EsoCamera& c = TheEsoCamera();
    c = EsoCamera{};
    c.position = kEsoCameraHome;
    c.up = {0, 1, 0};
    c.view = c.projection = c.identity = c.inverseViewRotation = gpu::MatrixIdentity();
}

// Works in polar form: distance, pitch and yaw of the eye around the target. From kEsoCameraHome
// to a target at the origin that is about 750, 16 and -90 degrees. Position and target stay as
// they were, so repeated calls do not add the rotations up.
void UpdateEsoCamera() {
    EsoCamera& c = TheEsoCamera();
    const gpu::Vector3 d = {c.position.x - c.target.x, c.position.y - c.target.y,
                            c.position.z - c.target.z};
    // The eye is later built around this shaken point, so a shake shifts eye and look-at together
    // and does not turn the view.
    gpu::Vector3 look = {c.target.x + c.shakeOffset.x, c.target.y + c.shakeOffset.y,
                         c.target.z + c.shakeOffset.z};
    float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // An eye on its target looks along the ground: no pitch from 0 / 0.
    float pitch =
        distance > 0 ? std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.y / distance))) / kDegree : 0;
    float yaw = std::atan2(d.z, d.x) / kDegree;
    pitch += c.animatedRotation.x + c.setRotation.x;
    yaw += c.animatedRotation.y + c.setRotation.y;
    const float roll = c.animatedRotation.z + c.setRotation.z;
    // Zoom 750 keeps the distance and 1500 halves it; 0 is skipped, as it would divide by zero.
    if (c.zoom != 0)
        distance = distance * 750 / c.zoom;
    if (c.mirror) {
        // 180 - yaw flips the cosine and keeps the sine, so with look.x negated the eye is
        // reflected across x = 0.
        yaw = 180 - yaw;
        look.x = -look.x;
    }
    const float p = pitch * kDegree, y = yaw * kDegree, r = roll * kDegree;
    c.eye = {look.x + distance * std::cos(y) * std::cos(p), look.y + distance * std::sin(p),
             look.z + distance * std::sin(y) * std::cos(p)};
    c.lookAt = look;
    c.up = {std::sin(r), std::cos(r), 0};
    c.targetChanged = c.positionChanged = c.zoomChanged = 0;
}

void EsoCameraBuildMatrices() {
    EsoCamera& c = TheEsoCamera();
    c.view = gpu::MatrixLookAtLH(c.eye, c.lookAt, c.up);
    c.projection = gpu::MatrixPerspectiveFovLH(kEsoFovY, kEsoAspect, kEsoNear, kEsoFar);
    c.identity = gpu::MatrixIdentity();
}

void EsoCameraSetTarget(float x, float y, float z) {
    EsoCamera& c = TheEsoCamera();
    c.target = {x * c.scale, y * c.scale, z * c.scale};
    c.targetChanged = 1;
}

void EsoCameraSetPosition(float x, float y, float z) {
    EsoCamera& c = TheEsoCamera();
    c.position = {x * c.scale, y * c.scale, z * c.scale};
    c.positionChanged = 1;
}

void EsoCameraSetZoom(float zoom) {
    TheEsoCamera().zoom = zoom;
    TheEsoCamera().zoomChanged = 1;
}

void EsoCameraSetRotationOffsets(float pitch, float yaw, float roll) {
    TheEsoCamera().setRotation = {pitch, yaw, roll};
}

void EsoCameraSetShake(int interval, int amplitudeXY, int rangeXY, int amplitudeZ, int rangeZ,
                       int counter, int count) {
    TheEsoCamera().shake = {interval, amplitudeXY, rangeXY, amplitudeZ, rangeZ, counter, count};
}

// With interval 2 and count 5, calls 1, 3 and 5 draw a new offset and the others hold it; the
// fifth then clears it, so no offset outlives the shake.
void UpdateEsoCameraShake() {
    EsoCamera& c = TheEsoCamera();
    EsoCameraShake& s = c.shake;
    if (s.counter >= s.count)
        return;
    const int interval = s.interval > 0 ? s.interval : 1;  // 0 would divide by zero
    if (s.counter % interval == 0) {
        const float x = ShakeValue(s.amplitudeXY, s.rangeXY);
        const float y = ShakeValue(s.amplitudeXY, s.rangeXY);
        const float z = ShakeValue(s.amplitudeZ, s.rangeZ);
        c.shakeOffset = {x, y, z};
    }
    if (++s.counter >= s.count)
        c.shakeOffset = {0, 0, 0};
}

void EsoCameraMoveTo(float x, float y, float z, float distance, int frames) {
    EsoCamera& c = TheEsoCamera();
    if (frames == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        frames = 1;
    }
    EsoCameraMove& m = c.move;
    m.toTarget = {x, y, z};
    // The end position lies 16 degrees above the target, towards -z. Distance 750 gives about 207
    // up and 721 back, close to kEsoCameraHome.
    m.toPosition = {x, y + distance * std::sin(16 * kDegree),
                    z - distance * std::cos(16 * kDegree)};
    m.distance = distance;
    m.fromPosition = c.position;
    m.fromTarget = c.target;
    m.counter = 0;
    m.duration = frames;
    m.active = true;
}

// The counter is used before it is raised: a move of 4 frames passes 0, 0.25, 0.5, 0.75 and 1, and
// ends on the fifth call.
void EsoCameraMoveStep() {
    EsoCamera& c = TheEsoCamera();
    EsoCameraMove& m = c.move;
    if (!m.active)
        return;
    const float t = static_cast<float>(m.counter) / static_cast<float>(m.duration);
    const auto lerp = [t](const gpu::Vector3& a, const gpu::Vector3& b) {
        return gpu::Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    };
    c.position = lerp(m.fromPosition, m.toPosition);
    c.target = lerp(m.fromTarget, m.toTarget);
    if (m.counter >= m.duration) {
        m.active = false;
        m.counter = m.duration = 0;
        return;
    }
    ++m.counter;
}

// The transpose of a pure rotation is its inverse. The view's translation is left out, so the
// result only turns.
void EsoCameraCacheView(const gpu::Matrix& view) {
    gpu::Matrix inv = gpu::MatrixIdentity();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            inv(r, k) = view(k, r);
    TheEsoCamera().inverseViewRotation = inv;
}

gpu::Matrix EsoCameraCopyView() {
    return TheEsoCamera().view;
}

gpu::Matrix EsoCameraCopyProjection() {
    return TheEsoCamera().projection;
}

}  // namespace talvenia::engine
