// The battle's line window: which section a reaction reads, how a record's
// lines are joined, how long a line stays, skipping, the fade after the
// last line and the refusals.
#include "game/battle/view/BattleMessage.h"

#include <algorithm>

#include "CockpitFixture.h"
#include "engine/save/SystemInf.h"
#include "fixtures/BattleWordWriter.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/VoskWriter.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

// Each row lists same, flags, count, kind and the expected section and sub. With same set, bit 0x4
// alone decides between section 4 (set) and 5 (clear). Otherwise flags 0 give section 3, and flags
// 0x14 give sub 4 with the section equal to kind, so kinds 1 and 2 read sections 1 and 2.
TEST(BattleMessageSectionTest, ReactionsReadTheirSections) {
    struct Case {
        bool same;
        std::uint32_t flags;
        std::int32_t count, kind;
        std::int32_t section, sub;
    };
    const Case cases[] = {{true, 0x4, 1, 1, 4, 0},   {true, 0, 1, 1, 5, 0},
                          {false, 0, 1, 1, 3, 0},    {false, 0x14, 1, 1, 1, 4},
                          {false, 0x14, 1, 2, 2, 4}, {false, 0x4, 0, 1, 1, 1}};
    for (const Case& c : cases) {
        const SWordSection s = ChooseReactionSection(c.same, c.flags, c.count, c.kind);
        EXPECT_EQ(s.section, c.section) << c.same << " " << c.flags;
        EXPECT_EQ(s.sub, c.sub) << c.same << " " << c.flags;
    }
    // With count 2 the sub may be either 2 or 3, so the call is repeated and only the range is
    // checked, not how often each value comes.
    for (int i = 0; i < 20; ++i) {
        const std::int32_t sub = ChooseReactionSection(false, 0x4, 2, 3).sub;
        EXPECT_TRUE(sub == 2 || sub == 3) << sub;
    }
}

TEST(BattleMessageSectionTest, LinesJoinWithoutTheirTerminatorsAndEmptyLinesAddNothing) {
    lib::SBattleWord w;
    w.lineCount = 3;
    std::strcpy(w.lines[0], "AB");
    // Stored lengths count the terminator: 3 for "AB", and 7 below for three two-byte characters.
    w.lengths[0] = 3;
    w.lengths[1] = 0;  // an empty line has no terminator to drop
    std::strcpy(w.lines[2], text::Cp932("あいう"));
    w.lengths[2] = 7;
    char out[1024];
    // The result counts characters, not bytes or line breaks: 2 + 0 + 3 = 5, although the joined
    // text is 10 bytes long.
    EXPECT_EQ(JoinWordLines(w, out, sizeof out), 5);
    EXPECT_EQ(std::string(out), std::string("AB\n\n") + text::Cp932("あいう"));
    // A stored length past the line's own bytes stops at its end.
    w.lineCount = 1;
    w.lengths[0] = 45;
    EXPECT_EQ(JoinWordLines(w, out, sizeof out), 2);
    EXPECT_EQ(std::string(out), "AB");
}

