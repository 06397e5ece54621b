#pragma once
// Mouse cursors: the system arrow and wait shapes and colour cursors made
// from pictures. Backends: SDL (CreateSdlCursorSystem) and the headless one,
// which only remembers what was asked of it.
#include <cstdint>
#include <memory>
#include <vector>

namespace talvenia::input {

using CursorId = std::uint32_t;  // 0 means none
enum class SystemCursor : std::uint8_t { Arrow, Wait };

struct CursorImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t hotX = 0;
    std::uint32_t hotY = 0;
    std::vector<std::uint32_t> argb;  // width * height pixels, 0xAARRGGBB, top row first
};

class ICursorSystem {
public:
    virtual ~ICursorSystem() = default;
    // 0 when the shape cannot be made.
    virtual CursorId Create(const CursorImage& image) = 0;
    virtual CursorId System(SystemCursor shape) = 0;
    virtual void Destroy(CursorId cursor) = 0;
    // Shows cursor (0 hides the pointer).
    virtual void Set(CursorId cursor) = 0;
};

class CNullCursorSystem : public ICursorSystem {
public:
    CursorId Create(const CursorImage& image) override;
    CursorId System(SystemCursor shape) override;
    void Destroy(CursorId cursor) override;
    void Set(CursorId cursor) override { current_ = cursor; }

    CursorId current() const { return current_; }
    std::size_t live() const { return live_; }
    // The picture a created cursor was made from; null for others.
    const CursorImage* Image(CursorId cursor) const;

private:
    std::vector<CursorImage> images_;  // id = index + 3
    CursorId current_ = 0;
    std::size_t live_ = 0;
};

// SDL cursors; needs SDL's video subsystem started by the window layer.
std::unique_ptr<ICursorSystem> CreateSdlCursorSystem();

}  // namespace talvenia::input
