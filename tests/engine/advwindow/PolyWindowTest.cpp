/*
 * Checks how a window frame of four corners, four edges and a centre is turned into textured
 * quads. Desc() fills a description, Initialize() validates and copies it, the setters change
 * size, position, scale, status or blend, and Update() builds four vertices for each quad. Most
 * tests read those vertices back and compare them with positions worked out by hand; others draw
 * on the software device and read pixels, or ask Hides() whether an area is fully covered.
 * Initialize() has to come before SetSize(), because the description supplies the limits that a
 * size is clamped to.
 */
#include "engine/advwindow/PolyWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/picture/PictureFixture.h"
#include "lib/base/TryAllocate.h"
#include "platform/gpu/PixelFormat.h"
#include "platform/gpu/Resource.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;

// Horizontal sizing sits in the low four bits and vertical sizing in the next four, so one of each
// can be combined. Vertical stretching is written as 0x10 in the tests that use it.
constexpr std::uint32_t kWrapH = 2, kStretchH = 1, kWrapV = 0x20;

// Frames in most tests refer to a 256-pixel system texture, which is why U() divides by 256. It is
// terminated before the base fixture tears the graphics down.
class PolyWindowTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        ASSERT_EQ(texture_.CreateSystemTexture(&g_Graphics, 256, 0), S_OK);
    }
    void TearDown() override {
        texture_.Term();
        PictureFixture::TearDown();
    }
    // Frame sizes left, right, top, bottom, h centre, v centre; every part
    // at its own source position, fixed, and hidden unless shown.
    SPolyWindowDesc Desc(std::array<std::int32_t, 6> frame, std::vector<std::size_t> shown) {
        SPolyWindowDesc d{};
        for (std::size_t i = 0; i < kFrameCount; ++i)
            d.frame[i] = frame[i];
        // Part i reads from (20 x i, 100), so a texture coordinate shows which part a quad came
        // from.
        for (std::size_t i = 0; i < kPartCount; ++i)
            d.parts[i] = {static_cast<std::int32_t>(20 * i), 100, kPolyPartHidden};
        for (std::size_t i : shown)
            d.parts[i].sizing = 0;
        // A minimum of 0 lets tests shrink the window below its frame. The maximum stays 0, which
        // Initialize() replaces with 800 x 600.
        d.minWidth = d.minHeight = 0;
        d.texture = &texture_;
        return d;
    }
    static float U(float pixels) { return pixels / 256.0f; }

    CSTexture texture_;
};

// A minimum of -1 becomes the sum of the frame sizes, here 100 + 100 + 100 = 300. When the minimum
// is raised to 900, the default maximum of 800 would fall below it, so the maximum follows to 900.
// A maximum that was given explicitly is not raised but refused.
TEST_F(PolyWindowTest, SizesResolveAndClamp) {
    CPolyWindow w;
    SPolyWindowDesc d = Desc({100, 100, 10, 10, 100, 10}, {});
    d.minWidth = d.minHeight = -1;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    SPolyWindowDesc got{};
    ASSERT_EQ(w.GetDesc(&got), S_OK);
    EXPECT_EQ(got.minWidth, 300);
    EXPECT_EQ(got.maxWidth, 800);
    EXPECT_EQ(got.maxHeight, 600);
    d.minWidth = 900;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    ASSERT_EQ(w.GetDesc(&got), S_OK);
    EXPECT_EQ(got.maxWidth, 900);
    // SetSize() clamps silently: 10 goes up to the minimum 900, and 5000 comes down to the maximum
    // 600.
    w.SetSize(10, 5000);
    EXPECT_EQ(w.GetWidth(), 900);
    EXPECT_EQ(w.GetHeight(), 600);

    SPolyWindowDesc bad = d;
    bad.maxWidth = 100;
    EXPECT_EQ(w.Initialize(&bad), E_INVALIDARG) << "a maximum below the minimum";
    bad = d;
    bad.frame[kFrameTop] = -1;
    EXPECT_EQ(w.Initialize(&bad), E_INVALIDARG);
    bad = d;
    bad.parts[3].y = -1;
    EXPECT_EQ(w.Initialize(&bad), E_INVALIDARG);
    bad.texture = nullptr;
    EXPECT_EQ(w.Initialize(&bad), E_INVALIDARG);
    // All the refusals above must come before anything is stored, so the description read here is
    // still the one with 900.
    ASSERT_EQ(w.GetDesc(&got), S_OK);
    EXPECT_EQ(got.minWidth, 900) << "a refused description leaves the old one";
    EXPECT_EQ(w.SetBlend(7), E_INVALIDARG);
    EXPECT_EQ(w.SetStatus(0), E_INVALIDARG) << "no status table";
    EXPECT_EQ(w.SetScale(nullptr), E_INVALIDARG);
    EXPECT_EQ(w.Draw(nullptr, nullptr), E_INVALIDARG);
}

