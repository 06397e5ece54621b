/*
 * Tests pictures larger than a texture row allows, which are stored as pieces packed into one
 * 1024x1024 texture and put together again while drawing. The layout tables are checked first,
 * then the vertices built from them, and finally the pixels that the draw functions leave on the
 * screen. For the pixel tests, the textures encode in each texel which picture position it belongs
 * to, so a piece that is misplaced or read from the wrong spot shows up as a wrong colour.
 */
#include "engine/draw2d/WidePicture.h"

#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace draw2d;

// Texels of a pair texture: picture A's pieces red, picture B's blue, with
// x and y of the picture pixel in the other channels; gaps grey.
class WidePictureTest : public fixtures::DeviceFixture {
protected:
    // A texel inside a piece is turned back into a picture position by taking off the piece's
    // corner in the texture and adding its corner in the picture. Coordinates are cut to their low
    // byte, so column 300 is stored as 44. The grey of the gaps has red 80, which neither picture
    // uses, so sampling outside a piece is noticed.
    gpu::TexturePtr PairTexture() {
        return MakeTexture(1024, [](int tx, int ty) -> std::uint32_t {
            for (int pic = 0; pic < 2; ++pic)
                for (int k = 0; k < 4; ++k) {
                    const SStripSource& s = (pic ? kPairSourceB : kPairSourceA)[k];
                    const int sx = static_cast<int>(s.x), sy = static_cast<int>(s.y);
                    if (tx >= sx && tx < sx + s.width && ty >= sy && ty < sy + s.height) {
                        const int px = kScreenPieces[k].x + tx - sx;
                        const int py = kScreenPieces[k].y + ty - sy;
                        return 0xFF000000u | (pic ? 0x10u : 0xF0u) << 16 |
                               static_cast<std::uint32_t>(px & 0xFF) << 8 |
                               static_cast<std::uint32_t>(py & 0xFF);
                    }
                }
            return 0xFF808080u;
        });
    }
    // The colour a pair pixel should show.
    static std::uint32_t Expected(int pic, int px, int py) {
        // This must use the same formula as PairTexture. It leaves the top byte out because
        // callers mask it off the screen pixel too.
        return (pic ? 0x10u : 0xF0u) << 16 | static_cast<std::uint32_t>(px & 0xFF) << 8 |
               static_cast<std::uint32_t>(py & 0xFF);
    }
    // Samples every seventh pixel, 115 columns by 86 rows, to keep the test quick. The ASSERT
    // leaves only this helper, so a caller's loop goes on with its next case.
    void ExpectPicture(int pic) {
        for (int y = 0; y < 600; y += 7)
            for (int x = 0; x < 800; x += 7)
                ASSERT_EQ(Screen(x, y) & 0xFFFFFF, Expected(pic, x, y))
                    << "picture " << pic << " at " << x << "," << y;
    }
};

TEST_F(WidePictureTest, LayoutTables) {
    // The pieces tile the 800x600 picture exactly once.
    int covered[600][800] = {};
    // Counting hits per pixel finds both mistakes: 0 is a gap between pieces and 2 is an overlap,
    // which would be blended twice in a translucent picture.
    for (const SWidePiece& p : kScreenPieces)
        for (int y = p.y; y < p.y + p.height; ++y)
            for (int x = p.x; x < p.x + p.width; ++x)
                ++covered[y][x];
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ(covered[y][x], 1) << x << "," << y;
    for (int q = 0; q < 8; ++q) {
        // Each quad owns four vertices in strip order and is drawn as two triangles, so quad 1 has
        // the indexes 4, 5, 6, 7, 6, 5. Eight quads are two pictures of four pieces.
        const std::uint16_t b = static_cast<std::uint16_t>(4 * q);
        const std::uint16_t expected[6] = {b,
                                           static_cast<std::uint16_t>(b + 1),
                                           static_cast<std::uint16_t>(b + 2),
                                           static_cast<std::uint16_t>(b + 3),
                                           static_cast<std::uint16_t>(b + 2),
                                           static_cast<std::uint16_t>(b + 1)};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(kPairIndices[q * 6 + k], expected[k]) << q;
    }
    CTransformVertex v[32];
    BuildPairVertices(v, 10, 20, true, 1024, 0x80FFFFFF);
    // Picture B's 400x420 piece (quad 5): top-left corner at (810+400, 20) less half a pixel.
    EXPECT_FLOAT_EQ(v[5 * 4 + 1].x, 1209.5f);
    EXPECT_FLOAT_EQ(v[5 * 4 + 1].y, 19.5f);
    EXPECT_FLOAT_EQ(v[5 * 4 + 1].tu, 403 / 1024.0f);
    EXPECT_FLOAT_EQ(v[5 * 4 + 1].tv, 603 / 1024.0f);
    // Vertex 31 is the last one of the pair, so the colour has been written right through to the
    // end of the array.
    EXPECT_EQ(v[31].diffuse, 0x80FFFFFFu);
    // In a tall pair the second picture lies 600 below the first: 20 + 600 - 0.5 = 619.5. Quad 4
    // is its first piece.
    BuildPairVertices(v, 10, 20, false, 1024, 0);
    EXPECT_FLOAT_EQ(v[4 * 4 + 1].y, 619.5f);
}

