/*
 * Runs single start-up and shutdown steps of CDefaultShell without its main loop and inspects the
 * engine's global objects after each. The usual path is that InstallFirstTask fills the start-up
 * slots, GetStartUpStep fetches one, the test calls it with a context, and then the matching
 * shutdown method of the same shell undoes its work. Slots and engine objects belong to the
 * process and not to the shell, so a test that fills slots empties them before it ends. Tests that
 * touch textures create a ShellDevice first.
 */
#include "app/DefaultShell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DeviceSteps.h"
#include "app/StartUpSteps.h"
#include "app/ExitError.h"
#include "app/ShellDevice.h"
#include "engine/advobject/Manager.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundStack.h"
#include "engine/task/TaskTestSupport.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/SystemTray.h"
#include "engine/tray/PopupMenu.h"
#include "fixtures/Bytes.h"
#include "fixtures/InterfaceArt.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "fixtures/ReportCapture.h"
#include "platform/os/Process.h"

namespace talvenia::app {

namespace {

// A device lost in window mode comes back through the frame step's
// recovery once the device lets itself be reset.
TEST(DefaultShellTest, LostDeviceInWindowModeIsRecovered) {
    fixtures::ReportCapture capture;
    apptest::ShellDevice device;
    ASSERT_EQ(device.Create(), S_OK);
    CDefaultShell shell;
    EXPECT_FALSE(shell.TestDeviceLost());

    g_Graphics.GetDevicePointer()->LoseDevice(2);
    ASSERT_TRUE(shell.TestDeviceLost());
    // The limit of ten frames turns a recovery that never finishes into a failed check instead of
    // a hang.
    int frames = 0;
    bool stillLost = true;
    while (stillLost && frames < 10) {
        // A device that is still lost is not an error: the call returns S_OK and reports the state
        // through stillLost, so the frame step can simply try again on the next frame.
        ASSERT_EQ(shell.RecoverDevice(&stillLost), S_OK);
        ++frames;
    }
    EXPECT_FALSE(stillLost) << "frames would be skipped for ever";
    EXPECT_FALSE(shell.TestDeviceLost());
    // Losing and regaining the device must not leave an exit error behind, since nothing here ends
    // the program.
    EXPECT_EQ(GetExitError().errorClass, 0u);
    ResetSystemInf();
}

// The release step of the shutdown empties both variable stores (the
// global one included) and both read-text flag sets.
TEST(DefaultShellTest, ReleaseStepEmptiesTheVariableStoresAndReadFlags) {
    fixtures::ReportCapture capture;
    // Each store is created with its capacity before anything is added, and Capacity falling back
    // to 0 later shows that the storage itself was given up, not just the entries.
    ASSERT_EQ(GlobalScenarioVariables().Create(kGlobalVariableCapacity), S_OK);
    ASSERT_EQ(GlobalScenarioVariables().Add("gFlag", 3), S_OK);
    ASSERT_EQ(LocalScenarioVariables().Create(kLocalVariableCapacity), S_OK);
    ASSERT_EQ(LocalScenarioVariables().Add("rv", 0), S_OK);
    ASSERT_EQ(ReadTextFlags().SetRead("ma01", 40), S_OK);
    ASSERT_EQ(SpareReadTextFlags().SetRead("ma02", 2), S_OK);

    CDefaultShell shell;
    // The shutdown is split in two: this call covers the global and local variable stores, the
    // next one both sets of read-text flags.
    shell.ShutdownScenarioVariables();
    shell.ClearReadTextFlags();
    for (CScenarioVariable* store : {&GlobalScenarioVariables(), &LocalScenarioVariables()}) {
        EXPECT_FALSE(store->HasMap());
        EXPECT_EQ(store->Count(), 0u);
        EXPECT_EQ(store->Capacity(), 0u);
    }
    // A lookup in the global store stays allowed after its map is gone and answers null.
    EXPECT_EQ(FindGlobalVariable("gFlag"), nullptr);
    EXPECT_EQ(ReadTextFlags().NameCount(), 0u);
    EXPECT_EQ(SpareReadTextFlags().NameCount(), 0u);
}

}  // namespace

// The start-up slot makes the live scene object manager active with the
// program's controller; the shutdown step resets it.
TEST(DefaultShellTest, SceneObjectManagerLivesFromStartUpToShutdown) {
    fixtures::ReportCapture capture;
    tasktest::ControllerFixture tasks;
    CDefaultShell shell;
    // This puts the shell's step functions into the slots, so it has to come before
    // GetStartUpStep.
    shell.InstallFirstTask();
    StartUpStepFunc step = GetStartUpStep(StartUpStep::SceneObjects);
    ASSERT_NE(step, nullptr);
    SStartUpStepContext context;
    ASSERT_EQ(step(context), S_OK);
    talvenia::engine::AdvObject::CManager& manager =
        talvenia::engine::AdvObject::GetObjectManager();
    EXPECT_TRUE(manager.IsActive());
    // The object gets id 1, which the lookup after the shutdown step uses to show that the objects
    // went along with the active state.
    EXPECT_NE(manager.CreateObject(1, 0, 0, "bg"), nullptr);
    shell.StopSceneObjects();
    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(manager.FindObject(1), nullptr);
    // The slots outlive this shell, so they are emptied by hand; otherwise a later test could find
    // functions installed here.
    SetStartUpStep(StartUpStep::SceneObjects, nullptr);
    SetStartUpStep(StartUpStep::ScreenCopyTexture, nullptr);
    SetStartUpStep(StartUpStep::WaitScreen, nullptr);
}

// The load job's slot attaches the live sound manager with its channels and
// the stack's slot prepares the stack; the shutdown step deletes them all.
TEST(DefaultShellTest, SoundManagerLivesFromStartUpToShutdown) {
    fixtures::ReportCapture capture;
    tasktest::ControllerFixture tasks;
    CDefaultShell shell;
    shell.InstallFirstTask();
    SStartUpStepContext context;
    // Both steps run with the same context, and each must have been installed and succeed before
    // the checks on the live manager mean anything.
    for (StartUpStep slot : {StartUpStep::SoundStack, StartUpStep::SoundManager}) {
        StartUpStepFunc step = GetStartUpStep(slot);
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(step(context), S_OK);
    }
    talvenia::engine::AdvSound::CSndManager& manager =
        talvenia::engine::AdvSound::GetSoundManager();
    EXPECT_TRUE(manager.IsAttached());
    // The names come from the manager's start-up step. After StopSoundManager the same query gives
    // "not registered", so the shutdown removes the registrations as well as the objects.
    EXPECT_STREQ(manager.GetTypeName(0), "BGM");
    EXPECT_STREQ(manager.GetBankName(3), "CgVoice");
    EXPECT_NE(manager.CreateObject(1, "bgm"), nullptr);
    EXPECT_EQ(talvenia::engine::AdvSound::GetSoundStack().Push(), S_OK);
    shell.StopSoundManager();
    EXPECT_EQ(manager.ObjectCount(), 0u);
    EXPECT_STREQ(manager.GetTypeName(0), "not registered");
    (void)manager.Attach(nullptr, false);  // detaching always succeeds
    // The Push above left an entry on the global stack, so the test clears it itself.
    talvenia::engine::AdvSound::GetSoundStack().Clear();
    ClearStartUpSteps();
}

// The initial load job's slot loads the popup menu's picture; the
// texture step of the shutdown releases it and the tray's.
TEST(DefaultShellTest, MenuAndTrayPicturesAreReleasedAtShutdown) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    // Both pictures have to be in the wnd folder before the loading calls, which look below the
    // data folder set a few lines further down.
    std::filesystem::create_directories(dir.path() / "wnd");
    fixtures::WriteFileBytes((dir.path() / "wnd" / "MenuBase.png").string(),
                             fixtures::MenuBasePng());
    fixtures::WriteFileBytes((dir.path() / "wnd" / "SystemTray.4ag").string(),
                             fixtures::SystemTrayContainer());
    const std::string folder = dir.path().string() + "/";
    SetHdDataFolder(folder.c_str());
    apptest::ShellDevice device;
    ASSERT_EQ(device.Create(), S_OK);
    CDefaultShell shell;
    shell.InstallFirstTask();
    StartUpStepFunc step = GetStartUpStep(StartUpStep::PopupMenuTexture);
    ASSERT_NE(step, nullptr);
    SStartUpStepContext context;
    ASSERT_EQ(step(context), S_OK);
    // The slot loads only the menu's picture. The tray's is loaded directly, so that
    // ReleaseTextures has both to let go.
    ASSERT_EQ(talvenia::engine::LoadSystemTrayTexture(), S_OK);
    EXPECT_NE(talvenia::engine::GsMenu::GetMenuImage(), nullptr);

