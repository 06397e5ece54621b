// The story scene in a save: the 'ADVs' chunk, the order of the rows, and a
// load that brings the scene back.
#include <functional>

#include "AdvFixture.h"
#include "engine/effect/Fade.h"
#include "engine/save/SaveSlots.h"
#include "fixtures/StorySaveWriter.h"
#include "fixtures/TempDir.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;
using advtest::Host;
using fixtures::AdvStateChunk;
using fixtures::AdvStateRecord;

// These tests need no running story: they pass the chunk through files in a temporary directory,
// with ReadBytes feeding a work and Written giving back what a work stores.
class AdvStateTest : public ::testing::Test {
protected:
    // ReadState takes an open file, so the bytes are written out first. A failure to open is
    // returned as it is, before the work is touched.
    HRESULT ReadBytes(const fixtures::Bytes& bytes, CTWork_Adventure* work,
                      std::uint32_t* version = nullptr) {
        fixtures::WriteFileBytes(dir_.File("state.bin"), bytes);
        lib::CRWFile in;
        if (const HRESULT hr = in.Open(dir_.File("state.bin").c_str(), true, false, false);
            Failed(hr))
            return hr;
        return work->ReadState(&in, version);
    }
    // EXPECT is used instead of ASSERT because a function that returns a value cannot hold a fatal
    // assertion. The file is closed before it is read back, so that all bytes have reached it.
    fixtures::Bytes Written(CTWork_Adventure& work) {
        lib::CRWFile out;
        EXPECT_EQ(out.Open(dir_.File("out.bin").c_str(), false, true, true), S_OK);
        EXPECT_EQ(work.WriteState(&out), S_OK);
        (void)out.Close();
        return fixtures::ReadFileBytes(dir_.File("out.bin"));
    }
    fixtures::TempDir dir_;
    fixtures::ReportCapture capture_;
};

TEST_F(AdvStateTest, TheChunkRoundTripsFieldByField) {
    // The three priorities differ from one another, so two fields read in the wrong order would
    // show up.
    AdvStateRecord r;
    r.restartMain = 1;
    r.subAdventure = 1;
    r.vibrate = 1;
    r.vibratePriority = 0x6000123;
    r.smooth = 1;
    r.smoothPriority = 77;
    r.object3D = 1;
    r.object3DPriority = 9;
    r.scene3D = "scene";
    r.animation3D = "walk";
    r.loop3D = 1;
    const fixtures::Bytes chunk = AdvStateChunk(r);
    ASSERT_EQ(chunk.size(), fixtures::kAdvStateBytes);
    CTWork_Adventure work;
    std::uint32_t version = 0;
    ASSERT_EQ(ReadBytes(chunk, &work, &version), S_OK);
    EXPECT_EQ(version, 1u);
    EXPECT_EQ(work.m_bRestartMain, 1);
    EXPECT_EQ(work.m_bSubAdventure, 1);
    EXPECT_EQ(work.m_nVibrateDrawPriority, 0x6000123u);
    EXPECT_EQ(work.m_nSmoothDrawPriority, 77u);
    EXPECT_STREQ(work.m_sz3DScene, "scene");
    EXPECT_STREQ(work.m_sz3DAnimation, "walk");
    // Comparing whole chunks also covers the fields not checked one by one above, such as the
    // smooth flag, the 3D object and its loop.
    EXPECT_EQ(Written(work), chunk) << "written back byte for byte";
    // A work nobody has filled must write the same bytes as a record with default values.
    CTWork_Adventure empty;
    EXPECT_EQ(Written(empty), AdvStateChunk({})) << "unused names are 261 zero bytes";
}

