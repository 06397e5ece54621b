// The movie's picture drawn over the back buffer into the letterbox of a
// 1280x720 window: nothing before the first picture, the frame due at 1.0 s
// scaled into the rectangle and nothing outside it.
#include <gtest/gtest.h>

#include "lib/base/HResult.h"
// The fixture names the codes unqualified.
#include "engine/draw2d/DeviceFixture.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/movie/DShowRender.h"
#include "engine/movie/MovieTestSupport.h"

namespace talvenia::engine {

namespace {

using namespace movietest;

constexpr std::uint32_t kBackground = 0xFF203040;

class MovieDrawTest : public fixtures::DeviceFixture {
protected:
    void SetUp() override {
        CreateDevice(1280, 720);
        ASSERT_EQ(device_->EndScene(), S_OK);
        double sx = 0, sy = 0;
        CVFS::FitToWindow(&fit_, &sx, &sy, 1280, 720);
        FillScreen([](int, int) { return kBackground; });
    }
    SScreenFit fit_;
    DShowRender player_;
};

TEST_F(MovieDrawTest, TheFrameAtOneSecondFillsTheLetterbox) {
    ASSERT_EQ(fit_.x, 160);
    ASSERT_EQ(fit_.width, 960);
    ASSERT_EQ(player_.Init(nullptr, {fit_.x, fit_.y, fit_.width, fit_.height}), S_OK);
    ASSERT_EQ(player_.Open(MovieFile(fixtures::MovieCodec::Ffv1).c_str(), false), S_OK);
    ASSERT_EQ(player_.Play(), S_OK);
    ASSERT_EQ(player_.Draw(device_.get()), S_OK);  // no picture yet: nothing drawn
    EXPECT_EQ(Screen(640, 360), kBackground);
    for (int step = 0; step < 25; ++step)
        player_.Update(40);
    ASSERT_EQ(player_.CurrentPictureUs(), 1000000);
    ASSERT_EQ(player_.Draw(device_.get()), S_OK);
    const fixtures::Picture shown = Capture();
    for (const int x : {0, fit_.x - 1, fit_.x + fit_.width, 1279})
        EXPECT_EQ(Screen(x, 360), kBackground) << x;
    // Frame 25 = bars 0, 3 and 4 lit; each bar is 32 movie pixels, 96 here.
    for (int bar = 0; bar < 10; ++bar) {
        const std::uint32_t p = Screen(fit_.x + bar * 96 + 48, 180);
        const bool lit = ((25 >> bar) & 1) != 0;
        const std::uint32_t want =
            fixtures::MovieFramePixels(25, 320, 240)[60 * 320 + bar * 32 + 16];
        EXPECT_EQ(p, want) << "bar " << bar << (lit ? " lit" : " dark");
    }
    EXPECT_TRUE(fixtures::MatchesGolden("movie-frame-at-1s-1280x720", shown, 2));
}

}  // namespace

}  // namespace talvenia::engine