TEST_F(WidePictureTest, ScreenQuadsOfOnePicture) {
    // The odd rhw is a marker: the vertices do not start at 1, so the final check shows that the
    // two setters write it themselves.
    CTransformVertex q[16];
    for (CTransformVertex& v : q)
        v.rhw = 0.25f;
    // Picture B of a horizontal pair drawn with A at x -1600 lies at -800.
    SetScreenQuadsPosition(q, -800, 0);
    SetScreenQuadsSource(q, 1024, kPairSourceB);
    struct Corner {
        int vertex;
        // A vertex number is four times the piece plus the corner, with 0 bottom-left, 1 top-left
        // and 3 top-right. Vertex 15 is therefore piece 3's top-right corner: x is -800 + 800 -
        // 0.5 = -0.5, and y is 419.5 because that piece starts at row 420.
        float x, y, u, v;
    } corners[] = {
        {0, -800.5f, 599.5f, 403 / 1024.0f, 601 / 1024.0f},  // piece 0 bottom-left
        {1, -800.5f, -0.5f, 403 / 1024.0f, 1 / 1024.0f},     // piece 0 top-left
        {3, -400.5f, -0.5f, 803 / 1024.0f, 1 / 1024.0f},     // piece 0 top-right
        {8, -400.5f, 599.5f, 805 / 1024.0f, 545 / 1024.0f},  // piece 2 bottom-left
        {15, -0.5f, 419.5f, 1005 / 1024.0f, 547 / 1024.0f},  // piece 3 top-right
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.vertex);
        EXPECT_FLOAT_EQ(q[c.vertex].x, c.x);
        EXPECT_FLOAT_EQ(q[c.vertex].y, c.y);
        EXPECT_FLOAT_EQ(q[c.vertex].tu, c.u);
        EXPECT_FLOAT_EQ(q[c.vertex].tv, c.v);
    }
    for (const CTransformVertex& v : q)
        EXPECT_EQ(v.rhw, 1.0f);
    // The pair drawn at x -800 puts picture B's left piece at the screen's edge.
    CTransformVertex pair[32];
    BuildPairVertices(pair, -800, 0, true, 1024, 0xFFFFFFFF);
    // Picture B's vertices start at 4 * 4 = 16, and its left edge is -800 + 800 - 0.5 = -0.5.
    EXPECT_FLOAT_EQ(pair[16 + 1].x, -0.5f);
    EXPECT_FLOAT_EQ(pair[16 + 1].tu, 403 / 1024.0f);
}

TEST_F(WidePictureTest, PairsShowEitherPicture) {
    const auto tex = PairTexture();
    struct Case {
        const char* name;
        HRESULT(*draw)
        (gpu::Device*, const gpu::Rect*, std::int32_t, std::int32_t, const gpu::TexturePtr&,
         const gpu::Rect*, std::uint32_t, float, float, float, float, float, std::uint32_t,
         std::uint16_t, std::uint32_t);
        std::int32_t x, y;
        float scale, angle;
        int picture;
    };
    // Moving a wide pair by -800, or a tall one by -600, brings picture B exactly onto the screen.
    // The last case passes a scale of 2 and an angle of 0.7 and still expects the plain picture.
    const Case cases[] = {
        {"wide pair at 0", DrawWidePairOnDevice, 0, 0, 1, 0, 0},
        {"wide pair at -800", DrawWidePairOnDevice, -800, 0, 1, 0, 1},
        {"tall pair at 0, -600", DrawTallPairOnDevice, 0, -600, 1, 0, 1},
        {"scale and angle only test for zero", DrawTallPairOnDevice, 0, 0, 2, 0.7f, 0},
    };
    for (const Case& c : cases) {
        // The screen is blanked for each case, so pixels left by the one before cannot satisfy the
        // check.
        FillScreen([](int, int) { return 0; });
        ASSERT_EQ(c.draw(device_.get(), nullptr, c.x, c.y, tex, nullptr, 1024, 0, 0, c.scale,
                         c.scale, c.angle, 0xFFFFFF, 255, 0),
                  S_OK)
            << c.name;
        ExpectPicture(c.picture);
    }
    // A zero scale in just one direction is enough for nothing to be drawn, which is reported as
    // S_FALSE and not as an error.
    EXPECT_EQ(DrawWidePairOnDevice(device_.get(), nullptr, 0, 0, tex, nullptr, 1024, 0, 0, 0, 1, 0,
                                   0xFFFFFF, 255, 0),
              S_FALSE);
}

