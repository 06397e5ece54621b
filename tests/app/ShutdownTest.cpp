/*
 * Runs Shutdown against a fake shell that records each call by name, and reads the result from
 * that record, the application globals and the captured message boxes. One test fixes the whole
 * order of a normal shutdown. The others make it leave that path: a pending exit error holds back
 * the saving steps, and failing saves put a question whose queued answer decides between another
 * try and giving up. In each case the release steps have to go on to the final quit.
 */
#include "app/Shutdown.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "FakeShell.h"
#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/ReportCapture.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

class ShutdownTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the capture and the shell.
    const fixtures::ScopedReset reset_{ResetAppState};
    void SetUp() override { AppGlobals().AppStateFlags = kAppRunnable; }
    fixtures::ReportCapture capture;
    CFakeShell shell;
};

TEST_F(ShutdownTest, StepsInOrder) {
    Shutdown(nullptr, shell);
    const std::vector<std::string> expected = {
        "KillWindowTimer",
        "BroadcastTaskMessage 6",
        "PauseWorker",
        "StopSceneObjects",
        "StopSoundManager",
        "DeleteTaskController",
        "StopWorker",
        "StoreDisplayState",
        "SaveForceVictoryFlag",
        "SaveSettingsFile",
        "SaveGlobalSave",
        // The release step, after the global save that keeps the read flags;
        // the textures go before the pause, the device after it.
        "StopAllSounds",
        "DestroyWidgets",
        "ShutdownScenarioVariables",
        "ClearAutoSaveState",
        "ClearReadTextFlags",
        "ReleaseStaticSounds",
        "ReleaseTextures",
        "SleepMs 500",
        "ReleaseGraphics",
        "ReleaseSoundAndFonts",
        "ReleaseInput",
        "AllowDisplaySleep",
        "PostQuit 0",
    };
    // Compares the whole list, so an added, missing or moved step fails here.
    EXPECT_EQ(shell.calls, expected);
    EXPECT_EQ(AppGlobals().AppStateFlags, 0u);
    EXPECT_EQ(AppGlobals().MainWindow, nullptr);
    EXPECT_TRUE(capture.Boxes().empty());
}

TEST_F(ShutdownTest, PendingExitErrorWritesNothing) {
    shell.hasTaskController = false;
    SetExitError(SRCLOC, 3, 3, 0x8007049C);
    Shutdown(nullptr, shell);
    // None of these may run, while the release steps and the quit checked below still must.
    for (const char* step : {"StoreDisplayState", "SaveForceVictoryFlag", "SaveSettingsFile",
                             "SaveGlobalSave", "BroadcastTaskMessage 6"})
        EXPECT_FALSE(shell.Called(step)) << step;
    EXPECT_TRUE(shell.Called("ReleaseInput"));
    EXPECT_TRUE(shell.Called("PostQuit 0"));

    // Once shown, the error no longer stops the writing.
    ShowExitError(nullptr);
    // A new shell starts with an empty record, so the calls below can only come from the second
    // shutdown.
    CFakeShell again;
    Shutdown(nullptr, again);
    EXPECT_TRUE(again.Called("SaveSettingsFile"));
    EXPECT_TRUE(again.Called("SaveGlobalSave"));
}

TEST_F(ShutdownTest, FailingSavesAskUntilAnsweredNo) {
    // Three failures use up the answers yes, yes, no: 3 settings attempts and 3 boxes. The global
    // save fails once, is answered yes and works the second time: 2 attempts and 1 box, 4 boxes in
    // all.
    shell.settingsSaves = {E_ACCESSDENIED, E_ACCESSDENIED, E_ACCESSDENIED};
    shell.globalSaves = {E_FAIL};
    capture.QueueAnswer(dialog::IDYES);
    capture.QueueAnswer(dialog::IDYES);
    capture.QueueAnswer(dialog::IDNO);   // gives up on the settings
    capture.QueueAnswer(dialog::IDYES);  // the global save then works
    Shutdown(nullptr, shell);

    const auto& c = shell.calls;
    EXPECT_EQ(std::count(c.begin(), c.end(), "SaveSettingsFile"), 3);
    EXPECT_EQ(std::count(c.begin(), c.end(), "SaveGlobalSave"), 2);
    const auto boxes = capture.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    const std::string settings = text::Cp932(
        "システム設定ファイルに書き込めませんでした。\n［はい］で再度、書き込み。［いいえ］で終了"
        "。");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i].text, settings);
        // The flags hold the button set and the icon in separate bit groups, so each is masked out
        // before it is compared.
        EXPECT_EQ(boxes[i].flags & dialog::MB_TYPEMASK, dialog::MB_YESNO);
        EXPECT_EQ(boxes[i].flags & dialog::MB_ICONMASK, dialog::MB_ICONQUESTION);
    }
    EXPECT_EQ(boxes[3].text,
              text::Cp932("グローバルセーブファイルに書き込めませんでした。\n［はい］"
                          "で再度、書き込み。［いいえ］で終了。"));
    // 0x80070005 is E_ACCESSDENIED, the result queued for the settings.
    EXPECT_TRUE(capture.Contains("hr=0x80070005"));
    EXPECT_TRUE(shell.Called("PostQuit 0"));
}

}  // namespace

}  // namespace talvenia::app
