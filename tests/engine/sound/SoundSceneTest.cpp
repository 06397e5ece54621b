// Sound scenes as bytes: the exact records, which objects are saved, the
// "AdvM" and "ASSk" chunks and their refusals, and the sound stack's pops.
#include "engine/sound/SoundStack.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SndTestSupport.h"
#include "fixtures/SoundSceneWriter.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;
using AdvSound::CSoundStack;
using fixtures::Bytes;

// These 20 bytes are what a manager without objects writes, and the size checks further down count
// from them: an object's record comes on top of this 20. The chunk tests also wrap it as the
// smallest valid scene.
const Bytes kEmptyScene = {0x41, 0x64, 0x50, 0x72, 0, 0, 0, 0, 0xEA, 0x4E,
                           0x41, 0x64, 0x76, 0x4F, 0, 0, 0, 0, 0x7F, 0x33};

// Fixture for scene bytes: a live manager, a sound stack bound to it, and numbered files in the
// test's directory. A test builds sounds through the control helpers, takes the bytes with Scene()
// or Written(), and compares them with what the fixtures writer builds on its own. Holding() goes
// the other way and offers crafted bytes to the readers.
class SoundSceneTest : public LiveSoundTest {
protected:
    void SetUp() override {
        LiveSoundTest::SetUp();
        WriteHdPack("BM0000.bin", Tones(6));
        WriteHdPack("K0000.bin", Tones(2));
        WriteCdPack("BV0000", Tones(2));
        ASSERT_EQ(stack_.Init(&manager()), S_OK);
    }
    void TearDown() override {
        // Cleared before the base tear-down, so the stacked scenes go while the rest of the sound
        // set-up still stands.
        stack_.Clear();
        LiveSoundTest::TearDown();
    }
    Bytes Scene() {
        Bytes b;
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        // After a failure the test goes on with whatever is in b.
        EXPECT_EQ(manager().SerializeInto(&b), S_OK);
        return b;
    }
    // A file holding bytes, opened for reading.
    os::FileHandle Holding(const Bytes& bytes) {
        // The counter gives each file a new name, so several Holding() calls in one test do not
        // overwrite one another.
        const std::string path = dir_.File("in" + std::to_string(files_++));
        fixtures::WriteFileBytes(path, bytes);
        return Open(path, os::kAccessRead, os::FileDisposition::OpenExisting);
    }
    os::FileHandle Open(const std::string& path, std::uint32_t access,
                        os::FileDisposition disposition) {
        os::FileHandle h = os::CreateFile(path.c_str(), access, os::kShareNone, disposition);
        EXPECT_NE(h, os::kInvalidFile) << path;
        // The handle is kept here and closed in the destructor, so a test can pass Holding(...)
        // straight to Load or ReadChunk and forget it. The caller must not close it as well.
        handles_.push_back(h);
        return h;
    }
    // What write puts into a new file.
    template <class F>
    Bytes Written(F write) {
        const std::string path = dir_.File("out" + std::to_string(files_++));
        os::FileHandle h = Open(path, os::kAccessReadWrite, os::FileDisposition::CreateAlways);
        EXPECT_EQ(write(h), S_OK);
        // Read back by path while h is still open, as it is closed only in the destructor.
        return fixtures::ReadFileBytes(path);
    }
    ~SoundSceneTest() override {
        for (os::FileHandle h : handles_)
            (void)os::CloseFile(h);  // test files: closing cannot lose anything
    }
    // The record expected for looping music n. The id and the number are the same value, and the
    // name counts from zero: music 1 is called "BGM-0".
    static fixtures::SoundObjectRecord BgmRecord(std::int32_t n, std::int32_t volume) {
        fixtures::SoundObjectRecord r;
        r.id = r.number = SoundIdOf(kSoundBgm, n);
        r.volume = volume;
        r.name = "BGM-" + std::to_string(n - 1);
        return r;
    }

    CSoundStack stack_;
    std::vector<os::FileHandle> handles_;
    int files_ = 0;
};

