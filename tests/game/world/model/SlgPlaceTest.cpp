/*
 * Builds small maps with SlgMapBuilder, turns them into place lists through
 * CSLGPlaceCtrl::MakePlaceList and checks what the places then answer. The tests go from a single
 * place (defaults, IP bands, unit lists) to the links between places and to a scene that is left
 * and entered again. A place takes its point data from the open scene, while owner, artifacts,
 * blocked links and units are carried over by name when that scene's list is made anew. Pointers
 * into a list are therefore fetched again after a rebuild.
 */
#include "game/world/model/SlgPlace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/SlgMapBuilder.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::slg {
namespace {

using fixtures::SlgMapBuilder;

// The last three values of a point are owner, IP and capacity. An IP of 0 becomes 1000 and a
// capacity of 0 becomes 6, while a set capacity of 4 is kept. An empty name is replaced by the
// place's index, so the second point is found as "1".
TEST(SlgPlace, PointsTakeTheirDefaults) {
    SlgMapBuilder map;
    map.AddPoint({"a", 1, 3, 0, 0});
    map.AddPoint({"", 2, 3, 900, 4});
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    const CSLGPlace& a = places.GetPlaces()[0];
    EXPECT_EQ(a.GetIP(), 1000);
    EXPECT_EQ(a.point->capacity, 6);
    EXPECT_STREQ(places.GetPlaces()[1].GetName(), "1");
    EXPECT_EQ(places.GetPlaces()[1].point->capacity, 4);
    EXPECT_EQ(places.FindPlace("1"), &places.GetPlaces()[1]);
    EXPECT_EQ(places.FindPlace(nullptr), nullptr);
}

TEST(SlgPlace, IPBandsSplitAt900And1100) {
    // The edges belong to the outer bands: 1100 gives 0, 1099 and 901 give 1, and 900 and 1 give
    // 2.
    const struct { int ip, band; } cases[] = {{900, 2}, {901, 1}, {1099, 1}, {1100, 0}, {1, 2}};
    for (const auto& c : cases) {
        SlgMapBuilder map;
        map.AddPoint({"a", 1, 0, c.ip});
        CSLGPlaceCtrl places;
        ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
        EXPECT_EQ(places.GetPlaces()[0].IPBand(), c.band) << c.ip;
    }
    CSLGPlace unbound;
    // A place without a point answers band 0 even though its IP reads -1, so that -1 is not sorted
    // in with the low IPs of band 2.
    EXPECT_EQ(unbound.IPBand(), 0);
    EXPECT_EQ(unbound.GetIP(), -1);
}

TEST(SlgPlace, UnitListsStayPackedInUnitOrder) {
    SlgMapBuilder map;
    map.AddPoint({"a"});
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    CSLGPlace& place = places.GetPlaces()[0];
    CSLGUnit units[17];
    for (int i = 0; i < 17; ++i) {
        units[i].unitID = i + 1;
    }
    // The first three are renumbered so that the order of adding (5, 2, 9) differs from the order
    // expected in the list (2, 5, 9).
    units[0].unitID = 5;
    units[1].unitID = 2;
    units[2].unitID = 9;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(place.AddPlayerUnit(&units[i]), S_OK);
    }
    EXPECT_EQ(place.playerUnits[0]->unitID, 2);
    EXPECT_EQ(place.playerUnits[1]->unitID, 5);
    EXPECT_EQ(place.playerUnits[2]->unitID, 9);
    // Adding a unit that already stands there is no error: S_FALSE reports that nothing was added.
    EXPECT_EQ(place.AddPlayerUnit(&units[1]), S_FALSE);
    // Taking out 5 closes the gap: 9 moves up from index 2 to 1 and the freed last entry becomes
    // null, so a reader may stop at the first null.
    place.RemoveUnit(&units[0]);
    EXPECT_EQ(place.playerUnits[0]->unitID, 2);
    EXPECT_EQ(place.playerUnits[1]->unitID, 9);
    EXPECT_EQ(place.playerUnits[2], nullptr);

