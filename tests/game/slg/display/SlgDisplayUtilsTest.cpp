// The map displays' shared functions over a small place model: the mark
// rectangles, the distance scale, the stationed-unit layout, picking, the
// route links and the unit IP list.
#include "game/slg/display/SlgDisplayUtils.h"

#include <gtest/gtest.h>

#include "engine/animation/MMD3DCamera.h"
#include "engine/draw2d/VirtualScreen.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

// Three places in a row, a-b and b-c joined; the camera looks straight
// down the z axis at the origin.
struct DisplayUtilsTest : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        fixtures::SlgMapBuilder map;
        map.AddPoint({"a", 1});
        map.AddPoint({"b", 1});
        map.AddPoint({"c", 1});
        map.Link(0, 1);
        map.Link(1, 2);
        game::slg::SMapScene scene = map.Scene();
        for (int i = 0; i < 8; ++i)
            scene.nodes[0].path[i][0] = static_cast<float>(i + 1);
        scene.nodes[0].pathCount = 8;
        ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(scene), S_OK);
        engine::CMMD3DCamera& camera = SlgMapCamera();
        camera.SetProjection(45, 800.0f / 600.0f, 10, 5000);
        camera.SetEye(0, 0, -500);
        camera.SetTarget(0, 0, 0);
        (void)camera.SetCamera();
    }
    void TearDown() override {
        SlgMapCamera().ResetCameraRecord();
        engine::g_ScreenFit = {};
        (void)mcrSLGInitialize();
    }
    CSLGPlace* Place(int i) { return SLGPlaceCtrl().GetPlaces() + i; }
    CSLGUnit* Station(CSLGUnit& unit, CSLGPlace* place, bool enemy) {
        unit.SetFlag(unitbit::kEnemySide, enemy);
        unit.places[kCurrent] = place;
        EXPECT_EQ(enemy ? place->AddEnemyUnit(&unit) : place->AddPlayerUnit(&unit), S_OK);
        return &unit;
    }

    fixtures::ReportCapture capture_;
    CSLGUnit units_[12];
    int owner_ = 0;
};

TEST_F(DisplayUtilsTest, DistanceScaleAndMarkSizes) {
    const struct {
        float distance, scale;
    } cases[] = {{0, 1.0f}, {1200, 1.0f}, {2350, 0.75f}, {3500, 0.5f}, {9000, 0.5f}};
    for (const auto& c : cases) {
        Place(0)->viewDistance = c.distance;
        EXPECT_FLOAT_EQ(SLGDistanceScale(Place(0)), c.scale) << c.distance;
    }
    SSize size;
    ASSERT_EQ(GetScaledRectSize(&size, 8, nullptr, true, 1.0f), S_OK);
    EXPECT_EQ(size.cy, 41);
    ASSERT_EQ(GetScaledRectSize(&size, 3, nullptr, false, 0.5f), S_OK);
    EXPECT_EQ(size.cx, 11);  // 23 x 0.5, truncated
    EXPECT_EQ(size.cy, 17);
    EXPECT_EQ(GetScaledRectSize(&size, 10, nullptr, false, 1.0f), E_INVALIDARG);
    EXPECT_EQ(GetScaledRectSize(nullptr, 1, nullptr, false, 1.0f), E_INVALIDARG);
    ASSERT_EQ(GetMarkRectSize(&size, 9), S_OK);
    EXPECT_EQ(size.cx, 29);
    EXPECT_EQ(size.cy, 38);
}

