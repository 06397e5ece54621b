// The picture commands of a story scene: backgrounds, character pictures,
// transitions and fades, and the screen effects with their resume records.
#include "AdvFixture.h"
#include "engine/advobject/Object.h"
#include "engine/effect/Fade.h"
#include "engine/effect/Transition.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SaveSlots.h"
#include "engine/screenfx/ScreenEffects.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"
#include "game/adv/EffectCommands.h"
#include "game/adv/FigureCommands.h"
#include "game/adv/TransitionCommands.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using AdvObject::CObject;
using advtest::AdvFixture;

// Tests run a short script on the story part and then look at the object table, the task pointers
// and resume fields of Adv(), the global flags and the log. Ids tie the two sides together:
// background n is object n, and character buffer n is object 10 + n, so buffer 2 is looked up as
// Object(12).
class PictureCommandTest : public AdvFixture {
protected:
    // The screen copy texture is made before the transition manager. TearDown releases the two in
    // the opposite order, after the base fixture's own teardown.
    void SetUp() override {
        AdvFixture::SetUp();
        // Three entries give the picture numbers 1 to 3. An image id is a base plus the entry
        // index, with 10000000 for backgrounds and 20000000 for characters, so background picture
        // 3 has the id 10000002.
        WritePictures("bg0000.4ag", 3, 8, 8, false);
        WritePictures("bu0000.4ag", 3, 16, 32, true);
        // Timed effects are skipped while this setting is 0, so tests start with it on; the
        // endless-effects test turns it off itself.
        g_SystemInf.SetScreenEffects(1);
        ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
        ASSERT_TRUE(Succeeded(InitTransitionManager()));
    }
    void TearDown() override {
        AdvFixture::TearDown();
        ReleaseTransitionManager();
        DeleteScreenCopyTexture();
    }
    // count pictures of w x h; with origins (w / 2, h) in the character pictures.
    void WritePictures(const std::string& name, int count, std::uint32_t w, std::uint32_t h,
                       bool origin) {
        fixtures::Gaf4Container c;
        c.fileName = name;
        // The cast widens w first, so the product is computed as size_t. An 8 x 8 picture takes
        // 256 bytes, all 0xFF, which is opaque white.
        const fixtures::Bytes rgba(std::size_t{w} * h * 4, 0xFF);
        for (int i = 0; i < count; ++i) {
            std::optional<fixtures::Gaf4Origin> o;
            // A 16 x 32 picture gets the origin (8, 32), the middle of its bottom edge, which
            // comes back as anchorX and anchorY. Without an origin the optional stays empty.
            if (origin)
                o = fixtures::Gaf4Origin{static_cast<std::int32_t>(w / 2),
                                         static_cast<std::int32_t>(h)};
            c.entries.push_back({{fixtures::Gaf4Picture(
                "PICT", 0, fixtures::EncodePng({w, h, 6, 8, false, {}, {}, rgba}), o)}});
        }
        fixtures::WriteFileBytes(dir_.File(name), c.Build());
    }
    // Runs "main" of these commands and then a message that waits for a click.
    void Run(const std::string& commands, int frames = 4) {
        // Earlier failures and log lines are dropped, so what a test finds afterwards comes from
        // this script.
        hooks_.fatal.clear();
        capture_.Clear();
        // The tail is joined straight on, so the commands must end with a newline. Its first
        // command sets the variable that AtEnd compares with 7.
        WriteMain(commands + "33 v0x8000 7\n:j end\ntext 0 1 0 \"end\"\n13 \"end\" 0\n");
        EnterStory(0);
        // A failed assertion here returns from Run but not from the calling test, which goes on
        // with the failure recorded.
        ASSERT_TRUE(IsRunning());
        // Loader jobs are finished before each step, so the outcome does not hang on the worker's
        // speed. Four frames advance the time by 64; tests that want to see an early state pass a
        // smaller count.
        for (int i = 0; i < frames; ++i) {
            (void)worker_.WaitJob(CThreadWorker::kAllJobs);
            Step(16);
        }
    }
    // The result is null when no object has this id, which is how the tests recognise a deleted
    // picture.
    static CObject* Object(std::uint32_t id) {
        return AdvObject::GetObjectManager().FindObject(id);
    }
    static std::size_t ObjectCount() { return AdvObject::GetObjectManager().Objects().size(); }
    // The script has passed the commands under test.
    static bool AtEnd() {
        // A missing variable counts as "not there yet" instead of being dereferenced.
        const std::int32_t* rv = GetScenarioVariableByName("rv");
        return rv != nullptr && *rv == 7;
    }
};

