/*
 * Checks how one character becomes its planes (glyph, outline and ring), how these are packed into
 * a cell, and where image and cell lie relative to the pen. Most tests feed small solid glyphs
 * whose planes can be worked out by hand; the last one uses a real font. SetCodeAndCreate makes
 * the planes from a code and a style, SetStyle changes the style later, and BuildCell and
 * GetImageRect report the layout of the current state.
 */
#include "engine/text/TextCharaImage.h"

#include <gtest/gtest.h>

#include <vector>

#include "FixedGlyphs.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// The pixels row by row without the padding of the pitch, so planes can be compared with plain
// lists.
std::vector<std::uint8_t> Pixels(const CAlphaSurface& s) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t y = 0; y < s.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < s.GetWidth(); ++x)
            out.push_back(s.GetFirstRowAddress()[y * s.GetPitch() + x]);
    return out;
}

// Level 3 makes a glyph value of 64 full coverage, and with the outline's alpha at 255 the
// expected numbers depend on the offsets alone.
STextCharStyle Outlined(std::uint32_t flags, std::int16_t ox, std::int16_t oy) {
    STextCharStyle s;
    s.level = 3;
    s.flags = flags;
    s.outlineX = ox;
    s.outlineY = oy;
    s.outlineAlpha = 255;
    return s;
}

}  // namespace

TEST(TextCharaImage, OutlinesAddAThirdOfTheGlyphAtEveryOffset) {
    CFixedGlyphSource dc;
    dc.glyphs['.'] = SolidGlyph(1, 1, 64);
    dc.glyphs['#'] = SolidGlyph(2, 2, 64);
    CTextCharaImage dot, block;
    // The sign of an offset does not matter: 1 and -1 both reach one pixel to each side, so a 1 x
    // 1 glyph gets a 3 x 3 plane.
    ASSERT_TRUE(dot.SetCodeAndCreate('.', nullptr, nullptr, Outlined(kCharOutline, 1, -1)));
    // Each of the nine offsets adds 255 / 3 = 85, and a single pixel hits every place once.
    EXPECT_EQ(Pixels(dot.OutlinePlane()), std::vector<std::uint8_t>(9, 85));
    ASSERT_TRUE(block.SetCodeAndCreate('#', nullptr, nullptr, Outlined(kCharOutline, 1, 1)));
    // A place adds 85 for each glyph pixel within one step of it: one at the corners, two along
    // the edges, and four in the middle, where 340 is held at 255.
    EXPECT_EQ(Pixels(block.OutlinePlane()), (std::vector<std::uint8_t>{85, 170, 170, 85,    //
                                                                       170, 255, 255, 170,  //
                                                                       170, 255, 255, 170,  //
                                                                       85, 170, 170, 85}));
    // The ring is made only when a flag asks for it.
    EXPECT_EQ(block.RingPlane().GetBits(), nullptr);
    // The image starts one pixel left of the glyph, and its width is 2 + 2 * 1 = 4.
    EXPECT_EQ(block.ImageOffsetX(), 1);
    EXPECT_EQ(block.ImageRect().right, 4);
}

TEST(TextCharaImage, TheWidestOutlineExtentKeepsItsSize) {
    // |-32768| does not fit 16 bits: the plane must still be 1 + 2 * 32768.
    CFixedGlyphSource dc;
    dc.glyphs['.'] = SolidGlyph(1, 1, 64);
    CTextCharaImage c;
    ASSERT_TRUE(c.SetCodeAndCreate('.', nullptr, nullptr, Outlined(kCharOutline, -32768, 0)));
    EXPECT_EQ(c.OutlinePlane().GetWidth(), 65537u);
    EXPECT_EQ(c.OutlinePlane().GetHeight(), 1u);
    EXPECT_EQ(c.ImageOffsetX(), 32768);
    EXPECT_EQ(c.ImageRect().right, 65537);
    const std::uint8_t* row = c.OutlinePlane().GetFirstRowAddress();
    // Both ends are reached by the farthest offsets, so a plane cut short or left unfilled at its
    // ends would show here.
    EXPECT_EQ(row[0], 85);
    EXPECT_EQ(row[65536], 85);
    STextCharCell cell;
    ASSERT_TRUE(c.BuildCell(&cell));
    // Position and width in the cell are beyond 16 bits too, so the extent must not be narrowed on
    // the way from the plane to the cell.
    EXPECT_EQ(cell.outline.x, cell.body.x - 32768);
    EXPECT_EQ(cell.outline.width, 65537);
}

