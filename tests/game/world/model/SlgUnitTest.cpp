/*
 * Exercises CSLGUnit and the shared CSLGUnitCtrl: the IP a unit gains and pays, its three
 * character roles, the places it remembers, and the lists that hold units and characters. Units
 * and characters made through the fixture belong to the fixture, while place lists are mostly
 * local to a test and end before TearDown runs. A test must therefore clear a unit's place
 * pointers itself before its list goes. Characters handed to the unit control are kept and
 * released by that control instead.
 */
#include "game/world/model/SlgUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/ReportCapture.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

// SLGCtrl and SLGUnitCtrl are shared by the whole process, so each test starts by emptying them.
struct UnitTest : ::testing::Test {
    void SetUp() override {
        SLGCtrl().Reset();
        SLGUnitCtrl().ClearAll();
    }
    void TearDown() override {
        for (CSLGUnit* u : made) {
            // Emptying the roles comes first, while units and characters both still exist. When
            // the last character leaves, the unit is also taken off the place it stands on, so a
            // place pointer left over from a test would be followed here.
            for (int r = 0; r < 3; ++r) {
                (void)u->SetChara(nullptr, r);
            }
            // The order chain runs through the units themselves and is reached from the shared
            // control, so a unit has to leave it before it is destroyed.
            u->UnlinkOrder();
        }
    }
    // An hp of 0 makes a character that has fallen: it keeps its role but does not count as
    // active.
    CSLGCharacter* Chara(int number, int ip, int hp) {
        auto& c = charas.emplace_back(std::make_unique<CSLGCharacter>());
        c->SetNumber(static_cast<std::uint32_t>(number));
        c->SetIp(ip);
        c->SetMaxHpBase(100);
        c->SetHp(hp);
        return c.get();
    }
    // Units sit behind unique_ptr, so a returned reference stays good when later calls make the
    // vector grow.
    CSLGUnit& Unit() {
        auto& u = units.emplace_back(std::make_unique<CSLGUnit>());
        made.push_back(u.get());
        return *u;
    }
    std::vector<std::unique_ptr<CSLGCharacter>> charas;
    std::vector<std::unique_ptr<CSLGUnit>> units;
    std::vector<CSLGUnit*> made;
};

TEST_F(UnitTest, IPIsClampedAndPaidByThePlace) {
    CSLGUnit& u = Unit();
    // A unit's IP is held between -5000 and 5000, by SetIP as well as by AddIP.
    u.SetIP(6000);
    EXPECT_EQ(u.GetIP(), 5000);
    u.SetIP(0);
    u.AddIP(-20000);
    EXPECT_EQ(u.GetIP(), -5000);

    // Waiting costs three quarters of the place's IP, rounded down: 999 * 3 / 4 = 749.25, so 749.
    // Off the map the cost is that of a place with 1000.
    const struct {
        int placeIP;  // 0: off the map
        int paid;
    } waits[] = {{0, 750}, {1000, 750}, {999, 749}};
    for (const auto& w : waits) {
        fixtures::SlgMapBuilder map;
        map.AddPoint({"a", 1, 0, w.placeIP == 0 ? 1000 : w.placeIP});
        CSLGPlaceCtrl places;
        ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
        CSLGUnit& v = Unit();
        v.SetIP(2000);
        v.places[kCurrent] = w.placeIP == 0 ? nullptr : &places.GetPlaces()[0];
        v.PayIPForWait();
        EXPECT_EQ(v.GetIP(), 2000 - w.paid) << w.placeIP;
        EXPECT_EQ(v.waitCount, 1);
        // The place list ends with this pass of the loop, but the unit lives on until TearDown.
        v.places[kCurrent] = nullptr;
    }
}

