/*
 * Pins sample entries of the speaker and key command tables through their lookup functions, along
 * with the fallback answers for indexes, codes and names that are not in them, and captures
 * reports so that valid lookups are also shown to be silent.
 */
#include <gtest/gtest.h>

#include "engine/tables/KeyCommandTable.h"
#include "engine/tables/SpeakerTable.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

TEST(SpeakerTableTest, FlagsColoursAndLookUps) {
    fixtures::ReportCapture capture;
    EXPECT_EQ(GetSpeakerColour(0), 0xF0F0FFu);
    EXPECT_EQ(GetSpeakerColour(21), 0x4945E2u);
    EXPECT_EQ(GetSpeakerColour(28), 0x7AA0BAu);
    EXPECT_EQ(IsSpeakerVoiced(3), 0) << "speaker 3 has no voice setting";
    EXPECT_EQ(IsSpeakerListed(2), 0);
    EXPECT_EQ(IsSpeakerColourable(4), 1);
    EXPECT_TRUE(capture.Lines().empty());

    // Index 29 is out of range: the colour falls back to white and the listed flag to 0, with one
    // report each. The count is taken before the name lookup, so it covers these two calls alone.
    EXPECT_EQ(GetSpeakerColour(29), 0xFFFFFFu);
    EXPECT_EQ(IsSpeakerListed(29), 0);
    EXPECT_EQ(capture.Lines().size(), 2u) << "out-of-range indexes are reported";
    EXPECT_STREQ(GetSpeakerName(29), "unknown");

    EXPECT_EQ(FindSpeaker(text::Cp932("未分類")), 2);
    EXPECT_EQ(FindSpeaker(GetSpeakerName(17)), 17);
    EXPECT_EQ(FindSpeaker(text::Cp932("人物03別名")), 3) << "the one alternative name";
    EXPECT_EQ(FindSpeaker("nobody"), -1);
    EXPECT_EQ(FindSpeaker(nullptr), -1);

    // The null entry ends the list, so no length is passed. "b" must not match as the start of
    // "bc".
    const char* list[] = {"a", "bc", nullptr};
    EXPECT_TRUE(IsNameInList("bc", list));
    EXPECT_FALSE(IsNameInList("b", list));
    EXPECT_FALSE(IsNameInList(nullptr, list));
    EXPECT_FALSE(IsNameInList("a", nullptr));
}

TEST(KeyCommandTableTest, LabelsAndHelp) {
    EXPECT_STREQ(GetKeyLabel(0xFFFFFFFF), text::Cp932("なし"));
    EXPECT_STREQ(GetKeyLabel(3), "unknown");
    EXPECT_STREQ(GetKeyHelp(3), "unknown");
    EXPECT_STREQ(GetKeyLabel(0x1000), text::Cp932("早送り"));
    EXPECT_STREQ(GetKeyHelp(0x80), text::Cp932("決定します。"));
    EXPECT_STREQ(GetKeyHelp(0x1), "");
    EXPECT_STREQ(GetKeyLabel(0x10000000), text::Cp932("カメラ ズームアウト"));
}

}  // namespace

}  // namespace talvenia::engine
