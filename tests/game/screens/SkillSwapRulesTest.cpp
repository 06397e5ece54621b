/*
 * Checks the list behind the skill swap screen without opening the screen. SelectTypeRow collects
 * the learned entries that fit a grid row, Scroll moves an eight-entry view over them, Swap
 * exchanges a shown entry with a grid cell, and Refill reads the view again from the slots. The
 * tests follow that order and compare the slots, the shown skills and the beast's cells after each
 * stage, because a swap changes them in different ways.
 */
#include "game/screens/SkillSwapRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SkillSwapFixture.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::game {

namespace {

class SkillSwapRulesTest : public screenstest::SkillSwapFixture {
protected:
    // The listed slots of the current row.
    std::vector<std::int32_t> Slots() const {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < list_.Listed(); ++i)
            out.push_back(list_.Slot(i));
        return out;
    }
    // The local ids of the eight shown entries, 0 for an empty window.
    std::vector<std::int32_t> ShownSkills() const {
        // Has eight numbers whatever the list's length, so an expected value must spell out the
        // empty windows as zeros.
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < CSkillSwapList::kVisible; ++i)
            out.push_back(list_.Shown(i) ? list_.Shown(i)->GetSkill()->GetLocalId() : 0);
        return out;
    }
    CSkillSwapList list_;
};

// Which learned entries a row lists and in which order. Skills 1 and 2 are
// in row 0 of the grid, 13 in row 1, 15 in row 2.
TEST_F(SkillSwapRulesTest, ARowListsItsTypesLearnedSkillsTheGridLacksByIdInLearnedOrder) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> learned;
        std::int32_t row;
        std::vector<std::int32_t> slots;
    };
    // In the case of equal ids, skill 10 has global id 110 while 11 and 12 share 150. 10 therefore
    // comes first, and 12 stays ahead of 11 because it was learned first; an unstable sort could
    // break this. Entries 18 and 999 lie past the 17 records of the sorvane list, and 17 has a
    // record but no skill.
    const Case cases[] = {
        {"nothing learned", {}, 0, {}},
        {"sorted by id", {9, 4, 7}, 0, {4, 7, 9}},
        {"grid skills never listed", {1, 5, 2}, 0, {5}},
        {"other types never listed", {13, 14, 15, 16, 3}, 0, {3}},
        {"row 1 lists its own type", {13, 14, 3}, 1, {14}},
        {"equal ids keep learned order", {12, 11, 10}, 0, {10, 12, 11}},
        {"entries that teach nothing are skipped", {17, 18, 999, 6}, 0, {6}},
        {"an entry below 1 is skipped", {-1, 6}, 0, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's learned entries along with the grid, then puts back the four
        // skills the fixture starts with.
        Beast().Clear();
        ASSERT_EQ(TUtilityGodBreastData(Beast(), 1), S_OK);
        for (const std::int32_t id : {1, 2, 13, 15})
            ASSERT_EQ(Beast().AddSkill(id), S_OK);
        Learn(c.learned);
        // Created after the preparation, so it sees just the reports of building and reading the
        // list.
        fixtures::ReportCapture capture;
        // Must be forced: list_ is shared by the cases, and most of them ask for the row that is
        // already selected.
        EXPECT_TRUE(list_.SelectTypeRow(Chara(), c.row, true));
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_TRUE(capture.Lines().empty() && capture.Boxes().empty())
            << "skipped entries are not reported";
        EXPECT_EQ(list_.GetRow(), c.row);
        EXPECT_EQ(list_.GetOffset(), 0);
        EXPECT_EQ(list_.GetColumn(), -1);
    }
}