TEST_F(UnitTest, CharactersAverageTheirIPWhileStanding) {
    CSLGUnit& u = Unit();
    ASSERT_EQ(u.SetChara(Chara(1, 100, 10), 0), S_OK);
    ASSERT_EQ(u.SetChara(Chara(2, 51, 10), 1), S_OK);
    // The third character has 0 HP, so its 999 stays out of the average: (100 + 51) / 2 = 75.5,
    // cut to 75.
    ASSERT_EQ(u.SetChara(Chara(3, 999, 0), 2), S_OK);
    EXPECT_EQ(u.GetAverageCharacterIP(), 75);
    EXPECT_EQ(u.CountActiveCharas(), 2);
    // The amount is added to the average before the multiplication: 75 - 100 is below zero and
    // gives 0, and 75 + 25 = 100, times 3, gives 300.
    u.AddIPFromCharacters(-100, 3);
    EXPECT_EQ(u.GetIP(), 0);
    u.AddIPFromCharacters(25, 3);
    EXPECT_EQ(u.GetIP(), 300);
    // The 300 is shared over three roles and not over the two characters standing, so the fallen
    // third one gets 100 as well.
    u.DistributeIP();
    EXPECT_EQ(u.roles[2]->slgValue, 100);
}

TEST_F(UnitTest, RolesRefuseBadSlotsAndTheLastLeaverEmptiesTheUnit) {
    fixtures::ReportCapture reports;
    fixtures::SlgMapBuilder map;
    map.AddPoint({"a"});
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    CSLGPlace& here = places.GetPlaces()[0];

    CSLGUnit& u = Unit();
    u.unitID = 4;
    CSLGCharacter* a = Chara(1, 10, 10);
    CSLGCharacter* b = Chara(2, 10, 10);
    // Roles run from 0 to 2. A role out of range is refused and reported in CP932 text.
    EXPECT_EQ(u.SetChara(a, 3), E_FAIL);
    EXPECT_TRUE(reports.Contains(text::Cp932(
        "CSLGUnit::SetChara - 指定されたロール番号が最大値を超えています。(3 (Max:3))")));
    ASSERT_EQ(u.SetChara(a, 0), S_OK);
    EXPECT_EQ(a->GetUnitId(), 4);
    // A taken role is not overwritten: a stays in it, and b must come out with no unit or role set
    // halfway.
    EXPECT_EQ(u.SetChara(b, 0), E_FAIL);
    EXPECT_EQ(u.roles[0], a);
    EXPECT_EQ(b->GetUnitRole(), -1);  // untouched
    ASSERT_EQ(u.SetChara(b, 1), S_OK);
    // Enabling is refused at this point and leaves the flag clear. It succeeds further down, after
    // the unit has been placed and b has left.
    EXPECT_EQ(u.SetEnabled(true), E_FAIL);
    EXPECT_EQ(u.stateFlags & unitbit::kEnabled, 0u);

    // Visiting enters the unit in the place's player list and also tells its characters where they
    // stand.
    ASSERT_EQ(mcrSLGVisitUnit(&u, &here, 0), S_OK);
    EXPECT_EQ(here.playerUnits[0], &u);
    EXPECT_EQ(a->place, &here);
    // A value other than 0, so that the reset at the end of the test can be seen.
    u.SetIP(900);
    ASSERT_EQ(u.LeaveChara(b), S_OK);
    ASSERT_EQ(u.SetEnabled(true), S_OK);
    EXPECT_TRUE(a->HasFlagsA(2));
    // Taking out the last character undoes the whole unit: it leaves the place's list and the
    // order chain, and loses its place, its IP and the enabled flag. The character in turn loses
    // its unit number and the flag that enabling gave it. The unit object itself remains.
    ASSERT_EQ(u.SetChara(nullptr, 0), S_OK);
    EXPECT_EQ(here.playerUnits[0], nullptr);
    EXPECT_EQ(u.GetPlace(kCurrent), nullptr);
    EXPECT_EQ(u.GetIP(), 0);
    EXPECT_EQ(u.stateFlags & unitbit::kEnabled, 0u);
    EXPECT_FALSE(u.IsOnOrderChain());
    EXPECT_EQ(a->GetUnitId(), -1);
    EXPECT_FALSE(a->HasFlagsA(2));
}