TEST_F(SoundSceneTest, TheEmptySceneAndItsChunkAreExact) {
    // Attached to nothing, this manager can hold and write a scene but has no live sound behind
    // it.
    CSndManager detached;
    ASSERT_EQ(detached.Attach(nullptr, false), S_OK);
    EXPECT_EQ(detached.Snapshot(), kEmptyScene);
    EXPECT_EQ(Scene(), kEmptyScene) << "a live manager without objects writes the same";
    const Bytes chunk = Written([&](os::FileHandle h) { return detached.WriteChunk(h); });
    // The chunk puts 12 bytes around the 20 of the scene. Bytes 30 and 31 are thus the last two,
    // checked by value so that the writer in the fixtures cannot share a mistake with the code
    // under test.
    ASSERT_EQ(chunk.size(), 32u);
    EXPECT_EQ(chunk[30], 0x1B);
    EXPECT_EQ(chunk[31], 0x5A);
    EXPECT_EQ(chunk, fixtures::ObjectSceneChunk(kEmptyScene));
    // Resetting the snapshot works on a detached manager; a live one refuses it.
    EXPECT_EQ(detached.ResetSnapshot(), S_OK);
    EXPECT_EQ(manager().ResetSnapshot(), HR_NOT_READY);
}

TEST_F(SoundSceneTest, ObjectsAreWrittenRecordByRecord) {
    ASSERT_EQ(BgmControl(1, 1, true, 0, 100), S_OK);
    ASSERT_EQ(AdvSound::StartSoundFade(&manager(), Bgm(1), 1000, 200, false), S_OK);
    fixtures::SoundObjectRecord fade = BgmRecord(1, 100);
    // The fade starts from the object's volume at the time of the call, 100, and goes to 200 over
    // 1000. No time has run, so the object itself is still saved at 100.
    fade.modules = {{100, 1, 0, fixtures::SoundFadeParams(100, 200, 1000, 0)}};
    Bytes scene = Scene();
    EXPECT_EQ(scene.size(), 20u + 103u);
    EXPECT_EQ(scene, fixtures::SoundSceneBytes({{}, {fade}}));

    // Without this, music 1 would be saved beside music 2 and the sizes below would not fit.
    manager().DeleteAllObjects();
    ASSERT_EQ(BgmControl(1, 2, true, 0, 256), S_OK);
    ASSERT_NE(Bgm(2)->AttachModule(5, manager().CreateModule(0)), nullptr);
    fixtures::SoundObjectRecord null = BgmRecord(2, 256);
    null.modules = {{0, 5, 0, {}}};
    // A reused buffer: the 4 bytes the Null module's estimate leaves over
    // must not keep what it held.
    scene.assign(200, 0xFF);
    // The buffer comes in with 200 bytes of 0xFF and must leave with 111, so SerializeInto has to
    // shrink it as well as overwrite it.
    ASSERT_EQ(manager().SerializeInto(&scene), S_OK);
    EXPECT_EQ(scene.size(), 20u + 66u + 7u + 14u + 4u);
    fixtures::SoundSceneRecords expected{{}, {null}};
    expected.padding = 4;
    EXPECT_EQ(scene, fixtures::SoundSceneBytes(expected));
}

TEST_F(SoundSceneTest, OnlyLoopingSoundsThatAreNotBeingStoppedAreSaved) {
    ASSERT_EQ(BgmControl(1, 1, true, 0, 256), S_OK);
    ASSERT_EQ(BgmControl(1, 2, true, 0, 256), S_OK);
    ASSERT_EQ(SeControl(1, 1, false, 0, 256), S_OK);
    ASSERT_EQ(VoiceControl(1, 1, 0, false, 0), S_OK);
    // Both pieces loop and both are fading, but this fade ends in a stop, so music 1 is left out.
    // The next line only lowers music 2 to 64, which keeps it in the scene along with its fade
    // module. The SE and the voice are left out because they do not loop.
    ASSERT_EQ(AdvSound::FadeOutSound(&manager(), Bgm(1), 500), S_OK);
    ASSERT_EQ(AdvSound::StartSoundFade(&manager(), Bgm(2), 500, 64, false), S_OK);
    fixtures::SoundObjectRecord kept = BgmRecord(2, 256);
    kept.modules = {{100, 1, 0, fixtures::SoundFadeParams(256, 64, 500, 0)}};
    EXPECT_EQ(Scene(), fixtures::SoundSceneBytes({{}, {kept}}));
}

