#include "lib/util/PathString.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/ReportCapture.h"
#include "lib/util/NameCompare.h"

namespace talvenia::lib {

namespace {

TEST(PathStringTest, ExtensionAndFileName) {
    const std::pair<const char*, const char*> extensions[] = {
        {"a\\b.png", ".png"},
        {"a.b\\c", "\\c"},
        {".cd3", ""},
        {"abc", ""},
        {"dir\\x.tar.gz", ".gz"},
        // The trail byte 0x5C of this double-byte character is no separator.
        {"\x95\x5C.txt", ".txt"},
        {"a\\\x95\x5C", "\\\x95\x5C"}};
    for (const auto& [path, rest] : extensions)
        EXPECT_STREQ(FindExtension(path), rest) << path;
    EXPECT_STREQ(FindFileName("dir/sub\\file"), "file");
    EXPECT_STREQ(FindFileName("file"), "file");
    EXPECT_STREQ(FindFileName("\x95\x5C"), "\x95\x5C");
    fixtures::ReportCapture capture;
    EXPECT_EQ(FindExtension(nullptr), nullptr);
    EXPECT_EQ(FindFileName(nullptr), nullptr);
}

TEST(PathStringTest, CombinePath) {
    struct Case {
        const char* base;
        const char* relative;
        int result;
        const char* out;
    };
    const Case cases[] = {
        {"C:\\data\\", "..\\save\\x.bin", kCombineOk, "C:\\save\\x.bin"},
        {"C:\\data\\", "sub\\", kCombineOk, "C:\\data\\sub\\"},
        {"C:\\data", ".\\a\\.\\b", kCombineOk, "C:\\data\\a\\b"},
        {"C:\\", "", kCombineOk, "C:"},
        {"C:\\data\\", "D:\\other\\f", kCombineOk, "D:\\other\\f"},
        {"\\\\server\\share\\dir", "..\\f", kCombineOk, "\\\\server\\share\\f"},
        {"\\\\server", "f", kCombineOk, "\\\\server\\f"},
        {"\\rel\\a", "b", kCombineOk, "rel\\a\\b"},
        {"", "", kCombineOk, ""},
        {"wnd\\", "skin.def", kCombineOk, "wnd\\skin.def"},
        {"a", "b\\\\c", kCombineUnresolvable, nullptr},
        {"a", "...\\c", kCombineUnresolvable, nullptr},
        {"C:\\", "..", kCombineUnresolvable, nullptr},
        {"a", "..\\..", kCombineUnresolvable, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.relative);
        char out[64];
        ASSERT_EQ(CombinePath(out, sizeof out, c.base, c.relative), c.result);
        if (c.out != nullptr) {
            EXPECT_STREQ(out, c.out);
        }
    }
    char tiny[7];
    EXPECT_EQ(CombinePath(tiny, sizeof tiny, "abc", "de"), kCombineOk);
    EXPECT_STREQ(tiny, "abc\\de");
    EXPECT_EQ(CombinePath(tiny, sizeof tiny, "abc", "def"), kCombineTooLong);
}

TEST(NameCompareTest, OrderIgnoresTheCaseOfSingleByteLettersOnly) {
    EXPECT_EQ(CompareNamesNoCase("Alpha.BIN", "alpha.bin"), 0);
    EXPECT_LT(CompareNamesNoCase("a", "B"), 0);
    EXPECT_LT(CompareNamesNoCase("ab", "abc"), 0);
    EXPECT_GT(CompareNamesNoCase("_", "Z"), 0) << "letters fold to upper case";
    // 0x82 0x61 and 0x82 0x41 are different double-byte characters.
    EXPECT_NE(CompareNamesNoCase("\x82\x61", "\x82\x41"), 0);
    EXPECT_EQ(CompareNamesNoCase("\x82\x61x", "\x82\x61X"), 0);
}

}  // namespace

}  // namespace talvenia::lib
