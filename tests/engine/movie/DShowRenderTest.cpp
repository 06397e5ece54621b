// The movie player on the null sound device: opening and its failures, the
// closed player, playing without sound, picture and sound in step with the
// device clock over a whole movie, and suspend and resume.
#include "engine/movie/DShowRender.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "engine/movie/MovieTestSupport.h"
#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/sound/SoundTestSupport.h"
#include "platform/os/Clock.h"

namespace talvenia::engine {

namespace {

using namespace movietest;

constexpr std::uint32_t kFrameSamples = 1764;  // 40 ms at 44.1 kHz
constexpr SMovieRect kFit{0, 0, 800, 600};

// Reads the frame number out of the picture itself, so the tests check what is on view and not a
// counter kept by the player. The number is painted as bars, one for each bit: frame 25 lights
// bars 0, 3 and 4.
int Shown(DShowRender& p) {
    return FrameShown(p.CurrentPicture(), static_cast<int>(p.Width()),
                      static_cast<int>(p.Height()));
}

class DShowRenderTest : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the player goes while the sound device and the
    // report capture still exist.
    fixtures::ReportCapture capture_;
    lib::soundtest::NullSound sound_;
    DShowRender player_;
};

TEST_F(DShowRenderTest, ADataNameOpensAndAMissingFileLeavesNothingOpen) {
    ASSERT_EQ(player_.Init(nullptr, kFit), S_OK);
    // A name of the data in another letter case, with a backslash.
    const std::filesystem::path file = MovieFile();
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "movie");
    std::filesystem::copy_file(file, dir.path() / "movie" / "mv0001.bin");
    // The copy has lower case names, so on a file system that tells case apart this opens only if
    // the player looks the name up regardless of case.
    ASSERT_EQ(player_.Open((dir.path().string() + "/MOVIE\\MV0001.BIN").c_str(), true), S_OK);
    EXPECT_TRUE(player_.IsOpen());
    // The earlier movie is still open here. The failed Open closes it as well, and the player then
    // counts as complete, so a loop waiting for the end does not hang.
    EXPECT_EQ(player_.Open((MovieFile() + ".gone").c_str(), true), HR_FILE_NOT_FOUND);
    EXPECT_FALSE(player_.IsOpen());
    EXPECT_FALSE(player_.HasSound());
    EXPECT_TRUE(player_.IsComplete());
}

TEST_F(DShowRenderTest, AClosedPlayerDoesNothing) {
    // Neither Init nor Open has run. Play and SetVolume answer S_FALSE, a success code that says
    // nothing was done, while Resume answers plain S_OK.
    EXPECT_EQ(player_.Play(), S_FALSE);
    EXPECT_EQ(player_.Resume(&kFit), S_OK);
    EXPECT_TRUE(player_.IsComplete());
    EXPECT_FALSE(player_.IsPlaying());
    player_.Suspend();
    EXPECT_FALSE(player_.IsOpen());
    EXPECT_EQ(player_.SetVolume(-100), S_FALSE);
}

TEST_F(DShowRenderTest, OpenStopsAndClosesThePreviousMovie) {
    ASSERT_EQ(player_.Open(MovieFile().c_str(), true), S_OK);
    ASSERT_EQ(player_.Play(), S_OK);
    sound_.Advance(kFrameSamples);
    EXPECT_TRUE(player_.IsPlaying());
    // This movie has no sound stream, so a click heard from here on could only come from the first
    // one.
    ASSERT_EQ(player_.Open(MovieFile(fixtures::MovieCodec::Ffv1, false).c_str(), true), S_OK);
    EXPECT_FALSE(player_.IsPlaying());
    EXPECT_FALSE(player_.HasSound());
    (void)sound_.TakeMix();
    // The mix was emptied just before, so clicks from before the second Open do not count; ten
    // frames of device time are ample for a buffer still running to be heard.
    sound_.Advance(10 * kFrameSamples);
    EXPECT_TRUE(Clicks(sound_.TakeMix()).empty());  // the first movie's sound is gone
}

