// The program itself, run headless on SDL's dummy video driver, on the
// sample data.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "fixtures/BattleFighterArt.h"
#include "fixtures/Bytes.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/LocalSaveFiles.h"
#include "fixtures/LogReader.h"
#include "fixtures/OddFiles.h"
#include "fixtures/SampleBattle.h"
#include "fixtures/SampleData.h"
#include "fixtures/SampleStoryTour.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/SampleSorvanes.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/StatusCharacters.h"
#include "fixtures/StoryRoom.h"
#include "fixtures/TempDir.h"
#include "ProgramRun.h"
#include "SlgSaveReading.h"
#include "app/Environment.h"
#include "app/StartUp.h"
#include "engine/save/FileTime.h"
#include "engine/save/KeyAssign.h"
#include "engine/save/LocalSave.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "game/data/GodBeastInfo.h"
#include "game/data/SkillInfo.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSave.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/base/ProductInfo.h"
#include "lib/image/PngWriter.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

extern char** environ;

namespace talvenia::app {

namespace {

namespace fs = std::filesystem;

using apptest::ProgramPath;

// The PNG libpng itself writes for a captured picture's pixels, as RGB.
fixtures::Bytes LibpngCapture(const fixtures::Picture& picture) {
    struct Sink {
        static std::uint32_t Write(const void* bytes, std::uint32_t n, std::uint32_t, void* user) {
            const auto* b = static_cast<const std::uint8_t*>(bytes);
            static_cast<fixtures::Bytes*>(user)->insert(static_cast<fixtures::Bytes*>(user)->end(),
                                                        b, b + n);
            return 0;
        }
        static std::uint32_t Flush(void*) { return 0; }
        static void Pixel(lib::SPixelRequest* r, void* user) {
            const auto* p = static_cast<const fixtures::Picture*>(user);
            const std::uint32_t v = p->pixels[static_cast<std::size_t>(r->y) * p->width + r->x];
            r->pixel[0] = static_cast<std::uint8_t>(v >> 16);
            r->pixel[1] = static_cast<std::uint8_t>(v >> 8);
            r->pixel[2] = static_cast<std::uint8_t>(v);
        }
    };
    fixtures::Bytes png;
    lib::CPngWriter writer;
    writer.SetDirectEncoder(false);
    (void)writer.SetWriteCallbacks(Sink::Write, Sink::Flush, nullptr, nullptr, &png);
    const lib::SRect rect = {0, 0, static_cast<std::int32_t>(picture.width),
                             static_cast<std::int32_t>(picture.height)};
    EXPECT_EQ(writer.Write(&rect, Sink::Pixel, const_cast<fixtures::Picture*>(&picture), 2), 0u);
    return png;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ProgramPath())) << ProgramPath();
        apptest::PrepareRun(dir.path(), "dummy");
    }
    pid_t Start(const char* exitAfterFrames, const char* option = nullptr) {
        if (exitAfterFrames != nullptr)
            ::setenv("TALVENIA_EXIT_AFTER_FRAMES", exitAfterFrames, 1);
        else
            ::unsetenv("TALVENIA_EXIT_AFTER_FRAMES");
        const std::string path = ProgramPath();
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(option), nullptr};
        pid_t pid = -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!stderrFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Where the next starts write their standard error (the headless
    // boxes); empty: the test's own.
    std::string stderrFile;
    // The last start showed one headless box, holding box; none when box
    // is null.
    void ExpectOneBox(const char* box) const {
        const fixtures::Bytes err = fixtures::ReadFileBytes(stderrFile);
        const std::string text(err.begin(), err.end());
        std::size_t boxes = 0;
        for (std::size_t at = text.find("[message box]"); at != std::string::npos;
             at = text.find("[message box]", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, box ? 1u : 0u) << text;
        if (box) {
            EXPECT_NE(text.find(box), std::string::npos) << text;
        }
    }
    // The exit code; a run that hangs is ended after 10 minutes (longer in a
    // sanitizer build) and gives -1. The longest runs draw about 1,600 frames
    // in software: over five minutes of a debug build beside the CI's other
    // builds and suites.
    static int Wait(pid_t pid) {
        return apptest::WaitFor(pid, std::chrono::minutes(10) * apptest::kSanitizerSlowdown);
    }
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        const std::string log = dir.File("data/Dorv/Talvenia/TalveniaKR4417.log");
        if (!fs::exists(log))
            return messages;
        for (const auto& r : fixtures::ReadLog(log).records)
            messages.push_back(r.message);
        return messages;
    }
    bool Logged(const std::string& part) const {
        for (const auto& m : LogMessages())
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Whether a report at the error level holds part.
    bool LoggedError(const std::string& part) const {
        const std::string log = dir.File("data/Dorv/Talvenia/TalveniaKR4417.log");
        if (!fs::exists(log))
            return false;
        for (const auto& r : fixtures::ReadLog(log).records)
            if (r.levelWord == 0 && r.message.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The count of the log's "frames run" line; -1 without one.
    int FramesRun() const {
        for (const auto& m : LogMessages())
            if (m.rfind("frames run : ", 0) == 0)
                return std::atoi(m.c_str() + 13);
        return -1;
    }
    // A new game's first page saved into slot 1 through the story's save
    // key; the run's exit code.
    int SaveStoryPageToSlot1();
    void GiveSlot1TheSampleCharacters(const std::function<void()>& arrange);
    // The strategy-map run of a save file (its tail from "SLGC" before the
    // file's digest) written to the file out of the test's folder.
    void CutSlgRun(const std::string& save, const char* out) const {
        ASSERT_TRUE(fs::exists(save)) << save;
        const fixtures::Bytes file = fixtures::ReadFileBytes(save);
        const fixtures::Bytes head = {'S', 'L', 'G', 'C'};
        const auto at = std::search(file.begin(), file.end(), head.begin(), head.end());
        ASSERT_NE(at, file.end());
        fixtures::WriteFileBytes(dir.File(out), fixtures::Bytes(at, file.end() - 16));
    }
    // The pixels of x0..x1, y0..y1 (ends excluded) of the capture "<frame>.png".
    std::vector<std::uint32_t> CapturedArea(int frame, std::uint32_t x0, std::uint32_t y0,
                                            std::uint32_t x1, std::uint32_t y1) const {
        fixtures::Picture picture;
        EXPECT_TRUE(fixtures::ReadPng(dir.File(std::to_string(frame) + ".png"), &picture));
        std::vector<std::uint32_t> area;
        for (std::uint32_t y = y0; y < y1 && y < picture.height; ++y)
            for (std::uint32_t x = x0; x < x1 && x < picture.width; ++x)
                area.push_back(picture.pixels[y * picture.width + x]);
        return area;
    }
    // A settings file of the defaults as edit changes them, with the default
    // keys, where the run reads it.
    void WriteSettings(const std::function<void(engine::CSystemInf&)>& edit) const {
        engine::CSystemInf record;
        engine::SetDefaults(&record);
        edit(record);
        engine::CKeyAssignInfo keys;
        ASSERT_TRUE(engine::SetDefaultKeyAssign(&keys));
        const fs::path saves = dir.path() / "data/Dorv/Talvenia/Savedata";
        fs::create_directories(saves);
        ASSERT_EQ(
            engine::WriteSystemInfFile((saves / "TalveniaKR4417.bin").c_str(), &record, &keys),
            S_OK);
    }
    void WriteText(const char* name, const std::string& text) const {
        fixtures::WriteFileBytes(dir.File(name), fixtures::Bytes(text.begin(), text.end()));
    }
    fixtures::TempDir dir;
};

using apptest::SlgSaveReading;

TEST_F(HeadlessRunTest, RunsFramesAndEndsOnTheDestroyMessage) {
    ASSERT_EQ(Wait(Start("5")), 0);
    for (const std::string& line :
         {std::string("exe : \""), std::string("\"TalveniaKR4417\" boot."),
          std::string("TalveniaKR4417 : release build"), std::string("ExeEdition:Package:"),
          std::string("exe ver. 1.0.0.0"), std::string("Main Thread ID : 0x"),
          std::string("video spec.\n"), std::string("pc spec.\n  active processor mask = 0x"),
          text::Cp932("マルチユーザー環境 : 有効\r\nインストール先 : ") + dir.File("install") + "/",
          std::string("main massage loop - enter"), std::string("frames run : 5"),
          std::string("main massage loop - leave")})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_TRUE(fs::exists(dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417.bin"))
        << "the settings are written at the end";
    EXPECT_FALSE(Logged("ExitErrorReprot")) << "a clean end records no exit error";
}

// A repeatable run: 50 ms a frame, so the wait screen's one second is
// 20 frames and the logo's five seconds 100.
constexpr char kFrameMs[] = "50";

// Frames of the run at 50 ms a frame: the wait screen ends after about 25,
// the logo after about 125; then the title fades in from black (20 frames),
// shows its intro strip for three seconds, and has its pictures and buttons
// in place by frame 300.
constexpr int kTitleStripFrame = 200;
constexpr int kTitleMenuFrame = 330;
// A new game chosen at kTitleMenuFrame: the title fades out, the story
// starts, its figures cross-fade in, its first message is being revealed,
// then its page waits.
constexpr int kStoryBustupFrame = 382;
constexpr int kStoryRevealFrame = 384;
constexpr int kStoryPageFrame = 420;

// A replayed click of a mouse button (its virtual key: 1 left, 2 right) at a
// point of the 800x600 window in frame n.
std::string ClickAt(int frame, int x, int y, int button = 1) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    const std::string key = " 0 " + std::to_string(button);
    return std::to_string(frame) + " move 0 0" + at + std::to_string(frame + 1) + " buttondown" +
           key + at + std::to_string(frame + 2) + " buttonup" + key + at;
}

TEST_F(HeadlessRunTest, StartsWithTheWaitScreenThenTheLogoThenTheTitleAndQuitsFromIt) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string waitFrame = dir.File("wait.png"), logoFrame = dir.File("logo.png"),
                      stripFrame = dir.File("strip.png"), pageFrame = dir.File("page.png");
    ::setenv("TALVENIA_CAPTURE",
             ("15=" + waitFrame + ";70=" + logoFrame + ";" + std::to_string(kTitleStripFrame) +
              "=" + stripFrame + ";" + std::to_string(kTitleMenuFrame - 5) + "=" + pageFrame)
                 .c_str(),
             1);
    // The quit button, the bottom one of the main page.
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 555));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start("1000")), 0);
    for (const std::string& line :
         {std::string("BootSetting :\n  Width=0\n  Height=0\n"),
          std::string("BootMode : adapter=0, type=1, screen=0, texture=21"),
          std::string("window was created."), std::string("main massage loop - enter"),
          std::string("main massage loop - leave")})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_FALSE(Logged("no title part yet"));
    EXPECT_FALSE(Logged("ExitErrorReprot")) << "quitting from the title is a clean end";
    const int run = FramesRun();
    EXPECT_GT(run, kTitleMenuFrame + 20) << "the title fades out for a second";
    EXPECT_LT(run, kTitleMenuFrame + 40);
    EXPECT_TRUE(fs::exists(dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417.bin"))
        << "the settings are written at the end";
    EXPECT_TRUE(fs::exists(dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417_0000.bin"))
        << "and the global save";

    // The captures are what the device presented: the wait screen at full
    // strength, the logo held, the title's intro strip, then its page.
    for (const auto& [name, path] :
         {std::pair{"app/run_wait_screen", waitFrame}, std::pair{"app/run_logo_held", logoFrame},
          std::pair{"app/run_title_strip", stripFrame},
          std::pair{"app/run_title_page", pageFrame}}) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(path, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
        // Byte for byte what libpng writes: earlier captures stay comparable.
        EXPECT_TRUE(fixtures::ReadFileBytes(path) == LibpngCapture(picture));
    }
}

// A recorded close request replays as the window's own: the question is
// asked, yes ends the run cleanly long before its frame limit.
TEST_F(HeadlessRunTest, AReplayedCloseRequestAsksAndEndsTheRun) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    WriteText("session.txt", "100 quit 0 0 0 0\n");
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ::setenv("TALVENIA_BOX_ANSWERS", "6", 1);
    ASSERT_EQ(Wait(Start("1000")), 0);
    ::unsetenv("TALVENIA_BOX_ANSWERS");
    EXPECT_TRUE(Logged(text::Cp932("ゲームを終了します。")));
    EXPECT_LT(FramesRun(), 110);
    EXPECT_TRUE(Logged("main massage loop - leave"));
    EXPECT_FALSE(Logged("ExitErrorReprot"));
}

// The sample battle's party window between the first two turns: open from
// frame 517, its OK at (200, 468) lets the battle go on; every frame after
// it comes that much later. With the OK at kBattlePartyWindowFrame the
// story's winning branch is on the screen at kBattleResultFrame +
// kBattleAfterWindow.
constexpr int kBattlePartyWindowFrame = 522;
constexpr int kBattleAfterWindow = 32;
constexpr int kBattleResultFrame = 620;
std::string BattlePartyWindowOk(int frame) {
    return ClickAt(frame, 200, 468);
}

// A new game whose story fights the sample's virtual battle: the field and
// the cockpit once the opening has flown in, the foe's attack with its line,
// the player's 40 on the foe with its skill panel, the gauges after the
// recovery, then the story's winning branch.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, ANewGameFightsTheSampleBattleAndTakesTheWinningBranch) {
    constexpr int kAfter = kBattleAfterWindow;
    const std::pair<const char*, int> shots[] = {
        {"app/run_battle_start", 375},
        {"app/run_battle_action", 487},
        {"app/run_battle_damage", 532 + kAfter},
        {"app/run_battle_cockpit", 585 + kAfter},
        {"app/run_battle_result", kBattleResultFrame + kAfter}};
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleBattleScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    std::string captures;
    for (const auto& [name, frame] : shots)
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 BattlePartyWindowOk(kBattlePartyWindowFrame));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kBattleResultFrame + kAfter + 25).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    for (const auto& [name, frame] : shots) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File(std::to_string(frame) + ".png"), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

TEST_F(HeadlessRunTest, TheTitlesNewGameButtonEntersTheStory) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kTitleMenuFrame + 80).c_str())), 0);
    EXPECT_FALSE(Logged("is not linked in"));
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_EQ(FramesRun(), kTitleMenuFrame + 80) << "the story runs until the run ends it";
    // The story's start position is the first automatic save.
    EXPECT_TRUE(fs::exists(dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417_0101.bin"));
}

// The sample story's strategy-map set-up travels in the retry save it
// writes: the slot verifies, and its strategy-map run, loaded into a fresh
// model and saved again, comes back byte for byte.
TEST_F(HeadlessRunTest, ANewGameWritesTheStrategyMapIntoTheRetrySave) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kTitleMenuFrame + 40).c_str())), 0);
    const fs::path slot = dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417_2000.bin";
    ASSERT_TRUE(fs::exists(slot));
    EXPECT_EQ(engine::VerifyLocalSaveFile(slot.string().c_str()), S_OK);

    // The run starts at its control state and ends before the file's digest.
    const fixtures::Bytes file = fixtures::ReadFileBytes(slot.string());
    const fixtures::Bytes head = {'S', 'L', 'G', 'C', 0x3C, 0x07, 0, 0};
    const auto at = std::search(file.begin(), file.end(), head.begin(), head.end());
    ASSERT_NE(at, file.end());
    const fixtures::Bytes run(at, file.end() - 16);
    fixtures::WriteFileBytes(dir.File("run.bin"), run);
    {
        lib::CRWFile in;
        ASSERT_EQ(in.Open(dir.File("run.bin").c_str(), true, false, false), S_OK);
        ASSERT_EQ(game::slg::SGLLoad(&in), S_OK);
    }
    EXPECT_EQ(game::slg::SLGCtrl().manaPending, 500);
    EXPECT_EQ(game::slg::SLGTutorial().CountTutorials(), 1);
    EXPECT_TRUE(game::slg::SLGTutorial().IsMissionInfoSet());
    {
        lib::CRWFile out;
        ASSERT_EQ(out.Open(dir.File("again.bin").c_str(), true, true, true), S_OK);
        ASSERT_EQ(game::slg::SGLSave(&out), S_OK);
    }
    EXPECT_EQ(fixtures::ReadFileBytes(dir.File("again.bin")), run);
    (void)game::slg::mcrSLGInitialize();
}

// The map's automatic save of an earlier session does not outlive the
// start-up, which puts the strategy model back as a new game has it.
TEST_F(HeadlessRunTest, StartUpDeletesTheMapsAutomaticSave) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const fs::path slot = dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417_0700.bin";
    fs::create_directories(slot.parent_path());
    fixtures::WriteFileBytes(slot.string(), fixtures::Bytes(64, 0x5A));
    ASSERT_EQ(Wait(Start(std::to_string(kTitleMenuFrame).c_str())), 0);
    EXPECT_FALSE(fs::exists(slot));
    EXPECT_FALSE(Logged("ExitErrorReprot"));
}

// Without the normal difficulty's skill sets the model cannot be set up:
// start-up ends with its exit error.
TEST_F(HeadlessRunTest, ASkillArchiveWithoutTheNormalSetsEndsStartUp) {
    fixtures::WriteFileBytes(dir.File("install/Info001.vosk"), fixtures::SampleSkillArchive("N"));
    EXPECT_EQ(Wait(Start("200")), 3);
    EXPECT_TRUE(LoggedError("Info001.vosk\", content=\"N\""));
    EXPECT_TRUE(Logged("ExitErrorReprot entry : error=3"));
}

