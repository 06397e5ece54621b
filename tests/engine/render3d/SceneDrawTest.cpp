// Scenes read from files and drawn by the render scene on the software
// device: the three passes, priorities, tags, culling and the camera.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render3d/RenderDraw.h"
#include "engine/render3d/RenderScene.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/SceneFileWriter.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpu/States.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {
namespace {

using fixtures::SceneFile;

// A square of side 2h facing the camera at depth z, in one colour.
fixtures::SceneMesh Square(const std::string& name, float h, float z, std::uint32_t colour,
                           const std::string& material) {
    // The corners run from top left clockwise, and the two triangles share the diagonal from
    // corner 0 to corner 2. The second pair of texture coordinates runs to 2 where the first runs
    // to 1.
    fixtures::SceneMesh m;
    m.name = name;
    m.fvf = 0x242;
    m.vertices = fixtures::SceneVertices(
        std::vector<fixtures::SceneVertex2>{{-h, h, z, colour, 0, 0, 0, 0},
                                            {h, h, z, colour, 1, 0, 2, 0},
                                            {h, -h, z, colour, 1, 1, 2, 2},
                                            {-h, -h, z, colour, 0, 1, 0, 2}});
    m.subsets = {{material, {0, 1, 2, 0, 2, 3}, {}, {}}};
    return m;
}

fixtures::SceneObject Object(const std::string& name, std::int32_t priority, float x = 0) {
    // The name is the name of the mesh to draw, so several objects can use one mesh. Just x is
    // chosen by the caller; the depth comes from the mesh's own vertices.
    fixtures::SceneObject o;
    o.name = name;
    o.priority = priority;
    o.position = {x, 0, 0};
    // Visible, material states, no textures, fog, depth writes.
    o.flags = 0xA3;
    return o;
}

// Writes a scene as a loose file, reads it back through the render scene and draws it on a 64x48
// device. Load has to come before Frame, and a test that needs another device calls CreateDevice
// before Load.
class SceneDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "WED");
        // The folder is given with its trailing slash, and the WED directory in it must exist
        // before Load writes the scene file.
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        CreateDevice(gpu::createflag::SoftwareVertexProcessing);
    }
    // A 64x48 device in place of the one before, with the behaviour flags.
    void CreateDevice(std::uint32_t behaviour) {
        gpu::PresentParams p;
        p.backBufferWidth = 64;
        p.backBufferHeight = 48;
        p.backBufferFormat = gpu::fmt::X8R8G8B8;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        // The old device is let go before a new one is created in its place.
        device_.reset();
        ASSERT_EQ(runtime_.CreateDevice(0, gpu::DeviceType::Hal, nullptr, behaviour, &p, &device_),
                  gpu::kOk);
        device_->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        caps_ = device_->GetDeviceCaps();
    }
    // The file is taken by value, so the default projection can be filled in without changing the
    // test's own copy. A second Load overwrites the same file and reads it into the same scene.
    void Load(SceneFile file) {
        if (!file.proj)
            file.proj = fixtures::SceneProj{};  // 45 degrees, planes 10 and 5000, no fog
        fixtures::WriteFileBytes(dir_.File("WED/scene.wed"), file.Build());
        ASSERT_EQ(scene_.OpenFile("WED.arc", "scene.wed"), S_OK);
        ASSERT_EQ(scene_.ReadScene(), S_OK);
        ASSERT_EQ(scene_.ReadInfoChunk(), S_OK);
        ASSERT_EQ(scene_.SetupDeviceStates(&caps_, device_.get()), S_OK);
        // The eye is 100 units before the origin and looks towards greater z, so a smaller z is
        // nearer: depth -10 is 90 units away and depth 10 is 110.
        scene_.SetCameraEye(0, 0, -100);
        scene_.SetCameraTarget(0, 0, 0);
    }
    fixtures::Picture Frame(const char* tag = nullptr, bool tagged = false) {
        EXPECT_EQ(device_->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                                 0xFF000000, 1.0f, 0),
                  gpu::kOk);
        EXPECT_EQ(device_->BeginScene(), gpu::kOk);
        // One of two ways to draw: by tag with DrawObject, or the whole scene with Draw. The
        // colour and depth cleared above keep earlier frames out of the picture.
        EXPECT_EQ(tagged ? scene_.DrawObject(tag, false, false, nullptr) : scene_.Draw(0, nullptr),
                  S_OK);
        EXPECT_EQ(device_->EndScene(), gpu::kOk);
        gpu::SurfacePtr bb;
        EXPECT_EQ(device_->GetBackBuffer(0, &bb), gpu::kOk);
        fixtures::Picture pic{bb->Width(), bb->Height(), {}};
        for (std::uint32_t y = 0; y < pic.height; ++y)
            for (std::uint32_t x = 0; x < pic.width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, bb->Bits() + y * bb->Pitch() + x * 4, 4);
                pic.pixels.push_back(v | 0xFF000000);
            }
        return pic;
    }
    static std::uint32_t At(const fixtures::Picture& p, int x, int y) {
        return p.pixels[static_cast<std::size_t>(y) * p.width + x];
    }

    // Members are destroyed in reverse order: the scene goes before its device, the device before
    // the runtime, and this one last of all.
    const fixtures::ScopedReset reset_{lib::ResetArchiveState, ResetRenderStateCache};
    fixtures::TempDir dir_;
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Test")}};
    gpu::DevicePtr device_;
    gpu::Caps caps_;
    CRenderScene scene_;
};

