/*
 * Fills textures, copies rectangles between surfaces and copies memory while skipping zero blocks.
 * Pixels of different formats meet in 0xAARRGGBB: float colours are turned into it, then packed
 * for the format of the level being written. Code that writes through Bits() must report the
 * change itself, so the fills mark the whole texture dirty and the load marks its target
 * rectangle. The functions keep no state between calls.
 */
#include "platform/gpu/Helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gpu/PixelFormat.h"

namespace talvenia::gpu {
namespace {

// Clamping comes before the cast, so that an out-of-range colour cannot spill into the
// neighbouring channel when shifted. Halves round up: 0.5 gives 127.5, stored as 128.
std::uint32_t Channel(float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::uint32_t ColorToArgb(const ColorValue& c) {
    return Channel(c.a) << 24 | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

Result FillTexture(Texture* texture, const TexelFunction& fn) {
    if (texture == nullptr || !fn)
        return kInvalidCall;
    if (texture->IsLocked())
        return kInvalidCall;
    // Each level is computed from fn at its own size, not scaled down from level 0.
    for (std::uint32_t level = 0; level < texture->StoredLevels(); ++level) {
        Surface& s = texture->LevelSurface(level);
        const float du = 1.0f / static_cast<float>(s.Width());
        const float dv = 1.0f / static_cast<float>(s.Height());
        for (std::uint32_t y = 0; y < s.Height(); ++y) {
            std::uint8_t* row = s.Bits() + static_cast<std::ptrdiff_t>(y) * s.Pitch();
            for (std::uint32_t x = 0; x < s.Width(); ++x) {
                // The half texel moves the sample to the centre: a level 4 wide has du 0.25 and
                // samples u at 0.125, 0.375, 0.625 and 0.875.
                const ColorValue c = fn((static_cast<float>(x) + 0.5f) * du,
                                        (static_cast<float>(y) + 0.5f) * dv, du, dv);
                StorePixel(row + x * s.BytesPerPixel(), s.BytesPerPixel(),
                           PackArgb(s.GetFormat(), ColorToArgb(c)));
            }
        }
    }
    (void)texture->AddDirtyRect(nullptr);  // the whole texture: cannot fail
    return kOk;
}

Result FillTextureColor(Texture* texture, const ColorValue& color) {
    if (texture == nullptr)
        return kInvalidCall;
    // Checked before the first write, so a refused call leaves every level as it was.
    if (texture->IsLocked())
        return kInvalidCall;
    const std::uint32_t argb = ColorToArgb(color);
    for (std::uint32_t level = 0; level < texture->StoredLevels(); ++level) {
        Surface& s = texture->LevelSurface(level);
        FillRows(s.Bits(), s.Pitch(), s.BytesPerPixel(), PackArgb(s.GetFormat(), argb), s.Width(),
                 s.Height());
    }
    (void)texture->AddDirtyRect(nullptr);  // the whole texture: cannot fail
    return kOk;
}

Result LoadSurfaceFromSurface(Surface* dst, const Rect* dstRect, const Surface* src,
                              const Rect* srcRect, std::uint32_t filterMode,
                              std::uint32_t colorKey) {
    if (dst == nullptr || src == nullptr || !IsColorFormat(dst->GetFormat()) ||
        !IsColorFormat(src->GetFormat()) || filterMode < loadfilter::None ||
        filterMode > loadfilter::Linear)
        return kInvalidCall;
    // A null rectangle stands for the whole surface.
    const Rect sr = srcRect != nullptr ? *srcRect
                                       : Rect{0, 0, static_cast<std::int32_t>(src->Width()),
                                              static_cast<std::int32_t>(src->Height())};
    const Rect dr = dstRect != nullptr ? *dstRect
                                       : Rect{0, 0, static_cast<std::int32_t>(dst->Width()),
                                              static_cast<std::int32_t>(dst->Height())};
    if (!RectInside(sr, src->Width(), src->Height()) ||
        !RectInside(dr, dst->Width(), dst->Height()))
        return kInvalidCall;
    const bool sameSize = sr.Width() == dr.Width() && sr.Height() == dr.Height();
    if (filterMode == loadfilter::None && !sameSize)
        return kInvalidCall;
    const std::uint32_t sb = src->BytesPerPixel(), db = dst->BytesPerPixel();
    auto at = [](const Surface& s, std::int32_t x, std::int32_t y) {
        return s.Bits() + static_cast<std::ptrdiff_t>(y) * s.Pitch() + x * s.BytesPerPixel();
    };
    // Without scaling or a key, whole rows are converted at once. Key 0 can mean "no key" because
    // replacing transparent black by itself would change nothing.
    if (sameSize && colorKey == 0) {
        ConvertRows(dst->Bits() + static_cast<std::ptrdiff_t>(dr.top) * dst->Pitch() + dr.left * db,
                    dst->Pitch(), dst->GetFormat(), at(*src, sr.left, sr.top), src->Pitch(),
                    src->GetFormat(), static_cast<std::uint32_t>(sr.Width()),
                    static_cast<std::uint32_t>(sr.Height()));
        // The dirty rectangle is in level 0 coordinates, so only a write to that level is
        // reported; a surface outside a texture has nothing to mark.
        if (Texture* t = dst->Container(); t != nullptr && dst->Level() == 0)
            (void)t->AddDirtyRect(&dr);  // inside level 0, checked above
        return kOk;
    }
    for (std::int32_t y = 0; y < dr.Height(); ++y) {
        for (std::int32_t x = 0; x < dr.Width(); ++x) {
            // Maps the centre of the target pixel back into the source. Two pixels enlarged to
            // four read columns 0, 0, 1, 1; four shrunk to two read 1 and 3. The minimum keeps
            // rounding from stepping past the last column.
            const auto sx = std::min<std::int32_t>(
                static_cast<std::int32_t>((x + 0.5) * sr.Width() / dr.Width()), sr.Width() - 1);
            const auto sy = std::min<std::int32_t>(
                static_cast<std::int32_t>((y + 0.5) * sr.Height() / dr.Height()), sr.Height() - 1);
            std::uint32_t argb =
                UnpackArgb(src->GetFormat(), LoadPixel(at(*src, sr.left + sx, sr.top + sy), sb));
            // The key is compared with the full unpacked value, alpha included, before packing for
            // the target can lose bits.
            if (colorKey != 0 && argb == colorKey)
                argb = 0;
            StorePixel(dst->Bits() + static_cast<std::ptrdiff_t>(dr.top + y) * dst->Pitch() +
                           (dr.left + x) * db,
                       db, PackArgb(dst->GetFormat(), argb));
        }
    }
    if (Texture* t = dst->Container(); t != nullptr && dst->Level() == 0)
        (void)t->AddDirtyRect(&dr);  // inside level 0, checked above
    return kOk;
}

// Ors eight words together so that 64 bytes cost one branch; memcpy lets p have any alignment. The
// bytes left over are tested singly: for n = 130, two steps and then 2 bytes. An empty range
// counts as zero.
bool IsAllZero(const std::uint8_t* p, std::size_t n) {
    constexpr std::size_t kStep = 64;
    std::size_t i = 0;
    for (; i + kStep <= n; i += kStep) {
        std::uint64_t w[kStep / 8];
        std::memcpy(w, p + i, kStep);
        std::uint64_t any = 0;
        for (const std::uint64_t v : w)
            any |= v;
        if (any != 0)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

void CopyNonEmptyBlocks(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    // Blocks are counted from the start of the buffers, and the last may be short: 10000 bytes
    // make 4096, 4096 and 1808. A skipped block keeps whatever dst held, hence the need for clear
    // memory.
    for (std::size_t at = 0; at < n; at += kEmptyBlockBytes) {
        const std::size_t len = std::min(kEmptyBlockBytes, n - at);
        if (!IsAllZero(src + at, len))
            std::memcpy(dst + at, src + at, len);
    }
}

}  // namespace talvenia::gpu
