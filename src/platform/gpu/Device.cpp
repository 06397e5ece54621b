/*
 * Carries out a graphics device in main memory: it makes surfaces, textures and buffers, keeps the
 * drawing state, copies and clears pixels itself and hands triangles to a rasteriser. Setters
 * write to the live state, or to a state block while one is being recorded; the getters read the
 * live state. Public calls that touch device state hold one recursive mutex, since several of them
 * call each other. Draws need an open scene, and Present converts the back buffer into an image
 * and passes it to the sink after letting the mutex go. A lost device refuses to present until
 * Reset has rebuilt the back buffers.
 */
#include "platform/gpu/Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gpu/Helpers.h"
#include "platform/gpu/PixelFormat.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace talvenia::gpu {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

bool IsBackBufferFormat(Format f) {
    return f == fmt::A8R8G8B8 || f == fmt::X8R8G8B8 || f == fmt::R5G6B5 || f == fmt::X1R5G5B5 ||
           f == fmt::A1R5G5B5;
}

// A format missing from the table counts as no depth format.
bool IsDepthFormat(Format f) {
    const FormatInfo* info = FindFormat(f);
    return info != nullptr && info->depth;
}

// Clear refuses its stencil flag for depth formats other than this one.
bool HasStencil(Format f) {
    return f == fmt::D24S8;
}

Rect Whole(const Surface& s) {
    return {0, 0, static_cast<std::int32_t>(s.Width()), static_cast<std::int32_t>(s.Height())};
}

// out is written in either case. Without an overlap it is inverted, as 0..10 with 20..30 gives
// left 20 and right 10, so use it only when the answer is true.
bool Intersect(const Rect& a, const Rect& b, Rect& out) {
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return !out.Empty();
}

// Does no range check: callers test their rectangles first. Both products are widened to pointer
// size before multiplying, so a large surface does not overflow 32 bits.
std::uint8_t* PixelAt(Surface& s, std::int32_t x, std::int32_t y) {
    return s.Bits() + static_cast<std::ptrdiff_t>(y) * s.Pitch() +
           static_cast<std::ptrdiff_t>(x) * s.BytesPerPixel();
}
const std::uint8_t* PixelAt(const Surface& s, std::int32_t x, std::int32_t y) {
    return s.Bits() + static_cast<std::ptrdiff_t>(y) * s.Pitch() +
           static_cast<std::ptrdiff_t>(x) * s.BytesPerPixel();
}

std::uint32_t ReadArgb(const Surface& s, std::int32_t x, std::int32_t y) {
    return UnpackArgb(s.GetFormat(), LoadPixel(PixelAt(s, x, y), s.BytesPerPixel()));
}

// Mixes the four bytes separately. The weights add up to 256, so a byte stays within 255 and
// nothing carries into its neighbour; t = 256 gives exactly b. Between 0 and 255, t = 128 gives
// (32640 + 128) >> 8 = 128.
std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t t /* 0..256 */) {
    std::uint32_t r = 0;
    for (int c = 0; c < 32; c += 8) {
        const std::uint32_t ca = (a >> c) & 0xFF, cb = (b >> c) & 0xFF;
        r |= ((ca * (256 - t) + cb * t + 128) >> 8) << c;
    }
    return r;
}

// Copies a rectangle between two surfaces of any colour formats, stretching
// with nearest or bilinear sampling.
void Blit(const Surface& src, const Rect& sr, Surface& dst, const Rect& dr,
          std::uint32_t filterMode) {
    // At equal size either filter would pick each pixel as it is, so whole rows are converted and
    // the filter is not looked at.
    if (sr.Width() == dr.Width() && sr.Height() == dr.Height()) {
        ConvertRows(PixelAt(dst, dr.left, dr.top), dst.Pitch(), dst.GetFormat(),
                    PixelAt(src, sr.left, sr.top), src.Pitch(), src.GetFormat(),
                    static_cast<std::uint32_t>(sr.Width()),
                    static_cast<std::uint32_t>(sr.Height()));
        return;
    }
    const std::uint32_t bytes = dst.BytesPerPixel();
    // Source pixels for one destination pixel: above 1 when shrinking, below 1 when enlarging.
    const double sx = static_cast<double>(sr.Width()) / dr.Width();
    const double sy = static_cast<double>(sr.Height()) / dr.Height();
    if (filterMode != filter::Linear) {
        // Every row picks the same source columns: found once, and each
        // row's pixels converted with the formats worked out once.
        std::vector<std::int32_t> columns(static_cast<std::size_t>(dr.Width()));
        // Samples at the destination pixel's centre: 8 columns shrunk to 4 pick 1, 3, 5 and 7. The
        // minimum keeps a rounded product inside the rectangle.
        for (std::int32_t x = 0; x < dr.Width(); ++x)
            columns[static_cast<std::size_t>(x)] =
                std::min(static_cast<std::int32_t>((x + 0.5) * sx), sr.Width() - 1);
        // A shrinking copy reads short rows far apart (the map's bloom takes
        // one row in two or three of the 800 x 600 screen), which the
        // processor does not fetch ahead of itself: the row two ahead is
        // fetched while this one is picked.
        const auto rowOf = [&](std::int32_t y) {
            // The same centre rule for rows: shrinking 600 rows to 200 picks 1, 4, 7 and so on.
            return std::min(static_cast<std::int32_t>((y + 0.5) * sy), sr.Height() - 1);
        };
        const std::size_t rowBytes = static_cast<std::size_t>(sr.Width()) * src.BytesPerPixel();
        constexpr std::int32_t kAhead = 2;
        // Asks for a source row in steps of 64 bytes. A prefetch is a hint and changes no result.
        const auto fetch = [&](std::int32_t y) {
            const std::uint8_t* row = PixelAt(src, sr.left, sr.top + rowOf(y));
            for (std::size_t b = 0; b < rowBytes; b += 64)
                __builtin_prefetch(row + b);
        };
        // Starts the first two rows; the loop below then asks for row y + 2, so that each row is
        // requested once.
        for (std::int32_t y = 0; y < kAhead && y < dr.Height(); ++y)
            fetch(y);
        for (std::int32_t y = 0; y < dr.Height(); ++y) {
            if (y + kAhead < dr.Height())
                fetch(y + kAhead);
            const auto py = rowOf(y);
            PickPixels(PixelAt(dst, dr.left, dr.top + y), dst.GetFormat(),
                       PixelAt(src, sr.left, sr.top + py), src.GetFormat(), columns.data(),
                       static_cast<std::uint32_t>(dr.Width()));
        }
        return;
    }
    for (std::int32_t y = 0; y < dr.Height(); ++y) {
        for (std::int32_t x = 0; x < dr.Width(); ++x) {
            // Half a pixel is taken off so that whole numbers fall on source pixel centres, and
            // the result is held at 0. Enlarging 2 columns to 4 gives 0, 0.25, 0.75 and 1.25.
            const double fx = std::max(0.0, (x + 0.5) * sx - 0.5);
            const double fy = std::max(0.0, (y + 0.5) * sy - 0.5);
            const auto x0 = std::min(static_cast<std::int32_t>(fx), sr.Width() - 1);
            const auto y0 = std::min(static_cast<std::int32_t>(fy), sr.Height() - 1);
            // The neighbour stays inside the source rectangle, not merely inside the surface, so
            // pixels beside the rectangle do not bleed in. At the last column both samples are the
            // same pixel and the weight no longer matters.
            const auto x1 = std::min(x0 + 1, sr.Width() - 1);
            const auto y1 = std::min(y0 + 1, sr.Height() - 1);
            // The fraction as a weight of 256 parts: 0.25 becomes 64.
            const auto tx = static_cast<std::uint32_t>((fx - x0) * 256);
            const auto ty = static_cast<std::uint32_t>((fy - y0) * 256);
            const std::uint32_t top =
                Lerp(ReadArgb(src, sr.left + x0, sr.top + y0),
                     ReadArgb(src, sr.left + x1, sr.top + y0), std::min(tx, 256u));
            const std::uint32_t bottom =
                Lerp(ReadArgb(src, sr.left + x0, sr.top + y1),
                     ReadArgb(src, sr.left + x1, sr.top + y1), std::min(tx, 256u));
            // The two rows were mixed across first; this mixes them downwards.
            const std::uint32_t argb = Lerp(top, bottom, std::min(ty, 256u));
            StorePixel(PixelAt(dst, dr.left + x, dr.top + y), bytes,
                       PackArgb(dst.GetFormat(), argb));
        }
    }
}

