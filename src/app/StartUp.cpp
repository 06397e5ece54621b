/*
 * Takes the program from its entry to its exit. WinMain settles which copy may run, StartUp sets
 * up the log, the globals and the text state and runs the ordered steps, and only a true result
 * leads to the first task and the main loop. Failures on the way are mostly recorded as an exit
 * error, which ShowExitError presents at the end.
 */
#include "app/StartUp.h"

#include <optional>

#include "app/AppGlobals.h"
#include "app/Environment.h"
#include "app/ExitError.h"
#include "app/MainLoop.h"
#include "app/ScriptCommands.h"
#include "engine/advwindow/AdvWindowWork.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/text/HistoryRuby.h"
#include "lib/report/Log.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/Clock.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {
constexpr int kActivateAttempts = 7;
constexpr std::uint32_t kActivateInterval = 500;

}  // namespace

CommandOption ReadCommandOption(const std::vector<std::string>& args) {
    if (args.empty())
        return CommandOption::None;
    static constexpr struct {
        const char* text;
        CommandOption option;
    } kOptions[] = {
        {"setting", CommandOption::Setting},
        {"boot", CommandOption::Boot},
        {"cheat", CommandOption::Cheat},
    };
    // An unknown word is no error: "-boot" matches nothing, gives None and start-up goes on as if
    // no option had been passed.
    for (const auto& o : kOptions) {
        if (args[0] == o.text) {
            Report(SRCLOC, ReportLevel::Information, "command line option : %s", o.text);
            return o.option;
        }
    }
    return CommandOption::None;
}

bool ActivateRunningInstance(const std::string& folder, const char* name) {
    for (int attempt = 0; attempt < kActivateAttempts; ++attempt) {
        // The wait stands before each attempt but the first, so the running copy is asked at once
        // and nothing is waited for after the last try: 7 attempts make 6 waits, 3000 ms in all.
        if (attempt > 0)
            os::Sleep(kActivateInterval);
        switch (os::AskRunningInstance(folder, name)) {
            case os::AskResult::Shown:
                return true;
            // Leaves the switch, not the loop: the copy did answer, so it is asked again.
            case os::AskResult::NotShown:
                break;
            case os::AskResult::NoAnswer:
                // A stopped or hung copy will not answer the next attempt either.
                MsgBox(nullptr, dialog::MB_ICONWARNING, nullptr, "%s",
                       text::Cp932("既に起動しているプログラムが応答しません。\n終了します。"));
                return false;
        }
    }
    return false;
}

// Settings that cannot be loaded do not end this run: a fresh record with a centred window
// position is made first, so the sheet has something to edit. The save follows however the sheet
// was closed.
bool RunSettingsOnly(IStartUpServices& s) {
    if (!s.LoadSystemInf()) {
        MsgBox(nullptr, dialog::MB_ICONINFORMATION, nullptr, "%s",
               text::Cp932("システム設定が見つかりませんでした。\n新規に作成します。"));
        Report(SRCLOC, ReportLevel::Information, "system setting is newly created.\n");
        s.ResetSystemInf();
        s.StoreCentredWindowPosition();
    }
    s.OpenSettingsSheet();
    // A failed save has reported itself; false tells the caller.
    return Succeeded(s.SaveSystemInf());
}

