// The map screens' text line on a real text field and glyph cache.
#include "engine/text/TalvTextOut.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FixedGlyphs.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/GraphicsFixture.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

// Starts the device, one font and the glyph source, but not the text line itself: each test calls
// Startup, or leaves it out on purpose.
class TalvTextOutTest : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[2], nullptr), S_OK);
        // Glyphs are 10 wide and advance by 12, so a position tells whether the layout used the
        // advance or the width. Codes outside this string fail.
        for (const char c : std::string("0123456789x"))
            glyphs_.glyphs[static_cast<std::uint8_t>(c)] = SolidGlyph(10, 16, 64, 12);
    }
    void TearDown() override { ReleaseFonts(); }

    fixtures::ReportCapture capture_;
    CFixedGlyphSource glyphs_;
    const std::uint32_t pages_[2] = {256, 256};
};

TEST_F(TalvTextOutTest, NothingBeforeStartupAndTheBlockDefaults) {
    CTalvTextOut out;
    const std::uint32_t red = 0xFF0000;
    // Text and colour are refused until Startup has succeeded, and the refusal must come before
    // either is stored: the colour below is still white, not red.
    EXPECT_EQ(out.SetTextAndColour("12", &red), E_FAIL);
    EXPECT_STREQ(out.GetText(), "");
    const STextBlock& h = out.Header();
    EXPECT_EQ(h.style.colour, 0xFFFFFFu) << "a refused call changes nothing";
    // Compares the pointers, not the characters: the block refers to the line's own text buffer.
    EXPECT_EQ(h.text, out.GetText());
    EXPECT_EQ(h.faceId, 2u);
    EXPECT_EQ(h.height, 18u);
    EXPECT_EQ(h.weight, 400u);
    EXPECT_EQ(h.style.flags, 0x30000u);
    EXPECT_EQ(h.style.shadowX, 1);
    EXPECT_EQ(h.style.shadowY, 1);
    EXPECT_EQ(h.style.shadowAlpha, 256u);
    EXPECT_EQ(h.layoutFlags, 56u);
    EXPECT_EQ(out.Field().CharCount(), 0u);
}

TEST_F(TalvTextOutTest, OwnCacheLaysTheTextOutAndTakesNewColours) {
    CTalvTextOut out;
    ASSERT_EQ(out.Startup(&graphics_, 1, pages_), S_OK);
    ASSERT_NE(out.Cache(), nullptr);
    // The array has two sides, but the count of 1 makes one page from the first.
    EXPECT_EQ(out.Cache()->PageCount(), 1u);
    EXPECT_EQ(out.Cache()->Page(0)->Side(), 256u);
    ASSERT_EQ(out.SetText("12"), S_OK);
    ASSERT_EQ(out.Field().CharCount(), 2u);
    // The second character starts at the advance of the first, 12, not at its width of 10.
    EXPECT_EQ(out.Field().Char(1).x, 12);
    EXPECT_EQ(out.Field().Char(0).defaultColour, 0xFFFFFFu);
    // A colour alone keeps the text and lays it out in the new colour.
    const std::uint32_t blue = 0x0000FF;
    // Null stands for the text already held, unlike an empty string, which would be a new text.
    ASSERT_EQ(out.SetTextAndColour(nullptr, &blue), S_OK);
    EXPECT_STREQ(out.GetText(), "12");
    ASSERT_EQ(out.Field().CharCount(), 2u);
    EXPECT_EQ(out.Field().Char(0).defaultColour, 0x0000FFu);
    // Long texts keep their first 511 bytes.
    const std::string longText(600, 'x');
    ASSERT_EQ(out.SetText(longText.c_str()), S_OK);
    // The copy is cut at 511 bytes and still terminated, or the string built from it would not
    // compare equal.
    EXPECT_EQ(std::string(out.GetText()), std::string(511, 'x'));
}

TEST_F(TalvTextOutTest, ASecondStartReplacesTheOwnCache) {
    CTalvTextOut out;
    ASSERT_EQ(out.Startup(&graphics_, 1, pages_), S_OK);
    ASSERT_EQ(out.SetText("1"), S_OK);
    const std::uint32_t small[2] = {128, 128};
    // The second start has to move the field to the new cache before the old one goes. One
    // registered field shows that it was neither lost nor entered twice.
    ASSERT_EQ(out.Startup(&graphics_, 1, small), S_OK);
    ASSERT_NE(out.Cache(), nullptr);
    EXPECT_EQ(out.Cache()->Page(0)->Side(), 128u);
    EXPECT_EQ(out.Field().GetCharTextureBuffer(), out.Cache());
    EXPECT_EQ(out.Cache()->Fields().size(), 1u);
}