// Relies on the caller for equal formats and for rectangles that fit both surfaces. In the
// row-by-row case just the rectangle's bytes are written, and the rest of each destination row is
// left alone.
void CopySameFormat(const Surface& src, const Rect& r, Surface& dst, std::int32_t x,
                    std::int32_t y) {
    const std::size_t rowBytes = static_cast<std::size_t>(r.Width()) * src.BytesPerPixel();
    // Whole rows of equal pitch are one block in both (the rectangle then
    // starts at x 0): one copy. Row by row, a 1024 texture's 4,096-byte
    // rows take the C library's string-move path, which ran up to 19 times
    // slower than a vector copy of the same bytes in the benchmarks.
    if (rowBytes == static_cast<std::size_t>(src.Pitch()) && src.Pitch() == dst.Pitch()) {
        std::memcpy(PixelAt(dst, x, y), PixelAt(src, r.left, r.top),
                    rowBytes * static_cast<std::size_t>(r.Height()));
        return;
    }
    for (std::int32_t row = 0; row < r.Height(); ++row)
        std::memcpy(PixelAt(dst, x, y + row), PixelAt(src, r.left, r.top + row), rowBytes);
}

// memcpy, but a block that is zero in both is not written: a texture's
// memory comes zeroed from the system and is taken only when written, so an
// upload of a sparsely drawn picture leaves the destination's empty pages
// untaken (the reads of untouched pages take none either).
void CopyKeepingEmptyBlocks(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    constexpr std::size_t kBlock = kEmptyBlockBytes;
    for (std::size_t at = 0; at < n; at += kBlock) {
        const std::size_t len = std::min(kBlock, n - at);
        // Both sides have to be zero. An empty source block over a drawn destination block must
        // still be copied, or the old pixels would stay visible.
        if (IsAllZero(src + at, len) && IsAllZero(dst + at, len))
            continue;
        std::memcpy(dst + at, src + at, len);
    }
}

// CopySameFormat for an upload, whose source is often mostly empty.
void UploadSameFormat(const Surface& src, const Rect& r, Surface& dst, std::int32_t x,
                      std::int32_t y) {
    // The same choice between one block and single rows as in CopySameFormat. In the second case
    // the blocks start afresh at each row.
    const std::size_t rowBytes = static_cast<std::size_t>(r.Width()) * src.BytesPerPixel();
    if (rowBytes == static_cast<std::size_t>(src.Pitch()) && src.Pitch() == dst.Pitch()) {
        CopyKeepingEmptyBlocks(PixelAt(dst, x, y), PixelAt(src, r.left, r.top),
                               rowBytes * static_cast<std::size_t>(r.Height()));
        return;
    }
    for (std::int32_t row = 0; row < r.Height(); ++row)
        CopyKeepingEmptyBlocks(PixelAt(dst, x, y + row), PixelAt(src, r.left, r.top + row),
                               rowBytes);
}

// Rounds the left and top down and the right and bottom up, so a level receives each pixel that a
// changed one contributes to. At level 1, {5, 3, 10, 6} becomes {2, 1, 5, 3}. A single changed
// pixel at the origin still covers one pixel at level 3, as (1 + 7) >> 3 = 1. The right and bottom
// are then held to the level's size.
Rect ScaleToLevel(const Rect& r, std::uint32_t level, const Surface& s) {
    const std::int32_t add = (1 << level) - 1;
    Rect out{r.left >> level, r.top >> level, (r.right + add) >> level, (r.bottom + add) >> level};
    out.right = std::min(out.right, static_cast<std::int32_t>(s.Width()));
    out.bottom = std::min(out.bottom, static_cast<std::int32_t>(s.Height()));
    return out;
}

}  // namespace

// The block refers to its device weakly. It does not keep the device alive, and the device, which
// owns the block being recorded, does not end up owning itself.
StateBlock::StateBlock(std::weak_ptr<Device> device, const StateMask& mask)
    : device_(std::move(device)), mask_(mask) {}

// Refreshes the stored values of the fields in the mask from the device's present state. The
// locked pointer keeps the device alive for the length of the call; once the device is gone, this
// and Apply answer kInvalidCall.
Result StateBlock::Capture() {
    const auto device = device_.lock();
    if (device == nullptr)
        return kInvalidCall;
    Guard g(device->mutex_);
    CopyState(state_, device->state_, mask_);
    return kOk;
}

Result StateBlock::Apply() {
    const auto device = device_.lock();
    if (device == nullptr)
        return kInvalidCall;
    Guard g(device->mutex_);
    // Writes straight to the live state, even while another block is being recorded, so nothing of
    // this enters the recording.
    CopyState(device->state_, state_, mask_);
    return kOk;
}

// Makes no back buffers: Initialise must succeed before there is anything to draw on. The core is
// shared, since resources made for callers are handed it too.
Device::Device(const DeviceConfig& config, std::uint32_t behaviour)
    : config_(config), behaviour_(behaviour), core_(std::make_shared<DeviceCore>()) {
    core_->videoMemoryBudget = config.videoMemory;
    softwareVertexProcessing_ = (behaviour & createflag::SoftwareVertexProcessing) != 0;
}

Device::~Device() = default;

Result Device::Initialise(PresentParams& params) {
    Guard g(mutex_);
    return CreateBackBuffers(params);
}

// Used by Initialise and Reset. The checks come before the first change to a member, so a refusal
// leaves the old buffers in place and Reset can go back to them. params works both ways: a format
// or count left open is filled in for the caller.
Result Device::CreateBackBuffers(PresentParams& params) {
    if (params.backBufferWidth == 0 || params.backBufferHeight == 0 || params.backBufferCount > 3 ||
        params.multiSampleType != 0)
        return kInvalidCall;
    // The desktop's format stands in for an unknown one in a window only; full screen, an unknown
    // format fails the next test.
    if (params.windowed && params.backBufferFormat == fmt::Unknown)
        params.backBufferFormat = config_.desktop.format;
    if (!IsBackBufferFormat(params.backBufferFormat))
        return kNotAvailable;
    if (!params.windowed) {
        const bool offered = std::any_of(
            config_.fullScreenModes.begin(), config_.fullScreenModes.end(),
            [&](const DisplayMode& m) {
                // Modes are compared without alpha: an A8R8G8B8 back buffer asks for an X8R8G8B8
                // mode of the same size.
                const Format display = params.backBufferFormat == fmt::A8R8G8B8 ? fmt::X8R8G8B8
                                       : params.backBufferFormat == fmt::A1R5G5B5
                                           ? fmt::X1R5G5B5
                                           : params.backBufferFormat;
                return m.width == params.backBufferWidth && m.height == params.backBufferHeight &&
                       m.format == display;
            });
        if (!offered)
            return kNotAvailable;
    }
    if (params.enableAutoDepthStencil && !IsDepthFormat(params.autoDepthStencilFormat))
        return kInvalidCall;
    // Up to 3 buffers are accepted and the count is reported back, yet a single surface serves
    // them all.
    if (params.backBufferCount == 0)
        params.backBufferCount = 1;

    Surface::Params bp;
    bp.width = params.backBufferWidth;
    bp.height = params.backBufferHeight;
    bp.format = params.backBufferFormat;
    bp.pool = Pool::Default;
    bp.usage = usage::RenderTarget;
    bp.lockable = (params.flags & kPresentFlagLockableBackBuffer) != 0;
    // The device's own buffers get no core, unlike the surfaces it makes for callers. They stay
    // out of the budget and of the live count that Reset requires to be 0.
    backBuffer_ = std::make_shared<Surface>(bp, nullptr, nullptr, 0, false);
    autoDepth_.reset();
    if (params.enableAutoDepthStencil) {
        Surface::Params dp = bp;
        dp.format = params.autoDepthStencilFormat;
        dp.usage = usage::DepthStencil;
        autoDepth_ = std::make_shared<Surface>(dp, nullptr, nullptr, 0, false);
    }
    renderTarget_ = backBuffer_;
    depthStencil_ = autoDepth_;
    params_ = params;
    // All drawing state starts over here, with the size of the new back buffer, so a caller has to
    // set its states again after a Reset.
    SetDefaultState(state_, params.enableAutoDepthStencil, bp.width, bp.height);
    return kOk;
}

