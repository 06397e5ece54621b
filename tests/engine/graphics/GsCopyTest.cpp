/*
 * Checks the pixel copies, fills and screen captures down to single texels, then the scope object
 * that opens and closes a scene. Conversion of one pixel comes first, since the surface and
 * texture operations convert between formats on the way. Fills clip their rectangle to the target,
 * while copies refuse a rectangle that does not fit and must leave the target unchanged. Composed
 * pictures are compared with stored golden images; elsewhere each texel holds a value made from
 * its position, so a misplaced copy shows where it came from.
 */
#include "engine/graphics/GsCopy.h"

#include <gtest/gtest.h>

#include <cstring>

#include "GraphicsFixture.h"
#include "engine/graphics/PaintD3D.h"
#include "fixtures/GoldenImage.h"
#include "platform/gpu/PixelFormat.h"

namespace talvenia::engine {

namespace {

using GsCopyTest = GraphicsFixture;

// Unpacks a surface of a known format into tightly packed ARGB, skipping any padding the pitch
// adds. Formats without alpha get 0xFF on top, so unused bits can't make two equal pictures
// differ.
fixtures::ArgbImage ToImage(const gpu::Surface& s) {
    fixtures::ArgbImage img;
    img.width = s.Width();
    img.height = s.Height();
    for (std::uint32_t y = 0; y < s.Height(); ++y)
        for (std::uint32_t x = 0; x < s.Width(); ++x)
            img.pixels.push_back(
                gpu::UnpackArgb(s.GetFormat(),
                                gpu::LoadPixel(s.Bits() + y * s.Pitch() + x * s.BytesPerPixel(),
                                               s.BytesPerPixel())) |
                (gpu::FindFormat(s.GetFormat())->alpha == 0 ? 0xFF000000u : 0));
    return img;
}

// Returns the stored value in the surface's own format, without conversion, so expected values
// must be written in that format.
std::uint32_t PixelOf(const gpu::Surface& s, std::uint32_t x, std::uint32_t y) {
    return gpu::LoadPixel(s.Bits() + y * s.Pitch() + x * s.BytesPerPixel(), s.BytesPerPixel());
}

TEST(ConvertPixels, SinglePixels) {
    fixtures::ReportCapture capture;
    struct Case {
        gpu::Format from, to;
        std::uint32_t in, out;
    };
    // Narrowing drops low bits: 0x80FF8040 becomes red 31, green 32, blue 8, which packs to
    // 0xFC08. Widening repeats bits, so the 4-bit 0x8 becomes 0x88. A source without alpha reads
    // as opaque, and X8 is written as 0 when converted, but a copy within the same format keeps
    // it, as 0xAB shows.
    const Case cases[] = {
        {gpu::fmt::R5G6B5, gpu::fmt::A8R8G8B8, 0xF800, 0xFFFF0000},
        {gpu::fmt::A8R8G8B8, gpu::fmt::R5G6B5, 0x80FF8040, 0xFC08},
        {gpu::fmt::A8R8G8B8, gpu::fmt::X8R8G8B8, 0x80FF8040, 0x00FF8040},
        {gpu::fmt::X8R8G8B8, gpu::fmt::X8R8G8B8, 0xAB123456, 0xAB123456},
        {gpu::fmt::A4R4G4B4, gpu::fmt::A8R8G8B8, 0x8F0A, 0x88FF00AA},
        {gpu::fmt::X1R5G5B5, gpu::fmt::A4R4G4B4, 0x7FFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        // A 16-bit pixel uses the low half of these words, which relies on little-endian order.
        // `dst` starts at 0 so its unused half stays 0 in the comparison.
        std::uint32_t src = c.in, dst = 0;
        ASSERT_TRUE(ConvertPixelRows(&dst, 4, c.to, &src, 4, c.from, 1, 1));
        EXPECT_EQ(dst, c.out) << c.from << " -> " << c.to;
    }
    std::uint32_t src = 0, dst = 0;
    // A1R5G5B5 is not an accepted target, so the conversion returns false and reports an error.
    EXPECT_FALSE(ConvertPixelRows(&dst, 4, gpu::fmt::A1R5G5B5, &src, 4, gpu::fmt::R5G6B5, 1, 1));
    EXPECT_TRUE(capture.Contains("error"));
}

TEST(ConvertPixels, ColourValues) {
    fixtures::ReportCapture capture;
    EXPECT_EQ(ConvertColorToPixel(gpu::fmt::A4R4G4B4, 0xFF808080), 0xF888u);
    EXPECT_EQ(ConvertColorToPixel(gpu::fmt::X1R5G5B5, 0xFFFFFFFF), 0x7FFFu);
    // This variant takes 0x00BBGGRR with a separate alpha, while `ConvertColorToPixel` takes ARGB.
    // 0x0000FF is therefore red here, and the alpha 0x12 is lost because R5G6B5 cannot hold it.
    EXPECT_EQ(ConvertRgbAlphaToPixel(gpu::fmt::R5G6B5, 0x0000FF, 0x12), 0xF800u);
    EXPECT_EQ(ConvertRgbAlphaToPixel(gpu::fmt::A8R8G8B8, 0x332211, 0x80), 0x80112233u);
    // The unsupported format yields 0, which is also a valid black pixel, so the error report is
    // what tells the two apart.
    EXPECT_EQ(ConvertColorToPixel(gpu::fmt::R8G8B8, 0xFFFFFFFF), 0u);
    EXPECT_TRUE(capture.Contains("error"));
}

TEST_F(GsCopyTest, FillClipsToTheSurface) {
    CSSurface s;
    ASSERT_EQ(s.CreateSystemSurface(&graphics_, 16, 16, gpu::fmt::R5G6B5), S_OK);
    // Overhangs the 16x16 surface on all four sides; the fill must cut it to the surface and cover
    // every pixel.
    const gpu::Rect r{-10, -10, 20, 20};
    ASSERT_EQ(GsFillSurface(s.GetD3DSurface(), 0x0000FF, 0xFF, &r), S_OK);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(PixelOf(*s.GetD3DSurface(), x, y), 0xF800u);
    // With no overlap there is nothing to draw, and that counts as success. A null surface is the
    // error case.
    const gpu::Rect away{30, 30, 40, 40};
    EXPECT_EQ(GsFillSurface(s.GetD3DSurface(), 0, 0, &away), S_OK);
    EXPECT_EQ(GsFillSurface(nullptr, 0, 0, nullptr), E_INVALIDARG);
}

TEST_F(GsCopyTest, CopyRefusesRectanglesOutsideEitherSurface) {
    CSSurface src, dst;
    ASSERT_EQ(src.CreateSystemSurface(&graphics_, 16, 16, gpu::fmt::A8R8G8B8), S_OK);
    ASSERT_EQ(dst.CreateSystemSurface(&graphics_, 8, 8, gpu::fmt::A8R8G8B8), S_OK);
    struct Case {
        const char* what;
        std::int32_t x, y;
        gpu::Rect rect;
        HRESULT expected;
    };
    // Right and bottom are exclusive. The last case copies 4x4 pixels to (4, 4) and ends exactly
    // at 8, the destination's edge; one column more, as in "past the destination", reaches 9 and
    // is refused.
    const Case cases[] = {
        {"zero width", 0, 0, {4, 4, 4, 8}, E_INVALIDARG},
        {"inverted", 0, 0, {4, 8, 8, 4}, E_INVALIDARG},
        {"past the source", 0, 0, {10, 10, 17, 12}, E_INVALIDARG},
        {"past the destination", 4, 4, {0, 0, 5, 4}, E_INVALIDARG},
        {"negative destination", -1, 0, {0, 0, 2, 2}, E_INVALIDARG},
        {"fits", 4, 4, {12, 12, 16, 16}, S_OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GsCopySurface(dst.GetD3DSurface(), c.x, c.y, src.GetD3DSurface(), &c.rect),
                  c.expected)
            << c.what;
        // A refusal must not leave a lock behind on either surface, or the following cases would
        // fail for the wrong reason.
        EXPECT_FALSE(src.GetD3DSurface()->IsLocked()) << c.what;
        EXPECT_FALSE(dst.GetD3DSurface()->IsLocked()) << c.what;
    }
    EXPECT_EQ(GsCopySurface(dst.GetD3DSurface(), 0, 0, src.GetD3DSurface(), nullptr), E_INVALIDARG)
        << "the whole 16x16 source does not fit 8x8";
}

// Fills and format-converting copies composed into one picture.
TEST_F(GsCopyTest, FillAndCopyPicture) {
    CSSurface canvas, gradient565, gradient4444;
    ASSERT_EQ(canvas.CreateSystemSurface(&graphics_, 64, 48, gpu::fmt::X8R8G8B8), S_OK);
    ASSERT_EQ(gradient565.CreateSystemSurface(&graphics_, 32, 16, gpu::fmt::R5G6B5), S_OK);
    ASSERT_EQ(gradient4444.CreateSystemSurface(&graphics_, 16, 16, gpu::fmt::A4R4G4B4), S_OK);
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            gpu::Surface& g = *gradient565.GetD3DSurface();
            // Red rises with x from 0 to 31, blue falls, and green rises by 4 per row. At x = 31,
            // y = 15 the pixel is 0xFF80.
            gpu::StorePixel(g.Bits() + y * g.Pitch() + 2 * x, 2, (x << 11) | (y << 7) | (31 - x));
        }
        for (std::uint32_t x = 0; x < 16; ++x) {
            gpu::Surface& g = *gradient4444.GetD3DSurface();
            // Alpha is full and blue is fixed at 8, with x in the red and y in the green nibble: x
            // = 15, y = 15 gives 0xFFF8.
            gpu::StorePixel(g.Bits() + y * g.Pitch() + 2 * x, 2, 0xF000 | (x << 8) | (y << 4) | 8);
        }
    }
    ASSERT_EQ(GsFillSurface(canvas.GetD3DSurface(), 0x302010, 0xFF, nullptr), S_OK);
    // The band covers rows 40 to 43, below both copies. The pieces do not overlap, so a difference
    // in the picture points to one operation.
    const gpu::Rect band{0, 40, 64, 44};
    ASSERT_EQ(GsFillSurface(canvas.GetD3DSurface(), 0x00FFFF, 0xFF, &band), S_OK);
    ASSERT_EQ(GsCopySurface(canvas.GetD3DSurface(), 2, 2, gradient565.GetD3DSurface(), nullptr),
              S_OK);
    // A 12x12 part taken from inside the source, to cover a copy whose source origin is not (0,
    // 0).
    const gpu::Rect part{4, 4, 16, 16};
    ASSERT_EQ(GsCopySurface(canvas.GetD3DSurface(), 40, 20, gradient4444.GetD3DSurface(), &part),
              S_OK);
    const std::string diff =
        fixtures::CompareWithGolden("gscopy_fill_copy", ToImage(*canvas.GetD3DSurface()));
    EXPECT_EQ(diff, "");
}

// A 16x16 texture of two levels whose every texel of level 0 is base + its
// position and of level 1 is 0xDEADBEEF.
void FillPattern(CTexture& t, std::uint32_t base) {
    // The row is in bits 8 to 15 and the column in the low byte, so with base 0xFF000000 the texel
    // at (15, 15) is 0xFF000F0F. Different bases tell source from destination.
    gpu::Surface& s = t.GetD3DTexture()->LevelSurface(0);
    for (std::uint32_t y = 0; y < s.Height(); ++y)
        for (std::uint32_t x = 0; x < s.Width(); ++x)
            gpu::StorePixel(s.Bits() + y * s.Pitch() + 4 * x, 4, base + (y << 8) + x);
    gpu::Surface& next = t.GetD3DTexture()->LevelSurface(1);
    for (std::uint32_t y = 0; y < next.Height(); ++y)
        for (std::uint32_t x = 0; x < next.Width(); ++x)
            gpu::StorePixel(next.Bits() + y * next.Pitch() + 4 * x, 4, 0xDEADBEEF);
}

// Looks for any texel that lost the 0xDEADBEEF marker; needs `FillPattern` to have been run on the
// texture first.
bool LevelOneUntouched(CTexture& t) {
    gpu::Surface& s = t.GetD3DTexture()->LevelSurface(1);
    for (std::uint32_t y = 0; y < s.Height(); ++y)
        for (std::uint32_t x = 0; x < s.Width(); ++x)
            if (PixelOf(s, x, y) != 0xDEADBEEF)
                return false;
    return true;
}

TEST_F(GsCopyTest, TextureCopiesWriteTheRectangleIntoLevelZeroOnly) {
    CTexture src, dst;
    for (CTexture* t : {&src, &dst})
        ASSERT_EQ(t->Create(&Device(), 16, 2, 0, gpu::fmt::A8R8G8B8, gpu::Pool::SystemMem), S_OK);
    FillPattern(src, 0xFF000000);
    FillPattern(dst, 0x11000000);
    const gpu::Rect part{1, 1, 5, 4};
    ASSERT_EQ(GsCopyTexture(dst.GetD3DTexture(), 10, 12, src.GetD3DTexture(), &part), S_OK);
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            // The 4x3 rectangle starting at (1, 1) lands at (10, 12). A destination x therefore
            // came from x - 9 and a y from y - 11; the texel at (10, 12) must read 0xFF000101.
            const bool inside = x >= 10 && x < 14 && y >= 12 && y < 15;
            const auto expected =
                inside ? 0xFF000000u + ((y - 11) << 8) + (x - 9) : 0x11000000u + (y << 8) + x;
            ASSERT_EQ(Texel(dst, x, y), expected) << x << "," << y;
        }
    EXPECT_TRUE(LevelOneUntouched(dst));

