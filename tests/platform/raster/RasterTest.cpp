/*
 * Draws small scenes into pixel buffers in memory and checks the result in three ways: against
 * pixels worked out by hand, against stored pictures, and by drawing the same scene through the
 * general loops and the specialised ones and comparing the buffers byte for byte. The specialised
 * loops are chosen by switches that stay set between calls and return their former value, so a
 * test that turns one off has to turn it on again before the next draw that relies on it. Noise in
 * the targets before a draw makes a stray or a missing write show up in the byte comparison.
 */
#include "platform/raster/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fixtures/GoldenImage.h"

namespace talvenia::raster {

namespace {

using namespace raster;

// Pixels and their view.
struct Canvas {
    // Reserves four bytes a pixel whatever the format, while the pitch follows the format's own
    // size. A 48 x 40 canvas in a 16-bit format has 7680 bytes but a pitch of 96, so its pixels
    // fill the first 3840 and the rest stays 0. Comparing the whole of bytes between two canvases
    // of one size and format is therefore still meaningful.
    Canvas(int w, int h, std::uint32_t format = kFormatA8R8G8B8, std::uint32_t fill = 0)
        : bytes(static_cast<std::size_t>(w) * h * 4) {
        surface.format = format;
        surface.width = w;
        surface.height = h;
        surface.pitch = w * BytesPerPixel(format);
        surface.bits = bytes.data();
        Fill(fill);
    }
    void Fill(std::uint32_t argb) {
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                WritePixel(surface, x, y, argb);
    }
    // Reads in 32-bit ARGB whatever the format is, so expected values can be written in one form.
    // Formats without alpha read back with alpha 0xFF.
    std::uint32_t At(int x, int y) const { return ReadPixel(surface, x, y); }
    fixtures::Picture Picture() const {
        fixtures::Picture p{static_cast<std::uint32_t>(surface.width),
                            static_cast<std::uint32_t>(surface.height),
                            {}};
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                p.pixels.push_back(At(x, y));
        return p;
    }
    // Storage that surface.bits points into. Moving a Canvas keeps the view right, because a moved
    // vector hands its buffer over. Copying one does not: the copy's surface still points at the
    // pixels of the source, so whoever copies a Canvas must set surface.bits to the copy's own
    // bytes before drawing.
    std::vector<std::uint8_t> bytes;
    Surface surface;
};

// The field order is the layout the vertex format reads: 16 bytes of position, 4 of colour and 8
// of texture coordinates. The stride is 28, which some calls below pass as a plain number.
struct TV {  // position+rhw, diffuse, one texture coordinate
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// Two triangles of a list, as the 2D quads of the program are built.
std::vector<TV> Quad(float l, float t, float r, float b, std::uint32_t diffuse = 0xFFFFFFFF,
                     float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    // Top left, top right, bottom left, then top right, bottom right, bottom left: both halves run
    // the same way round and share the diagonal from top right to bottom left. Entries 0, 1, 2 and
    // 4 are the four different corners, which the strip tests pick out by these positions.
    return {{l, t, 0, 1, diffuse, u0, v0}, {r, t, 0, 1, diffuse, u1, v0},
            {l, b, 0, 1, diffuse, u0, v1}, {r, t, 0, 1, diffuse, u1, v0},
            {r, b, 0, 1, diffuse, u1, v1}, {l, b, 0, 1, diffuse, u0, v1}};
}

// Counts whole triangles, so the vector should hold a multiple of three vertices; one or two left
// over at the end would be ignored.
Result DrawList(const Canvas& c, const DrawState& st, const std::vector<TV>& v) {
    return DrawPrimitiveUP(c.surface, st, kTriangleList, static_cast<std::uint32_t>(v.size() / 3),
                           v.data(), sizeof(TV), kFvfXyzrhwDiffuseTex1);
}

// The states of the program's 2D quads: no culling, modulate texture by
// diffuse.
DrawState Quad2D(const Surface* texture) {
    // Starts from a fresh DrawState, and the colour operation and the first arguments keep its
    // initial values. Blending and the alpha test are not touched here; tests that need them add
    // them afterwards. The state holds a pointer to the texture's surface, which must outlive the
    // draw. A null texture leaves the diffuse colour alone.
    DrawState st;
    st.renderState[RS_CULLMODE] = kCullNone;
    st.renderState[RS_ZENABLE] = 0;
    st.stageState[TSS_COLORARG2] = kArgDiffuse;
    st.stageState[TSS_ALPHAOP] = kTopModulate;
    st.stageState[TSS_ALPHAARG2] = kArgDiffuse;
    st.texture = texture;
    return st;
}

// Sets the four blend states together, so nothing is left over from an earlier call on the same
// state. The factors are stored even when blending is off.
void SetBlend(DrawState& st, bool enable, std::uint32_t src, std::uint32_t dst,
              std::uint32_t op = kBlendOpAdd) {
    st.renderState[RS_ALPHABLENDENABLE] = enable;
    st.renderState[RS_SRCBLEND] = src;
    st.renderState[RS_DESTBLEND] = dst;
    st.renderState[RS_BLENDOP] = op;
}

// Turns the test on and has no way to turn it off again, so a case without an alpha test needs a
// fresh DrawState.
void SetAlphaTest(DrawState& st, std::uint32_t func, std::uint32_t ref) {
    st.renderState[RS_ALPHATESTENABLE] = 1;
    st.renderState[RS_ALPHAFUNC] = func;
    st.renderState[RS_ALPHAREF] = ref;
}

// Blends the fast loops take and some they decline.
struct BlendSet {
    bool on;
    std::uint32_t src, dst, op;
};
// The reverse subtraction takes the source term from the destination term. With factors source
// alpha and one that is the destination less the faded source. In the last row the source term is
// multiplied by zero, so nothing is taken away and the destination times the source colour
// remains, the same arithmetic as the addition with the same factors.
const BlendSet kBlendSets[] = {{false, kBlendOne, kBlendZero, kBlendOpAdd},
                               {true, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd},
                               {true, kBlendSrcAlpha, kBlendOne, kBlendOpAdd},
                               {true, kBlendSrcAlpha, kBlendOne, kBlendOpRevSubtract},
                               {true, kBlendDestColor, kBlendZero, kBlendOpAdd},
                               {true, kBlendZero, kBlendSrcColor, kBlendOpAdd},
                               {true, kBlendDestColor, kBlendOne, kBlendOpAdd},
                               {true, kBlendZero, kBlendSrcColor, kBlendOpRevSubtract}};

// The generator's sequence is fixed by the C++ standard, so a seed gives the same texels on each
// platform. The full 32 bits are used, so alpha is random too, and WritePixel narrows them to the
// format.
Canvas RandomTexture(int size, std::uint32_t seed, std::uint32_t format = kFormatA8R8G8B8) {
    Canvas t(size, size, format);
    std::mt19937 rng(seed);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            WritePixel(t.surface, x, y, rng());
    return t;
}

// Tries all 65536 pairs. The rule matters at the top end: 255 times 255 must give 255, where a
// plain shift by 8 would give 65025 >> 8 = 254 and darken a pixel at each multiplication.
TEST(Raster, ByteProductRuleIsRoundedDivisionBy255) {
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t b = 0; b < 256; ++b)
            ASSERT_EQ(Mul8(a, b), static_cast<std::uint32_t>(std::lround(a * b / 255.0)))
                << a << " " << b;
    EXPECT_EQ(Mul8(255, 255), 255u);
    EXPECT_EQ(Mul8(200, 0), 0u);
}

// Corners half a pixel before the pixel grid put texel centres on pixel
// centres, so both filters give back the texture unchanged.
TEST(Raster, HalfPixelQuadReproducesTextureExactly) {
    const Canvas tex = RandomTexture(32, 7);
    for (std::uint32_t filter : {kFilterPoint, kFilterLinear}) {
        for (bool fast : {true, false}) {
            // The former setting is kept and put back once the quad is drawn, so that the loop
            // leaves the switch as it found it.
            const bool was = EnableFastPaths(fast);
            // The background has four different bytes, so a pixel written outside the quad shows,
            // even if just one channel changes.
            Canvas target(64, 64, kFormatA8R8G8B8, 0x12345678);
            DrawState st = Quad2D(&tex.surface);
            st.samplerState[SAMP_MAGFILTER] = filter;
            st.samplerState[SAMP_MINFILTER] = filter;
            // The quad is 32 pixels wide for 32 texels. Column 10 lies 0.5 pixels past the left
            // edge and samples u = 0.5 / 32, the centre of texel 0; column 41 samples 31.5 / 32,
            // the centre of texel 31. On a centre the bilinear filter gives its whole weight to
            // one texel, which is why it must agree with point sampling.
            ASSERT_EQ(DrawList(target, st, Quad(9.5f, 4.5f, 41.5f, 36.5f)), kOk);
            EnableFastPaths(was);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool inside = x >= 10 && x < 42 && y >= 5 && y < 37;
                    ASSERT_EQ(target.At(x, y), inside ? tex.At(x - 10, y - 5) : 0x12345678u)
                        << "filter " << filter << " fast " << fast << " at " << x << "," << y;
                }
        }
    }
}

TEST(Raster, QuadCoversColumnsAfterItsHalfPixelEdges) {
    // A quad of 20 x 12 whose corner is (84 - 0.5, 84 - 0.5) fills columns 84
    // to 103 and rows 84 to 95.
    Canvas target(128, 128);
    DrawState st = Quad2D(nullptr);
    ASSERT_EQ(DrawList(target, st, Quad(83.5f, 83.5f, 103.5f, 95.5f, 0xFF00FF00)), kOk);
    // The scan keeps a margin of four pixels around the filled area on each side, enough to see an
    // edge that is one pixel off.
    for (int y = 80; y < 100; ++y)
        for (int x = 80; x < 108; ++x) {
            const bool inside = x >= 84 && x <= 103 && y >= 84 && y <= 95;
            ASSERT_EQ(target.At(x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
        }
}

// Triangles sharing an edge through pixel centres touch each pixel once:
// with additive blending a doubly drawn pixel would show.
TEST(Raster, SharedEdgesDrawEachPixelOnce) {
    struct Case {
        const char* name;
        std::vector<TV> v;
    };
    // Each triangle of the fan shares a spoke with the next, and the spokes run through pixel
    // centres such as (4, 4), where the decision who owns the pixel has to be made.
    std::vector<TV> fan;
    // Adds 0x10 to each channel under the blend below, so a pixel drawn twice reads 0x20 and a
    // skipped one 0.
    auto add = [&fan](float x, float y) { fan.push_back({x, y, 0, 1, 0x10101010, 0, 0}); };
    // Four triangles around (8, 8) with corners on pixel centres.
    const float c[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    for (int i = 0; i < 4; ++i) {
        add(8, 8);
        add(c[i][0], c[i][1]);
        add(c[(i + 1) % 4][0], c[(i + 1) % 4][1]);
    }
    std::vector<TV> grid;
    // The column is q % 2 and the row q / 2, which gives four quads of 8 x 8 meeting at x = 8 and
    // y = 8. Their diagonals are shared edges too.
    for (int q = 0; q < 4; ++q) {
        const float x = static_cast<float>(q % 2) * 8, y = static_cast<float>(q / 2) * 8;
        for (const TV& v : Quad(x, y, x + 8, y + 8, 0x10101010))
            grid.push_back(v);
    }
    const Case cases[] = {{"fan", fan}, {"grid of quads", grid}};
    for (const Case& k : cases) {
        // Four pixels larger than the shapes each way, so that pixels drawn on the right and
        // bottom edges at 16 would be seen.
        Canvas target(20, 20);
        DrawState st = Quad2D(nullptr);
        SetBlend(st, true, kBlendOne, kBlendOne);
        ASSERT_EQ(DrawList(target, st, k.v), kOk);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // Left and top edges belong to the area, right and bottom ones not.
                const bool inside = x < 16 && y < 16;
                ASSERT_EQ(target.At(x, y), inside ? 0x10101010u : 0u)
                    << k.name << " " << x << "," << y;
            }
    }
}

// The blend modes of the program, one pixel each, by the byte rule.
TEST(Raster, BlendModesGiveTheirDocumentedPixels) {
    struct Case {
        const char* name;
        // The source colour is the texel times the diffuse colour, channel by channel and with
        // alpha; dest is what the target holds before the draw.
        std::uint32_t texel, diffuse, dest;
        bool blend;
        std::uint32_t src, dst, op;
        std::uint32_t ref;  // alpha test GREATEREQUAL against it
        std::uint32_t expected;
    };
    // Alpha goes through the same factors as the colours. In the first case the source is
    // 0x80FFFFFF: a colour gives 255 * 128 / 255 = 0x80, and alpha gives 128 * 128 / 255 = 0x40
    // plus 255 * 127 / 255 = 0x7F, together 0xBF. Results are held to a byte: 0xA0 + 0x80 becomes
    // 0xFF, and in the subtracting case 0x20 - 0x50 becomes 0 and alpha 0xFF - 0xFF becomes 0. A
    // reference of 255 lets alpha 0xFF through and drops 0xFE; a reference of 0 drops nothing.
    const Case cases[] = {
        {"normal half over black", 0xFFFFFFFF, 0x80FFFFFF, 0xFF000000, true, kBlendSrcAlpha,
         kBlendInvSrcAlpha, kBlendOpAdd, 1, 0xBF808080},
        {"normal opaque", 0xFF204060, 0xFFFFFFFF, 0xFF000000, true, kBlendSrcAlpha,
         kBlendInvSrcAlpha, kBlendOpAdd, 1, 0xFF204060},
        {"normal zero opacity drops", 0xFFFFFFFF, 0x00FFFFFF, 0xFF112233, true, kBlendSrcAlpha,
         kBlendInvSrcAlpha, kBlendOpAdd, 1, 0xFF112233},
        {"add saturates", 0xFF808080, 0xFFFFFFFF, 0xFFA01020, true, kBlendSrcAlpha, kBlendOne,
         kBlendOpAdd, 1, 0xFFFF90A0},
        {"sub is destination minus source", 0xFF304050, 0xFFFFFFFF, 0xFF806020, true,
         kBlendSrcAlpha, kBlendOne, kBlendOpRevSubtract, 1, 0x00502000},
        {"multi by grey over white", 0xFFFFFFFF, 0xFF7F7F7F, 0xFFFFFFFF, true, kBlendDestColor,
         kBlendZero, kBlendOpAdd, 1, 0xFF7F7F7F},
        {"alpha key writes full alpha", 0xFF336699, 0xFFFFFFFF, 0xFF000000, false, kBlendSrcAlpha,
         kBlendInvSrcAlpha, kBlendOpAdd, 255, 0xFF336699},
        {"alpha key drops partial alpha", 0xFE336699, 0xFFFFFFFF, 0xFF000000, false, kBlendSrcAlpha,
         kBlendInvSrcAlpha, kBlendOpAdd, 255, 0xFF000000},
        {"source colour factor", 0xFF80FF00, 0xFFFFFFFF, 0xFF000000, true, kBlendSrcColor,
         kBlendZero, kBlendOpAdd, 0, 0xFF40FF00},
    };
    for (const Case& k : cases) {
        // Both paths are held to the hand-worked value, not just to each other, so an error common
        // to both would still show.
        for (bool fast : {true, false}) {
            Canvas tex(1, 1, kFormatA8R8G8B8, k.texel);
            Canvas target(8, 8, kFormatA8R8G8B8, k.dest);
            DrawState st = Quad2D(&tex.surface);
            SetBlend(st, k.blend, k.src, k.dst, k.op);
            SetAlphaTest(st, kCmpGreaterEqual, k.ref);
            const bool was = EnableFastPaths(fast);
            ASSERT_EQ(DrawList(target, st, Quad(-0.5f, -0.5f, 7.5f, 7.5f, k.diffuse)), kOk);
            EnableFastPaths(was);
            EXPECT_EQ(target.At(3, 3), k.expected) << k.name << (fast ? " fast" : " general");
        }
    }
}

TEST(Raster, StageOperationsAndArguments) {
    // Worked by the byte rule from the three colours below. Modulate gives red 0xF0 * 0x20 / 255 =
    // 0x1E. Subtract holds at 0: blue 0x10 - 0x80 is 0, and its alpha takes its arguments the
    // other way round, 0x40 - 0x80, so it is 0 as well. Blending by texture alpha 0x80 gives red
    // 240 * 128 / 255 = 120 plus the factor's 16 * 127 / 255 = 8, which is 0x80.
    struct Case {
        const char* name;
        std::uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        bool textured;
        std::uint32_t expected;
    };
    // texel 0x80F04010, diffuse 0x40204080, factor 0xC0102030
    const Case cases[] = {
        {"select texture", kTopSelectArg1, kArgTexture, kArgDiffuse, kTopSelectArg1, kArgTexture,
         kArgDiffuse, true, 0x80F04010},
        {"select diffuse as arg 2", kTopSelectArg2, kArgTexture, kArgCurrent, kTopSelectArg2,
         kArgTexture, kArgCurrent, true, 0x40204080},
        {"modulate", kTopModulate, kArgTexture, kArgDiffuse, kTopModulate, kArgTexture, kArgDiffuse,
         true, 0x201E1008},
        {"add", kTopAdd, kArgTexture, kArgDiffuse, kTopAdd, kArgTexture, kArgDiffuse, true,
         0xC0FF8090},
        {"subtract", kTopSubtract, kArgTexture, kArgDiffuse, kTopSubtract, kArgDiffuse, kArgTexture,
         true, 0x00D00000},
        {"blend by texture alpha", kTopBlendTextureAlpha, kArgTexture, kArgTFactor, kTopSelectArg1,
         kArgTFactor, kArgTexture, true, 0xC0803020},
        {"no texture reads diffuse", kTopModulate, kArgTexture, kArgDiffuse, kTopModulate,
         kArgTexture, kArgDiffuse, false, 0x40204080},
    };
    for (const Case& k : cases) {
        Canvas tex(1, 1, kFormatA8R8G8B8, 0x80F04010);
        Canvas target(4, 4);
        DrawState st = Quad2D(k.textured ? &tex.surface : nullptr);
        // In the order of the state indexes: the loop below writes them to consecutive slots from
        // TSS_COLOROP on, so it relies on the three colour states being followed at once by the
        // three alpha states.
        const std::uint32_t ops[6] = {k.colorOp, k.colorArg1, k.colorArg2,
                                      k.alphaOp, k.alphaArg1, k.alphaArg2};
        for (int i = 0; i < 6; ++i)
            st.stageState[TSS_COLOROP + i] = ops[i];
        st.renderState[RS_TEXTUREFACTOR] = 0xC0102030;
        ASSERT_EQ(DrawList(target, st, Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x40204080)), kOk);
        EXPECT_EQ(target.At(1, 1), k.expected) << k.name;
    }
}

TEST(Raster, ViewportClipsAndDoesNotMovePositions) {
    Canvas target(32, 32, kFormatA8R8G8B8, 0xFF000000);
    DrawState st = Quad2D(nullptr);
    // Columns and rows 10 to 19: origin, size, then the depth range. The quad's positions are
    // already in target pixels, so the viewport cuts it but adds no offset.
    st.viewport = {10, 10, 10, 10, 0.0f, 1.0f};
    ASSERT_EQ(DrawList(target, st, Quad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF)), kOk);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            ASSERT_EQ(target.At(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
}

// Geometry that covers no pixel is a successful draw, not an error, so each case must return kOk
// and leave the background alone.
TEST(Raster, OutsideAndDegenerateGeometryDrawNothing) {
    struct Case {
        const char* name;
        std::vector<TV> v;
    };
    // Doubling the large value still gives a finite float, so that case tests range and not
    // infinity. A NaN makes ordered comparisons false, so a bounds check written the wrong way
    // round would let it through.
    const float huge = 1e30f, nan = std::nanf("");
    const Case cases[] = {
        {"left of the target", Quad(-100, 0, -1, 8)},
        {"below the target", Quad(0, 40, 8, 90)},
        {"zero width", Quad(4, 0, 4, 8)},
        {"far outside", Quad(huge, huge, huge * 2, huge * 2)},
        {"not a number", Quad(nan, nan, nan, nan)},
    };
    for (const Case& k : cases) {
        Canvas target(16, 16, kFormatA8R8G8B8, 0xFF0000FF);
        EXPECT_EQ(DrawList(target, Quad2D(nullptr), k.v), kOk) << k.name;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(target.At(x, y), 0xFF0000FFu) << k.name;
    }
    // A huge quad covering the target is held in range and fills it.
    Canvas target(16, 16);
    // Here the corners are as far away as in the case above but on both sides of the target, so
    // dropping large coordinates outright would fail.
    ASSERT_EQ(DrawList(target, Quad2D(nullptr), Quad(-huge, -huge, huge, huge, 0xFF00FF00)), kOk);
    EXPECT_EQ(target.At(0, 0), 0xFF00FF00u);
    EXPECT_EQ(target.At(15, 15), 0xFF00FF00u);
}

TEST(Raster, CullingFollowsScreenWinding) {
    // (0,0) (8,0) (0,8) runs clockwise on a screen whose y grows downwards.
    const std::vector<TV> cw = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                {8, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                {-0.5f, 8, 0, 1, 0xFFFFFFFF, 0, 0}};
    // Swapping the last two corners covers the same pixels with the opposite winding, so any
    // difference in the result comes from the cull mode.
    const std::vector<TV> ccw = {cw[0], cw[2], cw[1]};
    struct Case {
        std::uint32_t cull;
        bool cwDrawn, ccwDrawn;
    };
    for (const Case& k :
         {Case{kCullNone, true, true}, Case{kCullCw, false, true}, Case{kCullCcw, true, false}}) {
        for (int which = 0; which < 2; ++which) {
            Canvas target(8, 8);
            DrawState st = Quad2D(nullptr);
            st.renderState[RS_CULLMODE] = k.cull;
            ASSERT_EQ(DrawList(target, st, which == 0 ? cw : ccw), kOk);
            // The canvas starts at 0 and the triangles are white, so a pixel well inside both
            // tells whether the triangle was drawn.
            EXPECT_EQ(target.At(1, 1) != 0, which == 0 ? k.cwDrawn : k.ccwDrawn)
                << "cull " << k.cull << " triangle " << which;
        }
    }
}

// Draws one quad through four routes and wants identical buffers. The texture coordinates are not
// aligned to texels, so a small difference in interpolation would pick another texel somewhere.
TEST(Raster, StripsIndexesAndVertexFormatsDrawTheSameQuad) {
    const Canvas tex = RandomTexture(16, 3);
    const std::vector<TV> list = Quad(1.5f, 2.5f, 13.5f, 11.5f, 0xFFFFFFFF, 0.1f, 0.2f, 0.9f, 0.7f);
    Canvas expected(16, 16);
    ASSERT_EQ(DrawList(expected, Quad2D(&tex.surface), list), kOk);

    // Strip order: bottom-left, top-left, bottom-right, top-right.
    const TV strip[4] = {list[2], list[0], list[4], list[1]};
    // The strip is cut from top left to bottom right, while the list is cut from top right to
    // bottom left. Equal pixels therefore also mean that the choice of diagonal does not matter
    // for a rectangle.
    Canvas viaStrip(16, 16);
    ASSERT_EQ(DrawPrimitiveUP(viaStrip.surface, Quad2D(&tex.surface), kTriangleStrip, 2, strip,
                              sizeof(TV), kFvfXyzrhwDiffuseTex1),
              kOk);
    // Names the strip's two triangles as a list: bottom left, top left, bottom right, then top
    // right, bottom right, top left. The 0, 4 and 2 in the call are the lowest index, the number
    // of vertices and the number of triangles.
    const std::uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    Canvas viaIndex(16, 16);
    ASSERT_EQ(DrawIndexedPrimitiveUP(viaIndex.surface, Quad2D(&tex.surface), kTriangleList, 0, 4, 2,
                                     idx, strip, sizeof(TV), kFvfXyzrhwDiffuseTex1),
              kOk);
    // Without diffuse (reads white) and a 24-byte stride.
    struct UV {
        float x, y, z, rhw, u, v;
    };
    // Same corners and texels without the colour. The expected picture was drawn with white
    // diffuse, so a missing colour has to act as white to match it.
    UV noDiffuse[4];
    for (int i = 0; i < 4; ++i)
        noDiffuse[i] = {strip[i].x, strip[i].y, 0, 1, strip[i].u, strip[i].v};
    Canvas viaTex1(16, 16);
    ASSERT_EQ(DrawPrimitiveUP(viaTex1.surface, Quad2D(&tex.surface), kTriangleStrip, 2, noDiffuse,
                              sizeof(UV), kFvfXyzrhwTex1),
              kOk);
    EXPECT_EQ(viaStrip.bytes, expected.bytes);
    EXPECT_EQ(viaIndex.bytes, expected.bytes);
    EXPECT_EQ(viaTex1.bytes, expected.bytes);
}

// Each refusal must come before the first pixel is written: the result is kInvalidCall and the
// target keeps its background.
TEST(Raster, RefusedCallsDrawNothing) {
    const std::vector<TV> q = Quad(0, 0, 8, 8);
    // The quad has six vertices, 0 to 5, so index 9 lies beyond them.
    const std::uint16_t badIndex[6] = {0, 1, 2, 1, 2, 9};
    // Used with a lowest index of 1 and five vertices, which allows 1 to 5; index 0 falls below
    // that.
    const std::uint16_t lowIndex[6] = {0, 1, 2, 1, 2, 3};
    struct Case {
        const char* name;
        // A plain function pointer, to which a lambda converts just when it captures nothing. That
        // is why the index arrays are handed in as parameters and why the cases leave the ones
        // they do not need unnamed.
        Result (*call)(const Canvas&, DrawState&, const std::vector<TV>&, const std::uint16_t*,
                       const std::uint16_t*);
    };
    const Case cases[] = {
        {"short stride",
         [](const Canvas& c, DrawState& st, const std::vector<TV>& v, const std::uint16_t*,
            const std::uint16_t*) {
             // The format needs 28 bytes a vertex, so a stride of 24 would make neighbouring
             // vertices overlap.
             return DrawPrimitiveUP(c.surface, st, kTriangleList, 2, v.data(), 24,
                                    kFvfXyzrhwDiffuseTex1);
         }},
        {"unknown vertex format",
         [](const Canvas& c, DrawState& st, const std::vector<TV>& v, const std::uint16_t*,
            const std::uint16_t*) {
             return DrawPrimitiveUP(c.surface, st, kTriangleList, 2, v.data(), 28, 0x142);
         }},
        {"line list",
         [](const Canvas& c, DrawState& st, const std::vector<TV>& v, const std::uint16_t*,
            const std::uint16_t*) {
             return DrawPrimitiveUP(c.surface, st, 2, 2, v.data(), 28, kFvfXyzrhwDiffuseTex1);
         }},
        {"index beyond the vertices",
         [](const Canvas& c, DrawState& st, const std::vector<TV>& v, const std::uint16_t* bad,
            const std::uint16_t*) {
             return DrawIndexedPrimitiveUP(c.surface, st, kTriangleList, 0, 6, 2, bad, v.data(), 28,
                                           kFvfXyzrhwDiffuseTex1);
         }},
        {"index below the lowest",
         [](const Canvas& c, DrawState& st, const std::vector<TV>& v, const std::uint16_t*,
            const std::uint16_t* low) {
             return DrawIndexedPrimitiveUP(c.surface, st, kTriangleList, 1, 5, 2, low, v.data(), 28,
                                           kFvfXyzrhwDiffuseTex1);
         }},
        {"unknown blend factor",
         [](const Canvas& c, DrawState& st, const std::vector<TV>& v, const std::uint16_t*,
            const std::uint16_t*) {
             SetBlend(st, true, 11, kBlendZero);
             return DrawList(c, st, v);
         }},
        {"mirror addressing",
         [](const Canvas& c, DrawState& st, const std::vector<TV>& v, const std::uint16_t*,
            const std::uint16_t*) {
             st.samplerState[SAMP_ADDRESSU] = 2;
             return DrawList(c, st, v);
         }},
    };
    const Canvas tex = RandomTexture(4, 1);
    for (const Case& k : cases) {
        Canvas target(8, 8, kFormatA8R8G8B8, 0xFF000000);
        // Made afresh for each case, because some of the calls change the state before they draw.
        DrawState st = Quad2D(&tex.surface);
        EXPECT_EQ(k.call(target, st, q, badIndex, lowIndex), kInvalidCall) << k.name;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(target.At(x, y), 0xFF000000u) << k.name;
    }
    Canvas target(8, 8);
    // Copies the view, not the pixels. Just the format differs from a surface that is accepted, so
    // the refusal has to come from the format.
    Surface unknown = target.surface;
    unknown.format = 28;
    EXPECT_EQ(DrawList(Canvas(1, 1), Quad2D(&unknown), q), kInvalidCall);
    Surface textureOnly = target.surface;
    textureOnly.format = kFormatA4R4G4B4;
    // The counterpart: the same memory with its real format is accepted as a texture, which shows
    // that nothing else about this draw causes the refusal above.
    EXPECT_EQ(DrawList(Canvas(1, 1), Quad2D(&target.surface), q), kOk);
    // A format that can be read as a texture, as the next test does, is still refused as a target.
    EXPECT_EQ(DrawPrimitiveUP(textureOnly, Quad2D(nullptr), kTriangleList, 2, q.data(), 28,
                              kFvfXyzrhwDiffuseTex1),
              kInvalidCall);
}

// Checks each format twice, by reading the texel directly and by drawing it to a 32-bit target, so
// the reader and the draw's own texel fetch must agree.
TEST(Raster, TextureOnlyFormatsWiden) {
    struct Case {
        std::uint32_t format;
        std::uint16_t texel;
        std::uint32_t argb;
    };
    // Four-bit channels widen by repeating the digit: 0x8F31 becomes alpha 0x88, red 0xFF, green
    // 0x33 and blue 0x11. The X format ignores its top digit and reads as opaque. In the one-bit
    // alpha format 0x7C00 has the alpha bit clear and red at 31 of 31, hence 0x00FF0000, while
    // 0x801F has it set with full blue.
    const Case cases[] = {
        {kFormatA4R4G4B4, 0x8F31, 0x88FF3311},
        {kFormatX4R4G4B4, 0x0F31, 0xFFFF3311},
        {kFormatA1R5G5B5, 0x7C00, 0x00FF0000},
        {kFormatA1R5G5B5, 0x801F, 0xFF0000FF},
    };
    for (const Case& k : cases) {
        // A copy that can be written to, since the surface takes a pointer to pixels that a target
        // could also use. The surface is one texel with a pitch of 2 bytes.
        std::uint16_t texel = k.texel;
        const Surface tex{k.format, 1, 1, 2, &texel};
        EXPECT_EQ(ReadPixel(tex, 0, 0), k.argb) << k.format;
        Canvas target(2, 2);
        DrawState st = Quad2D(&tex);
        ASSERT_EQ(DrawList(target, st, Quad(-0.5f, -0.5f, 1.5f, 1.5f)), kOk);
        EXPECT_EQ(target.At(1, 1), k.argb) << k.format;
    }
}

TEST(Raster, SixteenBitTargetsAndTextures) {
    struct Case {
        std::uint32_t format;
        std::uint32_t in, out;
    };
    // Narrowing and widening fill the low bits from the high ones. Green 0x84 is kept as 33 in six
    // bits and returns as 0x86, but as 16 in five bits and returns as 0x84. Blue 0x21 is kept as 4
    // and returns unchanged. Alpha is not stored in these formats, so 0x80 or 0x00 returns as
    // 0xFF.
    const Case cases[] = {
        {kFormatR5G6B5, 0x80FF8421, 0xFFFF8621},
        {kFormatX1R5G5B5, 0x80FF8421, 0xFFFF8421},
        {kFormatX8R8G8B8, 0x00123456, 0xFF123456},
    };
    for (const Case& k : cases) {
        Canvas tex(1, 1, k.format, k.in);
        EXPECT_EQ(tex.At(0, 0), k.out) << k.format;
        Canvas target(4, 4, k.format);
        DrawState st = Quad2D(&tex.surface);
        // A value that has been through the format once must survive a second pass: the texture is
        // read, drawn in white and stored in the same format again.
        ASSERT_EQ(DrawList(target, st, Quad(-0.5f, -0.5f, 3.5f, 3.5f)), kOk);
        EXPECT_EQ(target.At(2, 2), k.out) << k.format;
    }
}

TEST(Raster, AddressingWrapsOrClamps) {
    Canvas tex(2, 1);
    WritePixel(tex.surface, 0, 0, 0xFF0000FF);
    WritePixel(tex.surface, 1, 0, 0xFFFF0000);
    struct Case {
        std::uint32_t address;
        std::uint32_t at4, at5;
    };
    // Pixel x samples u = (x + 0.5) / 2, so pixel 4 reads 2.25 and pixel 5 reads 2.75. Wrapping
    // keeps 0.25 and 0.75, which are the blue and the red texel. Clamping holds both at the right
    // edge and gives red twice.
    for (const Case& k : {Case{kAddressWrap, 0xFF0000FF, 0xFFFF0000},
                          Case{kAddressClamp, 0xFFFF0000, 0xFFFF0000}}) {
        Canvas target(6, 1);
        DrawState st = Quad2D(&tex.surface);
        st.samplerState[SAMP_ADDRESSU] = k.address;
        st.samplerState[SAMP_ADDRESSV] = k.address;
        // u runs 0..3, two texels per 2 pixels: pixels 4 and 5 read u 2 to 3.
        ASSERT_EQ(DrawList(target, st, Quad(-0.5f, -0.5f, 5.5f, 0.5f, 0xFFFFFFFF, 0, 0, 3, 1)),
                  kOk);
        // Here u is 0.25, inside the texture, so the two modes must agree.
        EXPECT_EQ(target.At(0, 0), 0xFF0000FFu);
        EXPECT_EQ(target.At(4, 0), k.at4) << k.address;
        EXPECT_EQ(target.At(5, 0), k.at5) << k.address;
    }
}

// The specialised loops must give the general loop's pixels exactly, over
// every state they take and any geometry.
TEST(Raster, FastPathsMatchTheGeneralPath) {
    // One generator drives the whole run, so adding or removing a draw from it changes each later
    // quad. To look into quad n the loop has to run from the start.
    std::mt19937 rng(2024);
    auto pick = [&rng](auto const& list) { return list[rng() % std::size(list)]; };
    // Random texels, then texels that are wholly opaque or clear in runs.
    Canvas keyed = RandomTexture(16, 13);
    // Alpha changes every four texels and shifts by a step from row to row. In row 0 texels 0 to 3
    // and 12 to 15 are clear and 4 to 11 opaque, so a run can start and end inside one group of
    // pixels.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            WritePixel(keyed.surface, x, y,
                       (keyed.At(x, y) & 0xFFFFFF) | ((x / 4 + y) % 3 ? 0xFF000000u : 0));
    // Opaque but for one column in 29, so runs of copies end both ways.
    Canvas opaque = RandomTexture(64, 14);
    // Columns 5, 34 and 63 get alpha 0x80 and the others 0xFF.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            WritePixel(opaque.surface, x, y,
                       (opaque.At(x, y) & 0xFFFFFF) | (x % 29 == 5 ? 0x80000000u : 0xFF000000u));
    // Two of the canvases are moved in. Their surfaces stay right, since a moved vector keeps its
    // buffer; copying them would leave the views pointing at the old ones.
    const Canvas textures[] = {RandomTexture(64, 11), RandomTexture(32, 12, kFormatX8R8G8B8),
                               std::move(keyed), std::move(opaque)};
    const std::uint32_t targets[] = {kFormatA8R8G8B8, kFormatX8R8G8B8};
    const auto& blends = kBlendSets;
    const std::uint32_t funcs[] = {kCmpGreaterEqual, kCmpGreater, kCmpAlways, kCmpLess, kCmpNever};
    // At the first stage the current colour is the diffuse colour, so the first and third pairs
    // mean the same and must give the same pixels under different names.
    const std::uint32_t combines[][2] = {
        {kArgTexture, kArgDiffuse}, {kArgDiffuse, kArgTexture}, {kArgTexture, kArgCurrent}};
    const std::uint32_t ops[] = {kTopModulate, kTopSelectArg1, kTopSelectArg2};
    auto coord = [&rng](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(rng() % 100000) / 100000.0f;
    };
    for (int n = 0; n < 10000; ++n) {
        const std::uint32_t targetFormat = pick(targets);
        Canvas general(48, 40, targetFormat), fast(48, 40, targetFormat);
        // Raw bytes: an X8R8G8B8 target's top bytes as found, which a draw
        // sets on the pixels it writes only.
        std::mt19937 fill(n);
        // The noise depends on n alone and is the same for both targets, so a pixel that one path
        // leaves and the other writes stands out.
        for (int i = 0; i < 48 * 40; ++i) {
            const std::uint32_t c = fill();
            std::memcpy(&general.bytes[4 * i], &c, 4);
            std::memcpy(&fast.bytes[4 * i], &c, 4);
        }
        // 0 to 3 choose a texture and 4 draws without one.
        const int t = static_cast<int>(rng() % 5);
        DrawState st = Quad2D(t < 4 ? &textures[t].surface : nullptr);
        const BlendSet b = pick(blends);
        SetBlend(st, b.on, b.src, b.dst, b.op);
        if (rng() % 4 != 0)
            SetAlphaTest(st, pick(funcs), rng() % 8 == 0 ? 255 : rng() % 256);
        const auto arg = combines[rng() % 3];
        const std::uint32_t op = pick(ops);
        st.stageState[TSS_COLOROP] = st.stageState[TSS_ALPHAOP] = op;
        st.stageState[TSS_COLORARG1] = st.stageState[TSS_ALPHAARG1] = arg[0];
        st.stageState[TSS_COLORARG2] = st.stageState[TSS_ALPHAARG2] = arg[1];
        const std::uint32_t filter = rng() % 2 ? kFilterLinear : kFilterPoint;
        st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = filter;
        st.samplerState[SAMP_ADDRESSU] = rng() % 2 ? kAddressWrap : kAddressClamp;
        st.samplerState[SAMP_ADDRESSV] = rng() % 2 ? kAddressWrap : kAddressClamp;
        // The viewport may begin at 19 and be 39 wide, so it can reach column 58, past the
        // target's 48. It can also have no width or height at all. Both paths must cope with that
        // in the same way.
        if (rng() % 5 == 0)
            st.viewport = {static_cast<std::uint32_t>(rng() % 20),
                           static_cast<std::uint32_t>(rng() % 20),
                           static_cast<std::uint32_t>(rng() % 40),
                           static_cast<std::uint32_t>(rng() % 40),
                           0,
                           1};

        // A sprite quad: axis-aligned on the half-pixel grid at 1:1, scaled
        // and axis-aligned (rows sharing one run of texel positions), the
        // same cut along either diagonal with its corners in any order and
        // at any position, scaled and turned about its corner, or stretched
        // or shrunk within the texture. Diffuse alpha 0 (a faded layer) or
        // white under an alpha (a layer faded by it) now and then.
        const std::uint32_t shade = rng() % 4;
        // A third of the quads are plain white, a sixth have alpha 0, a sixth are white under a
        // random alpha, and the remaining third are random in full.
        const std::uint32_t diffuse = rng() % 3 == 0 ? 0xFFFFFFFF
                                      : shade == 0   ? rng() & 0x00FFFFFF
                                      : shade == 1   ? rng() | 0x00FFFFFF
                                                     : rng();
        std::vector<TV> v;
        const float w = coord(1, 50), h = coord(1, 44);
        // Rounding down and taking half a pixel off puts the corner on the half-pixel grid: 12.7
        // becomes 11.5, and column 12 is the first one covered.
        const float x = std::floor(coord(-10, 40)) - 0.5f, y = std::floor(coord(-10, 36)) - 0.5f;
        const float u0 = coord(-1, 1), v0 = coord(-1, 1);
        const int kind = static_cast<int>(rng() % 6);
        if (kind == 5) {
            // a and b are the two ends of u, c and d those of v, all within 0 to 1. Where b is
            // less than a the picture is mirrored.
            const float a = coord(0, 1), b = coord(0, 1), c = coord(0, 1), d = coord(0, 1);
            v = Quad(x, y, x + w, y + h, diffuse, a, c, b, d);
        } else if (kind == 4) {
            // Each side is on the half-pixel grid or off it, and the size whole or not, by
            // separate draws, so just one pair of opposite edges may be aligned.
            const float l = rng() % 2 ? x : coord(-10, 40), t = rng() % 2 ? y : coord(-10, 36);
            const float r = l + (rng() % 2 ? std::floor(w) : w),
                        b = t + (rng() % 2 ? std::floor(h) : h);
            const float u1 = u0 + coord(-2, 2), v1 = v0 + coord(-2, 2);
            const TV c[4] = {{l, t, 0, 1, diffuse, u0, v0},
                             {r, t, 0, 1, diffuse, u1, v0},
                             {l, b, 0, 1, diffuse, u0, v1},
                             {r, b, 0, 1, diffuse, u1, v1}};
            // Diagonal 0-3 or 1-2; each half keeps one of the other corners.
            // Now and then two triangles that overlap instead (each missing
            // a corner beside the other's), which are no rectangle.
            const bool main = rng() % 2 == 0;
            // d0 and d1 are the ends of the diagonal, o0 and o1 the corners beside it. For the
            // main diagonal the halves are 0, 1, 3 and 0, 3, 2; for the other one they are 1, 0, 2
            // and 1, 2, 3.
            const int d0 = main ? 0 : 1, d1 = main ? 3 : 2, o0 = main ? 1 : 0, o1 = main ? 2 : 3;
            int halves[2][3] = {{d0, o0, d1}, {d0, d1, o1}};
            if (rng() % 4 == 0) {
                // The first lacks the top left corner and the second the top right one. They
                // overlap and together leave part of the rectangle uncovered, so code that joins
                // two triangles into a rectangle must recognise this and decline.
                const int overlap[2][3] = {{1, 2, 3}, {0, 2, 3}};
                std::copy(&overlap[0][0], &overlap[0][0] + 6, &halves[0][0]);
            }
            if (rng() % 2)
                std::swap(halves[0], halves[1]);
            for (auto& half : halves) {
                // Rotating the corners keeps the winding and the swap below reverses it. Culling
                // is off, so the triangles are drawn either way, but code that expects a fixed
                // corner order would be caught.
                std::rotate(half, half + rng() % 3, half + 3);
                if (rng() % 2)
                    std::swap(half[1], half[2]);
                for (const int k : half)
                    v.push_back(c[k]);
            }
        } else if (kind == 3) {
            v = Quad(x, y, x + w, y + h, diffuse, u0, v0, u0 + coord(-2, 2), v0 + coord(-2, 2));
        } else if (kind == 0) {
            // Sizes and texture offsets are whole steps of 1/64. That is one texel a pixel in the
            // 64-wide textures and half a texel a pixel in the 32-wide one.
            const float iw = std::floor(w), ih = std::floor(h), size = 64;
            v = Quad(x, y, x + iw, y + ih, diffuse, std::floor(u0 * size) / size,
                     std::floor(v0 * size) / size, std::floor(u0 * size) / size + iw / size,
                     std::floor(v0 * size) / size + ih / size);
        } else {
            v = Quad(0, 0, w, h, diffuse, u0, v0, u0 + coord(-2, 2), v0 + coord(-2, 2));
            // The scales may be negative, which mirrors the quad, or close to 0, which leaves a
            // sliver. The turn is about the corner at (0, 0), which ends up at (x, y).
            const float a = coord(-4, 4), sx = coord(-2, 2), sy = coord(-2, 2);
            for (TV& p : v) {
                const float px = p.x * sx, py = p.y * sy;
                p.x = x + px * std::cos(a) - py * std::sin(a);
                p.y = y + px * std::sin(a) + py * std::cos(a);
            }
            if (kind == 2) {  // per-vertex colours, at times some or all at alpha 0
                // With 0 or 1 the corners keep random alphas. With a larger number f, a corner
                // keeps its alpha once in f times and is otherwise set to 0: at 5 about four
                // corners in five are clear.
                const int faded = static_cast<int>(rng() % 6);
                for (TV& p : v)
                    p.diffuse = rng() & (faded > 1 && rng() % faded != 0 ? 0x00FFFFFFu : ~0u);
            }
        }
        EnableFastPaths(false);
        const Result rg = DrawList(general, st, v);
        EnableFastPaths(true);
        // Every other quad with the four-pixel loops alone.
        const bool wide = EnableWideSpans(n % 2 == 0);
        const Result rf = DrawList(fast, st, v);
        EnableWideSpans(wide);
        // The results are compared with each other and not with kOk, so the two paths must also
        // agree on whether a draw is accepted.
        ASSERT_EQ(rg, rf);
        ASSERT_EQ(general.bytes, fast.bytes) << "quad " << n;
    }
}

// Tall axis-aligned quads drawn a rectangle of rows at a time: each row must
// still be the general loop's, where v steps by whole, fractional or
// uneven amounts, crosses 0 or leaves the texture, u or the colour change
// down the rows, or the viewport cuts the rows.
TEST(Raster, RectangleRowsMatchTheGeneralPath) {
    Canvas tex = RandomTexture(64, 21);
    // Alpha 0 below row 44 left of column 40, as around a glyph.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            WritePixel(tex.surface, x, y,
                       (tex.At(x, y) & 0xFFFFFF) | (y >= 44 && x < 40 ? 0u
                                                    : x % 13 == 7     ? 0x60000000u
                                                                      : 0xFF000000u));
    // A texel in texture units. It is a power of two, so whole multiples are exact in a float and
    // the edges fall where the cases mean them to.
    constexpr float k = 1.0f / 64;
    struct Case {
        const char* name;
        std::vector<TV> quad;
        bool linear = false;
        // The whole target, unless a case narrows it.
        Viewport viewport{0, 0, 48, 40, 0, 1};
    };
    // Corners (l, t), (r, t), (l, b), (r, b) with their own texels: u down
    // the rows where the mapping is turned.
    auto corners = [](float l, float t, float r, float b, const float(&uv)[4][2]) {
        const TV c[4] = {{l, t, 0, 1, 0xFFFFFFFF, uv[0][0], uv[0][1]},
                         {r, t, 0, 1, 0xFFFFFFFF, uv[1][0], uv[1][1]},
                         {l, b, 0, 1, 0xFFFFFFFF, uv[2][0], uv[2][1]},
                         {r, b, 0, 1, 0xFFFFFFFF, uv[3][0], uv[3][1]}};
        // The same corner order as Quad, so that the two triangles are recognised as the same kind
        // of rectangle.
        return std::vector<TV>{c[0], c[1], c[2], c[1], c[3], c[2]};
    };
    std::vector<TV> gradient =
        Quad(3.5f, -0.5f, 13.5f, 39.5f, 0xFFFFFFFF, 3 * k, k, 13 * k, 41 * k);
    // The top corners lie at -0.5 and the bottom ones at 39.5, so the sign of y tells them apart.
    for (TV& v : gradient)
        v.diffuse = v.y > 0 ? 0x40FF8000u : 0xFF2080FFu;
    // The step in v per row is the texel span over the pixel height: 40 over 40 is one, 60 over 40
    // one and a half, 12 over 36 a third. In the first case row 0 samples v at 1 + 0.5 texels, the
    // centre of texel row 1. The case of every other row starts at 0.75, so row 0 samples 0.75 +
    // 0.75 = 1.5, a centre, and row 1 samples 3.0, midway between two rows. The case off the foot
    // starts at 40 and reaches texel row 64 in target row 27.
    const Case cases[] = {
        {"a column at one texel a pixel",
         Quad(3.5f, -0.5f, 13.5f, 39.5f, 0xFFFFFFFF, 3 * k, k, 13 * k, 41 * k)},
        {"tinted", Quad(3.5f, -0.5f, 13.5f, 39.5f, 0x80FF8040, 3 * k, k, 13 * k, 41 * k)},
        {"faded by the diffuse alpha alone",
         Quad(3.5f, -0.5f, 13.5f, 39.5f, 0x40FFFFFF, 3 * k, k, 13 * k, 41 * k)},
        {"bilinear, faded by the diffuse alpha alone",
         Quad(30.5f, -0.5f, 47.5f, 39.5f, 0x60FFFFFF, 7 * k, 0.75f * k, 24 * k, 60.75f * k), true},
        {"running off the texture's foot",
         Quad(20.5f, 2.5f, 31.5f, 37.5f, 0xFFFFFFFF, 5 * k, 40 * k, 16 * k, 75 * k)},
        {"v from above the texture across 0",
         Quad(-3.5f, 0.5f, 9.5f, 38.5f, 0xFFFFFFFF, 50 * k, -9 * k, 63 * k, 29 * k)},
        // Half a fixed-point step before a texel edge: rounding away from
        // 0 lands the rows above 0 on the other side of the edge.
        {"v just off texel edges across 0",
         Quad(-3.5f, 0.5f, 9.5f, 38.5f, 0xFFFFFFFF, 50 * k, (-9 * 65536 - 32768.5f) / (64 * 65536),
              63 * k, (29 * 65536 - 32768.5f) / (64 * 65536))},
        {"v wholly below 0",
         Quad(10.5f, 0.5f, 19.5f, 30.5f, 0xFFFFFFFF, 2 * k, -40 * k, 11 * k, -10 * k)},
        {"two texels a row", Quad(0.5f, 4.5f, 12.5f, 34.5f, 0xFFFFFFFF, 0, 0, 12 * k, 60 * k)},
        {"a texel and a half a row",
         Quad(30.5f, -0.5f, 47.5f, 39.5f, 0xFFFFFFFF, 7 * k, 0, 24 * k, 60 * k)},
        {"a third of a texel a row",
         Quad(6.5f, 1.5f, 26.5f, 37.5f, 0xFFFFFFFF, k, 3 * k, 21 * k, 15 * k)},
        {"upside down", Quad(6.5f, 1.5f, 16.5f, 37.5f, 0xFFFFFFFF, k, 50 * k, 11 * k, 14 * k)},
        {"turned: u down the rows",
         corners(2.5f, 3.5f, 12.5f, 38.5f, {{0, 0}, {0, 10 * k}, {35 * k, 0}, {35 * k, 10 * k}})},
        {"a colour gradient down the rows", gradient},
        {"bilinear on texel centres",
         Quad(3.5f, -0.5f, 13.5f, 39.5f, 0xFFFFFFFF, 3 * k, k, 13 * k, 41 * k), true},
        {"bilinear, a texel and a half a row: every other row on texel centres",
         Quad(30.5f, -0.5f, 47.5f, 39.5f, 0xFFFFFFFF, 7 * k, 0.75f * k, 24 * k, 60.75f * k), true},
        {"bilinear, magnified three times",
         Quad(2.5f, 1.5f, 46.5f, 37.5f, 0xFFFFFFFF, 3.3f * k, 2.2f * k, 18 * k, 14 * k), true},
        {"bilinear, magnified and mirrored",
         Quad(2.5f, 1.5f, 46.5f, 37.5f, 0xFFFFFFFF, 18 * k, 2.2f * k, 3.3f * k, 14 * k), true},
        {"bilinear, magnified up to the texture's right edge",
         Quad(2.5f, 1.5f, 46.5f, 37.5f, 0x60FFFFFF, 49.7f * k, 2.2f * k, 63.6f * k, 14 * k), true},
        {"bilinear between texels",
         Quad(3.5f, -0.5f, 13.5f, 39.5f, 0xFFFFFFFF, 3.5f * k, 1.25f * k, 13.5f * k, 41.25f * k),
         true},
        {"cut by the viewport",
         Quad(3.5f, -0.5f, 13.5f, 39.5f, 0xFFFFFFFF, 3 * k, k, 13 * k, 41 * k), false,
         Viewport{6, 5, 20, 27, 0, 1}},
        {"one texel a pixel over the target's left edge and foot",
         Quad(-5.5f, 30.5f, 8.5f, 45.5f, 0x9020C0FF, 0, 20 * k, 14 * k, 35 * k)},
        {"one row", Quad(7.5f, 11.5f, 20.5f, 12.5f, 0xFFFFFFFF, 9 * k, 3 * k, 22 * k, 4 * k)},
        {"texels of alpha 0",
         Quad(2.5f, 2.5f, 40.5f, 22.5f, 0xC0FFFFFF, 0, 44 * k, 38 * k, 64 * k)},
        {"texels of alpha 0 beside visible ones",
         Quad(2.5f, 2.5f, 40.5f, 22.5f, 0xFFFFFFFF, 21 * k, 44 * k, 59 * k, 64 * k)},
        {"bilinear over texels of alpha 0",
         Quad(2.5f, 2.5f, 40.5f, 22.5f, 0xFFFFFFFF, 20.5f * k, 43.5f * k, 58.5f * k, 63.5f * k),
         true},
    };
    // Hides the wider struct of the same name inside this test: it adds the alpha test and leaves
    // the operation out, so SetBlend falls back to addition.
    struct BlendSet {
        bool on, test;
        std::uint32_t src, dst;
    };
    const BlendSet blends[] = {{true, true, kBlendSrcAlpha, kBlendInvSrcAlpha},
                               {false, false, kBlendSrcAlpha, kBlendZero},
                               {true, false, kBlendSrcAlpha, kBlendOne},
                               {true, true, kBlendZero, kBlendSrcColor},
                               {true, false, kBlendDestColor, kBlendZero}};
    for (const Case& c : cases)
        for (const BlendSet& b : blends)
            for (const std::uint32_t format : {kFormatX8R8G8B8, kFormatA8R8G8B8, kFormatR5G6B5})
                for (const bool wide : {true, false}) {
                    Canvas general(48, 40, format), fast(48, 40, format);
                    // Seeded anew for each combination, so a failing one starts from the same
                    // noise whichever ran before it.
                    std::mt19937 fill(7);
                    for (std::size_t i = 0; i < general.bytes.size(); ++i)
                        general.bytes[i] = fast.bytes[i] = static_cast<std::uint8_t>(fill());
                    DrawState st = Quad2D(&tex.surface);
                    SetBlend(st, b.on, b.src, b.dst);
                    if (b.test)
                        SetAlphaTest(st, kCmpGreaterEqual, 1);
                    st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] =
                        c.linear ? kFilterLinear : kFilterPoint;
                    st.viewport = c.viewport;
                    // The general loops first, as the reference, then the fast ones with the wide
                    // spans on or off. The span switch is put back after each draw.
                    EnableFastPaths(false);
                    ASSERT_EQ(DrawList(general, st, c.quad), kOk) << c.name;
                    EnableFastPaths(true);
                    const bool was = EnableWideSpans(wide);
                    ASSERT_EQ(DrawList(fast, st, c.quad), kOk) << c.name;
                    EnableWideSpans(was);
                    ASSERT_EQ(general.bytes, fast.bytes)
                        << c.name << ", blend " << b.on << b.src << b.dst << ", format " << format
                        << (wide ? ", wide" : "");
                }
}