TEST_F(SkillSwapRulesTest, TheSelectedRowIsKeptUnlessForced) {
    // Nine candidates are the fewest that leave room for one scroll step, which gives the kept
    // state something to show.
    Learn({3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_TRUE(list_.SelectTypeRow(Chara(), 0, false));
    list_.Scroll(Chara(), 1);
    list_.SetColumn(2);
    EXPECT_FALSE(list_.SelectTypeRow(Chara(), 0, false));
    EXPECT_EQ(list_.GetOffset(), 1);
    EXPECT_EQ(list_.GetColumn(), 2);
    EXPECT_TRUE(list_.SelectTypeRow(Chara(), 0, true));
    EXPECT_EQ(list_.GetOffset(), 0);
    EXPECT_EQ(list_.GetColumn(), -1);
}

TEST_F(SkillSwapRulesTest, TheListScrollsOnlyPastEightCandidates) {
    struct Case {
        std::vector<std::int32_t> learned;
        std::int32_t offset;
        bool up, down;
    };
    // The largest offset is the number of candidates minus eight: 0 for eight, 1 for nine, 2 for
    // ten. Ten at offset 1 can therefore scroll both ways.
    const Case cases[] = {
        {{3, 4, 5, 6, 7, 8, 9, 10}, 0, false, false},
        {{3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, false, true},
        {{3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, true, false},
        {{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.learned.size() << " at " << c.offset);
        Beast().Clear();
        // The grid stays empty here, so no learned skill is held back from the list.
        ASSERT_EQ(TUtilityGodBreastData(Beast(), 1), S_OK);
        Learn(c.learned);
        ASSERT_TRUE(list_.SelectTypeRow(Chara(), 0, true));
        for (std::int32_t i = 0; i < c.offset; ++i)
            list_.Scroll(Chara(), 1);
        EXPECT_EQ(list_.GetOffset(), c.offset);
        EXPECT_EQ(list_.CanScrollUp(), c.up);
        EXPECT_EQ(list_.CanScrollDown(), c.down);
    }
    // The last case ended at offset 1: the first step reaches 0 and the second must stop there.
    list_.Scroll(Chara(), -1);
    list_.Scroll(Chara(), -1);
    EXPECT_EQ(list_.GetOffset(), 0) << "not above the top";
    EXPECT_EQ(ShownSkills(), (std::vector<std::int32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(SkillSwapRulesTest, ASwapPutsTheCandidateInTheCellAndTheOldSkillInItsPlace) {
    Learn({5, 1, 6});  // skill 1 in cell (0, 0) was learned through sorvane 1
    ASSERT_TRUE(list_.SelectTypeRow(Chara(), 0, true));
    ASSERT_EQ(ShownSkills(), (std::vector<std::int32_t>{5, 6, 0, 0, 0, 0, 0, 0}));
    // Index 5 is skill 6, counted from 0. One use differs from the skill's maximum of 3, so the
    // check after the swap can tell this reference from a fresh one.
    SkillBullet().GetSkil(1, 5)->SetUses(1);  // skill 6's own reference

    // The arguments are the grid column and the window in the list: skill 6 from window 1 goes to
    // column 0.
    EXPECT_TRUE(list_.Swap(Chara(), 0, 1));
    EXPECT_EQ(CellSkill(0, 0), 6);
    EXPECT_EQ(Beast().GetSkillCell(0, 0)->GetUses(), 1) << "the beast's reference, copied";
    EXPECT_EQ(Slots(), (std::vector<std::int32_t>{5, 1}));
    EXPECT_EQ(ShownSkills(), (std::vector<std::int32_t>{5, 1, 0, 0, 0, 0, 0, 0}))
        << "the old skill stands in the candidate's place until rebuilt";

    // A skill that was never learned goes back as -1 and shows empty once
    // the list is refilled; it cannot be swapped in again from there.
    EXPECT_TRUE(list_.Swap(Chara(), 1, 0));
    EXPECT_EQ(CellSkill(0, 1), 5);
    // Skill 2 has no learned entry, so its slot becomes -1. Skill 1 has one and keeps it, which is
    // why it can still be swapped back.
    EXPECT_EQ(Slots(), (std::vector<std::int32_t>{-1, 1}));
    EXPECT_EQ(ShownSkills()[0], 2) << "shown from the cell it left";
    fixtures::ReportCapture capture;
    // Looks the skills up again from the slots; -1 leads to no skill, so that window turns empty,
    // without a report.
    list_.Refill(Chara(), 0);
    EXPECT_EQ(ShownSkills(), (std::vector<std::int32_t>{0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(capture.Lines().empty() && capture.Boxes().empty());
    EXPECT_FALSE(list_.Swap(Chara(), 1, 0)) << "an empty window swaps nothing";
    EXPECT_EQ(CellSkill(0, 1), 5);

    // Learned are 5, 1 and 6. The grid now holds 6 and 5, so skill 1 is what remains.
    EXPECT_TRUE(list_.SelectTypeRow(Chara(), 0, true));
    EXPECT_EQ(Slots(), (std::vector<std::int32_t>{1})) << "5 and 6 are in the grid now";
}

TEST_F(SkillSwapRulesTest, NothingIsWrittenWithoutACellOrAnEntry) {
    Learn({5});
    ASSERT_TRUE(list_.SelectTypeRow(Chara(), 0, true));
    EXPECT_FALSE(list_.Swap(Chara(), 2, 0)) << "cell (0, 2) is empty";
    EXPECT_FALSE(list_.Swap(Chara(), 0, 1)) << "no candidate in row 1";
    // Windows run from 0 to 7; these two are the first values outside.
    EXPECT_FALSE(list_.Swap(Chara(), 0, -1));
    EXPECT_FALSE(list_.Swap(Chara(), 0, 8));
    EXPECT_EQ(CellSkill(0, 0), 1);

    // Without the beast's references no skill has an entry to show or write.
    SkillBullet().Release();
    // Refilling makes the list look the references up again now that they are gone, so Shown gives
    // null.
    list_.Refill(Chara(), 0);
    EXPECT_EQ(list_.Shown(0), nullptr);
    EXPECT_FALSE(list_.Swap(Chara(), 0, 0));
    EXPECT_EQ(CellSkill(0, 0), 1);

    // Nor does a character without a god beast.
    CSkillSwapList other;
    // True means that the row was built, not that it has any candidates.
    EXPECT_TRUE(other.SelectTypeRow(Chara(1), 0, true));
    EXPECT_EQ(other.Listed(), 0);
    EXPECT_FALSE(other.Swap(Chara(1), 0, 0));
}

}  // namespace

}  // namespace talvenia::game
