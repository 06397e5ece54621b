/*
 * Takes a boot choice through window, input, graphics, worker, task and sound start by calling an
 * IDeviceSteps object in a fixed order. It reads the window position and pad setting from
 * g_SystemInf and writes the windowed flag back there, from which the device request is then
 * filled. A failure undoes nothing here: what was already started stays with the steps object, and
 * CDeviceSteps releases it in its destructor.
 */
#include "app/DeviceCreation.h"

#include "app/ExitError.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/SystemInf.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::app {

bool GetWindowStyles(SWindowStyles* out) {
    if (out == nullptr)
        return false;
    *out = {0x02CB0000, 0, 0x82000000, 0x8};  // WS_EX_TOPMOST
    return true;
}

void FitVirtualScreen(SScreenFit* fit, std::int32_t width, std::int32_t height) {
    // The scales map window points into the screen for every hit test.
    CVFS::FitToWindow(fit, &fit->scaleX, &fit->scaleY, width, height);
}

HRESULT CreateDevice(IDeviceSteps& s, const SBootConfig& b, std::uint32_t displayFormat) {
    // Screen format 0 selects window mode, which ignores the block's width and height and uses the
    // virtual screen's size.
    const bool windowMode = b.screenFormat == 0;
    SWindowStyles styles;
    GetWindowStyles(&styles);
    s.SetWindowStyles(styles);
    if (windowMode)
        s.ApplyWindowMode(0, kVirtualScreenWidth, kVirtualScreenHeight);
    else
        s.ApplyWindowMode(1, b.width, b.height);

    s.ShowMainWindow(g_SystemInf.GetWindowX(), g_SystemInf.GetWindowY());

    HRESULT hr = s.InitInput(g_SystemInf.GetUseGamePad());
    if (Failed(hr))
        return hr;

    if (windowMode) {
        g_SystemInf.SetWindowed(true);
        SBootDisplayMode mode;
        hr = s.GetAdapterDisplayMode(&mode);
        if (Failed(hr))
            return ReportErrorHr(SRCLOC, hr);
        // A window shares the desktop, so the adapter's current format replaces the caller's; full
        // screen keeps the argument.
        displayFormat = mode.format;
    } else {
        g_SystemInf.SetWindowed(false);
    }

    Report(SRCLOC, ReportLevel::Information,
           "BootMode : adapter=%u, type=%u, screen=%u, texture=%u", b.adapterId, b.deviceType,
           b.screenFormat, b.textureFormat);
    s.LogAdapterIdentifier();

    SDeviceRequest request;
    request.windowed = g_SystemInf.IsWindowed();
    request.backBufferFormat = b.screenFormat;
    request.vsync = b.vsync != 0;
    request.hardwareVertexProcessing = b.hardwareTnL != 0;
    request.displayFormat = displayFormat;

    s.PrepareReset(!request.windowed, g_SystemInf.GetWindowX(), g_SystemInf.GetWindowY());
    hr = s.CreateGraphics(b, request);
    if (Failed(hr)) {
        // HR_NOT_AVAILABLE gives exit error 13, any other failure 12.
        SetExitError(SRCLOC, hr == HR_NOT_AVAILABLE ? 13 : 12, 3, static_cast<std::uint32_t>(hr));
        return hr;
    }

    if (windowMode)
        s.FitScreen(kVirtualScreenWidth, kVirtualScreenHeight);
    else
        s.FitScreen(static_cast<std::int32_t>(b.width), static_cast<std::int32_t>(b.height));

    hr = s.CreateVirtualScreen();
    if (Failed(hr))
        return ReportErrorHr(SRCLOC, hr);
    s.LogTextureMemoryAndDialogMode();
    // Reached only once the device and virtual screen exist, so a choice that failed before this
    // is not stored.
    StoreBootBlock(&b);

    if (!s.CreateWidgetRoot())
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (s.StartWorker() != 0)
        return ReportErrorHr(SRCLOC, E_FAIL);
    hr = s.CreateTaskController();
    if (Failed(hr))
        return hr;
    s.ResetAutoSave();
    // In CDeviceSteps success does not mean the system sounds are loaded: they still decode on
    // another thread, and FinishStaticSounds returns that result.
    hr = s.InitSound();
    if (Failed(hr))
        return hr;
    return s.StartWindowTimer();
}

}  // namespace talvenia::app
