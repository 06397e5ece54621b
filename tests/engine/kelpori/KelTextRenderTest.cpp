/*
 * Checks two text classes on the software device: CKelTextRender, which builds one quad a
 * character and renders to a given device, and CKelTextRenderBasic, which is initialised with the
 * graphics object before it takes its text. The fixture registers the fonts both draw with and
 * releases them before the base teardown. Japanese text is passed as code page 932 bytes. Results
 * are read back as the box of pixels that differ from the background, or compared with a golden
 * image.
 */
#include "engine/kelpori/KelTextRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../draw2d/KelDrawFixture.h"
#include "engine/font/FontTable.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// The four system faces of the font table on the software device.
class KelTextRenderTest : public KelDrawFixture {
protected:
    void SetUp() override {
        KelDrawFixture::SetUp();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[i], nullptr), S_OK);
    }
    void TearDown() override {
        ReleaseFonts();
        KelDrawFixture::TearDown();
    }
    // The box of the pixels drawn: left, top, right, bottom (inclusive), or
    // all -1 when nothing was drawn.
    struct SBox {
        int left = -1, top = -1, right = -1, bottom = -1;
    };
    SBox Drawn() const {
        SBox b;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (Pixel(x, y) != kBack) {
                    // left needs the test for -1, because a plain min would keep -1 for good. Rows
                    // are scanned downwards, so the first row hit is the top and the latest one
                    // the bottom without comparing.
                    b.left = b.left < 0 ? x : std::min(b.left, x);
                    b.top = b.top < 0 ? y : b.top;
                    b.right = std::max(b.right, x);
                    b.bottom = y;
                }
        return b;
    }
};

TEST_F(KelTextRenderTest, EachCharacterIsOneQuadAndAFinalLeadByteEndsTheText) {
    const std::string kana = text::Cp932("あ");
    struct Case {
        std::string text;
        std::size_t quads;
    };
    // The last case has bytes after its terminator: the walk must stop there.
    const Case cases[] = {{"Ab", 2},
                          {"A" + kana + "b", 3},
                          {kana + kana, 2},
                          {"", 0},
                          {std::string("A\x82\0BC", 5), 2}};
    // The kana is two bytes, so "A", kana and "b" are 4 bytes but 3 quads. In the last case 0x82
    // is a lead byte with the terminator in place of its second byte: it counts as one quad after
    // "A", giving 2. Taking the zero as its second byte would walk on into "BC".
    for (const Case& c : cases) {
        CKelTextRender t;
        ASSERT_EQ(t.SetText(c.text.c_str(), 16, 0), S_OK) << c.text;
        EXPECT_EQ(t.QuadCount(), c.quads) << c.text;
    }
}

TEST_F(KelTextRenderTest, TheLineStartsAtItsPositionAndMeasuresWhatItDraws) {
    CKelTextRender t;
    ASSERT_EQ(t.SetText(text::Cp932("名前ABC"), 18, 500), S_OK);
    std::int32_t w = 0, h = 0;
    t.Measure(&w, &h);
    // The two kanji alone fill about four half-width cells of 9 pixels at height 18, so the three
    // letters must add to the width.
    EXPECT_GT(w, 4 * 9);
    EXPECT_GE(h, 18);
    t.SetPosition(200, 100);
    ASSERT_EQ(t.Render(device_), S_OK);
    const SBox one = Drawn();
    EXPECT_GE(one.left, 200);
    // A glyph may begin a few pixels inside its cell, so the first column drawn may be 200 to 203.
    EXPECT_LT(one.left, 200 + 4);
    EXPECT_LE(one.right, 200 + w);
    EXPECT_GE(one.top, 100);
    EXPECT_LE(one.bottom, 100 + h);

    // The anchor moves the whole line back; the scale grows it about (x, y).
    Clear(kBack);
    t.SetAnchor(50, 0);
    t.SetScaleX(2.0f);
    ASSERT_EQ(t.Render(device_), S_OK);
    const SBox two = Drawn();
    // An unscaled left edge of 201 would move to 200 + 2 * (201 - 200 - 50) = 102: the anchor is
    // taken off first and then scaled with the line. The tolerances allow for edge pixels that
    // scaling blends.
    EXPECT_NEAR(two.left, 200 + 2 * (one.left - 200 - 50), 2);
    EXPECT_NEAR(two.right - two.left, 2 * (one.right - one.left), 3);

    Clear(kBack);
    t.SetAlpha(0);
    ASSERT_EQ(t.Render(device_), S_OK);
    EXPECT_EQ(Drawn().left, -1) << "alpha 0 draws nothing";
}

