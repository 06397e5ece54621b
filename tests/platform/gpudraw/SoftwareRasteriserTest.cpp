/*
 * Draws through the device with the software rasteriser on a small target without a depth buffer
 * and checks single pixels and result codes. Most quads come with finished screen positions; two
 * tests also send vertices through the device's matrices. The vertex format set on the device must
 * match the struct that is drawn, so tests switch it whenever they change between the two. The
 * tests cover texture targets, the viewport, pixel shaders, transforms and hidden draws.
 */
#include "platform/gpudraw/SoftwareRasteriser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gpu/Math.h"
#include "platform/gpu/PixelFormat.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::gpudraw {

namespace {

using namespace gpu;

// Positions are already in target pixels, so the device's matrices do not move them.
struct TV {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// Every test gets its own device, and no depth surface is asked for, which the hidden-draw test
// relies on when a depth clear must fail.
class SoftwareRasteriserTest : public ::testing::Test {
protected:
    void SetUp() override {
        PresentParams p;
        p.backBufferWidth = 64;
        p.backBufferHeight = 32;
        p.backBufferFormat = fmt::X8R8G8B8;
        p.flags = kPresentFlagLockableBackBuffer;
        ASSERT_EQ(runtime_.CreateDevice(0, DeviceType::Hal, nullptr,
                                        createflag::SoftwareVertexProcessing, &p, &device_),
                  kOk);
        device_->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        device_->SetRenderState(rs::CullMode, rsv::CullNone);
        device_->SetRenderState(rs::Lighting, 0);
        // Goes with TV; a test that draws vertices without rhw has to set 0x142 first.
        device_->SetFVF(0x144);
    }

    // Expects 4-byte pixels and coordinates inside the surface, since neither is checked here.
    static std::uint32_t Pixel(Surface& s, int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
        return v;
    }

    // Declared first and therefore destroyed last, after the device created from it.
    Runtime runtime_{{MakeTestDisplay("Test")}};
    DevicePtr device_;
};

TEST_F(SoftwareRasteriserTest, DrawsWithTheDeviceStateIntoItsTarget) {
    TexturePtr tex;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, fmt::A8R8G8B8, Pool::Default, &tex), kOk);
    const std::uint32_t texels[4] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    Surface& level = tex->LevelSurface(0);
    // Copies one row of two texels at a time, as the texture's pitch may be more than 8 bytes.
    for (int y = 0; y < 2; ++y)
        std::memcpy(level.Bits() + y * level.Pitch(), texels + 2 * y, 8);

    // Render into a texture, then show that texture in the back buffer.
    TexturePtr target;
    ASSERT_EQ(
        device_->CreateTexture(4, 4, 1, usage::RenderTarget, fmt::A8R8G8B8, Pool::Default, &target),
        kOk);
    SurfacePtr targetLevel, backBuffer;
    ASSERT_EQ(target->GetSurfaceLevel(0, &targetLevel), kOk);
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), kOk);
    ASSERT_EQ(device_->BeginScene(), kOk);
    ASSERT_EQ(device_->SetRenderTarget(0, targetLevel), kOk);
    ASSERT_EQ(device_->SetTexture(0, tex), gpu::kOk);
    // Pixel centres lie on whole coordinates, so edges at -0.5 and 3.5 cover pixels 0 to 3
    // exactly. Pixel 0 then samples at 0.5 / 4 = 0.125, inside the first texel, and pixel 3 at
    // 0.875, inside the second.
    const TV quad[4] = {{-0.5f, 3.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                        {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                        {3.5f, 3.5f, 0, 1, 0xFFFFFFFF, 1, 1},
                        {3.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0}};
    ASSERT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, quad, sizeof(TV)), kOk);
    EXPECT_EQ(Pixel(*targetLevel, 0, 0), 0xFF112233u);
    EXPECT_EQ(Pixel(*targetLevel, 3, 3), 0xFFAABBCCu);

    // The texture stops being the target before it is bound as a source, so it is not read and
    // written at once.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), kOk);
    ASSERT_EQ(device_->SetTexture(0, target), gpu::kOk);
    // Only columns 8 to 15 may be written, although the quad spans all 64.
    ASSERT_EQ(device_->SetViewport({8, 0, 8, 32, 0, 1}), gpu::kOk);
    // Both triangles use the edge between vertices 1 and 2, so they cover the same area as the
    // strip above.
    const std::uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    const TV wide[4] = {{-0.5f, 31.5f, 0, 1, 0x80FFFFFF, 0, 1},
                        {-0.5f, -0.5f, 0, 1, 0x80FFFFFF, 0, 0},
                        {63.5f, 31.5f, 0, 1, 0x80FFFFFF, 1, 1},
                        {63.5f, -0.5f, 0, 1, 0x80FFFFFF, 1, 0}};
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, idx, 101, wide,
                                              sizeof(TV)),
              kOk);
    // Clipped to the viewport (the X8 byte of the back buffer is not compared).
    EXPECT_EQ(Pixel(*backBuffer, 7, 0) & 0xFFFFFF, 0u);
    // Column 8 samples at 8.5 / 64 = 0.13 of the four-texel target, which is its first texel.
    // Blending is not turned on, so the vertex alpha of 0x80 does not darken the colour.
    EXPECT_EQ(Pixel(*backBuffer, 8, 0) & 0xFFFFFF, 0x112233u);
    EXPECT_EQ(Pixel(*backBuffer, 16, 0) & 0xFFFFFF, 0u);
    // Repeats the draw that succeeded with one argument changed, 102 for 101, so the refusal comes
    // from that.
    EXPECT_EQ(device_->DrawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, idx, 102, wide,
                                              sizeof(TV)),
              kInvalidCall);
    EXPECT_EQ(device_->EndScene(), kOk);
}

