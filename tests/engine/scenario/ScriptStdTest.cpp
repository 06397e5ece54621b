#include "engine/scenario/ScriptStd.h"

#include <gtest/gtest.h>

#include <string>

#include "ScenarioTestSupport.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using scenariotest::ScenarioTaskTest;

std::uint32_t g_now = 0;
std::uint32_t FakeClock() {
    return g_now;
}

using scenariotest::ClickHost;

class ScriptStdTest : public ScenarioTaskTest {
protected:
    // A frame as the frame step runs it, with `length` ms of frame time.
    TaskResult TimedFrame(std::uint32_t length = 33) {
        TheFrameTimer().Update();
        const TaskResult r = Frame();
        g_now += length;
        TheFrameTimer().MarkFrameEnd();
        return r;
    }
    void SetUp() override {
        ScenarioTaskTest::SetUp();
        TheFrameTimer().SetClock(&FakeClock);
        SetSkipStateHost(&host_);
    }
    void TearDown() override {
        TheFrameTimer().SetClock(nullptr);
        ScenarioTaskTest::TearDown();
    }
    ClickHost host_;
};

// A branch at 0 whose return label marks it; the target sets local 1 to 1.
std::string BranchScript(const std::string& branch) {
    return ":r ret\n" + branch +
           "\n103\n"
           ":j target\n"
           "33 v0x8001 1\n"
           "103\n"
           "10\n";
}

TEST_F(ScriptStdTest, BranchActionsJumpCallOrFail) {
    struct Case {
        const char* branch;
        std::int32_t rv;
        bool taken;
        bool call;
        bool fails;
    };
    const Case cases[] = {
        {"14/1 5 \"target\" 0 \"ret\"", 5, true, false, false},
        {"14/2 5 \"target\" 0 \"ret\"", 5, true, true, false},
        {"14/1 5 \"target\" 0 \"ret\"", 4, false, false, false},
        {"24/2 5 \"target\" 0 \"ret\"", 5, true, true, false},
        {"14/0 5 \"target\" 0 \"ret\"", 5, false, false, true},
        {"14/3 5 \"target\" 0 \"ret\"", 5, false, false, true},
        {"17/1 3 4 \"target\" 0 \"ret\"", 0, true, false, false},  // 3 < 4
        {"18/1 3 4 \"target\" 0 \"ret\"", 0, false, false, false},
        {"20/2 4 4 \"target\" 0 \"ret\"", 0, true, true, false},
    };
    int file = 0;
    for (const Case& c : cases) {
        hooks_.fatal.clear();
        Local(1) = 0;
        Rv() = c.rv;
        const std::string name = "branch" + std::to_string(file++);
        Start(BranchScript(c.branch), name);
        const TaskResult r = Frame();
        if (c.fails) {
            EXPECT_EQ(r, TaskResult::Error) << c.branch;
            EXPECT_EQ(hooks_.fatal, std::vector<HRESULT>{E_FAIL}) << c.branch;
            continue;
        }
        EXPECT_EQ(Local(1), c.taken ? 1 : 0) << c.branch;
        EXPECT_EQ(scene_.calls.size(), c.call ? 1u : 0u) << c.branch;
        if (c.call) {
            EXPECT_STREQ(scene_.calls[0].returnLabel, "ret");
            EXPECT_EQ(Frame(), TaskResult::Continue) << c.branch;  // the return
            // Behind the branch's parameters and the stop that follows it.
            const std::uint32_t params = c.branch[1] == '4' ? 4 : 5;
            EXPECT_EQ(Position(), 8 * (params + 2)) << c.branch;
            EXPECT_TRUE(scene_.calls.empty());
        }
    }
}

TEST_F(ScriptStdTest, SwitchTakesTheFirstMatchingCaseOrTheDefault) {
    const std::string targets =
        "103\n"
        ":j def\n33 v0x8001 100\n103\n"
        ":j one\n33 v0x8001 1\n103\n"
        ":j two\n33 v0x8001 2\n103\n";
    struct Case {
        const char* command;
        std::int32_t rv;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"22/1 v0x8000 \"def\" 0 3 \"one\" 0 3 \"two\" 0", 3, 1},
        {"22/1 v0x8000 \"def\" 0 3 \"one\" 0 4 \"two\" 0", 4, 2},
        {"22/1 v0x8000 \"def\" 0 3 \"one\" 0 4 \"two\" 0", 9, 100},
        {"22/1 v0x8000 \"def\" 0", 3, 100},
        {"32/2 v0x8000 \"def\" 0 \"ret\"", 3, 100},  // no case: the last is the return label
    };
    int file = 0;
    for (const Case& c : cases) {
        Rv() = c.rv;
        Local(1) = 0;
        Start(std::string(":r ret\n") + c.command + "\n" + targets,
              "switch" + std::to_string(file++));
        EXPECT_EQ(Frame(), TaskResult::Continue) << c.command;
        EXPECT_EQ(Local(1), c.expected) << c.command;
    }
}

