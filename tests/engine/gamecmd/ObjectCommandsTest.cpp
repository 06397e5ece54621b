/*
 * Drives the object commands from scripts and checks what they leave on live objects. Run() plays
 * one frame of a script that finishes by setting rv to 7, so a test reads 7 when the script got
 * through in that frame and 0 when a wait held it. Results are read from the shared object
 * manager, the captured reports and the fatal hook. Frames alone pass no object time: motions
 * advance when a test calls UpdateObjects(), which lets it place an object at an exact point of
 * its motion.
 */
#include "engine/gamecmd/ObjectCommands.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/Manager.h"
#include "engine/advobject/MotionModules.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SaveState.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/ScenarioTestSupport.h"
#include "engine/task/TaskTestSupport.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TestGraphics.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/gpu/Runtime.h"
#include "platform/os/Clock.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine::AdvObject;

using scenariotest::ClickHost;

// Scripts run against the program's live object manager on the program's
// graphics object (software device); objects update by hand between frames.
class ObjectCommandsTest : public scenariotest::ScenarioTaskTest {
protected:
    // The order matters: the manager and the atlas are both handed the graphics object, so the
    // device has to exist before either is set up, and the worker is registered only once it runs.
    void SetUp() override {
        ScenarioTaskTest::SetUp();
        ASSERT_EQ(RegisterObjectScriptCommands(), S_OK);
        ASSERT_EQ(graphics_.Create({}, false, gpu::fmt::X8R8G8B8, 0), S_OK);
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
        ASSERT_EQ(Manager().Initialize(800, 600, &tasks_.controller, &g_Graphics, 10), S_OK);
        ASSERT_EQ(atlas_.Setup(&g_Graphics, 512, 2, 4), S_OK);
        ASSERT_TRUE(Manager().SetImageBuffer(&atlas_));
    }
    void TearDown() override {
        // Objects go first, while the atlas and the device they draw with still exist. The worker
        // is unregistered before it stops, so the program is not left pointing at a stopped one.
        ResetSceneObjectState();
        atlas_.Release();
        SetAppWorker(nullptr);
        worker_.Stop();
        g_Graphics.Release();
        ScenarioTaskTest::TearDown();
    }
    static CManager& Manager() { return GetObjectManager(); }
    CObject* Make(std::uint32_t id) {
        CObject* o = Manager().CreateObject(id, 0, 0, "made");
        EXPECT_TRUE(o->SetSize(32, 16));
        o->SetImage(60000000, false);
        return o;
    }
    void UpdateObjects(std::uint32_t ms) {
        for (CObject* o : Manager().Objects())
            ASSERT_EQ(o->Update(ms), S_OK);
    }
    // Runs a script of one frame that ends by setting rv to 7.
    TaskResult Run(const std::string& script) {
        // Cleared before each script, since a 7 left by an earlier Run() would hide a script that
        // stopped early.
        Rv() = 0;
        // The counter gives each script of a test its own name.
        Start(script + "\n33 v0x8000 7\n103\n", "s" + std::to_string(file_++));
        return Frame();
    }
    // Background pictures 0 to count - 1, 8 x 8 white.
    void WriteBackgrounds(int count) {
        fixtures::Gaf4Container pictures;
        pictures.fileName = "bg0000.4ag";
        // Four bytes per pixel, all 0xFF, which makes every pixel opaque white.
        const fixtures::Bytes rgba(8 * 8 * 4, 0xFF);
        for (int i = 0; i < count; ++i)
            pictures.entries.push_back({{fixtures::Gaf4Picture(
                "PICT", 0, fixtures::EncodePng({8, 8, 6, 8, false, {}, {}, rgba}))}});
        fixtures::WriteFileBytes(dir_.File(pictures.fileName), pictures.Build());
    }
    // Reports are captured in code page 932 while the expected texts here are UTF-8, so the text
    // is converted before the search.
    bool Reported(const char* utf8) { return capture_.Contains(text::Utf8ToCp932(utf8)); }

    fixtures::ScopedReset saves_{&ResetSaveState};
    tasktest::ControllerFixture tasks_;
    fixtures::CTestGraphics graphics_;
    CThreadWorker worker_;
    CImageBuffer atlas_;
    int file_ = 0;
};

