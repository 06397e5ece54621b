#pragma once
// What the task controller needs of the layers around it. The widget tree,
// the graphics device and the application fill these in; tests use fakes.
#include <cstdint>

#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"

namespace talvenia::engine {

// Objects the controller only passes along.
class CVTexture;
class CSurface;

}  // namespace talvenia::engine
namespace talvenia::lib {

class CEsMosaicArea;

}  // namespace talvenia::lib

namespace talvenia::engine {

// The widget tree.
class ITaskInput {
public:
    virtual ~ITaskInput() = default;
    // Input, mouse wheel and frame time to the widgets, at the start of a frame.
    virtual void FeedInput() = 0;
    // Raised on every root push, lowered on every root pop.
    virtual void RaiseInputLayer() = 0;
    virtual void LowerInputLayer() = 0;
};

// The graphics device, as the frame's draw pass uses it.
class ITaskDevice {
public:
    virtual ~ITaskDevice() = default;
    virtual bool HasDevice() = 0;
    // 800x600 viewport, default state block and transforms, clear.
    virtual HRESULT PrepareDraw() = 0;
    // Copies the current image into a texture's top level or a surface.
    virtual HRESULT CaptureToTexture(CVTexture* texture) = 0;
    virtual HRESULT CaptureToSurface(CSurface* surface) = 0;
    // Succeeds while the device is usable.
    virtual HRESULT TestDeviceLost() = 0;
    virtual HRESULT RecoverDevice(bool force) = 0;
    virtual bool IsDeviceLost() = 0;
    virtual void ClearResetNotice() = 0;
    virtual bool IsTemporaryReleasePending() = 0;
    virtual HRESULT ProcessTemporaryReleases() = 0;
    // The pause between two polls of a lost device.
    virtual void Sleep(std::uint32_t milliseconds) = 0;

    // The mosaic-area set of a frame: created for count areas over width by
    // height, emptied before every draw, copied into capture entries.
    virtual CEsMosaicArea* CreateAreaSet(std::uint32_t count, std::int32_t width,
                                         std::int32_t height) = 0;
    virtual void DestroyAreaSet(CEsMosaicArea* areas) = 0;
    virtual void ClearAreaSet(CEsMosaicArea* areas) = 0;
    virtual void CopyAreaSet(CEsMosaicArea* to, const CEsMosaicArea* from) = 0;
};

// The application's exit-error record and frame clock.
class ITaskAppHooks {
public:
    virtual ~ITaskAppHooks() = default;
    // Records the first fatal cause of the run.
    virtual void ReportFatalHr(const CSourceLocation& where, HRESULT hr) = 0;
    virtual void SetExitError(const CSourceLocation& where, std::uint32_t errorClass) = 0;
    // The next frame's clamped time delta is 0.
    virtual void SkipNextFrameDelta() = 0;
};

// Null installs the default, which only reports.
void SetTaskAppHooks(ITaskAppHooks* hooks);
ITaskAppHooks& TaskAppHooks();

}  // namespace talvenia::engine