// Plays out a loss: after LoseDevice(2) two calls answer kDeviceLost, and later ones
// kDeviceNotReset until a Reset succeeds.
Result Device::TestCooperativeLevel() {
    Guard g(mutex_);
    if (!lost_)
        return kOk;
    if (lostAnswers_ > 0) {
        --lostAnswers_;
        return kDeviceLost;
    }
    return kDeviceNotReset;
}

// Goes through the queued answer, the lost state, the recording and the caller's live resources in
// that order, and rebuilds only when none of them objects. Failing calls are counted as attempts
// too.
Result Device::Reset(PresentParams& params) {
    Guard g(mutex_);
    ++resetAttempts_;
    // One queued result is used up by each attempt. A failure is returned with nothing else
    // touched; a queued kOk lets the real reset run.
    if (!resetScript_.empty()) {
        const Result r = resetScript_.front();
        resetScript_.pop_front();
        if (r != kOk)
            return r;
    }
    // Reset does not count these answers down; TestCooperativeLevel does.
    if (lost_ && lostAnswers_ > 0)
        return kDeviceLost;
    if (recording_ != nullptr)
        return kInvalidCall;
    // Everything the device itself holds lets go first; what stays alive
    // then belongs to the caller.
    renderTarget_.reset();
    depthStencil_.reset();
    // The textures stay unbound even if the reset fails further on; the render target and depth
    // surface are put back.
    for (auto& t : state_.textures)
        t.reset();
    std::uint32_t live;
    {
        // The core has its own mutex, taken inside the device's and held just for this read.
        std::lock_guard<std::mutex> c(core_->mutex);
        live = core_->liveDefaultResources;
    }
    // The caller still holds default-pool resources. The device becomes lost with no answers left,
    // so TestCooperativeLevel reports kDeviceNotReset, and the caller can release them and try
    // again.
    if (live != 0) {
        renderTarget_ = backBuffer_;
        depthStencil_ = autoDepth_;
        lost_ = true;
        lostAnswers_ = 0;
        return kInvalidCall;
    }
    const Result r = CreateBackBuffers(params);
    inScene_ = false;
    lost_ = os::Failed(r);
    lostAnswers_ = 0;
    // CreateBackBuffers failed before it replaced anything, so backBuffer_ and autoDepth_ are
    // still the old pair and are selected again. The device counts as lost.
    if (os::Failed(r)) {
        renderTarget_ = backBuffer_;
        depthStencil_ = autoDepth_;
    }
    return r;
}

// SetVideoMemory may bring the budget below what is in use, so the difference is tested before
// subtracting and 0 is reported then. A remainder past 32 bits is reported as 0xFFFFFFFF.
std::uint32_t Device::GetAvailableTextureMem() const {
    std::lock_guard<std::mutex> c(core_->mutex);
    const std::uint64_t left = core_->videoMemoryBudget > core_->videoMemoryUsed
                                   ? core_->videoMemoryBudget - core_->videoMemoryUsed
                                   : 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 0xFFFFFFFFu));
}

// Arguments refused by the first test leave out alone; later refusals leave it null. Render
// targets must be in the default pool, generated mip levels exclude system memory, and depth
// textures are refused in any pool.
Result Device::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                             std::uint32_t use, Format format, Pool pool, TexturePtr* out) {
    Guard g(mutex_);
    if (out == nullptr || width == 0 || height == 0 || width > config_.caps.maxTextureWidth ||
        height > config_.caps.maxTextureHeight)
        return kInvalidCall;
    *out = nullptr;
    if (!IsColorFormat(format))
        return kInvalidCall;
    const bool defaultOnly = (use & (usage::RenderTarget | usage::DepthStencil)) != 0;
    if ((defaultOnly && pool != Pool::Default) ||
        ((use & usage::AutoGenMipmap) != 0 && pool == Pool::SystemMem) ||
        (use & usage::DepthStencil) != 0)
        return kInvalidCall;
    Texture::Params p{width, height, levels, use, format, pool};
    // The texture is made first and asked afterwards whether it fits. One over the budget is
    // dropped on return. Other pools get no core and so do not draw on the device's budget.
    auto texture = std::make_shared<Texture>(p, pool == Pool::Default ? core_ : nullptr);
    if (!texture->InBudget())
        return kOutOfVideoMemory;
    *out = std::move(texture);
    return kOk;
}

Result Device::CreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format,
                                  std::uint32_t multiSample, std::uint32_t, bool lockable,
                                  SurfacePtr* out) {
    Guard g(mutex_);
    if (out == nullptr || width == 0 || height == 0 || multiSample != 0 || !IsColorFormat(format))
        return kInvalidCall;
    Surface::Params p{
        width, height, format, Pool::Default, usage::RenderTarget, ResourceType::Surface, lockable};
    // Made with the core, so the surface counts against video memory, and Reset refuses while such
    // a surface is alive.
    auto s = std::make_shared<Surface>(p, core_, nullptr, 0, true);
    if (!s->InBudget())
        return kOutOfVideoMemory;
    *out = std::move(s);
    return kOk;
}

Result Device::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                         SurfacePtr* out) {
    Guard g(mutex_);
    if (out == nullptr || width == 0 || height == 0 || !IsDepthFormat(format))
        return kInvalidCall;
    Surface::Params p{
        width, height, format, Pool::Default, usage::DepthStencil, ResourceType::Surface, false};
    auto s = std::make_shared<Surface>(p, core_, nullptr, 0, true);
    if (!s->InBudget())
        return kOutOfVideoMemory;
    *out = std::move(s);
    return kOk;
}

// Plain surfaces are lockable and come from any pool except the managed one; those outside the
// default pool are given no core.
Result Device::CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, Format format,
                                           Pool pool, SurfacePtr* out) {
    Guard g(mutex_);
    if (out == nullptr || width == 0 || height == 0 || !IsColorFormat(format) ||
        pool == Pool::Managed)
        return kInvalidCall;
    Surface::Params p{width, height, format, pool, 0, ResourceType::Surface, true};
    auto s =
        std::make_shared<Surface>(p, pool == Pool::Default ? core_ : nullptr, nullptr, 0, true);
    if (!s->InBudget())
        return kOutOfVideoMemory;
    *out = std::move(s);
    return kOk;
}

// There is one back buffer, so index 0 is the one index that exists, whatever count was asked for.
Result Device::GetBackBuffer(std::uint32_t index, SurfacePtr* out) {
    Guard g(mutex_);
    if (out == nullptr || index != 0 || backBuffer_ == nullptr)
        return kInvalidCall;
    *out = backBuffer_;
    return kOk;
}

