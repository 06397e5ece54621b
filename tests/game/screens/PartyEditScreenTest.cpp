/*
 * Drives the party edit screen on a small party model and checks its cursor, picks and drops,
 * closing rules, sounds and golden pictures. A screen test first builds characters through model_,
 * then fills request_ from the unit control's list of player characters, opens the screen and runs
 * frames until it is built or takes input. From there input goes in as key masks through Step or
 * directly through Work()->Act, and the outcome is read back from the work, the model's units and
 * the recorded sounds. The model has to be complete before the opening, because the request is
 * filled by walking it. The two tests at the end open no screen and check the card and its cell
 * and gauge helpers alone.
 */
#include "game/screens/ScrPartyEdit.h"

#include <gtest/gtest.h>

#include <memory>

#include "ScreensFixture.h"
#include "fixtures/PartyModelBuilder.h"
#include "fixtures/ReportCapture.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game {

namespace {

using fixtures::PartyCharaRow;
using screenstest::Sounds;
using slg::CSLGCharacter;
using slg::CSLGUnit;

constexpr std::uint32_t kUp = 0x8, kDown = 0x10, kLeft = 0x20, kRight = 0x40, kDecide = 0x80,
                        kCancel = 0x100;
// Group argument for the rows, arrows and buttons, which belong to no party panel. The tests that
// read the cursor back on a reserve row expect its group as a plain -1.
constexpr std::int32_t R = kPartyEditReserve;

class PartyEditTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        model_ = std::make_unique<fixtures::PartyModelBuilder>();
    }
    // The tasks are cleared while the model still exists, because the screen was opened on that
    // model's characters. The base is torn down last, the reverse of SetUp.
    void TearDown() override {
        tasks_->controller.Clear();
        model_.reset();
        ScreensFixture::TearDown();
    }
    // The request the story makes: every player character, or those the
    // predicate keeps.
    template <class Keep>
    void OpenWith(Keep keep) {
        // Init comes before the code and the characters are written, so that a request used for an
        // earlier opening starts afresh.
        request_.Init();
        request_.code = kExclPartyEdit;
        for (CSLGCharacter* c = slg::SLGUnitCtrl().GetFirstPlayerCharacter(); c; c = c->listNext) {
            if (keep(c)) {
                // A failed ASSERT returns from this helper and not from the test that called it,
                // so the test body would go on after it.
                ASSERT_EQ(request_.PushChara(c, 1), S_OK);
            }
        }
        ASSERT_EQ(Open(), S_OK);
        // Work() is null until the screen's task exists, so the condition checks it before asking
        // for input readiness.
        ASSERT_TRUE(RunUntil([&] { return Work() && Work()->IsTakingInput(); }));
        Sounds().clear();
    }
    void OpenAll() {
        OpenWith([](CSLGCharacter*) { return true; });
    }
    // Looks the work up afresh on each call instead of keeping a pointer, since the screen node
    // can end or change during a test. The result is null without a manager, without a node, with
    // a dead node, or when the node runs another screen's work, where the dynamic_cast fails.
    // Tests use that null as the sign that this screen is gone.
    CKelPartyEditWork* Work() const {
        CExclScreenManager* m = Manager();
        CTaskInfo* node = m ? m->GetScreenNode() : nullptr;
        return node && engine::IsTaskAlive(node) ? dynamic_cast<CKelPartyEditWork*>(node->GetWork())
                                                 : nullptr;
    }
    CSLGCharacter* C(int n) { return model_->Find(n); }
    // Parties are numbered from 1 here while the screen's groups count from 0, so P(1) is the
    // party shown by Panel(0).
    CSLGUnit* P(int n) { return model_->Party(n); }
    // Reads through Work() without a null check, so the screen must be open when this is called.
    std::tuple<std::int32_t, std::int32_t, std::int32_t> Cursor() const {
        return {Work()->GetZone(), Work()->GetGroup(), Work()->GetItem()};
    }

    // A key pressed and let go again.
    void Press(std::uint32_t key) {
        // The empty step afterwards makes two calls with the same key two presses, not one key
        // held over several frames.
        ASSERT_TRUE(Step(key));
        ASSERT_TRUE(Step());
    }

    std::unique_ptr<fixtures::PartyModelBuilder> model_;
};

