// Transformed triangles (0x142) through the rasteriser, with the matrices
// the program's perspective pictures use.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "fixtures/PlaneReference.h"
#include "platform/gpu/Math.h"
#include "platform/raster/Raster.h"

namespace talvenia::raster {

namespace {

// A block of 32-bit pixels with the Surface that describes it. surface points into the vector's
// own storage, so pixels must not be resized, and a copied Canvas would still draw into its
// source. Returning one by value, as RandomTexture does, keeps the pointer good because a moved
// vector keeps its buffer.
struct Canvas {
    Canvas(int w, int h, std::uint32_t fill = 0) : pixels(static_cast<std::size_t>(w) * h, fill) {
        surface = {kFormatA8R8G8B8, w, h, w * 4, pixels.data()};
    }
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * surface.width + x];
    }
    std::vector<std::uint32_t> pixels;
    Surface surface;
};

struct XV {  // position, diffuse, one texture coordinate
    float x, y, z;
    std::uint32_t diffuse;
    float u, v;
};
// A vertex already in pixels, with rhw as the fourth float. The field order has to match
// kFvfXyzrhwDiffuseTex1, since the draw reads the bytes at a stride of sizeof(TV).
struct TV {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// The camera of the full-screen perspective pictures: a quad at z = 0
// spanning x -400..400, y -300..300 fills the 800x600 screen, mirrored.
gpu::Matrix Camera(const gpu::Matrix& world) {
    // The eye stands 1000 before z = 0, so a point's w is its z + 1000.
    const gpu::Matrix view = gpu::MatrixLookAtLH({0, 0, -1000}, {0, 0, 0}, {0, 1, 0});
    // The sizes hold at the near distance 500 and double at 1000, giving 800x600 at z = 0. Their
    // minus signs mirror both axes: x = 400 gives -1000 / 1000 = -1, the left edge.
    const gpu::Matrix proj = gpu::MatrixPerspectiveLH(-400, -300, 500, 1500);
    return gpu::MatrixMultiply(gpu::MatrixMultiply(world, view), proj);
}

DrawState Transformed(const gpu::Matrix& m, const Surface* texture = nullptr) {
    DrawState st;
    // Without culling the tests may list their vertices in either winding.
    st.renderState[RS_CULLMODE] = kCullNone;
    st.renderState[RS_LIGHTING] = 0;
    st.stageState[TSS_COLORARG2] = kArgDiffuse;
    st.stageState[TSS_ALPHAOP] = kTopModulate;
    st.stageState[TSS_ALPHAARG2] = kArgDiffuse;
    st.texture = texture;
    st.viewport = {0, 0, 800, 600, 0, 1};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            st.transform[r][c] = m(r, c);
    return st;
}

Result DrawXyz(const Canvas& c, const DrawState& st, const std::vector<XV>& v) {
    // The surface is const here, but its pixels are written through the pointer it holds. Vertices
    // left over after the last whole triangle are dropped by the division.
    return DrawPrimitiveUP(c.surface, st, kTriangleList, static_cast<std::uint32_t>(v.size() / 3),
                           v.data(), sizeof(XV), kFvfXyzDiffuseTex1);
}

// The full-screen quad of the perspective pictures, upright and unmirrored:
// world x = 400 on the left, y = 300 at the bottom.
std::vector<XV> ScreenQuad(float umax, float vmax, std::uint32_t colour = 0xFFFFFFFF) {
    return {{400, 300, 0, colour, 0, vmax},   {-400, 300, 0, colour, umax, vmax},
            {400, -300, 0, colour, 0, 0},     {-400, 300, 0, colour, umax, vmax},
            {-400, -300, 0, colour, umax, 0}, {400, -300, 0, colour, 0, 0}};
}

Canvas RandomTexture(int size) {
    Canvas t(size, size);
    // The fixed seed gives the same texels on each run, and noise makes a picture shifted by one
    // texel differ almost everywhere. Alpha is forced to 255 so that whole pixels can be compared.
    std::mt19937 rng(7);
    for (std::uint32_t& p : t.pixels)
        p = rng() | 0xFF000000u;
    return t;
}

// Where a world point lands on the 800x600 screen through m, in double.
struct Projected {
    double x, y, w;
};
// Multiplies the point as a row vector, divides by w and applies the 800x600 viewport, whose y
// runs downwards. Through Camera with an identity world, (400, 300, 0) gives x = 400 * (1 - 1) = 0
// and y = 300 * (1 + 1) = 600. The point must lie in front of the eye.
Projected ProjectPoint(const gpu::Matrix& m, double x, double y, double z) {
    double c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = x * m(0, k) + y * m(1, k) + z * m(2, k) + m(3, k);
    return {400 * (1 + c[0] / c[3]), 300 * (1 - c[1] / c[3]), c[3]};
}

TEST(Transformed, ScreenQuadIsThePreTransformedPicture) {
    const Canvas tex = RandomTexture(1024);
    const float umax = 800.0f / 1024, vmax = 600.0f / 1024;
    Canvas ours(800, 600), flat(800, 600);
    // Half a world unit is half a pixel at z = 0, and the mirrored axes turn (0.5, -0.5) into half
    // a pixel left and up. The quad then spans -0.5 to 799.5, and pixel 0 samples the middle of
    // texel 0.
    const DrawState st = Transformed(Camera(gpu::MatrixTranslation(0.5f, -0.5f, 0)), &tex.surface);
    ASSERT_EQ(DrawXyz(ours, st, ScreenQuad(umax, vmax)), kOk);

    DrawState pre = st;
    pre.renderState[RS_LIGHTING] = 1;  // not read by pre-transformed draws
    // The same rectangle given in pixels. Its triangles meet along the diagonal from top right to
    // bottom left, ScreenQuad's along the other one, so equal pictures also show that the split
    // leaves no mark.
    const TV quad[6] = {
        {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},         {799.5f, -0.5f, 0, 1, 0xFFFFFFFF, umax, 0},
        {-0.5f, 599.5f, 0, 1, 0xFFFFFFFF, 0, vmax},     {799.5f, -0.5f, 0, 1, 0xFFFFFFFF, umax, 0},
        {799.5f, 599.5f, 0, 1, 0xFFFFFFFF, umax, vmax}, {-0.5f, 599.5f, 0, 1, 0xFFFFFFFF, 0, vmax}};
    ASSERT_EQ(DrawPrimitiveUP(flat.surface, pre, kTriangleList, 2, quad, sizeof(TV),
                              kFvfXyzrhwDiffuseTex1),
              kOk);
    // The two pictures could agree and both be mirrored or shifted; these corners tie them to the
    // texture, one texel to a pixel.
    EXPECT_EQ(ours.At(0, 0), tex.At(0, 0));
    EXPECT_EQ(ours.At(799, 599), tex.At(799, 599));
    int differing = 0;
    for (std::size_t i = 0; i < ours.pixels.size(); ++i)
        differing += ours.pixels[i] != flat.pixels[i];
    EXPECT_EQ(differing, 0);
}

TEST(Transformed, LightingIsRefused) {
    Canvas c(800, 600);
    DrawState st = Transformed(Camera(gpu::MatrixIdentity()));
    st.renderState[RS_LIGHTING] = 1;
    // A refused draw must also leave the target alone, so the centre pixel keeps its fill of 0.
    EXPECT_EQ(DrawXyz(c, st, ScreenQuad(1, 1)), kInvalidCall);
    EXPECT_EQ(c.At(400, 300), 0u);
}

// How far (pixels) a point lies inside a convex polygon; negative outside.
double Depth(const Projected* p, int n, double x, double y) {
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    double depth = 1e300;
    for (int i = 0; i < n; ++i) {
        const Projected& a = p[i];
        const Projected& b = p[(i + 1) % n];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double d = ((x - a.x) * ey - (y - a.y) * ex) / std::hypot(ex, ey);
        depth = std::min(depth, area > 0 ? -d : d);
    }
    return depth;
}

TEST(Transformed, ClippedAtTheNearAndFarPlanesAndTheGuardBand) {
    const gpu::Matrix m = Camera(gpu::MatrixIdentity());
    const DrawState st = Transformed(m);
    constexpr std::uint32_t kRed = 0xFFFF0000;
    struct Case {
        const char* name;
        XV v[3];
        // The visible part, cut where it leaves the view (world z of the
        // near plane -500, of the far plane 500).
        double cut[4][3];
        int corners;
    };
    // The first triangle's tip at z = -900 is cut at -500, 5/9 of the way along its sides, so x
    // shrinks from 100 to about 44. The second is cut halfway, at x = 50. The third stays at z = 0
    // and keeps its three corners, but one of them lands near pixel (4000400, 3000300).
    const Case cases[] = {
        {"across the near plane",
         {{-100, -50, 0, kRed, 0, 0}, {100, -50, 0, kRed, 0, 0}, {0, -50, -900, kRed, 0, 0}},
         {{-100, -50, 0},
          {100, -50, 0},
          {100 - 100 * 5.0 / 9, -50, -500},
          {-100 + 100 * 5.0 / 9, -50, -500}},
         4},
        {"across the far plane",
         {{-100, 50, 0, kRed, 0, 0}, {100, 50, 0, kRed, 0, 0}, {0, 50, 1000, kRed, 0, 0}},
         {{-100, 50, 0}, {100, 50, 0}, {50, 50, 500}, {-50, 50, 500}},
         4},
        {"far beyond the screen's side",
         {{0, -250, 0, kRed, 0, 0}, {200, 250, 0, kRed, 0, 0}, {-4e6f, 3e6f, 0, kRed, 0, 0}},
         {{0, -250, 0}, {200, 250, 0}, {-4e6, 3e6, 0}},
         3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(800, 600);
        ASSERT_EQ(DrawXyz(c, st, {k.v[0], k.v[1], k.v[2]}), kOk);
        Projected p[4];
        for (int i = 0; i < k.corners; ++i)
            p[i] = ProjectPoint(m, k.cut[i][0], k.cut[i][1], k.cut[i][2]);
        int drawn = 0, wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const double depth = Depth(p, k.corners, x, y);
                const bool set = c.At(x, y) == kRed;
                drawn += set;
                // Pixels within 1 of an edge are not judged, so rounding there cannot fail the
                // test. Further in they must be set, further out they must not.
                wrong += (depth > 1 && !set) || (depth < -1 && set);
            }
        EXPECT_GT(drawn, 1000);
        EXPECT_EQ(wrong, 0);
    }

    // Behind the eye nothing shows.
    Canvas behind(800, 600);
    // Here w is -200 and -500. Divided by those, the corners would land at about (-100, 550),
    // (900, 550) and (400, 200), right across the screen, so ignoring the sign of w would show.
    // Having nothing to draw still counts as kOk.
    ASSERT_EQ(DrawXyz(behind, st,
                      {{-100, -50, -1200, kRed, 0, 0},
                       {100, -50, -1200, kRed, 0, 0},
                       {0, 50, -1500, kRed, 0, 0}}),
              kOk);
    for (const std::uint32_t px : behind.pixels)
        ASSERT_EQ(px, 0u);
}

// The quad turned about y or x as the roll-flips turn it, bilinear, against
// pixel centres mapped back onto it; and its colours, which vary across it.
TEST(Transformed, TurnedQuadIsPerspectiveCorrect) {
    const Canvas tex = RandomTexture(1024);
    const float umax = 800.0f / 1024, vmax = 600.0f / 1024;
    constexpr float kDegree = 3.14159265f / 180;
    constexpr std::uint32_t kLeft = 0xFFFF0000, kRight = 0xFF0000FF;
    for (const bool aboutY : {true, false})
        for (const float degrees : {30.0f, 60.0f}) {
            SCOPED_TRACE(testing::Message() << (aboutY ? "y " : "x ") << degrees);
            const gpu::Matrix turn = aboutY ? gpu::MatrixRotationY(degrees * kDegree)
                                            : gpu::MatrixRotationX(degrees * kDegree);
            // With row vectors the left factor acts first: the quad turns about its own centre and
            // is then moved by the half pixel.
            const gpu::Matrix m =
                Camera(gpu::MatrixMultiply(turn, gpu::MatrixTranslation(0.5f, -0.5f, 0)));
            DrawState st = Transformed(m, &tex.surface);
            st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = kFilterLinear;
            Canvas pic(800, 600), colours(800, 600);
            ASSERT_EQ(DrawXyz(pic, st, ScreenQuad(umax, vmax)), kOk);
            // The colours are drawn apart from the texture, red where x is positive, which is the
            // left side of the mirrored screen.
            std::vector<XV> shaded = ScreenQuad(0, 0);
            for (XV& v : shaded)
                v.diffuse = v.x > 0 ? kLeft : kRight;
            ASSERT_EQ(DrawXyz(colours, Transformed(m), shaded), kOk);

            Projected corners[4];
            const double cx[4] = {400, -400, -400, 400}, cy[4] = {300, 300, -300, -300};
            for (int i = 0; i < 4; ++i)
                corners[i] = ProjectPoint(m, cx[i], cy[i], 0);
            int compared = 0, off = 0;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x) {
                    // Leaves out the outside and a 2 pixel rim, where edge coverage and texels
                    // from beyond the picture would blur the comparison.
                    if (Depth(corners, 4, x, y) < 2)
                        continue;
                    double wx, wy;
                    // m includes the turn, so mapping back through it gives the point on the
                    // unturned quad.
                    ASSERT_TRUE(fixtures::PixelOnPlane(m, 800, 600, x, y, &wx, &wy));
                    // The quad's own coordinates: texel (400 - x, y + 300).
                    const double px = wx, py = wy;
                    const std::uint32_t want =
                        fixtures::SampleTexels(tex.surface, 400 - px, py + 300, true);
                    // t grows evenly along the quad, not along the screen, so colours interpolated
                    // without perspective fail. At px = 200, t is 0.25, red 191 and blue 64.
                    const double t = (400 - px) / 800;
                    const std::uint32_t red =
                        static_cast<std::uint32_t>(std::lround(255 * (1 - t)));
                    const std::uint32_t blue = static_cast<std::uint32_t>(std::lround(255 * t));
                    const std::uint32_t got = pic.At(x, y), shade = colours.At(x, y);
                    // Within 1: texel positions carry 16 fraction bits.
                    bool close = true;
                    for (int s = 0; s < 24; s += 8)
                        close &= std::abs(int((got >> s) & 255) - int((want >> s) & 255)) <= 1;
                    close &= std::abs(int((shade >> 16) & 255) - int(red)) <= 1;
                    close &= std::abs(int(shade & 255) - int(blue)) <= 1;
                    ++compared;
                    off += !close;
                }
            // Guards against a pass in which nearly all pixels were skipped.
            EXPECT_GT(compared, 100000);
            EXPECT_EQ(off, 0);
        }
}

