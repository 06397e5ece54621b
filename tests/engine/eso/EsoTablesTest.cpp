/*
 * Checks the shared texture and sound tables through the player's static calls, and through a
 * played file for the gate on sounds. No sound is made: a factory hands out voices that write each
 * request into one log, and the tests compare that log with the loads and plays they expect. Sound
 * files and Eso files lie in a temporary data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EsoSupport.h"
#include "engine/eso/EsoPlay.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "fixtures/ReportCapture.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using fixtures::Cmd;
using fixtures::Comp;
using fixtures::ObjectCmd;

// Voices that record what they were asked to do.
struct VoiceLog {
    std::vector<std::string> loads;
    int voices = 0;
    int plays = 0;
};
// One log for the whole process, because the sound table creates and owns the voices and a test
// has no other way to reach them. SetUp empties it for each test.
VoiceLog& Log() {
    static VoiceLog log;
    return log;
}

class RecordingVoices final : public IEsoVoices {
public:
    bool Create(int count) override {
        Log().voices += count;
        return true;
    }
    // Loading from an open file handle is logged as "member", which tells it apart from a load by
    // path below.
    bool Load(os::FileHandle, std::uint32_t) override {
        Log().loads.push_back("member");
        return true;
    }
    bool LoadFile(const char* path) override {
        const std::string p = path;
        // Logged before the file is looked for, so failed attempts appear too. For a path without
        // a separator, npos + 1 wraps to 0 and the whole name is kept.
        Log().loads.push_back(p.substr(p.find_last_of("/\\") + 1));
        return std::filesystem::exists(p);
    }
    bool PlayNext(std::int32_t) override {
        ++Log().plays;
        return true;
    }
};

class EsoTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log() = {};
        std::filesystem::create_directories(dir.path() / "Info10");
        std::filesystem::create_directories(dir.path() / "BtlSe");
        SetHdDataFolder((dir.path().string() + "/").c_str());
        SetEsoVoicesFactory(
            []() -> std::unique_ptr<IEsoVoices> { return std::make_unique<RecordingVoices>(); });
        SoundOutputAvailable = true;
        g_SystemInf.SetPlaySe(true);
        play.Setup();
    }
    // The output switch, the factory and the archive state outlive the fixture, so they are put
    // back for the tests that follow.
    void TearDown() override {
        SoundOutputAvailable = false;
        SetEsoVoicesFactory(nullptr);
        ResetArchiveState();
    }
    fixtures::TempDir dir;
    fixtures::ReportCapture reports;
    CTestESOPlay play;
};

TEST_F(EsoTablesTest, FindsTexturesByNameAndReusesFreedEntriesLowestFirst) {
    const int a = CTestESOPlay::LoadTexture("a.png", 7, nullptr, nullptr);
    // The name alone decides: the second call gets the same entry, and its tag 9 does not replace
    // the 7.
    EXPECT_EQ(CTestESOPlay::LoadTexture("a.png", 9, nullptr, nullptr), a);
    EXPECT_EQ(CTestESOPlay::GetTexture(a)->tag, 7);
    // Fills the rest of the table, with tag 3 on odd entries and tag 4 on even ones. Releasing tag
    // 4 therefore frees 2, 4, 6 and so on, and the next two loads must take 2 and then 4.
    for (int i = 1; i < kEsoTextureCount; ++i) {
        bool deferred = false;
        ASSERT_EQ(CTestESOPlay::LoadTexture(("t" + std::to_string(i)).c_str(), i % 2 ? 3 : 4,
                                            &deferred, nullptr),
                  i);
        ASSERT_TRUE(deferred);
    }
    EXPECT_EQ(CTestESOPlay::LoadTexture("one more", 3, nullptr, nullptr), -1);
    EXPECT_TRUE(reports.Contains(text::Cp932("テクスチャー確保できません。最大を超えました。")));
    play.textureTag = 4;
    play.ReleaseTaggedTextures();
    bool deferred = false;
    EXPECT_EQ(CTestESOPlay::LoadTexture("new", 5, &deferred, nullptr), 2);
    EXPECT_EQ(CTestESOPlay::LoadTexture("newer", 5, &deferred, nullptr), 4);
    EXPECT_EQ(CTestESOPlay::GetTexture(kEsoTextureCount), nullptr);
}

// Without a place for the deferred flag the picture is read at once. The failure is reported, yet
// the caller still gets a valid index.
TEST_F(EsoTablesTest, AMissingPictureIsReportedAndStillTakesItsEntry) {
    const int i = CTestESOPlay::LoadTexture("missing.png", -1, nullptr, nullptr);
    EXPECT_GE(i, 0);
    EXPECT_TRUE(reports.Contains(
        text::Cp932("テクスチャのロードに失敗しました。\n FileName = missing.png")));
}

TEST_F(EsoTablesTest, SoundsLoadOnceWithThreeVoicesAndFallBack) {
    fixtures::WriteFileBytes(dir.File("BtlSe/se0001.ogg"), {1, 2, 3});
    const int se = CTestESOPlay::AudioLoad("se0001");
    EXPECT_EQ(CTestESOPlay::AudioLoad("se0001"), se);
    // Three voices after two calls show that the second found the sound already loaded. This is
    // checked before the next name adds voices of its own.
    EXPECT_EQ(Log().voices, 3);
    const int gone = CTestESOPlay::AudioLoad("gone");
    EXPECT_NE(gone, se);
    // The existing file is loaded through a handle. The missing one is tried by its path and then
    // replaced by se0000.ogg, and it still gets an entry of its own.
    EXPECT_EQ(Log().loads, (std::vector<std::string>{"member", "gone.ogg", "se0000.ogg"}));
    EXPECT_TRUE(reports.Contains("SE load failed : gone"));
    // A name climbing out of the data folder is missing too.
    (void)CTestESOPlay::AudioLoad("../../x");
    EXPECT_EQ(Log().loads.back(), "se0000.ogg");
    for (int i = 0; i < 3; ++i)
        CTestESOPlay::AudioPlay(se);
    EXPECT_EQ(Log().plays, 3);
    CTestESOPlay::AudioPlay(-1);
    EXPECT_TRUE(reports.Contains("nSoundIndex = -1"));
    SoundOutputAvailable = false;
    EXPECT_EQ(CTestESOPlay::AudioLoad("se0002"), -1);
}

TEST_F(EsoTablesTest, AClosedGateKeepsSoundCommandsSilent) {
    fixtures::EsoObjectPayload gate;
    gate.kind = 3;
    gate.flags = 0x20;
    fixtures::EsoFileRecord f;
    // Opcode 25 carries the name of the sound and 22 plays it, both on the gate object. No sound
    // file is needed, since the voices only count being asked to play.
    f.compositions.push_back(
        Comp("main", {ObjectCmd(2, gate), Cmd(2, 0, 25, 0, fixtures::EsoName("se0001")),
                      Cmd(2, 0, 22, 0, fixtures::EsoSound(0, 0))}));
    fixtures::WriteFileBytes(dir.File("Info10/test.eso"), fixtures::EsoFileBytes(f));
    for (const int mode : {0, 1}) {
        // Each pass counts from zero, so the expected number of plays equals the mode: none with
        // the gate shut, one with it open.
        Log().plays = 0;
        ASSERT_EQ(play.Play("test.eso", "main"), S_OK);
        play.roleMode = mode;
        play.Update();
        EXPECT_EQ(Log().plays, mode) << mode;
    }
}

}  // namespace

}  // namespace talvenia::engine
