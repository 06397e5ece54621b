// The bloom task: the values it hands the pass (the add alpha's low byte),
// nothing without the textures, updates in place, the failure and the
// render target around a device reset.
#include "game/slg/display/BloomTest.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render3d/RenderUtilities.h"
#include "SlgDisplayFixture.h"
#include "game/slg/main/SlgRenderHooks.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"

namespace talvenia::game::slg {
namespace {

// Runs the bloom task against a recorder installed as the render hook, so that each call to the
// pass is kept as three plain numbers. The fixture saves the two global textures and puts them
// back afterwards. In between, a test sets them to null or to two addresses, and that decides
// whether the pass is called at all. Tasks are made through the shared slot, advanced with Step
// and read through Work, which needs the slot to be filled.
struct BloomCall {
    std::uint32_t radius, add, base;
    bool operator==(const BloomCall&) const = default;
};

class RecordingRender final : public ISlgRenderUtilities {
public:
    HRESULT BeginScene(engine::CRenderScene*) override { return S_OK; }
    HRESULT EndScene(engine::CRenderScene*) override { return S_OK; }
    HRESULT RenderBloom(std::uint32_t blur, std::uint32_t power, std::uint32_t shade) override {
        // The call is stored before the answer is given, so failing calls are counted too. The
        // arguments fill radius, add and base by position.
        calls.push_back({blur, power, shade});
        return result;
    }
    bool SuspendHook(engine::CTaskInfo*) override { return true; }
    bool RestoreHook(engine::CTaskInfo*) override { return true; }
    std::vector<BloomCall> calls;
    // S_FALSE is a success code, so a task that took every answer but S_OK for a failure would
    // raise a fatal error in the first test.
    HRESULT result = S_FALSE;  // the pass answers 1
};

class BloomTestTest : public displaytest::SlgDisplayTest {
protected:
    void SetUp() override {
        SlgDisplayTest::SetUp();
        SetSlgRenderUtilities(&render_);
        saved_[0] = engine::g_BloomTexture0;
        saved_[1] = engine::g_BloomTexture1;
    }
    void TearDown() override {
        // The tasks go first, while the recorder and the textures they may use are still in place.
        tasks_->controller.Clear();
        engine::g_BloomTexture0 = saved_[0];
        engine::g_BloomTexture1 = saved_[1];
        SetSlgRenderUtilities(nullptr);
        SlgDisplayTest::TearDown();
    }
    // The pass never touches them: any two addresses stand for the textures.
    void GiveTextures() {
        engine::g_BloomTexture0 = reinterpret_cast<engine::CVTexture*>(&stand_[0]);
        engine::g_BloomTexture1 = reinterpret_cast<engine::CVTexture*>(&stand_[1]);
    }
    CWork_BloomTest* Work() { return dynamic_cast<CWork_BloomTest*>(slot_->GetWork()); }

    RecordingRender render_;
    engine::CVTexture* saved_[2] = {};
    int stand_[2] = {};
};

TEST_F(BloomTestTest, HandsItsValuesToThePassEveryFrame) {
    // A null parent is refused before anything is made, so the slot keeps its null.
    EXPECT_EQ(TMakeBloomTest(nullptr, &slot_, kBloomTestPriority, 4, 0, 0), E_INVALIDARG);
    EXPECT_EQ(slot_, nullptr);
    GiveTextures();
    // 0x1FF is one bit wider than a byte: its low byte 0xFF reaches the pass, while 6 and 0x80 go
    // through unchanged.
    ASSERT_EQ(TMakeBloomTest(parent_, &slot_, kBloomTestPriority, 6, 0x1FF, 0x80), S_OK);
    EXPECT_EQ(slot_->GetMovePriority(), 7005u);
    EXPECT_EQ(slot_->GetDrawPriority(), 7015u);
    EXPECT_NE(Work()->m_defaultTarget, nullptr);
    EXPECT_EQ(Work()->m_viewport.width, 800u);
    Step(20);
    Step(20);
    ASSERT_GE(render_.calls.size(), 1u);
    EXPECT_EQ(render_.calls.back(), (BloomCall{6, 0xFF, 0x80})) << "the add alpha's low byte";

    // Asked again: the same task with the new values.
    CTaskInfo* node = slot_;
    ASSERT_EQ(TMakeBloomTest(parent_, &slot_, kBloomTestPriority, 4, 0, 0), S_OK);
    EXPECT_EQ(slot_, node);
    Step(20);
    EXPECT_EQ(render_.calls.back(), (BloomCall{4, 0, 0}));

    // Around a device reset the target is let go and fetched again.
    ASSERT_TRUE(slot_->CallLostDevice());
    EXPECT_EQ(Work()->m_defaultTarget, nullptr);
    ASSERT_TRUE(slot_->CallResetDevice());
    EXPECT_NE(Work()->m_defaultTarget, nullptr);

    ASSERT_EQ(TCtrlChild_BloomTest_Kill(slot_), S_OK);
    Step(20);
    EXPECT_EQ(slot_, nullptr);
    // Killing a null task counts as success, so a caller need not check its slot first.
    EXPECT_EQ(TCtrlChild_BloomTest_Kill(nullptr), S_OK);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(BloomTestTest, DrawsNothingWithoutTexturesAndEndsTheFrameOnAFailure) {
    engine::g_BloomTexture0 = engine::g_BloomTexture1 = nullptr;
    ASSERT_EQ(TMakeBloomTest(parent_, &slot_, kBloomTestPriority, 4, 0, 0), S_OK);
    Step(20);
    Step(20);
    // Missing textures are a normal state: no call, no fatal error and no log line.
    EXPECT_TRUE(render_.calls.empty());
    EXPECT_TRUE(hooks_.fatal.empty());
    EXPECT_FALSE(Logged("BloomTest() に失敗。"));

    GiveTextures();
    ASSERT_EQ(TMakeBloomTest(parent_, &slot_, kBloomTestPriority, 4, 0, 0), S_OK);
    // Set after the task was made, so the failure comes out of a frame and not out of
    // TMakeBloomTest.
    render_.result = E_FAIL;
    Step(20);
    ASSERT_FALSE(render_.calls.empty()) << "the textures are taken when asked again";
    EXPECT_TRUE(Logged("BloomTest() に失敗。"));
    ASSERT_FALSE(hooks_.fatal.empty());
    // The pass's own code reaches the fatal hook unchanged.
    EXPECT_EQ(hooks_.fatal.front(), E_FAIL);
}

}  // namespace
}  // namespace talvenia::game::slg
