// The training window's decisions: the offered characters, who may train
// whom and why not, the nine-row list that scrolls instead of wrapping, the
// trainer record read from its file and the record the map applies.
#include "game/slg/windows/TrainingModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/save/LocalSave.h"
#include "fixtures/TableWriter.h"
#include "game/data/GameDataFixture.h"
#include "game/data/TrainerTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"

namespace talvenia::game::slg {

namespace {

// A character whose level, cost and god-beast class are fixed at creation. The trainer level stays
// open to change, as only the test of the trainer file needs it.
class Trainee final : public CSLGCharacter {
public:
    Trainee(std::uint32_t level, std::int32_t cost, std::int32_t beast) : beast_(beast) {
        SetLevel(level);
        SetTrainingCost(cost);
    }
    std::int32_t GetBeastClass() override { return beast_; }
    std::int32_t GetTrainerLevel() override { return trainerLevel; }
    std::int32_t trainerLevel = 0;

private:
    std::int32_t beast_;
};

STrainerRecord Trainer(std::int32_t limit, bool unavailable = false) {
    STrainerRecord t;
    t.unavailable = unavailable ? 1 : 0;
    t.duration = 5;
    // Each entry gets the same limit, so the verdicts do not depend on which one is read for a
    // trainee.
    for (std::int32_t& m : t.maxLevel)
        m = limit;
    return t;
}

TEST(TrainingModelTest, TheParameterHoldsThirtyCharacters) {
    CTrainingWndParam param;
    EXPECT_EQ(param.drawPriority, -1);
    EXPECT_EQ(param.AddEntry(nullptr, false, true, false), E_INVALIDARG);
    Trainee chara(1, 1, 1);
    // The same character is added thirty times, so duplicates are accepted and only the count is
    // limited. Each flag is set on one entry alone, which shows that they are stored per entry.
    for (std::size_t i = 0; i < 30; ++i)
        ASSERT_EQ(param.AddEntry(&chara, i == 2, i == 0, false), S_OK);
    // A full list answers E_FAIL, while a null character is E_INVALIDARG. The refused entry leaves
    // the count at 30.
    EXPECT_EQ(param.AddEntry(&chara, false, false, false), E_FAIL);
    EXPECT_EQ(param.GetCount(), 30u);
    EXPECT_EQ(param.GetEntry(2)->inTraining, 1);
    EXPECT_EQ(param.GetEntry(0)->available, 1);
    EXPECT_EQ(param.GetEntry(30), nullptr);
}

TEST(TrainingModelTest, TheRuleNamesWhyATraineeIsGrey) {
    struct Case {
        const char* what;
        std::uint32_t level;
        std::int32_t cost, beast, limit;
        bool unavailable, trained;
        std::uint32_t mana;
        ETrainingVerdict verdict;
    } cases[] = {
        {"limit reached exactly", 9, 50, 2, 10, false, false, 50, kTrainable},
        {"level 99", 99, 0, 1, 99, false, false, 100, kLevelCapped},
        {"past the trainer's limit", 10, 0, 1, 10, false, false, 100, kLevelCapped},
        {"mana below the cost", 1, 51, 1, 10, false, false, 50, kTooLittleMana},
        {"unavailable trainer", 1, 0, 1, 10, true, false, 100, kTrainerUnavailable},
        {"trained already", 1, 0, 1, 10, false, true, 100, kAlreadyTrained},
        {"no god-beast class", 1, 0, 0, 10, false, false, 100, kBadBeastClass},
        {"class 6", 1, 0, 6, 10, false, false, 100, kBadBeastClass},
    };
    // Limits are inclusive: level 9 may train up to 10 under a limit of 10, and mana 50 covers a
    // cost of 50. Level 10 would reach 11 and is capped, and a cost of 51 is one too many. Level
    // 99 cannot rise at all. Classes 0 and 6 lie just outside the valid range.
    for (const Case& c : cases) {
        Trainee chara(c.level, c.cost, c.beast);
        STraineeRecord e;
        e.character = &chara;
        e.trained = c.trained ? 1 : 0;
        EXPECT_EQ(CheckTraining(Trainer(c.limit, c.unavailable), e, c.mana), c.verdict) << c.what;
    }
}

TEST(TrainingModelTest, TrainingStaysPossibleWhileSomeTrainerCanTrainSomeone) {
    Trainee low(3, 10, 1), high(50, 10, 1);
    STraineeRecord trainees[2];
    trainees[0].character = &low;
    trainees[1].character = &high;
    // Only one pair works: the second trainer with the low trainee. The first trainer is
    // unavailable, and level 50 is past the second one's limit of 10. Marking the low trainee as
    // trained, or leaving 9 mana for a cost of 10, therefore ends all training.
    const STrainerRecord trainers[2] = {Trainer(99, true), Trainer(10)};
    EXPECT_FALSE(CanTrainSomeone(trainers[0], trainees, 2, 100));
    EXPECT_TRUE(IsTrainingPossible(trainers, 2, trainees, 2, 100));
    trainees[0].trained = 1;
    EXPECT_FALSE(IsTrainingPossible(trainers, 2, trainees, 2, 100)) << "the last one trained";
    trainees[0].trained = 0;
    EXPECT_FALSE(IsTrainingPossible(trainers, 2, trainees, 2, 9)) << "mana spent";
}

TEST(TrainingModelTest, TenRowsScrollAtTheEndsAndNeverWrap) {
    CTrainingRowList list;
    list.Reset(10, 0);
    // Rows are items 2 to 10, nine at most, and an item's entry is first + item - 2. After one
    // scroll item 10 is entry 1 + 8 = 9, the last of ten.
    EXPECT_EQ(list.visible, 9);
    EXPECT_EQ(list.maxFirst, 1);
    EXPECT_FALSE(list.CanUp());
    EXPECT_EQ(list.MoveFocus(2, true), CTrainingRowList::kFocusStays);
    EXPECT_EQ(list.MoveFocus(9, false), CTrainingRowList::kFocusMoves);
    EXPECT_EQ(list.MoveFocus(10, false), CTrainingRowList::kListScrolls) << "down on the ninth";
    EXPECT_EQ(list.first, 1);
    EXPECT_EQ(list.IndexOf(10), 9);
    EXPECT_EQ(list.MoveFocus(10, false), CTrainingRowList::kFocusStays) << "no wrap";
    EXPECT_EQ(list.MoveFocus(2, true), CTrainingRowList::kListScrolls);
    EXPECT_EQ(list.first, 0);
    EXPECT_EQ(list.MoveFocus(11, true), CTrainingRowList::kFocusStays) << "not a row";
    EXPECT_EQ(list.IndexOf(11), -1);

    // With 25 entries the last first row is 25 - 9 = 16. Two steps of 9 go to 9 and then to 16
    // instead of 18, and a third changes nothing and says so. With 3 entries all are visible and
    // no scroll is possible.
    list.Reset(25, 0);
    EXPECT_TRUE(list.Scroll(9));
    EXPECT_TRUE(list.Scroll(9));
    EXPECT_EQ(list.first, 16) << "held at maxFirst";
    EXPECT_FALSE(list.Scroll(9));
    list.Reset(25, 20);
    EXPECT_EQ(list.first, 16) << "a saved scroll past the end";
    list.Reset(3, 0);
    EXPECT_EQ(list.visible, 3);
    EXPECT_FALSE(list.Scroll(1));
}

TEST(TrainingModelTest, TheMapAppliesTheRecordOfAConfirmedTraining) {
    Trainee trainer(20, 0, 1), trainee(7, 30, 2);
    trainee.SetNumber(5);
    STrainerRecord t = Trainer(10);
    t.character = &trainer;
    t.duration = 4;
    // A made-up address will do, because the sender is only carried along and compared, never
    // followed.
    engine::CTaskInfo* node = reinterpret_cast<engine::CTaskInfo*>(0x1234);
    const STrainingReport r = MakeTrainingReport(node, t, &trainee);
    EXPECT_EQ(r.report.sender, node);
    EXPECT_EQ(r.report.kind, kTrainingReportCode);
    EXPECT_EQ(r.duration, 4);
    // The report holds the level after training, 7 + 1. The duration comes from the trainer and
    // the cost from the trainee.
    EXPECT_EQ(r.level, 8);
    EXPECT_EQ(r.cost, 30);
    static_assert(sizeof(STrainingReport) == 7 * sizeof(void*), "seven pointer-wide values");

    CSLGCtrl ctrl;
    ctrl.SetManaValues(0, 100, 0);
    // Old progress is put in so that its return to 0 can be seen. Applying the report also takes
    // the cost from the mana, 100 - 30 = 70, and makes the duration the new goal.
    trainee.SetTrainingProgress(3);
    ASSERT_EQ(ApplyTrainingReport(r, ctrl), S_OK);
    int pending = 0, mana = 0, rate = 0;
    ctrl.GetManaValues(&pending, &mana, &rate);
    EXPECT_EQ(mana, 70);
    EXPECT_NE(trainee.slgFlags & charabit::kTraining, 0u);
    EXPECT_EQ(trainee.GetTrainingGoal(), 4);
    EXPECT_EQ(trainee.GetTrainingProgress(), 0);
    EXPECT_EQ(ApplyTrainingReport(STrainingReport{}, ctrl), E_INVALIDARG);
}

TEST_F(GameDataTest, TrainerValuesComeFromTheirLevelAndDifficulty) {
    std::vector<fixtures::Bytes> records;
    // Every record can be told from its values: record n lasts 10 * n and its limits run from n to
    // n + 4. Record 7 therefore gives a duration of 70 and a fifth limit of 11.
    for (std::int32_t n = 1; n <= 15; ++n)
        records.push_back(fixtures::TrainerRecord(n, 10 * n, {n, n + 1, n + 2, n + 3, n + 4}));
    WriteInfo({{"Training03.bin", fixtures::BuildTable(kTrainerInfoTag, 7, records)}});
    Trainee chara(1, 1, 1);
    chara.trainerLevel = 2;
    STrainerRecord t;
    t.character = &chara;
    t.number = 3;
    // The difficulty is shared state and takes part in choosing the record. It is set back to 0
    // right after the load, so that later tests do not inherit it.
    engine::SetDifficulty(1);
    ASSERT_EQ(LoadTrainerRecord(&t), S_OK);
    engine::SetDifficulty(0);
    EXPECT_EQ(t.recordNumber, 7);
    EXPECT_EQ(t.duration, 70);
    EXPECT_EQ(t.maxLevel[4], 11);
    // The trainer's number picks the file, 3 for Training03.bin, so another number without a file
    // has to fail.
    t.number = 4;
    EXPECT_TRUE(Failed(LoadTrainerRecord(&t))) << "no Training04.bin";
}

}  // namespace

}  // namespace talvenia::game::slg
