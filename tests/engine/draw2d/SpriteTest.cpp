/*
 * Tests the quad batch, the number drawing built on it and the one-quad draws, through a graphics
 * object with a scene open. A batch has a fixed order of use: Create gives it room, SetTexture
 * readies it, quads are added, and a draw empties it; even a draw with no quads lets go of the
 * texture. The fixture's texture holds bar patterns as glyphs, and tests read the batch's vertices
 * to see which glyphs were laid out and where, or the screen to see what was drawn.
 */
#include "engine/draw2d/Sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/GraphicsFixture.h"
#include "fixtures/GoldenImage.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

class SpriteTest : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        ASSERT_EQ(graphics_.CreateTexture(&texture_, 256, 1, gpu::fmt::A8R8G8B8, false, "glyphs"),
                  S_OK);
        // Glyph k: a 12x16 cell at (16k, 0) with k + 1 bars.
        gpu::Surface& s = texture_->GetD3DTexture()->LevelSurface(0);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int k = x / 16, cx = x % 16;
                // Bars are the even columns, so glyph 0 has ink only in column 0 and glyph 2 in
                // columns 0, 2 and 4. The pattern repeats every six glyphs, and columns 12 to 15
                // of each 16-wide step stay clear.
                const bool ink = y < 16 && cx < 12 && (cx % 12) < 2 * (k % 6 + 1) && cx % 2 == 0;
                const std::uint32_t v = ink ? 0xFFFFFFFFu : 0x00000000u;
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
        // The source starts at x 16k and is 12x16; the last value, 14, is the advance, which
        // leaves 2 pixels between glyphs.
        for (int k = 0; k < kGlyphCount; ++k)
            glyphs_[k] = {0, 0, 16 * k, 0, 12, 16, 14};
        ASSERT_EQ(graphics_.BeginScene(), S_OK);
    }
    void TearDown() override {
        ASSERT_EQ(graphics_.EndScene(), S_OK);
        graphics_.DeleteTexture(texture_);
    }

    // Glyph indexes of the quads in the batch, from their texture coordinates.
    static std::vector<int> Glyphs(const CGsSprite& sprite) {
        std::vector<int> out;
        // Each quad has six vertices and its first is at the left edge. Glyph 3 has tu = 48 / 256,
        // which gives 48.5, cut to 48, and 48 / 16 = 3; the added half keeps a value just under 48
        // from falling to glyph 2.
        for (std::uint32_t q = 0; q < sprite.GetCount(); ++q)
            out.push_back(static_cast<int>(sprite.Vertices()[q * 6].tu * 256.0f + 0.5f) / 16);
        return out;
    }

    std::uint32_t Screen(int x, int y) {
        gpu::Surface& s = *Device().RenderTarget();
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
        return v & 0xFFFFFF;
    }

    // A 64x64 A8R8G8B8 texture of texel(x, y); null when not made.
    template <class Texel>
    CVTexture* Texture64(Texel texel) {
        // The fixture does not keep this texture; the test that asks for it deletes it.
        CVTexture* t = nullptr;
        if (Failed(graphics_.CreateTexture(&t, 64, 1, gpu::fmt::A8R8G8B8, false, "sprite")))
            return nullptr;
        gpu::Surface& s = t->GetD3DTexture()->LevelSurface(0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t v = texel(x, y);
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
        return t;
    }

    void FillScreenBlack() {
        gpu::Surface& s = *Device().RenderTarget();
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            std::memset(s.Bits() + y * s.Pitch(), 0, s.Width() * 4);
    }

    CVTexture* texture_ = nullptr;
    SNumberGlyph glyphs_[kGlyphCount];
};