TEST_F(PolyWindowTest, NarrowWindowsCutTheirPieces) {
    CPolyWindow w;
    const SPolyWindowDesc d = Desc({10, 20, 10, 10, 5, 5}, {kPartTopLeft, kPartTopRight});
    ASSERT_EQ(w.Initialize(&d), S_OK);
    // The side pieces need 10 + 20 = 30 pixels and the window has 25, so the width is halved: 25 /
    // 2 = 12 for the left column and the remaining 13 for the right.
    w.SetSize(25, 40);
    ASSERT_EQ(w.Update(), S_OK);
    ASSERT_EQ(w.GetVertexCount(), 8u);
    // Each quad takes four vertices, the upper edge from left to right and then the lower edge.
    // Positions lie half a pixel up and to the left, so that texels fall on pixel centres: pixel 0
    // becomes -0.5.
    const CTransformVertex* v = w.GetVertices();
    // Columns of 12 and 13: the left piece keeps its 10 pixels, the right
    // one loses its first 7.
    EXPECT_FLOAT_EQ(v[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v[1].x, 9.5f);
    EXPECT_FLOAT_EQ(v[4].x, 11.5f);
    EXPECT_FLOAT_EQ(v[5].x, 24.5f);
    EXPECT_FLOAT_EQ(v[4].tu, U(20 + 7));
    EXPECT_FLOAT_EQ(v[5].tu, U(20 + 20));
    EXPECT_FLOAT_EQ(v[6].y, 9.5f);
    EXPECT_FLOAT_EQ(v[6].tv, U(110));
}

TEST_F(PolyWindowTest, WrappedEdgesTileAndStatusesShiftTheSource) {
    CPolyWindow w;
    SPolyWindowDesc d = Desc({10, 10, 10, 10, 32, 10}, {kPartTop});
    d.parts[kPartTop] = {50, 0, kWrapH};
    const SSkinPoint status[2] = {{0, 0}, {0, 64}};
    d.status = status;
    d.statusCount = 2;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    // The top edge gets 120 - 10 - 10 = 100 pixels. Pieces of 32 fill it as 32 + 32 + 32 + 4, so
    // the last one starts at 10 + 96 = 106.
    w.SetSize(120, 30);
    ASSERT_EQ(w.Update(), S_OK);
    ASSERT_EQ(w.GetVertexCount(), 16u) << "four tiles over 100 pixels";
    // Copied, because the next Update() builds the vertices again and both sets are needed for the
    // comparison.
    const std::vector<CTransformVertex> ready(w.GetVertices(), w.GetVertices() + 16);
    EXPECT_FLOAT_EQ(ready[12].x, 105.5f);
    EXPECT_FLOAT_EQ(ready[13].x, 109.5f) << "the last tile is 4 pixels wide";
    EXPECT_FLOAT_EQ(ready[12].tu, U(50));
    EXPECT_FLOAT_EQ(ready[13].tu, U(54)) << "showing the piece's first 4 pixels";

    ASSERT_EQ(w.SetStatus(1), S_OK);
    ASSERT_EQ(w.Update(), S_OK);
    // A status moves only the source, here by 64 texels down; the horizontal coordinates stay the
    // same.
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(w.GetVertices()[i].tv, ready[i].tv + U(64)) << i;
        EXPECT_FLOAT_EQ(w.GetVertices()[i].tu, ready[i].tu) << i;
    }
    EXPECT_EQ(w.SetStatus(2), E_INVALIDARG);
}

