// The map's quad drawer on the software device (mirrors, rotation, the
// untextured triangle, item lists) and the projection of map points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/animation/MMD3DCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/PlaneCtrl.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TestGraphics.h"
#include "platform/gpu/States.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {
namespace {

class QuadDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gpu::PresentParams p;
        p.backBufferWidth = 800;
        p.backBufferHeight = 600;
        p.backBufferFormat = gpu::fmt::X8R8G8B8;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        ASSERT_EQ(graphics_.Create(p), S_OK);
        device_ = g_Graphics.GetDevicePointer();
        device_->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ASSERT_EQ(device_->BeginScene(), gpu::kOk);
        ASSERT_EQ(device_->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                                 0xFF000000, 1.0f, 0),
                  gpu::kOk);
        ASSERT_EQ(SLGBeginSprites(), S_OK);
    }
    void TearDown() override {
        SLGEndSprites();
        g_Graphics.Release();
    }
    fixtures::Picture Screen() {
        SLGEndSprites();
        EXPECT_EQ(device_->EndScene(), gpu::kOk);
        gpu::SurfacePtr bb;
        EXPECT_EQ(device_->GetBackBuffer(0, &bb), gpu::kOk);
        fixtures::Picture pic{bb->Width(), bb->Height(), {}};
        for (std::uint32_t y = 0; y < bb->Height(); ++y)
            for (std::uint32_t x = 0; x < bb->Width(); ++x) {
                std::uint32_t v;
                std::memcpy(&v, bb->Bits() + y * bb->Pitch() + x * 4, 4);
                pic.pixels.push_back(v & 0xFFFFFF);
            }
        return pic;
    }

    fixtures::ReportCapture capture_;
    fixtures::CTestGraphics graphics_;
    gpu::Device* device_ = nullptr;
};

TEST_F(QuadDrawerTest, NegativeScaleMirrorsRightOfXAndNegativeAnglesDoNotTurn) {
    CMMPlane& plane = GetSLGSpriteDrawer();
    const gpu::Rect ten{0, 0, 10, 4};
    // Left vertices red, right ones blue: mirrored, blue comes first.
    plane.SetQuadDiffuseAll(0xFF0000FF);
    plane.SetVertexColor(0, 0xFF0000);
    plane.SetVertexColor(2, 0xFF0000);
    ASSERT_EQ(plane.BuildAndDrawQuad(100, 100, nullptr, &ten, -2, 1, 0), S_OK);
    plane.SetQuadDiffuseAll(0xFF00FF00);
    ASSERT_EQ(plane.BuildAndDrawQuad(100, 200, nullptr, &ten, 1, 1, 0), S_OK);
    ASSERT_EQ(plane.BuildAndDrawQuad(100, 210, nullptr, &ten, 1, 1, -30), S_OK);
    const fixtures::Picture p = Screen();
    const auto at = [&](int x, int y) {
        return p.pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
    };
    EXPECT_EQ(at(99, 101), 0u);
    EXPECT_NE(at(100, 101), 0u);
    EXPECT_NE(at(119, 101), 0u);
    EXPECT_EQ(at(120, 101), 0u);
    EXPECT_GT(at(101, 101) & 0xFF, (at(101, 101) >> 16) & 0xFF);  // blue on the left
    EXPECT_GT((at(118, 101) >> 16) & 0xFF, at(118, 101) & 0xFF);  // red on the right
    for (int x = 95; x < 115; ++x)
        EXPECT_EQ(at(x, 201), at(x, 211)) << x;
}

TEST_F(QuadDrawerTest, TriangleItemsAndAlpha) {
    CMMPlane& plane = GetSLGSpriteDrawer();
    plane.SetQuadDiffuseAll(0xFFFFFFFF);
    ASSERT_EQ(plane.DrawTriangleCentred(400, 300, 40, 40, 1, 1, 0), S_OK);
    SLGDrawItem items[2];
    items[0].x = 100;
    items[0].y = 500;
    items[0].source = {0, 0, 20, 20};
    items[0].rgb = 0xFF0000;
    items[1] = items[0];
    items[1].rgb = 0x00FF00;
    items[1].alpha = 0;  // fails the alpha test: nothing
    ASSERT_EQ(DrawSLGItemsA(2, items, 0), S_OK);
    items[0].rgb = 0x0000FF;
    ASSERT_EQ(DrawSLGItemsB(1, items, 0), S_OK);
    const fixtures::Picture p = Screen();
    const auto at = [&](int x, int y) {
        return p.pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
    };
    // Apex at the top centre, the base across the bottom.
    EXPECT_EQ(at(400, 282), 0xFFFFFFu);
    EXPECT_EQ(at(385, 282), 0u);
    EXPECT_EQ(at(382, 318), 0xFFFFFFu);
    // A: centred on (100, 500); B: its corner there.
    EXPECT_EQ(at(92, 492), 0xFF0000u);
    EXPECT_EQ(at(105, 505), 0x0000FFu);
    EXPECT_EQ(at(115, 515), 0x0000FFu);
}

CMMD3DCamera LookingDownZ() {
    CMMD3DCamera camera;
    camera.SetProjection(45, 800.0f / 600.0f, 10, 5000);
    camera.SetEye(0, 0, -500);
    camera.SetTarget(0, 0, 0);
    (void)camera.SetCamera();
    return camera;
}

TEST(PlaceView, CentreInFrontBehindAndOnTheEyePlane) {
    const CMMD3DCamera camera = LookingDownZ();
    SPlaceView v;
    EXPECT_EQ(ComputePlaceView(camera, &v, 0, 0, 0, 800, 600, nullptr), 1);
    EXPECT_EQ(v.x, 400);
    EXPECT_EQ(v.y, 300);
    EXPECT_TRUE(v.inFront);
    EXPECT_NEAR(v.distance, 500, 1e-3);
    EXPECT_GT(v.depth, 0);
    EXPECT_LT(v.depth, 1);
    // Behind the eye the projection folds back into the screen, but the
    // point is not in front.
    (void)ComputePlaceView(camera, &v, 0, 0, -1000, 800, 600, nullptr);
    EXPECT_FALSE(v.inFront);
    // On the eye plane w is 0: no screen position, never on the screen.
    EXPECT_EQ(ComputePlaceView(camera, &v, 10, 10, -500, 800, 600, nullptr), 0);
    EXPECT_EQ(v.x, -1);
    EXPECT_EQ(v.y, -1);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ComputePlaceView(camera, &v, inf, 0, 0, 800, 600, nullptr), 0);
    EXPECT_EQ(v.x, -1);
    // Left of the screen and far off it are outside, compared unsigned.
    EXPECT_EQ(ComputePlaceView(camera, &v, -2000, 0, 0, 800, 600, nullptr), 0);
    const gpu::Matrix moved = gpu::MatrixTranslation(0, 0, 0);
    EXPECT_EQ(ComputePlaceView(camera, &v, 0, 0, 0, 800, 600, &moved), 1);
}

}  // namespace
}  // namespace talvenia::engine