// A new game on the sample story: its first message while it is revealed
// and once its page waits, each as the device presented it.
TEST_F(HeadlessRunTest, ANewGameShowsTheFirstMessageAndWaitsAtItsPageEnd) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string reveal = dir.File("reveal.png"), page = dir.File("page.png");
    ::setenv("TALVENIA_CAPTURE",
             (std::to_string(kStoryRevealFrame) + "=" + reveal + ";" +
              std::to_string(kStoryPageFrame) + "=" + page)
                 .c_str(),
             1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kStoryPageFrame + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    for (const auto& [name, path] :
         {std::pair{"app/run_story_reveal", reveal}, std::pair{"app/run_story_page", page}}) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(path, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

// The scene the story's first commands build: the figures once their
// cross-fade is over, and the wipe to the second background half way, as
// the device presented them.
TEST_F(HeadlessRunTest, TheStorySceneCrossFadesItsFiguresAndWipesToTheNextBackground) {
    constexpr int kWipeFrame = 444;  // a click at 430 pages the first message
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string bustups = dir.File("bustups.png"), wipe = dir.File("wipe.png");
    ::setenv("TALVENIA_CAPTURE",
             (std::to_string(kStoryBustupFrame) + "=" + bustups + ";" + std::to_string(kWipeFrame) +
              "=" + wipe)
                 .c_str(),
             1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) + ClickAt(430, 400, 300));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kWipeFrame + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    for (const auto& [name, path] :
         {std::pair{"app/run_story_bustups", bustups}, std::pair{"app/run_story_wipe", wipe}}) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(path, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

// A replayed press of a key (its virtual key) in frame n, held for frames.
std::string KeyAt(int frame, int key, int frames = 1) {
    const std::string code = " keydown 0 " + std::to_string(key) + " 0 0\n";
    return std::to_string(frame) + code + std::to_string(frame + frames) + " keyup 0 " +
           std::to_string(key) + " 0 0\n";
}

// A mouse move without a click in frame n.
std::string MoveAt(int frame, int x, int y) {
    return std::to_string(frame) + " move 0 0 " + std::to_string(x) + " " + std::to_string(y) +
           "\n";
}

// The endless shake over the choice is in the choice's back point: loading
// it from the menu brings the shake back over the rebuilt scene.
TEST_F(HeadlessRunTest, TheShakeRunsAgainAfterTheChoiceBackPointIsLoaded) {
    constexpr int kChoice = 580, kMenu = 640, kBack = 668, kYes = 685, kReloaded = 760;
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string reloaded = dir.File("reloaded.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kReloaded) + "=" + reloaded).c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) + ClickAt(430, 400, 300) +
                                 ClickAt(480, 400, 300) + ClickAt(530, 400, 300) +
                                 ClickAt(kChoice, 400, 327) +   // choice 2
                                 ClickAt(kMenu, 400, 300, 2) +  // the menu
                                 MoveAt(660, 470, 367) +        // its back points
                                 ClickAt(kBack, 610, 367) +     // the choice
                                 ClickAt(kYes, 290, 342));      // yes
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kReloaded + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(reloaded, &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_story_shake_reloaded", picture));
}

// A story in the 3D room: a click skips the room's camera pan, the choice
// shows over the room at the pan's last pose, and the choice's back point
// loaded from the menu brings the same frame back, byte for byte.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheStorysRoomComesBackWithTheChoicesBackPoint) {
    constexpr int kSkipPan = 400, kChoice = 480, kPick = 500, kMenu = 560, kBack = 588, kYes = 605,
                  kReloaded = 700;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::StoryRoomScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string choice = dir.File("choice.png"), reloaded = dir.File("reloaded.png");
    ::setenv(
        "TALVENIA_CAPTURE",
        (std::to_string(kChoice) + "=" + choice + ";" + std::to_string(kReloaded) + "=" + reloaded)
            .c_str(),
        1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kSkipPan, 400, 300) +     // skips the pan
                                 ClickAt(440, 400, 300) +          // pages the message
                                 ClickAt(kPick, 400, 327) +        // choice 2
                                 ClickAt(kMenu, 400, 300, 2) +     // the menu
                                 MoveAt(580, 470, 367) +           // its back points
                                 ClickAt(kBack, 610, 367) +        // the choice
                                 ClickAt(kYes, 290, 342));         // yes
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kReloaded + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    fixtures::Picture first, again;
    ASSERT_TRUE(fixtures::ReadPng(choice, &first));
    ASSERT_TRUE(fixtures::ReadPng(reloaded, &again));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_story_3d", first));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_story_3d_reloaded", again));
    EXPECT_EQ(first.pixels, again.pixels) << "the view came back as it was saved";
    // The choice's back point carries the room's view.
    const fixtures::Bytes save =
        fixtures::ReadFileBytes(dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417_0102.bin"));
    const std::string tag = "AdWO";
    EXPECT_NE(std::search(save.begin(), save.end(), tag.begin(), tag.end()), save.end());
}

// A story on the strategy map: 230 opens the sample map's scene and 251
// registers an event sixty turns ahead, 233 hands the screen to the map,
// which loads, fades in from black and asks the story for its event; 238
// ends it and, no unit being there, time passes on the map tick by tick
// until the event is due: the story runs it, 234 ends the map and the story
// shows its message, ends and is back on the title. The map at full strength
// is the frame drawn just before the event took the map back.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheStoryOpensTheStrategyMapAndTakesTheScreenBack) {
    constexpr int kFirst = 380, kLast = 560, kPage = 600, kQuit = 840;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleMapScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    std::string captures;
    for (int frame = kFirst; frame <= kLast; ++frame)
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kPage, 400, 300) +        // the message's page: the end
                                 ClickAt(kQuit, 400, 555));        // the title's quit button
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start("990")), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged("The strategy map is not built yet."));
    EXPECT_FALSE(Logged("The map scenes are not built yet."));
    EXPECT_GT(FramesRun(), kQuit) << "back on the title, its quit ends the run";
    EXPECT_LT(FramesRun(), 990);
    // The map's picture, as the golden keeps it, holds once the compass shown
    // at the start has faded out, until the sixty turns have passed; only the
    // turn counter in the bottom left corner counts them up meanwhile.
    const auto same = [](const fixtures::Picture& a, const fixtures::Picture& b) {
        if (a.width != b.width || a.pixels.size() != b.pixels.size())
            return false;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            const std::size_t x = i % a.width, y = i / a.width;
            if (a.pixels[i] != b.pixels[i] && !(x < 144 && y >= 576))
                return false;
        }
        return true;
    };
    const char* update = std::getenv("TALVENIA_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        // The first frame of the longest run of equal frames becomes the golden.
        int best = kFirst, bestRun = 0, start = kFirst;
        fixtures::Picture previous, picture;
        for (int frame = kFirst; frame <= kLast; ++frame) {
            ASSERT_TRUE(fixtures::ReadPng(dir.File(std::to_string(frame) + ".png"), &picture));
            if (frame == kFirst || !same(picture, previous))
                start = frame;
            if (frame - start + 1 > bestRun) {
                bestRun = frame - start + 1;
                best = start;
            }
            previous = picture;
        }
        std::filesystem::copy_file(dir.File(std::to_string(best) + ".png"),
                                   fixtures::GoldenPath("app/run_slg_map"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    fixtures::Picture golden;
    ASSERT_TRUE(fixtures::ReadPng(fixtures::GoldenPath("app/run_slg_map"), &golden));
    int run = 0, longest = 0;
    for (int frame = kFirst; frame <= kLast; ++frame) {
        fixtures::Picture picture;
        const bool held = fixtures::ReadPng(dir.File(std::to_string(frame) + ".png"), &picture) &&
                          same(picture, golden);
        run = held ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 20) << "frames of 50 ms while 60 ticks of 66 ms pass";
}

// A story scene over the map: at the map's first event 235 suspends it and
// the story's window, with its message, and tray come up over the map; the
// page's click ends the scene (236) and the event (238); sixty turns later
// the event "over" ends the map, its message shows and the story ends.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, AStoryScenePlaysOverTheMapAndTheMapGoesOnAfterIt) {
    constexpr int kOver = 480, kScenePage = 520, kPage = 720, kQuit = 960;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleSubAdventureScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string over = dir.File("over.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kOver) + "=" + over).c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kScenePage, 400, 300) +   // the scene's page
                                 ClickAt(kPage, 400, 300) +        // the last message's page
                                 ClickAt(kQuit, 400, 555));        // the title's quit button
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start("1200")), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_GT(FramesRun(), kQuit) << "back on the title, its quit ends the run";
    EXPECT_LT(FramesRun(), 1200);
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(over, &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_story_over_map", picture));
}

// The strategy map's turn loop on its own story, the battles won by force
// victory: party 1's command start writes the map's automatic save (700)
// and opens its menu; "move" (15) and a click on the free place beside it
// walk the party there and capture it (the message shown); the enemy's AI
// walks it onto the party, the battle window's OK sends party 1 to defend,
// the battle runs and the enemy leaves the map; the turn advances, the
// event due writes the retry save (2000) once, and party 1's next command
// phase writes the automatic save again. Both saves verify and their
// strategy-map runs load into a fresh model and save again byte for byte;
// a damaged copy is refused.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheTurnLoopMovesCapturesFightsAndSavesAtTheEvent) {
    constexpr int kMove = 480, kPlace = 520, kCaptured = 570, kDefend = 640, kNextCommand = 1020;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleTurnScenario());
    fs::create_directories(dir.path() / "data/Dorv/Talvenia");
    fixtures::WriteFileBytes(dir.File("data/Dorv/Talvenia/ForceVictory"), fixtures::Bytes{0xFF});
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string captured = dir.File("captured.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kCaptured) + "=" + captured).c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kMove, 308, 349) +        // the menu's "move"
                                 ClickAt(kPlace, 213, 232) +       // the free place
                                 ClickAt(kDefend, 136, 468));      // the battle window's OK
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kNextCommand).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    // The battle is fought on its place's field, with its fighters' files,
    // and the battle window has its force-victory toggle.
    EXPECT_FALSE(Logged(text::Cp932("バトル・フィールドの番号")));
    EXPECT_FALSE(Logged(text::Cp932("下記ファイルのロードに失敗しました")));
    EXPECT_FALSE(Logged("fvt1.bin"));
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(captured, &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_slg_turn_capture", picture));

    // The runs name the map's places and the fought characters' skill sets.
    const SlgSaveReading reading(dir.File("install/"));
    ASSERT_TRUE(reading.SkillsLoaded());
    const std::string saves = dir.File("data/Dorv/Talvenia/Savedata/");
    // A copy of the retry save with one byte of its strategy-map run turned
    // is refused whole, and so is the run alone.
    {
        fixtures::Bytes file = fixtures::ReadFileBytes(saves + "TalveniaKR4417_2000.bin");
        const fixtures::Bytes head = {'S', 'L', 'G', 'C'};
        const auto at = std::search(file.begin(), file.end(), head.begin(), head.end());
        ASSERT_NE(at, file.end());
        const auto run = static_cast<std::size_t>(at - file.begin());
        file[run + 12] ^= 0x40;
        fixtures::WriteFileBytes(dir.File("damaged.bin"), file);
        EXPECT_EQ(engine::VerifyLocalSaveFile(dir.File("damaged.bin").c_str()), HR_DAMAGED_DATA);
        fixtures::WriteFileBytes(
            dir.File("run.bin"),
            fixtures::Bytes(file.begin() + static_cast<std::ptrdiff_t>(run), file.end() - 16));
        lib::CRWFile in;
        ASSERT_EQ(in.Open(dir.File("run.bin").c_str(), true, false, false), S_OK);
        EXPECT_EQ(game::slg::SGLLoad(&in), E_FAIL) << "its chunk CRC";
    }
    for (const char* slot : {"0700", "2000"}) {
        SCOPED_TRACE(slot);
        const std::string file = saves + "TalveniaKR4417_" + slot + ".bin";
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(engine::VerifyLocalSaveFile(file.c_str()), S_OK);
        CutSlgRun(file, "run.bin");
        ASSERT_NO_FATAL_FAILURE(
            apptest::ExpectSlgRunSavesAgain(dir.File("run.bin"), dir.File("again.bin")));
        if (std::string_view(slot) == "0700") {
            // Written again at party 1's second command phase: on the place
            // it took, no enemy left (the first one was written on A).
            const game::slg::CSLGUnit* again = game::slg::mcrSLGGetPlayerUnit(1);
            ASSERT_NE(again, nullptr);
            ASSERT_NE(again->places[game::slg::kCurrent], nullptr);
            EXPECT_STREQ(again->places[game::slg::kCurrent]->GetName(), fixtures::kTurnPlaceB);
            EXPECT_EQ(game::slg::SLGUnitCtrl().CountEnemyUnits(), 0);
            EXPECT_EQ(game::slg::SLGEventStack().Count(game::slg::CSLGEventStack::kIT), 0)
                << "the turn's event is no longer due";
        }
    }
    // The retry save, loaded last: the enemy is gone, party 1 holds the
    // captured place.
    game::slg::CSLGUnit* party = game::slg::mcrSLGGetPlayerUnit(1);
    ASSERT_NE(party, nullptr);
    ASSERT_NE(party->places[game::slg::kCurrent], nullptr);
    EXPECT_STREQ(party->places[game::slg::kCurrent]->GetName(), fixtures::kTurnPlaceB);
    EXPECT_EQ(party->places[game::slg::kCurrent]->owner, game::slg::kPlayerOwner);
    EXPECT_EQ(game::slg::SLGUnitCtrl().CountEnemyUnits(), 0);
    // One enemy unit beaten; its bounty (mission 1's unit 1 at the normal
    // difficulty: 100) waits as pending mana.
    EXPECT_EQ(game::slg::SLGCtrl().statCounterE, 1);
    EXPECT_EQ(game::slg::SLGCtrl().manaPending, 100);
}

// The sample story played through: clicks, auto mode, the backlog, a choice,
// fast-forward, skip into unread text, the start position reloaded through
// the menu, and back to the title to quit. The frames follow the story at
// 50 ms a frame; each capture is where a step shows.
// Whether the wait icon is back at the page's end a frame after a load
// races the worker that reloads the window's pictures: its square is taken
// from the golden instead of compared.
void KeepGoldenSquare(const std::string& name, std::uint32_t x0, std::uint32_t y0,
                      std::uint32_t side, fixtures::Picture* picture) {
    fixtures::Picture golden;
    if (!fixtures::ReadPng(fixtures::GoldenPath(name), &golden) || golden.width != picture->width ||
        golden.height != picture->height)
        return;
    for (std::uint32_t y = y0; y < y0 + side && y < golden.height; ++y)
        for (std::uint32_t x = x0; x < x0 + side && x < golden.width; ++x)
            picture->pixels[y * golden.width + x] = golden.pixels[y * golden.width + x];
}

// Whether the captured mix (50 ms of 16-bit stereo at 44.1 kHz a frame after
// the first) holds anything but silence between the two frames.
bool MixHeard(const fixtures::Bytes& mix, int from, int to) {
    const std::size_t begin = 44 + std::size_t{2205 * 4} * static_cast<std::size_t>(from - 1);
    const std::size_t end = 44 + std::size_t{2205 * 4} * static_cast<std::size_t>(to - 1);
    return end <= mix.size() && std::any_of(mix.begin() + static_cast<std::ptrdiff_t>(begin),
                                            mix.begin() + static_cast<std::ptrdiff_t>(end),
                                            [](std::uint8_t b) { return b != 0; });
}

TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheSampleStoryPlaysThroughItsModesMenuAndBackToTheTitle) {
    constexpr int kAuto = 500, kHistory = 660, kChoice = 780, kFast = 840, kSkip = 900,
                  kUnread = 935, kMenu = 1030, kReload = 1075, kToTitle = 1200, kQuit = 1480;
    constexpr int kCtrl = 0xA2, kKeyA = 0x41, kKeyD = 0x44, kKeyS = 0x53;
    const std::vector<std::pair<std::string, int>> frames = {
        {"app/run_story_reveal", kStoryRevealFrame},  // the first message being revealed
        {"app/run_story_page", kStoryPageFrame},      // and at its page end
        {"app/run_story_click", 490},                 // a click: the second message
        {"app/run_story_auto", 620},                  // auto mode paged the third: the choice
        {"app/run_story_backlog", 690},               // the backlog over a copy of the choice
        {"app/run_story_fast", 899},       // two messages fast-forwarded, the story's top again
        {"app/run_story_unread", 975},     // skip stopped at unread text: the notice
        {"app/run_story_menu", 1056},      // the menu with its back points
        {"app/run_story_reloaded", 1159},  // the start position loaded
        {"app/run_story_to_title", 1222},  // the question before the title
    };
    std::string captures;
    for (const auto& [name, frame] : frames)
        captures += std::to_string(frame) + "=" + dir.File((name.substr(4) + ".png").c_str()) + ";";
    captures.pop_back();
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    const std::string wav = dir.File("mix.wav");
    ::setenv("TALVENIA_AUDIO_CAPTURE", wav.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(430, 400, 300) +          // pages the first message
                                 KeyAt(kAuto, kKeyA) +             // auto pages the second
                                 KeyAt(kHistory, kKeyD) +          // the backlog over the choice
                                 ClickAt(720, 400, 300, 2) +       // a right click returns
                                 ClickAt(kChoice, 400, 327) +      // choice 2
                                 KeyAt(kFast, kCtrl, 2) +          // held over two messages
                                 KeyAt(kSkip, kKeyS) +             // skip over the read texts
                                 KeyAt(928, kKeyS) +               // skip on again at the choice
                                 ClickAt(kUnread, 400, 265) +      // choice 1: unread text
                                 ClickAt(990, 400, 300) +          // the notice goes with a click
                                 ClickAt(kMenu, 400, 300, 2) +     // the menu
                                 MoveAt(1050, 470, 367) +          // its back points
                                 ClickAt(1058, 610, 408) +         // the start position
                                 ClickAt(kReload, 290, 342) +      // yes
                                 KeyAt(1160, kKeyS) +              // skip over the read texts again
                                 ClickAt(kToTitle, 400, 300, 2) +  // the menu
                                 ClickAt(1210, 470, 517) +         // to the title
                                 ClickAt(1230, 290, 342) +         // yes
                                 ClickAt(kQuit, 400, 555));        // the title's quit button
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    const int status = Wait(Start("1600"));
    ::unsetenv("TALVENIA_AUDIO_CAPTURE");
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(Logged("ExitErrorReprot")) << "quitting from the title is a clean end";
    EXPECT_FALSE(Logged(text::Cp932("Voice をミュートにします。"))) << "the voice pack opens";
    EXPECT_GT(FramesRun(), kQuit) << "the title's quit ends the run";
    EXPECT_LT(FramesRun(), 1600);
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File((name.substr(4) + ".png").c_str()), &picture));
        if (name == "app/run_story_reloaded")
            KeepGoldenSquare(name, 497, 90, 16, &picture);
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
    // The mix, 50 ms of 16-bit stereo at 44.1 kHz a frame after the first:
    // the first message's voice is heard when a new game shows it, and the
    // skip after the reload passes its page and the read texts behind it in
    // silence until the menu's click.
    const fixtures::Bytes mix = fixtures::ReadFileBytes(wav);
    EXPECT_TRUE(MixHeard(mix, kStoryRevealFrame - 10, kStoryRevealFrame + 10)) << "the voice";
    EXPECT_FALSE(MixHeard(mix, kReload + 90, kToTitle - 2)) << "skip plays no voice";
    // The start position and the choice's save both read back whole.
    engine::SetSaveFolderPath(dir.File("data/Dorv/Talvenia/Savedata/"));
    EXPECT_EQ(engine::VerifyLocalSaveSlot(101), S_OK);
    EXPECT_EQ(engine::VerifyLocalSaveSlot(102), S_OK);
    engine::SetSaveFolderPath("");
}

