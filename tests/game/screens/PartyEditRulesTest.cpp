/*
 * Checks on a small party model which drags between party roles and the reserve list are allowed,
 * and what a drop then changes. A slot is a unit index and a role, or R and a row of the list; the
 * target slot comes first, then the picked one. CanExchangeSlots only answers, while ApplyDrop
 * changes the parties, and it may still change nothing where CanExchangeSlots said yes. The rules
 * work on the units taken by LoadUnits, so a party replaced in the unit control needs another
 * LoadUnits.
 */
#include "game/screens/PartyEditRules.h"

#include <gtest/gtest.h>

#include "fixtures/PartyModelBuilder.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game {

namespace {

using fixtures::PartyCharaRow;
using slg::CSLGCharacter;
using slg::CSLGUnit;

constexpr std::int32_t R = kPartyEditReserve;

// Party 1: 1, 2 (fixed) on place 0; party 2: 3, 4 (keeps its party) on
// place 0; party 3: 5 on place 1; party 4: empty; party 5: 6 off the map;
// party 6: empty. 8 is in no party. The rows show 1, 8 and 3; place 0 is
// selected.
class PartyEditRulesTest : public testing::Test {
protected:
    void SetUp() override {
        // Each row is a character's number, party and role, then an optional flag; party 0 means
        // no party.
        model_.Charas({{1, 1, 0},
                       {2, 1, 1, kPartyCharaFixed},
                       {3, 2, 0},
                       {4, 2, 1, kPartyCharaKeepsParty},
                       {5, 3, 0},
                       {6, 5, 0},
                       {8, 0, 0}});
        // The last number is the place. Parties 5 and 6 get no such row and so stand off the map.
        model_.Unit({1, 0, 0, 0});
        model_.Unit({2, 0, 0, 0});
        model_.Unit({3, 0, 0, 1});
        model_.Select(0);
        rows_[0] = C(1);
        rows_[1] = C(8);
        rows_[2] = C(3);
        // Called after the model is complete, since it takes the units from there.
        rules_.LoadUnits();
        // The rules keep reading this array, so a test can change a row later without another
        // SetRows.
        rules_.SetRows(rows_, 3);
    }
    CSLGCharacter* C(int n) { return model_.Find(n); }
    // Counts parties from 1 while the rules count units from 0: P(1) is unit 0, and unit 5 is
    // P(6).
    CSLGUnit* P(int n) { return model_.Party(n); }