TEST_F(ObjectCommandsTest, IdsNamesLayersAndRanges) {
    // The local id is added to a base for its type: 10 for type 2, 110 for type 3 and 120 for type
    // 4, so (2, 5) gives 15 and (4, 10) gives 130. Type 0 adds nothing. Type 5 has no base and
    // gives kNoObjectId.
    EXPECT_EQ(MakeObjectId(0, 7), 7u);
    EXPECT_EQ(MakeObjectId(2, 5), 15u);
    EXPECT_EQ(MakeObjectId(3, 1), 111u);
    EXPECT_EQ(MakeObjectId(4, 10), 130u);
    EXPECT_EQ(MakeObjectId(5, 1), kNoObjectId);
    EXPECT_STREQ(GetObjectTypeName(4), "environment");
    EXPECT_STREQ(GetObjectTypeName(9), "unknown");
    std::uint32_t first = 0, end = 0;
    ASSERT_TRUE(GetObjectIdRange(0, &first, &end));
    EXPECT_EQ(end, 0xFFFFFFF1u);
    EXPECT_FALSE(GetObjectIdRange(5, &first, &end));
    // Going from 0 to 4 in the first argument adds 0x20 to the 0x10 that the second one gives
    // here; 5 is out of range and yields no flags at all.
    EXPECT_EQ(GetLayerFlags(0, 2), 0x10u);
    EXPECT_EQ(GetLayerFlags(4, 2), 0x30u);
    EXPECT_EQ(GetLayerFlags(5, 2), 0u);
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_EQ(GetObjectTypePriorityBase(0, 4), 0xFE000000u);
}

TEST_F(ObjectCommandsTest, CreateNamesTheObjectAndRefusesIdZero) {
    // Type 2 with local id 5 becomes object 15, but the name keeps the local id. The opacity of
    // 300 is cut to 255 without failing the command.
    ASSERT_EQ(Run("132 2 5 0 7 -10 20 64 32 1 300 255 1"), TaskResult::Continue);
    EXPECT_EQ(Rv(), 7);
    CObject* o = Manager().FindObject(15);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetName(), "bustup-5");
    EXPECT_EQ(+o->Param().flags & kFlagLayerMask, 0x10u);
    EXPECT_EQ(+o->Param().x, -10);
    EXPECT_EQ(+o->Param().width, 64);
    EXPECT_EQ(+o->Param().opacity, 255);
    EXPECT_EQ(+o->Param().blend, 1);
    EXPECT_NE(o->Param().flags & kFlagVisible, 0u);

    // Local id 0 stands for all objects of a type in the delete command, and creating with it
    // stops the script with an error and a fatal report.
    EXPECT_EQ(Run("132 2 0 0 0 0 0 64 32 0 255 0 1"), TaskResult::Error);
    EXPECT_TRUE(Reported("id=0 を指定してオブジェクトを作成することはできません。\n"));
    ASSERT_FALSE(hooks_.fatal.empty());
    EXPECT_EQ(hooks_.fatal.back(), E_FAIL);
}

TEST_F(ObjectCommandsTest, ATypeAboveFourCreatesTheUnknownObjectThatOthersAddress) {
    // With no base for type 5 the object is stored under kNoObjectId, and its local id 3 survives
    // only in the name. Command 141 works out the same id from type 5, which is why it finds this
    // object.
    ASSERT_EQ(Run("132 5 3 0 7 0 0 64 32 0 255 0 1"), TaskResult::Continue);
    EXPECT_EQ(Rv(), 7);
    CObject* o = Manager().FindObject(kNoObjectId);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetName(), "unknown-3");
    ASSERT_EQ(Run("141 5 3 1193046"), TaskResult::Continue);
    EXPECT_EQ(+o->Param().colour, 1193046u);
    EXPECT_FALSE(Reported("は存在していません。"));
    // The all-objects form of such a type is still refused.
    EXPECT_EQ(Run("133 5 0"), TaskResult::Error);
}

TEST_F(ObjectCommandsTest, DeleteAllOfATypeKeepsTheOthers) {
    // Ids 1, 4 and 10 fall in the range of type 1, which ends at 10; 11 is the first object of
    // type 2 and must outlive the first delete.
    for (std::uint32_t id : {1u, 4u, 10u, 11u})
        Make(id);
    ASSERT_EQ(Run("133 1 0"), TaskResult::Continue);
    EXPECT_EQ(Manager().Objects().size(), 1u);
    EXPECT_NE(Manager().FindObject(11), nullptr);
    ASSERT_EQ(Run("133 2 1"), TaskResult::Continue);
    EXPECT_EQ(Manager().FindObject(11), nullptr);
    ASSERT_EQ(Run("133 1 3"), TaskResult::Continue);  // missing: no message
    EXPECT_EQ(Rv(), 7);
}

