/*
 * Runs StartUp, and WinMain around it, with a fake shell and an environment made of temporary
 * folders, so that options, failures, script commands and the instance lock can be checked without
 * a window or device. The shell's preset results choose the path that start-up takes; its call
 * record, the captured boxes and log, and the application globals show which one it was. StartUp
 * returns true only when the program is to go on, so a settings-only run and a cancelled boot both
 * give false. Globals and environment variables are shared by the whole process, so the fixture
 * sets them for each test.
 */
#include "app/StartUp.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "FakeShell.h"
#include "app/AppGlobals.h"
#include "app/Environment.h"
#include "app/ExitError.h"
#include "app/Shutdown.h"
#include "engine/gamecmd/GameCommands.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/text/AdvTextInfoPack.h"
#include "fixtures/ScopedReset.h"
#include "game/adv/ChoiceCommands.h"
#include "game/adv/PictureCommands.h"
#include "game/adv/TextCommands.h"
#include "game/boot/ScriptHandlerSE.h"
#include "game/slg/commands/SlgCommands.h"
#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/report/Log.h"
#include "platform/os/InstanceLock.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

namespace fs = std::filesystem;

// A complete environment below a temporary folder.
class StartUpTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetAppState};
    void SetUp() override {
        fs::create_directories(dir.path() / "install");
        fs::create_directories(dir.path() / "run");
        // Only the owner has access, as the XDG rules ask of a runtime folder. Later tests make it
        // read-only or replace it to block the lock.
        fs::permissions(dir.path() / "run", fs::perms::owner_all);
        ::setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir.File("run").c_str(), 1);
        // All three variables name the same folder; a test removes one of them to make the
        // environment incomplete.
        for (const char* v : {kInstallEnv, kHdEnv, kCdEnv})
            ::setenv(v, dir.File("install").c_str(), 1);
    }
    void TearDown() override {
        // The log lies below the temporary folder, so it is closed here, before the dir member is
        // destroyed.
        LogTerm();
        for (const char* v : {kInstallEnv, kHdEnv, kCdEnv})
            ::unsetenv(v);
    }
    fixtures::TempDir dir;
    fixtures::ReportCapture capture;
    CFakeShell shell;
};

// Options match in exact case and only as the first argument: {"cheat", "boot"} turns on cheat
// alone, {"x", "cheat"} turns on nothing.
TEST_F(StartUpTest, FirstArgumentOnly) {
    struct Case {
        std::vector<std::string> args;
        const char* logged;  // the accepted option, or null
        bool settingsOnly, boot, cheat;
    };
    const Case cases[] = {
        {{"setting"}, "setting", true, false, false},
        {{"boot"}, "boot", false, true, false},
        {{"cheat"}, "cheat", false, false, true},
        {{"Boot"}, nullptr, false, false, false},
        {{"SETTING"}, nullptr, false, false, false},
        {{"x", "cheat"}, nullptr, false, false, false},
        {{"cheat", "boot"}, "cheat", false, false, true},
        {{}, nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        // The globals and the captured reports outlast a case, so without these resets a cheat
        // flag or logged option would show up in the next one.
        ResetAppState();
        capture.Clear();
        CFakeShell s;
        // The settings-only run gives false although nothing failed: there is no game to go on
        // with.
        EXPECT_EQ(StartUp(c.args, s), !c.settingsOnly);
        EXPECT_EQ(s.Called("InitApplication"), !c.settingsOnly)
            << "the settings-only run opens no main window";
        EXPECT_EQ(s.Called("OpenSettingsSheet"), c.settingsOnly);
        EXPECT_EQ(s.bootFlagSeen, c.boot);
        EXPECT_EQ(AppGlobals().CheatMode, c.cheat);
        // Looks for the prefix alone, so a refused option that was logged all the same would fail
        // too.
        EXPECT_EQ(capture.Contains("command line option : "), c.logged != nullptr);
        if (c.logged) {
            EXPECT_TRUE(capture.Contains(std::string("command line option : ") + c.logged));
        }
    }
}

TEST_F(StartUpTest, SettingsOnlyRunCreatesMissingSettings) {
    // The load finds nothing, so the defaults have to be set before the sheet opens, and the save
    // has to come after it.
    shell.settingsFound = false;
    EXPECT_FALSE(StartUp({"setting"}, shell));
    const std::vector<std::string> expected = {
        "ProbeDesktop",
        "LoadSystemInf",
        "ResetSystemInf",
        "StoreCentredWindowPosition",
        "OpenSettingsSheet",
        "SaveSystemInf",
        "ReleaseStartUpLeftovers",
    };
    EXPECT_EQ(shell.calls, expected);
    const auto boxes = capture.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              text::Cp932("システム設定が見つかりませんでした。\n新規に作成します。"));
    EXPECT_TRUE(capture.Contains("system setting is newly created."));
    // The false result alone does not mean failure: no exit error may be pending after a
    // settings-only run.
    EXPECT_FALSE(HasExitError());
}

