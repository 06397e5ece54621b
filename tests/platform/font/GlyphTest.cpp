/*
 * Checks glyph images, metrics and widths asked for through a text context, which answers from the
 * font selected into it. Images are held against an independent measure: the coverage a text run
 * reports, the same glyph under another matrix, or the same glyph at another weight. Get wraps the
 * usual two calls, one for the size and one for the bits. Finished glyphs are kept and shared
 * between fonts alike, so tests of that read the rasterisation counter first and compare the
 * difference. The context is given a plain pointer, so the FontPtr behind it has to stay alive
 * while the context uses it.
 */
#include "platform/font/Glyph.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/FontFiles.h"
#include "fixtures/TempDir.h"
#include "platform/font/FaceMap.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::font {

namespace {

// A two-byte code page 932 code with the lead byte on top: 0x82, then 0xA0.
constexpr std::uint32_t kHiraganaA = 0x82A0;  // "あ"
constexpr GlyphMatrix kIdentity{};
// Matrix entries are fixed point with 16 fraction bits, so 0x10000 is 1 and 0x20000 is 2.
constexpr GlyphMatrix kDouble{0x20000, 0, 0, 0x20000};
constexpr GlyphMatrix kTurn{0, -0x10000, 0x10000, 0};

FontPtr Gothic(std::int32_t height, std::int32_t weight = 0, std::uint32_t charSet = 128,
               const char* face = "ＭＳ ゴシック") {
    FontRequest r;
    // The face comes in as UTF-8 and is converted here, because a request holds its name in code
    // page 932.
    r.face = text::Utf8ToCp932(face);
    r.height = height;
    r.weight = weight;
    r.charSet = charSet;
    return CreateFont(r);
}

// The size is GDI_ERROR when the request was refused and 0 for a glyph without ink; the bits stay
// empty in both cases.
struct Glyph {
    std::uint32_t size = 0;
    GlyphMetrics gm;
    std::vector<std::uint8_t> bits;
};

Glyph Get(CTextContext& dc, std::uint32_t code, std::uint32_t format,
          const GlyphMatrix& m = kIdentity) {
    Glyph g;
    // A null buffer asks only for the size, though the metrics are filled in as well.
    g.size = GetGlyphOutline(dc, code, format, &g.gm, 0, nullptr, m);
    // GDI_ERROR has to be ruled out before allocating, since as an unsigned size it is enormous.
    if (g.size != GDI_ERROR && g.size > 0) {
        // The filler is not zero, so a byte the second call fails to write shows up. The padding
        // checks further down depend on this.
        g.bits.assign(g.size, 0xCD);
        EXPECT_EQ(GetGlyphOutline(dc, code, format, &g.gm, g.size, g.bits.data(), m), g.size);
    }
    return g;
}

std::uint32_t Sum(const Glyph& g) {
    std::uint32_t s = 0;
    for (const std::uint8_t v : g.bits)
        s += v;
    return s;
}

}  // namespace

TEST(Glyph, ContextSelectsFontsAndAnswersTheirMetrics) {
    CTextContext dc;
    TextMetrics tm;
    // Nothing is selected yet, so both the metrics and the outline are refused.
    EXPECT_FALSE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(os::GetLastError(), os::ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetGlyphOutline(dc, 'A', GGO_GRAY8_BITMAP, nullptr, 0, nullptr, kIdentity),
              GDI_ERROR);

    const FontPtr f24 = Gothic(24);
    const FontPtr f12 = Gothic(12);
    ASSERT_TRUE(f24 && f12);
    // Selecting returns the font it replaces, which is null the first time.
    EXPECT_EQ(dc.SelectFont(f24.get()), nullptr);
    EXPECT_EQ(dc.SelectFont(f12.get()), f24.get());
    EXPECT_EQ(dc.SelectFont(nullptr), f12.get());  // none keeps the current
    EXPECT_EQ(dc.Font(), f12.get());
    EXPECT_EQ(dc.SelectFont(f24.get()), f12.get());
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // The metrics follow the font selected last and not the one made last, which was the 12-pixel
    // one.
    EXPECT_EQ(tm.ascent + tm.descent, 24);
    EXPECT_EQ(tm.height, 24);
    EXPECT_EQ(dc.GetTextFace(), text::Cp932("ＭＳ ゴシック"));

    // The em: the advance of a full-width character in the monospaced face.
    const Glyph a = Get(dc, kHiraganaA, GGO_GRAY8_BITMAP);
    // The cell height is the em plus the internal leading, so taking the em from 24 has to give
    // the leading.
    EXPECT_EQ(tm.internalLeading, 24 - a.gm.cellIncX);
}

