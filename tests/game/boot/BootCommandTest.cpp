/*
 * Runs scenario scripts containing command 333 and checks how it starts the part selection. The
 * command hands a boot object to the registered host, here FakeHost, which keeps it and reports a
 * pending boot until the test clears the flag. Frame runs the script step by step, so the tests
 * can see when it waits and when it goes on. Other cases cover a missing result variable, a
 * refusing host and no host.
 */
#include "game/boot/BootInter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scenario/ScenarioTestSupport.h"
#include "fixtures/ScopedReset.h"
#include "game/boot/ScriptHandlerSE.h"

namespace talvenia::game {

namespace {

using scenariotest::ScenarioTaskTest;

// The adventure part's side: takes the boot object and stays pending until
// the test clears it.
class FakeHost final : public IAdvBootHost {
public:
    HRESULT RequestBoot(std::unique_ptr<IBootInter> boot) override {
        // A refused boot object is not stored and is destroyed on return, so boots stays empty and
        // pending unchanged.
        if (Failed(refuse))
            return refuse;
        boots.push_back(std::move(boot));
        pending = true;
        return S_OK;
    }
    bool IsBootPending() const override { return pending; }

    std::vector<std::unique_ptr<IBootInter>> boots;
    bool pending = false;
    HRESULT refuse = S_OK;
};

class BootCommandTest : public ScenarioTaskTest {
protected:
    const fixtures::ScopedReset reset_{ResetBootState};
    void SetUp() override {
        ScenarioTaskTest::SetUp();
        ASSERT_EQ(RegisterBootCommands(), S_OK);
        SetAdvBootHost(&host_);
    }
    CBootAssortSelect* Booted(std::size_t i) {
        // Null stands for both a missing entry and a boot object of another type, so one check
        // covers the two.
        return i < host_.boots.size() ? dynamic_cast<CBootAssortSelect*>(host_.boots[i].get())
                                      : nullptr;
    }
    FakeHost host_;
};

TEST_F(BootCommandTest, Command333BootsThePartSelectionAndWaitsForTheAdventurePart) {
    Start("333 7 8\n33 v0x8001 5\n103\n");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    ASSERT_NE(Booted(0), nullptr);
    EXPECT_EQ(Booted(0)->GetResultVariable(), &Rv());
    // The script position is the measure of waiting: it must stay the same until pending is
    // cleared. The frame after that only finishes 333, and the one following it runs command 33,
    // which sets local 1 to 5.
    const std::uint32_t waiting = Position();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Position(), waiting) << "no advance while the boot is pending";
    host_.pending = false;
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(1), 0) << "the next command runs in the next frame";
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(1), 5);
    EXPECT_EQ(host_.boots.size(), 1u);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(BootCommandTest, WithoutRvAWarningAndNoResult) {
    // Newly created local variables replace the ones from SetUp, so the script finds no "rv". The
    // boot still takes place, with a null result variable.
    ASSERT_EQ(LocalScenarioVariables().Create(kLocalVariableCapacity), S_OK);
    ASSERT_EQ(work_->AttachVariables(&GlobalScenarioVariables(), &LocalScenarioVariables(),
                                     kVariableSplit),
              S_OK);
    Start("333\n103\n");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    ASSERT_NE(Booted(0), nullptr);
    EXPECT_EQ(Booted(0)->GetResultVariable(), nullptr);
    EXPECT_TRUE(capture_.Contains("warning : no variable \"rv\" for the part selection"));
}

TEST_F(BootCommandTest, FailuresEndTheCommandWithTheirCode) {
    host_.refuse = HR_BUSY;
    Start("333\n103\n");
    EXPECT_EQ(Frame(), TaskResult::Error);
    ASSERT_FALSE(hooks_.fatal.empty());
    EXPECT_EQ(hooks_.fatal.back(), HR_BUSY);

    SetAdvBootHost(nullptr);
    // A second script is started because the first ended in an error. The fatal list keeps the
    // earlier code, hence the look at its last entry.
    Start("333\n103\n", "other");
    EXPECT_EQ(Frame(), TaskResult::Error);
    EXPECT_EQ(hooks_.fatal.back(), E_FAIL) << "no adventure part to boot from";
    EXPECT_TRUE(host_.boots.empty());
}

TEST(BootStateTest, ResetDropsTheBootHost) {
    FakeHost host;
    SetAdvBootHost(&host);
    // The host is a local object here, so the reset also keeps its address from outliving it.
    ResetBootState();
    EXPECT_EQ(GetAdvBootHost(), nullptr);
}

}  // namespace

}  // namespace talvenia::game
