/*
 * Creates, locks, fills, releases and restores square textures, and moves pixels from
 * system-memory textures to video textures. CTexture owns the device texture and its description;
 * the derived classes add a two-way pairing whose two pointers are set and cleared together.
 * Pixels written under a lock on the system texture reach its partner through
 * UpdateFromSystemTexture. A default-pool texture that was released keeps its description, so a
 * nonzero size_ with a null texture_ means it can be built again. Recreate does that, then uploads
 * the paired picture or fills the texture with 0.
 */
#include "engine/graphics/Texture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelMasks.h"
#include "lib/report/Report.h"
#include "platform/gpu/Helpers.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

// Doubles p from 1 until it is no longer below n: 5 goes through 1, 2 and 4 to 8, while 8 stays 8.
std::uint32_t NextPowerOfTwo(std::uint32_t n) {
    // Above 0x80000000 the next shift would push the single set bit out and leave p at 0, so the
    // loop would never end. 0x80000000 itself passes and is returned unchanged.
    if (n > 0x80000000u)
        return 0xFFFFFFFFu;
    std::uint32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// ---- CTexture

CTexture::~CTexture() {
    TermBase();
}

// Shared last step of the Term methods. It knows nothing of pairings, so the derived classes must
// break theirs before calling it, or the partner would keep a pointer to a dead texture.
void CTexture::TermBase() {
    COwnerScope scope(lock_);
    texture_.reset();
    size_ = 0;
    format_ = 0;
    levels_ = 0;
    usage_ = 0;
    pool_ = gpu::Pool::Default;
    lockCount_ = 0;
    lock_.Deactivate();
}

void CTexture::Term() {
    TermBase();
}

HRESULT CTexture::CreateSystemTexture(CGraphics* graphics, std::uint32_t size, gpu::Format format) {
    if (graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (format == 0)
        format = graphics->GetDefaultTextureFormat();
    const HRESULT hr =
        Create(graphics->GetDevicePointer(), size, 1, 0, format, gpu::Pool::SystemMem);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CTexture::Create(gpu::Device* device, std::uint32_t size, std::uint32_t levels,
                         std::uint32_t usage, gpu::Format format, gpu::Pool pool) {
    // Checked before Term, so a call refused for a null device leaves the existing texture as it
    // was.
    if (device == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Term is virtual: for a derived texture it also breaks the pairing and clears the derived
    // fields. Callers that set such fields must do so after Create returns.
    Term();
    // Term left the lock deactivated. It is activated in the held state so that the fields are
    // filled under it, and released below whether or not the creation succeeded.
    lock_.ActivateHeld();
    const HRESULT hr = CreateD3DTexture(device, size, levels, usage, format, pool);
    lock_.Release(S_OK);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

// Expects the caller to hold lock_. Members are written only after both device calls succeed, so a
// failed re-creation keeps the old description and can be tried again. The local pointer lets go
// of the new texture if its description cannot be read.
HRESULT CTexture::CreateD3DTexture(gpu::Device* device, std::uint32_t size, std::uint32_t levels,
                                   std::uint32_t usage, gpu::Format format, gpu::Pool pool) {
    gpu::TexturePtr texture;
    HRESULT hr = device->CreateTexture(size, size, levels, usage, format, pool, &texture);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        Report(SRCLOC, ReportLevel::Error, "w=%u, h=%u, lv=%u, us=0x%08x, f=%u(%s), p=%u(%s)", size,
               size, levels, usage, format, GetFormatName(format), static_cast<std::uint32_t>(pool),
               GetPoolName(static_cast<std::uint32_t>(pool)));
        return hr;
    }
    gpu::SurfaceDesc desc;
    hr = texture->GetLevelDesc(0, &desc);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    texture_ = std::move(texture);
    // Size and format are taken from what the device made, while levels_ and usage_ keep the
    // requested values, so that a re-creation asks for the same thing again.
    size_ = desc.width;
    format_ = desc.format;
    levels_ = levels;
    usage_ = usage;
    pool_ = pool;
    lockCount_ = 0;
    return S_OK;
}

HRESULT CTexture::LockRect(std::uint32_t level, const gpu::Rect* rect, std::uint32_t flags,
                           void** bits, std::int32_t* pitch) {
    COwnerScope scope(lock_);
    if (Failed(scope.Result()))
        return ReportHr(scope.Result(), SRCLOC, ReportLevel::Error, "error");
    if (bits == nullptr || pitch == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The limit on lockCount_ stops the counter from growing without end when locks are not
    // matched by unlocks.
    if (texture_ == nullptr || lockCount_ > 0x10000000u) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    gpu::LockedRect lr;
    const HRESULT hr = texture_->LockRect(level, &lr, rect, flags);
    if (Failed(hr))
        return hr;
    *bits = lr.bits;
    *pitch = lr.pitch;
    // Counted only after the device granted the lock, so failed calls need no Unlock.
    ++lockCount_;
    return S_OK;
}

HRESULT CTexture::Unlock(std::uint32_t level) {
    COwnerScope scope(lock_);
    if (texture_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    const HRESULT hr = texture_->UnlockRect(level);
    // The test against 0 keeps an extra unlock from wrapping the unsigned counter to 0xFFFFFFFF,
    // after which IsLocked would report a lock that is not there.
    if (Succeeded(hr) && lockCount_ > 0)
        --lockCount_;
    return hr;
}

HRESULT CTexture::GetLevelDesc(gpu::SurfaceDesc* out) {
    COwnerScope scope(lock_);
    if (out == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (texture_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_INVALID_DATA;
    }
    return texture_->GetLevelDesc(0, out);
}

// Knows only of locks made through LockRect; one taken directly on the device texture is not
// counted.
bool CTexture::IsLocked() {
    COwnerScope scope(lock_);
    return lockCount_ > 0;
}

HRESULT CTexture::FillColor(float r, float g, float b, float a) {
    COwnerScope scope(lock_);
    const gpu::ColorValue c{r, g, b, a};
    const HRESULT hr = gpu::FillTextureColor(texture_.get(), c);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

// Red is in the lowest byte here, unlike in FillColorARGB: rgb 0x0000FF gives r = 1.0 and b = 0,
// and alpha 255 gives a = 1.0.
HRESULT CTexture::FillColorRGB(std::uint32_t rgb, std::uint8_t alpha) {
    return FillColor((rgb & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f,
                     ((rgb >> 16) & 0xFF) / 255.0f, alpha / 255.0f);
}

// Alpha is in the top byte and blue in the lowest: 0x80FF0000 gives r = 1.0, g = b = 0 and a = 128
// / 255, about 0.5.
HRESULT CTexture::FillColorARGB(std::uint32_t argb) {
    return FillColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                     (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f);
}

// Drops only the device texture and keeps the description for RecreateDefaultPool. Textures in
// other pools are left alone.
bool CTexture::ReleaseDefaultPool() {
    COwnerScope scope(lock_);
    if (size_ != 0 && pool_ == gpu::Pool::Default && texture_ != nullptr)
        texture_.reset();
    return true;
}

bool CTexture::RecreateDefaultPool(gpu::Device* device) {
    COwnerScope scope(lock_);
    // Size 0 means nothing was ever created or Term has run, so there is nothing to rebuild. An
    // existing texture is kept, which makes a repeated call harmless.
    if (size_ == 0 || texture_ != nullptr)
        return true;
    if (device == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const HRESULT hr = CreateD3DTexture(device, size_, levels_, usage_, format_, pool_);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    return true;
}

// ---- CSTexture

CSTexture::~CSTexture() {
    // Must run here, because the base destructor calls only TermBase and would leave the paired
    // video texture pointing at this object.
    CSTexture::Term();
}

void CSTexture::Term() {
    {
        COwnerScope scope(lock_);
        // The video texture's BreakPairing clears both pointers, this object's paired_ included.
        // The scope ends before TermBase, which takes the lock itself and deactivates it.
        if (paired_ != nullptr)
            paired_->BreakPairing();
    }
    TermBase();
}

HRESULT CSTexture::Lock(std::uint32_t level, const gpu::Rect* rect, std::uint32_t flags,
                        void** bits, std::int32_t* pitch) {
    COwnerScope scope(lock_);
    const CGraphics* graphics = paired_ != nullptr ? paired_->GetGraphics() : nullptr;
    // An unpaired texture may be locked on any thread. A paired one needs a graphics object, and
    // then the calling thread must be the device thread unless the stored thread id is 0xFFFFFFFF.
    if (paired_ != nullptr &&
        (graphics == nullptr || (graphics->GetDeviceThread() != 0xFFFFFFFF &&
                                 graphics->GetDeviceThread() != os::GetCurrentThreadId()))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_INVALID_CALL;
    }
    const HRESULT hr = LockRect(level, rect, flags, bits, pitch);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CSTexture::AddDirtyRect(const gpu::Rect* rect) {
    COwnerScope scope(lock_);
    if (texture_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    return texture_->AddDirtyRect(rect);
}

// Moves the device texture through locals, so the lock of other is let go before this texture's
// own lock is used and the two are not held together.
HRESULT CSTexture::TakePixelsOf(CSTexture* other) {
    if (other == nullptr || other == this || paired_ != nullptr || other->IsLocked()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    gpu::TexturePtr texture;
    std::uint32_t size = 0, levels = 0, usage = 0;
    gpu::Format format = 0;
    gpu::Pool pool = gpu::Pool::SystemMem;
    {
        COwnerScope scope(other->lock_);
        if (other->paired_ != nullptr || other->texture_ == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_INVALIDARG;
        }
        texture = std::move(other->texture_);
        size = other->size_;
        format = other->format_;
        levels = other->levels_;
        usage = other->usage_;
        pool = other->pool_;
    }
    // The move emptied only texture_ in other; Term also clears its size and format, so it does
    // not look like a released texture waiting to be rebuilt. The Term of this object then drops
    // whatever it held before the new values go in.
    other->Term();
    Term();
    lock_.ActivateHeld();
    texture_ = std::move(texture);
    size_ = size;
    format_ = format;
    levels_ = levels;
    usage_ = usage;
    pool_ = pool;
    lock_.Release(S_OK);
    return S_OK;
}

// ---- CVTexture

CVTexture::~CVTexture() {
    CVTexture::Term();
}

// Takes no lock itself. The partner's pointer has to be cleared first, as it is reached through
// paired_. Does nothing when unpaired.
void CVTexture::BreakPairing() {
    if (paired_ != nullptr)
        paired_->paired_ = nullptr;
    paired_ = nullptr;
}

void CVTexture::Term() {
    {
        COwnerScope scope(lock_);
        graphics_ = nullptr;
        released_ = false;
        releaseRequested_ = false;
        requestedFormat_ = 0;
        BreakPairing();
    }
    TermBase();
}

HRESULT CVTexture::Create(CGraphics* graphics, std::uint32_t size, std::uint32_t levels,
                          std::int32_t formatCode, bool renderTarget, const char* name) {
    return CreateIn(graphics, size, levels, formatCode, renderTarget, name, gpu::Pool::Default);
}

HRESULT CVTexture::CreateManaged(CGraphics* graphics, std::uint32_t size, std::int32_t formatCode,
                                 const char* name) {
    return CreateIn(graphics, size, 1, formatCode, false, name, gpu::Pool::Managed);
}

// Common path of Create and CreateManaged. The name is copied into name_, with a null name stored
// as an empty string.
HRESULT CVTexture::CreateIn(CGraphics* graphics, std::uint32_t size, std::uint32_t levels,
                            std::int32_t formatCode, bool renderTarget, const char* name,
                            gpu::Pool pool) {
    if (graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const gpu::Format format = ResolveTextureFormat(*graphics, formatCode);
    HRESULT hr;
    {
        COwnerScope scope(lock_);
        BreakPairing();
        requestedLevels_ = levels;
        std::uint32_t usage = renderTarget ? gpu::usage::RenderTarget : 0;
        // Any level count but 1 asks for generated mipmaps. With levels 0 and mipmaps enabled, the
        // count stays 0 and AutoGenMipmap is set; with them disabled, the flag is left out and the
        // count becomes 1.
        if (levels != 1 && graphics->IsMipmapEnabled())
            usage |= gpu::usage::AutoGenMipmap;
        if (!graphics->IsMipmapEnabled())
            levels = 1;
        hr = CTexture::Create(graphics->GetDevicePointer(), size, levels, usage, format, pool);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    // These fields are set only now because the Term inside CTexture::Create has just cleared
    // them. They are set after a failure too; size_ is then 0, so later release and restore calls
    // find nothing to do.
    COwnerScope scope(lock_);
    graphics_ = graphics;
    released_ = false;
    releaseRequested_ = false;
    requestedFormat_ = formatCode;
    name_ = name != nullptr ? name : "";
    return hr;
}

HRESULT CVTexture::AttachSystemTexture(CSTexture* system) {
    if (system == nullptr || system->GetD3DTexture() == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The system texture's lock comes first, as the lock order demands.
    COwnerScope systemScope(system->lock_);
    COwnerScope scope(lock_);
    // Tests the size and not texture_, so a temporarily released texture can still be given a
    // partner to be restored from.
    if (size_ == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    if (system->GetSize() != size_ || system->GetFormat() != format_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_INVALID_DATA;
    }
    // A pairing is strictly one to one, so both sides leave their former partners first. Marking
    // the system texture dirty then makes the next upload send the whole picture, not just what
    // changed since an upload to an earlier partner.
    BreakPairing();
    if (system->paired_ != nullptr)
        system->paired_->BreakPairing();
    (void)system->GetD3DTexture()->AddDirtyRect(nullptr);  // the whole texture: cannot fail
    paired_ = system;
    system->paired_ = this;
    return S_OK;
}

void CVTexture::DetachSystemTexture() {
    COwnerScope scope(lock_);
    BreakPairing();
}

bool CVTexture::IsDeviceThread() {
    return graphics_ != nullptr && graphics_->IsDeviceThread();
}

HRESULT CVTexture::UpdateFromSystemTexture(bool markAllDirty) {
    COwnerScope scope(lock_);
    // A released texture lands here too: its upload is skipped, and Recreate sends the whole
    // picture when it comes back.
    if (texture_ == nullptr || paired_ == nullptr)
        return S_FALSE;
    gpu::Texture* source = paired_->GetD3DTexture();
    if (source == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    // The locks are asked of the device's textures: taking the system
    // texture's own lock here would reverse the lock order.
    if (!IsDeviceThread() || texture_->IsLocked() || source->IsLocked()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        // The skipped upload must not be lost: everything goes next time
        // (marking the whole texture cannot fail).
        (void)source->AddDirtyRect(nullptr);
        return S_FALSE;
    }
    if (markAllDirty)
        (void)source->AddDirtyRect(nullptr);  // the whole texture: cannot fail
    // UpdateTexture copies only the regions marked dirty in the source, which is why a target with
    // new, empty contents needs markAllDirty.
    const HRESULT hr = graphics_->GetDevicePointer()->UpdateTexture(source, texture_.get());
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CVTexture::RequestTemporaryRelease() {
    COwnerScope scope(lock_);
    if (graphics_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    // A managed texture has no copy to come back from.
    if (released_ || IsManaged())
        return S_FALSE;
    // Only records the wish, here and on the graphics object; the texture stays usable until
    // TemporaryRelease drops it.
    releaseRequested_ = true;
    graphics_->SetPendingReleaseFlag(true);
    return S_OK;
}

HRESULT CVTexture::TemporaryRelease() {
    COwnerScope scope(lock_);
    if (released_)
        return S_OK;
    // Its pixels live only here: dropping them would lose them.
    if (IsManaged())
        return S_FALSE;
    // The description and the pairing stay, since Restore needs both to rebuild the texture and
    // its picture.
    texture_.reset();
    released_ = true;
    releaseRequested_ = false;
    return S_OK;
}

HRESULT CVTexture::Restore() {
    COwnerScope scope(lock_);
    if (!released_)
        return S_OK;
    const HRESULT hr = Recreate();
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Cleared only after success, so a failed attempt leaves the texture marked as released and
    // Restore can be called again.
    released_ = false;
    releaseRequested_ = false;
    return S_OK;
}

HRESULT CVTexture::CheckDrawable() {
    if (!released_)
        return S_OK;
    // The log keeps 32-bit addresses.
    Report(SRCLOC, ReportLevel::Error, text::Cp932("テクスチャ 0x%08x \"%s\" は一時開放中です。"),
           static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)), name_.c_str());
    return HR_REFUSED;
}

bool CVTexture::ReleaseVideoMemory() {
    COwnerScope scope(lock_);
    // A temporarily released texture has already given up its memory. For a managed one
    // ReleaseDefaultPool does nothing, because it checks the pool.
    if (graphics_ != nullptr && !released_)
        return ReleaseDefaultPool();
    return true;
}

bool CVTexture::RestoreVideoMemory() {
    COwnerScope scope(lock_);
    // The device kept a managed texture's pixels, in the format they are in.
    if (graphics_ == nullptr || IsManaged())
        return true;
    // Resolved again from the requested code, as the format it stands for may differ after the
    // reset. This comes before the test of released_, so a texture that stays released is later
    // restored in the new format.
    format_ = ResolveTextureFormat(*graphics_, requestedFormat_);
    if (released_)
        return true;
    const HRESULT hr = Recreate();
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    return true;
}

// Needs graphics_ to be set. The new texture has no defined contents, so the paired picture is
// sent whole, or the texture is cleared to transparent black if there is none.
HRESULT CVTexture::Recreate() {
    if (!RecreateDefaultPool(graphics_->GetDevicePointer())) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    if (paired_ != nullptr)
        hr = UpdateFromSystemTexture(true);
    else if (texture_ != nullptr)
        hr = FillColor(0.0f, 0.0f, 0.0f, 0.0f);
    // S_FALSE from a skipped upload counts as success here: the system copy has then been marked
    // wholly dirty, and the next upload fills the texture.
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT CreateManagedCopy(CGraphics* graphics, CTexture* source, CVTexture** out,
                          const char* name) {
    if (graphics == nullptr || source == nullptr || out == nullptr ||
        source->GetD3DTexture() == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *out = nullptr;
    CVTexture* copy = nullptr;
    HRESULT hr = graphics->CreateManagedTexture(
        &copy, source->GetSize(), static_cast<std::int32_t>(source->GetFormat()), name);
    if (Failed(hr))
        return hr;
    gpu::SurfaceDesc desc{};
    void* from = nullptr;
    void* to = nullptr;
    std::int32_t fromPitch = 0, toPitch = 0;
    hr = source->GetLevelDesc(&desc);
    // Each step runs only if the one before succeeded, and each unlock sits inside the branch of
    // its own lock, so a failure on the copy still unlocks the source.
    if (Succeeded(hr))
        hr = source->LockRect(0, nullptr, gpu::lockflag::ReadOnly, &from, &fromPitch);
    if (Succeeded(hr)) {
        hr = copy->LockRect(0, nullptr, 0, &to, &toPitch);
        if (Succeeded(hr)) {
            // Same size and format, so the same pitch.
            const auto rowBytes = static_cast<std::size_t>(std::min(fromPitch, toPitch));
            for (std::uint32_t row = 0; row < desc.height; ++row)
                gpu::CopyNonEmptyBlocks(
                    static_cast<std::uint8_t*>(to) + static_cast<std::size_t>(toPitch) * row,
                    static_cast<const std::uint8_t*>(from) +
                        static_cast<std::size_t>(fromPitch) * row,
                    rowBytes);
            (void)copy->Unlock(0);
        }
        (void)source->Unlock(0);
    }
    // The half-made copy is handed back to the graphics object that created it, and the caller's
    // pointer stays null.
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        (void)graphics->DeleteTexture(copy);
        return hr;
    }
    *out = copy;
    return S_OK;
}

}  // namespace talvenia::engine
