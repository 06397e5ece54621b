/*
 * Checks the text helpers that work on CP932 bytes: character counting, the automatic page wait,
 * and the replacement of placeholders, both with given pairs and with the stored names. Lengths
 * and limits are in bytes, while cuts and matches must respect double-byte characters, so most
 * cases place a boundary inside or next to such a character.
 */
#include "engine/text/TextUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/save/GlobalSave.h"
#include "engine/save/SystemInf.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

// Fills the buffer with 0x7F and adds four bytes beyond the size passed on, so a missing or late
// terminator shows up as extra characters in the result.
std::string Replace(std::size_t size, const std::string& source,
                    const std::vector<SPlaceholderPair>& pairs) {
    std::string out(size + 4, '\x7F');
    ReplacePlaceholders(out.data(), size, source.c_str(), pairs.data(), pairs.size());
    return out.c_str();
}

}  // namespace

TEST(TextUtil, CountMbCharsStepsWholeCharacters) {
    // A character counts when its first byte lies within the limit: 3 bytes of "あい" reach the lead
    // byte of the second character and give 2. Counting also stops at the terminator, so "ab" with
    // 10 gives 2.
    struct Case {
        std::string text;
        std::int32_t bytes;
        std::int32_t expected;
    } cases[] = {
        {S("あい"), 3, 2}, {S("aあb"), 4, 3}, {S("あ"), 1, 1},
        {"ab", 10, 2},     {"ab", 0, 0},      {"ab", -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountMbChars(c.text.c_str(), c.bytes), c.expected) << c.bytes;
    EXPECT_EQ(CountMbChars(nullptr, 4), 0);
}

TEST(TextUtil, AutoPageWaitFromTheSettings) {
    // The settings are global, so they are saved here and put back at the end. The checks between
    // are EXPECTs, which let the restoring lines run after a failure. Ten characters give 500 + 10
    // * 40 = 900.
    const std::uint32_t base = g_SystemInf.GetPageWaitBase();
    const std::uint32_t per = g_SystemInf.GetPageWaitPerChar();
    g_SystemInf.SetPageWaitBase(500);
    g_SystemInf.SetPageWaitPerChar(40);
    EXPECT_EQ(GetAutoPageWait(0), 500u);
    EXPECT_EQ(GetAutoPageWait(10), 900u);
    g_SystemInf.SetPageWaitBase(base);
    g_SystemInf.SetPageWaitPerChar(per);
}

TEST(TextUtil, PlaceholdersAreReplacedInTextOrder) {
    const std::string circles = S("●●●"), squares = S("■■■");
    const std::vector<SPlaceholderPair> names = {{circles.c_str(), "NA"}, {squares.c_str(), "SQ"}};
    EXPECT_EQ(Replace(64, circles + S("です"), names), S("NAです"));
    EXPECT_EQ(Replace(64, squares + "-" + circles + "-" + squares, names), "SQ-NA-SQ");
    EXPECT_EQ(Replace(64, "plain", names), "plain");
    // The size includes the terminator, so 4 leaves room for three characters.
    EXPECT_EQ(Replace(4, "plain", names), "pla");
    // Cut inside the replacement at the destination's last byte.
    EXPECT_EQ(Replace(5, "ab" + circles, {{circles.c_str(), "WXYZ"}}), "abWX");
    // Never inside a double-byte character: "あ" does not fit in one byte.
    EXPECT_EQ(Replace(4, "ab" + circles, {{circles.c_str(), S("あい").c_str()}}), "ab");
    // On a tie the first pair wins; patterns start on character boundaries.
    EXPECT_EQ(Replace(64, "xAy", {{"A", "1"}, {"A", "2"}}), "x1y");
    // The bytes 0x82 'A' occur here only across a boundary, as 0x82 is the second byte of the
    // character begun by 0x88. The literals are split because 'A' would otherwise be read as a
    // further hex digit.
    EXPECT_EQ(Replace(64,
                      "\x88\x82"
                      "A",
                      {{"\x82"
                        "A",
                        "!"}}),
              "\x88\x82"
              "A");
    // An empty pattern is passed over and doesn't match at every position.
    EXPECT_EQ(Replace(64, "aXb", {{"", "?"}, {"X", "-"}}), "a-b");
    std::string untouched = "keep";
    // With a size of 1 nothing is written, not even a terminator.
    ReplacePlaceholders(untouched.data(), 1, "new", names.data(), names.size());
    EXPECT_EQ(untouched, "keep");
}

TEST(TextUtil, NamePlaceholdersTakeTheStoredNames) {
    ASSERT_TRUE(SetNameForCircles(S("太郎").c_str()));
    ASSERT_TRUE(SetNameForSquares(S("花").c_str()));
    const std::string text = S("●●●は■■■と●●●");
    // The call passes no capacity, so the array takes its size from kNameTextBytes, which has to
    // hold the 1023 characters and terminator of the last case.
    char out[kNameTextBytes];
    ReplaceNamePlaceholders(out, text.c_str(), static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(std::string(out), S("太郎は花と太郎"));  // unpadded
    // Six bytes cover exactly the three double-byte circles, so the rest of the source is ignored.
    ReplaceNamePlaceholders(out, text.c_str(), 6);
    EXPECT_EQ(std::string(out), S("太郎"));
    ReplaceNamePlaceholders(out, text.c_str(), 0);
    EXPECT_EQ(std::string(out), "");

    fixtures::ReportCapture capture;
    std::strcpy(out, "same");
    ReplaceNamePlaceholders(out, nullptr, 3);
    ReplaceNamePlaceholders(out, "x", -1);
    EXPECT_EQ(std::string(out), "same");
    EXPECT_TRUE(capture.Contains("error"));
    // A long source is taken up to 1024 bytes, never splitting a character.
    const std::string longText = std::string(1023, 'b') + S("あ") + "cc";
    ReplaceNamePlaceholders(out, longText.c_str(), static_cast<std::int32_t>(longText.size()));
    EXPECT_EQ(std::strlen(out), 1023u);
}

}  // namespace talvenia::engine
