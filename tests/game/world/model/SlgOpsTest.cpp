/*
 * Checks the operations on parties, enemies and characters as calling code sees them, by return
 * value and by the state they leave. Much of that state is linked both ways: a unit points to its
 * place and the place's slots point back, while the controller holds the current unit and the
 * battle pair. The cases therefore look at both ends after a move or a removal. Apart from the
 * tick and gauge case, they run on global objects that the fixture fills in SetUp and empties in
 * TearDown.
 */
#include "game/world/model/SlgOps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/ReportCapture.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/world/model/SharedHolder.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

// Six parties, a map of three places and player characters 1-4 named
// "c1" … "c4", max HP 10.
struct OpsTest : ::testing::Test {
    void SetUp() override {
        // Initializing has to come first, since it empties the very lists that the next steps
        // fill.
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        fixtures::SlgMapBuilder map;
        map.AddPoint({"a", 1});
        map.AddPoint({"b", 2});
        map.AddPoint({"c", 0});
        ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene()), S_OK);
        for (int n = 1; n <= 4; ++n)
            chara[n] = Chara(n, 5);
    }
    void TearDown() override { (void)mcrSLGInitialize(); }
    CSLGCharacter* Chara(int number, int hp) {
        auto* c = new CSLGCharacter;
        // The number also forms the name, so number 3 is found as "c3".
        c->SetNumber(static_cast<std::uint32_t>(number));
        c->SetMaxHpBase(10);
        c->SetHp(hp);
        const std::string name = "c" + std::to_string(number);
        SLGUnitCtrl().AddCharacterToSide(false, c, name.c_str());
        return c;
    }
    // Points into the current place list, so the result is good only until the next MakePlaceList
    // or initialize.
    CSLGPlace* Place(int i) { return SLGPlaceCtrl().GetPlaces() + i; }
    CSLGUnit* Enemy(const char* name, CSLGPlace* at) {
        CSLGUnit* u = nullptr;
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a pointer. The 4 is the owner, and a null place makes a unit that stands
        // nowhere.
        EXPECT_EQ(SLGUnitCtrl().MakeUnit(name, true, at, nullptr, 0, 0, 4, nullptr, nullptr,
                                         nullptr, 0, &u),
                  S_OK);
        return u;
    }
    // Indexed by character number, so entry 0 stays null.
    CSLGCharacter* chara[5] = {};
};

TEST_F(OpsTest, PopBringsThePartiesBackAsPushed) {
    CSLGUnit* p1 = mcrSLGGetPlayerUnit(1);
    ASSERT_EQ(p1->SetChara(chara[1], 0), S_OK);
    // Role 1 is left empty on purpose: the pop must bring back the gap and not close the roles up.
    ASSERT_EQ(p1->SetChara(chara[2], 2), S_OK);
    ASSERT_EQ(mcrSLGVisitUnit(p1, Place(0), 0), S_OK);
    // The second visit makes place 1 the current one, which the pop has to restore.
    ASSERT_EQ(mcrSLGVisitUnit(p1, Place(1), 0), S_OK);
    p1->places[kDestination] = Place(2);
    p1->SetIP(321);
    p1->SetFlag(unitbit::kLockEdit, true);
    ASSERT_EQ(SLGPushUnitState(), S_OK);

    // The interlude reshuffles: c1 goes outside, c2 to party 2, IP spent.
    ASSERT_EQ(mcrSLGPlayerCharToOutSide(1), S_OK);
    ASSERT_EQ(MoveRoles(p1, 2, mcrSLGGetPlayerUnit(2), 0), S_OK);
    p1->SetIP(0);
    ASSERT_EQ(SLGPopUnitState(), S_OK);

    EXPECT_EQ(p1->roles[0], chara[1]);
    EXPECT_EQ(p1->roles[1], nullptr);
    EXPECT_EQ(p1->roles[2], chara[2]);
    // The pop also takes c2 out of party 2; otherwise the character would be in two parties.
    EXPECT_EQ(mcrSLGGetPlayerUnit(2)->CountCharas(), 0);
    EXPECT_EQ(p1->GetIP(), 321);
    EXPECT_TRUE(p1->TestFlag(unitbit::kLockEdit));
    EXPECT_EQ(p1->places[kCurrent], Place(1));
    EXPECT_EQ(p1->places[kDestination], Place(2));
    EXPECT_EQ(Place(1)->playerUnits[0], p1);
    // Starts at 1 so that the 0 expected below must have been written by the call.
    int outside = 1;
    EXPECT_EQ(mcrSLGGetPlayerCharacter(1, &outside), chara[1]);
    EXPECT_EQ(outside, 0) << "a pushed character comes back inside";
}

