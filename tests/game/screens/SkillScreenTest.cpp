/*
 * Drives the skill screen the way a player would: a test opens it, presses keys, steps frames
 * until an animation has settled and then reads back the screen, the god beast's grid, the request
 * and the recorded sounds. The first test stands apart and checks plain lookup functions against
 * tables of edge values. The grid numbers its windows row by row, three to a row, so window 3 is
 * row 1, column 0. Key presses start slides and cards that last several frames, which is why most
 * checks wait with RunUntil before they look.
 */
#include "game/screens/ScrSkill.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "SkillScreenFixture.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"
#include "game/screens/SorvaneUtility.h"
#include "game/screens/StatusValues.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using screenstest::Sounds;

// One bit per key, in the form that Press and Step take.
constexpr std::uint32_t kUp = 0x8, kDown = 0x10, kLeft = 0x20, kRight = 0x40, kDecide = 0x80,
                        kCancel = 0x100;

TEST(SkillValues, TimingRowsDurationKindsFramesAbilitiesAndPages) {
    struct Timing {
        std::int32_t timing, row;
    };
    // Timings 1 and 10 share row 7. The values 0, 8 and 11 and the far negative one have no row
    // and must give -1, not an index somebody could use.
    for (const Timing t : {Timing{2, 0}, Timing{7, 5}, Timing{9, 6}, Timing{1, 7}, Timing{10, 7},
                           Timing{0, -1}, Timing{8, -1}, Timing{11, -1}, Timing{INT_MIN, -1}})
        EXPECT_EQ(SkillTimingRow(t.timing), t.row) << t.timing;
    struct Duration {
        std::int64_t duration;
        std::int32_t kind;
    };
    // The sign does not matter: 100 and -100 are both kind 2, 3 and -3 both kind 1, and just 0 is
    // kind 0. INT_MIN is in the table because its magnitude does not fit in 32 bits; here it is
    // held in 64.
    for (const Duration d : {Duration{100, 2}, Duration{-100, 2}, Duration{0, 0}, Duration{3, 1},
                             Duration{-3, 1}, Duration{INT_MIN, 1}})
        EXPECT_EQ(SkillDurationKind(d.duration), d.kind) << d.duration;

    // Attributes count from 1 and their frames lie 46 apart, so attribute 5 starts four steps
    // below the first: 276 + 184 = 460.
    engine::SKelRect cell{};
    ASSERT_TRUE(SkillFrameCell(5, false, &cell));
    EXPECT_EQ(cell.top, 276 + 46 * 4);
    ASSERT_TRUE(SkillFrameCell(1, true, &cell));
    EXPECT_EQ(cell.right, 367);
    // 0 and 6 are the direct neighbours of the valid range 1 to 5; -1 and INT_MAX catch a check
    // that looks at one end alone.
    for (const std::int32_t a : {0, 6, -1, INT_MAX})
        EXPECT_FALSE(SkillFrameCell(a, false, &cell)) << "attribute " << a << " has no frame";

    struct Ability {
        std::int32_t ability, member;
    };
    // Abilities 2 and 3 have a member. 0, 1 and values far outside give -1, which callers have to
    // test before using it as an index.
    for (const Ability a : {Ability{0, -1}, Ability{1, -1}, Ability{2, 24}, Ability{3, 25},
                            Ability{-5, -1}, Ability{INT_MAX, -1}})
        EXPECT_EQ(SkillAbilityMember(a.ability), a.member) << a.ability;
}

