// Numbered sounds: packs and entries, the control operations, the state
// queries, the channels' settings and the group stops.
#include "engine/sound/SoundControl.h"

#include <string>

#include <gtest/gtest.h>

#include "SndTestSupport.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;

// Sounds are addressed by channel and number, and the control calls turn these into an object, a
// pack and an entry. Control 1 plays, 2 changes the volume and 0 stops; GetSoundState then tells 2
// for playing from 3 for fading. Fades advance only with the object's Update, so the tests choose
// how much time passes. Packs have to be written before a play call, because a failed opening
// mutes the whole channel.
class SoundControlTest : public LiveSoundTest {
protected:
    // A borrowed pointer, used to tell whether a sound kept its buffer or was opened again.
    audio::Buffer* BufferOf(CSndObject* o) { return o->Voice().Buffer().get(); }
    // Searches for a part of the text, since the real message also contains a file path. The UTF-8
    // argument is converted first because the boxes hold CP932.
    bool Boxed(const char* utf8) const {
        for (const auto& b : capture_.Boxes())
            if (b.text.find(text::Utf8ToCp932(utf8)) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(SoundControlTest, NumbersPickPackAndEntryInTheirFolders) {
    WriteHdPack("BM0000.bin", Tones(1, 0.1));
    WriteHdPack("BM0001.bin", Tones(1, 0.1));
    WriteCdPack("BV0001", std::vector<fixtures::SoundPackEntry>(44, Tone(500, 0.05)));
    WriteHdPack("bv9999", Tones(3, 0.1));
    struct Case {
        AdvSound::SoundBankOpener open;
        std::uint32_t index;
        std::string description;
    };
    // The pack is index / 256 and the entry is the remainder, however few entries a pack has.
    // Index 256 is entry 0 of pack 1, and 299 is 256 + 43.
    const Case cases[] = {
        {&OpenBgmPack, 0, folder_ + "BM0000.bin(0)"},
        {&OpenBgmPack, 256, folder_ + "BM0001.bin(0)"},
        {&OpenVoicePack, 299, cdFolder_ + "BV0001(1)"},  // entry 43, the pack's last
        {&OpenCgVoicePack, 2, folder_ + "bv9999(2)"},
    };
    for (const Case& c : cases) {
        lib::COV voice;
        char description[CSndObject::kDescriptionSize] = {};
        EXPECT_EQ(c.open(c.index, &voice, description), S_OK) << c.description;
        EXPECT_EQ(description, c.description);
        voice.Release();
    }
    lib::COV voice;
    // 300 - 256 = 44 is one past the last entry, so the pack opens but the entry does not exist.
    EXPECT_EQ(OpenVoicePack(300, &voice, nullptr), E_FAIL) << "BV0001 has 44 entries";
    EXPECT_EQ(OpenBgmPack(0, nullptr, nullptr), E_INVALIDARG);

    // Numbers count from 1 and indices from 0, so number 17 asks for entry 16. The looping object
    // stays in place after the failure, which lets its name be checked.
    EXPECT_EQ(BgmControl(1, 17, true, 0, 256), S_FALSE) << "BM0000.bin has one entry";
    ASSERT_NE(Bgm(17), nullptr);
    EXPECT_EQ(Bgm(17)->GetName(), "BGM-16");
}

TEST_F(SoundControlTest, PlayKeepsAMatchingSoundAndRestartsAChangedOne) {
    WriteHdPack("BM0000.bin", Tones(5));
    ASSERT_EQ(BgmControl(1, 5, true, 0, 256), S_OK);
    CSndObject* o = Bgm(5);
    ASSERT_NE(o, nullptr);
    audio::Buffer* first = BufferOf(o);
    ASSERT_NE(first, nullptr);
    // Lets the sound get under way, so that a needless restart would be a real interruption.
    AdvanceSoundClock(300);
    ASSERT_EQ(BgmControl(1, 5, true, 0, 256), S_OK);
    EXPECT_EQ(BufferOf(o), first) << "same settings: plays on";

    // A different loop setting cannot be taken over by the running voice, so the sound is opened
    // again with the new one.
    ASSERT_EQ(BgmControl(1, 5, false, 0, 256), S_OK);
    EXPECT_FALSE(o->IsLoop());
    EXPECT_TRUE(o->IsVoiceRunning());
    EXPECT_FALSE(o->Voice().Loop()) << "opened again without loop";

    ASSERT_EQ(BgmControl(2, 5, false, 2000, 64), S_OK);
    EXPECT_EQ(GetSoundState(5, kSoundBgm), 3);
    // 199 steps of 10 ms leave the 2000 ms change one step short. The next step completes it and
    // the state drops from 3 to 2.
    Run(o, 1990);
    EXPECT_EQ(GetSoundState(5, kSoundBgm), 3);
    Run(o, 10);
    EXPECT_EQ(GetSoundState(5, kSoundBgm), 2);
    EXPECT_EQ(o->GetVolume(), 64);
    EXPECT_TRUE(IsBgmPlaying(5));
    EXPECT_TRUE(IsAnyBgmPlaying());
}

TEST_F(SoundControlTest, StatesAndRefusals) {
    // Number 0 asks about the channel as a whole, where 1 means that nothing is there. A negative
    // or absent number gives 0 instead.
    EXPECT_EQ(GetSoundState(0, kSoundBgm), 1) << "no BGM at all";
    EXPECT_EQ(GetSoundState(-1, kSoundBgm), 0);
    EXPECT_EQ(GetSoundState(3, kSoundBgm), 0);
    EXPECT_FALSE(IsAnyBgmPlaying());
    EXPECT_EQ(SoundControl(3, 1, 0, false, 0, 256, kSoundBgm), E_INVALIDARG);
    EXPECT_EQ(BgmControl(1, 0, false, 0, 256), E_INVALIDARG);
    EXPECT_EQ(BgmControl(2, -2, false, 0, 256), E_INVALIDARG);
    EXPECT_EQ(BgmControl(2, 4, false, 0, 256), S_FALSE) << "no such object";
    EXPECT_EQ(BgmControl(0, 4, false, 100, 0), S_FALSE);
    // Stopping number 0 addresses the whole channel and succeeds even when it is empty, while
    // stopping one absent number gives S_FALSE. Play and volume change refuse 0.
    EXPECT_EQ(BgmControl(0, 0, false, 100, 0), S_OK);
    EXPECT_TRUE(StopAllBgmExcept(17, 1000));
}

TEST_F(SoundControlTest, AMissingEffectPackIsReportedAsNotOpened) {
    EXPECT_EQ(SeControl(1, 1, false, 0, 256), S_FALSE);
    EXPECT_TRUE(Boxed("を開けませんでした。"));
    // A sound that was not opened must not also be reported as failing to start, or the player
    // would get two explanations for one fault.
    EXPECT_FALSE(Boxed("の再生を開始できませんでした。"));
    EXPECT_TRUE(Boxed("SE をミュートにします。"));
    EXPECT_FALSE(g_SystemInf.IsPlaySe());
}

TEST_F(SoundControlTest, ChannelsFollowTheSettings) {
    g_SystemInf.SetVolume(kVolumeVoice, 200);
    (void)g_SystemInf.SetCharaVoiceVolume(3, 128);
    // The channel's 200 is scaled by the character's 128, about half, which gives 100.
    EXPECT_EQ(VoiceTypeState(0, 3), 100);
    g_SystemInf.SetCharaVoice(3, false);
    EXPECT_EQ(VoiceTypeState(0, 3), 0);
    // Character 3 is switched off at this point, yet the value is the full 200: this channel
    // ignores the per-character settings.
    EXPECT_EQ(CgVoiceTypeState(0, 3), 200);
    g_SystemInf.SetVolume(kVolumeSe, 90);
    EXPECT_EQ(SeTypeState(0, 0), 90);
    // Query 2 is not a plain question. With argument 1 it switches the channel's setting off,
    // which the next two checks see; with argument 0, as for BGM below, the setting stays on.
    EXPECT_EQ(CgVoiceTypeState(2, 1), 0);
    EXPECT_FALSE(g_SystemInf.IsPlayVoice()) << "CgVoice shares the voice switch";
    EXPECT_EQ(VoiceTypeState(1, 0), 1);
    EXPECT_EQ(BgmTypeState(2, 0), 0);
    EXPECT_TRUE(g_SystemInf.IsPlayBgm());
    EXPECT_EQ(BgmTypeState(9, 0), 0);
}

TEST_F(SoundControlTest, StopVoicesExceptSparesOneVoiceAndTheOtherChannels) {
    WriteHdPack("BM0000.bin", Tones(1));
    // Number 8 needs entry 7, hence eight entries.
    WriteCdPack("BV0000", Tones(8));
    ASSERT_EQ(BgmControl(1, 1, true, 0, 256), S_OK);
    ASSERT_EQ(VoiceControl(1, 7, 0, false, 0), S_OK);
    ASSERT_EQ(VoiceControl(1, 8, 0, false, 0), S_OK);
    EXPECT_TRUE(StopVoicesExcept(7, 0));
    EXPECT_TRUE(IsVoicePlaying(7));
    EXPECT_FALSE(IsVoicePlaying(8));
    EXPECT_TRUE(IsBgmPlaying(1));
    // Number 0 fades out the whole voice channel. No frame has run since, so voice 7 is still in
    // its fade and reports 3.
    ASSERT_EQ(VoiceControl(0, 0, 0, false, 300), S_OK);
    EXPECT_EQ(GetSoundState(7, kSoundVoice), 3) << "fades out over 300 ms";
}

TEST_F(SoundControlTest, StopAllSoundsStopsEveryChannelAndKeepsTheScene) {
    WriteHdPack("BM0000.bin", Tones(1));
    WriteCdPack("BV0000", Tones(8));
    ASSERT_EQ(BgmControl(1, 1, true, 0, 256), S_OK);
    ASSERT_EQ(VoiceControl(1, 7, 0, true, 0), S_OK);
    const std::uint32_t objects = AdvSound::GetSoundManager().ObjectCount();
    StopAllSounds();
    EXPECT_FALSE(IsBgmPlaying(1));
    EXPECT_FALSE(IsVoicePlaying(7));
    EXPECT_FALSE(Bgm(1)->IsVoiceRunning()) << "the play thread has ended";
    // Stopping does not delete the objects. They would end in a task frame, and none is run here,
    // which is also why Bgm(1) can still be used above.
    EXPECT_EQ(AdvSound::GetSoundManager().ObjectCount(), objects);
    StopAllSounds();  // nothing left to stop
    EXPECT_TRUE(capture_.Boxes().empty());
}

}  // namespace

}  // namespace talvenia::engine
