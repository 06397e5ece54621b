#pragma once
// Surfaces and textures of the software device. Every resource keeps its
// pixels in memory; the pool decides who may use it and whether it has to be
// released before the device is reset, as on a real driver:
// - Default: what the device draws from and into; counted as video memory
//   and refused by Reset while alive.
// - SystemMem, Scratch: processor-side images; the source of UpdateTexture.
// - Managed: a texture the device keeps across resets by itself.
//
// Locking follows the driver rules the engine relies on: one lock at a time
// per surface, a rectangle must lie inside the surface, a render target
// locks only when it was made lockable, and a depth surface only in its
// lockable format. Level 0 of a system-memory texture records every
// rectangle locked for writing as dirty for the next UpdateTexture.
//
// Thread safety: lock state is guarded per surface, so a worker may lock a
// system-memory resource while the device thread draws.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gpu/Types.h"

namespace talvenia::gpu {

class Texture;

// What resources share with their device: the video-memory budget and the
// count of live default-pool resources that blocks a reset.
struct DeviceCore {
    std::mutex mutex;
    std::uint64_t videoMemoryBudget = 0;
    std::uint64_t videoMemoryUsed = 0;
    std::uint32_t liveDefaultResources = 0;

    // Takes bytes of video memory; false when the budget is exhausted.
    bool Reserve(std::uint64_t bytes);
    void Give(std::uint64_t bytes);
};

class Surface {
public:
    struct Params {
        std::uint32_t width = 0, height = 0;
        Format format = fmt::Unknown;
        Pool pool = Pool::Default;
        std::uint32_t usage = 0;
        ResourceType type = ResourceType::Surface;
        bool lockable = true;
    };
    // Use Device or Texture to create one; the constructor is public for
    // make_shared. core is null for resources no device accounts for.
    Surface(const Params& p, std::shared_ptr<DeviceCore> core, Texture* container,
            std::uint32_t level, bool countsAsResource);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Result GetDesc(SurfaceDesc* out) const;
    Result LockRect(LockedRect* out, const Rect* rect, std::uint32_t flags);
    Result UnlockRect();

    std::uint32_t Width() const { return p_.width; }
    std::uint32_t Height() const { return p_.height; }
    Format GetFormat() const { return p_.format; }
    Pool GetPool() const { return p_.pool; }
    std::uint32_t Usage() const { return p_.usage; }
    bool IsLockable() const { return p_.lockable; }
    bool IsLocked() const;
    // The texture this surface is a level of; null for a plain surface.
    Texture* Container() const { return container_; }
    std::uint32_t Level() const { return level_; }

    // Direct pixel access for the device and its rasteriser (no lock rules).
    std::uint8_t* Bits() { return bits_.get(); }
    const std::uint8_t* Bits() const { return bits_.get(); }
    std::int32_t Pitch() const { return pitch_; }
    std::uint32_t BytesPerPixel() const { return bytes_; }
    std::uint64_t SizeInBytes() const { return size_; }
    // False when a default-pool surface did not fit the video-memory budget.
    bool InBudget() const { return !counted_ || reserved_; }

private:
    Params p_;
    std::shared_ptr<DeviceCore> core_;
    Texture* container_;
    std::uint32_t level_;
    bool counted_;
    bool reserved_ = false;
    std::uint32_t bytes_ = 0;
    std::int32_t pitch_ = 0;
    // Zeroed by the allocator: a large surface is fresh pages the system
    // zeroes when first touched, so one that is never drawn into (a
    // transition's, the screen copy before a copy) costs no resident memory
    // and no time to clear.
    struct FreeBytes {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t[], FreeBytes> bits_;
    std::size_t size_ = 0;
    mutable std::mutex lock_;
    bool locked_ = false;
    Rect lockRect_;
    std::uint32_t lockFlags_ = 0;
};

using SurfacePtr = std::shared_ptr<Surface>;

class Texture : public std::enable_shared_from_this<Texture> {
public:
    struct Params {
        std::uint32_t width = 0, height = 0, levels = 1;
        std::uint32_t usage = 0;
        Format format = fmt::Unknown;
        Pool pool = Pool::Default;
    };
    Texture(const Params& p, std::shared_ptr<DeviceCore> core);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Levels the caller sees (1 for an automatically mip-mapped texture).
    std::uint32_t GetLevelCount() const;
    Result GetLevelDesc(std::uint32_t level, SurfaceDesc* out) const;
    // The level keeps its texture alive while the caller holds it.
    Result GetSurfaceLevel(std::uint32_t level, SurfacePtr* out);
    Result LockRect(std::uint32_t level, LockedRect* out, const Rect* rect, std::uint32_t flags);
    Result UnlockRect(std::uint32_t level);
    // Marks a rectangle of level 0 (null: all of it) for the next upload.
    Result AddDirtyRect(const Rect* rect);
    // Rebuilds levels 1.. from level 0 by 2x2 box filtering.
    void GenerateMipSubLevels();

    Pool GetPool() const { return p_.pool; }
    Format GetFormat() const { return p_.format; }
    std::uint32_t Usage() const { return p_.usage; }
    std::uint32_t Width() const { return p_.width; }
    bool IsLocked() const;
    // False when a default-pool texture did not fit the video-memory budget.
    bool InBudget() const;

    // All stored levels, the hidden ones of a mip-mapped texture included.
    std::uint32_t StoredLevels() const { return static_cast<std::uint32_t>(levels_.size()); }
    Surface& LevelSurface(std::uint32_t level) { return *levels_[level]; }
    // Dirty rectangles of level 0 taken by an upload (cleared).
    std::vector<Rect> TakeDirty();
    // Called by level 0 when a lock for writing ends.
    void NoteWrite(const Rect& rect);

    static constexpr std::size_t kMaxDirtyRects = 16;

private:
    Params p_;
    std::shared_ptr<DeviceCore> core_;
    bool counted_;
    std::uint64_t reserved_ = 0;
    std::vector<std::unique_ptr<Surface>> levels_;
    mutable std::mutex dirtyLock_;
    std::vector<Rect> dirty_;
};

using TexturePtr = std::shared_ptr<Texture>;

// A vertex or index buffer: bytes in system memory, whatever the pool, so
// they survive a device reset. A lock takes a range (size 0: to the end);
// Discard and NoOverwrite keep the bytes, which is what either promises.
class Buffer {
public:
    Buffer(std::uint32_t length, std::uint32_t usage, std::uint32_t format, Pool pool)
        : bytes_(length), usage_(usage), format_(format), pool_(pool) {}
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    Result Lock(std::uint32_t offset, std::uint32_t size, void** out, std::uint32_t flags);
    Result Unlock();
    bool IsLocked() const { return locked_; }
    std::uint32_t Length() const { return static_cast<std::uint32_t>(bytes_.size()); }
    // The vertex format of a vertex buffer, the index format of an index buffer.
    std::uint32_t GetFormat() const { return format_; }
    std::uint32_t Usage() const { return usage_; }
    Pool GetPool() const { return pool_; }
    const std::uint8_t* Data() const { return bytes_.data(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t usage_;
    std::uint32_t format_;
    Pool pool_;
    bool locked_ = false;
};
class VertexBuffer : public Buffer {
    using Buffer::Buffer;
};
class IndexBuffer : public Buffer {
    using Buffer::Buffer;
};
using VertexBufferPtr = std::shared_ptr<VertexBuffer>;
using IndexBufferPtr = std::shared_ptr<IndexBuffer>;

// Levels a full chain down to 1x1 has.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height);

}  // namespace talvenia::gpu