    // The whole source; then refusals that leave the destination alone.
    ASSERT_EQ(GsCopyTexture(dst.GetD3DTexture(), 0, 0, src.GetD3DTexture(), nullptr), S_OK);
    EXPECT_EQ(Texel(dst, 15, 15), 0xFF000F0Fu);
    // The pattern is laid down again because the full copy overwrote it; without this a refused
    // copy that still wrote pixels would go unseen.
    FillPattern(dst, 0x11000000);
    const gpu::Rect pastSource{12, 12, 17, 14};
    EXPECT_EQ(GsCopyTexture(dst.GetD3DTexture(), 0, 0, src.GetD3DTexture(), &pastSource),
              E_INVALIDARG);
    // The rectangle is 4 wide, so from x = 13 it would end at 17 on a texture of 16.
    EXPECT_EQ(GsCopyTexture(dst.GetD3DTexture(), 13, 0, src.GetD3DTexture(), &part), E_INVALIDARG)
        << "past the destination";
    EXPECT_EQ(GsCopyTexture(nullptr, 0, 0, src.GetD3DTexture(), nullptr), E_INVALIDARG);
    EXPECT_EQ(GsCopyTexture(dst.GetD3DTexture(), 0, 0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(Texel(dst, 0, 0), 0x11000000u);
    EXPECT_EQ(Texel(dst, 15, 15), 0x11000F0Fu);
    EXPECT_FALSE(src.IsLocked());
    EXPECT_FALSE(dst.IsLocked());
}

TEST_F(GsCopyTest, SurfaceToTextureConvertsTheFormat) {
    CSSurface src;
    CTexture dst;
    ASSERT_EQ(src.CreateSystemSurface(&graphics_, 4, 2, gpu::fmt::R5G6B5), S_OK);
    ASSERT_EQ(dst.Create(&Device(), 16, 2, 0, gpu::fmt::A8R8G8B8, gpu::Pool::SystemMem), S_OK);
    FillPattern(dst, 0x11000000);
    gpu::Surface& s = *src.GetD3DSurface();
    const std::uint16_t row[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};  // red, green, blue, white
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            gpu::StorePixel(s.Bits() + y * s.Pitch() + 2 * x, 2, row[x]);
    ASSERT_EQ(GsCopySurfaceToTexture(dst.GetD3DTexture(), 3, 5, src.GetD3DSurface(), nullptr),
              S_OK);
    const std::uint32_t expected[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Texel(dst, 3 + x, 5 + y), expected[x]) << x << "," << y;
    // Neighbours just left and just right of the 4x2 block at (3, 5) must keep the pattern, which
    // catches a copy that writes too wide.
    EXPECT_EQ(Texel(dst, 2, 5), 0x11000502u);
    EXPECT_EQ(Texel(dst, 7, 6), 0x11000607u);
    EXPECT_TRUE(LevelOneUntouched(dst));
    EXPECT_EQ(GsCopySurfaceToTexture(dst.GetD3DTexture(), 13, 0, src.GetD3DSurface(), nullptr),
              E_INVALIDARG);
    EXPECT_EQ(GsCopySurfaceToTexture(nullptr, 0, 0, src.GetD3DSurface(), nullptr), E_INVALIDARG);
}

TEST_F(GsCopyTest, TextureFillClipsToLevelZero) {
    CTexture t;
    ASSERT_EQ(t.Create(&Device(), 16, 2, 0, gpu::fmt::A8R8G8B8, gpu::Pool::SystemMem), S_OK);
    FillPattern(t, 0x11000000);
    // Clipping leaves columns 12 to 15 and rows 0 and 1, eight texels in total.
    const gpu::Rect r{12, -3, 20, 2};
    ASSERT_EQ(GsFillTexture(&t, 0x332211, 0x80, &r), S_OK);  // colour as 0x00BBGGRR
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 12 && y < 2;
            ASSERT_EQ(Texel(t, x, y), inside ? 0x80112233u : 0x11000000u + (y << 8) + x)
                << x << "," << y;
        }
    EXPECT_TRUE(LevelOneUntouched(t));
    ASSERT_EQ(GsFillTexture(&t, 0x0000FF, 0xFF, nullptr), S_OK);
    EXPECT_EQ(Texel(t, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel(t, 15, 15), 0xFFFF0000u);
    // Never created, so it has no level 0 to fill and is refused like a null pointer.
    CTexture empty;
    EXPECT_EQ(GsFillTexture(&empty, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsFillTexture(nullptr, 0, 0, nullptr), E_INVALIDARG);
}

TEST_F(GsCopyTest, CaptureScreenPicture) {
    graphics_.SetClearColor(0x00402000);
    ASSERT_EQ(graphics_.Clear(), S_OK);
    gpu::SurfacePtr bb;
    ASSERT_EQ(Device().GetBackBuffer(0, &bb), S_OK);
    // `ColorFill` takes ARGB, unlike the 0x00BBGGRR clear colour above.
    const gpu::Rect box{100, 80, 300, 200};
    ASSERT_EQ(Device().ColorFill(bb.get(), &box, 0xFFE0C000), S_OK);
    const gpu::Rect stripe{0, 290, 800, 310};
    ASSERT_EQ(Device().ColorFill(bb.get(), &stripe, 0xFF0080FF), S_OK);

    CSSurface shot;
    ASSERT_EQ(shot.CreateSystemSurface(&graphics_, 160, 120, gpu::fmt::R5G6B5), S_OK);
    // Exactly the 160x120 size of the target. In the captured picture the box fills columns 20 to
    // 159 of rows 0 to 19, and the stripe fills rows 110 to 119.
    const gpu::Rect rect{80, 180, 240, 300};
    ASSERT_EQ(GsCaptureScreen(shot.GetD3DSurface(), 0, 0, &graphics_, &rect), S_OK);
    EXPECT_EQ(fixtures::CompareWithGolden("capture_screen", ToImage(*shot.GetD3DSurface())), "");

    CVTexture* t = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&t, 256, 1, gpu::fmt::A8R8G8B8, false, "shot"), S_OK);
    // Straddles the box's top left corner at (100, 80). Source (90, 70) lands on (5, 6) and shows
    // the clear colour, while the last pixel, (109, 89), lands on (24, 25) inside the box.
    const gpu::Rect corner{90, 70, 110, 90};
    ASSERT_EQ(GsCaptureScreenToTexture(t, 5, 6, &graphics_, &corner), S_OK);
    EXPECT_EQ(Texel(*t, 5, 6), 0xFF002040u) << "0x00BBGGRR clear colour";
    EXPECT_EQ(Texel(*t, 24, 25), 0xFFE0C000u);
    CVTexture released;
    // A texture object with no device texture gives E_FAIL, distinct from the invalid-argument
    // code for a null target.
    EXPECT_EQ(GsCaptureScreenToTexture(&released, 0, 0, &graphics_, nullptr), E_FAIL);
    EXPECT_EQ(GsCaptureScreen(nullptr, 0, 0, &graphics_, nullptr), E_INVALIDARG);
}

TEST_F(GsCopyTest, PaintScopeBeginsAndEndsTheScene) {
    {
        CPaintD3D paint(&graphics_);
        ASSERT_EQ(paint.Begin(), S_OK);
        // `Begin` both opens the scene and sets the drawing states read below; leaving the block
        // closes the scene through the destructor.
        EXPECT_TRUE(Device().InScene());
        std::uint32_t v = 0;
        ASSERT_EQ(Device().GetRenderState(gpu::rs::AlphaFunc, &v), S_OK);
        EXPECT_EQ(v, gpu::rsv::CmpGreater);
        ASSERT_EQ(Device().GetRenderState(gpu::rs::ZEnable, &v), S_OK);
        EXPECT_EQ(v, gpu::rsv::ZFalse);
        ASSERT_EQ(Device().GetRenderState(gpu::rs::CullMode, &v), S_OK);
        EXPECT_EQ(v, gpu::rsv::CullNone);
    }
    EXPECT_FALSE(Device().InScene());
    // Opened directly on the device, so the scope finds a scene in progress and its `Begin` fails.
    // Its destructor must then leave the outer scene open.
    ASSERT_EQ(Device().BeginScene(), S_OK);
    {
        CPaintD3D nested(&graphics_);
        EXPECT_EQ(nested.Begin(), HR_INVALID_CALL);
        EXPECT_FALSE(nested.IsBegun());
    }
    EXPECT_TRUE(Device().InScene()) << "a scope that did not begin does not end";
}

}  // namespace

}  // namespace talvenia::engine