TEST(TextCharaImage, HollowTextDrawsTheRingAndNoBody) {
    CFixedGlyphSource dc;
    dc.glyphs['#'] = SolidGlyph(2, 2, 64);
    CTextCharaImage c;
    ASSERT_TRUE(
        c.SetCodeAndCreate('#', nullptr, nullptr, Outlined(kCharOutline | kCharRing, 1, 1)));
    // The ring is the outline less the glyph.
    EXPECT_EQ(Pixels(c.RingPlane()), (std::vector<std::uint8_t>{85, 170, 170, 85,  //
                                                                170, 0, 0, 170,    //
                                                                170, 0, 0, 170,    //
                                                                85, 170, 170, 85}));
    STextCharCell cell;
    ASSERT_TRUE(c.BuildCell(&cell));
    EXPECT_EQ(cell.planeCount, 3u);
    // The planes lie side by side in the order glyph, outline, ring, and the cell is as high as
    // the tallest of them.
    EXPECT_EQ(cell.width, 2u + 4u + 4u);
    EXPECT_EQ(cell.height, 4u);
    EXPECT_EQ(cell.body.width, 0);
    // The ring starts behind the glyph's 2 and the outline's 4 columns. The glyph plane still
    // takes its place in the cell, though the body is not drawn.
    EXPECT_EQ(cell.outline.u, 6);  // the ring's column
    EXPECT_EQ(cell.outline.width, 4);
}

TEST(TextCharaImage, ShadowsComeFromThePlaneTheFlagsName) {
    // u is the first column of the plane the shadow is taken from: 0 for the glyph, 2 for the
    // outline, 2 + 4 = 6 for the ring. dx is -1 where that plane starts one pixel before the
    // glyph; the extent is 1 both ways, so it serves for y as well.
    struct Case {
        std::uint32_t flags;
        std::int32_t u, width, dx;
    } cases[] = {
        {kCharShadow, 0, 2, 0},
        {kCharShadow | kCharOutline, 0, 2, 0},
        {kCharShadow | kCharOutline | kCharShadowFromOutline, 2, 4, -1},
        {kCharShadow | kCharOutline | kCharShadowFromRing, 6, 4, -1},
        {kCharShadow | kCharShadowFromOutline, 0, 2, 0},  // no outline: the glyph
    };
    CFixedGlyphSource dc;
    dc.glyphs['#'] = SolidGlyph(2, 2, 64);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        STextCharStyle s = Outlined(k.flags, 1, 1);
        s.shadowX = 2;
        s.shadowY = 3;
        CTextCharaImage c;
        ASSERT_TRUE(c.SetCodeAndCreate('#', nullptr, nullptr, s));
        STextCharCell cell;
        ASSERT_TRUE(c.BuildCell(&cell));
        EXPECT_EQ(cell.shadow.u, k.u);
        EXPECT_EQ(cell.shadow.width, k.width);
        EXPECT_EQ(cell.shadow.x, cell.body.x + 2 + k.dx);
        EXPECT_EQ(cell.shadow.y, cell.body.y + 3 + k.dx);
        EXPECT_EQ(cell.body.width, 2);
        // The image bounds cover the shadow.
        gpu::Rect image;
        ASSERT_TRUE(c.GetImageRect(&image));
        EXPECT_GE(image.right, cell.shadow.x + cell.shadow.width);
        EXPECT_GE(image.bottom, cell.shadow.y + cell.shadow.height);
    }
}