class BattleMessageTest : public CockpitFixture {
protected:
    void SetUp() override {
        CockpitFixture::SetUp();
        lib::GlobalInput().Bind(0x100, 0, kSkipKey);
        // The settings are global and outlive a test, so each test starts from lines and voices
        // switched on.
        engine::g_SystemInf.SetBattleShowLines(true);
        engine::g_SystemInf.SetBattleLineVoice(true);
    }
    void TearDown() override {
        engine::g_SystemInf.SetBattleShowLines(true);
        CockpitFixture::TearDown();
    }
    // "bw<key>.cd" whose entry 0 holds the given records.
    void WriteWords(const std::vector<fixtures::BattleWordMessage>& records) {
        fixtures::BattleWordParts parts;
        std::vector<fixtures::BattleWordUnit> group;
        for (const fixtures::BattleWordMessage& m : records)
            group.push_back({1, 0, m});
        parts.groups.push_back(group);
        parts.entries.push_back({{0}, std::nullopt});
        WriteMember("bw", "bw001.cd", fixtures::BattleWordFile(parts));
    }
    // The checks here do not stop the test, because gtest's fatal assertions need a function
    // returning void. A failure can therefore return null, which callers must test before using
    // the window.
    CTWork_BattleMessage* MakeWindow() {
        EXPECT_EQ(TMakeBattleMessage(&node_, Root(), 0, 288, texture_), S_OK);
        CTWork_BattleMessage* w = nullptr;
        EXPECT_EQ(engine::GetTaskWork(node_, &w), S_OK);
        return w;
    }
    // Steps of 10 ms until the window has left state; the time taken.
    int RunWhile(CTWork_BattleMessage* w, CTWork_BattleMessage::State state, bool hold = false) {
        int elapsed = 0;
        // The cap of 20000 ms ends the loop if the state never changes. The returned time includes
        // the step that left the state.
        while (w->state == state && elapsed < 20000) {
            if (hold)
                lib::GlobalInput().LatchKey(kFastKey);
            // Input is updated before the step, so the window sees this frame's keys.
            lib::GlobalInput().Update(true, false, 10);
            EXPECT_EQ(w->Step(10), S_OK);
            elapsed += 10;
        }
        return elapsed;
    }
    static fixtures::BattleWordMessage Line(const std::string& utf8, std::int32_t voice = 0) {
        fixtures::BattleWordMessage m;
        m.voice = voice;
        m.lines = {text::Utf8ToCp932(utf8)};
        return m;
    }
    static constexpr std::uint8_t kSkipKey = 0x20;
};

TEST_F(BattleMessageTest, ALineStaysFortyMillisecondsACharacterAndASecond) {
    WriteWords({Line("一二三四五六七八九十一二三四五六七八九十"), Line("ok")});
    CTWork_BattleMessage* w = MakeWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(TCtrlChild_BattleMessage_ShowGeneral(node_, "001"), S_OK);
    EXPECT_TRUE(TCtrlChild_BattleMessage_IsBusy(node_));
    ASSERT_EQ(w->Step(10), S_OK);  // shows the first record
    EXPECT_TRUE(w->visible);
    // Twenty characters give 20 * 40 + 1000 = 1800. The count is of characters: the same line has
    // 40 bytes in CP932, which would give 2600.
    EXPECT_EQ(w->displayTime, 1800);
    EXPECT_EQ(RunWhile(w, CTWork_BattleMessage::State::WaitMessage), 1800);
    // The step that ends the wait does not show the next record; this further one does.
    ASSERT_EQ(w->Step(10), S_OK);
    EXPECT_EQ(w->displayTime, 40 * 2 + 1000);
    (void)RunWhile(w, CTWork_BattleMessage::State::WaitMessage);
    // Not busy from here; the window is gone 100 + 250 ms later.
    EXPECT_FALSE(TCtrlChild_BattleMessage_IsBusy(node_));
    ASSERT_EQ(w->Step(10), S_OK);  // the pause begins
    const int pause = RunWhile(w, CTWork_BattleMessage::State::Pause);
    const int fade = RunWhile(w, CTWork_BattleMessage::State::FadeOut);
    // Only the sum is fixed here. The step that entered the pause was taken outside RunWhile and
    // is not part of it.
    EXPECT_EQ(pause + fade, 350);
    EXPECT_EQ(w->state, CTWork_BattleMessage::State::Idle);
    EXPECT_FALSE(w->visible);
}

TEST_F(BattleMessageTest, HoldingFastForwardSkipsEveryLineWithoutVoices) {
    // Every record names a voice and line voices are on, so the zero count at the end shows that
    // skipping kept them silent.
    WriteWords({Line("one", 100001), Line("two", 100002), Line("three", 100003)});
    CTWork_BattleMessage* w = MakeWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(TCtrlChild_BattleMessage_ShowGeneral(node_, "001"), S_OK);
    int frames = 0;
    while (TCtrlChild_BattleMessage_IsBusy(node_) && frames < 100) {
        // The key is latched again before each update, so that every frame sees it as held.
        lib::GlobalInput().LatchKey(kFastKey);
        lib::GlobalInput().Update(true, false, 10);
        ASSERT_EQ(w->Step(10), S_OK);
        ++frames;
    }
    EXPECT_EQ(frames, 6);  // each record shown and passed in a frame each
    EXPECT_EQ(w->voicesPlayed, 0u);
}

