/*
 * Checks the helpers for durations, byte sizes, number lists, text and bustup file names against
 * exact results. The tests share no state; a function that writes output gets a buffer of the test
 * itself.
 */
#include "lib/archive/FormatUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvenia::lib {

namespace {

TEST(FormatUtilTest, Durations) {
    // Milliseconds are cut off, not rounded: 3599999 is still 0:59:59. 3600000000 is exactly 1000
    // hours and also the ceiling, since 5000000000, over 1388 hours, gives the same text.
    const std::pair<std::uint64_t, const char*> cases[] = {{0, "0:00:00"},
                                                           {999, "0:00:00"},
                                                           {3599999, "0:59:59"},
                                                           {3600000, "1:00:00"},
                                                           {3599999999, "999:59:59"},
                                                           {3600000000, "1000:00:00"},
                                                           {5000000000, "1000:00:00"}};
    for (const auto& [ms, text] : cases) {
        char out[32];
        FormatDuration(out, sizeof out, ms);
        EXPECT_STREQ(out, text) << ms;
    }
}

TEST(FormatUtilTest, ByteSizes) {
    // Each unit is 1024 of the one below, so 1536 gives 1.50K. The largest 64-bit value is one
    // byte short of 16E and rounds up to it.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {512, "512.00"}, {1536, "1.50K"}, {1024 * 1024, "1.00M"}, {~0ull, "16.00E"}};
    for (const auto& [bytes, text] : cases) {
        char out[32];
        FormatByteSize(out, sizeof out, bytes);
        EXPECT_STREQ(out, text) << bytes;
    }
}

TEST(FormatUtilTest, UIntLists) {
    struct Case {
        const char* text;
        // The count the caller demands: a longer or shorter list fails, as "1,2,3" does for 2 and
        // "1,2" for 3.
        std::uint32_t expected;
        bool ok;
        std::vector<std::uint32_t> values;
    };
    const Case cases[] = {
        {"1, 2 ,3", 3, true, {1, 2, 3}},
        {"\t4294967295", 1, true, {4294967295u}},
        {"1,2,", 2, false, {}},
        {"4294967296", 1, false, {}},
        {"12345678901", 1, false, {}},
        {"1,2,3", 2, false, {}},
        {"1,2", 3, false, {}},
        {"1,,2", 2, false, {}},
        {"1,x", 2, false, {}},
        {"1,\x82\xa0", 2, false, {}},
        {"", 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint32_t values[3] = {};
        EXPECT_EQ(ParseUIntList(c.text, c.expected, values), c.ok);
        // Values are compared after a success only; what a failed parse leaves in the array stays
        // open.
        for (std::size_t i = 0; c.ok && i < c.values.size(); ++i)
            EXPECT_EQ(values[i], c.values[i]);
    }
}

TEST(FormatUtilTest, TextHelpers) {
    // An empty string counts as all digits, so a caller who needs a number has to test for
    // emptiness too.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("\x82\x4f"));
    // The trail byte 0x61 of the double-byte character stays as it is.
    char text[] = "ab\x82\x61z";
    ToUpperInPlace(text);
    EXPECT_STREQ(text, "AB\x82\x61Z");
    char dest[16] = "ab";
    const char* source = "cdef";
    AppendRange(dest, source, source + 2);
    EXPECT_STREQ(dest, "abcd");
    EXPECT_STREQ(NullToEmpty(nullptr), "");
}

TEST(FormatUtilTest, BustupNames) {
    char name[32];
    std::uint32_t cell = 0;
    // A file holds 512 cells: 1029 is 2 * 512 + 5, hence file 2 and cell 5, while 511 is the last
    // cell of file 0.
    BustupFileName(name, sizeof name, &cell, 1029);
    EXPECT_STREQ(name, "bu0002.4ag");
    EXPECT_EQ(cell, 5u);
    BustupFileName(name, sizeof name, &cell, 511);
    EXPECT_STREQ(name, "bu0000.4ag");
    EXPECT_EQ(cell, 511u);
}

}  // namespace

}  // namespace talvenia::lib