// Where the cursor starts: the first role slot with a character over units
// 0-5, else the first free reserve row, else nowhere (zone 0, group 0, item
// 0) with the screen open all the same.
TEST_F(PartyEditTest, TheCursorStartsOnTheFirstSelectableSlot) {
    // A row gives the character's number, its party with 0 for none, and its role. Character 2 in
    // party 3, role 2, is therefore group 2, item 2. It comes before party 4's role 0 because the
    // panels are searched in order, and before free character 1 because panels come before rows.
    model_->Charas({{1, 0}, {2, 3, 2}, {3, 4, 0}});
    OpenAll();
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRole, 2, 2));
    EXPECT_EQ(Work()->GetBuildResult(), S_OK);
}

TEST_F(PartyEditTest, WithoutPartiesTheCursorStartsOnAFreeRow) {
    model_->Charas({{1, 0}, {2, 0}});
    OpenAll();
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRow, -1, 0));
}

// A character whose party the unit control no longer holds: its panel
// shows nothing and its row is taken, so nothing is selectable.
TEST_F(PartyEditTest, WithNothingSelectableTheScreenStillOpens) {
    model_->Charas({{1, 1, 0}});
    // The character still names party 1 as its own after the pointer is gone, which is why its
    // reserve row counts as taken although panel 0 has nothing to show.
    slg::SLGUnitCtrl().party[0] = nullptr;
    OpenAll();
    // OpenAll has already waited for the screen to take input, so a failed build result is kept
    // for reading but does not stop the opening.
    EXPECT_EQ(Work()->GetBuildResult(), static_cast<HRESULT>(0x8007000D));
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRole, 0, 0));
    Work()->Act(kZoneRole, 0, 0, true);  // a missing party is no slot
    EXPECT_EQ(Work()->GetPickSlot(), -1);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(PartyEditTest, KeysWalkThePanelsDownTheLeftColumnThenTheRight) {
    model_->Charas({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}, {6, 6, 0}});
    OpenAll();
    std::vector<std::int32_t> groups{Work()->GetGroup()};
    for (int i = 0; i < 6; ++i) {
        Press(kDown);
        groups.push_back(Work()->GetGroup());
    }
    // Groups 0, 2, 4 form the left column and 1, 3, 5 the right. Six presses after the starting
    // value make seven entries; the last repeats 5 because there is no panel after it. Left from 5
    // then lands on 4, its neighbour in the same line.
    EXPECT_EQ(groups, (std::vector<std::int32_t>{0, 2, 4, 1, 3, 5, 5}));
    Press(kLeft);
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRole, 4, 0));
    Press(kUp);
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRole, 2, 0));
}

// A pick marks the slots it may not go to; a key scan stops at them.
TEST_F(PartyEditTest, APickMarksRefusedSlotsAndKeyScansStopThere) {
    model_->Charas({{1, 1, 0}, {2, 3, 0, kPartyCharaFixed}, {3, 5, 0}});
    OpenAll();
    Press(kDecide);
    ASSERT_EQ(Work()->GetPickSlot(), 0);
    EXPECT_EQ(Sounds().front(), kScreenSeAccept);
    EXPECT_EQ(Work()->Panel(0).GetCardState(0), kCardPicked);
    // Character 2 is fixed in party 3, so its slot is refused, while the empty role 1 next to it
    // carries no mark.
    EXPECT_EQ(Work()->Panel(2).GetCardState(0), kCardRefused);
    EXPECT_EQ(Work()->Panel(2).GetCardState(1), kCardNormal);
    Press(kDown);  // roles 1 and 2 of party 1 are targets now
    Press(kDown);
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRole, 0, 2));
    // Character 3 stands further down in party 5, yet the scan does not skip over the refused slot
    // to reach it.
    Press(kDown);
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRole, 0, 2)) << "party 3's first role is refused";
}

TEST_F(PartyEditTest, ADropChangesTheModelAtOnce) {
    model_->Charas({{1, 1, 0}, {2, 2, 0}, {3, 0}});
    OpenAll();
    Work()->Act(kZoneRole, 0, 0, true);
    // The first activation picks character 1 and this one drops it on an occupied slot, so the two
    // characters change places. The model is checked straight away, without a frame in between.
    Work()->Act(kZoneRole, 1, 0, true);
    EXPECT_EQ(P(1)->GetChara(0), C(2));
    EXPECT_EQ(P(2)->GetChara(0), C(1));
    EXPECT_EQ(Work()->Panel(0).GetCardChara(0), C(2));
    EXPECT_EQ(Work()->GetPickSlot(), -1);
    // The reserve: row 2 shows character 3, in no party.
    Work()->Act(kZoneRow, R, 2, true);
    // Role 1 of party 1 is empty, so nobody is displaced and character 3 simply joins.
    Work()->Act(kZoneRole, 0, 1, true);
    EXPECT_EQ(P(1)->GetChara(1), C(3));
    // Two picks and two drops make four accept sounds.
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>(4, kScreenSeAccept)));
}

