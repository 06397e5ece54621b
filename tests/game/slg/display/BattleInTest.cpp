// The battle lead-in: the transition's fades (cut by fast-forward, a fade
// out that starts from full), its two ends, the blur's eight variants and
// its copies, and both over the sample map at a fixed frame.
#include "game/slg/display/BattleIn.h"

#include <gtest/gtest.h>

#include "../main/SlgMapFixture.h"
#include "engine/graphics/Graphics.h"
#include "fixtures/GoldenImage.h"
#include "game/adv/AdvFixture.h"
#include "game/slg/display/SlgDisplaySet.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "lib/random/Random15.h"

namespace talvenia::game::slg {
namespace {

// The count is the low byte divided by 8, rounded down: 159 gives 19, and 0x1A0 keeps only 0xA0,
// or 160, and gives 20 instead of 52.
TEST(BattleInBlur, OneCopyForEveryEightOfBrightness) {
    const struct {
        std::uint32_t brightness, copies;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {159, 19}, {160, 20}, {255, 31}, {0x1A0, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(BattleInBlurCopies(c.brightness), c.copies) << c.brightness;
}

class BattleInTest : public AdvPart::advtest::AdvFixture {
protected:
    // Makes only the parent task. The tests create the transition or the blur themselves, since
    // they need different ones and some need several.
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        parent_ = tasks_->Add(Root(), "map", 1);
    }
    // Fast-forward is released here as well because a failed assertion leaves a test early, and
    // the random variant test relies on this to let go of it.
    void TearDown() override {
        skip_.held = 0;
        tasks_->controller.Clear();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20)
            Step(20);
    }
    // Null when the slot is empty or holds another kind of work. The pointer belongs to the task,
    // so it is good only while the transition is alive.
    CWork_BattleIn* Transition() {
        return slot_ != nullptr ? dynamic_cast<CWork_BattleIn*>(slot_->GetWork()) : nullptr;
    }
    CWork_BattleInEffect* Effect() {
        return effect_ != nullptr ? dynamic_cast<CWork_BattleInEffect*>(effect_->GetWork())
                                  : nullptr;
    }
    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
    CTaskInfo* effect_ = nullptr;
};

// The band and the line are done within 420 ms while the caption needs 800, both on the way in and
// on the way out. The task's life therefore follows the caption.
TEST_F(BattleInTest, TransitionFadesInHoldsThenFadesOutAndGoes) {
    CTaskInfo* none = nullptr;
    EXPECT_EQ(TMakeBattleIn(nullptr, &none), E_INVALIDARG);
    EXPECT_EQ(TMakeBattleInEffect(nullptr, &none, 1200), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数が不正 "));
    ASSERT_EQ(TMakeBattleIn(parent_, &slot_), S_OK);
    EXPECT_EQ(slot_->GetMovePriority(), kBattleInMovePriority);
    EXPECT_EQ(slot_->GetDrawPriority(), kBattleInDrawPriority);
    EXPECT_TRUE(slot_->IsDrawEnabled());
    CWork_BattleIn* work = Transition();
    ASSERT_NE(work, nullptr);
    Run(420);
    EXPECT_EQ(work->m_band.GetValue(), 255);
    EXPECT_FLOAT_EQ(work->m_line.GetValue(), 1.0f);
    EXPECT_LT(work->m_caption.GetValue(), 255) << "the caption takes 800 ms";
    Run(420);
    EXPECT_EQ(work->m_caption.GetValue(), 255);
    // Once the fade in is over the move function is swapped for one that does nothing, so a
    // further 500 ms changes nothing and only the kill call sets the task going again.
    EXPECT_EQ(slot_->GetMoveFunc(), &engine::NullMove) << "held until told";
    Run(500);
    EXPECT_TRUE(IsBattleInAlive(slot_));

    ASSERT_EQ(TCtrlChild_BattleInKill(slot_, 0), S_OK);
    Run(420);
    // This has to stop the test on failure, since work is read on the next line and would dangle
    // if the task had gone.
    ASSERT_TRUE(IsBattleInAlive(slot_)) << "the caption still fades";
    EXPECT_EQ(work->m_band.GetValue(), 0);
    // 860 ms in all since the kill: the 800 ms of the caption plus a few frames for starting the
    // fade and removing the task.
    Run(440);
    EXPECT_FALSE(IsBattleInAlive(slot_));
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The values jump up before they fall: the band is below 128 when the kill comes, yet the first
// frame after it shows band, caption and line at full, and the second is the first to show a drop.
TEST_F(BattleInTest, AFadeOutDuringTheFadeInStartsFromFull) {
    ASSERT_EQ(TMakeBattleIn(parent_, &slot_), S_OK);
    CWork_BattleIn* work = Transition();
    Run(100);
    ASSERT_LT(work->m_band.GetValue(), 128);
    ASSERT_EQ(TCtrlChild_BattleInKill(slot_, 0), S_OK);
    Step(20);
    EXPECT_EQ(work->m_band.GetValue(), 255);
    EXPECT_EQ(work->m_caption.GetValue(), 255);
    EXPECT_FLOAT_EQ(work->m_line.GetValue(), 1.0f);
    Step(20);
    EXPECT_LT(work->m_band.GetValue(), 255) << "and falls from there";
}

// A single 20 ms frame with the key held completes the 800 ms caption, so fast-forward ends the
// fade outright here instead of speeding it up.
TEST_F(BattleInTest, FastForwardCutsEachFadeAndFlagOneEndsAtOnce) {
    ASSERT_EQ(TMakeBattleIn(parent_, &slot_), S_OK);
    CWork_BattleIn* work = Transition();
    Step(20);
    skip_.held = engine::input_cmd::kFastForward;
    Step(20);
    EXPECT_EQ(work->m_caption.GetValue(), 255);
    EXPECT_EQ(slot_->GetMoveFunc(), &engine::NullMove);
    ASSERT_EQ(TCtrlChild_BattleInKill(slot_, 0), S_OK);
    // Three frames leave room for the one that sets the full values, the one that cuts the fade
    // and the removal.
    Step(20);
    Step(20);
    Step(20);
    EXPECT_FALSE(IsBattleInAlive(slot_)) << "faded out in one frame";
    skip_.held = 0;

    CTaskInfo* other = nullptr;
    ASSERT_EQ(TMakeBattleIn(parent_, &other), S_OK);
    Step(20);
    // The key is up again by now, so the end after one frame comes from flag 1 alone.
    ASSERT_EQ(TCtrlChild_BattleInKill(other, 1), S_OK);
    Step(20);
    EXPECT_FALSE(IsBattleInAlive(other));
    EXPECT_EQ(TCtrlChild_BattleInKill(nullptr, 0), S_OK);
    EXPECT_EQ(TCtrlChild_BattleInEffectKill(nullptr), S_OK);
}

TEST_F(BattleInTest, EffectVariantsRunTheirPatternsOverTheDuration) {
    const struct {
        // Variants go in pairs: the lowest bit selects additive drawing and the rest selects the
        // motion. So 0 and 1 both shift, grow to 2.5 and turn by 25 degrees, 2 and 3 only grow to
        // 2, and 4 to 7 slide 150 to one side or the other.
        std::uint32_t variant, additive;
        std::int32_t x, y;
        float scaleX, scaleY, degrees;
    } cases[] = {{0, 0, -150, -300, 2.5f, 2.5f, 25},
                 {1, 1, -150, -300, 2.5f, 2.5f, 25},
                 {2, 0, 0, 0, 2, 2, 0},
                 {3, 1, 0, 0, 2, 2, 0},
                 {4, 0, 150, 0, 1, 1, 0},
                 {5, 1, 150, 0, 1, 1, 0},
                 {6, 0, -150, 0, 1, 1, 0},
                 {7, 1, -150, 0, 1, 1, 0}};
    for (const auto& c : cases) {
        effect_ = nullptr;
        ASSERT_EQ(TMakeBattleInEffect(parent_, &effect_, 1200), S_OK);
        EXPECT_EQ(effect_->GetMovePriority(), kBattleInEffectMovePriority);
        EXPECT_EQ(effect_->GetDrawPriority(), kBattleInEffectDrawPriority);
        EXPECT_FALSE(effect_->IsDrawEnabled()) << "until the variant is set up";
        // TMakeBattleInEffect has already installed a randomly chosen set-up. Replacing it before
        // the first frame is what makes the variant predictable.
        effect_->SetMoveFunc(BattleInEffectSetUp(c.variant), nullptr);
        Step(20);
        Step(20);
        CWork_BattleInEffect* work = Effect();
        ASSERT_NE(work, nullptr);
        EXPECT_TRUE(effect_->IsDrawEnabled()) << c.variant;
        EXPECT_NE(work->m_fnDraw, nullptr);
        EXPECT_EQ(work->m_bAdditive, c.additive) << c.variant;
        // With the two steps above, 1240 ms have passed, so the 1200 ms patterns stand at their
        // end values. Brightness ends at 160 in all the cases, which is 20 copies.
        Run(1200);
        EXPECT_EQ(work->m_counters[0].GetValue(), 160) << c.variant;
        EXPECT_EQ(work->m_counters[1].GetValue(), c.x) << c.variant;
        EXPECT_EQ(work->m_counters[2].GetValue(), c.y) << c.variant;
        EXPECT_NEAR(work->m_motions[0].GetValue(), c.scaleX, 1e-4f) << c.variant;
        EXPECT_NEAR(work->m_motions[1].GetValue(), c.scaleY, 1e-4f) << c.variant;
        EXPECT_NEAR(work->m_motions[2].GetValue(), c.degrees, 1e-4f) << c.variant;
        EXPECT_FALSE(work->m_counters[3].IsRunning());
        ASSERT_EQ(TCtrlChild_BattleInEffectKill(effect_), S_OK);
        Step(20);
        Step(20);
        EXPECT_EQ(effect_, nullptr) << c.variant;
    }
    EXPECT_TRUE(hooks_.fatal.empty());
}

// A second generator with the same seed foretells the choice, which works only as long as the
// variant is the first number TMakeBattleInEffect draws. The raw number is passed on, so reducing
// it to one of the eight variants is up to BattleInEffectSetUp.
TEST_F(BattleInTest, EffectPicksItsVariantByChanceAndRunsFourTimesAsFastOnFastForward) {
    lib::TheRandom().Seed(77);
    lib::CRandom15 same(77);
    ASSERT_EQ(TMakeBattleInEffect(parent_, &effect_, 1200), S_OK);
    EXPECT_EQ(effect_->GetMoveFunc(), BattleInEffectSetUp(static_cast<std::uint32_t>(same.Next())));
    Step(20);
    Step(20);
    skip_.held = engine::input_cmd::kFastForward;
    // 300 ms at four times the speed is the whole 1200 ms. Unlike the transition, the blur is sped
    // up and not cut short.
    Run(300);
    EXPECT_EQ(Effect()->m_counters[0].GetValue(), 160) << "1200 ms in 300";
    lib::ResetRandomState();
}

// The sample map with the bloom pictures the program makes at start-up,
// the second holding the map's last frame.
class BattleInMapTest : public slgtest::SlgMapFixture {
protected:
    // The bloom textures are program-wide globals, created after the base set-up because they need
    // the graphics device to be running.
    void SetUp() override {
        SlgMapFixture::SetUp();
        ASSERT_EQ(InstallSlgDisplays(), S_OK);
        ASSERT_EQ(engine::SLGCreateBloomTextures(&g_Graphics, &engine::g_BloomTexture0,
                                                 &engine::g_BloomTexture1),
                  S_OK);
    }
    // The tasks go before the textures that the blur draws from, and the textures go before the
    // base fixture is torn down. The loop takes the address of each global so that it can be
    // nulled as well as deleted.
    void TearDown() override {
        tasks_->controller.Clear();
        SetSlgDisplays(nullptr);
        for (CVTexture** t : {&engine::g_BloomTexture0, &engine::g_BloomTexture1}) {
            g_Graphics.DeleteTexture(*t);
            *t = nullptr;
        }
        SlgMapFixture::TearDown();
    }
    // 26 steps of 100 ms make 2600 ms, longer than the compass's 2000 ms timer and 250 ms fade
    // together. The copy must come after them, or the compass would be part of the blurred
    // picture.
    void ToTurn() {
        StartOnMap("238\n234\n102 1000000 0\n");
        ToLookAround();
        // The compass out of the way.
        for (int i = 0; i < 26; ++i)
            Step(100);
        ASSERT_EQ(engine::CopyBackBuffer(g_Graphics.GetDevicePointer(), engine::g_BloomTexture1,
                                         engine::kBloomTextureSize),
                  S_OK);
    }
    CTaskInfo* transition_ = nullptr;
    CTaskInfo* effect_ = nullptr;
};

TEST_F(BattleInMapTest, TransitionAndBlurAtAFixedFrame) {
    ToTurn();
    // The last argument switches the blur off, which leaves effect_ null. EndBattleIn is then
    // called with that null and must still succeed.
    ASSERT_EQ(SlgDisplays().StartBattleIn(&transition_, &effect_, Map(), false), S_OK);
    EXPECT_EQ(effect_, nullptr) << "no blur without the heavy effects";
    // 300 ms is partway through the fade in, so the picture shows the caption before it is full
    // and would reveal a change in fade timing.
    for (int i = 0; i < 6; ++i)
        Step(50);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-battlein-transition", Capture()));
    ASSERT_EQ(SlgDisplays().EndBattleIn(transition_, effect_), S_OK);
    // The limit of 20 steps, or 2000 ms, keeps a transition that fails to end from hanging the
    // test; the check after the loop reports it.
    for (int i = 0; i < 20 && SlgDisplays().IsBattleInShowing(transition_); ++i)
        Step(100);
    EXPECT_FALSE(SlgDisplays().IsBattleInShowing(transition_));

    for (const std::uint32_t variant : {0u, 3u}) {
        effect_ = nullptr;
        ASSERT_EQ(TMakeBattleInEffect(Map(), &effect_, kBattleInEffectMs), S_OK);
        effect_->SetMoveFunc(BattleInEffectSetUp(variant), nullptr);
        // 600 ms in: ten copies.
        for (int i = 0; i < 6; ++i)
            Step(100);
        EXPECT_TRUE(fixtures::MatchesGolden(
            variant == 0 ? "slg-battlein-blur0" : "slg-battlein-blur3", Capture()));
        ASSERT_EQ(TCtrlChild_BattleInEffectKill(effect_), S_OK);
        // Lets the killed blur leave before the next variant is made, so that the second picture
        // holds one blur only.
        Step(16);
        Step(16);
    }
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
