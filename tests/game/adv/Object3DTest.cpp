// The story's 3D object: its task, its view and the commands 154 to 165, on
// the sample room.
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "CommandFixture.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/SaveSlots.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/StoryRoom.h"
#include "fixtures/StorySaveWriter.h"
#include "game/adv/AdvWedObject.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::Host;

// One NaN or infinity among the elements is enough to spoil the whole matrix.
bool Finite(const gpu::Matrix& m) {
    for (const auto& row : m.m)
        for (const float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

// The software rasteriser, counting the indexed draws made under a camera
// that is not finite.
class CameraCheckRasteriser final : public gpu::Rasteriser {
public:
    // Draws without indices pass through uncounted.
    gpu::Result DrawPrimitiveUP(gpu::Device& device, gpu::Primitive type, std::uint32_t count,
                                const void* vertices, std::uint32_t stride) override {
        return inner_->DrawPrimitiveUP(device, type, count, vertices, stride);
    }
    gpu::Result DrawIndexedPrimitiveUP(gpu::Device& device, gpu::Primitive type,
                                       std::uint32_t minIndex, std::uint32_t vertexCount,
                                       std::uint32_t count, const void* indices,
                                       gpu::Format indexFormat, const void* vertices,
                                       std::uint32_t stride) override {
        // Reads the transforms from the device at the moment of the draw, so the count reflects
        // the camera the draw really runs under.
        gpu::Matrix view, projection;
        (void)device.GetTransform(gpu::ts::View, &view);
        (void)device.GetTransform(gpu::ts::Projection, &projection);
        // Both matrices must be finite for the draw to count as finite. The counters are
        // dereferenced without a check, so they must be set before the first indexed draw.
        ++(Finite(view) && Finite(projection) ? *finite : *broken);
        return inner_->DrawIndexedPrimitiveUP(device, type, minIndex, vertexCount, count, indices,
                                              indexFormat, vertices, stride);
    }
    // The counters belong to the test, which can read them after the device has taken ownership of
    // the rasteriser.
    int* finite = nullptr;
    int* broken = nullptr;

private:
    std::unique_ptr<gpu::Rasteriser> inner_ = gpudraw::CreateSoftwareRasteriser();
};

// Puts the sample room's files where the story looks for them and gives the tests short ways to
// open the room, reach its work and read its view. The scripts signal their progress through the
// variable rv.
class Object3DTest : public advtest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // The folders must exist before the members are written into them.
        std::filesystem::create_directories(dir_.path() / "o3d" / "anim");
        for (const auto& [name, bytes] : fixtures::StoryRoomMembers()) {
            // The member names part their folders with backslashes; turned into slashes they lead
            // into the folders made above.
            std::string path = name;
            std::replace(path.begin(), path.end(), '\\', '/');
            WriteMember("o3d", path, bytes);
        }
    }
    void WriteAnimation(const std::string& name, const std::string& text) {
        WriteMember("o3d", "anim/" + name + ".def", fixtures::Bytes(text.begin(), text.end()));
    }
    // Null while there is no story or the object's work cannot be had, so it can serve as a
    // condition to wait on. Ask again after a script opens another room: a kept pointer belongs to
    // the earlier one.
    CTWork_AdvWedObject* Wed() {
        CTWork_AdvWedObject* work = nullptr;
        if (Adv() == nullptr || Failed(GetAdvWedObjectWork(Adv()->m_pObject3DTask, &work)))
            return nullptr;
        return work;
    }
    // The scripts end with "33 v0x8000 7", which shows up here as rv being 7. A variable that does
    // not exist yet counts as not at the end.
    static bool AtEnd() {
        const std::int32_t* rv = GetScenarioVariableByName("rv");
        return rv != nullptr && *rv == 7;
    }
    // The room opened and loaded, shown, then the script's end marked.
    void OpenRoom(const std::string& then = "") {
        // The extra commands run after the room is shown and before the end mark, so a wait among
        // them delays the mark. They must bring their own line ends.
        Play("154 1 0 \"room\" 1\n155\n156 1\n" + then + "33 v0x8000 7\n", 2);
        ASSERT_TRUE(Until([&] { return AtEnd(); }, 400));
        ASSERT_NE(Wed(), nullptr);
    }
    // Nodes a test makes itself; the controller empties them when it ends them.
    CTaskInfo* slots_[2] = {};
    // Returns a copy, which later frames do not change, so a test can compare views from two
    // moments.
    SWedViewParam View() {
        SWedViewParam v;
        EXPECT_EQ(TCtrlChild_AdvWedObject_GetView(Adv()->m_pObject3DTask, &v), S_OK);
        return v;
    }
};