namespace {

// Without a lock a second copy could start unnoticed; the player is told
// why the program ends.
void ReportNoInstanceLock(const SInstanceLockFailure& noLock) {
    Report(SRCLOC, ReportLevel::Error, "instance lock failed : code=%u, folder=\"%s\"",
           noLock.error, noLock.folder.c_str());
    MsgBox(nullptr, dialog::MB_ICONERROR, nullptr,
           text::Cp932("多重起動を確認するためのファイルを作成できませんでした。\n終了します。"
                       "\n\nエラー: %u\n\"%s\""),
           noLock.error, noLock.folder.c_str());
    // The system error is stored as an HRESULT, the form in which other failures reach the exit
    // error.
    SetToldExitError(SRCLOC, 1, 3, static_cast<std::uint32_t>(HResultFromWin32(noLock.error)));
}

// Steps 2 to 5 of start-up; false takes the failure path.
bool RunStartUpSteps(const std::vector<std::string>& args, IShellServices& s,
                     const SInstanceLockFailure* noLock) {
    if (!PrepareEnvironment(s)) {
        SetExitError(SRCLOC, 1, 0, 0);
        return false;
    }
    // Looked at only after PrepareEnvironment, so when both went wrong the environment's exit
    // error is set and the lock box never appears.
    if (noLock != nullptr) {
        ReportNoInstanceLock(*noLock);
        return false;
    }
    switch (ReadCommandOption(args)) {
        // False keeps the main loop from starting, although nothing need have failed. The result
        // of RunSettingsOnly is dropped here.
        case CommandOption::Setting:
            RunSettingsOnly(s);
            return false;
        case CommandOption::Boot:
            AppGlobals().BootFlag = true;
            break;
        case CommandOption::Cheat:
            AppGlobals().CheatMode = true;
            break;
        case CommandOption::None:
            break;
    }
    // Before anything can run a script.
    const HRESULT commands = RegisterScriptCommandSets();
    if (Failed(commands)) {
        ReportFatalHr(SRCLOC, commands);
        return false;
    }
    const HRESULT init = s.InitApplication();
    // Tested before Failed, so that a cancelled start leaves a log line and no fatal report.
    if (init == HR_CANCELLED) {
        Report(SRCLOC, ReportLevel::Cancel, "cancel");
        return false;
    }
    if (Failed(init)) {
        ReportFatalHr(SRCLOC, init);
        return false;
    }
    const HRESULT boot = s.BootAndCreateDevice(AppGlobals().BootFlag);
    if (Failed(boot))
        ReportFatalHr(SRCLOC, boot);
    // Stricter than the test above: another success code, S_FALSE for one, reports nothing but
    // still keeps the main loop from starting.
    return boot == S_OK;
}

}  // namespace

bool StartUp(const std::vector<std::string>& args, IShellServices& s,
             const SInstanceLockFailure* noLock) {
    AppGlobals().BootFlag = false;
    // Opened ahead of the steps, which report into it. The thread id below is that of the caller,
    // so StartUp has to be called on the main thread.
    LogInit();
    AppGlobals().MainThreadId = os::GetCurrentThreadId();
    engine::CreateAdvTextInfoPacks();
    engine::InstallMessageTextSaveLinks();
    engine::AdvWindow::SetSceneTextParam(&engine::AdvWindow::LocalSceneTextParam());
    const bool ok = RunStartUpSteps(args, s, noLock);
    // BootFlag lasts only for the steps: the boot option raises it, BootAndCreateDevice receives
    // it, and it is down again before the main loop. CheatMode is not cleared here.
    AppGlobals().BootFlag = false;
    if (ok)
        return true;
    ShowExitError(AppGlobals().MainWindow);
    // How far start-up came decides the clean-up: with a main window it is destroyed, without one
    // only the leftovers are released. The error is shown first, while its owner window still
    // exists.
    if (AppGlobals().MainWindow)
        DestroyMainWindow(s);
    else
        s.ReleaseStartUpLeftovers();
    return false;
}

int WinMain(const std::vector<std::string>& args, IShellServices& s) {
    os::InstanceLock lock;
    std::optional<SInstanceLockFailure> noLock;
    os::CInstanceChannel channel, userChannel;
    // There are three outcomes. Zero means this copy holds the lock and listens for later ones;
    // ERROR_ALREADY_EXISTS hands over to the running copy and leaves; any other error is kept for
    // StartUp, which can tell the player.
    if (os::CreateInstanceLock(kInstanceName, UserFolderPath(), &lock) == 0) {
        // Without the channel a second start finds no answer and simply ends.
        channel.Listen(lock.folder, kInstanceName, [&s] { return s.BringToFront(); });
        // A copy of another runtime folder finds this one by the per-user lock.
        if (lock.userFd >= 0)
            userChannel.Listen(UserFolderPath(), kInstanceName, [&s] { return s.BringToFront(); });
    } else if (const std::uint32_t err = os::GetLastError(); err == os::ERROR_ALREADY_EXISTS) {
        ActivateRunningInstance(lock.folder, kInstanceName);
        return 0;
    } else {
        noLock = SInstanceLockFailure{err, lock.folder};
    }

    int code = 0;
    if (StartUp(args, s, noLock ? &*noLock : nullptr)) {
        s.InstallFirstTask();
        AppGlobals().AppStateFlags |= kAppStarted | kAppDeviceUsable;
        code = RunMainLoop(s);
    }
    // Covers errors recorded while the main loop ran; a failed StartUp has already made this call
    // itself.
    ShowExitError(AppGlobals().MainWindow);
    // The callbacks hold s by reference, so both channels stop before this function returns. The
    // lock goes last: until then a new copy still finds it taken.
    channel.Stop();
    userChannel.Stop();
    os::CloseInstanceLock(&lock);
    return code;
}

}  // namespace talvenia::app