TEST_F(DisplayUtilsTest, StationedUnitsStandLeftAndRightBelowThePlace) {
    CSLGPlace* place = Place(0);
    place->screenPos[0] = 400;
    place->screenPos[1] = 300;
    place->inFront = 1;
    for (int i = 0; i < 3; ++i)
        Station(units_[i], place, true);  // kind 4: 23 x 34
    for (int i = 3; i < 8; ++i)
        Station(units_[i], place, false);  // kind 1: 23 x 34
    units_[5].SetMarked(true);
    StationingRecord record;
    ASSERT_EQ(MakeStationingUnit(&owner_, &record, place), S_OK);
    EXPECT_EQ(record.place, place);
    // Enemies in one row ending at the place point, 5 px below it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record.enemyUnits[i], &units_[i]);
        EXPECT_EQ(units_[i].stationing.x, 400 - 69 + 23 * i);
        EXPECT_EQ(units_[i].stationing.y, 305);
        EXPECT_EQ(units_[i].stationing.value, 1);
    }
    // Players four to a row from the place point, then one below.
    const int px[5] = {400, 423, 0, 469, 400};
    const int py[5] = {305, 305, 0, 305, 339};
    for (int i = 0; i < 5; ++i) {
        if (i == 2)
            continue;
        EXPECT_EQ(units_[3 + i].stationing.x, px[i]) << i;
        EXPECT_EQ(units_[3 + i].stationing.y, py[i]) << i;
    }
    // The selected unit stands over the point at full size in its own,
    // taller mark (38 high), 3 px up.
    EXPECT_EQ(units_[5].stationing.x, 400 - 11);
    EXPECT_EQ(units_[5].stationing.y, 300 - (3 + 38));
    EXPECT_EQ(record.playerPositions[2].x, 389);

    // One side only: centred under the point.
    CSLGPlace* other = Place(1);
    other->screenPos[0] = 100;
    other->screenPos[1] = 50;
    Station(units_[8], other, false);
    Station(units_[9], other, false);
    ASSERT_EQ(MakeStationingUnit(&owner_, &record, other), S_OK);
    EXPECT_EQ(units_[8].stationing.x, 100 - 23);
    EXPECT_EQ(units_[9].stationing.x, 100);
    EXPECT_EQ(GetStationingUnit(&owner_, &record, other), S_OK);
    EXPECT_EQ(record.playerPositions[1].x, 100);

    EXPECT_EQ(MakeStationingUnit(nullptr, &record, other), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains(text::Cp932("与えられた引数が不正です。")));
}

TEST_F(DisplayUtilsTest, PickingTakesTheNearerActivePlaceUnderTheMouse) {
    engine::g_ScreenFit = {100, 0, 800, 600, 1.0, 1.0};
    engine::CMMD3DCamera& camera = SlgMapCamera();
    for (int i = 0; i < 3; ++i) {
        Place(i)->screenPos[0] = 300;
        Place(i)->screenPos[1] = 200;
    }
    CSLGPlace* places = SLGPlaceCtrl().GetPlaces();
    Place(0)->point->position[2] = 900;  // 1400 from the eye
    Place(1)->point->position[2] = 100;  // 600: the nearer
    Place(2)->point->position[2] = 2100;
    EXPECT_EQ(SLGPickPlace(places, 3, camera, 400, 200, 16), Place(1));
    // Hidden places are passed over; 2500 or more away never counts.
    Place(1)->placeFlags |= kPlaceClosed;
    EXPECT_EQ(SLGPickPlace(places, 3, camera, 400, 200, 16), Place(0));
    Place(0)->point->position[2] = 2000;
    EXPECT_EQ(SLGPickPlace(places, 3, camera, 400, 200, 16), nullptr);
    Place(0)->point->position[2] = 900;
    // The square is 26 wide round the mouse; left of the picture is nothing.
    EXPECT_EQ(SLGPickPlace(places, 3, camera, 413, 213, 16), Place(0));
    EXPECT_EQ(SLGPickPlace(places, 3, camera, 414, 200, 16), nullptr);
    EXPECT_EQ(SLGPickPlace(places, 3, camera, 50, 200, 16), nullptr);
}

