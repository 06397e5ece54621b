// The map's music on the live sound system: a piece already playing plays
// on, and music 0 fades the channel out over half a second; the number is
// kept for the map's save either way.
#include <gtest/gtest.h>

#include "engine/sound/SndTestSupport.h"
#include "game/slg/main/SlgServices.h"
#include "game/world/model/SlgCtrl.h"

namespace talvenia::game::slg {

namespace {

class SlgMusicTest : public engine::soundtest::LiveSoundTest {
protected:
    void TearDown() override {
        SLGCtrl().mapBgm = 7;
        LiveSoundTest::TearDown();
    }
};

TEST_F(SlgMusicTest, PlayingMusicPlaysOnAndZeroFadesTheChannelOut) {
    WriteHdPack("BM0000.bin", engine::soundtest::Tones(5));
    ASSERT_EQ(SLGChangeBGM(3), S_OK);
    EXPECT_EQ(SLGCtrl().mapBgm, 3);
    AdvSound::CSndObject* o = Bgm(3);
    ASSERT_NE(o, nullptr);
    const void* buffer = o->Voice().Buffer().get();
    Run(o, 300);
    ASSERT_EQ(SLGChangeBGM(3), S_OK);
    EXPECT_EQ(Bgm(3), o);
    EXPECT_EQ(o->Voice().Buffer().get(), buffer) << "not opened again";
    EXPECT_EQ(o->GetVolume(), 256);

    ASSERT_EQ(SLGChangeBGM(0), S_OK);
    EXPECT_EQ(SLGCtrl().mapBgm, 0);
    Run(o, 250);
    EXPECT_TRUE(o->IsPlayRequested()) << "half way through the fade";
    EXPECT_GT(o->GetVolume(), 0);
    EXPECT_LT(o->GetVolume(), 256);
    Run(o, 250);
    EXPECT_EQ(o->GetVolume(), 0);
    EXPECT_FALSE(o->IsPlayRequested());
}

}  // namespace

}  // namespace talvenia::game::slg