TEST_F(SceneDrawTest, EachObjectDrawsItsPassesInPriorityOrder) {
    SceneFile f;
    f.materials = {{"solid", 0, {}, "", ""}, {"glow", 0x20000, {}, "", ""}};
    // The hidden square is the nearest and the largest, so it would cover the centre pixel if its
    // object were drawn.
    f.meshes = {Square("back", 30, 10, 0xFF800000, "solid"),
                Square("front", 15, -10, 0x80008000, "glow"),
                Square("hidden", 40, -20, 0xFFFFFFFF, "solid")};
    // The glowing square lies before the solid one. Drawn first, it writes
    // no depth (its pass leaves depth writes off), so the solid one covers it.
    f.objects = {Object("front", 0), Object("back", 1), Object("hidden", -1)};
    Load(f);
    const fixtures::Picture first = Frame();
    EXPECT_EQ(At(first, 32, 24), 0xFF800000u);
    EXPECT_EQ(At(first, 2, 2), 0xFF000000u);  // priority -1 is never drawn
    // Drawn last, it adds half of its green.
    f.objects = {Object("front", 2), Object("back", 1)};
    Load(f);
    const fixtures::Picture last = Frame();
    // The glow's alpha and its green are both 0x80, and 128 * 128 / 255 is about 64, or 0x40.
    // Added to the red 0x800000 behind it, that makes 0x804000.
    EXPECT_EQ(At(last, 32, 24), 0xFF804000u);
    // Around the centre (32, 24) the back square reaches about 16 pixels and the front one about
    // 10, so this pixel lies between the two edges.
    EXPECT_EQ(At(last, 20, 12), 0xFF800000u);  // the back square alone
    EXPECT_TRUE(fixtures::MatchesGolden("scene3d-passes", last));
}

TEST_F(SceneDrawTest, TheHardwareVertexFlagSwitchesSoftwareProcessingOffBeforeADraw) {
    CreateDevice(gpu::createflag::MixedVertexProcessing);
    SceneFile f;
    f.materials = {{"solid", 0, {}, "", ""}};
    f.meshes = {Square("square", 10, 0, 0xFF00FF00, "solid")};
    f.objects = {Object("square", 0)};
    Load(f);
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        // Set to true in each round, so a false found afterwards must come from the draw itself.
        ASSERT_EQ(device_->SetSoftwareVertexProcessing(true), gpu::kOk);
        scene_.SetHardwareVertexProcessing(flag);
        // The frame has to be drawn before the next check, since the switch takes place in the
        // draw and not when the flag is set.
        EXPECT_EQ(At(Frame(), 32, 24), 0xFF00FF00u);
        EXPECT_EQ(device_->GetSoftwareVertexProcessing(), !flag);
    }
}