// Any shader code gives the grey pixel program; a null shader or a state
// block taken without one restores the fixed-function colours.
TEST_F(SoftwareRasteriserTest, APixelShaderDrawsGreyUntilCleared) {
    const std::uint8_t code[] = {0x00, 0x02, 0xFF, 0xFF, 0x42};
    PixelShaderPtr shader;
    // Missing code and a size of zero are refused separately.
    EXPECT_EQ(device_->CreatePixelShader(nullptr, 5, &shader), kInvalidCall);
    EXPECT_EQ(device_->CreatePixelShader(code, 0, &shader), kInvalidCall);
    ASSERT_EQ(device_->CreatePixelShader(code, sizeof code, &shader), kOk);
    EXPECT_EQ(shader->Code(), std::vector<std::uint8_t>(code, code + sizeof code));

    // Taken before a shader is set, so applying it later has to bring back having none.
    StateBlockPtr plain;
    ASSERT_EQ(device_->CreateStateBlock(StateBlockType::PixelState, &plain), kOk);
    SurfacePtr backBuffer;
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), kOk);
    const TV red[4] = {{-0.5f, 31.5f, 0, 1, 0xFFFF0000, 0, 1},
                       {-0.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0},
                       {63.5f, 31.5f, 0, 1, 0xFFFF0000, 1, 1},
                       {63.5f, -0.5f, 0, 1, 0xFFFF0000, 1, 0}};
    // Each call covers the whole target again, so the pixel read shows this draw and needs no
    // clear in between.
    const auto drawn = [&] {
        EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, red, sizeof(TV)), kOk);
        return Pixel(*backBuffer, 5, 5) & 0xFFFFFF;
    };
    ASSERT_EQ(device_->BeginScene(), kOk);
    device_->SetPixelShader(shader);
    PixelShaderPtr current;
    ASSERT_EQ(device_->GetPixelShader(&current), kOk);
    EXPECT_EQ(current, shader);
    // Pure red comes out as 77 of 255, about three tenths, in all three channels.
    EXPECT_EQ(drawn(), 0x4D4D4Du);
    device_->SetPixelShader(nullptr);
    EXPECT_EQ(drawn(), 0xFF0000u);
    // Set once more so that Apply has a shader to remove.
    device_->SetPixelShader(shader);
    ASSERT_EQ(plain->Apply(), kOk);
    EXPECT_EQ(drawn(), 0xFF0000u);
    EXPECT_EQ(device_->EndScene(), kOk);
}

// Transformed vertices go through the device's world, view and projection:
// this camera shows the quad x -32..32, y -16..16 at z = 0 as the whole
// 64x32 target, mirrored in both axes.
TEST_F(SoftwareRasteriserTest, TransformsTheDevicesWorldViewAndProjection) {
    struct XV {
        float x, y, z;
        std::uint32_t diffuse;
        float u, v;
    };
    const XV quad[4] = {{32, -16, 0, 0xFF0000FF, 0, 0},
                        {-32, -16, 0, 0xFF00FF00, 0, 0},
                        {32, 16, 0, 0xFF0000FF, 0, 0},
                        {-32, 16, 0, 0xFF00FF00, 0, 0}};
    device_->SetFVF(0x142);
    // The size of -32 by -16 holds at distance 500. At distance 1000 the view is twice that, 64 by
    // 32 units, so one unit is one pixel; the negative signs mirror the picture.
    device_->SetTransform(ts::Projection, MatrixPerspectiveLH(-32, -16, 500, 1500));
    device_->SetTransform(ts::View, MatrixLookAtLH({0, 0, -1000}, {0, 0, 0}, {0, 1, 0}));
    // Moves the quad half a pixel left and up on the mirrored screen: x = 32.5 lands at column
    // -0.5 and y = -16.5 at row -0.5, so the edges fall between pixel centres as in the flat
    // quads.
    device_->SetTransform(ts::World, MatrixTranslation(0.5f, -0.5f, 0));
    SurfacePtr backBuffer;
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), kOk);
    ASSERT_EQ(device_->BeginScene(), kOk);
    ASSERT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, quad, sizeof(XV)), kOk);
    // World x = 32 (blue) is the left edge; every pixel is covered.
    for (const int y : {0, 31}) {
        // The edge pixels are half a pixel inside the quad, so the colour has already faded a
        // little, from 255 to about 253. A lower bound is therefore used instead of an exact
        // value.
        EXPECT_GE(Pixel(*backBuffer, 0, y) & 0xFF, 0xF0u);
        EXPECT_GE(Pixel(*backBuffer, 63, y) >> 8 & 0xFF, 0xF0u);
    }

    // There are no lights to light them with.
    device_->SetRenderState(rs::Lighting, 1);
    EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, quad, sizeof(XV)),
              kInvalidCall);
    EXPECT_EQ(device_->EndScene(), kOk);
}

