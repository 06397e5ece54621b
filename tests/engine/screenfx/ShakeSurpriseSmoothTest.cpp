// The shake, the surprise zoom and the smoothing blur.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "EffectFixture.h"

namespace talvenia::engine {

namespace effecttest {
namespace {

// ---- shake

class ShakeEffect : public EffectFixture {
protected:
    // EXPECT is used because ASSERT needs a void function. A refused task leaves node_ null, and
    // the caller then gets null instead of a work.
    CTaskWork_Shake* Make(const SShakeParam& p) {
        EXPECT_EQ(TMakeShake(&node_, root_, &p, 10, 0, true), S_OK);
        return node_ ? Work<CTaskWork_Shake>(node_) : nullptr;
    }
    // The largest offset of each half-swing, signed, over 16 ms frames.
    std::vector<std::int32_t> Peaks(CTaskWork_Shake* w, std::vector<std::uint32_t>* atMiddle) {
        std::vector<std::int32_t> peaks;
        std::int32_t peak = 0;
        std::uint32_t done = 0;
        // The limit of 1000 frames ends the loop for a shake that does not stop by itself.
        for (int i = 0; i < 1000 && IsTaskAlive(node_); ++i) {
            EXPECT_EQ(w->Step(node_, 16), S_OK);
            // When Done() moves on, the peak collected so far belongs to the finished half-swing.
            // It is stored before this frame's offset is looked at, since that offset already
            // counts for the next one.
            if (w->Done() != done) {
                peaks.push_back(peak);
                peak = 0;
                done = w->Done();
            }
            // Magnitudes are compared but the signed value is kept, so the direction of each swing
            // survives.
            if (std::abs(w->OffsetX()) > std::abs(peak))
                peak = w->OffsetX();
            if (atMiddle && std::abs(w->OffsetX()) == 100)
                atMiddle->push_back(static_cast<std::uint32_t>(i));
        }
        return peaks;
    }
};

TEST_F(ShakeEffect, TriangleLandsOnEachPeakAndEndsAfterTheCount) {
    CTaskWork_Shake* w = Make({100, 50, 400, 4, 0, 0});
    std::vector<std::uint32_t> middle;
    // A period of 400 ms gives half-swings of 200 ms with the peak at 100 ms, which 16 ms frames
    // step over: 96, then 112. The full 100 is still expected, so the first frame past the middle
    // is set on the peak.
    EXPECT_EQ(Peaks(w, &middle), (std::vector<std::int32_t>{100, -100, 100, -100}));
    // One frame in each of the four half-swings shows the full amplitude, neither none nor two.
    EXPECT_EQ(middle.size(), 4u);
    EXPECT_EQ(w->Done(), 4u);
    EXPECT_FALSE(IsTaskAlive(node_));
}

TEST_F(ShakeEffect, DyingAwayShrinksThePeaks) {
    CTaskWork_Shake* w = Make({100, 0, 400, 4, 0, 1});
    // The signs still alternate while the size falls from one half-swing to the next; these values
    // hold for 16 ms frames.
    EXPECT_EQ(Peaks(w, nullptr), (std::vector<std::int32_t>{100, -50, 29, -13}));
}

TEST_F(ShakeEffect, SineStartsToTheNegativeSide) {
    // Wave 1 is the sine. Its first half-swing goes to -100, where the triangle starts with +100.
    CTaskWork_Shake* w = Make({100, 0, 400, 2, 1, 0});
    EXPECT_EQ(Peaks(w, nullptr), (std::vector<std::int32_t>{-100, 100}));
}

TEST_F(ShakeEffect, CountZeroIsEndlessWithoutDyingAway) {
    CTaskWork_Shake* w = Make({100, 0, 400, 4, 0, 1});
    ASSERT_EQ(SetShakeCount(node_, 0), S_OK);
    // Dying away is measured against the count, so with count 0 it is inactive even though the
    // record asked for it. The request is kept and takes effect again once a count is set.
    EXPECT_FALSE(w->DyingAway());
    // 500 frames of 16 ms are 8000 ms, or 40 half-swings, yet the finished count must not climb
    // past 1.
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(w->Step(node_, 16), S_OK);
        ASSERT_LE(w->Done(), 1u);
    }
    EXPECT_TRUE(IsTaskAlive(node_));
    ASSERT_EQ(SetShakeCount(node_, 3), S_OK);
    EXPECT_TRUE(w->DyingAway());
    // Three half-swings need about 600 ms; 100 frames give 1600.
    for (int i = 0; i < 100 && IsTaskAlive(node_); ++i)
        ASSERT_EQ(w->Step(node_, 16), S_OK);
    EXPECT_FALSE(IsTaskAlive(node_));
    EXPECT_EQ(SetShakeCount(nullptr, 1), E_INVALIDARG);
}

TEST_F(ShakeEffect, WaveTwoOrNoScreenCopyIsRefusedAndLeavesNoTask) {
    // Waves 0 and 1 exist, so 2 is the first value outside the range.
    SShakeParam p{10, 10, 400, 2, 2, 0};
    EXPECT_EQ(TMakeShake(&node_, root_, &p, 10, 0, true), E_INVALIDARG);
    EXPECT_EQ(node_, nullptr);
    EXPECT_EQ(TMakeShake(&node_, root_, nullptr, 10, 0, true), E_INVALIDARG);

    p.wave = 0;
    // The shake needs the screen copy texture, and its absence is reported with the same code as a
    // bad record. Once the texture is back, the very same record is accepted.
    DeleteScreenCopyTexture();
    EXPECT_EQ(TMakeShake(&node_, root_, &p, 10, 0, true), E_INVALIDARG);
    EXPECT_EQ(node_, nullptr);
    ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
    EXPECT_EQ(TMakeShake(&node_, root_, &p, 10, 0, true), S_OK);
}

TEST_F(ShakeEffect, PeriodsBelowTwoRunAsTwoWithOneWarning) {
    for (std::uint32_t period : {0u, 1u}) {
        // Clearing the log for each period keeps the first period's warning out of the second
        // count.
        capture_.Clear();
        node_ = nullptr;
        CTaskWork_Shake* w = Make({10, 0, period, 3, 0, 1});
        ASSERT_NE(w, nullptr);
        // A period of 2 is the smallest whose half is not 0, which keeps the half-swing usable as
        // a divisor.
        EXPECT_EQ(w->HalfSwing(), 1u);
        int lines = 0;
        // A match adds 1 and a miss adds 0, so the sum is the number of warnings.
        for (const auto& l : capture_.Lines())
            lines += l.text.find("shake period") != std::string::npos;
        EXPECT_EQ(lines, 1);
        for (int i = 0; i < 10 && IsTaskAlive(node_); ++i)
            ASSERT_EQ(w->Step(node_, 16), S_OK);
        EXPECT_FALSE(IsTaskAlive(node_));
    }
}

TEST_F(ShakeEffect, AmplitudesFromASaveOffTheScaleHoldAtTheEndsOfTheRange) {
    // The shortest half-swing reaches twice the amplitude.
    for (const SShakeParam& p :
         {SShakeParam{0x7FFFFFF0, INT32_MIN, 2, 0, 0, 0},
          SShakeParam{static_cast<std::int32_t>(0x90000008u), 0x7FFFFFFF, 2, 0, 0, 0}}) {
        node_ = nullptr;
        CTaskWork_Shake* w = Make(p);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Step(node_, 16), S_OK);
        EXPECT_EQ(w->OffsetX(), p.amplitudeX > 0 ? INT32_MAX : INT32_MIN);
        EXPECT_EQ(w->OffsetY(), p.amplitudeY > 0 ? INT32_MAX : INT32_MIN);
    }
}

TEST_F(ShakeEffect, GoldenAtAPeak) {
    CTaskWork_Shake* w = Make({24, -16, 400, 4, 0, 0});
    // Seven frames are 112 ms, the first frame past the 100 ms middle, where the offset sits on
    // the full amplitude.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(w->Step(node_, 16), S_OK);
    ASSERT_EQ(w->OffsetX(), 24);
    EXPECT_TRUE(fixtures::MatchesGolden("effect-shake-peak", DrawOver<CTaskWork_Shake>(node_)));
}

// ---- surprise

class SurpriseEffect : public EffectFixture {
protected:
    // The same zoom goes to both axes. The fixed 200 is the highest value alpha_ reaches, at the
    // middle of the effect.
    CTaskWork_Surprise* Make(std::uint32_t duration, float zoom, std::uint32_t copies,
                             std::uint16_t washAlpha = 0) {
        EXPECT_EQ(TMakeSurprise(&node_, root_, 10, 0, duration, zoom, zoom, 200, 0, copies,
                                0xFFFFFF, washAlpha, 0),
                  S_OK);
        return Work<CTaskWork_Surprise>(node_);
    }
};

TEST_F(SurpriseEffect, DurationIsBounded) {
    struct Case {
        std::uint32_t duration, kept;
    };
    // Durations are held within 1 to 32767: 0 becomes 1 and 40000 is cut.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{40000, 32767}, Case{250, 250}}) {
        node_ = nullptr;
        CTaskWork_Surprise* w = Make(c.duration, 0.1f, 3);
        EXPECT_EQ(w->duration_, c.kept);
        // One millisecond before the end the task must still live. With a kept duration of 1 that
        // frame would last 0 ms, so the check is left out.
        if (c.kept > 1) {
            ASSERT_EQ(w->Step(node_, c.kept - 1), S_OK);
            EXPECT_TRUE(IsTaskAlive(node_)) << c.duration;
        }
        ASSERT_EQ(w->Step(node_, 1), S_OK);
        EXPECT_FALSE(IsTaskAlive(node_)) << c.duration;
    }
}