TEST_F(PartyEditTest, APartyCharactersRowOnlyPlaysTheDecideSound) {
    model_->Charas({{1, 1, 0}, {2, 0}});
    OpenAll();
    Work()->Act(kZoneRow, R, 0, true);
    EXPECT_EQ(Work()->GetPickSlot(), -1);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeAccept});
    // The keys step past it.
    Work()->Act(kZoneRow, R, 0, false);
    // The cursor was set on row 0, which belongs to a character in a party, by an Act whose last
    // argument is false and which picks nothing. From there down reaches row 1, the free character
    // 2.
    Press(kDown);
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRow, -1, 1));
}

// One slot activated twice opens the status screen on its character, at
// its index in the request's list.
TEST_F(PartyEditTest, ASlotTwiceOpensTheStatusScreenOnItsCharacter) {
    model_->Charas({{1, 0}, {2, 2, 1}});
    OpenAll();
    // Group 1, item 1 is party 2's role 1, where character 2 stands. The first activation picks
    // it; the second, on the same slot, asks for the status screen instead of a drop.
    Work()->Act(kZoneRole, 1, 1, true);
    Work()->Act(kZoneRole, 1, 1, true);
    // Both conditions are needed: the request must name the status screen and the party edit work
    // must be gone from the node.
    ASSERT_TRUE(RunUntil([&] { return request_.code == kExclStatus && Work() == nullptr; }));
    EXPECT_EQ(request_.param, 1);
    // The request was filled in list order, character 1 at index 0 and character 2 at index 1.
    EXPECT_EQ(request_.currentIndex, 1);
}

// A character the request does not list has no status page: the screen
// refuses and stays.
TEST_F(PartyEditTest, AStatusRequestForAnUnlistedCharacterIsRefused) {
    model_->Charas({{1, 1, 0}, {2, 0}});
    // Character 2 is left out of the request but still has reserve row 1, since the rows are not
    // limited to the characters the request lists.
    OpenWith([](CSLGCharacter* c) { return c->GetCharaNumber() == 1; });
    Work()->Act(kZoneRow, R, 1, true);
    Work()->Act(kZoneRow, R, 1, true);
    // Two frames give a wrong exit time to show itself; checked at once, the screen might merely
    // not have left yet.
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    ASSERT_NE(Work(), nullptr);
    EXPECT_EQ(Work()->GetExitCode(), 0);
    EXPECT_EQ(request_.code, kExclPartyEdit);
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{kScreenSeAccept, kScreenSeRefuse}));
    EXPECT_TRUE(Work()->IsTakingInput());
}

TEST_F(PartyEditTest, ScrollingClearsThePick) {
    // Nine free characters against eight visible rows leave exactly one step of scrolling, so the
    // offset can be 0 or 1.
    for (int n = 1; n <= 9; ++n)
        (void)model_->Chara({n, 0});
    OpenAll();
    Work()->Act(kZoneRow, R, 3, true);
    ASSERT_EQ(Work()->GetPickSlot(), 3);
    Work()->Act(kZoneArrow, R, 1, true);
    EXPECT_EQ(Work()->GetPickSlot(), -1);
    EXPECT_EQ(Work()->GetOffset(), 1);
    // With offset 1 the top row shows the second entry. A pick kept by row number would now point
    // at another character, which is why scrolling drops it.
    EXPECT_EQ(Work()->Row(0).GetChara(), C(2));
    Work()->Act(kZoneArrow, R, 1, true);
    EXPECT_EQ(Work()->GetOffset(), 1) << "eight entries are left";
    Work()->Act(kZoneArrow, R, 0, true);
    // One step up is enough to reach 0; the second checks that the offset does not go below it.
    Work()->Act(kZoneArrow, R, 0, true);
    EXPECT_EQ(Work()->GetOffset(), 0);
}