TEST(TextCharaImage, PlacementFollowsTheMetrics) {
    CFixedGlyphSource dc;  // height 24, ascent 21, internal leading 2
    // The box is 10 x 12 and the widths 3 + 10 + 11 give the advance of 24, so the numbers below
    // can be traced to one source each.
    FixedGlyph g = SolidGlyph(10, 12, 64, 24);
    g.originX = 3;
    g.originY = 15;
    g.abc = {3, 10, 11};
    dc.glyphs[0x82A0] = g;
    STextCharStyle s;
    s.level = 3;
    s.flags = kCharShadow;
    // The shadow falls to the left and below. To the left it moves the start of the image by 2;
    // below it only makes the image higher, so the vertical offset stays 0.
    s.shadowX = -2;
    s.shadowY = 2;
    CTextCharaImage c;
    ASSERT_TRUE(c.SetCodeAndCreate(0x82A0, nullptr, nullptr, s));
    EXPECT_EQ(c.Advance(), 24);
    EXPECT_EQ(c.CellWidth(), 24);
    EXPECT_EQ(c.CellHeight(), 24);
    EXPECT_EQ(c.ImageOffsetX(), 2);
    EXPECT_EQ(c.ImageOffsetY(), 0);
    EXPECT_EQ(c.ImageX(), 3 - 2);
    // The baseline lies at ascent plus internal leading, 23, and the box starts 15 above it, at 8.
    EXPECT_EQ(c.ImageY(), 21 + 2 - 15);
    gpu::Rect r;
    ASSERT_TRUE(c.GetImageRect(&r));
    EXPECT_EQ(r.left, 1);
    // The right edge is the start at 1, the glyph's 10 columns and the shadow's 2.
    EXPECT_EQ(r.right, 1 + 12);
    EXPECT_EQ(r.bottom, 8 + 14);
    ASSERT_TRUE(c.GetCellRect(&r));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.right, 2 + 24);

    // Vertical: the cell turns, shifted left by the height and one.
    s.flags = kCharVertical;
    s.heightOverride = 30;
    s.flags |= kCharHeightOverride;
    ASSERT_TRUE(c.SetCodeAndCreate(0x82A0, nullptr, nullptr, s));
    EXPECT_EQ(c.Height(), 30);
    // Turned, the cell's width comes from the height, here the override of 30, and its height from
    // the advance of 24.
    EXPECT_EQ(c.CellWidth(), 30);
    EXPECT_EQ(c.CellHeight(), 24);
    EXPECT_EQ(c.CellShiftX(), -31);
    EXPECT_EQ(c.ImageX(), 3 - (21 + 2) - 0 - 1);
    EXPECT_EQ(c.ImageY(), -15);
    // Level 3 is not a doubled level, so the turned matrix has a scale of one.
    EXPECT_EQ(dc.matrices.back().m12, -0x10000);
}

TEST(TextCharaImage, RestylingRemakesPlanesOnlyWhenTheyChange) {
    CFixedGlyphSource dc;
    dc.glyphs['#'] = SolidGlyph(2, 2, 64);
    CTextCharaImage c;
    ASSERT_TRUE(c.SetCodeAndCreate('#', nullptr, nullptr, Outlined(kCharOutline, 1, 1)));
    // The address is kept to tell planes left in place from equal planes made anew.
    const std::uint8_t* planeBefore = c.OutlinePlane().GetBits();
    const std::int32_t offset = c.ImageOffsetX();

    STextCharStyle colour = Outlined(kCharOutline, 1, 1);
    colour.colour = 0xFF0000;
    // Another level would need the glyph rasterised again, which a restyle does not do, so the
    // level and the low flags in the new style are ignored.
    colour.level = 6;     // kept from the current style
    colour.flags |= 0x1;  // the low flags too
    // Starts as true so that the false below must have been written by the call.
    bool remade = true;
    ASSERT_TRUE(c.SetStyle(&colour, &remade));
    EXPECT_FALSE(remade);
    EXPECT_EQ(c.OutlinePlane().GetBits(), planeBefore);
    EXPECT_EQ(c.ImageOffsetX(), offset);
    EXPECT_EQ(c.ImageRect().right, 4);
    EXPECT_EQ(c.Style().colour, 0xFF0000u);
    EXPECT_EQ(c.Style().level, 3);
    EXPECT_EQ(c.Style().flags, kCharOutline);

    STextCharStyle wider = Outlined(kCharOutline, 2, 2);
    ASSERT_TRUE(c.SetStyle(&wider, &remade));
    EXPECT_TRUE(remade);
    // An extent of 2 on both sides of the 2 columns gives 6.
    EXPECT_EQ(c.OutlinePlane().GetWidth(), 6u);
    EXPECT_EQ(c.ImageOffsetX(), 2);

    // Without the outline flag its plane is given up, and the image shrinks back to the 2 columns
    // of the glyph.
    STextCharStyle plain;
    ASSERT_TRUE(c.SetStyle(&plain, &remade));
    EXPECT_TRUE(remade);
    EXPECT_EQ(c.OutlinePlane().GetBits(), nullptr);
    EXPECT_EQ(c.ImageRect().right, 2);

    fixtures::ReportCapture capture;
    EXPECT_FALSE(c.SetStyle(nullptr, &remade));
    EXPECT_FALSE(c.BuildCell(nullptr));
    EXPECT_FALSE(c.GetImageRect(nullptr));
}

