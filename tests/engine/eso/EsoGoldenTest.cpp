// A small composition drawn by the software device at frames 0, 15 and 30:
// a 3D quad turning under the camera, a screen-space quad, additive and
// reverse-subtract quads, a plain colour quad, a nested instance and a
// shadow.
#include <gtest/gtest.h>

#include <memory>

#include "../screens/ScreenFixture.h"
#include "EsoSupport.h"
#include "engine/eso/EsoPlay.h"
#include "platform/gpu/Device.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using fixtures::Cmd;
using fixtures::Comp;
using fixtures::ObjectCmd;

// Makes an object of kind 2, which takes its look from a picture named by a separate command. Flag
// 0x40 gives the screen-space quad of the list above, flag 0x1 the shadow, and blend 1 the
// additive quad.
fixtures::EsoCommandRecord Textured(int object, std::uint32_t flags = 0, std::uint32_t blend = 2) {
    fixtures::EsoObjectPayload p;
    p.kind = 2;
    p.flags = flags;
    p.blend = blend;
    return ObjectCmd(object, p);
}

// Both keys are the same point, so the object stays put and the images differ only through the
// rotation.
fixtures::EsoCommandRecord At(int object, float x, float y, float z = 0) {
    return Cmd(object, 0, 3, 0, fixtures::EsoKeys({x, y, z}, {x, y, z}));
}

// The 2 matches the length of the compositions, so the object stays visible in all three images.
fixtures::EsoCommandRecord Shown(int object) {
    return Cmd(object, 0, 57, 2, fixtures::EsoVisibility(true));
}

// Takes the name without its extension: "quad" finds quad.png.
fixtures::EsoCommandRecord Picture(int object, const char* name) {
    return Cmd(object, 0, 2, 0, fixtures::EsoName(name));
}

class EsoGoldenTest : public screentest::ScreenFixture {};

TEST_F(EsoGoldenTest, DrawsACompositionInPerspective) {
    WritePngMember("EG/EsoGraph", "quad.png", 128, 128);
    WritePngMember("EG/EsoGraph", "small.png", 64, 32);
    // The picture that LoadEsoShadowTexture looks for; it has to be written before that call.
    WritePngMember("EG/EsoGraph", std::string(text::Cp932("影１")) + ".png", 64, 64);
    fixtures::EsoObjectPayload nested;
    nested.kind = 7;
    // Refers by name to the second composition added below.
    nested.name = "part";
    nested.instanceStart = 0;
    nested.instanceEnd = 2;
    nested.hold = 0;
    fixtures::EsoObjectPayload plain;
    plain.width = 200;
    plain.height = 100;
    plain.red = 0.2f;
    plain.green = 0.4f;
    plain.blue = 1;
    plain.alpha = 0.5f;
    fixtures::EsoFileRecord f;
    f.compositions.push_back(Comp("main",
                                  {Textured(1),
                                   Picture(1, "quad"),
                                   At(1, 400, 300),
                                   Shown(1),
                                   Cmd(1, 0, 9, 1, fixtures::EsoKeys({0}, {90}, 6)),
                                   Textured(2, 0x40),
                                   Picture(2, "small"),
                                   At(2, 600, 500),
                                   Shown(2),
                                   Textured(3, 0, 1),
                                   Picture(3, "quad"),
                                   At(3, 200, 300, 100),
                                   Shown(3),
                                   Textured(4),
                                   Picture(4, "quad"),
                                   At(4, 600, 250, -50),
                                   Shown(4),
                                   ObjectCmd(5, plain),
                                   Shown(5),
                                   Textured(6, 0x1),
                                   Picture(6, "small"),
                                   At(6, 150, 120, 0),
                                   Shown(6),
                                   ObjectCmd(7, nested),
                                   At(7, 250, 450)},
                                  2));
    // With a second composition in the file the reader renumbers objects by first appearance, so
    // file objects 1 to 7 become 0 to 6.
    f.compositions.push_back(Comp(
        "part", {Textured(0), Picture(0, "small"), Cmd(0, 0, 57, 2, fixtures::EsoVisibility(true))},
        2));
    WriteMember("Info10", "fx.eso", fixtures::EsoFileBytes(f));

    CTestESOPlay play;
    play.Setup();
    // Loaded before playing, because the shadow object draws with this texture and not just with
    // its own picture.
    ASSERT_GE(LoadEsoShadowTexture(), 0);
    ASSERT_EQ(play.Play("fx.eso", "main"), S_OK);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    // The effect is stepped on every frame but drawn only on 0, 15 and 30, so the images also
    // depend on all the steps between them.
    for (int frame = 0; frame <= 30; ++frame) {
        (void)play.Step();
        // Set directly on the pooled object, after the first step and ahead of the first image.
        // File object 4 has index 3 after renumbering, and the mode set here has to last until
        // frame 30.
        if (frame == 0)
            EsoObjectPool().At(play.ObjectAt(0, 0, 3))->blendMode = 3;  // file object 4
        if (frame % 15 != 0)
            continue;
        // Cleared for each image so that none shows through in the next. The background is not
        // black because a reverse-subtract quad would leave no trace on black.
        ASSERT_EQ(device->Clear(0, nullptr, 1, 0xFF204060, 1, 0), S_OK);
        ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
        play.Draw(device);
        ASSERT_EQ(g_Graphics.EndScene(), S_OK);
        // Compares with the images eso-frame0, eso-frame15 and eso-frame30.
        EXPECT_TRUE(fixtures::MatchesGolden("eso-frame" + std::to_string(frame), Capture()));
    }
}

// Runs the effect code on tables handed in by the caller, once without and once with the request
// to load the shadow texture.
TEST_F(EsoGoldenTest, TheBattlesTablesLoadTheShadowWhenAsked) {
    WritePngMember("EG/EsoGraph", std::string(text::Cp932("影１")) + ".png", 64, 64);
    CTestESOPlay play;
    play.Setup();
    CEsoObjectPool pool;
    const auto textures = std::make_unique<CTestTexture[]>(kEsoTextureCount);
    const auto sounds = std::make_unique<EsoSound[]>(kEsoSoundCount);
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load);
        // Starts each pass from nothing, so the second cannot profit from the first. The tables
        // must then be set before InitEsoPool, which works on them.
        CTestESOPlay::ResetEsoGlobals();
        SetEsoTables(&pool, textures.get(), sounds.get(), load);
        InitEsoPool();
        ASSERT_EQ(EsoShadowTexture() >= 0, load);
        if (load) {
            // The index points into the array passed in, which shows that the texture went to the
            // caller's table and not to the effect code's own.
            EXPECT_EQ(textures[static_cast<std::size_t>(EsoShadowTexture())].name,
                      std::string(text::Cp932("影１")) + ".png");
            EXPECT_NE(EsoShadowVideoTexture(), nullptr);
        }
    }
    // Pool, textures and sounds are locals that end with this test; the global pointers must let
    // go of them first.
    InstallOwnEsoTables();
}

}  // namespace

}  // namespace talvenia::engine
