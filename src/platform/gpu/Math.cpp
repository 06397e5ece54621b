/*
 * Builds and applies 4x4 matrices for row vectors: a point stands on the left, the translation
 * sits in row 3, and the left factor of a product acts first. The view and projection builders are
 * left-handed, looking along +z. Many builders set only the elements they need and count on a
 * default Matrix being all zero. Angles are in radians. The functions are pure, apart from those
 * that write through output pointers.
 */
#include "platform/gpu/Math.h"

#include <cmath>

namespace talvenia::gpu {

Matrix MatrixIdentity() {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        r(i, i) = 1.0f;
    return r;
}

// Applies a, then b. Scaling by 2 times a translation by 1 takes x = 3 to 7; with the factors
// swapped it becomes 8.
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

// A positive angle turns +y towards +z.
Matrix MatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r(1, 1) = c;
    r(1, 2) = s;
    r(2, 1) = -s;
    r(2, 2) = c;
    return r;
}

// A positive angle turns +z towards +x, so the minus sign sits in row 0 here, unlike in the other
// two rotations.
Matrix MatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r(0, 0) = c;
    r(0, 2) = -s;
    r(2, 0) = s;
    r(2, 2) = c;
    return r;
}

// A positive angle turns +x towards +y.
Matrix MatrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r(0, 0) = c;
    r(0, 1) = s;
    r(1, 0) = -s;
    r(1, 1) = c;
    return r;
}

Matrix MatrixInverse(const Matrix& m) {
    // Cofactors in double precision, then the adjugate over the determinant.
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = m(i / 4, i % 4);
    double inv[16];
    // The cofactors are stored already transposed, so inv has the same row-by-row layout as a and
    // needs only the division.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first row of a; the matching cofactors lie in the first column of inv,
    // hence the indices 0, 4, 8 and 12.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A singular matrix, or one whose determinant is infinite or NaN, gives the identity instead
    // of infinite elements. The zero test is exact, so a nearly singular matrix is still inverted.
    if (det == 0.0 || !std::isfinite(det))
        return MatrixIdentity();
    Matrix r;
    for (int i = 0; i < 16; ++i)
        r(i / 4, i % 4) = static_cast<float>(inv[i] / det);
    return r;
}

// Rolls about z first, then pitches about x, then yaws about y; changing the order of the factors
// changes the result.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixMultiply(MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)),
                          MatrixRotationY(yaw));
}

// Treats v as a point with w = 1 and divides by the resulting w, so projections work too. When w
// comes out as 0, the coordinates are returned undivided.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m) {
    const float x = v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + m(3, 0);
    const float y = v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + m(3, 1);
    const float z = v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + m(3, 2);
    const float w = v.x * m(0, 3) + v.y * m(1, 3) + v.z * m(2, 3) + m(3, 3);
    const float inv = w != 0.0f ? 1.0f / w : 1.0f;
    return {x * inv, y * inv, z * inv};
}

// Solves origin + t * direction = p0 + a * e1 + b * e2 by Cramer's rule (Möller-Trumbore), so a
// and b are the weights of p1 and p2, and t counts lengths of direction. Either side of the
// triangle can be hit. Outputs may be null and are written only on a hit. For the triangle
// (0,0,0), (1,0,0), (0,1,0), a ray from (0.25,0.25,-2) along +z gives 0.25, 0.25 and 2.
bool IntersectTri(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& origin,
                  const Vector3& direction, float* u, float* v, float* distance) {
    const Vector3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Vector3 e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    const Vector3 p = Vec3Cross(direction, e2);
    const float det = Vec3Dot(e1, p);
    if (std::fabs(det) < 1e-12f)
        return false;  // parallel to the plane, or a degenerate triangle
    const float inv = 1.0f / det;
    const Vector3 s{origin.x - p0.x, origin.y - p0.y, origin.z - p0.z};
    const float a = Vec3Dot(s, p) * inv;
    if (a < 0.0f || a > 1.0f)
        return false;
    const Vector3 q = Vec3Cross(s, e1);
    const float b = Vec3Dot(direction, q) * inv;
    // A sum above 1 lies beyond the edge from p1 to p2; hits on an edge count.
    if (b < 0.0f || a + b > 1.0f)
        return false;
    const float t = Vec3Dot(e2, q) * inv;
    // Rejects hits behind the origin; written as a negation so that NaN is rejected as well.
    if (!(t >= 0.0f))
        return false;
    if (u != nullptr)
        *u = a;
    if (v != nullptr)
        *v = b;
    if (distance != nullptr)
        *distance = t;
    return true;
}

Vector3 Vec3Normalize(const Vector3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector has no direction, so it is handed back as a default vector instead of being
    // divided by 0.
    if (len == 0.0f)
        return {};
    return {v.x / len, v.y / len, v.z / len};
}

// Swapping the arguments flips the sign of the result; x cross y gives z.
Vector3 Vec3Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Puts the camera's axes in the columns and moves eye to the origin through row 3. With eye
// (0,0,-5), at (0,0,0) and up +y, the world origin lands at z = 5. The vector up need not be
// perpendicular to the view, but must not be parallel to it: x and y would then be zero and the
// matrix singular.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    const Vector3 z = Vec3Normalize({at.x - eye.x, at.y - eye.y, at.z - eye.z});
    const Vector3 x = Vec3Normalize(Vec3Cross(up, z));
    // Needs no normalising, since z and x are perpendicular unit vectors.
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

// Copies view z into w, so that the later division shrinks distant points, and maps depth zn to 0
// and zf to 1. With zn = 1 and zf = 101 the terms are 1.01 and -1.01: z = 101 gives 101 / 101 = 1.
// zn and zf must differ.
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

// Here w and h are the size of the view at the near plane: x = w / 2 at z = zn lands on 1. Depth
// is mapped as in the field-of-view form.
Matrix MatrixPerspectiveLH(float w, float h, float zn, float zf) {
    Matrix r;
    r(0, 0) = 2.0f * zn / w;
    r(1, 1) = 2.0f * zn / h;
    r(2, 2) = zf / (zf - zn);
    r(2, 3) = 1.0f;
    r(3, 2) = zn * zf / (zn - zf);
    return r;
}

// Takes each input as a point with z = 0 and w = 1. Unlike Vec3TransformCoord it does not divide,
// so w is left for the caller to use.
void Vec2TransformArray(Vector4* out, const Vector2* in, std::size_t count, const Matrix& m) {
    for (std::size_t i = 0; i < count; ++i) {
        const float x = in[i].x, y = in[i].y;
        out[i] = {x * m(0, 0) + y * m(1, 0) + m(3, 0), x * m(0, 1) + y * m(1, 1) + m(3, 1),
                  x * m(0, 2) + y * m(1, 2) + m(3, 2), x * m(0, 3) + y * m(1, 3) + m(3, 3)};
    }
}

}  // namespace talvenia::gpu