// A slot file given another save time, its header's CRC and the file's
// digest made again.
void StampSaveTime(const std::string& path, std::uint64_t time) {
    fixtures::Bytes file = fixtures::ReadFileBytes(path);
    const auto at = std::search(file.begin(), file.end(), std::begin("HDR_"), std::end("HDR_") - 1);
    ASSERT_NE(at, file.end());
    // "HDR_", 8 reserved bytes, the save time; 133 bytes under the CRC.
    const auto header = static_cast<std::size_t>(at - file.begin());
    ASSERT_LE(header + 135, file.size());
    for (int i = 0; i < 8; ++i)
        file[header + 12 + i] = static_cast<std::uint8_t>(time >> (8 * i));
    fixtures::ByteWriter crc;
    crc.Append(fixtures::Bytes(file.begin() + header, file.begin() + header + 133)).Crc16From(0);
    std::copy(crc.bytes().end() - 2, crc.bytes().end(), file.begin() + header + 133);
    fixtures::RehashLocalSave(file);
    fixtures::WriteFileBytes(path, file);
}

int HeadlessRunTest::SaveStoryPageToSlot1() {
    constexpr int kSaveKey = 0x58, kEscape = 0x1B, kSlotX = 188, kSlotY = 102;
    // The comment dialog takes its proposal.
    WriteText("comment.txt", "dialog *\nbutton 1\n");
    ::setenv("TALVENIA_DIALOG_SCRIPT", dir.File("comment.txt").c_str(), 1);
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    WriteText("save.txt", ClickAt(kTitleMenuFrame, 400, 387) +                 // new game
                              KeyAt(kStoryPageFrame + 10, kSaveKey) +          // the save screen
                              ClickAt(kStoryPageFrame + 30, kSlotX, kSlotY) +  // slot 1
                              ClickAt(kStoryPageFrame + 40, kSlotX, kSlotY) +  // saved
                              KeyAt(kStoryPageFrame + 70, kEscape));           // closed
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("save.txt").c_str(), 1);
    const int saved = Wait(Start(std::to_string(kStoryPageFrame + 100).c_str()));
    ::unsetenv("TALVENIA_DIALOG_SCRIPT");
    return saved;
}