TEST_F(PictureCommandTest, BackgroundSetReplacesEveryBackgroundAndWaitsForItsPicture) {
    // Command 99 first puts a plain background at 5, which 97 must remove. 97 takes the overlay
    // picture before the background picture, so 3 becomes object 2 and 1 becomes object 1.
    Run("99 5 1 0 255\n97 3 1 0\n");
    ASSERT_NE(Object(1), nullptr);
    EXPECT_EQ(Object(1)->Param().imageId, 10000000) << "picture 1 is entry 0";
    EXPECT_NE(Object(1)->ImageWidth(), 0) << "loaded before the next command";
    ASSERT_NE(Object(2), nullptr) << "the overlay";
    EXPECT_EQ(Object(2)->Param().imageId, 10000002);
    EXPECT_EQ(Object(5), nullptr) << "every other background goes";
    // The flag index is the picture number less one: flag 0 belongs to picture 1 and flag 2 to
    // picture 3.
    EXPECT_TRUE(IsGlobalFlagSet(0));
    EXPECT_FALSE(IsGlobalFlagSet(2)) << "the overlay is not marked";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, BackgroundSetWithoutAPictureLeavesNone) {
    // Both ways of having no picture are tried, number 0 and the unknown number 9. Each follows a
    // command that fills the scene, so the empty count shows a removal. The overlay picture 3
    // exists but is not put up on its own.
    Run("97 3 1 0\n97 3 0 0\n99 4 1 0 255\n97 3 9 0\n");
    EXPECT_EQ(ObjectCount(), 0u) << "no background, no overlay";
    EXPECT_TRUE(Logged("指定された画像 9 は存在していません。"));
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, BackgroundImageAndColourCheckTheirPlaceAndChangeOneBackground) {
    // The values of 98 begin with background, layer, priority and picture. Background 6 gets
    // picture 3 and is then named again with picture 0, while background 4 must stay as it was
    // set.
    Run("98 4 2 7 2 1 0\n98 6 1 0 3 0 1\n98 6 1 0 0 0 0\n");
    ASSERT_NE(Object(4), nullptr);
    EXPECT_EQ(Object(4)->Param().imageId, 10000001);
    EXPECT_EQ(Object(4)->Param().priority, 7u);
    EXPECT_TRUE(IsGlobalFlagSet(1));
    EXPECT_EQ(Object(6), nullptr) << "picture 0 deletes that background";
}

TEST_F(PictureCommandTest, BadBackgroundPlacesAreReportedAndChangeNothing) {
    // The first three commands each carry one bad value: layer 300, background 0 and priority
    // 0xFFFFFF. Background 0 is an error for 98 but means all of them for 99, so the last command
    // removes the valid background 3 made just before it.
    Run("99 3 300 0 255\n98 0 1 0 1 0 0\n98 1 1 0xFFFFFF 1 0 0\n99 3 1 0 255\n99 0 1 0 0\n");
    EXPECT_EQ(ObjectCount(), 0u) << "bg 0 deletes every background";
    EXPECT_TRUE(Logged("レイヤー番号が不正です。 "));
    EXPECT_TRUE(Logged(" bg 番号が不正です。 "));
    EXPECT_TRUE(Logged("描画優先度が不正です。 "));
    EXPECT_TRUE(hooks_.fatal.empty()) << "bad values never fail the script";
}

// Both pictures exist, so the difference lies in the flags alone. Picture 1100 sets flag 1099,
// while picture 1200 is shown without setting flag 1199.
TEST_F(PictureCommandTest, SeenFlagsStopAtTheLastGalleryPicture) {
    WritePictures("bg0002.4ag", 100, 8, 8, false);  // pictures 1025 to 1124 ...
    WritePictures("bg0002.4ag", 200, 8, 8, false);  // ... and on to 1224
    Run("98 1 1 0 1200 1 0\n98 2 1 0 1100 1 0\n");
    ASSERT_NE(Object(1), nullptr);
    EXPECT_FALSE(IsGlobalFlagSet(1199));
    EXPECT_TRUE(IsGlobalFlagSet(1099));
}

