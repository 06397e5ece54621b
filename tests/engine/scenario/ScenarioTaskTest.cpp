/*
 * Drives scenario scripts through a task node and checks the frame loop, the one-file cache,
 * digests, handler switching and the saved chunk. A test usually prepares a script with Start and
 * then calls Frame, which runs handlers until one clears its proceed byte, one fails or the call
 * bound is reached. A command takes 8 bytes plus 8 for each parameter, which is where the expected
 * positions come from. The handlers defined here report through file-level globals, so a test
 * resets those before it runs a frame. The last test lets a task controller run the task instead.
 */
#include "engine/scenario/ScenarioTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "ScenarioTestSupport.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/task/TaskTestSupport.h"
#include "platform/text/Cp932.h"
#include "lib/hash/Md5.h"

namespace talvenia::engine {

namespace {

using scenariotest::ScenarioTaskTest;

int g_calls = 0;
// Asks to continue on calls 1 and 2 and clears the byte on call 3, so one frame makes three calls.
// The handler has to advance by itself; without that the same command would stay current.
HRESULT CountAndContinue(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    ++g_calls;
    *proceed = g_calls < 3 ? 1 : 0;
    return AdvanceToNextCommand(node, nullptr, 0);
}

TEST_F(ScenarioTaskTest, ContinuingHandlersRunInTheSameFrame) {
    ScriptCommandHandler table[4] = {&CountAndContinue, nullptr, nullptr, &CmdStop};
    work_->SetCommandTable(table, 4);
    Start("0\n0\n0\n0\n0\n");
    g_calls = 0;
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(g_calls, 3) << "the third call did not ask to continue";
    // Three advances over commands of 8 bytes without parameters: 0, 8, 16, 24.
    EXPECT_EQ(Position(), 24u);
    EXPECT_EQ(scene_.position, 24u) << "the position is recorded after every fetch";
}

// Command 0 lets the frame go on, so 114 is reached in the first frame and its result arrives at
// the fatal hook unchanged.
TEST_F(ScenarioTaskTest, FailingHandlerEndsTheProgram) {
    Start("0\n114\n");
    EXPECT_EQ(Frame(), TaskResult::Error);
    ASSERT_EQ(hooks_.fatal.size(), 1u);
    EXPECT_EQ(hooks_.fatal[0], E_NOTIMPL);
}

// Start asserts that the fetch returns S_OK even with 335 as the first command, so a bad ID is
// just logged at that point; the box and the E_FAIL come when the frame runs it.
TEST_F(ScenarioTaskTest, BadCommandIdsReportAtFetchAndFailOnTheirFrame) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"335\n", "スクリプトのコマンドＩＤが不正です。スクリプトハンドラが存在しません。\nID=335"},
        {"0\n147\n", "指定されたコマンドは利用できません。\nID=147"},
        {"0\n179\n", "指定されたコマンドは利用できません。\nID=179"},
    };
    int file = 0;
    for (const Case& c : cases) {
        capture_.Clear();
        hooks_.fatal.clear();
        // A new name per case is needed because the cache does not reload the name it already
        // holds, and a rewritten file would run the old code.
        Start(c.script, "bad" + std::to_string(file++));
        EXPECT_EQ(Frame(), TaskResult::Error) << c.script;
        EXPECT_TRUE(capture_.Contains(text::Utf8ToCp932(c.message))) << c.script;
        ASSERT_FALSE(capture_.Boxes().empty()) << c.script;
        const std::string box = capture_.Boxes().back().text;
        // The text is matched up to 0x because the position behind it differs: 0 in the first
        // case, 8 in the others.
        EXPECT_NE(
            box.find(text::Cp932("無効な、または利用禁止されているコマンドが使用されました。\n"
                                 "アプリケーションを強制終了します。\ninfo : unknown, 0x")),
            std::string::npos)
            << c.script;
        EXPECT_EQ(hooks_.fatal, std::vector<HRESULT>{E_FAIL});
    }
}

// Nothing was opened or fetched, so the node has no command to run, and the frame must fail with
// one box.
TEST_F(ScenarioTaskTest, TaskWithoutFileShowsTheInvalidCommandBox) {
    EXPECT_EQ(Frame(), TaskResult::Error);
    EXPECT_EQ(capture_.Boxes().size(), 1u);
}