TEST_F(DShowRenderTest, AMovieOpenedAfterOneWithSoundPlaysOnlyItsOwnSoundInStep) {
    // The second open takes the first movie's stream buffer (stopped, at its
    // start and silent) and its decoder, whether the first was closed by the
    // open itself, by CloseKeepingSound or by a failed open, and whether it
    // ran a second or never played.
    fixtures::TempDir dir;
    const std::string junk = dir.File("junk.bin");
    fixtures::WriteFileBytes(junk, fixtures::Bytes(4096, 0x5A));
    const struct {
        const char* what;
        // -1 means Play is not called at all, which differs from playing for no frames.
        int firstFrames;
        bool closeFirst, junkBetween;
    } cases[] = {{"reopened while playing", 30, false, false},
                 {"closed keeping sound", 30, true, false},
                 {"never played", -1, false, false},
                 {"a file that is no movie between", 30, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(player_.Open(MovieFile().c_str(), true), S_OK);
        if (c.firstFrames >= 0) {
            ASSERT_EQ(player_.Play(), S_OK);
            for (int step = 0; step < c.firstFrames; ++step) {
                sound_.Advance(kFrameSamples);
                player_.Update(0);
            }
        }
        if (c.closeFirst) {
            player_.CloseKeepingSound();
            EXPECT_FALSE(player_.IsOpen());
            EXPECT_FALSE(player_.HasSound());
        }
        if (c.junkBetween) {
            // The file exists and can be read, so the failure comes from its content:
            // HR_INVALID_DATA and not HR_FILE_NOT_FOUND.
            EXPECT_EQ(player_.Open(junk.c_str(), true), HR_INVALID_DATA);
            EXPECT_FALSE(player_.IsOpen());
        }
        (void)sound_.TakeMix();
        ASSERT_EQ(player_.Open(MovieFile().c_str(), true), S_OK);
        ASSERT_TRUE(player_.HasSound());
        ASSERT_EQ(player_.SetVolume(0), S_OK);
        ASSERT_EQ(player_.Play(), S_OK);
        for (int step = 0; step < 10; ++step) {
            sound_.Advance(kFrameSamples);
            player_.Update(0);
        }
        EXPECT_NEAR(Shown(player_), 10, 1);
        // The mix was emptied before Open and the clock stood still until Play, so sample 0 is the
        // movie's start. Ten frames hold ten clicks, the first belonging to frame 0. Sound left
        // over from the first movie would add clicks, and a stale buffer position would shift
        // them, hence the exact comparison.
        const std::vector<Click> clicks = Clicks(sound_.TakeMix());
        ASSERT_EQ(clicks.size(), 10u);
        for (std::size_t n = 0; n < clicks.size(); ++n)
            EXPECT_EQ(clicks[n].at, fixtures::MovieClickSample(static_cast<int>(n), 25))
                << "click " << n;
        player_.Close();
    }
}

TEST_F(DShowRenderTest, WithoutSoundThePicturePlaysOnTheFrameClock) {
    const struct {
        const char* what;
        // Two ways to be silent: the file has no sound though it was asked for, or it has sound
        // that was not asked for.
        bool fileSound, withSound;
    } cases[] = {{"no sound stream", false, true}, {"opened without sound", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the first case's message, which would otherwise satisfy the check in the second.
        capture_.Clear();
        ASSERT_EQ(
            player_.Open(MovieFile(fixtures::MovieCodec::Mpeg4, c.fileSound).c_str(), c.withSound),
            S_OK);
        EXPECT_TRUE(capture_.Contains("audio interface not found."));
        EXPECT_EQ(player_.SetVolume(-500), S_FALSE);
        ASSERT_EQ(player_.Play(), S_OK);
        for (int step = 1; step <= 30; ++step) {
            // The sound clock is never advanced in this test; the picture moves by the 40 ms given
            // here alone, so step 30 stands at 1200000 us.
            player_.Update(40);
            EXPECT_EQ(player_.ClockUs(), step * 40000);
            EXPECT_NEAR(Shown(player_), step, 1);
        }
        EXPECT_FALSE(player_.IsComplete());
        // 1.2 s of the 2 s have been played, so 20 more updates reach the end; the limit of 25
        // keeps a player that never completes from hanging the test.
        for (int step = 0; step < 25 && !player_.IsComplete(); ++step)
            player_.Update(40);
        EXPECT_TRUE(player_.IsComplete());
        // The last of the 50 frames, numbered from 0, stays on view after the end.
        EXPECT_EQ(Shown(player_), 49);
    }
}

TEST_F(DShowRenderTest, PictureAndClicksFollowTheDeviceClockToTheEnd) {
    ASSERT_EQ(player_.Open(MovieFile().c_str(), true), S_OK);
    EXPECT_TRUE(capture_.Contains("audio interface exist."));
    ASSERT_EQ(player_.SetVolume(0), S_OK);
    ASSERT_EQ(player_.Play(), S_OK);
    std::vector<std::int64_t> firstShown(50, -1);  // device frame each movie frame appeared at
    std::int64_t device = 0;
    int step = 0;
    // The limit of 70 only ends the loop if the player never completes; the real bound is checked
    // below.
    for (; step < 70 && !player_.IsComplete(); ++step) {
        sound_.Advance(kFrameSamples);
        device += kFrameSamples;
        os::Sleep(4);  // the frame's pacing sleep: the clock runs ten times as fast as real time
        player_.Update(0);  // the frame time is ignored while there is sound
        const int n = Shown(player_);
        ASSERT_GE(n, 0);
        // The picture may be one frame early or late: after 10 steps the device is at 17640, and
        // frames 9 to 11 pass.
        EXPECT_LE(std::abs(n * std::int64_t{kFrameSamples} - device), kFrameSamples)
            << "at " << device;
        // A frame can be on view at several updates; only its first appearance is kept.
        if (firstShown[static_cast<std::size_t>(n)] < 0)
            firstShown[static_cast<std::size_t>(n)] = device;
    }
    EXPECT_TRUE(player_.IsComplete());
    EXPECT_LE(step, 52);  // 2 s of movie and a frame
    EXPECT_EQ(Shown(player_), 49);
    const std::vector<Click> clicks = Clicks(sound_.TakeMix());
    ASSERT_EQ(clicks.size(), 50u);
    for (std::size_t n = 0; n < 50; ++n) {
        // A frame that no update happened to show keeps -1 and has no time to compare.
        if (firstShown[n] >= 0) {
            // The mix was not taken before the end, so click positions count from the same zero as
            // device.
            EXPECT_LE(std::abs(clicks[n].at - firstShown[n]), kFrameSamples) << "frame " << n;
        }
    }
}

TEST_F(DShowRenderTest, ResumeContinuesAtTheSavedPositionVolumeAndRectangle) {
    ASSERT_EQ(player_.Init(nullptr, kFit), S_OK);
    ASSERT_EQ(player_.Open(MovieFile().c_str(), true), S_OK);
    ASSERT_EQ(player_.SetVolume(-600), S_OK);
    ASSERT_EQ(player_.Play(), S_OK);
    for (int step = 0; step < 25; ++step) {
        sound_.Advance(kFrameSamples);
        player_.Update(0);
    }
    player_.Suspend();
    EXPECT_FALSE(player_.IsPlaying());
    EXPECT_TRUE(player_.IsOpen());
    // 25 steps of 40 ms make 1000000 us, and the suspended player still reports that position.
    EXPECT_NEAR(player_.ClockUs(), 1000000, 1000);
    (void)sound_.TakeMix();
    const SMovieRect moved{40, 0, 960, 720};
    ASSERT_EQ(player_.Resume(&moved), S_OK);
    EXPECT_TRUE(player_.IsPlaying());
    EXPECT_EQ(player_.Rect().left, 40);
    EXPECT_EQ(player_.Rect().width, 960);
    // The mix was emptied while suspended, so click positions now count from the resume.
    sound_.Advance(kFrameSamples);
    player_.Update(0);
    EXPECT_NEAR(Shown(player_), 25, 1);
    for (int step = 0; step < 5; ++step) {
        sound_.Advance(kFrameSamples);
        player_.Update(0);
    }
    // The volume of -600 is in hundredths of a decibel: 10^(-6 / 20) is about 0.50. The check
    // allows 0.45 to 0.55 of the full level, so clicks at full volume after the resume would fail
    // it.
    const std::vector<Click> clicks = Clicks(sound_.TakeMix());
    ASSERT_FALSE(clicks.empty());
    EXPECT_LE(clicks.front().at, kFrameSamples);  // frame 25's click comes first
    // -6 dB: about half the level.
    EXPECT_NEAR(clicks.front().peak, fixtures::kMovieClickLevel / 2,
                fixtures::kMovieClickLevel / 20);
}

}  // namespace

}  // namespace talvenia::engine
