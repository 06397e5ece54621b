// The frames as pictures: each sizing, a status offset, clamps, scale and
// offset, and a whole window render with a fixed layer at opacity 200.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/advwindow/PolyWindow.h"
#include "engine/advwindow/WindowRender.h"
#include "engine/picture/PictureFixture.h"
#include "engine/save/SystemInf.h"
#include "fixtures/GoldenImage.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;

// Sizing for both axes in one number: horizontal in the low four bits, vertical in the next four,
// so 0x11 stretches and 0x22 wraps in both directions.
constexpr std::uint32_t kFixed = 0, kStretch = 0x11, kWrap = 0x22;
constexpr int kPiece = 16;

// Paints a skin picture in code, so the golden images depend on no asset file. It offers helpers
// to describe a frame, clear the screen, draw and read the pixels back.
class WindowGoldenTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        // The opacity setting is global and one test changes it, so it is kept here and put back
        // in TearDown.
        opacity_ = g_SystemInf.GetWindowOpacity();
        ASSERT_EQ(g_Graphics.CreateTexture(&texture_, 128, 1, 0, false, "skin"), S_OK);
        // A 3 x 3 frame of 16-pixel pieces at (0, 0), its Select copy 64
        // pixels below in other colours, and a 16-pixel ornament at (64, 0).
        // Each piece shades from its top left, so cuts and tiles show.
        gpu::Surface& s = texture_->GetD3DTexture()->LevelSurface(0);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Pixels outside the frame and the ornament stay 0, fully transparent.
                std::uint32_t v = 0;
                const int px = x % kPiece, py = y % kPiece;
                const auto shade = static_cast<std::uint32_t>(96 + 8 * px);
                // Shades run from 96 to 96 + 8 * 15 = 216, so each fits its colour byte.
                const auto light = static_cast<std::uint32_t>(96 + 8 * py);
                // Taking the row from y % 64 repeats the layout in the lower half, which the
                // second status offset points to.
                const int col = x / kPiece, row = (y % 64) / kPiece;
                if (col < 3 && row < 3) {
                    const bool corner = col != 1 && row != 1, centre = col == 1 && row == 1;
                    const std::uint32_t a = 0xFF000000u;
                    // Corners mix red and green, the centre green and blue, and edges red and
                    // blue, so a piece drawn in the wrong place changes colour.
                    v = corner   ? a | shade << 16 | light << 8
                        : centre ? a | light << 8 | shade
                                 : a | shade << 16 | light;
                    // Inverts the colour and keeps the alpha: 0xFF606000 at the top left becomes
                    // 0xFF9F9FFF.
                    if (y >= 64)
                        v = a | (~v & 0xFFFFFF);
                } else if (col == 4 && y < kPiece) {
                    v = 0xFFFFFF00u;
                }
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
    }
    void TearDown() override {
        g_SystemInf.SetWindowOpacity(opacity_);
        g_Graphics.DeleteTexture(texture_);
        PictureFixture::TearDown();
    }

    // Builds the description of the painted frame, with one sizing each for the corners, edges and
    // centre.
    SPolyWindowDesc Desc(std::uint32_t corners, std::uint32_t edges, std::uint32_t centre) const {
        SPolyWindowDesc d{};
        for (std::int32_t& f : d.frame)
            f = kPiece;
        // Column and row of each part in the picture, in part order: four corners, then top,
        // bottom, left and right, then the centre. The order has to match the part constants.
        const int col[kPartCount] = {0, 2, 0, 2, 1, 1, 0, 2, 1};
        const int row[kPartCount] = {0, 0, 2, 2, 0, 2, 1, 1, 1};
        for (std::size_t i = 0; i < kPartCount; ++i) {
            const std::uint32_t sizing = i < 4 ? corners : i < 8 ? edges : centre;
            // Edges wrap or stretch along their length only.
            std::uint32_t s = sizing;
            // Keeps the horizontal bits for the top and bottom edges and the vertical bits for the
            // sides: 0x22 becomes 0x02 or 0x20.
            if (i == kPartTop || i == kPartBottom)
                s = sizing & 0x3;
            else if (i == kPartLeft || i == kPartRight)
                s = sizing & 0x30;
            d.parts[i] = {col[i] * kPiece, row[i] * kPiece, s};
        }
        // The description points at the fixture's array, which outlives each window drawn in a
        // test.
        d.status = status_;
        d.statusCount = 2;
        d.texture = texture_;
        return d;
    }

    // Fills each byte with 0x20, so pixels that the window leaves alone have a known dark grey in
    // the golden image.
    void Clear() {
        gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            std::memset(s.Bits() + y * s.Pitch(), 0x20, s.Width() * 4);
    }
    // The top-left 160 x 120 pixels of the screen.
    fixtures::Picture Capture() {
        gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        fixtures::Picture p;
        p.width = 160;
        p.height = 120;
        for (std::uint32_t y = 0; y < p.height; ++y)
            for (std::uint32_t x = 0; x < p.width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, s.Bits() + y * s.Pitch() + 4 * x, 4);
                // Forces the alpha to opaque, so the comparison covers colour and not what
                // blending left in the target's alpha.
                p.pixels.push_back(0xFF000000u | (v & 0xFFFFFF));
            }
        return p;
    }
    void DrawFrame(CPolyWindow& w) {
        Clear();
        ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
        ASSERT_EQ(w.Draw(&g_Graphics, nullptr), S_OK);
        ASSERT_EQ(g_Graphics.EndScene(), S_OK);
    }

    // Status 1 moves the source 64 pixels down, onto the inverted copy.
    const SSkinPoint status_[2] = {{0, 0}, {0, 64}};
    CVTexture* texture_ = nullptr;
    std::uint32_t opacity_ = 0;
};