// Turned and scaled bilinear quads, as the battle lead-in's zoom blur draws
// the map's picture: the eight-pixel loop samples across texture rows, each
// pixel with its own taps and weights, and must give the general loop's
// pixels inside the texture, across its edges under either addressing, and
// under normal and additive blending.
TEST(Raster, TurnedBilinearQuadsMatchTheGeneralPath) {
    // The texture is square and the quad 64 x 48, so at scale 1 a pixel steps one texel across but
    // one and a third down.
    const Canvas tex = RandomTexture(64, 5);
    struct Case {
        const char* name;
        float degrees, scale;
        // Used for u and v alike. A run from -0.3 to 1.4 leaves the texture on all four sides,
        // where wrapping and clamping differ.
        float u0, u1;  // the texture's run along each side
    };
    const Case cases[] = {
        {"the blur's turn, magnified", 25, 2.5f, 0, 1},
        {"a slight turn at about a texel a pixel", 3, 1.0f, 0, 1},
        {"turned back and shrunk", -40, 0.6f, 0, 1},
        {"upside down", 180, 1.7f, 0, 1},
        {"a quarter turn", 90, 3.0f, 0, 1},
        {"over the texture's edges", 12, 2.0f, -0.3f, 1.4f},
    };
    const std::uint32_t blends[][2] = {{kBlendSrcAlpha, kBlendInvSrcAlpha},
                                       {kBlendSrcAlpha, kBlendOne}};
    for (const Case& c : cases)
        for (const auto& blend : blends)
            for (const std::uint32_t address : {kAddressWrap, kAddressClamp})
                for (const std::uint32_t diffuse : {0xA0FFFFFFu, 0xFF804020u})
                    for (const std::uint32_t format : {kFormatX8R8G8B8, kFormatA8R8G8B8}) {
                        Canvas general(96, 80, format), fast(96, 80, format);
                        std::mt19937 fill(11);
                        for (std::size_t i = 0; i < general.bytes.size(); ++i)
                            general.bytes[i] = fast.bytes[i] = static_cast<std::uint8_t>(fill());
                        // 64 x 48 about its centre, turned and scaled, at the
                        // canvas's centre.
                        std::vector<TV> v = Quad(-32, -24, 32, 24, diffuse, c.u0, c.u0, c.u1, c.u1);
                        const float a = c.degrees * 3.14159265f / 180;
                        // Turned about the quad's own middle and then moved to (48, 40), the
                        // middle of the 96 x 80 canvas, less half a pixel. At a quarter turn and
                        // scale 3 the corner (-32, -24) is first (-96, -72) and lands at (119.5,
                        // -56.5), so the large cases are also cut by the canvas edges.
                        for (TV& p : v) {
                            const float px = p.x * c.scale, py = p.y * c.scale;
                            p.x = 48 + px * std::cos(a) - py * std::sin(a) - 0.5f;
                            p.y = 40 + px * std::sin(a) + py * std::cos(a) - 0.5f;
                        }
                        DrawState st = Quad2D(&tex.surface);
                        SetBlend(st, true, blend[0], blend[1]);
                        st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] =
                            kFilterLinear;
                        st.samplerState[SAMP_ADDRESSU] = st.samplerState[SAMP_ADDRESSV] = address;
                        EnableFastPaths(false);
                        ASSERT_EQ(DrawList(general, st, v), kOk) << c.name;
                        EnableFastPaths(true);
                        ASSERT_EQ(DrawList(fast, st, v), kOk) << c.name;
                        ASSERT_EQ(general.bytes, fast.bytes)
                            << c.name << ", blend " << blend[1] << ", address " << address
                            << ", diffuse " << std::hex << diffuse << ", format " << format;
                    }
}