    shell.ReleaseTextures();
    EXPECT_EQ(talvenia::engine::GsMenu::GetMenuImage(), nullptr);
    EXPECT_EQ(talvenia::engine::GetSystemTrayTexture(), nullptr);
    ClearStartUpSteps();
    // The folder set above belongs to this test's temporary directory, so the global path must not
    // keep pointing there.
    SetHdDataFolder("");
}

}  // namespace talvenia::app

namespace talvenia::app {

// The bloom textures are made by their start-up slot, once, and go with
// the graphics.
TEST(DefaultShellTest, BloomTexturesLiveFromStartUpToTheGraphicsRelease) {
    fixtures::ReportCapture capture;
    apptest::ShellDevice device;
    ASSERT_EQ(device.Create(), S_OK);
    CDefaultShell shell;
    shell.InstallFirstTask();
    StartUpStepFunc step = GetStartUpStep(StartUpStep::BloomTextures);
    ASSERT_NE(step, nullptr);
    SStartUpStepContext context;
    ASSERT_EQ(step(context), S_OK);
    ASSERT_NE(talvenia::engine::g_BloomTexture0, nullptr);
    ASSERT_NE(talvenia::engine::g_BloomTexture1, nullptr);
    EXPECT_EQ(talvenia::engine::g_BloomTexture0->GetSize(), 256u);
    EXPECT_EQ(step(context), E_INVALIDARG);  // the slots are taken
    // Counted while both bloom textures exist, so the release has to lower the number by exactly
    // two and leave other textures registered.
    const std::size_t textures = g_Graphics.TextureCount();
    // Releasing the graphics must also clear the two global pointers, or they would refer to
    // textures that are gone.
    shell.ReleaseGraphics();
    EXPECT_EQ(talvenia::engine::g_BloomTexture0, nullptr);
    EXPECT_EQ(talvenia::engine::g_BloomTexture1, nullptr);
    EXPECT_EQ(g_Graphics.TextureCount(), textures - 2);
    ClearStartUpSteps();
}

}  // namespace talvenia::app
