/*
 * Takes one waiting event per pass, runs a frame once the queue is empty, and blocks for the next
 * event when no frame may run. Dialogs get each event first; what they leave goes to HandleEvent,
 * which updates the shared AppGlobals record or calls the shell services. The ways to close the
 * game meet in DestroyMainWindow, whose Shutdown posts the quit message that later ends the loop.
 * Boxes wanted by other threads are queued and come back to this thread as kMsgShowBox.
 */
#include "app/MainLoop.h"

#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "app/FrameStep.h"
#include "app/MouseWheel.h"
#include "engine/movie/MovieTask.h"
#include "engine/save/SystemInf.h"
#include "app/Shutdown.h"
#include "app/WindowCommands.h"
#include "app/WindowProc.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/Process.h"
#include "platform/os/Signals.h"

namespace talvenia::app {

namespace {

// If the player declines, the movie and the window stay as they are. kMsgDestroy and a termination
// signal do not pass through here and so ask nothing.
void OnCloseRequest(IShellServices& s) {
    if (ConfirmClose()) {
        CloseMoviePlayer();
        DestroyMainWindow(s);
    }
}

void HandleMessage(const window::Event& e, IShellServices& s) {
    switch (e.message) {
        case kMsgSwitchScreenMode:
            s.OnSwitchScreenMode();
            break;
        case kMsgDestroy:
            // No question here: EndOnFrameFailure posts this message after it has shown the error.
            DestroyMainWindow(s);
            break;
        case kMsgJobCompleted:
            s.OnJobCompleted(e.wparam);
            break;
        case kMsgShowBox:
            ServeQueuedErrorBoxes();
            break;
        case kMsgCloseRequest:
            OnCloseRequest(s);
            break;
        case kMsgBringToFront:
            window::BringToFront(AppGlobals().MainWindow);
            break;
        default:
            break;
    }
}

}  // namespace

// Returns true for Quit alone, and exitCode is written only then; the caller's value survives
// every other event.
bool HandleEvent(const window::Event& e, IShellServices& s, int* exitCode) {
    // Input can ride on an event of whatever type, so it is forwarded before the switch and the
    // cases below need not pass it on.
    if (e.hasInput)
        s.OnInput(e.input);
    switch (e.type) {
        case window::EventType::Quit:
            *exitCode = static_cast<int>(e.lparam);
            return true;
        case window::EventType::CloseRequest:
            OnCloseRequest(s);
            break;
        case window::EventType::Message:
            HandleMessage(e, s);
            break;
        case window::EventType::Timer:
            if (e.timerId == kWindowTimerId)
                s.OnWindowTimer();
            break;
        case window::EventType::FocusGained:
            AppGlobals().Active = true;
            AppGlobals().JustActivated = true;
            if (g_SystemInf.GetPauseWhenInactive())
                ResumeMoviePlayer();
            break;
        case window::EventType::FocusLost:
            AppGlobals().Active = false;
            if (g_SystemInf.GetPauseWhenInactive())
                PauseMoviePlayer();
            break;
        case window::EventType::Minimised:
            AppGlobals().AppStateFlags &= ~kAppWindowShown;
            break;
        case window::EventType::Restored:
            if (AppGlobals().MainWindow)
                OnSizeRestored(s);
            break;
        case window::EventType::Maximise:
            // The window keeps its size: maximising means the mode switch. A
            // window manager that calls full screen maximised is not obeyed.
            if (!g_SystemInf.IsWindowed())
                break;
            // Takes back the window manager's maximising first, so the mode switch starts from the
            // restored window.
            window::RestoreWindow(AppGlobals().MainWindow);
            OnSysCommand(SysCommand::Maximise, window::IsMinimised(AppGlobals().MainWindow));
            break;
        case window::EventType::MouseWheel:
            s.OnWheel(e.wheelDelta);
            // Read again with each wheel event, so a change of the system's scroll setting is
            // picked up while the game runs.
            AppGlobals().WheelScrollLines = window::GetWheelScrollLines();
            break;
        case window::EventType::Input:
            if (e.input.type == input::EventType::ButtonDown)
                RefreshCursor(s);
            break;
        case window::EventType::Command:
            OnWindowCommand(e.command);
            break;
        case window::EventType::DisplayChanged:
            OnDisplayChanged(e.bitsPerPixel, s);
            break;
        case window::EventType::SetCursor:
            AppGlobals().MouseTracking = true;
            AppGlobals().LastHitTest = e.hitTest;
            OnSetCursor(e.hitTest, s);
            break;
        case window::EventType::MouseLeave:
            AppGlobals().LastHitTest = 0;
            AppGlobals().MouseTracking = false;
            break;
        case window::EventType::Power:
            OnPowerBroadcast(e.power);
            break;
        case window::EventType::Text:      // only a dialog's edits take text
        case window::EventType::DropFile:  // and only dialogs take files
        case window::EventType::DropComplete:
        case window::EventType::Other:
            break;
    }
    return false;
}

void DestroyMainWindow(IShellServices& s) {
    // The handle is copied because Shutdown sets MainWindow to null, while the window itself must
    // last through Shutdown, which asks its save questions over it. The cleared global also makes
    // a later call return at once.
    platform::WindowHandle window = AppGlobals().MainWindow;
    if (window == nullptr)
        return;
    Shutdown(window, s);
    window::DestroyWindow(window);
}

int RunMainLoop(IShellServices& s) {
    Report(SRCLOC, ReportLevel::Information, "main massage loop - enter");
    int code = 0;
    window::Event e;
    for (;;) {
        if (const int signal = os::TakeTerminationSignal();
            signal != 0 && AppGlobals().MainWindow) {
            // Whoever sent it asks no question back: the end of a confirmed quit.
            Report(SRCLOC, ReportLevel::Information, "signal %d : quit", signal);
            CloseMoviePlayer();
            // This does not leave the loop: the quit message posted by Shutdown is picked up by a
            // later pass, which sets the code and breaks.
            DestroyMainWindow(s);
        }
        if (window::PeekEvent(&e)) {
            // An event that a dialog has taken must not reach HandleEvent as well, or the game
            // would react to it too.
            if (dialog::DispatchDialogEvent(e))
                continue;
            if (HandleEvent(e, s, &code))
                break;
            // Goes back for the next event, so the queue is drained before another frame runs.
            continue;
        }
        if (!MayRunFrame(s, window::IsMinimised(AppGlobals().MainWindow))) {
            // The waited event takes the same path as a peeked one. The order of the conditions
            // matters: HandleEvent runs only if an event arrived and no dialog took it.
            if (window::WaitEvent(&e) && !dialog::DispatchDialogEvent(e) &&
                HandleEvent(e, s, &code))
                break;
            continue;
        }
        // A failed frame does not break out here; the posted kMsgDestroy is handled by a later
        // pass, so the normal shutdown still runs.
        if (!FrameStep(s))
            EndOnFrameFailure();
        // The developers' list windows and other modeless dialogs beside the game.
        dialog::PumpModelessDialogs(dialog::DialogFrameMs());
    }
    Report(SRCLOC, ReportLevel::Information, "main massage loop - leave");
    return code;
}

void EndOnFrameFailure() {
    ShowExitError(AppGlobals().MainWindow);
    window::PostMessage(kMsgDestroy);
}

void InstallBoxPresenter() {
    SetErrorBoxesUnattended(false);
    SetErrorBoxPresenter([](platform::WindowHandle owner, const ErrorBoxRequest& r) {
        // The main thread must show its box directly: the queue is served by this same thread, so
        // waiting there for an answer would block the one that gives it.
        if (os::GetCurrentThreadId() == AppGlobals().MainThreadId)
            return dialog::ShowMessageBox(owner, r.text, r.caption, r.flags);
        return QueueErrorBox(owner, r, [] { return window::PostMessage(kMsgShowBox); });
    });
}

}  // namespace talvenia::app