// Brings the changed areas of a system memory texture into a default-pool one of the same size and
// format, level by level.
Result Device::UpdateTexture(Texture* source, Texture* destination) {
    Guard g(mutex_);
    if (source == nullptr || destination == nullptr || source->GetPool() != Pool::SystemMem ||
        destination->GetPool() != Pool::Default ||
        source->GetFormat() != destination->GetFormat() ||
        source->Width() != destination->Width() ||
        source->LevelSurface(0).Height() != destination->LevelSurface(0).Height())
        return kInvalidCall;
    const bool autoMip = (destination->Usage() & usage::AutoGenMipmap) != 0;
    if (!autoMip && source->GetLevelCount() < destination->GetLevelCount())
        return kInvalidCall;
    if (source->IsLocked() || destination->IsLocked())
        return kInvalidCall;
    // Taken once all the checks have passed, so a refused call leaves the source's list of changes
    // for the next try. With no changes there is nothing to copy, and the call succeeds.
    const std::vector<Rect> dirty = source->TakeDirty();
    if (dirty.empty())
        return kOk;
    // With generated levels just the top one is uploaded and the rest are made from it below,
    // which is why the source may then have fewer levels than the destination.
    const std::uint32_t levels = autoMip ? 1 : destination->GetLevelCount();
    for (std::uint32_t level = 0; level < levels; ++level) {
        const Surface& src = source->LevelSurface(level);
        Surface& dst = destination->LevelSurface(level);
        for (const Rect& r : dirty) {
            const Rect lr = ScaleToLevel(r, level, src);
            if (!lr.Empty())
                UploadSameFormat(src, lr, dst, lr.left, lr.top);
        }
    }
    if (autoMip)
        destination->GenerateMipSubLevels();
    return kOk;
}

Result Device::UpdateSurface(Surface* source, const Rect* sourceRect, Surface* destination,
                             std::int32_t x, std::int32_t y) {
    Guard g(mutex_);
    if (source == nullptr || destination == nullptr || source->GetPool() != Pool::SystemMem ||
        destination->GetPool() != Pool::Default ||
        source->GetFormat() != destination->GetFormat() || IsDepthFormat(source->GetFormat()))
        return kInvalidCall;
    const Rect r = sourceRect != nullptr ? *sourceRect : Whole(*source);
    // Tested before the sums below, which depend on a sensible width and height.
    if (!RectInside(r, source->Width(), source->Height()))
        return kInvalidCall;
    // In 64 bits: a far destination must not wrap round into the surface.
    const std::int64_t right = std::int64_t{x} + r.Width();
    const std::int64_t bottom = std::int64_t{y} + r.Height();
    if (x < 0 || y < 0 || right > destination->Width() || bottom > destination->Height())
        return kInvalidCall;
    CopySameFormat(*source, r, *destination, x, y);
    return kOk;
}

// Copies between default-pool surfaces with conversion and scaling. A surface cannot be its own
// source, since Blit writes while it still reads.
Result Device::StretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                           const Rect* destRect, std::uint32_t filterMode) {
    Guard g(mutex_);
    if (source == nullptr || destination == nullptr || source == destination ||
        source->GetPool() != Pool::Default || destination->GetPool() != Pool::Default ||
        !IsColorFormat(source->GetFormat()) || !IsColorFormat(destination->GetFormat()) ||
        filterMode > filter::Linear)
        return kInvalidCall;
    // A texture level can be a destination only when it is a render target.
    if (destination->Container() != nullptr && (destination->Usage() & usage::RenderTarget) == 0)
        return kInvalidCall;
    const Rect sr = sourceRect != nullptr ? *sourceRect : Whole(*source);
    const Rect dr = destRect != nullptr ? *destRect : Whole(*destination);
    if (!RectInside(sr, source->Width(), source->Height()) ||
        !RectInside(dr, destination->Width(), destination->Height()))
        return kInvalidCall;
    // The arguments are checked even while drawing is hidden, so callers get the same answers and
    // only the pixels stay as they were.
    if (!drawsHidden_)
        Blit(*source, sr, *destination, dr, filterMode);
    return kOk;
}

// Fills the rectangle, or the whole surface for null, with the colour packed to the surface's
// format. Unlike Clear it heeds neither the viewport nor drawsHidden_.
Result Device::ColorFill(Surface* surface, const Rect* rect, std::uint32_t argb) {
    Guard g(mutex_);
    if (surface == nullptr || surface->GetPool() != Pool::Default ||
        !IsColorFormat(surface->GetFormat()))
        return kInvalidCall;
    const Rect r = rect != nullptr ? *rect : Whole(*surface);
    if (!RectInside(r, surface->Width(), surface->Height()))
        return kInvalidCall;
    FillRows(PixelAt(*surface, r.left, r.top), surface->Pitch(), surface->BytesPerPixel(),
             PackArgb(surface->GetFormat(), argb), static_cast<std::uint32_t>(r.Width()),
             static_cast<std::uint32_t>(r.Height()));
    return kOk;
}

// Reads a render target back into system memory. Format and size must match exactly, because the
// rows are copied without conversion.
Result Device::GetRenderTargetData(Surface* renderTarget, Surface* destination) {
    Guard g(mutex_);
    if (renderTarget == nullptr || destination == nullptr ||
        renderTarget->GetPool() != Pool::Default ||
        (renderTarget->Usage() & usage::RenderTarget) == 0 ||
        destination->GetPool() != Pool::SystemMem ||
        renderTarget->GetFormat() != destination->GetFormat() ||
        renderTarget->Width() != destination->Width() ||
        renderTarget->Height() != destination->Height())
        return kInvalidCall;
    CopySameFormat(*renderTarget, Whole(*renderTarget), *destination, 0, 0);
    return kOk;
}

Result Device::SetRenderTarget(std::uint32_t index, const SurfacePtr& surface) {
    Guard g(mutex_);
    if (index != 0 || surface == nullptr || (surface->Usage() & usage::RenderTarget) == 0 ||
        surface->GetPool() != Pool::Default)
        return kInvalidCall;
    renderTarget_ = surface;
    // A new target resets viewport and scissor to its full size, so a smaller viewport has to be
    // set after this call. Both go to the live state even while a block is being recorded.
    state_.viewport = Viewport{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    state_.scissor = Whole(*surface);
    return kOk;
}

Result Device::GetRenderTarget(std::uint32_t index, SurfacePtr* out) {
    Guard g(mutex_);
    if (index != 0 || out == nullptr || renderTarget_ == nullptr)
        return index != 0 ? kNotAvailable : kInvalidCall;
    *out = renderTarget_;
    return kOk;
}

// Null is allowed and leaves the device without a depth surface; Clear then refuses the depth and
// stencil flags.
Result Device::SetDepthStencilSurface(const SurfacePtr& surface) {
    Guard g(mutex_);
    if (surface != nullptr && (surface->Usage() & usage::DepthStencil) == 0)
        return kInvalidCall;
    depthStencil_ = surface;
    return kOk;
}

Result Device::GetDepthStencilSurface(SurfacePtr* out) {
    Guard g(mutex_);
    if (out == nullptr)
        return kInvalidCall;
    *out = depthStencil_;
    return depthStencil_ != nullptr ? kOk : kNotAvailable;
}

// Where setters write. During a recording that is the block's state, so the live state, and with
// it what the getters answer, does not change until the block is applied.
DeviceState& Device::Target() {
    if (StateBlock* r = recording_.get())
        return r->state_;
    return state_;
}

// Null when nothing is recorded. A setter marks its field here after writing to Target(); without
// the mark, Apply would pass over the value.
StateMask* Device::RecordingMask() {
    return recording_ != nullptr ? &recording_->mask_ : nullptr;
}

void Device::SetRenderState(std::uint32_t state, std::uint32_t value) {
    Guard g(mutex_);
    // The call has no result to report with, so an unknown state number is dropped silently.
    if (state >= rs::Count)
        return;
    Target().render[state] = value;
    if (auto* m = RecordingMask())
        m->render.set(state);
}

Result Device::GetRenderState(std::uint32_t state, std::uint32_t* out) {
    Guard g(mutex_);
    if (state >= rs::Count || out == nullptr)
        return kInvalidCall;
    *out = state_.render[state];
    return kOk;
}

void Device::SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
    Guard g(mutex_);
    if (stage >= kStageCount || type == 0 || type >= tss::Count)
        return;
    Target().stage[stage][type] = value;
    // The mask is one flat row of bits, tss::Count for each stage: stage 1, type 3 is bit
    // tss::Count + 3. Sampler states are laid out the same way.
    if (auto* m = RecordingMask())
        m->stage.set(stage * tss::Count + type);
}