TEST_F(DisplayUtilsTest, RoutesRunFromTheirStartAndMarksNeedNeighbours) {
    gpu::Vector3 forward[kRoutePoints], back[kRoutePoints];
    ASSERT_EQ(SLGGetRoutePoints(forward, Place(0), Place(1)), S_OK);
    ASSERT_EQ(SLGGetRoutePoints(back, Place(1), Place(0)), S_OK);
    for (int i = 0; i < kRoutePoints; ++i) {
        EXPECT_EQ(forward[i], back[kRoutePoints - 1 - i]) << i;
    }
    EXPECT_FLOAT_EQ(forward[1].x, 1.0f);
    EXPECT_EQ(SLGGetRoutePoints(forward, Place(0), Place(2)), E_FAIL);
    EXPECT_EQ(SLGGetRoutePoints(forward, nullptr, Place(2)), E_INVALIDARG);
    EXPECT_EQ(SLGSetRouteMark(true, Place(0), Place(2)), E_FAIL);

    ASSERT_EQ(SLGSetRouteMark(true, Place(0), Place(1)), S_OK);
    SSLGNode* link = SLGFindRouteLink(Place(1), Place(0));
    ASSERT_NE(link, nullptr);
    EXPECT_NE(link->linkFlags & static_cast<std::int32_t>(kLinkBlockedBit), 0);
    // A load brings the slots back without the bit: restoring sets it.
    link->linkFlags = 0;
    SLGRestoreRouteMarks();
    EXPECT_NE(link->linkFlags & static_cast<std::int32_t>(kLinkBlockedBit), 0);
    SLGClearRouteMarks();
    EXPECT_EQ(link->linkFlags, 0);
    EXPECT_EQ(Place(0)->linkBlocked[0], nullptr);

    // Link ends come from the scene: a number past the list joins nothing.
    EXPECT_EQ(RouteLinkPlace(2), Place(2));
    EXPECT_EQ(RouteLinkPlace(3), nullptr);
    EXPECT_EQ(RouteLinkPlace(-1), nullptr);
    Place(2)->placeFlags |= kPlaceClosed;
    EXPECT_EQ(RouteLinkPlace(2), nullptr);
}

TEST_F(DisplayUtilsTest, IPListSortsByRatioAndSkipsUnitsWithoutAPlace) {
    SMMUnitIPInfo* list = nullptr;
    EXPECT_EQ(BuildUnitIPInfoList(&list, 0, 0), S_OK);
    EXPECT_EQ(list, nullptr);

    CSLGUnitCtrl& units = SLGUnitCtrl();
    CSLGUnit* made[3] = {};
    const int ips[3] = {250, 900, 400};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(units.MakeUnit(("u" + std::to_string(i)).c_str(), i == 2, nullptr, nullptr, 0,
                                 ips[i], 4, nullptr, nullptr, nullptr, 0, &made[i]),
                  S_OK);
        made[i]->SetIP(ips[i]);
    }
    made[0]->places[kCurrent] = Place(0);
    made[2]->places[kCurrent] = Place(1);  // made[1] has no place
    const HRESULT n = BuildUnitIPInfoList(&list, 0, 0);
    ASSERT_EQ(static_cast<int>(n), 3);
    // Place IP 1000: 0.4 (enemy), 0.25, then the placeless -1.
    EXPECT_EQ(list[0].unit, made[2]);
    EXPECT_FLOAT_EQ(list[0].ratio, 0.4f);
    EXPECT_EQ(list[0].side, 1);
    EXPECT_FLOAT_EQ(list[1].ratio, 0.25f);
    EXPECT_EQ(list[2].unit, made[1]);
    EXPECT_FLOAT_EQ(list[2].ratio, -1.0f);
    SMMUnitIPInfo* chosen[128];
    EXPECT_EQ(SelectUnitIPInfo(chosen, false, list, 3), 1);
    EXPECT_EQ(chosen[0]->unit, made[0]);
    EXPECT_EQ(SelectUnitIPInfo(chosen, true, list, 3), 1);
    FreeUnitIPInfoList(&list);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace talvenia::game::slg
