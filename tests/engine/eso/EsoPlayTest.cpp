/*
 * Plays small Eso files from a temporary data folder and checks, frame by frame, what the player
 * leaves in the shared object pool. A test builds command records, Load writes them as one
 * composition and starts it, and each Update then runs one frame, thirty to the second. Results
 * are read back as pool objects through ObjectAt and the pool's At. The pool, the texture and
 * sound tables, the camera and the folders are state shared between players, so the later tests
 * follow who installs, counts and frees them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "EsoSupport.h"
#include "engine/eso/EsoPlay.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using fixtures::Cmd;
using fixtures::Comp;
using fixtures::EsoFileRecord;
using fixtures::ObjectCmd;

// A 3D object (not a plain colour quad).
fixtures::EsoCommandRecord Object3D(int object) {
    fixtures::EsoObjectPayload p;
    p.kind = 2;
    return ObjectCmd(object, p);
}

// alpha key 1 -> key 2 (percent)
fixtures::EsoCommandRecord Alpha(int object, float start, float end, float from, float to) {
    // Cmd takes the opcode, here 7, between start and end. The values stay in percent in the file,
    // so 50 is read back as 0.5 in colourF[3].
    return Cmd(object, start, 7, end, fixtures::EsoKeys({from}, {to}, 6));
}

// Gives each test a data folder of its own and a player that is already set up, so a test only has
// to write a file and step through it.
class EsoPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Write puts its files in this folder, and Play finds them there from the bare file name.
        std::filesystem::create_directories(dir.path() / "Info10");
        SetHdDataFolder((dir.path().string() + "/").c_str());
        play.Setup();
    }
    // Members are destroyed in reverse order, so being declared first keeps this alive until the
    // player and the folder below are gone.
    const fixtures::ScopedReset reset_{ResetEsoState, ResetArchiveState};
    void Write(const EsoFileRecord& f, const std::string& name = "test.eso") {
        fixtures::WriteFileBytes((dir.path() / "Info10" / name).string(),
                                 fixtures::EsoFileBytes(f));
    }
    // Lengths are in seconds, so the default of 2 ends at frame 60. A failed ASSERT in here leaves
    // only Load, not the test that called it, which then goes on with a player that did not start.
    void Load(std::vector<fixtures::EsoCommandRecord> commands, float length = 2, int width = 800,
              int height = 600) {
        EsoFileRecord f;
        f.compositions.push_back(Comp("main", std::move(commands), length));
        // Comp leaves the size at the record's defaults, so it is set afterwards. Positions in the
        // file are pixels of this area.
        f.compositions[0].width = width;
        f.compositions[0].height = height;
        Write(f);
        ASSERT_EQ(play.Play("test.eso", "main"), S_OK);
    }
    // The arguments of ObjectAt are the track, the instance (0 for the composition itself) and the
    // object index of the file. The result can be null, for instance before the first Update has
    // taken the objects.
    CTest3DObject* Object(int index) { return EsoObjectPool().At(play.ObjectAt(0, 0, index)); }
    // The frames (of `frames`) on which the alpha command of object 1 ran.
    std::vector<int> AlphaFrames(int frames) {
        // The alpha is set to 1 before each frame, and a frame counts as run when the command has
        // overwritten it. This only works with commands that write something other than 1, such as
        // the constant 50 percent used by the callers.
        std::vector<int> ran;
        for (int f = 0; f < frames; ++f) {
            if (CTest3DObject* o = Object(1))
                o->colourF[3] = 1;
            play.Update();
            if (CTest3DObject* o = Object(1); o && o->colourF[3] != 1)
                ran.push_back(f);
        }
        return ran;
    }

    fixtures::TempDir dir;
    CTestESOPlay play;
};

// A window includes both its ends: 0.5 to 1.0 seconds is frames 15 to 30, which makes 16 frames.
// The end of the composition is not included: with 2 seconds the command runs on frames 0 to 59,
// and frame 60 only finishes the play.
TEST_F(EsoPlayTest, RunsCommandsInTheirWindowsAndFinishesOnTheEndFrame) {
    Load({ObjectCmd(1), Alpha(1, 0, 2, 50, 50)});
    const std::vector<int> ran = AlphaFrames(60);
    ASSERT_EQ(ran.size(), 60u);
    EXPECT_EQ(ran.back(), 59);
    EXPECT_FALSE(play.IsFinished());
    EXPECT_TRUE(play.Step());  // frame 60
    EXPECT_TRUE(play.IsFinished());

    play.Reset();
    Load({ObjectCmd(1), Alpha(1, 0.5f, 1.0f, 50, 50)});
    const std::vector<int> window = AlphaFrames(60);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(window.front(), 15);
    EXPECT_EQ(window.back(), 30);
    EXPECT_EQ(window.size(), 16u);
}

TEST_F(EsoPlayTest, EveryCommandTakesItsObjectOnTheFirstFrame) {
    // Object 2 has only a command that starts at one second; its object is
    // taken at frame 0 all the same, and kept.
    Load({ObjectCmd(1), Alpha(2, 1, 1.5f, 50, 50)});
    const int before = EsoObjectPool().InUseCount();
    play.Update();
    const int second = play.ObjectAt(0, 0, 2);
    EXPECT_GE(second, 0);
    EXPECT_EQ(EsoObjectPool().InUseCount(), before + 4);  // two bases, objects 1 and 2
    // Goes on to frame 39, past frame 30 where the command of object 2 starts, to show that the
    // start takes no second object.
    for (int f = 1; f < 40; ++f)
        play.Update();
    EXPECT_EQ(play.ObjectAt(0, 0, 2), second);
    EXPECT_EQ(EsoObjectPool().InUseCount(), before + 4);
}

// A length of -1 second puts the end before frame 0, so the very first Update is already past it.
// The play finishes there and the alpha command does not run on the frames after it.
TEST_F(EsoPlayTest, AFrameBeyondTheEndFinishesThePlay) {
    Load({ObjectCmd(1), Alpha(1, 0, 1, 50, 50)}, -1);
    play.Update();
    EXPECT_TRUE(play.IsFinished());
    EXPECT_TRUE(AlphaFrames(3).empty());
}

TEST_F(EsoPlayTest, LoopingTracksKeepTheirObjectsAndOneShotsHideThem) {
    fixtures::EsoObjectPayload role;
    role.flags = 0x4;
    Load({ObjectCmd(1), ObjectCmd(2, role), Cmd(1, 0, 57, 1, fixtures::EsoVisibility(true))}, 1);
    play.TrackPlay(0).loop = true;
    play.Update();
    const int first = play.ObjectAt(0, 0, 1);
    const int inUse = EsoObjectPool().InUseCount();
    // With the one above this makes 95 updates, more than three times round a composition of 30
    // frames. An object taken anew on each round would show as a changed index or a growing count.
    for (int f = 1; f < 95; ++f)
        play.Update();
    EXPECT_FALSE(play.IsFinished());
    EXPECT_EQ(play.ObjectAt(0, 0, 1), first);
    EXPECT_EQ(EsoObjectPool().InUseCount(), inUse);
    EXPECT_TRUE(Object(1)->shown);

    play.Reset();
    // The visibility command lasts 2 seconds but the composition only 1, so the object is hidden
    // by the end of the play and not by the end of its command. The five further updates must not
    // show it again.
    Load({ObjectCmd(1), Cmd(1, 0, 57, 2, fixtures::EsoVisibility(true))}, 1);
    for (int f = 0; f < 30; ++f)
        play.Update();
    EXPECT_TRUE(Object(1)->shown);
    play.Update();  // frame 30: the end
    EXPECT_FALSE(Object(1)->shown);
    for (int f = 0; f < 5; ++f)
        play.Update();
    EXPECT_FALSE(Object(1)->shown);
}

TEST_F(EsoPlayTest, AMissingFileIsReportedAndLeavesThePlayerUnloaded) {
    // Opened before Play so that a report made during the call is caught.
    fixtures::ReportCapture reports;
    EXPECT_EQ(play.Play("gone.eso", "main"), E_FAIL);
    EXPECT_TRUE(reports.Contains(text::Cp932("ＥＳＯファイルが存在しません。\n FileName = ")));
    EXPECT_FALSE(play.IsPlaying());
    // A name that leads out of the data folder fails with the same result as a missing file.
    EXPECT_EQ(play.Play("../../outside.eso", "main"), E_FAIL);
}

// Object 1 fades from 100 to 0 percent over 30 frames and so stands at 0.5 on frame 15. Object 2
// has a window of no length on that same frame and takes its first key, 30 percent, without
// dividing by the length. Object 3 is placed from the centre of the 800 x 600 area, so pixel (400,
// 300) becomes (0, 0) while z stays 7.
TEST_F(EsoPlayTest, InterpolatesAndPlacesInCompositionPixels) {
    Load({ObjectCmd(1), Alpha(1, 0, 1, 100, 0), ObjectCmd(2), Alpha(2, 0.5f, 0.5f, 30, 90),
          Object3D(3), Cmd(3, 0, 3, 0, fixtures::EsoKeys({400, 300, 7}, {0, 0, 0}))});
    // Sixteen updates, because the first one runs frame 0 and the last has to run frame 15.
    for (int f = 0; f <= 15; ++f)
        play.Update();
    EXPECT_FLOAT_EQ(Object(1)->colourF[3], 0.5f);
    EXPECT_FLOAT_EQ(Object(2)->colourF[3], 0.3f);
    const gpu::Vector3 p = Object(3)->transform.GetPosition();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, 7);
}

// Objects 1 and 2 both carry flag 0x20. With roleMode 0 the first gets no parent in the tree and
// the gate stays shut; with roleMode 1 the first is hung in the tree and the gate opens.
TEST_F(EsoPlayTest, RoleFlagsGateDrawingAndSound) {
    fixtures::EsoObjectPayload gated;
    gated.flags = 0x20;
    gated.kind = 1;
    gated.blend = 0;
    fixtures::EsoObjectPayload gate;
    gate.kind = 3;
    gate.flags = 0x20;
    const auto scene = [&] {
        return std::vector<fixtures::EsoCommandRecord>{
            ObjectCmd(1, gated), Cmd(1, 0, 57, 1, fixtures::EsoVisibility(true)),
            ObjectCmd(2, gate)};
    };
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        play.Reset();
        Load(scene());
        // Set before the first Update, since that is the frame on which the objects are taken.
        play.roleMode = mode;
        play.Update();
        EXPECT_EQ(Object(1)->parent != nullptr, mode == 1);
        EXPECT_EQ(Object(2)->gateOpen, mode == 1);
    }
}

// What a hit moves hangs under a damage object of the role leader: it takes
// the leader's last position at once and follows it from then on, in the
// track's mirrored space when the track is mirrored.
TEST_F(EsoPlayTest, AnObjectHungUnderADamageObjectFollowsTheRoleLeader) {
    // The leader is the object with flag 0x4. Its keys run from x 400 to x 700, which is 0 to 300
    // right of the centre, so it has left the centre by the time its position is compared.
    fixtures::EsoObjectPayload leader;
    leader.kind = 2;
    leader.flags = 0x4;
    const auto scene = [&] {
        return std::vector<fixtures::EsoCommandRecord>{
            ObjectCmd(1, leader),
            Cmd(1, 0, 3, 1, fixtures::EsoKeys({400, 300, 0}, {700, 200, 30}))};
    };
    Load(scene());
    play.Update();
    EXPECT_EQ(play.DamageObject(0), -1) << "no leader without its role";
    for (const bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        play.Reset();
        Load(scene());
        play.roleMode = 1;
        play.Embedded().mirror = mirror;
        for (int f = 0; f < 10; ++f)
            play.Update();
        EXPECT_EQ(play.IsDamageMirrored(), mirror);
        // The indexes -1 and 5 are refused with -1, while 4 only has to give something other than
        // the object of index 0.
        EXPECT_EQ(play.DamageObject(-1), -1);
        EXPECT_EQ(play.DamageObject(5), -1);
        const int holder = play.DamageObject(0);
        ASSERT_GE(holder, 0);
        EXPECT_NE(play.DamageObject(4), holder);
        // Stands in for what a hit moves. The test takes this object from the pool itself, so it
        // also has to give it back at the end of the pass.
        const int hungIndex = EsoObjectPool().GetNewObject();
        CTest3DObject* hung = EsoObjectPool().At(hungIndex);
        ASSERT_NE(hung, nullptr);
        hung->SetBaseObject(EsoObjectPool().At(holder), holder, false);
        // World positions are compared after an update of the whole tree from its root, as the two
        // objects hang under different parents. The leader's position is returned so that the
        // caller can also check its side and its progress.
        const auto sameAsLeader = [&] {
            EsoObjectPool().Root()->Update();
            const gpu::Vector3 a = Object(1)->transform.GetWorldPosition();
            const gpu::Vector3 b = hung->transform.GetWorldPosition();
            EXPECT_NEAR(a.x, b.x, 1e-3f);
            EXPECT_NEAR(a.y, b.y, 1e-3f);
            EXPECT_NEAR(a.z, b.z, 1e-3f);
            return a;
        };
        // No frame has run since the object was hung up, so this call is what brings the holder to
        // the leader's last position. Without it the first comparison would have to wait for the
        // next Update.
        play.ReapplyLinked();
        const gpu::Vector3 before = sameAsLeader();
        EXPECT_EQ(before.x < 0, mirror) << "the leader stands right of the centre";
        for (int f = 0; f < 10; ++f)
            play.Update();
        const gpu::Vector3 after = sameAsLeader();
        EXPECT_GT(std::abs(after.x), std::abs(before.x)) << "the leader moved on";
        // The object leaves the tree first and only then goes back to the pool, so that no parent
        // is left holding a freed entry.
        hung->Unlink(false);
        EsoObjectPool().UnUseObject(hung);
        hung->Release();
    }
}

TEST_F(EsoPlayTest, RefusesOutOfRangeIndexesAtPlay) {
    fixtures::EsoObjectPayload nested;
    nested.kind = 7;
    nested.composition = 5;  // single composition: kept as stored
    // Has to exist before Load, because Load calls Play and a bad index can be reported there.
    fixtures::ReportCapture reports;
    Load({ObjectCmd(300), ObjectCmd(1, nested), Alpha(300, 0, 1, 50, 50)});
    // Counted after Load and before the first frame, so the difference is what Update takes.
    // Object 300 adds nothing, although both an object command and an alpha command name it.
    const int before = EsoObjectPool().InUseCount();
    play.Update();
    EXPECT_EQ(EsoObjectPool().InUseCount(), before + 3);  // two bases and object 1
    EXPECT_TRUE(reports.Contains("object index 300 out of range"));
    EXPECT_TRUE(reports.Contains("composition index 5 out of range"));
    EXPECT_TRUE(play.TrackPlay(0).instances.empty());
}

// The curve of 20 seconds ends on frame 600, inside a composition of 30 seconds. It must arrive
// exactly at its last point: pixel (800, 600) is (400, -300) from the centre, as y turns from
// downwards to upwards.
TEST_F(EsoPlayTest, CurvesLongerThanTheirTableReachTheirEnd) {
    const auto curve = [](float end) {
        return Cmd(1, 0, 4, end,
                   fixtures::EsoTangents({0, 0, 0}, {800, 600, 0}, {1, 1, 0}, {-1, -1, 0}));
    };
    Load({Object3D(1), curve(20)}, 30);
    for (int f = 0; f <= 600; ++f)
        play.Update();
    const gpu::Vector3 p = Object(1)->transform.GetPosition();
    EXPECT_NEAR(p.x, 400, 1e-2);
    EXPECT_NEAR(p.y, -300, 1e-2);

    play.Reset();
    // A curve of 3000 seconds would cover 90000 frames. The object is given no curve at all for
    // it.
    Load({Object3D(1), curve(3000)}, 1);
    play.Update();
    EXPECT_EQ(Object(1)->positionCurve, nullptr);
}

TEST_F(EsoPlayTest, NestedInstancesRunTheirCompositionUnderTheReference) {
    fixtures::EsoObjectPayload nested;
    nested.kind = 7;
    // The reference finds its composition by name here; the index in the payload is left at its
    // default.
    nested.name = "part";
    // The instance lives from frame 15 to frame 30, so it must be there after frame 16 and its
    // object must be inactive after frame 31.
    nested.instanceStart = 0.5f;
    nested.instanceEnd = 1.0f;
    EsoFileRecord f;
    f.compositions.push_back(Comp("main", {ObjectCmd(0, nested)}, 2));
    f.compositions.push_back(
        Comp("part", {ObjectCmd(4), Cmd(4, 0, 57, 1, fixtures::EsoVisibility(true))}, 1));
    Write(f);
    ASSERT_EQ(play.Play("test.eso", "main"), S_OK);
    for (int frame = 0; frame <= 16; ++frame)
        play.Update();
    ASSERT_EQ(play.TrackPlay(0).instances.size(), 1u);
    const int reference = play.ObjectAt(0, 0, 0);
    // Instance 1 is the first nested one. Its object hangs under the reference, which itself stays
    // hidden while the child is shown.
    CTest3DObject* child = EsoObjectPool().At(play.ObjectAt(0, 1, 0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, EsoObjectPool().At(reference));
    EXPECT_TRUE(child->shown);
    EXPECT_FALSE(EsoObjectPool().At(reference)->shown);
    for (int frame = 17; frame <= 31; ++frame)
        play.Update();
    EXPECT_FALSE(child->active);  // the instance's end
}

TEST_F(EsoPlayTest, APlayerGoneTakesItsObjectsOutOfTheSharedTree) {
    Load({ObjectCmd(1), Cmd(1, 0, 57, 2, fixtures::EsoVisibility(true))});
    play.Update();
    const int inUse = EsoObjectPool().InUseCount();
    {
        // The inner scope ends this second player while the first goes on. It plays the file that
        // Load left on disk, and its objects must leave the count and the tree with it.
        CTestESOPlay other;
        other.Setup();
        ASSERT_EQ(other.Play("test.eso", "main"), S_OK);
        other.Update();
        EXPECT_GT(EsoObjectPool().InUseCount(), inUse);
    }
    EXPECT_EQ(EsoObjectPool().InUseCount(), inUse);
    std::vector<int> order;
    EsoDrawContext context;
    // Drawing collects the pool indexes of the drawn objects here, so an object left behind by the
    // second player would show up as an extra entry.
    context.order = &order;
    EsoObjectPool().Root()->DrawTree(context, false);
    EXPECT_EQ(order, (std::vector<int>{play.ObjectAt(0, 0, 1)}));
}

TEST_F(EsoPlayTest, TheBattlesPoolAndTablesServeItsUncountedPlayers) {
    EsoFileRecord f;
    f.compositions.push_back(
        Comp("main", {ObjectCmd(1), Cmd(1, 0, 57, 2, fixtures::EsoVisibility(true))}, 2));
    Write(f);
    // Fetched before the tables are changed, because from then on EsoObjectPool gives the
    // installed pool.
    CEsoObjectPool& own = EsoObjectPool();
    const int ownInUse = own.InUseCount();
    CEsoObjectPool pool;
    const auto textures = std::make_unique<CTestTexture[]>(kEsoTextureCount);
    const auto sounds = std::make_unique<EsoSound[]>(kEsoSoundCount);
    // The order is to clear the globals, install the tables and then set up the pool, which takes
    // the global root in whichever pool is installed at that time.
    CTestESOPlay::ResetEsoGlobals();
    SetEsoTables(&pool, textures.get(), sounds.get(), false);
    InitEsoPool();
    ASSERT_EQ(&EsoObjectPool(), &pool);
    EXPECT_EQ(pool.InUseCount(), 1);  // the global root
    {
        // ConstructBody makes a player that needs no Setup and is not counted, so it works on the
        // installed tables and leaves them alone when it ends.
        const std::unique_ptr<CTestESOPlay> body = CTestESOPlay::ConstructBody();
        ASSERT_EQ(body->Play("test.eso", "main"), S_OK);
        body->Update();
        EXPECT_EQ(pool.InUseCount(), 5);  // root, player root, two bases, object 1
        bool deferred = false;
        // With a place for the deferred flag the entry is taken and named without the picture
        // being read, so a.png need not exist.
        EXPECT_EQ(CTestESOPlay::LoadTexture("a.png", 3, &deferred, nullptr), 0);
        EXPECT_EQ(textures[0].name, "a.png");
        body->StopAndRelease();
        EXPECT_FALSE(body->IsPlaying());
    }
    // Its end neither counts nor frees: the battle's tables stay installed.
    EXPECT_EQ(pool.InUseCount(), 1);
    EXPECT_EQ(CTestESOPlay::GetTexture(0), &textures[0]);
    EXPECT_EQ(own.InUseCount(), ownInUse);
    // The installed pool and tables are locals of this test. The player's own ones have to be back
    // before the test returns, since the fixture's player is destroyed after that.
    InstallOwnEsoTables();
    EXPECT_EQ(&EsoObjectPool(), &own);
}

// What a battle installs and a player sets goes with one call, so the next
// counted player sets the area up afresh.
TEST(EsoStateTest, ResetPutsTablesPoolCameraAndFoldersBack) {
    const fixtures::ScopedReset reset{ResetEsoState, ResetArchiveState};
    fixtures::ReportCapture reports;
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Info10");
    SetHdDataFolder((dir.path().string() + "/").c_str());
    EsoFileRecord f;
    f.compositions.push_back(Comp("main", {ObjectCmd(1)}, 2));
    fixtures::WriteFileBytes((dir.path() / "Info10" / "test.eso").string(),
                             fixtures::EsoFileBytes(f));
    CEsoObjectPool pool;
    const auto textures = std::make_unique<CTestTexture[]>(kEsoTextureCount);
    const auto sounds = std::make_unique<EsoSound[]>(kEsoSoundCount);
    // Declared after the pool and the tables, so it is destroyed before them.
    const std::unique_ptr<CTestESOPlay> body = CTestESOPlay::ConstructBody();
    CTestESOPlay::ResetEsoGlobals();
    SetEsoTables(&pool, textures.get(), sounds.get(), false);
    InitEsoPool();
    // The folders are shared state as well: after the reset this same player reads from the
    // default folder again.
    body->SetFolders("Elsewhere.vosk", "Elsewhere");
    EsoCameraSetPosition(1, 2, 3);
    bool deferred = false;
    ASSERT_EQ(CTestESOPlay::LoadTexture("a.png", 0, &deferred, nullptr), 0);

    ResetEsoState();
    EXPECT_NE(&EsoObjectPool(), &pool);
    EXPECT_FALSE(EsoObjectPool().IsSetUp());
    EXPECT_EQ(CTestESOPlay::TextureCount(), 0);
    EXPECT_EQ(CTestESOPlay::LoadTexture("a.png", 0, &deferred, nullptr), -1) << "no table";
    EXPECT_STREQ(CTestESOPlay::TextureArchive(), kEsoTextureArchive);
    EXPECT_EQ(TheEsoCamera().position, kEsoCameraHome);
    EXPECT_EQ(body->FileRead("test.eso", "main"), S_OK) << "the default folder again";
    CTestESOPlay next;
    next.Setup();
    EXPECT_TRUE(EsoObjectPool().IsSetUp());
    EXPECT_EQ(EsoObjectPool().InUseCount(), 2);  // the global root and the player's
}

TEST(EsoPlayersTest, TheLastCountedPlayerFreesTheSetUpsPoolAndTables) {
    fixtures::ReportCapture reports;
    bool deferred = false;
    {
        CTestESOPlay first;
        first.Setup();
        {
            CTestESOPlay second;
            second.Setup();
            (void)CTestESOPlay::ConstructBody();
        }
        EXPECT_TRUE(EsoObjectPool().IsSetUp());
        EXPECT_EQ(CTestESOPlay::LoadTexture("a.png", 0, &deferred, nullptr), 0);
    }
    EXPECT_FALSE(EsoObjectPool().IsSetUp());
    EXPECT_EQ(CTestESOPlay::LoadTexture("a.png", 0, &deferred, nullptr), -1);
    CTestESOPlay again;
    again.Setup();
    EXPECT_EQ(EsoObjectPool().InUseCount(), 2);  // the global root and the player's
    EXPECT_EQ(CTestESOPlay::TextureCount(), 0);
    EXPECT_EQ(CTestESOPlay::LoadTexture("b.png", 0, &deferred, nullptr), 0);
}

}  // namespace

}  // namespace talvenia::engine