    CSLGPlace full;
    // A place needs a point before it accepts units. This one borrows the point of the first
    // place, and the bare CSLGPlace at the end of the test is refused for lack of one.
    full.point = place.point;
    // One side holds 16 units. units[2] and units[8] both have the ID 9 here and both get in, so a
    // duplicate is told by the unit itself and not by its number.
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(full.AddEnemyUnit(&units[i + 1]), S_OK);
    }
    EXPECT_EQ(full.AddEnemyUnit(&units[0]), E_FAIL);
    EXPECT_FALSE(full.HasRoomForEnemy());
    full.RemoveUnit(&units[16]);
    EXPECT_EQ(CSLGPlace::CountUnits(full.enemyUnits), 15);
    EXPECT_EQ(CSLGPlace().AddPlayerUnit(&units[0]), E_FAIL);
}

TEST(SlgPlace, NeighboursSkipClosedBlockedExcludedAndFullPlaces) {
    SlgMapBuilder map;
    for (int i = 0; i < 5; ++i) {
        map.AddPoint({"p" + std::to_string(i), 1, 0, 1000, 1});
    }
    for (int i = 1; i < 5; ++i) {
        map.Link(0, i);
    }
    // Listed without a node, and past the map: no link at all.
    map.ListNeighbour(1, 4);
    map.ListNeighbour(1, 40);
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    // With capacity 1, a single player unit fills a place. Place 0 has links to places 1 to 4 in
    // its slots 0 to 3.
    CSLGPlace* p = places.GetPlaces();
    EXPECT_EQ(p[0].CountNeighbourLinks(), 4);
    EXPECT_EQ(p[1].CountNeighbourLinks(), 1);
    // Slots 1 and 2 of place 1 hold the two listed entries that have no node. Index, link and
    // neighbour pointer must be cleared together, so that code testing one of them gets the same
    // answer from the others.
    for (int k : {1, 2}) {
        EXPECT_EQ(p[1].point->neighbourIndex[k], kNoNeighbour);
        EXPECT_EQ(p[1].point->links[k], nullptr);
        EXPECT_EQ(p[1].neighbours[k], nullptr);
    }
    ASSERT_NE(p[0].point->links[0], nullptr);
    EXPECT_FLOAT_EQ(p[0].point->links[0]->positionB[0], 1.0f);

    // Each of the other places now has its own reason to drop out: 1 is closed, 2 is blocked
    // through link slot 1 of place 0, 3 is passed as the excluded place, and 4 holds a unit. With
    // the room check off, being full does not count, and 4 remains.
    p[1].placeFlags |= kPlaceClosed;
    p[0].linkBlocked[1] = &p[2];
    CSLGUnit unit;
    ASSERT_EQ(p[4].AddPlayerUnit(&unit), S_OK);
    CSLGPlace* list[8] = {};
    int count = 0;
    ASSERT_EQ(p[0].GetNextPointList(&count, list, &p[3], false, false), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], &p[4]);
    // A null list asks for the count alone. The fourth argument turns on the check for room.
    ASSERT_EQ(p[0].GetNextPointList(&count, nullptr, nullptr, true, false), S_OK);
    EXPECT_EQ(count, 1);  // p3 only: p4 is at its capacity of one player unit
    // With the last flag set one more place passes than in the call before, giving 2.
    ASSERT_EQ(p[0].GetNextPointList(&count, list, nullptr, true, true), S_OK);
    EXPECT_EQ(count, 2);
    // The count is the one output that must be given.
    EXPECT_EQ(p[0].GetNextPointList(nullptr, list, nullptr, false, false), E_INVALIDARG);
}

