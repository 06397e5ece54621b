/*
 * Checks the arithmetic that turns sprite and strip parameters into screen-space vertices, without
 * a device. BuildSpriteQuad fills six vertices as a triangle list and answers S_FALSE when there
 * is nothing to draw. SetStripQuadPositions and SetStripQuadSource each fill their own part of a
 * four-vertex strip, and CVertex2D::SetQuad yields both parts from one call. Expected positions
 * sit half a pixel up and left of the nominal ones, which is how Direct3D 9 lines texels up with
 * pixels: 100 becomes 99.5.
 */
#include "engine/draw2d/Vertex2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace talvenia::engine {

namespace {

TEST(Vertex2D, RecordsAndDefaults) {
    CTransformVertex v;
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    v.Set(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.tv, 7.0f);
    // The threshold applies to the magnitude, so a negative (mirroring) scale counts as non-zero.
    // 0.0001 still passes, while 0.00005 and negative zero count as zero.
    EXPECT_TRUE(IsNonZeroScale(0.0001f));
    EXPECT_TRUE(IsNonZeroScale(-0.0001f));
    EXPECT_FALSE(IsNonZeroScale(0.00005f));
    EXPECT_FALSE(IsNonZeroScale(-0.0f));
}

TEST(Vertex2D, SpriteQuadCorners) {
    struct Case {
        const char* name;
        float x, y, cx, cy, sx, sy;
        bool snap;
        gpu::Rect source;
        float left, top, right, bottom;
    };
    // An unrotated corner is the position less centre times scale, less half a pixel: 100 - 16 -
    // 0.5 = 83.5, and 32 texels further right gives 115.5. Snapping floors before the half pixel
    // comes off, so 10 - 0.5 = 9.5 becomes 9 and then 8.5. In the clipped case the source shrinks
    // to (0, 0, 32, 20) and the left edge moves in by the 8 lost texels: 100 + 8 - 0.5 = 107.5.
    const Case cases[] = {
        {"centre 16 at 100",
         100,
         100,
         16,
         16,
         1,
         1,
         true,
         {0, 0, 32, 20},
         83.5f,
         83.5f,
         115.5f,
         103.5f},
        {"float position keeps its fraction",
         10.25f,
         0,
         0,
         0,
         1,
         1,
         false,
         {0, 0, 8, 8},
         9.75f,
         -0.5f,
         17.75f,
         7.5f},
        {"snap floors a half centre",
         10,
         0,
         0.5f,
         0,
         1,
         1,
         true,
         {0, 0, 8, 8},
         8.5f,
         -0.5f,
         16.5f,
         7.5f},
        {"scale 2 about the pivot",
         50,
         50,
         0,
         0,
         2,
         2,
         true,
         {0, 0, 8, 8},
         49.5f,
         49.5f,
         65.5f,
         65.5f},
        {"mirrored", 50, 50, 0, 0, -1, 1, true, {0, 0, 8, 8}, 49.5f, 49.5f, 41.5f, 57.5f},
        // A source reaching past the texture draws only its inside, in place.
        {"source clipped",
         100,
         100,
         0,
         0,
         1,
         1,
         true,
         {-8, -4, 40, 20},
         107.5f,
         103.5f,
         139.5f,
         123.5f},
    };
    for (const Case& c : cases) {
        CTransformVertex v[6];
        ASSERT_EQ(BuildSpriteQuad(v, c.x, c.y, &c.source, 32, c.cx, c.cy, c.sx, c.sy, 0, 0x80FFFFFF,
                                  c.snap),
                  S_OK)
            << c.name;
        // Vertex 0 is the corner at the source's left and top, not the leftmost one on screen:
        // under the mirrored scale it lies at 49.5 and vertex 4 at 41.5.
        EXPECT_FLOAT_EQ(v[0].x, c.left) << c.name;
        EXPECT_FLOAT_EQ(v[0].y, c.top) << c.name;
        EXPECT_FLOAT_EQ(v[4].x, c.right) << c.name;
        EXPECT_FLOAT_EQ(v[4].y, c.bottom) << c.name;
        // Triangle-list order: TL, TR, BL, TR, BR, BL.
        EXPECT_EQ(v[1].x, v[4].x);
        EXPECT_EQ(v[3].y, v[0].y);
        EXPECT_EQ(v[5].x, v[0].x);
        EXPECT_EQ(v[2].diffuse, 0x80FFFFFFu);
    }
    CTransformVertex v[6];
    const gpu::Rect src{8, 4, 24, 12};
    ASSERT_EQ(BuildSpriteQuad(v, 0, 0, &src, 32, 0, 0, 1, 1, 0, 0, true), S_OK);
    EXPECT_FLOAT_EQ(v[0].tu, 8 / 32.0f);
    EXPECT_FLOAT_EQ(v[0].tv, 4 / 32.0f);
    EXPECT_FLOAT_EQ(v[4].tu, 24 / 32.0f);
    EXPECT_FLOAT_EQ(v[4].tv, 12 / 32.0f);
    // A null source stands for the whole texture, so the quad is 64 wide, ends at 64 - 0.5 = 63.5
    // and its texture coordinate reaches 1.
    ASSERT_EQ(BuildSpriteQuad(v, 0, 0, nullptr, 64, 0, 0, 1, 1, 0, 0, true), S_OK);
    EXPECT_FLOAT_EQ(v[4].x, 63.5f);
    EXPECT_FLOAT_EQ(v[4].tu, 1.0f);
    // S_FALSE is a success code, so a check for failure alone would not notice that no quad was
    // built. It is returned for a scale below the threshold and for a source starting at 40,
    // wholly past a 32-texel texture.
    EXPECT_EQ(BuildSpriteQuad(v, 0, 0, nullptr, 64, 0, 0, 0.00005f, 1, 0, 0, true), S_FALSE);
    const gpu::Rect outside{40, 0, 60, 8};
    EXPECT_EQ(BuildSpriteQuad(v, 0, 0, &outside, 32, 0, 0, 1, 1, 0, 0, true), S_FALSE);
}

TEST(Vertex2D, SpriteQuadTurnsClockwiseAboutThePivot) {
    CTransformVertex v[6];
    const gpu::Rect src{0, 0, 10, 4};
    // With y pointing down, a clockwise quarter turn takes the offset (10, 0) to (0, 10), hence
    // 19.5 + 10 = 29.5. The sine and cosine of a float half pi are not exact, so the corners are
    // compared with a tolerance.
    ASSERT_EQ(BuildSpriteQuad(v, 20, 20, &src, 32, 0, 0, 1, 1, std::acos(-1.0f) / 2, 0, true),
              S_OK);
    // The pivot (19.5, 19.5) stays; the top-right corner swings below it.
    EXPECT_NEAR(v[0].x, 19.5f, 1e-4);
    EXPECT_NEAR(v[0].y, 19.5f, 1e-4);
    EXPECT_NEAR(v[1].x, 19.5f, 1e-4);
    EXPECT_NEAR(v[1].y, 29.5f, 1e-4);
}

TEST(Vertex2D, StripQuads) {
    CTransformVertex v[4];
    // Strip order starts at the bottom-left, goes to the top-left and ends at the top-right,
    // unlike the sprite quad. The bottom is 50 + 600 - 0.5 = 649.5.
    SetStripQuadPositions(v, 400, 600, 100, 50, 0.25f, 0, 0, 1, 1, 0);
    EXPECT_FLOAT_EQ(v[0].x, 99.5f);
    EXPECT_FLOAT_EQ(v[0].y, 649.5f);
    EXPECT_FLOAT_EQ(v[1].y, 49.5f);
    EXPECT_FLOAT_EQ(v[3].x, 499.5f);
    EXPECT_FLOAT_EQ(v[3].y, 49.5f);
    EXPECT_EQ(v[2].z, 0.25f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);  // untouched

    // The half pixel comes off before scaling here: 100 + 2 * (0 - 0.5) = 99. BuildSpriteQuad
    // takes it off afterwards and gives 49.5 for a position of 50 at the same scale.
    SetStripQuadPositions(v, 10, 10, 100, 100, 0, 0, 0, 2, 2, 0);
    EXPECT_FLOAT_EQ(v[1].x, 99.0f);  // the half pixel scales too

    // Less the centre and the half pixel, the top-right corner (2, 0) is (1, -1), which the
    // quarter turn takes to (1, 1).
    SetStripQuadPositions(v, 2, 1, 0, 0, 0, 0.5f, 0.5f, 1, 1, std::acos(-1.0f) / 2);
    // Offset (1, 0) of the top-right corner lands at (0, 1).
    EXPECT_NEAR(v[3].x, 1.0f, 1e-5);
    EXPECT_NEAR(v[3].y, 1.0f, 1e-5);

    const SStripSource src{1, 1, 400, 600};
    SetStripQuadSource(v, 1024, 1024, &src);
    EXPECT_FLOAT_EQ(v[0].tu, 1 / 1024.0f);
    EXPECT_FLOAT_EQ(v[0].tv, 601 / 1024.0f);
    EXPECT_FLOAT_EQ(v[3].tu, 401 / 1024.0f);
    EXPECT_FLOAT_EQ(v[3].tv, 1 / 1024.0f);

    CVertex2D quad;
    const SStripRect rect{1, 1, 400, 600};
    quad.SetQuad(1024, 1024, 100, 50, 0, 0, 0, 1, 1, 0, &rect);
    EXPECT_FLOAT_EQ(quad.Vertices()[0].x, 99.5f);
    EXPECT_FLOAT_EQ(quad.Vertices()[0].tv, 601 / 1024.0f);
    EXPECT_EQ(quad.Vertices()[0].rhw, 1.0f);
}

}  // namespace

}  // namespace talvenia::engine