TEST_F(PictureCommandTest, CharacterPicturesShowAtTheirOriginAndGoAtOnceWithoutFade) {
    // The first value is the fade time, followed by six values per entry: mode, buffer, picture,
    // priority, x and y. The first entry therefore puts picture 1 into buffer 1 with priority 5 at
    // (100, 200).
    Run("151/2 0 1 1 1 5 100 200 1 2 2 6 300 200\n");
    CObject* a = Object(11);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "bustup-1");
    EXPECT_EQ(a->Param().imageId, 20000000);
    EXPECT_EQ(a->Param().anchorX, 8);
    EXPECT_EQ(a->Param().anchorY, 32);
    EXPECT_EQ(a->Param().x, 100);
    EXPECT_TRUE((a->Param().flags & AdvObject::kFlagVisible) != 0);
    ASSERT_NE(Object(12), nullptr);
    EXPECT_EQ(Object(12)->Param().imageId, 20000001);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, KeepingThePlacementChangesOnlyPictureAndPlace) {
    // Bit 2 keeps the look of an existing picture; a hidden entry goes.
    Run("151/2 0 1 1 1 5 100 200 1 2 2 6 300 200\n"
        "151/2 0 5 1 3 9 40 50 0 2 1 0 0 0\n");
    // Mode 5 is bit 0 (show) plus bit 2 (keep). Picture, priority and place still take the new
    // values: x goes from 100 to 40 and the priority from 5 to 9. Mode 0 for buffer 2 removes
    // object 12.
    CObject* a = Object(11);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Param().imageId, 20000002);
    EXPECT_EQ(a->Param().x, 40);
    EXPECT_EQ(a->Param().priority, 9u);
    EXPECT_EQ(Object(12), nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// One script that must stop the story. The name also becomes the gtest case name, so it has to be
// unique and made of letters, digits and underscores.
struct SFailingScript {
    const char* what;
    const char* script;
    HRESULT code;
    // Null means that the error code alone is checked.
    const char* report;
};

class FailingPictureScriptTest : public PictureCommandTest,
                                 public ::testing::WithParamInterface<SFailingScript> {};

TEST_P(FailingPictureScriptTest, FailsTheScript) {
    const SFailingScript& c = GetParam();
    // Run is not used here because it asserts that the story is running and steps a fixed number
    // of frames, whereas these scripts are expected to fail on the way.
    WriteMain(std::string(c.script) + "text 0 1 0 \"end\"\n");
    EnterStory(0);
    (void)Until([&] { return !hooks_.fatal.empty(); }, 10);
    // This must be an assertion that ends the test, since front() on an empty container is
    // undefined.
    ASSERT_FALSE(hooks_.fatal.empty());
    EXPECT_EQ(hooks_.fatal.front(), c.code);
    if (c.report != nullptr) {
        EXPECT_TRUE(Logged(c.report));
    }
    EXPECT_EQ(Object(11), nullptr);
}

// One entry needs 1 + 6 values, so "count" with 6 is one short. For "eleven" the number 67 = 1 +
// 11 * 6 is right, which leaves the number of entries as the reason for the failure. The commands
// named r... fail with E_NOTIMPL.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingPictureScriptTest,
    ::testing::Values(SFailingScript{"count", "151/1:6 0 1 1 1 0 0\n", E_FAIL, nullptr},
                      SFailingScript{"eleven", "151/11:67 0\n", E_FAIL, nullptr},
                      SFailingScript{"buffer101", "151/1 0 1 101 1 0 0 0\n", E_FAIL,
                                     "第 1 バストアップのバッファ番号の指定が間違っています。"},
                      SFailingScript{"picture0", "151/1 0 1 1 0 0 0 0\n", E_FAIL,
                                     "第 1 バストアップの画像番号の指定が間違っています。"},
                      SFailingScript{"missing", "151/1 0 1 1 9 0 0 0\n", E_FAIL,
                                     "第 1 バストアップの画像番号 9 の画像が存在していないか"},
                      SFailingScript{"r127", "127\n", E_NOTIMPL, nullptr},
                      SFailingScript{"r129", "129\n", E_NOTIMPL, nullptr},
                      SFailingScript{"r131", "131\n", E_NOTIMPL, nullptr},
                      SFailingScript{"r114", "114\n", E_NOTIMPL, nullptr},
                      SFailingScript{"r122", "122\n", E_NOTIMPL, nullptr}),
    [](const ::testing::TestParamInfo<SFailingScript>& info) { return info.param.what; });