// Fonts of one installed file share its face: each draws at its own size
// whichever was made or used last.
TEST(Glyph, FontsOfOneFaceKeepTheirOwnSizes) {
    const FontPtr big = Gothic(24);
    const FontPtr small = Gothic(12);
    ASSERT_TRUE(big && small);
    ASSERT_EQ(big->FilePath(), small->FilePath());
    // Only the advance matters here, so the plot callback does nothing.
    const auto advance = [](const CFont& f) {
        return RenderTextRun(f, "\xE3\x81\x82", 0, 0,
                             [](std::int32_t, std::int32_t, std::uint8_t) {});
    };
    const std::int32_t em = 24 - big->GetMetrics().internalLeading;
    // Large, small, then large again: a size left behind on the shared face by the last draw would
    // show up as a wrong advance.
    EXPECT_EQ(advance(*big), em);
    EXPECT_EQ(advance(*small), 12 - small->GetMetrics().internalLeading);
    EXPECT_EQ(advance(*big), em);
    CTextContext dc;
    dc.SelectFont(big.get());
    EXPECT_EQ(Get(dc, 'A', GGO_GRAY8_BITMAP).gm.cellIncX * 2, em);  // half width
    const FontPtr later = Gothic(40);
    ASSERT_TRUE(later);
    // The 40-pixel font is made but never drawn with, since making it could already disturb the
    // shared face. B is asked for because an answer for A could come from the kept glyph.
    EXPECT_EQ(Get(dc, 'B', GGO_GRAY8_BITMAP).gm.cellIncX * 2, em);
}

TEST(Glyph, GrayLevelsScaleTheCoverageOfTheCodesCharacter) {
    // 0x82A0 is U+3042: the format-6 image is the run renderer's coverage of
    // "あ" scaled to 0..64, and formats 4 and 5 to 0..4 and 0..16.
    const FontPtr f = Gothic(24);
    ASSERT_TRUE(f);
    CTextContext dc;
    dc.SelectFont(f.get());
    // Keyed by the position relative to the run's origin. Only pixels the run reports are present.
    std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t> runCoverage;
    RenderTextRun(*f, "\xE3\x81\x82", 0, 0, [&](std::int32_t x, std::int32_t y, std::uint8_t c) {
        runCoverage[{x, y}] = c;
    });
    ASSERT_FALSE(runCoverage.empty());
    for (const auto& [format, levels] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {GGO_GRAY2_BITMAP, 4}, {GGO_GRAY4_BITMAP, 16}, {GGO_GRAY8_BITMAP, 64}}) {
        SCOPED_TRACE(format);
        const Glyph g = Get(dc, kHiraganaA, format);
        ASSERT_GT(g.size, 0u);
        // Rows are filled up to a multiple of four bytes: a box 21 pixels wide takes 24.
        const std::uint32_t pitch = (g.gm.blackBoxX + 3) & ~3u;
        EXPECT_EQ(g.size, pitch * g.gm.blackBoxY);
        for (std::uint32_t y = 0; y < g.gm.blackBoxY; ++y)
            for (std::uint32_t x = 0; x < g.gm.blackBoxX; ++x) {
                const std::int32_t px = g.gm.originX + static_cast<std::int32_t>(x);
                // The box's origin is measured upwards from the baseline, while a run's y grows
                // downwards. With an origin of 18, the top row is at y -18.
                const std::int32_t py = -g.gm.originY + static_cast<std::int32_t>(y);
                const auto it = runCoverage.find({px, py});
                // A pixel the run never reported has no coverage, so the image has to be 0 there.
                const std::uint32_t c = it == runCoverage.end() ? 0 : it->second;
                // Rounds to the nearest level. With 64 levels, a coverage of 128 gives 8319 / 255
                // = 32, and 255 gives the full 64.
                ASSERT_EQ(g.bits[y * pitch + x], (c * levels + 127) / 255) << x << "," << y;
                ASSERT_LE(g.bits[y * pitch + x], levels);
            }
        // Padding is zero.
        for (std::uint32_t y = 0; y < g.gm.blackBoxY; ++y)
            for (std::uint32_t x = g.gm.blackBoxX; x < pitch; ++x)
                ASSERT_EQ(g.bits[y * pitch + x], 0);
    }
}