TEST_F(SpriteTest, CapacityAndReadiness) {
    CGsSprite sprite;
    EXPECT_EQ(sprite.GetCapacity(), 0u);
    // The capacity must be 1 to 1000, and a refused Create leaves the batch not ready.
    EXPECT_EQ(sprite.Create(0), E_INVALIDARG);
    EXPECT_EQ(sprite.Create(1001), E_INVALIDARG);
    EXPECT_EQ(sprite.AddQuad(0, 0, nullptr, 255), HR_NOT_READY);
    ASSERT_EQ(sprite.Create(1000), S_OK);
    EXPECT_EQ(sprite.GetCapacity(), 1000u);
    // Room alone is not enough: with no texture set, adding and drawing are both refused. A null
    // graphics object is caught before the state of the batch is looked at.
    EXPECT_EQ(sprite.AddTransformedQuad(0, 0, nullptr, 0, 0, 1, 1, 0, 0xFFFFFF, 255), HR_NOT_READY);
    EXPECT_EQ(sprite.DrawOnDevice(&Device(), nullptr), HR_NOT_READY);
    EXPECT_EQ(sprite.Draw(nullptr, nullptr), E_INVALIDARG);

    ASSERT_EQ(sprite.SetTexture(texture_), S_OK);
    EXPECT_EQ(sprite.SetBlendMode(1), S_OK);
    EXPECT_EQ(sprite.SetBlendMode(4), E_NOTIMPL);
    EXPECT_EQ(sprite.SetBlendMode(5), E_NOTIMPL);
    EXPECT_EQ(sprite.SetBlendMode(7), E_INVALIDARG);
    EXPECT_EQ(sprite.GetBlendIndex(), 1u);
    // A scale of 0.00005 counts as nothing to draw, so the quad is skipped with S_FALSE and takes
    // no room.
    EXPECT_EQ(sprite.AddTransformedQuad(0, 0, nullptr, 0, 0, 0.00005f, 1, 0, 0, 255), S_FALSE);
    EXPECT_EQ(sprite.GetCount(), 0u);
    // An empty batch draws nothing and still lets go of its texture.
    EXPECT_EQ(sprite.DrawOnDevice(&Device(), nullptr), S_FALSE);
    EXPECT_EQ(sprite.AddQuad(0, 0, nullptr, 255), HR_NOT_READY);
}

TEST_F(SpriteTest, AFullBatchRefusesTheNextQuadAndStillDraws) {
    CGsSprite sprite;
    ASSERT_EQ(sprite.Create(1000), S_OK);
    ASSERT_EQ(sprite.SetTexture(texture_), S_OK);
    const gpu::Rect cell{0, 0, 1, 1};
    // The 1x1 cell is the inked texel at (0, 0). 1000 quads fill row 0 up to column 799 and row 1
    // up to column 199, so (200, 1) is the first pixel left black.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(sprite.AddQuad(i % 800, i / 800, &cell, 255), S_OK) << i;
    capture_.Clear();
    // The two ways of adding differ at a full batch: both return E_FAIL, but only AddQuad reports
    // it, as 0x80004005.
    EXPECT_EQ(sprite.AddTransformedQuad(0, 0, &cell, 0, 0, 1, 1, 0, 0xFFFFFF, 255), E_FAIL);
    EXPECT_TRUE(capture_.Lines().empty());
    EXPECT_EQ(sprite.AddQuad(0, 0, &cell, 255), E_FAIL);
    EXPECT_TRUE(capture_.Contains("hr=0x80004005"));
    ASSERT_EQ(sprite.Draw(&graphics_, nullptr), S_OK);
    EXPECT_EQ(Screen(0, 0), 0xFFFFFFu);
    EXPECT_EQ(Screen(199, 1), 0xFFFFFFu);
    EXPECT_EQ(Screen(200, 1), 0u);
    EXPECT_EQ(sprite.GetCount(), 0u);
}