TEST(SlgPlace, ReenteredSceneKeepsOwnersArtifactsAndUnitsByName) {
    SlgMapBuilder first;
    first.AddPoint({"keep", 1, 4});
    first.AddPoint({"other", 1, 4});
    first.Link(0, 1);
    SlgMapBuilder second;
    second.AddPoint({"elsewhere", 1, 4});

    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(first.Scene("map01")), S_OK);
    CSLGPlace* p = places.GetPlaces();
    // The map gives both places owner 4. Changing it on "keep" alone shows later which value wins:
    // the one set in play for "keep", the map's own for "other".
    p[0].owner = kPlayerOwner;
    p[0].artifacts[2] = {5, 3, 1};
    p[0].linkBlocked[0] = &p[1];
    CSLGUnit unit;
    unit.unitID = 1;
    ASSERT_EQ(p[0].AddPlayerUnit(&unit), S_OK);
    unit.SetPlace(&p[0]);

    ASSERT_EQ(places.MakePlaceList(second.Scene("map02")), S_OK);
    EXPECT_EQ(places.CountLists(), 2);
    // Entering map02 cuts the map01 places off from their points, but the list itself stays and
    // can still be searched by scene and place name.
    EXPECT_EQ(places.GetList(0).places[0].point, nullptr);
    EXPECT_EQ(places.FindPlaceInScene("map01", "keep"), &places.GetList(0).places[0]);

    ASSERT_EQ(places.MakePlaceList(first.Scene("map01")), S_OK);
    EXPECT_EQ(places.CountLists(), 2);
    // Entering map01 again reuses its list, so the count stays 2. The places in it are new, so
    // they are looked up by name and p is not used again.
    CSLGPlace* again = places.FindPlace("keep");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->owner, kPlayerOwner);
    EXPECT_EQ(again->artifacts[2].typeWord, 5u);
    EXPECT_EQ(again->artifacts[2].level, 3);
    EXPECT_EQ(again->linkBlocked[0], places.FindPlace("other"));
    EXPECT_EQ(again->playerUnits[0], &unit);
    EXPECT_EQ(unit.GetPlace(kCurrent), again);
    EXPECT_EQ(places.FindPlace("other")->owner, 4);

    unit.SetPlace(nullptr);  // off the order chain before it goes
    places.ReleaseAll();
    EXPECT_EQ(places.GetPlaceCount(), 0);
    EXPECT_EQ(places.CountLists(), 0);
}

// The old place array goes with the rebuild: nothing may still point into it.
TEST(SlgPlace, ReenteredSceneMovesEveryRememberedPlaceToItsNewPlace) {
    SlgMapBuilder first;
    first.AddPoint({"keep", 1, 4, 700});
    first.AddPoint({"other", 1, 4});
    first.AddPoint({"gone", 1, 4});
    first.Link(0, 1);
    first.Link(0, 2);
    // "keep" and "other" also swap their indexes here, 0 and 1 becoming 1 and 0. Matching old
    // places to new ones by index would send the unit to the wrong one.
    SlgMapBuilder again;  // the same scene without "gone"
    again.AddPoint({"other", 1, 4});
    again.AddPoint({"keep", 1, 4, 700});
    again.Link(0, 1);
    SlgMapBuilder second;
    second.AddPoint({"elsewhere", 1, 4});

    SLGCtrl().Reset();
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(first.Scene("map01")), S_OK);
    CSLGPlace* p = places.GetPlaces();
    CSLGUnit unit;
    unit.unitID = 1;
    unit.stateFlags |= unitbit::kReturnOrder;
    ASSERT_EQ(p[0].AddPlayerUnit(&unit), S_OK);
    // The slots are written directly, because SetPlace would run the effects of an arrival and
    // change the other slots.
    unit.places[kCurrent] = &p[0];
    unit.places[kOrigin] = &p[1];
    unit.places[kNext] = &p[2];
    unit.places[kDestination] = &p[1];
    SLGCtrl().moveTargetPlace = &p[2];
    SLGCtrl().defaultPlace = &p[1];

    ASSERT_EQ(places.MakePlaceList(second.Scene("map02")), S_OK);
    ASSERT_EQ(places.MakePlaceList(again.Scene("map01")), S_OK);
    CSLGPlace* keep = places.FindPlace("keep");
    CSLGPlace* other = places.FindPlace("other");
    ASSERT_NE(keep, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(unit.GetPlace(kCurrent), keep);
    EXPECT_EQ(unit.GetPlace(kPrevious), keep);
    EXPECT_EQ(unit.GetPlace(kOrigin), other);
    // "gone" has no successor, so what pointed to it becomes null, in the unit as in the shared
    // control.
    EXPECT_EQ(unit.GetPlace(kNext), nullptr);
    EXPECT_EQ(unit.GetPlace(kDestination), other);
    EXPECT_EQ(SLGCtrl().moveTargetPlace, nullptr);
    EXPECT_EQ(SLGCtrl().defaultPlace, other);
    unit.SetIP(1000);
    unit.PayIPForMove();
    // The move is charged at the IP of "keep", read through the new place: 1000 - 700 = 300.
    EXPECT_EQ(unit.GetIP(), 300);

    unit.SetPlace(nullptr);  // off the order chain before it goes
    // The shared control outlives the local places, so it must not go on holding defaultPlace.
    SLGCtrl().Reset();
}