TEST(Glyph, MonochromeRowsArePaddedTo32Bits) {
    const FontPtr f = Gothic(24);
    ASSERT_TRUE(f);
    CTextContext dc;
    dc.SelectFont(f.get());
    const Glyph g = Get(dc, kHiraganaA, GGO_BITMAP);
    ASSERT_GT(g.gm.blackBoxX, 0u);
    // One bit a pixel, in whole 32-bit words: a width of 21 needs 4 bytes a row, and 33 needs 8.
    const std::uint32_t pitch = (g.gm.blackBoxX + 31) / 32 * 4;
    EXPECT_EQ(g.size, pitch * g.gm.blackBoxY);
    std::uint32_t set = 0;
    for (std::uint32_t y = 0; y < g.gm.blackBoxY; ++y)
        for (std::uint32_t x = 0; x < pitch * 8; ++x) {
            // The leftmost pixel is the highest bit of its byte, so x 10 is bit 5 of the second
            // byte.
            const bool bit = (g.bits[y * pitch + x / 8] >> (7 - x % 8)) & 1;
            // The loop runs over the whole padded row, so stray bits beyond the box are caught
            // here.
            if (x >= g.gm.blackBoxX) {
                ASSERT_FALSE(bit) << x;
            }
            set += bit;
        }
    EXPECT_GT(set, 20u);
    // The top row and the leftmost column hold ink: the box is tight.
    bool topInk = false, leftInk = false;
    for (std::uint32_t x = 0; x < g.gm.blackBoxX; ++x)
        topInk |= (g.bits[x / 8] >> (7 - x % 8)) & 1;
    for (std::uint32_t y = 0; y < g.gm.blackBoxY; ++y)
        leftInk |= g.bits[y * pitch] >> 7;
    EXPECT_TRUE(topInk);
    EXPECT_TRUE(leftInk);
}

