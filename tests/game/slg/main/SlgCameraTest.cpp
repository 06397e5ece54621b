// The map camera: the player's scroll, turn and zoom, the counted flight to
// a place, the reset to the default orientation, the virtual cursor, and
// the camera controls the script commands call on the running map.
#include "game/slg/main/SlgCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SlgMapFixture.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;

// A place of its own with a map point at x, z.
struct SLoosePlace {
    SSLGPoint point;
    CSLGPlace place;
    SLoosePlace(float x, float z) {
        point.position[0] = x;
        point.position[2] = z;
        place.point = &point;
    }
};

class SlgCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        ResetSlgCamera();
    }
    void TearDown() override {
        ResetSlgCamera();
        (void)mcrSLGInitialize();
    }
    // A frame with these keys held, the mouse off the picture.
    static SCameraInput Keys(std::uint32_t held, std::uint32_t ms = 100) {
        SCameraInput input;
        input.ms = ms;
        input.held = held;
        return input;
    }
    CWork_SlgMain work_;
};

TEST_F(SlgCameraTest, KeyAmountsFollowTheAnalogLevelOrTheHeldBit) {
    struct Case {
        std::uint8_t level;
        bool held;
        float amount;
        bool heldAfter;
    };
    for (const Case& c : {Case{0, true, 1.0f, true}, Case{0, false, 0.0f, false},
                          Case{204, false, 0.8f, true}, Case{20, true, 0.0f, false}}) {
        std::uint8_t analog[32] = {};
        analog[5] = c.level;  // bit 0x20
        std::uint32_t word = c.held ? camkey::kLeft : 0;
        EXPECT_FLOAT_EQ(SLGGetKeyAmount(&word, analog, camkey::kLeft), c.amount) << int(c.level);
        EXPECT_EQ((word & camkey::kLeft) != 0, c.heldAfter) << int(c.level);
    }
}

// Keys push the cursor against the left edge: the map scrolls 200 pixels a
// second times the key's amount, four times as fast with "早送り"; the zoom
// keys change the distance 120 a second, twice as fast with "早送り".
TEST_F(SlgCameraTest, FastForwardScrollsFourTimesAndZoomsTwiceAsFast) {
    struct Case {
        std::uint32_t extra;
        float scrolled, zoomed;
    };
    for (const Case& c : {Case{0, 20.0f, 12.0f}, Case{camkey::kFastForward, 80.0f, 24.0f}}) {
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        SlgCursor() = SVirtualCursor{true, 19.0f, 300.0f};
        const float x = SLGCtrl().cameraTarget[0];
        const float distance = SLGCtrl().cameraDistance;
        ASSERT_EQ(CameraScroll(work_, Keys(camkey::kLeft | c.extra)), S_OK);
        // Yaw 180: the screen's x is the world's x.
        EXPECT_NEAR(SLGCtrl().cameraTarget[0], x - c.scrolled, 1e-3) << c.extra;
        EXPECT_FLOAT_EQ(SlgCursor().x, 19.0f) << "held inside the edge";
        ASSERT_EQ(CameraDistance(work_, Keys(camkey::kZoomOut | c.extra)), S_OK);
        EXPECT_NEAR(SLGCtrl().cameraDistance, distance + c.zoomed, 1e-3) << c.extra;
    }
}

TEST_F(SlgCameraTest, TheCursorScrollsAtTheEdgeOnlyWithAutoScrollOrKeys) {
    SCameraInput input = Keys(0);
    input.mouseOnPicture = true;
    input.mouseX = 790;
    input.mouseY = 300;
    const float x = SLGCtrl().cameraTarget[0];
    ASSERT_EQ(CameraScroll(work_, input), S_OK);
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], x) << "auto scroll off";
    EXPECT_FLOAT_EQ(SlgCursor().x, 790.0f);
    input.autoScroll = true;
    ASSERT_EQ(CameraScroll(work_, input), S_OK);
    EXPECT_NEAR(SLGCtrl().cameraTarget[0], x + 20.0f, 1e-3);
    // A mouse that left the picture does not scroll by itself.
    input.mouseOnPicture = false;
    ASSERT_EQ(CameraScroll(work_, input), S_OK);
    EXPECT_NEAR(SLGCtrl().cameraTarget[0], x + 20.0f, 1e-3);
}