TEST_F(SceneDrawTest, DrawObjectTakesOnlyItsTag) {
    SceneFile f;
    f.materials = {{"solid", 0, {}, "", ""}};
    f.meshes = {Square("tree<a>", 10, 0, 0xFF00FF00, "solid"),
                Square("rock", 10, 0, 0xFF0000FF, "solid")};
    // At 100 units one unit is about 0.58 pixels, so x = -20 and x = 20 lie near columns 20 and
    // 44. The squares don't touch, and each sample point belongs to one object.
    f.objects = {Object("tree<a>", 0, -20), Object("rock", 0, 20)};
    Load(f);
    // An empty tag picks the objects whose mesh name has no tag.
    const fixtures::Picture untagged = Frame("", true);
    EXPECT_EQ(At(untagged, 44, 24), 0xFF0000FFu);
    EXPECT_EQ(At(untagged, 20, 24), 0xFF000000u);
    const fixtures::Picture tagged = Frame("a", true);
    EXPECT_EQ(At(tagged, 20, 24), 0xFF00FF00u);
    EXPECT_EQ(At(tagged, 44, 24), 0xFF000000u);
    // The tag opens at the first bracket. The lead byte 0x83 takes the next byte with it, so the
    // second bracket is passed over and the first closing one ends the tag.
    EXPECT_EQ(MeshTag("x<\x83<>y>"), "\x83<");  // a trail byte is no bracket
}

TEST_F(SceneDrawTest, FogAndScriptsMoveWithTheFrames) {
    SceneFile f;
    f.materials = {{"solid", 0, {}, "", ""}, {"clear", 0x4, {}, "", ""}};
    f.meshes = {Square("wall", 10, 0, 0xFFFFFFFF, "solid"),
                Square("lamp", 10, 0, 0xFFFFFFFF, "clear")};
    fixtures::SceneObject wall = Object("wall", 0, -20);
    // The key moves the object by 10 in y over 1000 units of time. The frame is drawn before the
    // animation is advanced, so it shows the wall at rest.
    wall.scripts = {{{1, 1000, 0, 0, 10, 0, 0}}};
    f.objects = {wall, Object("lamp", 0, 20)};
    fixtures::SceneProj proj;
    proj.fieldOfView = 60;
    proj.fogEnabled = 1;
    proj.fogColour = 0xFF0000FF;
    // The fog is full at depth 100, which is the distance of both squares from the eye. The wall
    // therefore turns wholly blue, while the lamp keeps its white.
    proj.fogStart = 0;
    proj.fogEnd = 100;
    f.proj = proj;
    Load(f);
    const fixtures::Picture p = Frame();
    EXPECT_EQ(At(p, 23, 24), 0xFF0000FFu);  // at the fog's end: its colour
    EXPECT_EQ(At(p, 40, 24), 0xFFFFFFFFu);  // a material that is never fogged
    scene_.AdvanceAnimations(1000);
    EXPECT_EQ(scene_.Scene().Objects()[0].positionOffset.y, 10.0f);
}

TEST_F(SceneDrawTest, CullingKeepsTrianglesNearTheScreen) {
    SceneFile f;
    f.materials = {{"solid", 0, {}, "", ""}};
    f.meshes = {Square("near", 10, 0, 0xFFFFFFFF, "solid")};
    f.objects = {Object("near", 0, 0), Object("near", 0, 500)};
    Load(f);
    // No frame is drawn in this test, so the camera has to be set by hand before the culling uses
    // it.
    ASSERT_EQ(scene_.Camera().SetCamera(), S_OK);
    auto& objects = scene_.Scene().Objects();
    // At this distance the view reaches about 55 units to either side, so an object at 500 is far
    // outside and loses both triangles. The count is kept by the mesh, so it is read straight
    // after each cull.
    CullRenderObject(device_.get(), objects[1], nullptr);
    EXPECT_EQ(objects[1].mesh->VisibleTriangleCount(), 0u);
    CullRenderObject(device_.get(), objects[0], nullptr);
    EXPECT_EQ(objects[0].mesh->VisibleTriangleCount(), 2u);
}

}  // namespace
}  // namespace talvenia::engine
