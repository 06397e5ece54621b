// The skill card a battle opens over itself, on the skill screen's sample
// skills: where it opens, how its pages turn, what input it ignores, and
// how it ends (also on a row without a skill or a sheet that fails).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkillScreenFixture.h"
#include "fixtures/StatusArt.h"
#include "fixtures/VoskWriter.h"
#include "game/screens/SkillPanelTask.h"

namespace talvenia::game::screenstest {

namespace {

constexpr std::uint32_t kLeftClick = 0x1, kRightClick = 0x2, kLeft = 0x20, kRight = 0x40,
                        kDecide = 0x80, kCancel = 0x100;

// The battle behind the card: a plain screen each frame.
engine::TaskResult DrawBattle(engine::CTaskInfo*) {
    (void)engine::g_Graphics.GetDevicePointer()->Clear(0, nullptr, 1, 0xFF283038, 1, 0);
    return engine::TaskResult::Continue;
}

class BattleSkillCardTest : public SkillScreenFixture {
protected:
    void SetUp() override {
        SkillScreenFixture::SetUp();
        engine::CTaskInfo* battle =
            tasks_->Add(tasks_->controller.GetRootTask(), "battle", 0, true, 100);
        battle->SetDrawFunc(&DrawBattle, nullptr);
    }
    CBattleSkillShowWork* Card() const {
        return slot_ && engine::IsTaskAlive(slot_)
                   ? dynamic_cast<CBattleSkillShowWork*>(slot_->GetWork())
                   : nullptr;
    }
    bool AtRest() const {
        return Card() && slot_->GetMoveFunc() == &SkillShowInput && Card()->pageTurning == 0;
    }
    // The card of character 1's row (0: skill 1, one page; 1: skill 3, two).
    void OpenCard(std::int32_t row) {
        ASSERT_EQ(
            TMakeBattleSkillShow(&slot_, parent_, &charas_[0], charas_[0].GetBeastSkill(row), 7000),
            S_OK);
        ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
        Sounds().clear();
    }
    void Press(std::uint32_t command) {
        ASSERT_TRUE(Step(command));
        ASSERT_TRUE(Step());
    }
    bool Gone() {
        return RunUntil([&] { return slot_ == nullptr; });
    }

    engine::CTaskInfo* slot_ = nullptr;
};

TEST_F(BattleSkillCardTest, TheCardOpensBesideTheSideOfTheCharacter) {
    struct Case {
        bool flag1;
        std::int32_t x;
    };
    for (const Case c : {Case{true, 20}, Case{false, 422}}) {
        if (c.flag1)
            charas_[0].SetFlagsA(1);
        else
            charas_[0].MaskFlagsA(~1u);
        OpenCard(0);
        EXPECT_EQ(Card()->Panel().GetX(), c.x) << c.flag1;
        EXPECT_EQ(Card()->Panel().GetY(), 26);
        EXPECT_FLOAT_EQ(Card()->Panel().GetScale(), 1.0f);
        Press(kCancel);
        ASSERT_TRUE(Gone());
    }
}

TEST_F(BattleSkillCardTest, OneSkillPageIgnoresArrowsDecideAndClicksUntilCancel) {
    OpenCard(0);
    EXPECT_EQ(Card()->Panel().GetPageCount(), 1);
    EXPECT_TRUE(fixtures::MatchesGolden("battle-card-one-page", Capture()));
    Point(5, 590);
    for (const std::uint32_t c : {kRight, kLeft, kDecide, kLeftClick}) {
        Press(c);
        ASSERT_TRUE(AtRest());
        EXPECT_EQ(Card()->Panel().GetPage(), 1);
    }
    EXPECT_TRUE(Sounds().empty());
    Press(kRightClick);
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{2}));
    ASSERT_TRUE(Gone());
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TEST_F(BattleSkillCardTest, KeysTurnTheTwoPagesOnlyWhereAPageLies) {
    OpenCard(1);
    ASSERT_EQ(Card()->Panel().GetPageCount(), 2);
    Press(kLeft);
    EXPECT_TRUE(Sounds().empty()) << "no page before the first";
    Press(kRight);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Card()->Panel().GetPage(), 2);
    EXPECT_TRUE(fixtures::MatchesGolden("battle-card-page-turn", Capture()));
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    Press(kRight);
    EXPECT_EQ(Card()->Panel().GetPage(), 2) << "no page after the last";
    Press(kLeft);
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    EXPECT_EQ(Card()->Panel().GetPage(), 1);
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{1, 1}));
}

TEST_F(BattleSkillCardTest, CancelDuringTheOpeningSpinIsNotRead) {
    ASSERT_EQ(TMakeBattleSkillShow(&slot_, parent_, &charas_[0], charas_[0].GetBeastSkill(0), 7000),
              S_OK);
    ASSERT_TRUE(RunUntil([&] { return Card() && slot_->GetMoveFunc() == &SkillShowOpening; }));
    ASSERT_TRUE(Step(kCancel, 100));
    ASSERT_TRUE(Step(0, 100));
    EXPECT_TRUE(fixtures::MatchesGolden("battle-card-opening", Capture()));
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(AtRest()) << "the card stays until a cancel it reads";
}

// A row without a selection gave a null cell, which the card read.
TEST_F(BattleSkillCardTest, ARowWithoutASkillEndsTheCardAtOnce) {
    ASSERT_EQ(TMakeBattleSkillShow(&slot_, parent_, &charas_[1], charas_[1].GetBeastSkill(0), 7000),
              S_OK);
    ASSERT_TRUE(RunUntil([&] { return slot_ == nullptr; }, 2));
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

// A sheet that failed to load was set up from all the same.
TEST_F(BattleSkillCardTest, ASheetThatFailsToLoadIsTheRunsFatalError) {
    std::vector<fixtures::VoskMember> members;
    for (std::uint32_t n = 0; n < fixtures::kSkillArtMembers; ++n)
        members.push_back({"sg" + std::to_string(n) + ".png", n == kSkillMemberCard
                                                                  ? fixtures::Bytes{1, 2, 3}
                                                                  : fixtures::StatusArtMember(n)});
    fixtures::WriteFileBytes(folder_ + "SG000.vosk", fixtures::BuildVoskArchive(members).bytes);
    lib::ResetArchiveState();
    lib::SetHdDataFolder(folder_.c_str());
    ASSERT_EQ(TMakeBattleSkillShow(&slot_, parent_, &charas_[0], charas_[0].GetBeastSkill(0), 7000),
              S_OK);
    for (int i = 0; i < 50 && tasks_->hooks.fatal.empty(); ++i)
        (void)Step();
    ASSERT_FALSE(tasks_->hooks.fatal.empty());
    // The picture's own failure comes first: damaged installed data, the
    // run's exit error, before the card's task gives up on it.
    EXPECT_EQ(tasks_->hooks.fatal[0], HR_DAMAGED_DATA);
    EXPECT_NE(slot_->GetDrawFunc(), &SkillShowDraw) << "nothing set up, nothing drawn";
}

}  // namespace

}  // namespace talvenia::game::screenstest