// The jump at position 0 targets itself and asks to continue, so the loop would not end on its
// own. The bound of 100000 calls ends the frame with Continue and a log line, not with a fatal
// error. The time limit is a ceiling, not an expected duration.
TEST_F(ScenarioTaskTest, SelfJumpingLabelEndsItsFrameAtTheBound) {
    Start(":j loop\n13 \"loop\" 0\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(capture_.Contains("100000 command calls in one frame, id=13, position=0x00000000"));
    EXPECT_TRUE(hooks_.fatal.empty());
}

// With room for one file, a, b, a costs three loads, since b pushed a out. The following a and A
// hit the cache and leave the count at 3, yet the scene gets the name as it was passed.
TEST_F(ScenarioTaskTest, CacheKeepsOneFileAndSurvivesAFailedLoad) {
    WriteScenario("a", "0\n103\n0\n");
    WriteScenario("b", "0\n103\n");
    const CScenarioFile& files = work_->Files();
    for (const char* name : {"a", "b", "a"})
        ASSERT_EQ(OpenScenarioAtPosition(&node_, name, 0), S_OK);
    EXPECT_EQ(files.GetLoadCount(), 3u);
    for (const char* name : {"a", "A"})
        ASSERT_EQ(OpenScenarioAtPosition(&node_, name, 0), S_OK);
    EXPECT_EQ(files.GetLoadCount(), 3u) << "the same file in any case is not loaded again";
    EXPECT_EQ(scene_.file, "A");

    EXPECT_TRUE(Failed(OpenScenarioAtPosition(&node_, "missing", 0)));
    EXPECT_TRUE(
        capture_.Contains(text::Cp932("シナリオファイル \"missing\" が存在していません。")));
    EXPECT_STREQ(work_->GetFileName(), "A");
    // From position 0 the frame runs command 0 and then 103, which ends it: 2 x 8 = 16.
    EXPECT_EQ(Frame(), TaskResult::Continue) << "the loaded code is still there";
    EXPECT_EQ(Position(), 16u);
}

TEST_F(ScenarioTaskTest, NameLengthAndSavedPositionsAreChecked) {
    const std::string longest(128, 'n');
    WriteScenario(longest, "0\n103\n");
    EXPECT_EQ(OpenScenarioAtPosition(&node_, longest.c_str(), 8), S_OK);
    EXPECT_EQ(OpenScenarioAtPosition(&node_, (longest + "n").c_str(), 0), E_INVALIDARG);
    EXPECT_EQ(work_->Files().GetLoadCount(), 1u) << "refused before the cache is touched";
    // The code is two commands, 16 bytes: 16 is already past the last one, 4 lies inside a unit
    // and 100 is far outside. A saved position must name the start of a unit, as 8 did above.
    for (const std::uint32_t damaged : {16u, 4u, 100u})
        EXPECT_EQ(OpenScenarioAtPosition(&node_, longest.c_str(), damaged), HR_WRONG_SAVE_FORMAT)
            << damaged;
}

TEST_F(ScenarioTaskTest, DigestFollowsTheFile) {
    WriteScenario("a", "0\n");
    WriteScenario("b", "103\n");
    ASSERT_EQ(OpenScenarioAtPosition(&node_, "a", 0), S_OK);
    std::uint8_t a[16];
    // Copied because the comparison below needs the digest of a after b has taken its place.
    std::memcpy(a, GetScenarioDigest(&node_), 16);
    EXPECT_FALSE(IsScenarioDigestDifferent(&node_, a));
    ASSERT_EQ(OpenScenarioAtPosition(&node_, "b", 0), S_OK);
    EXPECT_TRUE(IsScenarioDigestDifferent(&node_, a));
    // A null digest counts as not different.
    EXPECT_FALSE(IsScenarioDigestDifferent(&node_, nullptr));
}

// The digest is the MD5 of the whole file, bytes past the last section
// included, however the load read it.
TEST_F(ScenarioTaskTest, DigestIsTheMd5OfEveryByteOfTheFile) {
    // No tail, a tail shorter than a unit and one of 10000 bytes; a digest taken over the parsed
    // sections alone would pass just the first.
    for (const std::size_t extra : {std::size_t{0}, std::size_t{3}, std::size_t{10000}}) {
        fixtures::Bytes bytes = fixtures::ScenarioAssembler::AssembleFile("0\n33 v0x8001 \"x\"\n");
        for (std::size_t i = 0; i < extra; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i * 7));
        fixtures::WriteFileBytes(dir_.File("CDFiles/tail.cd3"), bytes);
        CMD5 md5;
        std::uint8_t want[16];
        ASSERT_TRUE(md5.Init() && md5.Update(bytes.data(), bytes.size()) && md5.GetDigest(want));
        SScenarioFileEntry entry;
        // LoadEntry is called without a cache object, so rewriting the same name in each round
        // still reads the new bytes.
        ASSERT_EQ(CScenarioFile::LoadEntry("tail", &entry), S_OK) << extra;
        EXPECT_EQ(std::memcmp(entry.digest, want, 16), 0) << extra << " bytes past the sections";
    }
}

