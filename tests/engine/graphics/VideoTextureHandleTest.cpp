/*
 * Checks that a texture handle is the single owner of its texture: a move hands the texture on,
 * while overwriting, refilling through Receive and destruction delete it. Each step is measured by
 * the texture count of the fixture's graphics object, so a texture leaked or deleted too early
 * shows as a wrong number.
 */
#include "engine/graphics/VideoTextureHandle.h"

#include <gtest/gtest.h>

#include "GraphicsFixture.h"
#include "platform/gpu/PixelFormat.h"

namespace talvenia::engine {

namespace {

using VideoTextureHandleTest = GraphicsFixture;

TEST_F(VideoTextureHandleTest, EachTextureIsDeletedOnceWhereverItsOwnershipMoved) {
    {
        CVideoTextureHandle a;
        ASSERT_EQ(
            graphics_.CreateTexture(a.Receive(graphics_), 8, 1, gpu::fmt::A8R8G8B8, false, "a"),
            S_OK);
        ASSERT_TRUE(a);
        EXPECT_EQ(graphics_.TextureCount(), 1u);

        CVideoTextureHandle b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(graphics_.TextureCount(), 1u) << "a move deletes nothing";

        CVideoTextureHandle c;
        ASSERT_EQ(
            graphics_.CreateTexture(c.Receive(graphics_), 8, 1, gpu::fmt::A8R8G8B8, false, "c"),
            S_OK);
        EXPECT_EQ(graphics_.TextureCount(), 2u);
        // The texture first made for a came here through b and survives; only c's own one goes, so
        // 2 becomes 1.
        c = std::move(b);
        EXPECT_EQ(graphics_.TextureCount(), 1u) << "the overwritten one is deleted";

        ASSERT_EQ(
            graphics_.CreateTexture(c.Receive(graphics_), 8, 1, gpu::fmt::A8R8G8B8, false, "again"),
            S_OK);
        EXPECT_EQ(graphics_.TextureCount(), 1u) << "Receive deletes the held one first";
    }
    EXPECT_EQ(graphics_.TextureCount(), 0u) << "the last owner deletes it";
}

TEST_F(VideoTextureHandleTest, ATextureTheGraphicsFreedAlreadyIsOnlyRefused) {
    fixtures::ReportCapture capture;
    CVideoTextureHandle h;
    ASSERT_EQ(graphics_.CreateTexture(h.Receive(graphics_), 8, 1, gpu::fmt::A8R8G8B8, false, "h"),
              S_OK);
    // The handle still holds its texture value here although the graphics object has none left, so
    // Reset must cope with a stale value and still end up empty.
    graphics_.DeleteAllTextures();
    h.Reset();
    EXPECT_FALSE(h);
    EXPECT_EQ(graphics_.TextureCount(), 0u);
}

}  // namespace

}  // namespace talvenia::engine