// Pictures: every blend mode over a gradient, and turned and scaled
// Axis-aligned bilinear quads at one texel a pixel whose samples lie a few
// fixed-point steps from texel centres. Within 1/256 texel past a centre an
// axis's 8-bit weight is 0: with both weights 0 the fast paths copy the
// texels, with the horizontal one 0 they lerp two texture rows directly.
// Each must give the general loop's bilinear pixels, and the table's
// edges must lie where the filter stops being the point sample, so that a
// condition loosened past them draws something else.
TEST(Raster, BilinearNearTexelCentresMatchesTheGeneralPath) {
    constexpr int kSize = 64;
    const Canvas argb = RandomTexture(kSize, 31);
    // Raw alpha bytes, which the X8R8G8B8 texture's texels read as set.
    Canvas xrgb(kSize, kSize, kFormatX8R8G8B8);
    // The X8R8G8B8 texture gets the same raw bytes as the other one, random alpha bytes included.
    // Drawing with it shows whether a loop takes them as alpha when it should read 0xFF.
    xrgb.bytes = argb.bytes;
    // Assigning to a vector may give it new storage, so the view is pointed at the bytes again.
    xrgb.surface.bits = xrgb.bytes.data();
    const Canvas argb4 = RandomTexture(kSize, 32, kFormatA4R4G4B4);
    const Canvas* const textures[] = {&argb, &xrgb, &argb4};
    struct Case {
        const char* name;
        int tu, tv;          // the texel under the first pixel
        int du, dv;          // the first pixel's sample past its centre, in 1/65536 texel
        // Whether the bilinear picture equals the point-sampled one. It is checked in both
        // directions: a case marked false has to differ.
        bool copy;           // the point sample's pixels
        int w = 30, h = 20;  // pixels, and texels unless
        float texelsW = 0;   // the quad maps this many texels across
        float insetV = 0;    // or its foot's v is pulled in by this much
    };
    // The weight is the offset past the centre in 1/65536 texel, shifted down by 8. So 255 gives
    // weight 0 and 256 gives 1, while -1 falls into the texel before with weight 255. In the
    // drifting case 32 + 1/32 texels over 32 pixels put pixel i at 32 + 64 * i steps past its
    // centre: 32, 96, 160 and 224 still weigh 0, and the fifth pixel, at 288, weighs 1.
    const Case cases[] = {
        {"on texel centres", 5, 7, 0, 0, true},
        {"the last steps of weight 0", 5, 7, 255, 255, true},
        {"u a step of weight 1 past", 5, 7, 256, 0, false},
        {"v a step of weight 1 past", 5, 7, 0, 256, false},
        {"u a step before the centres", 5, 7, -1, 0, false},
        {"v a step before the centres", 5, 7, 0, -1, false},
        {"half a texel down: a vertical lerp", 5, 7, 0, 32768, false},
        {"a vertical lerp, u on the last step of weight 0", 5, 7, 255, 20000, false},
        {"a vertical lerp, u a step of weight 1 past", 5, 7, 256, 20000, false},
        {"a vertical lerp, u a step before", 5, 7, -1, 20000, false},
        {"a vertical lerp left of the texture", -6, 7, 100, 9000, false},
        {"a vertical lerp over the right edge", 50, 7, 100, 9000, false},
        {"a vertical lerp, the last second tap past the right edge", kSize - 30, 7, 0, 9000, false},
        {"a vertical lerp above the texture", 5, -9, 0, 9000, false},
        {"a vertical lerp over the foot", 5, 50, 0, 9000, false},
        {"a copy over the foot and the right edge", 50, 50, 0, 0, true},
        // The first pixels weigh their first taps alone, the later ones not.
        {"u drifting off the centres along the row", 5, 7, 0, 0, false, 32, 20, 32 + 1.0f / 32},
        // The screens' quads: each row lerps by its own weight, a few by 0.
        {"v pulled in by 0.001 at the foot", 5, 7, 0, 0, false, 30, 20, 0, 0.001f},
    };
    auto quad = [](const Case& c, std::uint32_t diffuse) {
        // The quad begins a pixel earlier, at 3.5 and 2.5, so the first pixel covered is (4, 3).
        // It samples half a texel after u0, which is the centre of texel tu plus the offset du.
        const float l = 4.5f, t = 3.5f;
        // The sum stays below 2 to the 24th and the divisor is a power of two, so a float holds
        // the start exactly. An offset of a single step would be lost otherwise.
        const float u0 = (c.tu * 65536.0f + static_cast<float>(c.du)) / (kSize * 65536.0f);
        const float v0 = (c.tv * 65536.0f + static_cast<float>(c.dv)) / (kSize * 65536.0f);
        const float u1 = u0 + (c.texelsW > 0 ? c.texelsW : static_cast<float>(c.w)) / kSize;
        const float v1 = v0 + static_cast<float>(c.h) / kSize - c.insetV;
        return Quad(l - 1, t - 1, l - 1 + static_cast<float>(c.w), t - 1 + static_cast<float>(c.h),
                    diffuse, u0, v0, u1, v1);
    };
    // The list as the sprite batch sends it, or the strip of the screens' quads.
    auto draw = [](const Canvas& target, const DrawState& st, const std::vector<TV>& list,
                   bool strip) {
        if (!strip)
            return DrawList(target, st, list);
        // Bottom left, top left, bottom right, top right, picked from the list's six vertices.
        const TV corners[4] = {list[2], list[0], list[4], list[1]};
        return DrawPrimitiveUP(target.surface, st, kTriangleStrip, 2, corners, sizeof(TV),
                               kFvfXyzrhwDiffuseTex1);
    };
    struct BlendSet {
        bool on, test;
        std::uint32_t src, dst;
    };
    const BlendSet blends[] = {{false, false, kBlendOne, kBlendZero},
                               {true, true, kBlendSrcAlpha, kBlendInvSrcAlpha},
                               {true, false, kBlendSrcAlpha, kBlendOne}};
    for (const Case& c : cases)
        for (const std::uint32_t address : {kAddressWrap, kAddressClamp}) {
            // Where the table's edges lie: the general loop's bilinear pixels
            // are its point-sampled ones exactly where a case says so.
            Canvas linear(48, 40), point(48, 40);
            DrawState st = Quad2D(&argb.surface);
            st.samplerState[SAMP_ADDRESSU] = st.samplerState[SAMP_ADDRESSV] = address;
            EnableFastPaths(false);
            st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = kFilterLinear;
            ASSERT_EQ(DrawList(linear, st, quad(c, 0xFFFFFFFF)), kOk);
            st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = kFilterPoint;
            ASSERT_EQ(DrawList(point, st, quad(c, 0xFFFFFFFF)), kOk);
            EnableFastPaths(true);
            // Guards the table itself. If the filter's rounding changed, a case could stop lying
            // on the edge it was made for while the comparison of fast and general still passed.
            EXPECT_EQ(linear.bytes == point.bytes, c.copy) << c.name;

            for (const Canvas* tex : textures)
                for (const std::uint32_t diffuse : {0xFFFFFFFFu, 0x80FF8040u})
                    for (const BlendSet& b : blends)
                        for (const std::uint32_t format :
                             {kFormatX8R8G8B8, kFormatA8R8G8B8, kFormatR5G6B5})
                            for (const bool strip : {false, true}) {
                                Canvas general(48, 40, format), fast(48, 40, format);
                                // Both canvases get the same noise. The general one is drawn on
                                // once, and fast stays undrawn as the starting picture for the two
                                // runs below.
                                std::mt19937 fill(5);
                                for (std::size_t i = 0; i < general.bytes.size(); ++i)
                                    general.bytes[i] = fast.bytes[i] =
                                        static_cast<std::uint8_t>(fill());
                                DrawState s = Quad2D(&tex->surface);
                                SetBlend(s, b.on, b.src, b.dst);
                                if (b.test)
                                    SetAlphaTest(s, kCmpGreaterEqual, 1);
                                s.samplerState[SAMP_MAGFILTER] = s.samplerState[SAMP_MINFILTER] =
                                    kFilterLinear;
                                s.samplerState[SAMP_ADDRESSU] = s.samplerState[SAMP_ADDRESSV] =
                                    address;
                                const std::vector<TV> v = quad(c, diffuse);
                                EnableFastPaths(false);
                                ASSERT_EQ(draw(general, s, v, strip), kOk);
                                EnableFastPaths(true);
                                // The wide loops, then the four-pixel ones alone.
                                for (const bool wide : {true, false}) {
                                    Canvas out = fast;
                                    // The copied view still points at the pixels of fast. Without
                                    // this line the draw would go there, out would keep the plain
                                    // noise, and the second run would start from a picture already
                                    // drawn on.
                                    out.surface.bits = out.bytes.data();
                                    const bool was = EnableWideSpans(wide);
                                    ASSERT_EQ(draw(out, s, v, strip), kOk);
                                    EnableWideSpans(was);
                                    ASSERT_EQ(general.bytes, out.bytes)
                                        << c.name << ", address " << address << ", texture "
                                        << tex->surface.format << ", diffuse " << std::hex
                                        << diffuse << std::dec << ", blend " << b.on << b.src
                                        << b.dst << ", target " << format
                                        << (strip ? ", strip" : ", list") << (wide ? ", wide" : "");
                                }
                            }
        }
}

