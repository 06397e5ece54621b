/*
 * Checks the record of a running scene, with its titles, scenario position, font settings and
 * pending calls, and the two chunks it is saved as. What WriteSave produces is compared byte for
 * byte with chunks built by the fixtures and read into a second record, while altered chunks must
 * be refused. Most tests use a record of their own. The last one runs the scenario task on the
 * shared record that LocalSceneParam() returns and takes it through a save, a reset and a load in
 * the middle of a call.
 */
#include "engine/save/LocalSceneParam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/save/LocalSave.h"
#include "engine/scenario/ScenarioTestSupport.h"
#include "fixtures/LocalSaveFiles.h"
#include "fixtures/SaveFiles.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;

class LocalSceneParamTest : public ::testing::Test {
protected:
    void SetUp() override { params.Reset(); }

    // What write puts into a fresh file.
    Bytes Written(const std::function<HRESULT(IRWFile*)>& write) {
        const std::string path = dir.File("w.bin");
        CRWFile file;
        EXPECT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        EXPECT_EQ(write(&file), S_OK);
        // Closed by hand before the bytes are read back, so that a failing Close is noticed too.
        EXPECT_EQ(file.Close(), S_OK);
        return fixtures::ReadFileBytes(path);
    }
    // The read argument picks what is read, so one chunk can be tested without the other in front
    // of it. A failed open is recorded, but read is still called.
    HRESULT Read(const Bytes& bytes, const std::function<HRESULT(IRFile*)>& read) {
        CRWFile file;
        EXPECT_EQ(fixtures::OpenBytes(dir.File("r.bin"), bytes, &file), S_OK);
        return read(&file);
    }
    static SCallStackRecord Frame(const char* file, const char* label, std::uint32_t line,
                                  std::uint8_t fromScript) {
        SCallStackRecord r;
        CopyScenarioName(r.file, file);
        CopyScenarioName(r.returnLabel, label);
        r.line = line;
        r.paramsPushed = fromScript;
        return r;
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    CLocalSceneParam params;
};

TEST_F(LocalSceneParamTest, ChunksAreTheLayoutAndReadBack) {
    params.SetSceneTitle("Chapter one", 36);
    // Puts the current title on the stack, so "Chapter one" is kept there when the next line
    // replaces it.
    ASSERT_EQ(params.PushTitle(), S_OK);
    params.SetSceneTitle("Chapter two", 36);
    ASSERT_EQ(params.SetScenarioName("ch02"), S_OK);
    params.SetCodePosition(0x1234);
    params.SetSourceLine(77);
    const std::uint8_t digest[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    params.SetDigest(digest);
    ASSERT_EQ(params.SetRestorePointName("rp"), S_OK);
    params.SetScenarioValue(9);
    ASSERT_EQ(params.SetFontSizePercent(150), S_OK);
    params.SetFontColour(0x112233);
    params.SetFontSubColour(0x445566);
    params.SetFontExtraColour(0x445566);
    // Comes back as 6: the upper digit of 0x16 is not kept, as the last of the words below shows.
    params.SetPictureArrangement(0x16);
    // Pushed oldest first. The chunk keeps this order, and PopCallFrame hands out the last one
    // first.
    const SCallStackRecord frames[] = {Frame("main", "back", 10, 1), Frame("ch01", "r2", 20, 0),
                                       Frame("ch02", "r3", 30, 1)};
    for (const SCallStackRecord& f : frames)
        ASSERT_EQ(params.PushCallFrame(&f), S_OK);

    fixtures::SceneParamContent c;
    c.title = "Chapter two";
    c.scenario = "ch02";
    c.codePosition = 0x1234;
    c.sourceLine = 77;
    c.digest = Bytes(digest, digest + 16);
    c.restorePoint = "rp";
    // Word 1 is the scenario value, word 4 the font size, words 5 to 7 are the colours and word 10
    // is the picture arrangement. The others stay 0 because nothing above sets them.
    const std::uint32_t words[11] = {0, 9, 0, 0, 150, 0x112233, 0x445566, 0x445566, 0, 0, 6};
    std::memcpy(c.words, words, sizeof words);
    std::memcpy(c.titleStack.data(), "Chapter one", 11);
    c.titleCount = 1;
    const Bytes expected = [&] {
        Bytes b = fixtures::SceneParamChunk(c);
        const Bytes s = fixtures::CallStackChunk(
            {{"main", "back", 10, 1}, {"ch01", "r2", 20, 0}, {"ch02", "r3", 30, 1}});
        b.insert(b.end(), s.begin(), s.end());
        return b;
    }();
    const Bytes written = Written([&](IRWFile* f) { return params.WriteSave(f); });
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.size(), 744u + 803u);

    // A second record, so that values still held by params cannot pass for values read.
    CLocalSceneParam back;
    ASSERT_EQ(Read(written, [&](IRFile* f) { return back.ReadSave(f); }), S_OK);
    EXPECT_STREQ(back.GetSceneTitle(), "Chapter two");
    EXPECT_STREQ(back.GetScenarioName(), "ch02");
    EXPECT_EQ(back.GetSourceLine(), 77u);
    EXPECT_EQ(back.GetFontSizePercent(), 150u);
    EXPECT_EQ(back.GetPictureArrangement(), 6u);
    EXPECT_EQ(std::memcmp(back.GetDigestBuffer(), digest, 16), 0);
    ASSERT_EQ(back.GetCallDepth(), 3u);
    SCallStackRecord newest;
    ASSERT_EQ(back.PopCallFrame(&newest), S_OK);
    EXPECT_STREQ(newest.file, "ch02");
    EXPECT_STREQ(newest.returnLabel, "r3");
    EXPECT_EQ(newest.line, 30u);
    // Popping makes the stacked title current again, which shows that the title stack went through
    // the file as well.
    ASSERT_EQ(back.PopTitle(), S_OK);
    EXPECT_STREQ(back.GetSceneTitle(), "Chapter one");
}

TEST_F(LocalSceneParamTest, DamagedChunksAreRefused) {
    fixtures::SceneParamContent c;
    c.version = 2;
    capture.Clear();
    EXPECT_EQ(Read(fixtures::SceneParamChunk(c),
                   [&](IRFile* f) { return params.ReadSceneParamChunk(f); }),
              HR_WRONG_SAVE_FORMAT);
    EXPECT_TRUE(capture.Contains("invalid format version : 2"));
    c.version = 1;
    Bytes bad = fixtures::SceneParamChunk(c);
    bad[100] ^= 1;
    EXPECT_EQ(Read(bad, [&](IRFile* f) { return params.ReadSceneParamChunk(f); }),
              HR_WRONG_SAVE_FORMAT);
    bad = fixtures::SceneParamChunk(c);
    bad[0] = 'X';
    EXPECT_EQ(Read(bad, [&](IRFile* f) { return params.ReadSceneParamChunk(f); }),
              HR_WRONG_SAVE_FORMAT);
    c.titleCount = 11;  // more titles than the stack holds
    EXPECT_EQ(Read(fixtures::SceneParamChunk(c),
                   [&](IRFile* f) { return params.ReadSceneParamChunk(f); }),
              HR_WRONG_SAVE_FORMAT);

    // A frame count beyond the bytes left fails before anything is read.
    const Bytes stack = fixtures::CallStackChunk({{"a", "b", 1, 0}, {"c", "d", 2, 1}}, 3);
    // Damage in the call stack is answered with HR_DAMAGED_DATA, damage in the scene parameters
    // above with HR_WRONG_SAVE_FORMAT.
    EXPECT_EQ(Read(stack, [&](IRFile* f) { return params.ReadCallStack(f); }), HR_DAMAGED_DATA);
    // The count says 3 while two whole frames follow; neither of these may be kept after the
    // failure.
    EXPECT_EQ(params.GetCallDepth(), 0u);
    // This count times the size of a frame does not fit in 32 bits, so a size worked out in that
    // width could look small enough.
    EXPECT_EQ(Read(fixtures::CallStackChunk({}, 0x7FFFFFFF),
                   [&](IRFile* f) { return params.ReadCallStack(f); }),
              HR_DAMAGED_DATA);
    bad = fixtures::CallStackChunk({{"a", "b", 1, 0}});
    bad[20] ^= 1;
    EXPECT_EQ(Read(bad, [&](IRFile* f) { return params.ReadCallStack(f); }), HR_DAMAGED_DATA);
    bad = fixtures::CallStackChunk({});
    bad[1] = 'X';
    EXPECT_EQ(Read(bad, [&](IRFile* f) { return params.ReadCallStack(f); }), HR_DAMAGED_DATA);
}

TEST_F(LocalSceneParamTest, RawTitleStackEntriesEndTerminated) {
    fixtures::SceneParamContent c;
    // Ten entries of 37 bytes, meant for 36 characters and a terminator, are filled to the last
    // byte. Unless the reader ends each one itself, a title would run on into the next.
    c.titleStack = Bytes(370, 'A');
    c.titleCount = 10;
    ASSERT_EQ(Read(fixtures::SceneParamChunk(c),
                   [&](IRFile* f) { return params.ReadSceneParamChunk(f); }),
              S_OK);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(params.PopTitle(), S_OK);
        EXPECT_EQ(std::strlen(params.GetSceneTitle()), 36u) << i;
    }
}