TEST_F(SurpriseEffect, TheFirstFrameStandsStill) {
    CTaskWork_Surprise* w = Make(1000, 0.1f, 0);
    ASSERT_TRUE(Frame(50));
    ASSERT_TRUE(Frame(50));
    // Two whole frames pass before time is taken off; the third is the first to subtract its 50
    // ms.
    EXPECT_EQ(w->remaining_, 1000);
    ASSERT_TRUE(Frame(50));
    EXPECT_EQ(w->remaining_, 950);
}

TEST_F(SurpriseEffect, CopiesAndWashFollowTheSine) {
    CTaskWork_Surprise* w = Make(1000, 0.1f, 3, 255);
    // The work holds one picture more than the copies asked for: 3 gives 4, and 0 gives 1.
    EXPECT_EQ(w->copies_, 4u);
    // A frame of 0 ms evaluates the curve at its start without using up time. Zoom and alpha
    // follow half a sine wave: 0 at 0 ms, full at 500 and 0 again at 1000.
    ASSERT_EQ(w->Step(node_, 0), S_OK);  // at the start
    EXPECT_NEAR(w->currentZoomX_, 0.0f, 1e-6f);
    EXPECT_EQ(w->alpha_, 0u);
    ASSERT_EQ(w->Step(node_, 500), S_OK);  // the peak
    EXPECT_NEAR(w->currentZoomX_, 0.1f, 1e-6f);
    EXPECT_EQ(w->alpha_, 200u);
    ASSERT_EQ(w->Step(node_, 500), S_OK);  // the end
    EXPECT_NEAR(w->currentZoomX_, 0.0f, 1e-6f);
    EXPECT_EQ(w->alpha_, 0u);
    EXPECT_FALSE(IsTaskAlive(node_));
    // At the end the copies lie on the picture and the wash is invisible.
    const fixtures::Picture shot = DrawOver<CTaskWork_Surprise>(node_);
    // DrawOver has changed the render target, so the bare picture is painted again before the
    // comparison.
    PaintTestPicture();
    EXPECT_EQ(shot.pixels, Capture().pixels);
}

