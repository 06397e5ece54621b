// The movie task under the real task controller and the global movie
// functions: the file a number names, the boxes of a movie that cannot be
// opened, skipping by key, completion, pause and resume, and the switch
// between window and full screen.
#include "engine/movie/MovieTask.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "../task/TaskTestSupport.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/movie/DShowRender.h"
#include "engine/movie/MovieTestSupport.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/sound/SoundTestSupport.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace movietest;

constexpr std::uint32_t kFrameSamples = 1764;
constexpr std::uint8_t kFirstKey = 0x41;  // command bit b is bound to key 0x41 + b

class MovieTaskTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.path().string() + "/";
        lib::SetHdDataFolder(folder_.c_str());
        SoundOutputAvailable = true;
        g_ScreenFit = {0, 0, 800, 600, 1.0, 1.0};
        for (std::uint32_t b = 0; b < 32; ++b)
            GlobalInput().Bind(1u << b, 0, static_cast<std::uint8_t>(kFirstKey + b));
    }
    void TearDown() override {
        CloseMoviePlayer();
        GlobalInput().ClearBindings();
        GlobalInput().Update(true, false, 16);
        SoundOutputAvailable = false;
        lib::SetHdDataFolder("");
    }
    void PlaceMovie(std::uint32_t number) {
        char name[32];
        std::snprintf(name, sizeof name, "mv%04u.bin", number);
        std::filesystem::copy_file(MovieFile(), dir_.path() / name);
    }
    // One frame: the keys of mask newly pressed (others let go), the task
    // frame, the sound clock moved by 40 ms.
    bool Frame(std::uint32_t keys = 0) {
        for (std::uint32_t b = 0; b < 32; ++b)
            if ((keys >> b) & 1)
                GlobalInput().LatchKey(kFirstKey + b);
        GlobalInput().Update(true, false, 40);
        const bool go = tasks_.controller.RunFrame();
        sound_.Advance(kFrameSamples);
        (void)DrawMoviePlayer(nullptr, 40);
        return go;
    }
    // Creates the task; a task linked in a frame first moves in the next,
    // so the first frame here only links it.
    void Start(std::uint32_t number, bool skippable) {
        slot_ = nullptr;
        ASSERT_EQ(CreateMovieTask(&slot_, GetRootTask(), number, skippable), S_OK);
        ASSERT_TRUE(Frame());
        ASSERT_EQ(g_pMoviePlayer, nullptr);
        ASSERT_TRUE(Frame());  // MovieOpen
    }
    bool Alive() const { return slot_ != nullptr && IsTaskAlive(slot_); }

    fixtures::TempDir dir_;
    std::string folder_;
    fixtures::ReportCapture capture_;
    lib::soundtest::NullSound sound_;
    tasktest::RecordingHooks hooks_;
    tasktest::ControllerFixture tasks_;
    CTaskInfo* slot_ = nullptr;
};

TEST_F(MovieTaskTest, TheNumberNamesTheFileOfTheDataFolder) {
    PlaceMovie(7);
    g_SystemInf.SetVolume(kVolumeBgm, 153);
    Start(7, false);
    ASSERT_NE(g_pMoviePlayer, nullptr);
    EXPECT_EQ(std::string(g_pMoviePlayer->Path()), folder_ + "mv0007.bin");
    EXPECT_TRUE(IsMoviePlaying());
    EXPECT_TRUE(g_pMoviePlayer->HasSound());
    EXPECT_TRUE(capture_.Boxes().empty());
    // The music volume 153 is -8.87 dB: the clicks play at about 0.36 of their level.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Frame());
    const std::vector<Click> clicks = Clicks(sound_.TakeMix());
    ASSERT_FALSE(clicks.empty());
    EXPECT_NEAR(clicks.front().peak, fixtures::kMovieClickLevel * 0.36,
                fixtures::kMovieClickLevel * 0.02);
}

