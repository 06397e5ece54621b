/*
 * Draws textured quads through objects and free functions and checks which pixels changed and in
 * what colour. A typical test makes a texture, sets up a quad, renders it and compares Drawn(),
 * the box around the changed pixels, with a box worked out by hand; the clip arithmetic is tested
 * on plain rectangles without a device. The last test puts blend modes, a turned quad and the free
 * functions into one picture that is compared with a stored one.
 */
#include "engine/draw2d/KelTLObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KelDrawFixture.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "fixtures/GoldenImage.h"
#include "lib/input/Input.h"

namespace talvenia::engine {

namespace {

// The starting values are inside out, so the first pixel found replaces all four sides, and a box
// still equal to SBox{} means that nothing was drawn.
struct SBox {
    int left = 10000, top = 10000, right = -1, bottom = -1;  // inclusive
    bool operator==(const SBox&) const = default;
};
std::ostream& operator<<(std::ostream& o, const SBox& b) {
    return o << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

class KelTLObjectTest : public KelDrawFixture {
protected:
    void TearDown() override {
        // Tests get their textures from MakeTexture, which records them, and never delete them;
        // they go here, before the base fixture's TearDown.
        for (CVTexture* t : textures_)
            g_Graphics.DeleteTexture(t);
        KelDrawFixture::TearDown();
    }
    CVTexture* MakeTexture(std::uint32_t side, std::uint32_t (*texel)(int, int)) {
        CVTexture* t = nullptr;
        EXPECT_EQ(g_Graphics.CreateTexture(&t, side, 1, gpu::fmt::A8R8G8B8, false, "test"), S_OK);
        gpu::Surface& s = t->GetD3DTexture()->LevelSurface(0);
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x) {
                const std::uint32_t v = texel(static_cast<int>(x), static_cast<int>(y));
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
        textures_.push_back(t);
        return t;
    }
    CVTexture* White(std::uint32_t side) {
        return MakeTexture(side, [](int, int) { return 0xFFFFFFFFu; });
    }
    // The box of every pixel that is no longer the background.
    SBox Drawn() const {
        SBox b;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (Pixel(x, y) != kBack) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    std::vector<CVTexture*> textures_;
};

// The destination gives only its left and top; KelClipRect sets its right and bottom from the
// source's size, cuts it to the clip and moves the source by the same amounts. Cut left and top: a
// 10x10 source at (-3, -4) loses 3 columns and 4 rows, so the source starts at (3, 4) and the
// destination is 7x6.
TEST(KelClipRect, PlacesClipsAndMovesTheSource) {
    struct Case {
        const char* name;
        SKelRect source, destination, clip;
        bool left;
        SKelRect source2, destination2;
    };
    const Case cases[] = {
        {"inside",
         {0, 0, 10, 10},
         {5, 5, 0, 0},
         {0, 0, 800, 600},
         true,
         {0, 0, 10, 10},
         {5, 5, 15, 15}},
        {"cut left and top",
         {0, 0, 10, 10},
         {-3, -4, 0, 0},
         {0, 0, 800, 600},
         true,
         {3, 4, 10, 10},
         {0, 0, 7, 6}},
        {"cut right and bottom",
         {2, 2, 12, 12},
         {795, 598, 0, 0},
         {0, 0, 800, 600},
         true,
         {2, 2, 7, 4},
         {795, 598, 800, 600}},
        {"outside", {0, 0, 10, 10}, {900, 0, 0, 0}, {0, 0, 800, 600}, false, {}, {}},
        {"empty source", {4, 4, 4, 9}, {0, 0, 0, 0}, {0, 0, 800, 600}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SKelRect s = c.source, d = c.destination;
        EXPECT_EQ(KelClipRect(&s, &d, &c.clip), c.left) << c.name;
        if (!c.left)
            continue;
        EXPECT_EQ(std::memcmp(&s, &c.source2, sizeof s), 0) << c.name;
        EXPECT_EQ(std::memcmp(&d, &c.destination2, sizeof d), 0) << c.name;
    }
    // Destination and clip may be one record: the clip is read first.
    SKelRectF s{0, 0, 300, 40}, d{0, 0, 256, 256};
    // The 300x40 source is cut to 256 wide and keeps its height of 40. Had the destination been
    // written first, the clip would have become 300 wide and cut nothing.
    EXPECT_TRUE(KelClipRectF(&s, &d, &d));
    EXPECT_EQ(s.right, 256.0f);
    EXPECT_EQ(s.bottom, 40.0f);
}

TEST_F(KelTLObjectTest, AnOversizedSourceIsShortenedToTheTexture) {
    CKelTLSquareRender q;
    q.SetTexture(White(64));
    q.SetSourceRect(0, 0, 100, 40);
    q.SetPos(100, 100);
    q.SetPivotAtPosition(false);
    EXPECT_EQ(q.Render(device_), S_OK);
    // Render writes the shortened source back into the object: 100 becomes 64, so the quad covers
    // columns 100 to 163, while the 40 rows fit and stay.
    const SKelRect r = q.GetSourceRect();
    EXPECT_EQ(r.right, 64);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(Drawn(), (SBox{100, 100, 163, 139}));
}

TEST_F(KelTLObjectTest, EmptyOrHiddenQuadsDrawNothing) {
    CKelTLSquareRender empty;
    empty.SetTexture(White(32));
    empty.SetSourceRect(10, 10, 10, 20);
    EXPECT_EQ(empty.Render(device_), S_OK);
    EXPECT_EQ(empty.RenderPlainAt(device_, 5, 5), S_OK);
    CKelTLSquareRender hidden;
    hidden.SetTexture(White(32));
    hidden.SetVisible(false);
    EXPECT_EQ(hidden.Render(device_), S_OK);
    EXPECT_EQ(Drawn(), SBox{});
}

TEST_F(KelTLObjectTest, RotationTurnsAboutThePivotOrThePosition) {
    struct Case {
        bool pivotAtPosition;
        SBox box;
    };
    // A 20x10 quad turned by 90 degrees about its pivot (10, 5).
    const Case cases[] = {{false, {106, 95, 115, 114}}, {true, {96, 90, 105, 109}}};
    // Without the flag, the quad's top left stands at (100, 100) before the turn and its pivot at
    // (110, 105); with the flag, the pivot itself stands at (100, 100). The two boxes are
    // therefore 10 columns and 5 rows apart, and both are 10 wide and 20 high.
    for (const Case& c : cases) {
        Clear(kBack);
        CKelTLSquareRender q;
        q.SetTexture(White(32));
        q.SetSourceRect(0, 0, 20, 10);
        q.SetPos(100, 100);
        q.SetPivot(10, 5);
        q.SetAngle(90);
        q.SetPivotAtPosition(c.pivotAtPosition);
        ASSERT_EQ(q.Render(device_), S_OK);
        EXPECT_EQ(Drawn(), c.box) << "pivot at position " << c.pivotAtPosition;
    }
}

TEST_F(KelTLObjectTest, PlainDrawingIgnoresAngleAndScale) {
    CKelTLSquareRender q;
    q.SetTexture(White(32));
    q.SetSourceRect(0, 0, 16, 8);
    q.SetAngle(45);
    q.SetScaleX(2);
    q.SetScaleY(3);
    ASSERT_EQ(q.RenderPlainAt(device_, 200, 200), S_OK);
    // Scaled, the quad would be 32x24; it stays 16x8 and upright.
    EXPECT_EQ(Drawn(), (SBox{200, 200, 215, 207}));
}

TEST_F(KelTLObjectTest, AButtonDrawsTheCellOfItsState) {
    // Left half red, right half green.
    CVTexture* t = MakeTexture(32, [](int x, int) { return x < 16 ? 0xFFFF0000u : 0xFF00FF00u; });
    static constexpr SKelRect kCells[4] = {
        {0, 0, 16, 16}, {16, 0, 32, 16}, {0, 0, 8, 8}, {16, 0, 24, 8}};
    CKelButtonRender<long> b;
    b.SetTexture(t);
    b.SetCellTable(kCells);
    b.SetPos(10, 10);
    b.SetPivotAtPosition(false);
    b.SetState(1);
    ASSERT_EQ(b.Render(device_), S_OK);
    EXPECT_EQ(Pixel(15, 15), 0xFF00FF00u);
    b.SetState(0);
    ASSERT_EQ(b.Render(device_), S_OK);
    EXPECT_EQ(Pixel(15, 15), 0xFFFF0000u);
}

TEST_F(KelTLObjectTest, TheMouseIsOverTheQuadAsItIsDrawn) {
    const SScreenFit saved = g_ScreenFit;
    // A one-to-one fit makes mouse positions equal to screen positions. It is a global that
    // outlives the test, so it is put back at the end, and the checks between are EXPECTs, which
    // do not return early.
    g_ScreenFit = {0, 0, 800, 600, 1.0, 1.0};
    CKelTLSquareRender q;
    q.SetTexture(White(32));
    q.SetSourceRect(0, 0, 20, 10);
    q.SetPos(100, 100);
    q.SetPivot(10, 5);
    q.SetAngle(90);  // now 10 wide and 20 high about (100, 100)
    struct Case {
        int x, y;
        bool over;
    };
    // (108, 100) lies in the quad before the turn, 90 to 110 across, but outside it after, 95 to
    // 105; (100, 108) is the other way round.
    for (const Case& c : {Case{100, 108, true}, Case{108, 100, false}, Case{96, 91, true}}) {
        lib::GlobalInput().SetMousePos(static_cast<std::uint32_t>(c.y) << 16 |
                                       static_cast<std::uint32_t>(c.x));
        EXPECT_EQ(q.IsMouseOver(), c.over) << c.x << ", " << c.y;
    }
    lib::GlobalInput().ClearTriggers();
    g_ScreenFit = saved;
}

// Blend modes, a turned and scaled quad, colours and the free functions in
// one picture.
// Each of the six colours reaches its vertex: the corners of a white
// texture take the colours of theirs.
TEST_F(KelTLObjectTest, ATextureDrawnWithSixColoursShadesItsCorners) {
    constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                            kBlack = 0xFF000000;
    // Two triangles, three colours each: bottom left, top left, bottom right, then top left, top
    // right, bottom right. The two shared corners get the same colour in both, so the shading
    // meets along the diagonal.
    const std::uint32_t colours[6] = {kRed, kGreen, kBlue, kGreen, kBlack, kBlue};
    const SKelRectF source{0, 0, 64, 64};
    ASSERT_EQ(KelDrawTexture(device_, nullptr, 100, 100, White(64), &source, 0, 0, 1, 1, 0, colours,
                             &KelRenderStateBlend, nullptr),
              S_OK);
    // Compares blue, green and red, not alpha. A pixel 1.5 in from both edges has moved 3/64 of
    // the way to the neighbouring corners, about 12 of 255, so 24 leaves room.
    const auto Near = [](std::uint32_t got, std::uint32_t want) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>(got >> shift & 0xFF),
                      b = static_cast<int>(want >> shift & 0xFF);
            if (std::abs(a - b) > 24)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(Near(Pixel(101, 162), kRed)) << std::hex << Pixel(101, 162);  // bottom left
    EXPECT_TRUE(Near(Pixel(101, 101), kGreen)) << std::hex << Pixel(101, 101);
    EXPECT_TRUE(Near(Pixel(162, 162), kBlue)) << std::hex << Pixel(162, 162);
    EXPECT_TRUE(Near(Pixel(162, 101), kBlack)) << std::hex << Pixel(162, 101);
    EXPECT_EQ(Drawn(), (SBox{100, 100, 163, 163}));
}

TEST_F(KelTLObjectTest, GoldenQuads) {
    Clear(0xFF808080);
    // Opaque within 28 of the centre and clear outside; red grows with x and green with y, so a
    // turn or a flip shows in the picture. 63 * 4 = 252 still fits a byte.
    CVTexture* disc = MakeTexture(64, [](int x, int y) {
        const int dx = x - 32, dy = y - 32;
        const std::uint32_t a = dx * dx + dy * dy < 28 * 28 ? 0xFF000000u : 0;
        return a | static_cast<std::uint32_t>(x * 4) << 16 |
               static_cast<std::uint32_t>(y * 4) << 8 | 0x40u;
    });
    for (std::int32_t mode = 0; mode <= 5; ++mode) {
        CKelTLSquareRender q;
        q.SetTexture(disc);
        q.SetBlendMode(mode);
        q.SetPos(20 + mode * 80, 20);
        q.SetPivotAtPosition(false);
        ASSERT_EQ(q.Render(device_), S_OK);
    }
    CKelTLSquareRender turned;
    turned.SetTexture(disc);
    turned.SetPos(200, 250);
    turned.SetPivot(32, 32);
    turned.SetAngle(30);
    turned.SetScaleX(1.5f);
    turned.SetColour(0xC0FF8040);
    ASSERT_EQ(turned.Render(device_), S_OK);
    const SKelRectF half{0, 0, 32, 64};
    ASSERT_EQ(KelDrawTextureOneColour(device_, nullptr, 400, 250, disc, &half, 0, 0, 2, 2, 0,
                                      0x80FFFFFF, &KelRenderStateBlend, nullptr),
              S_OK);
    ASSERT_EQ(KelDrawRect(device_, 600, 200, 100, 60, 0xFF2060C0, 50, 30, &KelRenderStateBlend,
                          nullptr, 1, 1, 20),
              S_OK);
    EXPECT_TRUE(fixtures::MatchesGolden("kel-quads", Capture()));
}

}  // namespace

}  // namespace talvenia::engine