TEST(Glyph, SizesSpacesBuffersAndRefusals) {
    const FontPtr f = Gothic(24);
    ASSERT_TRUE(f);
    CTextContext dc;
    dc.SelectFont(f.get());
    GlyphMetrics gm;
    // A blank glyph has size 0, which is an answer and not a refusal; its advance is still filled
    // in.
    EXPECT_EQ(GetGlyphOutline(dc, ' ', GGO_GRAY8_BITMAP, &gm, 0, nullptr, kIdentity), 0u);
    EXPECT_EQ(gm.blackBoxX, 0u);
    // Read now, because the next call writes over the metrics.
    const std::int16_t spaceAdvance = gm.cellIncX;

    const std::uint32_t size =
        GetGlyphOutline(dc, kHiraganaA, GGO_GRAY8_BITMAP, &gm, 0, nullptr, kIdentity);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(2 * spaceAdvance, gm.cellIncX);  // half width in the monospaced face
    // One byte less than needed, the closest a buffer can come and still be refused.
    std::vector<std::uint8_t> small(size - 1);
    EXPECT_EQ(
        GetGlyphOutline(dc, kHiraganaA, GGO_GRAY8_BITMAP, &gm, size - 1, small.data(), kIdentity),
        GDI_ERROR);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INSUFFICIENT_BUFFER);

    // None of these is one of the four bitmap formats drawn in these tests, so each is refused.
    for (const std::uint32_t format : {0u, 2u, 3u, 7u}) {
        EXPECT_EQ(GetGlyphOutline(dc, 'A', format, &gm, 0, nullptr, kIdentity), GDI_ERROR);
    }
    // The 0x8000 entry is a half and leans the glyph sideways. It is neither a plain scale nor a
    // quarter turn, and it is refused as a bad parameter.
    const GlyphMatrix skew{0x10000, 0x8000, 0, 0x10000};
    EXPECT_EQ(GetGlyphOutline(dc, 'A', GGO_GRAY8_BITMAP, &gm, 0, nullptr, skew), GDI_ERROR);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INVALID_PARAMETER);

    // A code with no character draws glyph 0.
    EXPECT_EQ(GlyphIndexOf(*f, 0x80), 0u);
    EXPECT_EQ(GlyphIndexOf(*f, 0x81), 0u);  // a lone lead byte
    EXPECT_NE(GlyphIndexOf(*f, kHiraganaA), 0u);
    // The missing character is therefore not an error: the caller gets an image and metrics as for
    // any other code.
    EXPECT_NE(GetGlyphOutline(dc, 0x80, GGO_GRAY8_BITMAP, &gm, 0, nullptr, kIdentity), GDI_ERROR);
}

TEST(Glyph, HugeFontsAreRefusedWithoutRasterising) {
    // A skin may ask for any size; the font is clamped, the glyph refused.
    const FontPtr f = Gothic(32767);
    ASSERT_TRUE(f);
    CTextContext dc;
    dc.SelectFont(f.get());
    // An unchanged counter at the end proves that the size is turned down before any drawing work,
    // not after it.
    const std::uint64_t before = GlyphRasterizations();
    for (const GlyphMatrix& m : {kIdentity, kDouble}) {
        GlyphMetrics gm;
        EXPECT_EQ(GetGlyphOutline(dc, kHiraganaA, GGO_GRAY8_BITMAP, &gm, 0, nullptr, m), GDI_ERROR);
        // Tells a refusal for size apart from one for a bad matrix or format.
        EXPECT_EQ(os::GetLastError(), os::ERROR_NOT_ENOUGH_MEMORY);
    }
    EXPECT_EQ(GlyphRasterizations(), before);
}