Result Device::GetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t* out) {
    Guard g(mutex_);
    if (stage >= kStageCount || type == 0 || type >= tss::Count || out == nullptr)
        return kInvalidCall;
    *out = state_.stage[stage][type];
    return kOk;
}

void Device::SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) {
    Guard g(mutex_);
    if (sampler >= kSamplerCount || type == 0 || type >= ss::Count)
        return;
    Target().sampler[sampler][type] = value;
    if (auto* m = RecordingMask())
        m->sampler.set(sampler * ss::Count + type);
}

Result Device::GetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t* out) {
    Guard g(mutex_);
    if (sampler >= kSamplerCount || type == 0 || type >= ss::Count || out == nullptr)
        return kInvalidCall;
    *out = state_.sampler[sampler][type];
    return kOk;
}

// The binding shares ownership, so a bound texture lives on after its creator lets go. Null
// unbinds; textures in system memory cannot be drawn from and are refused.
Result Device::SetTexture(std::uint32_t stage, const TexturePtr& texture) {
    Guard g(mutex_);
    if (stage >= kSamplerCount || (texture != nullptr && texture->GetPool() != Pool::Default &&
                                   texture->GetPool() != Pool::Managed))
        return kInvalidCall;
    Target().textures[stage] = texture;
    if (auto* m = RecordingMask())
        m->textures.set(stage);
    return kOk;
}

Result Device::GetTexture(std::uint32_t stage, TexturePtr* out) {
    Guard g(mutex_);
    if (stage >= kSamplerCount || out == nullptr)
        return kInvalidCall;
    *out = state_.textures[stage];
    return kOk;
}

// A negative slot marks a transform number the device does not keep, and the call is then ignored.
void Device::SetTransform(std::uint32_t transform, const Matrix& m) {
    Guard g(mutex_);
    const int slot = TransformSlot(transform);
    if (slot < 0)
        return;
    Target().transforms[slot] = m;
    if (auto* mask = RecordingMask())
        mask->transforms.set(static_cast<std::size_t>(slot));
}

Result Device::GetTransform(std::uint32_t transform, Matrix* out) {
    Guard g(mutex_);
    const int slot = TransformSlot(transform);
    if (slot < 0 || out == nullptr)
        return kInvalidCall;
    *out = state_.transforms[slot];
    return kOk;
}

void Device::MultiplyTransform(std::uint32_t transform, const Matrix& m) {
    Guard g(mutex_);
    const int slot = TransformSlot(transform);
    if (slot < 0)
        return;
    // Starts from the live matrix, with m as the left factor. SetTransform takes the recursive
    // mutex a second time and sends the product to the recording if there is one.
    SetTransform(transform, MatrixMultiply(m, state_.transforms[slot]));
}

// The viewport must lie within the current render target. The sums are made in 64 bits, so a huge
// x cannot wrap round to a small right edge, and the depth test is written so that a NaN fails it.
Result Device::SetViewport(const Viewport& v) {
    Guard g(mutex_);
    if (renderTarget_ == nullptr || v.width == 0 || v.height == 0 ||
        static_cast<std::uint64_t>(v.x) + v.width > renderTarget_->Width() ||
        static_cast<std::uint64_t>(v.y) + v.height > renderTarget_->Height() ||
        !(v.minZ >= 0.0f && v.maxZ <= 1.0f && v.minZ <= v.maxZ))
        return kInvalidCall;
    Target().viewport = v;
    if (auto* m = RecordingMask())
        m->viewport = true;
    return kOk;
}

Result Device::GetViewport(Viewport* out) {
    Guard g(mutex_);
    if (out == nullptr)
        return kInvalidCall;
    *out = state_.viewport;
    return kOk;
}

void Device::SetMaterial(const Material& material) {
    Guard g(mutex_);
    Target().material = material;
    if (auto* m = RecordingMask())
        m->material = true;
}

Result Device::GetMaterial(Material* out) {
    Guard g(mutex_);
    if (out == nullptr)
        return kInvalidCall;
    *out = state_.material;
    return kOk;
}

Result Device::SetLight(std::uint32_t index, const Light& light) {
    Guard g(mutex_);
    if (light.type < LightType::Point || light.type > LightType::Directional)
        return kInvalidCall;
    // Replaces the light's values alone; whether it is enabled stays as it was. An index not seen
    // before gets a new entry.
    Target().lights[index].light = light;
    if (auto* m = RecordingMask())
        m->lights = true;
    return kOk;
}

Result Device::GetLight(std::uint32_t index, Light* out) {
    Guard g(mutex_);
    const auto it = state_.lights.find(index);
    if (out == nullptr || it == state_.lights.end())
        return kInvalidCall;
    *out = it->second.light;
    return kOk;
}

void Device::LightEnable(std::uint32_t index, bool enable) {
    Guard g(mutex_);
    // Enabling a light never set gives it the default light.
    Target().lights[index].enabled = enable;
    // One flag stands for all the lights in a block, not for single ones.
    if (auto* m = RecordingMask())
        m->lights = true;
}

Result Device::GetLightEnable(std::uint32_t index, bool* out) {
    Guard g(mutex_);
    const auto it = state_.lights.find(index);
    if (out == nullptr || it == state_.lights.end())
        return kInvalidCall;
    *out = it->second.enabled;
    return kOk;
}

void Device::SetFVF(std::uint32_t code) {
    Guard g(mutex_);
    Target().fvf = code;
    if (auto* m = RecordingMask())
        m->fvf = true;
}

// Takes no lock, since it touches no device state. The code is copied into the shader, so the
// caller may free its own.
Result Device::CreatePixelShader(const void* code, std::size_t size, PixelShaderPtr* out) {
    if (code == nullptr || size == 0 || out == nullptr)
        return kInvalidCall;
    const auto* bytes = static_cast<const std::uint8_t*>(code);
    *out = std::make_shared<PixelShader>(std::vector<std::uint8_t>(bytes, bytes + size));
    return kOk;
}

void Device::SetPixelShader(const PixelShaderPtr& shader) {
    Guard g(mutex_);
    Target().pixelShader = shader;
    if (auto* m = RecordingMask())
        m->pixelShader = true;
}

Result Device::GetPixelShader(PixelShaderPtr* out) {
    Guard g(mutex_);
    if (out == nullptr)
        return kInvalidCall;
    *out = state_.pixelShader;
    return kOk;
}

Result Device::GetFVF(std::uint32_t* out) {
    Guard g(mutex_);
    if (out == nullptr)
        return kInvalidCall;
    *out = state_.fvf;
    return kOk;
}

// An empty rectangle is accepted, and the size is not compared with the render target.
Result Device::SetScissorRect(const Rect& rect) {
    Guard g(mutex_);
    if (rect.left < 0 || rect.top < 0 || rect.right < rect.left || rect.bottom < rect.top)
        return kInvalidCall;
    Target().scissor = rect;
    if (auto* m = RecordingMask())
        m->scissor = true;
    return kOk;
}

Result Device::GetScissorRect(Rect* out) {
    Guard g(mutex_);
    if (out == nullptr)
        return kInvalidCall;
    *out = state_.scissor;
    return kOk;
}