TEST_F(UnitTest, ArrivalsMoveTheRememberedPlaces) {
    // The number after the name decides what an arrival does. "field" with 0 is a plain place;
    // arriving at "next" with 2 makes it the new origin.
    fixtures::SlgMapBuilder map;
    map.AddPoint({"origin", 1});
    map.AddPoint({"next", 2});
    map.AddPoint({"field", 0});
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    CSLGPlace* p = places.GetPlaces();
    CSLGUnit& u = Unit();
    u.places[kOrigin] = &p[0];
    u.places[kNext] = &p[1];
    u.stateFlags |= unitbit::kAdvanceOrder | unitbit::kOrderPending;
    u.SetPlace(&p[2]);
    EXPECT_EQ(u.places[kOrigin], &p[0]);  // a plain place is no origin
    // Reaching the next place with no enemy there completes the order: kNext and both order flags
    // are cleared. The place just left becomes kPrevious.
    u.SetPlace(&p[1]);
    EXPECT_EQ(u.places[kNext], nullptr);
    EXPECT_EQ(u.stateFlags & (unitbit::kAdvanceOrder | unitbit::kOrderPending), 0u);
    EXPECT_EQ(u.places[kOrigin], &p[1]);
    EXPECT_EQ(u.places[kPrevious], &p[2]);

    // An enemy standing there keeps the order open.
    CSLGUnit& v = Unit();
    CSLGUnit& enemyUnit = Unit();
    enemyUnit.stateFlags |= unitbit::kEnemySide;
    ASSERT_EQ(p[1].AddEnemyUnit(&enemyUnit), S_OK);
    v.places[kNext] = &p[1];
    v.stateFlags |= unitbit::kAdvanceOrder;
    v.SetPlace(&p[1]);
    EXPECT_EQ(v.places[kNext], &p[1]);
    EXPECT_TRUE(v.HasOpposingUnits());
    // An enemy with kAIMoved set no longer counts as opposing, though it still stands in the list.
    enemyUnit.stateFlags |= unitbit::kAIMoved;
    EXPECT_FALSE(v.HasOpposingUnits());
    p[1].RemoveUnit(&enemyUnit);
    // The place list goes before the fixture's units do: take them off it.
    for (CSLGUnit* m : made)
        for (CSLGPlace*& place : m->places)
            place = nullptr;
}

TEST_F(UnitTest, PlaceRecoveryUsesTheSideSumAsDivisor) {
    fixtures::SlgMapBuilder map;
    map.AddPoint({"base", 1});
    map.AddPoint({"field", 0});
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    SLGCtrl().recoverITPlayer = 300;
    CSLGUnit& u = Unit();
    CSLGCharacter* c = Chara(1, 10, 10);
    ASSERT_EQ(u.SetChara(c, 0), S_OK);
    u.places[kCurrent] = &places.GetPlaces()[1];
    // Place "field" gives no recovery, so HP stays at 10.
    u.ApplyPlaceRecovery(1);
    EXPECT_EQ(c->GetHp(), 10);
    u.places[kCurrent] = &places.GetPlaces()[0];
    u.ApplyPlaceRecovery(1);  // divisor 1: the whole maximum comes back
    // Adding the whole maximum to the 10 HP would go past it, yet HP ends exactly at the maximum.
    EXPECT_EQ(c->GetHp(), c->GetMaxHp());
    // TearDown empties the unit after the local place list has gone, so the pointer must not
    // remain.
    u.places[kCurrent] = nullptr;
}

TEST_F(UnitTest, InitialPartiesAreTheSixPlayerParties) {
    CSLGUnitCtrl& ctrl = SLGUnitCtrl();
    ASSERT_EQ(ctrl.MakeInitialParties(), S_OK);
    // The six pointers are held side by side, so a text from Cp932 has to outlast the calls after
    // it.
    const char* const names[] = {text::Cp932("第１部隊"), text::Cp932("第２部隊"),
                                 text::Cp932("第３部隊"), text::Cp932("第４部隊"),
                                 text::Cp932("第５部隊"), text::Cp932("第６部隊")};
    for (int n = 1; n <= 6; ++n) {
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        ASSERT_NE(u, nullptr);
        EXPECT_STREQ(u->name, names[n - 1]);
        EXPECT_EQ(u->owner, kPlayerOwner);
        EXPECT_EQ(u->unitID, n);
        EXPECT_EQ(u->GetPlace(kCurrent), nullptr);
    }
    EXPECT_EQ(mcrSLGGetPlayerUnit(0), nullptr);
    EXPECT_EQ(mcrSLGGetPlayerUnit(8), nullptr);
    // Number 7 stands for the temporary unit, which belongs to whoever set it. The pointer is
    // taken back before temp goes out of scope.
    CSLGUnit temp;
    SLGCtrl().temporaryUnit = &temp;
    EXPECT_EQ(mcrSLGGetPlayerUnit(7), &temp);
    SLGCtrl().temporaryUnit = nullptr;
    EXPECT_EQ(ctrl.CountPlayerUnits(), 6);
    // A second call replaces the parties: there are still 6, numbered from 1 again.
    ASSERT_EQ(ctrl.MakeInitialParties(), S_OK);
    EXPECT_EQ(ctrl.CountPlayerUnits(), 6);
    EXPECT_EQ(mcrSLGGetPlayerUnit(1)->unitID, 1);
    ctrl.ClearAll();
}