// Pictures: every blend mode over a gradient, and turned and scaled
// sprites with both filters.
TEST(Raster, GreyProgramKeepsAlphaAndFeedsTestAndBlend) {
    // Grey is taken after the texture has been multiplied by the diffuse colour and before
    // blending. 0xFF8040 under 0x808080 is 128, 64, 32, and (77 * 128 + 150 * 64 + 29 * 32 + 128)
    // >> 8 = 80, which is 0x50. In the blended case red gives 0x4D; at alpha 0x80 that is 0x27,
    // and the blue destination adds 0x7F to make 0xA6. The three weights sum to 256, which keeps
    // white at 255.
    struct Case {
        const char* name;
        std::uint32_t texel, diffuse, dest;
        bool blend;
        std::uint32_t expected;
    };
    // g = (77 R + 150 G + 29 B + 128) >> 8 of what the stage yields.
    const Case cases[] = {
        {"white stays white", 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, false, 0xFFFFFFFF},
        {"pure red", 0xFFFF0000, 0xFFFFFFFF, 0xFF000000, false, 0xFF4D4D4D},
        {"pure green", 0xFF00FF00, 0xFFFFFFFF, 0xFF000000, false, 0xFF959595},
        {"pure blue", 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, false, 0xFF1D1D1D},
        {"after modulation", 0xFFFF8040, 0xFF808080, 0xFF000000, false, 0xFF505050},
        {"alpha kept unblended", 0x40FF0000, 0xFFFFFFFF, 0xFF000000, false, 0x404D4D4D},
        {"grey then blended", 0x80FF0000, 0xFFFFFFFF, 0xFF0000FF, true, 0xBF2727A6},
    };
    for (const Case& k : cases) {
        for (bool fast : {true, false}) {
            Canvas tex(1, 1, kFormatA8R8G8B8, k.texel);
            Canvas target(8, 8, kFormatA8R8G8B8, k.dest);
            DrawState st = Quad2D(&tex.surface);
            SetBlend(st, k.blend, kBlendSrcAlpha, kBlendInvSrcAlpha);
            st.grey = true;
            const bool was = EnableFastPaths(fast);
            ASSERT_EQ(DrawList(target, st, Quad(-0.5f, -0.5f, 7.5f, 7.5f, k.diffuse)), kOk);
            EnableFastPaths(was);
            EXPECT_EQ(target.At(3, 3), k.expected) << k.name << (fast ? " fast" : " general");
        }
    }
    // Without a texture the diffuse colour turns grey.
    Canvas target(4, 4);
    DrawState st = Quad2D(nullptr);
    st.grey = true;
    // Pure green gives (150 * 255 + 128) >> 8 = 149, which is 0x95, the same value as through a
    // texture.
    ASSERT_EQ(DrawList(target, st, Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF00FF00)), kOk);
    EXPECT_EQ(target.At(1, 1), 0xFF959595u);
}

