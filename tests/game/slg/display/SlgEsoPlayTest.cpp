// The map's eso player: paused scenes that start on request and report the
// eso camera every frame they play, the looping damage effect, the stop
// that lets no further frame run, and the refused ids.
#include "game/slg/display/SlgEsoPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/eso/EsoCamera.h"
#include "fixtures/EsoWriter.h"
#include "SlgDisplayFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

// Tally of the camera reports that reach the parent. The last one is kept as six floats, the eye
// in 0 to 2 and the look-at point in 3 to 5, the layout that the checks on last[1] and last[5]
// rely on.
struct CameraReports {
    int count = 0;
    float last[6] = {};
};
// At namespace scope because CountReports is a plain function with no fixture to reach; SetUp
// empties it so that no count carries over between tests.
CameraReports g_reports;

// Runs as the parent's notify function. Other messages, null arguments and reports of other kinds
// are accepted with S_OK but not counted.
HRESULT CountReports(CTaskInfo*, std::uint32_t message, void* argument) {
    if (message != engine::TaskMessage::ChildReport || argument == nullptr)
        return S_OK;
    const auto* report = static_cast<const engine::TaskReport*>(argument);
    if (report->kind == kEsoCameraReport) {
        ++g_reports.count;
        // The report's value field carries the address of the floats, so they are copied out here
        // rather than the address being kept.
        std::memcpy(g_reports.last, reinterpret_cast<const float*>(report->value),
                    sizeof g_reports.last);
    }
    return S_OK;
}

class SlgEsoPlayTest : public displaytest::SlgDisplayTest {
protected:
    void SetUp() override {
        SlgDisplayTest::SetUp();
        parent_->SetNotifyFunc(&CountReports);
        g_reports = {};
        displaytest::WriteHalfSecondEso(dir_, "DamageEf.eso");
        displaytest::WriteHalfSecondEso(dir_, "Scene.eso");
    }
    // The tasks go first: releasing an eso node stops the shared play, so the shared player has to
    // outlive the nodes.
    void TearDown() override {
        tasks_->controller.Clear();
        ReleaseESOCtrl();
        SlgDisplayTest::TearDown();
    }
};

TEST_F(SlgEsoPlayTest, RefusesWhatItCannotPlay) {
    // An id that is refused leaves the slot empty, unlike the valid id further down, which fails
    // only for want of a shared player and leaves its node in the slot.
    EXPECT_EQ(TMakeSlgEsoPlayerById(parent_, &slot_, true, 1), E_INVALIDARG);
    EXPECT_EQ(slot_, nullptr) << "nothing made";
    EXPECT_EQ(TMakeSlgEsoPlayer(nullptr, &slot_, false, "Scene.eso", "x", true, true),
              E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_EsoPlayer_Start(nullptr), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_EsoPlayer_Stop(nullptr), S_OK);
    EXPECT_FALSE(TCtrlChild_EsoPlayer_IsAlive(nullptr));
    // No shared player yet.
    EXPECT_EQ(SLGEsoPlayer(), nullptr);
    EXPECT_EQ(TMakeSlgEsoPlayerById(parent_, &slot_, true, ESLGESO_Damage), E_FAIL);
    EXPECT_NE(slot_, nullptr) << "the node stays";
}

TEST_F(SlgEsoPlayTest, APausedSceneStartsOnRequestAndReportsItsCameraEveryFrame) {
    ASSERT_EQ(InitESOCtrl(), S_OK);
    engine::CTestESOPlay* player = SLGEsoPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(
        TMakeSlgEsoPlayer(parent_, &slot_, false, "Scene.eso", text::Cp932("出力"), true, true),
        S_OK);
    EXPECT_TRUE(player->IsPlaying());
    // Five steps are 165 ms, enough to move the frame on if the pause did not hold.
    for (int i = 0; i < 5; ++i)
        Step(33);
    EXPECT_EQ(player->Frame(), 0) << "paused";
    EXPECT_EQ(g_reports.count, 0);
    EXPECT_FALSE(slot_->IsDrawEnabled());

    ASSERT_EQ(TCtrlChild_EsoPlayer_Start(slot_), S_OK);
    EXPECT_TRUE(slot_->IsDrawEnabled());
    const engine::TaskFunc playing = slot_->GetMoveFunc();
    ASSERT_EQ(TCtrlChild_EsoPlayer_Start(slot_), S_OK);
    EXPECT_EQ(slot_->GetMoveFunc(), playing) << "a playing task is left alone";
    int frames = 0;
    // The bound of 60 steps, nearly two seconds, only keeps a play that never ends from hanging
    // the test.
    while (slot_ != nullptr && frames < 60) {
        Step(33);
        ++frames;
    }
    EXPECT_EQ(slot_, nullptr) << "ends with its play";
    EXPECT_FALSE(player->IsPlaying()) << "the release stops the shared play";
    EXPECT_EQ(SLGEsoPlayer(), player) << "but keeps the player";
    // Half a second in steps of 33 ms is about 15 steps.
    EXPECT_GE(g_reports.count, 15);
    // One report per play step, the ending step's too: every frame but the
    // last, which releases the node.
    EXPECT_EQ(g_reports.count, frames - 1);
    const engine::EsoCamera& camera = engine::TheEsoCamera();
    EXPECT_FLOAT_EQ(g_reports.last[1], camera.eye.y);
    EXPECT_FLOAT_EQ(g_reports.last[5], camera.lookAt.z);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgEsoPlayTest, TheDamageEffectLoopsUntilStoppedAndAStopRunsNoFurtherFrame) {
    ASSERT_EQ(InitESOCtrl(), S_OK);
    engine::CTestESOPlay* player = SLGEsoPlayer();
    ASSERT_EQ(TMakeSlgEsoPlayerById(parent_, &slot_, true, ESLGESO_Damage), S_OK);
    int highest = 0;
    bool wrapped = false;
    // 40 steps are 1320 ms, over two passes of the half-second scene, so a frame number below the
    // highest seen proves that it began again.
    for (int i = 0; i < 40; ++i) {
        Step(33);
        wrapped = wrapped || player->Frame() < highest;
        highest = std::max(highest, player->Frame());
    }
    ASSERT_NE(slot_, nullptr) << "loops";
    EXPECT_TRUE(wrapped);
    EXPECT_LE(highest, 16);
    EXPECT_EQ(g_reports.count, 0) << "the effect reports no camera";
    const int at = player->Frame();
    // The stop is only a request: the next step leaves the frame where it was, and the slot is
    // empty after the one that follows.
    ASSERT_EQ(TCtrlChild_EsoPlayer_Stop(slot_), S_OK);
    Step(33);
    EXPECT_EQ(player->Frame(), at) << "stopped before the play ran on";
    Step(33);
    EXPECT_EQ(slot_, nullptr);

    // Stopped while paused: it ends at its first step, never advanced.
    ASSERT_EQ(
        TMakeSlgEsoPlayer(parent_, &slot_, false, "Scene.eso", text::Cp932("出力"), false, true),
        S_OK);
    // A paused node accepts the stop but does not act on it in its steps, so it takes a start to
    // let it end.
    ASSERT_EQ(TCtrlChild_EsoPlayer_Stop(slot_), S_OK);
    Step(33);
    EXPECT_NE(slot_, nullptr) << "stays until started";
    ASSERT_EQ(TCtrlChild_EsoPlayer_Start(slot_), S_OK);
    Step(33);
    Step(33);
    EXPECT_EQ(slot_, nullptr);
    // The shared player reads frame 0 after both steps, so the start did not let the stopped scene
    // play.
    EXPECT_EQ(player->Frame(), 0);
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
