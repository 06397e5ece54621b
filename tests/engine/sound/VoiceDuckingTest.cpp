// Music lowered under voices: the step, the level arithmetic, the fade
// time changing on the way, and the voice ids.
#include "engine/sound/VoiceDucking.h"

#include <gtest/gtest.h>

#include "SndTestSupport.h"
#include "engine/sound/SoundUtility.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;

// Drives the lowering by hand: time passes for it only through UpdateVoiceBgmDucking. With these
// settings the music level is 200 untouched and 50 when fully lowered, over 1000 ms.
class VoiceDuckingTest : public LiveSoundTest {
protected:
    void SetUp() override {
        LiveSoundTest::SetUp();
        g_SystemInf.SetBgmFadeTime(1000);
        g_SystemInf.SetVolume(kVolumeBgmUnderVoice, 64);
        g_SystemInf.SetVolume(kVolumeBgm, 200);
        g_SystemInf.SetPlayFadeBgmOnVoice(true);
        ASSERT_EQ(InitVoiceDucking(), S_OK);
        WriteHdPack("BM0000.bin", Tones(1));
        WriteCdPack("BV0000", Tones(5, 4.0));
    }
    // The BGM channel's volume as the objects get it.
    static std::int32_t BgmLevel() { return manager().GetTypeVolume(kSoundBgm, 0); }
};

TEST_F(VoiceDuckingTest, MusicGoesDownUnderAVoiceAndComesBack) {
    ASSERT_EQ(BgmControl(1, 1, true, 0, 256), S_OK);
    EXPECT_EQ(GetVoiceDuckState(), 1);
    ASSERT_EQ(VoiceControl(1, 5, 0, false, 0), S_OK);
    const std::uint32_t id = MakeVoiceId(5, 0);
    // Registering lists the voice; a second time is refused with a warning and the list stays at
    // one.
    ASSERT_TRUE(RegisterDuckingVoice(id));
    EXPECT_FALSE(RegisterDuckingVoice(id)) << "listed already";
    EXPECT_TRUE(capture_.Contains("warning"));
    EXPECT_EQ(HasDuckingVoices(), 1u);
    ASSERT_TRUE(SetDuckingVoiceState(id, kDuckingStarted));
    // This id was not registered, so there is no state to set.
    EXPECT_FALSE(SetDuckingVoiceState(id + 1, kDuckingStarted));

    struct Step {
        std::uint32_t elapsed;
        std::int32_t level, state;
    };
    // Half the fade time covers half of the way from 200 to 50, which is 125. State 2 means on the
    // way and 3 fully lowered; 1 is the untouched level.
    for (const Step& s : {Step{500, 125, 2}, Step{500, 50, 3}}) {
        ASSERT_TRUE(UpdateVoiceBgmDucking(s.elapsed));
        EXPECT_EQ(BgmLevel(), s.level);
        EXPECT_EQ(GetVoiceDuckState(), s.state);
    }
    EXPECT_EQ(Bgm(1)->GetAttenuation(), VolumeToAttenuation(50)) << "volumes re-applied";

    ASSERT_EQ(VoiceControl(0, 5, 0, false, 0), S_FALSE) << "a stop of one number answers 1";
    // The same steps in reverse. Nothing unregisters the voice: the update finds that it has
    // ended, drops it from the list and lets the level rise.
    for (const Step& s : {Step{500, 125, 2}, Step{500, 200, 1}}) {
        ASSERT_TRUE(UpdateVoiceBgmDucking(s.elapsed));
        EXPECT_EQ(BgmLevel(), s.level);
        EXPECT_EQ(GetVoiceDuckState(), s.state);
    }
    EXPECT_EQ(HasDuckingVoices(), 0u) << "the ended voice left the list";
}