// Only a device made for mixed processing can switch. Any other accepts the mode it already has
// and refuses the opposite one.
Result Device::SetSoftwareVertexProcessing(bool enable) {
    Guard g(mutex_);
    if ((behaviour_ & createflag::MixedVertexProcessing) != 0) {
        softwareVertexProcessing_ = enable;
        return kOk;
    }
    const bool software = (behaviour_ & createflag::SoftwareVertexProcessing) != 0;
    return enable == software ? kOk : kInvalidCall;
}

bool Device::GetSoftwareVertexProcessing() const {
    Guard g(mutex_);
    return softwareVertexProcessing_;
}

Result Device::CreateStateBlock(StateBlockType type, StateBlockPtr* out) {
    Guard g(mutex_);
    if (out == nullptr || type < StateBlockType::All || type > StateBlockType::VertexState ||
        recording_ != nullptr)
        return kInvalidCall;
    // The type decides which fields the block covers, and their present values are stored at once.
    // weak_from_this gives a usable pointer only if the device is owned by a shared_ptr.
    auto block = std::make_shared<StateBlock>(weak_from_this(), MaskFor(type));
    CopyState(block->state_, state_, block->mask_);
    *out = std::move(block);
    return kOk;
}

Result Device::BeginStateBlock() {
    Guard g(mutex_);
    if (recording_ != nullptr)
        return kInvalidCall;
    // Starts with an empty mask, which the setters fill in as they are called. Recordings do not
    // nest, and no other block can be created or device reset until EndStateBlock.
    recording_ = std::make_unique<StateBlock>(weak_from_this(), StateMask{});
    return kOk;
}

Result Device::EndStateBlock(StateBlockPtr* out) {
    Guard g(mutex_);
    if (out == nullptr || recording_ == nullptr)
        return kInvalidCall;
    *out = std::make_shared<StateBlock>(std::move(*recording_));
    recording_.reset();
    return kOk;
}

// Scenes do not nest. The draw calls need an open one; Clear does not.
Result Device::BeginScene() {
    Guard g(mutex_);
    if (inScene_)
        return kInvalidCall;
    inScene_ = true;
    return kOk;
}

Result Device::EndScene() {
    Guard g(mutex_);
    if (!inScene_)
        return kInvalidCall;
    inScene_ = false;
    return kOk;
}

bool Device::InScene() const {
    Guard g(mutex_);
    return inScene_;
}

// In this device the flag stops Clear and StretchRect from writing pixels; draw calls are still
// passed to the rasteriser.
void Device::SetDrawsHidden(bool hidden) {
    Guard g(mutex_);
    drawsHidden_ = hidden;
}

bool Device::DrawsHidden() const {
    Guard g(mutex_);
    return drawsHidden_;
}

// Fills colour, depth and stencil as the flags ask, within the viewport. Asking for depth without
// a depth surface, or for stencil in a format without one, refuses the whole call before anything
// is written.
Result Device::Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags,
                     std::uint32_t argb, float z, std::uint32_t stencil) {
    Guard g(mutex_);
    constexpr std::uint32_t kAll = clearflag::Target | clearflag::ZBuffer | clearflag::Stencil;
    if ((count != 0 && rects == nullptr) || flags == 0 || (flags & ~kAll) != 0 ||
        renderTarget_ == nullptr)
        return kInvalidCall;
    const bool depthWanted = (flags & (clearflag::ZBuffer | clearflag::Stencil)) != 0;
    if (depthWanted && depthStencil_ == nullptr)
        return kInvalidCall;
    if ((flags & clearflag::Stencil) != 0 && !HasStencil(depthStencil_->GetFormat()))
        return kInvalidCall;
    const Viewport& v = state_.viewport;
    const Rect view{static_cast<std::int32_t>(v.x), static_cast<std::int32_t>(v.y),
                    static_cast<std::int32_t>(v.x + v.width),
                    static_cast<std::int32_t>(v.y + v.height)};
    const float zc = std::clamp(z, 0.0f, 1.0f);
    std::vector<Rect> areas;
    if (drawsHidden_)
        return kOk;
    // No rectangles means the whole viewport. Given ones are cut to the viewport, and if none
    // overlaps it nothing is cleared.
    if (count == 0)
        areas.push_back(view);
    for (std::uint32_t i = 0; i < count; ++i) {
        Rect r;
        if (Intersect(rects[i], view, r))
            areas.push_back(r);
    }
    for (const Rect& area : areas) {
        if ((flags & clearflag::Target) != 0) {
            Surface& rt = *renderTarget_;
            Rect r;
            if (Intersect(area, Whole(rt), r))
                FillRows(PixelAt(rt, r.left, r.top), rt.Pitch(), rt.BytesPerPixel(),
                         PackArgb(rt.GetFormat(), argb), static_cast<std::uint32_t>(r.Width()),
                         static_cast<std::uint32_t>(r.Height()));
        }
        if (depthWanted) {
            Surface& ds = *depthStencil_;
            Rect r;
            // The depth surface may be smaller than the render target, as nothing compares the two
            // when they are set. Here just the depth part of this area is skipped; its colour is
            // already filled.
            if (!Intersect(area, Whole(ds), r))
                continue;
            const auto w = static_cast<std::uint32_t>(r.Width());
            const auto h = static_cast<std::uint32_t>(r.Height());
            std::uint8_t* first = PixelAt(ds, r.left, r.top);
            // 16-bit depth: 0.5 becomes 32767.5 and is rounded to 32768.
            if (ds.BytesPerPixel() == 2) {
                if ((flags & clearflag::ZBuffer) != 0)
                    FillRows(first, ds.Pitch(), 2,
                             static_cast<std::uint32_t>(std::lround(zc * 65535.0f)), w, h);
                continue;
            }
            // Calculated in double, because a float cannot hold 4294967295 and would round it up
            // to 2^32, one more than fits in 32 bits.
            if (ds.GetFormat() == fmt::D32) {
                if ((flags & clearflag::ZBuffer) != 0)
                    FillRows(first, ds.Pitch(), 4,
                             static_cast<std::uint32_t>(
                                 std::llround(static_cast<double>(zc) * 4294967295.0)),
                             w, h);
                continue;
            }
            // 24-bit depth above an 8-bit stencil: each flag replaces its part.
            std::uint32_t value = 0, keep = 0xFFFFFFFFu;
            // A depth of 1 gives 0xFFFFFF00; clearing it alone keeps 0xFF, the stencil byte. With
            // stencil 5 as well the value is 0xFFFFFF05 and nothing is kept.
            if ((flags & clearflag::ZBuffer) != 0) {
                value |= static_cast<std::uint32_t>(std::lround(zc * 16777215.0f)) << 8;
                keep &= 0xFFu;
            }
            if ((flags & clearflag::Stencil) != 0) {
                value |= stencil & 0xFF;
                keep &= 0xFFFFFF00u;
            }
            if (keep != 0xFFFFFFFFu)
                FillRowsMasked(first, ds.Pitch(), value, keep, w, h);
        }
    }
    return kOk;
}

Result Device::DrawPrimitiveUP(Primitive type, std::uint32_t count, const void* vertices,
                               std::uint32_t stride) {
    Guard g(mutex_);
    if (!inScene_ || count == 0 || vertices == nullptr || stride == 0 ||
        type < Primitive::PointList || type > Primitive::TriangleFan)
        return kInvalidCall;
    // Without a rasteriser a valid draw succeeds and draws nothing.
    if (rasteriser_ == nullptr)
        return kOk;
    // Called with the mutex held. As it is recursive, the rasteriser can read the device's state
    // through the public getters.
    return rasteriser_->DrawPrimitiveUP(*this, type, count, vertices, stride);
}