TEST_F(StartUpTest, SettingsOnlyRunSaysWhetherTheSettingsWereSaved) {
    EXPECT_TRUE(RunSettingsOnly(shell));
    shell.saveHr = HR_REFUSED;  // configuration mode
    EXPECT_FALSE(RunSettingsOnly(shell));
    // The save was tried both times; only its result makes the difference.
    EXPECT_EQ(shell.calls.back(), "SaveSystemInf");
}

TEST_F(StartUpTest, FailurePaths) {
    // An environment failure after the install folders recorded class 2
    // keeps that first cause.
    ::unsetenv(kHdEnv);
    EXPECT_FALSE(StartUp({}, shell));
    EXPECT_TRUE(shell.Called("ReleaseStartUpLeftovers"));
    EXPECT_FALSE(shell.Called("InitApplication"));
    // One box only, though two failures were met: the first recorded cause is the one shown.
    ASSERT_EQ(capture.Boxes().size(), 1u) << "the exit error is shown on the failure path";
    EXPECT_NE(capture.Boxes()[0].text.find(text::Cp932("正しくインストールが完了していない")),
              std::string::npos);
    EXPECT_TRUE(capture.Contains("read registry failed."));
    EXPECT_TRUE(capture.Contains("ExitErrorReprot entry : error=1, type=0, code=0x00000000"));

    ::setenv(kHdEnv, dir.File("install").c_str(), 1);
    const struct {
        // The results of the two shell steps. S_FALSE is a success code, yet from the boot step it
        // means cancelled and has to end start-up.
        HRESULT init, boot;
        bool boxShown;
    } cases[] = {
        {HR_CANCELLED, S_OK, false},  // cancelled: quiet
        {E_ACCESSDENIED, S_OK, true},
        {S_OK, S_FALSE, false},  // boot dialog cancelled: quiet
        {S_OK, HR_NOT_AVAILABLE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.init);
        capture.Clear();
        // An error that is already recorded is kept, so one left from the previous case would hide
        // this one's.
        ClearExitError();
        CFakeShell s;
        s.initHr = c.init;
        s.bootHr = c.boot;
        EXPECT_FALSE(StartUp({}, s));
        // The boot step is reached only when the application's init succeeded.
        EXPECT_EQ(s.Called("BootAndCreateDevice"), Succeeded(c.init));
        EXPECT_EQ(!capture.Boxes().empty(), c.boxShown);
    }
}