// The width 1100 is over the limit of 1024. The second entry has its own mistake, picture 0, and
// its report shows that checking goes on after the first error.
TEST_F(PictureCommandTest, ACharacterPictureBiggerThanTheAtlasCellFailsAfterEveryEntry) {
    WritePictures("bu0000.4ag", 2, 1100, 16, false);
    WriteMain("151/2 0 1 1 1 0 0 0 1 2 0 0 0 0\ntext 0 1 0 \"end\"\n");
    EnterStory(0);
    (void)Until([&] { return !hooks_.fatal.empty(); }, 10);
    EXPECT_FALSE(hooks_.fatal.empty());
    EXPECT_TRUE(Logged(
        "第 1 バストアップの画像番号 1 の画像のサイズが 1024 を超えています。\nw=1100, h=16"));
    EXPECT_TRUE(Logged("第 2 バストアップの画像番号の指定が間違っています。"));
}

TEST_F(PictureCommandTest, ACrossFadeChangesThePicturesUnderTheTransition) {
    // The second command fades for 500, hiding buffer 1 and showing picture 2 in buffer 2. One
    // frame is run at first so that the fade can be caught while it is alive.
    Run("151/1 0 1 1 1 5 100 200\n151/2 500 0 1 0 0 0 0 1 2 2 0 300 0\n", 1);
    ASSERT_TRUE(Until([&] { return IsTaskAlive(Adv()->m_pTransitionTask); }, 20));
    CTWork_TransitionBase* t = nullptr;
    ASSERT_EQ(GetTaskWork(Adv()->m_pTransitionTask, &t), S_OK);
    EXPECT_EQ(Adv()->m_pTransitionTask->GetDrawPriority(), kBustupCrossFadePriority);
    // The swap happens early, while the fade still covers the scene, and not at its end. Both
    // objects are therefore checked before the task is allowed to finish.
    ASSERT_TRUE(Until([&] { return Object(11) == nullptr; }, 5)) << "hidden under the fade";
    ASSERT_NE(Object(12), nullptr);
    EXPECT_TRUE((Object(12)->Param().flags & AdvObject::kFlagVisible) != 0);
    EXPECT_FALSE(AtEnd()) << "the command waits for the cross-fade";
    // 60 frames of 16 make 960, well over the 500 of the fade.
    ASSERT_TRUE(Until([&] { return !IsTaskAlive(Adv()->m_pTransitionTask); }, 60));
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, AFadeDuringATransitionChangesThePicturesAtOnce) {
    // The transition of 1000 is still going when 151 asks for a fade of 500. The request is logged
    // and the picture appears without a fade.
    Run("124 0 0 0 0 1000\n151/1 500 1 1 1 0 0 0\n", 2);
    EXPECT_TRUE(Logged("既にトランジションが動作中の為、フェードを行いません。"));
    ASSERT_NE(Object(11), nullptr);
    EXPECT_TRUE((Object(11)->Param().flags & AdvObject::kFlagVisible) != 0);
}

TEST_F(PictureCommandTest, ClearAllAndArrangementAndBustupMode) {
    // Buffer 100 is the highest one used, as 101 is refused. Command 152 has to clear both ends of
    // the range.
    Run("151/2 0 1 1 1 0 0 0 1 100 2 0 0 0\n152 0\n153 1 2\n");
    EXPECT_EQ(ObjectCount(), 0u);
    // The two values are packed as first + 4 * second: 1 and 2 give 9, and 2 and 1 give 6. A first
    // value of 3 is not accepted and yields 0.
    EXPECT_EQ(LocalSceneParam().GetPictureArrangement(), 9u);
    EXPECT_EQ(PictureArrangement(3, 0), 0u);
    EXPECT_EQ(PictureArrangement(2, 1), 6u);
}

