// The sound commands in a running story: limits, fast-forward, the stack
// and the effect and voice waits.
#include <filesystem>

#include "CommandFixture.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/VoiceDucking.h"
#include "fixtures/OggFiles.h"
#include "fixtures/SoundPackWriter.h"
#include "game/adv/SoundCommands.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/audio/AudioSystem.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::CommandFixture;

// Music, effect and voice packs of long tones on the null device.
class SoundCommandTest : public CommandFixture {
protected:
    // The null backend is selected before the sound system starts, so no audio device is needed.
    // Voices go to the cd folder and music and effects to the hd folder, each under the file name
    // its bank looks for.
    void SetUp() override {
        CommandFixture::SetUp();
        folder_ = dir_.path().string() + "/";
        lib::SetHdDataFolder(folder_.c_str());
        std::filesystem::create_directories(folder_ + "cd");
        lib::SetCdDataFolder((folder_ + "cd/").c_str());
        audio::SelectBackend(audio::Backend::Null);
        ASSERT_TRUE(InitSoundSystem(nullptr));
        for (std::uint32_t c = 0; c < 3; ++c)
            g_SystemInf.SetVolume(c, 255);
        g_SystemInf.SetPlayBgm(true);
        g_SystemInf.SetPlaySe(true);
        g_SystemInf.SetPlayVoice(true);
        // Lowering the music under a voice is turned off, so a voice does not alter the music a
        // test looks at.
        g_SystemInf.SetPlayFadeBgmOnVoice(false);
        for (std::uint32_t i = 0; i < 8; ++i)
            g_SystemInf.SetCharaVoice(i, true);
        ASSERT_TRUE(RegisterScriptSoundTypes(&AdvSound::GetSoundManager()));
        ASSERT_TRUE(RegisterScriptSoundBanks(&AdvSound::GetSoundManager()));
        ASSERT_EQ(InitVoiceDucking(), S_OK);
        // One tone of ten seconds for every entry, encoded once a process.
        static const fixtures::Bytes pack = [] {
            // 22050 * 10 samples at a rate of 22050 last ten seconds. That is far longer than the
            // few frames a test runs, so a sound that has stopped was stopped by a command.
            const fixtures::SoundPackEntry tone{
                fixtures::EncodeOggVorbis(fixtures::SinePcm(1, 22050, 22050 * 10, 300.0))};
            return fixtures::BuildSoundPack(std::vector<fixtures::SoundPackEntry>(20, tone));
        }();
        fixtures::WriteFileBytes(dir_.File("BM0000.bin"), pack);
        fixtures::WriteFileBytes(dir_.File("K0000.bin"), pack);
        fixtures::WriteFileBytes(folder_ + "cd/BV0000", pack);
    }
    // Sounds are deleted before the ducking and the base fixture go. The data folders and the
    // backend belong to the whole process, so they are set back for the tests that follow.
    void TearDown() override {
        AdvSound::GetSoundManager().DeleteAll();
        ReleaseVoiceDucking();
        CommandFixture::TearDown();
        lib::SetCdDataFolder("");
        lib::SetHdDataFolder("");
        audio::SelectBackend(audio::Backend::Null);
    }
    std::string folder_;
};

// As an unsigned value -1 is 4294967295, which is over the limit and becomes 30000. Volumes are
// compared signed instead, so -5 ends at 0, and the top is 256, not 255.
TEST(SoundLimitTest, TimesCompareUnsignedAndVolumesClamp) {
    EXPECT_EQ(LimitSoundTime(30000), 30000u);
    EXPECT_EQ(LimitSoundTime(30001), 30000u);
    EXPECT_EQ(LimitSoundTime(-1), 30000u) << "a negative time is a long one";
    EXPECT_EQ(LimitSoundTime(0), 0u);
    EXPECT_EQ(LimitSoundVolume(-5), 0);
    EXPECT_EQ(LimitSoundVolume(300), 256);
    EXPECT_EQ(LimitSoundVolume(128), 128);
}

TEST_F(SoundCommandTest, ChangeWithOldZeroStopsEveryOtherMusicAndKeepsTheNew) {
    // The values of 87 are the old number, the new number and the time. An old number of 0 stands
    // for all music, but the new 7 must survive.
    Play("85 3 0 256\n85 5 0 256\n87 0 7 0\n");
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_TRUE(IsBgmPlaying(7));
    EXPECT_FALSE(IsBgmPlaying(3));
    EXPECT_FALSE(IsBgmPlaying(5));
}

