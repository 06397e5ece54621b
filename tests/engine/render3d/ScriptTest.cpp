// Key-frame scripts moving objects, cameras and texture coordinates, with
// the time of an ending key carried into the next one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render3d/RenderObject.h"
#include "engine/render3d/RenderScript.h"
#include "engine/render3d/ScriptedCamera.h"

namespace talvenia::engine {
namespace {

SRenderScriptKey Key(std::uint32_t command, float ms, std::int32_t p0 = 0, float x = 0, float y = 0,
                     float z = 0) {
    SRenderScriptKey k;
    k.command = command;
    k.duration = ms;
    k.param0 = p0;
    k.param2 = x;
    k.param3 = y;
    k.param4 = z;
    return k;
}

// Runs the object's slot 0 through the advances (milliseconds).
SVec3 MoveOffset(const std::vector<SRenderScriptKey>& keys, const std::vector<float>& advances) {
    CRenderObject object;
    object.StartScript(0, static_cast<std::uint32_t>(keys.size()), keys.data());
    SScriptTarget target;
    target.object = &object;
    for (float ms : advances)
        object.scripts[0].Advance(ms / 1000.0f, target);
    return object.positionOffset;
}

TEST(RenderScript, MoveEndsExactlyOnItsDistanceInAnySteps) {
    // A long wait after the move keeps the offset where the move left it.
    const std::vector<SRenderScriptKey> keys = {Key(1, 1000, 0, 10), Key(0, 100000)};
    for (const std::vector<float>& steps :
         {std::vector<float>{1000}, {250, 250, 250, 250}, {1, 999}, {300, 300, 400}, {900, 200}}) {
        EXPECT_EQ(MoveOffset(keys, steps).x, 10.0f) << steps.size();
    }
}

TEST(RenderScript, AccelerationModesOfMove) {
    struct Case {
        std::int32_t mode;
        float at500;
    };
    for (const Case c : {Case{0, 5.0f}, Case{1, 2.5f}, Case{2, 7.5f}}) {
        EXPECT_FLOAT_EQ(MoveOffset({Key(1, 1000, c.mode, 10)}, {500}).x, c.at500) << c.mode;
    }
}

TEST(RenderScript, StepCommandsStepOnceAnAdvance) {
    // 250 ms over a 100 ms interval: one step, not two.
    EXPECT_EQ(MoveOffset({Key(2, 1000, 100, 1)}, {250}).x, 1.0f);
    EXPECT_EQ(MoveOffset({Key(2, 1000, 100, 1)}, {50, 60, 100}).x, 2.0f);
}

TEST(RenderScript, ZeroTimeKeysPassTheirTimeOn) {
    // A wait of 0 ms starts the move in the same advance.
    EXPECT_FLOAT_EQ(MoveOffset({Key(0, 0), Key(1, 1000, 0, 10)}, {500}).x, 5.0f);
    // A script of keys that take no time ends the advance instead of looping.
    EXPECT_EQ(MoveOffset({Key(10, 0), Key(7, 0)}, {500}).x, 0.0f);
    // Recovering puts the object back between moves.
    CRenderObject object;
    object.initialPosition = {1, 2, 3};
    const std::vector<SRenderScriptKey> keys = {Key(1, 100, 0, 5), Key(7, 0)};
    object.StartScript(0, 2, keys.data());
    SScriptTarget target;
    target.object = &object;
    object.scripts[0].Advance(0.1f, target);  // the move ends, the recover follows
    EXPECT_EQ(object.positionOffset.x, 0.0f);
    EXPECT_EQ(object.position.z, 3.0f);
}

TEST(ScriptedCamera, StopAtEndHoldsTheLastPose) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        CScriptedCamera camera;
        camera.stopAtEnd = stop;
        const SRenderScriptKey key = Key(1, 1000, 0, 0, 0, 50);
        ASSERT_TRUE(camera.StartScript(0, 1, &key));
        camera.AdvanceScripts(1.0f);
        EXPECT_EQ(camera.Position().z, 50.0f);
        camera.AdvanceScripts(0.5f);
        EXPECT_EQ(camera.Position().z, stop ? 50.0f : 75.0f);
        EXPECT_EQ(camera.EyeScript().IsActive(), !stop);
    }
    CScriptedCamera camera;
    EXPECT_FALSE(camera.StartScript(2, 0, nullptr));
}

TEST(ScriptedCamera, TargetFollowsTheAngles) {
    CScriptedCamera camera;
    const float eye[3] = {0, 10, 0}, angles[3] = {0, 90, 0};
    camera.SetDefaultEye(eye);
    camera.SetDefaultAngles(angles);
    camera.ResetEye();
    camera.ResetAngles();
    // Yaw 90 turns the forward vector (0, 0, 100) onto +x.
    EXPECT_NEAR(camera.Target().x, 100.0f, 1e-3f);
    EXPECT_NEAR(camera.Target().y, 10.0f, 1e-3f);
    EXPECT_NEAR(camera.Target().z, 0.0f, 1e-3f);
}

TEST(RenderScript, TextureMoveShiftsTheSlotsPair) {
    // Two vertices of x, y, z, u0, v0, u1, v1 (format 0x202).
    CRenderElementEx mesh;
    ASSERT_TRUE(mesh.Setup(1, 0x202));
    const float vertices[14] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    ASSERT_TRUE(mesh.SetVertices(2, reinterpret_cast<const std::uint8_t*>(vertices)));
    const std::uint16_t triangle[3] = {1, 1, 1};
    ASSERT_TRUE(mesh.SetSubsetIndices(0, 1, triangle, nullptr));
    const SRenderScriptKey key = Key(1, 1000, 0, 0.5f, 0.25f);
    mesh.StartTextureScript(0, 1, 1, &key);
    SScriptTarget target;
    target.mesh = &mesh;
    target.slot = 1;
    mesh.Script(0, 1).Advance(1.0f, target);
    float after[14];
    std::memcpy(after, mesh.Vertices().data(), sizeof(after));
    EXPECT_EQ(after[12], 0.5f);  // vertex 1, slot 1 u
    EXPECT_EQ(after[13], 0.25f);
    EXPECT_EQ(after[10], 0.0f);  // slot 0 untouched
    EXPECT_EQ(after[5], 0.0f);   // vertex 0 is not in the subset
}

}  // namespace
}  // namespace talvenia::engine