TEST_F(ObjectCommandsTest, OpacityMethodsAndBounds) {
    // Method 1 adds and clamps silently: 200 - 300 gives 0, and 200 + 100 gives 255. Method 0
    // sets, and a value out of range is both reported and clamped. An unknown method is reported
    // and leaves the opacity alone. None of these stops the script.
    struct Case {
        const char* script;
        std::int16_t before, after;
        const char* message;
    } cases[] = {
        {"140 1 1 1 -300", 200, 0, nullptr},
        {"140 1 1 1 40", 200, 240, nullptr},
        {"140 1 1 1 100", 200, 255, nullptr},
        {"140 1 1 0 300", 10, 255, "不透明度の指定が不正です。"},
        {"140 1 1 0 -5", 10, 0, "不透明度の指定が不正です。"},
        {"140 1 1 2 100", 10, 10, "値の指定方法が不正です。"},
    };
    CObject* o = Make(1);
    for (const Case& c : cases) {
        // Without this, a message from an earlier row would satisfy or break the check of a later
        // one.
        capture_.Clear();
        o->SetOpacity(c.before);
        ASSERT_EQ(Run(c.script), TaskResult::Continue) << c.script;
        EXPECT_EQ(+o->Param().opacity, c.after) << c.script;
        if (c.message != nullptr)
            EXPECT_TRUE(Reported(c.message)) << c.script;
        else
            EXPECT_FALSE(capture_.Contains(text::Cp932("不正"))) << c.script;
    }
}

TEST_F(ObjectCommandsTest, PlacementCommandsSetOrAdd) {
    CObject* o = Make(12);
    // Chosen so that the added 200 passes a full turn of 3600: 3500 + 200 - 3600 = 100. The
    // position works the same way without wrapping: 5 + 10 = 15 and 6 - 6 = 0.
    o->SetRotation(3500);
    o->SetPosition(5, 6);
    ASSERT_EQ(Run("139 2 2 1 200\n137 2 2 1 10 -6\n136 2 2 0 3 4\n138 2 2 0 50 200\n141 2 2 "
                  "255\n144 2 2 3\n135 2 2 1 2"),
              TaskResult::Continue);
    EXPECT_EQ(+o->Param().rotation, 100);
    EXPECT_EQ(+o->Param().x, 15);
    EXPECT_EQ(+o->Param().y, 0);
    EXPECT_EQ(+o->Param().offsetX, 3);
    EXPECT_EQ(+o->Param().scaleY, 200);
    EXPECT_EQ(std::uint32_t{o->Param().colour}, 255u);
    EXPECT_EQ(+o->Param().frame, 3);
    // The two anchor values share one field, the second shifted up by two bits: 1 and 2 give 1 + 4
    // * 2 = 9.
    EXPECT_EQ(+o->Param().flags & kFlagAnchorMask, 1u + 4 * 2);
    // A missing object is only reported and the script goes on, whereas the bad values and the bad
    // type below end it with an error.
    ASSERT_EQ(Run("137 2 9 0 1 1"), TaskResult::Continue);
    EXPECT_TRUE(Reported("AdvObject 19 ( type=bustup, id=9 ) は存在していません。"));
    EXPECT_EQ(Run("135 2 2 3 0"), TaskResult::Error);
    EXPECT_EQ(Run("142 2 2 21"), TaskResult::Error);
    EXPECT_EQ(Run("137 7 0 0 1 1"), TaskResult::Error);  // no range for type 7
}

TEST_F(ObjectCommandsTest, ImageCountsBackgroundPicturesFromOne) {
    CObject* o = Make(1);
    WriteBackgrounds(3);
    // An image id is the bank times 10000000 plus the index. Bank 1 counts from one, so index 3
    // becomes 10000002, the last of the three pictures written. Bank 6 takes its index as it is,
    // so 5 gives 60000005.
    ASSERT_EQ(Run("143 1 1 1 3 2"), TaskResult::Continue);
    EXPECT_EQ(+o->Param().imageId, 10000002);
    EXPECT_EQ(+o->Param().frame, 2);
    // Index 0 has no picture before it in a bank that counts from one; the command reports this
    // and the object keeps its image.
    ASSERT_EQ(Run("143 1 1 2 0 0"), TaskResult::Continue);
    EXPECT_TRUE(Reported(
        "画像バンク「bg」と「bustup」は画像インデックスに 0 を指定することはできません。"));
    EXPECT_EQ(+o->Param().imageId, 10000002);
    ASSERT_EQ(Run("143 1 1 6 5 0"), TaskResult::Continue);
    EXPECT_EQ(+o->Param().imageId, 60000005);
}

