// Every kind at chosen moments, from a captured PatternA to PatternB.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TransitionFixture.h"
#include "engine/effect/Transition.h"
#include "fixtures/PlaneReference.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine;

class TransitionGoldenTest : public effecttest::TransitionFixture {};

// Frames are 50 ms long and each chosen moment is a multiple of that, so a run stops exactly on
// it: 250 ms is reached after five frames that carry time. A moment between two frames would be
// overshot, and the golden picture would show the later state.
TEST_F(TransitionGoldenTest, Frames) {
    using Start = std::function<HRESULT(CTaskInfo**)>;
    // Radians in one degree; the wipe takes its angle in radians, so 45 becomes about 0.785.
    constexpr float kDegree = 3.14159265f / 180;
    struct Case {
        std::string name;
        Start start;
        std::uint32_t elapsed;  // of 1000 ms
    };
    // The returned lambda captures by value because it outlives this call's parameters. The bit
    // 0x1000 is stored by the work as its curve, apart from the mode in the low bits.
    const auto zoom = [](std::uint32_t mode, float strength) {
        return [=](CTaskInfo** s) {
            return CreateTransZoom(s, nullptr, 1000, 0x1000 | mode, strength, 100);
        };
    };
    const auto wipe = [](float degrees) {
        return [=](CTaskInfo** s) {
            return CreateTransWipe(s, nullptr, 1000, degrees * kDegree, 200, 100);
        };
    };
    const Case cases[] = {
        {"crossfade-half",
         [](CTaskInfo** s) { return CreateTransCrossFade(s, nullptr, 1000, 100); }, 500},
        {"dissolve-quarter",
         [](CTaskInfo** s) { return CreateTransDissolve(s, nullptr, 1000, 100); }, 250},
        {"dissolve-three-quarters",
         [](CTaskInfo** s) { return CreateTransDissolve(s, nullptr, 1000, 100); }, 750},
        {"mosaic-quarter", [](CTaskInfo** s) { return CreateTransMosaic(s, nullptr, 1000, 100); },
         250},
        {"mosaic-half", [](CTaskInfo** s) { return CreateTransMosaic(s, nullptr, 1000, 100); },
         500},
        {"slideout-half",
         [](CTaskInfo** s) { return CreateTransSlideOut(s, nullptr, 1000, 3, 100); }, 500},
        {"slidein-half", [](CTaskInfo** s) { return CreateTransSlideIn(s, nullptr, 1000, 2, 100); },
         500},
        {"scroll-half",
         [](CTaskInfo** s) { return CreateTransScroll(s, nullptr, 1000, 0, 0xFFFFFFFF, 100); },
         500},
        {"zoom-0-half", zoom(0, 50), 500},
        {"zoom-1-half", zoom(1, 50), 500},
        {"zoom-2-half", zoom(2, 50), 500},
        {"zoom-3-half", zoom(3, 2.2f), 500},
        {"wipe-0-half", wipe(0), 500},
        {"wipe-45-half", wipe(45), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTaskInfo* slot = nullptr;
        ASSERT_EQ(c.start(&slot), S_OK);
        // The node is remembered apart from the slot, which is set to null when a transition ends.
        CTaskInfo* node = slot;
        RunUntil([&] {
            // Every kind keeps its elapsed time behind the base in its own field.
            if (auto* w = dynamic_cast<CTWork_Trans_CrossFade*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Dissolve*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Mosaic*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Slide*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Scroll*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Zoom*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            // What falls through is taken to be a wipe, so another kind added to the table needs
            // its own branch above this line.
            return dynamic_cast<CTWork_Trans_Wipe*>(node->GetWork())->elapsed >= c.elapsed;
        });
        if (c.name == "mosaic-half") {
            EXPECT_EQ(dynamic_cast<CTWork_Trans_Mosaic*>(node->GetWork())->blockSize, 100);
        }
        EXPECT_TRUE(fixtures::MatchesGolden("transition-" + c.name, Capture()));
        // The frame after the disabling lets the ended task leave before the next case draws. It
        // has to run inside the loop body, while the local slot that the task is taken out of
        // still exists.
        DisableTask(slot);
        Frame(kFrame);
    }
}

// A 1024-texel square texture holding an 800x600 picture at its top left.
struct PatternTexture {
    // Texels outside the 800x600 picture stay 0, so sampling beyond its right or bottom edge shows
    // up as black in the reference.
    explicit PatternTexture(effecttest::Painter paint) : pixels(1024 * 1024, 0) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                pixels[static_cast<std::size_t>(y) * 1024 + x] = paint(x, y);
        surface = {raster::kFormatA8R8G8B8, 1024, 1024, 1024 * 4, pixels.data()};
    }
    // Owns the memory that surface points into; resizing it would leave surface with a stale
    // pointer, and a copied PatternTexture would still refer to the pixels of its source.
    std::vector<std::uint32_t> pixels;
    raster::Surface surface;
};

// The frame the roll-flip drew, against one made without the rasteriser:
// each pixel centre well inside the turning quad mapped back through the
// device's matrices onto it and sampled there; each one well outside shows
// the picture behind. Pixels within 1.5 of the quad's outline are not
// compared.
void ExpectRollFlipReference(const fixtures::Picture& frame, bool newTurnsIn) {
    // The matrices and the filter are read from the device as the last draw left them, so this has
    // to run before another frame is drawn.
    gpu::Device* device = g_Graphics.GetDevicePointer();
    gpu::Matrix world, view, projection;
    ASSERT_EQ(device->GetTransform(gpu::ts::World, &world), gpu::kOk);
    ASSERT_EQ(device->GetTransform(gpu::ts::View, &view), gpu::kOk);
    ASSERT_EQ(device->GetTransform(gpu::ts::Projection, &projection), gpu::kOk);
    // Points are row vectors here, so the product runs world, view, projection from left to right.
    const gpu::Matrix m = gpu::MatrixMultiply(gpu::MatrixMultiply(world, view), projection);
    // The reference samples with one filter for the whole quad, so magnifying and minifying must
    // agree.
    const std::uint32_t filter = device->State().sampler[0][gpu::ss::MagFilter];
    ASSERT_EQ(filter, device->State().sampler[0][gpu::ss::MinFilter]);
    const PatternTexture turning(newTurnsIn ? &effecttest::PatternB : &effecttest::PatternA);
    const effecttest::Painter behind = newTurnsIn ? &effecttest::PatternA : &effecttest::PatternB;

    // The quad's corners on the screen, for the distance to its outline.
    double sx[4], sy[4];
    // The quad is 800x600 around the origin in the plane z = 0, which is why row 2 of the matrix
    // is left out of the sums below.
    const double cx[4] = {400, -400, -400, 400}, cy[4] = {300, 300, -300, -300};
    for (int i = 0; i < 4; ++i) {
        double c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = cx[i] * m(0, k) + cy[i] * m(1, k) + m(3, k);
        // The division by c[3] gives -1 to 1 across the screen, spread here over 800x600: 0 lands
        // on 400, 1 on 800. Screen y grows downwards, hence the minus in the next line.
        sx[i] = 400 * (1 + c[0] / c[3]);
        sy[i] = 300 * (1 - c[1] / c[3]);
    }
    // Twice the signed area of the outline. Only its sign matters: it tells which way round the
    // corners run on the screen, and so which side of an edge is inside.
    double area = 0;
    for (int i = 0; i < 4; ++i)
        area += sx[i] * sy[(i + 1) % 4] - sx[(i + 1) % 4] * sy[i];
    int inside = 0, outside = 0, off = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // Becomes the smallest signed distance to the four edges, positive inside. A pixel 10
            // inside the nearest edge gets 10; one outside is negative for at least one edge,
            // which is enough because the quad is convex.
            double depth = 1e300;
            for (int i = 0; i < 4; ++i) {
                const int j = (i + 1) % 4;
                const double ex = sx[j] - sx[i], ey = sy[j] - sy[i];
                // Pixel centres lie on whole coordinates, so x and y go in without an added half.
                const double d = ((x - sx[i]) * ey - (y - sy[i]) * ex) / std::hypot(ex, ey);
                depth = std::min(depth, area > 0 ? -d : d);
            }
            if (std::abs(depth) < 1.5)
                continue;
            std::uint32_t want = behind(x, y);
            if (depth > 0) {
                // The quad's x runs against the texture's: its point (400, -300) is texel (0, 0)
                // and (-400, 300) is (800, 600).
                double qx, qy;
                ASSERT_TRUE(fixtures::PixelOnPlane(m, 800, 600, x, y, &qx, &qy));
                // Texel (400 - x, y + 300) of the quad's own coordinates.
                want = fixtures::SampleTexels(turning.surface, 400 - qx, qy + 300,
                                              filter >= gpu::filter::Linear);
                ++inside;
            } else {
                ++outside;
            }
            const std::uint32_t got = frame.pixels[static_cast<std::size_t>(y) * 800 + x];
            // Compares the three colour bytes and leaves the top byte out. A difference of 1 per
            // channel is allowed for rounding.
            bool close = true;
            for (int s = 0; s < 24; s += 8)
                close &= std::abs(static_cast<int>((got >> s) & 255) -
                                  static_cast<int>((want >> s) & 255)) <= 1;
            off += !close;
        }
    // These two counts keep the comparison from passing on nothing, as it would if the quad had
    // collapsed or the matrices put it off the screen.
    EXPECT_GT(inside, 100000);
    EXPECT_GT(outside, 10000);
    EXPECT_EQ(off, 0);
}

