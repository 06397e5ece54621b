// The place drawing task: the marker table, the route drawers' limits, the
// marker scene's object count, the target point's stages, and the frame
// over the sample map.
#include "game/slg/display/PlaceDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SlgDisplayFixture.h"
#include "engine/animation/MMD3DCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderStateCache.h"
#include "engine/scenario/SkipState.h"
#include "fixtures/Bytes.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/VoskWriter.h"
#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/gpu/States.h"

namespace talvenia::game::slg {
namespace {

// Checks the drawing of places from single lookups up to the running task. The first three tests
// give plain functions built data: the marker table, the limits of dots and ribbons, and the order
// of the units. The later ones use a fixture that writes the sample map to a folder, makes a
// parent task and records the codes its child sends. A marker archive has to be written before the
// task is made. The unit chain and the render states are global, so the tests that change them
// also clean them up.
TEST(PlaceMarker, RowByDominantAttributeColumnByIP) {
    SSLGPoint point;
    CSLGPlace place;
    // Without node data the answer is the first column of attribute 0's row.
    EXPECT_EQ(PlaceMarkerObject(place), 12) << "no node data";
    place.point = &point;
    // blockB words 8, 6, 4, 5, 7 are attributes 0..4.
    const auto set = [&](std::initializer_list<int> a) {
        static constexpr int kWord[5] = {8, 6, 4, 5, 7};
        int k = 0;
        for (const int v : a)
            point.blockB[kWord[k++]] = v;
    };
    // The object is the row's first number plus the column. The rows start at 12, 3, 0, 6 and 9
    // for attributes 0 to 4. An IP of 1100 or more is column 0, 901 to 1099 column 1, and 900 or
    // less column 2. Attribute 1 with 1099 is 3 + 1 = 4. When all are equal the first attribute
    // wins: 12 + 2 = 14.
    const struct {
        std::initializer_list<int> attributes;
        int ip, object;
    } cases[] = {
        {{5, 7, 7, 1, 1}, 1100, 3},  // attribute 1, the first of two sevens
        {{5, 7, 7, 1, 1}, 1099, 4}, {{5, 7, 7, 1, 1}, 901, 4},  {{5, 7, 7, 1, 1}, 900, 5},
        {{1, 1, 9, 1, 1}, -1, 0},  // attribute 2; -1 reads unsigned: the first column
        {{1, 1, 1, 9, 1}, 2000, 6}, {{1, 1, 1, 1, 9}, 2000, 9}, {{9, 1, 1, 1, 1}, 2000, 12},
        {{3, 3, 3, 3, 3}, 500, 14},  // balanced
    };
    for (const auto& c : cases) {
        set(c.attributes);
        point.ip = c.ip;
        EXPECT_EQ(PlaceMarkerObject(place), c.object) << c.ip << " " << *c.attributes.begin();
    }
}

TEST(RouteLines, DotsAreBoundedAndRibbonsCulledByTheirFirstPointOnScreen) {
    const gpu::Vector3 origin{};
    // The counts fit one dot for every 2 units and one more at the start: 10 / 2 + 1 = 6, and a
    // length of 1 still gets its one dot.
    EXPECT_EQ(DotCount(origin, {10, 0, 0}), 6u);
    EXPECT_EQ(DotCount(origin, {1, 0, 0}), 1u);
    // Without the cap this length would ask for some 500 million dots.
    EXPECT_EQ(DotCount(origin, {1e9f, 0, 0}), kMaxDotsPerSegment);
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity and NaN have no integer value, and converting them is undefined in C++, so they
    // have to be caught before the count is made. They give no dots at all.
    EXPECT_EQ(DotCount(origin, {inf, 0, 0}), 0u);
    EXPECT_EQ(DotCount(origin, {std::nanf(""), 0, 0}), 0u);

    engine::CMMD3DCamera camera;
    camera.SetProjection(45, 800.0f / 600.0f, 10, 10000);
    // The camera looks along z from the origin, so points at x 0 are in the middle of the screen
    // and one at x 5000, z 100 is far off to the side.
    camera.SetEye(0, 0, 0);
    camera.SetTarget(0, 0, 1);
    (void)camera.SetCamera();
    SNodeLineParams params;
    params.viewProjection = gpu::MatrixMultiply(camera.View(), camera.ProjectionMatrix());
    params.hasViewProjection = true;
    gpu::Vector3 points[kRoutePoints];
    // The first point off the screen, the second 2750 away: skipped though
    // the rest are near.
    points[0] = {5000, 0, 100};
    points[1] = {0, 0, 2750};
    for (int i = 2; i < kRoutePoints; ++i)
        points[i] = {0, 0, 100};
    EXPECT_FALSE(IsRibbonVisible(points, params));
    // One unit nearer and the ribbon is drawn: the limit lies at 2750, which is itself already too
    // far.
    points[1] = {0, 0, 2749};
    EXPECT_TRUE(IsRibbonVisible(points, params));
    for (gpu::Vector3& p : points)
        p = {5000, 0, 100};
    EXPECT_FALSE(IsRibbonVisible(points, params)) << "nothing on the screen";
}

// Sorted back to front, then the acting unit, else the window's unit, last;
// a window's unit no longer on the chain changes nothing.
TEST(PlaceDrawOrder, TheActingUnitOrElseTheWindowsUnitIsDrawnLast) {
    // The chain is global, so it is emptied before units are linked in.
    SLGUnitCtrl().ClearAll();
    CSLGUnit u[3], gone;
    const float keys[] = {3.0f, 1.0f, 2.0f};  // back to front: u1, u2, u0
    for (int i = 0; i < 3; ++i) {
        // The third draw factor is the sort key. The units are linked as 0, 1, 2, which is not the
        // sorted order, so the sort has to move them.
        u[i].drawFactors[2] = keys[i];
        SLGUnitCtrl().MoveUnitToOrderEnd(&u[i]);
    }
    const struct {
        const char* name;
        CSLGUnit* acting;
        CSLGUnit* shown;
        const CSLGUnit* order[3];
    } cases[] = {
        {"neither", nullptr, nullptr, {&u[1], &u[2], &u[0]}},
        {"the window's unit", nullptr, &u[1], {&u[2], &u[0], &u[1]}},
        {"the acting unit before the window's", &u[2], &u[1], {&u[1], &u[0], &u[2]}},
        {"a window's unit off the map", nullptr, &gone, {&u[1], &u[2], &u[0]}},
    };
    for (const auto& c : cases) {
        // Every case works on the chain the last one left, so a unit moved to the end before has
        // to be sorted back in. With u2 acting, the sorted u1, u2, u0 becomes u1, u0, u2.
        OrderUnitsForDrawing(c.acting, c.shown);
        const CSLGUnit* at = SLGUnitCtrl().GetFirstOrderUnit();
        for (const CSLGUnit* want : c.order) {
            ASSERT_EQ(at, want) << c.name;
            at = at->orderNext;
        }
        // The chain has to end after three units: none linked twice, and the window's unit that
        // was off the chain not added.
        EXPECT_EQ(at, nullptr) << c.name;
    }
    // The units live on this test's stack, so they leave the global chain before they are
    // destroyed.
    for (CSLGUnit& unit : u)
        unit.UnlinkOrder();
}

using displaytest::g_codes;
using displaytest::RecordChild;

class PlaceDrawTaskTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        // The recorded codes are global and would otherwise carry over from an earlier test.
        g_codes.clear();
        fixtures::WriteSlgSampleMap(dir_.path().string() + "/");
        parent_ = tasks_->Add(Root(), "map", 1);
        // The child's codes go to its parent, so the parent is given the function that records
        // them.
        parent_->SetNotifyFunc(&RecordChild);
    }
    void TearDown() override {
        // Tasks are cleared before the globals they may use are reset.
        tasks_->controller.Clear();
        SLGResetGlobals();
        SlgMapCamera().ResetCameraRecord();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    // "WED.arc" with a marker scene of count objects.
    void WriteMarkers(std::size_t count) {
        fixtures::SceneFile markers = fixtures::SamplePlaceMarkerSceneFile();
        // Objects and meshes are cut or extended together, so that the two lists stay the same
        // length.
        markers.objects.resize(count);
        markers.meshes.resize(count);
        fixtures::WriteFileBytes(
            dir_.File("WED.arc"),
            fixtures::BuildVoskArchive({{kPlaceMarkerScene, markers.Build()}}).bytes);
    }
    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
};

TEST_F(PlaceDrawTaskTest, SixteenMarkersLoadAndReportReady) {
    WriteMarkers(16);
    ASSERT_EQ(TMakePlaceDraw(parent_, &slot_), S_OK);
    ASSERT_NE(slot_, nullptr);
    EXPECT_EQ(slot_->GetMovePriority(), kPlaceDrawMovePriority);
    EXPECT_EQ(slot_->GetDrawPriority(), kPlaceDrawMovePriority + 10);
    EXPECT_EQ(TMakePlaceDraw(nullptr, &slot_), E_INVALIDARG);
    // Loading may take several frames, so the test waits for the first code, but not without a
    // limit.
    ASSERT_TRUE(Until([&] { return !g_codes.empty(); }, 100));
    EXPECT_EQ(g_codes.front(), 4101u);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PlaceDrawTaskTest, FifteenMarkersStopTheTask) {
    WriteMarkers(15);
    // Making the task succeeds even with one marker too few. The count is found wrong only while
    // the frames run.
    ASSERT_EQ(TMakePlaceDraw(parent_, &slot_), S_OK);
    Step(16);
    Step(16);
    EXPECT_TRUE(Logged("拠点用のオブジェクトの個数が足りない。"));
    ASSERT_FALSE(hooks_.fatal.empty());
    EXPECT_EQ(hooks_.fatal.front(), HR_INVALID_DATA);
    // The parent is not told that the places are ready.
    EXPECT_TRUE(g_codes.empty());
}

// The places draw between the saved 3D states (2D drawing in between
// changed the device), with the map scene's fog, and leave theirs saved.
TEST_F(PlaceDrawTaskTest, PlacesDrawOnTheSavedStatesWithTheScenesFogAndSaveTheirOwn) {
    gpu::Device* device = g_Graphics.GetDevicePointer();
    const gpu::Caps caps{};
    ASSERT_EQ(engine::InitRenderStateCache(&caps, device), S_OK);
    device->SetRenderState(gpu::rs::AlphaRef, 77);
    ASSERT_EQ(engine::CaptureStateBlock(), S_OK);
    // The saved block holds 77 and the device now 5, so reading 77 after the first draw proves
    // that the block was applied.
    device->SetRenderState(gpu::rs::AlphaRef, 5);

    CWork_PlaceDraw work;
    std::uint32_t value = 0;
    for (const bool fog : {true, false}) {
        ASSERT_EQ(DrawPlace(device, work, {.fog = fog}), S_OK);
        ASSERT_EQ(device->GetRenderState(gpu::rs::AlphaRef, &value), gpu::kOk);
        EXPECT_EQ(value, 77u) << "the saved states applied first";
        ASSERT_EQ(device->GetRenderState(gpu::rs::FogEnable, &value), gpu::kOk);
        EXPECT_EQ(value, fog ? 1u : 0u);
        // Turned to the opposite on the device only. Applying the block must bring the scene's
        // value back, which works only if DrawPlace saved its own states.
        device->SetRenderState(gpu::rs::FogEnable, fog ? 0 : 1);
        ASSERT_EQ(engine::ApplyStateBlock(), S_OK);
        ASSERT_EQ(device->GetRenderState(gpu::rs::FogEnable, &value), gpu::kOk);
        EXPECT_EQ(value, fog ? 1u : 0u) << "the states after the places saved";
    }
    // The cache was set up with this test's device, so it is reset before the fixture goes.
    engine::ResetRenderStateCache();
}

TEST_F(PlaceDrawTaskTest, TargetPointFadesHoldsAndGoesAndFastForwardCutsEachStage) {
    ASSERT_EQ(TMakePlaceDraw(parent_, &slot_), S_OK);
    CSLGPlace place;
    EXPECT_EQ(TCtrlChild_PlaceDraw_TargetPoint(slot_, nullptr), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_PlaceDraw_TargetPoint(nullptr, &place), E_INVALIDARG);
    ASSERT_EQ(TCtrlChild_PlaceDraw_TargetPoint(slot_, &place), S_OK);
    EXPECT_TRUE(TCtrlChild_PlaceDraw_IsTargetPointAlive(slot_));
    // 600 + 2500 + 600 ms in 50 ms frames, then it goes.
    for (int ms = 0; ms < 3500; ms += 50)
        Step(50);
    EXPECT_TRUE(TCtrlChild_PlaceDraw_IsTargetPointAlive(slot_));
    for (int ms = 0; ms < 400; ms += 50)
        Step(50);
    EXPECT_FALSE(TCtrlChild_PlaceDraw_IsTargetPointAlive(slot_));

    ASSERT_EQ(TCtrlChild_PlaceDraw_TargetPoint(slot_, &place), S_OK);
    skip_.held = engine::input_cmd::kFastForward;
    // Eight frames of 16 ms are 128 ms, less than the first 600 ms stage alone, so the point can
    // be gone only if every stage is cut short.
    for (int i = 0; i < 8; ++i)
        Step(16);
    skip_.held = 0;
    EXPECT_FALSE(TCtrlChild_PlaceDraw_IsTargetPointAlive(slot_));
}

}  // namespace
}  // namespace talvenia::game::slg