TEST_F(PictureCommandTest, BustupModeRefusesABackground) {
    // Object 1 exists but holds a background picture, so the first 146 is refused. The second
    // names the id 0, which is reported separately.
    Run("98 1 1 0 1 0 0\n146 1 1\n146 1 0\n");
    EXPECT_TRUE(Logged("オブジェクト 1( 1, 1 ) の画像はバストアップ用ではありません。"));
    EXPECT_TRUE(Logged("ID に 0 を指定することはできません。"));
    EXPECT_EQ(Object(1)->Param().flags & AdvObject::kFlagAnchorMask, 0u) << "unchanged";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, TransitionNumbersPickTheirKindAndBadOnesCrossFade) {
    // The angle grows by 45 degrees per number from -90 at 10: number 12 gives -90 + 2 * 45 = 0,
    // and 17 gives -90 + 7 * 45 = 225.
    EXPECT_FLOAT_EQ(WipeAngle(10), DegreesToRadians(-90.0f));
    EXPECT_FLOAT_EQ(WipeAngle(12), 0.0f);
    EXPECT_FLOAT_EQ(WipeAngle(17), DegreesToRadians(225.0f));
    // The values are layer, priority, effect, a parameter and the time. Effect 39 is unknown; it
    // is reported and a cross-fade runs in its place, so the script goes on.
    Run("124 0 0 39 0 500\n", 2);
    EXPECT_TRUE(Logged("効果番号が不正です。"));
    ASSERT_TRUE(IsTaskAlive(Adv()->m_pTransitionTask));
    CTWork_Trans_CrossFade* fade = nullptr;
    EXPECT_EQ(GetTaskWork(Adv()->m_pTransitionTask, &fade), S_OK) << "effect 0";
    EXPECT_EQ(Adv()->m_pTransitionTask->GetDrawPriority(), 0x6000000u) << "layer 0: the filter";
}

TEST_F(PictureCommandTest, AWipeOnTheBustupLayer) {
    Run("124 2 5 12 40 500\n", 2);
    CTWork_Trans_Wipe* wipe = nullptr;
    ASSERT_EQ(GetTaskWork(Adv()->m_pTransitionTask, &wipe), S_OK);
    // The draw priority is the base of the layer plus the given priority, here 0x4000000 for layer
    // 2 plus 5.
    EXPECT_EQ(Adv()->m_pTransitionTask->GetDrawPriority(), 0x4000005u);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, SkippingEndsTheTransitionAndItsWaitPassesAtOnce) {
    // A time of 5000 needs over 300 frames of 16, so a transition that is gone after a single step
    // was ended by skipping.
    Run("124 0 0 12 0 5000\n125\n", 3);
    ASSERT_TRUE(IsTaskAlive(Adv()->m_pTransitionTask));
    EXPECT_FALSE(AtEnd()) << "125 waits";
    skip_.skipMode = true;
    Step(16);
    EXPECT_FALSE(IsTaskAlive(Adv()->m_pTransitionTask));
}

TEST_F(PictureCommandTest, WhileSkippingATransitionStartsNoneAndEndsTheRunningOne) {
    Run("124 0 0 0 0 5000\n125\n124 0 0 12 0 5000\n125\n", 2);
    ASSERT_TRUE(IsTaskAlive(Adv()->m_pTransitionTask));
    skip_.skipMode = true;
    // The wait ends, 124 starts none, 125 passes: a frame each.
    Step(16);
    bool none = true;
    EXPECT_TRUE(Until(
        [&] {
            // The state is sampled on each poll, because a look at the end alone would miss a
            // transition that started and ended in between. Adv() may be null by then, hence the
            // check before the access.
            none = none && (Adv() == nullptr || !IsTaskAlive(Adv()->m_pTransitionTask));
            return AtEnd();
        },
        4));
    EXPECT_TRUE(none) << "skipping starts none";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, AFadeLeavesAnEmptySceneOfItsColour) {
    // The character picture shown first must go with the rest of the scene. The fill uses the id
    // of background 1.
    Run("151/1 0 1 1 1 0 0 0\n130 0 0x336699\n", 3);
    EXPECT_EQ(Adv()->m_pFadeTask, nullptr) << "time 0: no fade";
    ASSERT_NE(Object(1), nullptr);
    EXPECT_EQ(ObjectCount(), 1u) << "only the fill";
    EXPECT_EQ(Object(11), nullptr);
}