// Perspective triangles in one colour (the map's ground and walls,
// untextured or tinted pictures) take shortcuts: an untextured run is a
// fill, a tinted or additively blended 32-bit texture the passed-texel
// loop. Each texture, sampling, target, blend, test and colour must give
// the general loop's pixels, on triangles cut by the viewport and the
// near plane, with texture coordinates wrapping or clamped.
TEST(Raster, PerspectiveShortcutsMatchTheGeneralPath) {
    struct XV {  // 0x142: position, diffuse, one texture coordinate
        float x, y, z;
        std::uint32_t diffuse;
        float u, v;
    };
    // w = z: a camera at the origin looking down +z.
    DrawState base;
    base.renderState[RS_LIGHTING] = 0;
    base.renderState[RS_CULLMODE] = kCullNone;
    for (auto& row : base.transform)
        std::fill(std::begin(row), std::end(row), 0.0f);
    base.transform[0][0] = base.transform[1][1] = 1;
    base.transform[2][2] = base.transform[2][3] = 1;
    // With positions as row vectors the clip position is (x, y, z - 0.5, z). The near plane is
    // where the third part is 0, at z = 0.5, so the corner at z = 0.2 below lies in front of it
    // and its triangle is cut.
    base.transform[3][2] = -0.5f;
    base.viewport = {0, 0, 48, 40, 0, 1};
    struct Shape {
        const char* name;
        std::vector<XV> v;
        Viewport viewport;
    };
    // The colours are 0 here and are filled in for each combination further down.
    const std::vector<XV> floor = {{-2, 1, 1, 0, -0.3f, -0.2f},    {2, 1, 1, 0, 1.7f, -0.2f},
                                   {-2, 1, 6, 0, -0.3f, 2.1f},     {2, 1, 1, 0, 1.7f, -0.2f},
                                   {2, 1, 6, 0, 1.7f, 2.1f},       {-2, 1, 6, 0, -0.3f, 2.1f},
                                   {-0.3f, -2, 2, 0, 0.1f, 0.9f},  {0.9f, 0.4f, 5, 0, 0.8f, 0},
                                   {-1.7f, 0.8f, 1.5f, 0, 0, 0.4f}};
    // In the last shape x / w is 1e6 / 2 = 500000. Half of the 48 pixel viewport is 24, so the
    // corner would land 12 million pixels to the right, far over the 2^20 at which a corner is
    // held.
    const Shape shapes[] = {
        {"a floor and a slanted triangle", floor, base.viewport},
        {"cut by the viewport", floor, {5, 7, 30, 21, 0, 1}},
        {"through the near plane",
         {{-1, -1, 0.2f, 0, 0, 0}, {1, -1, 3, 0, 1, 0.3f}, {0, 1, 3, 0, 0.5f, 1}},
         base.viewport},
        // x / w far beyond the guard band (2^19 / 48): cut at its side
        // plane, or the corner held at 2^20 pixels would bend its edges.
        {"through the guard band",
         {{-1, -1, 2, 0, 0, 0}, {1e6f, 0.5f, 2, 0, 1, 0.3f}, {0, 1, 3, 0, 0.5f, 1}},
         base.viewport},
    };
    Canvas tex32 = RandomTexture(32, 31);
    // 24 is not a power of two, so wrapping cannot be done here by masking bits.
    Canvas tex24 = RandomTexture(24, 32, kFormatX8R8G8B8);
    const Surface* textures[] = {nullptr, &tex32.surface, &tex24.surface};
    struct Sampling {
        std::uint32_t filter, address;
    };
    const Sampling samplings[] = {{kFilterPoint, kAddressWrap},
                                  {kFilterLinear, kAddressWrap},
                                  {kFilterLinear, kAddressClamp}};
    const auto& blends = kBlendSets;
    // Plain white, an opaque tint, a tint at half alpha, and white at alpha 0, which a blend by
    // source alpha can leave out altogether.
    const std::uint32_t colours[] = {0xFFFFFFFF, 0xFF6080A0, 0x80FF4020, 0x00FFFFFF};
    // One colour at every corner; the second corner's ignored by flat
    // shading; shaded between the corners.
    enum class Shading { OneColour, Flat, Gouraud };
    for (const Shape& shape : shapes)
        for (const Surface* texture : textures)
            for (const Sampling& sampling : samplings)
                for (const BlendSet& b : blends)
                    for (const std::uint32_t colour : colours)
                        for (const bool test : {false, true})
                            for (const Shading shading :
                                 {Shading::OneColour, Shading::Flat, Shading::Gouraud})
                                for (const std::uint32_t format :
                                     {kFormatA8R8G8B8, kFormatX8R8G8B8, kFormatR5G6B5}) {
                                    // Without a texture the filter changes nothing, so just the
                                    // point-sampled round is kept.
                                    if (!texture && sampling.filter != kFilterPoint)
                                        continue;
                                    std::vector<XV> v = shape.v;
                                    // Flat shading takes the first corner's
                                    // colour; Gouraud shades the others.
                                    const bool flat = shading == Shading::Flat;
                                    // The second corner of each triangle gets a colour of its own
                                    // unless a single colour is asked for. Under flat shading it
                                    // must have no effect.
                                    for (std::size_t i = 0; i < v.size(); ++i)
                                        v[i].diffuse = shading != Shading::OneColour && i % 3 == 1
                                                           ? 0x4000FF00u
                                                           : colour;
                                    DrawState st = Quad2D(texture);
                                    std::memcpy(st.transform, base.transform, sizeof st.transform);
                                    st.renderState[RS_LIGHTING] = 0;
                                    st.viewport = shape.viewport;
                                    st.renderState[RS_SHADEMODE] =
                                        flat ? kShadeFlat : kShadeGouraud;
                                    st.samplerState[SAMP_MAGFILTER] =
                                        st.samplerState[SAMP_MINFILTER] = sampling.filter;
                                    st.samplerState[SAMP_ADDRESSU] =
                                        st.samplerState[SAMP_ADDRESSV] = sampling.address;
                                    SetBlend(st, b.on, b.src, b.dst, b.op);
                                    // The comparison is strict, so an untextured run in the third
                                    // colour, alpha 0x80, is dropped whole while the opaque
                                    // colours pass.
                                    if (test)
                                        SetAlphaTest(st, kCmpGreater, 0x80);
                                    Canvas general(48, 40, format), fast(48, 40, format);
                                    std::mt19937 fill(5);
                                    for (std::size_t i = 0; i < general.bytes.size(); ++i)
                                        general.bytes[i] = fast.bytes[i] =
                                            static_cast<std::uint8_t>(fill());
                                    // Captures by reference, so both draws use one and the same
                                    // state and vertex list.
                                    auto draw = [&](Canvas& c) {
                                        return DrawPrimitiveUP(
                                            c.surface, st, kTriangleList,
                                            static_cast<std::uint32_t>(v.size() / 3), v.data(),
                                            sizeof(XV), kFvfXyzDiffuseTex1);
                                    };
                                    EnableFastPaths(false);
                                    ASSERT_EQ(draw(general), kOk);
                                    EnableFastPaths(true);
                                    ASSERT_EQ(draw(fast), kOk);
                                    ASSERT_EQ(general.bytes, fast.bytes)
                                        << shape.name << ", texture "
                                        << (texture ? texture->width : 0) << ", filter "
                                        << sampling.filter << ", address " << sampling.address
                                        << ", blend " << b.src << "/" << b.dst << "/" << b.op
                                        << ", colour " << std::hex << colour << std::dec
                                        << ", test " << test << ", shading "
                                        << static_cast<int>(shading) << ", format " << format;
                                }
}