// Checks that there are indices and vertices and that the index format is one of the two known,
// then passes the range on for the rasteriser to use.
Result Device::DrawIndexedPrimitiveUP(Primitive type, std::uint32_t minIndex,
                                      std::uint32_t vertexCount, std::uint32_t count,
                                      const void* indices, Format indexFormat, const void* vertices,
                                      std::uint32_t stride) {
    Guard g(mutex_);
    constexpr Format kIndex16 = 101, kIndex32 = 102;
    if (!inScene_ || count == 0 || vertexCount == 0 || indices == nullptr || vertices == nullptr ||
        stride == 0 || type < Primitive::PointList || type > Primitive::TriangleFan ||
        (indexFormat != kIndex16 && indexFormat != kIndex32))
        return kInvalidCall;
    if (rasteriser_ == nullptr)
        return kOk;
    return rasteriser_->DrawIndexedPrimitiveUP(*this, type, minIndex, vertexCount, count, indices,
                                               indexFormat, vertices, stride);
}

namespace {

// One pass over a 32-bit row: each block of pixels is converted to its
// 0xAARRGGBB form (byte 3 set to 255 for X8R8G8B8, alpha) and compared with
// what out holds, and written only where it differs, so a row that changed
// in one place costs two reads and a store of one block. True when any
// pixel differed.
template <std::size_t kBlock>
bool ConvertChangedTail32(const std::uint8_t* src, std::uint32_t alpha, std::uint32_t* out,
                          std::size_t x, std::size_t w) {
    bool changed = false;
    // Source bytes go through memcpy because a row need not be aligned for 32-bit reads. The
    // differences are gathered with OR, so diff is 0 only when the whole block matches. With
    // blocks of 16 and w = 35, two blocks are done here and pixels 32 to 34 singly below.
    for (; x + kBlock <= w; x += kBlock) {
        std::uint32_t v[kBlock];
        std::uint32_t diff = 0;
        std::memcpy(v, src + 4 * x, sizeof v);
        for (std::size_t k = 0; k < kBlock; ++k) {
            v[k] |= alpha;
            diff |= v[k] ^ out[x + k];
        }
        if (diff != 0) {
            std::memcpy(out + x, v, sizeof v);
            changed = true;
        }
    }
    for (; x < w; ++x) {
        std::uint32_t v;
        std::memcpy(&v, src + 4 * x, 4);
        v |= alpha;
        if (v != out[x]) {
            out[x] = v;
            changed = true;
        }
    }
    return changed;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Tells ConvertChanged32 that the wide version exists. The target attribute allows AVX2 in that
// one function, so the rest of the program still runs on processors without it.
#define TALVENIA_AVX2_PRESENT 1
// Thirty-two pixels a step: two lines of memory, one branch.
__attribute__((target("avx2"))) bool ConvertChanged32Wide(const std::uint8_t* src,
                                                          std::uint32_t alpha, std::uint32_t* out,
                                                          std::uint32_t w) {
    const __m256i a = _mm256_set1_epi32(static_cast<int>(alpha));
    bool changed = false;
    std::size_t x = 0;
    for (; x + 32 <= w; x += 32) {
        __m256i v[4];
        __m256i diff = _mm256_setzero_si256();
        for (std::size_t k = 0; k < 4; ++k) {
            v[k] = _mm256_or_si256(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * (x + 8 * k))), a);
            const __m256i held =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x + 8 * k));
            diff = _mm256_or_si256(diff, _mm256_xor_si256(v[k], held));
        }
        // testz answers 1 when all bits are zero, so the four stores happen only if one of the 32
        // pixels differs.
        if (!_mm256_testz_si256(diff, diff)) {
            for (std::size_t k = 0; k < 4; ++k)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8 * k), v[k]);
            changed = true;
        }
    }
    // Clears the upper register halves, which could otherwise slow down SSE code that runs next.
    _mm256_zeroupper();
    // The tail is called before changed is looked at. The other way round, || would skip it after
    // a change and leave the last pixels unconverted. For w = 70 it gets x = 64 and does one block
    // of 4 and two single pixels.
    return ConvertChangedTail32<4>(src, alpha, out, x, w) || changed;
}
#endif

bool ConvertChanged32(const std::uint8_t* src, std::uint32_t alpha, std::uint32_t* out,
                      std::uint32_t w) {
#if defined(TALVENIA_AVX2_PRESENT)
    // The processor is asked once, at the first call.
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        return ConvertChanged32Wide(src, alpha, out, w);
#endif
    return ConvertChangedTail32<16>(src, alpha, out, 0, w);
}

// Converts the rows of src into image where they differ from what it
// holds, noting the first and last such row. Rows of the 32-bit formats are
// compared and converted in the one pass; others are converted into a row
// buffer first.
void ConvertChangedRows(PresentedImage& image, const std::uint8_t* src, std::int32_t pitch,
                        Format format) {
    // Bounds the row buffer on the stack to 16 KB.
    constexpr std::uint32_t kMaxWidth = 4096;
    std::uint32_t row[kMaxWidth];
    const std::uint32_t w = image.width;
    const bool direct = format == fmt::X8R8G8B8 || format == fmt::A8R8G8B8;
    // Starts with top below bottom's reach, so that an image without changes is recognised at the
    // end. Changes in rows 10 and 20 give top 10 and bottom 21: the bottom is one past the last
    // changed row.
    std::uint32_t top = image.height, bottom = 0;
    for (std::uint32_t y = 0; y < image.height; ++y, src += pitch) {
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * w;
        if (direct) {
            if (!ConvertChanged32(src, format == fmt::X8R8G8B8 ? 0xFF000000u : 0, out, w))
                continue;
        } else if (w <= kMaxWidth) {
            ConvertRows(row, static_cast<std::int32_t>(w * 4), fmt::A8R8G8B8, src, pitch, format, w,
                        1);
            if (std::memcmp(row, out, w * 4) == 0)
                continue;
            std::memcpy(out, row, w * 4);
        } else {
            // Rows too wide for the buffer are converted in place without a comparison and count
            // as changed.
            ConvertRows(out, static_cast<std::int32_t>(w * 4), fmt::A8R8G8B8, src, pitch, format, w,
                        1);
        }
        top = std::min(top, y);
        bottom = y + 1;
    }
    // An unchanged image reports the empty range 0 to 0.
    image.changedTop = top < bottom ? top : 0;
    image.changedBottom = top < bottom ? bottom : 0;
}

}  // namespace

// The buffer is given no core, so it is outside the video memory budget and the live count that
// Reset checks.
Result Device::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                  Pool pool, VertexBufferPtr* out) {
    if (out == nullptr || length == 0)
        return kInvalidCall;
    *out = std::make_shared<VertexBuffer>(length, usage, fvf, pool);
    return kOk;
}

Result Device::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Format format,
                                 Pool pool, IndexBufferPtr* out) {
    constexpr Format kIndex16 = 101, kIndex32 = 102;
    if (out == nullptr || length == 0 || (format != kIndex16 && format != kIndex32))
        return kInvalidCall;
    *out = std::make_shared<IndexBuffer>(length, usage, format, pool);
    return kOk;
}

// Stream 0 is the only one. Null unbinds, and the stride is then not checked. The stream is kept
// beside the drawing state, not in it, so state blocks do not record it.
Result Device::SetStreamSource(std::uint32_t stream, const VertexBufferPtr& buffer,
                               std::uint32_t offset, std::uint32_t stride) {
    Guard g(mutex_);
    if (stream != 0 || (buffer != nullptr && (offset > buffer->Length() || stride == 0)))
        return kInvalidCall;
    stream_ = buffer;
    streamOffset_ = offset;
    streamStride_ = stride;
    return kOk;
}

Result Device::SetIndices(const IndexBufferPtr& buffer) {
    Guard g(mutex_);
    indices_ = buffer;
    return kOk;
}

