/*
 * Runs the preset, colour filter, key-frame, vibrate and shake modules on small objects and checks
 * the values they produce at chosen times. Attach creates a module through the manager, gives it
 * parameters, adds it to an object and starts it; Update then advances it by a given time. Vibrate
 * and shake report offsets through Deltas, key-frame motion changes the object's own parameters,
 * and the filters work on the composed picture. Scene bytes built by the fixtures test loading and
 * saving of the same parameters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/Manager.h"
#include "engine/advobject/MotionModules.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/save/SaveState.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskTestSupport.h"
#include "fixtures/ObjectSceneWriter.h"
#include "fixtures/ScopedReset.h"
#include "lib/image/SoftSurface.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine::AdvObject;
using fixtures::Bytes;

class MotionModulesTest : public GraphicsFixture, public tasktest::ControllerFixture {
protected:
    // The order matters: both the manager and the atlas need graphics_, and the manager can take
    // the atlas only once it is set up.
    void SetUp() override {
        GraphicsFixture::SetUp();
        ASSERT_EQ(manager.Initialize(800, 600, &controller, &graphics_, 10), S_OK);
        ASSERT_EQ(atlas.Setup(&graphics_, 512, 2, 2), S_OK);
        ASSERT_TRUE(manager.SetImageBuffer(&atlas));
    }
    void TearDown() override {
        // The manager goes first because it still refers to the atlas and its objects may hold
        // cells there.
        manager.Reset();
        atlas.Release();
    }
    // The size is set by hand and no picture is written, so what a test sees comes from its module
    // and not from an image.
    CObject* Blank(std::uint32_t id, std::int32_t width = 64, std::int32_t height = 32) {
        CObject* o = manager.CreateObject(id, 0, 0, "blank");
        EXPECT_TRUE(o->SetSize(width, height));
        o->SetImage(60000000, false);
        return o;
    }
    // Parameters must be set before Start, which fails without them. The expected result of Start
    // is an argument because a module that fails to start stays attached and is still returned, so
    // tests can examine it. The cast holds because the type id comes from M itself.
    template <class M>
    M* Attach(CObject* o, std::uint32_t moduleId, const void* params, std::size_t size,
              HRESULT started = S_OK) {
        auto* m = static_cast<M*>(manager.CreateModule(M::kTypeId));
        EXPECT_NE(m, nullptr);
        EXPECT_TRUE(m->SetParams(params, size));
        EXPECT_TRUE(o->AddModule(moduleId, m));
        EXPECT_EQ(m->Start(), started);
        return m;
    }
    std::string Describe(const CModule* m) {
        char text[512] = {};
        EXPECT_TRUE(m->GetDescription(text, sizeof text));
        return text;
    }

    // Declared first, so it is destroyed after the manager and the atlas. One test switches an
    // effect setting off in the global g_SystemInf, which must not leak into the others.
    fixtures::ScopedReset reset_{&ResetSaveState};
    CManager manager;
    CImageBuffer atlas;
};

// ---- attributes and the saved form

TEST_F(MotionModulesTest, TypesAttributesAndSavedSizes) {
    struct Case {
        std::uint32_t type;
        const char* name;
        std::uint32_t size, attributes;
        int dirty;
    } cases[] = {
        {1, "PresetModule", 4, 4, 2},
        {102, "Filter-Color", 7, 4, 1},
        {103, "Animation-KeyFrameMotion", 36, 1, 2},
        {104, "TempMotion-Vibrate", 56, 0, 2},
        {105, "TempMotion-Shake", 29, 0, 2},
    };
    // The modules are fresh, with no parameters set, so the sizes are those of empty blocks; for
    // key-frame motion, 36 is the part before the keys. Attribute 4 belongs to the two types that
    // filter, the preset and the colour filter.
    for (const Case& c : cases) {
        CModule* m = manager.CreateModule(c.type);
        ASSERT_NE(m, nullptr) << c.type;
        EXPECT_EQ(m->GetTypeId(), c.type);
        EXPECT_STREQ(m->GetName(), c.name);
        EXPECT_EQ(m->GetParamSize(), c.size) << c.name;
        EXPECT_EQ(m->GetAttributes(), c.attributes) << c.name;
        EXPECT_EQ(m->GetDirtyRect(nullptr), c.dirty) << c.name;
        EXPECT_FALSE(m->SetParams(nullptr, 0)) << c.name;
        m->DestroyViaFactory();
    }
    // With the six channel bits of 0x3F0 set, a key takes 4 bytes for its time, 1 for the frame, 9
    // for each of offset, position and scale, 5 for rotation and 3 for opacity, 40 in total. A
    // channel left out of the option takes no room.
    EXPECT_EQ(KeyFrameMotionKeySize(0x3F0), 4u + 1 + 9 + 9 + 9 + 5 + 3);
}

TEST_F(MotionModulesTest, EveryTypeRoundTripsThroughTheSceneAtItsSize) {
    fixtures::ShakeModuleRecord shake;
    shake.option = 0x20000000;
    shake.mode = 1;
    shake.interval = 7;
    shake.rangeX = -8;
    shake.rangeY = 9;
    shake.time = 100;
    shake.cycle = 5;
    shake.half = 1;
    fixtures::VibrateModuleRecord vibrate{
        0x1, 500, 20, 125, {1, 2, 3, 4, 5}, {-6, -7, -8, -9, -10}};
    // The fields get differing, partly negative values, so that two swapped fields or a lost sign
    // would change the saved bytes.
    fixtures::MotionKeyRecord k0, k1;
    k0.time = 1000;
    k0.frame = 2;
    k0.x = 5;
    k0.opacity = -3;
    k1.time = 400;
    k1.frame = 3;
    k1.offsetX = -1;
    k1.offsetY = 2;
    k1.offsetKind = 3;
    k1.x = 100;
    k1.y = -50;
    k1.positionKind = 2;
    k1.scaleX = 150;
    k1.scaleY = 50;
    k1.scaleKind = 1;
    k1.rotation = 900;
    k1.rotationKind = 2;
    k1.opacity = 128;
    k1.opacityKind = 2;
    // kBaseTaken marks the base values in the block as already captured, so a start after loading
    // keeps them. Without it they could be taken from the object again, and the saved scene would
    // differ.
    const std::uint32_t option = 0x3F0 | motion::kBaseTaken | motion::kRelative;
    const Bytes keyFrames =
        fixtures::KeyFrameMotionParams(option, {k0, k1}, {1, 2, 3, 4, 100, 100, 7, 255});
    EXPECT_EQ(keyFrames.size(), 36u + 2 * 40);
    fixtures::SceneObjectRecord o;
    o.id = 3;
    o.imageId = 60000000;
    o.width = 32;
    o.height = 32;
    o.name = "bg-3";
    o.modules = {{1, 1, 0, 0, fixtures::PresetModuleParams(77)},
                 {102, 2, 5, 0, fixtures::ColourFilterParams(255, 3, 0x123456)},
                 {104, 3, 0, 2, fixtures::VibrateParams(vibrate)},
                 {105, 4, 0, 3, fixtures::ShakeParams(shake)},
                 {103, 11, 0, 1, keyFrames}};
    fixtures::SceneRecords records;
    records.objects.push_back(o);
    const Bytes scene = fixtures::ObjectSceneBytes(records);
    ASSERT_EQ(manager.LoadScene(&scene), S_OK);
    CObject* loaded = manager.FindObject(3);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->ModulesById().size(), 5u);
    // The key-frame block is 36 + 2 * 40 = 116 bytes; it comes last because its module id, 11, is
    // the highest.
    const std::uint32_t sizes[] = {4, 7, 56, 29, 36 + 2 * 40};  // in id order
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(loaded->ModulesById()[i]->GetParamSize(), sizes[i]) << i;
    EXPECT_EQ(Describe(loaded->FindModule(4)),
              "Option=0x20000000, Mode=1, Interval=7, RangeX=-8, RangeY=9, Time=100, Cycle=5, "
              "+Half=yes");
    EXPECT_EQ(Describe(loaded->FindModule(3)),
              "Option=0x00000001, Time=500, Interval=20, Speed=125, [ BeginRange x=1, y=2, sx=3, "
              "sy=4, ang=5 ] [ EndRange x=-6, y=-7, sx=-8, sy=-9, ang=-10 ]");
    // Red is the low byte of the colour: 0x123456 gives R = 0x56 = 86, G = 0x34 = 52 and B = 0x12
    // = 18.
    EXPECT_EQ(Describe(loaded->FindModule(2)),
              std::string("Opacity=255, Blend=") + GetSoftBlendModeName(3) + ", R=86, G=52, B=18");
    EXPECT_EQ(Describe(loaded->FindModule(11)), "Option=0x000033f0, KeyFrames=2");
    std::vector<std::uint8_t> again;
    ASSERT_EQ(manager.SaveScene(&again), S_OK);
    // The sizes must match before the loop, which indexes both buffers up to scene.size().
    ASSERT_EQ(again.size(), scene.size());
    for (std::size_t i = 0; i < scene.size(); ++i)
        ASSERT_EQ(again[i], scene[i]) << i;
}

TEST_F(MotionModulesTest, DamagedParameterBlocksAreRefused) {
    fixtures::MotionKeyRecord key;
    key.time = 100;
    struct Case {
        const char* what;
        std::uint8_t type;
        Bytes params;
    } cases[] = {
        {"no keys", 103, fixtures::KeyFrameMotionParams(0x40, {}, {}, 0)},
        {"30001 keys", 103, fixtures::KeyFrameMotionParams(0x40, {key}, {}, 30001)},
        {"short shake", 105, Bytes(28, 0)},
    };
    for (const Case& c : cases) {
        fixtures::SceneObjectRecord o;
        o.id = 3;
        o.imageId = 60000000;
        o.modules = {{c.type, 1, 0, 0, c.params}};
        fixtures::SceneRecords records;
        records.objects.push_back(o);
        const Bytes scene = fixtures::ObjectSceneBytes(records);
        // One bad module fails the load of the whole scene.
        EXPECT_TRUE(Failed(manager.LoadScene(&scene))) << c.what;
    }
}

// ---- vibrate and shake

TEST_F(MotionModulesTest, VibrateWithoutAStepBeforeItsEndNeverMovesTheObject) {
    CObject* o = Blank(1);
    // The interval of 1000 is longer than the run time of 100, so no step falls due. Ten updates
    // of 10 reach the end, and kEndModule removes the module in exactly the tenth. Until then the
    // deltas stay neutral, which for scale means 100 and not 0.
    SVibrateParams p{tempmotion::kEndModule, 100, 1000, 1, {50, 50, 50, 50, 50},
                     {50, 50, 50, 50, 50}};
    Attach<CModule_TempMotion_Vibrate>(o, 3, &p, sizeof p);
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(o->Update(10), S_OK);
        EXPECT_EQ(o->Deltas().dx, 0);
        EXPECT_EQ(o->Deltas().dy, 0);
        EXPECT_EQ(o->Deltas().sx, 100);
        EXPECT_EQ(o->Deltas().rotation, 0);
        EXPECT_EQ(o->FindModule(3) == nullptr, i == 10) << i;
    }
}

TEST_F(MotionModulesTest, VibrateAtSpeed125ShowsTheEntryAtTheNewIndexAndCanKeepScaleUniform) {
    CObject* o = Blank(1);
    // Begin and end ranges are equal, so the range does not change over time. An update of 10
    // matches the interval and moves the index on by one, wrapping after 8 entries. The scale
    // ranges 20 and 60 differ, so equal sx and sy below must come from kUniformScale.
    SVibrateParams p{tempmotion::kUniformScale, 100000, 10, 125, {40, 30, 20, 60, 100},
                     {40, 30, 20, 60, 100}};
    auto* m = Attach<CModule_TempMotion_Vibrate>(o, 3, &p, sizeof p);
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(o->Update(10), S_OK);
        EXPECT_EQ(m->GetPhase(), 0u);
        EXPECT_EQ(m->GetIndex(), static_cast<std::uint32_t>((i + 1) % 8));
        const auto& t = m->RandomTables();
        const std::uint32_t index = m->GetIndex();
        // Table entries are fractions of 65536: an entry of 32768 with range 40 gives 20. The
        // factor 65536 and the first shift cancel out, but the product needs 64 bits, as 32768 *
        // 40 * 65536 does not fit in 32.
        EXPECT_EQ(o->Deltas().dx, (std::int64_t{t.x[index]} * 40 * 65536 >> 16) >> 16) << i;
        EXPECT_EQ(o->Deltas().dy, (std::int64_t{t.y[index]} * 30 * 65536 >> 16) >> 16) << i;
        EXPECT_EQ(o->Deltas().sx, o->Deltas().sy) << i;
        moved = moved || o->Deltas().dx != 0;
    }
    // The comparisons above would also hold for tables full of zeros; this rules that out.
    EXPECT_TRUE(moved);
    // SetParams accepts an all-zero block, and it is Start that refuses it.
    SVibrateParams zero{};
    EXPECT_EQ(Attach<CModule_TempMotion_Vibrate>(o, 4, &zero, sizeof zero, E_FAIL)->IsPlaying(),
              false);
}

TEST_F(MotionModulesTest, ShakeShowsEveryPeakAndEndsAfterItsHalfWaves) {
    CObject* o = Blank(1);
    SShakeParams p{};
    p.option = tempmotion::kEndModule;
    p.mode = 0;
    p.rangeX = 40;
    p.rangeY = -20;
    p.time = 100;
    p.cycle = 2;
    auto* m = Attach<CModule_TempMotion_Shake>(o, 5, &p, sizeof p);
    // A time of 100 gives half-waves of 50 with the peak at 25. The offset rises in a straight
    // line: 40 * 10 / 25 = 16, then 32. The third update would reach 30, but time is held at 25 so
    // that the full 40 is shown.
    const std::int32_t expected[] = {16, 32, 40};
    for (std::int32_t x : expected) {
        ASSERT_EQ(o->Update(10), S_OK);
        EXPECT_EQ(o->Deltas().dx, x);
    }
    EXPECT_EQ(m->GetTime(), 25u);
    EXPECT_EQ(o->Deltas().dy, -20);
    std::int32_t lowest = 0;
    int frames = 3;
    // From 25 the time runs 35, 45, 55; the 5 beyond the half-wave carries over, and the second
    // one runs 5, 15, 25, 35, 45, 55. That makes eight more frames, 11 with the first three. The
    // limit of 100 stops the loop if the module is never removed.
    while (o->FindModule(5) != nullptr && frames < 100) {
        ASSERT_EQ(o->Update(10), S_OK);
        lowest = std::min(lowest, o->Deltas().dx);
        ++frames;
    }
    EXPECT_EQ(lowest, -40);
    EXPECT_EQ(frames, 11);  // the second half-wave completes at time 55 of it

    p.time = 100;
    p.cycle = tempmotion::kEndless;
    p.option = tempmotion::kEndModule;
    auto* endless = Attach<CModule_TempMotion_Shake>(o, 6, &p, sizeof p);
    ASSERT_EQ(o->Update(40), S_OK);
    EXPECT_EQ(endless->GetTime(), 25u);  // snapped back to the peak
    EXPECT_EQ(o->Deltas().dx, 40);
    // kEndModule is set here too, but an endless cycle has no end for it to act on.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(o->Update(40), S_OK);
    EXPECT_EQ(o->FindModule(6), endless);
    EXPECT_TRUE(endless->IsPlaying());
    EXPECT_NE(Describe(endless).find("Cycle=infinity, +Half=no"), std::string::npos);

    // Modes 0 and 1 appear in the tests above; 2 passes SetParams and fails at Start.
    p.mode = 2;
    Attach<CModule_TempMotion_Shake>(o, 7, &p, sizeof p, E_FAIL);
}

TEST_F(MotionModulesTest, ShakeWithAStoredTimeBelowTwoPlaysWithTheShortestHalfWave) {
    CObject* o = Blank(1);
    // Half of 0 or 1 is 0 in whole numbers, which would leave a half-wave with no length, so it is
    // raised to 1 and one line is reported.
    for (std::uint32_t time : {0u, 1u}) {
        capture_.Clear();
        SShakeParams p{};
        p.rangeX = 10;
        p.time = time;
        p.cycle = 4;
        auto* m = Attach<CModule_TempMotion_Shake>(o, 5 + time, &p, sizeof p);
        EXPECT_EQ(m->GetHalfWave(), 1u);
        EXPECT_EQ(capture_.Lines().size(), 1u);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(o->Update(10), S_OK);
        // A single update of 10 spans many half-waves of 1, and the time must still end up below
        // the length of one.
        EXPECT_LT(m->GetTime(), m->GetHalfWave());
    }
}

// ---- colour filter

TEST_F(MotionModulesTest, ColourFilterPaintsTheCellInItsColourWhateverTheTopByte) {
    CObject* o = Blank(1, 40, 20);
    // The low byte 0xFF is red, which reads back as 0xFFFF0000 in the texture. The 0xAB on top
    // must not act as alpha or reach the pixels.
    SColourFilterParams p{255, 0, 0xAB0000FF};
    Attach<CModule_Filter_Color>(o, 0, &p, sizeof p);
    ASSERT_EQ(o->Update(16), S_OK);
    ASSERT_EQ(o->Compose(), S_OK);
    CVTexture* page = nullptr;
    SDirtyRect cell{};
    ASSERT_EQ(atlas.GetCell(o->Param().cellId, &page, &cell), S_OK);
    EXPECT_EQ(Texel(*page, cell.left, cell.top), 0xFFFF0000u);
    EXPECT_EQ(Texel(*page, cell.left + 39, cell.top + 19), 0xFFFF0000u);
    // The cell is wider than the object's 40x20 picture, so the column just past its right edge
    // must stay unpainted.
    EXPECT_NE(Texel(*page, cell.left + 40, cell.top), 0xFFFF0000u);
}

// ---- key-frame motion

SKeyFrameMotionParams TwoKeys(std::uint32_t option, SKeyFrameMotionKey (&keys)[2]) {
    SKeyFrameMotionParams p;
    p.count = 2;
    p.option = option;
    // The params only point at the caller's array, which has to live for as long as they are used.
    p.keys = keys;
    return p;
}

TEST_F(MotionModulesTest, KeyFrameMotionMovesToItsLastKeyAndIsRemoved) {
    CObject* o = Blank(1);
    o->SetPosition(20, 10);
    SKeyFrameMotionKey keys[2]{};
    keys[1].time = 500;
    keys[1].x = 120;
    keys[1].y = 60;
    keys[1].positionKind = motion::kLinear;
    SKeyFrameMotionParams p = TwoKeys(motion::kPosition, keys);
    Attach<CModule_Animation_KeyFrameMotion>(o, 11, &p, sizeof p);
    // The motion starts from the object's own position, not from the zeros in keys[0]: halfway, x
    // is 20 + (120 - 20) / 2 = 70 and y is 10 + (60 - 10) / 2 = 35.
    ASSERT_EQ(o->Update(250), S_OK);
    // The unary plus hands EXPECT_EQ a temporary value, so it does not bind a reference to the
    // parameter field.
    EXPECT_EQ(+o->Param().x, 70);
    EXPECT_EQ(+o->Param().y, 35);
    ASSERT_NE(o->FindModule(11), nullptr);
    ASSERT_EQ(o->Update(250), S_OK);
    EXPECT_EQ(+o->Param().x, 120);
    EXPECT_EQ(+o->Param().y, 60);
    EXPECT_EQ(o->FindModule(11), nullptr);
}

TEST_F(MotionModulesTest, KeyFrameChannelsRelativeClampedAndWrapped) {
    CObject* o = Blank(1);
    o->SetPosition(5, 7);
    o->SetRotation(0);
    SKeyFrameMotionKey keys[2]{};
    keys[1].time = 100;
    keys[1].x = 10;
    keys[1].positionKind = motion::kLinear;
    SKeyFrameMotionParams p = TwoKeys(motion::kPosition | motion::kRelative, keys);
    Attach<CModule_Animation_KeyFrameMotion>(o, 11, &p, sizeof p);
    ASSERT_EQ(o->Update(100), S_OK);
    // With kRelative the key is added to the starting place, 5 + 10 = 15; y gains 0 and stays 7.
    EXPECT_EQ(+o->Param().x, 15);
    EXPECT_EQ(+o->Param().y, 7);

    SKeyFrameMotionKey turn[2]{};
    turn[1].time = 100;
    turn[1].rotation = 3700;
    turn[1].opacity = 300;
    turn[1].rotationKind = turn[1].opacityKind = motion::kStep;
    p = TwoKeys(motion::kRotation | motion::kOpacity, turn);
    Attach<CModule_Animation_KeyFrameMotion>(o, 12, &p, sizeof p);
    ASSERT_EQ(o->Update(100), S_OK);
    // A full turn is 3600, so 3700 wraps to 100, while an opacity of 300 is clamped to 255.
    EXPECT_EQ(+o->Param().rotation, 100);
    EXPECT_EQ(+o->Param().opacity, 255);
}

TEST_F(MotionModulesTest, KeyFrameFrameChannelTakesTheCurrentKeysFrame) {
    CObject* o = Blank(1);
    SKeyFrameMotionKey keys[2]{};
    keys[0].frame = 2;
    keys[1].time = 100;
    keys[1].frame = 3;
    SKeyFrameMotionParams p = TwoKeys(motion::kFrame, keys);
    Attach<CModule_Animation_KeyFrameMotion>(o, 11, &p, sizeof p);
    ASSERT_EQ(o->Update(50), S_OK);
    // Frames are not blended: key 0's frame holds until the time of key 1 is reached.
    EXPECT_EQ(+o->Param().frame, 2);
    ASSERT_EQ(o->Update(50), S_OK);
    EXPECT_EQ(+o->Param().frame, 3);
}

TEST_F(MotionModulesTest, KeyFrameStartTakesItsBaseOnce) {
    CObject* o = Blank(1);
    o->SetPosition(30, 0);
    SKeyFrameMotionKey keys[2]{};
    keys[1].time = 1000;
    keys[1].x = 130;
    keys[1].positionKind = motion::kLinear;
    SKeyFrameMotionParams p = TwoKeys(motion::kPosition, keys);
    auto* m = Attach<CModule_Animation_KeyFrameMotion>(o, 11, &p, sizeof p);
    ASSERT_EQ(o->Update(500), S_OK);
    EXPECT_EQ(+o->Param().x, 80);
    // Start rewinds the time but keeps the first base. From 30, another 500 gives 80 again; a base
    // taken anew at 80 would give 105, and without the rewind x would reach 130.
    ASSERT_EQ(m->Start(), S_OK);  // as after a scene load
    SKeyFrameMotionKey out[2]{};
    SKeyFrameMotionParams back{};
    // The caller supplies the key array that GetParams fills, with room for both keys.
    back.keys = out;
    ASSERT_TRUE(m->GetParams(&back, sizeof back));
    EXPECT_EQ(out[0].x, 30);
    EXPECT_EQ(out[0].time, motion::kReturnLength);
    EXPECT_NE(back.option & motion::kBaseTaken, 0u);
    ASSERT_EQ(o->Update(500), S_OK);
    EXPECT_EQ(+o->Param().x, 80);
}

TEST_F(MotionModulesTest, KeyFrameMotionsFollowTheEffectAnimationSetting) {
    // With this setting off, a motion that runs once jumps to its last key in the first update and
    // is removed. A looping one has no final place, so it stays attached and leaves the object
    // alone; playing, it would have brought x to 200 after 500.
    ASSERT_TRUE(g_SystemInf.SetEffectFlag(2, false));
    CObject* o = Blank(1);
    SKeyFrameMotionKey keys[2]{};
    keys[1].time = 1000;
    keys[1].x = 100;
    keys[1].positionKind = motion::kLinear;
    SKeyFrameMotionParams once = TwoKeys(motion::kPosition, keys);
    Attach<CModule_Animation_KeyFrameMotion>(o, 11, &once, sizeof once);
    ASSERT_EQ(o->Update(10), S_OK);
    EXPECT_EQ(+o->Param().x, 100);
    EXPECT_EQ(o->FindModule(11), nullptr);
    SKeyFrameMotionKey back[2]{};
    back[1].time = 1000;
    back[1].x = 300;
    back[1].positionKind = motion::kLinear;
    SKeyFrameMotionParams loop = TwoKeys(motion::kPosition | kKeyFrameLoop, back);
    Attach<CModule_Animation_KeyFrameMotion>(o, 12, &loop, sizeof loop);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(o->Update(100), S_OK);
    EXPECT_EQ(+o->Param().x, 100);
    EXPECT_NE(o->FindModule(12), nullptr);
}

TEST_F(MotionModulesTest, KeyFrameParameterRefusals) {
    auto* m = static_cast<CModule_Animation_KeyFrameMotion*>(manager.CreateModule(103));
    // The array really holds 30001 keys, so the refusal comes from the limit of 30000 and not from
    // a count beyond the data.
    std::vector<SKeyFrameMotionKey> keys(30001);
    SKeyFrameMotionParams p;
    p.keys = keys.data();
    p.count = 30001;
    EXPECT_FALSE(m->SetParams(&p, sizeof p));
    p.count = 30000;
    EXPECT_TRUE(m->SetParams(&p, sizeof p));
    p.keys = nullptr;
    EXPECT_FALSE(m->SetParams(&p, sizeof p));
    EXPECT_FALSE(m->SetParams(&p, sizeof p - 1));
    CModule* fresh = manager.CreateModule(103);
    EXPECT_EQ(fresh->Start(), HR_NOT_READY);
    fresh->DestroyViaFactory();
    m->DestroyViaFactory();
}

// ---- preset

TEST_F(MotionModulesTest, PresetFollowsItsSetAndNotesItsDisappearance) {
    CObject* o = Blank(1);
    std::uint32_t missing = 99;
    auto* lonely = Attach<CModule_Preset>(o, 1, &missing, sizeof missing);
    EXPECT_EQ(Describe(lonely), "Preset=99(not found)");
    EXPECT_EQ(lonely->GetDirtyRect(nullptr), CModule::kDirtyNothing);
    EXPECT_EQ(lonely->GetAttributes(), CModule::kFilterModule);
    // With no set behind it, the preset has nothing to apply and reports success even with null
    // arguments.
    EXPECT_TRUE(lonely->Filter(nullptr, nullptr, SDirtyRect{}, nullptr));
    ASSERT_TRUE(o->RemoveModuleById(1));

    fixtures::SceneObjectRecord set;
    set.id = 30;
    set.modules = {{102, 1, 0, 0, fixtures::ColourFilterParams(255, 0, 0xFF)}};
    fixtures::SceneRecords records;
    records.presets.push_back(set);
    const Bytes scene = fixtures::ObjectSceneBytes(records);
    ASSERT_EQ(manager.LoadScene(&scene), S_OK);
    // Loading a scene clears the objects that were there, so the old pointer is stale and id 1 is
    // free again.
    o = Blank(1);
    std::uint32_t id = 30;
    auto* m = Attach<CModule_Preset>(o, 1, &id, sizeof id);
    EXPECT_EQ(Describe(m), "Preset=30(exist)");
    EXPECT_EQ(m->GetDirtyRect(nullptr), CModule::kDirtyWhole);
    // The newly loaded set carries change bits of its own. They are cleared so that the second
    // update below shows an unchanged set leaving the object clean.
    manager.FindPreset(30)->ClearStateBits(kStateDirty | kStateReplaced);
    ASSERT_EQ(o->Update(16), S_OK);
    o->ClearDirty();
    ASSERT_EQ(o->Update(16), S_OK);
    EXPECT_EQ(o->GetState() & kStateDirty, 0u);
    manager.DeleteAllPresets();
    // The loss of the set is noticed in the next update, which marks the whole object for
    // redrawing, since its effect has to disappear from the picture.
    ASSERT_EQ(o->Update(16), S_OK);
    EXPECT_NE(o->GetState() & kStateDirty, 0u);
    EXPECT_TRUE(o->DirtyArea().IsFull());
}

}  // namespace

}  // namespace talvenia::engine
