// The map's quad drawer on the software device (mirrors, rotation, the
// untextured triangle, item lists) and the projection of map points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/animation/MMD3DCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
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

// What each quad handed the device: its corners and the texture bound.
class QuadSpy : public gpu::Rasteriser {
public:
    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t diffuse;
        float tu, tv;
    };
    static_assert(sizeof(Vertex) == 28);
    struct Draw {
        Vertex v[4];
        gpu::TexturePtr texture;
    };
    explicit QuadSpy(std::vector<Draw>* draws) : draws_(draws) {}
    gpu::Result DrawPrimitiveUP(gpu::Device&, gpu::Primitive, std::uint32_t, const void*,
                                std::uint32_t) override {
        return gpu::kOk;
    }
    gpu::Result DrawIndexedPrimitiveUP(gpu::Device& device, gpu::Primitive, std::uint32_t,
                                       std::uint32_t vertexCount, std::uint32_t, const void*,
                                       gpu::Format, const void* vertices, std::uint32_t) override {
        Draw d;
        std::memcpy(d.v, vertices, sizeof(Vertex) * std::min(vertexCount, 4u));
        (void)device.GetTexture(0, &d.texture);
        draws_->push_back(d);
        return gpu::kOk;
    }

private:
    std::vector<Draw>* draws_;
};

TEST_F(QuadDrawerTest, ACentredQuadKeepsWholePixelsAndItsTexelsInsideTheSource) {
    std::vector<QuadSpy::Draw> draws;
    device_->SetRasteriser(std::make_unique<QuadSpy>(&draws));
    CTexture texture;
    ASSERT_EQ(texture.Create(device_, 64, 1, 0, gpu::fmt::A8R8G8B8, gpu::Pool::Managed), S_OK);
    CMMPlane& plane = GetSLGSpriteDrawer();
    // 11 x 7 has no whole centre: the pivot is (5, 3), not (5.5, 3.5).
    const gpu::Rect odd{16, 8, 27, 15};
    ASSERT_EQ(plane.DrawQuadCentred(100, 50, &texture, &odd, 1, 1, 0), S_OK);
    // Scaled by 1.5 the half width is 8.25: still a whole 8.
    ASSERT_EQ(plane.DrawQuadCentred(100, 50, &texture, &odd, -1.5f, 1.5f, 0), S_OK);
    ASSERT_EQ(plane.BuildAndDrawQuad(0, 0, &texture, nullptr, 1, 1, 0), S_OK);
    ASSERT_EQ(plane.BuildAndDrawQuad(0, 0, nullptr, &odd, 1, 1, 0), S_OK);
    ASSERT_EQ(draws.size(), 4u);
    // The drawer's half-pixel shift stays on top of the whole pivot.
    EXPECT_FLOAT_EQ(draws[0].v[0].x, 100 - 5 - 0.5f);
    EXPECT_FLOAT_EQ(draws[0].v[0].y, 50 - 3 - 0.5f);
    EXPECT_FLOAT_EQ(draws[0].v[3].x, 100 + 6 - 0.5f);
    EXPECT_FLOAT_EQ(draws[0].v[3].y, 50 + 4 - 0.5f);
    EXPECT_FLOAT_EQ(draws[1].v[1].x, 100 - 8 - 0.5f);  // mirrored: the right corner on the left
    EXPECT_FLOAT_EQ(draws[1].v[0].x, 100 - 8 + 16.5f - 0.5f);
    EXPECT_FLOAT_EQ(draws[1].v[0].y, 50 - 5 - 0.5f);
    // Left and top exact, right and bottom nudged in, with and without a
    // source rectangle; an untextured quad has nothing to nudge.
    constexpr float kNudge = 0.00005f;
    EXPECT_FLOAT_EQ(draws[0].v[0].tu, 16.0f / 64);
    EXPECT_FLOAT_EQ(draws[0].v[0].tv, 8.0f / 64);
    EXPECT_FLOAT_EQ(draws[0].v[3].tu, 27.0f / 64 + kNudge);
    EXPECT_FLOAT_EQ(draws[0].v[3].tv, 15.0f / 64 + kNudge);
    EXPECT_FLOAT_EQ(draws[2].v[3].tu, 1 + kNudge);
    EXPECT_FLOAT_EQ(draws[2].v[3].tv, 1 + kNudge);
    EXPECT_FLOAT_EQ(draws[3].v[3].tu, 1);
}

TEST_F(QuadDrawerTest, StageZeroIsSetOnlyWhenTheDeviceHoldsAnotherTexture) {
    std::vector<QuadSpy::Draw> draws;
    device_->SetRasteriser(std::make_unique<QuadSpy>(&draws));
    CTexture a, b;
    ASSERT_EQ(a.Create(device_, 16, 1, 0, gpu::fmt::A8R8G8B8, gpu::Pool::Managed), S_OK);
    ASSERT_EQ(b.Create(device_, 16, 1, 0, gpu::fmt::A8R8G8B8, gpu::Pool::Managed), S_OK);
    CMMPlane& plane = GetSLGSpriteDrawer();
    const gpu::Rect cell{0, 0, 4, 4};
    // Whether a quad sets stage 0: a state block records what it sets,
    // and applying the block afterwards leaves the device as if it had not
    // recorded.
    const auto sets = [&](CTexture* t) {
        EXPECT_EQ(device_->BeginStateBlock(), gpu::kOk);
        EXPECT_EQ(plane.BuildAndDrawQuad(10, 10, t, &cell, 1, 1, 0), S_OK);
        gpu::StateBlockPtr block;
        EXPECT_EQ(device_->EndStateBlock(&block), gpu::kOk);
        if (block == nullptr)
            return false;
        EXPECT_EQ(block->Apply(), gpu::kOk);
        return block->Mask().textures.test(0);
    };
    ASSERT_EQ(plane.BuildAndDrawQuad(10, 10, &a, &cell, 1, 1, 0), S_OK);
    EXPECT_FALSE(sets(&a)) << "the same texture again";
    EXPECT_TRUE(sets(&b));
    EXPECT_TRUE(sets(nullptr));
    EXPECT_FALSE(sets(nullptr));
    ASSERT_EQ(plane.BuildAndDrawQuad(10, 10, &a, &cell, 1, 1, 0), S_OK);
    // Someone else cleared the stage between two quads of one texture:
    // the drawer goes by the device, so the second quad is textured again.
    ASSERT_EQ(device_->SetTexture(0, {}), gpu::kOk);
    ASSERT_EQ(plane.BuildAndDrawQuad(10, 10, &a, &cell, 1, 1, 0), S_OK);
    ASSERT_EQ(draws.size(), 7u);
    EXPECT_EQ(draws[0].texture, a.GetD3DTexturePtr());
    EXPECT_EQ(draws[5].texture, a.GetD3DTexturePtr());
    EXPECT_EQ(draws[6].texture, a.GetD3DTexturePtr());
    // Let go, the drawer takes its texture off the stage.
    SLGEndSprites();
    gpu::TexturePtr held;
    ASSERT_EQ(device_->GetTexture(0, &held), gpu::kOk);
    EXPECT_EQ(held, nullptr);
    ASSERT_EQ(SLGBeginSprites(), S_OK);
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