namespace {

// Vertices a list or strip of count triangles reads.
std::uint64_t VerticesOf(Primitive type, std::uint32_t count) {
    // Four triangles read 12 vertices as a list and 6 as a strip. The sum is in 64 bits, so a
    // large count cannot overflow. The callers have ruled out other primitive types.
    return type == Primitive::TriangleList ? std::uint64_t{count} * 3 : std::uint64_t{count} + 2;
}

}  // namespace

Result Device::DrawPrimitive(Primitive type, std::uint32_t startVertex, std::uint32_t count) {
    Guard g(mutex_);
    if (stream_ == nullptr || stream_->IsLocked() || count == 0 ||
        (type != Primitive::TriangleList && type != Primitive::TriangleStrip))
        return kInvalidCall;
    // The byte just past the last vertex read. A strip of 2 triangles from vertex 6 with stride 24
    // and offset 0 ends at (6 + 4) * 24 = 240, and a buffer of exactly 240 bytes will do.
    const std::uint64_t end =
        streamOffset_ + (std::uint64_t{startVertex} + VerticesOf(type, count)) * streamStride_;
    if (end > stream_->Length())
        return kInvalidCall;
    const std::uint8_t* vertices =
        stream_->Data() + streamOffset_ + std::uint64_t{startVertex} * streamStride_;
    // Does the remaining checks, such as the open scene, and takes the recursive mutex once more.
    return DrawPrimitiveUP(type, count, vertices, streamStride_);
}

Result Device::DrawIndexedPrimitive(Primitive type, std::int32_t baseVertex, std::uint32_t minIndex,
                                    std::uint32_t vertexCount, std::uint32_t startIndex,
                                    std::uint32_t count) {
    Guard g(mutex_);
    constexpr Format kIndex16 = 101;
    if (stream_ == nullptr || indices_ == nullptr || stream_->IsLocked() || indices_->IsLocked() ||
        count == 0 || vertexCount == 0 || baseVertex < 0 ||
        (type != Primitive::TriangleList && type != Primitive::TriangleStrip))
        return kInvalidCall;
    const std::uint32_t indexSize = indices_->GetFormat() == kIndex16 ? 2 : 4;
    // Measured in bytes: 2 triangles of a list from index 3 with 16-bit indices need (3 + 6) * 2 =
    // 18.
    if ((std::uint64_t{startIndex} + VerticesOf(type, count)) * indexSize > indices_->Length())
        return kInvalidCall;
    // Every vertex the index range may name lies inside the stream.
    const std::uint64_t first = streamOffset_ + std::uint64_t(baseVertex) * streamStride_;
    if (first + (std::uint64_t{minIndex} + vertexCount) * streamStride_ > stream_->Length())
        return kInvalidCall;
    // The base vertex is already in the vertex pointer, so index 0 means that vertex and the
    // indices are passed on unchanged.
    return DrawIndexedPrimitiveUP(type, minIndex, vertexCount, count,
                                  indices_->Data() + std::uint64_t{startIndex} * indexSize,
                                  indices_->GetFormat(), stream_->Data() + first, streamStride_);
}

// Works in two stages: under the mutex the back buffer is converted into an image, then the sink
// shows it with the mutex released. The second rectangle is ignored.
Result Device::Present(const Rect* sourceRect, const Rect*, WindowId window) {
    std::shared_ptr<PresentSink> sink;
    std::shared_ptr<const PresentedImage> shown;
    WindowId target = window;
    bool vsync = true;
    {
        Guard g(mutex_);
        if (lost_)
            return kDeviceLost;
        if (backBuffer_ == nullptr)
            return kInvalidCall;
        const Surface& bb = *backBuffer_;
        const Rect r = sourceRect != nullptr ? *sourceRect : Whole(bb);
        if (!RectInside(r, bb.Width(), bb.Height()))
            return kInvalidCall;
        // The image a sink may still be showing is not written: the frame
        // goes into one nobody else holds, made when both are taken.
        std::shared_ptr<PresentedImage>* slot = &images_[0];
        // A count above 1 means that someone besides the device still holds the image. The first
        // slot is preferred, as it has the last frame to compare with; the second is taken when
        // only the first is in use.
        if (images_[0].use_count() > 1 && images_[1].use_count() <= 1)
            slot = &images_[1];
        if (slot->use_count() > 1 || *slot == nullptr)
            *slot = std::make_shared<PresentedImage>();
        PresentedImage& image = **slot;
        const auto width = static_cast<std::uint32_t>(r.Width());
        const auto height = static_cast<std::uint32_t>(r.Height());
        // The image still holding the last frame at this size is compared
        // row by row as it is converted: only blocks that differ are
        // written, and the sink is told which rows.
        const bool previous = slot == &images_[0] && image.frame == presents_ &&
                              image.width == width && image.height == height;
        // Set only after the comparison with the old size above, which decides whether the pixels
        // can still serve as the last frame.
        image.width = width;
        image.height = height;
        image.pixels.resize(static_cast<std::size_t>(width) * height);
        if (previous) {
            ConvertChangedRows(image, PixelAt(bb, r.left, r.top), bb.Pitch(), bb.GetFormat());
        } else {
            ConvertRows(image.pixels.data(), static_cast<std::int32_t>(width * 4), fmt::A8R8G8B8,
                        PixelAt(bb, r.left, r.top), bb.Pitch(), bb.GetFormat(), width, height);
            image.changedTop = 0;
            image.changedBottom = height;
        }
        // The stamp equals presents_ until the next frame, which is how the next call knows that
        // the image holds the frame just before it.
        image.frame = ++presents_;
        // The last presented image stays in the first slot.
        if (slot != &images_[0])
            std::swap(images_[0], images_[1]);
        // Copied under the mutex: the sink may be replaced while Show runs, and the shared image
        // is not written by a Present on another thread meanwhile.
        sink = sink_;
        if (sink != nullptr)
            shown = images_[0];
        // Without a window of its own the call shows in the one named when the back buffers were
        // made.
        if (target == nullptr)
            target = params_.deviceWindow;
        vsync = params_.presentationInterval != kPresentIntervalImmediate;
    }
    // The sink may wait for the display: the device stays usable meanwhile,
    // and the image it shows stays as it is until it lets go.
    if (sink == nullptr)
        return kOk;
    return sink->Show(target, *shown, vsync);
}

void Device::SetRasteriser(std::unique_ptr<Rasteriser> rasteriser) {
    Guard g(mutex_);
    rasteriser_ = std::move(rasteriser);
}

void Device::SetPresentSink(std::shared_ptr<PresentSink> sink) {
    Guard g(mutex_);
    sink_ = std::move(sink);
}

// Returns a copy, which later frames do not change; an empty image before the first Present.
PresentedImage Device::LastPresented() const {
    Guard g(mutex_);
    return images_[0] != nullptr ? *images_[0] : PresentedImage{};
}

// The number is how many times TestCooperativeLevel answers kDeviceLost; with 0 the device is
// ready for a Reset at once.
void Device::LoseDevice(std::uint32_t lostAnswers) {
    Guard g(mutex_);
    lost_ = true;
    lostAnswers_ = lostAnswers;
}

// Replaces what was still queued. After {kDeviceLost, kOk} the first Reset fails as told and the
// second does the real work.
void Device::QueueResetResults(std::vector<Result> results) {
    Guard g(mutex_);
    resetScript_.assign(results.begin(), results.end());
}

// Takes the core's mutex, as the budget lives there. Lowering it removes nothing that already
// exists.
void Device::SetVideoMemory(std::uint64_t bytes) {
    std::lock_guard<std::mutex> c(core_->mutex);
    core_->videoMemoryBudget = bytes;
}

std::uint32_t Device::ResetAttempts() const {
    Guard g(mutex_);
    return resetAttempts_;
}

}  // namespace talvenia::gpu