// A camera at the origin looking down +z (w = z) with its near plane at
// z = near, into a w x h viewport; the view is the world.
DrawState Camera3D(const Surface* texture, std::uint32_t w, std::uint32_t h, float near) {
    DrawState st = Quad2D(texture);
    // Clears both matrices first, so that the few entries set below are the complete contents.
    for (auto* m : {&st.transform, &st.worldView})
        for (auto& row : *m)
            std::fill(std::begin(row), std::end(row), 0.0f);
    st.transform[0][0] = st.transform[1][1] = 1;
    st.transform[2][2] = st.transform[2][3] = 1;
    // Gives a screen depth of (z - near) / z. It is 0 on the near plane and nears 1 far away; with
    // near at 2 a point at z = 4 has depth 0.5.
    st.transform[3][2] = -near;
    // The identity, so a point's distance along the view is its own z.
    st.worldView[0][0] = st.worldView[1][1] = st.worldView[2][2] = st.worldView[3][3] = 1;
    st.viewport = {0, 0, w, h, 0, 1};
    st.renderState[RS_LIGHTING] = 0;
    return st;
}

void SetLinearFog(DrawState& st, float start, float end, std::uint32_t colour) {
    st.renderState[RS_FOGENABLE] = 1;
    st.renderState[RS_FOGTABLEMODE] = kFogLinear;
    st.renderState[RS_FOGCOLOR] = colour;
    // The state slots are 32-bit integers that hold the bits of a float. A plain assignment would
    // convert the number instead: 1.5 would be stored as 1.
    std::memcpy(&st.renderState[RS_FOGSTART], &start, 4);
    std::memcpy(&st.renderState[RS_FOGEND], &end, 4);
}