TEST_F(SpriteTest, TemporarilyReleasedTextureKeepsTheBatch) {
    CGsSprite sprite;
    ASSERT_EQ(sprite.Create(4), S_OK);
    ASSERT_EQ(sprite.SetTexture(texture_), S_OK);
    ASSERT_EQ(sprite.AddQuad(0, 0, nullptr, 255), S_OK);
    ASSERT_EQ(texture_->RequestTemporaryRelease(), S_OK);
    ASSERT_EQ(graphics_.ProcessTemporaryReleases(), S_OK);
    capture_.Clear();
    EXPECT_EQ(sprite.DrawOnDevice(&Device(), nullptr), HR_REFUSED);
    EXPECT_TRUE(capture_.Contains(text::Cp932("は一時開放中です。")));
    // Unlike a finished draw, a refused one keeps its quads, so the same batch can be drawn once
    // the texture is restored.
    EXPECT_EQ(sprite.GetCount(), 1u);
    ASSERT_EQ(texture_->Restore(), S_OK);
    EXPECT_EQ(sprite.DrawOnDevice(&Device(), nullptr), S_OK);
}

TEST_F(SpriteTest, NumbersLayOutTheirGlyphs) {
    struct Case {
        std::int64_t value;
        std::uint32_t flags;
        std::vector<int> glyphs;
    };
    // The minus is drawn whatever the flags; 0x110 gives 5 a plus and a suffix. The lowest 64-bit
    // value has 19 digits and no positive counterpart in its type, so a plain negation before
    // taking the digits would overflow.
    const Case cases[] = {
        {0, 0, {0}},
        {-5, 0x10, {kGlyphMinus, 5}},
        {5, 0x110, {kGlyphPlus, 5, kGlyphSuffix}},
        {1234, 0, {1, 2, 3, 4}},
        {std::numeric_limits<std::int64_t>::min(), 0, {kGlyphMinus, 9, 2, 2, 3, 3, 7, 2, 0, 3,
                                                       6,           8, 5, 4, 7, 7, 5, 8, 0, 8}},
    };
    for (const Case& c : cases) {
        CGsSprite sprite;
        ASSERT_EQ(sprite.Create(30), S_OK);
        ASSERT_EQ(sprite.SetTexture(texture_), S_OK);
        ASSERT_EQ(DrawNumber(&sprite, 100, 50, 0xFFFFFF, 255, glyphs_, c.flags, c.value), S_OK);
        EXPECT_EQ(Glyphs(sprite), c.glyphs) << c.value;
    }
    // Alignment of two glyphs of advance 14: right ends one pixel right of x.
    struct Align {
        std::uint32_t flags;
        float first, second;
    };
    // The low two bits choose the alignment. Two glyphs are 28 wide: flag 1 starts at 100 - 28 + 1
    // = 73, flag 2 at 100 - 14 = 86, and 3 acts like 0. The vertices lie half a pixel further
    // left, so that texels meet pixel centres.
    for (const Align& a :
         {Align{0, 100, 114}, Align{1, 73, 87}, Align{2, 86, 100}, Align{3, 100, 114}}) {
        CGsSprite sprite;
        ASSERT_EQ(sprite.Create(4), S_OK);
        ASSERT_EQ(sprite.SetTexture(texture_), S_OK);
        ASSERT_EQ(DrawNumber(&sprite, 100, 50, 0xFFFFFF, 255, glyphs_, a.flags, 12), S_OK);
        ASSERT_EQ(sprite.GetCount(), 2u);
        EXPECT_FLOAT_EQ(sprite.Vertices()[0].x, a.first - 0.5f) << a.flags;
        EXPECT_FLOAT_EQ(sprite.Vertices()[6].x, a.second - 0.5f) << a.flags;
    }
    // A full batch stops the number and keeps the glyphs already in.
    CGsSprite small;
    ASSERT_EQ(small.Create(2), S_OK);
    ASSERT_EQ(small.SetTexture(texture_), S_OK);
    // Only 1 and 2 fit, so the third digit fails the call, and nothing already added is taken
    // back.
    EXPECT_EQ(DrawNumber(&small, 0, 0, 0, 255, glyphs_, 0, 123), E_FAIL);
    EXPECT_EQ(small.GetCount(), 2u);
    EXPECT_EQ(DrawNumber(nullptr, 0, 0, 0, 255, glyphs_, 0, 1), E_INVALIDARG);
    EXPECT_EQ(DrawNumber(&small, 0, 0, 0, 255, nullptr, 0, 1), E_INVALIDARG);
}

