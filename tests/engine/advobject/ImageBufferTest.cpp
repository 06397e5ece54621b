/*
 * Allocates places for images in an atlas of two texture pages and checks what the atlas reports,
 * moves and preserves. AllocCells hands out a place and an id; GetCell turns the id back into a
 * page and rectangle, and FreeCells gives the room back. The atlas also writes to a place after
 * its allocation, when it moves an image to make room for another. The reset test goes round the
 * allocator and works on the page textures directly.
 */
#include "engine/advobject/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/GraphicsFixture.h"
#include "engine/graphics/GsCopy.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine::AdvObject;

class ImageBufferTest : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        // Cells of 512, two to a side, make pages of 1024x1024; two pages give four columns in
        // total. The base SetUp must run first because Setup takes graphics_.
        ASSERT_EQ(atlas.Setup(&graphics_, 512, 2, 2), S_OK);
    }
    CImageBuffer atlas;
};

TEST_F(ImageBufferTest, ImagesTakeWholeColumnsOfAPage) {
    struct Case {
        std::uint32_t width, height;
        HRESULT expected;
        SDirtyRect rect;
    };
    // The rows share one atlas and depend on their order: the first fills page 0, the next two
    // fill page 1. No column is free for the last two rows, so E_INVALIDARG there shows that size
    // is judged before room.
    const Case cases[] = {
        {600, 800, S_OK, {0, 0, 1024, 1024}},  // a whole page
        {400, 300, S_OK, {0, 0, 512, 1024}},   // one cell high becomes two
        {0, 0, S_OK, {512, 0, 1024, 1024}},    // no pixels still take a cell
        {1025, 600, E_INVALIDARG, {}},         // wider than two cells
        {512, 1025, E_INVALIDARG, {}},         // taller than a page
    };
    for (const Case& c : cases) {
        SCellPlace place{};
        std::uint16_t id = 0xFFFF;
        EXPECT_EQ(atlas.AllocCells(c.width, c.height, &place, &id), c.expected) << c.width;
        if (c.expected != S_OK)
            continue;
        CVTexture* page = nullptr;
        SDirtyRect rect{};
        ASSERT_EQ(atlas.GetCell(id, &page, &rect), S_OK);
        EXPECT_EQ(rect, c.rect) << c.width;
        EXPECT_EQ(page, atlas.Page(place.page)->video);
    }
    // Freeing an id that is not in use counts as success, while looking one up gives HR_NOT_FOUND.
    EXPECT_EQ(atlas.FreeCells(0xFFFF), S_OK);
    EXPECT_EQ(atlas.FreeCells(42), S_OK);
    CVTexture* page = nullptr;
    SDirtyRect rect{};
    EXPECT_EQ(atlas.GetCell(42, &page, &rect), HR_NOT_FOUND);
}

TEST_F(ImageBufferTest, MovedHalfPageKeepsItsPixelsAndPlace) {
    SCellPlace a{}, x{}, b{}, whole{};
    std::uint16_t ia = 0, ix = 0, ib = 0, iw = 0;
    ASSERT_EQ(atlas.AllocCells(400, 600, &a, &ia), S_OK);
    ASSERT_EQ(atlas.AllocCells(400, 600, &x, &ix), S_OK);
    ASSERT_EQ(atlas.AllocCells(400, 600, &b, &ib), S_OK);
    // This leaves column 1 free on both pages, but no page with two free columns. The 800 wide
    // image below therefore fits only after b moves from page 1 to page 0.
    ASSERT_EQ(atlas.FreeCells(ix), S_OK);
    ASSERT_EQ(b.page, 1u);
    const gpu::Rect cell{0, 0, 512, 1024};
    ASSERT_EQ(GsFillTexture(atlas.Page(1)->video, 0x0000FF, 0xFF, &cell), S_OK);
    ASSERT_EQ(atlas.AllocCells(800, 600, &whole, &iw), S_OK);
    EXPECT_EQ(whole.page, 1u);
    // b was filled by its own AllocCells call, yet changes during the one for whole. The atlas
    // keeps the pointer it was given, so a place must outlive its allocation.
    EXPECT_EQ(b.page, 0u);
    EXPECT_EQ(b.column, 1u);
    // Row 700 lies below the 600 rows b asked for, so this also shows that the full column is
    // copied.
    const std::uint32_t moved = Texel(*atlas.Page(0)->video, 512 + 100, 700);
    EXPECT_EQ(moved, Texel(*atlas.Page(1)->video, 100, 700));
    EXPECT_EQ(moved & 0x00FFFFFFu, 0x00FF0000u);  // red in A8R8G8B8
    // The restored place is taken exactly.
    SCellPlace again = b;
    std::uint16_t ig = 0;
    EXPECT_EQ(atlas.AllocCellsAt(400, 600, &again, &ig), HR_OBJECT_ALREADY_EXISTS);
    ASSERT_EQ(atlas.FreeCells(ib), S_OK);
    ASSERT_EQ(atlas.AllocCellsAt(400, 600, &again, &ig), S_OK);
    CVTexture* page = nullptr;
    SDirtyRect rect{};
    ASSERT_EQ(atlas.GetCell(ig, &page, &rect), S_OK);
    EXPECT_EQ(rect, (SDirtyRect{512, 0, 1024, 1024}));
}

