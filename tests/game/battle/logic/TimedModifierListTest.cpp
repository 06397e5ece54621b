// The display's field attribute list: modifiers newest first, the five
// current values clamped, turns that expire them, and the skills of an
// action laid before and after its hits.
#include "game/battle/logic/FieldAttributeList.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "BattleFixture.h"
#include "game/data/SkillInfo.h"

namespace talvenia::game::battle {

namespace {

using Values = CFieldAttributeList::Values;

// A value out of the record's range clears that colour instead.
constexpr std::int32_t kClear = 999;

struct SkillSpec {
    std::array<std::int32_t, 5> field;
    std::int32_t duration;
};

class FieldAttributeListTest : public ::testing::Test {
protected:
    // Loads the skills as skill set 0, in order.
    std::vector<const CSkillInfo*> Load(const std::vector<SkillSpec>& specs) {
        std::vector<fixtures::Bytes> records;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            fixtures::SkillRow row;
            row.localId = static_cast<std::int32_t>(i + 1);
            row.fieldAttributes = specs[i].field;
            row.opponent.duration = specs[i].duration;
            records.push_back(fixtures::SkillRecord(row));
        }
        fixtures::WriteFileBytes(
            dir_.File(kSkillArchive),
            fixtures::BuildVoskArchive({{"set0", fixtures::GameTable(records)}}).bytes);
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

TEST_F(FieldAttributeListTest, TheCurrentValuesAreTheClampedSumsOfTheNewestFirstList) {
    CFieldAttributeList list;
    list.Add({60, -60, 5, 0, 0}, 100);
    list.Add(Values{50, -50, 5, -2147483647, 0}, 2);
    EXPECT_EQ(list.Current(), (Values{99, -99, 10, -99, 0}));
    ASSERT_EQ(list.Modifiers().size(), 2u);
    EXPECT_EQ(list.Modifiers().front().duration, 2) << "the newest stands first";
    // Two values near the 32-bit edge add up without wrapping round.
    list.Add({2147483647, 0, 0, 0, 0}, 100);
    list.Add({2147483647, 0, 0, 0, 0}, 100);
    EXPECT_EQ(list.Current()[0], 99);
    list.Clear();
    EXPECT_TRUE(list.Modifiers().empty());
    EXPECT_EQ(list.Current(), Values{});
}

TEST_F(FieldAttributeListTest, ATurnExpiresTheModifiersWhoseTimeIsUp) {
    CFieldAttributeList list;
    for (const std::int32_t duration : {100, 0, 1, 2, 99})
        list.Add({1, 0, 0, 0, 0}, duration);
    list.DropExpired();
    std::vector<std::int32_t> left;
    for (const CFieldAttributeList::SModifier& m : list.Modifiers())
        left.push_back(m.duration);
    EXPECT_EQ(left, (std::vector<std::int32_t>{98, 1, 100}));
    EXPECT_EQ(list.Current()[0], 3);
    list.DropExpired();
    EXPECT_EQ(list.Current()[0], 2);
}

// Each action's skill (and the defence in force) over the battle's own
// attributes, which last for good.
TEST_F(FieldAttributeListTest, AnActionsSkillsGoOnBeforeAndAfterTheHits) {
    struct Case {
        const char* what;
        SkillSpec skill;
        std::optional<SkillSpec> second;
        Values afterImmediate, afterLasting;
        std::size_t modifiers;
    };
    const Values base{10, 20, 30, 40, 50};
    const Case cases[] = {
        {"before the hits for two turns",
         {{0, 50, 0, 0, 0}, -2},
         {},
         {10, 70, 30, 40, 50},
         {10, 70, 30, 40, 50},
         2},
        {"this action only: taken off again, the battle's stay",
         {{0, 50, 0, 0, 0}, 0},
         {},
         {10, 70, 30, 40, 50},
         base,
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
        {"the skill and the defence for this action: both taken off",
         {{0, 5, 0, 0, 0}, 0},
         SkillSpec{{0, 0, 7, 0, 0}, 0},
         {10, 25, 37, 40, 50},
         base,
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
        const CSkillInfo* second = skills.size() > 1 ? skills[1] : nullptr;
        CFieldAttributeList list;
        list.Add(base, 100);
        list.ApplyImmediate(skills[0], second);
        EXPECT_EQ(list.Current(), c.afterImmediate);
        list.ApplyLasting(skills[0], second);
        EXPECT_EQ(list.Current(), c.afterLasting);
        EXPECT_EQ(list.Modifiers().size(), c.modifiers);
    }
}

}  // namespace talvenia::game::battle
