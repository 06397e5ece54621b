/*
 * Checks the digit glyph table, the turning of a number into glyphs, and the drawing of those
 * glyphs on the software device. The fixture decodes one picture into a sheet texture and loads a
 * glyph set from it; the number objects are handed a pointer to that set, so it has to outlive
 * them. Conversion is checked through the glyph indices alone, layout through the pixels drawn or
 * a golden image.
 */
#include "engine/kelpori/KelNumberRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "../draw2d/KelDrawFixture.h"
#include "engine/picture/PngPicture.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/StatusArt.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {

namespace {

TEST(KelDigitTable, KeepsTheTellingRows) {
    struct Case {
        std::int32_t size, row, glyph, w, h, x, y;
    };
    const Case cases[] = {{16, 0, 0, 7, 13, 2, 0},   {16, 0, 11, 5, 1, 3, 7},
                          {16, 5, 10, 9, 10, 2, 3},  {16, 7, 16, 5, 10, 4, 3},
                          {32, 0, 12, 23, 26, 0, 2}, {32, 4, 0, 18, 30, 5, 1},
                          {3, 7, 11, 17, 7, 6, 13},  {0, 1, 12, 13, 15, 0, 0}};
    for (const Case& c : cases) {
        // The pointer is to the first glyph of a row, which is then indexed by glyph number. The
        // cells lie on a 32 pixel grid: glyph 10 of row 5 has its left at 320 and its top at 160.
        const SKelDigitGlyph* t = KelDigitTable(c.size, c.row);
        ASSERT_NE(t, nullptr) << c.size << " " << c.row;
        const SKelDigitGlyph& g = t[c.glyph];
        EXPECT_EQ((std::vector<int>{g.width, g.height, g.offsetX, g.offsetY}),
                  (std::vector<int>{c.w, c.h, c.x, c.y}))
            << c.size << " " << c.row << " " << c.glyph;
        EXPECT_EQ(g.cell.left, c.glyph * 32);
        EXPECT_EQ(g.cell.top, c.row * 32);
    }
    // A size without a table and a row outside 0 to 7 both give null, so callers have to test the
    // pointer. A size can also be a small number: 1 leads to the very same row as 20.
    EXPECT_EQ(KelDigitTable(18, 0), nullptr);
    EXPECT_EQ(KelDigitTable(20, 8), nullptr);
    EXPECT_EQ(KelDigitTable(20, -1), nullptr);
    EXPECT_EQ(KelDigitTable(1, 2), KelDigitTable(20, 2));
}

class KelNumberRenderTest : public KelDrawFixture {
protected:
    void SetUp() override {
        KelDrawFixture::SetUp();
        const os::FileHandle h = Open("sheet.png", fixtures::StatusArtMember(0));
        // The order matters: the texture must exist before the picture is decoded into it, and the
        // glyph set is loaded from the filled sheet.
        ASSERT_EQ(sheet_.CreateSystemTexture(&g_Graphics, 1024, gpu::fmt::A8R8G8B8), S_OK);
        ASSERT_EQ(LoadPngFromHandle(&sheet_, nullptr, h, 0, false, nullptr, nullptr), S_OK);
        ASSERT_EQ(glyphs_.LoadSize(&sheet_, 32, 2), S_OK);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, as the glyph set was loaded from the sheet.
        glyphs_.Release();
        sheet_.Term();
        KelDrawFixture::TearDown();
    }
    // The rightmost column drawn, -1 for none.
    int RightEdge() const {
        int right = -1;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (Pixel(x, y) != kBack)
                    right = std::max(right, x);
        return right;
    }
    std::vector<std::int32_t> Glyphs(const CKelNumberRender& n) const {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < n.GetGlyphCount(); ++i)
            out.push_back(n.Digit(i).GetGlyphIndex());
        return out;
    }

    CSTexture sheet_;
    CKelNumTexResouce glyphs_;
};

