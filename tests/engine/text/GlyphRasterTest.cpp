/*
 * Checks the step from a glyph outline to coverage bytes: format and matrix by level, the
 * reduction of doubled glyphs, the curve, clipping, and the lookup that redirects external
 * character codes. The raster tests put glyphs into a CFixedGlyphSource, draw through Draw, and
 * compare both the bytes and the requests the source recorded. Expected values go through the same
 * curve table, whose own values the first test pins down. The external character test works on a
 * shared table instead and releases it before and after.
 */
#include "engine/text/GlyphRaster.h"

#include <gtest/gtest.h>

#include <vector>

#include "FixedGlyphs.h"
#include "engine/font/ExternalChars.h"
#include "fixtures/Bytes.h"
#include "fixtures/EudcWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"

namespace talvenia::engine {

namespace {

// Rasterises code at level into a w x h destination (pitch w + 3).
std::vector<std::uint8_t> Draw(IGlyphSource& dc, std::uint32_t code, std::uint32_t level,
                               std::uint32_t w, std::uint32_t h, font::GlyphMetrics* gm = nullptr,
                               const gpu::Rect* clip = nullptr, std::uint32_t flags = 0) {
    // The three spare bytes make a mix-up of pitch and width show as shifted rows. The 0xEE fill
    // marks bytes the raster did not write; the spare bytes themselves are dropped from the
    // result.
    const std::int32_t pitch = static_cast<std::int32_t>(w) + 3;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * h, 0xEE);
    EXPECT_TRUE(RasterizeGlyphAtLevel(out.data(), pitch, clip, dc, code, level, flags, gm));
    std::vector<std::uint8_t> tight;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            tight.push_back(out[y * pitch + x]);
    return tight;
}

}  // namespace

TEST(GlyphRaster, CoverageCurveHasItsTellingValues) {
    const GlyphGammaTable& t = BuildGlyphGammaTable();
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 17);
    EXPECT_EQ(t[16], 70);
    EXPECT_EQ(t[64], 140);
    EXPECT_EQ(t[128], 198);
    EXPECT_EQ(t[200], 248);
    EXPECT_EQ(t[210], 254);
    // From 211 upwards the curve stays at full coverage.
    for (int i = 211; i < 256; ++i)
        EXPECT_EQ(t[i], 255) << i;
    // Both calls have to return the same table, not an equal copy.
    EXPECT_EQ(&BuildGlyphGammaTable(), &t);
}

TEST(GlyphRaster, LevelsPickTheFormatAndScaleThroughTheCurve) {
    const GlyphGammaTable& t = BuildGlyphGammaTable();
    struct Case {
        std::uint32_t level;
        std::uint32_t format;
        std::uint8_t raw;
        std::uint8_t expected;
    } cases[] = {
        {0, font::GGO_BITMAP, 1, 255},        {0, font::GGO_BITMAP, 0, 0},
        {1, font::GGO_GRAY2_BITMAP, 4, 255},  {1, font::GGO_GRAY2_BITMAP, 2, t[127]},
        {2, font::GGO_GRAY4_BITMAP, 16, 255}, {2, font::GGO_GRAY4_BITMAP, 1, t[15]},
        {3, font::GGO_GRAY8_BITMAP, 64, 255}, {3, font::GGO_GRAY8_BITMAP, 32, t[127]},
        {3, font::GGO_GRAY8_BITMAP, 0, 0},
    };
    // Full coverage is 1, 4, 16 or 64 depending on the format. A raw value is brought to 0..255
    // before the curve: 2 of 4 gives 2 * 255 / 4 = 127, 1 of 16 gives 15.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << int{c.raw});
        CFixedGlyphSource dc;
        dc.glyphs['A'] = SolidGlyph(3, 2, c.raw);
        const std::vector<std::uint8_t> out = Draw(dc, 'A', c.level, 3, 2);
        for (const std::uint8_t v : out)
            EXPECT_EQ(v, c.expected);
        // The last request is the one compared, since the source records size queries as well.
        ASSERT_FALSE(dc.formats.empty());
        EXPECT_EQ(dc.formats.back(), c.format);
        EXPECT_EQ(dc.matrices.back().m11, 0x10000);
    }
}

