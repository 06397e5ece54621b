// The sample game played from a new game to its clear and back to the title
// in one headless run of the program, one input script at 50 ms a frame.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "SlgSaveReading.h"
#include "engine/save/LocalSave.h"
#include "fixtures/Bytes.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/LogReader.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/SampleData.h"
#include "fixtures/TempDir.h"
#include "game/data/SkillInfo.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSave.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

namespace fs = std::filesystem;

std::string ClickAt(int frame, int x, int y, int button = 1) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    const std::string key = " 0 " + std::to_string(button);
    return std::to_string(frame) + " move 0 0" + at + std::to_string(frame + 1) + " buttondown" +
           key + at + std::to_string(frame + 2) + " buttonup" + key + at;
}

std::string KeyAt(int frame, int key) {
    return std::to_string(frame) + " keydown 0 " + std::to_string(key) + " 0 0\n" +
           std::to_string(frame + 1) + " keyup 0 " + std::to_string(key) + " 0 0\n";
}

// The pages of the opening and the tower, one click each; the question's
// "はい", the part selection cancelled, the party's page and the party
// window's OK.
std::string Opening() {
    std::string s = ClickAt(330, 400, 387) +  // the title's new game
                    ClickAt(430, 400, 300) + ClickAt(480, 400, 300) + ClickAt(540, 400, 300) +
                    ClickAt(620, 400, 265);  // the choice: the tower
    for (int frame = 680; frame < 900; frame += 30)
        s += ClickAt(frame, 400, 300);
    return s + ClickAt(930, 312, 332) +  // the question's "はい"
           ClickAt(1020, 400, 300, 2) +  // the part selection cancelled
           ClickAt(1100, 400, 300) +     // the party's page
           ClickAt(1190, 136, 468);      // the party window's OK
}

// Party 1's first command phase: "move" and the free place, the battle
// window's OK for the defence; its second: "stay". Before each phase the
// camera flies to the party, so its mark stands over the screen's centre
// (400, 300) and its menu opens below the mark's left corner, the rows
// "move" at y 350 and "stay" at 370; "north", the free place, lies up and
// to the left. The battle window opens after the enemy's walk.
std::string Map() {
    return ClickAt(1310, 310, 350) + ClickAt(1350, 213, 230) + ClickAt(1485, 136, 468) +
           ClickAt(1845, 310, 370);
}

// The status screens: the character's closed with a right click, the party
// edit's close button, the learning: an empty window, "はい", the back tab.
std::string Screens() {
    return ClickAt(1940, 400, 300) + ClickAt(2030, 400, 300, 2) + ClickAt(2180, 768, 584) +
           ClickAt(2310, 520, 406) + ClickAt(2340, 310, 334) + ClickAt(2400, 769, 585) +
           ClickAt(2520, 400, 300);
}

constexpr int kBacklogKey = 0x44, kEscape = 0x1B;

// The backlog over the last page, the mission result, the clear's question
// "はい", slot 1 of the save screen, the title's quit.
std::string Ending() {
    return KeyAt(2560, kBacklogKey) + ClickAt(2600, 400, 300, 2) + ClickAt(2660, 400, 300) +
           ClickAt(2760, 400, 300) + ClickAt(2830, 310, 342) + ClickAt(2860, 188, 102) +
           ClickAt(2870, 188, 102) + KeyAt(2900, kEscape) + ClickAt(3220, 400, 555);
}

constexpr int kEnd = 3400;

using Shots = std::vector<std::pair<std::string, int>>;

// The run captures each shot's frame at 50 ms a frame.
void CaptureShots(const fixtures::TempDir& dir, const Shots& shots) {
    std::string captures;
    for (const auto& [name, frame] : shots)
        captures += std::to_string(frame) + "=" + dir.File(std::to_string(frame) + ".png") + ";";
    ::setenv("TALVENIA_FRAME_MS", "50", 1);
    ::setenv("TALVENIA_CAPTURE", captures.c_str(), 1);
}

void ExpectShots(const fixtures::TempDir& dir, const Shots& shots) {
    for (const auto& [name, frame] : shots) {
        SCOPED_TRACE(name);
        fixtures::Picture picture;
        ASSERT_TRUE(fixtures::ReadPng(dir.File(std::to_string(frame) + ".png"), &picture));
        EXPECT_TRUE(fixtures::MatchesGolden(name, picture));
    }
}

// The program run for frames frames on the options set; its exit code, -1
// when it did not end in time.
int RunProgram(int frames) {
    ::setenv("TALVENIA_EXIT_AFTER_FRAMES", std::to_string(frames).c_str(), 1);
    const std::string path = apptest::ProgramPath();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    return apptest::WaitFor(pid, std::chrono::minutes(12) * apptest::kSanitizerSlowdown);
}

using apptest::SlgSaveReading;

