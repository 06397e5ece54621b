#include "platform/gpu/Math.h"

#include <cmath>

namespace talvenia::gpu {

Matrix MatrixIdentity() {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        r(i, i) = 1.0f;
    return r;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
    return r;
}

Matrix MatrixScaling(float sx, float sy, float sz) {
    Matrix r = MatrixIdentity();
    r(0, 0) = sx;
    r(1, 1) = sy;
    r(2, 2) = sz;
    return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix r = MatrixIdentity();
    r(3, 0) = x;
    r(3, 1) = y;
    r(3, 2) = z;
    return r;
}

Matrix MatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r(1, 1) = c;
    r(1, 2) = s;
    r(2, 1) = -s;
    r(2, 2) = c;
    return r;
}

Matrix MatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r(0, 0) = c;
    r(0, 2) = -s;
    r(2, 0) = s;
    r(2, 2) = c;
    return r;
}

Matrix MatrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r(0, 0) = c;
    r(0, 1) = s;
    r(1, 0) = -s;
    r(1, 1) = c;
    return r;
}

Vector3 Vec3Normalize(const Vector3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len == 0.0f)
        return {};
    return {v.x / len, v.y / len, v.z / len};
}

Vector3 Vec3Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m) {
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = v.x * m(0, c) + v.y * m(1, c) + v.z * m(2, c) + m(3, c);
    const float w = r[3] != 0.0f ? r[3] : 1.0f;
    return {r[0] / w, r[1] / w, r[2] / w};
}

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    const Vector3 z = Vec3Normalize({at.x - eye.x, at.y - eye.y, at.z - eye.z});
    const Vector3 x = Vec3Normalize(Vec3Cross(up, z));
    const Vector3 y = Vec3Cross(z, x);
    Matrix r;
    r(0, 0) = x.x;
    r(1, 0) = x.y;
    r(2, 0) = x.z;
    r(0, 1) = y.x;
    r(1, 1) = y.y;
    r(2, 1) = y.z;
    r(0, 2) = z.x;
    r(1, 2) = z.y;
    r(2, 2) = z.z;
    r(3, 0) = -Vec3Dot(x, eye);
    r(3, 1) = -Vec3Dot(y, eye);
    r(3, 2) = -Vec3Dot(z, eye);
    r(3, 3) = 1.0f;
    return r;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    Matrix r;
    r(0, 0) = xScale;
    r(1, 1) = yScale;
    r(2, 2) = zf / (zf - zn);
    r(2, 3) = 1.0f;
    r(3, 2) = -zn * zf / (zf - zn);
    return r;
}

Matrix MatrixPerspectiveLH(float w, float h, float zn, float zf) {
    Matrix r;
    r(0, 0) = 2.0f * zn / w;
    r(1, 1) = 2.0f * zn / h;
    r(2, 2) = zf / (zf - zn);
    r(2, 3) = 1.0f;
    r(3, 2) = zn * zf / (zn - zf);
    return r;
}

void Vec2TransformArray(Vector4* out, const Vector2* in, std::size_t count, const Matrix& m) {
    for (std::size_t i = 0; i < count; ++i) {
        const float x = in[i].x, y = in[i].y;
        out[i] = {x * m(0, 0) + y * m(1, 0) + m(3, 0), x * m(0, 1) + y * m(1, 1) + m(3, 1),
                  x * m(0, 2) + y * m(1, 2) + m(3, 2), x * m(0, 3) + y * m(1, 3) + m(3, 3)};
    }
}

}  // namespace talvenia::gpu
