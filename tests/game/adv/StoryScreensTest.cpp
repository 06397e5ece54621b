// The story's status-screen requests as the story fills them: a place's
// request lists the party characters stationed there, and a place that is
// not one of the current places lists nobody.
#include "game/adv/StoryScreens.h"

#include <gtest/gtest.h>

#include "fixtures/SlgMapBuilder.h"
#include "game/screens/ExclScreenCall.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::AdvPart {
namespace {

using namespace game::slg;

// Builds a map of two places, seats three characters in two player units, sends each unit to a
// different place, then fills one request per place number and compares its count. Places, units
// and sides live in global controllers, so the map is initialised before anything is made and once
// more at the end.
TEST(StoryScreensTest, APlacesRequestListsThePartyCharactersStationedThere) {
    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    fixtures::SlgMapBuilder map;
    map.AddPoint({"a"});
    map.AddPoint({"b"});
    ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene()), S_OK);
    CSLGCharacter* at[3] = {};
    for (int i = 0; i < 3; ++i) {
        at[i] = new CSLGCharacter;
        at[i]->SetNumber(static_cast<std::uint32_t>(i + 1));
        SLGUnitCtrl().AddCharacterToSide(false, at[i], "c");
    }
    ASSERT_EQ(mcrSLGGetPlayerUnit(1)->SetChara(at[0], 0), S_OK);
    // Role 1 stays empty, so the count has to pass over the gap between roles 0 and 2.
    ASSERT_EQ(mcrSLGGetPlayerUnit(1)->SetChara(at[1], 2), S_OK);
    ASSERT_EQ(mcrSLGGetPlayerUnit(2)->SetChara(at[2], 0), S_OK);
    // Place numbers count from 1 but the array from 0: unit 1 with its two characters goes to
    // place 2, and unit 2 with one character to place 1.
    ASSERT_EQ(mcrSLGVisitUnit(mcrSLGGetPlayerUnit(1), SLGPlaceCtrl().GetPlaces() + 1, 0), S_OK);
    ASSERT_EQ(mcrSLGVisitUnit(mcrSLGGetPlayerUnit(2), SLGPlaceCtrl().GetPlaces(), 0), S_OK);
    const struct {
        std::int32_t place;
        std::int32_t listed;
    } cases[] = {{2, 2}, {1, 1}, {0, 0}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        game::CExclScreenCall request;
        FillStoryScreenRequest({kSubScreenPlace, c.place, 0}, &request);
        EXPECT_EQ(request.GetCount(), c.listed);
    }
    (void)mcrSLGInitialize();
}

}  // namespace
}  // namespace talvenia::AdvPart
