// The strategy map's queries of a scene (objects by name, rays against
// meshes, wall sliding, the ground's height) and the code-made drawable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render3d/ReanderSet.h"
#include "engine/render3d/RenderScene.h"
#include "engine/render3d/RenderStateCache.h"
#include "engine/render3d/SceneQueries.h"
#include "fixtures/ReportCapture.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpu/States.h"
#include "platform/gpudraw/SoftwareRasteriser.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {
namespace {

using gpu::Vector3;

// A mesh of position-only vertices and one subset of triangles.
std::unique_ptr<CRenderElementEx> Mesh(const std::vector<Vector3>& corners,
                                       const std::vector<std::uint16_t>& indices) {
    auto mesh = std::make_unique<CRenderElementEx>();
    EXPECT_TRUE(mesh->Setup(1, gpu::fvf::Xyz));
    EXPECT_TRUE(mesh->SetVertices(static_cast<std::uint32_t>(corners.size()),
                                  reinterpret_cast<const std::uint8_t*>(corners.data())));
    EXPECT_TRUE(mesh->SetSubset(0, static_cast<std::uint32_t>(indices.size() / 3), indices.data(),
                                nullptr));
    return mesh;
}

// The upright square x = 10, z and y within +-100, its first edge along z.
std::unique_ptr<CRenderElementEx> WallAtX10() {
    return Mesh({{10, -100, -100}, {10, -100, 100}, {10, 100, 100}, {10, 100, -100}},
                {0, 1, 2, 0, 2, 3});
}

// The level square y = h over x and z within +-100.
std::unique_ptr<CRenderElementEx> Floor(float h) {
    return Mesh({{-100, h, -100}, {100, h, -100}, {100, h, 100}, {-100, h, 100}},
                {0, 1, 2, 0, 2, 3});
}

TEST(SceneQuery, FindsObjectsByLowerCasedPrefix) {
    CRenderScene scene;
    auto& objects = scene.Scene().Objects();
    objects.resize(3);
    objects[0].SetName("Tree");
    objects[1].SetName("WALL_North");
    objects[2].SetName("Ground01");
    EXPECT_EQ(SLGFindSceneObjectWall(&scene), &objects[1]);
    EXPECT_EQ(SLGFindSceneObjectGround(&scene), &objects[2]);
    EXPECT_EQ(SLGFindSceneObject(&scene, "tree"), &objects[0]);
    EXPECT_EQ(SLGFindSceneObject(&scene, "Tree"), nullptr);  // the name given is not lowered
    EXPECT_EQ(SLGFindSceneObject(&scene, "rock"), nullptr);
    EXPECT_EQ(SLGFindSceneObject(nullptr, "wall"), nullptr);
}

TEST(SceneQuery, RayTakesTheNearestHitUnderTheWorldMatrix) {
    const auto wall = WallAtX10();
    Vector3 hit, tangent;
    float nearest = kNoHitDistance;
    ASSERT_TRUE(
        SLGIntersectMesh(&hit, &nearest, &tangent, nullptr, {1, 0, 0}, {0, 5, 0}, wall.get()));
    EXPECT_FLOAT_EQ(nearest, 10.0f);
    EXPECT_FLOAT_EQ(hit.x, 10.0f);
    EXPECT_FLOAT_EQ(hit.y, 5.0f);
    EXPECT_FLOAT_EQ(tangent.z, 1.0f);
    // A farther wall does not replace the nearer hit; one moved nearer does.
    const gpu::Matrix far = gpu::MatrixTranslation(20, 0, 0);
    EXPECT_FALSE(
        SLGIntersectMesh(&hit, &nearest, nullptr, &far, {1, 0, 0}, {0, 5, 0}, wall.get()) &&
        nearest != 10.0f);
    const gpu::Matrix near = gpu::MatrixTranslation(-4, 0, 0);
    ASSERT_TRUE(SLGIntersectMesh(&hit, &nearest, nullptr, &near, {1, 0, 0}, {0, 5, 0}, wall.get()));
    EXPECT_FLOAT_EQ(nearest, 6.0f);
    // Behind the origin and beside the square: no hit.
    float none = kNoHitDistance;
    EXPECT_FALSE(
        SLGIntersectMesh(&hit, &none, nullptr, nullptr, {-1, 0, 0}, {0, 5, 0}, wall.get()));
    EXPECT_FALSE(
        SLGIntersectMesh(&hit, &none, nullptr, nullptr, {1, 0, 0}, {0, 5, 150}, wall.get()));
}

TEST(SceneQuery, SlideRunsAlongTheWall) {
    const auto wall = WallAtX10();
    const Vector3 start{0, 0, 0};
    Vector3 target{20, 0, 10};
    ASSERT_EQ(SLGSlideWall(&target, &start, nullptr, wall.get()), S_OK);
    // One unit back from (10, 5) along the way, then the rest of it along z.
    EXPECT_NEAR(target.x, 10 - 2 / std::sqrt(5.0f), 1e-4);
    EXPECT_NEAR(target.z, 5 - 1 / std::sqrt(5.0f) + 5, 1e-3);
    Vector3 free{5, 0, 50};
    ASSERT_EQ(SLGSlideWall(&free, &start, nullptr, wall.get()), S_OK);
    EXPECT_EQ(free, (Vector3{5, 0, 50}));
    EXPECT_EQ(SLGSlideWall(nullptr, &start, nullptr, wall.get()), E_INVALIDARG);
}

TEST(SceneQuery, SlideThatNeverLeavesTheWallEndsInFrontOfIt) {
    // A slope x = 10 + y / 10 whose first edge runs straight into it: each
    // round turns the way back into the wall, and a way of 1e9 never
    // shrinks in floats.
    const auto slope = Mesh({{10, 0, -100}, {20, 100, -100}, {10, 0, 100}}, {0, 1, 2});
    const Vector3 start{0, 0, 0};
    Vector3 target{1e9f, 0, 0};
    ASSERT_EQ(SLGSlideWall(&target, &start, nullptr, slope.get()), S_OK);
    EXPECT_FLOAT_EQ(target.x, 9.0f);
    EXPECT_FLOAT_EQ(target.z, 0.0f);
}

TEST(SceneQuery, GroundHeightBelowThePoint) {
    fixtures::ReportCapture capture;
    CRenderScene scene;
    Vector3 point{1, 50, 2};
    EXPECT_EQ(SLGGetSceneObjectPos(&point, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(capture.Contains(text::Cp932("与えられた引数 (CSceneCtrl *lpScene) が不正です。")));
    EXPECT_EQ(SLGGetSceneObjectPos(&point, &scene, nullptr), E_INVALIDARG);
    EXPECT_TRUE(
        capture.Contains(text::Cp932("与えられたシーンにオブジェクトがロードされていません。")));

    const auto ground = Floor(5);
    auto& objects = scene.Scene().Objects();
    objects.resize(2);
    objects[0].mesh = ground.get();  // raised by its position
    objects[0].position = {0, 3, 0};
    objects[0].scale = {1, 1, 1};
    objects[1].SetName("no mesh");
    ASSERT_EQ(SLGGetSceneObjectPos(&point, &scene, ground.get()), S_OK);
    EXPECT_EQ(point, (Vector3{1, 5, 2}));
    ASSERT_EQ(SLGGetSceneObjectPos(&point, &scene, nullptr), S_OK);
    EXPECT_EQ(point, (Vector3{1, 8, 2}));
    Vector3 beside{500, 50, 0};  // nothing below: unchanged
    ASSERT_EQ(SLGGetSceneObjectPos(&beside, &scene, nullptr), S_OK);
    EXPECT_EQ(beside.y, 50.0f);
    EXPECT_EQ(SLGGetSceneObjectPos(nullptr, &scene, nullptr), E_INVALIDARG);
}

TEST(ReanderSet, CodeMadeMeshDrawsItsSubsets) {
    fixtures::ReportCapture capture;
    gpu::Runtime runtime({gpu::MakeTestDisplay("Main")});
    gpu::PresentParams p;
    p.backBufferWidth = 32;
    p.backBufferHeight = 32;
    p.backBufferFormat = gpu::fmt::X8R8G8B8;
    p.flags = gpu::kPresentFlagLockableBackBuffer;
    gpu::DevicePtr device;
    ASSERT_EQ(runtime.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                                   gpu::createflag::SoftwareVertexProcessing, &p, &device),
              gpu::kOk);
    device->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
    const gpu::Caps caps = device->GetDeviceCaps();
    ASSERT_EQ(InitRenderStateCache(&caps, device.get()), S_OK);

    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t diffuse;
    };
    // Two squares, one a subset, pre-transformed.
    const Vertex v[] = {{4, 4, 0.5f, 1, 0xFFFF0000},   {12, 4, 0.5f, 1, 0xFFFF0000},
                        {4, 12, 0.5f, 1, 0xFFFF0000},  {12, 12, 0.5f, 1, 0xFFFF0000},
                        {20, 20, 0.5f, 1, 0xFF00FF00}, {28, 20, 0.5f, 1, 0xFF00FF00},
                        {20, 28, 0.5f, 1, 0xFF00FF00}, {28, 28, 0.5f, 1, 0xFF00FF00}};
    const std::uint16_t first[] = {0, 1, 2, 1, 3, 2};
    const std::uint16_t second[] = {4, 5, 6, 5, 7, 6};
    CReanderSet set;
    EXPECT_EQ(set.CreateElement(0, 0x44), E_FAIL);
    ASSERT_EQ(set.CreateElement(2, 0x44), S_OK);
    EXPECT_EQ(set.SetVertexBuffer(8, nullptr), E_INVALIDARG);
    ASSERT_EQ(set.SetVertexBuffer(8, v), S_OK);
    EXPECT_EQ(set.SetSubset(2, 2, first, nullptr), E_INVALIDARG);
    ASSERT_EQ(set.SetSubset(0, 2, first, nullptr), S_OK);
    ASSERT_EQ(set.SetSubset(1, 2, second, nullptr), S_OK);
    set.Object().flags &= ~0x2u;  // no material states: the diffuse alone

    ASSERT_EQ(device->BeginScene(), gpu::kOk);
    ASSERT_EQ(device->Clear(0, nullptr, gpu::clearflag::Target, 0xFF000000, 1, 0), gpu::kOk);
    ASSERT_EQ(set.DrawSubset(false, 1, nullptr, false), S_OK);
    EXPECT_EQ(set.DrawSubset(false, 2, nullptr, false), E_INVALIDARG);
    ASSERT_EQ(device->EndScene(), gpu::kOk);
    gpu::SurfacePtr bb;
    ASSERT_EQ(device->GetBackBuffer(0, &bb), gpu::kOk);
    const auto at = [&](int x, int y) {
        std::uint32_t c;
        std::memcpy(&c, bb->Bits() + y * bb->Pitch() + 4 * x, 4);
        return c & 0xFFFFFF;
    };
    EXPECT_EQ(at(24, 24), 0x00FF00u);
    EXPECT_EQ(at(8, 8), 0u);  // the other subset is not drawn
    set.Release();
    EXPECT_EQ(set.Object().mesh, nullptr);
    EXPECT_EQ(set.DrawSubset(false, 0, nullptr, false), S_OK);
    ResetRenderStateCache();
}

}  // namespace
}  // namespace talvenia::engine