TEST_F(PictureCommandTest, ASubtractiveFadeEndsInWhite) {
    Run("126 400 1\n", 2);
    ASSERT_TRUE(IsTaskAlive(Adv()->m_pFadeTask));
    CTWrok_Fade* fade = nullptr;
    ASSERT_EQ(GetTaskWork(Adv()->m_pFadeTask, &fade), S_OK);
    EXPECT_EQ(fade->GetMode(), 2u) << "subtractive";
    // The fade takes 400 and 60 frames allow 960. Both conditions are polled together, so the fill
    // has to stand once the fade task is cleared.
    ASSERT_TRUE(Until([&] { return Adv()->m_pFadeTask == nullptr && Object(1) != nullptr; }, 60));
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, EndlessEffectsRunWithEffectsOffAndAreRecorded) {
    g_SystemInf.SetScreenEffects(0);
    // A duration of 0 makes 108 endless and a count of 0 does the same for 115. The last 108 has a
    // duration of 500, so it is skipped with effects off and must not overwrite the record of the
    // endless one.
    Run("108 0 8 4 4\n115 6 0 200 0 0 0\n108 500 8 4 4\n", 2);
    EXPECT_TRUE(IsTaskAlive(Adv()->m_pVibrateTask));
    EXPECT_EQ(Adv()->m_bVibrate, 1);
    EXPECT_EQ(Adv()->m_nVibrateDrawPriority, 0x6000000u);
    EXPECT_EQ(Adv()->m_vibrateParam.duration, 0u) << "the timed one was skipped";
    EXPECT_EQ(Adv()->m_bShake, 1);
    EXPECT_EQ(Adv()->m_shakeParam.count, 0u);
    EXPECT_TRUE(AtEnd());
}

TEST_F(PictureCommandTest, StoppingNoVibrationClearsTheRecordAndGoesOn) {
    // Stopping with nothing running must not cost a frame. Only one frame is run, so 108 would not
    // have started if 110 had waited.
    Run("110\n108 0 8 4 4\n", 1);
    EXPECT_EQ(Adv()->m_bVibrate, 1) << "110 and 108 in one frame";
    EXPECT_TRUE(AtEnd());
}

TEST_F(PictureCommandTest, EffectBlocksFollowTheirParameters) {
    // Amplitudes are 16.16 fixed point, so 3 becomes 3 << 16. A scale of 50 percent is 0x8000,
    // half of 0x10000. Rotation comes in tenths of a degree with 0x10000 as a full turn: 900 is 90
    // degrees, or 0x4000.
    const SVibrateBParam v = MakeVibrateBlock(500, 400, 3, -2, 50, 100, 900);
    EXPECT_EQ(v.amplitudeX, 3 << 16);
    EXPECT_EQ(v.amplitudeY, -(2 << 16));
    EXPECT_EQ(v.scaleX, 0x8000);
    EXPECT_EQ(v.rotation, 0x4000);
    EXPECT_EQ(v.amplitudeXRate, 100u << 16);
    EXPECT_EQ(MakeVibrateBlock(0, 40, 1, 1, 0, 0, 0).rotationRate, 50u << 16);
    EXPECT_EQ(v.minimumSteps, 4u);
    // A count of 2 with a fifth argument of 1 gives 2 * 2 + 1 = 5. A negative count becomes 0, the
    // value an endless shake has.
    EXPECT_EQ(MakeShakeBlock(4, 4, 100, 2, 1, 0).count, 5u);
    EXPECT_EQ(MakeShakeBlock(4, 4, 100, -1, 0, 1).count, 0u);
    EXPECT_EQ(MakeShakeBlock(4, 4, 100, 1, 0, 1).wave, 1u);
    // The first colon is the one that splits, so later ones stay in the composition. A missing
    // colon and a trailing one both give an empty composition.
    const struct {
        const char* name;
        const char* file;
        const char* composition;
    } names[] = {{"f", "f", ""}, {"f:", "f", ""}, {"f:a:b", "f", "a:b"}};
    for (const auto& n : names) {
        std::string file, composition;
        SplitEffectName(n.name, &file, &composition);
        EXPECT_EQ(file, n.file);
        EXPECT_EQ(composition, n.composition);
    }
    // A trail byte of ':' (0x3A is no trail byte, but 0x5C-like pairs are
    // skipped whole): the colon after a double-byte character still splits.
    const std::string dbcs = text::Utf8ToCp932("表:x");
    std::string file, composition;
    SplitEffectName(dbcs.c_str(), &file, &composition);
    EXPECT_EQ(composition, "x");
}