// Each case spoils one thing in otherwise well-formed data. The two codes differ on purpose:
// HR_INVALID_DATA for a scene that is too short or repeats an id, HR_DAMAGED_DATA for the other
// broken scenes and chunks.
TEST_F(SoundSceneTest, DamagedDataIsRefused) {
    fixtures::SoundObjectRecord r = BgmRecord(3, 256);
    Bytes scene = fixtures::SoundSceneBytes({{}, {r}});
    // The bit is flipped after the scene is built, so the rest of the bytes still belong to the
    // old name. The wrong tag below is set before building instead, so there the tag itself is
    // what gets refused.
    scene[10 + 30] ^= 0x01;  // a name byte of the "OBJC" record
    EXPECT_EQ(manager().RestoreFrom(&scene, nullptr, nullptr), HR_DAMAGED_DATA);
    r.tag = "OBJX";
    scene = fixtures::SoundSceneBytes({{}, {r}});
    EXPECT_EQ(manager().RestoreFrom(&scene, nullptr, nullptr), HR_DAMAGED_DATA);
    const Bytes tiny(9, 0);
    EXPECT_EQ(manager().RestoreFrom(&tiny, nullptr, nullptr), HR_INVALID_DATA);
    // Both records are correct by themselves; the scene is refused because two objects cannot
    // share one id.
    fixtures::SoundSceneRecords twice{{}, {BgmRecord(3, 256), BgmRecord(3, 256)}};
    scene = fixtures::SoundSceneBytes(twice);
    EXPECT_EQ(manager().RestoreFrom(&scene, nullptr, nullptr), HR_INVALID_DATA) << "a duplicate id";
    fixtures::SoundObjectRecord unknown = BgmRecord(4, 256);
    // A module type next to the fade's 100 that the manager cannot create. The scene is refused as
    // a whole and not loaded without the module.
    unknown.modules = {{101, 1, 0, {}}};
    scene = fixtures::SoundSceneBytes({{}, {unknown}});
    EXPECT_EQ(manager().RestoreFrom(&scene, nullptr, nullptr), HR_DAMAGED_DATA);

    // One more than the ten entries the stack can hold.
    const Bytes eleven = fixtures::SoundStackChunk({}, 11);
    EXPECT_EQ(stack_.Load(Holding(eleven)), HR_DAMAGED_DATA);
    EXPECT_EQ(stack_.Load(Holding(fixtures::SoundStackChunk({}, 0, true))), HR_DAMAGED_DATA);

    // A length past the end of the file is refused before it sizes anything.
    fixtures::SceneChunkOptions huge;
    // Claims almost 2 GiB for a file of a few dozen bytes. The reader must compare the length with
    // the file before it allocates.
    huge.length = 0x7FFFFFF0;
    EXPECT_EQ(manager().ReadChunk(Holding(fixtures::ObjectSceneChunk(kEmptyScene, huge)), nullptr,
                                  nullptr),
              HR_DAMAGED_DATA);
    fixtures::SceneChunkOptions bad;
    bad.badSceneCrc = true;
    EXPECT_EQ(manager().ReadChunk(Holding(fixtures::ObjectSceneChunk(kEmptyScene, bad)), nullptr,
                                  nullptr),
              HR_DAMAGED_DATA);
    CSndManager detached;
    ASSERT_EQ(detached.Attach(nullptr, false), S_OK);
    // The chunk itself is good. The refusal comes from passing a merge function to a detached
    // manager, and CopyState answers the same way in the next test.
    EXPECT_EQ(detached.ReadChunk(Holding(fixtures::ObjectSceneChunk(kEmptyScene)),
                                 &AdvSound::MergeOnSoundPop, nullptr),
              E_FAIL);
}

