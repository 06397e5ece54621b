// The compass: its corner table and vertex alpha, the show requests with
// their fades and timer under each setting, the wobble, and the dial over
// the sample map looking straight down and at a slant.
#include "game/slg/display/Azimuth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../main/SlgMapFixture.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderStateCache.h"
#include "engine/save/SystemInf.h"
#include "fixtures/GoldenImage.h"
#include "game/adv/AdvFixture.h"
#include "game/slg/display/SlgDisplaySet.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"

namespace talvenia::game::slg {
namespace {

// Index 5 gives the row of index 1, so an index past the four corners wraps round instead of
// reading beyond the table.
TEST(AzimuthTables, CornerRowsAndVertexAlpha) {
    const struct {
        std::uint32_t index;
        SAzimuthCorner row;
    } corners[] = {{0, {0, 0, 384, 384, -0.425f, -0.3f}},
                   {1, {416, 0, 384, 384, 0.425f, 0.3f}},
                   {2, {0, 280, 384, 384, -0.425f, -0.3f}},
                   {3, {416, 280, 384, 384, 0.425f, 0.3f}},
                   {5, {416, 0, 384, 384, 0.425f, 0.3f}}};
    for (const auto& c : corners) {
        const SAzimuthCorner& row = GetCornerLayout(c.index);
        EXPECT_EQ(row.x, c.row.x) << c.index;
        EXPECT_EQ(row.y, c.row.y) << c.index;
        EXPECT_EQ(row.width, 384) << c.index;
        EXPECT_EQ(row.height, 384) << c.index;
        EXPECT_FLOAT_EQ(row.offsetX, c.row.offsetX) << c.index;
        EXPECT_FLOAT_EQ(row.offsetY, c.row.offsetY) << c.index;
    }
    // The table alpha scaled by about a / 256, the colour bits kept.
    const struct {
        // Only the low byte of the alpha argument counts and the fraction is dropped: 0x80 with
        // 255 gives 128 * 255 / 256 = 127, or 0x7F, and 0x1FF gives the same 0xFE as 255. Full
        // alpha therefore never quite keeps the table's value.
        std::uint32_t colour, alpha, out;
    } alphas[] = {{0xFFFFFFFF, 255, 0xFEFFFFFF}, {0xFFFFFFFF, 0, 0x00FFFFFF},
                  {0x80000000, 255, 0x7F000000}, {0xFFD0D0E0, 128, 0x7FD0D0E0},
                  {0x00D0D0E0, 255, 0x00D0D0E0}, {0xFFFFFFFF, 0x1FF, 0xFEFFFFFF}};
    for (const auto& a : alphas)
        EXPECT_EQ(AzimuthVertexColour(a.colour, a.alpha), a.out) << std::hex << a.colour;
}

class AzimuthTest : public AdvPart::advtest::AdvFixture {
protected:
    // Both settings are put in a known state before the task is made: shown on request, and hidden
    // again by the timer. The cast yields null if the slot holds another kind of work, and the
    // assertion then stops the test before its body uses work_.
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        // The map's scene binds the 3D states to the device.
        const gpu::Caps caps{};
        ASSERT_EQ(engine::InitRenderStateCache(&caps, g_Graphics.GetDevicePointer()), S_OK);
        g_SystemInf.SetSlgShowAzimuth(true);
        g_SystemInf.SetSlgAzimuthOnlyRotated(true);
        parent_ = tasks_->Add(Root(), "map", 1);
        ASSERT_EQ(TMakeAzimuth(parent_, &slot_), S_OK);
        work_ = dynamic_cast<CWork_SLGAzimuth*>(slot_->GetWork());
        ASSERT_NE(work_, nullptr);
        Step(20);  // linked: it moves from the next frame
    }
    // The settings are global, so a test that changes them would otherwise affect the next one.
    // The tasks are cleared while the state cache and the map globals they were made with still
    // stand.
    void TearDown() override {
        g_SystemInf.SetSlgShowAzimuth(true);
        g_SystemInf.SetSlgAzimuthOnlyRotated(true);
        tasks_->controller.Clear();
        engine::ResetRenderStateCache();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    // Moves in whole frames of 20 ms, so a time that is no multiple of 20 is rounded up: Run(250)
    // would take 13 steps, or 260 ms.
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20)
            Step(20);
    }
    int Alpha() const { return work_->m_alpha.GetValue(); }
    bool Drawn() const { return slot_->IsDrawEnabled(); }
    CTaskInfo* parent_ = nullptr;
    // TMakeAzimuth is given the address of this pointer, and it reads null again once the task has
    // been killed.
    CTaskInfo* slot_ = nullptr;
    // Borrowed from the task in slot_, so it must not be used after a kill has taken effect.
    CWork_SLGAzimuth* work_ = nullptr;
};

