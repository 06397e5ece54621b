/*
 * Keeps pixels and buffer bytes in ordinary memory and enforces the lock, dirty-rectangle and
 * video-memory rules around them. A texture owns one surface per mip level and forwards locks to
 * it; when a writing lock on level 0 ends, the surface reports the rectangle back to its texture,
 * where it waits for TakeDirty. Default-pool textures and surfaces built with a DeviceCore charge
 * their bytes to it on construction and return them on destruction. Surface lock state, the dirty
 * list and the DeviceCore counters have separate mutexes, and no code here holds one while taking
 * another.
 */
#include "platform/gpu/Resource.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/gpu/PixelFormat.h"

namespace talvenia::gpu {
namespace {

// Rows start on 16-byte boundaries, as a driver's would; callers must use
// the pitch, never width x bytes.
constexpr std::int32_t kRowAlign = 16;

// The product is taken in 64 bits so that a wide row cannot wrap before it is rounded. Five 4-byte
// pixels make 20 bytes and a pitch of 32; 0 bytes per pixel gives pitch 0.
std::int32_t PitchFor(std::uint32_t width, std::uint32_t bytes) {
    const std::uint64_t row = static_cast<std::uint64_t>(width) * bytes;
    return static_cast<std::int32_t>((row + kRowAlign - 1) / kRowAlign * kRowAlign);
}

// Depth formats ignore the surface's lockable flag and pass only as D16Lockable; other formats go
// by the flag.
bool Lockable(const Surface& s) {
    const FormatInfo* info = FindFormat(s.GetFormat());
    if (info != nullptr && info->depth)
        return s.GetFormat() == fmt::D16Lockable;
    return s.IsLockable();
}

// The result can cover pixels that neither input touched: {0,0,4,4} and {8,2,10,6} give
// {0,0,10,6}.
Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

// A refused request changes nothing. The mutex is taken here and is not recursive, so a caller
// must not already hold it; the same goes for Give.
bool DeviceCore::Reserve(std::uint64_t bytes) {
    std::lock_guard<std::mutex> g(mutex);
    if (videoMemoryUsed + bytes > videoMemoryBudget)
        return false;
    videoMemoryUsed += bytes;
    return true;
}

void DeviceCore::Give(std::uint64_t bytes) {
    std::lock_guard<std::mutex> g(mutex);
    // Clamped so that the unsigned total stops at 0 instead of wrapping.
    videoMemoryUsed -= std::min(videoMemoryUsed, bytes);
}

// A side that reaches 1 stays there while the other keeps halving: 8x2 goes to 4x1, 2x1 and 1x1,
// which makes 4 levels.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height) {
    std::uint32_t n = 1;
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++n;
    }
    return n;
}

Surface::Surface(const Params& p, std::shared_ptr<DeviceCore> core, Texture* container,
                 std::uint32_t level, bool countsAsResource)
    : p_(p),
      core_(std::move(core)),
      container_(container),
      level_(level),
      counted_(countsAsResource && core_ != nullptr && p.pool == Pool::Default) {
    const FormatInfo* info = FindFormat(p.format);
    bytes_ = info != nullptr ? info->bytes : 0;
    pitch_ = PitchFor(p.width, bytes_);
    size_ = static_cast<std::size_t>(pitch_) * p.height;
    if (size_ != 0) {
        // Allocation precedes the accounting: if it throws, the destructor does not run, and
        // nothing has been reserved or counted that would need undoing.
        bits_.reset(static_cast<std::uint8_t*>(std::calloc(size_, 1)));
        if (bits_ == nullptr)
            throw std::bad_alloc();
    }
    if (counted_) {
        // Reserve locks the core's mutex itself, so it has to return before the guard below is
        // made. A surface that does not fit is still counted as live; InBudget tells the creator
        // about it.
        reserved_ = core_->Reserve(size_);
        std::lock_guard<std::mutex> g(core_->mutex);
        ++core_->liveDefaultResources;
    }
}

void Surface::FreeBytes::operator()(std::uint8_t* p) const {
    std::free(p);
}

Surface::~Surface() {
    if (counted_) {
        if (reserved_)
            core_->Give(size_);
        std::lock_guard<std::mutex> g(core_->mutex);
        --core_->liveDefaultResources;
    }
}

Result Surface::GetDesc(SurfaceDesc* out) const {
    if (out == nullptr)
        return kInvalidCall;
    out->format = p_.format;
    out->type = ResourceType::Surface;
    out->usage = p_.usage;
    out->pool = p_.pool;
    out->multiSampleType = 0;
    out->multiSampleQuality = 0;
    out->width = p_.width;
    out->height = p_.height;
    return kOk;
}