TEST_F(LocalSceneParamTest, AccessorsKeepTheirBounds) {
    // 40 characters are given and the first 36 kept. In the next call the count is larger than the
    // text, and the title is still just "abc".
    params.SetSceneTitle("0123456789012345678901234567890123456789", 40);
    EXPECT_STREQ(params.GetSceneTitle(), "012345678901234567890123456789012345");
    params.SetSceneTitle("abc", 5);
    EXPECT_STREQ(params.GetSceneTitle(), "abc");
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(params.PushTitle(), S_OK);
    // The stack holds ten titles. The refused push changes neither the count nor the current
    // title.
    params.SetSceneTitle("eleventh", 8);
    EXPECT_EQ(params.PushTitle(), E_FAIL);
    EXPECT_EQ(params.GetTitleStackCount(), 10u);
    EXPECT_STREQ(params.GetSceneTitle(), "eleventh");
    params.ClearTitleStack();
    EXPECT_EQ(params.PopTitle(), HR_NO_MORE_ITEMS);

    // 10 and 1000 both belong to the range. The refused 1001 comes last, so the 1000 read below
    // also shows that a refusal keeps the old value.
    for (const auto& [size, result] :
         {std::pair{9u, E_INVALIDARG}, {10u, S_OK}, {1000u, S_OK}, {1001u, E_INVALIDARG}})
        EXPECT_EQ(params.SetFontSizePercent(size), result) << size;
    EXPECT_EQ(params.GetFontSizePercent(), 1000u);

    const std::string longName(200, 'n');
    // The name is cut to 128 characters and stored in spite of the error code, so a failure here
    // does not mean that the old name is still in place.
    EXPECT_EQ(params.SetScenarioName(longName.c_str()), HR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(params.GetScenarioName()), std::string(128, 'n'));
    EXPECT_EQ(params.SetRestorePointName(nullptr), E_INVALIDARG);
    EXPECT_EQ(params.SetCurrentWindow(1), E_INVALIDARG);
    EXPECT_EQ(params.SetCurrentWindow(0), S_OK);
    SCallStackRecord out;
    EXPECT_EQ(params.PopCallFrame(&out), HR_NO_MORE_ITEMS);
    EXPECT_EQ(params.PushCallFrame(nullptr), E_INVALIDARG);

    params.Reset();
    EXPECT_STREQ(params.GetScenarioName(), "main");
    EXPECT_EQ(params.GetFontColour(), 0xFFFFFFu);
    EXPECT_EQ(params.GetFontSizePercent(), 100u);
    g_LocalSaveHeader.m_szTitle[0] = 'x';
    // params and LocalSceneParam() are different records: this "t" must not reach the header,
    // which takes its title from the shared one.
    params.SetSceneTitle("t", 1);
    LocalSceneParam().SetSceneTitle("slot title", 36);
    CopySceneTitleToHeader();
    EXPECT_STREQ(g_LocalSaveHeader.m_szTitle, "slot title");
    ResetSceneState();
    EXPECT_STREQ(g_LocalSaveHeader.m_szTitle, "");
    EXPECT_STREQ(LocalSceneParam().GetScenarioName(), "main");
}