TEST_F(PolyWindowTest, AStatusTableWithoutMemoryKeepsTheOldDescription) {
    CPolyWindow w;
    SPolyWindowDesc d = Desc({10, 10, 10, 10, 32, 10}, {kPartTop});
    const SSkinPoint status[2] = {{0, 0}, {0, 64}};
    d.status = status;
    d.statusCount = 2;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    SPolyWindowDesc next = d;
    const SSkinPoint other[3] = {{1, 1}, {2, 2}, {3, 3}};
    next.status = other;
    next.statusCount = 3;
    next.minWidth = 50;
    // Makes the copy of the new status table fail. Initialize() must get that memory before it
    // gives up the old table or stores any field, or the window would be left half changed.
    lib::FailNextArrayAllocation();
    EXPECT_EQ(w.Initialize(&next), E_OUTOFMEMORY);
    SPolyWindowDesc got{};
    ASSERT_EQ(w.GetDesc(&got), S_OK);
    EXPECT_EQ(got.minWidth, 0);
    ASSERT_EQ(got.statusCount, 2u);
    ASSERT_NE(got.status, nullptr);
    EXPECT_NE(got.status, status) << "the window's own copy";
    EXPECT_EQ(got.status[1].y, 64);
    // The old table must still be usable and not just still be pointed at: entry 1 moves the
    // source from y 100 to 164.
    ASSERT_EQ(w.SetStatus(1), S_OK);
    w.SetSize(120, 30);
    ASSERT_EQ(w.Update(), S_OK);
    EXPECT_FLOAT_EQ(w.GetVertices()[0].tv, U(100 + 64));
}

TEST_F(PolyWindowTest, RefusedRebuilds) {
    CPolyWindow w;
    SPolyWindowDesc d = Desc({10, 10, 10, 10, 10, 10}, {});
    // The centre is 80 pixels high and its piece 10, so wrapping would need 8 rows. Initialize()
    // accepts the combination, and the error appears when the quads are built.
    d.parts[kPartCenter].sizing = kStretchH | kWrapV;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    w.SetSize(100, 100);
    EXPECT_EQ(w.Update(), E_INVALIDARG) << "a stretch needs one tile on the other axis";

    d.parts[kPartCenter].sizing = 0;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    // SetBlend() accepts 4, so the failure shows only at Update(). Draw() returns the same code
    // because it rebuilds a window that has changed.
    ASSERT_EQ(w.SetBlend(4), S_OK);
    EXPECT_EQ(w.Update(), E_FAIL) << "blend 4 has no blend functions";
    EXPECT_EQ(w.Draw(&g_Graphics, nullptr), E_FAIL);
}

TEST_F(PolyWindowTest, QuadCountIsBoundedBySixteenBitIndices) {
    // One-pixel pieces, all wrapped both ways, over 800 x 600: far more
    // quads than 16-bit indices reach.
    SPolyWindowDesc d = Desc({1, 1, 1, 1, 1, 1}, {});
    for (SPolyWindowPart& p : d.parts)
        p.sizing = kWrapH | kWrapV;
    CPolyWindow w;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    // At 10 x 10 the window needs no more than 100 quads, yet it is refused: the bound is checked
    // against the maximum size, not the current one.
    w.SetSize(10, 10);
    EXPECT_EQ(w.Update(), E_INVALIDARG);
    EXPECT_EQ(w.Draw(&g_Graphics, nullptr), E_INVALIDARG);

    // 100 x 100: 4 corners, 4 x 98 edges, 98 x 98 centre = 10000 quads.
    d.maxWidth = d.maxHeight = 100;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    w.SetSize(100, 100);
    ASSERT_EQ(w.Update(), S_OK);
    EXPECT_EQ(w.GetVertexCount(), 40000u);
    // 129 x 129: 4 + 4 x 127 + 127 x 127 = 16641 quads, just past the bound.
    d.maxWidth = d.maxHeight = 129;
    ASSERT_EQ(w.Initialize(&d), S_OK);
    EXPECT_EQ(w.Update(), E_INVALIDARG);
}