TEST_F(Object3DTest, TheRoomOpensWithTheDefaultViewAndShowsOnlyOnceLoaded) {
    Play("102 100 0\n154 1 0 \"room\" 0\n155\n33 v0x8000 7\n", 0);
    // The pause comes while the script is still in its opening 102 wait. Otherwise the textures
    // could be loaded before the loading state is looked at.
    ASSERT_EQ(worker_.Pause(), 0u);
    ASSERT_TRUE(Until([&] { return Wed() != nullptr; }));
    CTWork_AdvWedObject* wed = Wed();
    for (int frame = 0; frame < 3; ++frame) {
        // The result reads the other way round from the name: S_FALSE means still loading, S_OK
        // means done. Both are success codes, so a test for failure cannot tell them apart.
        EXPECT_EQ(TCtrlChild_AdvWedObject_IsLoading(Adv()->m_pObject3DTask), S_FALSE);
        EXPECT_EQ(wed->GetState(), CTWork_AdvWedObject::kLoading);
        EXPECT_FALSE(wed->IsReady());
        EXPECT_FALSE(AtEnd()) << "155 holds the script while the textures load";
        Step(16);
    }
    EXPECT_EQ(Adv()->m_pObject3DTask->GetDrawPriority(), 0u) << "type 1 draws from 0";
    // Read with the worker still paused: the view is complete before the textures are.
    const SWedViewParam v = View();
    EXPECT_EQ(std::vector<float>(v.CamPosition, v.CamPosition + 3),
              (std::vector<float>{0, 0, 1000}));
    EXPECT_EQ(std::vector<float>(v.CamLookAt, v.CamLookAt + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(v.CamFov, 45);
    EXPECT_EQ(v.CamRange[0], 50);
    EXPECT_EQ(v.CamRange[1], 40000);
    // The room's own fog and bloom.
    EXPECT_EQ(v.FogColor, 0xFF201810u);
    EXPECT_EQ(v.FogRange[0], 1200);
    EXPECT_EQ(v.FogRange[1], 4800);
    EXPECT_EQ(v.BloomBlur, 4);
    EXPECT_EQ(v.BloomPower, 160);
    EXPECT_EQ(v.BloomShade, 0);
    EXPECT_TRUE(wed->SceneHasFog());
    EXPECT_TRUE(wed->SceneHasBloom());
    CScriptedCamera& camera = wed->Scene().Camera();
    // EXPECT_EQ allows no rounding, so the shortened pi and the order of the operations are part
    // of the expectation. More digits of pi could give another float.
    EXPECT_EQ(camera.FieldOfView(), 45 * 3.141592f / 180);
    EXPECT_EQ(camera.Aspect(), 1.3333334f);
    EXPECT_EQ(camera.Position().z, 1000);

    ASSERT_EQ(worker_.Resume(), 0u);
    ASSERT_TRUE(Until([&] { return AtEnd(); }));
    // The script has no 156, so this state follows from the loading alone.
    EXPECT_EQ(wed->GetState(), CTWork_AdvWedObject::kShown);
    EXPECT_TRUE(wed->IsReady());
    EXPECT_EQ(TCtrlChild_AdvWedObject_IsLoading(Adv()->m_pObject3DTask), S_OK);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The priority is the type's base plus the number given: type 2 turns 5 into 0x4000005. The
// unknown type 7 still opens the room, adds nothing to its 9 and is reported.
TEST_F(Object3DTest, TheOpenCommandTakesTheTypesBasePriority) {
    const struct {
        int type;
        std::uint32_t priority, expected;
        bool reported;
    } cases[] = {
        {0, 3, 3, false}, {2, 5, 0x4000005, false}, {4, 1, 0xFE000001, false}, {7, 9, 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Cleared before each script, so that a report left by an earlier case is not taken for
        // this one's.
        capture_.Clear();
        Play("154 " + std::to_string(c.type) + " " + std::to_string(c.priority) +
             " \"room\" 0\n33 v0x8000 7\n");
        ASSERT_TRUE(AtEnd());
        EXPECT_EQ(Adv()->m_pObject3DTask->GetDrawPriority(), c.expected);
        EXPECT_EQ(Adv()->m_b3DObject, 1);
        EXPECT_EQ(capture_.Contains("Object3DCommands.cpp"), c.reported);
    }
}

TEST_F(Object3DTest, ASceneNameTooLongForItsFileFailsBeforeOpening) {
    Play("");
    const std::string longName(257, 'r');  // with ".wed" one over 261 with its end
    SAdvWedObjectParam param;
    param.szScene = longName.c_str();
    EXPECT_EQ(TMakeAdvWedObject(&slots_[0], Adv()->m_pTask, &param), E_INVALIDARG);
    // A refused call still hands out a node, with its move turned off, so a filled slot does not
    // mean success.
    ASSERT_NE(slots_[0], nullptr);
    EXPECT_FALSE(slots_[0]->IsMoveEnabled());
    // The longest name that fits: 256 characters, 4 for ".wed" and 1 for the end make 261.
    const std::string fitting(256, 'r');
    param.szScene = fitting.c_str();
    EXPECT_NE(TMakeAdvWedObject(&slots_[1], Adv()->m_pTask, &param), E_INVALIDARG)
        << "fits, and is not found";
}

TEST_F(Object3DTest, AnAnimationPacksAndClampsItsChannelsIntoTheView) {
    // Values outside the range come back at its edge: 20000 hundredths are 200 degrees and become
    // 180, a far plane of 70000 becomes 60000, a power of 300 becomes 255 and a shade of -5
    // becomes 0. The second KeyFrame is there because an animation with a single key cannot start.
    WriteAnimation("pack",
                   "KeyFrame 0 {\n"
                   " BgColor 1 2 3 4 none;\n FogColor 5 6 7 none;\n"
                   " FadeColor 8 9 10 11 none;\n CamFov 20000 none;\n"
                   " CamRange 0 70000 none;\n FogRange 0 65000 none;\n"
                   " BloomBlur 12 none;\n BloomPower 300 none;\n BloomShade -5 none;\n}\n"
                   "KeyFrame 100 {\n BloomBlur 12 none;\n}\n");
    OpenRoom("161 \"pack\" 0\n");
    const SWedViewParam v = View();
    // The fourth number, the alpha, goes into the top byte and the first three follow as red,
    // green and blue.
    EXPECT_EQ(v.BgColor, 0x04010203u);
    EXPECT_EQ(v.FogColor, 0xFF050607u);
    // Packed the other way round from the background: the first number, 8, sits in the lowest
    // byte. The alpha is kept apart in FadeAlpha.
    EXPECT_EQ(v.FadeColor, 0x000A0908u);
    EXPECT_EQ(v.FadeAlpha, 11);
    EXPECT_EQ(v.CamFov, 180);
    EXPECT_EQ(v.CamRange[1], 60000);
    EXPECT_EQ(v.FogRange[1], 60000);
    EXPECT_EQ(v.BloomBlur, 8);
    EXPECT_EQ(v.BloomPower, 255);
    EXPECT_EQ(v.BloomShade, 0);
    EXPECT_FALSE(Wed()->AnimationIsBinary()) << "no \".dta\": the text form";
}

TEST_F(Object3DTest, AnAnimationWithASingleKeyCannotStart) {
    WriteAnimation("still", "KeyFrame 0 {\n BloomBlur 2 none;\n}\n");
    OpenRoom();
    EXPECT_EQ(TCtrlChild_AdvWedObject_LoadAnimation(Adv()->m_pObject3DTask, "still", false), S_OK);
    // Loading accepts the single key, since the file itself is sound; the refusal comes with the
    // start, as there is no time to play.
    EXPECT_EQ(TCtrlChild_AdvWedObject_StartAnimation(Adv()->m_pObject3DTask), E_ABORT);
    EXPECT_FALSE(TCtrlChild_AdvWedObject_IsPlaying(Adv()->m_pObject3DTask));
    EXPECT_NE(TCtrlChild_AdvWedObject_LoadAnimation(Adv()->m_pObject3DTask, "absent", false), S_OK);
}

TEST_F(Object3DTest, TheWaitHoldsUntilTheEndUnlessItLoopsOrIsSkipped) {
    // Not looping: the script waits for the last pose.
    OpenRoom("161 \"room_pan\" 0\n162 0\n");
    SWedViewParam v = View();
    // OpenRoom returned only after 162 had let the script go on, so the camera must already stand
    // at the pan's end.
    EXPECT_EQ(v.CamPosition[0], fixtures::kStoryRoomEye[0]);
    EXPECT_EQ(v.CamPosition[2], fixtures::kStoryRoomEye[2]);
    EXPECT_FALSE(TCtrlChild_AdvWedObject_IsPlaying(Adv()->m_pObject3DTask));

    // Looping: on at once, still playing.
    Play("154 1 0 \"room\" 1\n161 \"room_pan\" 1\n162 0\n33 v0x8000 7\n", 1);
    EXPECT_TRUE(AtEnd());
    EXPECT_TRUE(TCtrlChild_AdvWedObject_IsPlaying(Adv()->m_pObject3DTask));

    // Skippable while skipping: the last pose in the same frame, and the
    // animation forgotten.
    skip_.skipMode = true;
    Play("154 1 0 \"room\" 1\n161 \"room_pan\" 0\n162 1\n33 v0x8000 7\n", 1);
    skip_.skipMode = false;
    EXPECT_TRUE(AtEnd());
    v = View();
    EXPECT_EQ(v.CamPosition[0], fixtures::kStoryRoomEye[0]);
    // Still the room's own fog, as when it opened: jumping to the last pose does not clear the
    // rest of the view.
    EXPECT_EQ(v.FogRange[0], 1200);
    EXPECT_FALSE(TCtrlChild_AdvWedObject_IsPlaying(Adv()->m_pObject3DTask));
    EXPECT_EQ(Adv()->m_sz3DAnimation[0], '\0') << "a later save names no animation";
    // Length 0 here means that the animation was dropped, not merely stopped at its end.
    EXPECT_EQ(Wed()->Animation().GetLength(), 0);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The marks 6 and 7 stand on either side of 157, so rv tells whether the script ran on within the
// frame that closed the room.
TEST_F(Object3DTest, CloseEndsTheFrameAndTheUnusedCommandsOnlyAdvance) {
    Play("163\n164\n154 1 0 \"room\" 0\n33 v0x8000 6\n157\n33 v0x8000 7\n", 0);
    const std::int32_t* rv = GetScenarioVariableByName("rv");
    ASSERT_NE(rv, nullptr);
    // Waits for either mark. If 157 did not stop the script, the check below would then see 7 at
    // once instead of the wait running out.
    ASSERT_TRUE(Until([&] { return *rv == 6 || *rv == 7; }));
    EXPECT_EQ(*rv, 6) << "157 stopped the script for the frame";
    EXPECT_EQ(Adv()->m_pObject3DTask, nullptr);
    EXPECT_EQ(Adv()->m_b3DObject, 0);
    Step(16);
    EXPECT_EQ(*rv, 7);
}

TEST_F(Object3DTest, AViewThatCannotBeProjectedDrawsNoRoomAndDoesNotFail) {
    OpenRoom();
    int finite = 0, broken = 0;
    // The counters are set before the device takes the rasteriser over, as the next draw may
    // already use them.
    auto rasteriser = std::make_unique<CameraCheckRasteriser>();
    rasteriser->finite = &finite;
    rasteriser->broken = &broken;
    g_Graphics.GetDevicePointer()->SetRasteriser(std::move(rasteriser));
    Step(16);
    // Shows that the counting works; otherwise a count of 0 broken draws below would prove
    // nothing.
    EXPECT_GT(finite, 0) << "the room is drawn under a good view";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last two cases hold finite numbers only. They spoil the projection itself, which divides
    // by the tangent of half the angle and by the distance between the planes. The edits capture
    // nothing, so that they fit a plain function pointer, and get NaN and infinity as arguments.
    const struct {
        const char* what;
        void (*edit)(SWedViewParam&, float, float);
    } cases[] = {
        {"a NaN eye", [](SWedViewParam& v, float n, float) { v.CamPosition[1] = n; }},
        {"an infinite target", [](SWedViewParam& v, float, float i) { v.CamLookAt[0] = i; }},
        {"a field of view of 0", [](SWedViewParam& v, float, float) { v.CamFov = 0; }},
        {"near at far", [](SWedViewParam& v, float, float) { v.CamRange[0] = v.CamRange[1]; }},
    };
    SWedViewParam good = View();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good view, so that the edits do not add up.
        SWedViewParam v = good;
        c.edit(v, nan, inf);
        ASSERT_EQ(Wed()->SetView(&v), S_OK);
        // Reset after the new view is set, so that only the next frame's draws count.
        finite = broken = 0;
        Step(16);
        EXPECT_EQ(broken, 0);
    }
    ASSERT_EQ(Wed()->SetView(&good), S_OK);
    Step(16);
    EXPECT_GT(finite, 0) << "a good view draws again";
    EXPECT_TRUE(hooks_.fatal.empty());
    // The counting rasteriser points at this function's locals, so the device must not keep it
    // beyond the end of the test.
    g_Graphics.GetDevicePointer()->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
}

// The room seen from the pan's end, drawn over a cleared screen.
class Object3DPictureTest : public Object3DTest {
protected:
    void SetUp() override {
        Object3DTest::SetUp();
        // The bloom works on these global textures, which the test has to make itself.
        ASSERT_EQ(SLGCreateBloomTextures(&g_Graphics, &g_BloomTexture0, &g_BloomTexture1), S_OK);
    }
    void TearDown() override {
        // The base is torn down first, and only then are the textures deleted. The slots are
        // global and outlive the test, so they are emptied for the next one.
        Object3DTest::TearDown();
        for (CVTexture** slot : {&g_BloomTexture0, &g_BloomTexture1}) {
            (void)g_Graphics.DeleteTexture(*slot);
            *slot = nullptr;
        }
        // The setting is global too, and would otherwise carry the bloom into later tests.
        g_SystemInf.SetHeavyEffects(0);
    }
    void OpenSeenRoom(const std::string& then = "") {
        // The cast drops any fraction, so the room's eye and target must be whole numbers for the
        // view to match them exactly.
        const auto whole = [](const float(&v)[3]) {
            return std::to_string(static_cast<int>(v[0])) + " " +
                   std::to_string(static_cast<int>(v[1])) + " " +
                   std::to_string(static_cast<int>(v[2]));
        };
        OpenRoom("158 " + whole(fixtures::kStoryRoomEye) + "\n159 " +
                 whole(fixtures::kStoryRoomTarget) + "\n160 72\n" + then);
    }
    fixtures::Picture Drawn() {
        // Cleared to opaque black first, so that no pixel of an earlier picture stays where
        // nothing is drawn. The tests compare whole pictures.
        EXPECT_EQ(g_Graphics.GetDevicePointer()->Clear(0, nullptr, gpu::clearflag::Target,
                                                       0xFF000000, 1.0f, 0),
                  S_OK);
        Frame(0);
        return Capture();
    }
    // Row 300, column 400: in a picture 800 wide this is pixel 240400.
    std::uint32_t Centre(const fixtures::Picture& p) { return p.pixels[300 * p.width + 400]; }
};

TEST_F(Object3DPictureTest, TheCameraCommandsSetTheViewAndBloomNeedsHeavyEffects) {
    OpenSeenRoom();
    const SWedViewParam v = View();
    EXPECT_EQ(v.CamPosition[2], fixtures::kStoryRoomEye[2]);
    EXPECT_EQ(v.CamLookAt[0], fixtures::kStoryRoomTarget[0]);
    EXPECT_EQ(v.CamFov, 72) << "whole degrees";
    g_SystemInf.SetHeavyEffects(0);
    const fixtures::Picture plain = Drawn();
    EXPECT_NE(Centre(plain), 0xFF000000u) << "the room is in view";
    g_SystemInf.SetHeavyEffects(1);
    EXPECT_NE(Drawn().pixels, plain.pixels) << "the scene's bloom";
    g_SystemInf.SetHeavyEffects(0);
    // Switching back must give the first picture again, so the difference came from the setting
    // and the bloom leaves nothing behind.
    EXPECT_EQ(Drawn().pixels, plain.pixels);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(Object3DPictureTest, ABlurBeyondTheWidestDrawsAsTheWidestInNormalTime) {
    OpenSeenRoom();
    g_SystemInf.SetHeavyEffects(1);
    SWedViewParam v = View();
    // 8 is the widest blur, the same bound that the animation and the saved chunk are held to.
    v.BloomBlur = 8;
    ASSERT_EQ(Wed()->SetView(&v), S_OK);
    const fixtures::Picture widest = Drawn();
    // Set directly, past the bounds of the animation and the chunk, so the drawing itself has to
    // cope. Work that grew with this number would run far beyond the five seconds.
    v.BloomBlur = 0x7FFFFFFF;
    ASSERT_EQ(Wed()->SetView(&v), S_OK);
    const auto start = std::chrono::steady_clock::now();
    const fixtures::Picture huge = Drawn();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(huge.pixels, widest.pixels);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(Object3DPictureTest, TheFadeOverlayNeedsAnAnimationWithFadeKeys) {
    OpenSeenRoom();
    const fixtures::Picture plain = Drawn();
    SWedViewParam v = View();
    // An opaque colour, which would be plain to see if the overlay were drawn.
    v.FadeColor = 0x000000FF;
    v.FadeAlpha = 255;
    ASSERT_EQ(Wed()->SetView(&v), S_OK);
    EXPECT_EQ(Drawn().pixels, plain.pixels) << "a view's fade alone draws nothing";

    // Two equal keys: enough for the animation to start, while the blend between them stays the
    // same at any time, so the picture does not depend on the frame.
    WriteAnimation("tint",
                   "KeyFrame 0 {\n FadeColor 255 0 0 128 linear;\n}\n"
                   "KeyFrame 100 {\n FadeColor 255 0 0 128 linear;\n}\n");
    ASSERT_EQ(TCtrlChild_AdvWedObject_LoadAnimation(Adv()->m_pObject3DTask, "tint", false), S_OK);
    ASSERT_EQ(TCtrlChild_AdvWedObject_StartAnimation(Adv()->m_pObject3DTask), S_OK);
    const fixtures::Picture tinted = Drawn();
    const std::uint32_t c = Centre(tinted);
    // Pixels hold red in bits 16 to 23 and blue in the lowest byte, while the fade colour holds
    // red lowest. Without the swap the tint would come out blue.
    EXPECT_GT(c >> 16 & 0xFF, (c & 0xFF) + 64) << "red, not blue";
    EXPECT_TRUE(fixtures::MatchesGolden("story3d-fade", tinted));
}

TEST_F(Object3DPictureTest, TheRoomGivesUpItsTexturesWithTheSceneAndTakesThemBack) {
    OpenSeenRoom();
    const fixtures::Picture shown = Drawn();
    // Goes through the story, not the room, so it also checks that the story passes the call on to
    // its 3D object.
    ASSERT_EQ(Adv()->ReleaseTextures(true), S_OK);
    EXPECT_NE(Drawn().pixels, shown.pixels) << "no textures, no room";
    ASSERT_EQ(Adv()->RestoreTextures(true), S_OK);
    EXPECT_EQ(Drawn().pixels, shown.pixels);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(Object3DTest, AHiddenRoomKeepsItsAnimationRunning) {
    OpenRoom("161 \"room_pan\" 0\n156 0\n");
    EXPECT_FALSE(Adv()->m_pObject3DTask->IsDrawEnabled());
    // The script hid the room after starting the pan. The ten frames that follow make 160 ms,
    // short of the pan's end, and the camera must have moved although nothing is drawn.
    const float before = View().CamPosition[0];
    for (int i = 0; i < 10; ++i)
        Step(16);
    EXPECT_TRUE(TCtrlChild_AdvWedObject_IsPlaying(Adv()->m_pObject3DTask));
    EXPECT_NE(View().CamPosition[0], before);
    EXPECT_EQ(Adv()->m_b3DVisible, 0);
}

TEST_F(Object3DTest, TheViewChunkRoundTripsAndRefusesAnyChangedByte) {
    // The values include a negative fraction and one far beyond any 32-bit integer, so storing the
    // floats as whole numbers would show.
    SWedViewParam v;
    v.BgColor = 0x11223344;
    v.CamPosition[0] = -1.5f;
    v.CamLookAt[2] = 1e30f;
    v.CamFov = 33.25f;
    v.CamRange[1] = 12345;
    v.FogColor = 0xFF102030;
    v.FogRange[0] = 7;
    v.BloomBlur = 3;
    v.BloomPower = 200;
    v.BloomShade = 9;
    v.FadeColor = 0x00FF8001;
    v.FadeAlpha = 77;
    const std::string path = dir_.File("adwo.bin");
    {
        // The inner block ends the writer's life before the file is read back.
        lib::CRWFile out;
        ASSERT_EQ(out.Open(path.c_str(), true, true, true), S_OK);
        ASSERT_EQ(AdvWedObject_WriteSaveData(&out, &v), S_OK);
    }
    const fixtures::Bytes bytes = fixtures::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), kAdWOChunkSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "AdWO");
    const auto read = [&](const fixtures::Bytes& b, SWedViewParam* out) {
        fixtures::WriteFileBytes(path, b);
        lib::CRWFile in;
        EXPECT_EQ(in.Open(path.c_str(), true, false, false), S_OK);
        return AdvWedObject_ReadSaveData(&in, out);
    };
    SWedViewParam back;
    ASSERT_EQ(read(bytes, &back), S_OK);
    // Compares the bytes of the whole structure, which is stricter than comparing the fields: each
    // float must come back bit for bit.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        fixtures::Bytes damaged = bytes;
        // Flips a single bit, so the byte is sure to change: the "A" of the tag, 0x41, becomes
        // "a", 0x61. Each round damages one byte of a fresh copy, tag included.
        damaged[i] ^= 0x20;
        SWedViewParam untouched;
        EXPECT_EQ(read(damaged, &untouched), HR_DAMAGED_DATA) << i;
        // The saved view had 33.25 here, so a reader that filled the result before checking the
        // chunk would be noticed.
        EXPECT_EQ(untouched.CamFov, 0) << "a damaged chunk changes nothing";
    }
}

// The chunks are written whole, so a blur out of range is no damage: reading succeeds and 9 comes
// back as 8, -1 as 0.
TEST_F(Object3DTest, AReadViewChunksBlurIsBounded) {
    const std::string path = dir_.File("adwo.bin");
    const struct {
        std::int32_t stored, read;
    } cases[] = {{0x7FFFFFFF, 8}, {9, 8}, {-1, 0}, {8, 8}, {0, 0}};
    for (const auto& c : cases) {
        SWedViewParam v;
        v.BloomBlur = c.stored;
        {
            lib::CRWFile out;
            ASSERT_EQ(out.Open(path.c_str(), true, true, true), S_OK);
            ASSERT_EQ(AdvWedObject_WriteSaveData(&out, &v), S_OK);
        }
        lib::CRWFile in;
        ASSERT_EQ(in.Open(path.c_str(), true, false, false), S_OK);
        SWedViewParam back;
        ASSERT_EQ(AdvWedObject_ReadSaveData(&in, &back), S_OK);
        EXPECT_EQ(back.BloomBlur, c.read) << c.stored;
    }
}

TEST_F(Object3DTest, ASaveBringsBackTheViewItWasTakenWith) {
    OpenRoom("161 \"room_pan\" 0\n");
    // 40 frames of 16 ms make 640 ms.
    for (int i = 0; i < 40; ++i)
        Step(16);  // part way through the pan
    // Taken right before the save with no frame between, so it is the view the file must hold.
    const SWedViewParam saved = View();
    ASSERT_EQ(WriteLocalSaveBlankThumbnails(5), S_OK);
    const fixtures::Bytes file = fixtures::ReadFileBytes(dir_.File("save/TalveniaKR4417_0005.bin"));
    // Looks for the view's chunk only from the "ASSk" tag on, so the same four letters earlier in
    // the file are not taken for it.
    const std::size_t chunk = fixtures::FindTag(file, "AdWO", fixtures::FindTag(file, "ASSk"));
    ASSERT_NE(chunk, std::string::npos);

    // Ends the whole part, so that what is found after the reload can only come from the save in
    // slot 5.
    ASSERT_TRUE(ReleaseTaskWork(Root()));
    Step(16);
    Host().slot = 5;
    Root()->SetMoveFunc(&AdvPartEnter, nullptr);
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 200));
    ASSERT_NE(Wed(), nullptr);
    EXPECT_TRUE(Wed()->IsReady()) << "the story starts once the room has loaded";
    EXPECT_TRUE(Adv()->m_pObject3DTask->IsDrawEnabled()) << "shown as saved";
    const SWedViewParam loaded = View();
    // The view must neither fall back to the room's default nor have moved on with the pan during
    // the frames the loading took.
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0);
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::AdvPart
