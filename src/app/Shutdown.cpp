#include "app/Shutdown.h"

#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "engine/text/AdvTextInfoPack.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

constexpr std::uint32_t kTaskMessageDestroy = 6;
constexpr std::uint32_t kReleasePause = 500;

// Writes until it works or the player gives up.
template <class Save>
void SaveWithRetry(platform::WindowHandle window, Save save, const char* question) {
    for (;;) {
        const HRESULT hr = save();
        if (Succeeded(hr))
            return;
        ReportHResultError(SRCLOC, hr);
        if (MsgBox(window, dialog::MB_YESNO | dialog::MB_ICONQUESTION, nullptr, "%s", question) !=
            dialog::IDYES)
            return;
    }
}

}  // namespace

void Shutdown(platform::WindowHandle window, IShutdownServices& s) {
    // The window is going: a box another thread asks for from here on (a job
    // the worker's stop waits for, say) gets its default answer unshown.
    SetErrorBoxesUnattended(true);
    s.KillWindowTimer();
    if (s.HasTaskController())
        s.BroadcastTaskMessage(kTaskMessageDestroy);
    AppGlobals().AppStateFlags = 0;
    s.PauseWorker();
    s.StopSceneObjects();
    s.StopSoundManager();
    s.DeleteTaskController();
    s.StopWorker();

    if (!HasExitError()) {
        s.StoreDisplayState(window);
        s.SaveForceVictoryFlag();
        SaveWithRetry(
            window, [&] { return s.SaveSettingsFile(); },
            text::Cp932("システム設定ファイルに書き込めませんでした。\n［はい］で再度、書き込み。［"
                        "いいえ］で終了。"));
        SaveWithRetry(
            window, [&] { return s.SaveGlobalSave(); },
            text::Cp932("グローバルセーブファイルに書き込めませんでした。\n［はい］で再度、書き込み"
                        "。［いいえ］で終了。"));
    }

    s.StopAllSounds();
    s.DestroyWidgets();
    s.ShutdownScenarioVariables();
    s.ClearAutoSaveState();
    s.ClearReadTextFlags();
    engine::DestroyAdvTextInfoPacks();
    s.ReleaseStaticSounds();
    s.ReleaseTextures();
    // Lets the sound and worker threads let go of what they still hold
    // before the device goes.
    s.SleepMs(kReleasePause);
    s.ReleaseGraphics();
    s.ReleaseSoundAndFonts();
    s.ReleaseInput();
    AppGlobals().MainWindow = nullptr;
    s.AllowDisplaySleep();
    s.PostQuit(0);
}

}  // namespace talvenia::app