// What a caller knows a later draw covers is drawn hidden: every call is
// checked and answers as it would, and no pixel of any target changes.
TEST_F(SoftwareRasteriserTest, HiddenDrawsAreCheckedButWriteNothing) {
    struct XV {
        float x, y, z;
        std::uint32_t diffuse;
        float u, v;
    };
    const TV flat[4] = {{-0.5f, 31.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                        {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                        {63.5f, 31.5f, 0, 1, 0xFFFFFFFF, 1, 1},
                        {63.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0}};
    const XV room[4] = {{32, -16, 0, 0xFF0000FF, 0, 0},
                        {-32, -16, 0, 0xFF00FF00, 0, 0},
                        {32, 16, 0, 0xFF0000FF, 0, 0},
                        {-32, 16, 0, 0xFF00FF00, 0, 0}};
    // The quad has vertices 0 to 3, so index 9 must be refused even while drawing is hidden.
    const std::uint16_t outOfRange[6] = {0, 1, 2, 3, 2, 9};
    SurfacePtr backBuffer, copy;
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), kOk);
    ASSERT_EQ(device_->CreateRenderTarget(8, 8, fmt::X8R8G8B8, 0, 0, true, &copy), kOk);
    // One marked pixel on an otherwise black target shows both a colour written over it and a
    // clear.
    StorePixel(backBuffer->Bits(), 4, 0x123456);
    ASSERT_EQ(device_->BeginScene(), kOk);
    device_->SetDrawsHidden(true);
    EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, flat, sizeof(TV)), kOk);
    EXPECT_EQ(device_->DrawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, outOfRange, 101,
                                              flat, sizeof(TV)),
              kInvalidCall);
    device_->SetFVF(0x142);
    device_->SetTransform(ts::Projection, MatrixPerspectiveLH(-32, -16, 500, 1500));
    device_->SetTransform(ts::View, MatrixLookAtLH({0, 0, -1000}, {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, room, sizeof(XV)), kOk);
    device_->SetRenderState(rs::Lighting, 1);
    EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, room, sizeof(XV)),
              kInvalidCall);
    // Turned off again so that the later draws are not refused for lighting.
    device_->SetRenderState(rs::Lighting, 0);
    EXPECT_EQ(device_->Clear(0, nullptr, clearflag::Target, 0xFFFFFFFF, 1.0f, 0), kOk);
    EXPECT_EQ(device_->Clear(0, nullptr, clearflag::ZBuffer, 0, 1.0f, 0), kInvalidCall)
        << "no depth buffer";
    EXPECT_EQ(device_->StretchRect(backBuffer.get(), nullptr, copy.get(), nullptr, filter::Linear),
              kOk);
    // A surface cannot be stretched onto itself, and hiding does not skip that check.
    EXPECT_EQ(device_->StretchRect(copy.get(), nullptr, copy.get(), nullptr, filter::None),
              kInvalidCall);
    // x + y is 0 only for the marked pixel, so it must keep its mark and the others must still be
    // black.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Pixel(*backBuffer, x, y) & 0xFFFFFF, x + y == 0 ? 0x123456u : 0u)
                << x << "," << y;
    EXPECT_EQ(Pixel(*copy, 0, 0) & 0xFFFFFF, 0u);

    device_->SetDrawsHidden(false);
    // Back to the format of TV, because flat is drawn again. It now fills both opposite corners,
    // which shows that the same call would have changed the target had it not been hidden.
    device_->SetFVF(0x144);
    EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleStrip, 2, flat, sizeof(TV)), kOk);
    EXPECT_EQ(Pixel(*backBuffer, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Pixel(*backBuffer, 63, 31) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(device_->EndScene(), kOk);
}

}  // namespace

}  // namespace talvenia::gpudraw