TEST(Glyph, TransformsDoubleAndTurnTheImage) {
    const FontPtr f = Gothic(24);
    ASSERT_TRUE(f);
    CTextContext dc;
    dc.SelectFont(f.get());
    const Glyph one = Get(dc, 'F', GGO_GRAY8_BITMAP);
    const Glyph two = Get(dc, 'F', GGO_GRAY8_BITMAP, kDouble);
    const Glyph turn = Get(dc, 'F', GGO_GRAY8_BITMAP, kTurn);
    ASSERT_GT(one.size, 0u);
    // The enlarged outline is rasterised anew, so its box may differ by a pixel at each edge. The
    // advance below has to double exactly.
    EXPECT_NEAR(two.gm.blackBoxX, 2.0 * one.gm.blackBoxX, 2.0);
    EXPECT_NEAR(two.gm.blackBoxY, 2.0 * one.gm.blackBoxY, 2.0);
    EXPECT_EQ(two.gm.cellIncX, 2 * one.gm.cellIncX);

    // A quarter turn clockwise: the box's edges swap, the advance points
    // down, and the F's bar (its top row, left to right) becomes its right
    // column, top to bottom.
    EXPECT_NEAR(turn.gm.blackBoxX, one.gm.blackBoxY, 1.0);
    EXPECT_NEAR(turn.gm.blackBoxY, one.gm.blackBoxX, 1.0);
    EXPECT_EQ(turn.gm.cellIncX, 0);
    // Upwards is positive in the metrics, so an advance that points down is negative.
    EXPECT_EQ(turn.gm.cellIncY, -one.gm.cellIncX);
    // Turning moves the ink without adding any, so the totals agree but for differences at the
    // edges.
    EXPECT_NEAR(Sum(turn), Sum(one), Sum(one) * 0.1);
    const std::uint32_t turnPitch = (turn.gm.blackBoxX + 3) & ~3u;
    std::uint32_t topRow = 0, rightColumn = 0, bottomRow = 0;
    for (std::uint32_t x = 0; x < one.gm.blackBoxX; ++x)
        topRow += one.bits[x];
    // The last pixel of each row inside the box; the padding after it is left out.
    for (std::uint32_t y = 0; y < turn.gm.blackBoxY; ++y)
        rightColumn += turn.bits[y * turnPitch + turn.gm.blackBoxX - 1];
    for (std::uint32_t x = 0; x < turn.gm.blackBoxX; ++x)
        bottomRow += turn.bits[(turn.gm.blackBoxY - 1) * turnPitch + x];
    // Tells the direction of the turn: the F's solid bar lies on the right, while the bottom row
    // holds only the ends of its strokes.
    EXPECT_GT(rightColumn, bottomRow);
    EXPECT_NEAR(rightColumn, topRow, topRow * 0.3);
}

TEST(Glyph, AbcWidthsAddUpToTheCellIncrementAndBoldAddsAPixel) {
    // A proportional face, so that the widths really differ from one character to the next.
    const FontPtr normal = Gothic(24, 400, 128, "ＭＳ Ｐゴシック");
    const FontPtr bold = Gothic(24, 600, 128, "ＭＳ Ｐゴシック");
    ASSERT_TRUE(normal && bold);
    CTextContext dc;
    for (const std::uint32_t code :
         {std::uint32_t{'A'}, std::uint32_t{'i'}, std::uint32_t{' '}, kHiraganaA}) {
        SCOPED_TRACE(code);
        AbcWidths n, b;
        GlyphMetrics gn, gb;
        dc.SelectFont(normal.get());
        ASSERT_TRUE(GetCharABCWidths(dc, code, code, &n));
        ASSERT_NE(GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &gn, 0, nullptr, kIdentity),
                  GDI_ERROR);
        // The middle width is unsigned while the outer two may be negative, hence the cast; a
        // mixed sum would otherwise wrap around.
        EXPECT_EQ(n.a + static_cast<std::int32_t>(n.b) + n.c, gn.cellIncX);
        // A space has no ink, so there is no box to compare its widths with.
        if (code != ' ') {
            EXPECT_EQ(n.a, gn.originX);
            EXPECT_EQ(n.b, gn.blackBoxX);
        }
        dc.SelectFont(bold.get());
        ASSERT_TRUE(GetCharABCWidths(dc, code, code, &b));
        ASSERT_NE(GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &gb, 0, nullptr, kIdentity),
                  GDI_ERROR);
        EXPECT_EQ(b.a + static_cast<std::int32_t>(b.b) + b.c, gb.cellIncX);
        // The bolder font widens the advance by one pixel for every code here, the space included,
        // and the ink box for the inked ones.
        EXPECT_EQ(gb.cellIncX, gn.cellIncX + 1);
        if (code != ' ') {
            EXPECT_EQ(gb.blackBoxX, gn.blackBoxX + 1);
        }
    }
    // A range fills one entry a code.
    AbcWidths range[3];
    dc.SelectFont(normal.get());
    ASSERT_TRUE(GetCharABCWidths(dc, 'A', 'C', range));
    // Entries start at the first code, so C of the range A to C is entry 2.
    EXPECT_GT(range[2].b, 0u);
    // A range that runs backwards is refused and not taken as empty.
    EXPECT_FALSE(GetCharABCWidths(dc, 'C', 'A', range));
}