// A drag moves the target by the drag times distance / 800, turned by the
// yaw in whole degrees; a rotation drag turns 0.165 degrees a pixel, the
// pitch held in the scene's limits; the wheel zooms 40 a notch, within the
// distance limits.
TEST_F(SlgCameraTest, DragsAndTheWheelMoveTurnAndZoomWithinTheLimits) {
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.cameraDistance = 800.0f;
    ctrl.cameraAngles[1] = 270.7f;  // the turn takes 180 degrees
    const float x = ctrl.cameraTarget[0], z = ctrl.cameraTarget[2];
    SCameraInput drag = Keys(0);
    drag.scrollDrag = true;
    drag.dragX = 100;
    ASSERT_EQ(CameraScroll(work_, drag), S_OK);
    EXPECT_NEAR(ctrl.cameraTarget[0], x, 1e-3);
    EXPECT_NEAR(ctrl.cameraTarget[2], z + 100.0f, 1e-3);
    EXPECT_EQ(work_.m_bCameraChanged, 1u);

    SCameraInput turn = Keys(0);
    turn.rotateDrag = true;
    turn.dragX = 100;
    turn.dragY = -20;
    ctrl.cameraAngles[0] = 50.0f;
    ASSERT_EQ(CameraRotate(work_, turn), S_OK);
    EXPECT_NEAR(ctrl.cameraAngles[1], 270.7f + 16.5f, 1e-3);
    EXPECT_NEAR(ctrl.cameraAngles[0], 50.0f - 3.3f, 1e-3);
    turn.dragY = -200;
    ASSERT_EQ(CameraRotate(work_, turn), S_OK);
    EXPECT_FLOAT_EQ(ctrl.cameraAngles[0], 40.0f) << "the scene's lowest pitch";

    SCameraInput wheel = Keys(camkey::kFastForward | camkey::kZoomOut);
    wheel.wheel = 2;
    ASSERT_EQ(CameraDistance(work_, wheel), S_OK);
    EXPECT_FLOAT_EQ(ctrl.cameraDistance, 720.0f) << "the wheel alone, never hurried";
    wheel.wheel = 10;
    ASSERT_EQ(CameraDistance(work_, wheel), S_OK);
    EXPECT_FLOAT_EQ(ctrl.cameraDistance, 600.0f) << "the scene's nearest distance";
}

TEST_F(SlgCameraTest, KeysMoveTheCursorInsideItsBorder) {
    struct Case {
        float x, y;
        std::uint32_t keys;
        float ms;
        float endX, endY;
    };
    for (const Case& c : {Case{400, 300, camkey::kRight, 50, 410, 300},
                          Case{400, 300, camkey::kDown | camkey::kLeft, 500, 385, 315},
                          Case{25, 575, camkey::kLeft | camkey::kDown, 100, 19, 581}}) {
        SlgCursor() = SVirtualCursor{true, c.x, c.y};
        EXPECT_TRUE(MoveCursorByKeys(Keys(c.keys), c.ms / 1000.0f));
        EXPECT_FLOAT_EQ(SlgCursor().x, c.endX);
        EXPECT_FLOAT_EQ(SlgCursor().y, c.endY);
    }
    EXPECT_FALSE(MoveCursorByKeys(Keys(0), 0.1f));
    float x = -5, y = 700;
    ClampCursor(&x, &y, true);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 600.0f);
}