TEST_F(ScenarioTaskTest, WrapAndHandlerSwitching) {
    Start("0\n103\n");
    // Preset to 9 so that the expected 0 proves a write.
    std::uint8_t wrapped = 9;
    ASSERT_EQ(AdvanceToNextCommand(&node_, &wrapped, 0), S_OK);
    EXPECT_EQ(wrapped, 0);
    ASSERT_EQ(AdvanceToNextCommand(&node_, &wrapped, 0), S_OK);
    EXPECT_EQ(wrapped, 1) << "the last command wraps to the start";
    EXPECT_EQ(Position(), 0u);

    // No handler is saved yet, so the restore reports that and leaves CmdNop, fetched for command
    // 0, in place.
    EXPECT_EQ(work_->RestoreHandler(), HR_NO_MORE_ITEMS);
    EXPECT_EQ(work_->GetHandler(), &CmdNop);
    // ResumeSavedHandler becomes current with IdleHandler as the saved one. Running it moves the
    // saved handler into place and empties the saved slot, and the frame ends before the restored
    // handler is called.
    ASSERT_EQ(SetScenarioHandler(&node_, &ResumeSavedHandler, &IdleHandler), S_OK);
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(work_->GetHandler(), &IdleHandler) << "restored, to run from the next frame";
    EXPECT_EQ(work_->GetSavedHandler(), nullptr);
}

// Where the command at the start finds the cursor and the recorded position.
std::vector<std::pair<std::uint32_t, std::uint32_t>> g_seen;
// Set by the test before its frame, because a handler is not handed the scene parameters and
// RecordAndStop dereferences this pointer.
const scenariotest::FakeSceneParams* g_scene = nullptr;
// Records before it advances, so the pair shows where the command was entered rather than where it
// leads. Clearing proceed gives one record per frame.
HRESULT RecordAndStop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    g_seen.emplace_back(work->Params().GetCodePosition(), g_scene->position);
    *proceed = 0;
    return AdvanceToNextCommand(node, nullptr, 0);
}

TEST_F(ScenarioTaskTest, JumpToALabelAfterTheLastUnitEndsTheScriptAsReachingTheEnd) {
    ScriptCommandHandler table[14] = {&RecordAndStop, &CmdIgnored};
    table[13] = &CmdJump;
    work_->SetCommandTable(table, 14);
    g_scene = &scene_;
    WriteScenario("main",
                  "0\n"             // 0: records, ends the frame
                  "13 \"end\" 0\n"  // 8: jumps to the label after the last unit
                  "1\n"             // 32: steps past the last unit
                  ":j end\n");      // 40, the code size
    // Start 8 reaches 40 by the jump, start 32 by stepping over the last unit. Both must wrap to 0
    // within the same frame and run the command there once, with the recorded position already at
    // 0.
    for (const std::uint32_t from : {8u, 32u}) {
        g_seen.clear();
        ASSERT_EQ(OpenScenarioAtPosition(&node_, "main", from), S_OK) << from;
        ASSERT_EQ(FetchFirstHandler(&node_), S_OK);
        EXPECT_EQ(Frame(), TaskResult::Continue) << from;
        using Seen = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
        EXPECT_EQ(g_seen, (Seen{{0u, 0u}}))
            << "the script runs again from its start, from " << from;
        EXPECT_TRUE(hooks_.fatal.empty()) << from;
    }
}

TEST_F(ScenarioTaskTest, NotImplementedCommandShowsItsBoxAndGoesOn) {
    Start("21\n0\n");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    ASSERT_EQ(capture_.Boxes().size(), 1u);
    EXPECT_NE(capture_.Boxes()[0].text.find(text::Cp932(
                  "このコマンドはまだ実装されていません。\n"
                  "強制的に次のコマンドへ処理を移行します。\ninfo : unknown, 0x00000000")),
              std::string::npos);
    // Position 8 shows that the frame ended right after the skip, before command 0 ran.
    EXPECT_EQ(Position(), 8u);
}