TEST_F(PartyEditTest, RequestFlag64HidesTheReserveList) {
    // Characters 1 and 2 go into parties 1 and 2 and the other seven stay free, so a reserve
    // length of 0 can come only from the flag and not from a lack of free characters.
    for (int n = 1; n <= 9; ++n)
        (void)model_->Chara({n, n <= 2 ? n : 0});
    request_.flags = 64;
    request_.Init();
    request_.code = kExclPartyEdit;
    // Set after Init, like the code, so that resetting the request cannot take the flag away
    // again.
    request_.flags = 64;
    for (CSLGCharacter* c = slg::SLGUnitCtrl().GetFirstPlayerCharacter(); c; c = c->listNext)
        ASSERT_EQ(request_.PushChara(c, 1), S_OK);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Work() && Work()->IsTakingInput(); }));
    EXPECT_EQ(Work()->GetReserveLength(), 0u);
    Work()->Act(kZoneRow, R, 3, true);
    EXPECT_EQ(Work()->GetPickSlot(), -1);
    Work()->Act(kZoneRole, 0, 0, false);
    Press(kRight);
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneRole, 1, 0)) << "party 2 is to the right";
    Press(kRight);
    EXPECT_EQ(Cursor(), std::make_tuple(kZoneToggle, -1, 0)) << "no arrow, no row";
}

TEST_F(PartyEditTest, CloseIsRefusedWhileAPartyCannotStand) {
    // The fifth value is 0 and -5 for party 1's two characters. Rows without that value let the
    // screen close in CloseEndsTheScreensWithCode6, so party 1 alone blocks the closing here.
    model_->Charas({{1, 1, 0, 0, 0}, {2, 1, 1, 0, -5}, {3, 2, 0}});
    OpenAll();
    // Created after the opening, so it collects just the reports raised from the close attempt on.
    // Each captured line becomes a failure that shows its text: opening the message must not
    // report anything.
    fixtures::ReportCapture capture;
    Work()->Act(kZoneButton, R, CKelPartyEditWork::kCloseButton, true);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeCloseRefused});
    ASSERT_TRUE(Step());
    for (const auto& line : capture.Lines())
        ADD_FAILURE() << line.text;
    EXPECT_TRUE(Work()->IsMessageOpen());
    EXPECT_EQ(Work()->GetExitCode(), 0);
}

TEST_F(PartyEditTest, CloseIsRefusedSilentlyWithSixEmptyParties) {
    model_->Charas({{1, 0}});
    OpenAll();
    Work()->Act(kZoneButton, R, CKelPartyEditWork::kCloseButton, true);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeCloseRefused});
    ASSERT_TRUE(Step());
    // The refusal sound is the same as for a party that cannot stand, but no message opens and the
    // screen goes on taking input.
    EXPECT_FALSE(Work()->IsMessageOpen());
    EXPECT_EQ(Work()->GetExitCode(), 0);
    EXPECT_TRUE(Work()->IsTakingInput());
}

TEST_F(PartyEditTest, CloseEndsTheScreensWithCode6) {
    model_->Charas({{1, 1, 0}});
    OpenAll();
    ASSERT_TRUE(Step(kCancel));
    // Cancel plays the refuse sound even when the closing succeeds; the accept sound after it
    // belongs to a close that goes through, as the wait below confirms.
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{kScreenSeRefuse, kScreenSeAccept}));
    ASSERT_TRUE(RunUntil([&] { return manager_ == nullptr; }));
    EXPECT_EQ(request_.code, kExclClose);
    EXPECT_EQ(Codes().back(), kExclMsgRemoved);
}

// The header enters all-rounder mode only with bit 25 and one character,
// and leaves it again.
TEST_F(PartyEditTest, TheHeaderTogglesAllRounderMode) {
    model_->Charas({{1, 1, 0}, {2, 2, 0}, {3, 2, 1}, {4, 3, 0}});
    // Party 3 has a single character just like party 1, so this row is what makes its header
    // refuse the mode.
    model_->Unit({3, 0, slg::unitbit::kAllRounder});
    OpenAll();
    Work()->Act(kZoneHeader, 0, 0, true);
    EXPECT_TRUE(P(1)->IsEnabled());
    Work()->Act(kZoneHeader, 1, 0, true);
    EXPECT_FALSE(P(2)->IsEnabled()) << "two characters";
    Work()->Act(kZoneHeader, 2, 0, true);
    EXPECT_FALSE(P(3)->IsEnabled()) << "not allowed";
    Work()->Act(kZoneHeader, 0, 0, true);
    EXPECT_FALSE(P(1)->IsEnabled());
    // Three accept sounds come from four activations but the mode changed just twice, so the sound
    // is no proof of a change.
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>(3, kScreenSeAccept)));
}

