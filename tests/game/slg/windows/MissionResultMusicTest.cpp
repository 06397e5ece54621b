// The mission result screen's music on a live sound manager with the null
// device: what it stops when it opens and what it brings back at the end.
#include <gtest/gtest.h>

#include "../../../engine/sound/SndTestSupport.h"
#include "game/slg/windows/MissionResult.h"

namespace talvenia::game::slg {

namespace {

using engine::GetSoundState;
using engine::kSoundBgm;

class MissionResultMusicTest : public engine::soundtest::LiveSoundTest {
protected:
    void SetUp() override {
        LiveSoundTest::SetUp();
        WriteHdPack("BM0000.bin", engine::soundtest::Tones(6));
        ASSERT_EQ(engine::BgmControl(1, 5, true, 0, 256), S_OK);
        ASSERT_EQ(GetSoundState(5, kSoundBgm), 2);
    }
    // Frames until every fade has run out.
    void Settle() {
        for (int i = 0; i < 80; ++i)
            Frame();
    }
    static bool Playing(std::int32_t n) { return GetSoundState(n, kSoundBgm) == 2; }
};

TEST_F(MissionResultMusicTest, TheMusicStopsForTheBoardAndComesBackUnlessRestoreIsOff) {
    struct Case {
        std::int32_t restore;
        bool playsAfter;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        if (!Playing(5)) {
            ASSERT_EQ(engine::BgmControl(1, 5, true, 0, 256), S_OK);
        }
        CWork_MissionResult w;
        w.restoreBgm = c.restore;
        ASSERT_EQ(w.StopBGM(), S_OK);
        EXPECT_EQ(w.bgmStopped, 1);
        EXPECT_TRUE(w.bgmWasPlaying[5]);
        EXPECT_FALSE(w.bgmWasPlaying[4]);
        Settle();
        EXPECT_FALSE(Playing(5)) << "faded out for the board";
        ASSERT_EQ(w.RestertBGM(true), S_OK);
        Settle();
        EXPECT_EQ(Playing(5), c.playsAfter) << c.restore;
        EXPECT_FALSE(Playing(4)) << "only what played before";
    }
}

TEST_F(MissionResultMusicTest, WithoutAnEarlierStopNothingIsRestarted) {
    ASSERT_TRUE(Succeeded(engine::BgmControl(0, 5, false, 0, 256)));
    Settle();
    CWork_MissionResult w;  // fast forward held at the start: no StopBGM
    w.bgmWasPlaying[5] = true;
    ASSERT_EQ(w.RestertBGM(true), S_OK);
    Settle();
    EXPECT_FALSE(Playing(5));
}

}  // namespace

}  // namespace talvenia::game::slg