bool Surface::IsLocked() const {
    std::lock_guard<std::mutex> g(lock_);
    return locked_;
}

Result Surface::LockRect(LockedRect* out, const Rect* rect, std::uint32_t flags) {
    if (out == nullptr || bytes_ == 0)
        return kInvalidCall;
    const Rect whole{0, 0, static_cast<std::int32_t>(p_.width),
                     static_cast<std::int32_t>(p_.height)};
    // A null rectangle means the whole surface. The checks up to here read only values fixed at
    // construction, so they need no lock.
    const Rect r = rect != nullptr ? *rect : whole;
    if (!RectInside(r, p_.width, p_.height) || !Lockable(*this))
        return kInvalidCall;
    std::lock_guard<std::mutex> g(lock_);
    if (locked_)
        return kInvalidCall;
    locked_ = true;
    // UnlockRect receives no arguments, so the rectangle and flags are kept for its decision on
    // what to mark dirty.
    lockRect_ = r;
    lockFlags_ = flags;
    out->pitch = pitch_;
    // The pointer addresses the rectangle's first pixel, not the surface's. With pitch 32 and
    // 4-byte pixels, left 2 and top 3 give offset 3 * 32 + 2 * 4 = 104.
    out->bits = bits_.get() + static_cast<std::ptrdiff_t>(r.top) * pitch_ +
                static_cast<std::ptrdiff_t>(r.left) * bytes_;
    return kOk;
}

Result Surface::UnlockRect() {
    Rect written;
    {
        // The inner block releases the surface's lock before NoteWrite takes the texture's dirty
        // lock, so the two are never nested.
        std::lock_guard<std::mutex> g(lock_);
        if (!locked_)
            return kInvalidCall;
        locked_ = false;
        if ((lockFlags_ & (lockflag::ReadOnly | lockflag::NoDirtyUpdate)) != 0 ||
            container_ == nullptr || level_ != 0)
            return kOk;
        written = lockRect_;
    }
    container_->NoteWrite(written);
    return kOk;
}