TEST_F(WindowGoldenTest, FramesAtEachSizing) {
    struct Scene {
        const char* name;
        std::uint32_t corners, edges, centre;
        std::int32_t width, height;
        std::uint32_t status;
        float scale, offsetX;
        // -1 sets no minimum.
        std::int32_t minWidth;
    };
    // The frames take 16 pixels on each side. At a height of 74 the middle is 42 rows: two full
    // tiles and 10 rows of a third. From (20, 20) the largest unscaled frame ends at (120, 94),
    // inside the captured area.
    const Scene scenes[] = {
        {"window-fixed", kFixed, kFixed, kFixed, 100, 70, 0, 1, 0, -1},
        {"window-stretch", kFixed, kStretch, kStretch, 100, 70, 0, 1, 0, -1},
        // 100 = 16 + 5 x 16 - 12 + 16: the wrap is cut in the right column
        // and the bottom row.
        {"window-wrap", kFixed, kWrap, kWrap, 100, 74, 0, 1, 0, -1},
        {"window-status", kFixed, kWrap, kWrap, 100, 74, 1, 1, 0, -1},
        // Below the minimum size: the minimum.
        {"window-clamp", kFixed, kWrap, kWrap, 10, 10, 0, 1, 0, 60},
        {"window-scale-offset", kFixed, kWrap, kWrap, 60, 40, 0, 1.5f, 8, -1},
    };
    for (const Scene& sc : scenes) {
        SCOPED_TRACE(sc.name);
        // A new window for each scene, so status, scale and offset don't carry over.
        CPolyWindow w;
        SPolyWindowDesc d = Desc(sc.corners, sc.edges, sc.centre);
        d.minWidth = sc.minWidth;
        ASSERT_EQ(w.Initialize(&d), S_OK);
        w.SetPosition(20, 20);
        w.SetSize(sc.width, sc.height);
        ASSERT_EQ(w.SetStatus(sc.status), S_OK);
        w.SetScale(sc.scale, sc.scale);
        w.SetOffset(sc.offsetX, 0);
        DrawFrame(w);
        EXPECT_TRUE(fixtures::MatchesGolden(sc.name, Capture()));
    }
}

