// The story lends the screen to a hosted part and takes it back.
#include <memory>

#include "AdvFixture.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/HandOver.h"
#include "game/boot/BootInter.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;

int g_hostedFrames = 0;

// A hosted screen that ends itself in its third frame.
TaskResult HostedMove(CTaskInfo* node) {
    if (++g_hostedFrames >= 3)
        (void)node->Disable();
    return TaskResult::Continue;
}

class FakeHostedPart final : public game::IBootInter {
public:
    HRESULT CreateTask(CTaskInfo** out) override {
        CTaskInfo* node = engine::CreateTask(out, "hosted");
        if (node == nullptr)
            return E_FAIL;
        node->SetMoveFunc(&HostedMove, nullptr);
        return S_OK;
    }
};

class HandOverTest : public AdvFixture {};

TEST_F(HandOverTest, AHostedPartFadesBootsAndTheStoryRebuildsAfterIt) {
    g_hostedFrames = 0;
    WriteMain("102 1000000 0\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    CTWork_Adventure* adv = Adv();  // the hosted part is the root meanwhile
    game::IAdvBootHost* host = game::GetAdvBootHost();
    ASSERT_NE(host, nullptr) << "the running story is the host";
    EXPECT_FALSE(host->IsBootPending());
    ASSERT_EQ(host->RequestBoot(std::make_unique<FakeHostedPart>()), S_OK);
    EXPECT_TRUE(host->IsBootPending());
    Step(16);
    Step(16);
    EXPECT_TRUE(IsTaskAlive(adv->m_pFadeTask)) << "the fade to black";
    for (int i = 0; i < 40; ++i)
        Step(16);
    EXPECT_EQ(g_hostedFrames, 0) << "800 ms are not over";
    ASSERT_TRUE(Until([&] { return g_hostedFrames > 0; }, 40));
    EXPECT_EQ(adv->m_pTrayTask, nullptr) << "the scene is torn down meanwhile";
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 40));
    EXPECT_EQ(g_hostedFrames, 3);
    EXPECT_FALSE(host->IsBootPending());
    EXPECT_NE(Adv()->m_pTrayTask, nullptr) << "rebuilt";
    EXPECT_NE(Adv()->GetCurrentWindow(), nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::AdvPart