// A save onto a full disk and the quit after it, each question answered No:
// one box for the failed save the player asked for, one question for each
// other failed write, none asked again.
TEST_F(HeadlessRunTest, ASaveOnAFullDiskShowsOneBox) {
    ::unsetenv("TALVENIA_CAPTURE");
    ASSERT_EQ(Wait(Start("1")), 0);  // the settings and the global save exist
    stderrFile = dir.File("full.err");
    ::setenv("TALVENIA_SAVE_FAULT", "full", 1);
    ::setenv("TALVENIA_BOX_ANSWERS", "7 7 7 7 7 7 7 7 7 7", 1);  // No: do not try again
    const int status = SaveStoryPageToSlot1();
    ::unsetenv("TALVENIA_SAVE_FAULT");
    ::unsetenv("TALVENIA_BOX_ANSWERS");
    EXPECT_EQ(status, 0);
    const fixtures::Bytes err = fixtures::ReadFileBytes(stderrFile);
    const std::string text(err.begin(), err.end());
    const auto boxes = [&text](const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find("[message box] Talvenia: " + part); at != std::string::npos;
             at = text.find("[message box] Talvenia: " + part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(boxes("セーブファイルの書き込みに失敗しました。"), 1) << text;
    // The start's automatic save and the retry save ask once each; the
    // automatic save then says it was not made.
    EXPECT_EQ(boxes("セーブデータの保存に失敗しました。"), 2) << text;
    EXPECT_EQ(boxes("オートセーブできませんでした。"), 1) << text;
    EXPECT_EQ(boxes("システム設定ファイルに書き込めませんでした。"), 1) << text;
    EXPECT_EQ(boxes("グローバルセーブファイルに書き込めませんでした。"), 1) << text;
    EXPECT_EQ(boxes(""), 6) << "no question again once answered No";
}

// A page saved into slot 1 through the story's save key, then a second run
// that opens the title's load screen, takes slot 1, answers its question
// and is back at the saved page.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, AStorySaveLoadsBackFromTheTitlesLoadScreen) {
    // Slot 1 is the first of the page.
    constexpr int kSlotX = 188, kSlotY = 102;
    ::unsetenv("TALVENIA_CAPTURE");
    ASSERT_EQ(SaveStoryPageToSlot1(), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    engine::SetSaveFolderPath(dir.File("data/Dorv/Talvenia/Savedata/"));
    EXPECT_EQ(engine::VerifyLocalSaveSlot(1), S_OK) << "the page is in slot 1";
    // The load screen shows the save time: a fixed one keeps its golden.
    StampSaveTime(engine::SaveSlotFilePath(1),
                  engine::SystemTimeToFileTime({2024, 1, 2, 2, 3, 4, 5, 0}));
    EXPECT_EQ(engine::VerifyLocalSaveSlot(1), S_OK);
    engine::SetSaveFolderPath("");

    constexpr int kLoadScreen = kTitleMenuFrame + 30, kLoaded = kTitleMenuFrame + 150;
    const std::string screen = dir.File("load.png"), page = dir.File("loaded.png");
    ::setenv(
        "TALVENIA_CAPTURE",
        (std::to_string(kLoadScreen) + "=" + screen + ";" + std::to_string(kLoaded) + "=" + page)
            .c_str(),
        1);
    WriteText("load.txt", ClickAt(kTitleMenuFrame, 400, 429) +             // the title's load
                              ClickAt(kLoadScreen + 10, kSlotX, kSlotY) +  // slot 1
                              ClickAt(kLoadScreen + 20, kSlotX, kSlotY) +  // its question
                              ClickAt(kLoadScreen + 40, 290, 342));        // yes
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("load.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kLoaded + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged("The save and load screen is not built yet."));
    EXPECT_FALSE(Logged("is not linked in"));
    for (const auto& [name, path] :
         {std::pair{"app/run_load_screen", screen}, std::pair{"app/run_load_resumed", page}}) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(path, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

// Slot 1's strategy-map run given the sample characters, all in party 1,
// then arranged by the caller; the file is hashed again.
void HeadlessRunTest::GiveSlot1TheSampleCharacters(const std::function<void()>& arrange) {
    // The slot's strategy-map run is its tail before the file's digest.
    engine::SetSaveFolderPath(dir.File("data/Dorv/Talvenia/Savedata/"));
    const std::string slot = engine::SaveSlotFilePath(1);
    engine::SetSaveFolderPath("");
    fixtures::Bytes file = fixtures::ReadFileBytes(slot);
    const fixtures::Bytes head = {'S', 'L', 'G', 'C'};
    const auto at = std::search(file.begin(), file.end(), head.begin(), head.end());
    ASSERT_NE(at, file.end());
    fixtures::WriteFileBytes(dir.File("run.bin"), fixtures::Bytes(at, file.end() - 16));
    {
        lib::CRWFile in;
        ASSERT_EQ(in.Open(dir.File("run.bin").c_str(), true, false, false), S_OK);
        ASSERT_EQ(game::slg::SGLLoad(&in), S_OK);
    }
    lib::SetHdDataFolder(dir.File("install/").c_str());
    ASSERT_EQ(fixtures::AddSampleStatusCharacters(), S_OK);
    arrange();
    {
        lib::CRWFile out;
        ASSERT_EQ(out.Open(dir.File("run.bin").c_str(), true, true, true), S_OK);
        ASSERT_EQ(game::slg::SGLSave(&out), S_OK);
    }
    lib::SetHdDataFolder("");
    lib::ResetArchiveState();
    (void)game::slg::mcrSLGInitialize();
    const fixtures::Bytes run = fixtures::ReadFileBytes(dir.File("run.bin"));
    file.erase(at, file.end() - 16);
    file.insert(file.end() - 16, run.begin(), run.end());
    fixtures::RehashLocalSave(file);
    fixtures::WriteFileBytes(slot, file);
}

// The story's status screen: a story of its own (a page, then command 197
// for character 1) saved at its page, the save's strategy map given the
// sample characters, loaded from the title; a click pages on to 197, the
// screen is photographed at rest, a right click closes it and the story goes
// on to its next message.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest,
                         TheStorysStatusCommandOpensTheCharactersScreenAndACancelGoesBack) {
    constexpr int kSlotX = 188, kSlotY = 102;
    fixtures::WriteFileBytes(
        dir.File("install/CDFiles.arc"),
        fixtures::SampleScenarioArchive(text::Utf8ToCp932(":r ret\n"
                                                          "text 0 1 0 \"ステータスを見る。\"\n"
                                                          "197 1\n"
                                                          "text 0 2 0 \"戻ってきた。\"\n"
                                                          "13 \"ret\" 0\n")));
    ASSERT_EQ(SaveStoryPageToSlot1(), 0);

    GiveSlot1TheSampleCharacters([] {});

    constexpr int kLoadScreen = kTitleMenuFrame + 30, kLoaded = kTitleMenuFrame + 150;
    constexpr int kPage = kLoaded + 10, kOpened = kPage + 80, kCancel = kOpened + 10,
                  kBack = kCancel + 60;
    const std::string screen = dir.File("status.png"), back = dir.File("back.png");
    ::setenv(
        "TALVENIA_CAPTURE",
        (std::to_string(kOpened) + "=" + screen + ";" + std::to_string(kBack) + "=" + back).c_str(),
        1);
    WriteText("load.txt", ClickAt(kTitleMenuFrame, 400, 429) +             // the title's load
                              ClickAt(kLoadScreen + 10, kSlotX, kSlotY) +  // slot 1
                              ClickAt(kLoadScreen + 20, kSlotX, kSlotY) +  // its question
                              ClickAt(kLoadScreen + 40, 290, 342) +        // yes
                              ClickAt(kPage, 400, 300) +                   // on to 197
                              ClickAt(kCancel, 400, 300, 2));              // cancel
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("load.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kBack + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("リクエストエラー")));
    for (const auto& [name, path] : {std::pair{"app/run_status_screen", screen},
                                     std::pair{"app/run_status_screen_back", back}}) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(path, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

// The story's party edit command: a story of its own (a page, 196, a page,
// the retry save 262) loaded from slot 1 with party 1 holding character 1,
// party 2 character 2 and character 3 in none. The screen is photographed
// at rest; a click picks party 1's character, one on party 2's drops it
// there, the close button ends the screens, the story goes on, and the
// retry save holds the two characters exchanged.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest,
                         TheStorysPartyEditCommandExchangesCharactersInTheRetrySave) {
    constexpr int kSlotX = 188, kSlotY = 102;
    fixtures::WriteFileBytes(
        dir.File("install/CDFiles.arc"),
        fixtures::SampleScenarioArchive(text::Utf8ToCp932(":r ret\n"
                                                          "text 0 1 0 \"部隊を編成する。\"\n"
                                                          "196\n"
                                                          "text 0 2 0 \"戻ってきた。\"\n"
                                                          "262\n"
                                                          "text 0 3 0 \"保存した。\"\n"
                                                          "13 \"ret\" 0\n")));
    ASSERT_EQ(SaveStoryPageToSlot1(), 0);
    GiveSlot1TheSampleCharacters([] {
        game::slg::CSLGUnit* first = game::slg::SLGUnitCtrl().party[0];
        game::slg::CSLGCharacter* second = first->GetChara(1);
        (void)first->SetChara(nullptr, 1);
        (void)first->SetChara(nullptr, 2);
        (void)game::slg::SLGUnitCtrl().party[1]->SetChara(second, 0);
    });

    constexpr int kLoadScreen = kTitleMenuFrame + 30, kLoaded = kTitleMenuFrame + 150;
    constexpr int kPage = kLoaded + 10, kOpened = kPage + 80, kPick = kOpened + 4,
                  kDrop = kPick + 6, kClose = kDrop + 6, kBack = kClose + 60, kSaved = kBack + 30;
    const std::string screen = dir.File("party.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kOpened) + "=" + screen).c_str(), 1);
    WriteText("load.txt", ClickAt(kTitleMenuFrame, 400, 429) +             // the title's load
                              ClickAt(kLoadScreen + 10, kSlotX, kSlotY) +  // slot 1
                              ClickAt(kLoadScreen + 20, kSlotX, kSlotY) +  // its question
                              ClickAt(kLoadScreen + 40, 290, 342) +        // yes
                              ClickAt(kPage, 400, 300) +                   // on to 196
                              ClickAt(kPick, 150, 30) +                    // party 1's role 0
                              ClickAt(kDrop, 460, 30) +                    // party 2's role 0
                              ClickAt(kClose, 768, 584) +                  // close
                              ClickAt(kBack, 400, 300));                   // on to 262
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("load.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kSaved).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("リクエストエラー")));
    {
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(screen, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden("app/run_party_edit", picture));
    }

    ASSERT_NO_FATAL_FAILURE(
        CutSlgRun(dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417_2000.bin"), "retry.bin"));
    {
        lib::CRWFile in;
        ASSERT_EQ(in.Open(dir.File("retry.bin").c_str(), true, false, false), S_OK);
        ASSERT_EQ(game::slg::SGLLoad(&in), S_OK);
    }
    game::slg::CSLGUnit* first = game::slg::SLGUnitCtrl().party[0];
    game::slg::CSLGUnit* second = game::slg::SLGUnitCtrl().party[1];
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->GetChara(0) && second->GetChara(0));
    EXPECT_EQ(first->GetChara(0)->GetCharaNumber(), 2);
    EXPECT_EQ(second->GetChara(0)->GetCharaNumber(), 1);
    (void)game::slg::mcrSLGInitialize();
}

// The skill swap from the story's status screen: a story of its own (a page,
// 197 for character 1, a page, the retry save 262) loaded from slot 1 with
// character 1's beast holding skill 1 in cell (0, 0) and having learned
// sorvane 4, which teaches skill 4 of the same row. Tab 4 opens the swap
// screen; a click selects the cell, one the candidate, one the swap button
// (photographed), a right click goes back; the story goes on and the retry
// save holds skill 4 in the cell.
// The skill set member of player beast number n in the sample data.
std::string SkillSetMember(std::uint32_t n) {
    return "Skill" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".bin";
}

TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheStatusScreensSwapTabSwapsASkillThatTheRetrySaveKeeps) {
    constexpr int kSlotX = 188, kSlotY = 102;
    fixtures::WriteFileBytes(
        dir.File("install/CDFiles.arc"),
        fixtures::SampleScenarioArchive(text::Utf8ToCp932(":r ret\n"
                                                          "text 0 1 0 \"スキルを入れ替える。\"\n"
                                                          "197 1\n"
                                                          "text 0 2 0 \"戻ってきた。\"\n"
                                                          "262\n"
                                                          "text 0 3 0 \"保存した。\"\n"
                                                          "13 \"ret\" 0\n")));
    ASSERT_EQ(SaveStoryPageToSlot1(), 0);
    // The cells point into the beast's skill set, loaded until the save is
    // written.
    std::uint32_t number = 0;
    GiveSlot1TheSampleCharacters([&number] {
        game::CGodBeastInfo& beast =
            *game::slg::SLGUnitCtrl().party[0]->GetChara(0)->GetBeastInfoAddress();
        number = beast.GetNumber();
        ASSERT_TRUE(number >= 1 && number <= game::kPlayerBeasts);
        ASSERT_EQ(
            game::SkillSet(number - 1).LoadTableFromArchive(SkillSetMember(number).c_str(), 0),
            S_OK);
        ASSERT_EQ(beast.SetCell(0, 0, 0), S_OK);
        for (std::int32_t column : {1, 2})
            (void)beast.SetCell(0, column, -1);  // left empty
        // Sorvane 1 teaches the first sorvane skill, of row 0's type.
        ASSERT_TRUE(beast.AddSorvane(1));
    });
    ASSERT_TRUE(number >= 1 && number <= game::kPlayerBeasts);
    game::SkillSet(number - 1).ReleaseData();

    constexpr int kLoadScreen = kTitleMenuFrame + 30, kLoaded = kTitleMenuFrame + 150;
    constexpr int kPage = kLoaded + 10, kOpened = kPage + 80, kTab = kOpened + 4, kCell = kTab + 80,
                  kCandidate = kCell + 6, kSwap = kCandidate + 6, kSwapped = kSwap + 8,
                  kBack = kSwapped + 4, kPageOn = kBack + 80, kSaved = kPageOn + 30;
    const std::string screen = dir.File("swap.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kSwapped) + "=" + screen).c_str(), 1);
    WriteText("load.txt", ClickAt(kTitleMenuFrame, 400, 429) +             // the title's load
                              ClickAt(kLoadScreen + 10, kSlotX, kSlotY) +  // slot 1
                              ClickAt(kLoadScreen + 20, kSlotX, kSlotY) +  // its question
                              ClickAt(kLoadScreen + 40, 290, 342) +        // yes
                              ClickAt(kPage, 400, 300) +                   // on to 197
                              ClickAt(kTab, 670, 585) +                    // tab 4
                              ClickAt(kCell, 520, 78) +                    // cell (0, 0)
                              ClickAt(kCandidate, 110, 125) +              // candidate 0
                              ClickAt(kSwap, 290, 505) +                   // swap
                              ClickAt(kBack, 400, 300, 2) +                // back
                              ClickAt(kPageOn, 400, 300));                 // on to 262
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("load.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kSaved).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("リクエストエラー")));
    {
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(screen, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden("app/run_skill_swap", picture));
    }

    ASSERT_NO_FATAL_FAILURE(
        CutSlgRun(dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417_2000.bin"), "retry.bin"));
    lib::SetHdDataFolder(dir.File("install/").c_str());
    ASSERT_EQ(game::SkillSet(number - 1).LoadTableFromArchive(SkillSetMember(number).c_str(), 0),
              S_OK);
    {
        lib::CRWFile in;
        ASSERT_EQ(in.Open(dir.File("retry.bin").c_str(), true, false, false), S_OK);
        EXPECT_EQ(game::slg::SGLLoad(&in), S_OK);
    }
    game::slg::CSLGUnit* first = game::slg::SLGUnitCtrl().party[0];
    const game::CSkillRef* cell =
        first && first->GetChara(0) ? first->GetChara(0)->GetBeastInfoAddress()->GetSkillCell(0, 0)
                                    : nullptr;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetSkill()->GetLocalId(), fixtures::kSampleSorvaneFirstSkill)
        << "the candidate's skill";
    (void)game::slg::mcrSLGInitialize();
    game::SkillSet(number - 1).ReleaseData();
    lib::SetHdDataFolder("");
    lib::ResetArchiveState();
}

// The story commands the sample story leaves out, once each: music and an
// effect under a message, the window closed over a wait, a scene title and
// a restore point, a message dialog, the part selection cancelled, a
// question whose "no" takes the other way, and the story's end back to the
// title.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest,
                         TheStoryTourClosesItsWindowAsksAQuestionAndEndsOnTheTitle) {
    constexpr int kPaged = 440, kClosed = 480, kWaited = 500, kDialog = 580, kSelection = 660,
                  kCancel = 680, kQuestion = 740, kAnswer = 760, kAnswered = 820, kLast = 840,
                  kQuit = 1060;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleStoryTourScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::vector<std::pair<std::string, int>> frames = {
        {"app/run_story_window_closed", kClosed},   // the music plays on under no window
        {"app/run_story_part_select", kSelection},  // every part locked on a new global save
        {"app/run_story_question", kQuestion},      // over the background drawn after it
        {"app/run_story_answered", kAnswered},      // "no": the lake's message
    };
    std::string captures;
    for (const auto& [name, frame] : frames)
        captures += std::to_string(frame) + "=" + dir.File((name.substr(4) + ".png").c_str()) + ";";
    captures.pop_back();
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    const std::string wav = dir.File("mix.wav");
    ::setenv("TALVENIA_AUDIO_CAPTURE", wav.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kPaged, 400, 300) +       // the first message paged
                                 ClickAt(kWaited, 400, 300) +      // the wait under no window
                                 ClickAt(kDialog, 400, 300) +      // the message dialog
                                 ClickAt(kCancel, 400, 300, 2) +   // the selection cancelled
                                 ClickAt(kAnswer, 488, 332) +      // the question's "no"
                                 ClickAt(kLast, 400, 300) +        // the lake's message: the end
                                 ClickAt(kQuit, 400, 555));        // the title's quit button
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    const int status = Wait(Start("1200"));
    ::unsetenv("TALVENIA_AUDIO_CAPTURE");
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_GT(FramesRun(), kQuit) << "171 went back to the title, whose quit ends the run";
    EXPECT_LT(FramesRun(), 1200);
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File((name.substr(4) + ".png").c_str()), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
    EXPECT_TRUE(MixHeard(fixtures::ReadFileBytes(wav), kClosed - 10, kClosed + 10))
        << "the music plays on under the closed window";
    // The restore point's slot reads back with the scene title in its header.
    engine::SetSaveFolderPath(dir.File("data/Dorv/Talvenia/Savedata/"));
    EXPECT_EQ(engine::VerifyLocalSaveSlot(3000), S_OK);
    engine::SLocalSaveHeader header{};
    EXPECT_EQ(engine::ReadLocalSaveInfo(engine::SaveSlotFilePath(3000).c_str(), &header, nullptr,
                                        nullptr),
              S_OK);
    engine::SetSaveFolderPath("");
    EXPECT_STREQ(header.m_szTitle, text::Cp932("第一章　森の入口"));
}

TEST_F(HeadlessRunTest, ARightClickOnTheTitleOpensItsSystemMenu) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string menuFrame = dir.File("menu.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kTitleMenuFrame + 10) + "=" + menuFrame).c_str(),
             1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 200, 150, 2));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kTitleMenuFrame + 15).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(menuFrame, &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_title_menu", picture));
}

// The system menu's settings command opens the configuration screen over
// the title: its basic page, a text-speed step, voice page 1, the detailed
// sheet (OK with the BGM volume set to 200 by the dialog script), then apply
// without a question, the sheet's OK having made the edits the backup; the
// settings file written at the end holds both.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheTitlesSettingsCommandOpensTheConfigurationScreen) {
    constexpr int kSettings = 342, kBasic = 362, kSpeed = 365, kVoiceTab = 372, kVoice = 385,
                  kDetail = 390, kApply = 400, kEnd = 425;
    const std::vector<std::pair<std::string, int>> frames = {{"app/run_config_basic", kBasic},
                                                             {"app/run_config_voice", kVoice}};
    std::string captures;
    for (const auto& [name, frame] : frames)
        captures += std::to_string(frame) + "=" + dir.File((name.substr(4) + ".png").c_str()) + ";";
    captures.pop_back();
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("sheet.txt", "dialog *\nset 1026 55\nbutton 1\n");
    ::setenv("TALVENIA_DIALOG_SCRIPT", dir.File("sheet.txt").c_str(), 1);
    ::setenv("TALVENIA_BOX_ANSWERS", "6", 1);  // the sheet's own question: yes
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 200, 150, 2) +  // the system menu
                                 ClickAt(kSettings, 270, 261) +       // its settings command
                                 ClickAt(kSpeed, 688, 198) +          // text speed one step up
                                 ClickAt(kVoiceTab, 139, 546) +       // voice page 1
                                 ClickAt(kDetail, 527, 584) +         // the detailed sheet
                                 ClickAt(kApply, 686, 582));          // apply and close
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    const int status = Wait(Start(std::to_string(kEnd).c_str()));
    ::unsetenv("TALVENIA_DIALOG_SCRIPT");
    ::unsetenv("TALVENIA_BOX_ANSWERS");
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged("The settings screen is not built yet."));
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File((name.substr(4) + ".png").c_str()), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
    engine::CSystemInf record;
    engine::CKeyAssignInfo keys;
    ASSERT_EQ(
        engine::ReadSystemInfFile(
            dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417.bin").c_str(), &record, &keys),
        S_OK);
    EXPECT_EQ(record.GetTextSpeed(), 30u);
    EXPECT_EQ(record.GetVolume(engine::kVolumeBgm), 200u);
}

// The mean square of the captured mix's left channel over frames [from, to)
// of 50 ms.
double MixPower(const fixtures::Bytes& mix, int from, int to) {
    constexpr std::size_t kFrameBytes = 2205 * 4;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t o = 44 + static_cast<std::size_t>(from - 1) * kFrameBytes;
         o + 4 <= mix.size() && o < 44 + static_cast<std::size_t>(to - 1) * kFrameBytes;
         o += 4, ++n) {
        const auto v = static_cast<std::int16_t>(mix[o] | (mix[o + 1] << 8));
        sum += static_cast<double>(v) * v;
    }
    return n != 0 ? sum / static_cast<double>(n) : 0.0;
}

// The settings sheet opened from the configuration screen over the title
// music at full volume: its BGM bar moved and OK takes the music's level
// down by the volume's attenuation; Cancel brings it back. One program run a
// case, each its own test.
struct SheetLevelCase {
    const char* name;
    const char* steps;
    double lowest, highest;  // the level after, against the level before
};

class SettingsSheetLevelTest : public HeadlessRunTest,
                               public ::testing::WithParamInterface<SheetLevelCase> {
protected:
    void SetUp() override {
        TALVENIA_REPEATED_PROGRAM_RUN(std::string_view(GetParam().name) == "Volume128");
        HeadlessRunTest::SetUp();
    }
};

TEST_P(SettingsSheetLevelTest, TheBgmBarSetsTheMusicsLevelAndCancelPutsItBack) {
    constexpr int kSettings = 342, kDetail = 390, kEnd = 420;
    const SheetLevelCase& c = GetParam();
    WriteSettings([](engine::CSystemInf& record) { record.SetVolume(engine::kVolumeBgm, 255); });
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string wav = dir.File("mix.wav");
    ::setenv("TALVENIA_AUDIO_CAPTURE", wav.c_str(), 1);
    WriteText("sheet.txt", std::string("dialog *\n") + c.steps);
    ::setenv("TALVENIA_DIALOG_SCRIPT", dir.File("sheet.txt").c_str(), 1);
    ::setenv("TALVENIA_BOX_ANSWERS", "6", 1);  // the sheet's own question: yes
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 200, 150, 2) +  // the system menu
                                 ClickAt(kSettings, 270, 261) +       // its settings command
                                 ClickAt(kDetail, 527, 584));         // the detailed sheet
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    const int status = Wait(Start(std::to_string(kEnd).c_str()));
    ::unsetenv("TALVENIA_AUDIO_CAPTURE");
    ::unsetenv("TALVENIA_DIALOG_SCRIPT");
    ::unsetenv("TALVENIA_BOX_ANSWERS");
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    const fixtures::Bytes mix = fixtures::ReadFileBytes(wav);
    const double before = MixPower(mix, kSettings + 20, kDetail);
    const double after = MixPower(mix, kDetail + 5, kEnd - 2);
    ASSERT_GT(before, 0.0) << "the title music plays";
    const double level = std::sqrt(after / before);
    EXPECT_GE(level, c.lowest);
    EXPECT_LE(level, c.highest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSheetLevelTest,
    ::testing::Values(SheetLevelCase{"Volume128", "set 1026 127\nbutton 1\n", 0.2,
                                     0.26},  // -1197, gain 0.252
                      SheetLevelCase{"Volume64", "set 1026 191\nbutton 1\n", 0.03, 0.07},
                      SheetLevelCase{"Cancel", "set 1026 191\nbutton 2\n", 0.95, 1.05}),
    [](const ::testing::TestParamInfo<SheetLevelCase>& info) { return info.param.name; });

// The BGM bar moved down by keys makes the title music quieter in the mix
// at once; a discard (right click, yes) brings the old level back, and the
// settings written at exit keep the old volume.
TEST_F(HeadlessRunTest, TheConfigurationScreensBgmBarIsHeardAtOnceAndADiscardPutsItBack) {
    constexpr int kSettings = 342, kHold = 390, kRelease = 405, kDiscard = 417, kYes = 429,
                  kEnd = 455;
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string wav = dir.File("mix.wav");
    ::setenv("TALVENIA_AUDIO_CAPTURE", wav.c_str(), 1);
    // The pointer rests on the BGM bar, which takes the focus; then Left is
    // held with Enter, a page a step.
    const auto key = [](int frame, const char* what, int vk) {
        return std::to_string(frame) + " " + what + " 0 " + std::to_string(vk) + " 0 0\n";
    };
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 200, 150, 2) +  // the system menu
                                 ClickAt(kSettings, 270, 261) +       // its settings command
                                 MoveAt(kHold - 5, 450, 348) + key(kHold - 1, "keydown", 0x0D) +
                                 key(kHold, "keydown", 0x25) + key(kRelease, "keyup", 0x25) +
                                 key(kRelease, "keyup", 0x0D) +
                                 ClickAt(kDiscard, 400, 300, 2) +  // discard: asked
                                 ClickAt(kYes, 290, 342));         // yes
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    const int status = Wait(Start(std::to_string(kEnd).c_str()));
    ::unsetenv("TALVENIA_AUDIO_CAPTURE");
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    const fixtures::Bytes mix = fixtures::ReadFileBytes(wav);
    const double before = MixPower(mix, 350, kHold), held = MixPower(mix, kRelease + 2, kDiscard),
                 after = MixPower(mix, kYes + 10, kEnd - 2);
    EXPECT_GT(before, 0.0) << "the title music plays";
    EXPECT_LT(held, before * 0.5) << held / before;
    EXPECT_GT(after, held * 2.0);
    engine::CSystemInf record;
    engine::CKeyAssignInfo keys;
    ASSERT_EQ(
        engine::ReadSystemInfFile(
            dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417.bin").c_str(), &record, &keys),
        S_OK);
    engine::CSystemInf defaults;
    engine::SetDefaults(&defaults);
    EXPECT_EQ(record.GetVolume(engine::kVolumeBgm), defaults.GetVolume(engine::kVolumeBgm));
}

TEST_F(HeadlessRunTest, TheTitlesExtrasButtonSwitchesToTheExtrasPage) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string extrasFrame = dir.File("extras.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kTitleMenuFrame + 20) + "=" + extrasFrame).c_str(),
             1);
    // Button 2 opens the extras page; its first button then opens the
    // picture gallery, where the run ends.
    WriteText("session.txt",
              ClickAt(kTitleMenuFrame, 400, 471) + ClickAt(kTitleMenuFrame + 30, 400, 411));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kTitleMenuFrame + 90).c_str())), 0);
    EXPECT_FALSE(Logged("The extras part is not built yet"));
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(extrasFrame, &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_title_extras", picture));
}

