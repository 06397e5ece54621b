/*
 * Pins down how the map controller keeps owner states, mana, turn counters and place ownership.
 * The first four cases build local CSLGCtrl objects, so they start from the constructor's values
 * and share nothing. The capture case works on the controller behind SLGCtrl() and resets it at
 * both ends, because its changes would otherwise reach later cases.
 */
#include "game/world/model/SlgCtrl.h"

#include <gtest/gtest.h>

#include "fixtures/SlgMapBuilder.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::slg {
namespace {

TEST(SlgCtrl, ResetGivesTheDefaultAllegiancesAndKeepsMana) {
    CSLGCtrl ctrl;
    ctrl.mana = 123;
    ctrl.manaPending = 7;
    // Both states must differ from the 1 that Reset gives owners 2 and 47, or the checks below
    // would prove nothing.
    ctrl.SetOwnerState(2, 0);
    ctrl.SetOwnerState(47, 3);
    ctrl.mapBgm = 1;
    // A map the player scrolled leaves no camera to the next one.
    ctrl.cameraTarget[0] = -9.6f;
    ctrl.cameraTarget[2] = 9.6f;
    ctrl.Reset();
    EXPECT_EQ(ctrl.GetOwnerState(2), 1);
    EXPECT_EQ(ctrl.GetOwnerState(47), 1);
    EXPECT_EQ(ctrl.GetOwnerState(4), 3);
    EXPECT_EQ(ctrl.GetOwnerState(48), 0);
    EXPECT_EQ(ctrl.GetOwnerState(-1), 0);
    EXPECT_EQ(ctrl.mana, 123);
    EXPECT_EQ(ctrl.manaPending, 7);
    EXPECT_EQ(ctrl.mapBgm, 7);
    EXPECT_EQ(ctrl.battleResult, -1);
    EXPECT_NEAR(ctrl.cameraAngles[0], 61.12f, 0.01f);
    EXPECT_EQ(ctrl.cameraTarget[0], 0.0f);
    EXPECT_EQ(ctrl.cameraTarget[2], 0.0f);

    // A state that is too large is cut: 5 reads back as 3.
    ctrl.SetOwnerState(10, 5);
    EXPECT_EQ(ctrl.GetOwnerState(10), 3);
}

TEST(SlgCtrl, HostilityFollowsTheStateClasses) {
    CSLGCtrl ctrl;
    struct Case {
        int a, b;
        bool hostile;
    };
    // The pairs are owner numbers, not states, and rely on the allegiances a new controller has
    // before any Reset.
    const Case cases[] = {{4, 3, true},   {3, 4, true},  {2, 3, false}, {0, 17, false},
                          {0, 4, true},   {5, 5, false}, {0, 2, true},  {4, 17, true},
                          {47, 17, true}, {47, 2, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ctrl.IsHostile(c.a, c.b), c.hostile) << c.a << " " << c.b;
    }
    ctrl.SetOwnerState(10, 4);
    EXPECT_FALSE(ctrl.IsHostile(10, 4));
    EXPECT_FALSE(ctrl.IsHostile(4, 10));
}

TEST(SlgCtrl, ManaStepCreditsTheRateAndKeepsTheFraction) {
    CSLGCtrl ctrl;
    ctrl.manaRate = 250;
    ctrl.manaPending = 10;
    // The rate counts in thousandths: 10 * 250 / 1000 = 2.5, so 2 go to mana, 8 stay pending and
    // 0.5 is kept as the fraction.
    ctrl.ManaStep();
    EXPECT_EQ(ctrl.mana, 2);
    EXPECT_EQ(ctrl.manaPending, 8);
    EXPECT_FLOAT_EQ(ctrl.manaFraction, 0.5f);

    CSLGCtrl last;
    last.manaRate = 250;
    last.manaPending = 1;
    // 1 * 250 / 1000 is only 0.25, yet the last pending point is credited whole and no fraction
    // remains.
    last.ManaStep();
    EXPECT_EQ(last.mana, 1);
    EXPECT_EQ(last.manaPending, 0);
    EXPECT_FLOAT_EQ(last.manaFraction, 0.0f);

    // At the limit the excess waits in the pending value.
    CSLGCtrl full;
    full.mana = kCounterLimit - 1;
    full.manaPending = 5;
    full.manaRate = 1000;
    // The rate would move all 5, but there is room for 1, so 4 stay pending. The next step finds
    // no room and moves nothing.
    full.ManaStep();
    EXPECT_EQ(full.mana, kCounterLimit);
    EXPECT_EQ(full.manaPending, 4);
    full.ManaStep();
    EXPECT_EQ(full.manaPending, 4);
}

TEST(SlgCtrl, CountersAndStoresAreCapped) {
    CSLGCtrl ctrl;
    ctrl.SetTurnCounts(kCounterLimit, kCounterLimit + 5);
    ctrl.SLGAdvanceTurnCounters(2);
    EXPECT_EQ(ctrl.turnCount, kCounterLimit);
    EXPECT_EQ(ctrl.totalTurnCount, kCounterLimit);
    ctrl.SetManaValues(kCounterLimit + 1, 2000000000, 3);
    EXPECT_EQ(ctrl.manaPending, kCounterLimit);
    EXPECT_EQ(ctrl.mana, kCounterLimit);
    EXPECT_EQ(ctrl.manaRate, 3);
}

TEST(SlgCtrl, CapturesChangeOwnersAndCountPlaces) {
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.Reset();
    fixtures::SlgMapBuilder map;
    // The 1 here against the 0 of "field" decides whether a visit takes the place; 4 is the
    // starting owner and 30 the income.
    map.AddPoint({"base", 1, 4, 1000, 6, 30});
    map.AddPoint({"field", 0, 4, 1000, 6, 30});
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    CSLGPlace& base = places.GetPlaces()[0];
    CSLGPlace& field = places.GetPlaces()[1];

    CSLGUnit unit;
    unit.owner = kPlayerOwner;
    EXPECT_EQ(ctrl.SLGAddVisitIncome(&unit, &base), 30);
    EXPECT_EQ(base.owner, kPlayerOwner);
    EXPECT_EQ(ctrl.placesTakenCount, 1);
    // A plain place takes no part.
    EXPECT_EQ(ctrl.SLGAddVisitIncome(&unit, &field), 0);
    EXPECT_EQ(field.owner, 4);

    int change = 9;
    // The player loses the place to owner 6, so the income comes back negative and change is
    // written as -1.
    EXPECT_EQ(ctrl.ChangePlaceOwner(&change, 6, &base, false, false), -30);
    EXPECT_EQ(change, -1);
    // Between friends only a forced change moves the owner.
    change = 9;
    EXPECT_EQ(ctrl.ChangePlaceOwner(&change, 8, &base, false, false), 0);
    EXPECT_EQ(base.owner, 6);
    // The forced change moves the owner but reports no income, and the 9 shows that change is not
    // written.
    EXPECT_EQ(ctrl.ChangePlaceOwner(&change, 8, &base, true, false), 0);
    EXPECT_EQ(base.owner, 8);
    EXPECT_EQ(change, 9);

    EXPECT_EQ(ctrl.GetDisplayOwner(nullptr), 0);
    base.owner = kPlayerOwner;
    EXPECT_EQ(ctrl.GetDisplayOwner(&base), 2);
    base.owner = 9;
    EXPECT_EQ(ctrl.GetDisplayOwner(&base), 1);
    ctrl.SetOwnerFlag(9, true);
    EXPECT_EQ(ctrl.GetDisplayOwner(&base), 9);
    ctrl.Reset();
}

}  // namespace
}  // namespace talvenia::game::slg