// The offset is subtracted before scaling and the position is added after it. The top edge runs
// from 10 to 20, so x goes from 100 + (10 - 10) x 2 = 100 to 100 + (20 - 10) x 2 = 120, each less
// the half pixel. An offset kept as 10.7 would start at 98.6.
TEST_F(PolyWindowTest, ScaleAndOffsetMapAboutThePosition) {
    CPolyWindow w;
    SPolyWindowDesc d = Desc({10, 10, 10, 10, 10, 10}, {kPartTop});
    ASSERT_EQ(w.Initialize(&d), S_OK);
    w.SetPosition(100, 50);
    w.SetSize(30, 30);
    w.SetScale(2.0f, 2.0f);
    w.SetOffset(10.7f, 0.0f);  // stored as 10
    ASSERT_EQ(w.Update(), S_OK);
    ASSERT_EQ(w.GetVertexCount(), 4u);
    EXPECT_FLOAT_EQ(w.GetVertices()[0].x, 99.5f);   // px + 10
    EXPECT_FLOAT_EQ(w.GetVertices()[1].x, 119.5f);  // px + 20
    EXPECT_FLOAT_EQ(w.GetVertices()[0].y, 49.5f);
    EXPECT_FLOAT_EQ(w.GetVertices()[2].y, 69.5f);
}

TEST_F(PolyWindowTest, DrawsOneBatchInsideItsRectangle) {
    CVTexture* video = nullptr;
    ASSERT_EQ(g_Graphics.CreateTexture(&video, 64, 1, 0, false, "frame"), S_OK);
    ASSERT_EQ(video->FillColorARGB(0xFFFFFFFF), S_OK);
    CPolyWindow w;
    SPolyWindowDesc d = Desc({4, 4, 4, 4, 8, 8}, {kPartCenter});
    d.texture = video;
    d.parts[kPartCenter] = {0, 0, kStretchH | 0x10};
    ASSERT_EQ(w.Initialize(&d), S_OK);
    // The window covers 10 to 58 and its centre 14 to 54, so the three probes at x 30, 12 and 60
    // fall in the centre, in the hidden left column and outside.
    w.SetPosition(10, 10);
    w.SetSize(48, 48);
    gpu::Surface& screen = *g_Graphics.GetDevicePointer()->RenderTarget();
    const std::uint32_t bytes = screen.Pitch() / screen.Width();
    const auto pixel = [&](int x, int y) {
        std::uint32_t v = 0;
        std::memcpy(&v, screen.Bits() + y * screen.Pitch() + bytes * x, bytes);
        // The mask drops the top byte of a 32-bit pixel, so only colour is compared.
        return v & (bytes == 2 ? 0xFFFFu : 0xFFFFFFu);
    };
    for (std::uint32_t y = 0; y < screen.Height(); ++y)
        std::memset(screen.Bits() + y * screen.Pitch(), 0, screen.Width() * bytes);
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    ASSERT_EQ(w.Draw(&g_Graphics, nullptr), S_OK);
    ASSERT_EQ(g_Graphics.EndScene(), S_OK);
    EXPECT_EQ(pixel(30, 30), bytes == 2 ? 0xFFFFu : 0xFFFFFFu)
        << "the stretched centre covers its place";
    EXPECT_EQ(pixel(12, 30), 0u) << "inside the left column, which is hidden";
    EXPECT_EQ(pixel(60, 30), 0u);
    // The window goes first, because its description points at the texture deleted next.
    w.Release();
    g_Graphics.DeleteTexture(video);
}