TEST(GlyphRaster, DoubleLevelsReduceTwoByTwoAndHalveTheMetrics) {
    // Level 5: format 5 at twice the size, a 13 x 9 box becomes 7 x 5.
    CFixedGlyphSource dc;
    // 16 is full coverage in the format level 5 asks for, so every loss in the result comes from
    // the reduction.
    FixedGlyph g = SolidGlyph(13, 9, 16);
    g.originX = -3;
    g.originY = 9;
    g.cellIncX = 25;
    dc.glyphs['A'] = g;
    font::GlyphMetrics gm;
    const std::vector<std::uint8_t> out = Draw(dc, 'A', 5, 7, 5, &gm);
    EXPECT_EQ(gm.blackBoxX, 7u);
    EXPECT_EQ(gm.blackBoxY, 5u);
    // Shifting rounds down: -3 >> 1 is -2 where a division would give -1, while 9 becomes 4 and 25
    // becomes 12.
    EXPECT_EQ(gm.originX, -2);  // arithmetic shift
    EXPECT_EQ(gm.originY, 4);
    EXPECT_EQ(gm.cellIncX, 12);
    EXPECT_EQ(dc.formats.back(), font::GGO_GRAY4_BITMAP);
    EXPECT_EQ(dc.matrices.back().m11, 0x20000);
    const GlyphGammaTable& t = BuildGlyphGammaTable();
    for (std::uint32_t y = 0; y < 5; ++y)
        for (std::uint32_t x = 0; x < 7; ++x) {
            // 13 and 9 are odd, so the last column and row have no partner. They are halved to 8
            // and the corner is quartered to 4, which enter the curve at 127 and 63.
            const bool edgeX = x == 6, edgeY = y == 4;
            const std::uint8_t raw = edgeX && edgeY ? 4 : edgeX || edgeY ? 8 : 16;
            EXPECT_EQ(out[y * 7 + x], t[(raw * 255) >> 4]) << x << "," << y;
        }
    // Above 6 acts as 6; the vertical flag turns the doubled matrix.
    (void)Draw(dc, 'A', 9, 7, 5, nullptr, nullptr, 1);
    EXPECT_EQ(dc.formats.back(), font::GGO_GRAY8_BITMAP);
    const font::GlyphMatrix& m = dc.matrices.back();
    EXPECT_EQ(m.m11, 0);
    EXPECT_EQ(m.m22, 0);
    EXPECT_EQ(m.m12, -0x20000);
    EXPECT_EQ(m.m21, 0x20000);
}

TEST(GlyphRaster, BoxReduceHandlesOddEdgesInPlace) {
    // 3 x 3 with distinct values, pitch 4.
    std::vector<std::uint8_t> img = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
    // The result overwrites the source at the same pitch, so its second row starts at img[4].
    BoxReduce2x2(img.data(), 3, 3, 4);
    EXPECT_EQ(img[0], (10 + 20 + 40 + 50) >> 2);
    // A leftover column uses the upper pixel of its pair alone: 30 >> 1 = 15, not (30 + 60) >> 2 =
    // 22. The leftover row does the same with its left pixel, 70.
    EXPECT_EQ(img[1], 30 >> 1);
    EXPECT_EQ(img[4], 70 >> 1);
    EXPECT_EQ(img[5], 90 >> 2);
    // One row: only the odd row rule applies.
    std::vector<std::uint8_t> row = {100, 200, 50, 0};
    BoxReduce2x2(row.data(), 3, 1, 4);
    // With one row, pairs are halved from their first pixel, 100 >> 1 = 50, and the last pixel
    // counts as the corner, 50 >> 2 = 12.
    EXPECT_EQ(row[0], 50);
    EXPECT_EQ(row[1], 50 >> 2);
}

