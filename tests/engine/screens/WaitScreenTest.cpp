#include "engine/screens/WaitScreen.h"

#include <gtest/gtest.h>

#include <vector>

#include "ScreenFixture.h"
#include "lib/random/Random15.h"

namespace talvenia::engine {

namespace {

using State = CTaskWork_WaitScreen::State;

class WaitScreenTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Write4agMember("gd", "WaitScreen.4ag", 1024, 1024);
    }
    CTaskWork_WaitScreen* Work() {
        CTaskWork_WaitScreen* w = nullptr;
        EXPECT_EQ(GetTaskWork(g_pWaitScreenTask, &w), S_OK);
        return w;
    }
    // Runs frames of ms until the state changes to want or limit frames pass;
    // the number of frames taken.
    int FramesUntil(State want, std::uint32_t ms, int limit = 100) {
        for (int n = 1; n <= limit; ++n) {
            Frame(ms);
            if (Work()->GetState() == want)
                return n;
        }
        return -1;
    }
};

TEST_F(WaitScreenTest, CloseRightAfterShowStillRunsTheWholeTable) {
    ASSERT_EQ(InitWaitScreen(), S_OK);
    EXPECT_FALSE(IsLoadingTaskBusy()) << "created hidden";
    Frame(100);  // the clock's first frame has no delta
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    ASSERT_EQ(CloseWaitScreen(false), S_OK);
    EXPECT_TRUE(IsLoadingTaskBusy());

    // At 100 ms frames: one frame to start, five of fade-in, ten shown (the
    // close was asked for at once), one to start the fade-out, then out: the
    // float steps of 0.2 leave a remainder above 0 after five, so six.
    struct Step {
        State state;
        int frames;
    } steps[] = {
        {State::kFadeIn, 1},  {State::kShown, 5}, {State::kStartFadeOut, 10},
        {State::kFadeOut, 1}, {State::kIdle, 6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        EXPECT_EQ(FramesUntil(s.state, 100), s.frames);
        EXPECT_EQ(IsLoadingTaskBusy(), s.state != State::kIdle);
    }
    EXPECT_EQ(Work()->GetFade(), 0.0f);
    EXPECT_EQ(Work()->GetShownTime(), 1000u);
    EXPECT_TRUE(IsTaskAlive(g_pWaitScreenTask)) << "hidden, never ended";
    EXPECT_FALSE(Work()->HasPicture()) << "its textures go with the fade-out";
}

TEST_F(WaitScreenTest, LateCloseFadesOutFromTheThirdUpdate) {
    ASSERT_EQ(InitWaitScreen(), S_OK);
    Frame(16);
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    ASSERT_GT(FramesUntil(State::kShown, 16), 0);
    for (int i = 0; i < 100; ++i)
        Frame(16);
    EXPECT_EQ(Work()->GetState(), State::kShown);
    EXPECT_EQ(Work()->GetShownTime(), 1000u) << "held at 1000";
    EXPECT_EQ(Work()->GetFade(), 1.0f);

    ASSERT_EQ(CloseWaitScreen(false), S_OK);
    const std::vector<std::pair<State, float>> expected = {
        {State::kStartFadeOut, 1.0f},
        {State::kFadeOut, 1.0f},
        {State::kFadeOut, 1.0f - 50.0f / 500.0f},
    };
    for (const auto& [state, fade] : expected) {
        Frame(50);
        EXPECT_EQ(Work()->GetState(), state);
        EXPECT_FLOAT_EQ(Work()->GetFade(), fade);
    }
}

TEST_F(WaitScreenTest, ImmediateCloseHidesAndShowRestarts) {
    ASSERT_EQ(InitWaitScreen(), S_OK);
    Frame(100);
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    Frame(100);
    Frame(100);
    ASSERT_EQ(CloseWaitScreen(true), S_OK);
    EXPECT_FALSE(IsLoadingTaskBusy());
    EXPECT_EQ(Work()->GetState(), State::kIdle);
    EXPECT_FALSE(Work()->IsActive());
    EXPECT_FALSE(Work()->HasPicture());

    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    EXPECT_EQ(Work()->GetState(), State::kStartFadeIn);
    EXPECT_FALSE(Work()->IsCloseRequested());
    EXPECT_TRUE(IsLoadingTaskBusy());
    EXPECT_TRUE(Work()->HasPicture()) << "loaded again";

    // A picture gone by the next show fails that show, which leaves the
    // screen hidden.
    ASSERT_EQ(CloseWaitScreen(true), S_OK);
    std::filesystem::remove(dir_.path() / "gd" / "WaitScreen.4ag");
    EXPECT_EQ(ShowWaitScreen(0), HR_FILE_NOT_FOUND);
    EXPECT_FALSE(IsLoadingTaskBusy());
    EXPECT_FALSE(Work()->HasPicture());
}

TEST_F(WaitScreenTest, Refusals) {
    EXPECT_EQ(ShowWaitScreen(0), HR_NOT_READY);
    EXPECT_EQ(CloseWaitScreen(false), HR_NOT_READY);
    CTaskInfo* slot = nullptr;
    EXPECT_EQ(CreateWaitScreenTask(nullptr, &slot, 1, 10, 0), E_INVALIDARG);
    ASSERT_EQ(InitWaitScreen(), S_OK);
    EXPECT_EQ(ShowWaitScreen(1), E_INVALIDARG);
}

TEST_F(WaitScreenTest, MissingPictureFailsTheCreation) {
    std::filesystem::remove(dir_.path() / "gd" / "WaitScreen.4ag");
    EXPECT_EQ(InitWaitScreen(), HR_FILE_NOT_FOUND);
    EXPECT_EQ(g_pWaitScreenTask, nullptr);
}

// A picture decoded ahead serves the creation alone; a failed one is the
// creation's result even when the data has come back since.
TEST_F(WaitScreenTest, APictureDecodedAheadServesOnlyTheCreation) {
    const std::filesystem::path member = dir_.path() / "gd" / "WaitScreen.4ag";
    SDecodedWaitScreenPicture picture;
    DecodeWaitScreenPicture(&picture);
    ASSERT_EQ(picture.hr, S_OK);
    EXPECT_EQ(picture.size.width, 1024u);
    EXPECT_EQ(picture.pixels.size(), std::size_t{1024} * 1024 * 4);
    std::filesystem::remove(member);
    HandDecodedWaitScreenPicture(std::move(picture));
    ASSERT_EQ(InitWaitScreen(), S_OK);
    EXPECT_TRUE(Work()->HasPicture());
    ASSERT_EQ(CloseWaitScreen(true), S_OK);
    EXPECT_EQ(ShowWaitScreen(0), HR_FILE_NOT_FOUND) << "a show decodes again";
}

TEST_F(WaitScreenTest, APictureThatFailedAheadFailsTheCreation) {
    const std::filesystem::path member = dir_.path() / "gd" / "WaitScreen.4ag";
    std::filesystem::remove(member);
    SDecodedWaitScreenPicture picture;
    DecodeWaitScreenPicture(&picture);
    EXPECT_EQ(picture.hr, HR_FILE_NOT_FOUND);
    Write4agMember("gd", "WaitScreen.4ag", 1024, 1024);
    HandDecodedWaitScreenPicture(std::move(picture));
    EXPECT_EQ(InitWaitScreen(), HR_FILE_NOT_FOUND);
    EXPECT_EQ(g_pWaitScreenTask, nullptr);
    // Taken once: the next creation decodes the data.
    EXPECT_EQ(InitWaitScreen(), S_OK);
}

// The picture reaches its texture with the first frame that shows any of
// it: the frames before draw it at no opacity.
TEST_F(WaitScreenTest, TheFirstFrameOfTheFadeInShowsThePicture) {
    ASSERT_EQ(InitWaitScreen(), S_OK);
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    const auto lit = [](const fixtures::Picture& p) {
        std::size_t n = 0;
        for (const std::uint32_t v : p.pixels)
            n += (v & 0xFFFFFF) != 0;
        return n;
    };
    int dark = 0;
    for (; dark < 5 && Frame(100) && Work()->GetFade() == 0.0f; ++dark)
        EXPECT_EQ(lit(Capture()), 0u) << "black while the fade is at nothing";
    EXPECT_GE(dark, 1);
    ASSERT_GT(Work()->GetFade(), 0.0f);
    EXPECT_GT(lit(Capture()), 100000u) << "the picture, faint";
}

TEST_F(WaitScreenTest, DrawListAtFullStrengthAndHalfway) {
    ASSERT_EQ(InitWaitScreen(), S_OK);
    Frame(100);
    TheRandom().Seed(1);
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    FramesUntil(State::kShown, 100);
    for (int i = 0; i < 5; ++i)
        Frame(100);
    const fixtures::Picture shown = Capture();
    EXPECT_TRUE(fixtures::MatchesGolden("wait-screen-shown", shown));

    ASSERT_EQ(CloseWaitScreen(false), S_OK);
    FramesUntil(State::kFadeOut, 100);
    // Each frame moves by the time of the frame before it.
    Frame(50);
    Frame(100);
    Frame(100);
    EXPECT_NEAR(Work()->GetFade(), 0.5f, 1e-5);
    EXPECT_TRUE(fixtures::MatchesGolden("wait-screen-half", Capture()));

    // Shown again after its textures went, it draws what the first show drew.
    ASSERT_GT(FramesUntil(State::kIdle, 100), 0);
    ASSERT_FALSE(Work()->HasPicture());
    TheRandom().Seed(1);
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    FramesUntil(State::kShown, 100);
    for (int i = 0; i < 5; ++i)
        Frame(100);
    EXPECT_TRUE(Capture().pixels == shown.pixels);
}

}  // namespace

}  // namespace talvenia::engine
