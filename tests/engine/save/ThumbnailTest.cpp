/*
 * Checks the picture functions behind save thumbnails: reducing a surface, pixelating an area,
 * blending through a mask, and CreateThumbnail, which joins them. The helpers paint surfaces with
 * known patterns, read pixels back through the format's channel masks and work out the expected
 * averages separately. Expected colours pass through InFormat, since a 16-bit surface cannot hold
 * every 8-bit value and a direct comparison would fail on the lost bits. The last test compares
 * whole pictures with stored golden images.
 */
#include "engine/save/Thumbnail.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "LocalSaveFixture.h"
#include "engine/graphics/AlphaSurface.h"
#include "engine/graphics/PixelMasks.h"
#include "fixtures/GoldenImage.h"
#include "lib/image/ImageCodec.h"

namespace talvenia::engine {

namespace {

struct Rgb {
    std::uint32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

class ThumbnailTest : public LocalSaveFixture {
protected:
    static SPixelFormatMasks Masks(const CSSurface& s) {
        SPixelFormatMasks m;
        EXPECT_TRUE(GetFormatPixelMasks(s.GetFormat(), &m));
        return m;
    }
    // Pixels of 16-bit formats fill only the low two bytes of v, and the zero it starts with
    // supplies the rest. A failed lock yields 0.
    static std::uint32_t Raw(CSSurface& s, std::uint32_t x, std::uint32_t y) {
        const SPixelFormatMasks m = Masks(s);
        void* bits = nullptr;
        std::int32_t pitch = 0;
        std::uint32_t v = 0;
        if (Succeeded(s.LockRect(nullptr, 0, &bits, &pitch))) {
            std::memcpy(&v, static_cast<std::uint8_t*>(bits) + y * pitch + x * m.bytes, m.bytes);
            (void)s.UnlockRect();  // locked above
        }
        return v;
    }
    // Moves a channel down to bit 0 and then up to the top of eight bits, leaving the low bits
    // zero: a 5-bit 31 becomes 248, not 255. Comparisons hold as long as both sides are widened in
    // this way.
    static std::uint32_t Widen(std::uint32_t v, std::uint32_t mask) {
        if (mask == 0)
            return 0;
        const int shift = std::countr_zero(mask), width = std::popcount(mask);
        return ((v & mask) >> shift) << (8 - width) & 0xFF;
    }
    // The reverse of Widen, cutting the low bits without rounding. For a 5-bit channel 200 becomes
    // 25, and 201 does too. A channel the format does not have gives 0.
    static std::uint32_t Narrow(std::uint32_t c, std::uint32_t mask) {
        if (mask == 0)
            return 0;
        return (c >> (8 - std::popcount(mask))) << std::countr_zero(mask) & mask;
    }
    static Rgb Get(CSSurface& s, std::uint32_t x, std::uint32_t y) {
        const SPixelFormatMasks m = Masks(s);
        const std::uint32_t v = Raw(s, x, y);
        return {Widen(v, m.red), Widen(v, m.green), Widen(v, m.blue)};
    }
    // Paints every pixel with f(x, y) (8-bit channels, narrowed to the format).
    template <class F>
    static void PaintWith(CSSurface& s, F f) {
        const SPixelFormatMasks m = Masks(s);
        void* bits = nullptr;
        std::int32_t pitch = 0;
        // A fatal assertion returns from this helper alone; the calling test carries on.
        ASSERT_EQ(s.LockRect(nullptr, 0, &bits, &pitch), S_OK);
        for (std::uint32_t y = 0; y < s.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < s.GetWidth(); ++x) {
                const Rgb c = f(x, y);
                // The alpha bits are painted fully set, so a test can later see whether an
                // operation kept or cleared them.
                const std::uint32_t v =
                    Narrow(c.r, m.red) | Narrow(c.g, m.green) | Narrow(c.b, m.blue) | m.alpha;
                std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch + x * m.bytes, &v,
                            m.bytes);
            }
        (void)s.UnlockRect();  // locked above
    }
    // Neighbouring pixels differ, so an average taken from the wrong block is very likely to show.
    // Pattern(4, 0), for example, is {28, 0, 12}.
    static Rgb Pattern(std::uint32_t x, std::uint32_t y) {
        return {(x * 7 + y) & 0xFF, (y * 5) & 0xFF, ((x ^ y) * 3) & 0xFF};
    }
    // The 8-bit average of the rectangle's widened channels.
    static Rgb Average(CSSurface& s, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                       std::uint32_t y1) {
        // The right and bottom edges are not included, and the division cuts the fraction off. The
        // rectangle must hold at least one pixel, or n stays 0 and the division fails.
        std::uint32_t r = 0, g = 0, b = 0, n = 0;
        for (std::uint32_t y = y0; y < y1; ++y)
            for (std::uint32_t x = x0; x < x1; ++x, ++n) {
                const Rgb c = Get(s, x, y);
                r += c.r, g += c.g, b += c.b;
            }
        return {r / n, g / n, b / n};
    }
    // An 8-bit colour as the format holds it.
    static Rgb InFormat(const CSSurface& s, Rgb c) {
        const SPixelFormatMasks m = Masks(s);
        return {Widen(Narrow(c.r, m.red), m.red), Widen(Narrow(c.g, m.green), m.green),
                Widen(Narrow(c.b, m.blue), m.blue)};
    }
    static fixtures::ArgbImage Image(CSSurface& s) {
        fixtures::ArgbImage image{s.GetWidth(), s.GetHeight(), {}};
        for (std::uint32_t y = 0; y < s.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < s.GetWidth(); ++x) {
                const Rgb c = Get(s, x, y);
                // Alpha is set to opaque here because the thumbnail functions leave it at
                // different values, which a golden image should not depend on.
                image.pixels.push_back(0xFF000000u | c.r << 16 | c.g << 8 | c.b);
            }
        return image;
    }
};

// Covers 4 and 2 bytes a pixel, channels of 4, 5, 6 and 8 bits, and formats with and without
// alpha.
constexpr gpu::Format kFormats[] = {gpu::fmt::A8R8G8B8, gpu::fmt::X8R8G8B8, gpu::fmt::R5G6B5,
                                    gpu::fmt::X1R5G5B5, gpu::fmt::A4R4G4B4, gpu::fmt::X4R4G4B4};

TEST_F(ThumbnailTest, ReductionAndPixelationInEveryFormat) {
    for (const gpu::Format format : kFormats) {
        SCOPED_TRACE(format);
        CSSurface source, target;
        ASSERT_EQ(source.CreateSystemSurface(&g_Graphics, 12, 9, format), S_OK);
        // Nine rows halved give four, so the last source row goes into no target pixel.
        ASSERT_EQ(target.CreateSystemSurface(&g_Graphics, 6, 4, format), S_OK);
        PaintWith(source, Pattern);
        ASSERT_EQ(DownscaleSurface(&target, &source, 2), S_OK);
        for (const auto& [x, y] : {std::pair{0u, 0u}, {5u, 3u}, {2u, 1u}}) {
            EXPECT_EQ(Get(target, x, y),
                      InFormat(target, Average(source, 2 * x, 2 * y, 2 * x + 2, 2 * y + 2)));
            EXPECT_EQ(Raw(target, x, y) & Masks(target).alpha, 0u) << "alpha is not carried";
        }

        // Blocks are cut at the area's edge and averaged over their own pixels.
        PaintWith(source, Pattern);
        // Blocks are counted from the area's corner and not from the surface's: columns 1 to 5, 6
        // to 10 and 11, rows 1 to 5 and 6 to 8. Pixel (11, 8) therefore lies in a block one wide
        // and three high.
        const SRect area = {1, 1, 12, 9};
        ASSERT_EQ(MosaicSurface(&source, &area, 5, 5), S_OK);
        // Pixelation overwrites its surface, so the averages expected of it have to come from an
        // untouched copy.
        CSSurface fresh;
        ASSERT_EQ(fresh.CreateSystemSurface(&g_Graphics, 12, 9, format), S_OK);
        PaintWith(fresh, Pattern);
        EXPECT_EQ(Get(source, 0, 0), Get(fresh, 0, 0)) << "outside the area";
        EXPECT_EQ(Get(source, 3, 4), InFormat(source, Average(fresh, 1, 1, 6, 6)));
        EXPECT_EQ(Get(source, 11, 8), InFormat(source, Average(fresh, 11, 6, 12, 9)));
        // Unlike the reduction, pixelation leaves the alpha bits set.
        EXPECT_EQ(Raw(source, 11, 8) & Masks(source).alpha, Masks(source).alpha);

        // The mask picks the source where it is 255 and the target where 0.
        CSSurface over;
        ASSERT_EQ(over.CreateSystemSurface(&g_Graphics, 12, 9, format), S_OK);
        PaintWith(over, [](std::uint32_t, std::uint32_t) { return Rgb{255, 255, 255}; });
        CAlphaSurface mask;
        ASSERT_TRUE(mask.Create(12, 9, 0, false));
        ASSERT_TRUE(mask.Clear());
        // Opens the mask at a single pixel, x = 3 of the top row; its neighbour at x = 4 serves as
        // the counterexample.
        mask.GetFirstRowAddress()[3] = 255;
        PaintWith(fresh, Pattern);
        ASSERT_EQ(BlendSurfaceByMask(&fresh, &over, &mask), S_OK);
        EXPECT_EQ(Get(fresh, 3, 0), InFormat(fresh, {255, 255, 255}));
        EXPECT_EQ(Get(fresh, 4, 0), InFormat(fresh, Pattern(4, 0)));
        // Alpha is cleared even where the mask kept the target's colour, so blending rewrites such
        // pixels too.
        EXPECT_EQ(Raw(fresh, 4, 0) & Masks(fresh).alpha, 0u);
    }
}

TEST_F(ThumbnailTest, Refusals) {
    CSSurface a, b, alphaOnly;
    ASSERT_EQ(a.CreateSystemSurface(&g_Graphics, 8, 8, gpu::fmt::R5G6B5), S_OK);
    ASSERT_EQ(b.CreateSystemSurface(&g_Graphics, 3, 3, gpu::fmt::R5G6B5), S_OK);
    ASSERT_EQ(alphaOnly.CreateSystemSurface(&g_Graphics, 8, 8, gpu::fmt::A8), S_OK);
    CAlphaSurface mask;
    ASSERT_TRUE(mask.Create(8, 8, 0, false));
    EXPECT_EQ(DownscaleSurface(nullptr, &a, 2), E_INVALIDARG);
    EXPECT_EQ(DownscaleSurface(&b, &a, 0), E_INVALIDARG);
    EXPECT_EQ(DownscaleSurface(&b, &a, 2), E_INVALIDARG) << "4 x 4 do not fit 3 x 3";
    // Reduced by 4 the surface would be 2 x 2 and would fit, so it is the missing colour channels
    // that cause this failure.
    EXPECT_EQ(DownscaleSurface(&b, &alphaOnly, 4), E_FAIL);
    EXPECT_EQ(MosaicSurface(&a, nullptr, 0, 4), E_INVALIDARG);
    EXPECT_EQ(MosaicSurface(&a, nullptr, 4, 256), E_INVALIDARG);
    // Left equals right, so the area has no width. This is reported as E_FAIL, while unusable
    // arguments give E_INVALIDARG.
    const SRect empty = {4, 4, 4, 8};
    EXPECT_EQ(MosaicSurface(&a, &empty, 4, 4), E_FAIL);
    EXPECT_EQ(BlendSurfaceByMask(&a, &a, &mask), E_INVALIDARG);
    EXPECT_EQ(BlendSurfaceByMask(&a, &b, nullptr), E_INVALIDARG);
    const SThumbnailMosaicAreas none = {nullptr, 0};
    // Drops whatever the refusals above reported, so that the check below sees the three mask
    // calls alone.
    capture.Clear();
    EXPECT_EQ(FillMosaicMask(nullptr, &none, 1), E_INVALIDARG);
    EXPECT_EQ(FillMosaicMask(&mask, nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(FillMosaicMask(&mask, &none, 0), E_INVALIDARG);
    EXPECT_FALSE(capture.Contains("error")) << "refused without a report";
    CSSurface t;
    EXPECT_EQ(CreateThumbnail(nullptr, 4, 4, &a, nullptr, 2), E_INVALIDARG);
    // 3 / 4 is 0 in whole numbers: the source is smaller than the thumbnail asked for, and
    // enlarging is not offered.
    EXPECT_EQ(CreateThumbnail(&t, 4, 4, &b, nullptr, 2), E_INVALIDARG) << "factor 0";
}

TEST_F(ThumbnailTest, FactorsAndTheClearRest) {
    // The 800 x 500 case is the telling one. The widths give a factor of 2, the heights only 500 /
    // 300 = 1, and 2 is used: 500 / 2 fills 250 rows and leaves 50 over.
    const struct {
        std::uint32_t sw, sh, tw, th, factor, filledRows;
    } cases[] = {
        {800, 600, 400, 300, 2, 300},
        {400, 300, 100, 75, 4, 75},
        {800, 500, 400, 300, 2, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sw * 1000 + c.sh);
        CSSurface source, target;
        ASSERT_EQ(source.CreateSystemSurface(&g_Graphics, c.sw, c.sh, gpu::fmt::X8R8G8B8), S_OK);
        PaintWith(source, [](std::uint32_t x, std::uint32_t y) {
            // The constant blue keeps each painted pixel away from zero, so a raw value of 0 can
            // only mean a row that was not filled.
            return Rgb{x & 0xFF, y & 0xFF, 200};
        });
        ASSERT_EQ(CreateThumbnail(&target, c.tw, c.th, &source, nullptr, 10), S_OK);
        EXPECT_EQ(target.GetWidth(), c.tw);
        EXPECT_EQ(target.GetHeight(), c.th);
        EXPECT_EQ(Get(target, 7, 3), InFormat(target, Average(source, 7 * c.factor, 3 * c.factor,
                                                              8 * c.factor, 4 * c.factor)));
        EXPECT_NE(Raw(target, 5, c.filledRows - 1), 0u);
        if (c.filledRows < c.th) {
            // The first row below the picture and the last corner are both zero, so the remainder
            // is cleared and not left with old memory.
            EXPECT_EQ(Raw(target, 5, c.filledRows), 0u);
            EXPECT_EQ(Raw(target, c.tw - 1, c.th - 1), 0u);
        }
    }
}

TEST_F(ThumbnailTest, MosaicDiscsAreScaledAndOnlyTheyChange) {
    CSSurface source;
    ASSERT_EQ(source.CreateSystemSurface(&g_Graphics, 800, 600, gpu::fmt::X8R8G8B8), S_OK);
    PaintWith(source, Pattern);
    CSSurface plain, pixelated, withOff;
    ASSERT_EQ(CreateThumbnail(&plain, 400, 300, &source, nullptr, 10), S_OK);
    // The first value switches an area: 0 is on, 1 is off. Position and radius are in pixels of
    // the source, so at factor 2 the disc lies at (200, 150) with radius 20 in the thumbnail.
    const SThumbnailMosaicArea areas[] = {{0, 400, 300, 40}, {1, 100, 100, 60}};
    const SThumbnailMosaicAreas list = {areas, 2};
    ASSERT_EQ(CreateThumbnail(&pixelated, 400, 300, &source, &list, 10), S_OK);
    const SThumbnailMosaicAreas offOnly = {areas + 1, 1};
    ASSERT_EQ(CreateThumbnail(&withOff, 400, 300, &source, &offOnly, 10), S_OK);
    // Blocks of 10 from the corner: (200, 150) lies in the block 200..209 x 150..159.
    EXPECT_EQ(Get(pixelated, 203, 152), InFormat(plain, Average(plain, 200, 150, 210, 160)));
    EXPECT_EQ(Get(pixelated, 190, 141), InFormat(plain, Average(plain, 190, 140, 200, 150)));
    EXPECT_EQ(Get(pixelated, 200, 129), Get(plain, 200, 129)) << "radius 20, not 40";
    // 19 pixels above the centre and so inside the disc, while y = 129 is 21 away and outside.
    EXPECT_NE(Get(pixelated, 200, 131), Get(plain, 200, 131));
    EXPECT_EQ(Get(pixelated, 221, 150), Get(plain, 221, 150));
    // The middle of the area that is off, once its (100, 100) is halved.
    EXPECT_EQ(Get(pixelated, 50, 50), Get(plain, 50, 50));
    EXPECT_EQ(Image(withOff).pixels, Image(plain).pixels) << "an area that is off";
}

TEST_F(ThumbnailTest, SlotPicturesOfOneSnapshot) {
    CSSurface snapshot;
    ASSERT_EQ(snapshot.CreateSystemSurface(&g_Graphics, 800, 600, gpu::fmt::X8R8G8B8), S_OK);
    PaintWith(snapshot, [](std::uint32_t x, std::uint32_t y) {
        // For x below 400 the unsigned difference wraps around, but its square wraps back: 390
        // gives 100, as 10 would. The rings and colour ramps give the reduction both edges and
        // smooth parts.
        const bool ring = ((x - 400) * (x - 400) + (y - 300) * (y - 300)) / 4000 % 2 == 0;
        return Rgb{x * 255 / 799, y * 255 / 599, ring ? 220u : 40u};
    });
    const SThumbnailMosaicArea disc[] = {{0, 500, 260, 120}};
    const SThumbnailMosaicAreas areas = {disc, 1};
    CSSurface large, smallPicture;
    ASSERT_EQ(CreateThumbnail(&large, 400, 300, &snapshot, &areas, 10), S_OK);
    // The disc is given at half its size because the small picture is made from the 400 x 300 one,
    // not from the snapshot.
    const SThumbnailMosaicArea scaled[] = {{0, 250, 130, 60}};
    const SThumbnailMosaicAreas smallAreas = {scaled, 1};
    // The source is already pixelated, so the disc's blocks are averaged once more, now with
    // blocks of 6.
    ASSERT_EQ(CreateThumbnail(&smallPicture, 100, 75, &large, &smallAreas, 6), S_OK);
    EXPECT_TRUE(fixtures::MatchesGolden("save-thumbnail-400x300", Image(large)));
    EXPECT_TRUE(fixtures::MatchesGolden("save-thumbnail-100x75", Image(smallPicture)));
}

}  // namespace

}  // namespace talvenia::engine