class SkillScreenTest : public screenstest::SkillScreenFixture {
protected:
    // Static because OnChange is a plain function without an object to write into. Calls are
    // stored flat, three numbers after one another, so a test can compare the whole history with
    // one vector.
    static std::vector<std::int32_t>& Changes() {
        static std::vector<std::int32_t> changes;
        return changes;
    }
    // Matches the request's skillChange callback. The context is narrowed to 32 bits, which is
    // enough for the small number the test passes.
    static void OnChange(std::uintptr_t context, std::int32_t row, std::int32_t column) {
        Changes().insert(Changes().end(), {static_cast<std::int32_t>(context), row, column});
    }
    void SetUp() override {
        SkillScreenFixture::SetUp();
        // The vector outlives the single test, so changes recorded by an earlier one would
        // otherwise show up in the next.
        Changes().clear();
    }
    // Gives an empty string when no dialog is open or the node holds some other work, so a
    // comparison with the expected question fails cleanly instead of following a null pointer.
    std::string QuestionText() const {
        engine::CTaskInfo* node = Skills()->GetDialogNode();
        auto* es = node ? dynamic_cast<engine::CTWork_QueryDialogEs*>(node->GetWork()) : nullptr;
        return es ? es->ask.message : std::string();
    }
    // Built together with the test object, before SetUp runs, so reports made while the screen
    // opens are captured as well.
    fixtures::ReportCapture capture_;
};

TEST_F(SkillScreenTest, WindowsSlideInOneAfterAnotherOnceTheHeadersAreWiped) {
    FillRequest(1);
    request_.code = kExclSkillShow;
    ASSERT_EQ(Open(), S_OK);
    // Skills() is null until the screen's work exists, hence the test before HeaderRight. The loop
    // stops at the first frame in which the header's right edge has moved past 320.
    for (int i = 0; i < 2000 && !(Skills() && Skills()->HeaderRight(0) > 320); ++i)
        ASSERT_TRUE(Step(0, 5));
    int ms = 5;  // the frame that began the wipe
    EXPECT_EQ(Skills()->Window(0).GetX(), 900) << "placed off screen until the wipe ends";
    // Zero means "not arrived yet"; the loop below records the first frame at which a window
    // stands at x 450 and leaves that entry alone afterwards.
    int done[CSkillShowWork::kWindows] = {};
    while (Skills()->HeaderRight(0) < 505 && ms < 2000) {
        ASSERT_TRUE(Step(0, 5));
        ms += 5;
    }
    // The headers open from 320 to 505 in half a second; the tolerance is two steps of 5 ms.
    EXPECT_NEAR(ms, 500, 10);
    const int wiped = ms;
    while (!Skills()->IsIdle() && ms < 3000) {
        ASSERT_TRUE(Step(0, 5));
        ms += 5;
        for (int n = 0; n < CSkillShowWork::kWindows; ++n)
            if (done[n] == 0 && Skills()->Window(n).GetX() == 450)
                done[n] = ms - wiped;
    }
    // Window n arrives 150 + 45n ms after the wipe: 150 for the first, 330 for window 4 and 510
    // for window 8. The tolerance of 6 allows for one 5 ms step.
    EXPECT_NEAR(done[0], 150, 6);
    EXPECT_NEAR(done[4], 150 + 4 * 45, 6);
    EXPECT_NEAR(done[8], 510, 6);
    EXPECT_EQ(Skills()->GetArea(), CSkillShowWork::kAreaWindows);
    EXPECT_EQ(Skills()->GetIndex(), 0);
}

TEST_F(SkillScreenTest, ACharacterWithoutGodBeastShowsNineEmptyWindowsAndFocusesTheIcons) {
    Beast().Clear();
    OpenSkills(2);
    for (int n = 0; n < CSkillShowWork::kWindows; ++n) {
        EXPECT_FALSE(Skills()->Window(n).HasFrame()) << n;
        EXPECT_FALSE(Skills()->Window(n).HasSkill()) << n;
    }
    EXPECT_EQ(Skills()->GetArea(), CSkillShowWork::kAreaIcons);
    EXPECT_EQ(Skills()->GetIndex(), 0);
    Press(kUp);
    EXPECT_EQ(Skills()->GetArea(), CSkillShowWork::kAreaIcons) << "no window to go up to";
    // Decides on the icon that already has the focus first, then moves one to the right and
    // decides there. The second character has no god beast either, so the screen must be idle
    // straight after the change.
    Press(kDecide);
    Press(kRight);
    Press(kDecide);
    EXPECT_EQ(Manager()->GetCurrentChara(), &charas_[1]);
    EXPECT_TRUE(Skills()->IsIdle());
}

