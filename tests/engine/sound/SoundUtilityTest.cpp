// The volume scale, the sound failure box, playing a pack entry on a
// caller's voice and the volume sliders.
#include "engine/sound/SoundUtility.h"

#include <gtest/gtest.h>

#include "SoundDataSupport.h"
#include "lib/sound/PlayThread.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;

// The expected values follow 4000 x log10(volume / 255). Volume 153 gives -887.4 and becomes -887;
// 254 gives -6.8 and becomes -6, where rounding down would give -7. Volumes of 0 and below are
// held at -10000, those above 255 at 0.
TEST(VolumeToAttenuation, LogScaleTruncatedTowardZero) {
    struct Case {
        std::int32_t volume, attenuation;
    };
    for (const Case c : {Case{-5, -10000}, Case{0, -10000}, Case{1, -9626}, Case{153, -887},
                         Case{254, -6}, Case{255, 0}, Case{300, 0}})
        EXPECT_EQ(engine::VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST(SetupVolumeTrackbar, TheSettingsScale) {
    engine::STrackbar bar;
    engine::SetupVolumeTrackbar(&bar);
    EXPECT_EQ(bar.rangeMin, 0);
    EXPECT_EQ(bar.rangeMax, 255);
    // A page is a fifth of the range, so five page steps cross the slider.
    EXPECT_EQ(bar.pageSize, 51);
    EXPECT_EQ(bar.ticFrequency, 43);
    // A null bar is accepted; the check is that the call returns.
    engine::SetupVolumeTrackbar(nullptr);
}

TEST(ShowSoundMuteMessage, TheVerbAndTheMute) {
    fixtures::ReportCapture capture;
    const char* bgm = text::Cp932("ＢＧＭ");
    // The first argument picks the verb, 1 for open and 2 for play, and the last one adds the line
    // about muting. Any other verb code puts the word "unknown" in its place, as the third box
    // shows, and a negative number is printed as it is.
    engine::ShowSoundMuteMessage(1, "BM0000.bin", 3, bgm, true);
    engine::ShowSoundMuteMessage(2, "wsv.bin", 12, bgm, false);
    engine::ShowSoundMuteMessage(9, "x", -1, bgm, false);
    const auto boxes = capture.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text,
              text::Utf8ToCp932(
                  "\"BM0000.bin\" (3) を開く事ができません。\n「ＢＧＭ」をミュートにします。"));
    EXPECT_EQ(boxes[1].text, text::Utf8ToCp932("\"wsv.bin\" (12) を再生することができません。"));
    EXPECT_EQ(boxes[2].text, text::Utf8ToCp932("\"x\" (-1) をunknownできません。"));
    for (const auto& b : boxes)
        EXPECT_EQ(b.flags & 0xFFFF, 0x40u);
}

// Follows the result codes: 0 when the entry plays or sound is off, 1 when the voice or the entry
// is missing, 2 when the play thread cannot start.
TEST_F(SoundDataTest, PlayPackEntryOnceOnACallersVoice) {
    // 4410 frames are a tenth of a second, so a voice still playing after the 500 ms mix below
    // must have looped.
    const fixtures::Pcm pcm = fixtures::SinePcm(2, 44100, 4410);
    fixtures::WriteFileBytes(dir_.File("wsv.bin"),
                             fixtures::BuildSoundPack({{fixtures::EncodeOggVorbis(pcm)}}));
    const std::string pack = dir_.File("wsv.bin");
    lib::COV voice;
    EXPECT_EQ(engine::PlayPackEntryOnce(&voice, pack.c_str(), 0, 255, false), 0)
        << "sound is off: nothing happens";
    EXPECT_EQ(voice.Buffer(), nullptr);

    ASSERT_TRUE(engine::InitSoundSystem(nullptr));
    EXPECT_EQ(engine::PlayPackEntryOnce(&voice, pack.c_str(), 1, 255, false), 1) << "no entry 1";
    EXPECT_EQ(engine::PlayPackEntryOnce(&voice, pack.c_str(), 0, 153, false), 0);
    EXPECT_TRUE(voice.IsPlaying());
    std::int32_t volume = 0;
    ASSERT_EQ(voice.Buffer()->GetVolume(&volume), audio::kOk);
    // Volume 153 reaches the buffer through the scale tested at the top.
    EXPECT_EQ(volume, -887);
    // Again while it plays: stopped, awaited, played anew, looping now.
    EXPECT_EQ(engine::PlayPackEntryOnce(&voice, pack.c_str(), 0, 255, true), 0);
    Mix(500);
    EXPECT_TRUE(voice.IsPlaying()) << "looping";
    // Makes the thread start fail after the buffer exists, so the voice has something to release.
    // It is switched off again right after the call, as it would fail later plays too.
    lib::SetPlayThreadStartFailure(true);
    EXPECT_EQ(engine::PlayPackEntryOnce(&voice, pack.c_str(), 0, 255, false), 2);
    lib::SetPlayThreadStartFailure(false);
    EXPECT_EQ(voice.Buffer(), nullptr) << "released";
    EXPECT_EQ(engine::PlayPackEntryOnce(nullptr, pack.c_str(), 0, 255, false), 1);
}

}  // namespace

}  // namespace talvenia::engine
