// The timed modifier list: sums clamped after each addition in the order the
// entries came, turns that expire them, the skills' rules, and the battle's
// field attributes laid before and after an action's hits.
#include "game/battle/logic/TimedModifierList.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "BattleFixture.h"
#include "game/battle/logic/FieldAttributeList.h"
#include "game/data/SkillInfo.h"

namespace talvenia::game::battle {

namespace {

using Values = CTimedModifierList::Values;

// A value out of the record's range clears that colour instead.
constexpr std::int32_t kClear = 999;

// One skill's inputs for a test, reduced to the fields the list rules read; Load turns each into a
// full skill record.
struct SkillSpec {
    // One value per colour, with white at index 0 and black at index 4; 0 leaves that colour
    // alone, and kClear cancels it in the entries already listed.
    std::array<std::int32_t, 5> field;
    // The sign picks the phase in CFieldAttributeList: -2 acts in ApplyImmediate, 3 acts in
    // ApplyLasting, and 0 does work in both.
    std::int32_t duration;
};

// Members are destroyed in reverse order, so dir_ goes before reset_. The pointers Load returns
// come from SkillSet(0) and are not owned by the test.
class TimedModifierListTest : public ::testing::Test {
protected:
    // Loads the skills as skill set 0, in order.
    std::vector<const CSkillInfo*> Load(const std::vector<SkillSpec>& specs) {
        std::vector<fixtures::Bytes> records;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            fixtures::SkillRow row;
            // Local ids start at 1, while the GetAt calls below count from 0.
            row.localId = static_cast<std::int32_t>(i + 1);
            row.fieldAttributes = specs[i].field;
            row.opponent.duration = specs[i].duration;
            records.push_back(fixtures::SkillRecord(row));
        }
        fixtures::WriteFileBytes(
            dir_.File(kSkillArchive),
            fixtures::BuildVoskArchive({{"set0", fixtures::GameTable(records)}}).bytes);
        // A test may call Load several times, each time rewriting the same archive file, so the
        // archive state is reset before the table is read again.
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        EXPECT_EQ(SkillSet(0).LoadTableFromArchive("set0", 0), S_OK);
        std::vector<const CSkillInfo*> skills;
        for (std::size_t i = 0; i < specs.size(); ++i)
            skills.push_back(SkillSet(0).GetAt(static_cast<std::uint32_t>(i)));
        return skills;
    }

    fixtures::ScopedReset reset_{&ResetBattleTables};
    fixtures::TempDir dir_;
};

}  // namespace

TEST_F(TimedModifierListTest, EachSumIsClampedRightAfterEachAddition) {
    struct Case {
        std::vector<std::int32_t> added;
        std::int32_t sum;
    };
    // The third row mirrors the first at the lower bound: -130 is held at -99, then +60 gives -39.
    // Clamping only the final total would give 70 in the first row instead of 39.
    const Case cases[] = {
        {{80, 50, -60}, 39},  // 99 after the second, then 39
        {{-60, 80, 50}, 70},
        {{-80, -50, 60}, -39},
        {{2147483647, 2147483647, -1}, 98},  // no wrap at the 32-bit edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.added));
        CTimedModifierList list;
        // The last value gets -v, so each row checks both bounds at once and shows that the
        // colours are summed independently.
        for (const std::int32_t v : c.added)
            list.Add(Values{v, 0, 0, 0, -v}, 100);
        EXPECT_EQ(list.Sums(), (Values{c.sum, 0, 0, 0, -c.sum}));
    }
    CTimedModifierList list;
    list.RemoveOldest();
    EXPECT_EQ(list.Sums(), Values{}) << "an empty list stays empty";
    for (const std::int32_t v : {80, 50, -60})
        list.Add(Values{v, 0, 0, 0, 0}, 100);
    // The sum has to come from the entries that remain, 50 - 60 = -10. Taking 80 off the clamped
    // 39 would give -41, because the clamp had dropped 31.
    list.RemoveOldest();
    EXPECT_EQ(list.Sums()[0], -10) << "the first added goes";
    list.Clear();
    EXPECT_TRUE(list.Modifiers().empty());
    EXPECT_EQ(list.Sums(), Values{});
}

TEST_F(TimedModifierListTest, ATickExpiresTheEntriesWhoseTimeIsUp) {
    CTimedModifierList list;
    // Every entry adds 1 to the first colour, so the sum doubles as a count of the entries still
    // alive.
    for (const std::int32_t duration : {100, 0, 1, 2, 99})
        list.Add(Values{1, 0, 0, 0, 0}, duration);
    list.Tick();
    std::vector<std::int32_t> left;
    for (const CTimedModifierList::SModifier& m : list.Modifiers())
        left.push_back(m.duration);
    // Durations 0 and 1 both expire on this tick, 2 and 99 drop by one, and 100 is not counted
    // down, which makes it the permanent duration.
    EXPECT_EQ(left, (std::vector<std::int32_t>{100, 1, 98}));
    EXPECT_EQ(list.Sums()[0], 3);
    // The entry that was at 1 goes now, leaving the permanent one and the one that started at 99.
    list.Tick();
    EXPECT_EQ(list.Sums()[0], 2);
}