// The reset folds the yaw so that it never turns more than 180 degrees,
// then runs yaw, pitch and distance to the defaults.
TEST_F(SlgCameraTest, TheResetTurnsTheShortWayToTheDefaultOrientation) {
    for (const auto& [yaw, folded] : {std::pair{-10.0f, 350.0f}, std::pair{370.5f, 10.0f},
                                      std::pair{-200.0f, 160.0f}, std::pair{359.0f, 359.0f}}) {
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        CSLGCtrl& ctrl = SLGCtrl();
        ctrl.cameraAngles[1] = yaw;
        ctrl.cameraAngles[0] = 70.0f;
        ctrl.cameraDistance = 1000.0f;
        EXPECT_TRUE(IsCameraOffDefault());
        InitCameraReset(400);
        EXPECT_TRUE(IsCameraResetRunning());
        EXPECT_TRUE(StepCameraReset(work_, 0));
        EXPECT_FLOAT_EQ(ctrl.cameraAngles[1], folded) << yaw;
        EXPECT_LE(std::fabs(folded - 180.0f), 180.0f);
        EXPECT_TRUE(StepCameraReset(work_, 200));
        EXPECT_NEAR(ctrl.cameraAngles[1], (folded + 180.0f) / 2, 1e-3) << yaw;
        EXPECT_FALSE(StepCameraReset(work_, 200));
        EXPECT_FLOAT_EQ(ctrl.cameraAngles[1], 180.0f);
        EXPECT_FLOAT_EQ(ctrl.cameraAngles[0], CameraDefaultPitch());
        EXPECT_FLOAT_EQ(ctrl.cameraDistance, CameraDefaultDistance());
        EXPECT_FALSE(IsCameraOffDefault());
    }
    EXPECT_NEAR(CameraDefaultPitch(), 61.12f, 0.01f);
    EXPECT_NEAR(CameraDefaultDistance(), 776.55f, 0.01f);
}

TEST_F(SlgCameraTest, ACountedFlightRunsToThePlaceAndTheSamePlaceStopsAtOnce) {
    SLoosePlace east(300, -100);
    ASSERT_EQ(InitCameraCounter(work_, &east.place, 0, true), S_OK);
    EXPECT_TRUE(IsCameraCounterRunning());
    float at[3] = {};
    EXPECT_EQ(GetCameraCounterProcess(nullptr), E_INVALIDARG);

    // Flown there, the camera's last target: the same place stops at once.
    ASSERT_EQ(InitCameraCounter(work_, &east.place, 400, true), S_OK);
    EXPECT_FALSE(IsCameraCounterRunning());
    ASSERT_EQ(GetCameraCounterProcess(at), S_OK);
    EXPECT_FLOAT_EQ(at[0], 300.0f);
    EXPECT_FLOAT_EQ(at[2], -100.0f);

    // Only the height to change: nothing runs.
    SLGCtrl().cameraTarget[0] = 300.0f;
    SLGCtrl().cameraTarget[2] = -100.0f;
    SLGCtrl().cameraTarget[1] = 40.0f;
    SLoosePlace below(300, -100);
    ASSERT_EQ(InitCameraCounter(work_, &below.place, 400, true), S_OK);
    EXPECT_FALSE(IsCameraCounterRunning());

    CSLGPlace unloaded;
    ASSERT_EQ(InitCameraCounter(work_, &unloaded, 400, false), S_OK);
    EXPECT_FALSE(IsCameraCounterRunning()) << "a place without a map point moves nothing";
    EXPECT_EQ(InitCameraCounter(work_, nullptr, 400, false), E_INVALIDARG);
}

// The script's camera controls on the running map and before it.
using SlgCameraMapTest = slgtest::SlgMapFixture;

TaskResult Walking(CTaskInfo*) {
    return TaskResult::Continue;
}

