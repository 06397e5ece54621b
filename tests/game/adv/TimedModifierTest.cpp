// The battle's timed modifiers: sums clamped after each addition, turns
// counted down, skills adding, cancelling and dropping modifiers.
#include <gtest/gtest.h>

#include "game/adv/TimedModifiers.h"

namespace talvenia::AdvPart {

namespace {

using Values = CTimedModifierList::Values;

// Exercises the timed modifier list through its own calls: entries are added directly or by a fake
// skill, turns are ticked, and the sums and entries are read back. Entries stand oldest first,
// each with five values and a duration. The fake skill keeps one signed duration and answers for
// its size and its sign separately, which decides whether the positive or the negative call makes
// use of it.
struct FakeSkill final : IModifierSkill {
    Values values{};
    std::int32_t duration = 0;  // signed
    std::uint32_t cancel = 0;
    std::int32_t GetModifierValue(std::uint32_t i) const override { return values[i]; }
    std::uint32_t GetEnemyDuration() const override {
        return static_cast<std::uint32_t>(duration < 0 ? -duration : duration);
    }
    // Zero counts as negative too, so ApplyNegative adds a skill of duration 0 as an entry.
    bool IsEnemyDurationNegative() const override { return duration < 1; }
    bool CopyFiveParams(std::int32_t* out) const override {
        // The loop does not stop at the first nonzero value, because all five outputs have to be
        // filled; with a null out only the answer is given.
        bool any = false;
        for (std::uint32_t i = 0; i < kModifierValues; ++i) {
            if (out != nullptr)
                out[i] = values[i];
            any = any || values[i] != 0;
        }
        return any;
    }
    bool TestCancelMask(std::uint32_t mask) const override { return (cancel & mask) != 0; }
};

TEST(TimedModifierTest, SumsAreClampedAfterEachAddition) {
    // In the first row 80 + 50 is cut to 99 and 99 - 60 leaves 39; clamping once at the end would
    // give 70. The second row has the same numbers in another order, never passes 99 and does give
    // 70.
    const struct {
        std::int32_t a, b, c, sum;
    } cases[] = {{80, 50, -60, 39}, {-60, 80, 50, 70}, {-80, -50, 60, -39}};
    for (const auto& c : cases) {
        CTimedModifierList list;
        for (std::int32_t v : {c.a, c.b, c.c})
            list.Add({v, 0, 0, 0, 0}, 3);
        EXPECT_EQ(list.Sums()[0], c.sum) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(TimedModifierTest, TicksCountDownAndPermanentEntriesStay) {
    CTimedModifierList list;
    // Durations 1 and 0 both go at the first tick and 2 at the second, while 100 is not counted
    // down and outlasts all 202 ticks.
    list.Add({1, 0, 0, 0, 0}, 1);
    list.Add({0, 2, 0, 0, 0}, 100);
    list.Add({0, 0, 3, 0, 0}, 2);
    list.Add({0, 0, 0, 4, 0}, 0);
    list.Tick();
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Sums(), (Values{0, 2, 3, 0, 0}));
    list.Tick();
    EXPECT_EQ(list.Sums(), (Values{0, 2, 0, 0, 0}));
    for (int i = 0; i < 200; ++i)
        list.Tick();
    EXPECT_EQ(list.Entries().size(), 1u);
    // Still holds the permanent 2, which shows that Clear emptied the sums and not the ticks
    // before it.
    const Values before = list.Sums();
    list.Clear();
    // On an empty list this must do nothing.
    list.RemoveOldest();
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.Sums(), Values{});
    EXPECT_NE(before, Values{});
}

TEST(TimedModifierTest, AZeroDurationSkillDropsTheOldestOrAddsAOneTurnEntry) {
    CTimedModifierList list;
    list.Add({10, 0, 0, 0, 0}, 5);
    list.Add({0, 20, 0, 0, 0}, 5);
    FakeSkill zero;
    zero.values = {0, 0, 7, 0, 0};
    zero.duration = 0;
    // The positive call uses a zero-duration skill only to drop the first entry and does not add
    // its 7. The negative call below adds the 7 with duration 0, so it counts until the next tick.
    list.ApplyPositive(zero);
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].values[1], 20) << "the oldest went";
    list.ApplyNegative(zero);
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[1].duration, 0);
    EXPECT_EQ(list.Sums()[2], 7);
    list.Tick();
    EXPECT_EQ(list.Sums()[2], 0);

    FakeSkill lasting;
    lasting.values = {1, 1, 1, 1, 1};
    lasting.duration = 3;
    list.ApplyNegative(lasting);
    EXPECT_EQ(list.Entries().size(), 1u) << "a positive duration is not negative";
    list.ApplyPositive(lasting);
    EXPECT_EQ(list.Entries().back().duration, 3);
    FakeSkill negative = lasting;
    negative.duration = -4;
    list.ApplyNegative(negative);
    EXPECT_EQ(list.Entries().back().duration, 4);
}

TEST(TimedModifierTest, CancelMaskZeroesOnlyItsValues) {
    CTimedModifierList list;
    list.Add({1, 2, 3, 4, 5}, 5);
    list.Add({5, 4, 3, 2, 1}, 5);
    FakeSkill cancel;
    // Bit 2 selects value index 2: the 3 in both entries becomes 0, and the other sums stay at 6
    // (1 + 5, 2 + 4, 4 + 2, 5 + 1).
    cancel.cancel = 1u << 2;
    cancel.duration = 2;
    list.ApplyPositive(cancel);
    EXPECT_EQ(list.Entries().size(), 2u) << "no values: nothing added";
    EXPECT_EQ(list.Sums(), (Values{6, 6, 0, 6, 6}));
}

TEST(TimedModifierTest, PairsApplyTheSecondSkillFirstWhenPositive) {
    CTimedModifierList list;
    FakeSkill first, second;
    first.values = {1, 0, 0, 0, 0};
    first.duration = 2;
    second.values = {0, 1, 0, 0, 0};
    second.duration = 2;
    list.ApplyPairPositive(first, &second);
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[0].values[1], 1);
    first.duration = -1;
    second.duration = -1;
    // Emptied so that entry 0 below comes from the negative pair, which applies the first skill
    // first.
    list.Clear();
    list.ApplyPairNegative(first, &second);
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[0].values[0], 1);
    CFieldAttributeList& alias = list;
    EXPECT_EQ(alias.Sums()[0], 1);
}

}  // namespace

}  // namespace talvenia::AdvPart