TEST_F(AdvStateTest, DamageIsRefusedAndLeavesTheWorkAsItWas) {
    AdvStateRecord r;
    r.vibrate = 1;
    r.vibratePriority = 5;
    const fixtures::Bytes good = AdvStateChunk(r);
    fixtures::Bytes flipped = good;
    // One changed bit in the body must be enough for a refusal, although the tag, version and
    // length are still right.
    flipped[20] ^= 0x40;
    fixtures::Bytes tag = good;
    tag[0] = 'X';
    const struct {
        const char* what;
        fixtures::Bytes bytes;
    } cases[] = {
        {"version 2", AdvStateChunk(r, 2)},
        {"a flipped byte", flipped},
        {"another tag", tag},
        {"cut short", fixtures::Bytes(good.begin(), good.begin() + 300)},
    };
    for (const auto& c : cases) {
        CTWork_Adventure work;
        // The marker differs from the 5 in the chunk, so a reader that stored fields before
        // finishing its checks would be caught.
        work.m_nVibrateDrawPriority = 1234;
        const HRESULT hr = ReadBytes(c.bytes, &work);
        // Just the case whose name begins with 'c', the shortened chunk, may fail with another
        // code. A new case named with that letter would get the looser check too.
        EXPECT_TRUE(hr == HR_WRONG_SAVE_FORMAT || (Failed(hr) && c.what[0] == 'c')) << c.what;
        EXPECT_EQ(work.m_nVibrateDrawPriority, 1234u) << c.what << ": untouched";
        EXPECT_EQ(work.m_bVibrate, 0) << c.what;
    }
    EXPECT_TRUE(capture_.Contains("invalid format version : 0x00000002"));
}

TEST_F(AdvStateTest, NamesWithoutAnEndAreEndedInsideTheirField) {
    AdvStateRecord r;
    r.object3D = 1;
    // The name fills its field completely and leaves no room for a terminating zero.
    r.scene3D = std::string(fixtures::kAdv3DNameBytes, 's');
    r.animation3D = std::string(fixtures::kAdv3DNameBytes, 'a');
    CTWork_Adventure work;
    ASSERT_EQ(ReadBytes(AdvStateChunk(r), &work), S_OK);
    // The last byte is given up for the terminator: a field of 261 bytes keeps 260 characters.
    EXPECT_EQ(std::strlen(work.m_sz3DScene), fixtures::kAdv3DNameBytes - 1);
    EXPECT_EQ(std::strlen(work.m_sz3DAnimation), fixtures::kAdv3DNameBytes - 1);
}

// Adds nothing to AdvFixture; the separate name makes these tests a suite of their own.
class SceneSaveTest : public AdvFixture {
protected:
};

