/*
 * Decides what the window's commands and its close button do. The commands do not switch or quit
 * on the spot but post a message for the window to handle later; the return value says whether the
 * default handling is still wanted.
 */
#include "app/WindowCommands.h"

#include "app/AppGlobals.h"
#include "app/MainLoop.h"
#include "engine/save/SystemInf.h"
#include "lib/reportbox/MessageBoxes.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::app {

bool ConfirmClose() {
    if (!g_SystemInf.IsConfirm(kConfirmQuit))
        return true;
    // "No" is the default button, so a stray Enter does not end the game. Anything but "yes" keeps
    // the window open.
    return MsgBox(AppGlobals().MainWindow,
                  dialog::MB_YESNO | dialog::MB_ICONQUESTION | dialog::MB_DEFBUTTON2, nullptr, "%s",
                  text::Cp932("ゲームを終了します。\nよろしいですか？")) == dialog::IDYES;
}

bool OnWindowCommand(std::uint32_t command) {
    switch (command) {
        case kCmdToggleScreenMode:
            // When only full screen is allowed nothing is posted, yet the command still counts as
            // handled.
            if (!AppGlobals().FullScreenOnly)
                window::PostMessage(kMsgSwitchScreenMode);
            return true;
        case kCmdQuitNow:
            // Ends the program without going through ConfirmClose.
            window::PostMessage(kMsgDestroy);
            return true;
        default:
            return false;
    }
}

bool OnSysCommand(SysCommand command, bool minimised) {
    switch (command) {
        case SysCommand::Maximise:
            // Raising a minimised window restores it.
            if (minimised && AppGlobals().MainWindow != nullptr)
                window::BringToFront(AppGlobals().MainWindow);
            if (!AppGlobals().FullScreenOnly)
                window::PostMessage(kMsgSwitchScreenMode);
            return true;
        case SysCommand::KeyMenu:
            return true;  // Alt alone never opens the system menu
        default:
            return false;
    }
}

}  // namespace talvenia::app