TEST_F(PartyEditTest, TheUnitNumberIsTheAverageIPWithTheBonus) {
    model_->Charas({{1, 1, 0, 0, 100, 30}, {2, 1, 1, 0, 100, 50}, {3, 2, 0, 0, 100, 0}});
    slg::SLGCtrl().moveIPBonusPlayer = 7;
    OpenAll();
    // Party 1 averages (30 + 50) / 2 = 40, and the bonus of 7 makes 47. Party 2 averages 0 and
    // stays at 0 instead of showing the bonus alone.
    EXPECT_EQ(Work()->Panel(0).GetNumber(), 47);
    EXPECT_EQ(Work()->Panel(1).GetNumber(), 0) << "no bonus on an average of 0";
}

// With animation cut the opening ends in the frame after the build.
TEST_F(PartyEditTest, AnimationOffOpensInOneFrame) {
    engine::g_SystemInf.SetUiAnimation(false);
    for (int n = 1; n <= 9; ++n)
        (void)model_->Chara({n, 0});
    request_.Init();
    request_.code = kExclPartyEdit;
    for (CSLGCharacter* c = slg::SLGUnitCtrl().GetFirstPlayerCharacter(); c; c = c->listNext)
        ASSERT_EQ(request_.PushChara(c, 1), S_OK);
    ASSERT_EQ(Open(), S_OK);
    // Waits for the build and not for input, as OpenAll does, because that would run through an
    // opening of any length and hide how many frames it took.
    ASSERT_TRUE(RunUntil([&] { return Work() && Work()->IsBuilt(); }));
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Work()->IsTakingInput());
}

// The screen at rest: a disabled party, a locked one, one in all-rounder
// mode, one that may enter it, nine reserve rows with the arrows; then a
// pick with its refused marks.
TEST_F(PartyEditTest, GoldenAtRestAndPicked) {
    model_->Charas({{1, 1, 0, kPartyCharaFixed},
                    {2, 1, 1},
                    {3, 1, 2},
                    {4, 2, 0},
                    {5, 3, 1},
                    {6, 4, 0},
                    {7, 5, 0},
                    {8, 0},
                    {9, 0},
                    {10, 0}});
    model_->Unit({2, kPartyUnitDisabled});
    model_->Unit({3, kPartyUnitLocked});
    // Party 4 holds one character, so it can be put into the mode directly in the model before the
    // screen reads it.
    ASSERT_EQ(P(4)->SetEnabled(true), S_OK);
    OpenAll();
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("party-edit-at-rest", Capture()));
    Work()->Act(kZoneRole, 0, 1, true);
    // Row 7 is the free character 8's. The false argument moves the cursor there and leaves
    // character 2 picked for the picture.
    Work()->Act(kZoneRow, R, 7, false);
    ASSERT_TRUE(Step(0, 300));
    EXPECT_TRUE(fixtures::MatchesGolden("party-edit-picked", Capture()));
}

// The opening half-way, the panels' other page, the closing fade half-way,
// and request flag 64's screen without the reserve list and its arrows.
TEST_F(PartyEditTest, GoldenOpeningOtherPageClosingAndWithoutReserve) {
    model_->Charas({{1, 1, 0}, {2, 1, 1}, {3, 2, 0}, {4, 0}, {5, 0}});
    request_.Init();
    request_.code = kExclPartyEdit;
    for (CSLGCharacter* c = slg::SLGUnitCtrl().GetFirstPlayerCharacter(); c; c = c->listNext)
        ASSERT_EQ(request_.PushChara(c, 1), S_OK);
    ASSERT_EQ(Open(), S_OK);
    // OpenWith would run on until the screen is at rest, so the request is filled by hand here and
    // the wait ends at the build. The four frames after it always stop at the same point of the
    // opening.
    ASSERT_TRUE(RunUntil([&] { return Work() && Work()->IsBuilt(); }));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("party-edit-opening", Capture()));
    ASSERT_TRUE(RunUntil([&] { return Work()->IsTakingInput(); }));
    Work()->Act(kZoneToggle, -1, 0, true);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("party-edit-other-page", Capture()));
    Work()->Act(kZoneButton, -1, CKelPartyEditWork::kCloseButton, true);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("party-edit-closing", Capture()));
    // The first screen must be gone completely before the same request is filled again and opened
    // a second time.
    ASSERT_TRUE(RunUntil([&] { return manager_ == nullptr; }));

    request_.Init();
    request_.code = kExclPartyEdit;
    request_.flags = 64;
    for (CSLGCharacter* c = slg::SLGUnitCtrl().GetFirstPlayerCharacter(); c; c = c->listNext)
        ASSERT_EQ(request_.PushChara(c, 1), S_OK);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Work() && Work()->IsTakingInput(); }));
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("party-edit-without-reserve", Capture()));
}

