/*
 * Loads PNG data from open file handles into textures and surfaces, and writes a surface back out
 * as a PNG. The loading tests differ in whether the call may create the texture or has to fit the
 * picture into one passed in, since that decides what a failure may release. Expected colours are
 * computed from the same byte pattern the fixture encodes. For writing, a 16-bit surface is filled
 * by formula, saved, decoded again with the PNG loader and compared with that formula.
 */
#include "engine/picture/PngPicture.h"

#include <gtest/gtest.h>

#include "PictureFixture.h"
#include "fixtures/CodecStreams.h"
#include "lib/image/PngLoader.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;

using PngPictureTest = PictureFixture;

TEST_F(PngPictureTest, CreatedTextureAndSize) {
    // The PNG starts at byte 100 of its file.
    const os::FileHandle h = Open("a.png", RgbPng(300, 200), 100);
    CSTexture texture;
    SPictureSize size = {};
    ASSERT_EQ(LoadPngFromHandle(&texture, &size, h, 0, true, nullptr, nullptr), S_OK);
    EXPECT_EQ(texture.GetSize(), 512u);
    EXPECT_EQ(size.width, 300u);
    EXPECT_EQ(size.height, 200u);
    // The fixture seeds its pattern with width plus height, here 300 + 200 = 500, and uses three
    // bytes per pixel. Change the picture size and the seed has to change too.
    const Bytes rgb = fixtures::PatternBytes(300 * 200 * 3, 500);
    // The PNG has no alpha, so the texel comes out opaque, with the first file byte as red.
    EXPECT_EQ(Texel(texture, 0, 0), 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
}

TEST_F(PngPictureTest, FitIntoExistingTexturesAndSurfaces) {
    // Each picture is tried on a 256 x 256 texture and on a 100 x 75 surface. Sizes equal to the
    // limit fit and one pixel more does not: 256 passes and 257 fails for the texture, 100 passes
    // and 101 fails for the surface.
    const struct {
        std::uint32_t w, h;
        HRESULT texture, surface;
    } cases[] = {
        {256, 100, S_OK, HR_INVALID_DATA},
        {257, 100, HR_INVALID_DATA, HR_INVALID_DATA},
        {100, 75, S_OK, S_OK},
        {101, 75, S_OK, HR_INVALID_DATA},
    };
    for (const auto& c : cases) {
        CSTexture texture;
        ASSERT_EQ(texture.CreateSystemTexture(&g_Graphics, 256, 0), S_OK);
        EXPECT_EQ(LoadPngFromHandle(&texture, nullptr, Open("t.png", RgbPng(c.w, c.h)), 0, false,
                                    nullptr, nullptr),
                  c.texture)
            << c.w << "x" << c.h;
        EXPECT_NE(texture.GetD3DTexture(), nullptr) << "a texture passed in is never released";
        CSSurface surface;
        ASSERT_EQ(surface.CreateSystemSurface(&g_Graphics, 100, 75, gpu::fmt::A8R8G8B8), S_OK);
        EXPECT_EQ(LoadPngIntoSurface(&surface, nullptr, Open("s.png", RgbPng(c.w, c.h)), 0, false,
                                     nullptr, nullptr),
                  c.surface)
            << c.w << "x" << c.h;
    }
    // An unknown format releases only what the call created.
    CSTexture passed;
    ASSERT_EQ(passed.CreateSystemTexture(&g_Graphics, 64, gpu::fmt::A8), S_OK);
    EXPECT_EQ(LoadPngFromHandle(&passed, nullptr, Open("u.png", RgbPng(8, 8)), 0, false, nullptr,
                                nullptr),
              E_FAIL);
    EXPECT_NE(passed.GetD3DTexture(), nullptr);
    CSTexture created;
    // With creation allowed, the requested A8 format fails in the same way, but this time the
    // texture belongs to the call and is gone afterwards.
    EXPECT_EQ(LoadPngFromHandle(&created, nullptr, Open("v.png", RgbPng(8, 8)), gpu::fmt::A8, true,
                                nullptr, nullptr),
              E_FAIL);
    EXPECT_EQ(created.GetD3DTexture(), nullptr);
    // Larger than the largest texture: nothing is created.
    EXPECT_EQ(LoadPngFromHandle(&created, nullptr, Open("w.png", RgbPng(4097, 1)), 0, true, nullptr,
                                nullptr),
              HR_INVALID_DATA);
    EXPECT_EQ(created.GetD3DTexture(), nullptr);
    // Not a PNG: reported and refused, nothing created.
    EXPECT_EQ(LoadPngFromHandle(&created, nullptr, Open("x.png", Bytes(64, 7)), 0, true, nullptr,
                                nullptr),
              HR_DAMAGED_DATA);
}

// Cancelling has its own code, apart from the ones for bad data, and leaves the caller's texture
// object empty.
TEST_F(PngPictureTest, CancelReleasesTheCreatedTexture) {
    CSTexture texture;
    fixtures::CancelAt third{3};
    EXPECT_EQ(LoadPngFromHandle(&texture, nullptr, Open("c.png", RgbPng(64, 64)), 0, true,
                                fixtures::CancelAt::Ask, &third),
              HR_CANCELLED);
    EXPECT_EQ(texture.GetD3DTexture(), nullptr);
    EXPECT_TRUE(capture_.Contains("cancel"));
}

// Reads a PNG written to a file back through the PNG loader.
fixtures::ArgbPixels ReadBack(const std::string& path, std::uint32_t* w, std::uint32_t* h) {
    // Declared before the loader, which reads through a pointer to it, so the stream is destroyed
    // after the loader.
    fixtures::MemoryStream stream{fixtures::ReadFileBytes(path)};
    CPngLoader loader;
    EXPECT_EQ(loader.SetReadCallbacks(fixtures::MemoryStream::Exact, fixtures::MemoryStream::Rewind,
                                      nullptr, nullptr, &stream),
              lib::kGrOk);
    // The header has to be read first: width and height come from it and size the pixel buffer
    // that the decoder fills.
    EXPECT_EQ(loader.ReadHeader(), 0u);
    *w = loader.GetWidth();
    *h = loader.GetHeight();
    fixtures::ArgbPixels pixels(*w, *h);
    EXPECT_EQ(loader.DecodeToTargets(&pixels.target, 1, nullptr, nullptr), 0u);
    return pixels;
}

TEST_F(PngPictureTest, WriteSurfaceAsPngClipsAndWritesTopBits) {
    CSSurface surface;
    ASSERT_EQ(surface.CreateSystemSurface(&g_Graphics, 100, 75, gpu::fmt::R5G6B5), S_OK);
    void* bits = nullptr;
    std::int32_t pitch = 0;
    ASSERT_EQ(surface.LockRect(nullptr, 0, &bits, &pitch), S_OK);
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 100; ++x) {
            // Five bits red, six green and five blue, each wrapping at its own range. Pixel (40,
            // 70) gets red 8, green 6 and blue 110 % 32 = 14.
            const std::uint16_t v =
                static_cast<std::uint16_t>((x % 32) << 11 | (y % 64) << 5 | ((x + y) % 32));
            // Rows are stepped by the pitch, which may be larger than the 200 bytes that 100
            // pixels take.
            std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch + 2 * x, &v, 2);
        }
    ASSERT_EQ(surface.UnlockRect(), S_OK);

    const std::string path = dir_.File("thumb.png");
    const os::FileHandle out = os::CreateFile(path.c_str(), os::kAccessWrite, os::kShareNone,
                                              os::FileDisposition::CreateAlways);
    // Clipped to the surface, this becomes (0, 0) to (100, 75), so the file is 100 x 75 and not
    // 110 x 85.
    const SRect beyond = {-10, -10, 100, 75};
    ASSERT_EQ(WriteSurfaceAsPng(out, &surface, &beyond), S_OK);
    // The handle shares nothing, so it has to be closed before the file is opened again for
    // reading.
    os::CloseFile(out);
    std::uint32_t w = 0, h = 0;
    const auto pixels = ReadBack(path, &w, &h);
    ASSERT_EQ(w, 100u);
    ASSERT_EQ(h, 75u);
    for (int y = 0; y < 75; y += 7)
        for (int x = 0; x < 100; x += 9) {
            // The surface bits become the top bits of each byte and the low bits stay 0: a full
            // red of 31 is written as 248, not 255.
            const std::uint32_t r = (x % 32) << 3, g = (y % 64) << 2, b = ((x + y) % 32) << 3;
            ASSERT_EQ(pixels.pixels[y * 100 + x], 0xFF000000u | r << 16 | g << 8 | b)
                << x << "," << y;
        }

    // The left edge equals the surface width and right edges are exclusive, so clipping leaves no
    // pixel to write.
    const SRect outside = {100, 0, 120, 10};
    const os::FileHandle other = os::CreateFile(dir_.File("none.png").c_str(), os::kAccessWrite,
                                                os::kShareNone, os::FileDisposition::CreateAlways);
    EXPECT_EQ(WriteSurfaceAsPng(other, &surface, &outside), HR_INVALID_DATA);
    EXPECT_EQ(WriteSurfaceAsPng(other, nullptr, nullptr), E_INVALIDARG);
    os::CloseFile(other);
}

}  // namespace

}  // namespace talvenia::engine