TEST_F(SurpriseEffect, NoCopiesLeavesOnlyTheWash) {
    // A zoom of 0.5 is large enough that a zoomed copy, if one were drawn, would show clearly in
    // the samples.
    CTaskWork_Surprise* w = Make(1000, 0.5f, 0, 255);
    EXPECT_EQ(w->copies_, 1u);
    ASSERT_EQ(w->Step(node_, 500), S_OK);
    const fixtures::Picture shot = DrawOver<CTaskWork_Surprise>(node_);
    // Wash alpha 200 of white over the picture, untouched by the zoom.
    for (int y = 0; y < 600; y += 37)
        for (int x = 0; x < 800; x += 41) {
            const std::uint32_t src = TestPicture(x, y), got = shot.pixels[y * 800u + x];
            for (int shift : {0, 8, 16}) {
                const int s = static_cast<int>(src >> shift & 0xFF);
                // The usual alpha blend with white: a channel of 100 becomes (51000 + 5500) / 255
                // = 221. The tolerance of 2 allows for rounding in the renderer.
                const int want = (255 * 200 + s * 55) / 255;
                ASSERT_NEAR(static_cast<int>(got >> shift & 0xFF), want, 2) << x << "," << y;
            }
        }
}

TEST_F(SurpriseEffect, GoldenAtThePeakWithAWash) {
    CTaskWork_Surprise* w = Make(1000, 0.1f, 3, 96);
    ASSERT_EQ(w->Step(node_, 500), S_OK);
    EXPECT_TRUE(
        fixtures::MatchesGolden("effect-surprise-peak", DrawOver<CTaskWork_Surprise>(node_)));
}