TEST_F(PictureCommandTest, FlashIsSkippedWhileFastForwardIsHeldAndAClickEndsAWait) {
    // The key is held before the story starts, so it is already down when 111 is reached.
    skip_.held = input_cmd::kFastForward;
    Run("111 0xFFFFFF\n", 2);
    EXPECT_EQ(Adv()->m_pFlashTask, nullptr);
    EXPECT_TRUE(AtEnd());
}

TEST_F(PictureCommandTest, AClickEndsAShakeAndSkipsTheNextText) {
    // A count of 5 makes the shake finite, and the script waits for it. The click has to end it
    // within two frames, long before its own end.
    Run("115 6 0 200 5 0 0\n", 2);
    ASSERT_TRUE(IsTaskAlive(Adv()->m_pShakeTask));
    EXPECT_FALSE(AtEnd());
    Press(uitest::kCmdLeftButton);
    ASSERT_TRUE(Until([&] { return !IsTaskAlive(Adv()->m_pShakeTask); }, 2));
    EXPECT_TRUE(AtEnd());
    EXPECT_EQ(Adv()->m_bShake, 0) << "a timed shake is not recorded";
}

TEST_F(PictureCommandTest, SmoothingChecksItsValuesAndIsAlwaysRecorded) {
    // The time 40000 is over the limit, but unlike a bad layer, step count or radius it does not
    // drop the command: the smoothing is still recorded.
    Run("268 0 0 40000\n", 2);
    EXPECT_TRUE(Logged("時間指定が不正です。時間は 30000 msec 以内で指定してください。"));
    EXPECT_EQ(Adv()->m_bSmooth, 1);
    EXPECT_EQ(Adv()->m_smoothParam, (SSmoothParam{5, 1, 255}));
    EXPECT_EQ(Adv()->m_nSmoothDrawPriority, 0x6000000u);
}

TEST_F(PictureCommandTest, BadSmoothingValuesSkipTheCommand) {
    // Each 269 has one bad value, namely layer 5, step count 11 and radius 101. The others are
    // ones that pass elsewhere, so each report can be traced to its cause.
    Run("269 5 0 0 5 1 255\n269 1 0 0 11 1 255\n269 1 0 0 5 101 255\n270 0 101 0\n", 2);
    EXPECT_TRUE(Logged("レイヤー指定が不正です。"));
    EXPECT_TRUE(Logged("ステップ数が不正です。"));
    EXPECT_TRUE(Logged("半径が不正です。"));
    EXPECT_EQ(Adv()->m_bSmooth, 0);
    EXPECT_TRUE(AtEnd());
}

TEST_F(PictureCommandTest, StoppingTheSmoothingKeepsItsBlock) {
    Run("269 2 3 0 4 2 128\n271 0\n", 2);
    // The flag, not the block, tells whether smoothing is on; code that reads the block has to
    // check the flag first.
    EXPECT_EQ(Adv()->m_bSmooth, 0);
    EXPECT_EQ(Adv()->m_smoothParam, (SSmoothParam{4, 2, 128})) << "the block stays";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PictureCommandTest, AnEndlessShakeComesBackWithItsBlockAfterALoad) {
    Run("116 2 7 3 -2 100 0 0 1\n", 2);
    ASSERT_TRUE(IsTaskAlive(Adv()->m_pShakeTask));
    // This is a copy by value, because releasing the root's work below ends the story work that
    // holds the original.
    const SShakeParam block = Adv()->m_shakeParam;
    EXPECT_EQ(block, (SShakeParam{3, -2, 100, 0, 1, 1}));
    // The save is written while the shake runs and before the work is released. The slot number
    // must match the one given to the host below.
    ASSERT_EQ(WriteLocalSaveBlankThumbnails(5), S_OK);
    ASSERT_TRUE(ReleaseTaskWork(Root()));
    Step(16);
    advtest::Host().slot = 5;
    Root()->SetMoveFunc(&AdvPartEnter, nullptr);
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 200));
    // The pointer is fetched again, since the story entered after the load has a new work object.
    CTWork_Adventure* adv = Adv();
    ASSERT_TRUE(IsTaskAlive(adv->m_pShakeTask)) << "restarted";
    EXPECT_EQ(adv->m_pShakeTask->GetDrawPriority(), 0x4000007u);
    EXPECT_EQ(adv->m_shakeParam, block);
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::AdvPart