TEST_F(OpsTest, PopRefusesWhatTheWorldNoLongerHas) {
    ASSERT_EQ(mcrSLGGetPlayerUnit(3)->SetChara(chara[3], 1), S_OK);
    ASSERT_EQ(SLGPushUnitState(), S_OK);
    fixtures::ReportCapture reports;
    ASSERT_EQ(SLGUnitCtrl().ReleaseCharacter(chara[3], false, nullptr), S_OK);
    // The pushed state refers to a character that has since been released, so the pop fails and
    // names it.
    EXPECT_EQ(SLGPopUnitState(), E_FAIL);
    EXPECT_TRUE(reports.Contains(text::Cp932(
        "SLGPopUnitState - キャラクタ [c3] が、存在しません。削除された可能性があります。")));

    // A place the pushed party stood on is gone from the new map.
    ASSERT_EQ(mcrSLGVisitUnit(mcrSLGGetPlayerUnit(4), Place(2), 0), S_OK);
    ASSERT_EQ(mcrSLGGetPlayerUnit(4)->SetChara(chara[4], 0), S_OK);
    ASSERT_EQ(SLGPushUnitState(), S_OK);
    fixtures::SlgMapBuilder other;
    other.AddPoint({"a", 1});
    // The new map has only "a". The place list is rebuilt, so the pushed place "c" cannot be
    // matched and the pop reports it by name.
    ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(other.Scene("map02")), S_OK);
    reports.Clear();
    EXPECT_EQ(SLGPopUnitState(), E_FAIL);
    EXPECT_TRUE(reports.Contains("[c]"));

    // Initializing removes the six parties, and a push with nothing to save is an error.
    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    EXPECT_EQ(SLGPushUnitState(), E_FAIL) << "no parties";
}

TEST_F(OpsTest, RoleClearPutsAnEmptiedUnitBackUnlessKept) {
    for (const bool keep : {false, true}) {
        CSLGUnit* u = mcrSLGGetPlayerUnit(1);
        ASSERT_EQ(u->SetChara(chara[1], 0), S_OK);
        ASSERT_EQ(u->SetChara(chara[2], 1), S_OK);
        ASSERT_EQ(mcrSLGVisitUnit(u, Place(0), 0), S_OK);
        // The 3 empties roles 0 and 1, and a unit without characters is lifted off its place. With
        // keep false it is put back on place 0; with keep true it stays off the map.
        ASSERT_EQ(mcrSLGUnitRoleClear(u, 3, keep), S_OK);
        EXPECT_EQ(u->CountCharas(), 0);
        EXPECT_EQ(u->places[kCurrent], keep ? nullptr : Place(0)) << keep;
        (void)mcrSLGLeaveUnit(u);
        // Both passes use the same party, so its place is cleared before the next one starts.
        u->SetPlace(nullptr);
    }
}

TEST_F(OpsTest, MarkKindsFollowTheStateBits) {
    // The rows mix bits to show which one wins. For enemies kFlag2 gives 9 even with kEnabled, and
    // kFlag1 gives 8 over kAIMoved but 6 together with kEnabled. For the player's side kEnabled
    // gives 2 even with kAIMoved.
    const struct {
        bool enemy;
        std::uint32_t bits;
        int kind;
    } cases[] = {
        {true, unitbit::kFlag2 | unitbit::kEnabled, 9},
        {true, unitbit::kEnabled | unitbit::kFlag1, 6},
        {true, unitbit::kFlag1 | unitbit::kAIMoved, 8},
        {true, unitbit::kAIMoved, 7},
        {true, 0, 4},
        {false, unitbit::kEnabled | unitbit::kAIMoved, 2},
        {false, unitbit::kAIMoved, 3},
        {false, 0, 1},
    };
    for (const auto& c : cases) {
        CSLGUnit u;
        u.stateFlags = c.bits | (c.enemy ? unitbit::kEnemySide : 0);
        EXPECT_EQ(SLGGetUnitMarkType(&u), c.kind) << std::hex << u.stateFlags;
    }
    // No unit gives 0, which none of the rows above uses.
    EXPECT_EQ(SLGGetUnitMarkType(nullptr), 0);
}