TEST_F(SceneSaveTest, EffectChunksFollowTheSoundStackAndComeBackOnLoad) {
    WriteMain("text 0 7 0 \"saved here\"\n103\n");
    EnterStory(0);
    CTWork_Adventure* adv = Adv();
    ASSERT_NE(adv, nullptr);
    // The effects are described by flags and parameters alone, with no task started here. The save
    // writes its chunks from these, and the load has to create the tasks.
    adv->m_bVibrate = 1;
    adv->m_nVibrateDrawPriority = 0x4000010;
    adv->m_vibrateParam.amplitudeX = 0x30000;
    adv->m_vibrateParam.speed = 0x10000;
    adv->m_vibrateParam.duration = 0;
    adv->m_vibrateParam.minimumSteps = 0xFFFFFFFF;
    adv->m_bSmooth = 1;
    adv->m_nSmoothDrawPriority = 0x4000020;
    adv->m_smoothParam = {3, 2, 128};
    ASSERT_EQ(WriteLocalSaveBlankThumbnails(5), S_OK);
    const fixtures::Bytes file = fixtures::ReadFileBytes(dir_.File("save/TalveniaKR4417_0005.bin"));
    // Searching for the effect tags from this position onwards is what proves that they follow the
    // sound stack.
    const std::size_t stack = fixtures::FindTag(file, "ASSk");
    ASSERT_NE(stack, std::string::npos);
    const std::size_t vibrate = fixtures::FindTag(file, "VIBB", stack);
    const std::size_t smooth = fixtures::FindTag(file, "SMTH", stack);
    ASSERT_NE(vibrate, std::string::npos);
    ASSERT_NE(smooth, std::string::npos);
    EXPECT_LT(vibrate, smooth);
    // Effects that were not switched on leave no chunk at all.
    EXPECT_EQ(fixtures::FindTag(file, "SHAK", stack), std::string::npos);
    EXPECT_EQ(fixtures::FindTag(file, "FCSL", stack), std::string::npos);
    const std::size_t state = fixtures::FindTag(file, "ADVs");
    ASSERT_NE(state, std::string::npos);
    // The next chunk begins exactly where the fixed-size state ends, so nothing may be written
    // between the two.
    EXPECT_EQ(fixtures::FindTag(file, "LSNP", state), state + fixtures::kAdvStateBytes);

    // The load: black under the held fade until the scene is rebuilt.
    ASSERT_TRUE(ReleaseTaskWork(Root()));
    Step(16);
    Host().slot = 5;
    Root()->SetMoveFunc(&AdvPartEnter, nullptr);
    Step(16);
    // The old work went with ReleaseTaskWork, so the pointer has to be fetched again before it is
    // used.
    adv = Adv();
    ASSERT_NE(adv, nullptr);
    ASSERT_NE(adv->m_pFadeTask, nullptr);
    // After one frame the saved values are back, but the effect tasks are checked later, once the
    // scene has been rebuilt under the black fade.
    EXPECT_EQ(adv->m_bVibrate, 1);
    EXPECT_EQ(adv->m_nVibrateDrawPriority, 0x4000010u);
    EXPECT_EQ(adv->m_vibrateParam.amplitudeX, 0x30000);
    for (int i = 0; i < 6; ++i)
        Step(16);
    EXPECT_NE(adv->m_pVibrateTask, nullptr) << "restarted";
    EXPECT_NE(adv->m_pSmoothTask, nullptr);
    EXPECT_EQ(adv->m_pShakeTask, nullptr);
    // The task must take over the saved priority, not one chosen when it is started.
    EXPECT_EQ(adv->m_pVibrateTask->GetDrawPriority(), 0x4000010u);
    EXPECT_FALSE(IsRunning()) << "the fade from black runs first";
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 120));
    EXPECT_EQ(adv->m_pFadeTask, nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SceneSaveTest, ASaveOfAChangedScenarioGoesBackToItsRestorePoint) {
    WriteMain(":j point\ntext 0 7 0 \"here\"\n103\n");
    EnterStory(0);
    ASSERT_NE(Adv(), nullptr);
    ASSERT_EQ(LocalSceneParam().SetRestorePointName("point"), S_OK);
    ASSERT_EQ(WriteLocalSaveBlankThumbnails(5), S_OK);
    // Slots 1 to 103 share restore point 3000, so this is the file that a load of slot 5 falls
    // back to.
    ASSERT_EQ(WriteLocalSaveBlankThumbnails(3000), S_OK);
    ASSERT_TRUE(ReleaseTaskWork(Root()));
    Step(16);
    // The scenario is replaced after the save.
    WriteScenario("main", ":j point\ntext 0 8 0 \"changed\"\n103\n");
    Host().slot = 5;
    Root()->SetMoveFunc(&AdvPartEnter, nullptr);
    // The host just records the request for a new start, so the part is entered again by hand
    // further down.
    ASSERT_TRUE(Until([&] { return Host().starts > 0; }, 10));
    EXPECT_TRUE(
        Logged("シナリオファイルが更新されています。\n\n修正内容を適用する為、セーブデータを"
               "復旧点まで戻します。"));
    EXPECT_EQ(Host().slot, 3000) << "the part reloads the restore point";
    // The restore point itself is opened at its label, never repaired.
    Root()->SetMoveFunc(&AdvPartEnter, nullptr);
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 150)) << "after the second's fade";
    EXPECT_TRUE(Logged("repair : file=3000, name=\"point\""));
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SceneSaveTest, ADamagedSlotIsShownAndTheStoryGoesToTheTitle) {
    WriteMain("103\n");
    fixtures::WriteFileBytes(dir_.File("save/TalveniaKR4417_0007.bin"), fixtures::Bytes(64, 7));
    Host().slot = 7;
    Root()->SetMoveFunc(&AdvPartEnter, nullptr);
    // Waiting for either way out lets a wrong choice fail at the next check instead of running
    // into the limit.
    ASSERT_TRUE(Until([&] { return Host().titles + Host().starts > 0; }, 10));
    EXPECT_EQ(Host().titles, 1);
    EXPECT_TRUE(Logged("セーブファイルの読み込みに失敗しました。"));
    EXPECT_TRUE(hooks_.fatal.empty()) << "the program goes on";
    // A restore point that cannot be read starts a new game instead.
    Host() = {};
    Root()->SetMoveFunc(&AdvPartEnter, nullptr);
    Host().slot = 3000;
    ASSERT_TRUE(Until([&] { return Host().titles + Host().starts > 0; }, 10));
    EXPECT_EQ(Host().starts, 1);
    // Slot 0 stands for a new game, so the unreadable restore point is not tried a second time.
    EXPECT_EQ(Host().slot, 0);
}

}  // namespace

}  // namespace talvenia::AdvPart