// Times add up from the show request: 120 ms is inside the 250 ms fade, 260 ms is past it, and
// 2000 ms is where the timer ends.
TEST_F(AzimuthTest, ShownOnRequestFadesInAndOut2000MsLater) {
    CTaskInfo* none = nullptr;
    EXPECT_EQ(TMakeAzimuth(nullptr, &none), E_INVALIDARG);
    EXPECT_TRUE(Logged("TMakeAzimuth - 引数が不正 "));
    EXPECT_EQ(slot_->GetMovePriority(), kAzimuthMovePriority);
    EXPECT_EQ(slot_->GetDrawPriority(), kAzimuthDrawPriority);
    EXPECT_FALSE(Drawn()) << "hidden until shown";
    EXPECT_FALSE(work_->m_show.IsRunning());

    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot_), S_OK);
    EXPECT_TRUE(Drawn());
    Run(120);
    EXPECT_GT(Alpha(), 0);
    EXPECT_LT(Alpha(), 255) << "fading in over 250 ms";
    Run(140);
    EXPECT_EQ(Alpha(), 255);
    // 120 + 140 + 1740 makes exactly 2000 ms. On that frame m_bHidden is already set while drawing
    // is still on, because the fade out needs the task drawn until its alpha reaches 0.
    Run(1740);
    EXPECT_TRUE(Drawn()) << "2000 ms have only just run out";
    EXPECT_EQ(work_->m_bHidden, 1u) << "the fade out has started";
    Run(260);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_FALSE(Drawn());
    EXPECT_TRUE(hooks_.fatal.empty());
}

// At 3000 ms after the first request but 1500 ms after the second, the compass must still be up,
// which holds only if the second request restarted the 2000 ms count.
TEST_F(AzimuthTest, ASecondShowRestartsTheTimerOrFadesInFromWhereItIs) {
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot_), S_OK);
    Run(1500);
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot_), S_OK);
    EXPECT_EQ(Alpha(), 255) << "fully shown: no new fade";
    Run(1500);
    EXPECT_TRUE(Drawn());
    EXPECT_EQ(work_->m_bHidden, 0u) << "the timer started again";
    Run(600);
    ASSERT_EQ(work_->m_bHidden, 1u);
    // The second request is now 2200 ms old, so roughly 200 ms of the 250 ms fade out have passed
    // and the alpha lies strictly between its ends.
    Run(100);
    const int fading = Alpha();
    ASSERT_GT(fading, 0);
    ASSERT_LT(fading, 255);
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot_), S_OK);
    EXPECT_EQ(work_->m_bHidden, 0u);
    EXPECT_EQ(Alpha(), fading) << "from the current alpha";
    Step(20);
    EXPECT_GT(Alpha(), fading);
}

// With the option off a request still returns S_OK, so a caller cannot tell from the result
// whether anything will appear.
TEST_F(AzimuthTest, SettingsDecideWhetherAndHowLongItShows) {
    g_SystemInf.SetSlgShowAzimuth(false);
    const float wobble = work_->m_wobble.GetValue();
    EXPECT_EQ(TCtrlChild_Azimuth_Show(slot_), S_OK);
    Run(400);
    EXPECT_FALSE(Drawn()) << "never shown with the option off";
    EXPECT_NE(work_->m_wobble.GetValue(), wobble) << "the wobble runs all the same";

    g_SystemInf.SetSlgShowAzimuth(true);
    g_SystemInf.SetSlgAzimuthOnlyRotated(false);
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot_), S_OK);
    Run(3000);
    EXPECT_TRUE(Drawn()) << "stays until killed";
    // StepAzimuthFade returns 1 while the compass stays and 0 on the call that uses up the timer.
    // Neither the 3000 ms run nor these 5000 ms count towards it, so after the setting is switched
    // back it takes the full 1000 + 1000 ms to end.
    EXPECT_EQ(work_->StepAzimuthFade(5000), 1);
    g_SystemInf.SetSlgAzimuthOnlyRotated(true);
    EXPECT_EQ(work_->StepAzimuthFade(1000), 1) << "the timer was left where it was";
    EXPECT_EQ(work_->StepAzimuthFade(1000), 0);

    // A null slot is an error for a show but not for a kill, so a kill can be sent to a compass
    // that was never made.
    EXPECT_EQ(TCtrlChild_Azimuth_Show(nullptr), E_FAIL);
    EXPECT_EQ(TCtrlChild_Azimuth_Kill(nullptr), S_OK);
    ASSERT_EQ(TCtrlChild_Azimuth_Kill(slot_), S_OK);
    // The kill is carried out by the frames that follow, and the slot is checked only after two of
    // them.
    Step(20);
    Step(20);
    EXPECT_EQ(slot_, nullptr);
}