TEST_F(SlgCameraMapTest, MoveCameraRunsOnlyInTheScriptWaitAndLeavesAWalkAlone) {
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until(
        [&] { return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait; }, 400));
    ISlgMainControls& controls = SlgMainControls();
    CSLGPlace* east = SLGPlaceCtrl().FindPlace("east");
    ASSERT_NE(east, nullptr);
    const float x = SLGCtrl().cameraTarget[0];

    Map()->SetMoveFunc(&Walking, &TMvSlgMain_EventWait);
    EXPECT_EQ(controls.MoveCamera(Map(), east, 300), E_FAIL);
    EXPECT_TRUE(
        Logged("TCtrlChild_MoveCamera() : タスクがメッセージウエイト状態でないためこの関数は"
               "実行できません。"));
    EXPECT_EQ(Map()->GetMoveFunc(), &Walking) << "the walk goes on";
    EXPECT_FALSE(controls.IsCameraMoving(Map()));
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], x);
    EXPECT_EQ(controls.MoveCamera(Map(), nullptr, 300), E_INVALIDARG);
    EXPECT_EQ(controls.MoveCamera(nullptr, east, 300), E_INVALIDARG);

    Map()->SetMoveFunc(&TMvSlgMain_EventWait, nullptr);
    ASSERT_EQ(controls.MoveCamera(Map(), east, 300), S_OK);
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_CameraMove);
    ASSERT_TRUE(Until([&] { return !controls.IsCameraMoving(Map()); }, 100));
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], east->point->position[0]);
    ASSERT_TRUE(Until([&] { return Map()->GetMoveFunc() == &TMvSlgMain_EventWait; }, 5));
    // Flown there already: the same place does not fly again.
    ASSERT_EQ(controls.MoveCamera(Map(), east, 300), S_OK);
    EXPECT_FALSE(controls.IsCameraMoving(Map()));
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgCameraMapTest, SetCameraPosWithoutTheMapChangesOnlyTheStoredCamera) {
    SLoosePlace east(300, -100);
    const gpu::Vector3 target = SlgMapCamera().Target();
    ISlgMainControls& controls = SlgMainControls();
    ASSERT_EQ(controls.SetCameraPos(nullptr, &east.place), S_OK);
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], 300.0f);
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[2], -100.0f);
    EXPECT_EQ(SlgMapCamera().Target().x, target.x) << "the scene camera waits for the map";
    CSLGPlace unloaded;
    EXPECT_EQ(controls.SetCameraPos(nullptr, &unloaded), E_FAIL);
    EXPECT_TRUE(Logged("TCtrlChild_SetCameraPos() 指定された拠点がロードされていません。"));
    EXPECT_EQ(controls.SetCameraPos(nullptr, nullptr), E_INVALIDARG);
}

// A negative yaw, pitch or distance keeps the current one, on the running
// map and before it.
TEST_F(SlgCameraMapTest, SetCameraRotateKeepsWhatIsNegative) {
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until(
        [&] { return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait; }, 400));
    for (CTaskInfo* map : {static_cast<CTaskInfo*>(nullptr), Map()}) {
        CSLGCtrl& ctrl = SLGCtrl();
        ctrl.cameraAngles[1] = 200.0f;
        ctrl.cameraAngles[0] = 50.0f;
        ctrl.cameraDistance = 900.0f;
        ASSERT_EQ(SlgMainControls().SetCameraRotate(map, nullptr, -1.0f, 30.0f, -1.0f), S_OK);
        EXPECT_FLOAT_EQ(ctrl.cameraAngles[1], 200.0f);
        EXPECT_FLOAT_EQ(ctrl.cameraAngles[0], 30.0f);
        EXPECT_FLOAT_EQ(ctrl.cameraDistance, 900.0f);
        EXPECT_NEAR(ctrl.cameraVector[1], 450.0f, 1e-2) << "900 sin 30";
    }
    EXPECT_EQ(MapWork()->m_bCameraChanged, 1u);
}

// The banner's texts are fields of 256 bytes: a longer text keeps 255 and
// the terminator.
TEST_F(SlgCameraMapTest, TheMissionBannerKeepsAtMost255BytesOfEachText) {
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return Map() != nullptr; }, 400));
    const std::string longText(300, 'a');
    ASSERT_EQ(SlgMainControls().SetViewModeText(Map(), longText.c_str(), "short"), S_OK);
    EXPECT_EQ(std::string(SlgMissionBannerText(0)), longText.substr(0, 255));
    EXPECT_STREQ(SlgMissionBannerText(1), "short");
    EXPECT_EQ(SlgMainControls().SetViewModeText(nullptr, "a", "b"), E_INVALIDARG);
}

