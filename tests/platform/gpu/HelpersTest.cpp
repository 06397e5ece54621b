#include "platform/gpu/Helpers.h"

#include <gtest/gtest.h>

#include "platform/gpu/PixelFormat.h"

namespace talvenia::gpu {
namespace {

SurfacePtr Plain(std::uint32_t w, std::uint32_t h, Format f) {
    Surface::Params p;
    p.width = w;
    p.height = h;
    p.format = f;
    p.pool = Pool::SystemMem;
    return std::make_shared<Surface>(p, nullptr, nullptr, 0, false);
}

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
    ASSERT_EQ(LoadSurfaceFromSurface(same.get(), nullptr, src.get(), nullptr, loadfilter::None, 0),
              kOk);
    EXPECT_EQ(At(*same, 1, 0), 0x07E0u);
    auto big = Plain(4, 4, fmt::A8R8G8B8);
    EXPECT_EQ(LoadSurfaceFromSurface(big.get(), nullptr, src.get(), nullptr, loadfilter::None, 0),
              kInvalidCall)
        << "no filter needs equal sizes";
    ASSERT_EQ(LoadSurfaceFromSurface(big.get(), nullptr, src.get(), nullptr, loadfilter::Point,
                                     0xFFFFFFFF),
              kOk);
    EXPECT_EQ(At(*big, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(*big, 3, 0), 0xFF00FF00u);
    EXPECT_EQ(At(*big, 1, 3), 0xFF0000FFu);
    EXPECT_EQ(At(*big, 3, 3), 0u) << "the colour key becomes transparent black";
    const Rect outside{0, 0, 3, 1};
    EXPECT_EQ(LoadSurfaceFromSurface(big.get(), nullptr, src.get(), &outside, loadfilter::Point, 0),
              kInvalidCall);
}

TEST(Helpers, FillTextureWritesEveryLevelAndMarksItDirty) {
    Texture t({4, 4, 0, 0, fmt::X8R8G8B8, Pool::SystemMem}, nullptr);
    ASSERT_EQ(t.StoredLevels(), 3u);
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

}  // namespace
}  // namespace talvenia::gpu