// Elapsed time is multiplied by four inside the work: 80 ms counts as 320 against the 250 ms fade,
// and 520 ms as 2080 against the 2000 ms timer.
TEST_F(AzimuthTest, FastForwardRunsTimerFadesAndWobbleFourTimesAsFast) {
    skip_.held = engine::input_cmd::kFastForward;
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot_), S_OK);
    Run(80);
    EXPECT_EQ(Alpha(), 255) << "250 ms of fade in 80 ms";
    Run(440);
    EXPECT_EQ(work_->m_bHidden, 1u) << "2000 ms of timer in about 500 ms";
    Run(80);
    EXPECT_FALSE(Drawn());
    skip_.held = 0;
}

// Uses a bare work without a task, so the swing moves only by the times given here. The first run
// goes from -1 to 1 in 1200 ms, which puts 600 ms at the midpoint, 0.
TEST_F(AzimuthTest, TheWobbleSwingsEitherWayByOneToTwoDegrees) {
    CWork_SLGAzimuth work;
    ASSERT_EQ(work.Init(), S_OK);
    EXPECT_FLOAT_EQ(work.m_wobble.GetValue(), -1.0f);
    EXPECT_FLOAT_EQ(work.m_wobble.GetEndValue(), 1.0f);
    work.StepWobble(600);
    EXPECT_NEAR(work.m_wobble.GetValue(), 0.0f, 1e-4f) << "linear";
    float previous = 1.0f;
    for (int run = 0; run < 4; ++run) {
        // 100 ms past the end of the run: the next one is 100 ms along.
        work.StepWobble(run == 0 ? 700 : 1200);
        const float target = work.m_wobble.GetEndValue();
        EXPECT_GE(std::fabs(target), 1.0f) << run;
        EXPECT_LT(std::fabs(target), 2.0f) << run;
        EXPECT_LT(target * previous, 0.0f) << "the sign alternates, run " << run;
        const float start = work.m_wobble.GetStartValue();
        // Time left over at the end of a run carries into the next: 600 + 700 is 1300, which
        // leaves 100 of 1200 ms, a twelfth of the way. Adding 1200 each time lands on the same
        // twelfth again.
        EXPECT_NEAR(work.m_wobble.GetValue(), start + (target - start) / 12.0f, 1e-3f) << run;
        previous = target;
    }
}

class AzimuthMapTest : public slgtest::SlgMapFixture {
protected:
    void SetUp() override {
        SlgMapFixture::SetUp();
        ASSERT_EQ(InstallSlgDisplays(), S_OK);
    }
    // Undoes SetUp in reverse, with the tasks going first so that none outlives the displays it
    // was made through.
    void TearDown() override {
        tasks_->controller.Clear();
        SetSlgDisplays(nullptr);
        SlgMapFixture::TearDown();
    }
};

TEST_F(AzimuthMapTest, TheDialOverTheMapStraightDownAndAtASlant) {
    StartOnMap("238\n234\n102 1000000 0\n");
    ToLookAround();
    CTaskInfo* compass = GetChildTask(slot::kCompass);
    ASSERT_NE(compass, nullptr) << "made with the map's displays";
    ASSERT_NE(dynamic_cast<CWork_SLGAzimuth*>(compass->GetWork()), nullptr);
    for (const float tilt : {90.0f, 45.0f}) {
        SLGCtrl().cameraAngles[0] = tilt;
        SLGCtrl().cameraAngles[1] = 150.0f;
        ASSERT_EQ(SlgDisplays().ShowCompass(), S_OK);
        // 20 steps of 16 ms make 320 ms, past the 250 ms fade in and well short of the timer. The
        // wobble moves with time too, so changing either number changes the swing at which the
        // picture is taken.
        for (int i = 0; i < 20; ++i)
            Step(16);
        EXPECT_TRUE(fixtures::MatchesGolden(tilt > 60 ? "slg-compass-tilt90" : "slg-compass-tilt45",
                                            Capture()))
            << tilt;
    }
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