TEST_F(WidePictureTest, BlendIndexesOfTheWidePictures) {
    fixtures::ReportCapture capture;
    const auto tex = MakeTexture(1024, [](int, int) { return 0xFF204080; });
    // Two kinds of refusal are kept apart: blend index 4 gives E_NOTIMPL for the panorama, while
    // index 7 and a null texture give E_INVALIDARG. Both codes must reach the report as well as
    // the caller.
    EXPECT_EQ(DrawPanoramaOnDevice(device_.get(), nullptr, 0, 0, tex, nullptr, 1024, 0, 0, 1, 1, 0,
                                   0, 255, 4),
              E_NOTIMPL);
    EXPECT_EQ(DrawTallPairOnDevice(device_.get(), nullptr, 0, 0, tex, nullptr, 1024, 0, 0, 1, 1, 0,
                                   0, 255, 7),
              E_INVALIDARG);
    EXPECT_EQ(DrawWidePairOnDevice(device_.get(), nullptr, 0, 0, nullptr, nullptr, 1024, 0, 0, 1, 1,
                                   0, 0, 255, 0),
              E_INVALIDARG);
    EXPECT_TRUE(capture.Contains("hr=0x80004001"));
    EXPECT_TRUE(capture.Contains("hr=0x80070057"));
    // Negative inverts whatever the colour argument.
    FillScreen([](int, int) { return 0; });
    ASSERT_EQ(DrawWidePairOnDevice(device_.get(), nullptr, 0, 0, tex, nullptr, 1024, 0, 0, 1, 1, 0,
                                   0x123456, 255, 5),
              S_OK);
    // Each channel is taken from FF: 20 becomes DF, 40 becomes BF and 80 becomes 7F. The colour
    // argument 0x123456 leaves no trace.
    EXPECT_EQ(Screen(100, 100) & 0xFFFFFF, 0xDFBF7Fu);
}

TEST_F(WidePictureTest, PanoramaShowsItsRightColumns) {
    // Texel column c of a piece holds the panorama column it shows.
    const auto tex = MakeTexture(1024, [](int tx, int ty) -> std::uint32_t {
        for (int k = 0; k < 3; ++k) {
            const SStripSource& s = kPanoramaSource[k];
            const int sx = static_cast<int>(s.x), sy = static_cast<int>(s.y);
            if (tx >= sx && tx < sx + s.width && ty >= sy && ty < sy + s.height) {
                // The column number is stored as one integer across the colour channels, so
                // columns above 255 stay distinct: 640 is 0x280, green 02 and blue 80. White marks
                // texels outside the pieces and cannot be mistaken for a column.
                const int col = kPanoramaPieces[k].x + tx - sx;
                return 0xFF000000u | static_cast<std::uint32_t>(col);
            }
        }
        return 0xFFFFFFFFu;
    });
    FillScreen([](int, int) { return 0; });
    // Drawn at -640, screen column x shows panorama column x + 640. The samples run from column
    // 640 to 1433.
    ASSERT_EQ(DrawPanoramaOnDevice(device_.get(), nullptr, -640, 0, tex, nullptr, 1024, 0, 0, 1, 1,
                                   0, 0xFFFFFF, 255, 0),
              S_OK);
    for (int y = 0; y < 600; y += 13)
        for (int x = 0; x < 800; x += 13)
            ASSERT_EQ(Screen(x, y) & 0xFFFFFF, static_cast<std::uint32_t>(x + 640))
                << x << "," << y;
}

// Half of each picture of a wide pair, blended over a checkerboard.
TEST_F(WidePictureTest, GoldenWidePair) {
    const auto tex = PairTexture();
    // Black and white squares of 50 pixels lie under both pictures, so the blend with alpha 200 is
    // seen over the darkest and the lightest background.
    FillScreen([](int x, int y) { return ((x / 50 + y / 50) & 1) ? 0xFFFFFFFFu : 0xFF000000u; });
    // At -400 the left half of the screen shows picture A's columns 400 to 799 and the right half
    // picture B's columns 0 to 399, with the seam between them in the middle.
    ASSERT_EQ(DrawWidePairOnDevice(device_.get(), nullptr, -400, 0, tex, nullptr, 1024, 0, 0, 1, 1,
                                   0, 0xFFFFFF, 200, 0),
              S_OK);
    EXPECT_TRUE(fixtures::MatchesGolden("draw2d-wide-pair", Capture()));
}

}  // namespace

}  // namespace talvenia::engine