// In 87 it is the new number that may not be 0, while the old one may. The effect command 89
// differs from the music commands: it fails with E_FAIL and logs a message.
TEST_F(SoundCommandTest, NumberZeroFailsWhereASoundMustBeNamed) {
    const struct {
        const char* script;
        HRESULT code;
    } cases[] = {
        {"85 0 0 256\n", E_INVALIDARG}, {"286 0 0 256\n", E_INVALIDARG},
        {"87 1 0 0\n", E_INVALIDARG},   {"88 0 0 100\n", E_INVALIDARG},
        {"91 0 0 100\n", E_INVALIDARG}, {"89 0 0 256 0\n", E_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Play(c.script);
        EXPECT_EQ(Fatal(), c.code);
    }
    EXPECT_TRUE(Logged("ＳＥの番号には１以上の値を指定してください。"));
}

TEST_F(SoundCommandTest, ANegativeStopTimeIsTheLongestFadeButAChangeTakesNone) {
    Play("85 2 0 256\n85 4 0 256\n86 2 -1\n87 4 6 -1\n");
    EXPECT_EQ(Fatal(), S_OK);
    // The states seen here are 2 for playing and 3 for fading out. 86 turns -1 into the longest
    // time, so music 2 is still fading, whereas 87 treats the same -1 as no fade.
    EXPECT_EQ(GetSoundState(2, kSoundBgm), 3) << "30000 ms of fade-out";
    EXPECT_FALSE(IsBgmPlaying(4)) << "87 compares signed: no fade";
    EXPECT_EQ(GetSoundState(6, kSoundBgm), 2) << "the new one at once";
}

TEST_F(SoundCommandTest, FastForwardSkipsOneShotEffectsAndShortensAllButTheEffectStop) {
    skip_.held = input_cmd::kFastForward;
    // The last value of 89 is the loop flag, which decides whether the effect is skipped. Music 2
    // is never stopped, which shows that 86 ended music 1 alone.
    Play(
        "85 1 0 256\n85 2 0 256\n"
        "89 1 500 256 0\n89 2 500 200 1\n89 3 0 256 1\n"
        "86 1 1000\n90 3 1000\n");
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_EQ(GetSoundState(1, kSoundSe), 0) << "a one-shot effect is not played";
    EXPECT_EQ(GetSoundState(2, kSoundSe), 2) << "a looping one starts at once";
    EXPECT_FALSE(IsBgmPlaying(1)) << "the music stops without its fade";
    EXPECT_EQ(GetSoundState(3, kSoundSe), 3) << "the effect keeps its fade-out";
    EXPECT_EQ(GetSoundState(2, kSoundBgm), 2);
}

TEST_F(SoundCommandTest, AFullOrEmptyStackOnlyReports) {
    std::string script = "95 0 3\n";
    // The stack holds ten entries, so the eleventh 94 is the one reported.
    for (int i = 0; i < 11; ++i)
        script += "94\n";
    // Without the clearing by 96, the last 95 would take one entry and leave nine, and the final
    // check would fail.
    script += "96\n95 0 3\n";
    Play(script);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_TRUE(Logged("サウンドスタックが満杯です。これ以上サウンドを退避することはできません。"));
    EXPECT_TRUE(Logged("サウンドスタックが空です。これ以上サウンドを戻すことはできません。"));
    EXPECT_TRUE(AdvSound::GetSoundStack().IsEmpty()) << "96 cleared the ten";
}

TEST_F(SoundCommandTest, TheEffectWaitEndsAtOnceWithoutEffects) {
    // With no effect playing, 105 has nothing to wait for, so the music after it starts within two
    // frames.
    Play("105\n85 8 0 256\n", 2);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_TRUE(IsBgmPlaying(8));
}

TEST_F(SoundCommandTest, TheEffectWaitHoldsWhileAnEffectPlaysAndAClickStopsIt) {
    // The effect loops, so it would not end by itself and the click is what lets 105 pass. Music 9
    // marks the point behind the wait.
    Play("89 4 0 256 1\n105\n85 9 0 256\n", 6);
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_TRUE(IsSePlaying(4));
    EXPECT_FALSE(IsBgmPlaying(9)) << "waits while the effect plays";
    EXPECT_EQ(Adv()->m_bForceWaitIcon, 1);
    Press(uitest::kCmdLeftButton);
    for (int i = 0; i < 3; ++i)
        Step(16);
    EXPECT_FALSE(IsSePlaying(4));
    EXPECT_TRUE(IsBgmPlaying(9));
    EXPECT_EQ(Adv()->m_bForceWaitIcon, 0);
}

TEST_F(SoundCommandTest, AVoiceOfTheCommandUnitIsSkippedWhileFastForwarding) {
    // The first run shows that the voice can be played at all. It is then stopped by 93, since its
    // long tone would otherwise still sound and hide whether the last run was skipped.
    Play("92/400017:0\n");
    EXPECT_EQ(Fatal(), S_OK);
    EXPECT_TRUE(IsVoicePlaying(0));
    Play("93\n");
    EXPECT_FALSE(IsVoicePlaying(0));
    skip_.held = input_cmd::kFastForward;
    Play("92/400017:0\n");
    EXPECT_FALSE(IsVoicePlaying(0));
}

}  // namespace

}  // namespace talvenia::AdvPart