TEST_F(SlgCameraMapTest, APauseHidesTheDrawingChildrenAndTheResumeShowsThemAgain) {
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until(
        [&] { return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait; }, 400));
    CTaskInfo* places = GetChildTask(slot::kPlaceDraw);
    ASSERT_NE(places, nullptr);
    (void)places->Enable();
    CTaskInfo* filter = GetChildTask(slot::kPlaneFilter);
    ASSERT_NE(filter, nullptr);
    (void)filter->DisableDraw();
    ASSERT_EQ(TCtrlChild_SlgMain_PauseInfo(Map(), false), S_OK);
    EXPECT_FALSE(places->IsDrawEnabled());
    EXPECT_EQ(MapWork()->m_nPausedChildren & 1u, 1u) << "slot 5 is the first of the list";
    EXPECT_EQ(MapWork()->m_nPausedChildren & (1u << 15), 0u) << "slot 18 was not drawing";
    ASSERT_EQ(TCtrlChild_SlgMain_PauseInfo(Map(), true), S_OK);
    EXPECT_TRUE(places->IsDrawEnabled());
    EXPECT_FALSE(filter->IsDrawEnabled()) << "only what the pause hid comes back";
    EXPECT_EQ(MapWork()->m_nPausedChildren, 0u);
    EXPECT_EQ(TCtrlChild_SlgMain_PauseInfo(nullptr, true), E_INVALIDARG);
}

}  // namespace

}  // namespace talvenia::game::slg

namespace talvenia::game::slg {
namespace {

// The unit display as it ends: over after two frames, its end told.
class CEndingUnitDisplay final : public CWork_SlgCommon {
public:
    const char* GetClassName() const override { return "CEndingUnitDisplay"; }
    int frames = 0;
};

TaskResult EndingUnitDisplay(CTaskInfo* node) {
    auto* work = dynamic_cast<CEndingUnitDisplay*>(node->GetWork());
    if (work == nullptr || ++work->frames < 2)
        return TaskResult::Continue;
    engine::TaskReport report{node, code::kUnitMoveDone, 0};
    (void)node->NotifyParent(engine::TaskMessage::ChildReport, &report);
    return SlgTaskClose(node);
}

class CUnitDisplays final : public slgtest::CForwardingDisplays {
public:
    HRESULT MakeUnitMove(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t mode, CSLGUnit*,
                         CSLGPlace*) override {
        modes.push_back(mode);
        CEndingUnitDisplay* work = nullptr;
        return MakeSlgTask(slot, parent, SSlgTaskSpec{nullptr, 7000, &EndingUnitDisplay}, &work);
    }
    std::vector<std::uint32_t> modes;
};

// The vanish and appear of a side run in the unit display's slot; the
// script's wait sees them until they are over, and the map waits on for
// the script.
TEST_F(SlgCameraMapTest, TheVanishOfASideRunsInTheUnitDisplaysSlot) {
    CUnitDisplays displays;
    SetSlgDisplays(&displays);
    struct Restore {
        ~Restore() { SetSlgDisplays(&slgtest::TestDisplays()); }
    } restore;
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until(
        [&] { return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait; }, 400));
    ISlgMainControls& controls = SlgMainControls();
    ASSERT_EQ(controls.SetEnemyDeleteEffect(Map(), nullptr, leave::kEscape, true), S_OK);
    EXPECT_TRUE(controls.IsUnitDisplayShown(Map()));
    ASSERT_TRUE(Until([&] { return !controls.IsUnitDisplayShown(Map()); }, 10));
    Step(16);
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_EventWait);
    ASSERT_EQ(controls.SetEnemyDeleteEffect(Map(), nullptr, leave::kJump, false), S_OK);
    ASSERT_TRUE(Until([&] { return !controls.IsUnitDisplayShown(Map()); }, 10));
    ASSERT_EQ(controls.SetEnemyAppEffect(Map(), nullptr, nullptr, true), S_OK);
    EXPECT_TRUE(controls.IsUnitDisplayShown(Map()));
    // Enemy vanish 4, player vanish 2 (no units with characters: the jump
    // flag passes as it came), enemy appearance 3.
    EXPECT_EQ(displays.modes,
              (std::vector<std::uint32_t>{leave::kEscape + 4, leave::kJump + 2, 3}));
    EXPECT_EQ(controls.SetEnemyDeleteEffect(nullptr, nullptr, 0, true), E_FAIL);
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
