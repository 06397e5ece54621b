/*
 * Wraps a gpu surface together with the size, format and pool it was made with. These fields
 * outlive the surface when video memory is released, and recreation reads them to build an equal
 * one. CSurface does the creating, locking and filling; CVSurface adds the graphics object and the
 * requested format code needed to restore itself after a device reset. Creating activates the
 * owner lock and terminating deactivates it. Operations take the lock again inside one another,
 * which its recursion allows.
 */
#include "engine/graphics/Surface.h"

#include "engine/graphics/GsCopy.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelMasks.h"
#include "lib/report/Report.h"
#include "platform/gpu/PixelFormat.h"

// ---- CSurface

namespace talvenia::engine {

CSurface::~CSurface() {
    TermBase();
}

// Deactivates the lock while the scope still holds it; the scope's Release then finds it inactive
// and does nothing. A thread that was waiting wakes without ownership and meets a null surface.
// The zero size tells RecreateDefaultPool that there is nothing to rebuild.
void CSurface::TermBase() {
    COwnerScope scope(lock_);
    surface_.reset();
    device_ = nullptr;
    width_ = height_ = 0;
    format_ = 0;
    pool_ = gpu::Pool::Default;
    lockable_ = false;
    lock_.Deactivate();
}

void CSurface::Term() {
    TermBase();
}

HRESULT CSurface::CreateSystemSurface(CGraphics* graphics, std::uint32_t width,
                                      std::uint32_t height, std::int32_t formatCode) {
    if (graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const HRESULT hr =
        Create(graphics->GetDevicePointer(), width, height,
               ResolveSurfaceFormat(*graphics, formatCode), gpu::Pool::SystemMem, false, false);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CSurface::Create(gpu::Device* device, std::uint32_t width, std::uint32_t height,
                         gpu::Format format, gpu::Pool pool, bool renderTarget, bool lockable) {
    // Checked before Term, so a null device leaves the existing surface as it was.
    if (device == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    Term();
    // Held during creation, so another thread that asks for the lock waits until the fields are
    // filled in. Release gets S_OK to match the one hold taken here. After a failed creation the
    // lock stays active with no surface behind it.
    lock_.ActivateHeld();
    const HRESULT hr =
        CreateD3DSurface(device, width, height, format, pool, renderTarget, lockable);
    lock_.Release(S_OK);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CSurface::CreateD3DSurface(gpu::Device* device, std::uint32_t width, std::uint32_t height,
                                   gpu::Format format, gpu::Pool pool, bool renderTarget,
                                   bool lockable) {
    // The members change only after every call has succeeded. A failed recreation thus keeps the
    // old size and format, and can be tried again.
    gpu::SurfacePtr surface;
    HRESULT hr;
    if (renderTarget) {
        if (pool != gpu::Pool::Default) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_INVALIDARG;
        }
        hr = device->CreateRenderTarget(width, height, format, 0, 0, lockable, &surface);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            Report(SRCLOC, ReportLevel::Error, "w=%u, h=%u, f=%u(%s), lock=%s", width, height,
                   format, GetFormatName(format), lockable ? "yes" : "no");
            return hr;
        }
    } else {
        hr = device->CreateOffscreenPlainSurface(width, height, format, pool, &surface);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            Report(SRCLOC, ReportLevel::Error, "w=%u, h=%u, f=%u(%s), p=%u(%s)", width, height,
                   format, GetFormatName(format), static_cast<std::uint32_t>(pool),
                   GetPoolName(static_cast<std::uint32_t>(pool)));
            return hr;
        }
    }
    gpu::SurfaceDesc desc;
    hr = surface->GetDesc(&desc);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    device_ = device;
    surface_ = std::move(surface);
    width_ = desc.width;
    height_ = desc.height;
    format_ = desc.format;
    pool_ = pool;
    renderTarget_ = renderTarget;
    lockable_ = lockable;
    return S_OK;
}

// The owner lock covers this call, not the time until UnlockRect. The outputs are written on
// success only, and a failure of the surface's own lock is returned without a report.
HRESULT CSurface::LockRect(const gpu::Rect* rect, std::uint32_t flags, void** bits,
                           std::int32_t* pitch) {
    COwnerScope scope(lock_);
    if (Failed(scope.Result()))
        return ReportHr(scope.Result(), SRCLOC, ReportLevel::Error, "error");
    if (bits == nullptr || pitch == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (surface_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    gpu::LockedRect lr;
    const HRESULT hr = surface_->LockRect(&lr, rect, flags);
    if (Failed(hr))
        return hr;
    *bits = lr.bits;
    *pitch = lr.pitch;
    return S_OK;
}

HRESULT CSurface::UnlockRect() {
    COwnerScope scope(lock_);
    if (surface_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    const HRESULT hr = surface_->UnlockRect();
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CSurface::GetDesc(gpu::SurfaceDesc* out) {
    COwnerScope scope(lock_);
    if (out == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (surface_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_INVALID_DATA;
    }
    return surface_->GetDesc(out);
}

HRESULT CSurface::Fill(std::uint32_t argb) {
    COwnerScope scope(lock_);
    if (surface_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // Default-pool surfaces are filled by the device, since a render target there need not be
    // lockable. The other pools are written by the processor through a lock.
    if (pool_ == gpu::Pool::Default) {
        const HRESULT hr = device_->ColorFill(surface_.get(), nullptr, argb);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
        return hr;
    }
    SPixelFormatMasks masks;
    if (!GetFormatPixelMasks(format_, &masks) || masks.bytes == 0 || masks.bytes > 8) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_REFUSED;
    }
    const std::uint32_t pixel = ConvertColorToPixel(format_, argb);
    gpu::LockedRect lr;
    const HRESULT hr = surface_->LockRect(&lr, nullptr, 0);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    gpu::FillRows(lr.bits, lr.pitch, masks.bytes, pixel, width_, height_);
    (void)surface_->UnlockRect();  // locked above: cannot fail
    return S_OK;
}

// Takes 0x00BBGGRR and reorders it for Fill: pure red 0x000000FF with alpha 0xFF becomes
// 0xFFFF0000.
HRESULT CSurface::FillRGB(std::uint32_t rgb, std::uint8_t alpha) {
    return Fill(static_cast<std::uint32_t>(alpha) << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) |
                ((rgb >> 16) & 0xFF));
}

// Drops the surface but keeps its size, format and flags for RecreateDefaultPool. A Direct3D 9
// device cannot be reset while default-pool surfaces exist. Surfaces in other pools stay.
bool CSurface::ReleaseDefaultPool() {
    COwnerScope scope(lock_);
    if (width_ != 0 && height_ != 0 && pool_ == gpu::Pool::Default)
        surface_.reset();
    return true;
}

bool CSurface::RecreateDefaultPool(gpu::Device* device) {
    COwnerScope scope(lock_);
    // A zero size means never created or terminated, and an existing surface needs no rebuilding;
    // both count as success.
    if (width_ == 0 || height_ == 0 || surface_ != nullptr)
        return true;
    if (device == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const HRESULT hr =
        CreateD3DSurface(device, width_, height_, format_, pool_, renderTarget_, lockable_);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    return true;
}

// ---- CSSurface

CSSurface::~CSSurface() {
    CSSurface::Term();
}

// The lock is taken here and again in TermBase, giving a count of 2. Deactivate sets it to 0, and
// both scopes' releases then do nothing.
void CSSurface::Term() {
    COwnerScope scope(lock_);
    TermBase();
}

// ---- CVSurface

CVSurface::~CVSurface() {
    CVSurface::Term();
}

void CVSurface::Term() {
    {
        COwnerScope scope(lock_);
        graphics_ = nullptr;
        requestedFormat_ = 0;
    }
    TermBase();
}

HRESULT CVSurface::Create(CGraphics* graphics, std::uint32_t width, std::uint32_t height,
                          std::int32_t formatCode, bool renderTarget, bool lockable) {
    if (graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const gpu::Format format = ResolveSurfaceFormat(*graphics, formatCode);
    HRESULT hr;
    {
        // On a first creation the lock is still inactive, so this scope holds nothing. On a later
        // one it holds a count of 1, which Term clears; the base Create then activates and
        // releases the lock itself, and the scope's own release finds a count of 0 and returns.
        COwnerScope scope(lock_);
        hr = CSurface::Create(graphics->GetDevicePointer(), width, height, format,
                              gpu::Pool::Default, renderTarget, lockable);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    COwnerScope scope(lock_);
    // Stored even when creation failed. If that left the size at 0, a later restore finds nothing
    // to rebuild and succeeds.
    graphics_ = graphics;
    requestedFormat_ = formatCode;
    return hr;
}

bool CVSurface::ReleaseVideoMemory() {
    COwnerScope scope(lock_);
    return graphics_ == nullptr || ReleaseDefaultPool();
}

bool CVSurface::RestoreVideoMemory() {
    COwnerScope scope(lock_);
    if (graphics_ == nullptr)
        return true;
    // Resolved anew from the code, not kept from last time: -1 stands for the back buffer's
    // format, which a reset may have changed.
    format_ = ResolveSurfaceFormat(*graphics_, requestedFormat_);
    const HRESULT hr = Recreate();
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    return true;
}

HRESULT CVSurface::Recreate() {
    if (!RecreateDefaultPool(graphics_->GetDevicePointer())) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // New video memory has undefined contents, so it is cleared to 0. This also happens when the
    // surface had never been released. A failed clear is reported but does not fail the restore,
    // as the surface itself exists.
    if (surface_ != nullptr) {
        const HRESULT hr = Fill(0);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    return S_OK;
}

}  // namespace talvenia::engine
