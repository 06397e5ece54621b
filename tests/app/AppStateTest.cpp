/*
 * Checks that a single ResetAppState call returns process-wide state to its start-up values across
 * the shell, the clocks, the strategy model and the game's parts. Each test first builds a
 * ScopedReset around ResetAppState, then dirties the globals, calls the reset itself and reads the
 * same globals back. References such as g and map are taken before the reset and read after it, so
 * the reset has to restore those objects in place. Hooks are judged by what still happens when the
 * lower layer fires, or by the stored pointer being null again.
 */
#include "app/AppGlobals.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/DefaultShell.h"
#include "app/ExitError.h"
#include "app/SkipHost.h"
#include "app/TaskHooks.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskServices.h"
#include "fixtures/QuietPartyWindow.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "game/battle/logic/BattleLogicState.h"
#include "game/battle/view/BattleViewState.h"
#include "game/extras/ExtrasState.h"
#include "game/slg/commands/SlgCommandsState.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/display/SlgDisplayState.h"
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgMainState.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/SlgWindowsState.h"
#include "game/staffroll/StaffRole.h"
#include "game/staffroll/StaffRoleWork.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/timer/FrameTimer.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::app {

namespace {

// One call undoes what a run of the shell leaves behind, the hooks it
// installs in the layers below included.
TEST(AppStateTest, ResetPutsTheShellBackAsBeforeStartUp) {
    const fixtures::ScopedReset reset{ResetAppState};
    fixtures::ReportCapture capture;
    // Only the address of this variable is used: it gives MainWindow a non-null handle without a
    // real window.
    static int window = 0;
    SAppGlobals& g = AppGlobals();
    g.MainWindow = reinterpret_cast<platform::WindowHandle>(&window);
    g.HdDataFolder = "/data/";
    g.ExeVersion = 0x01000000;
    g.AppStateFlags = kAppRunnable;
    // The values set here differ from what the reset should restore, so a field it skips fails its
    // check. This one goes in as 0 and has to come back as 1000, which zero-filling the struct
    // would not achieve.
    g.KeepAwakeCountdown = 0;
    g.WheelScrollLines = 3;
    g.FullScreenOnly = true;
    g.StartSlot = 2000;
    // One notch is 120 units of wheel delta, so 240 gives the 2 notches asserted next.
    g.MouseWheel.AddWheelDelta(240);
    ASSERT_EQ(g.MouseWheel.Notches(), 2);
    SetExitError(SRCLOC, 2, 3, 4);
    InstallSkipStateHost();
    InstallTaskAppHooks();
    int presented = 0;
    // The presenter holds a reference to the local counter, so it must not outlive this test. The
    // reset drops it, and the counter staying at 0 after ShowErrorBox shows that.
    SetErrorBoxPresenter([&](platform::WindowHandle, const ErrorBoxRequest&) {
        ++presented;
        return dialog::IDOK;
    });

    ResetAppState();
    EXPECT_EQ(g.MainWindow, nullptr);
    EXPECT_TRUE(g.HdDataFolder.empty());
    EXPECT_EQ(g.ExeVersion, 0xFFFFFFFFu);
    EXPECT_EQ(g.AppStateFlags, 0u);
    EXPECT_EQ(g.KeepAwakeCountdown, 1000);
    EXPECT_EQ(g.WheelScrollLines, 1u);
    EXPECT_FALSE(g.FullScreenOnly);
    EXPECT_EQ(g.StartSlot, 0);
    EXPECT_EQ(g.MouseWheel.Notches(), 0);
    EXPECT_FALSE(HasExitError());
    // This call comes after the reset on purpose: with the skip host gone, setting the story's
    // flag must leave ForceSkip false.
    SetSkipFlag(true);
    EXPECT_FALSE(g.ForceSkip) << "the story's flags no longer reach the shell";
    // The exit error was just seen to be clear, so if it were set after this call, only a
    // surviving task hook could have done it.
    TaskAppHooks().SetExitError(SRCLOC, 5);
    EXPECT_FALSE(HasExitError()) << "task failures no longer reach the exit error";
    ShowErrorBox(SRCLOC, nullptr, dialog::MB_OK, nullptr, "shown");
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(capture.Boxes().size(), 1u) << "boxes are shown directly again";
}

// The frame-rate counter and the virtual clock of a headless run start again
// from zero, so a second run in the same process measures and replays alike.
TEST(AppStateTest, ResetRestartsTheFrameRateAndTheVirtualClock) {
    const fixtures::ScopedReset reset{ResetAppState};
    lib::CFrameRateCounter& rate = AppGlobals().FrameRate;
    // Eleven ticks, 100 ms apart, cover 0 to 1000 inclusive, enough for the counter to hold a
    // nonzero rate. Without that, the zero expected after the reset would prove nothing.
    for (std::uint32_t now = 0; now <= 1000; now += 100)
        rate.TickAt(now);
    ASSERT_NE(rate.ReturnFirstMember(), 0u);
    {
        SRunOptions options;
        options.fixedFrameMs = 40;
        CDefaultShell shell(options);
        // The virtual clock moves by the fixed frame and not by the 1 ms asked for: two calls at
        // 40 ms each give the 80 checked below.
        shell.Sleep(1);
        shell.Sleep(1);
        ASSERT_EQ(VirtualClock(), 80u);
    }
    ResetFrameTimerState();  // the shell put its virtual clock in

    ResetAppState();
    EXPECT_EQ(AppGlobals().FrameRate.ReturnFirstMember(), 0u);
    EXPECT_EQ(VirtualClock(), 0u);
}

// A story run leaves parties, places and mana in the strategy model; the
// next run in the same process starts without them.
TEST(AppStateTest, ResetEmptiesTheStrategyModel) {
    const fixtures::ScopedReset reset{ResetAppState};
    ASSERT_EQ(game::slg::mcrSLGMakePlayerUnit(), S_OK);
    game::slg::SLGCtrl().mana = 40;
    game::slg::SLGCtrl().missionID = 3;

    ResetAppState();
    EXPECT_EQ(game::slg::SLGUnitCtrl().CountPlayerUnits(), 0);
    EXPECT_EQ(game::slg::SLGCtrl().mana, 0);
    EXPECT_EQ(game::slg::SLGCtrl().missionID, 0);
}

// What a run installs in the game's parts goes with the shell's reset, so a
// second run in the same process starts from each part's defaults.
TEST(AppStateTest, ResetPutsTheGamePartsBackAsBeforeStartUp) {
    const fixtures::ScopedReset reset{ResetAppState};
    // voice, architect and place are static because globals receive their addresses; a pointer
    // left behind would still refer to a live object.
    static const game::SCgVoiceSound voice{nullptr, nullptr};
    game::SetAppendixStoryHost({[] { return S_OK; }, nullptr});
    game::SetVoiceSaveHost({[] { return "/install"; }});
    game::SetCgVoiceSound(&voice);
    game::SetStaffRoleHost({[](std::uint32_t) {}});
    game::SetStaffRoleClock([] { return 7u; });
    // Even the no-map controls are a real, non-null object when installed explicitly, so the null
    // found after the reset can be told apart from this setting.
    game::slg::SetSlgMainControls(&game::slg::SlgNoMapControls());
    game::slg::SetPartyInfoSe([](std::int32_t) { return true; });
    static const game::CArchitect architect{};
    game::slg::ArchitectBuildTable()[0][0][0] = &architect;
    static game::slg::CSLGPlace place;
    game::slg::SLGNextPlaces()[0] = &place;
    game::slg::SlgCursor() = {true, 12.0f, 34.0f};
    // The state is reached through this one reference before and after the reset, so the checks
    // further down see the object that was dirtied.
    game::slg::SSlgMainState& map = game::slg::SlgMainState();
    game::slg::SetSlgDeveloperMode(true);
    game::slg::SetSlgMarkSizeFunc(
        [](std::int32_t*, std::int32_t*, const game::slg::CSLGUnit*, float) { return S_OK; });
    game::slg::SlgPointedPlace() = &place;
    map.esoPlaying = true;
    map.banner[0][0] = 'x';
    // The reset sets this count straight to zero; no scene user has to let go first.
    map.sceneUsers = 2;
    map.childValues[0] = 5;
    game::slg::SlgSharedLists().moveStarted = true;
    game::slg::SLGCtrl().autoSaveFlag = 1;  // a new map's reset keeps it
    // This object is still in scope when battle.partyWindow is checked, so the null found there
    // comes from the reset and not from the end of its lifetime.
    const fixtures::QuietPartyWindow partyWindow;
    // The call flips the flag, so it turns the forced victory on only when it starts off, which is
    // why the ScopedReset at the top matters here.
    game::battle::ToggleForceVictory();
    // This factory yields an empty pointer. The non-null presentation made after the reset
    // therefore has to come from the default.
    game::battle::SetBattlePresentationFactory([](const game::battle::SBattlePresentationArgs&) {
        return std::unique_ptr<game::battle::IBattlePresentation>();
    });
    game::battle::SetRoleChangeAIRunner(
        [](game::battle::RoleChangeContext&, bool) { return S_OK; });
    game::battle::BattleViewState().answeredEso["a.eso"] = dialog::IDIGNORE;

    ResetAppState();
    // For the hosts, callbacks and controls below, null is the resting value, meaning that nothing
    // is installed and the default applies.
    EXPECT_EQ(game::ExtrasState().story.localSaveDefault, nullptr);
    EXPECT_EQ(game::ExtrasState().voiceSave.installFolder, nullptr);
    EXPECT_EQ(game::ExtrasState().cgVoice, nullptr) << "the sound module's voice again";
    EXPECT_EQ(game::StaffRollState().host.setFrameTimeOverride, nullptr);
    EXPECT_EQ(game::StaffRollState().clock, nullptr) << "the system clock again";
    EXPECT_EQ(game::slg::SlgCommandsState().controls, nullptr) << "the no-map controls again";
    EXPECT_EQ(game::slg::SlgWindowsState().partyInfoSe, nullptr);
    EXPECT_EQ(game::slg::ArchitectBuildTable()[0][0][0], nullptr);
    EXPECT_EQ(game::slg::SLGNextPlaces()[0], nullptr) << "no rings from the last map";
    EXPECT_FALSE(game::slg::SlgCursor().valid) << "no cursor from the last map";
    EXPECT_EQ(game::slg::SlgCursor().x, 0.0f);
    EXPECT_FALSE(game::slg::IsSlgDeveloperMode());
    EXPECT_EQ(map.markSize, nullptr) << "no mark measure until the displays install theirs";
    EXPECT_EQ(game::slg::SlgPointedPlace(), nullptr);
    EXPECT_FALSE(map.esoPlaying);
    EXPECT_STREQ(game::slg::SlgMissionBannerText(0), "");
    EXPECT_EQ(map.sceneUsers, 0u);
    EXPECT_EQ(map.childValues[0], 0u);
    EXPECT_FALSE(game::slg::SlgSharedLists().moveStarted);
    EXPECT_EQ(game::slg::SLGCtrl().autoSaveFlag, 0) << "the next map saves at its first command";
    const game::battle::SBattleLogicState& battle = game::battle::BattleLogicState();
    EXPECT_FALSE(game::battle::IsForceVictory());
    EXPECT_EQ(battle.partyWindow, nullptr) << "a battle refuses its role change again";
    EXPECT_NE(game::battle::MakeBattlePresentation({}), nullptr) << "the null presentation again";
    EXPECT_EQ(battle.roleChangeRunner, nullptr);
    EXPECT_TRUE(game::battle::BattleViewState().answeredEso.empty()) << "each eso file asks again";
}

}  // namespace

}  // namespace talvenia::app
