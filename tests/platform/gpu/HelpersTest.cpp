/*
 * Checks surface copies and texture fills against system-memory pixels that can be read back
 * directly. The small helpers build a bare surface and peek or poke raw texels, so expected values
 * are written in the surface's own format. One test copies a 2x2 source into other formats and
 * sizes; the others fill whole mip chains from a callback or a single colour, then inspect the
 * bits and the dirty rectangles. Every run builds its own surfaces or textures, so the tests share
 * no state.
 */
#include "platform/gpu/Helpers.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/gpu/PixelFormat.h"

namespace talvenia::gpu {
namespace {

// Uses system memory so that the tests can reach the bits without taking a lock first.
SurfacePtr Plain(std::uint32_t w, std::uint32_t h, Format f) {
    Surface::Params p;
    p.width = w;
    p.height = h;
    p.format = f;
    p.pool = Pool::SystemMem;
    return std::make_shared<Surface>(p, nullptr, nullptr, 0, false);
}

// Returns the stored bits without converting them, so the same green reads 0xFF00FF00 in A8R8G8B8
// and 0x07E0 in R5G6B5. Rows are stepped by pitch, which may exceed width times texel size.
// Coordinates are not range checked.
std::uint32_t At(const Surface& s, std::uint32_t x, std::uint32_t y) {
    return LoadPixel(s.Bits() + y * s.Pitch() + x * s.BytesPerPixel(), s.BytesPerPixel());
}

void Put(Surface& s, std::uint32_t x, std::uint32_t y, std::uint32_t v) {
    StorePixel(s.Bits() + y * s.Pitch() + x * s.BytesPerPixel(), s.BytesPerPixel(), v);
}

TEST(Helpers, LoadSurfaceConvertsStretchesAndKeys) {
    auto src = Plain(2, 2, fmt::A8R8G8B8);
    Put(*src, 0, 0, 0xFFFF0000);
    Put(*src, 1, 0, 0xFF00FF00);
    Put(*src, 0, 1, 0xFF0000FF);
    Put(*src, 1, 1, 0xFFFFFFFF);
    auto same = Plain(2, 2, fmt::R5G6B5);
    // With no filter, equal sizes still allow a format change: full green becomes 63 in the
    // six-bit field, and 63 << 5 is 0x07E0.
    ASSERT_EQ(LoadSurfaceFromSurface(same.get(), nullptr, src.get(), nullptr, loadfilter::None, 0),
              kOk);
    EXPECT_EQ(At(*same, 1, 0), 0x07E0u);
    auto big = Plain(4, 4, fmt::A8R8G8B8);
    EXPECT_EQ(LoadSurfaceFromSurface(big.get(), nullptr, src.get(), nullptr, loadfilter::None, 0),
              kInvalidCall)
        << "no filter needs equal sizes";
    // Doubling the size with point sampling turns each source texel into a 2x2 block, so (1, 3)
    // reads source (0, 1), the blue one. The key equals only the white texel, which covers the
    // block ending at (3, 3).
    ASSERT_EQ(LoadSurfaceFromSurface(big.get(), nullptr, src.get(), nullptr, loadfilter::Point,
                                     0xFFFFFFFF),
              kOk);
    EXPECT_EQ(At(*big, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(*big, 3, 0), 0xFF00FF00u);
    EXPECT_EQ(At(*big, 1, 3), 0xFF0000FFu);
    EXPECT_EQ(At(*big, 3, 3), 0u) << "the colour key becomes transparent black";
    // Three texels wide against a source width of 2, so the rectangle must be refused rather than
    // clipped.
    const Rect outside{0, 0, 3, 1};
    EXPECT_EQ(LoadSurfaceFromSurface(big.get(), nullptr, src.get(), &outside, loadfilter::Point, 0),
              kInvalidCall);
}

TEST(Helpers, FillTextureWritesEveryLevelAndMarksItDirty) {
    // A level count of 0 asks for the full chain: 4x4, 2x2 and 1x1.
    Texture t({4, 4, 0, 0, fmt::X8R8G8B8, Pool::SystemMem}, nullptr);
    ASSERT_EQ(t.StoredLevels(), 3u);
    // The callback gets texel centres: on level 0, column 0 has u = 0.125 and gets red, column 3
    // has u = 0.875 and does not. The unused X byte is expected to be zero.
    ASSERT_EQ(FillTexture(&t,
                          [](float u, float, float, float) {
                              return ColorValue{u < 0.5f ? 1.0f : 0.0f, 0, 1, 1};
                          }),
              kOk);
    EXPECT_EQ(At(t.LevelSurface(0), 0, 0), 0xFF00FFu);
    EXPECT_EQ(At(t.LevelSurface(0), 3, 0), 0x0000FFu);
    EXPECT_EQ(At(t.LevelSurface(2), 0, 0), 0x0000FFu) << "the 1x1 level's centre is u = 0.5";
    const auto dirty = t.TakeDirty();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].right, 4);
}

// The one-colour fill against the per-texel fill of the same colour: every
// byte of every level, in each colour format, at sizes whose rows are padded
// or a few pixels wide, with colours that round and clamp.
TEST(Helpers, FillTextureColorMatchesThePerTexelFill) {
    const Format formats[] = {fmt::A8R8G8B8, fmt::X8R8G8B8, fmt::R5G6B5, fmt::X1R5G5B5,
                              fmt::A1R5G5B5, fmt::A4R4G4B4, fmt::A8,     fmt::X4R4G4B4};
    // 1.5, -0.5 and the alpha of 2 lie outside 0..1 and exercise clamping. 0.2 in a five-bit
    // channel is 6.2 of 31, which exercises rounding.
    const ColorValue colors[] = {{0, 0, 0, 1}, {0.2f, 0.6f, 0.9f, 0.5f}, {1.5f, -0.5f, 0.501f, 2}};
    for (const Format f : formats) {
        for (const std::uint32_t size : {1u, 3u, 256u}) {
            for (const ColorValue& c : colors) {
                Texture general({size, size, 0, 0, f, Pool::SystemMem}, nullptr);
                Texture fast({size, size, 0, 0, f, Pool::SystemMem}, nullptr);
                // Different garbage under each, so nothing left unwritten can agree.
                for (std::uint32_t level = 0; level < general.StoredLevels(); ++level) {
                    Surface& g = general.LevelSurface(level);
                    Surface& q = fast.LevelSurface(level);
                    std::memset(g.Bits(), 0x5A, static_cast<std::size_t>(g.Pitch()) * g.Height());
                    std::memset(q.Bits(), 0xA5, static_cast<std::size_t>(q.Pitch()) * q.Height());
                }
                ASSERT_EQ(FillTexture(&general, [&](float, float, float, float) { return c; }),
                          kOk);
                ASSERT_EQ(FillTextureColor(&fast, c), kOk);
                // Without this, an empty chain would skip the comparison loop and pass.
                ASSERT_GT(general.StoredLevels(), 0u);
                ASSERT_EQ(fast.StoredLevels(), general.StoredLevels());
                for (std::uint32_t level = 0; level < fast.StoredLevels(); ++level) {
                    const Surface& g = general.LevelSurface(level);
                    const Surface& q = fast.LevelSurface(level);
                    // Compares row by row and only the visible texels, because padding after them
                    // may still hold the two different garbage patterns.
                    for (std::uint32_t y = 0; y < g.Height(); ++y)
                        ASSERT_EQ(std::memcmp(g.Bits() + y * g.Pitch(), q.Bits() + y * q.Pitch(),
                                              std::size_t{g.Width()} * g.BytesPerPixel()),
                                  0)
                            << "format " << f << ", size " << size << ", level " << level
                            << ", row " << y;
                }
                // The fast path must report its change too: one rectangle reaching the full width
                // of the top level.
                const auto dirty = fast.TakeDirty();
                ASSERT_EQ(dirty.size(), 1u);
                EXPECT_EQ(dirty[0].right, static_cast<std::int32_t>(size));
            }
        }
    }
    // The lock is still held when the fill is tried, so the call must fail, as it must for a null
    // texture.
    Texture locked({4, 4, 1, 0, fmt::X8R8G8B8, Pool::SystemMem}, nullptr);
    LockedRect lr;
    ASSERT_EQ(locked.LockRect(0, &lr, nullptr, 0), kOk);
    EXPECT_EQ(FillTextureColor(&locked, {1, 1, 1, 1}), kInvalidCall);
    EXPECT_EQ(FillTextureColor(nullptr, {1, 1, 1, 1}), kInvalidCall);
}

}  // namespace
}  // namespace talvenia::gpu