TEST_F(KelNumberRenderTest, ValuesAndStylesGiveTheirGlyphs) {
    struct Case {
        std::int32_t value;
        std::uint32_t style;
        std::vector<std::int32_t> glyphs;
    };
    // Beyond the digits, glyph 10 is the plus sign, 11 the minus sign and 12 the suffix, so -5
    // becomes {11, 5}. INT_MAX needs all ten digits; INT_MIN, whose magnitude 2147483648 does not
    // fit an int32, gives no glyphs.
    const Case cases[] = {{0, 0, {0}},
                          {-5, 0, {11, 5}},
                          {7, CKelNumberRender::kPlusSign, {10, 7}},
                          {-7, CKelNumberRender::kPlusSign, {11, 7}},
                          {1234, CKelNumberRender::kSuffix, {1, 2, 3, 4, 12}},
                          {INT_MAX, 0, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
                          {INT_MIN, 0, {}}};
    for (const Case& c : cases) {
        CKelNumberRender n;
        n.SetResource(&glyphs_);
        n.SetStyle(c.style);
        n.SetNumber(c.value);
        EXPECT_EQ(Glyphs(n), c.glyphs) << c.value;
    }
}

TEST_F(KelNumberRenderTest, ARightAlignedNumberKeepsItsRightEdge) {
    CKelNumberRender n;
    n.SetResource(&glyphs_);
    // SetAlign is not called, so this is the alignment a new number starts with: x = 300 bounds
    // the right edge and longer numbers grow to the left.
    n.SetPosition(300, 100);
    n.SetNumber(9);
    ASSERT_EQ(n.Render(device_), S_OK);
    const int nine = RightEdge();
    Clear(kBack);
    n.SetNumber(10);
    ASSERT_EQ(n.Render(device_), S_OK);
    // Two blank pictures would also have equal edges, so the first one must have drawn something.
    EXPECT_NE(nine, -1);
    EXPECT_EQ(RightEdge(), nine);
    EXPECT_LE(RightEdge(), 300);

    Clear(kBack);
    // Render still returns S_OK for an unknown alignment, so only the pixels tell that nothing was
    // drawn.
    n.SetAlign(2);
    ASSERT_EQ(n.Render(device_), S_OK);
    EXPECT_EQ(RightEdge(), -1) << "no such alignment: nothing drawn";
}

TEST_F(KelNumberRenderTest, TheColourReachesEveryQuad) {
    CKelNumberRender n;
    n.SetNumber(5);
    n.SetColour(0x80112233);
    // SetAlpha replaces just the top byte: 0x80112233 becomes 0x40112233.
    n.SetAlpha(0x40);
    // The number 5 uses a single glyph, yet all slots are checked, so that slots a longer number
    // brings into use have the colour too.
    for (std::int32_t i = 0; i < CKelNumberRender::kMaxGlyphs; ++i)
        EXPECT_EQ(n.Digit(i).GetColour(), 0x40112233u) << i;
}

TEST_F(KelNumberRenderTest, GoldenNumbers) {
    CKelNumTexResouce small;
    ASSERT_EQ(small.LoadSize(&sheet_, 16, 0), S_OK);
    struct Row {
        CKelNumTexResouce* glyphs;
        std::int32_t value, align;
        std::uint32_t style, colour;
        float angle, scale;
    };
    // The rows cover both alignments, both glyph sets, sign and suffix, a tint, half alpha, and
    // turning with scaling. They are drawn at y = 80, 190, 300 and 410 into one picture.
    const Row rows[] = {{&glyphs_, 1234567890, 0, 0, 0xFFFFFFFF, 0, 1},
                        {&glyphs_, -42, 1, CKelNumberRender::kSuffix, 0xFFFFFFFF, 0, 1},
                        {&small, 7, 0, CKelNumberRender::kPlusSign, 0xFFFF8080, 0, 2},
                        {&glyphs_, 999, 1, 0, 0x80FFFFFF, 20, 1.5f}};
    std::int32_t y = 80;
    for (const Row& r : rows) {
        CKelNumberRender n;
        n.SetResource(r.glyphs);
        n.SetAlign(r.align);
        n.SetStyle(r.style);
        n.SetNumber(r.value);
        n.SetColour(r.colour);
        n.SetAngle(r.angle);
        n.SetScale(r.scale, r.scale);
        n.SetPosition(400, y);
        ASSERT_EQ(n.Render(device_), S_OK);
        y += 110;
    }
    EXPECT_TRUE(fixtures::MatchesGolden("kel-numbers", Capture()));
}

}  // namespace

}  // namespace talvenia::engine
