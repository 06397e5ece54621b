#pragma once
// Stand-ins for the task controller's services, for targets that run tasks
// without a device, input or application: every call succeeds and does
// nothing.
#include <cstdint>

#include "engine/task/TaskServices.h"

namespace talvenia::engine::fuzztask {

class CQuietDevice final : public ITaskDevice {
public:
    bool HasDevice() override { return true; }
    HRESULT PrepareDraw() override { return S_OK; }
    HRESULT CaptureToTexture(CVTexture*) override { return S_OK; }
    HRESULT CaptureToSurface(CSurface*) override { return S_OK; }
    HRESULT TestDeviceLost() override { return S_OK; }
    HRESULT RecoverDevice(bool) override { return S_OK; }
    bool IsDeviceLost() override { return false; }
    void ClearResetNotice() override {}
    bool IsTemporaryReleasePending() override { return false; }
    HRESULT ProcessTemporaryReleases() override { return S_OK; }
    void Sleep(std::uint32_t) override {}
    // A handle the controller passes around and never reads through.
    CEsMosaicArea* CreateAreaSet(std::uint32_t, std::int32_t, std::int32_t) override {
        return reinterpret_cast<CEsMosaicArea*>(&areas_);
    }
    void DestroyAreaSet(CEsMosaicArea*) override {}
    void ClearAreaSet(CEsMosaicArea*) override {}
    void CopyAreaSet(CEsMosaicArea*, const CEsMosaicArea*) override {}

private:
    int areas_ = 0;
};

class CQuietInput final : public ITaskInput {
public:
    void FeedInput() override {}
    void RaiseInputLayer() override {}
    void LowerInputLayer() override {}
};

class CQuietHooks final : public ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation&, HRESULT) override {}
    void SetExitError(const CSourceLocation&, std::uint32_t) override {}
    void SkipNextFrameDelta() override {}
};

}  // namespace talvenia::engine::fuzztask