TEST_F(OpsTest, ReleasingEnemiesLetsGoOfTheBattleAndTheCurrentUnit) {
    CSLGUnit* kept = Enemy("kept", Place(0));
    CSLGUnit* reserved = Enemy("reserved", Place(0));
    CSLGUnit* counted = Enemy("counted", Place(1));
    reserved->SetDeleteReserved(true);
    counted->SetDeleteReserved(true);
    // Two units are reserved, but only this one has kCounted, so statCounterE must rise by 1 and
    // not by 2.
    counted->SetFlag(unitbit::kCounted, true);
    SLGCtrl().battleUnits[1] = reserved;
    SLGCtrl().SetTemporaryUnit(counted);

    ASSERT_EQ(SLGUnitCtrl().mcrDeleteReserveEnemyUnit(), S_OK);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 1);
    EXPECT_EQ(SLGUnitCtrl().GetFirstEnemyUnit(), kept);
    EXPECT_EQ(SLGCtrl().statCounterE, 1);
    // The battle pair and the current unit pointed at released units, so both must be null after
    // the call.
    EXPECT_EQ(SLGCtrl().battleUnits[1], nullptr);
    EXPECT_EQ(SLGCtrl().temporaryUnit, nullptr);
    EXPECT_EQ(Place(0)->enemyUnits[0], kept);
    EXPECT_EQ(Place(0)->enemyUnits[1], nullptr);
    EXPECT_EQ(Place(1)->enemyUnits[0], nullptr);

    SLGCtrl().battleUnits[0] = kept;
    // Unlike the reserved delete, this releases units without a reservation too, and again clears
    // the battle slot and the place slot.
    ASSERT_EQ(SLGUnitCtrl().mcrSLGReleaseEnemyUnitList(), S_OK);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 0);
    EXPECT_EQ(SLGCtrl().battleUnits[0], nullptr);
    EXPECT_EQ(Place(0)->enemyUnits[0], nullptr);
}

TEST_F(OpsTest, CharactersMoveBetweenInsideOutsideAndUnits) {
    CSLGUnit* p2 = mcrSLGGetPlayerUnit(2);
    ASSERT_EQ(p2->SetChara(chara[2], 1), S_OK);
    // An unknown number is only S_FALSE on the way out but E_FAIL on the way in, so callers cannot
    // treat the two alike.
    EXPECT_EQ(mcrSLGPlayerCharToOutSide(99), S_FALSE);
    ASSERT_EQ(mcrSLGPlayerCharToOutSide(2), S_OK);
    // Going outside also empties the role the character held in its party.
    EXPECT_EQ(p2->roles[1], nullptr);
    EXPECT_EQ(SLGUnitCtrl().GetFirstOutsideCharacter(), chara[2]);
    EXPECT_EQ(mcrSLGPlayerCharToOutSide(2), S_OK) << "already outside";
    EXPECT_EQ(mcrSLGPlayerCharToInSide(99), E_FAIL);
    ASSERT_EQ(mcrSLGPlayerCharToInSide(2), S_OK);
    EXPECT_EQ(SLGUnitCtrl().GetFirstOutsideCharacter(), nullptr);
    // Coming back inserts by number and does not append, so 2 follows 1 again.
    EXPECT_EQ(chara[1]->listNext, chara[2]) << "back in number order";
    EXPECT_STREQ(chara[2]->GetDisplayName(), "c2");

    ASSERT_EQ(p2->SetChara(chara[3], 0), S_OK);
    ASSERT_EQ(SLGUnitCtrl().SLGRemoveUnitMember(p2, 0, false), S_OK);
    // Removing a member takes the character out of the world as well, so 4 characters become 3.
    EXPECT_EQ(SLGUnitCtrl().CountPlayerCharacters(), 3);
    EXPECT_EQ(SLGUnitCtrl().CountPlayerUnits(), 6) << "an empty party stays";
    EXPECT_EQ(SLGUnitCtrl().SLGRemoveUnitMember(nullptr, 0, true), E_INVALIDARG);
}