// How the 3D path works out its rows: pixel by pixel (its fast paths off),
// two lanes at a time, or four where the processor has them.
enum class Rows { Pixels, TwoLanes, FourLanes };
constexpr Rows kLaneRows[] = {Rows::TwoLanes, Rows::FourLanes};

const char* NameOf(Rows rows) {
    return rows == Rows::Pixels ? "pixels" : rows == Rows::TwoLanes ? "two lanes" : "four lanes";
}

// A vertex of format 0x242: position, diffuse, two texture coordinates.
struct XV {
    float x, y, z;
    std::uint32_t diffuse;
    float u0, v0, u1, v1;
};

// A list of 0x242 vertices through the 3D path, its rows as asked.
template <class V>
Result Draw3D(Rows rows, const Surface& target, const DrawState& st, const std::vector<V>& v) {
    // Both switches are set for this one draw and put back in reverse order, so the call leaves no
    // trace in the tests that follow. Turning the fast paths off is what selects the
    // pixel-by-pixel loop.
    const bool was = EnableFastPaths(rows != Rows::Pixels);
    const bool wide = detail::EnableWideRows3D(rows == Rows::FourLanes);
    // No index list is passed, so the vertices are taken in order, three to a triangle. The stride
    // is the size of V, which has to match the layout of format 0x242.
    const Result r =
        DrawPrimitive3D(target, st, kTriangleList, static_cast<std::uint32_t>(v.size() / 3),
                        nullptr, 0, 0, v.data(), sizeof(V), 0x242);
    detail::EnableWideRows3D(wide);
    EnableFastPaths(was);
    return r;
}

TEST(Raster, DepthFogAndStageRowsMatchThePixelByPixelLoop) {
    // A floor into the distance, a slanted triangle through it and one
    // across the near plane, so that the depth test keeps some pixels of
    // the later ones and drops others. w = z.
    const std::vector<XV> v = {{-2, 1, 1, 0xFF2040C0, -0.3f, -0.2f, 0, 0},
                               {2, 1, 1, 0x80FFFFFF, 1.7f, -0.2f, 2, 0},
                               {-2, 1, 6, 0xC0A06010, -0.3f, 2.1f, 0, 3},
                               {2, 1, 1, 0x80FFFFFF, 1.7f, -0.2f, 2, 0},
                               {2, 1, 6, 0x40E0E0E0, 1.7f, 2.1f, 2, 3},
                               {-2, 1, 6, 0xC0A06010, -0.3f, 2.1f, 0, 3},
                               {-0.3f, -2, 2, 0xFFFFFFFF, 0.1f, 0.9f, 0.5f, 0.2f},
                               {0.9f, 0.4f, 5, 0x10FF8000, 0.8f, 0, 1, 1},
                               {-1.7f, 0.8f, 1.5f, 0xFF00FF80, 0, 0.4f, 0.1f, 0.7f},
                               {-1, -1, 0.2f, 0xFFFFFFFF, 0, 0, 0, 0},
                               {1, -1, 3, 0xFF804020, 1, 0.3f, 1, 0},
                               {0, 1, 3, 0x80408020, 0.5f, 1, 0, 1}};
    struct Case {
        const char* name;
        // For the second stage. The two arguments serve its colour and its alpha operation alike.
        std::uint32_t colorOp1, arg1, arg2, alphaOp1;
        bool reversed0;  // stage 0 as DIFFUSE times TEXTURE
        bool fog;
        std::uint32_t depth;  // 0: none
        std::uint32_t filter, target;
        bool blend;
    };
    const Case cases[] = {
        {"one stage, D16, point", kTopDisable, 0, 0, kTopDisable, false, false, kFormatD16,
         kFilterPoint, kFormatX8R8G8B8, false},
        {"modulated second stage, fog, D16, bilinear", kTopModulate, kArgTexture, kArgCurrent,
         kTopDisable, true, true, kFormatD16, kFilterLinear, kFormatX8R8G8B8, false},
        {"current times texture, alpha too, D32", kTopModulate, kArgCurrent, kArgTexture,
         kTopModulate, false, false, kFormatD32, kFilterLinear, kFormatA8R8G8B8, true},
        {"added second stage, fog, D24S8", kTopAdd, kArgTexture, kArgCurrent, kTopDisable, false,
         true, kFormatD24S8, kFilterLinear, kFormatA8R8G8B8, true},
        {"diffuse times second texture, no depth buffer", kTopModulate, kArgTexture, kArgDiffuse,
         kTopSelectArg1, false, true, 0, kFilterPoint, kFormatR5G6B5, false},
    };
    Canvas tex0 = RandomTexture(32, 41), tex1 = RandomTexture(16, 42, kFormatX8R8G8B8);
    for (const Case& k : cases) {
        DrawState st = Camera3D(&tex0.surface, 48, 40, 0.1f);
        // A case without a depth buffer also turns the depth test off.
        st.renderState[RS_ZENABLE] = k.depth != 0;
        st.renderState[RS_ZFUNC] = kCmpLessEqual;
        st.renderState[RS_ZWRITEENABLE] = 1;
        if (k.reversed0) {
            // The same product with its factors swapped. The result must not change, but a loop
            // that recognises one order has to handle the other as well.
            st.stageState[TSS_COLORARG1] = kArgDiffuse;
            st.stageState[TSS_COLORARG2] = kArgTexture;
        }
        st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = k.filter;
        st.texture1 = &tex1.surface;
        st.stageState1[TSS_COLOROP] = k.colorOp1;
        st.stageState1[TSS_COLORARG1] = k.arg1;
        st.stageState1[TSS_COLORARG2] = k.arg2;
        st.stageState1[TSS_ALPHAOP] = k.alphaOp1;
        st.stageState1[TSS_ALPHAARG1] = k.arg1;
        st.stageState1[TSS_ALPHAARG2] = k.arg2;
        // The second stage reads the second pair of texture coordinates, u1 and v1.
        st.stageState1[TSS_TEXCOORDINDEX] = 1;
        st.samplerState1[SAMP_MAGFILTER] = st.samplerState1[SAMP_MINFILTER] = k.filter;
        if (k.fog)
            SetLinearFog(st, 1.5f, 5.0f, 0xFF3366CC);
        if (k.blend)
            SetBlend(st, true, kBlendSrcAlpha, kBlendInvSrcAlpha);
        const auto draw = [&](Rows rows, Canvas& target, std::vector<std::uint8_t>& depthBytes) {
            // The depth view is a local of this call, which is why st.depth is set anew each time.
            // The pitch of 4 bytes a pixel serves the 16-bit format too, whose rows then fill half
            // of it.
            DepthBuffer depth{k.depth, 48, 40, 48 * 4, depthBytes.data()};
            st.depth = k.depth != 0 ? &depth : nullptr;
            return Draw3D(rows, target.surface, st, v);
        };
        Canvas general(48, 40, k.target);
        // A depth buffer of noise: some pixels are hidden from the start.
        std::vector<std::uint8_t> generalDepth(48 * 40 * 4);
        std::mt19937 fill(7);
        // The top bit of each byte is set, so the stored depths lie in the farther half of the
        // range. At a near plane of 0.1 a point at z = 1 has depth 0.9, so the noise hides some
        // pixels and lets others through.
        for (std::uint8_t& b : generalDepth)
            b = static_cast<std::uint8_t>(fill() | 0x80);
        for (std::uint8_t& b : general.bytes)
            b = static_cast<std::uint8_t>(fill());
        const std::vector<std::uint8_t> before = general.bytes, depthBefore = generalDepth;
        ASSERT_EQ(draw(Rows::Pixels, general, generalDepth), kOk) << k.name;
        // Without this check two buffers that were both left alone would compare equal and the
        // case would prove nothing.
        EXPECT_NE(general.bytes, before) << k.name;
        for (const Rows rows : kLaneRows) {
            Canvas fast(48, 40, k.target);
            // Copies the bytes into the canvas's own storage, which keeps its view right; copying
            // the Canvas itself would not.
            std::copy(before.begin(), before.end(), fast.bytes.begin());
            std::vector<std::uint8_t> fastDepth = depthBefore;
            ASSERT_EQ(draw(rows, fast, fastDepth), kOk) << k.name;
            EXPECT_EQ(general.bytes, fast.bytes) << k.name << ", " << NameOf(rows);
            // Depth is compared as well as colour: a row that draws the right pixels but stores
            // another depth would go wrong in a later draw.
            EXPECT_EQ(generalDepth, fastDepth) << k.name << ", " << NameOf(rows);
        }
    }
}