TEST_F(SkillScreenTest, KeysWalkTheFilledWindowsThenTheIconsAndBack) {
    OpenSkills(1);
    // Row 0 holds two skills and the other rows one each, so going down from window 0 visits 1, 3
    // and 6 and passes over the empty windows.
    for (const std::int32_t expected : {1, 3, 6}) {
        Press(kDown);
        EXPECT_EQ(Skills()->GetIndex(), expected);
        EXPECT_EQ(Skills()->Window(expected).GetState(), CKelSkillWindow::kFocused);
    }
    Press(kDown);
    EXPECT_EQ(Skills()->GetArea(), CSkillShowWork::kAreaIcons);
    // Once the focus has gone to the icons, no window may still look focused.
    for (int n = 0; n < CSkillShowWork::kWindows; ++n)
        EXPECT_EQ(Skills()->Window(n).GetState(), CKelSkillWindow::kNormal) << n;
    Press(kUp);
    EXPECT_EQ(Skills()->GetArea(), CSkillShowWork::kAreaWindows);
    EXPECT_EQ(Skills()->GetIndex(), 6) << "the last selectable window";
}

TEST_F(SkillScreenTest, DecidingTheActiveWindowOpensItsCardAndAnotherBecomesActive) {
    OpenSkills(1);
    // Set after the screen has opened, so the test depends on the callback being taken from the
    // request when the change happens. The 7 must come back as the first number in Changes().
    request_.skillChange = &OnChange;
    request_.skillContext = 7;
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsDetailShown(); }));
    EXPECT_EQ(Skills()->Detail().GetSkill()->GetLocalId(), 1);
    Press(kCancel);
    // The card spins away as it came: its angle follows its shrinking scale.
    int turning = 0;
    // Samples just the frames in which the scale lies strictly between 0 and 1. At scale 0.5, for
    // example, the angle must be -135. The limit of 50 frames keeps a card that does not close
    // from hanging the test.
    for (int frame = 0; frame < 50 && !Skills()->IsIdle(); ++frame) {
        const CSkillInfoPanel& card = Skills()->Detail();
        if (card.GetScale() > 0 && card.GetScale() < 1) {
            EXPECT_NEAR(card.GetAngle(), -270.0f + 270.0f * card.GetScale(), 0.01f) << frame;
            ++turning;
        }
        ASSERT_TRUE(Step());
    }
    // Without this the angle check could pass by not having run at all.
    EXPECT_GT(turning, 1) << "frames of the closing card";
    ASSERT_TRUE(Skills()->IsIdle());
    EXPECT_EQ(Beast().GetSelectedColumn(0), 0) << "cancel leaves the row as it was";

    Press(kDown);
    Press(kDecide);
    EXPECT_TRUE(Skills()->IsIdle()) << "no card for a window made active";
    EXPECT_EQ(Beast().GetSelectedColumn(0), 1);
    EXPECT_TRUE(Skills()->Window(1).IsActive());
    EXPECT_FALSE(Skills()->Window(0).IsActive());
    // The whole history is compared: one change, context 7, row 0, column 1. Opening and
    // cancelling the card of window 0 must therefore have reported nothing.
    EXPECT_EQ(Changes(), (std::vector<std::int32_t>{7, 0, 1}));
}

TEST_F(SkillScreenTest, AGridThatMayNotBeEditedOnlyOpensCards) {
    charas_[0].MaskFlagsA(1);
    OpenSkills(1);
    // Set after opening, like the callback above. MayEdit() is checked before any key so that a
    // wrong permission shows up here and not as a missing card later.
    request_.flags = 128;
    EXPECT_FALSE(Skills()->MayEdit());
    // Window 1 is not the active one. In an editable grid this decide would select it; here it has
    // to open the card of skill 2 instead.
    Press(kDown);
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsDetailShown(); }));
    EXPECT_EQ(Skills()->Detail().GetSkill()->GetLocalId(), 2);
    // Decide closes the card too, and the selected column stays 0.
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsIdle(); }));
    EXPECT_EQ(Beast().GetSelectedColumn(0), 0);
}