TEST(Glyph, PrivateSymbolFontsFindOneByteCodesInThePrivateArea) {
    fixtures::TempDir dir;
    const std::string path = dir.File("sym.ttf");
    // The font's only character is U+F041, which is 0xF000 plus the code of A.
    fixtures::WriteFileBytes(path, fixtures::TinyFontBytes("Tiny Symbol", {0xF041}));
    ASSERT_EQ(AddPrivateFont(path.c_str()), 1);
    const FontPtr set1 = Gothic(20, 0, 1, "Tiny Symbol");
    const FontPtr set128 = Gothic(20, 0, 128, "Tiny Symbol");
    ASSERT_TRUE(set1 && set128);
    EXPECT_TRUE(set1->IsPrivate());
    // With character set 1, a one-byte code is looked up in the private area: A finds U+F041,
    // whereas B would need U+F042.
    EXPECT_NE(GlyphIndexOf(*set1, 'A'), 0u);
    EXPECT_EQ(GlyphIndexOf(*set1, 'B'), 0u);
    // With character set 128 the code stands for the ordinary letter, which this font does not
    // have.
    EXPECT_EQ(GlyphIndexOf(*set128, 'A'), 0u);
    EXPECT_TRUE(RemovePrivateFont(path.c_str()));
}

// A text made again makes its font again: a font alike finds the glyphs
// the last one left; another size or weight, or a private file registered
// anew (it may have been replaced), draws its own.
TEST(Glyph, FontsAlikeShareKeptGlyphs) {
    CTextContext dc;
    FontPtr f = Gothic(24);
    ASSERT_TRUE(f);
    dc.SelectFont(f.get());
    const Glyph first = Get(dc, kHiraganaA, GGO_GRAY8_BITMAP);
    ASSERT_GT(first.size, 0u);
    dc.SelectFont(nullptr);
    f.reset();
    // Taken after the first drawing, so the second font has to add nothing to it.
    const std::uint64_t start = GlyphRasterizations();
    const FontPtr again = Gothic(24);
    ASSERT_TRUE(again);
    dc.SelectFont(again.get());
    const Glyph second = Get(dc, kHiraganaA, GGO_GRAY8_BITMAP);
    EXPECT_EQ(GlyphRasterizations(), start);
    EXPECT_EQ(second.bits, first.bits);
    for (const auto& [height, weight] : {std::pair{25, 0}, std::pair{24, 700}}) {
        const FontPtr other = Gothic(height, weight);
        ASSERT_TRUE(other);
        dc.SelectFont(other.get());
        const std::uint64_t before = GlyphRasterizations();
        (void)Get(dc, kHiraganaA, GGO_GRAY8_BITMAP);
        // One more, although Get calls twice, because the size request already leaves the glyph
        // for the second call.
        EXPECT_EQ(GlyphRasterizations(), before + 1) << height << " " << weight;
        // Puts the context on a font that lives on before the one of this round is released.
        dc.SelectFont(again.get());
    }

    fixtures::TempDir dir;
    const std::string path = dir.File("swap.ttf");
    // Both files share a path and a family name, but only the first has a glyph for A. An image
    // kept from the first would betray itself in the second.
    const std::vector<std::uint16_t> maps[] = {{'A'}, {'B'}};
    std::uint32_t sizes[2] = {};
    for (int i = 0; i < 2; ++i) {
        fixtures::WriteFileBytes(path, fixtures::TinyFontBytes("Tiny Swap", maps[i]));
        ASSERT_EQ(AddPrivateFont(path.c_str()), 1);
        const FontPtr p = Gothic(20, 0, 128, "Tiny Swap");
        ASSERT_TRUE(p && p->IsPrivate());
        dc.SelectFont(p.get());
        sizes[i] = Get(dc, 'A', GGO_GRAY8_BITMAP).size;
        dc.SelectFont(again.get());
        // Removed in each round, so that the second file comes in under a new registration.
        EXPECT_TRUE(RemovePrivateFont(path.c_str()));
    }
    EXPECT_GT(sizes[0], 0u) << "the square";
    EXPECT_EQ(sizes[1], 0u) << "the replaced file's empty glyph, not the kept square";
}