TEST_F(SpriteTest, GoldenNumber) {
    ASSERT_EQ(graphics_.Clear(), S_OK);
    CGsSprite sprite;
    ASSERT_EQ(sprite.Create(64), S_OK);
    ASSERT_EQ(sprite.SetTexture(texture_), S_OK);
    // Both numbers share one batch and one draw, the second scaled and turned; 9876543210 needs
    // more than 32 bits.
    ASSERT_EQ(DrawNumber(&sprite, 400, 100, 0x40C0FF, 255, glyphs_, 0x112, -1234567890), S_OK);
    ASSERT_EQ(DrawNumberTransformed(&sprite, 400, 300, 0, 8, 2.5f, 3, 0.25f, 0xFFFFFF, 200, glyphs_,
                                    0x12, 9876543210LL),
              S_OK);
    ASSERT_EQ(sprite.Draw(&graphics_, nullptr), S_OK);
    fixtures::Picture p{800, 600, {}};
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            p.pixels.push_back(0xFF000000u | Screen(x, y));
    EXPECT_TRUE(fixtures::MatchesGolden("draw2d-number", p));
}

// Unscaled quads land texel for pixel whatever the filter: one white
// texel at alpha 73 over black reads 73 where it lands, its neighbours 0.
TEST_F(SpriteTest, UnscaledQuadKeepsItsTexelsUnderLinearFiltering) {
    CVTexture* dot = Texture64([](int x, int y) { return x == 5 && y == 7 ? 0x49FFFFFFu : 0u; });
    ASSERT_NE(dot, nullptr);
    for (const std::uint32_t filter : {gpu::filter::Point, gpu::filter::Linear}) {
        SCOPED_TRACE(filter);
        FillScreenBlack();
        CGsSprite sprite;
        ASSERT_EQ(sprite.Create(1), S_OK);
        ASSERT_EQ(sprite.SetTexture(dot), S_OK);
        const gpu::Rect source{0, 0, 64, 64};
        // Texel (5, 7) should land on (100 + 5, 50 + 7). Under Linear, a sample taken half a pixel
        // off would spread its 73 over the neighbours, which is why they are read too.
        ASSERT_EQ(sprite.AddQuad(100, 50, &source, 255), S_OK);
        Device().SetSamplerState(0, gpu::ss::MagFilter, filter);
        Device().SetSamplerState(0, gpu::ss::MinFilter, filter);
        ASSERT_EQ(sprite.Draw(&graphics_, nullptr), S_OK);
        FillScreenBlack();
        ASSERT_EQ(draw2d::DrawSprite(&graphics_, nullptr, 100, 50, dot, &source, 0, 0, 1, 1, 0,
                                     0xFFFFFF, 255, 0),
                  S_OK);
        // The batch and the one-quad draw alike.
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass reads what DrawSprite left; the batch is then filled and drawn again
            // on a black screen, and the second pass reads that.
            EXPECT_EQ(Screen(105, 57), 0x494949u);
            EXPECT_EQ(Screen(104, 57), 0u);
            EXPECT_EQ(Screen(106, 57), 0u);
            EXPECT_EQ(Screen(105, 56), 0u);
            EXPECT_EQ(Screen(105, 58), 0u);
            if (pass == 0) {
                FillScreenBlack();
                ASSERT_EQ(sprite.SetTexture(dot), S_OK);
                ASSERT_EQ(sprite.AddQuad(100, 50, &source, 255), S_OK);
                ASSERT_EQ(sprite.Draw(&graphics_, nullptr), S_OK);
            }
        }
    }
    graphics_.DeleteTexture(dot);
}

