// What the story and the backlog share: recording a message into the
// history, playing a story voice under its speaker's switch, and the
// length-prefixed text blocks.
#include "engine/backlog/BacklogServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../sound/SndTestSupport.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SaveState.h"
#include "engine/save/TextHistory.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;

class TextHistoryServiceTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetSaveState};
    fixtures::ReportCapture capture_;
};

TEST_F(TextHistoryServiceTest, AMessageFollowsASeparatorAndSharesOneSerial) {
    CTextRecord& h = TextHistory();
    h.SetCapacity(500);
    ASSERT_EQ(h.SetLineWidth(72), S_OK);
    const char* before[] = {"before"};
    ASSERT_EQ(AddTextHistory(before, 1, 0, 0, -1, -1, false, nullptr, 0, 0), S_OK);
    ASSERT_EQ(h.GetLineCount(), 1u) << "the history never starts with a separator";
    const char* lines[] = {"first line", "second line"};
    ASSERT_EQ(AddTextHistory(lines, 2, 7, 3, -1, -1, false, nullptr, 0, 0), S_OK);
    ASSERT_EQ(h.GetLineCount(), 4u);
    EXPECT_EQ(h.GetLine(1)->GetKind(), kHistoryBlankLine);
    EXPECT_EQ(h.GetLine(2)->GetKind(), kHistoryFirstLine);
    EXPECT_EQ(h.GetLine(3)->GetKind(), kHistoryFollowingLine);
    EXPECT_EQ(h.GetLine(2)->GetText(), "first line");
    EXPECT_EQ(h.GetLine(3)->GetText(), "second line");
    EXPECT_EQ(h.GetLine(2)->GetSerial(), h.GetLine(3)->GetSerial());
    EXPECT_NE(h.GetLine(0)->GetSerial(), h.GetLine(2)->GetSerial());
    EXPECT_EQ(h.GetLine(2)->GetVoice(), 7u);
}

TEST_F(TextHistoryServiceTest, AFailedMessageIsReportedAndReturned) {
    CTextRecord& h = TextHistory();
    h.SetCapacity(500);
    // A width of 4000 keeps these 2000 bytes from being cut into several history lines, so they
    // arrive as one piece that is too long to store.
    const std::string tooLong(2000, 'x');
    ASSERT_EQ(h.SetLineWidth(4000), S_OK);
    const char* lines[] = {tooLong.c_str()};
    const HRESULT hr = AddTextHistory(lines, 1, 0, 0, -1, -1, false, nullptr, 0, 0);
    EXPECT_TRUE(Failed(hr));
    EXPECT_FALSE(capture_.Lines().empty()) << "the failure is reported";
}

TEST(LengthPrefixedTextTest, BlocksAreStoredOnlyWhereTheyFit) {
    fixtures::ReportCapture capture;
    std::uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    struct Case {
        std::size_t capacity;
        std::int32_t length;
        // The prefix takes 4 bytes and no terminator is stored, so "hello" needs exactly 9:
        // capacity 8 is one short, and 3 cannot hold even the prefix of an empty text. A length of
        // -1 measures the terminated text itself.
        HRESULT code;
    } const cases[] = {{9, 5, S_OK}, {9, -1, S_OK}, {8, 5, E_INVALIDARG}, {3, 0, E_INVALIDARG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::memset(buffer, 0xEE, sizeof buffer);
        // Cleared for each case, so that an "error" found below comes from this call.
        capture.Clear();
        EXPECT_EQ(StoreLengthPrefixedText(buffer, c.capacity, "hello", c.length), c.code);
        if (c.code == S_OK) {
            // Compares bytes by count because the little-endian prefix contains zeros, at which a
            // string compare would stop.
            EXPECT_EQ(std::memcmp(buffer, "\x05\x00\x00\x00hello", 9), 0);
            EXPECT_EQ(GetBlockEnd(buffer), buffer + 9);
        } else {
            EXPECT_TRUE(capture.Contains("error"));
            // The first byte belongs to the prefix, so this also shows that the length is not
            // written before the room is checked.
            EXPECT_EQ(buffer[0], 0xEE) << "nothing stored";
        }
    }
    EXPECT_EQ(StoreLengthPrefixedText(nullptr, 16, "x", 1), E_INVALIDARG);
    EXPECT_EQ(StoreLengthPrefixedText(buffer, 16, nullptr, 1), E_INVALIDARG);

    // Two blocks one after another are walked block by block.
    std::uint8_t two[16];
    ASSERT_EQ(StoreLengthPrefixedText(two, 16, "ab", 2), S_OK);
    ASSERT_EQ(StoreLengthPrefixedText(two + 6, 10, "cde", 3), S_OK);
    // "ab" fills bytes 0 to 5 and "cde" bytes 6 to 12, so the second end is 6 + 4 + 3 = 13.
    EXPECT_EQ(GetBlockEnd(GetBlockEnd(two)), two + 13);
}

TEST(LumoStringTest, StartsEmptyAndKeepsATerminatedCopy) {
    CLumoString s;
    EXPECT_STREQ(s.GetText(), "");
    EXPECT_EQ(s.GetLength(), 0u);
    s.Assign("abcdef", 3);
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(s.GetLength(), 3u);
    struct Holder {
        void* first;
        int other;
    } h{&s, 1};
    // A pointer to the struct is also a pointer to its first member, which is what the call reads
    // through.
    EXPECT_EQ(DerefFirst(&h), &s);
}

class PlayScriptVoiceTest : public LiveSoundTest {
protected:
    void SetUp() override {
        LiveSoundTest::SetUp();
        ResetGlobalSave();
        WriteCdPack("BV0000", Tones(12));
    }
};

TEST_F(PlayScriptVoiceTest, TheSpeakerIsHeardAndItsSwitchDecides) {
    ASSERT_FALSE(IsVoiceHeard(3));
    // The number splits into speaker and voice: 300012 = 3 * 100000 + 12. Voice number 0 in the
    // queries below asks whether any voice is playing.
    EXPECT_EQ(PlayScriptVoice(300012), S_OK);
    EXPECT_TRUE(IsVoiceHeard(3));
    EXPECT_TRUE(IsVoicePlaying(12));
    EXPECT_TRUE(IsVoicePlaying(0));
    // The first voice has to be gone before the second half, or the final check that nothing plays
    // would find it.
    ASSERT_EQ(VoiceControl(0, 0, 0, false, 0), S_OK);

    g_SystemInf.SetCharaVoiceOff(3);
    // Clears the heard mark left by the first call, so that the mark seen below must come from the
    // second one. The speaker's switch is not affected by this reset.
    ResetGlobalSave();
    // S_FALSE is a success code, so a caller that tests with Failed() goes on as if the voice had
    // played.
    EXPECT_EQ(PlayScriptVoice(300012), S_FALSE);
    EXPECT_TRUE(IsVoiceHeard(3)) << "heard even with the voice off";
    EXPECT_FALSE(IsVoicePlaying(0));
}

}  // namespace

}  // namespace talvenia::engine
