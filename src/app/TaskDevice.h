/*
 * Declares the adapter between the task controller and CGraphics. Its only state is the graphics
 * pointer given at construction, through which the device calls are forwarded.
 */
#pragma once
// The task controller's view of the graphics device, over CGraphics.
#include "engine/task/TaskServices.h"

namespace talvenia::engine {

// A forward declaration is enough for the pointer member and spares includers the graphics header.
class CGraphics;

}  // namespace talvenia::engine

namespace talvenia::app {

class CTaskDevice : public ITaskDevice {
public:
    explicit CTaskDevice(CGraphics* graphics) : graphics_(graphics) {}

    bool HasDevice() override;
    HRESULT PrepareDraw() override;
    HRESULT CaptureToTexture(CVTexture* texture) override;
    HRESULT CaptureToSurface(CSurface* surface) override;
    HRESULT TestDeviceLost() override;
    HRESULT RecoverDevice(bool force) override;
    bool IsDeviceLost() override;
    void ClearResetNotice() override;
    bool IsTemporaryReleasePending() override;
    HRESULT ProcessTemporaryReleases() override;
    void Sleep(std::uint32_t milliseconds) override;
    // The caller owns the returned set and gives it back through DestroyAreaSet; null means it
    // could not be created.
    CEsMosaicArea* CreateAreaSet(std::uint32_t count, std::int32_t width,
                                 std::int32_t height) override;
    void DestroyAreaSet(CEsMosaicArea* areas) override;
    void ClearAreaSet(CEsMosaicArea* areas) override;
    void CopyAreaSet(CEsMosaicArea* to, const CEsMosaicArea* from) override;

private:
    // Not owned: nothing here deletes it, so the graphics object must outlive this one.
    CGraphics* graphics_;
};

}  // namespace talvenia::app