// Through every extras screen and back to the title, on a global save with
// the extras page open, four pictures seen (one of them viewed) and the
// first three scenes unlocked.
TEST_F(HeadlessRunTest, TheExtrasRunThroughTheGalleryTheMusicRoomAndTheRecollection) {
    fixtures::GlobalSaveContent save =
        fixtures::FreshGlobalSave({{"g0", 0}, {"g1", 0}, {"g2", 0}, {"g3", 0}}, 0);
    save.progressFlags = 1;
    save.picturesUnlocked[432 / 32] = 0xFu << (432 % 32);  // 432..435
    save.picturesViewed[433 / 32] = 1u << (433 % 32);
    save.scenesUnlocked[0] = 0x7;
    const fs::path saves = dir.path() / "data/Dorv/Talvenia/Savedata";
    fs::create_directories(saves);
    fixtures::WriteFileBytes((saves / "TalveniaKR4417_0000.bin").string(),
                             fixtures::GlobalSaveFile(save));
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    // The gallery takes input 80 frames after the menu's click (the title's
    // fade, the hub's cross-fade), the music room 50 after its button, the
    // recollection 40 after its own.
    const int gallery = kTitleMenuFrame + 80, music = gallery + 100, scenes = music + 80;
    const std::vector<std::pair<std::string, int>> frames = {
        {"app/run_extras_gallery", gallery - 10},      // seen, viewed and locked thumbnails
        {"app/run_extras_viewer", gallery + 20},       // picture 432 with the panel
        {"app/run_extras_music", music + 10},          // 36 playing
        {"app/run_extras_replay", scenes + 60},        // scene 1 replayed by the story part
        {"app/run_extras_recollection", scenes + 130}  // back from scene 1: its badge gone
    };
    std::string captures;
    for (const auto& [name, frame] : frames)
        captures += std::to_string(frame) + "=" + dir.File((name.substr(4) + ".png").c_str()) + ";";
    captures.pop_back();
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("session.txt",
              ClickAt(kTitleMenuFrame, 400, 471) + ClickAt(kTitleMenuFrame + 30, 400, 411) +
                  ClickAt(gallery, 322, 127) +          // the first thumbnail: the viewer
                  ClickAt(gallery + 30, 762, 572) +     // its back button
                  ClickAt(gallery + 50, 626, 573) +     // the second mode button: music room
                  ClickAt(music, 225, 140) +            // the first track, music 36
                  ClickAt(music + 40, 626, 573) +       // the second mode button: recollection
                  ClickAt(scenes, 271, 136) +           // scene 1
                  ClickAt(scenes + 80, 400, 300) +      // its message read: the replay ends
                  ClickAt(scenes + 150, 400, 300, 2));  // a right click leaves to the title
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(scenes + 210).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot")) << "the run ends cleanly";
    EXPECT_FALSE(Logged("The extras part is not built yet"));
    EXPECT_FALSE(Logged("The story part is not linked in; the replay ends here."));
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File((name.substr(4) + ".png").c_str()), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

// Headless, sound plays on the null device, its clock moved by the frames:
// the silence loops and the captured mix is 40 frames of it.
TEST_F(HeadlessRunTest, SoundPlaysOnTheNullDeviceAndItsMixIsSilence) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string wav = dir.File("mix.wav");
    ::setenv("TALVENIA_AUDIO_CAPTURE", wav.c_str(), 1);
    ASSERT_EQ(Wait(Start("40")), 0);
    EXPECT_TRUE(Logged("Wave out devices : num=1"));
    EXPECT_TRUE(Logged(text::Cp932("サウンドの再生が可能です。")));
    EXPECT_FALSE(Logged(text::Cp932("警告")));
    EXPECT_FALSE(Logged("load failed"));

    const fixtures::Bytes mix = fixtures::ReadFileBytes(wav);
    ASSERT_GT(mix.size(), 44u);
    fixtures::ByteReader header(mix);
    EXPECT_EQ(header.U32(), 0x46464952u);  // "RIFF"
    EXPECT_EQ(header.U32(), mix.size() - 8);
    EXPECT_EQ(fixtures::ByteReader(mix, 40).U32(), mix.size() - 44);
    // 50 ms a frame at 44.1 kHz, 16-bit stereo; the first frame has no time.
    EXPECT_GE(mix.size() - 44, 39u * 2205 * 4);
    EXPECT_LE(mix.size() - 44, 40u * 2205 * 4);
    EXPECT_TRUE(std::all_of(mix.begin() + 44, mix.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(HeadlessRunTest, AFullScreenChoiceScalesThePictureToTheMode) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    ::setenv("TALVENIA_BOOT_SCRIPT", "fullscreen; mode=1024x768", 1);
    const std::string logoFrame = dir.File("logo.png");
    ::setenv("TALVENIA_CAPTURE", ("70=" + logoFrame).c_str(), 1);
    ASSERT_EQ(Wait(Start("75", "boot")), 0);
    EXPECT_TRUE(Logged("BootMode : adapter=0, type=1, screen=22, texture=21"));
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(logoFrame, &picture));
    EXPECT_EQ(picture.width, 1024u);
    EXPECT_EQ(picture.height, 768u);
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_logo_full_screen", picture));
}

TEST_F(HeadlessRunTest, AClickReplayedAtAFrameSkipsTheLogo) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    // Frame 60 is well into the logo's hold; a click there ends it at once,
    // and a few frames later the title is fading in from black where the
    // logo's band would still show.
    WriteText("session.txt",
              "# a click in the middle of the window\n"
              "60 move 0 0 400 300\n60 buttondown 0 1 400 300\n61 buttonup 0 1 400 300\n");
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    const std::string frame = dir.File("after.png");
    ::setenv("TALVENIA_CAPTURE", ("66=" + frame).c_str(), 1);
    ASSERT_EQ(Wait(Start("70")), 0);
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(frame, &picture));
    const std::uint32_t centre = picture.pixels[300u * picture.width + 400u];
    EXPECT_LT(centre & 0xFFu, 0x40u) << std::hex << centre;
    EXPECT_LT((centre >> 8) & 0xFFu, 0x40u) << std::hex << centre;

    // A script that cannot be parsed stops the run before anything starts.
    WriteText("bad.txt", "60 press 0 1 0 0\n");
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("bad.txt").c_str(), 1);
    EXPECT_EQ(Wait(Start(nullptr)), 1);
}

TEST_F(HeadlessRunTest, DamagedInstalledDataEndsStartUpWithItsExitError) {
    struct Case {
        const char* file;
        const char* expected;
        int status;  // the exit error's class
    } cases[] = {
        // A changed cursor no longer matches its listed digest.
        {"cur/cur02.ani", "ExitErrorReprot entry : error=3, type=3, code=0x8007049c", 3},
        // A changed private font no longer matches the external-character table.
        {"eudc1.bin", "code=0x8007049c", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fixtures::WriteSampleData(dir.File("install"));
        fixtures::Bytes bytes = fixtures::ReadFileBytes(dir.File("install/") + c.file);
        ASSERT_GT(bytes.size(), 64u);
        bytes[bytes.size() / 2] ^= 0x5A;
        fixtures::WriteFileBytes(dir.File("install/") + c.file, bytes);
        fs::remove(dir.path() / "data/Dorv/Talvenia/TalveniaKR4417.log");
        ASSERT_EQ(Wait(Start("5")), c.status);
        EXPECT_TRUE(Logged(c.expected));
    }
}

// A game-data table whose record no longer matches its CRC ends start-up
// with the damaged-data exit error and its one box.
TEST_F(HeadlessRunTest, DamagedGameTableEndsStartUpWithTheInstalledDataBox) {
    stderrFile = dir.File("run.err");
    // A loose file stands in for the archive's member.
    fixtures::Bytes table = fixtures::GameTable({fixtures::FilterIndexRecord(1, 1)});
    table[17] ^= 0x5A;
    fs::create_directories(dir.path() / "install/Info000");
    fixtures::WriteFileBytes(dir.File("install/Info000/FilterIndex.bin"), table);
    EXPECT_EQ(Wait(Start("40")), 3);
    EXPECT_TRUE(Logged("FilterIndex: error 8007049C"));
    EXPECT_TRUE(Logged("ExitErrorReprot entry : error=3, type=3, code=0x8007049c"));
    EXPECT_TRUE(LoggedError("file=\"Info000.vosk\", content=\"FilterIndex.bin\""));
    const fixtures::Bytes err = fixtures::ReadFileBytes(stderrFile);
    const std::string text(err.begin(), err.end());
    EXPECT_NE(text.find("インストールしたデータが破損している可能性があります。"
                        "再インストールをしてください。 [ hr8007049c ]"),
              std::string::npos)
        << text;
    fs::remove_all(dir.path() / "install/Info000");
}

// The fonts, the system sounds and the wait screen's picture load side by
// side before the first frame: a damaged font or picture still ends the run
// before anything is presented, with its one box, and a damaged sound pack
// is logged before the first frame and the run goes on.
TEST_F(HeadlessRunTest, DamagedStartUpDataIsToldBeforeTheFirstFrame) {
    stderrFile = dir.File("run.err");
    const std::string install = dir.File("install");
    const auto flip = [&](const char* file, std::initializer_list<std::size_t> eighths) {
        fixtures::Bytes bytes = fixtures::ReadFileBytes(install + "/" + file);
        for (std::size_t e : eighths)
            bytes[bytes.size() * e / 8] ^= 0x5A;
        fixtures::WriteFileBytes(install + "/" + file, bytes);
    };
    // A loose file stands in for the member: its first half.
    const auto halfWaitScreen = [&] {
        SetHdDataFolder((install + "/").c_str());
        CArchiveReader reader;
        ASSERT_EQ(OpenMemberFromArchive(&reader, HdDataFolder(), "gd.arc", "WaitScreen.4ag"), S_OK);
        std::uint32_t size = 0;
        ASSERT_EQ(reader.GetSize(&size), S_OK);
        fixtures::Bytes content(size / 2);
        ASSERT_EQ(reader.Read(content.data(), size / 2), S_OK);
        (void)reader.Close();  // never fails
        SetHdDataFolder("");
        fs::create_directories(install + "/gd");
        fixtures::WriteFileBytes(install + "/gd/WaitScreen.4ag", content);
    };
    const char* damaged = "インストールしたデータが破損している可能性があります。";
    // The picture is decoded while the device is made and told at the wait
    // screen's step, never twice.
    const char* member = "error : file=\"gd.arc\", content=\"WaitScreen.4ag\"";
    const struct Case {
        const char* name;
        std::function<void()> prepare;
        int status;
        const char* box;     // part of the one box's text; null: no box
        const char* logged;  // a line the run logs before its first frame, if it has one
        const char* once;    // a line the run logs exactly once, if it has one
    } cases[] = {
        {"private font", [&] { flip("eudc1.bin", {4}); }, 3, damaged, nullptr, nullptr},
        {"wait screen picture", halfWaitScreen, 3, damaged, nullptr, member},
        {"font and sound pack",
         [&] {
             flip("eudc1.bin", {4});
             flip("k0000.bin", {0, 4});
         },
         3, damaged, nullptr, nullptr},
        {"sound pack",
         [&] {
             flip("k0000.bin", {0, 4});
         },
         0, nullptr, "load failed : static se", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(install + "/gd");
        fs::remove_all(dir.path() / "data");
        apptest::PrepareRun(dir.path(), "dummy");
        ::setenv("TALVENIA_CAPTURE", ("1=" + dir.File("1.png")).c_str(), 1);
        fs::remove(dir.File("1.png"));
        c.prepare();
        EXPECT_EQ(Wait(Start("2")), c.status);
        EXPECT_EQ(fs::exists(dir.File("1.png")), c.status == 0) << "the first frame";
        ExpectOneBox(c.box);
        if (c.logged) {
            const std::vector<std::string> log = LogMessages();
            const auto line = [&](const std::string& part) {
                return std::find_if(log.begin(), log.end(), [&](const std::string& m) {
                    return m.find(part) != std::string::npos;
                });
            };
            ASSERT_NE(line("frame 1 captured"), log.end());
            EXPECT_LT(line(c.logged), line("frame 1 captured")) << "logged before the first frame";
        }
        if (c.once) {
            const std::vector<std::string> log = LogMessages();
            EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                    [&](const std::string& m) {
                                        return m.find(c.once) != std::string::npos;
                                    }),
                      1);
        }
    }
    ::unsetenv("TALVENIA_CAPTURE");
}

TEST_F(HeadlessRunTest, SettingsOnlyRunWritesNewSettingsWithoutAWindow) {
    ASSERT_EQ(Wait(Start("5", "setting")), 0);
    EXPECT_TRUE(Logged("command line option : setting"));
    EXPECT_TRUE(Logged(text::Cp932("システム設定が見つかりませんでした。\n新規に作成します。")));
    EXPECT_TRUE(Logged("system setting is newly created."));
    EXPECT_TRUE(fs::exists(dir.path() / "data/Dorv/Talvenia/Savedata/TalveniaKR4417.bin"));
    EXPECT_FALSE(Logged("main massage loop - enter"));
}