// A skill of signed duration 0 takes the oldest entry off as a positive
// skill, and as a negative one adds an entry the next tick removes; a cancel
// mask zeroes its values in every entry.
TEST_F(TimedModifierListTest, SkillsAddRemoveAndCancel) {
    const std::vector<const CSkillInfo*> skills =
        Load({{{0, 30, 0, 0, 0}, 0}, {{0, 0, kClear, 0, 0}, 2}, {{0, 0, 0, 0, 0}, 0}});
    const Values base{10, 20, 30, 40, 50};
    CTimedModifierList list;
    list.Add(base, 100);
    list.Add(Values{1, 1, 1, 1, 1}, 5);
    // Only the removal happens here: base goes and the skill's 30 is not added, or the second
    // value would be 31.
    list.ApplyPositive(*skills[0]);
    EXPECT_EQ(list.Sums(), (Values{1, 1, 1, 1, 1})) << "the oldest went";
    list.ApplyNegative(*skills[0]);
    EXPECT_EQ(list.Sums(), (Values{1, 31, 1, 1, 1}));
    // Stops the test on a wrong size, since back() on an empty list would be undefined.
    ASSERT_EQ(list.Modifiers().size(), 2u);
    EXPECT_EQ(list.Modifiers().back().duration, 0);
    list.Tick();
    EXPECT_EQ(list.Sums(), (Values{1, 1, 1, 1, 1}));

    // The five-turn entry is still there, so the sums are now 11, 21, 31, 41, 51 from two entries.
    list.Add(base, 100);
    list.ApplyPositive(*skills[1]);  // nothing to add: cancels value 2 only
    EXPECT_EQ(list.Sums(), (Values{11, 21, 0, 41, 51}));
    // A skill with neither values nor cancels is ignored before its duration of 0 is considered,
    // in both directions.
    list.ApplyPositive(*skills[2]);
    list.ApplyNegative(*skills[2]);
    EXPECT_EQ(list.Modifiers().size(), 2u) << "no values: no removal, no entry";
}

// Each action's skill (and the defence in force) over the battle's own
// attributes, which last for good.
TEST_F(TimedModifierListTest, TheBattlesFieldAttributesTakeAnActionsSkills) {
    struct Case {
        const char* what;
        SkillSpec skill;
        std::optional<SkillSpec> second;
        // Both are running totals that include the base entry; afterLasting is read after both
        // phases, not from the second alone.
        Values afterImmediate, afterLasting;
        // Entries left after both phases, base included. A skill that only clears a colour adds no
        // entry, so its count stays 1.
        std::size_t modifiers;
    };
    const Values base{10, 20, 30, 40, 50};
    // With two skills of duration 0, the first phase appends both after base, giving 20 + 5 = 25
    // and 30 + 7 = 37. The second phase then removes one entry per skill from the front, base and
    // the skill's own, so only the defence's 7 is left.
    const Case cases[] = {
        {"before the hits for two turns",
         {{0, 50, 0, 0, 0}, -2},
         {},
         {10, 70, 30, 40, 50},
         {10, 70, 30, 40, 50},
         2},
        {"duration 0: the oldest goes, the skill's own stays until the next turn",
         {{0, 50, 0, 0, 0}, 0},
         {},
         {10, 70, 30, 40, 50},
         {0, 50, 0, 0, 0},
         1},
        {"after the hits, clearing white",
         {{kClear, 0, 5, 0, 0}, 3},
         {},
         base,
         {0, 20, 35, 40, 50},
         2},
        {"before the hits, clearing black only",
         {{0, 0, 0, 0, kClear}, -1},
         {},
         {10, 20, 30, 40, 0},
         {10, 20, 30, 40, 0},
         1},
        {"the skill and the defence of duration 0: the two oldest go",
         {{0, 5, 0, 0, 0}, 0},
         SkillSpec{{0, 0, 7, 0, 0}, 0},
         {10, 25, 37, 40, 50},
         {0, 0, 7, 0, 0},
         1},
        {"the defence before, the skill after",
         {{0, 0, 0, 9, 0}, 1},
         SkillSpec{{-20, 0, 0, 0, 0}, -1},
         {-10, 20, 30, 40, 50},
         {-10, 20, 30, 49, 50},
         3},
        {"no attributes: nothing, not even a removal", {{0, 0, 0, 0, 0}, 0}, {}, base, base, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SkillSpec> specs{c.skill};
        if (c.second)
            specs.push_back(*c.second);
        const std::vector<const CSkillInfo*> skills = Load(specs);
        // Null stands for no defence in force; both phases must accept it.
        const CSkillInfo* second = skills.size() > 1 ? skills[1] : nullptr;
        CFieldAttributeList list;
        list.Add(base, 100);
        // This has to run before ApplyLasting: for duration 0 the entry is added here and the
        // oldest is removed there. The same pair goes to both calls, and each call picks out what
        // belongs to its phase.
        list.ApplyImmediate(skills[0], second);
        EXPECT_EQ(list.Current(), c.afterImmediate);
        list.ApplyLasting(skills[0], second);
        EXPECT_EQ(list.Current(), c.afterLasting);
        EXPECT_EQ(list.Modifiers().size(), c.modifiers);
    }
}

}  // namespace talvenia::game::battle
