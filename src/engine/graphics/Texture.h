#pragma once
// Square textures. CSTexture lives in system memory, is created by any
// subsystem (also on the worker thread) and survives device loss. CVTexture
// lives in the default pool, is created only by CGraphics::CreateTexture and
// may be paired with a CSTexture of the same size and format, from which it
// is uploaded and, after a device reset, restored. A managed CVTexture
// (CGraphics::CreateManagedTexture) holds its pixels once: it is drawn into
// directly, kept by the device across resets and never released.
//
// Lock order: the graphics lock before a texture's; a system texture's lock
// before that of its paired video texture.
#include <cstdint>
#include <string>

#include "engine/graphics/OwnerLock.h"
#include "engine/graphics/VideoResource.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CGraphics;
class CVTexture;

class CTexture {
public:
    CTexture() = default;
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Creates a system-memory texture of one level; format 0 becomes the
    // graphics object's default texture format. A null graphics object is
    // refused with E_INVALIDARG.
    HRESULT CreateSystemTexture(CGraphics* graphics, std::uint32_t size, gpu::Format format);
    HRESULT Create(gpu::Device* device, std::uint32_t size, std::uint32_t levels,
                   std::uint32_t usage, gpu::Format format, gpu::Pool pool);

    // Null outputs are refused with E_INVALIDARG.
    HRESULT LockRect(std::uint32_t level, const gpu::Rect* rect, std::uint32_t flags, void** bits,
                     std::int32_t* pitch);
    HRESULT Unlock(std::uint32_t level);
    HRESULT GetLevelDesc(gpu::SurfaceDesc* out);
    bool IsLocked();
    HRESULT FillColor(float r, float g, float b, float a);
    HRESULT FillColorRGB(std::uint32_t rgb, std::uint8_t alpha);
    HRESULT FillColorARGB(std::uint32_t argb);
    void SetName(const char*) {}
    virtual bool IsTemporarilyReleased() const { return false; }

    gpu::Texture* GetD3DTexture() const { return texture_.get(); }
    const gpu::TexturePtr& GetD3DTexturePtr() const { return texture_; }
    std::uint32_t GetSize() const { return size_; }
    gpu::Format GetFormat() const { return format_; }
    std::uint32_t GetLevels() const { return levels_; }
    std::uint32_t GetUsage() const { return usage_; }
    gpu::Pool GetPool() const { return pool_; }

    virtual void Term();
    virtual bool ReleaseDefaultPool();
    virtual bool RecreateDefaultPool(gpu::Device* device);

protected:
    HRESULT CreateD3DTexture(gpu::Device* device, std::uint32_t size, std::uint32_t levels,
                             std::uint32_t usage, gpu::Format format, gpu::Pool pool);
    void TermBase();

    gpu::TexturePtr texture_;
    std::uint32_t size_ = 0;
    gpu::Format format_ = 0;
    std::uint32_t levels_ = 0;
    std::uint32_t usage_ = 0;
    gpu::Pool pool_ = gpu::Pool::Default;
    std::uint32_t lockCount_ = 0;
    COwnerLock lock_;
};

class CSTexture : public CTexture {
public:
    ~CSTexture() override;
    // A paired texture may be locked only on its device thread (else
    // D3DERR_INVALIDCALL).
    HRESULT Lock(std::uint32_t level, const gpu::Rect* rect, std::uint32_t flags, void** bits,
                 std::int32_t* pitch);
    HRESULT AddDirtyRect(const gpu::Rect* rect);
    // Takes the pixels of other, an unpaired, unlocked system texture, which
    // is left empty: a picture handed on without a copy. E_INVALIDARG when
    // either is paired or other holds nothing.
    HRESULT TakePixelsOf(CSTexture* other);
    CVTexture* GetPaired() const { return paired_; }
    void Term() override;

private:
    friend class CVTexture;
    CVTexture* paired_ = nullptr;
};

class CVTexture : public CTexture, public IVideoResource {
public:
    ~CVTexture() override;
    HRESULT Create(CGraphics* graphics, std::uint32_t size, std::uint32_t levels,
                   std::int32_t formatCode, bool renderTarget, const char* name);
    // One level in the managed pool.
    HRESULT CreateManaged(CGraphics* graphics, std::uint32_t size, std::int32_t formatCode,
                          const char* name);
    bool IsManaged() const { return pool_ == gpu::Pool::Managed; }
    HRESULT AttachSystemTexture(CSTexture* system);
    void DetachSystemTexture();
    // Uploads from the paired system texture; 1 when there is nothing to
    // do or the upload cannot run now (the system copy then stays wholly
    // dirty, so a later upload sends everything).
    HRESULT UpdateFromSystemTexture(bool markAllDirty);
    bool IsDeviceThread();

    // S_FALSE, and nothing released, for one already released or managed
    // (TemporaryRelease: for a managed one).
    HRESULT RequestTemporaryRelease();
    HRESULT TemporaryRelease();
    HRESULT Restore();
    bool IsTemporarilyReleased() const override { return released_; }
    bool IsReleaseRequested() const { return releaseRequested_; }
    // S_OK when the texture can be drawn; a released texture is reported
    // with its address and name and refused with HR_REFUSED.
    HRESULT CheckDrawable();

    CSTexture* GetPaired() const { return paired_; }
    CGraphics* GetGraphics() const { return graphics_; }
    std::int32_t GetRequestedFormat() const { return requestedFormat_; }
    const std::string& GetName() const { return name_; }

    bool ReleaseVideoMemory() override;
    bool RestoreVideoMemory() override;
    void Term() override;

private:
    friend class CSTexture;
    HRESULT Recreate();
    HRESULT CreateIn(CGraphics* graphics, std::uint32_t size, std::uint32_t levels,
                     std::int32_t formatCode, bool renderTarget, const char* name, gpu::Pool pool);
    void BreakPairing();

    CGraphics* graphics_ = nullptr;
    CSTexture* paired_ = nullptr;
    bool released_ = false;
    bool releaseRequested_ = false;
    std::int32_t requestedFormat_ = 0;
    std::uint32_t requestedLevels_ = 1;
    std::string name_;
};

// A managed texture holding a copy of source's level 0 at its size and
// format: a picture decoded into system memory and then dropped ends up held
// once. Blocks empty in the source are not written, so the fresh texture's
// pages behind them are never taken.
HRESULT CreateManagedCopy(CGraphics* graphics, CTexture* source, CVTexture** out, const char* name);

// Smallest power of two not below n (1 for 0); 0xFFFFFFFF above 2^31.
std::uint32_t NextPowerOfTwo(std::uint32_t n);

}  // namespace talvenia::engine