// A window hides what lies under it only where its draw replaces every
// pixel: full opacity, the normal blend, opaque texels and their filter
// neighbours, no gap in the area.
TEST_F(PolyWindowTest, HidesAnAreaOnlyWhereItsDrawReplacesEveryPixel) {
    CVTexture* video = nullptr;
    ASSERT_EQ(g_Graphics.CreateTexture(&video, 64, 1, 0, false, "frame"), S_OK);
    gpu::Surface& texels = video->GetD3DTexture()->LevelSurface(0);
    // Writes a single texel in the texture's own format, leaving the rest opaque.
    const auto paint = [&](int x, int y, std::uint32_t argb) {
        gpu::StorePixel(texels.Bits() + y * texels.Pitch() + x * texels.BytesPerPixel(),
                        texels.BytesPerPixel(), gpu::PackArgb(texels.GetFormat(), argb));
    };
    struct Case {
        const char* what;
        gpu::Rect area;
        std::uint32_t opacity, blend;
        int texelX;  // painted transparent, or -1
        bool hides;
    };
    // The centre, 8x8 texels from (10, 10), stretched over (14, 14)-(54, 54).
    const Case cases[] = {
        {"the centre", {14, 14, 54, 54}, 255, 0, -1, true},
        {"a part of it", {20, 20, 30, 30}, 255, 0, -1, true},
        {"a column beside it", {14, 14, 55, 54}, 255, 0, -1, false},
        {"below full opacity", {14, 14, 54, 54}, 254, 0, -1, false},
        {"added, not blended", {14, 14, 54, 54}, 255, 1, -1, false},
        {"a clear texel in the source", {14, 14, 54, 54}, 255, 0, 13, false},
        {"a clear texel a filter reaches", {14, 14, 54, 54}, 255, 0, 18, false},
        {"a clear texel out of reach", {14, 14, 54, 54}, 255, 0, 19, true},
    };
    for (const Case& c : cases) {
        // Refilled for each case, or a texel cleared by an earlier case would still be there.
        ASSERT_EQ(video->FillColorARGB(0xFFFFFFFF), S_OK);
        // The source covers texels 10 to 17, so 13 lies inside it. 18 is just outside but is
        // blended in by the filter at the edge, and 19 is too far away to matter. Row 12 is within
        // the source's height.
        if (c.texelX >= 0)
            paint(c.texelX, 12, 0x00FFFFFF);
        CPolyWindow w;
        SPolyWindowDesc d = Desc({4, 4, 4, 4, 8, 8}, {kPartCenter});
        d.texture = video;
        d.parts[kPartCenter] = {10, 10, kStretchH | 0x10};
        ASSERT_EQ(w.Initialize(&d), S_OK);
        w.SetPosition(10, 10);
        w.SetSize(48, 48);
        w.SetOpacity(c.opacity);
        ASSERT_EQ(w.SetBlend(c.blend), S_OK);
        EXPECT_EQ(w.Hides(c.area), c.hides) << c.what;
    }
    CPolyWindow tiled;
    // Without any border the centre fills the window with 100 x 75 = 7500 tiles, well within the
    // quad bound.
    SPolyWindowDesc d = Desc({0, 0, 0, 0, 8, 8}, {kPartCenter});
    d.texture = video;
    d.parts[kPartCenter] = {10, 10, kWrapH | kWrapV};
    ASSERT_EQ(tiled.Initialize(&d), S_OK);
    tiled.SetSize(800, 600);
    EXPECT_TRUE(tiled.Hides({0, 0, 800, 600})) << "tiles that meet leave no gap";
    // A tile becomes 8 x 1.3 = 10.4 pixels wide, so neighbouring tiles meet inside a pixel and
    // full cover is no longer claimed.
    tiled.SetScale(1.3f, 1.0f);
    EXPECT_FALSE(tiled.Hides({0, 0, 800, 600})) << "edges off the pixel grid";
    g_Graphics.DeleteTexture(video);
}

}  // namespace

}  // namespace talvenia::engine
