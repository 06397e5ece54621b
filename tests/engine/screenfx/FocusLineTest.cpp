// The focus lines: setters, line life, spawning, aiming, the blur and its
// flicker, the task and the presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "EffectFixture.h"
#include "engine/screenfx/FocusLine.h"

namespace talvenia::engine {

namespace effecttest {
namespace {

// Drives CFocusLine through its setters and Update, then through the preset records and the task
// built on it, and checks the outcome by number or against a golden picture. Time passes only as
// the milliseconds handed to Update or Step, so ages and batch counts can be worked out by hand.
// Setters run before the first Update because spawned lines take their length and width from them.
// The class adds one setup helper and no state; node_ and root_ come from EffectFixture, and a
// test that reuses node_ clears it first.
class FocusLines : public EffectFixture {
protected:
    // One line every 1000 ms, living 200 ms.
    void SetUpOneLine(CFocusLine& f) {
        // A failed ASSERT in this helper returns from the helper only; the calling test carries on
        // with a half-configured object.
        ASSERT_EQ(f.SetCapacity(10), S_OK);
        ASSERT_EQ(f.SetSpawnCount(1), S_OK);
        ASSERT_EQ(f.SetSpawnInterval(1000), S_OK);
        ASSERT_EQ(f.SetLineLife(200), S_OK);
        // Equal bounds take the random part out, so a spawned line has length factor 0.5 and width
        // 10, and later checks can use those numbers directly.
        ASSERT_EQ(f.SetLengthRange(0.5f, 0.5f), S_OK);
        ASSERT_EQ(f.SetWidthRange(10, 10), S_OK);
    }
};

TEST_F(FocusLines, SettersRefuseOutOfRange) {
    CFocusLine f;
    // Drawing is refused as long as nothing has been set up.
    EXPECT_EQ(f.Draw(), HR_NOT_READY);
    struct Case {
        HRESULT (CFocusLine::*set)(std::uint32_t);
        std::uint32_t lo, hi;
    };
    // Four setters share one signature, so a member pointer lets a single loop check them. Both
    // limits are inclusive: for the capacity 0 and 4001 are refused, 1 and 4000 taken.
    for (const Case& c :
         {Case{&CFocusLine::SetCapacity, 1, 4000}, Case{&CFocusLine::SetSpawnInterval, 1, 1000},
          Case{&CFocusLine::SetSpawnCount, 1, 100}, Case{&CFocusLine::SetLineLife, 1, 1000}}) {
        EXPECT_EQ((f.*c.set)(c.lo - 1), E_INVALIDARG);
        EXPECT_EQ((f.*c.set)(c.hi + 1), E_INVALIDARG);
        EXPECT_EQ((f.*c.set)(c.lo), S_OK);
        EXPECT_EQ((f.*c.set)(c.hi), S_OK);
    }
    const gpu::Rect empty{10, 10, 10, 20};
    EXPECT_EQ(f.SetArea(&empty), E_INVALIDARG);
    // A null area is a valid request, unlike a null centre, which is refused below.
    EXPECT_EQ(f.SetArea(nullptr), S_OK);
    EXPECT_EQ(f.SetCentre(nullptr), E_INVALIDARG);
}

TEST_F(FocusLines, LengthFactorsSaturateInThousandths) {
    struct Case {
        double factor;
        std::int32_t want;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // Factors are scaled by 1000 and held within 32 bits: 0.5 gives 500, while 1e10 would need
    // 1e13 and stops at the largest value. NaN has no order to clamp by and is mapped to 0.
    for (const Case& c :
         {Case{0.5, 500}, Case{-0.25, -250}, Case{std::nan(""), 0}, Case{1e10, kMax},
          Case{-1e10, kMin}, Case{std::numeric_limits<double>::infinity(), kMax}}) {
        EXPECT_EQ(CFocusLine::ToThousandths(c.factor), c.want) << c.factor;
    }
    CFocusLine f;
    ASSERT_EQ(f.SetLengthRange(0.0f, std::numeric_limits<float>::infinity()), S_OK);
    EXPECT_EQ(f.LengthRange(), kMax);
    // With NaN as the first bound the range is 0 as well, not the 1000 that would come from taking
    // the bound as 0 and then measuring up to 1.0.
    ASSERT_EQ(f.SetLengthRange(std::nanf(""), 1.0f), S_OK);
    EXPECT_EQ(f.LengthMin(), 0);
    EXPECT_EQ(f.LengthRange(), 0);
}

TEST_F(FocusLines, RandomLengthsAndWidthsLieBetweenTheBoundsInEitherOrder) {
    struct Case {
        float lengthA, lengthB;
        std::int32_t widthA, widthB;
    };
    // The second case swaps both pairs, so the span from first to second bound is negative; the
    // results must still lie between the two.
    for (const Case& c : {Case{0.3f, 0.9f, 4, 20}, Case{0.9f, 0.3f, 20, 4}}) {
        SCOPED_TRACE(c.widthA);
        CFocusLine f;
        ASSERT_EQ(f.SetCapacity(200), S_OK);
        ASSERT_EQ(f.SetSpawnInterval(1), S_OK);
        ASSERT_EQ(f.SetSpawnCount(100), S_OK);
        ASSERT_EQ(f.SetLineLife(1000), S_OK);
        ASSERT_EQ(f.SetLengthRange(c.lengthA, c.lengthB), S_OK);
        ASSERT_EQ(f.SetWidthRange(c.widthA, c.widthB), S_OK);
        // Two intervals of 1 ms at 100 lines each fill the capacity of 200 exactly, and the life
        // of 1000 ms keeps the whole sample alive.
        ASSERT_EQ(f.Update(2), S_OK);
        ASSERT_EQ(f.Lines().size(), 200u);
        // Lengths get a small tolerance because they pass through whole thousandths and float
        // arithmetic; widths are whole numbers and are compared without one.
        const float lengthLo = std::min(c.lengthA, c.lengthB) - 1e-4f;
        const float lengthHi = std::max(c.lengthA, c.lengthB) + 1e-4f;
        bool varied = false;
        for (const CFocusLine::Line& line : f.Lines()) {
            EXPECT_GE(line.length, lengthLo);
            EXPECT_LE(line.length, lengthHi);
            EXPECT_GE(line.width, static_cast<float>(std::min(c.widthA, c.widthB)));
            EXPECT_LE(line.width, static_cast<float>(std::max(c.widthA, c.widthB)));
            // Bounds alone would also hold if each line got the same width, so at least one must
            // differ from the first.
            varied = varied || line.width != f.Lines().front().width;
        }
        EXPECT_TRUE(varied) << "the random part is used";
    }
}

TEST_F(FocusLines, ALineGrowsInHalfItsLifeThenFadesAtFullLength) {
    CFocusLine f;
    SetUpOneLine(f);
    // The line spawned at the end of this interval has age 0. The frames below add up to 200 ms,
    // short of the next interval, so it stays the only one.
    ASSERT_EQ(f.Update(1000), S_OK);
    ASSERT_EQ(f.Lines().size(), 1u);
    struct Case {
        std::uint32_t ms;
        float extent;
        std::uint32_t alpha;
    };
    // The ages are 50, 100, 150 and 190 ms of a 200 ms life. Growth is age / 100 up to 1, so 50
    // gives 0.5. The fade covers the second half: at 150 ms 255 * 50 / 100 is 127, at 190 ms 255 *
    // 10 / 100 is 25, both rounded down.
    for (const Case& c :
         {Case{50, 0.5f, 255}, Case{50, 1.0f, 255}, Case{50, 1.0f, 127}, Case{40, 1.0f, 25}}) {
        ASSERT_EQ(f.Update(c.ms), S_OK);
        ASSERT_EQ(f.Lines().size(), 1u);
        const CFocusLine::Line& line = f.Lines().front();
        CColourVertex v[6];
        CFocusLine::LineVertices(line, 255, v);
        // Vertex 0 is the moving tip, the base plus the grown share of the full tip vector. Only
        // vertices 1 and 5 carry alpha; the others are transparent, which gives the line its soft
        // edges.
        EXPECT_NEAR(v[0].x, line.baseX + line.tipX * c.extent, 1e-3f);
        EXPECT_NEAR(v[0].y, line.baseY + line.tipY * c.extent, 1e-3f);
        EXPECT_EQ(v[1].diffuse >> 24, c.alpha);
        EXPECT_EQ(v[5].diffuse >> 24, c.alpha);
        for (int i : {0, 2, 3, 4})
            EXPECT_EQ(v[i].diffuse >> 24, 0u);
    }
    // Age 200 equals the life, and a line that reaches its life is removed in that same frame.
    ASSERT_EQ(f.Update(10), S_OK);
    EXPECT_TRUE(f.Lines().empty());
}

TEST_F(FocusLines, ALongFrameSpawnsEveryBatchUpToTheCapacity) {
    struct Case {
        std::uint32_t perInterval;
        std::size_t lines;
    };
    // A frame of 100 ms holds 50 intervals of 2 ms. Two lines each make 100; a hundred each would
    // make 5000, and the capacity cuts that to 1000.
    for (const Case& c : {Case{2, 100}, Case{100, 1000}}) {
        CFocusLine f;
        ASSERT_EQ(f.SetCapacity(1000), S_OK);
        ASSERT_EQ(f.SetSpawnInterval(2), S_OK);
        ASSERT_EQ(f.SetSpawnCount(c.perInterval), S_OK);
        ASSERT_EQ(f.SetLineLife(200), S_OK);
        ASSERT_EQ(f.Update(100), S_OK);
        EXPECT_EQ(f.Lines().size(), c.lines);
    }
}

TEST_F(FocusLines, MovingTheCentreReaimsEveryLine) {
    CFocusLine f;
    SetUpOneLine(f);
    // Overrides the helper's interval so that five 1 ms batches put five lines with different
    // bases on the screen.
    ASSERT_EQ(f.SetSpawnInterval(1), S_OK);
    ASSERT_EQ(f.Update(5), S_OK);
    ASSERT_EQ(f.Lines().size(), 5u);
    const SFocusPoint centre{100, 500};
    ASSERT_EQ(f.SetCentre(&centre), S_OK);
    // Spawning is switched off and the next frame lasts 0 ms, so the same five lines are looked at
    // again, neither aged nor joined by new ones.
    ASSERT_EQ(f.SetSpawning(false), S_OK);
    ASSERT_EQ(f.Update(0), S_OK);
    for (const CFocusLine::Line& line : f.Lines()) {
        // The tip vector is the way from base to centre times the length factor 0.5.
        EXPECT_NEAR(line.tipX, (100 - line.baseX) * 0.5f, 1e-3f);
        // The dot product multiplies values in the hundreds, hence a wider tolerance than for the
        // length of 5, half of width 10.
        EXPECT_NEAR(line.tipY, (500 - line.baseY) * 0.5f, 1e-3f);
        // The half-width vector stands square on the line, half the width long.
        EXPECT_NEAR(line.halfX * line.tipX + line.halfY * line.tipY, 0.0f, 1e-2f);
        EXPECT_NEAR(std::hypot(line.halfX, line.halfY), 5.0f, 1e-4f);
    }
}

TEST_F(FocusLines, BlurAlphasAndFlicker) {
    const std::uint16_t want[6] = {70, 53, 40, 30, 21, 14};
    for (std::uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(CFocusLine::BlurAlpha(128, k), want[k]) << k;
    struct Case {
        std::uint8_t strength;
        std::vector<float> steps;  // after each 30 ms
    };
    // Flag 2 makes the blur step alternate between 1.0 and 0.8 on successive 30 ms frames. At
    // strength 0 it stays at 1.0 although the flag is set.
    for (const Case& c : {Case{128, {1.0f, 0.8f, 1.0f, 0.8f}}, Case{0, {1.0f, 1.0f, 1.0f}}}) {
        CFocusLine f;
        ASSERT_EQ(f.SetFlags(2), S_OK);
        ASSERT_EQ(f.SetBlurStrength(c.strength), S_OK);
        for (float step : c.steps) {
            ASSERT_EQ(f.Update(30), S_OK);
            EXPECT_EQ(f.BlurStep(), step);
        }
    }
}

TEST_F(FocusLines, PresetsAreExactAndTwelveIsRefused) {
    struct Row {
        std::uint32_t per;
        float lo, hi;
        std::int32_t wlo, whi;
        std::uint8_t alpha, blur;
    };
    const Row rows[12] = {
        {2, 0.3f, 0.6f, 4, 10, 128, 128},  {3, 0.5f, 0.7f, 4, 10, 148, 200},
        {4, 0.7f, 0.9f, 4, 10, 158, 255},  {2, 0.3f, 0.6f, 8, 20, 128, 128},
        {4, 0.7f, 0.9f, 8, 20, 158, 200},  {3, 0.5f, 0.7f, 8, 20, 148, 255},
        {2, 0.3f, 0.6f, 16, 40, 128, 128}, {3, 0.5f, 0.7f, 16, 40, 148, 200},
        {4, 0.7f, 0.9f, 16, 40, 158, 255}, {6, 0.2f, 0.5f, 4, 40, 128, 128},
        {6, 0.2f, 0.7f, 4, 40, 148, 200},  {6, 0.2f, 1.0f, 4, 40, 158, 255},
    };
    for (std::uint32_t i = 0; i < 12; ++i) {
        SFocusLineParam p{};
        // The null centre yields 400, 300, the middle of the 800 by 600 picture. The last argument
        // is true yet the expected flags are 0, because flag 2 is granted only together with flag
        // 1.
        ASSERT_EQ(MakeFocusLinePreset(&p, i, nullptr, 0x123456, false, true), S_OK);
        const Row& r = rows[i];
        EXPECT_EQ(p, (SFocusLineParam{0, 400, 300, 2, r.per, 200, r.lo, r.hi, r.wlo, r.whi, r.alpha,
                                      0x123456, r.blur}))
            << i;
    }
    SFocusLineParam p{};
    const SFocusPoint centre{10, 20};
    ASSERT_EQ(MakeFocusLinePreset(&p, 0, &centre, 0, true, false), S_OK);
    EXPECT_EQ(p.flags, 1u);
    EXPECT_EQ(p.centreX, 10);
    ASSERT_EQ(MakeFocusLinePreset(&p, 0, &centre, 0, true, true), S_OK);
    EXPECT_EQ(p.flags, 3u);
    // A refused index must leave the caller's record as it was, so a copy is compared afterwards.
    const SFocusLineParam before = p;
    EXPECT_EQ(MakeFocusLinePreset(&p, 12, nullptr, 0, false, false), E_INVALIDARG);
    EXPECT_EQ(p, before);
    EXPECT_EQ(MakeFocusLinePreset(nullptr, 0, nullptr, 0, false, false), E_INVALIDARG);
}

TEST_F(FocusLines, RecordsOutOfRangeLeaveNoTask) {
    SFocusLineParam good{};
    ASSERT_EQ(MakeFocusLinePreset(&good, 0, nullptr, 0, false, false), S_OK);
    struct Case {
        std::uint32_t SFocusLineParam::*field;
        std::uint32_t value;
    };
    // Each case spoils one field of a valid record, so the refusal can come from that field alone.
    // The limits match those of the setters.
    for (const Case& c :
         {Case{&SFocusLineParam::perInterval, 0}, Case{&SFocusLineParam::perInterval, 101},
          Case{&SFocusLineParam::interval, 0}, Case{&SFocusLineParam::interval, 1001},
          Case{&SFocusLineParam::life, 0}, Case{&SFocusLineParam::life, 1001}}) {
        SFocusLineParam p = good;
        p.*c.field = c.value;
        node_ = nullptr;
        EXPECT_EQ(TMakeFocusLine(&node_, root_, 0, &p, 10, 0, true), E_INVALIDARG);
        EXPECT_EQ(node_, nullptr);
    }
    EXPECT_EQ(TMakeFocusLine(&node_, root_, 0, nullptr, 10, 0, true), E_INVALIDARG);
}

TEST_F(FocusLines, TheTaskStopsSpawningAndEndsWhenTheLastLineDies) {
    SFocusLineParam p{};
    ASSERT_EQ(MakeFocusLinePreset(&p, 0, nullptr, 0xFFFFFF, false, false), S_OK);
    ASSERT_EQ(TMakeFocusLine(&node_, root_, 350, &p, 10, 0, true), S_OK);
    auto* w = Work<CTWork_FocusLine>(node_);
    // Three frames reach 300 of the 350 ms; the fourth crosses the end, stops the spawning and
    // leaves the living lines to run out.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(w->Step(node_, 100), S_OK);
    EXPECT_TRUE(w->Lines().IsSpawning());
    ASSERT_EQ(w->Step(node_, 100), S_OK);  // the countdown has run out
    EXPECT_FALSE(w->Lines().IsSpawning());
    EXPECT_FALSE(w->Lines().Lines().empty());
    EXPECT_TRUE(IsTaskAlive(node_));
    // Lines live 200 ms, so two more frames outlast even those born in the fourth, and the task
    // ends with the last of them.
    ASSERT_EQ(w->Step(node_, 100), S_OK);
    ASSERT_EQ(w->Step(node_, 100), S_OK);
    EXPECT_FALSE(IsTaskAlive(node_));

    CTaskInfo* endless = nullptr;
    // A duration of 0 means no countdown: the task runs until StopFocusLine, and the three frames
    // after it cover the 200 ms life.
    ASSERT_EQ(TMakeFocusLine(&endless, root_, 0, &p, 10, 0, true), S_OK);
    auto* e = Work<CTWork_FocusLine>(endless);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(e->Step(endless, 100), S_OK);
    ASSERT_EQ(StopFocusLine(endless), S_OK);
    ASSERT_EQ(e->Step(endless, 100), S_OK);
    ASSERT_EQ(e->Step(endless, 100), S_OK);
    ASSERT_EQ(e->Step(endless, 100), S_OK);
    EXPECT_FALSE(IsTaskAlive(endless));
    EXPECT_EQ(StopFocusLine(nullptr), E_INVALIDARG);
}

TEST_F(FocusLines, GoldenWithBlurAndASeededGenerator) {
    // Seeding must precede the first Step, as the spawned lines draw on this shared generator and
    // the picture depends on its sequence.
    TheRandom().Seed(7);
    SFocusLineParam p{};
    const SFocusPoint centre{360, 280};
    ASSERT_EQ(MakeFocusLinePreset(&p, 5, &centre, 0xFFFFFF, true, false), S_OK);
    ASSERT_EQ(TMakeFocusLine(&node_, root_, 0, &p, 10, 0, true), S_OK);
    auto* w = Work<CTWork_FocusLine>(node_);
    // Six frames make 96 ms, just under half the 200 ms life, so the picture holds growing lines
    // and none that fade.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(w->Step(node_, 16), S_OK);
    EXPECT_TRUE(
        fixtures::MatchesGolden("effect-focuslines-blur", DrawOver<CTWork_FocusLine>(node_)));
}

}  // namespace
}  // namespace effecttest

}  // namespace talvenia::engine