TEST_F(ObjectCommandsTest, DrawVariantZeroReturnsToThePlainRoutine) {
    CObject* o = Make(12);
    // Variant 2 shows up as 0x8000 under the variant mask, and variant 0 clears the whole field.
    ASSERT_EQ(Run("331 2 2 2 0 0"), TaskResult::Continue);
    EXPECT_EQ(+o->Param().flags & kFlagVariantMask, 0x8000u);
    ASSERT_EQ(Run("331 2 2 0"), TaskResult::Continue);
    EXPECT_EQ(+o->Param().flags & kFlagVariantMask, 0u);
    ASSERT_EQ(Run("331 2 3 1"), TaskResult::Continue);  // missing: nothing, no message
    EXPECT_FALSE(capture_.Contains("AdvObject 13"));
}

TEST_F(ObjectCommandsTest, ImageLoadWaitOnABlankEndsAtOnce) {
    Make(1);
    // A wait on an object that is not loading, on a missing object and on local id 0 all let the
    // script run on within the frame; the missing one is reported as well.
    ASSERT_EQ(Run("145 1 1 0\n145 1 4 0\n145 1 0 1"), TaskResult::Continue);
    EXPECT_EQ(Rv(), 7);
    EXPECT_TRUE(Reported("AdvObject 4 ( type=bg, id=4 ) は存在していません。"));
}

TEST_F(ObjectCommandsTest, ImageLoadWaitResumesInTheFrameTheLoadEnds) {
    WriteBackgrounds(1);
    CObject* o = Make(1);
    Start("143 1 1 1 1 0\n145 1 1 0\n33 v0x8000 7\n103\n");
    Rv() = 0;
    for (int frame = 0; frame < 500 && Rv() != 7; ++frame) {
        // Before the first frame the script has not asked for the picture yet. After that, the
        // object must still be loading whenever the script is still held, so the load cannot end
        // without the script resuming in that same frame.
        ASSERT_TRUE(o->IsLoading() || frame == 0);
        const TaskResult r = Frame();
        ASSERT_EQ(r, TaskResult::Continue);
        if (Rv() == 7) {
            EXPECT_FALSE(o->IsLoading());
            EXPECT_NE(o->Image().GetD3DTexture(), nullptr);  // committed by the wait
        }
        // Gives the worker thread time to load; with the limit of 500 frames a load that never
        // ends fails the test instead of hanging it.
        os::Sleep(1);
    }
    EXPECT_EQ(Rv(), 7);
}

TEST_F(ObjectCommandsTest, BackgroundSetUp) {
    // Mode 1 makes a plate of the size given to the manager, 800 x 600, and colours it through a
    // filter module that carries the last argument as its colour.
    ASSERT_EQ(CreateBgObject(&Manager(), 2, 0, 5, 1, 0x0000FF), S_OK);
    CObject* plate = Manager().FindObject(2);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->GetName(), "bg-2");
    ASSERT_EQ(plate->ModulesById().size(), 1u);
    const CModule* filter = plate->ModulesById()[0];
    EXPECT_EQ(filter->GetId(), 0u);
    EXPECT_EQ(filter->GetTypeId(), 102);
    EXPECT_EQ(+static_cast<const CModule_Filter_Color*>(filter)->Params().colour, 0xFFu);
    EXPECT_EQ(+plate->Param().imageId, 60000000);
    EXPECT_EQ(+plate->Param().width, 800);
    EXPECT_EQ(+plate->Param().height, 600);
    // In mode 2 the last argument packs the size, height in the upper 16 bits and width in the
    // lower, so this gives 400 x 200 with no image.
    ASSERT_EQ(CreateBgObject(&Manager(), 3, 0, 5, 2, (200u << 16) | 400), S_OK);
    CObject* blank = Manager().FindObject(3);
    EXPECT_EQ(+blank->Param().imageId, 0);
    EXPECT_EQ(+blank->Param().width, 400);
    EXPECT_EQ(+blank->Param().height, 200);
    EXPECT_EQ(blank->ImageWidth(), 400);
    // Id 11 lies past the range of type 1, and 3 is not a known mode.
    EXPECT_EQ(CreateBgObject(&Manager(), 11, 0, 5, 0, 0), E_INVALIDARG);
    EXPECT_EQ(CreateBgObject(&Manager(), 1, 0, 5, 3, 0), E_INVALIDARG);
    DeleteBgObject(&Manager(), 2);
    EXPECT_EQ(Manager().FindObject(2), nullptr);
    DeleteAllBgObjects(&Manager());
    EXPECT_TRUE(Manager().Objects().empty());
}