// One run of the whole game: its battles won by force victory, so the run
// stays within a CI suite's time.
TEST(WholeGameRunTest, ANewGamePlaysEveryStageToTheClearAndBackToTheTitle) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fs::exists(apptest::ProgramPath()));
    apptest::PrepareRun(dir.path(), "dummy");
    fs::create_directories(dir.path() / "data/Dorv/Talvenia");
    fixtures::WriteFileBytes(dir.File("data/Dorv/Talvenia/ForceVictory"), fixtures::Bytes{0xFF});
    const Shots shots = {
        {"app/game_story_page", 420},         {"app/game_choice", 610},
        {"app/game_map_idle", 1275},          {"app/game_map_menu", 1300},
        {"app/game_map_walk", 1345},          {"app/game_map_battle", 1535},
        {"app/game_map_battle_result", 1570}, {"app/game_status_screen", 2020},
        {"app/game_backlog", 2580},           {"app/game_mission_result", 2700},
        {"app/game_staff_roll", 2780},        {"app/game_save_screen", 2855},
        {"app/game_title_after_clear", 3200},
    };
    CaptureShots(dir, shots);
    const std::string script = Opening() + Map() + Screens() + Ending();
    fixtures::WriteFileBytes(dir.File("session.txt"),
                             fixtures::Bytes(script.begin(), script.end()));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    // The save screen's comment dialog takes its proposal.
    const std::string comment = "dialog *\nbutton 1\n";
    fixtures::WriteFileBytes(dir.File("comment.txt"),
                             fixtures::Bytes(comment.begin(), comment.end()));
    ::setenv("TALVENIA_DIALOG_SCRIPT", dir.File("comment.txt").c_str(), 1);
    const int status = RunProgram(kEnd);
    ::unsetenv("TALVENIA_DIALOG_SCRIPT");
    ASSERT_EQ(status, 0);

    const auto log = fixtures::ReadLog(dir.File("data/Dorv/Talvenia/TalveniaKR4417.log"));
    int framesRun = -1;
    for (const auto& r : log.records)
        if (r.message.rfind("frames run : ", 0) == 0)
            framesRun = std::atoi(r.message.c_str() + 13);
    EXPECT_GT(framesRun, 3220) << "the title's quit after the clear ends the run";
    EXPECT_LT(framesRun, kEnd);
    // The battles are fought on fields of the table: none falls back with a warning.
    const std::string fieldWarning = text::Cp932("バトル・フィールドの番号");
    for (const auto& r : log.records) {
        EXPECT_EQ(r.message.find("ExitErrorReprot"), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find(fieldWarning), std::string::npos) << r.message;
    }

    ExpectShots(dir, shots);

    // Every slot the game wrote reads back whole: the clear's save (1), the
    // start position, the map's automatic save, the retry save and the
    // restore point; the strategy-map runs load into a fresh model and save
    // again byte for byte.
    const std::string saves = dir.File("data/Dorv/Talvenia/Savedata/");
    std::vector<std::string> slots;
    for (const auto& entry : fs::directory_iterator(saves)) {
        const std::string file = entry.path().filename().string();
        if (file.size() == std::string("TalveniaKR4417_0000.bin").size() &&
            file.rfind("TalveniaKR4417_", 0) == 0 && file != "TalveniaKR4417_0000.bin")
            slots.push_back(file.substr(15, 4));
    }
    std::sort(slots.begin(), slots.end());
    for (const char* slot : {"0001", "0700", "2000", "3000"})
        EXPECT_NE(std::find(slots.begin(), slots.end(), slot), slots.end()) << slot;
    const SlgSaveReading reading(dir.File("install/"));
    ASSERT_TRUE(reading.SkillsLoaded());
    for (const std::string& slot : slots) {
        SCOPED_TRACE(slot);
        const std::string file = saves + "TalveniaKR4417_" + slot + ".bin";
        EXPECT_EQ(engine::VerifyLocalSaveFile(file.c_str()), S_OK);
        const fixtures::Bytes bytes = fixtures::ReadFileBytes(file);
        const fixtures::Bytes head = {'S', 'L', 'G', 'C'};
        const auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
        if (at == bytes.end())
            continue;
        const fixtures::Bytes run(at, bytes.end() - 16);
        fixtures::WriteFileBytes(dir.File("run.bin"), run);
        ASSERT_NO_FATAL_FAILURE(
            apptest::ExpectSlgRunSavesAgain(dir.File("run.bin"), dir.File("again.bin")));
    }
}

// The game's trio battle fought out on its own (no force victory): three
// a side, the party window's OK between the turns; the enemy's role changes
// run its routine (the member with the most HP attacks) and none fails;
// the story's last page, then the title.
TEST(WholeGameRunTest, TheTrioBattleChangesTheEnemysRolesAndEnds) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fs::exists(apptest::ProgramPath()));
    apptest::PrepareRun(dir.path(), "dummy");
    fixtures::WriteSampleStory(
        dir.File("install/"),
        std::string(":r ret\n") + fixtures::kSampleTrioBattle + "text 0 1 0 \"end\"\n171\n");
    const Shots shots = {{"app/game_trio_battle", 414},
                         {"app/game_trio_party_window", 600},
                         {"app/game_trio_changed", 643},
                         {"app/game_trio_title", 850}};
    CaptureShots(dir, shots);
    const std::string script = ClickAt(330, 400, 387) +  // new game
                               ClickAt(605, 200, 468) +  // the party window's OK
                               ClickAt(750, 400, 300);   // the last page
    fixtures::WriteFileBytes(dir.File("session.txt"),
                             fixtures::Bytes(script.begin(), script.end()));
    ::setenv("TALVENIA_INPUT_SCRIPT", dir.File("session.txt").c_str(), 1);
    ASSERT_EQ(RunProgram(865), 0);
    const auto log = fixtures::ReadLog(dir.File("data/Dorv/Talvenia/TalveniaKR4417.log"));
    for (const auto& r : log.records) {
        EXPECT_EQ(r.message.find("ExitErrorReprot"), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find(text::Cp932("未決状態のキャラクター")), std::string::npos)
            << r.message;
        EXPECT_EQ(r.message.find("RoleChange"), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find(text::Cp932("バトル・フィールドの番号")), std::string::npos)
            << r.message;
    }
    ExpectShots(dir, shots);
}

}  // namespace

}  // namespace talvenia::app
