// The frame with a movie task running under the real shell services: every
// frame is presented with the movie's picture in the letterbox, and the
// frame after the movie ended shows the game again.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DefaultShell.h"
#include "app/DeviceSteps.h"
#include "app/ExitError.h"
#include "app/FakeShell.h"
#include "app/ShellDevice.h"
#include "app/MainLoop.h"
#include "app/AppGlobals.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/movie/DShowRender.h"
#include "engine/movie/MovieTask.h"
#include "engine/movie/MovieTestSupport.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/sound/SoundSystem.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/timer/FrameTimer.h"
#include "platform/dialog/MessageBox.h"
#include "fixtures/ScopedReset.h"
#include "engine/save/SaveState.h"
#include "platform/os/Process.h"

namespace talvenia::app {

namespace {

// The time the frame timer sees, in milliseconds. Only the test moves it on, so the movie's
// progress does not depend on how fast the machine runs.
std::uint32_t g_now = 0;
std::uint32_t TestClock() {
    return g_now;
}

// The frame number the bars of the presented letterbox show.
int PresentedFrame(const gpu::PresentedImage& image, const SScreenFit& fit) {
    // Rebuilds a 320x240 picture in which only ten pixels are real, one from the middle of each
    // 32-pixel bar, scaled into the letterbox. For bar 3 the source x is 3 * 32 + 16 = 112; in a
    // letterbox 640 wide it is read at fit.x + 224.
    std::vector<std::uint32_t> movie(320 * 240, 0xFF101010);
    for (int bar = 0; bar < 10; ++bar) {
        const int x = fit.x + (bar * 32 + 16) * fit.width / 320;
        const int y = fit.y + 60 * fit.height / 240;
        movie[60 * 320 + bar * 32 + 16] =
            image.pixels[static_cast<std::size_t>(y) * image.width + x];
    }
    return fixtures::ReadMovieFrameNumber(movie.data(), 320, 240);
}

TEST(MovieFrameTest, EveryFramePresentsTheMovieThenTheGameAgain) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    apptest::ShellDevice device;
    ASSERT_EQ(device.Create(), S_OK);
    CDefaultShell shell;
    TheFrameTimer().SetClock(&TestClock);
    GetRootTask()->SetMoveFunc(NullMove, nullptr);
    std::filesystem::copy_file(engine::movietest::MovieFile(fixtures::MovieCodec::Mpeg4, false),
                               dir.path() / "mv0001.bin");
    const std::string folder = dir.path().string() + "/";
    SetHdDataFolder(folder.c_str());
    SoundOutputAvailable = false;

    CTaskInfo* slot = nullptr;
    ASSERT_EQ(CreateMovieTask(&slot, GetRootTask(), 1, false), S_OK);
    gpu::Device* gpuDevice = g_Graphics.GetDevicePointer();
    // Each pass below must raise this number by exactly one, so both a missed and a doubled
    // present are caught.
    std::uint64_t presents = gpuDevice->LastPresented().frame;
    int movieFrames = 0, gameFrames = 0;
    std::vector<std::uint32_t> game;  // the game's picture before the movie opened
    // At most 70 passes of 40 ms, 2.8 seconds of movie time, so a movie that never ends cannot
    // keep the loop running.
    for (int frame = 0; frame < 70 && gameFrames < 2; ++frame) {
        TheFrameTimer().Update();
        // Taken before the task frame, while shown is taken after it. Had a picture before and no
        // player after means that the movie ended within this very frame.
        const bool hadPlayer = g_pMoviePlayer != nullptr && g_pMoviePlayer->CurrentPictureUs() >= 0;
        shell.BeginRender();
        ASSERT_TRUE(shell.RunTaskFrame());
        const bool shown = g_pMoviePlayer != nullptr;
        shell.Compose();
        ASSERT_EQ(shell.Present(), S_OK);
        g_now += 40;
        TheFrameTimer().MarkFrameEnd();
        const gpu::PresentedImage image = gpuDevice->LastPresented();
        ASSERT_EQ(image.frame, presents + 1) << "frame " << frame << " was not presented";
        presents = image.frame;
        const int n = PresentedFrame(image, g_ScreenFit);
        // The bars on the screen must show the same frame number as the player's current picture,
        // so a picture presented one frame late fails.
        if (shown && g_pMoviePlayer->CurrentPictureUs() >= 0) {
            EXPECT_EQ(n, engine::movietest::FrameShown(g_pMoviePlayer->CurrentPicture(), 320, 240));
            ++movieFrames;
        } else if (frame == 0) {
            // No movie picture is up yet in the first frame, so its pixels serve as the reference
            // for the frame after the movie.
            game = image.pixels;
        } else if (!shown && hadPlayer) {
            EXPECT_TRUE(image.pixels == game) << "the frame after the movie shows the game";
            ++gameFrames;
        } else if (!shown) {
            // Later frames without a player are only counted; the second game frame ends the loop.
            ++gameFrames;
        }
    }
    EXPECT_GE(movieFrames, 49);
    EXPECT_GE(gameFrames, 1);
    EXPECT_FALSE(IsTaskAlive(slot));
    // The timer is shared by the whole process, so the test's clock and data folder are taken out
    // again for the tests that follow.
    TheFrameTimer().SetClock(nullptr);
    SetHdDataFolder("");
    ResetSystemInf();
}

// Focus loss pauses the movie and focus gain resumes it, only while the
// settings ask to pause when inactive; closing the window closes it.
TEST(MovieFrameTest, FocusChangesPauseAndResumeTheMovieWhenAsked) {
    const fixtures::ScopedReset reset{ResetSaveState};
    fixtures::ReportCapture capture;
    CFakeShell shell;
    int code = 0;
    auto of = [](window::EventType t) {
        window::Event e;
        e.type = t;
        return e;
    };
    // Not deleted by the test: handling the close request has to close the movie and leave this
    // pointer null.
    g_pMoviePlayer = new engine::DShowRender();
    ASSERT_EQ(g_pMoviePlayer->Open(engine::movietest::MovieFile().c_str(), false), S_OK);
    ASSERT_EQ(g_pMoviePlayer->Play(), S_OK);
    for (const bool pause : {false, true}) {
        g_SystemInf.SetPauseWhenInactive(pause);
        HandleEvent(of(window::EventType::FocusLost), shell, &code);
        // With the setting off the movie plays on through the focus loss; with it on it pauses. In
        // both rounds it must be playing after the focus returns, which also readies it for the
        // next round.
        EXPECT_EQ(IsMoviePlaying(), !pause);
        HandleEvent(of(window::EventType::FocusGained), shell, &code);
        EXPECT_TRUE(IsMoviePlaying());
    }
    capture.QueueAnswer(dialog::IDYES);  // should the settings ask before closing
    HandleEvent(of(window::EventType::CloseRequest), shell, &code);
    EXPECT_EQ(g_pMoviePlayer, nullptr);
    ResetSystemInf();
    AppGlobals().Active = true;
}

}  // namespace

}  // namespace talvenia::app