// ---- motions

TEST_F(ObjectCommandsTest, MoveDurationsFromOneMillisecondToTheLimit) {
    CObject* o = Make(1);
    // Motion n lives in module 10 + n, so motion 1 is module 11. A duration of 0 still adds the
    // module; the next update puts the object on its target and removes it.
    ASSERT_EQ(Run("148 1 1 1 0 0 40 50"), TaskResult::Continue);
    ASSERT_NE(o->FindModule(11), nullptr);
    UpdateObjects(16);
    EXPECT_EQ(+o->Param().x, 40);
    EXPECT_EQ(o->FindModule(11), nullptr);
    // 32767 is the longest duration accepted. One more stops the script, and the failure is
    // reported for the frame, the module and the command.
    ASSERT_EQ(Run("148 1 1 2 32767 0 0 0"), TaskResult::Continue);
    EXPECT_NE(o->FindModule(12), nullptr);
    EXPECT_EQ(Run("148 1 1 3 32768 0 0 0"), TaskResult::Error);
    EXPECT_TRUE(Reported("フレーム 1 の長さが上限を超えています。"));
    EXPECT_TRUE(Reported("モジュール初期化に失敗しました。\n"));
    EXPECT_TRUE(Reported("モーション追加/停止失敗。: id=1 (type=1, local-id=1)\n"));
    EXPECT_EQ(hooks_.fatal.back(), E_FAIL);
}

TEST_F(ObjectCommandsTest, ASecondMoveOnTheSameNumberStartsWhereTheFirstEnds) {
    CObject* o = Make(1);
    ASSERT_EQ(Run("148 1 1 4 1000 0 100 0"), TaskResult::Continue);
    UpdateObjects(500);
    EXPECT_EQ(+o->Param().x, 50);
    // Reusing the number first completes the running motion, so x jumps from 50 to 100 and the
    // relative 30 ends at 130. Starting from the halfway point would end at 80.
    ASSERT_EQ(Run("148 1 1 4 1000 1 30 0"), TaskResult::Continue);
    EXPECT_EQ(+o->Param().x, 100);
    UpdateObjects(1000);
    EXPECT_EQ(+o->Param().x, 130);
    EXPECT_EQ(o->FindModule(14), nullptr);
}

TEST_F(ObjectCommandsTest, FadeAndScaleRotateFade) {
    CObject* o = Make(12);
    // The numbers differ, so both motions run side by side on the object. The rotation of 3700
    // wraps to 100, as it does when set directly.
    ASSERT_EQ(Run("149 2 2 1 100 0 0\n332 2 2 2 100 0 200 50 3700 0"), TaskResult::Continue);
    UpdateObjects(100);
    EXPECT_EQ(+o->Param().opacity, 0);
    EXPECT_EQ(+o->Param().scaleX, 200);
    EXPECT_EQ(+o->Param().scaleY, 50);
    EXPECT_EQ(+o->Param().rotation, 100);
}