Texture::Texture(const Params& p, std::shared_ptr<DeviceCore> core)
    : p_(p), core_(std::move(core)), counted_(core_ != nullptr && p.pool == Pool::Default) {
    const std::uint32_t full = FullMipCount(p.width, p.height);
    const bool chain = p.levels == 0 || (p.usage & usage::AutoGenMipmap) != 0;
    // A request for more levels than the chain has is cut down: 8x8 with levels 10 stores 4.
    const std::uint32_t levels = chain ? full : std::min(p.levels, full);
    std::uint32_t w = p.width, h = p.height;
    for (std::uint32_t i = 0; i < levels; ++i) {
        Surface::Params sp;
        sp.width = w;
        sp.height = h;
        sp.format = p.format;
        sp.pool = p.pool;
        sp.usage = p.usage;
        sp.type = ResourceType::Texture;
        sp.lockable = true;
        // Levels get no core and are not counted, because the texture charges the sum of their
        // sizes once, below. The raw pointer to this is valid as the texture owns its levels.
        levels_.push_back(std::make_unique<Surface>(sp, nullptr, this, i, false));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    if (counted_) {
        std::uint64_t bytes = 0;
        for (const auto& l : levels_)
            bytes += l->SizeInBytes();
        // On refusal reserved_ stays 0, which InBudget reads as failure and which makes the
        // destructor's Give a no-op.
        if (core_->Reserve(bytes))
            reserved_ = bytes;
        std::lock_guard<std::mutex> g(core_->mutex);
        ++core_->liveDefaultResources;
    }
}

bool Texture::InBudget() const {
    return !counted_ || reserved_ != 0;
}

Texture::~Texture() {
    if (counted_) {
        core_->Give(reserved_);
        std::lock_guard<std::mutex> g(core_->mutex);
        --core_->liveDefaultResources;
    }
}

std::uint32_t Texture::GetLevelCount() const {
    return (p_.usage & usage::AutoGenMipmap) != 0 ? 1u : StoredLevels();
}

Result Texture::GetLevelDesc(std::uint32_t level, SurfaceDesc* out) const {
    if (out == nullptr || level >= GetLevelCount())
        return kInvalidCall;
    const Result r = levels_[level]->GetDesc(out);
    out->type = ResourceType::Surface;
    return r;
}

// The returned pointer shares ownership of the texture but points at the level, so the level is
// never deleted on its own. The texture itself must be owned by a shared_ptr for shared_from_this
// to work.
Result Texture::GetSurfaceLevel(std::uint32_t level, SurfacePtr* out) {
    if (out == nullptr || level >= GetLevelCount())
        return kInvalidCall;
    *out = SurfacePtr(shared_from_this(), levels_[level].get());
    return kOk;
}

Result Texture::LockRect(std::uint32_t level, LockedRect* out, const Rect* rect,
                         std::uint32_t flags) {
    if (level >= GetLevelCount())
        return kInvalidCall;
    return levels_[level]->LockRect(out, rect, flags);
}

Result Texture::UnlockRect(std::uint32_t level) {
    if (level >= GetLevelCount())
        return kInvalidCall;
    return levels_[level]->UnlockRect();
}

// Asks each level in turn under that level's own lock, so the answer can be outdated once another
// thread locks or unlocks.
bool Texture::IsLocked() const {
    for (const auto& l : levels_)
        if (l->IsLocked())
            return true;
    return false;
}

Result Texture::AddDirtyRect(const Rect* rect) {
    const Rect whole{0, 0, static_cast<std::int32_t>(p_.width),
                     static_cast<std::int32_t>(p_.height)};
    if (rect != nullptr && !RectInside(*rect, p_.width, p_.height))
        return kInvalidCall;
    NoteWrite(rect != nullptr ? *rect : whole);
    return kOk;
}

void Texture::NoteWrite(const Rect& rect) {
    if (p_.pool == Pool::Default)
        return;
    std::lock_guard<std::mutex> g(dirtyLock_);
    if (dirty_.size() < kMaxDirtyRects) {
        dirty_.push_back(rect);
        return;
    }
    // Past the limit the set collapses into its bounding rectangle.
    Rect all = rect;
    // With 16 rectangles stored, the 17th merges them all into one and the list grows again from
    // there. Nothing marked is lost, though a later upload may cover more than was written.
    for (const Rect& r : dirty_)
        all = Union(all, r);
    dirty_.assign(1, all);
}

std::vector<Rect> Texture::TakeDirty() {
    // Swapping under the lock puts a rectangle noted by another thread either in this batch or in
    // the next, never in both.
    std::lock_guard<std::mutex> g(dirtyLock_);
    std::vector<Rect> out;
    out.swap(dirty_);
    return out;
}

// Each level is built from the one before it, so the order must be ascending. Pixels are accessed
// directly, without locks or dirty marks.
void Texture::GenerateMipSubLevels() {
    for (std::size_t i = 1; i < levels_.size(); ++i) {
        const Surface& src = *levels_[i - 1];
        Surface& dst = *levels_[i];
        const std::uint32_t bytes = dst.BytesPerPixel();
        for (std::uint32_t y = 0; y < dst.Height(); ++y) {
            for (std::uint32_t x = 0; x < dst.Width(); ++x) {
                std::uint32_t sum[4] = {0, 0, 0, 0};
                for (std::uint32_t k = 0; k < 4; ++k) {
                    // The low bit of k picks the column and the high bit the row of a 2x2 block.
                    // Clamping repeats the edge once a side is 1 pixel; of a 5-pixel row, 2
                    // destination pixels read columns 0 to 3.
                    const std::uint32_t sx = std::min(src.Width() - 1, 2 * x + (k & 1));
                    const std::uint32_t sy = std::min(src.Height() - 1, 2 * y + (k >> 1));
                    const std::uint32_t argb = UnpackArgb(
                        p_.format, LoadPixel(src.Bits() + sy * src.Pitch() + sx * bytes, bytes));
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (argb >> (8 * c)) & 0xFF;
                }
                std::uint32_t argb = 0;
                // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, not 1. The largest
                // sum, 1020, gives 255, so no channel spills into the next.
                for (int c = 0; c < 4; ++c)
                    argb |= ((sum[c] + 2) / 4) << (8 * c);
                StorePixel(dst.Bits() + y * dst.Pitch() + x * bytes, bytes,
                           PackArgb(p_.format, argb));
            }
        }
    }
}

Result Buffer::Lock(std::uint32_t offset, std::uint32_t size, void** out, std::uint32_t) {
    // Subtracting after the offset check avoids a 32-bit sum that could wrap: in 100 bytes, offset
    // 90 with size 0xFFFFFFF0 would add up to 74 and seem to fit. The flags are ignored.
    if (out == nullptr || locked_ || offset > bytes_.size() || size > bytes_.size() - offset)
        return kInvalidCall;
    locked_ = true;
    *out = bytes_.data() + offset;
    return kOk;
}

Result Buffer::Unlock() {
    if (!locked_)
        return kInvalidCall;
    locked_ = false;
    return kOk;
}

}  // namespace talvenia::gpu
