/*
 * Carries the task controller's device calls to CGraphics and manages the mosaic area sets for it.
 * HasDevice and PrepareDraw cope with a missing graphics object; the other graphics calls go
 * straight through the pointer and need one.
 */
#include "app/TaskDevice.h"

#include "engine/graphics/Graphics.h"
#include "lib/util/MosaicArea.h"
#include "platform/os/Clock.h"

namespace talvenia::app {

bool CTaskDevice::HasDevice() {
    return graphics_ != nullptr && graphics_->GetDevicePointer() != nullptr;
}

HRESULT CTaskDevice::PrepareDraw() {
    if (!HasDevice())
        return E_FAIL;
    // Viewport, states and transforms return to their defaults before the clear, so settings left
    // by earlier drawing do not carry over. Only the result of the clear is returned.
    graphics_->ResetViewport();
    graphics_->ApplyDefaultStateBlock();
    graphics_->SetDefaultTransforms();
    return graphics_->Clear();
}

HRESULT CTaskDevice::CaptureToTexture(CVTexture* texture) {
    return graphics_->CopyScreenToTexture(texture);
}

HRESULT CTaskDevice::CaptureToSurface(CSurface* surface) {
    // Checked here because the surface itself is dereferenced below; a texture is handed on as it
    // is.
    if (surface == nullptr)
        return E_INVALIDARG;
    return graphics_->CopyScreenToSurface(surface->GetD3DSurface());
}

HRESULT CTaskDevice::TestDeviceLost() {
    return graphics_->TestDeviceLost();
}

HRESULT CTaskDevice::RecoverDevice(bool force) {
    return graphics_->RecoverDevice(force);
}

bool CTaskDevice::IsDeviceLost() {
    return graphics_->IsDeviceLost();
}

void CTaskDevice::ClearResetNotice() {
    graphics_->ClearResetNotice();
}

bool CTaskDevice::IsTemporaryReleasePending() {
    return graphics_->IsTemporaryReleasePending();
}

HRESULT CTaskDevice::ProcessTemporaryReleases() {
    return graphics_->ProcessTemporaryReleases();
}

void CTaskDevice::Sleep(std::uint32_t milliseconds) {
    os::Sleep(milliseconds);
}

CEsMosaicArea* CTaskDevice::CreateAreaSet(std::uint32_t count, std::int32_t width,
                                          std::int32_t height) {
    auto* areas = new CEsMosaicArea;
    // Creation has two stages. When the second fails the object is deleted, so the caller gets
    // either a usable set or null.
    if (areas->Create(count, width, height) != mosaic::kOk) {
        delete areas;
        return nullptr;
    }
    return areas;
}

void CTaskDevice::DestroyAreaSet(CEsMosaicArea* areas) {
    delete areas;
}

void CTaskDevice::ClearAreaSet(CEsMosaicArea* areas) {
    if (areas != nullptr)
        areas->Clear();
}

void CTaskDevice::CopyAreaSet(CEsMosaicArea* to, const CEsMosaicArea* from) {
    // A null target is ignored, while a null source is passed on to CopyFrom.
    if (to != nullptr)
        to->CopyFrom(from, nullptr);
}

}  // namespace talvenia::app