TEST_F(MovieTaskTest, AMissingFileIsSkippedAfterItsBox) {
    Start(3, true);
    const auto boxes = capture_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "TalveniaKR4417");
    EXPECT_EQ(boxes[0].text,
              text::Cp932("ムービーファイルを開くことができませんでした。スキップします。"));
    EXPECT_EQ(boxes[0].flags & 0xF0, dialog::MB_ICONSTOP);
    EXPECT_TRUE(Alive());
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Alive());
    EXPECT_EQ(g_pMoviePlayer, nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(MovieTaskTest, AMovieWithoutPicturesFailsToStartAndIsSkipped) {
    fixtures::MovieSpec spec;
    spec.container = "avi";
    fixtures::WriteMovie(folder_ + "mv0005.bin", spec);
    fixtures::BlankAviPictures(folder_ + "mv0005.bin");
    Start(5, true);
    const auto boxes = capture_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text::Cp932("ムービーファイルの再生に失敗しました。スキップします。"));
    EXPECT_EQ(boxes[0].caption, "TalveniaKR4417");
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Alive());
    EXPECT_EQ(g_pMoviePlayer, nullptr);
}

TEST_F(MovieTaskTest, ASkippableMovieStopsOnAKeyOfTheMaskAndEndsTwoFramesLater) {
    for (const std::uint32_t key : {0x1u, 0x2u, 0x80u, 0x100u, 0x1000u}) {
        SCOPED_TRACE(key);
        PlaceMovie(key);
        Start(key, true);
        ASSERT_TRUE(Frame(0x4 | 0x800));  // keys outside the mask do nothing
        ASSERT_TRUE(IsMoviePlaying());
        ASSERT_TRUE(Frame(key));
        EXPECT_FALSE(IsMoviePlaying());  // stopped in the frame of the key
        ASSERT_NE(g_pMoviePlayer, nullptr);
        ASSERT_TRUE(Frame());  // MovieSkipped
        EXPECT_TRUE(Alive());
        ASSERT_TRUE(Frame());  // MovieEnd
        EXPECT_EQ(g_pMoviePlayer, nullptr);
        EXPECT_FALSE(Alive());
    }
}

TEST_F(MovieTaskTest, ANonSkippableMovieIgnoresKeysAndEndsWithTheMovie) {
    PlaceMovie(1);
    Start(1, false);
    int frames = 0;
    while (Alive() && frames < 80) {
        ASSERT_TRUE(Frame(frames % 2 == 0 ? kMovieSkipMask : 0));
        ++frames;
        if (Alive() && frames < 49) {
            ASSERT_TRUE(IsMoviePlaying()) << frames;
        }
    }
    EXPECT_FALSE(Alive());
    EXPECT_GE(frames, 50);  // 2 s of movie
    EXPECT_LE(frames, 54);
}

TEST_F(MovieTaskTest, PauseResumeAndTheScreenModeSwitch) {
    PauseMoviePlayer();  // no player: nothing happens
    ResumeMoviePlayer();
    EXPECT_EQ(g_pMoviePlayer, nullptr);
    EXPECT_EQ(MovieSetScreenFit(g_ScreenFit), S_OK);

    PlaceMovie(2);
    Start(2, true);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Frame());
    const std::int64_t at = g_pMoviePlayer->ClockUs();
    ResumeMoviePlayer();  // playing: nothing happens
    EXPECT_TRUE(IsMoviePlaying());
    EXPECT_EQ(g_pMoviePlayer->ClockUs(), at);

    PauseMoviePlayer();
    EXPECT_FALSE(IsMoviePlaying());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(g_pMoviePlayer->ClockUs(), at);  // a paused movie stands still
    ResumeMoviePlayer();
    EXPECT_TRUE(IsMoviePlaying());

    MovieBeforeModeSwitch();
    EXPECT_FALSE(IsMoviePlaying());
    const SScreenFit full{160, 0, 960, 720, 1.2, 1.2};
    ASSERT_EQ(MovieSetScreenFit(full), S_OK);
    EXPECT_TRUE(IsMoviePlaying());
    EXPECT_EQ(g_pMoviePlayer->Rect().left, 160);
    EXPECT_EQ(g_pMoviePlayer->Rect().height, 720);
    EXPECT_NEAR(g_pMoviePlayer->ClockUs(), at, 40000);
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(FrameShown(g_pMoviePlayer->CurrentPicture(), 320, 240) * 40000, at, 80000);
}

}  // namespace

}  // namespace talvenia::engine