TEST_F(BattleMessageTest, WithLinesOffNothingIsDrawnAndARecordPassesAtOnce) {
    engine::g_SystemInf.SetBattleShowLines(false);
    WriteWords({Line("hidden")});
    CTWork_BattleMessage* w = MakeWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(TCtrlChild_BattleMessage_ShowGeneral(node_, "001"), S_OK);
    ASSERT_EQ(w->Step(10), S_OK);
    EXPECT_EQ(w->displayTime, 0);
    // Even a display time of 0 passes through the waiting state, which the next 10 ms step leaves.
    EXPECT_EQ(RunWhile(w, CTWork_BattleMessage::State::WaitMessage), 10);
}

TEST_F(BattleMessageTest, RefusalsAndMissingWordsLeaveTheWindowIdle) {
    CTWork_BattleMessage* w = MakeWindow();
    ASSERT_NE(w, nullptr);
    // An absent member gives S_OK further down, so E_INVALIDARG in these three calls comes from
    // the arguments and not from missing words.
    EXPECT_EQ(TCtrlChild_BattleMessage_ShowReaction(node_, "001", false, 5, 0, 0), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_BattleMessage_ShowGeneral(node_, nullptr), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_BattleMessage_ShowSkillLines(node_, "001", nullptr, nullptr),
              E_INVALIDARG);
    // No such member: reported, nothing to show, not a failure.
    EXPECT_EQ(TCtrlChild_BattleMessage_ShowGeneral(node_, "999"), S_OK);
    EXPECT_FALSE(TCtrlChild_BattleMessage_IsBusy(node_));
    EXPECT_EQ(w->state, CTWork_BattleMessage::State::Idle);
}

TEST_F(BattleMessageTest, TheStripGolden) {
    WriteWords({Line("いくぞ！　これで終わりだ！")});
    CTWork_BattleMessage* w = MakeWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(TCtrlChild_BattleMessage_ShowGeneral(node_, "001"), S_OK);
    ASSERT_EQ(w->Step(10), S_OK);
    ASSERT_EQ(w->SetFace(2), S_OK);  // the reader's records carry none
    (void)g_Graphics.GetDevicePointer()->Clear(0, nullptr, 1, 0xFF303848, 1, 0);
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    ASSERT_EQ(w->Draw(), S_OK);
    ASSERT_EQ(g_Graphics.EndScene(), S_OK);
    // The whole picture is compared, so the clear colour, the face and the text above are all part
    // of the stored image; changing one calls for a new image.
    EXPECT_TRUE(fixtures::MatchesGolden("battle-message", Capture()));
}

// Under a status screen the sheet is given up: a line on show draws nothing
// and reports nothing until the sheet is back.
TEST_F(BattleMessageTest, AGivenUpSheetDrawsNothing) {
    WriteWords({Line("いくぞ！")});
    CTWork_BattleMessage* w = MakeWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(TCtrlChild_BattleMessage_ShowGeneral(node_, "001"), S_OK);
    ASSERT_EQ(w->Step(10), S_OK);
    // Clears to one colour, draws, and reports whether any pixel differs from the first one. This
    // relies on the window leaving the top left pixel alone.
    const auto drawn = [&] {
        (void)g_Graphics.GetDevicePointer()->Clear(0, nullptr, 1, 0xFF303848, 1, 0);
        EXPECT_EQ(g_Graphics.BeginScene(), S_OK);
        EXPECT_EQ(w->Draw(), S_OK);
        EXPECT_EQ(g_Graphics.EndScene(), S_OK);
        const fixtures::Picture p = Capture();
        return std::any_of(p.pixels.begin(), p.pixels.end(),
                           [&](std::uint32_t v) { return v != p.pixels.front(); });
    };
    ASSERT_EQ(texture_->TemporaryRelease(), S_OK);
    {
        // The capture lives only while the sheet is released, so reports made while restoring it
        // are not counted. The drawing must come before its lines are read.
        const fixtures::ReportCapture capture;
        EXPECT_FALSE(drawn());
        EXPECT_TRUE(capture.Lines().empty());
    }
    ASSERT_EQ(texture_->Restore(), S_OK);
    // No new line is requested and no step is taken in between, so the window must have kept its
    // line while the sheet was away.
    EXPECT_TRUE(drawn());
}

}  // namespace

}  // namespace talvenia::game::battle