TEST(TextCharaImage, SpacesAndCodeZeroHaveNoPlanes) {
    CFixedGlyphSource dc;
    dc.glyphs[' '] = SolidGlyph(0, 0, 0, 12);
    CTextCharaImage space;
    ASSERT_TRUE(space.SetCodeAndCreate(' ', nullptr, nullptr, Outlined(kCharOutline, 1, 1)));
    // The cell takes its width from the advance and its height from the font, so a blank character
    // still moves the pen although there is no image.
    EXPECT_EQ(space.CellWidth(), 12);
    EXPECT_EQ(space.CellHeight(), 24);
    STextCharCell cell;
    ASSERT_TRUE(space.BuildCell(&cell));
    // An outline is asked for, but there are no pixels to build it from, so no plane is counted.
    EXPECT_EQ(cell.planeCount, 0u);
    EXPECT_EQ(cell.body.width, 0);
    EXPECT_EQ(cell.body.height, 0);
    EXPECT_EQ(cell.width, 0u);

    const std::size_t calls = dc.formats.size();
    CTextCharaImage none;
    ASSERT_TRUE(none.SetCodeAndCreate(0, nullptr, nullptr, STextCharStyle{}));
    EXPECT_EQ(dc.formats.size(), calls);  // code 0 asks nothing
}

TEST(TextCharaImage, FailuresKeepThePreviousMetricsAndRestoreTheFont) {
    fixtures::ReportCapture capture;
    CFixedGlyphSource dc;
    dc.glyphs['A'] = SolidGlyph(3, 3, 64, 13);
    CTextCharaImage c;
    // A first success leaves metrics that the failed call further down could overwrite.
    ASSERT_TRUE(c.SetCodeAndCreate('A', nullptr, nullptr, STextCharStyle{}));
    font::FontRequest request;
    request.face = text::Cp932("ＭＳ ゴシック");
    request.height = 24;
    const font::FontPtr font = font::CreateFont(request);
    ASSERT_TRUE(font);
    dc.failGlyphs = true;
    // Passing a font makes the call select it before the glyph fails, so the failing path has a
    // selection to undo. The source started with none, and none must be selected afterwards.
    EXPECT_FALSE(c.SetCodeAndCreate('A', font.get(), nullptr, STextCharStyle{}));
    EXPECT_EQ(c.Advance(), 13);
    EXPECT_EQ(dc.selected, nullptr);
    EXPECT_TRUE(capture.Contains("error"));
}

// No fixed source is installed here, so the glyph comes from a real font through the main text
// context.
TEST(TextCharaImage, RealGlyphsAtTheDoubledLevel) {
    font::FontRequest request;
    request.face = text::Cp932("ＭＳ ゴシック");
    request.height = 24;
    const font::FontPtr font = font::CreateFont(request);
    ASSERT_TRUE(font);
    STextCharStyle s;
    // Level 6 rasterises at twice the size and reduces, so the height of 24 and the widths below
    // show that the metrics were brought back to single size.
    s.level = 6;
    s.flags = kCharShadow;
    s.shadowX = s.shadowY = 2;
    s.shadowAlpha = 200;
    CTextCharaImage c;
    ASSERT_TRUE(c.SetCodeAndCreate(0x82A0, font.get(), nullptr, s));
    EXPECT_EQ(c.Height(), 24);
    EXPECT_EQ(c.CellWidth(), 24 - font->GetMetrics().internalLeading);  // full width: the em
    EXPECT_GT(c.GlyphPlane().GetWidth(), 10u);
    // A shadow 2 to the right widens the image by 2 beyond the glyph plane.
    EXPECT_EQ(c.ImageRect().right, static_cast<std::int32_t>(c.GlyphPlane().GetWidth()) + 2);
    std::uint32_t full = 0;
    // Counts fully covered pixels. Strokes that were only blurred or wrongly scaled would leave
    // few of them, while exact pixels would tie the test to the installed font.
    for (const std::uint8_t v : Pixels(c.GlyphPlane()))
        full += v == 255;
    EXPECT_GT(full, 10u);
    // The context must not keep the font selected, since the font is freed at the end of this
    // test.
    EXPECT_EQ(font::MainTextContext().Font(), nullptr);
}

}  // namespace talvenia::engine