TEST_F(WindowGoldenTest, RenderWithFixedLayerAtOpacity200) {
    CSkinVTextureList textures;
    // One slot with a side of 128, the size of the painted texture, so its rows can be copied
    // without scaling.
    const std::uint32_t sides[] = {128};
    ASSERT_EQ(textures.Create(&g_Graphics, 1, sides), S_OK);
    CVTexture* slot = nullptr;
    ASSERT_EQ(textures.GetTexture(0, &slot), S_OK);
    // The list's texture gets the skin picture's pixels.
    gpu::Surface& from = texture_->GetD3DTexture()->LevelSurface(0);
    gpu::Surface& to = slot->GetD3DTexture()->LevelSurface(0);
    // Copies row by row because the two surfaces may have different pitches.
    for (int y = 0; y < 128; ++y)
        std::memcpy(to.Bits() + y * to.Pitch(), from.Bits() + y * from.Pitch(), 128 * 4);

    CWindowSkinInfo part;
    SSkinVariableLayer base{};
    base.kind = kSkinLayerVariable;
    // Margins are left, top, right and bottom. With the right and bottom ones at the window's end,
    // this layer fills the whole window.
    base.margin[2] = {kSkinOriginEnd, 0};
    base.margin[3] = {kSkinOriginEnd, 0};
    base.maxSize = base.minSize = {-1, -1};
    base.opacity = kSkinOpacityBase;
    const SPolyWindowDesc d = Desc(kFixed, kWrap, kStretch);
    for (std::size_t i = 0; i < kFrameCount; ++i)
        base.frame[i] = d.frame[i];
    for (std::size_t i = 0; i < kPartCount; ++i)
        base.parts[i] = {d.parts[i].x, d.parts[i].y, static_cast<std::int32_t>(d.parts[i].sizing)};
    ASSERT_EQ(part.AddLayer(&base), S_OK);
    // Inset by 30 on each side: a window of 140 by 100 leaves 80 by 40, drawn from (40, 40).
    SSkinVariableLayer frame = base;  // an inner frame that stays opaque
    frame.margin[0] = {kSkinOriginBegin, 30};
    frame.margin[1] = {kSkinOriginBegin, 30};
    frame.margin[2] = {kSkinOriginEnd, -30};
    frame.margin[3] = {kSkinOriginEnd, -30};
    frame.opacity = kSkinOpacityFrame;
    ASSERT_EQ(part.AddLayer(&frame), S_OK);
    SSkinFixedLayer ornament{};
    ornament.kind = kSkinLayerFixed;
    // Places the ornament at x = 10 + 140 - 24 = 126 and y = 10 + 8 = 18, over the right end of
    // the top edge.
    ornament.margin[0] = {kSkinOriginEnd, -24};
    ornament.margin[1] = {kSkinOriginBegin, 8};
    ornament.opacity = kSkinOpacityBase;
    ornament.image = {0, 64, 0, 16, 16};
    ASSERT_EQ(part.AddLayer(&ornament), S_OK);

    CWindowRender render;
    ASSERT_EQ(render.Build(&part, &textures), S_OK);
    // The window ends at (150, 110), inside the 160 by 120 capture.
    const SSkinPoint at{10, 10};
    const SSkinSize size{140, 100};
    ASSERT_EQ(render.SetPosition(&at), S_OK);
    ASSERT_EQ(render.SetSize(&size), S_OK);
    // Reaches the two Base layers only. Update isn't called, so the picture also shows that Draw
    // itself brings the layers in line with the position, size and setting.
    g_SystemInf.SetWindowOpacity(200);
    Clear();
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    ASSERT_EQ(render.Draw(&g_Graphics, nullptr), S_OK);
    ASSERT_EQ(g_Graphics.EndScene(), S_OK);
    EXPECT_TRUE(fixtures::MatchesGolden("window-render-opacity200", Capture()));
    // The render goes first because its layers draw from the textures in the list.
    render.Release();
    textures.Destroy();
}

}  // namespace

}  // namespace talvenia::engine