TEST_F(OpsTest, AddPlayerUnitRefusesNullAndTakenNames) {
    fixtures::ReportCapture reports;
    EXPECT_EQ(SLGUnitCtrl().AddPlayerUnit(nullptr), E_INVALIDARG);
    CSLGUnit* npc = Enemy("npc", nullptr);
    const int number = npc->unitID;
    // The enemy unit changes sides as the same object and keeps its number; the enemy list no
    // longer counts it.
    ASSERT_EQ(SLGUnitCtrl().AddPlayerUnit(npc), S_OK);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 0);
    EXPECT_EQ(SLGUnitCtrl().FindUnitByName("npc", false), npc);
    EXPECT_EQ(npc->unitID, number);
    // The name is now taken on the player's side, by the unit itself, so a second add fails. Only
    // this and the null call report, hence 2 lines.
    EXPECT_EQ(SLGUnitCtrl().AddPlayerUnit(npc), E_FAIL);
    EXPECT_EQ(reports.Lines().size(), 2u);
}

TEST_F(OpsTest, StatisticsCountMembersUnitsAndMaximumHP) {
    CSLGUnit* p1 = mcrSLGGetPlayerUnit(1);
    ASSERT_EQ(p1->SetChara(chara[1], 0), S_OK);
    ASSERT_EQ(p1->SetChara(chara[2], 2), S_OK);
    CountUnitForStatistics(p1);
    EXPECT_EQ(SLGCtrl().statCounterA, 2);
    EXPECT_EQ(SLGCtrl().statCounterB, 1);
    // Adds up maximum HP, 10 + 10 = 20; the current HP would give 5 + 5 = 10.
    EXPECT_EQ(SLGCtrl().statCounterC, 20);
}

TEST_F(OpsTest, ReserveCharactersRecoverOffTheMapOnly) {
    CSLGUnit* p1 = mcrSLGGetPlayerUnit(1);
    ASSERT_EQ(p1->SetChara(chara[1], 0), S_OK);
    ASSERT_EQ(mcrSLGVisitUnit(p1, Place(0), 0), S_OK);
    ASSERT_EQ(SLGUnitCtrl().MoveCharacterOutside(chara[3]), S_OK);
    auto* enemy = new CSLGCharacter(true);
    enemy->SetMaxHpBase(10);
    enemy->SetHp(5);
    SLGUnitCtrl().AddCharacterToSide(true, enemy, "e");

    // The second argument divides for characters inside, the third for those outside. 10 / 3 =
    // 3.333 adds 3 to 5 for c2, and 10 / 2 = 5 brings c3 from 5 to 10.
    SLGRecoverReserveCharacters(1, 3, 2);
    EXPECT_EQ(chara[1]->GetHp(), 5) << "on a place";
    EXPECT_EQ(chara[2]->GetHp(), 8) << "3.333 gives 3";
    EXPECT_EQ(chara[3]->GetHp(), 10) << "outside, divisor b";
    EXPECT_EQ(enemy->GetHp(), 5);
    // Recovery stops at the maximum of 10, and the divisor 0 for characters outside must be
    // accepted.
    SLGRecoverReserveCharacters(2, 3, 0);
    EXPECT_EQ(chara[2]->GetHp(), 10);
}

TEST_F(OpsTest, TimeStepAdvancesTrainingsAndPlacedUnits) {
    chara[1]->slgFlags |= charabit::kTraining;
    chara[1]->SetTrainingGoal(10);
    chara[1]->SetTrainingProgress(7);
    chara[2]->slgFlags |= charabit::kTraining;
    chara[2]->SetTrainingGoal(10);
    // Training needs HP, so without any c2 keeps its progress at 0 although its training bit is
    // set.
    chara[2]->SetHp(0);
    CSLGUnit* p1 = mcrSLGGetPlayerUnit(1);
    chara[3]->SetIp(100);
    ASSERT_EQ(p1->SetChara(chara[3], 0), S_OK);
    ASSERT_EQ(mcrSLGVisitUnit(p1, Place(0), 0), S_OK);
    // The bonus is added to the member's IP for every step: 2 * (100 + 10) = 220.
    SLGCtrl().moveIPBonusPlayer = 10;

    SLGAdvanceTime(2);
    // 7 + 2 = 9 is one short of the goal of 10, so the training bit stays.
    EXPECT_EQ(chara[1]->GetTrainingProgress(), 9);
    EXPECT_NE(chara[1]->slgFlags & charabit::kTraining, 0u);
    EXPECT_EQ(chara[2]->GetTrainingProgress(), 0) << "no HP, no training";
    EXPECT_EQ(p1->GetIP(), 220);
    SLGAdvanceTime(1);
    // Progress reaches 10 here. Masking both bits shows that kTrainingDone replaces kTraining and
    // is not set beside it.
    EXPECT_EQ(chara[1]->slgFlags & (charabit::kTraining | charabit::kTrainingDone),
              charabit::kTrainingDone);
}