TEST(SlgPlace, SummonsAndSlotsOutsideTheEightDoNothing) {
    CSLGPlace place;
    // Starts a summon in slot 0 with a limit of 3. Two steps bring the count to 2, not yet done;
    // the one step further down makes it 3 and done.
    place.StartSummon(3, 2, 1, 1, 0);
    place.AdvanceSummons(2);
    EXPECT_TRUE(place.IsSummoning(0));
    EXPECT_FALSE(place.IsSummonDone(0));
    EXPECT_EQ(place.GetSummonCount(0), 2);
    EXPECT_EQ(place.GetSummonLimit(0), 3);
    // Slot 7 is the last valid one and gives back what was stored. Slot 8 reads as 0 for both
    // values.
    place.summons[7] = {5, 6};
    EXPECT_EQ(place.GetSummonCount(7), 5);
    EXPECT_EQ(place.GetSummonLimit(7), 6);
    EXPECT_EQ(place.GetSummonCount(8), 0);
    EXPECT_EQ(place.GetSummonLimit(8), 0);
    place.summons[7] = {};
    place.AdvanceSummons(1);
    EXPECT_TRUE(place.IsSummonDone(0));
    place.FinishSummon(8);
    // A summon that is done still counts as running until FinishSummon is called for its own slot;
    // the call for slot 8 changed nothing. Finishing clears the limit but leaves the artifact,
    // type word 2, in place.
    EXPECT_TRUE(place.IsSummoning(0));
    place.FinishSummon(0);
    EXPECT_FALSE(place.IsSummoning(0));
    EXPECT_EQ(place.summons[0].limit, 0);
    EXPECT_EQ(place.GetArtifactSlot(0, nullptr, nullptr), 2u);

    // No building record for the slot: the artifact goes, nothing comes back.
    place.artifacts[1] = {2, 1, 9};
    EXPECT_EQ(place.ReturnArtifact(1), 0);
    EXPECT_EQ(place.artifacts[1].typeWord, 0u);
    EXPECT_EQ(place.ReturnArtifact(8), 0);
    // Starts at 7 so that the zero written for a slot out of range can be seen.
    int level = 7;
    EXPECT_EQ(place.GetArtifactSlot(8, &level, nullptr), 0u);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(place.GetRecoveryBase(true), 0);
    EXPECT_EQ(place.GetDominantElement(), 5);
    SSLGPoint out;
    // The place has no point, so a valid target gets HR_NOT_READY. The null target gets
    // E_INVALIDARG on the same place, which shows that the argument is checked first.
    EXPECT_EQ(place.GetNodeData(&out), HR_NOT_READY);
    EXPECT_EQ(place.GetNodeData(nullptr), E_INVALIDARG);
}

TEST(SlgPlace, NamesAreCutToTheirField) {
    char field[8];
    // Filling the field first makes a missing terminator show. Of the 11 letters 7 fit, the eighth
    // byte being the terminator.
    std::memset(field, 'x', sizeof field);
    CopyName(field, "abcdefghijk");
    EXPECT_STREQ(field, "abcdefg");
    CopyName(field, nullptr);
    EXPECT_STREQ(field, "");

    SlgMapBuilder map;
    map.AddPoint({std::string(100, 'n')});
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    // A place name keeps 64 of the 100 characters.
    EXPECT_EQ(std::strlen(places.GetPlaces()[0].GetName()), 64u);
}

}  // namespace
}  // namespace talvenia::game::slg