TEST(Glyph, RasterisationsAreCountedAndARepeatedAskIsNot) {
    const FontPtr f = Gothic(24);
    ASSERT_TRUE(f);
    CTextContext dc;
    dc.SelectFont(f.get());
    const std::uint64_t start = GlyphRasterizations();
    // The tests above do not draw this code, so no kept glyph can answer it.
    const Glyph g = Get(dc, 0x88A4, GGO_GRAY8_BITMAP);  // size, then image
    EXPECT_EQ(GlyphRasterizations(), start + 1);
    (void)Get(dc, 0x88A4, GGO_GRAY4_BITMAP);
    // Another gray format of the same glyph is rasterised separately, as images are kept for each
    // format.
    EXPECT_EQ(GlyphRasterizations(), start + 2);
    EXPECT_GT(g.size, 0u);
}

// The library, the face map and the glyph caches are shared by every
// thread: threads that make fonts, map faces and ask for glyphs and widths
// at once get what one thread alone gets (and the thread checker sees no
// race).
TEST(Glyph, ThreadsMakeFontsAndAskForGlyphsAtOnce) {
    const std::uint32_t codes[] = {kHiraganaA, 0x88A4, 0x8EE8, 'A', 'g'};
    // Each call makes its own context and fonts and fills only the lists it is given, so what the
    // threads share lies inside the library. A failed ASSERT leaves just this function, and the
    // list is then too short.
    const auto draw = [&](std::vector<Glyph>* glyphs, std::vector<AbcWidths>* widths) {
        for (int round = 0; round < 3; ++round) {
            // Writes to the face map while other threads look faces up in it; the name is never
            // requested, so no result changes.
            SetFaceMapping("unused face", "IPAGothic");
            const FontPtr f = Gothic(20 + round);
            ASSERT_TRUE(f);
            CTextContext dc;
            dc.SelectFont(f.get());
            for (const std::uint32_t code : codes) {
                glyphs->push_back(Get(dc, code, GGO_GRAY8_BITMAP));
                AbcWidths abc;
                ASSERT_TRUE(GetCharABCWidths(dc, code, code, &abc));
                widths->push_back(abc);
            }
        }
    };
    std::vector<Glyph> alone;
    std::vector<AbcWidths> aloneWidths;
    // The single-threaded run comes first and gives the values that each thread is held to.
    draw(&alone, &aloneWidths);
    constexpr int kThreads = 4;
    std::vector<Glyph> glyphs[kThreads];
    std::vector<AbcWidths> widths[kThreads];
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(draw, &glyphs[t], &widths[t]);
    // Every thread has to be finished before its lists are read and the map is reset.
    for (std::thread& t : threads)
        t.join();
    ResetFaceMap();
    for (int t = 0; t < kThreads; ++t) {
        // The lengths have to agree before the loop, which indexes both lists by the same
        // position.
        ASSERT_EQ(glyphs[t].size(), alone.size()) << t;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(glyphs[t][i].bits, alone[i].bits) << t << ", glyph " << i;
            EXPECT_EQ(widths[t][i].a, aloneWidths[i].a) << t << ", glyph " << i;
            EXPECT_EQ(widths[t][i].b, aloneWidths[i].b) << t << ", glyph " << i;
        }
    }
}

}  // namespace talvenia::font