TEST(Transformed, FlatShadingTakesEachTrianglesFirstVertex) {
    Canvas c(800, 600);
    DrawState st = Transformed(Camera(gpu::MatrixTranslation(0.5f, -0.5f, 0)));
    st.renderState[RS_SHADEMODE] = kShadeFlat;
    // A strip: its second triangle's first vertex is the stream's second.
    const XV strip[4] = {{400, -300, 0, 0xFF102030, 0, 0},
                         {-400, -300, 0, 0xFF405060, 0, 0},
                         {400, 300, 0, 0xFF708090, 0, 0},
                         {-400, 300, 0, 0xFFA0B0C0, 0, 0}};
    ASSERT_EQ(
        DrawPrimitiveUP(c.surface, st, kTriangleStrip, 2, strip, sizeof(XV), kFvfXyzDiffuseTex1),
        kOk);
    // Each point lies well inside one triangle: (10, 10) in the strip's first, (790, 590) in its
    // second.
    EXPECT_EQ(c.At(10, 10), 0xFF102030u);
    EXPECT_EQ(c.At(790, 590), 0xFF405060u);

    // Pre-transformed lists follow the same rule.
    Canvas d(4, 4);
    // No transform or viewport is set, as these vertices are already in pixels.
    DrawState pre;
    pre.renderState[RS_CULLMODE] = kCullNone;
    pre.renderState[RS_SHADEMODE] = kShadeFlat;
    const TV list[3] = {{-0.5f, -0.5f, 0, 1, 0xFF0000FF, 0, 0},
                        {3.5f, -0.5f, 0, 1, 0xFF00FF00, 0, 0},
                        {-0.5f, 3.5f, 0, 1, 0xFFFF0000, 0, 0}};
    ASSERT_EQ(
        DrawPrimitiveUP(d.surface, pre, kTriangleList, 1, list, sizeof(TV), kFvfXyzrhwDiffuseTex1),
        kOk);
    EXPECT_EQ(d.At(0, 0), 0xFF0000FFu);
    // Smooth shading would mix about 0.25 blue, 0.625 green and 0.125 red here, so pure blue can
    // only be the first vertex's colour.
    EXPECT_EQ(d.At(2, 0), 0xFF0000FFu);
    EXPECT_EQ(d.At(0, 2), 0xFF0000FFu);
}

}  // namespace

}  // namespace talvenia::raster