// A page is one managed texture: no second copy to upload from, and its
// pixels come through a device reset and the story's release and restore.
TEST_F(ImageBufferTest, PagesAreHeldOnceAndKeepTheirPixelsThroughAReset) {
    std::vector<std::uint32_t> before;
    for (std::uint32_t p = 0; p < 2; ++p) {
        CVTexture* page = atlas.Page(p)->video;
        ASSERT_TRUE(page->IsManaged());
        EXPECT_EQ(page->GetPaired(), nullptr);
        gpu::Surface& s = page->GetD3DTexture()->LevelSurface(0);
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x) {
                // The position is mixed into the value and the page number flips the top bit, so
                // shifted rows or swapped pages would show in the comparison.
                const std::uint32_t v = (x * 2654435761u) ^ (y * 40503u) ^ (p << 31);
                std::memcpy(s.Bits() + y * s.Pitch() + 4 * x, &v, 4);
                before.push_back(v);
            }
    }
    ASSERT_EQ(atlas.ReleaseVideoMemory(), S_OK);
    ASSERT_EQ(graphics_.ProcessTemporaryReleases(), S_OK);
    ASSERT_EQ(graphics_.Reset(0, true), S_OK);
    ASSERT_EQ(atlas.RestoreVideoMemory(), S_OK);
    std::vector<std::uint32_t> after;
    for (std::uint32_t p = 0; p < 2; ++p) {
        CVTexture* page = atlas.Page(p)->video;
        EXPECT_EQ(page->CheckDrawable(), S_OK);
        ASSERT_NE(page->GetD3DTexture(), nullptr);
        const gpu::Surface& s = page->GetD3DTexture()->LevelSurface(0);
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x)
                after.push_back(
                    Texel(*page, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
    }
    EXPECT_TRUE(before == after) << "a page's pixels changed across the reset";
}

TEST_F(ImageBufferTest, SetupRefusals) {
    CImageBuffer other;
    EXPECT_EQ(other.Setup(&graphics_, 512, 3, 6), E_INVALIDARG);
    EXPECT_FALSE(other.IsSetUp());
    EXPECT_EQ(other.Setup(nullptr, 512, 2, 6), E_INVALIDARG);
    EXPECT_EQ(other.Setup(&graphics_, 512, 2, 101), E_INVALIDARG);
    // Twice 0x80000000 wraps to 0 in 32 bits, so a page size computed that way would look small.
    EXPECT_EQ(other.Setup(&graphics_, 0x80000000u, 2, 1), E_INVALIDARG);
    EXPECT_TRUE(atlas.IsSetUp());
    // 1025 / 512 rounds up to 3, more than the two columns of a page, which is why that width is
    // refused above.
    EXPECT_EQ(atlas.CellsFor(1025), 3);
    EXPECT_EQ(atlas.ReleaseVideoMemory(), S_OK);
    EXPECT_EQ(atlas.RestoreVideoMemory(), S_OK);
    atlas.Release();
    EXPECT_FALSE(atlas.IsSetUp());
}

}  // namespace

}  // namespace talvenia::engine