TEST_F(HeadlessRunTest, SettingsOnlyRunSavesWhatTheSheetApplied) {
    // The BGM bar shows 255 - volume; OK's question is answered yes after
    // the notice of the new settings.
    const std::string script = dir.File("sheet.txt");
    const std::string steps = "dialog *\nset 1026 55\nbutton 1\n";
    fixtures::WriteFileBytes(script, fixtures::Bytes(steps.begin(), steps.end()));
    ::setenv("TALVENIA_DIALOG_SCRIPT", script.c_str(), 1);
    ::setenv("TALVENIA_BOX_ANSWERS", "1,6", 1);
    const int status = Wait(Start("5", "setting"));
    ::unsetenv("TALVENIA_DIALOG_SCRIPT");
    ::unsetenv("TALVENIA_BOX_ANSWERS");
    ASSERT_EQ(status, 0);
    engine::CSystemInf record;
    engine::CKeyAssignInfo keys;
    ASSERT_EQ(
        engine::ReadSystemInfFile(
            dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417.bin").c_str(), &record, &keys),
        S_OK);
    EXPECT_EQ(record.GetVolume(engine::kVolumeBgm), 200u);
}

TEST_F(HeadlessRunTest, SecondStartRaisesTheFirstAndEnds) {
    // The fixed clock keeps the logo going past frame 90 however slow the build.
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const fs::path run = dir.path() / "run", user = dir.path() / "data/Dorv/Talvenia";
    // A read-only runtime folder is no running copy: both starts meet in the
    // per-user folder instead, as do starts with different runtime folders.
    const struct Case {
        const char* what;
        bool readOnlyRuntime;
        const char* secondRuntime;  // null: the first's; "": none
    } cases[] = {
        {"runtime folder", false, nullptr},
        {"read-only runtime folder", true, nullptr},
        {"the second with another runtime folder", false, "run2"},
        {"the second without a runtime folder", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(user / "TalveniaKR4417.log");
        fs::permissions(run, c.readOnlyRuntime ? fs::perms(0555) : fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        const fs::path folder = c.readOnlyRuntime || c.secondRuntime ? user : run;
        const pid_t first = Start("90");
        for (int i = 0; i < 3000 && !Logged("main massage loop - enter"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const fs::path socket = os::InstanceSocketPath(folder.string(), kInstanceName);
        ASSERT_TRUE(fs::is_socket(socket));
        EXPECT_EQ(fs::status(socket).permissions(), fs::perms(0600));
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        if (c.secondRuntime != nullptr && *c.secondRuntime != '\0') {
            fs::create_directories(dir.path() / c.secondRuntime);
            fs::permissions(dir.path() / c.secondRuntime, fs::perms::owner_all);
            ::setenv("XDG_RUNTIME_DIR", (dir.path() / c.secondRuntime).c_str(), 1);
        } else if (c.secondRuntime != nullptr) {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        const auto before = LogMessages().size();
        const auto start = std::chrono::steady_clock::now();
        stderrFile = dir.File("second.err");
        EXPECT_EQ(Wait(Start("1")), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500))
            << "the first answered at once";
        // The running copy's answer: its window raised, the second ends
        // without a box (a copy that does not answer is the one told of).
        ExpectOneBox(nullptr);
        stderrFile.clear();
        EXPECT_EQ(Wait(first), 0);
        EXPECT_GT(LogMessages().size(), before) << "the first's log was left to it";
        EXPECT_TRUE(Logged("frames run : 90"));
        const auto messages = LogMessages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "frames run : 1"), 0)
            << "the second ran nothing";
        EXPECT_TRUE(fs::exists(folder / (std::string(kInstanceName) + ".lock")));
    }
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
}

TEST_F(HeadlessRunTest, SecondStartBesideAStoppedCopyEndsWithinTwoSeconds) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const pid_t first = Start("100000");
    for (int i = 0; i < 3000 && !Logged("main massage loop - enter"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Logged("main massage loop - enter"));
    ASSERT_EQ(::kill(first, SIGSTOP), 0);
    stderrFile = dir.File("second.err");
    const auto start = std::chrono::steady_clock::now();
    const int status = Wait(Start("1"));
    const auto took = std::chrono::steady_clock::now() - start;
    ::kill(first, SIGKILL);
    ::kill(first, SIGCONT);
    apptest::WaitFor(first, std::chrono::seconds(10));
    EXPECT_EQ(status, 0) << "a second start ends as one that found the running copy";
    EXPECT_LT(took, std::chrono::seconds(2));
    const fixtures::Bytes err = fixtures::ReadFileBytes(stderrFile);
    EXPECT_NE(std::string(err.begin(), err.end()).find("応答しません"), std::string::npos)
        << "the box says the running copy does not answer";
}

// A termination signal ends the run as a confirmed quit does, without the
// question: the settings and the global save are written, the status is 0.
TEST_F(HeadlessRunTest, TerminationSignalsEndTheRunAsAConfirmedQuit) {
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const fs::path saves = dir.path() / "data/Dorv/Talvenia/Savedata";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::remove(dir.path() / "data/Dorv/Talvenia/TalveniaKR4417.log");
        // SIGTERM on the title (once its first frame is captured), the
        // others as soon as the loop runs.
        const std::string title = dir.File("title.png");
        fs::remove(title);
        if (signal == SIGTERM)
            ::setenv("TALVENIA_CAPTURE", (std::to_string(kTitleStripFrame) + "=" + title).c_str(),
                     1);
        else
            ::unsetenv("TALVENIA_CAPTURE");
        const pid_t pid = Start("100000");
        for (int i = 0; i < 6000 && !Logged("main massage loop - enter"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(Logged("main massage loop - enter"));
        if (signal == SIGTERM) {
            for (int i = 0; i < 12000 && !fs::exists(title); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(fs::exists(title)) << "the title is on";
        }
        // Written at start-up already: what is there at the end is the quit's.
        fs::remove(saves / "TalveniaKR4417.bin");
        fs::remove(saves / "TalveniaKR4417_0000.bin");
        ASSERT_EQ(::kill(pid, signal), 0);
        EXPECT_EQ(Wait(pid), 0);
        EXPECT_TRUE(Logged("signal " + std::to_string(signal) + " : quit"));
        EXPECT_TRUE(Logged("main massage loop - leave"));
        EXPECT_FALSE(Logged("ExitErrorReprot"));
        EXPECT_TRUE(fs::exists(saves / "TalveniaKR4417.bin")) << "the settings are written";
        EXPECT_TRUE(fs::exists(saves / "TalveniaKR4417_0000.bin")) << "and the global save";
    }
}

// An edited settings file (its checksum valid) with display choices no
// device can be made with still starts, on the defaults.
TEST_F(HeadlessRunTest, SettingsWithDisplayValuesOutOfRangeStart) {
    WriteSettings([](engine::CSystemInf& record) {
        record.m_Boot.m_nDeviceType = 9;
        record.m_Boot.m_nColourFormat = 1234;
        record.m_Boot.m_nTextureFilter = 77;
    });
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    EXPECT_EQ(Wait(Start("30")), 0);
    EXPECT_EQ(FramesRun(), 30);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    for (const char* value : {"device type 9", "colour format 1234", "texture filter 77"})
        EXPECT_TRUE(Logged(value)) << value;
}

// A malformed run option ends the run at once with status 1, before the
// log or a window; a well-formed one of each kind runs.
TEST_F(HeadlessRunTest, MalformedRunOptionsAreRefused) {
    stderrFile = dir.File("run.err");
    const struct Case {
        const char* variable;
        const char* value;
        int status;
    } cases[] = {
        {"TALVENIA_EXIT_AFTER_FRAMES", "-5", 1},
        {"TALVENIA_EXIT_AFTER_FRAMES", "abc", 1},
        {"TALVENIA_EXIT_AFTER_FRAMES", "10x", 1},
        {"TALVENIA_EXIT_AFTER_FRAMES", "+10", 1},
        {"TALVENIA_EXIT_AFTER_FRAMES", "99999999999", 1},
        {"TALVENIA_FRAME_MS", "16ms", 1},
        {"TALVENIA_FRAME_MS", "-1", 1},
        {"TALVENIA_FRAME_MS", " 16", 1},
        {"TALVENIA_AUDIO", "alsa", 1},
        {"TALVENIA_AUDIO", "NULL", 1},
        {"TALVENIA_BOOT_SCRIPT", "window; mode=800", 1},
        {"TALVENIA_BOOT_SCRIPT", "ok=1", 1},
        {"TALVENIA_BOOT_SCRIPT", "vsync=2", 1},
        {"TALVENIA_BOOT_SCRIPT", "fulscreen", 1},
        {"TALVENIA_BOOT_SCRIPT", "adapter=x", 1},
        {"TALVENIA_FRAME_MS", "16", 0},
        {"TALVENIA_AUDIO", "none", 0},
        {"TALVENIA_BOOT_SCRIPT", " window ; mode=1024x768@60; adapter=0; vsync=1; ok;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        const bool frames = std::string_view(c.variable) == "TALVENIA_EXIT_AFTER_FRAMES";
        if (!frames)
            ::setenv(c.variable, c.value, 1);
        const pid_t pid = Start(frames ? c.value : "3");
        // A refused option must not run on: a minute is far beyond a refusal.
        const int status = apptest::WaitFor(pid, std::chrono::minutes(1));
        ::unsetenv(c.variable);
        EXPECT_EQ(status, c.status);
        const fixtures::Bytes err = fixtures::ReadFileBytes(stderrFile);
        EXPECT_EQ(std::string(err.begin(), err.end()).find("the run options could not be read") !=
                      std::string::npos,
                  c.status == 1);
    }
}

// Each row of the exit-status table, from the program run whole: the status
// is the class, and the player sees one box for the failure.
TEST_F(HeadlessRunTest, EachExitStatusComesWithOneBox) {
    stderrFile = dir.File("run.err");
    const std::string install = dir.File("install");
    const fixtures::Bytes archive = fixtures::ReadFileBytes(install + "/gd.arc");
    const auto damagedLogo = [&](std::size_t keep, std::size_t flip) {
        // A loose file stands in for the member; a copy of its bytes.
        fixtures::Bytes png;
        const std::uint8_t magic[] = {0x89, 'P', 'N', 'G'};
        const auto at =
            std::search(archive.begin(), archive.end(), std::begin(magic), std::end(magic));
        png.assign(at, std::min(archive.end(), at + static_cast<std::ptrdiff_t>(keep)));
        if (flip < png.size())
            png[flip] ^= 0x5A;
        fs::create_directories(install + "/gd");
        fixtures::WriteFileBytes(install + "/gd/logo.png", png);
    };
    const std::string writeOnly = fixtures::WriteOnlyKernelFile();
    const bool unreadable = ::geteuid() != 0 || !writeOnly.empty();
    const struct Case {
        const char* name;
        std::function<void()> prepare;
        int status;
        const char* box;  // part of the one box's text; null: no box
    } cases[] = {
        {"normal end", [] {}, 0, nullptr},
        {"per-user folder unusable", [&] { fixtures::WriteFileText(dir.File("data/Dorv"), ""); }, 1,
         "「ドキュメント」フォルダ内にフォルダを作成できませんでした。"},
        {"missing install folder",
         [&] { ::setenv("TALVENIA_INSTALL_FOLDER", dir.File("nowhere").c_str(), 1); }, 2,
         "が存在していません。"},
        {"missing CD folder value", [] { ::unsetenv("TALVENIA_CD_FOLDER"); }, 2,
         "正しくインストールが完了していない可能性があります。"},
        {"empty archive", [&] { fixtures::WriteFileBytes(install + "/gd.arc", {}); }, 3,
         "インストールしたデータが破損している可能性があります。"},
        {"truncated archive",
         [&] {
             fixtures::WriteFileBytes(install + "/gd.arc",
                                      fixtures::Bytes(archive.begin(), archive.begin() + 100));
         },
         3, "インストールしたデータが破損している可能性があります。"},
        {"FIFO at the archive",
         [&] { fixtures::MakeOddFile(install + "/gd.arc", fixtures::OddFile::Fifo); }, 3,
         "インストールしたデータが破損している可能性があります。"},
        {"zero device at the archive",
         [&] { fixtures::MakeOddFile(install + "/gd.arc", fixtures::OddFile::ZeroDevice); }, 3,
         "インストールしたデータが破損している可能性があります。"},
        // A folder refuses its open as a file (the archive reader's 20):
        // a read refused, not data missing.
        {"folder at the archive",
         [&] { fixtures::MakeOddFile(install + "/gd.arc", fixtures::OddFile::Folder); }, 6,
         "ファイル読み取り権がありませんでした。"},
        {"damaged PNG", [&] { damagedLogo(archive.size(), 40); }, 3,
         "インストールしたデータが破損している可能性があります。"},
        {"truncated PNG", [&] { damagedLogo(50, archive.size()); }, 3,
         "インストールしたデータが破損している可能性があります。"},
        // Root reads any file of its own; the kernel's write-only attributes
        // it may not read either.
        {"unreadable archive",
         [&] {
             const std::string arc = install + "/gd.arc";
             if (::geteuid() != 0) {
                 fs::permissions(arc, fs::perms::none);
             } else if (!writeOnly.empty()) {
                 fs::remove(arc);
                 fs::create_symlink(writeOnly, arc);
             }
         },
         unreadable ? 6 : 0, unreadable ? "ファイル読み取り権がありませんでした。" : nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the case before left at the archive's name first: the sample
        // data is written over it.
        fs::remove_all(install + "/gd.arc");
        fs::remove_all(install + "/gd");
        fs::remove_all(dir.path() / "data");
        apptest::PrepareRun(dir.path(), "dummy");
        fs::create_directories(dir.path() / "data");
        c.prepare();
        // Past the logo's first frames, which read its picture.
        EXPECT_EQ(Wait(Start("40")), c.status);
        ExpectOneBox(c.box);
    }
}

// A data path or install.conf that is no data file at all ends the run at
// once with an error that names it; none is waited on or read whole.
class OddDataFileTest : public HeadlessRunTest,
                        public ::testing::WithParamInterface<fixtures::OddFile> {
protected:
    void SetUp() override {
        TALVENIA_REPEATED_PROGRAM_RUN(GetParam() == fixtures::kOddFiles[0]);
        HeadlessRunTest::SetUp();
    }
};

TEST_P(OddDataFileTest, EndsTheRunAtOnceWithTheFileNamed) {
    const std::string conf = (fs::path("config") / product::kInstallKey / "install.conf").string();
    const struct {
        std::string path;  // below the test folder
        const char* named;
    } cases[] = {
        {conf, "install.conf"},
        {"install/CDFiles.arc", "CDFiles.arc"},
        {"install/cur/cur.def", "cur.def"},
        {"install/cur/cur02.ani", "cur02.ani"},
        {"install/eudd.def", "eudd.def"},
        {"install/eudc1.bin", "eudc1.bin"},
        {"install/gd.arc", "gd.arc"},
        // A loose file in place of an archive member.
        {"install/gd/WaitScreen.4ag", "WaitScreen.4ag"},
    };
    fs::create_directories(dir.path() / "install/gd");
    fs::create_directories(dir.path() / "config" / product::kInstallKey);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = dir.File(c.path);
        const fixtures::Bytes good =
            fs::exists(path) ? fixtures::ReadFileBytes(path) : fixtures::Bytes();
        fixtures::MakeOddFile(path, GetParam());
        fs::remove(dir.path() / "data/Dorv/Talvenia/TalveniaKR4417.log");
        const int status = apptest::WaitFor(Start("5"), std::chrono::seconds(30));
        EXPECT_GE(status, 0) << "a run that hangs on the file is ended after 30 s";
        // A folder where a loose file may stand is no loose file: the member
        // is read from its archive.
        const bool runs =
            GetParam() == fixtures::OddFile::Folder && c.path == "install/gd/WaitScreen.4ag";
        EXPECT_EQ(status == 0, runs) << "an exit error ends the run with its class";
        EXPECT_EQ(Logged("ExitErrorReprot"), !runs);
        EXPECT_EQ(LoggedError(c.named), !runs);
        fs::remove_all(path);
        if (!good.empty())
            fixtures::WriteFileBytes(path, good);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddDataFileTest, ::testing::ValuesIn(fixtures::kOddFiles),
                         [](const auto& info) {
                             std::string name = fixtures::OddFileName(info.param);
                             std::erase(name, ' ');
                             return name;
                         });

// Every sample data file, damaged at spread places: a run that ends on the
// damage says in its log which file it was.
class DamagedDataTest : public HeadlessRunTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        TALVENIA_REPEATED_PROGRAM_RUN(std::string_view(GetParam()) == "CDFiles.arc");
        HeadlessRunTest::SetUp();
    }
};

TEST_P(DamagedDataTest, TheLogNamesTheDamagedFile) {
    const std::string file = GetParam();
    const fixtures::Bytes good = fixtures::ReadFileBytes(dir.File("install/" + file));
    // The archives' front and index belong to the archive reader; gd.arc's
    // members are pictures whose decoders report them by their own names.
    const std::size_t span = file == "gd.arc" ? 150 : good.size();
    const std::string named = fs::path(file).filename().string();
    // The game-data tables are read once the initial load job is done.
    const char* frames = file.starts_with("Info") ? "40" : "5";
    int ended = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t at = k * (span - 1) / 5;
        SCOPED_TRACE(at);
        fixtures::Bytes bytes = good;
        bytes[at] ^= 0x5A;
        fixtures::WriteFileBytes(dir.File("install/" + file), bytes);
        fs::remove(dir.path() / "data/Dorv/Talvenia/TalveniaKR4417.log");
        const int status = Wait(Start(frames));
        if (!Logged("ExitErrorReprot")) {
            EXPECT_EQ(status, 0) << "damage the run never reads";
            continue;
        }
        EXPECT_NE(status, 0) << "the exit error's class";
        ++ended;
        EXPECT_TRUE(LoggedError(named));
    }
    EXPECT_GT(ended, 0) << "damage anywhere in the file is found";
    fixtures::WriteFileBytes(dir.File("install/" + file), good);
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, DamagedDataTest,
                         ::testing::Values("CDFiles.arc", "gd.arc", "cur/cur.def", "cur/cur01.ani",
                                           "cur/cur02.ani", "cur/cur03.ani", "eudc1.bin",
                                           "eudc2.bin", "eudd.def", "Info000.vosk", "Info001.vosk"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

// Every member the program reads at start-up and on the title, damaged
// inside its archive at spread places: a run that ends on the damage names
// the archive and the member in one line.
class DamagedMemberTest
    : public HeadlessRunTest,
      public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    void SetUp() override {
        TALVENIA_REPEATED_PROGRAM_RUN(std::string_view(std::get<1>(GetParam())) == "logo.png");
        HeadlessRunTest::SetUp();
    }
};

TEST_P(DamagedMemberTest, TheLogNamesTheArchiveAndTheMember) {
    const auto [archive, member] = GetParam();
    const std::string path = dir.File("install/") + archive;
    const fixtures::Bytes good = fixtures::ReadFileBytes(path);
    // Where the member's bytes lie in the archive file.
    SetHdDataFolder((dir.path() / "install/").c_str());
    CArchiveReader reader;
    ASSERT_EQ(OpenMemberFromArchive(&reader, HdDataFolder(), archive, member), S_OK);
    std::uint32_t size = 0;
    ASSERT_EQ(reader.GetSize(&size), S_OK);
    fixtures::Bytes content(size);
    ASSERT_EQ(reader.Read(content.data(), size), S_OK);
    (void)reader.Close();  // never fails
    SetHdDataFolder("");
    const auto at = std::search(good.begin(), good.end(), content.begin(), content.end());
    ASSERT_NE(at, good.end());
    const std::size_t start = static_cast<std::size_t>(at - good.begin());
    // The title's members are read once it starts, after the logo.
    const bool title = std::string(member) == "title.4ag";
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string named = std::string("file=\"") + archive + "\", content=\"" + member + "\"";
    int ended = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t offset = start + 8 + k * (size - 9) / 3;
        SCOPED_TRACE(offset - start);
        fixtures::Bytes bytes = good;
        bytes[offset] ^= 0x5A;
        fixtures::WriteFileBytes(path, bytes);
        fs::remove(dir.path() / "data/Dorv/Talvenia/TalveniaKR4417.log");
        const int status = Wait(Start(title ? "220" : "40"));
        if (!Logged("ExitErrorReprot")) {
            EXPECT_EQ(status, 0) << "damage the run never notices";
            continue;
        }
        ++ended;
        EXPECT_EQ(status, 3) << "damaged installed data";
        EXPECT_TRUE(LoggedError(named)) << named;
    }
    EXPECT_GT(ended, 0) << "damage in the member is found";
    fixtures::WriteFileBytes(path, good);
}

INSTANTIATE_TEST_SUITE_P(
    SampleMembers, DamagedMemberTest,
    ::testing::Values(std::tuple{"gd.arc", "logo.png"}, std::tuple{"gd.arc", "WaitScreen.4ag"},
                      std::tuple{"gd.arc", "title.4ag"}, std::tuple{"wnd.arc", "skin.def"},
                      std::tuple{"wnd.arc", "wnd_normal.4ag"}, std::tuple{"wnd.arc", "dialog.4ag"},
                      std::tuple{"wnd.arc", "MenuBase.png"},
                      std::tuple{"Info000.vosk", "FilterIndex.bin"},
                      std::tuple{"Info000.vosk", "OrihalconName.bin"},
                      std::tuple{"Info000.vosk", "building_012.bin"},
                      std::tuple{"Info000.vosk", "Sorvane.bin"}),
    [](const auto& info) {
        std::string name = std::get<1>(info.param);
        std::erase_if(name, [](char c) { return !std::isalnum(c); });
        return name;
    });

// Every member the strategy map, the title's 3D scene and a battle read,
// damaged inside its archive (zeroed; a table's first record flipped, as a
// zeroed record passes its own CRC): the run names the archive and the member in one
// line of its log. Damaged data the run cannot go on without ends it with
// the damaged-data box and status 3; a member the design replaces (a
// fighter's control file by the fall-back one, the role-change AI by none)
// is logged and the run goes on; a fighter's eso file is the player's
// choice, asked once for the file however many records name it.
// BattleScreens: the battle's party window opens the status screens.
enum class DamagedStory { Title, Map, Battle, BattleScreens };
constexpr const char* kDamagedBox = "インストールしたデータが破損している可能性があります。";
struct DamagedStoryMember {
    const char* archive;
    std::string member;
    DamagedStory story;
    int status;  // 3, or 0 for a logged fall-back
    const char* box = kDamagedBox;
    bool flipRecord = false;
};

void PrintTo(const DamagedStoryMember& c, std::ostream* out) {
    *out << c.archive << " " << text::Cp932ToUtf8(c.member);
}

std::vector<DamagedStoryMember> DamagedStoryMembers();

class DamagedStoryMemberTest : public HeadlessRunTest,
                               public ::testing::WithParamInterface<DamagedStoryMember> {
protected:
    // A run ended from the title, the map, the battle and its screens: one of
    // each under the thread sanitizer.
    void SetUp() override {
        TALVENIA_REPEATED_PROGRAM_RUN([this] {
            const auto all = DamagedStoryMembers();
            const auto first = std::find_if(all.begin(), all.end(), [this](const auto& m) {
                return m.story == GetParam().story;
            });
            return first->archive == std::string_view(GetParam().archive) &&
                   first->member == GetParam().member;
        }());
        HeadlessRunTest::SetUp();
    }
    // The log's error lines, which tell a failing row where the run went.
    std::string LoggedErrors() const {
        std::string lines;
        const std::string log = dir.File("data/Dorv/Talvenia/TalveniaKR4417.log");
        if (fs::exists(log))
            for (const auto& r : fixtures::ReadLog(log).records)
                if (r.levelWord == 0)
                    lines += text::Cp932ToUtf8(r.message) + "\n";
        return lines;
    }
};

TEST_P(DamagedStoryMemberTest, NamesTheArchiveAndTheMember) {
    const DamagedStoryMember& c = GetParam();
    const std::string path = dir.File("install/") + c.archive;
    if (c.story == DamagedStory::Map)
        fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleMapScenario());
    else if (c.story != DamagedStory::Title)
        fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleBattleScenario());
    fixtures::Bytes bytes = fixtures::ReadFileBytes(path);
    // Where the member's bytes lie in the archive file.
    SetHdDataFolder((dir.path() / "install/").c_str());
    CArchiveReader reader;
    ASSERT_EQ(OpenMemberFromArchive(&reader, HdDataFolder(), c.archive, c.member.c_str()), S_OK);
    std::uint32_t size = 0;
    ASSERT_EQ(reader.GetSize(&size), S_OK);
    const std::size_t start = reader.GetStart();
    (void)reader.Close();  // never fails
    SetHdDataFolder("");
    ASSERT_LE(start + size, bytes.size());
    if (c.flipRecord)
        bytes[start + 20] ^= 0x5A;  // past the table's 16-byte header
    else
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), size, std::uint8_t{0});
    fixtures::WriteFileBytes(path, bytes);

    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    stderrFile = dir.File("boxes.txt");
    std::string session;
    int frames = kTitleMenuFrame + 10;
    if (c.story != DamagedStory::Title) {
        session = ClickAt(kTitleMenuFrame, 400, 387);  // new game
        frames = kTitleMenuFrame + 150;
    }
    if (c.story == DamagedStory::Battle) {
        session += BattlePartyWindowOk(kBattlePartyWindowFrame);
        frames = kBattlePartyWindowFrame + 80;
    } else if (c.story == DamagedStory::BattleScreens) {
        session += ClickAt(kBattlePartyWindowFrame + 10, 240, 175);  // the player's member
        frames = kBattlePartyWindowFrame + 160;
    }
    WriteText("session.txt", session);
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    EXPECT_EQ(Wait(Start(std::to_string(frames).c_str())), c.status) << LoggedErrors();
    const std::string named =
        std::string("file=\"") + c.archive + "\", content=\"" + c.member + "\"";
    EXPECT_TRUE(LoggedError(named)) << text::Cp932ToUtf8(named) << "\n" << LoggedErrors();
    if (c.status == 3 || c.box != nullptr)
        ExpectOneBox(c.box);
}