// ---- smoothing

class SmoothEffect : public EffectFixture {};

TEST_F(SmoothEffect, CopyAlphasFallWithDistance) {
    EXPECT_EQ(CSmooth::CopyAlpha(1, 0, 255), 73);
    EXPECT_EQ(CSmooth::CopyAlpha(1, 1, 255), 40);
    // Level 10 lays 20 copies, so k runs over 0 to 19. Equal neighbours are allowed, since alphas
    // are whole numbers.
    for (std::uint32_t k = 1; k < 20; ++k)
        EXPECT_LE(CSmooth::CopyAlpha(10, k, 255), CSmooth::CopyAlpha(10, k - 1, 255));
}

TEST_F(SmoothEffect, LevelsAndTheirBatch) {
    CSmooth smooth;
    EXPECT_EQ(smooth.Render(2, 255), HR_NOT_READY);
    ASSERT_EQ(smooth.SetLevel(3), S_OK);
    // A level needs two sprites for each of its steps: 3 gives 6, and 10 gives 20.
    EXPECT_EQ(smooth.Sprite().GetCapacity(), 6u);
    // A refused level must leave both the old level and the old batch in place.
    for (std::uint32_t bad : {0u, 11u}) {
        EXPECT_EQ(smooth.SetLevel(bad), E_INVALIDARG);
        EXPECT_EQ(smooth.GetLevel(), 3u);
        EXPECT_EQ(smooth.Sprite().GetCapacity(), 6u);
    }
    ASSERT_EQ(smooth.SetLevel(10), S_OK);
    EXPECT_EQ(smooth.Sprite().GetCapacity(), 20u);
    smooth.Reset();
    // Level 0 cannot be set, so it marks an object that has no level.
    EXPECT_EQ(smooth.GetLevel(), 0u);
}

TEST_F(SmoothEffect, WhatIsDrawn) {
    // Each call uses a fresh CSmooth and a freshly painted picture, so no result builds on the
    // blur before it.
    auto render = [&](std::uint32_t level, std::uint32_t distance, std::uint32_t alpha) {
        CSmooth smooth;
        EXPECT_EQ(smooth.SetLevel(level), S_OK);
        PaintTestPicture();
        EXPECT_EQ(g_Graphics.BeginScene(), S_OK);
        EXPECT_EQ(smooth.Render(distance, alpha), S_OK);
        EXPECT_EQ(g_Graphics.EndScene(), S_OK);
        return Capture();
    };
    PaintTestPicture();
    const fixtures::Picture plain = Capture();
    const fixtures::Picture blurred = render(1, 2, 255);
    EXPECT_NE(blurred.pixels, plain.pixels);
    // An alpha of 300 acts as 255, but 0x10000 acts as 0: the value is reduced to 16 bits first
    // and limited afterwards. Limiting first would turn 0x10000 into full alpha.
    EXPECT_EQ(render(1, 2, 300).pixels, blurred.pixels);
    EXPECT_EQ(render(1, 2, 0x10000).pixels, plain.pixels);
    EXPECT_EQ(render(1, 0, 255).pixels, plain.pixels);
    // The switch stays off from here on, so this check comes last.
    g_SystemInf.SetHeavyEffects(0);
    EXPECT_EQ(render(1, 2, 255).pixels, plain.pixels);
}