// A draw's clip rectangle is the viewport until the next reset: a later
// draw after ResetViewport reaches the whole screen, with the default state
// block applied before or after the reset.
TEST_F(SpriteTest, ClipEndsAtTheViewportReset) {
    CVTexture* white = Texture64([](int, int) { return 0xFFFFFFFFu; });
    ASSERT_NE(white, nullptr);
    const gpu::Rect source{0, 0, 64, 64}, clip{0, 0, 10, 10};
    for (const bool blockFirst : {false, true}) {
        SCOPED_TRACE(blockFirst);
        FillScreenBlack();
        CGsSprite sprite;
        ASSERT_EQ(sprite.Create(1), S_OK);
        ASSERT_EQ(sprite.SetTexture(white), S_OK);
        ASSERT_EQ(sprite.AddQuad(0, 0, &source, 255), S_OK);
        ASSERT_EQ(sprite.Draw(&graphics_, &clip), S_OK);
        EXPECT_EQ(Screen(9, 9), 0xFFFFFFu);
        EXPECT_EQ(Screen(10, 10), 0u);
        // Were the clipped viewport part of the state block, applying it after the reset would
        // bring the clip back and (130, 130) would stay black; so both orders are tried.
        if (blockFirst)
            graphics_.ApplyDefaultStateBlock();
        ASSERT_TRUE(graphics_.ResetViewport());
        if (!blockFirst)
            graphics_.ApplyDefaultStateBlock();
        ASSERT_EQ(draw2d::DrawSprite(&graphics_, nullptr, 100, 100, white, &source, 0, 0, 1, 1, 0,
                                     0xFFFFFF, 255, 0),
                  S_OK);
        EXPECT_EQ(Screen(130, 130), 0xFFFFFFu);
    }
    graphics_.DeleteTexture(white);
}

TEST_F(SpriteTest, EntriesTakeTheGraphicsDevice) {
    EXPECT_EQ(
        draw2d::DrawSprite(nullptr, nullptr, 0, 0, texture_, nullptr, 0, 0, 1, 1, 0, 0, 255, 0),
        E_INVALIDARG);
    EXPECT_EQ(
        draw2d::DrawSpriteF(&graphics_, nullptr, 0, 0, nullptr, nullptr, 0, 0, 1, 1, 0, 0, 255, 0),
        E_INVALIDARG);
    EXPECT_EQ(draw2d::FillRectangle(nullptr, nullptr, 0, 0, 1, 1, 0, 0, 255, 0), E_INVALIDARG);
    // A null rectangle fills the whole screen, and the colour has red in its low byte, so 0x0000FF
    // shows as FF0000.
    ASSERT_EQ(draw2d::FillRectangle(&graphics_, nullptr, 0, 0, 1, 1, 0, 0x0000FF, 255, 0), S_OK);
    EXPECT_EQ(Screen(0, 0), 0xFF0000u);
    EXPECT_EQ(Screen(799, 599), 0xFF0000u);
    const gpu::Rect cell{0, 0, 12, 16};
    ASSERT_EQ(draw2d::DrawSprite(&graphics_, nullptr, 10, 10, texture_, &cell, 0, 0, 1, 1, 0,
                                 0xFFFFFF, 255, 0),
              S_OK);
    // Glyph 0 has its one bar in column 0; the clear column next to it lets the red through.
    EXPECT_EQ(Screen(10, 10), 0xFFFFFFu);
    EXPECT_EQ(Screen(11, 10), 0xFF0000u);
    EXPECT_EQ(draw2d::DrawSpriteF(&graphics_, nullptr, 10, 10, texture_, &cell, 0, 0, 1, 1, 0,
                                  0xFFFFFF, 255, 5),
              E_NOTIMPL);

    // The strip object draws on the program's graphics object, which has
    // no device here.
    CVertex2D quad;
    EXPECT_EQ(quad.Draw(texture_), HR_NOT_READY);
}

}  // namespace

}  // namespace talvenia::engine