std::vector<DamagedStoryMember> DamagedStoryMembers() {
    using S = DamagedStory;
    return {
        {"gd.arc", "title_wood.wed", S::Title, 3},
        {"gd.arc", "title_wood0000.4ag", S::Title, 3},
        {"WED.arc", fixtures::kSampleMapScene, S::Map, 3},
        {"WED.arc", "placePoint.wed", S::Map, 3},
        {"WED.arc", "SIt.4ag", S::Map, 3},
        {"mmai.arc", "mmai.bin", S::Map, 3},
        {"Info000.vosk", "CharaInfo.bin", S::Battle, 3, kDamagedBox, true},
        {"Info000.vosk", "GodBeast.bin", S::Battle, 3, kDamagedBox, true},
        // Opened by its number, named by its name.
        {"Info001.vosk", "Skill01.bin", S::Battle, 3, kDamagedBox, true},
        {"bf.arc", text::Cp932("草原.wed"), S::Battle, 3},
        {"bf.arc", text::Cp932("草原0000.4ag"), S::Battle, 3},
        {"Info020.vosk", std::string("001_") + text::Cp932("待機") + ".CD", S::Battle, 0, nullptr},
        {"Info010.vosk", fixtures::FighterEsoName("001", fixtures::FighterMotion::Idle), S::Battle,
         0, "有効な .ESO が存在しません。"},
        {"type000.bin", "rcai.bin", S::Battle, 0, nullptr},
        {"SG000.vosk", "sg4.png", S::BattleScreens, 3},
        {"SG000.vosk", "sg5.png", S::BattleScreens, 3},
        {"SG000.vosk", "Chara01.png", S::BattleScreens, 3},
    };
}

INSTANTIATE_TEST_SUITE_P(StoryMembers, DamagedStoryMemberTest,
                         ::testing::ValuesIn(DamagedStoryMembers()), [](const auto& info) {
                             std::string name =
                                 std::string(info.param.archive) + "_" + std::to_string(info.index);
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

TEST_F(HeadlessRunTest, DataBehindAFolderWithABackslashInAnyLetterCaseRuns) {
    // The data folder's own name holds a backslash; the data names below it
    // differ in letter case from the files.
    const fs::path data = dir.path() / "my\\games" / "install";
    fs::create_directories(data);
    fixtures::WriteSampleData(data.string());
    fs::rename(data / "eudc1.bin", data / "EUDC1.BIN");
    fs::rename(data / "cur", data / "Cur");
    fs::rename(data / "gd.arc", data / "GD.ARC");
    for (const char* v : {"TALVENIA_INSTALL_FOLDER", "TALVENIA_HD_FOLDER", "TALVENIA_CD_FOLDER"})
        ::setenv(v, data.c_str(), 1);
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    ASSERT_EQ(Wait(Start("30")), 0);
    EXPECT_TRUE(Logged("frames run : 30"));
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("フォントの登録に失敗")));
    EXPECT_FALSE(fs::exists(dir.path() / "my")) << "the backslash is no separator";
}

TEST_F(HeadlessRunTest, MissingInstallFoldersEndWithTheExitError) {
    ::unsetenv("TALVENIA_CD_FOLDER");
    ASSERT_EQ(Wait(Start("5")), 2) << "the exit error's class";
    EXPECT_TRUE(Logged("Reg \"CD\" read failed."));
    EXPECT_TRUE(Logged("ExitErrorReprot entry : error=2, type=3, code=0x80070002"));
    EXPECT_TRUE(Logged(text::Cp932("正しくインストールが完了していない可能性があります。")))
        << "the box's text reaches the log";
    EXPECT_FALSE(Logged("main massage loop - enter"));
}

// The story grants character 1 sorvanes 1-13 (195), then opens its status
// (197); a click on the sorvane tab switches to the sorvane screen, which
// is photographed at rest; a right click leaves it through the back tab and
// the story goes on.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheStatusScreensSorvaneTabShowsTheBeastsSorvanes) {
    constexpr int kSlotX = 188, kSlotY = 102;
    fixtures::WriteFileBytes(dir.File("install/CDFiles.arc"),
                             fixtures::SampleScenarioArchive(
                                 text::Utf8ToCp932(":r ret\n"
                                                   "text 0 1 0 \"神獣を見る。\"\n"
                                                   "195 \"PC1\" 1 2 3 4 5 6 7 8 9 10 11 12 13\n"
                                                   "197 1\n"
                                                   "text 0 2 0 \"戻ってきた。\"\n"
                                                   "13 \"ret\" 0\n")));
    ASSERT_EQ(SaveStoryPageToSlot1(), 0);
    GiveSlot1TheSampleCharacters([] {});

    constexpr int kLoadScreen = kTitleMenuFrame + 30, kLoaded = kTitleMenuFrame + 150;
    constexpr int kPage = kLoaded + 10, kOpened = kPage + 80, kTab = kOpened + 4,
                  kSorvane = kTab + 120, kCancel = kSorvane + 4, kBack = kCancel + 80;
    const std::string screen = dir.File("sorvane.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kSorvane) + "=" + screen).c_str(), 1);
    WriteText("load.txt", ClickAt(kTitleMenuFrame, 400, 429) +             // the title's load
                              ClickAt(kLoadScreen + 10, kSlotX, kSlotY) +  // slot 1
                              ClickAt(kLoadScreen + 20, kSlotX, kSlotY) +  // its question
                              ClickAt(kLoadScreen + 40, 290, 342) +        // yes
                              ClickAt(kPage, 400, 300) +                   // on to 195 and 197
                              ClickAt(kTab, 535, 585) +                    // the sorvane tab
                              ClickAt(kCancel, 400, 300, 2));              // cancel
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("load.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kBack).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("リクエストエラー")));
    EXPECT_FALSE(Logged(text::Cp932("命令: Sorvane")));
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(screen, &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_sorvane_screen", picture));
    EXPECT_TRUE(Logged("frames run : " + std::to_string(kBack)));
}

// The map's retry: the story opens the turn map and writes the retry save
// (2000) before the map's first turn; at party 1's command start its menu
// is closed, the system menu (a right click) takes "リトライ" and its
// question "はい". The story comes back from the saved point, not from the
// top of "main" (whose 184 would find the hero made already), and the map
// returns to party 1's command menu, drawn as before the retry.
// A drag of the mouse from (x0, y) to (x1, y) with a button (1 left, 2
// right), starting in frame n, a frame a step of 20 pixels.
std::string DragAt(int frame, int x0, int x1, int y, int button) {
    const std::string key = " 0 " + std::to_string(button) + " ";
    std::string out = MoveAt(frame, x0, y) + std::to_string(frame + 1) + " buttondown" + key +
                      std::to_string(x0) + " " + std::to_string(y) + "\n";
    int f = frame + 2;
    for (int x = x0 + 20; x <= x1; x += 20, ++f)
        out +=
            std::to_string(f) + " move 0 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return out + std::to_string(f) + " buttonup" + key + std::to_string(x1) + " " +
           std::to_string(y) + "\n";
}

// With the command menu closed the player looks around: the view stands
// still by itself, the wheel zooms and a left drag scrolls the map.
TEST_F(HeadlessRunTest, ThePlayerZoomsAndScrollsTheMapWhileLookingAround) {
    constexpr int kClose = 490, kIdle = 515, kStill = 525, kWheel = 530, kZoomed = 545,
                  kScroll = 550, kScrolled = 575;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleTurnScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    std::string captures;
    for (const int frame : {kIdle, kStill, kZoomed, kScrolled})
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kClose, 308, 319) +       // the unit menu's "close"
                                 MoveAt(kClose + 5, 100, 420) +    // over an empty field
                                 std::to_string(kWheel) + " wheel 0 0 240 0\n" +
                                 DragAt(kScroll, 100, 200, 420, 1));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kScrolled + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    // The map's left half, away from the unit window.
    const auto field = [&](int frame) { return CapturedArea(frame, 0, 130, 240, 480); };
    const std::vector<std::uint32_t> idle = field(kIdle);
    ASSERT_FALSE(idle.empty());
    EXPECT_EQ(field(kStill), idle) << "nothing moves by itself";
    EXPECT_NE(field(kZoomed), idle) << "the wheel zooms";
    EXPECT_NE(field(kScrolled), field(kZoomed)) << "a left drag scrolls";
}

TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest,
                         TheMapsRetryReloadsTheRetrySaveAndTheMapComesBackAtTheCommand) {
    constexpr int kMenu = 480, kClose = 490, kSystemMenu = 500, kRetry = 520, kYes = 550,
                  kBack = 800;
    std::string story = fixtures::SampleTurnScenario();
    const std::string open = "233\n238\n";
    ASSERT_NE(story.find(open), std::string::npos);
    story.replace(story.find(open), open.size(), "233\n262\n238\n");
    fixtures::WriteSampleStory(dir.File("install/"), story);
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    std::string captures;
    for (const int frame : {kMenu, kYes - 5, kBack})
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +     // new game
                                 ClickAt(kClose, 308, 319) +          // the unit menu's "close"
                                 ClickAt(kSystemMenu, 500, 300, 2) +  // the system menu
                                 ClickAt(kRetry, 720, 588) +          // its last row, the retry
                                 ClickAt(kYes, 310, 332));            // the question's "はい"
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kBack + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("既にキャラクタ"))) << "the story started over";
    EXPECT_TRUE(fs::exists(dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417_2000.bin")));
    // The unit menu's rows, open before the retry, gone under its question,
    // open again after it.
    const auto menuRows = [&](int frame) { return CapturedArea(frame, 246, 301, 386, 461); };
    const std::vector<std::uint32_t> before = menuRows(kMenu);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(menuRows(kYes - 5), before) << "the question is over the map, the menu closed";
    EXPECT_EQ(menuRows(kBack), before) << "party 1's command menu again";
}

// The same battle: between the first two turns the party window shows both
// sides; a click on the player's first skill row opens that skill's card
// over the window and the battle, a right click closes it, the window's OK
// lets the battle go on to the same victory as without the card.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest,
                         TheSampleBattlesPartyWindowOpensTheSkillCardOfAClickedRow) {
    constexpr int kRow = kBattlePartyWindowFrame + 5, kCard = kRow + 40, kClose = kCard + 20,
                  kOk = kClose + 40;
    constexpr int kResult =
        kBattleResultFrame + kBattleAfterWindow + (kOk - kBattlePartyWindowFrame);
    const std::pair<const char*, int> shots[] = {{"app/run_battle_skill_card", kCard},
                                                 {"app/run_battle_result", kResult}};
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleBattleScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    std::string captures;
    for (const auto& [name, frame] : shots)
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kRow, 203, 226) +         // the player's first row
                                 ClickAt(kClose, 400, 300, 2) + BattlePartyWindowOk(kOk));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kResult + 20).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("スキル表示が無視されました。"))) << "the battle took the row";
    for (const auto& [name, frame] : shots) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File(std::to_string(frame) + ".png"), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

// The developer key in a battle: with the cheat option F7 sets the battle's
// role-change bit, and the first role change (the foe's) opens the role
// dialog. Its script double-clicks row 0 (the skill dialog copies its line
// and closes with OK), moves that row down and confirms. The foe is a single
// member, so the party window that follows looks as it does without the
// dialog, and its OK lets the battle go on.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheDeveloperKeyOpensTheRoleDialogAtTheBattlesRoleChange) {
    constexpr int kKey = 400;
    constexpr int kWindow = kBattlePartyWindowFrame - 1;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleBattleScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kWindow) + "=" + dir.File("window.png")).c_str(),
             1);
    const std::string key = " 0 118 0 0\n";                        // F7
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 std::to_string(kKey) + " keydown" + key +
                                 std::to_string(kKey + 1) + " keyup" + key +
                                 BattlePartyWindowOk(kBattlePartyWindowFrame + 20));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    WriteText("dialogs.txt",
              "dialog *\ncapture roles.png\ndblclick 1187 0\nselect 1187 0\nbutton 1136\n"
              "capture moved.png\nbutton 1\n"
              "dialog *\ncapture skill.png\nbutton 1291\nbutton 1\n");
    ::setenv("TALVENIA_DIALOG_SCRIPT", dir.File("dialogs.txt").c_str(), 1);
    ::setenv("TALVENIA_DIALOG_CAPTURE", dir.path().string().c_str(), 1);
    const int status = Wait(Start(std::to_string(kWindow + 40).c_str(), "cheat"));
    ::unsetenv("TALVENIA_DIALOG_SCRIPT");
    ::unsetenv("TALVENIA_DIALOG_CAPTURE");
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_TRUE(fs::exists(dir.File("roles.png"))) << "the role dialog was shown";
    EXPECT_TRUE(fs::exists(dir.File("moved.png")));
    EXPECT_TRUE(fs::exists(dir.File("skill.png"))) << "and the skill dialog over it";
    const std::vector<std::string> log = LogMessages();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& m) {
        return std::count(m.begin(), m.end(), '\t') >= 80;
    })) << "the skill's clipboard line";
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(dir.File("window.png"), &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("app/run_battle_role_dialog", picture));
}

// Captures of the shots' frames into the test's folder, and their check
// against the goldens once the run has ended.
using Shot = std::pair<const char*, int>;
template <std::size_t N>
void CaptureShots(const fixtures::TempDir& dir, const Shot (&shots)[N]) {
    std::string captures;
    for (const auto& [name, frame] : shots)
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
}
template <std::size_t N>
void ExpectShotsMatch(const fixtures::TempDir& dir, const Shot (&shots)[N]) {
    for (const auto& [name, frame] : shots) {
        SCOPED_TRACE(std::string(name) + " at frame " + std::to_string(frame));
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File(std::to_string(frame) + ".png"), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

// A new game whose story makes party 1 of characters 1 to 3 and asks with
// 292 which party fights: the party window is photographed; two clicks on
// its first member (a swap begun, then the source again) open that
// member's status screen over it through a fade, photographed at rest; a
// right click closes it, the window comes back through a fade, drawn as
// before; its OK answers party 1 in "rv", whose branch writes
// the retry save, and the story goes on.
TEST_F(HeadlessRunTest, ANewGamesPartySelectOpensAMembersStatusAndComesBackToTheWindow) {
    constexpr int kPage = kStoryPageFrame + 10, kWindow = kPage + 35, kSwap = kWindow + 4,
                  kStatus = kSwap + 6, kOpened = kStatus + 90, kCancel = kOpened + 4,
                  kBack = kCancel + 50, kOk = kBack + 4, kEnd = kOk + 40;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SamplePartySelectScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const Shot shots[] = {{"app/run_party_window", kWindow},
                          {"app/run_party_window_status", kOpened},
                          {"app/run_party_window", kBack}};
    CaptureShots(dir, shots);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kPage, 400, 300) +        // on to 292
                                 ClickAt(kSwap, 240, 105) +        // the first member
                                 ClickAt(kStatus, 240, 105) +      // again: its status
                                 ClickAt(kCancel, 400, 300, 2) +   // the screens' back
                                 ClickAt(kOk, 136, 468));          // the window's OK
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kEnd).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("ステータス表示が無視されました。"))) << "the story took it";
    EXPECT_FALSE(Logged(text::Cp932("リクエストエラー")));
    EXPECT_TRUE(fs::exists(dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417_2000.bin")))
        << "\"rv\" named party 1";
    ExpectShotsMatch(dir, shots);
}

// The same battle: between the first two turns a click on the player's
// member in the party window opens the status screens over the battle in
// battle mode (the skill screen) through a fade, photographed at rest; a
// right click closes them, the window comes back through a fade and its OK
// lets the battle go on to the same victory, that much later.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest,
                         TheSampleBattlesPartyWindowOpensTheStatusScreensAndTheBattleGoesOn) {
    constexpr int kMember = kBattlePartyWindowFrame + 10, kScreens = kMember + 140,
                  kCancel = kMember + 150, kOk = kCancel + 40;
    constexpr int kResult =
        kBattleResultFrame + kBattleAfterWindow + (kOk - kBattlePartyWindowFrame);
    const Shot shots[] = {{"app/run_battle_status_screens", kScreens},
                          {"app/run_battle_result", kResult}};
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleBattleScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    CaptureShots(dir, shots);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kMember, 240, 175) +      // the player's member
                                 ClickAt(kCancel, 400, 300, 2) +   // the screens' back
                                 BattlePartyWindowOk(kOk));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kResult + 20).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("ステータス表示が無視されました。"))) << "the battle took it";
    EXPECT_FALSE(Logged(text::Cp932("リクエストエラー")));
    ExpectShotsMatch(dir, shots);
}

// The title's load, slot 1 and its question answered: the story's page
// saved there is back 150 frames after the title's menu.
std::string LoadSlot1FromTheTitle() {
    constexpr int kSlotX = 188, kSlotY = 102, kLoadScreen = kTitleMenuFrame + 30;
    return ClickAt(kTitleMenuFrame, 400, 429) + ClickAt(kLoadScreen + 10, kSlotX, kSlotY) +
           ClickAt(kLoadScreen + 20, kSlotX, kSlotY) + ClickAt(kLoadScreen + 40, 290, 342);
}

