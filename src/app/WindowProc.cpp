/*
 * Reacts to the main window's size, display, power and cursor messages and switches between window
 * and full screen. The handlers work together through the state flags in AppGlobals:
 * OnDisplayChanged keeps the colour depth flag that OnSizeRestored reads, and OnToggleWindowMode
 * lowers the device flag during a switch. Device tests and cursor changes go out through the
 * handler interface.
 */
#include "app/WindowProc.h"

#include "app/AppGlobals.h"
#include "app/DeviceCreation.h"
#include "app/ExitError.h"
#include "app/MainLoop.h"
#include "app/ShellServices.h"
#include "app/WindowCommands.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/movie/MovieTask.h"
#include "engine/save/SystemInf.h"
#include "lib/input/Input.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::app {

namespace {
constexpr std::uint32_t kBitsPerPixelFlag = kAppColourDepthUsable;

bool UsableDepth(int bits) {
    return bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

std::uint32_t GetWheelScrollLines() {
    return AppGlobals().WheelScrollLines;
}

void OnSizeRestored(IWindowMessageHandler& h) {
    if (!AppGlobals().FullScreenOnly) {
        // The device is tested only at a usable colour depth; otherwise the player is told and the
        // window goes back to being minimised. With FullScreenOnly neither happens, but the shown
        // flag below is set in each case.
        if (AppGlobals().AppStateFlags & kBitsPerPixelFlag) {
            h.TestDevice();
        } else {
            ShowErrorBox(SRCLOC, AppGlobals().MainWindow, dialog::MB_ICONINFORMATION,
                         text::Cp932("情報"), "%s",
                         text::Cp932("１６ビットカラー以上にしてから実行して下さい。"));
            window::MinimiseWindow(AppGlobals().MainWindow);
        }
    }
    AppGlobals().AppStateFlags |= kAppWindowShown;
}

void OnDisplayChanged(int bitsPerPixel, IWindowMessageHandler& h) {
    // In full screen the change is ignored and the depth flag keeps its last value.
    if (!g_SystemInf.IsWindowed())
        return;
    if (UsableDepth(bitsPerPixel)) {
        AppGlobals().AppStateFlags |= kBitsPerPixelFlag;
        h.TestDevice();
    } else {
        AppGlobals().AppStateFlags &= ~kBitsPerPixelFlag;
        window::MinimiseWindow(AppGlobals().MainWindow);
    }
}

bool OnPowerBroadcast(window::PowerKind kind) {
    switch (kind) {
        case window::PowerKind::QuerySuspend:
            // The one case that can return true; the others are at most logged and give false.
            return g_SystemInf.IsRefuseSuspend();
        case window::PowerKind::Suspend:
            Report(SRCLOC, ReportLevel::Information, "APM suspend.");
            break;
        case window::PowerKind::ResumeCritical:
            Report(SRCLOC, ReportLevel::Information, "APM resume critical.");
            break;
        case window::PowerKind::ResumeSuspend:
            Report(SRCLOC, ReportLevel::Information, "APM resume suspend.");
            break;
        case window::PowerKind::None:
            break;
    }
    return false;
}

bool OnSetCursor(std::uint32_t hitTest, IWindowMessageHandler& h) {
    if (!AppGlobals().Active || hitTest != window::kHitClient)
        return false;
    // The comparison is strict: with a delay of 100, an idle time of 99 still shows the cursor and
    // 100 hides it.
    const bool visible = GetMouseIdleTime() < g_SystemInf.GetCursorAutoHideDelay(false);
    if (!h.ShowClassCursor(visible)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

void RefreshCursor(IWindowMessageHandler& h) {
    int x = 0, y = 0;
    if (!window::GetMousePosition(AppGlobals().MainWindow, &x, &y))
        return;
    // The far edges are excluded: on a screen 800 wide, x = 799 counts and 800 does not. The last
    // hit test is reused because no new mouse message brought one.
    if (x >= 0 && x < kVirtualScreenWidth && y >= 0 && y < kVirtualScreenHeight)
        OnSetCursor(AppGlobals().LastHitTest, h);
}

void OnToggleWindowMode() {
    if (window::IsMinimised(AppGlobals().MainWindow))
        return;
    // Lowered before the switch, so the device does not count as usable while it is being reset.
    // It is raised again only on success; after a failure it stays down and the window is told to
    // go.
    AppGlobals().AppStateFlags &= ~kAppDeviceUsable;
    if (SwitchWindowMode()) {
        AppGlobals().AppStateFlags |= kAppDeviceUsable;
        return;
    }
    Report(SRCLOC, ReportLevel::Error, "error");
    window::PostMessage(kMsgDestroy);
}

bool SwitchWindowMode() {
    MovieBeforeModeSwitch();
    const bool windowed = !g_SystemInf.IsWindowed();
    g_SystemInf.SetWindowed(windowed);
    // The position is handled before the reset in both directions: going windowed, the stored one
    // is handed to the graphics object; going full screen, the present one is saved while the
    // window still has it. If it cannot be read, the stored one stays.
    if (windowed) {
        g_Graphics.SetWindowPosition(g_SystemInf.GetWindowX(), g_SystemInf.GetWindowY());
    } else {
        int x = 0, y = 0;
        if (window::GetWindowPosition(AppGlobals().MainWindow, &x, &y))
            g_SystemInf.SetWindowPosition(x, y);
    }
    // A lost device is not reset here and counts as success; the settings already hold the new
    // mode.
    if (g_Graphics.TestDeviceLost() == HR_DEVICE_LOST)
        return true;
    const HRESULT hr = g_Graphics.Reset(windowed ? 0 : 1, false);
    if (Failed(hr)) {
        SetExitError(SRCLOC, 1, 3, static_cast<std::uint32_t>(hr));
        return false;
    }
    // Read after the reset, so that the screen fit and the movie follow the back buffer size of
    // the new mode.
    const gpu::PresentParams& p = g_Graphics.GetPresentParams();
    FitVirtualScreen(&g_ScreenFit, static_cast<std::int32_t>(p.backBufferWidth),
                     static_cast<std::int32_t>(p.backBufferHeight));
    (void)MovieSetScreenFit(g_ScreenFit);  // a movie that cannot resume is reported and ends
    return true;
}

}  // namespace talvenia::app