TEST(GlyphRaster, ClipSizeZeroAndFailures) {
    fixtures::ReportCapture capture;
    CFixedGlyphSource dc;
    dc.glyphs['A'] = SolidGlyph(4, 4, 64);
    dc.glyphs[' '] = SolidGlyph(0, 0, 0, 12);
    // Right and bottom are exclusive, and the bottom of 10 reaches past the four rows of the
    // glyph. Pixels outside the clip must keep their 0xEE.
    const gpu::Rect clip{1, 1, 3, 10};
    const std::vector<std::uint8_t> out = Draw(dc, 'A', 3, 4, 4, nullptr, &clip);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(out[y * 4 + x], x >= 1 && x < 3 && y >= 1 ? 255 : 0xEE) << x << "," << y;

    font::GlyphMetrics gm;
    // A stale value, to show that a glyph without pixels still gets its metrics written.
    gm.blackBoxX = 99;
    std::uint8_t untouched = 0xEE;
    EXPECT_TRUE(RasterizeGlyphAtLevel(&untouched, 1, nullptr, dc, ' ', 6, 0, &gm));
    EXPECT_EQ(gm.blackBoxX, 0u);
    EXPECT_EQ(gm.cellIncX, 6);  // halved on the doubled path
    EXPECT_EQ(untouched, 0xEE);

    EXPECT_FALSE(RasterizeGlyphAtLevel(nullptr, 0, nullptr, dc, 'A', 3, 0, nullptr));
    dc.failGlyphs = true;
    EXPECT_FALSE(RasterizeGlyphAtLevel(nullptr, 0, nullptr, dc, 'A', 3, 0, &gm));
    EXPECT_TRUE(capture.Contains("error"));
}

TEST(GlyphRaster, ExternalCharacterAreaAndLookup) {
    // The lead byte runs from 0xF0 to 0xF8 and the trail byte from 0x40 to 0xFC without 0x7F; the
    // cases sit on both sides of these limits.
    struct Case {
        std::uint32_t code;
        bool external;
    } cases[] = {{0xF040, true},  {0xF07E, true},  {0xF07F, false}, {0xF080, true},
                 {0xF0FC, true},  {0xF0FD, false}, {0xF03F, false}, {0xF8FC, true},
                 {0xF9A0, false}, {0xF940, false}, {0xEFFC, false}, {0x82A0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsExternalCharCode(c.code), c.external) << std::hex << c.code;

    fixtures::TempDir dir;
    const std::string path = dir.File("eudd.def");
    const std::string digest(32, '0');
    fixtures::WriteFileText(
        path, fixtures::WriteDefText(fixtures::EudcStatements(
                  {{false, "3", digest, {{"\xF0\x42", "61506", "66"}}},    // -> 'B'
                   {true, "2", digest, {{"\xF0\x41", "33088", "0"}}}})));  // -> 0x8140
    // The table is shared by the whole process, so entries from other tests are dropped first and
    // this test's own at the end.
    ReleaseExternalChars();
    ASSERT_EQ(ExternalChars().LoadFile(path.c_str(), false), S_OK);
    std::uint32_t code = 0xF041, face = 0;
    ASSERT_TRUE(LookupExternalChar(&code, &face));
    // The statement marked true takes the first number of its entry, 33088 = 0x8140, and the one
    // marked false takes the second, 66 = 0x42.
    EXPECT_EQ(code, 0x8140u);
    // The face joins the statement's number with a bit for its kind: 2 with 0x2000000 here, 3 with
    // 0x1000000 below.
    EXPECT_EQ(face, 0x2000002u);
    code = 0xF042;
    ASSERT_TRUE(LookupExternalChar(&code, &face));
    EXPECT_EQ(code, 0x42u);
    EXPECT_EQ(face, 0x1000003u);
    // Inside the external area but without an entry: a miss must leave both code and face as they
    // were.
    code = 0xF8FC;
    face = 7;
    EXPECT_FALSE(LookupExternalChar(&code, &face));
    EXPECT_EQ(code, 0xF8FCu);
    EXPECT_EQ(face, 7u);
    ReleaseExternalChars();
}

}  // namespace talvenia::engine