TEST(PartyEditCards, FacesAndGaugesStayInsideTheirTables) {
    engine::SKelRect cell{};
    EXPECT_TRUE(PartyFaceCell(1, &cell));
    EXPECT_EQ(cell.left, 281);
    EXPECT_TRUE(PartyFaceCell(19, &cell));
    EXPECT_EQ(cell.left, 386);
    // Faces 1 to 19 exist, so 0 and 20 are the nearest misses on both sides. The || makes the
    // check fail if either helper accepts such an index.
    for (std::int32_t bad : {0, 20, -1})
        EXPECT_FALSE(PartyFaceCell(bad, &cell) || PartyNamePlateCell(bad, &cell)) << bad;
    EXPECT_FALSE(PartyGaugeCell(0, true, &cell));
    EXPECT_FALSE(PartyGaugeCell(7, false, &cell));
    struct Case {
        std::int32_t value, limit;
        float ratio;
    };
    // 5 of 10 gives 0.5. A limit of 0 or -3 gives 0 instead of a division, 30 of 10 is held at 1,
    // and -4 of 10 at 0.
    for (const Case c : {Case{5, 10, 0.5f}, Case{5, 0, 0.0f}, Case{5, -3, 0.0f}, Case{30, 10, 1.0f},
                         Case{-4, 10, 0.0f}})
        EXPECT_FLOAT_EQ(PartyGaugeRatio(c.value, c.limit), c.ratio) << c.value << "/" << c.limit;
    // A ratio of 2 is held at 1, so the bar ends at 427 + 78 = 505 and not beyond its cell.
    EXPECT_EQ(PartyGaugeFill(true, 2.0f).right, 427 + 78);
    EXPECT_EQ(PartyGaugeFill(false, 0.5f).right, 372 + 67);

    // A face index past the table shows no face and no plate.
    CSLGCharacter chara;
    chara.SetNumber(25);
    chara.SetUnitId(-1);
    CPartyEditCharaCard card;
    card.Build(nullptr, nullptr, nullptr, true);
    card.SetChara(&chara);
    EXPECT_FALSE(card.ShowsFace());
    // The same card is used again, so the face hidden for number 25 has to come back. Progress 7
    // against a goal of 0 also checks that SetChara copes with a goal it cannot divide by.
    chara.SetNumber(3);
    chara.slgFlags |= slg::charabit::kTraining;
    chara.SetTrainingProgress(7);
    chara.SetTrainingGoal(0);
    card.SetChara(&chara);
    EXPECT_TRUE(card.ShowsFace());
    EXPECT_FALSE(card.ShowsGauge()) << "no beast, no gauge row";
}

TEST(PartyEditCards, ThePickedPulseSwingsEvery600Ms) {
    CPartyEditCharaCard card;
    card.Build(nullptr, nullptr, nullptr, false);
    card.SetState(kCardPicked);
    EXPECT_FLOAT_EQ(card.GetPulse(), 0.0f);
    card.StepPulse(300);
    EXPECT_NEAR(card.GetPulse(), 0.5f, 1e-4);
    card.StepPulse(300);
    EXPECT_NEAR(card.GetPulse(), 1.0f, 1e-4);
    card.StepPulse(300);
    EXPECT_NEAR(card.GetPulse(), 0.5f, 1e-4);
    card.StepPulse(300);
    EXPECT_NEAR(card.GetPulse(), 0.0f, 1e-4);
    // The pulse has returned to 0 after 1200 ms in four steps. A single step of 600 must reach 1
    // just as two of 300 did, so the swing depends on the time passed and not on the number of
    // frames.
    card.StepPulse(600);
    EXPECT_NEAR(card.GetPulse(), 1.0f, 1e-4);
}

}  // namespace

}  // namespace talvenia::game