TEST_F(SmoothEffect, LevelOneIsFourShiftedCopies) {
    // A white block on black; level 1 at distance 6 lays copies at +6
    // (alpha 73) and -6 (alpha 40) horizontally, then the same vertically
    // over that. Checked where every copy is flat, away from its edges.
    SSmoothParam p{1, 6, 255};
    ASSERT_EQ(TMakeSmooth(&node_, root_, 10, 0, &p), S_OK);
    auto in = [](int v, int lo) { return v >= lo && v < lo + 20 ? 255.0 : 0.0; };
    auto pass = [](auto source, int v) {
        double out = source(v);
        // Each copy blends over the result so far but samples the untouched source. At x = 402 the
        // copy from 396 is black, 255 * 182 / 255 = 182; the one from 408 is white, 182 * 215 /
        // 255 + 40 = about 193.
        for (auto [shift, alpha] : {std::pair{6, 73.0}, std::pair{-6, 40.0}})
            out = out * (255.0 - alpha) / 255.0 + source(v - shift) * alpha / 255.0;
        return out;
    };
    auto model = [&](int x, int y) {
        // The vertical pass takes the horizontal result as its source, so that result is scaled to
        // 0..1 and multiplied into the column.
        const double h = pass([&](int v) { return in(v, 400); }, x) / 255.0;
        return pass([&](int v) { return in(v, 300) * h; }, y);
    };
    gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
    for (std::uint32_t y = 0; y < 600; ++y)
        for (std::uint32_t x = 0; x < 800; ++x) {
            const std::uint32_t v =
                in(static_cast<int>(x), 400) > 0 && in(static_cast<int>(y), 300) > 0 ? 0xFFFFFFFFu
                                                                                     : 0xFF000000u;
            // Rows are addressed by the pitch, which may exceed four bytes times the width.
            std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
        }
    ASSERT_EQ(screenfx::EffectDraw<CTaskWork_Smooth>(node_), TaskResult::Continue);
    const fixtures::Picture shot = Capture();
    for (int y : {296, 302, 310, 316, 323})
        for (int x : {396, 402, 410, 416, 423}) {
            // Block and background are grey, so the green channel stands for all three.
            const int got = static_cast<int>(shot.pixels[y * 800u + x] >> 8 & 0xFF);
            EXPECT_NEAR(got, model(x, y), 2.0) << x << "," << y;
        }
}

TEST_F(SmoothEffect, RefusedLevelsMakeNoTask) {
    // The two values on either side of the range 1 to 10.
    for (std::uint32_t level : {0u, 11u}) {
        SSmoothParam p{level, 2, 255};
        EXPECT_EQ(TMakeSmooth(&node_, root_, 10, 0, &p), E_INVALIDARG);
        EXPECT_EQ(node_, nullptr);
    }
    EXPECT_EQ(TMakeSmooth(&node_, root_, 10, 0, nullptr), E_INVALIDARG);
}

TEST_F(SmoothEffect, GoldenLevelThree) {
    SSmoothParam p{3, 3, 255};
    ASSERT_EQ(TMakeSmooth(&node_, root_, 10, 0, &p), S_OK);
    EXPECT_TRUE(fixtures::MatchesGolden("effect-smooth-level3", DrawOver<CTaskWork_Smooth>(node_)));
}

}  // namespace
}  // namespace effecttest

}  // namespace talvenia::engine
