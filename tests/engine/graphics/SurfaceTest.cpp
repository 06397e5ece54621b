/*
 * Checks surfaces of both kinds: CVSurface objects created and deleted through a CGraphics, and
 * CSSurface objects that the test holds itself. The fixture supplies the graphics object, its
 * device and the captured reports. The tests follow a surface from format choice through filling
 * and locking to deletion, and pin the error code for each refused call. Pixel checks read the
 * stored bytes directly, so they depend on pitch and channel order.
 */
#include "engine/graphics/Surface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "GraphicsFixture.h"
#include "platform/gpu/PixelFormat.h"

namespace talvenia::engine {

namespace {

using SurfaceTest = GraphicsFixture;

TEST_F(SurfaceTest, FormatCodesFollowTheBackBuffer) {
    // Both 0 and -1 ask for the default format, here X8R8G8B8, while an explicit code such as
    // R5G6B5 is kept as given.
    for (std::int32_t code : {0, -1}) {
        CVSurface* v = nullptr;
        ASSERT_EQ(graphics_.CreateSurface(&v, 16, 8, code, true, false, "rt"), S_OK);
        EXPECT_EQ(v->GetFormat(), gpu::fmt::X8R8G8B8) << code;
        CSSurface s;
        ASSERT_EQ(s.CreateSystemSurface(&graphics_, 16, 8, code), S_OK);
        EXPECT_EQ(s.GetFormat(), gpu::fmt::X8R8G8B8) << code;
    }
    CVSurface* v = nullptr;
    ASSERT_EQ(graphics_.CreateSurface(&v, 16, 8, gpu::fmt::R5G6B5, false, true, "plain"), S_OK);
    EXPECT_EQ(v->GetFormat(), gpu::fmt::R5G6B5);
}

TEST_F(SurfaceTest, RenderTargetOutsideTheDefaultPoolIsRefused) {
    CSSurface s;
    EXPECT_EQ(s.Create(&Device(), 8, 8, gpu::fmt::A8R8G8B8, gpu::Pool::SystemMem, true, true),
              E_INVALIDARG);
    EXPECT_EQ(s.GetD3DSurface(), nullptr);
    EXPECT_EQ(s.Create(nullptr, 8, 8, gpu::fmt::A8R8G8B8, gpu::Pool::SystemMem, false, false),
              E_INVALIDARG);
}

TEST_F(SurfaceTest, SoftwareFillCoversPaddedRowsAndNothingElse) {
    CSSurface s;
    // 5 x 3 of 16-bit pixels: 10 bytes of each 16-byte row are pixels.
    ASSERT_EQ(s.CreateSystemSurface(&graphics_, 5, 3, gpu::fmt::A4R4G4B4), S_OK);
    gpu::Surface* d = s.GetD3DSurface();
    // Without padding the loop below would have no bytes past the pixels to check, so the test
    // stops here.
    ASSERT_GT(d->Pitch(), 10);
    std::memset(d->Bits(), 0xEE, d->SizeInBytes());
    // Red sits in the low byte of the colour: 0x0000FF with alpha 0xFF becomes alpha F, red F,
    // green 0, blue 0, which is 0xFF00 in A4R4G4B4.
    ASSERT_EQ(s.FillRGB(0x0000FF, 0xFF), S_OK);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < d->Pitch(); x += 2) {
            // x counts bytes, not pixels: offsets 0 to 8 hold the five pixels of a row, and from
            // 10 on the 0xEE filler must survive.
            std::uint16_t v;
            std::memcpy(&v, d->Bits() + y * d->Pitch() + x, 2);
            EXPECT_EQ(v, x < 10 ? 0xFF00 : 0xEEEE) << x << "," << y;
        }
}

TEST_F(SurfaceTest, DefaultPoolFillGoesThroughTheDevice) {
    CVSurface* v = nullptr;
    ASSERT_EQ(graphics_.CreateSurface(&v, 4, 4, gpu::fmt::R5G6B5, true, true, "rt"), S_OK);
    ASSERT_EQ(v->Fill(0xFF00FF00), S_OK);
    // Full green fills the six middle bits of R5G6B5: 0x3F shifted left by 5 is 0x07E0.
    EXPECT_EQ(gpu::LoadPixel(v->GetD3DSurface()->Bits(), 2), 0x07E0u);
}

TEST_F(SurfaceTest, ArgumentFailuresAndDeletion) {
    // A surface that was never created answers with error codes instead of touching storage;
    // GetDesc uses a different code from the lock and fill calls.
    CSSurface orphan;
    EXPECT_EQ(orphan.CreateSystemSurface(nullptr, 8, 8, 0), E_INVALIDARG);
    void* bits = nullptr;
    std::int32_t pitch = 0;
    EXPECT_EQ(orphan.LockRect(nullptr, 0, &bits, &pitch), E_FAIL);
    EXPECT_EQ(orphan.UnlockRect(), E_FAIL);
    EXPECT_EQ(orphan.Fill(0), E_FAIL);
    gpu::SurfaceDesc desc;
    EXPECT_EQ(orphan.GetDesc(&desc), HR_INVALID_DATA);
    CSSurface s;
    ASSERT_EQ(s.CreateSystemSurface(&graphics_, 8, 8, 0), S_OK);
    EXPECT_EQ(s.LockRect(nullptr, 0, nullptr, &pitch), E_INVALIDARG);
    EXPECT_EQ(s.GetDesc(nullptr), E_INVALIDARG);
    // One pixel wider than the 8 x 8 surface, so the lock must be refused, not clipped.
    const gpu::Rect outside{0, 0, 9, 8};
    EXPECT_EQ(s.LockRect(&outside, 0, &bits, &pitch), HR_INVALID_CALL);

    CGraphics other;
    ASSERT_EQ(CreateGraphics(other, true), S_OK);
    CVSurface* foreign = nullptr;
    ASSERT_EQ(other.CreateSurface(&foreign, 8, 8, 0, false, true, "f"), S_OK);
    // Drops earlier reports so that the error found below comes from the refused deletions.
    capture_.Clear();
    EXPECT_FALSE(graphics_.DeleteSurface(foreign));
    EXPECT_FALSE(graphics_.DeleteSurface(nullptr));
    EXPECT_TRUE(capture_.Contains("error"));
    // The owner can still delete the surface, which shows that the refusal by graphics_ left it
    // registered and alive.
    EXPECT_TRUE(other.DeleteSurface(foreign));
    EXPECT_EQ(other.RegistrySize(), 0u);
}

TEST_F(SurfaceTest, OutOfVideoMemoryReportsTheParameters) {
    // 64 x 64 pixels of 4 bytes need 16,384 bytes, far above the 100 left.
    Device().SetVideoMemory(100);
    CVSurface* v = nullptr;
    EXPECT_EQ(graphics_.CreateSurface(&v, 64, 64, -1, true, false, "screen"),
              HR_OUT_OF_VIDEO_MEMORY);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(graphics_.SurfaceCount(), 0u);
    // The first report prints the arguments as passed, so -1 appears as the unsigned 4294967295;
    // the second shows the resolved format 22.
    EXPECT_TRUE(
        capture_.Contains("Param : left=100byte, width=64, height=64, format=4294967295, "
                          "render=yes, lockable=no, name=\"screen\""));
    EXPECT_TRUE(capture_.Contains("w=64, h=64, f=22(32 bit (X8R8G8B8)), lock=no"));
}

}  // namespace

}  // namespace talvenia::engine