TEST_F(TalvTextOutTest, ASharedCacheKeepsNoFieldThatIsGone) {
    CTextFieldCharTextureBuffer shared;
    const std::uint32_t side = 256;
    ASSERT_EQ(shared.CreateTextures(&graphics_, 1, &side), S_OK);
    {
        // The inner scope ends this line while the shared cache lives on. Its destructor has to
        // take the field off the cache's list, which would otherwise keep a pointer to a destroyed
        // field.
        CTalvTextOut out;
        ASSERT_EQ(out.Startup(&graphics_, &shared, 0, nullptr), S_OK);
        EXPECT_EQ(shared.Fields().size(), 1u);
        ASSERT_EQ(out.SetText("7"), S_OK);
    }
    EXPECT_TRUE(shared.Fields().empty());
    EXPECT_EQ(shared.PageCount(), 1u) << "the shared cache's pages are the caller's";

    CTalvTextOut out;
    // Without a shared cache and with a page count of 0 there is nothing to draw from, so the
    // start fails and later calls are refused as before any start.
    EXPECT_EQ(out.Startup(&graphics_, nullptr, 0, nullptr), E_FAIL);
    EXPECT_FALSE(out.IsStarted());
    EXPECT_EQ(out.SetText("x"), E_FAIL);
}

// The first vertex's colour and x of a draw with the alpha.
std::pair<std::uint32_t, float> Drawn(CTalvTextOut& out, std::int32_t alpha) {
    // The text is null and the colour white, so a line already laid out in white is only placed
    // and faded. A failed or empty draw returns a pair with x = -1, which the position check in
    // the test would expose.
    if (Failed(out.DrawText(100, 50, nullptr, alpha, 0xFFFFFF)) ||
        out.Field().Render().VertexCount() == 0)
        return {0xDEADu, -1.0f};
    const CTransformVertex& v = out.Field().Render().Vertices()[0];
    return {v.diffuse, v.x};
}

TEST_F(TalvTextOutTest, DrawTextLaysOutOnlyForANewTextOrColourAndClampsTheAlpha) {
    CTalvTextOut out;
    EXPECT_EQ(out.DrawText(0, 0, "1", 255, 0xFFFFFF), E_FAIL);
    ASSERT_EQ(out.Startup(&graphics_, 1, pages_), S_OK);
    ASSERT_EQ(out.DrawText(100, 50, "12", 255, 0xFFFFFF), S_OK);
    EXPECT_STREQ(out.GetText(), "12");
    // The kept colour changes behind the layout's back: what a call lays out
    // again shows in the characters' colour.
    const auto laidOut = [&] { return out.Field().Char(0).defaultColour; };
    // From here the kept colour is blue while the characters are still laid out in white, so a
    // skipped layout can be told from a repeated one.
    out.Header().style.colour = 0x0000FF;
    // The rows build on each other: the first two match the kept text and colour and must leave
    // the white characters alone, the third lays out in blue, and the fourth keeps the text of the
    // third.
    const struct {
        const char* text;
        std::uint32_t colour;
        std::uint32_t laid;
        const char* kept;
    } calls[] = {
        {nullptr, 0x0000FF, 0xFFFFFF, "12"},  // nothing new
        {"12", 0x0000FF, 0xFFFFFF, "12"},     // the same text
        {"13", 0x0000FF, 0x0000FF, "13"},     // a new text
        {nullptr, 0xFF0000, 0xFF0000, "13"},  // a new colour keeps the text
    };
    for (const auto& c : calls) {
        ASSERT_EQ(out.DrawText(100, 50, c.text, 255, c.colour), S_OK);
        EXPECT_EQ(laidOut(), c.laid) << (c.text ? c.text : "null");
        EXPECT_STREQ(out.GetText(), c.kept);
    }

    // Back to white, the colour Drawn passes, so the comparisons below differ in position and
    // alpha alone.
    ASSERT_EQ(out.DrawText(0, 0, "1", 255, 0xFFFFFF), S_OK);
    const float atOrigin = out.Field().Render().Vertices()[0].x;
    const auto full = Drawn(out, 255);
    EXPECT_FLOAT_EQ(full.second, atOrigin + 100) << "placed at the point";
    EXPECT_NE(full.first, Drawn(out, 128).first);
    // Reduced to a byte, 300 would become 44 and draw faintly.
    EXPECT_EQ(Drawn(out, 300), full) << "above 255 draws as 255";
    EXPECT_EQ(Drawn(out, -5), Drawn(out, 0)) << "below 0 draws as 0";
    // 251 is -5 reduced to a byte, so this tells clamping from wrapping.
    EXPECT_NE(Drawn(out, -5), Drawn(out, 251));
}

}  // namespace

}  // namespace talvenia::engine
