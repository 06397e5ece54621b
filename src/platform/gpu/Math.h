#pragma once
// Row-vector 4x4 matrices (a point is a row multiplied from the left, so
// translation sits in the last row) and the few builders the engine's
// transforms need. Results match the left-handed conventions the engine's
// cameras were tuned against.
#include <array>
#include <cstddef>

#include "platform/gpu/Types.h"

namespace talvenia::gpu {

struct Matrix {
    std::array<std::array<float, 4>, 4> m{};
    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }
    bool operator==(const Matrix&) const = default;
};

Matrix MatrixIdentity();
// a then b: MatrixMultiply(a, b) = a * b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixScaling(float sx, float sy, float sz);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// The inverse of m (general 4x4, by cofactors); a singular m gives the
// identity, so a degenerate camera never spreads NaNs.
Matrix MatrixInverse(const Matrix& m);
// Roll about z, then pitch about x, then yaw about y (radians).
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// View matrix looking from eye at target.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Projection with depth 0 at zn and 1 at zf.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
// Projection whose view volume is w x h at the near plane; negative w or h
// mirrors that axis.
Matrix MatrixPerspectiveLH(float w, float h, float zn, float zf);

struct Vector2 {
    float x = 0, y = 0;
};
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};
// out[i] = (in[i].x, in[i].y, 0, 1) * m for count points.
void Vec2TransformArray(Vector4* out, const Vector2* in, std::size_t count, const Matrix& m);

Vector3 Vec3Normalize(const Vector3& v);
Vector3 Vec3Cross(const Vector3& a, const Vector3& b);
float Vec3Dot(const Vector3& a, const Vector3& b);
// (v, 1) * m divided by its w.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m);
// Whether the ray origin + t * direction (t >= 0) meets the triangle
// (p0, p1, p2), either side facing; t and the barycentric weights of p1 and
// p2 go to the outputs given.
bool IntersectTri(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& origin,
                  const Vector3& direction, float* u, float* v, float* distance);

}  // namespace talvenia::gpu