    fixtures::PartyModelBuilder model_;
    CSLGCharacter* rows_[3] = {};
    CPartyEditRules rules_;
};

TEST_F(PartyEditRulesTest, WhichDropsAreAllowed) {
    struct Case {
        // Target unit and role, then picked unit and role. {0, 1, 1, 0} drops character 3 (party
        // 2, role 0) on character 2 (party 1, role 1), and is refused because 2 is fixed.
        std::int32_t tg, ti, pg, pi;
        int requestPlace;  // -1: the request holds no place
        // Added to party 1's state flags for this one case.
        std::uint32_t party1Bits;
        bool allowed;
        const char* why;
    };
    constexpr std::uint32_t kDisabled = kPartyUnitDisabled, kLocked = kPartyUnitLocked;
    const Case cases[] = {
        {0, 2, 0, 0, -1, 0, true, "within a unit to an empty role"},
        {0, 1, 0, 0, -1, 0, true, "within a unit, fixed included"},
        {1, 0, 0, 0, -1, 0, true, "between units on one place"},
        {1, 0, 0, 1, -1, 0, false, "the picked one is fixed"},
        {0, 1, 1, 0, -1, 0, false, "the target is fixed"},
        {2, 0, 0, 0, -1, 0, false, "units on different places"},
        {5, 0, 0, 0, -1, 0, true, "to an empty party off the map"},
        {5, 0, 2, 0, -1, 0, true, "from another place to an empty party off the map"},
        {4, 1, 0, 0, -1, 0, true, "to a party off the map from the screen's place"},
        {4, 1, 2, 0, -1, 0, false, "to a party off the map from another place"},
        {1, 0, 0, 0, -1, kDisabled, false, "the picked unit is disabled"},
        {0, 0, 1, 0, -1, kLocked, false, "the target unit is locked"},
        {0, 2, R, 1, -1, 0, true, "a reserve character to an empty role"},
        {0, 1, R, 1, -1, 0, false, "a reserve character onto a fixed one"},
        {1, 1, R, 1, -1, 0, true, "onto one that keeps its party"},
        {0, 0, R, 0, -1, 0, false, "the reserve character is in a party"},
        {2, 0, R, 1, -1, 0, false, "a party away from the selected place"},
        {5, 0, R, 1, -1, 0, true, "a party off the map"},
        {0, 2, R, 1, -1, kLocked, false, "a reserve character into a locked party"},
        {R, 1, 0, 0, -1, 0, true, "a member to the list"},
        {R, 1, 0, 1, -1, 0, false, "a fixed member to the list"},
        {R, 1, 1, 1, -1, 0, false, "a member that keeps its party to the list"},
        {R, 1, 2, 0, -1, 0, true, "without a request place the selected one is not asked"},
        {R, 0, R, 1, -1, 0, false, "row onto row"},
        {R, 1, 0, 0, 1, 0, false, "a member to the list from off the request's place"},
        {0, 2, R, 1, 1, 0, false, "a reserve character into a party off the request's place"},
        {2, 1, R, 1, 1, 0, true, "a reserve character into a party on the request's place"},
        {0, 0, 2, 0, 1, 0, false, "a party on the request's place and one away"},
        {5, 0, 0, 0, 1, 0, true, "away from the request's place to an empty party"},
        {4, 1, 0, 0, 1, 0, false, "away from the request's place to a party off the map"},
    };
    for (const Case& c : cases) {
        // Set for every case, so that no place lingers from the case before.
        rules_.SetRequestPlace(model_.Place(c.requestPlace));
        const std::uint32_t saved = P(1)->stateFlags;
        P(1)->stateFlags |= c.party1Bits;
        EXPECT_EQ(rules_.CanExchangeSlots(c.tg, c.ti, c.pg, c.pi), c.allowed) << c.why;
        // The cases share one model, so the flags must be put back. The check above is an EXPECT,
        // which lets a failing case reach this line too.
        P(1)->stateFlags = saved;
    }
}

TEST_F(PartyEditRulesTest, DropsBetweenPartiesAndTheList) {
    // A reserve character onto an occupied role: the occupant leaves even
    // though it keeps its party otherwise.
    rules_.ApplyDrop(1, 1, R, 1);
    EXPECT_EQ(P(2)->GetChara(1), C(8));
    // A negative unit id means that the character is in no party.
    EXPECT_LT(C(4)->GetUnitId(), 0);

    // A member onto the row of a character in no party: the two change.
    rows_[1] = C(4);
    rules_.ApplyDrop(R, 1, 0, 0);
    EXPECT_EQ(P(1)->GetChara(0), C(4));
    EXPECT_LT(C(1)->GetUnitId(), 0);

    // Onto the row of a party character, or onto its own row: only out.
    rules_.ApplyDrop(R, 2, 1, 1);
    EXPECT_EQ(P(2)->GetChara(1), nullptr);
    EXPECT_EQ(P(2)->GetChara(0), C(3));
    // Row 0 now shows the very character that is dropped on it.
    rows_[0] = C(3);
    rules_.ApplyDrop(R, 0, 1, 0);
    EXPECT_EQ(P(2)->CountCharas(), 0);
    EXPECT_LT(C(3)->GetUnitId(), 0);
}

TEST_F(PartyEditRulesTest, AMemberThatKeepsItsPartyStillChangesParties) {
    // The flag on character 4 bars it from the list, not from another party; role 2 of party 1 is
    // empty, so nobody comes back in exchange.
    rules_.ApplyDrop(0, 2, 1, 1);
    EXPECT_EQ(P(1)->GetChara(2), C(4));
    EXPECT_EQ(P(2)->GetChara(1), nullptr);
}

TEST_F(PartyEditRulesTest, AnAllRounderThatMovesToAnEmptyRoleLeavesItsMode) {
    ASSERT_EQ(P(5)->SetEnabled(true), S_OK);
    // Character 6 was built into role 0, yet picking role 1 moves it while the mode is on.
    rules_.ApplyDrop(0, 2, 4, 1);  // any role of an all-rounder is its one
    EXPECT_EQ(P(1)->GetChara(2), C(6));
    EXPECT_FALSE(P(5)->IsEnabled());
    EXPECT_EQ(P(5)->CountCharas(), 0);
}

TEST_F(PartyEditRulesTest, APartyThatGainsMembersOffTheMapIsPlacedWithNoIP) {
    struct Case {
        int selected;
        bool placed;
    };
    // Once with place 0 selected and once with no place selected, where the party gains its member
    // but stays off the map.
    for (const Case c : {Case{0, true}, Case{-1, false}}) {
        model_.Select(c.selected);
        // A value other than 0, so that the 0 checked below must come from the drop.
        P(6)->SetIP(300);
        rules_.ApplyDrop(5, 0, R, 1);
        ASSERT_EQ(P(6)->GetChara(0), C(8));
        EXPECT_EQ(P(6)->GetPlace(slg::kCurrent), c.placed ? model_.Place(0) : nullptr);
        EXPECT_EQ(P(6)->GetIP(), 0);
        EXPECT_EQ(P(5)->GetIP(), 0) << "party 5 was off the map with a member";
        // Row 1 shows character 8 itself, so it only leaves. This empties party 6 for the second
        // round, whose null place also shows that place 0 from the first round does not linger.
        rules_.ApplyDrop(R, 1, 5, 0);
        ASSERT_EQ(P(6)->CountCharas(), 0);
    }
}

// Away from the selected place without a request place: the member is not
// marked, but its drop on the list changes nothing.
TEST_F(PartyEditRulesTest, AMemberAwayFromTheSelectedPlaceStaysInItsParty) {
    // Character 5 stands on place 1 while place 0 is selected. The question allows the drop, and
    // the move itself refuses it.
    ASSERT_TRUE(rules_.CanExchangeSlots(R, 1, 2, 0));
    EXPECT_FALSE(rules_.MoveBetweenSlots(R, 1, 2, 0));
    rules_.ApplyDrop(R, 1, 2, 0);
    EXPECT_EQ(P(3)->GetChara(0), C(5));
    // Character 8, whose row was the target, was not taken into the party in exchange either.
    EXPECT_LT(C(8)->GetUnitId(), 0);
}

TEST_F(PartyEditRulesTest, AMissingPartyTakesPartInNothing) {
    // Index 2 is party 3. The rules took their units in SetUp, so they must load them again to see
    // the gap.
    slg::SLGUnitCtrl().party[2] = nullptr;
    rules_.LoadUnits();
    // The missing party is tried as the target, as the picked one, as the target of a reserve
    // character and as the source of a drop on the list.
    EXPECT_FALSE(rules_.CanExchangeSlots(2, 0, 0, 0));
    EXPECT_FALSE(rules_.CanExchangeSlots(0, 2, 2, 0));
    EXPECT_FALSE(rules_.CanExchangeSlots(2, 0, R, 1));
    EXPECT_FALSE(rules_.CanExchangeSlots(R, 1, 2, 0));
    EXPECT_FALSE(rules_.MoveBetweenSlots(2, 0, 0, 0));
    EXPECT_FALSE(rules_.MoveBetweenSlots(R, 1, 2, 0));
    rules_.ApplyDrop(2, 0, R, 1);
    rules_.ApplyDrop(0, 2, 2, 0);
    // Party 1 still has characters 1 and 2, and 8 is still in no party, so neither drop did half
    // of its work.
    EXPECT_EQ(P(1)->CountCharas(), 2);
    EXPECT_LT(C(8)->GetUnitId(), 0);
}

}  // namespace

}  // namespace talvenia::game
