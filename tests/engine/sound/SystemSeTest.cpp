// The six system sounds: loading, one request a frame, the system channel
// and volume, and overlapping plays.
#include "engine/sound/SystemSe.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "SoundDataSupport.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;

// Compares what the null device mixes with the samples the sound files were made from. At full
// volume the two must agree sample for sample, so an extra, late or missing sound shows up at
// once.
class SystemSeTest : public SoundDataTest {
protected:
    // Fewer entries than kStaticSeCount leave the last sounds missing. Loading still answers true
    // then, so the ASSERT holds in that case too.
    void Start(std::size_t entries = engine::kStaticSeCount) {
        WriteStaticSe(entries);
        ASSERT_TRUE(engine::InitSoundSystem(nullptr));
        ASSERT_TRUE(engine::SoundOutputAvailable);
        ASSERT_TRUE(engine::LoadStaticSeSet());
    }
    // What sound i sounds like for frames frames from its start.
    std::vector<std::int16_t> Heard(std::size_t i, std::size_t frames) const {
        // Two samples a frame, left and right in turn. The vector starts as zeros, so a sound
        // shorter than frames is followed by silence.
        std::vector<std::int16_t> s(frames * 2, 0);
        // Joins two bytes into one sample, low byte first: 0x34, 0x12 becomes 0x1234.
        for (std::size_t k = 0; k < s.size() && 2 * k + 1 < se_[i].size(); ++k)
            s[k] = static_cast<std::int16_t>(se_[i][2 * k] | se_[i][2 * k + 1] << 8);
        return s;
    }
};

TEST_F(SystemSeTest, OneRequestAFramePlaysAtTheFramesEnd) {
    Start();
    EXPECT_TRUE(engine::RequestSystemSe(1));
    EXPECT_TRUE(engine::RequestSystemSe(2)) << "accepted, and ignored";
    EXPECT_TRUE(Silent(Mix(10))) << "nothing plays before the frame's end";
    EXPECT_TRUE(engine::PlayQueuedSystemSe());
    // 13230 frames are 300 ms at 44100 a second, the length mixed.
    EXPECT_EQ(Mix(300), Heard(1, 13230)) << "only the first request of the frame";
    EXPECT_TRUE(engine::PlayQueuedSystemSe());
    EXPECT_TRUE(Silent(Mix(300))) << "the queue was cleared";

    EXPECT_TRUE(engine::RequestSystemSe(2));
    EXPECT_TRUE(engine::PlayQueuedSystemSe());
    EXPECT_EQ(Mix(300), Heard(2, 13230)) << "the next frame's request plays";

    // The valid sounds are 0 to 5, so 6 is the first one past the end.
    for (int bad : {6, -1, 100}) {
        EXPECT_FALSE(engine::RequestSystemSe(bad)) << bad;
        EXPECT_TRUE(engine::PlayQueuedSystemSe());
        EXPECT_TRUE(Silent(Mix(50))) << bad << " queued nothing";
    }
    EXPECT_FALSE(engine::PlayStaticSe(6));
}

TEST_F(SystemSeTest, TheSystemChannelAndVolumeAreReadAtEveryPlay) {
    Start();
    g_SystemInf.SetPlaySystem(false);
    // The request is accepted although the channel is off; the switch is read when the queue is
    // played.
    EXPECT_TRUE(engine::RequestSystemSe(0));
    EXPECT_TRUE(engine::PlayQueuedSystemSe());
    EXPECT_TRUE(Silent(Mix(300))) << "switched off: dropped";
    g_SystemInf.SetPlaySystem(true);
    g_SystemInf.SetVolume(kVolumeSystemSe, 0);
    EXPECT_TRUE(engine::PlayStaticSe(0));
    EXPECT_TRUE(Silent(Mix(300))) << "at volume 0";
    // 255 means no attenuation, so the mix has to equal the file's own samples.
    g_SystemInf.SetVolume(kVolumeSystemSe, 255);
    EXPECT_TRUE(engine::PlayStaticSe(0));
    EXPECT_EQ(Mix(300), Heard(0, 13230));
}

TEST_F(SystemSeTest, AFourthQuickPlayRestartsTheOldestVoice) {
    Start();
    // Plays at 0, 10, 20 and 30 ms: three voices, the first restarted.
    const std::size_t starts[] = {0, 441, 882, 1323};
    std::vector<std::int16_t> mix;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(engine::PlayStaticSe(3));
        // 10 ms between the plays and 300 ms after the last make 330 ms, or 14553 frames. The
        // 20000 frames taken from Heard below cover that for each voice.
        const auto part = Mix(i < 3 ? 10 : 300);
        mix.insert(mix.end(), part.begin(), part.end());
    }
    const auto sound = Heard(3, 20000);
    const std::size_t frames = mix.size() / 2;
    for (std::size_t n = 0; n < frames; ++n)
        for (int side = 0; side < 2; ++side) {
            // Three 16-bit samples can add up to about 98000 either way, so the sum needs a wider
            // type and is then clamped as the mixer does it.
            long sum = 0;
            // The first voice until the restart, then from its start again.
            const std::size_t a = n < starts[3] ? n : n - starts[3];
            sum += sound[2 * a + side];
            for (int v = 1; v < 3; ++v)
                if (n >= starts[v])
                    sum += sound[2 * (n - starts[v]) + side];
            ASSERT_EQ(mix[2 * n + side], std::clamp(sum, -32768L, 32767L)) << "frame " << n;
        }
}

TEST_F(SystemSeTest, ASoundThatCannotLoadIsLoggedAndStaysSilent) {
    Start(4);  // entries 4 and 5 are missing
    EXPECT_TRUE(capture_.Contains("load failed : static se 4"));
    EXPECT_TRUE(capture_.Contains("load failed : static se 5"));
    EXPECT_FALSE(capture_.Contains("load failed : static se 3"));
    // Playing a sound that did not load is no error: it answers true and stays silent, and the
    // sounds that did load are not affected.
    EXPECT_TRUE(engine::PlayStaticSe(5));
    EXPECT_TRUE(Silent(Mix(100)));
    EXPECT_TRUE(engine::PlayStaticSe(3));
    EXPECT_EQ(Mix(300), Heard(3, 13230));

    // Released while sounding: stopped and gone.
    EXPECT_TRUE(engine::PlayStaticSe(2));
    // Releasing the set must stop the voice started just above, not only prevent later plays.
    engine::ReleaseStaticSeSet();
    EXPECT_TRUE(Silent(Mix(100)));
    EXPECT_TRUE(engine::PlayStaticSe(2)) << "no set: nothing to play";
    EXPECT_TRUE(Silent(Mix(100)));
}

}  // namespace

}  // namespace talvenia::engine