TEST(SlgMainCountersTest, TicksAndGaugeEntries) {
    CTickAccumulator ticks;
    EXPECT_FALSE(ticks.AddTickTime(10));
    // 10 + 130 = 140 makes two ticks of 66 and leaves 8, so the earlier 10 was carried over.
    EXPECT_TRUE(ticks.AddTickTime(130));
    EXPECT_EQ(ticks.Ticks(), 2u);
    EXPECT_EQ(ticks.Remainder(), 8u);
    // The factor is 16.16 fixed point, so 0x20000 is 2.0 and the remainder 8 gives 16.
    EXPECT_EQ(ticks.ScaleByTickFactor(0x20000), 16u);
    // Returns the remainder it clears, so the caller gets 8 and a further look shows 0.
    EXPECT_EQ(ticks.ResetTickTime(), 8u);
    EXPECT_EQ(ticks.Remainder(), 0u);

    CGaugeEntryList list;
    SGaugeEntry entries[9];
    for (int i = 0; i < 8; ++i) {
        entries[i].value = 10 + i;
        ASSERT_EQ(list.Add(&entries[i]), S_OK);
    }
    // The list takes eight entries. The ninth is refused and its inList stays false, so it does
    // not claim to be listed.
    EXPECT_EQ(list.Add(&entries[8]), E_OUTOFMEMORY);
    EXPECT_FALSE(entries[8].inList);
    EXPECT_EQ(list.EntryValue(7), 17);
    // An index past the end gives 0; index 7, the last one, gives 10 + 7 = 17.
    EXPECT_EQ(list.EntryValue(8), 0);
    list.Reset();
    // The list works on the caller's entries, so Reset must clear inList in them too.
    EXPECT_FALSE(entries[0].inList);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Mode(), 3);
}

TEST_F(OpsTest, SharedUnitGoesWithItsLastHolder) {
    auto* unit = new CSLGUnit;
    unit->stateFlags |= unitbit::kEnemySide;
    auto* member = new CSLGCharacter(true);
    ASSERT_EQ(unit->SetChara(member, 0), S_OK);
    CSharedHolder first(unit);
    // Assigning a holder to itself must not let go of its own unit; the count stays 1.
    first.Assign(first);
    EXPECT_EQ(first.Count(), 1);
    {
        CSharedHolder second;
        second = first;
        EXPECT_EQ(first.Count(), 2);
        // Lowers the count from 2 to 1, so the unit and its roles must survive for the other
        // holder.
        first.Release();
        EXPECT_EQ(second.Get(), unit);
        EXPECT_EQ(unit->roles[0], member) << "another holder keeps the roles";
        EXPECT_EQ(second.Count(), 1);
    }  // the last holder releases the member and deletes the unit (the
       // sanitizer build sees a leak or a double free otherwise)
    EXPECT_EQ(first.Get(), nullptr);
}