TEST_F(SkillScreenTest, BackWithoutAnExitTargetKeepsTheScreenRunning) {
    OpenSkills(1);
    request_.exitTarget = kExclNoExit;
    Press(kCancel);
    // Step returning true means the screen's task is still alive; ten frames give a wrongly
    // started exit time to show.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Step());
    ASSERT_NE(Skills(), nullptr);
    EXPECT_EQ(Skills()->GetWorkStatus(), kExclWorkStays);
}

TEST_F(SkillScreenTest, CardsShowNumbersIconsAndPagesByTheSkill) {
    OpenSkills(1);
    Press(kDecide);  // skill 1: one page, no ability, neither silent nor banish, no duration
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsDetailShown(); }));
    // The reference is kept while cards close and open again below, so the test relies on Detail()
    // giving the same panel for as long as the screen lives.
    const CSkillInfoPanel& card = Skills()->Detail();
    EXPECT_EQ(card.GetPageCount(), 1);
    EXPECT_FALSE(card.ShowsAbility());
    EXPECT_TRUE(card.ShowsDashes());
    EXPECT_EQ(card.GetDurationKind(), 0);
    EXPECT_EQ(card.ShownFeatures(), 2) << "protect and mana burst";
    EXPECT_TRUE(card.HasPageTexture(0));
    EXPECT_EQ(card.PageName(1), "skprofc01-001-001.png");
    EXPECT_TRUE(fixtures::MatchesGolden("skill-detail", Capture()));
    Press(kCancel);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsIdle(); }));

    // Without this, decide on window 1 would make it active and open no card.
    charas_[0].MaskFlagsA(1);
    request_.flags = 128;  // cards only
    Press(kDown);          // skill 2: silent, ability 2, 3 turns, two pages
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsDetailShown(); }));
    EXPECT_TRUE(card.ShowsAbility());
    EXPECT_FALSE(card.ShowsDashes()) << "a silent skill shows its target level";
    EXPECT_EQ(card.GetDurationKind(), 1);
    EXPECT_EQ(card.GetDurationNumber(), 3);
    EXPECT_EQ(card.GetPageCount(), 2);
    Press(kRight);
    // Waits for both conditions: the card at rest and page 1 no longer shown, so that the checks
    // do not run in the middle of the page change.
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsDetailShown() && !card.IsPageShown(1); }));
    EXPECT_EQ(card.GetPage(), 2);
    EXPECT_TRUE(card.HasPageTexture(0)) << "page 2 of description 1 is the generic one";
    Press(kLeft);
    EXPECT_TRUE(card.IsPageShown(1)) << "the old page is cut away";
    int ms = 0;
    // Measures the wipe in steps of 20 ms. If it did not end, the loop would stop at 2000 and the
    // check against 600 would fail.
    while (card.IsPageShown(1) && ms < 2000) {
        ASSERT_TRUE(Step(0, 20));
        ms += 20;
    }
    EXPECT_NEAR(ms, 600, 40);
    EXPECT_EQ(card.GetPage(), 1);
    // The rectangles count pages from 0, whereas IsPageShown, PageName and GetPage count from 1.
    EXPECT_EQ(card.GetPageRect(0).right, 290) << "page 1 uncovered to its full width";
    Press(kCancel);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsIdle(); }));

    // The request's flags still forbid editing, so this window's card opens at once as well.
    Press(kDown);  // skill 3: permanent
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsDetailShown(); }));
    EXPECT_EQ(card.GetDurationKind(), 2);
    EXPECT_FALSE(card.ShowsDurationNumber());
    EXPECT_EQ(card.ShownFeatures(), 2) << "reverse and counter";
}

TEST_F(SkillScreenTest, GoldenGridAtRest) {
    OpenSkills(1);
    // Moves the focus off window 0, which is the active one, so the picture shows the active and
    // the focused look on two different windows.
    Press(kDown);
    EXPECT_TRUE(fixtures::MatchesGolden("skill-grid", Capture()));
}