// Sends one scene round the whole path: live manager, chunk file, detached manager, live manager
// again, then twice through the stack and its file. The bytes in before are the measure at each
// stop.
TEST_F(SoundSceneTest, SavedLoadedAndCopiedScenesAreTheSame) {
    ASSERT_EQ(BgmControl(1, 3, true, 0, 180), S_OK);
    ASSERT_EQ(AdvSound::StartSoundFade(&manager(), Bgm(3), 700, 256, false), S_OK);
    ASSERT_EQ(BgmControl(1, 4, true, 0, 90), S_OK);
    // A Null module on one piece and a fade on the other, so both kinds of module make the trip.
    ASSERT_NE(Bgm(4)->AttachModule(2, manager().CreateModule(0)), nullptr);
    const Bytes before = Scene();

    const Bytes chunk = Written([&](os::FileHandle h) { return manager().WriteChunk(h); });
    CSndManager detached;
    ASSERT_EQ(detached.Attach(nullptr, false), S_OK);
    ASSERT_EQ(detached.ReadChunk(Holding(chunk), nullptr, nullptr), S_OK);
    EXPECT_EQ(detached.Snapshot(), before);

    // The manager still holds the same two objects here. Loading replaces them, so the count is 2
    // and not 4.
    ASSERT_EQ(manager().ReadChunk(Holding(chunk), nullptr, nullptr), S_OK);
    EXPECT_EQ(manager().ObjectCount(), 2u);
    manager().DeleteAllObjects();
    ASSERT_EQ(manager().CopyState(&detached, nullptr, nullptr), S_OK);
    // The voice is checked after this call, which sets the copied objects playing.
    ASSERT_EQ(manager().RestartAll(), S_OK);
    EXPECT_TRUE(Bgm(3)->IsVoiceRunning());
    EXPECT_EQ(Scene(), before);
    EXPECT_EQ(manager().CopyState(&manager(), nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(detached.CopyState(&manager(), &AdvSound::MergeOnSoundPop, nullptr), E_FAIL);

    ASSERT_EQ(stack_.Push(), S_OK);
    ASSERT_EQ(stack_.Push(), S_OK);
    const Bytes saved = Written([&](os::FileHandle h) { return stack_.Save(h); });
    // Nothing changed between the two pushes, so the saved stack holds the same scene chunk twice,
    // in the form WriteChunk gives it.
    EXPECT_EQ(saved, fixtures::SoundStackChunk({chunk, chunk}));
    CSoundStack other;
    ASSERT_EQ(other.Init(&manager()), S_OK);
    ASSERT_EQ(other.Load(Holding(saved)), S_OK);
    EXPECT_EQ(other.Count(), 2u);
    // Entries count from zero, so this is the second of the two.
    EXPECT_EQ(other.Entry(1).Snapshot(), before);
}

TEST_F(SoundSceneTest, TheStackIsTenDeep) {
    CSoundStack unset;
    EXPECT_EQ(unset.Push(), HR_NOT_READY);
    EXPECT_EQ(unset.Init(nullptr), E_INVALIDARG);
    // An empty stack is reported by its own code, apart from a stack that was not initialised.
    EXPECT_EQ(stack_.Pop(1, 0), HR_NO_MORE_ITEMS);
    // The live scene is empty here, yet each push takes a place.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(stack_.Push(), S_OK) << i;
    EXPECT_TRUE(stack_.IsFull());
    // The eleventh push is refused and leaves the ten entries as they are; the oldest is not
    // dropped to make room.
    EXPECT_EQ(stack_.Push(), E_FAIL);
    EXPECT_EQ(stack_.Count(), 10u);
    stack_.Reset();
    EXPECT_TRUE(stack_.IsEmpty());
}

// Pops a stacked scene over a live one that shares no sound with it, so each object found
// afterwards shows which side it came from. In the flags, 0x01 merges music, 0x02 merges SE, 0x04
// reports other channels as errors and 0x10 keeps the old music playing.
class SoundPopTest : public SoundSceneTest {
protected:
    // Stacked: BGM 3 at volume 200, a looping SE. Live: BGM 5, SE 2, a voice.
    void Prepare() {
        ASSERT_EQ(BgmControl(1, 3, true, 0, 200), S_OK);
        ASSERT_EQ(SeControl(1, 1, true, 0, 256), S_OK);
        ASSERT_EQ(stack_.Push(), S_OK);
        // The stack holds its own copy, so after this music 3 and SE 1 exist only there.
        manager().DeleteAllObjects();
        ASSERT_EQ(BgmControl(1, 5, true, 0, 256), S_OK);
        ASSERT_EQ(SeControl(1, 2, true, 0, 256), S_OK);
        ASSERT_EQ(VoiceControl(1, 1, 0, false, 0), S_OK);
    }
    // Null when no such object exists, which the tests use to show that a sound is gone.
    CSndObject* Se(std::int32_t n) { return manager().FindObject(SoundIdOf(kSoundSe, n)); }
};

TEST_F(SoundPopTest, APopFadesTheOldMusicOutAndTheStackedMusicIn) {
    Prepare();
    ASSERT_EQ(stack_.Pop(1, 1000), S_OK);
    CSndObject* now = Bgm(5);
    CSndObject* back = Bgm(3);
    ASSERT_NE(now, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Se(1), nullptr);
    EXPECT_EQ(Se(2), nullptr) << "SE is not merged with flags 1";
    EXPECT_EQ(manager().FindObject(SoundIdOf(kSoundVoice, 1)), nullptr);
    EXPECT_EQ(back->GetVolume(), 200) << "from its saved volume";
    EXPECT_TRUE(back->IsVoiceRunning());
    // Each object is run for the full fade time by itself, so both fades are at their end before
    // the checks.
    Run(now, 1000);
    Run(back, 1000);
    EXPECT_FALSE(now->IsPlayRequested()) << "faded out and stopped";
    // The fade in ends at full volume, not at the saved 200.
    EXPECT_EQ(back->GetVolume(), 256);
    EXPECT_TRUE(back->IsPlayRequested());
}

TEST_F(SoundPopTest, KeptMusicPlaysOnBesideTheStackedMusic) {
    Prepare();
    // 0x11 is the music bit plus the keep bit: music 5 gets no fade out, while music 3 still fades
    // in beside it.
    ASSERT_EQ(stack_.Pop(0x11, 1000), S_OK);
    ASSERT_NE(Bgm(5), nullptr);
    EXPECT_FALSE(AdvSound::IsSoundFading(&manager(), Bgm(5)));
    EXPECT_TRUE(Bgm(5)->IsVoiceRunning());
    ASSERT_NE(Bgm(3), nullptr);
    EXPECT_TRUE(AdvSound::IsSoundFading(&manager(), Bgm(3)));
}

TEST_F(SoundPopTest, APopWithoutFadeTimeSwitchesAtOnce) {
    Prepare();
    // With no fade time the old music is removed at once, where the timed pop leaves its object in
    // place to fade. Music 3 also skips its saved 200 and starts at 256.
    ASSERT_EQ(stack_.Pop(0x07, 0), S_OK);
    EXPECT_EQ(Bgm(5), nullptr) << "the old music does not play on";
    EXPECT_EQ(Se(2), nullptr);
    ASSERT_NE(Bgm(3), nullptr);
    EXPECT_EQ(Bgm(3)->GetVolume(), 256);
    EXPECT_TRUE(Bgm(3)->IsVoiceRunning());
    ASSERT_NE(Se(1), nullptr);
    EXPECT_TRUE(Se(1)->IsVoiceRunning());
    EXPECT_TRUE(capture_.Contains("error")) << "bit 2 marks other channels as errors";
}

}  // namespace

}  // namespace talvenia::engine
