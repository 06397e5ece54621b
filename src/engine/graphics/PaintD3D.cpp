/*
 * Opens a scene, sets a flat 2D state and closes the scene in the destructor.
 */
#include "engine/graphics/PaintD3D.h"

#include "engine/graphics/Graphics.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

CPaintD3D::~CPaintD3D() {
    if (begun_) {
        const HRESULT hr = graphics_->EndScene();
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
}

HRESULT CPaintD3D::Begin() {
    if (graphics_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const HRESULT hr = graphics_->BeginScene();
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    // Set only after BeginScene succeeded, so the destructor never ends a scene this object did
    // not begin.
    begun_ = true;
    // The default block goes first, because applied later it could overwrite the states below. The
    // alpha test's reference value is not set here.
    graphics_->ApplyDefaultStateBlock();
    if (gpu::Device* device = graphics_->GetDevicePointer()) {
        device->SetRenderState(gpu::rs::CullMode, gpu::rsv::CullNone);
        device->SetRenderState(gpu::rs::Lighting, 0);
        device->SetRenderState(gpu::rs::ZEnable, gpu::rsv::ZFalse);
        device->SetRenderState(gpu::rs::ZWriteEnable, 0);
        device->SetRenderState(gpu::rs::AlphaTestEnable, 1);
        device->SetRenderState(gpu::rs::AlphaFunc, gpu::rsv::CmpGreater);
    }
    return S_OK;
}

}  // namespace talvenia::engine
