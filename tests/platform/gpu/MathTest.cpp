/*
 * Pins down the matrix conventions: row vectors multiplied from the left, translation in the last
 * row, a left-handed view along +z and depth running from 0 to 1. Matrices are compared with
 * hand-derived tables, or points are sent through them and checked where they land. The local
 * transform leaves w undivided, so projection tests divide by it themselves, while the last test
 * covers the library call that divides.
 */
#include "platform/gpu/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace talvenia::gpu {
namespace {

// The tolerance is absolute. Near 750, neighbouring floats are about 6e-5 apart, so an entry of
// that size must match exactly.
void ExpectNear(const Matrix& got, const float (&want)[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got(r, c), want[r][c], 1e-5f) << r << "," << c;
}

struct Point {
    float x, y, z, w;
};
Point Transform(const Point& p, const Matrix& m) {
    return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + p.w * m(3, 0),
            p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + p.w * m(3, 1),
            p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + p.w * m(3, 2),
            p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + p.w * m(3, 3)};
}

TEST(Math, LookAtMovesTheEyeToTheOrigin) {
    const Matrix v = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    // The eye sits at z = -10, so the world origin ends up 10 in front of it, which is the 10 in
    // the last row.
    ExpectNear(v, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}});
    const Matrix side = MatrixLookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    const Point p = Transform({0, 0, 0, 1}, side);
    EXPECT_NEAR(p.z, 10.0f, 1e-5f);
    const Point q = Transform({0, 0, 1, 1}, side);  // +z lies to the viewer's right
    EXPECT_NEAR(q.x, 1.0f, 1e-5f);
}

TEST(Math, PerspectiveMapsNearAndFarToZeroAndOne) {
    const Matrix p =
        MatrixPerspectiveFovLH(static_cast<float>(M_PI / 4), 800.0f / 600.0f, 1.0f, 1000.0f);
    // Half the field of view gives the vertical scale; the horizontal one is divided by the 4:3
    // aspect, hence 0.75.
    const float ys = 1.0f / std::tan(static_cast<float>(M_PI / 8));
    ExpectNear(p, {{ys * 0.75f, 0, 0, 0},
                   {0, ys, 0, 0},
                   {0, 0, 1000.0f / 999.0f, 1},
                   {0, 0, -1000.0f / 999.0f, 0}});
    for (auto [z, depth] : {std::pair{1.0f, 0.0f}, {1000.0f, 1.0f}}) {
        const Point c = Transform({0, 0, z, 1}, p);
        EXPECT_NEAR(c.z / c.w, depth, 1e-5f);
    }
}

// The mirrored projection of a quad turning in front of the screen: its
// corners land on the screen's corners, half a pixel out like every 2D
// quad, world x = 400 on the left and y = 300 at the bottom.
TEST(Math, MirroredPerspectiveFillsTheScreen) {
    const Matrix p = MatrixPerspectiveLH(-400, -300, 500, 1500);
    // Negative width and height flip both axes: 2 * 500 / -400 is -2.5 and 1000 / -300 is -10/3.
    // Depth uses 1500 / 1000 = 1.5 and -500 * 1.5 = -750.
    ExpectNear(p, {{-2.5f, 0, 0, 0}, {0, -10.0f / 3, 0, 0}, {0, 0, 1.5f, 1}, {0, 0, -750, 0}});
    // The leftmost matrix acts first, so the half-unit shift happens in world space, before the
    // view and projection.
    const Matrix wvp = MatrixMultiply(MatrixMultiply(MatrixTranslation(0.5f, -0.5f, 0),
                                                     MatrixLookAtLH({0, 0, -1000}, {}, {0, 1, 0})),
                                      p);
    const Vector2 corners[4] = {{400, 300}, {-400, 300}, {400, -300}, {-400, -300}};
    Vector4 out[4];
    Vec2TransformArray(out, corners, 4, wvp);
    const float screen[4][2] = {{-0.5f, 599.5f}, {799.5f, 599.5f}, {-0.5f, -0.5f}, {799.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Maps clip space to an 800x600 screen, with y flipped. For x = 400: 400.5 * -2.5 / 1000 =
        // -1.00125, and (-1.00125 + 1) * 400 = -0.5.
        EXPECT_NEAR((out[i].x / out[i].w + 1) * 400, screen[i][0], 1e-3f);
        EXPECT_NEAR((1 - out[i].y / out[i].w) * 300, screen[i][1], 1e-3f);
        EXPECT_NEAR(out[i].z / out[i].w, 0.75f, 1e-6f) << "view z 1000 of 500..1500";
    }
}

TEST(Math, RotationsTurnAxesAndMultiplyComposes) {
    // A positive quarter turn carries x to y, y to z and z to x; a transposed matrix would give -1
    // instead.
    const float h = static_cast<float>(M_PI / 2);
    const Point x = Transform({1, 0, 0, 1}, MatrixRotationZ(h));
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
    const Point y = Transform({0, 1, 0, 1}, MatrixRotationX(h));
    EXPECT_NEAR(y.z, 1.0f, 1e-6f);
    const Point z = Transform({0, 0, 1, 1}, MatrixRotationY(h));
    EXPECT_NEAR(z.x, 1.0f, 1e-6f);
    // Scale first, then move.
    const Matrix m = MatrixMultiply(MatrixScaling(2, 3, 4), MatrixTranslation(1, 1, 1));
    // 1 * 2 + 1 = 3, and likewise 4 and 5. The opposite order would give 4, 6 and 8.
    const Point p = Transform({1, 1, 1, 1}, m);
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 4);
    EXPECT_FLOAT_EQ(p.z, 5);
}

TEST(Math, TransformCoordDividesByW) {
    // Near plane 1, far 3: a point on the far plane at x 2 lands at depth 1
    // and x 2 * cot(fov/2) / aspect / 3.
    const Matrix proj = MatrixPerspectiveFovLH(1.5707964f, 1.0f, 1.0f, 3.0f);
    // The 90 degree field of view makes the cotangent 1. Depth before the divide is 3 * 1.5 - 1.5
    // = 3, and w is the view z, 3, so depth becomes 1.
    const Vector3 p = Vec3TransformCoord({2.0f, 0.0f, 3.0f}, proj);
    EXPECT_NEAR(p.x, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    const Vector3 moved = Vec3TransformCoord({1.0f, 2.0f, 3.0f}, MatrixTranslation(1, 1, 1));
    EXPECT_EQ(moved, (Vector3{2.0f, 3.0f, 4.0f})) << "an affine matrix keeps w at 1";
}

}  // namespace
}  // namespace talvenia::gpu