// Opaque soups, the battle field's kind of draw: random triangles in front
// of a camera, some of one colour at every corner, some drawn again at the
// same depth in another colour (which LESS and LESSEQUAL tell apart), under
// the depth states, targets, textures and stages the opaque rows specialise
// and a few they do not, the rows in lanes against pixel by pixel.
TEST(Raster, OpaqueSoupsMatchThePixelByPixelLoop) {
    struct Case {
        const char* name;
        std::uint32_t depth, zFunc, target, texture0;
        int size0;
        std::uint32_t address, filter;
        bool stage1, fog;
    };
    // The first four are meant for the opaque rows. The others change one thing that takes them
    // out of it, named in brackets: the depth format or comparison, the addressing, or a texture
    // size that is not a power of two.
    const Case cases[] = {
        {"D24X8 LESSEQUAL, X8 target, bilinear, fog", kFormatD24X8, kCmpLessEqual, kFormatX8R8G8B8,
         kFormatA8R8G8B8, 64, kAddressWrap, kFilterLinear, false, true},
        {"D16 LESSEQUAL, two stages, fog", kFormatD16, kCmpLessEqual, kFormatX8R8G8B8,
         kFormatA8R8G8B8, 32, kAddressWrap, kFilterLinear, true, true},
        {"D24S8 LESS, A8 target, X8 texture, point", kFormatD24S8, kCmpLess, kFormatA8R8G8B8,
         kFormatX8R8G8B8, 16, kAddressWrap, kFilterPoint, false, false},
        {"D16 LESS, A8 target, two stages", kFormatD16, kCmpLess, kFormatA8R8G8B8, kFormatA8R8G8B8,
         32, kAddressWrap, kFilterLinear, true, false},
        {"D32 LESSEQUAL (general depth)", kFormatD32, kCmpLessEqual, kFormatX8R8G8B8,
         kFormatA8R8G8B8, 32, kAddressWrap, kFilterLinear, false, true},
        {"D24X8 GREATEREQUAL (general depth)", kFormatD24X8, kCmpGreaterEqual, kFormatX8R8G8B8,
         kFormatA8R8G8B8, 32, kAddressWrap, kFilterLinear, true, true},
        {"clamped texture (general shading)", kFormatD24X8, kCmpLessEqual, kFormatX8R8G8B8,
         kFormatA8R8G8B8, 32, kAddressClamp, kFilterLinear, false, true},
        {"texture of 24 (general shading)", kFormatD16, kCmpLessEqual, kFormatX8R8G8B8,
         kFormatA8R8G8B8, 24, kAddressWrap, kFilterLinear, false, false},
    };
    constexpr int kW = 64, kH = 48;
    for (const Case& k : cases)
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            std::mt19937 rng(seed);
            // The standard does not fix how this distribution turns bits into numbers, so the
            // soups may differ between libraries. The modes are compared on the same soup, so that
            // does no harm.
            const auto uniform = [&rng](float lo, float hi) {
                return std::uniform_real_distribution<float>(lo, hi)(rng);
            };
            std::vector<XV> v;
            for (int t = 0; t < 40; ++t) {
                const bool oneColour = t % 3 != 0;
                // Odd triangles are made opaque and even ones keep a random alpha.
                const std::uint32_t colour = rng() | (t % 2 ? 0xFF000000u : 0);
                XV tri[3];
                for (XV& c : tri) {
                    const float z = uniform(0.3f, 6);
                    // x and y are scaled by z, which the projection divides out again. Corners
                    // land between -1.5 and 1.5 where the screen spans -1 to 1, so many triangles
                    // cross its edges at every distance.
                    c = {uniform(-1.5f, 1.5f) * z,
                         uniform(-1.5f, 1.5f) * z,
                         z,
                         oneColour ? colour : static_cast<std::uint32_t>(rng()),
                         uniform(-2, 3),
                         uniform(-2, 3),
                         uniform(-1, 2),
                         uniform(-1, 2)};
                }
                // The near plane is at 0.25, and the new z is at most 0.2 and may be negative.
                if (t % 7 == 3)  // a corner behind the near plane: the cuts' fan
                    tri[0].z = uniform(-1, 0.2f);
                v.insert(v.end(), tri, tri + 3);
                // The depths are equal, so LESS must keep the first colour and LESSEQUAL must take
                // the second. The XOR inverts the colour and keeps alpha.
                if (t % 5 == 0) {  // the same triangle again, another colour
                    for (XV& c : tri)
                        c.diffuse ^= 0x00FFFFFF;
                    v.insert(v.end(), tri, tri + 3);
                }
            }
            Canvas tex0(k.size0, k.size0, k.texture0), tex1 = RandomTexture(16, seed + 9);
            for (int y = 0; y < k.size0; ++y)
                for (int x = 0; x < k.size0; ++x)
                    WritePixel(tex0.surface, x, y, rng());
            DrawState st = Camera3D(&tex0.surface, kW, kH, 0.25f);
            st.renderState[RS_CULLMODE] = kCullNone;
            st.renderState[RS_ZENABLE] = 1;
            st.renderState[RS_ZFUNC] = k.zFunc;
            st.renderState[RS_ZWRITEENABLE] = 1;
            st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = k.filter;
            st.samplerState[SAMP_ADDRESSU] = st.samplerState[SAMP_ADDRESSV] = k.address;
            st.stageState[TSS_COLORARG2] = kArgDiffuse;
            st.stageState[TSS_ALPHAOP] = kTopDisable;
            if (k.stage1) {
                st.texture1 = &tex1.surface;
                st.stageState1[TSS_COLOROP] = kTopModulate;
                st.stageState1[TSS_COLORARG1] = kArgTexture;
                st.stageState1[TSS_COLORARG2] = kArgCurrent;
                st.stageState1[TSS_ALPHAOP] = kTopDisable;
                st.stageState1[TSS_TEXCOORDINDEX] = 1;
                st.samplerState1[SAMP_MAGFILTER] = st.samplerState1[SAMP_MINFILTER] = k.filter;
            }
            if (k.fog)
                SetLinearFog(st, 1, 5.5f, 0xFFB8D0E8);
            // Unlike the test before, the pitch is tight, two bytes a pixel for D16, so a loop
            // that wrote past the end of a row would damage the next.
            const int depthBytes = k.depth == kFormatD16 ? 2 : 4;
            const auto draw = [&](Rows rows, Canvas& target, std::vector<std::uint8_t>& bytes) {
                DepthBuffer depth{k.depth, kW, kH, kW * depthBytes, bytes.data()};
                st.depth = &depth;
                return Draw3D(rows, target.surface, st, v);
            };
            Canvas general(kW, kH, k.target);
            // The first quarter of the bytes is the top 12 of the 48 rows. The rest is the far
            // value, or 0 for GREATEREQUAL: against the far value that test would refuse nearly
            // every pixel and leave little to compare.
            std::vector<std::uint8_t> generalDepth(kW * kH * depthBytes);
            // Cleared to the far plane but for a band of noise, stencil bits included.
            for (std::size_t i = 0; i < generalDepth.size(); ++i)
                generalDepth[i] = i < generalDepth.size() / 4   ? static_cast<std::uint8_t>(rng())
                                  : k.zFunc == kCmpGreaterEqual ? 0
                                                                : 0xFF;
            for (std::uint8_t& b : general.bytes)
                b = static_cast<std::uint8_t>(rng());
            // Kept so that each mode starts from the same colours and depths as the reference did.
            const std::vector<std::uint8_t> before = general.bytes, depthBefore = generalDepth;
            ASSERT_EQ(draw(Rows::Pixels, general, generalDepth), kOk) << k.name;
            ASSERT_NE(general.bytes, before) << k.name;
            for (const Rows rows : kLaneRows) {
                Canvas fast(kW, kH, k.target);
                std::copy(before.begin(), before.end(), fast.bytes.begin());
                std::vector<std::uint8_t> fastDepth = depthBefore;
                ASSERT_EQ(draw(rows, fast, fastDepth), kOk) << k.name;
                ASSERT_EQ(general.bytes, fast.bytes)
                    << k.name << ", seed " << seed << ", " << NameOf(rows);
                ASSERT_EQ(generalDepth, fastDepth)
                    << k.name << ", seed " << seed << ", " << NameOf(rows);
            }
        }
}

// Depths and fog weights that land on halves, where the rows' products by
// a reciprocal may round otherwise than the quotients: walls facing the
// camera at depth 4 with the near plane at 2 (a screen depth of exactly
// one half, 32767.5 in D16 and 8388607.5 in D24), under a fog 510 long
// ending an odd distance behind them (a weight of a whole number and a
// half), each wall with its own fog, corners anywhere on the screen.
TEST(Raster, DepthsAndFogOnHalvesMatchThePixelByPixelLoop) {
    struct Case {
        const char* name;
        std::uint32_t depth;
        bool blend;  // the general shading instead of the opaque rows
    };
    const Case cases[] = {{"D16, opaque", kFormatD16, false},
                          {"D24X8, opaque", kFormatD24X8, false},
                          {"D16, blended", kFormatD16, true}};
    constexpr int kW = 64, kH = 48;
    Canvas tex = RandomTexture(32, 5);
    for (const Case& k : cases) {
        // With the near plane at 2, z = 4 gives a depth of (4 - 2) / 4, exactly one half.
        DrawState st = Camera3D(&tex.surface, kW, kH, 2);
        st.renderState[RS_CULLMODE] = kCullNone;
        st.renderState[RS_ZENABLE] = 1;
        // The walls all lie at one depth, so equal depths have to pass or just the first wall on a
        // pixel would be seen.
        st.renderState[RS_ZFUNC] = kCmpLessEqual;
        st.renderState[RS_ZWRITEENABLE] = 1;
        st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] = kFilterLinear;
        st.stageState[TSS_COLORARG2] = kArgDiffuse;
        st.stageState[TSS_ALPHAOP] = kTopDisable;
        if (k.blend)
            SetBlend(st, true, kBlendSrcAlpha, kBlendInvSrcAlpha);
        const int depthBytes = k.depth == kFormatD16 ? 2 : 4;
        const auto draw = [&](Rows rows, Canvas& target, std::vector<std::uint8_t>& bytes) {
            DepthBuffer depth{k.depth, kW, kH, kW * depthBytes, bytes.data()};
            st.depth = &depth;
            // Seeded inside the draw, so each mode builds the same walls in the same order.
            std::mt19937 rng(3);
            const auto uniform = [&rng](float lo, float hi) {
                return std::uniform_real_distribution<float>(lo, hi)(rng);
            };
            for (int wall = 0; wall < 255; ++wall) {
                std::vector<XV> v;
                for (int c = 0; c < 3; ++c)
                    v.push_back({uniform(-4, 4), uniform(-4, 4), 4,
                                 static_cast<std::uint32_t>(0xFFC0E0A0 ^ (rng() & 0x3F3F3F)),
                                 uniform(-1, 2), uniform(-1, 2), 0, 0});
                // The fog's weight out of 255 at depth 4 is 255 * (end - 4) / 510, which is (1 + 2
                // * wall) / 2. Wall 0 has 0.5, wall 1 has 1.5 and wall 254 has 254.5, so the 255
                // walls go through each half a byte can round from.
                const float end = 5.0f + 2.0f * static_cast<float>(wall);
                SetLinearFog(st, end - 510, end, 0xFF204060);
                // A refused wall ends the draw and its result is handed up, so the check outside
                // reports it.
                if (const Result r = Draw3D(rows, target.surface, st, v); r != kOk)
                    return r;
            }
            return kOk;
        };
        Canvas general(kW, kH, kFormatX8R8G8B8);
        std::vector<std::uint8_t> generalDepth(kW * kH * depthBytes, 0xFF);
        ASSERT_EQ(draw(Rows::Pixels, general, generalDepth), kOk) << k.name;
        for (const Rows rows : kLaneRows) {
            Canvas fast(kW, kH, kFormatX8R8G8B8);
            // Filled with the far value, as the reference buffer was, so the first wall on a pixel
            // passes the depth test.
            std::vector<std::uint8_t> fastDepth(generalDepth.size(), 0xFF);
            ASSERT_EQ(draw(rows, fast, fastDepth), kOk) << k.name;
            EXPECT_EQ(general.bytes, fast.bytes) << k.name << ", " << NameOf(rows);
            EXPECT_EQ(generalDepth, fastDepth) << k.name << ", " << NameOf(rows);
        }
    }
}

TEST(Raster, GoldenScenes) {
    Canvas sprite(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            // A soft disc: alpha is 255 in the middle and falls with the squared distance, to 155
            // ten texels out, and is 0 from radius 14 on. The largest squared distance let in is
            // below 196, so the subtraction stays positive.
            const std::uint32_t a = dx * dx + dy * dy < 196 ? 255 - (dx * dx + dy * dy) : 0;
            WritePixel(sprite.surface, x, y,
                       (a << 24) | ((x * 8) << 16) | ((y * 8) << 8) | ((x ^ y) & 1 ? 0xFF : 0x40));
        }
    {
        // Six cells of 40 columns, one for each mode. The background's red grows with x up to 239
        // and its green with y up to 235, so neither leaves its byte.
        Canvas target(6 * 40, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 240; ++x)
                WritePixel(target.surface, x, y,
                           0xFF000000u | (static_cast<std::uint32_t>(x) << 16) |
                               (static_cast<std::uint32_t>(y * 5) << 8) | 0x80);
        struct Mode {
            bool blend;
            std::uint32_t src, dst, op, ref, diffuse;
        };
        // The fifth mode does not blend but cuts at alpha 200. That keeps squared distances up to
        // 55, a hard-edged disc of a little over 7 texels instead of the soft one of 14.
        const Mode modes[] = {
            {true, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, 1, 0xC0FFFFFF},
            {true, kBlendSrcAlpha, kBlendOne, kBlendOpAdd, 1, 0xC0FFFFFF},
            {true, kBlendSrcAlpha, kBlendOne, kBlendOpRevSubtract, 1, 0xC0FFFFFF},
            {true, kBlendDestColor, kBlendZero, kBlendOpAdd, 1, 0xFF9FBFDF},
            {false, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, 200, 0xFFFFFFFF},
            {true, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, 1, 0x80FFFFFF}};
        for (int m = 0; m < 6; ++m) {
            DrawState st = Quad2D(&sprite.surface);
            SetBlend(st, modes[m].blend, modes[m].src, modes[m].dst, modes[m].op);
            SetAlphaTest(st, kCmpGreaterEqual, modes[m].ref);
            // Cell m's sprite fills columns m * 40 + 4 to m * 40 + 35, which leaves four columns
            // of background on either side.
            const float x = m * 40 + 3.5f;
            ASSERT_EQ(DrawList(target, st, Quad(x, 7.5f, x + 32, 39.5f, modes[m].diffuse)), kOk);
        }
        EXPECT_TRUE(fixtures::MatchesGolden("raster-blend-modes", target.Picture()));
    }
    {
        Canvas target(160, 80, kFormatX8R8G8B8, 0xFF203040);
        for (int f = 0; f < 2; ++f) {
            DrawState st = Quad2D(&sprite.surface);
            SetBlend(st, true, kBlendSrcAlpha, kBlendInvSrcAlpha);
            st.samplerState[SAMP_MAGFILTER] = st.samplerState[SAMP_MINFILTER] =
                f ? kFilterLinear : kFilterPoint;
            // The two copies are centred at 40 and 120, each in its own half of the picture, first
            // with point sampling and then bilinear.
            const float cx = 40.0f + f * 80, cy = 40.0f, a = 0.6f, s = 1.7f;
            std::vector<TV> v = Quad(-16, -16, 16, 16, 0xFFFFFFFF);
            for (TV& p : v) {
                // Scaled to about 54 x 44 pixels before the turn. Half its diagonal is under 35,
                // so the turned sprite stays inside its 80 x 80 half.
                const float px = p.x * s, py = p.y * s * 0.8f;
                p.x = cx + px * std::cos(a) - py * std::sin(a) - 0.5f;
                p.y = cy + px * std::sin(a) + py * std::cos(a) - 0.5f;
            }
            ASSERT_EQ(DrawList(target, st, v), kOk);
        }
        EXPECT_TRUE(fixtures::MatchesGolden("raster-turned-sprites", target.Picture()));
    }
    {
        // A panel drawn as it is and through the grey program, normally
        // blended over a coloured background.
        Canvas target(88, 48, kFormatX8R8G8B8, 0xFF3060A0);
        for (int g = 0; g < 2; ++g) {
            DrawState st = Quad2D(&sprite.surface);
            SetBlend(st, true, kBlendSrcAlpha, kBlendInvSrcAlpha);
            SetAlphaTest(st, kCmpGreater, 0);
            // The second copy differs from the first in this setting alone, and its columns start
            // 40 further right.
            st.grey = g == 1;
            const float x = 7.5f + g * 40;
            ASSERT_EQ(DrawList(target, st, Quad(x, 7.5f, x + 32, 39.5f)), kOk);
        }
        EXPECT_TRUE(fixtures::MatchesGolden("raster-grey-panel", target.Picture()));
    }
}

}  // namespace

}  // namespace talvenia::raster