TEST_F(KelTextRenderTest, AHeightWithoutAGlyphPageIsRefusedAndTheTextStaysEmpty) {
    // Zero, a negative height and one just above the largest allowed.
    for (const std::int32_t height : {0, -3, kKelMaxTextHeight + 1}) {
        // Built anew for each height, so an error reported for the last one cannot satisfy the
        // check for this one.
        fixtures::ReportCapture reports;
        CKelTextRender t;
        EXPECT_TRUE(Failed(t.SetText("x", height, 0))) << height;
        EXPECT_EQ(t.QuadCount(), 0u);
        EXPECT_TRUE(reports.Contains("error"));
        CKelTextRenderBasic b;
        ASSERT_EQ(b.Initialize(&g_Graphics), S_OK);
        EXPECT_TRUE(Failed(b.SetTextStyled("x", height, 0, 2, 56, true, true))) << height;
        EXPECT_FALSE(b.HasText());
    }
}

TEST_F(KelTextRenderTest, TheBasicTextTakesItsColourAndAlpha) {
    CKelTextRenderBasic b;
    ASSERT_EQ(b.Initialize(&g_Graphics), S_OK);
    ASSERT_EQ(b.SetTextStyled(text::Cp932("剣の力"), 18, 600, 2, 56, true, true), S_OK);
    ASSERT_EQ(b.SetPosition(300, 200), S_OK);
    b.SetColour(0xFFFF0000);
    ASSERT_EQ(b.Draw(), S_OK);
    const SBox box = Drawn();
    ASSERT_NE(box.left, -1);
    EXPECT_GE(box.left, 299);
    EXPECT_GE(box.top, 199);
    EXPECT_LE(box.bottom, 200 + 24);
    // One strongly red pixel is enough, since blended and darker pixels in the box need not pass.
    // The pixel is ARGB: red is the byte at bit 16, blue the lowest byte.
    bool red = false;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            const std::uint32_t p = Pixel(x, y);
            red = red || ((p >> 16 & 0xFF) > 0xC0 && (p & 0xFF) < 0x60);
        }
    EXPECT_TRUE(red);

    // Without this the red text drawn above would still be found.
    Clear(kBack);
    b.SetAlpha(0);
    ASSERT_EQ(b.Draw(), S_OK);
    EXPECT_EQ(Drawn().left, -1);
}

TEST_F(KelTextRenderTest, GoldenText) {
    struct Row {
        const char* text;
        std::int32_t height, x, y;
        float angle, scale;
        std::uint32_t colour;
    };
    // The rows below hold pointers into these strings, so both must stay alive and unchanged until
    // the loop is done.
    const std::string name = text::Cp932("ソルヴェイン <蒼き焔>"), ascii = "Level 42 / HP 999";
    const Row rows[] = {{name.c_str(), 16, 40, 40, 0, 1, 0xFFFFFFFF},
                        {ascii.c_str(), 20, 40, 100, 0, 1, 0xFFFFC080},
                        {name.c_str(), 18, 40, 180, 0, 2, 0x80FFFFFF},
                        {ascii.c_str(), 16, 400, 400, 30, 1.5f, 0xFFFFFFFF}};
    for (const Row& r : rows) {
        CKelTextRender t;
        ASSERT_EQ(t.SetText(r.text, r.height, 500), S_OK);
        t.SetColour(r.colour);
        t.SetPosition(r.x, r.y);
        t.SetScaleX(r.scale);
        t.SetScaleY(r.scale);
        t.SetAngle(r.angle);
        ASSERT_EQ(t.Render(device_), S_OK);
    }
    // The basic text goes into the same picture, at y = 300 between the rows at 180 and 400.
    CKelTextRenderBasic b;
    ASSERT_EQ(b.Initialize(&g_Graphics), S_OK);
    ASSERT_EQ(b.SetTextStyled(name.c_str(), 18, 600, 2, 56, true, true), S_OK);
    ASSERT_EQ(b.SetPosition(40, 300), S_OK);
    ASSERT_EQ(b.Draw(), S_OK);
    EXPECT_TRUE(fixtures::MatchesGolden("kel-text", Capture()));
}

}  // namespace

}  // namespace talvenia::engine
