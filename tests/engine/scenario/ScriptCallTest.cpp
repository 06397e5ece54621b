/*
 * Runs scripts that call and return, and checks the two stacks involved: return records in the
 * scene parameters and argument sets in the work's parameters. Command 12 pushes both, command 23
 * just a return record, and command 10 returns. A return label stands in front of the call it
 * belongs to, and execution resumes behind that call. Results are read from local variables; in
 * the scripts a2 is parameter 2 of the call, counted from 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScenarioTestSupport.h"
#include "engine/scenario/ScriptStd.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using scenariotest::ScenarioTaskTest;

// Calls (12, with arguments), calls without arguments (23) and returns (10).
class ScriptCallTest : public ScenarioTaskTest {};

// One frame runs the script up to 103. outer stores 7 in variable 1, inner is called with 9 and
// stores it in variable 4, and after the return a2 is 7 again for variable 2. An argument set left
// on the stack would show as 9 there.
TEST_F(ScriptCallTest, NestedCallsSeeTheirOwnArgumentsAndReturnInOrder) {
    Start(
        ":r back1\n"
        "12 \"outer\" 0 i7 \"back1\"\n"
        "33 v0x8003 1\n"
        "103\n"
        ":c outer\n"
        "33 v0x8001 a2\n"
        ":r back2\n"
        "12 \"inner\" 0 i9 \"back2\"\n"
        "33 v0x8002 a2\n"  // the inner call's arguments are gone again
        "10\n"
        ":c inner\n"
        "33 v0x8004 a2\n"
        "10\n");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(1), 7);
    EXPECT_EQ(Local(4), 9);
    EXPECT_EQ(Local(2), 7);
    EXPECT_EQ(Local(3), 1) << "resumed behind the outer call";
    EXPECT_TRUE(scene_.calls.empty());
    EXPECT_EQ(work_->Params().GetStackCount(), 0u);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// sub reads a2 as 5, the argument of outer. Had the return from sub popped an argument set, the
// next a2 would no longer give 5.
TEST_F(ScriptCallTest, CallWithoutArgumentsLeavesTheCallersArguments) {
    Start(
        ":r back1\n"
        "12 \"outer\" 0 i5 \"back1\"\n"
        "33 v0x8003 1\n"
        "103\n"
        ":c outer\n"
        ":r back2\n"
        "23/2 \"back2\" \"sub\" 0\n"
        "33 v0x8002 a2\n"
        "10\n"
        ":j sub\n"
        "33 v0x8001 a2\n"  // no arguments of its own: the caller's are seen
        "10\n");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(1), 5);
    EXPECT_EQ(Local(2), 5) << "the return of 23 popped no arguments";
    EXPECT_EQ(Local(3), 1);
    EXPECT_TRUE(scene_.calls.empty());
    EXPECT_EQ(work_->Params().GetStackCount(), 0u);
}

TEST_F(ScriptCallTest, CallWithoutArgumentsIntoAnotherFileReturnsBehindIt) {
    WriteScenario("sub",
                  ":j entry\n"
                  "33 v0x8001 1\n"
                  "103\n"
                  "10\n");
    Start(
        ":r back\n"
        "23/2 \"back\" \"entry\" \"sub\"\n"
        "33 v0x8002 1\n"
        "103\n"
        "0\n");
    std::uint8_t mainDigest[16];
    // Copied, since loading sub replaces the current digest.
    std::memcpy(mainDigest, GetScenarioDigest(&node_), 16);
    // The first frame ends at the 103 in sub, so the return record is still there to be inspected.
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(1), 1);
    EXPECT_EQ(scene_.file, "sub");
    ASSERT_EQ(scene_.calls.size(), 1u);
    EXPECT_STREQ(scene_.calls[0].file, "main");
    EXPECT_STREQ(scene_.calls[0].returnLabel, "back");
    EXPECT_EQ(scene_.calls[0].paramsPushed, 0);

    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(2), 1) << "resumed behind the call and its 3 parameters";
    // In units of 8 bytes: 4 for the call with its 3 parameters, 3 for command 33 with 2, and 1
    // for 103.
    EXPECT_EQ(Position(), 8u * 8) << "on the command behind the stop";
    EXPECT_EQ(scene_.file, "main");
    EXPECT_EQ(std::memcmp(scene_.digest, mainDigest, 16), 0);
    EXPECT_TRUE(scene_.calls.empty());
}

TEST_F(ScriptCallTest, MalformedCallsAreRefused) {
    // Offers target under both label kinds, so a case that names it fails for its own defect. The
    // 103 in front catches a bad call that is merely skipped: the frame would end there with
    // Continue instead of Error.
    const char* const targets =
        "103\n"
        ":j target\n"
        ":c target\n"
        "10\n";
    struct Case {
        const char* command;
        const char* report;  // in the reports, when given
    };
    const Case cases[] = {
        {"23/1 \"ret\" \"target\" 0", nullptr},  // a jump action
        {"23/2 5 \"target\" 0", nullptr},        // the return label no string
        {"23/2 \"ret\" 5 0", nullptr},           // the label no string
        {"23/2:2 \"ret\" \"target\"", "error : command 23 needs 3 parameters, has 2"},
        {"23/2 \"ret\" \"nowhere\" 0", "内にラベル \"nowhere\" が存在していません。"},
        {"12 5 0 \"ret\"", nullptr},
        {"12 \"target\" 0 7", nullptr},
        {"12 \"nowhere\" 0 \"ret\"", nullptr},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        capture_.Clear();
        hooks_.fatal.clear();
        // A record left from one case would give a return in a later one somewhere to go.
        scene_.calls.clear();
        Start(std::string(":r ret\n") + c.command + "\n" + targets,
              "refused" + std::to_string(file++));
        EXPECT_EQ(Frame(), TaskResult::Error);
        EXPECT_EQ(hooks_.fatal.size(), 1u);
        if (c.report != nullptr) {
            EXPECT_TRUE(capture_.Contains(text::Utf8ToCp932(c.report)));
        }
    }
}

TEST_F(ScriptCallTest, ReturnToALabelThatIsGoneFails) {
    // A call stack kept across a change of the script (a save).
    SCallStackRecord stale;
    CopyScenarioName(stale.file, "main");
    CopyScenarioName(stale.returnLabel, "gone");
    // Pushed before Start, which leaves the call stack alone, so command 10 finds this record.
    scene_.calls.push_back(stale);
    Start("10\n");
    EXPECT_EQ(Frame(), TaskResult::Error);
    EXPECT_TRUE(capture_.Contains(text::Cp932("シナリオファイルを開けませんでした。")));
    // The record is popped even though the return failed.
    EXPECT_TRUE(scene_.calls.empty());
}

}  // namespace

}  // namespace talvenia::engine