// The scenario task records its calls in the real record: a save taken
// inside a call, a reset and a load bring the return back behind the call.
class SceneParamRunTest : public scenariotest::ScenarioTaskTest {
protected:
    void SetUp() override {
        ScenarioTaskTest::SetUp();
        // The shared record outlives a single test, so it is emptied before the scenario task gets
        // it to record its calls in.
        ResetSceneState();
        SetScenarioSceneParams(&LocalSceneParam());
    }
};

TEST_F(SceneParamRunTest, CallSaveResetLoadReturn) {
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
    // This frame ends inside "sub": local 1 is set and the call is on the stack, waiting for its
    // return.
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(1), 1);
    ASSERT_EQ(LocalSceneParam().GetCallDepth(), 1u);
    EXPECT_STREQ(LocalSceneParam().GetScenarioName(), "sub");

    const std::string path = dir_.File("scene.bin");
    {
        CRWFile file;
        ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        ASSERT_EQ(LocalSceneParam().WriteSave(&file), S_OK);
    }
    // This empties the record while the task stays where it was, so the return depends on what
    // ReadSave puts back.
    ResetSceneState();
    EXPECT_EQ(LocalSceneParam().GetCallDepth(), 0u);
    {
        CRWFile file;
        ASSERT_EQ(file.Open(path.c_str(), true, false, false), S_OK);
        ASSERT_EQ(LocalSceneParam().ReadSave(&file), S_OK);
    }
    ASSERT_EQ(LocalSceneParam().GetCallDepth(), 1u);
    // The label "back" stands in front of the call, so a return that ran the call again would end
    // up in "sub" once more. Local 2 is set by the line after the call, and the depth of 0 shows
    // that the loaded frame was used up.
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(Local(2), 1) << "went on behind the call";
    EXPECT_EQ(LocalSceneParam().GetCallDepth(), 0u);
    EXPECT_STREQ(LocalSceneParam().GetScenarioName(), "main");
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::engine