// Runs of a story of its own saved at its first page in slot 1, the save's
// strategy map given the sample characters, loaded from the title.
class StoryScreensRunTest : public HeadlessRunTest {
protected:
    // commands: the story's lines after its first page, before it starts over.
    void PrepareSlot1(const std::string& commands) {
        fixtures::WriteFileBytes(
            dir.File("install/CDFiles.arc"),
            fixtures::SampleScenarioArchive(text::Utf8ToCp932(
                ":r ret\ntext 0 1 0 \"ステータス。\"\n" + commands + "13 \"ret\" 0\n")));
        ASSERT_EQ(SaveStoryPageToSlot1(), 0);
        GiveSlot1TheSampleCharacters([] {});
    }
    void ExpectNoRunError() const {
        EXPECT_FALSE(Logged("ExitErrorReprot"));
        EXPECT_FALSE(Logged(text::Cp932("リクエストエラー")));
    }
};

// The status screen's other tabs in the running program: the story grants
// character 1 sorvanes 1-13 (195) and opens its status (197); the skill tab
// shows the grid those sorvanes filled, the profile tab (chosen from the
// skill screen's own panel) the character's profile, each photographed at
// rest; a right click leaves through the back tab and the story goes on.
TALVENIA_LONG_RUN_TEST_F(StoryScreensRunTest, TheStatusScreensSkillAndProfileTabsShowTheCharacter) {
    ASSERT_NO_FATAL_FAILURE(
        PrepareSlot1("195 \"PC1\" 1 2 3 4 5 6 7 8 9 10 11 12 13\n"
                     "197 1\n"
                     "text 0 2 0 \"戻ってきた。\"\n"));

    constexpr int kLoaded = kTitleMenuFrame + 150;
    constexpr int kPage = kLoaded + 10, kOpened = kPage + 80, kSkillTab = kOpened + 4,
                  kSkill = kSkillTab + 120, kProfileTab = kSkill + 4, kProfile = kProfileTab + 120,
                  kCancel = kProfile + 4, kBack = kCancel + 80;
    const std::string skill = dir.File("skill.png"), profile = dir.File("profile.png");
    ::setenv("TALVENIA_CAPTURE",
             (std::to_string(kSkill) + "=" + skill + ";" + std::to_string(kProfile) + "=" + profile)
                 .c_str(),
             1);
    WriteText("load.txt", LoadSlot1FromTheTitle() + ClickAt(kPage, 400, 300) +  // on to 195 and 197
                              ClickAt(kSkillTab, 387, 585) +                    // the skill tab
                              ClickAt(kProfileTab, 468, 585) +                  // the profile tab
                              ClickAt(kCancel, 400, 300, 2));                   // cancel
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("load.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kBack).c_str())), 0);
    ExpectNoRunError();
    for (const auto& [name, path] :
         {std::pair{"app/run_status_skill", skill}, std::pair{"app/run_status_profile", profile}}) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(path, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
    EXPECT_TRUE(Logged("frames run : " + std::to_string(kBack)));
}

// Command 291 in the running program: the story grants character 1
// sorvanes 1-13 (195), whose skills fill the grid's first two rows, then
// offers sorvane 14 (291), whose skill is of the third row's type. The skill
// screen opens in learning mode (photographed at rest); a click on the
// row's first empty window asks, "はい" learns, the back tab closes the
// screens and the story goes on to the retry save (262), which holds the
// sorvane learned and its skill in that window.
TALVENIA_LONG_RUN_TEST_F(StoryScreensRunTest,
                         TheStorysSorvaneCommandLearnsTheSkillIntoAnEmptyWindow) {
    ASSERT_NO_FATAL_FAILURE(
        PrepareSlot1("195 \"PC1\" 1 2 3 4 5 6 7 8 9 10 11 12 13\n"
                     "291 14\n"
                     "text 0 2 0 \"覚えた。\"\n"
                     "262\n"
                     "text 0 3 0 \"保存した。\"\n"));

    constexpr int kLoaded = kTitleMenuFrame + 150;
    constexpr int kPage = kLoaded + 10, kLearning = kPage + 100, kWindow = kLearning + 10,
                  kYes = kWindow + 30, kBackTab = kYes + 60, kPageOn = kBackTab + 100,
                  kSaved = kPageOn + 30;
    const std::string screen = dir.File("learning.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kLearning) + "=" + screen).c_str(), 1);
    WriteText("load.txt", LoadSlot1FromTheTitle() + ClickAt(kPage, 400, 300) +  // on to 195 and 291
                              ClickAt(kWindow, 520, 406) +   // row 2's first window
                              ClickAt(kYes, 310, 334) +      // "はい"
                              ClickAt(kBackTab, 769, 585) +  // the back tab
                              ClickAt(kPageOn, 400, 300));   // on to 262
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("load.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kSaved).c_str())), 0);
    ExpectNoRunError();
    EXPECT_FALSE(Logged(text::Cp932("誰も食べませんでした")));
    {
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(screen, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden("app/run_skill_learning", picture));
    }

    ASSERT_NO_FATAL_FAILURE(
        CutSlgRun(dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417_2000.bin"), "retry.bin"));
    lib::SetHdDataFolder(dir.File("install/").c_str());
    ASSERT_EQ(game::SkillSet(0).LoadTableFromArchive(SkillSetMember(1).c_str(), 0), S_OK);
    {
        lib::CRWFile in;
        ASSERT_EQ(in.Open(dir.File("retry.bin").c_str(), true, false, false), S_OK);
        EXPECT_EQ(game::slg::SGLLoad(&in), S_OK);
    }
    game::slg::CSLGUnit* first = game::slg::SLGUnitCtrl().party[0];
    ASSERT_TRUE(first && first->GetChara(0));
    const game::CGodBeastInfo& beast = *first->GetChara(0)->GetBeastInfoAddress();
    EXPECT_EQ(beast.GetNumber(), 1u);
    EXPECT_EQ(beast.CountSorvanes(), fixtures::kSampleBeast1Sorvanes);
    EXPECT_FALSE(beast.CanLearnSorvane(fixtures::kSampleBeast1Sorvanes)) << "learned";
    const game::CSkillRef* cell = beast.GetSkillCell(2, 0);
    ASSERT_NE(cell, nullptr) << "the chosen window";
    EXPECT_EQ(cell->GetSkill()->GetLocalId(),
              fixtures::kSampleSorvaneFirstSkill +
                  static_cast<std::int32_t>(fixtures::kSampleBeast1Sorvanes) - 1);
    EXPECT_EQ(beast.GetSkillCell(2, 1), nullptr) << "one window only";
    (void)game::slg::mcrSLGInitialize();
    game::SkillSet(0).ReleaseData();
    lib::SetHdDataFolder("");
    lib::ResetArchiveState();
}

// The turn loop's story with lines of its own before the map opens (233):
// what the map's popups need.
std::string TurnStoryWith(const char* before) {
    std::string story = fixtures::SampleTurnScenario();
    const std::string open = "233\n238\n";
    const auto at = story.find(open);
    if (at != std::string::npos)
        story.insert(at, text::Utf8ToCp932(before));
    return story;
}

// The energy jump from the unit menu: party 1's place (A) and the west,
// given to the player, each hold the jump building (type 12). At party 1's
// command start the menu's "energy jump" opens the popup, listing the west;
// a click selects it (photographed), the decide button asks, "はい" jumps:
// the party vanishes, appears in the west and arrives there, and the retry
// save of the turn's event after it has the party in the west.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheUnitMenusEnergyJumpLandsThePartyOnTheChosenPlace) {
    constexpr int kJump = 490, kRow = 520, kSelected = kRow + 7, kDecide = kRow + 10,
                  kYes = kDecide + 40, kEnd = 1420;
    fixtures::WriteSampleStory(dir.File("install/"),
                               TurnStoryWith("214 \"west\" 47\n225 1 \"northwest\" 12 1\n"
                                             "225 1 \"west\" 12 1\n"));
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    const std::string popup = dir.File("jump.png");
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kSelected) + "=" + popup).c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +  // new game
                                 ClickAt(kJump, 308, 399) +        // the menu's "energy jump"
                                 ClickAt(kRow, 214, 160) +         // the west's row
                                 ClickAt(kDecide, 155, 420) +      // decide
                                 ClickAt(kYes, 310, 368));         // the question's "はい"
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kEnd).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    {
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(popup, &picture));
        EXPECT_TRUE(fixtures::MatchesGolden("app/run_slg_energy_jump", picture));
    }
    const SlgSaveReading reading(dir.File("install/"));
    ASSERT_TRUE(reading.SkillsLoaded());
    ASSERT_NO_FATAL_FAILURE(
        CutSlgRun(dir.File("data/Dorv/Talvenia/Savedata/TalveniaKR4417_2000.bin"), "retry.bin"));
    {
        lib::CRWFile in;
        ASSERT_EQ(in.Open(dir.File("retry.bin").c_str(), true, false, false), S_OK);
        ASSERT_EQ(game::slg::SGLLoad(&in), S_OK);
    }
    const game::slg::CSLGUnit* party = game::slg::mcrSLGGetPlayerUnit(1);
    ASSERT_NE(party, nullptr);
    ASSERT_NE(party->places[game::slg::kCurrent], nullptr);
    EXPECT_STREQ(party->places[game::slg::kCurrent]->GetName(), "west");
}

// The briefing from the map's system menu: the story adds a tutorial (284)
// whose script shows a message on the map and hands the map back. The
// menu's tutorial row opens the briefing window; a click selects the entry
// (photographed), the decide button runs the tutorial, whose message shows
// over the map (photographed), and once it has gone the map takes input
// again: a second right click opens the same system menu as the first.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheSystemMenusBriefingRunsTheChosenTutorialAndCloses) {
    constexpr int kClose = 490, kSystemMenu = 500, kMenuShown = 515, kTutorials = 520, kRow = 545,
                  kSelected = kRow + 7, kDecide = kRow + 10, kMessage = kDecide + 30,
                  kAgain = kDecide + 80, kAgainShown = kAgain + 15;
    std::string story = TurnStoryWith("284 \"はじめての戦い\" \"tut\" \"\"\n");
    story += text::Utf8ToCp932(":j tut\n283 \"拠点を選んで部隊を進めよう\"\n238\n");
    fixtures::WriteSampleStory(dir.File("install/"), story);
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    std::string captures;
    for (const int frame : {kMenuShown, kSelected, kMessage, kAgainShown})
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +     // new game
                                 ClickAt(kClose, 308, 319) +          // the unit menu's "close"
                                 ClickAt(kSystemMenu, 500, 300, 2) +  // the system menu
                                 ClickAt(kTutorials, 720, 537) +      // its tutorial row
                                 ClickAt(kRow, 300, 180) +            // the entry
                                 ClickAt(kDecide, 310, 437) +         // decide
                                 ClickAt(kAgain, 500, 300, 2));       // the system menu again
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kAgainShown + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("指定されたチュートリアルは存在していません")));
    EXPECT_FALSE(Logged(text::Cp932("メッセージウエイト状態でない")));
    for (const auto& [frame, golden] : {std::pair{kSelected, "app/run_slg_briefing"},
                                        std::pair{kMessage, "app/run_slg_tutorial_message"}}) {
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File(std::to_string(frame) + ".png"), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(golden, picture)) << golden;
    }
    // The system menu's rows, at the bottom right.
    const auto menuRows = [&](int frame) { return CapturedArea(frame, 660, 300, 800, 600); };
    const std::vector<std::uint32_t> first = menuRows(kMenuShown);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(menuRows(kAgainShown), first) << "the briefing gone, the map's menu again";
}

// The turn run again, and at party 1's next command phase its menu closed
// and the system menu's retry answered "はい": the retry save written inside
// the turn's event reloads, the event's script goes on after the save (not
// from the top of "main", whose 184 would find the hero made already), and
// the map's turn runs on to party 1's command menu, drawn as before the
// retry.
TALVENIA_LONG_RUN_TEST_F(HeadlessRunTest, TheRetryFromTheTurnEventsSaveReturnsToTheCommandPhase) {
    constexpr int kMove = 480, kPlace = 520, kDefend = 640, kClose = 1000, kSystemMenu = 1010,
                  kRetry = 1030, kYes = 1060, kBack = 1500;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleTurnScenario());
    fs::create_directories(dir.path() / "data/Dorv/Talvenia");
    fixtures::WriteFileBytes(dir.File("data/Dorv/Talvenia/ForceVictory"), fixtures::Bytes{0xFF});
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    std::string captures;
    for (const int frame : {kClose - 5, kBack - 5})
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
    WriteText("session.txt", ClickAt(kTitleMenuFrame, 400, 387) +     // new game
                                 ClickAt(kMove, 308, 349) +           // the menu's "move"
                                 ClickAt(kPlace, 213, 232) +          // the free place
                                 ClickAt(kDefend, 136, 468) +         // the battle window's OK
                                 ClickAt(kClose, 308, 319) +          // the menu's "close"
                                 ClickAt(kSystemMenu, 200, 400, 2) +  // the system menu
                                 ClickAt(kRetry, 720, 588) +          // its retry
                                 ClickAt(kYes, 310, 332) +            // "はい"
                                 MoveAt(kYes + 5, 100, 420));         // off the menu's rows
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kBack).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_FALSE(Logged(text::Cp932("既にキャラクタ"))) << "the story started over";
    EXPECT_EQ(FramesRun(), kBack);
    // The command menu's rows beside party 1 on the place it took.
    const auto menuRows = [&](int frame) { return CapturedArea(frame, 246, 301, 386, 461); };
    const std::vector<std::uint32_t> before = menuRows(kClose - 5);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(menuRows(kBack - 5), before) << "party 1's command menu again";
}

// The map's own system menu at the new game's command start loads slot 1.
std::string LoadSlot1FromTheMapsSystemMenu() {
    return ClickAt(kTitleMenuFrame, 400, 387) +  // new game
           ClickAt(490, 308, 319) +              // the unit menu's "close"
           ClickAt(500, 500, 300, 2) +           // the system menu
           ClickAt(520, 720, 344) +              // its load
           ClickAt(560, 188, 102) +              // slot 1
           ClickAt(570, 188, 102) +              // its question
           ClickAt(590, 290, 342);               // "はい"
}

// The map's automatic save loaded back: a first run reaches party 1's
// command start, which writes slot 700, and ends there; that save, put in
// slot 1, is loaded by a new run from the title's load screen and by one
// from the map's own system menu (at the new game's command start). Each
// comes back at party 1's command start with the command menu drawn as in
// the first run, and the automatic save written again holds the same
// strategy-map run (the whole file differs only in its times and check values).
// One case a test, each its own first run: the two loads side by side keep
// each process well inside the suite's time limit under the sanitizers.
struct AutoSaveLoadCase {
    const char* name;
    std::string (*session)();
};

class MapAutoSaveLoadTest : public HeadlessRunTest,
                            public ::testing::WithParamInterface<AutoSaveLoadCase> {
protected:
    void SetUp() override {
        TALVENIA_LONG_PROGRAM_RUN();
        HeadlessRunTest::SetUp();
    }
};

TEST_P(MapAutoSaveLoadTest, TheMapsAutoSaveLoadedBackReturnsToTheSameCommandStart) {
    constexpr int kMenu = 480, kBack = 800;
    fixtures::WriteSampleStory(dir.File("install/"), fixtures::SampleTurnScenario());
    ::setenv("TALVENIA_FRAME_MS", kFrameMs, 1);
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kMenu) + "=" + dir.File("480.png")).c_str(), 1);
    WriteText("new.txt", ClickAt(kTitleMenuFrame, 400, 387));  // new game
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("new.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kMenu + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    const std::string saves = dir.File("data/Dorv/Talvenia/Savedata/");
    const std::string autoSave = saves + "TalveniaKR4417_0700.bin";
    ASSERT_NO_FATAL_FAILURE(CutSlgRun(autoSave, "first.bin"));
    fs::copy_file(autoSave, saves + "TalveniaKR4417_0001.bin",
                  fs::copy_options::overwrite_existing);
    // The unit command menu's rows beside party 1.
    const auto menuRows = [&](int frame) { return CapturedArea(frame, 246, 301, 386, 461); };
    const std::vector<std::uint32_t> first = menuRows(kMenu);
    ASSERT_FALSE(first.empty());

    fs::remove(autoSave);
    ::setenv("TALVENIA_CAPTURE", (std::to_string(kBack) + "=" + dir.File("800.png")).c_str(), 1);
    WriteText("load.txt", GetParam().session());
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("load.txt").c_str(), 1);
    ASSERT_EQ(Wait(Start(std::to_string(kBack + 2).c_str())), 0);
    EXPECT_FALSE(Logged("ExitErrorReprot"));
    EXPECT_EQ(menuRows(kBack), first) << "party 1's command menu again";
    ASSERT_NO_FATAL_FAILURE(CutSlgRun(autoSave, "again.bin"));
    EXPECT_EQ(fixtures::ReadFileBytes(dir.File("again.bin")),
              fixtures::ReadFileBytes(dir.File("first.bin")));
}

INSTANTIATE_TEST_SUITE_P(
    Loads, MapAutoSaveLoadTest,
    ::testing::Values(AutoSaveLoadCase{"FromTheTitlesLoadScreen", LoadSlot1FromTheTitle},
                      AutoSaveLoadCase{"FromTheMapsSystemMenu", LoadSlot1FromTheMapsSystemMenu}),
    [](const ::testing::TestParamInfo<AutoSaveLoadCase>& info) { return info.param.name; });

}  // namespace

}  // namespace talvenia::app