TEST_F(VoiceDuckingTest, AChangedFadeTimeKeepsTheLevel) {
    ASSERT_TRUE(RegisterDuckingVoice(MakeVoiceId(1, 2)));
    ASSERT_TRUE(UpdateVoiceBgmDucking(500));
    EXPECT_EQ(VoiceDuckProgress(), 500);
    // Progress is kept in ms, so 500 of 1000 must become 1000 of 2000. Left at 500, the music
    // would jump from 125 towards the louder end.
    g_SystemInf.SetBgmFadeTime(2000);
    ASSERT_TRUE(UpdateVoiceBgmDucking(0));
    EXPECT_EQ(VoiceDuckProgress(), 1000);
    EXPECT_EQ(BgmLevel(), 125);
    // Progress stops at the fade time, however long the step.
    ASSERT_TRUE(UpdateVoiceBgmDucking(5000));
    EXPECT_EQ(VoiceDuckProgress(), 2000) << "a registered voice that never starts stays";

    // False here does not mean that the voice was unknown: it was listed, and the list is empty
    // afterwards.
    EXPECT_FALSE(UnregisterDuckingVoice(MakeVoiceId(1, 2)));
    EXPECT_EQ(HasDuckingVoices(), 0u);
    // Switching the lowering off gives the full level at once, without running the progress back.
    g_SystemInf.SetPlayFadeBgmOnVoice(false);
    EXPECT_EQ(BgmLevel(), 200) << "lowering off";
    EXPECT_EQ(GetVoiceDuckState(), 0);

    g_SystemInf.SetPlayVoice(false);
    EXPECT_TRUE(RegisterDuckingVoice(7));
    EXPECT_EQ(HasDuckingVoices(), 0u) << "voices off: nothing listed";
}

// The settings file bounds the fade time, but the arithmetic takes any
// 32-bit value: 2.5 and 3 million ms once overflowed progress x 1024.
TEST_F(VoiceDuckingTest, ALongFadeTimeLowersWithinTheLevels) {
    // Written straight into the member, so the new time is taken over by the explicit refresh.
    g_SystemInf.m_nBgmFadeTime = 3000000;
    RefreshBgmFadeTime();
    ASSERT_EQ(BgmControl(1, 1, true, 0, 256), S_OK);
    ASSERT_TRUE(RegisterDuckingVoice(MakeVoiceId(1, 2)));
    // 25 steps reach 2500000 ms. Times 1024 that is 2560000000, past the signed 32-bit limit;
    // divided by 3000000 it gives the factor 853. Then -150 x 853 >> 10 is -125, as the shift
    // rounds down, and 200 - 125 is 75.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(UpdateVoiceBgmDucking(100000));
    EXPECT_EQ(VoiceDuckProgress(), 2500000);
    EXPECT_EQ(BgmLevel(), 75) << "200 + ((50 - 200) x 853 >> 10)";
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(UpdateVoiceBgmDucking(100000));
    EXPECT_EQ(VoiceDuckProgress(), 3000000);
    EXPECT_EQ(BgmLevel(), 50);
    EXPECT_EQ(GetVoiceDuckState(), 3);

    // The update notices the new time without a refresh, even with no time elapsed. Full progress
    // stays full at 4294967295, a value that does not fit a signed 32-bit number.
    g_SystemInf.m_nBgmFadeTime = 0xFFFFFFFFu;
    ASSERT_TRUE(UpdateVoiceBgmDucking(0));
    EXPECT_EQ(VoiceDuckProgress(), 0xFFFFFFFFll) << "rescaled, not wrapped";
    EXPECT_EQ(BgmLevel(), 50);
}

// The group counts hundred thousands and the number keeps its last five digits: 123456 in group 3
// becomes 3 x 100000 + 23456. The leading 1 is lost, so numbers 123456 and 23456 share an id
// within a group.
TEST_F(VoiceDuckingTest, VoiceIds) {
    EXPECT_EQ(MakeVoiceId(123456, 3), 323456u);
    EXPECT_EQ(VoiceIdGroup(323456), 3u);
    EXPECT_EQ(VoiceIdNumber(323456), 23456u);
}

}  // namespace

}  // namespace talvenia::engine