TEST_F(ObjectCommandsTest, MotionNumbersAndTargetsAreChecked) {
    CObject* o = Make(1);
    // Numbers run from 1 to 10, giving modules 11 to 20. 11 is reported and skipped, and the
    // script still reaches its end.
    ASSERT_EQ(Run("148 1 1 10 100 0 1 1"), TaskResult::Continue);
    EXPECT_NE(o->FindModule(20), nullptr);
    ASSERT_EQ(Run("148 1 1 11 100 0 1 1"), TaskResult::Continue);
    EXPECT_TRUE(Reported("MotionID の指定が不正です。"));
    EXPECT_EQ(o->FindModule(21), nullptr);
    EXPECT_EQ(Rv(), 7);
    // Type, id and their combination are each checked and reported, so one bad command leaves
    // three messages.
    ASSERT_EQ(Run("148 5 0 1 100 0 1 1"), TaskResult::Continue);
    EXPECT_TRUE(Reported("ID の指定が不正です。"));
    EXPECT_TRUE(Reported("Type の指定が不正です。"));
    EXPECT_TRUE(Reported("Type と ID の組み合わせが不正です。"));
    ASSERT_EQ(Run("148 1 2 1 100 0 1 1"), TaskResult::Continue);
    EXPECT_TRUE(
        Reported("id=2 (type=1, local-id=2) の AdvObject は存在していません。\n"
                 "スクリプトを無視します。\n"));
    std::uint32_t objectId = 0, moduleId = 0;
    // Motion 0 is no target for a single motion, yet SetKeyFrameMotion() takes it below to mean
    // all motions of the object.
    EXPECT_EQ(ValidateMotionTarget(1, 1, 0, &objectId, &moduleId), HR_INVALID_DATA);
    // Motion 0 removes every motion; the remove and preset options.
    ASSERT_EQ(SetKeyFrameMotion(&Manager(), o, 0, 0, 0, nullptr), S_OK);
    EXPECT_EQ(o->FindModule(20), nullptr);
    EXPECT_EQ(SetKeyFrameMotion(&Manager(), o, 11, 0x40, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetKeyFrameMotion(&Manager(), o, 1, 0x80000002u, 0, nullptr), E_NOTIMPL);
    EXPECT_TRUE(Reported("priset オプションは現在未サポートです。\n"));
}

TEST_F(ObjectCommandsTest, MotionWaitEndsAtOnceWithoutAMotion) {
    Make(1);
    // With no module 13 on the object there is nothing to wait for.
    ASSERT_EQ(Run("150 1 1 3 0"), TaskResult::Continue);
    EXPECT_EQ(Rv(), 7);
}

TEST_F(ObjectCommandsTest, SkippableWaitWithTheSkipInputFinishesTheMotion) {
    ClickHost host;
    SetSkipStateHost(&host);
    CObject* o = Make(1);
    // No update runs in between, so the motion is still at its start and the wait holds the
    // script.
    ASSERT_EQ(Run("148 1 1 1 1000 0 90 0\n150 1 1 1 0"), TaskResult::Continue);
    EXPECT_EQ(Rv(), 0);  // no input: waits for the next frame
    EXPECT_EQ(+o->Param().x, 0);
    host.pressed = input_cmd::kDecide;
    // The last argument of command 150 allows skipping. With the input pressed the wait ends
    // within the frame and the host's skip flag is set.
    ASSERT_EQ(Run("148 1 1 1 1000 0 90 0\n150 1 1 1 1"), TaskResult::Continue);
    EXPECT_EQ(+o->Param().x, 90);
    EXPECT_TRUE(host.skipFlag);
    EXPECT_EQ(Rv(), 7);
    // The registered pointer refers to a local, so it is cleared before the host goes out of
    // scope.
    SetSkipStateHost(nullptr);
}

TEST_F(ObjectCommandsTest, WithScreenEffectsOffAWaitEndsAtOnceAndCompletesTheMotion) {
    CObject* o = Make(1);
    g_SystemInf.SetScreenEffects(0);
    // The same script holds at its wait when effects are on and no input is given; here the wait
    // itself puts the object on its target, with no update.
    ASSERT_EQ(Run("148 1 1 1 1000 0 90 0\n150 1 1 1 0"), TaskResult::Continue);
    EXPECT_EQ(Rv(), 7);
    EXPECT_EQ(+o->Param().x, 90);
}

TEST_F(ObjectCommandsTest, ACompiledScriptCreatesMovesWaitsForAndDeletesAnObject) {
    Start(
        "132 1 3 0 0 0 0 32 32 0 255 16777215 1\n"
        "148 1 3 1 100 0 60 30\n"
        "150 1 3 1 0\n"
        "133 1 3\n"
        "33 v0x8000 7\n"
        "103\n");
    Rv() = 0;
    ASSERT_EQ(Frame(), TaskResult::Continue);
    CObject* o = Manager().FindObject(3);
    ASSERT_NE(o, nullptr);
    std::vector<std::int32_t> xs;
    int frames = 0;
    while (Rv() != 7 && frames < 20) {
        // Looked up anew in each pass, because the script deletes the object once its wait ends.
        if (CObject* live = Manager().FindObject(3); live != nullptr) {
            UpdateObjects(25);
            xs.push_back(live->Param().x);
        }
        ASSERT_EQ(Frame(), TaskResult::Continue);
        ++frames;
    }
    EXPECT_EQ(Rv(), 7);
    // Each 25 ms step covers a quarter of the 100 ms move to 60, which is 15. The frame after the
    // fourth step passes the wait, deletes the object and sets rv, so no fifth value is taken.
    EXPECT_EQ(xs, (std::vector<std::int32_t>{15, 30, 45, 60}));
    EXPECT_EQ(Manager().FindObject(3), nullptr);
}

}  // namespace

}  // namespace talvenia::engine
