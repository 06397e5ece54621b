#pragma once
// Device creation after the boot choice: window styles and mode, the window
// shown, input, the adapter's mode in window mode, the device and the
// virtual screen, the worker, the task controller, sound and the window
// timer, in that order. Each step is a call on IDeviceSteps, so the order
// is the same for the real subsystems (CDeviceSteps) and for the fakes of
// tests; every failure ends creation at once with its code.
#include <cstdint>

#include "app/BootConfig.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

struct SScreenFit;

}  // namespace talvenia::engine

namespace talvenia::app {

// Window styles of mode 0 (window) and mode 1 (full screen).
struct SWindowStyles {
    std::uint32_t windowStyle, windowExStyle, fullStyle, fullExStyle;
};
bool GetWindowStyles(SWindowStyles* out);

// What the device is created with.
struct SDeviceRequest {
    bool windowed = true;
    std::uint32_t backBufferFormat = 0;  // the screen format
    bool vsync = false;
    bool depthStencil = true;  // D16
    bool lockableBackBuffer = true;
    bool hardwareVertexProcessing = false;
    std::uint32_t displayFormat = 0;
};

class IDeviceSteps {
public:
    virtual ~IDeviceSteps() = default;
    virtual void SetWindowStyles(const SWindowStyles& styles) = 0;
    // mode 0 window, 1 full screen, at width x height.
    virtual void ApplyWindowMode(std::uint32_t mode, std::uint32_t width, std::uint32_t height) = 0;
    // At the settings' position, topmost, shown, focused.
    virtual void ShowMainWindow(std::int32_t x, std::int32_t y) = 0;
    virtual HRESULT InitInput(bool useGamePad) = 0;
    virtual HRESULT GetAdapterDisplayMode(SBootDisplayMode* mode) = 0;
    virtual void LogAdapterIdentifier() = 0;
    virtual void PrepareReset(bool fullScreen, std::int32_t x, std::int32_t y) = 0;
    // D3DERR_NOTAVAILABLE when the adapter lacks the mode.
    virtual HRESULT CreateGraphics(const SBootConfig& block, const SDeviceRequest& request) = 0;
    virtual void FitScreen(std::int32_t width, std::int32_t height) = 0;
    // Nothing when off the device thread or without a device.
    virtual HRESULT CreateVirtualScreen() = 0;
    virtual void LogTextureMemoryAndDialogMode() = 0;
    virtual bool CreateWidgetRoot() = 0;
    virtual std::uint32_t StartWorker() = 0;  // non-zero: failed
    virtual HRESULT CreateTaskController() = 0;
    virtual void ResetAutoSave() = 0;
    virtual HRESULT InitSound() = 0;
    virtual HRESULT StartWindowTimer() = 0;
};

HRESULT CreateDevice(IDeviceSteps& steps, const SBootConfig& block, std::uint32_t displayFormat);

// The picture of the 800x600 screen in a window of width x height, with its
// scales.
void FitVirtualScreen(SScreenFit* fit, std::int32_t width, std::int32_t height);

}  // namespace talvenia::app