// Learning sorvane 1 (skill 5, row 0) into the empty third window.
TEST_F(SkillScreenTest, LearningIntoAnEmptyWindow) {
    // The second argument is the sorvane to learn, not the skill: sorvane 1 brings skill 5.
    OpenSkills(1, 1);
    EXPECT_TRUE(Skills()->IsLearning());
    EXPECT_EQ(Skills()->NewCard().GetSkill()->GetLocalId(), 5);
    // The hint asks the player to choose the place for the new skill. The literal is converted to
    // code page 932 because the screen's text is compared byte for byte.
    EXPECT_EQ(Skills()->Hint().LineText(0),
              text::Cp932("スキルを習得する場所を選択してください。"));
    // Skill 5 belongs to row 0, so the six windows of the other two rows cannot be chosen.
    for (int n = 3; n < CSkillShowWork::kWindows; ++n)
        EXPECT_EQ(Skills()->Window(n).GetState(), CKelSkillWindow::kDisabled) << n;
    EXPECT_EQ(Skills()->GetIndex(), 0);
    EXPECT_TRUE(fixtures::MatchesGolden("skill-learning", Capture()));
    EXPECT_EQ(Panel()->TabState(4), CScreenStatusLeftWork::kTabOff);

    Press(kCancel);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse});
    EXPECT_TRUE(Skills()->IsIdle()) << "cancel does nothing more in learning mode";

    // Outside learning mode the walk skips window 2, because it is empty. Here an empty window is
    // a valid target.
    Press(kDown);
    Press(kDown);
    EXPECT_EQ(Skills()->GetIndex(), 2) << "the empty window is selectable";
    // With windows 3 to 8 disabled, two steps down lead from window 2 to the tabs.
    Press(kDown);
    Press(kDown);
    EXPECT_EQ(Skills()->GetArea(), CSkillShowWork::kAreaTabs);
    Press(kRight);
    Press(kRight);
    EXPECT_EQ(Skills()->GetIndex(), 5) << "the disabled tabs are skipped";
    Sounds().clear();
    Press(kDecide);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse}) << "no back in learning";
    Press(kUp);
    Press(kUp);
    EXPECT_EQ(Skills()->GetIndex(), 2);

    // An empty window has no skill to show, so the question comes directly, without a card in
    // between.
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsAsking(); }));
    EXPECT_EQ(QuestionText(), text::Cp932("スキルを習得しますか？"));
    Answer(true);
    ASSERT_TRUE(RunUntil([&] { return !Skills()->IsLearning() && Skills()->IsIdle(); }));
    ASSERT_NE(Beast().GetSkillCell(0, 2), nullptr);
    EXPECT_EQ(Beast().GetSkillCell(0, 2)->GetSkill()->GetLocalId(), 5);
    // The beast stores the number of the sorvane (1), not that of the skill it teaches (5).
    EXPECT_EQ(Beast().GetSorvaneSlot(0), 1u);
    // The request's value is back to 0, so the finished learning is not left pending in it.
    EXPECT_EQ(request_.value, 0);
    EXPECT_EQ(request_.flags & 16u, 0u) << "the skill swap tab is usable again";
    EXPECT_EQ(Panel()->TabState(4), CScreenStatusLeftWork::kTabNormal) << "and shown so";
    EXPECT_EQ(Skills()->Window(3).GetState(), CKelSkillWindow::kNormal);
}