// Look-ups by name keep to their side: an enemy character's unit is the
// first enemy unit with a role of exactly that name.
TEST_F(OpsTest, LookUpsByNameKeepToTheirSide) {
    CSLGUnit* p2 = mcrSLGGetPlayerUnit(2);
    ASSERT_EQ(p2->SetChara(chara[2], 1), S_OK);
    ASSERT_EQ(SLGUnitCtrl().MoveCharacterOutside(chara[3]), S_OK);
    std::strcpy(p2->name, "second");
    // Starts at -1, so the 0 and 1 below show that the call wrote it.
    int outside = -1;
    CSLGUnit* unit = nullptr;
    EXPECT_EQ(SLGFindPlayerCharacter("c2", &outside, &unit), chara[2]);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(unit, p2);
    EXPECT_EQ(SLGFindPlayerCharacter("c3", &outside, &unit), chara[3]);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(unit, nullptr) << "outside, in no party";
    EXPECT_EQ(SLGFindPlayerCharacter(nullptr), nullptr);
    EXPECT_EQ(SLGFindPlayerUnit("second"), p2);
    EXPECT_EQ(SLGFindPlayerUnit(nullptr), nullptr);

    // "near" has no characters, so the search by character name must pass over it and end at
    // "far".
    CSLGUnit* near = Enemy("near", Place(0));
    CSLGUnit* far = Enemy("far", Place(1));
    auto* foe = new CSLGCharacter(true);
    SLGUnitCtrl().AddCharacterToSide(true, foe, "c1");  // a player character's name too
    ASSERT_EQ(far->SetChara(foe, 2), S_OK);
    EXPECT_EQ(SLGFindEnemyUnit("far"), far);
    EXPECT_EQ(SLGFindPlayerUnit("far"), nullptr);
    EXPECT_EQ(SLGFindEnemyCharacterUnit("c1", &unit), foe);
    EXPECT_EQ(unit, far);
    // "c2" exists only on the player's side. The search fails and sets unit to null, so the result
    // of the earlier call does not linger.
    EXPECT_EQ(SLGFindEnemyCharacterUnit("c2", &unit), nullptr);
    EXPECT_EQ(unit, nullptr);
    EXPECT_TRUE(SLGUnitHasRoleNamed("c1", far));
    // The name must match in full: neither the prefix "c" nor the longer "c10" finds "c1", and an
    // empty or null name matches nothing.
    for (const char* name : {"c", "c10", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(SLGUnitHasRoleNamed(name, far)) << (name ? name : "null");
    EXPECT_FALSE(SLGUnitHasRoleNamed("c1", near));
    EXPECT_FALSE(SLGUnitHasRoleNamed("c1", nullptr));
}

// A unit removed from the map leaves its place, stops being the current
// unit when it was, and goes with its characters; the enemies' roles empty
// on their own.
TEST_F(OpsTest, UnitsLeaveTheMapAndEnemyRolesEmpty) {
    CSLGUnit* current = Enemy("current", Place(0));
    CSLGUnit* other = Enemy("other", Place(0));
    CSLGUnit* third = Enemy("third", Place(1));
    for (CSLGUnit* u : {current, other, third}) {
        auto* member = new CSLGCharacter(true);
        SLGUnitCtrl().AddCharacterToSide(true, member, u->name);
        ASSERT_EQ(u->SetChara(member, 1), S_OK);
    }
    // The current unit is passed along with each removal; it is given up only when it is the unit
    // being removed.
    SLGCtrl().SetTemporaryUnit(current);
    ASSERT_EQ(SLGRemoveUnitFromMap(other, SLGCtrl().temporaryUnit), S_OK);
    EXPECT_EQ(SLGCtrl().temporaryUnit, current) << "another unit stays current";
    EXPECT_EQ(Place(0)->enemyUnits[0], current);
    EXPECT_EQ(Place(0)->enemyUnits[1], nullptr);
    ASSERT_EQ(SLGRemoveUnitFromMap(current, SLGCtrl().temporaryUnit), S_OK);
    EXPECT_EQ(SLGCtrl().temporaryUnit, nullptr);
    EXPECT_EQ(Place(0)->enemyUnits[0], nullptr);
    EXPECT_EQ(SLGUnitCtrl().GetFirstEnemyUnit(), third);
    // The members go with their units, so they can no longer be found by name.
    EXPECT_EQ(SLGUnitCtrl().FindCharacterByName("other", true, nullptr), nullptr);
    EXPECT_EQ(SLGUnitCtrl().FindCharacterByName("current", true, nullptr), nullptr);
    fixtures::ReportCapture reports;
    EXPECT_EQ(SLGRemoveUnitFromMap(nullptr, nullptr), E_INVALIDARG);

    ASSERT_EQ(mcrSLGGetPlayerUnit(1)->SetChara(chara[1], 0), S_OK);
    SLGClearEnemyRoles();
    // Only the roles are emptied; the enemy is still reached through the same pointer.
    EXPECT_EQ(third->CountCharas(), 0);
    EXPECT_EQ(mcrSLGGetPlayerUnit(1)->roles[0], chara[1]) << "the player's side untouched";
}

TEST_F(OpsTest, ACharacterComesInsideByName) {
    // c3 is the only one outside. The second "c3" and "c1" are already inside and still succeed;
    // "c9" names nobody and fails.
    ASSERT_EQ(SLGUnitCtrl().MoveCharacterOutside(chara[3]), S_OK);
    const struct {
        const char* name;
        HRESULT expected;
    } cases[] = {{"c3", S_OK}, {"c3", S_OK}, {"c1", S_OK}, {"c9", E_FAIL}};
    for (const auto& c : cases)
        EXPECT_EQ(SLGMoveCharacterInside(c.name), c.expected) << c.name;
    EXPECT_EQ(SLGUnitCtrl().GetFirstOutsideCharacter(), nullptr);
    int outside = -1;
    EXPECT_EQ(SLGFindPlayerCharacter("c3", &outside), chara[3]);
    EXPECT_EQ(outside, 0);
}

// The battle pair puts the player's unit first; a spend beyond the mana
// fails and leaves none; hostility is the owners'.
TEST_F(OpsTest, BattlePairManaAndHostility) {
    CSLGUnit* player = mcrSLGGetPlayerUnit(1);
    CSLGUnit* enemy = Enemy("foe", Place(0));
    const struct {
        CSLGUnit* a;
        CSLGUnit* b;
        CSLGUnit* first;
    } pairs[] = {{enemy, player, player}, {player, enemy, player}, {enemy, nullptr, enemy}};
    for (const auto& p : pairs) {
        SLGSetBattlePair(p.a, p.b);
        EXPECT_EQ(SLGCtrl().battleUnits[0], p.first);
        // Whichever unit is not first must be second. In the last pair that is null, because a
        // lone enemy moves to the front.
        EXPECT_EQ(SLGCtrl().battleUnits[1], p.first == p.a ? p.b : p.a);
    }

    SLGCtrl().mana = 10;
    EXPECT_EQ(SLGSpendManaChecked(4), S_OK);
    EXPECT_EQ(SLGCtrl().mana, 6);
    // Spending exactly what is left is allowed: 6 - 6 = 0.
    EXPECT_EQ(SLGSpendManaChecked(6), S_OK);
    EXPECT_EQ(SLGCtrl().mana, 0);
    SLGCtrl().mana = 3;
    EXPECT_EQ(SLGSpendManaChecked(9), E_FAIL);
    EXPECT_EQ(SLGCtrl().mana, 0);

    // Owners 4 and 5 share state 3 and the player has 0, so only the player is hostile to the
    // enemy unit.
    SLGCtrl().SetOwnerState(4, 3);
    SLGCtrl().SetOwnerState(kPlayerOwner, 0);
    SLGCtrl().SetOwnerState(5, 3);
    EXPECT_TRUE(SLGIsHostileToMap(enemy, kPlayerOwner));
    EXPECT_FALSE(SLGIsHostileToMap(enemy, 5));
    EXPECT_FALSE(SLGIsHostileToMap(enemy, enemy->owner));
    // Without a unit there is no owner to compare, and the answer is false.
    EXPECT_FALSE(SLGIsHostileToMap(nullptr, kPlayerOwner));
}

// A unit reaches its place with at least the IP the place asks (1000
// here); off the map it never does. Player units are found first.
TEST_F(OpsTest, UnitsReachingTheirPlacesIP) {
    CSLGUnit* p1 = mcrSLGGetPlayerUnit(1);
    CSLGUnit* p2 = mcrSLGGetPlayerUnit(2);
    CSLGUnit* e1 = Enemy("e1", Place(0));
    CSLGUnit* e2 = Enemy("e2", Place(1));
    ASSERT_EQ(mcrSLGVisitUnit(p2, Place(2), 0), S_OK);
    p1->SetIP(5000);  // on no place
    // One short of the 1000 asked, to fix the lower edge; e1 with exactly 1000 passes.
    p2->SetIP(999);
    e1->SetIP(1000);
    e2->SetIP(1500);
    EXPECT_FALSE(SLGUnitReachesPlaceIP(p1));
    EXPECT_FALSE(SLGUnitReachesPlaceIP(p2));
    EXPECT_TRUE(SLGUnitReachesPlaceIP(e1)) << "exactly the place's IP";
    EXPECT_FALSE(SLGUnitReachesPlaceIP(nullptr));
    EXPECT_EQ(SLGFindUnitReachingPlaceIP(), e1);
    // Only e1 and e2 count: p1 has 5000 but stands on no place, and p2 lacks 1.
    EXPECT_EQ(SLGCountUnitsReachingPlaceIP(), 2);
    p2->SetIP(1000);
    EXPECT_EQ(SLGFindUnitReachingPlaceIP(), p2) << "the player's side first";
    EXPECT_EQ(SLGCountUnitsReachingPlaceIP(), 3);
}

}  // namespace
}  // namespace talvenia::game::slg
