#pragma once
// Single images without levels. CSSurface is a system-memory surface for
// processor-side pixel work; CVSurface a default-pool render target or
// offscreen surface that only CGraphics::CreateSurface creates, released
// before a device reset and re-created, filled with 0, after it.
#include <cstdint>

#include "engine/graphics/OwnerLock.h"
#include "engine/graphics/VideoResource.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CGraphics;

class CSurface {
public:
    CSurface() = default;
    virtual ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // Format codes 0 and -1 become the back-buffer format; a null graphics
    // object is refused with E_INVALIDARG.
    HRESULT CreateSystemSurface(CGraphics* graphics, std::uint32_t width, std::uint32_t height,
                                std::int32_t formatCode);
    HRESULT Create(gpu::Device* device, std::uint32_t width, std::uint32_t height,
                   gpu::Format format, gpu::Pool pool, bool renderTarget, bool lockable);

    // Null outputs are refused with E_INVALIDARG. Surface locks are not counted.
    HRESULT LockRect(const gpu::Rect* rect, std::uint32_t flags, void** bits, std::int32_t* pitch);
    HRESULT UnlockRect();
    HRESULT GetDesc(gpu::SurfaceDesc* out);
    HRESULT Fill(std::uint32_t argb);
    HRESULT FillRGB(std::uint32_t rgb, std::uint8_t alpha);

    gpu::Surface* GetD3DSurface() const { return surface_.get(); }
    const gpu::SurfacePtr& GetD3DSurfacePtr() const { return surface_; }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    gpu::Format GetFormat() const { return format_; }
    gpu::Pool GetPool() const { return pool_; }

    virtual void Term();
    virtual bool ReleaseDefaultPool();
    virtual bool RecreateDefaultPool(gpu::Device* device);

protected:
    HRESULT CreateD3DSurface(gpu::Device* device, std::uint32_t width, std::uint32_t height,
                             gpu::Format format, gpu::Pool pool, bool renderTarget, bool lockable);
    void TermBase();

    gpu::Device* device_ = nullptr;
    gpu::SurfacePtr surface_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    gpu::Format format_ = 0;
    gpu::Pool pool_ = gpu::Pool::Default;
    bool renderTarget_ = false;
    bool lockable_ = false;
    COwnerLock lock_;
};

class CSSurface : public CSurface {
public:
    ~CSSurface() override;
    void Term() override;
};

class CVSurface : public CSurface, public IVideoResource {
public:
    ~CVSurface() override;
    HRESULT Create(CGraphics* graphics, std::uint32_t width, std::uint32_t height,
                   std::int32_t formatCode, bool renderTarget, bool lockable);
    bool ReleaseVideoMemory() override;
    bool RestoreVideoMemory() override;
    void Term() override;
    CGraphics* GetGraphics() const { return graphics_; }

private:
    HRESULT Recreate();
    CGraphics* graphics_ = nullptr;
    std::int32_t requestedFormat_ = 0;
};

}  // namespace talvenia::engine