TEST_F(UnitTest, SidesKeepCharactersByNumberAndDeletingKeepsThem) {
    CSLGUnitCtrl& ctrl = SLGUnitCtrl();
    // These are made with plain new and not through Chara(), because the side takes them over and
    // the fixture would otherwise hold them as well.
    auto* c5 = new CSLGCharacter;
    c5->SetNumber(5);
    auto* c3 = new CSLGCharacter;
    c3->SetNumber(3);
    auto* c3b = new CSLGCharacter;
    c3b->SetNumber(3);
    ctrl.AddCharacterToSide(false, c5, "five");
    ctrl.AddCharacterToSide(false, c3, "three");
    ctrl.AddCharacterToSide(false, c3b, "three-b");
    // The list is sorted by number, and a newcomer goes before those with the same number: added
    // as 5, 3, 3b, it reads 3b, 3, 5.
    EXPECT_EQ(ctrl.GetFirstPlayerCharacter(), c3b);
    EXPECT_EQ(c3b->listNext, c3);
    EXPECT_EQ(c3->listNext, c5);
    // Set to 9 so that the 0 written for a character found in the inside list can be told from an
    // untouched value.
    int outside = 9;
    EXPECT_EQ(ctrl.FindCharacterByName("five", false, &outside), c5);
    EXPECT_EQ(outside, 0);

    CSLGUnit* unit = nullptr;
    ASSERT_EQ(ctrl.MakeUnit("u", false, nullptr, nullptr, 0, 0, kPlayerOwner, c5, nullptr, nullptr,
                            unitbit::kEnabled, &unit),
              S_OK);
    EXPECT_NE(unit->stateFlags & unitbit::kEnabled, 0u);
    // Deleting the unit frees c5 from it but leaves the character with its side, so 3 characters
    // and no units remain.
    ASSERT_EQ(ctrl.DeleteUnit(unit, false, false), S_OK);
    EXPECT_EQ(c5->GetUnitId(), -1);
    EXPECT_EQ(ctrl.CountPlayerCharacters(), 3);
    EXPECT_EQ(ctrl.CountPlayerUnits(), 0);
    ctrl.ClearAll();
    EXPECT_EQ(ctrl.CountPlayerCharacters(), 0);
}

TEST_F(UnitTest, OrderChainSortsByTheThirdDrawFactorKeepingTies) {
    CSLGUnitCtrl& ctrl = SLGUnitCtrl();
    const float keys[] = {3.0f, 1.0f, 2.0f, 1.0f};
    CSLGUnit* u[4];
    for (int i = 0; i < 4; ++i) {
        u[i] = &Unit();
        u[i]->drawFactors[2] = keys[i];
        // Appending builds the chain in the order 3, 1, 2, 1.
        ctrl.MoveUnitToOrderEnd(u[i]);
    }
    ctrl.SortOrderChain();
    // Sorted upwards, the two units with 1.0 keep the order they were added in: u[1] before u[3].
    const CSLGUnit* want[] = {u[1], u[3], u[2], u[0]};
    const CSLGUnit* at = ctrl.GetFirstOrderUnit();
    for (const CSLGUnit* w : want) {
        ASSERT_EQ(at, w);
        at = at->orderNext;
    }
    EXPECT_EQ(at, nullptr);
}

}  // namespace
}  // namespace talvenia::game::slg
