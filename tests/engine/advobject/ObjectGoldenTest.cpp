// Story-like scenes drawn by the task controller and compared with golden
// images: layers in priority order, alpha, transforms, trims, clips and a
// packed wide picture.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/advobject/MotionModules.h"
#include "engine/draw2d/WidePicture.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "engine/save/SaveState.h"
#include "fixtures/ScopedReset.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine::AdvObject;

// The last digits of an id count the pictures in the order SetUp writes them: 10000001 is the
// second "bg" picture and 20000001 the second "bu" one. Reordering those lists changes what the
// ids show.
constexpr std::int32_t kBackground = 10000000;
constexpr std::int32_t kWidePair = 10000001;
constexpr std::int32_t kWarmBustup = 20000000;
constexpr std::int32_t kCoolBustup = 20000001;

// Bands and a checker, so that any misplaced piece shows.
std::uint32_t BackgroundPixel(std::uint32_t x, std::uint32_t y) {
    // Eight bands of 100 columns step red from 0 to 210, the checker of 50 pixel squares sets
    // green, and blue rises from 0 in the top row to 255 in row 599.
    const std::uint32_t band = x / 100;
    const bool check = ((x / 50) ^ (y / 50)) & 1;
    return 0xFF000000u | (band * 30) << 16 | (check ? 0x90u : 0x40u) << 8 | (y * 255 / 599);
}

// A figure: an ellipse whose alpha falls off over its outer 24 pixels.
scenetest::PixelFunc Figure(std::uint32_t rgb) {
    return [rgb](std::uint32_t x, std::uint32_t y) {
        // The coordinates are unsigned, so they become double before the centre is subtracted;
        // left of x = 200 the difference would otherwise wrap.
        const double dx = (static_cast<double>(x) - 200) / 180;
        const double dy = (static_cast<double>(y) - 330) / 270;
        const double edge = (1.0 - (dx * dx + dy * dy)) * 120;
        // Where dx * dx + dy * dy is 0.9, edge is 12 and alpha 127. At 0.8 and below the figure is
        // opaque, and outside the ellipse alpha is 0.
        const double a = edge <= 0 ? 0 : edge >= 24 ? 255 : edge * 255 / 24;
        const std::uint32_t stripe = (y / 40) % 2 ? 0x202020u : 0;
        return static_cast<std::uint32_t>(a) << 24 | (rgb ^ stripe);
    };
}

// The 1024x1024 texture of two packed 800x600 pictures: each texel shows the
// colour of its place in the 1600x600 picture they make.
fixtures::Bytes WidePairPng() {
    // Texels that no piece covers stay opaque black, so a wrong source rectangle tends to show as
    // a black patch.
    std::vector<std::uint32_t> texels(1024 * 1024, 0xFF000000u);
    for (int picture = 0; picture < 2; ++picture) {
        // The two pictures share the screen pieces but have their own source places, and entry i
        // of both tables describes the same piece.
        const SStripSource* sources = picture == 0 ? draw2d::kPairSourceA : draw2d::kPairSourceB;
        for (int i = 0; i < 4; ++i) {
            const draw2d::SWidePiece& piece = draw2d::kScreenPieces[i];
            const auto sx = static_cast<std::uint32_t>(sources[i].x);
            const auto sy = static_cast<std::uint32_t>(sources[i].y);
            for (std::int32_t y = 0; y < piece.height; ++y)
                for (std::int32_t x = 0; x < piece.width; ++x) {
                    // The second picture starts at column 800 of the wide one, so the gradient and
                    // the checker run on across the seam.
                    const auto wx = static_cast<std::uint32_t>(800 * picture + piece.x + x);
                    const auto wy = static_cast<std::uint32_t>(piece.y + y);
                    const bool check = ((wx / 80) ^ (wy / 60)) & 1;
                    // The texel goes to the piece's place in the texture but takes its colour from
                    // its place in the wide picture: column 800 gives red 800 * 255 / 1599 = 127.
                    // Blue tells which of the two pictures it came from.
                    texels[(sy + y) * 1024 + sx + x] = 0xFF000000u | (wx * 255 / 1599) << 16 |
                                                       (check ? 0xC0u : 0x30u) << 8 |
                                                       (picture ? 0xA0u : 0x20u);
                }
        }
    }
    return scenetest::RgbaPng(
        1024, 1024, [&texels](std::uint32_t x, std::uint32_t y) { return texels[y * 1024 + x]; });
}

class ObjectGoldenTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The pictures must exist before a test adds objects that load them.
        WritePictures("bg",
                      {{scenetest::RgbaPng(800, 600, &BackgroundPixel), {}}, {WidePairPng(), {}}});
        WritePictures("bu", {{scenetest::RgbaPng(400, 600, Figure(0xD06030u)), {}},
                             {scenetest::RgbaPng(400, 600, Figure(0x3070D0u)), {}}});
    }

    CObject* Add(std::uint32_t id, std::uint32_t priority, std::uint32_t layer,
                 std::int32_t imageId, std::int32_t x, std::int32_t y) {
        CObject* o = manager_.CreateObject(id, priority, layer, "golden");
        EXPECT_NE(o, nullptr);
        o->SetPosition(x, y);
        // This only names the picture; loading takes frames, so a test has to call Settle before
        // it captures.
        o->SetImage(imageId, false);
        return o;
    }
    // Every object's picture loaded, then one more frame to draw them.
    void Settle() {
        for (CObject* o : manager_.Objects())
            FramesUntilLoaded(o);
        Frame(kFrame);
        // Errors raised inside tasks are gathered here, so without this check they would surface
        // only as a wrong image.
        EXPECT_TRUE(tasks_->hooks.fatal.empty());
    }
};

TEST_F(ObjectGoldenTest, BustupsOverTheBackgroundInPriorityOrder) {
    Add(1, 0, 0, kBackground, 0, 0);
    // Made first, drawn last: the higher priority wins.
    Add(11, 2, 0x10, kWarmBustup, 120, 0);
    // The figures are 400 wide, so columns 300 to 519 belong to both, and the warm one must cover
    // the cool one there. Opacity 200 lets the background show through the cool one.
    Add(12, 1, 0x10, kCoolBustup, 300, 0)->SetOpacity(200);
    Settle();
    EXPECT_TRUE(fixtures::MatchesGolden("scene-objects-bustups", Capture()));
}

TEST_F(ObjectGoldenTest, ScaledTurnedTrimmedAndClipped) {
    Add(1, 0, 0, kBackground, 0, 0);
    CObject* turned = Add(11, 1, 0x10, kWarmBustup, 250, 320);
    turned->SetAnchorMode(1 | 4);
    // Scales are percentages; unequal ones make a wrong order of scaling and turning visible.
    turned->MutableParam().scaleX = 130;
    turned->MutableParam().scaleY = 70;
    turned->SetRotation(200);  // 20 degrees
    CObject* trimmed = Add(12, 2, 0x10, kCoolBustup, 420, 0);
    trimmed->SetTrim(true, true);
    // p refers to the object's own parameters, so the flag and the four clip edges are written
    // straight into it, next to the trim set above.
    SObjectParam& p = trimmed->MutableParam();
    p.flags |= kFlagClip;
    p.clipLeft = 450;
    p.clipTop = 100;
    p.clipRight = 760;
    p.clipBottom = 500;
    Settle();
    EXPECT_TRUE(fixtures::MatchesGolden("scene-objects-transformed", Capture()));
}

TEST_F(ObjectGoldenTest, PackedWidePictureShiftedLeft) {
    // At -400 the seam between the two packed pictures falls in the middle of the 800 wide screen.
    CObject* wide = Add(1, 0, 0, kWidePair, -400, 0);
    ASSERT_EQ(wide->SetDrawVariant(0x4000), S_OK);
    Settle();
    // The object reports the width of the packed texture, not the 1600 of the picture drawn from
    // it.
    EXPECT_EQ(wide->ImageWidth(), 1024);
    EXPECT_TRUE(fixtures::MatchesGolden("scene-objects-wide-pair", Capture()));
}

TEST_F(ObjectGoldenTest, ColourPlateUnderABustupHalfWayThroughAMoveAndAFade) {
    // With effect animations off, both motions would jump straight to their last keys and the
    // halfway picture could not be captured.
    fixtures::ScopedReset settings{&ResetSaveState};  // effect animations on
    ASSERT_EQ(CreateBgObject(&manager_, 1, 0, 0, 1, 0x805030u), S_OK);
    CObject* bustup = Add(11, 1, 0x10, kWarmBustup, 100, 0);
    Settle();
    // The first key is left at zero because both motions start from the object's own values, x =
    // 100 and opacity 255. The fade's last key keeps opacity 0.
    SKeyFrameMotionKey move[2]{};
    move[1].time = 200;
    move[1].x = 300;
    move[1].positionKind = motion::kLinear;
    ASSERT_EQ(SetKeyFrameMotion(&manager_, bustup, 1, motion::kPosition, 2, move), S_OK);
    SKeyFrameMotionKey fade[2]{};
    fade[1].time = 200;
    fade[1].opacityKind = motion::kLinear;
    ASSERT_EQ(SetKeyFrameMotion(&manager_, bustup, 2, motion::kOpacity, 2, fade), S_OK);
    // A frame moves by the time of the one before it: 16, then 84 ms.
    Frame(84);
    Frame(kFrame);
    // 16 + 84 makes 100 of the 200 ms: x is 100 + 200 / 2 = 200, and opacity is 127.5, cut to 127.
    EXPECT_EQ(+bustup->Param().x, 200);
    EXPECT_EQ(+bustup->Param().opacity, 127);
    EXPECT_TRUE(fixtures::MatchesGolden("object-motion-colour-plate", Capture()));
}

}  // namespace

}  // namespace talvenia::engine