class ScenarioStateChunkTest : public ScenarioTaskTest {
protected:
    // The initializer can use dir_ because base class members are constructed first.
    std::string path_ = dir_.File("save.bin");
};

// No frame is run: Start fetches command 12, and PushCallParams saves its parameters as one stack
// entry for the chunk to carry.
TEST_F(ScenarioStateChunkTest, SnrOChunkRoundTripsAndRefusesOthers) {
    Start("12 \"x\" 0 7 \"r\"\n");
    ASSERT_EQ(work_->Params().PushCallParams(), S_OK);
    {
        CRWFile out;
        ASSERT_EQ(out.Open(path_.c_str(), true, true, true), S_OK);
        ASSERT_EQ(WriteScenarioState(&node_, &out), S_OK);
    }
    const fixtures::Bytes good = fixtures::ReadFileBytes(path_);
    ASSERT_EQ(std::string(good.begin(), good.begin() + 4), "SnrO");

    struct Case {
        const char* what;
        std::size_t at;
        HRESULT expected;
    };
    const Case cases[] = {
        {"intact", 0, S_OK},
        {"tag", 1, HR_WRONG_SAVE_FORMAT},
        {"stack crc", good.size() - 1, HR_WRONG_SAVE_FORMAT},
    };
    // Offset 0 doubles as the mark for no damage, so a case cannot flip the first byte. Offset 1
    // turns the n of the tag into N; the last byte belongs to the stack CRC.
    for (const Case& c : cases) {
        fixtures::Bytes b = good;
        if (c.at != 0)
            b[c.at] ^= 0x20;
        fixtures::WriteFileBytes(path_, b);
        CTWork_Scenario fresh;
        CTaskInfo node;
        node.SetWork(&fresh);
        CRWFile in;
        ASSERT_EQ(in.Open(path_.c_str(), true, false, false), S_OK);
        EXPECT_EQ(ReadScenarioState(&node, &in), c.expected) << c.what;
        // A refused chunk must leave the new work's stack empty, not half filled.
        EXPECT_EQ(fresh.Params().GetStackCount(), c.expected == S_OK ? 1u : 0u) << c.what;
        // The work is a local of this round, so the node lets go of it before both are destroyed.
        node.SetWork(nullptr);
    }
    EXPECT_EQ(ReadScenarioState(&node_, nullptr), E_INVALIDARG);
}

}  // namespace

namespace {

TEST_F(ScenarioTaskTest, CreatedTaskRunsInTheControllersFrame) {
    tasktest::ControllerFixture tasks;
    CTaskInfo* slot = nullptr;
    CScenarioVariable& global = GlobalScenarioVariables();
    CScenarioVariable& local = LocalScenarioVariables();
    // A null table is refused even with a plausible command count.
    EXPECT_EQ(CreateScenarioTask(&slot, GetRootTask(), 100, &global, &local, kVariableSplit,
                                 nullptr, 335, 0),
              E_INVALIDARG);
    ASSERT_EQ(CreateScenarioTask(&slot, GetRootTask(), 100, &global, &local, kVariableSplit,
                                 GetScriptCommandTable(), GetScriptCommandCount(), 42),
              S_OK);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetMovePriority(), 100u);
    CTWork_Scenario* work = nullptr;
    ASSERT_EQ(GetScenarioWork(slot, &work), S_OK);
    EXPECT_EQ(work->GetOwner(), 42u);
    WriteScenario("created", "33 v0x8001 5\n103\n");
    ASSERT_EQ(OpenScenarioAtPosition(slot, "created", 0), S_OK);
    ASSERT_EQ(FetchFirstHandler(slot), S_OK);
    tasks.controller.RunFrame();  // a newly linked task is skipped once
    tasks.controller.RunFrame();
    // Variable 0x8001 in the script is slot 1 of the local store.
    EXPECT_EQ(Local(1), 5);

    // A split below the global store's capacity is refused; the node is disabled.
    CTaskInfo* refused = nullptr;
    EXPECT_EQ(CreateScenarioTask(&refused, GetRootTask(), 100, &global, &local, 5,
                                 GetScriptCommandTable(), GetScriptCommandCount(), 0),
              E_INVALIDARG);
    // The slot is filled even though the call failed, so a failure code does not mean that no node
    // exists.
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->IsMoveEnabled());
}

}  // namespace

}  // namespace talvenia::engine