// The command table the program runs scripts with is complete once
// start-up is through: every command of every set is at its id, and no other
// id beyond the built-in ones has a handler.
TEST_F(StartUpTest, StartUpRegistersTheScriptCommandSets) {
    using namespace engine;
    // Ids whose exact handler is known. Two ids may share one, as 1 and 60 do.
    std::map<std::uint32_t, ScriptCommandHandler> expected = {
        {1, &AdvPart::CmdText},
        {60, &AdvPart::CmdText},
        {79, &AdvPart::CmdLineBreak},
        {80, &AdvPart::CmdWaitBreak},
        {81, &AdvPart::CmdWaitBreak2},
        {82, &AdvPart::CmdWaitPage},
        {100, &AdvPart::CmdChoice},
        {101, &AdvPart::CmdChoiceCond},
        {132, &CmdObjectCreate},
        {133, &CmdObjectDelete},
        {134, &CmdObjectShow},
        {135, &CmdObjectAnchor},
        {136, &CmdObjectOffset},
        {137, &CmdObjectPosition},
        {138, &CmdObjectScale},
        {139, &CmdObjectRotation},
        {140, &CmdObjectOpacity},
        {141, &CmdObjectColour},
        {142, &CmdObjectBlend},
        {143, &CmdObjectImage},
        {144, &CmdObjectFrame},
        {145, &CmdObjectImageLoadWait},
        {148, &CmdObjectMove},
        {149, &CmdObjectFade},
        {150, &CmdObjectMotionWait},
        {331, &CmdObjectDrawVariant},
        {332, &CmdObjectScaleRotateFade},
        {333, &game::CmdAssortSelect},
        {334, &RegExtraCG},
    };
    // emplace leaves an id that is already in the map alone, so the handlers listed above win over
    // a table's row with the same id.
    for (const auto& rows : {AdvPart::BackgroundCommandRows(), AdvPart::FigureCommandRows(),
                             AdvPart::TransitionCommandRows(), AdvPart::EffectCommandRows()})
        for (const AdvPart::SCommandEntry& row : rows)
            expected.emplace(row.id, row.handler);
    // The strategy map's range comes from its groups' own tables.
    std::size_t groups = 0;
    // Gives an array of functions and writes its length to groups; each function in turn returns
    // its table and writes the row count.
    const game::slg::SlgCommandGroup* group = game::slg::SlgCommandGroups(&groups);
    for (std::size_t g = 0; g < groups; ++g) {
        std::size_t count = 0;
        const game::slg::SSlgCommand* commands = group[g](&count);
        for (std::size_t i = 0; i < count; ++i)
            expected.emplace(commands[i].id, commands[i].handler);
    }
    // Neither id is in the list above, so both must have come from the tables. Without this, a
    // table that came back empty would only turn its ids into ones expected to be null.
    EXPECT_TRUE(expected.count(175) && expected.count(330));
    // The story's window, sound, general, status-screen and 3D object sets, whose
    // handlers are their files' own: each only has to be there.
    std::set<std::uint32_t> story = {83,  84,  104, 105, 106, 107, 196, 197,
                                     286, 293, 294, 295, 306, 313, 317, 325};
    for (std::uint32_t id = 55; id <= 59; ++id)
        story.insert(id);
    for (std::uint32_t id = 61; id <= 78; ++id)
        story.insert(id);
    for (std::uint32_t id = 85; id <= 96; ++id)
        story.insert(id);
    for (std::uint32_t id = 166; id <= 174; ++id)
        story.insert(id);
    for (std::uint32_t id = 154; id <= 165; ++id)
        story.insert(id);
    // Empty every registrable id, so only this start-up's sets fill them.
    for (std::uint32_t id = 0; id < kScriptCommandCount; ++id)
        if (!IsBuiltInScriptCommand(id) && id != 147 && id != 179) {
            // A null handler empties the entry.
            ASSERT_EQ(RegisterScriptCommand(id, nullptr), S_OK) << id;
        }
    ASSERT_TRUE(StartUp({}, shell));
    const ScriptCommandHandler* table = GetScriptCommandTable();
    for (std::uint32_t id = 0; id < kScriptCommandCount; ++id) {
        if (IsBuiltInScriptCommand(id))
            continue;
        const auto it = expected.find(id);
        // Story ids only need some handler. Any other id must hold exactly the expected one, or
        // null when it is in neither collection.
        if (story.count(id) != 0)
            EXPECT_NE(table[id], nullptr) << "command " << id;
        else
            EXPECT_EQ(table[id], it == expected.end() ? nullptr : it->second) << "command " << id;
    }
}