TEST_F(SkillScreenTest, AFullRowAsksToOverwriteAndNoLeavesItAsItWas) {
    // Fills the last free cell of row 0. The loop further down also needs this, as it follows the
    // pointer of all three cells.
    ASSERT_EQ(Beast().SetCell(0, 2, 0), S_OK);
    OpenSkills(1, 1);
    Press(kDecide);  // window 0 holds a skill: its card and the learning bar
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsDetailShown(); }));
    EXPECT_TRUE(Skills()->Bar().IsVisible());
    EXPECT_EQ(Skills()->GetDetailArea(), CSkillShowWork::kDetailBar);
    Press(kDecide);  // the learn button
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsAsking(); }));
    EXPECT_EQ(QuestionText(), text::Cp932("スキルの上書きしますがよろしいでしょうか？"));
    Answer(false);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsIdle(); }));
    // Answering no goes back to choosing a window, not out of learning mode; neither the grid nor
    // the list of learned sorvanes has changed.
    EXPECT_TRUE(Skills()->IsLearning());
    for (std::int32_t c = 0; c < 3; ++c)
        EXPECT_NE(Beast().GetSkillCell(0, c)->GetSkill()->GetLocalId(), 5) << c;
    EXPECT_EQ(Beast().CountSorvanes(), 0u);

    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return Skills()->IsDetailShown(); }));
    Press(kDecide);
    Answer(true);
    ASSERT_TRUE(RunUntil([&] { return !Skills()->IsLearning() && Skills()->IsIdle(); }));
    EXPECT_EQ(Beast().GetSkillCell(0, 0)->GetSkill()->GetLocalId(), 5) << "the chosen window";
}

TEST_F(SkillScreenTest, ANewSkillWithoutARowLeavesLearningModeWithNothingLearned) {
    OpenSkills(1, 2);  // sorvane 2 teaches skill 6, of type 0
    // Type 0 has no row in the grid, so there is no window to offer. The screen reports an error
    // and goes on as the normal skill screen.
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_FALSE(Skills()->IsLearning());
    EXPECT_EQ(request_.value, 0);
    EXPECT_EQ(Beast().CountSorvanes(), 0u);
    for (int n = 0; n < CSkillShowWork::kWindows; ++n)
        EXPECT_NE(Skills()->Window(n).GetState(), CKelSkillWindow::kDisabled) << n;
    // Cancel is refused in learning mode, so the screen going away proves that the mode was really
    // left.
    Press(kCancel);
    ASSERT_TRUE(RunUntil([&] { return Skills() == nullptr; })) << "and back works again";
}

TEST_F(SkillScreenTest, SorvaneSkillsPicturePlacesAndNames) {
    // Positions count from 1. One past the end, a missing beast and a null character give null.
    ASSERT_NE(TUtilityGetSorvSkill(&charas_[0], 3), nullptr);
    EXPECT_EQ(TUtilityGetSorvSkill(&charas_[0], 3)->GetLocalId(), 3);
    EXPECT_EQ(TUtilityGetSorvSkill(&charas_[0], 9), nullptr) << "past the beast's list";
    EXPECT_EQ(TUtilityGetSorvSkill(&charas_[1], 1), nullptr) << "no god beast";
    EXPECT_EQ(TUtilityGetSorvSkill(nullptr, 1), nullptr);
    // Drops earlier reports, so the message found below comes from the call with index 0. It says
    // that the sorvane data index is invalid and names the index.
    capture_.Clear();
    EXPECT_EQ(TUtilityGetSorvSkill(&charas_[0], 0), nullptr);
    EXPECT_TRUE(capture_.Contains(text::Cp932("ソルヴェインデータのインデックスが不正です 0")));

    struct Place {
        std::int32_t id, x, y;
    };
    // 0, 48 and INT_MIN fall back to the same place as 47. Number 22 really lies at (0, 0), so a
    // place of zeros does not mean "not found".
    for (const Place p :
         {Place{1, 82, 86}, Place{22, 0, 0}, Place{32, 101, 41}, Place{47, 195, 180},
          Place{0, 195, 180}, Place{48, 195, 180}, Place{INT_MIN, 195, 180}}) {
        EXPECT_EQ(GetSorvPicturePlace(p.id).x, p.x) << p.id;
        EXPECT_EQ(GetSorvPicturePlace(p.id).y, p.y) << p.id;
    }
    // Both names are built around the same middle part, c01, with a different prefix for the
    // picture and the name plate.
    EXPECT_EQ(MakeSorvPictureName(charas_[0]), "pwc01.png");
    EXPECT_EQ(MakeSorvNamePlateName(charas_[0]), "gbNamec01.png");
}

}  // namespace

}  // namespace talvenia::game