TEST_F(ScriptStdTest, CallIntoAnotherFileReturnsBehindItsArguments) {
    WriteScenario("sub",
                  ":c entry\n"
                  "33 v0x8001 a4\n"  // the third argument
                  "103\n"
                  "10\n");
    Start(
        ":r back\n"
        "12 \"entry\" \"sub\" i1 i2 i3 i4 i5 \"back\"\n"
        "33 v0x8002 99\n"
        "103\n");
    std::uint8_t mainDigest[16];
    std::memcpy(mainDigest, GetScenarioDigest(&node_), 16);
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(1), 3);
    EXPECT_EQ(scene_.file, "sub") << "a save made in the callee reopens the callee";
    EXPECT_NE(std::memcmp(scene_.digest, mainDigest, 16), 0);
    EXPECT_EQ(work_->Params().GetStackCount(), 1u);

    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(2), 99) << "resumed behind the call and its 8 parameters";
    EXPECT_EQ(scene_.file, "main");
    EXPECT_EQ(std::memcmp(scene_.digest, mainDigest, 16), 0);
    EXPECT_EQ(work_->Params().GetStackCount(), 0u);
    EXPECT_TRUE(scene_.calls.empty());
}

TEST_F(ScriptStdTest, WaitCountsFrameTimeAndClicksEndSkippableWaits) {
    struct Case {
        const char* wait;
        std::uint32_t clickFrom;  // frame from which the player clicks, 0 never
        std::uint32_t endsIn;     // frame after the command that runs the next command
        bool skipFlag;
    };
    const Case cases[] = {
        {"102 1000 0", 0, 31, false},
        {"102 0 0", 0, 1, false},
        {"102 1000 1", 5, 5, true},
        {"102 1000 0", 5, 31, true},  // clicks do not shorten it, but are polled
    };
    int file = 0;
    for (const Case& c : cases) {
        Local(1) = 0;
        host_.pressed = 0;
        host_.skipFlag = false;
        Start(std::string(c.wait) + "\n33 v0x8001 1\n103\n", "wait" + std::to_string(file++));
        for (int i = 0; i < 2; ++i) {  // the first frames after start-up measure nothing
            TheFrameTimer().Update();
            g_now += 33;
            TheFrameTimer().MarkFrameEnd();
        }
        TimedFrame();  // the command itself
        ASSERT_EQ(work_->GetHandler(), &WaitCallback) << c.wait;
        std::uint32_t frame = 0;
        while (Local(1) == 0 && frame < 100) {
            ++frame;
            host_.pressed = c.clickFrom != 0 && frame >= c.clickFrom ? input_cmd::kLeftClick : 0;
            TimedFrame();
        }
        EXPECT_EQ(frame, c.endsIn) << c.wait;
        EXPECT_EQ(host_.skipFlag, c.skipFlag) << c.wait;
    }
}

TEST_F(ScriptStdTest, ReturnWithoutCallFails) {
    Start("0\n10\n");
    EXPECT_EQ(Frame(), TaskResult::Error);
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("コールスタックが空です。これ以上 return/ret を実行することはできません。")));
}

TEST_F(ScriptStdTest, MissingLabelsAndShortCommandsAreRefused) {
    struct Case {
        const char* script;
        const char* report;
    };
    const Case cases[] = {
        {"13 \"nowhere\" 0\n",
         "シナリオファイル \"short0\" 内にラベル \"nowhere\" が存在していません。"},
        {"13:1 \"x\"\n0\n", "error : command 13 needs 2 parameters, has 1"},
        {"12:2 \"x\" 0\n0\n", "error : command 12 needs 3 parameters, has 2"},
        {"14/2:3 1 \"x\" 0\n0\n", "error : command 14 needs 4 parameters, has 3"},
        {"15/1:3 1 1 \"x\"\n0\n", "error : command 15 needs 4 parameters, has 3"},
        {"22/1:2 1 \"x\"\n0\n", "error : command 22 needs 3 parameters, has 2"},
        {"102:1 5\n0\n", "error : command 102 needs 2 parameters, has 1"},
        {"13 5 0\n", "error"},  // a label that is no string
    };
    int file = 0;
    for (const Case& c : cases) {
        capture_.Clear();
        Start(c.script, "short" + std::to_string(file++));
        EXPECT_EQ(Frame(), TaskResult::Error) << c.script;
        EXPECT_TRUE(capture_.Contains(text::Utf8ToCp932(c.report))) << c.script;
    }
}

TEST_F(ScriptStdTest, BranchOnResultNeedsTheResultVariable) {
    ShutdownScenarioVariables();
    ASSERT_EQ(LocalScenarioVariables().Create(kLocalVariableCapacity), S_OK);
    ASSERT_EQ(GlobalScenarioVariables().Create(kGlobalVariableCapacity), S_OK);
    Start(BranchScript("14/1 0 \"target\" 0"));
    EXPECT_EQ(Frame(), TaskResult::Error);
}

TEST_F(ScriptStdTest, StopEndsTheFrameNopContinues) {
    Start("0\n0\n103\n33 v0x8001 1\n103\n");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Position(), 24u);
    EXPECT_EQ(Local(1), 0);
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(1), 1);
}

}  // namespace

}  // namespace talvenia::engine