// The four variants at a third of their time (a turn of 30 degrees; the
// pictures that turn in stand at 60), and at two thirds.
TEST_F(TransitionGoldenTest, RollFlipFrames) {
    for (const std::uint32_t variant : {0u, 1u, 2u, 3u})
        for (const std::uint32_t elapsed : {300u, 600u}) {
            SCOPED_TRACE(testing::Message() << variant << " at " << elapsed);
            CTaskInfo* slot = nullptr;
            // With 900 ms, both 300 and 600 are whole numbers of 50 ms frames and whole thirds of
            // the quarter turn: 90 * 300 / 900 = 30 degrees.
            ASSERT_EQ(CreateTransRollFlip(&slot, nullptr, 900, variant, 100), S_OK);
            CTaskInfo* node = slot;
            RunUntil([&] {
                return dynamic_cast<CTWork_Trans_RollFlip*>(node->GetWork())->elapsed >= elapsed;
            });
            const fixtures::Picture frame = Capture();
            // Only the first moment has a golden picture; the second rests on the computed
            // reference alone.
            if (elapsed == 300) {
                EXPECT_TRUE(fixtures::MatchesGolden(
                    "transition-rollflip-" + std::to_string(variant) + "-30", frame));
            }
            // Variants 0 and 1 turn the new picture in over the old one, 2 and 3 turn the old one
            // away over the new.
            ExpectRollFlipReference(frame, variant < 2);
            DisableTask(slot);
            Frame(kFrame);
        }
}

}  // namespace

}  // namespace talvenia::engine