// Compiled scripts name commands by fixed ids: after start-up every id has a
// handler but the two the compiler never writes.
TEST_F(StartUpTest, EveryScriptCommandIdHasAHandlerAfterStartUp) {
    using namespace engine;
    for (std::uint32_t id = 0; id < kScriptCommandCount; ++id)
        if (!IsBuiltInScriptCommand(id) && id != 147 && id != 179) {
            ASSERT_EQ(RegisterScriptCommand(id, nullptr), S_OK) << id;
        }
    ASSERT_TRUE(StartUp({}, shell));
    // Ids run from 0 to 334, so a command added at the end has to change this number and the loop
    // below.
    ASSERT_EQ(GetScriptCommandCount(), 335u);
    const ScriptCommandHandler* table = GetScriptCommandTable();
    std::vector<std::uint32_t> missing;
    // Catches both directions: an id without a handler is listed, and so is 147 or 179 when it has
    // one, since the two sides then differ.
    for (std::uint32_t id = 0; id < 335; ++id)
        if ((table[id] == nullptr) != (id == 147 || id == 179))
            missing.push_back(id);
    // The ids are gathered first, so a failure prints all of them at once.
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The page of story text has its one pack from start-up to shutdown.
TEST_F(StartUpTest, TheMessageInfoPackLivesFromStartUpToShutdown) {
    ASSERT_TRUE(StartUp({}, shell));
    EXPECT_NE(engine::GetCurrentAdvTextInfo(), nullptr);
    Shutdown(nullptr, shell);
    EXPECT_EQ(engine::GetCurrentAdvTextInfo(), nullptr);
}

TEST_F(StartUpTest, SecondInstanceAsksTheFirstAndTouchesNothing) {
    os::InstanceLock first;
    // This process plays the first copy: it holds the lock and listens on the channel while
    // WinMain below acts as the second.
    ASSERT_EQ(os::CreateInstanceLock(kInstanceName, UserFolderPath(), &first), 0);
    // Atomic because the callback may run on another thread while this one is inside WinMain.
    std::atomic<int> asked{0};
    os::CInstanceChannel channel;
    // The comma expression counts the request and then answers true.
    ASSERT_TRUE(channel.Listen(first.folder, kInstanceName, [&] { return ++asked, true; }));

    EXPECT_EQ(WinMain({"cheat"}, shell), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shell.calls.empty());
    // The per-user folder is the first's (it holds a lock there too).
    const fs::path user = UserFolderPath();
    EXPECT_FALSE(fs::exists(user / "TalveniaKR4417.log")) << "no log";
    EXPECT_FALSE(fs::exists(user / "Savedata")) << "no save folder";
    // The second copy was given cheat, but has to leave before it applies its options.
    EXPECT_FALSE(AppGlobals().CheatMode);

    channel.Stop();
    os::CloseInstanceLock(&first);
}

TEST_F(StartUpTest, FirstInstanceHoldsTheLockForItsRun) {
    // A cancelled boot dialog ends WinMain early, so it returns without installing the first task.
    shell.bootHr = S_FALSE;
    EXPECT_EQ(WinMain({}, shell), 0);
    EXPECT_FALSE(shell.Called("InstallFirstTask"));
    os::InstanceLock again;
    // Taking the same lock again gives 0 only if WinMain has let go of it.
    EXPECT_EQ(os::CreateInstanceLock(kInstanceName, UserFolderPath(), &again), 0)
        << "released at the end";
    os::CloseInstanceLock(&again);
}

TEST_F(StartUpTest, AReadOnlyRuntimeFolderIsNoRunningCopy) {
    // Mode 0555 lets the folder be read and entered but not written, so no lock file can be
    // created in it.
    fs::permissions(dir.path() / "run", fs::perms(0555));
    shell.bootHr = S_FALSE;
    WinMain({}, shell);
    EXPECT_TRUE(shell.Called("InitApplication")) << "start-up ran";
    EXPECT_FALSE(HasExitError());
    const fs::path user = dir.path() / "data/Dorv/Talvenia";
    // The lock falls back to the per-user folder itself, not to the data folder two levels above
    // it, which the next check rules out.
    EXPECT_TRUE(fs::exists(user / (std::string(kInstanceName) + ".lock")));
    EXPECT_FALSE(fs::exists(dir.path() / "data" / (std::string(kInstanceName) + ".lock")));
}

TEST_F(StartUpTest, WithNoPlaceForTheLockStartUpEndsWithABoxAndAnExitError) {
    // The runtime folder is a file, and the lock's place in the per-user
    // folder is taken by a folder.
    fs::remove(dir.path() / "run");
    // An empty file at the folder's path: nothing can be created below it.
    fixtures::WriteFileText(dir.File("run"), "");
    const fs::path lock =
        dir.path() / "data/Dorv/Talvenia" / (std::string(kInstanceName) + ".lock");
    // This also creates the per-user folder around the blocked name, where the log is expected at
    // the end.
    fs::create_directories(lock);
    WinMain({}, shell);
    EXPECT_FALSE(shell.Called("InitApplication"));
    const auto boxes = capture.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the reason, and no second box for the exit error";
    EXPECT_NE(
        boxes[0].text.find(text::Cp932("多重起動を確認するためのファイルを作成できませんでした。")),
        std::string::npos);
    // The box has to name the folder concerned, so the user can tell where the file could not be
    // made.
    EXPECT_NE(boxes[0].text.find(dir.File("data/Dorv/Talvenia")), std::string::npos);
    EXPECT_TRUE(capture.Contains("instance lock failed : code=5, folder=\"" +
                                 dir.File("data/Dorv/Talvenia") + "\""));
    // The lock's code 5 is the Win32 access-denied error; as an HRESULT it becomes 0x80070000 + 5
    // = 0x80070005.
    EXPECT_TRUE(capture.Contains("ExitErrorReprot entry : error=1, type=3, code=0x80070005"));
    EXPECT_TRUE(fs::exists(dir.path() / "data/Dorv/Talvenia/TalveniaKR4417.log"))
        << "the reason reaches the log";
}

}  // namespace

}  // namespace talvenia::app
