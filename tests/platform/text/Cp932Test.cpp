#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <cstring>

namespace talvenia::text {

namespace {

TEST(Cp932, LeadBytes) {
    const struct {
        unsigned char c;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true},  {0xA0, false}, {0xDF, false},
                 {0xE0, true},  {0xFC, true}, {0xFD, false}, {'A', false}};
    for (const auto& c : cases)
        EXPECT_EQ(text::IsLeadByte(c.c), c.lead) << int(c.c);
}

TEST(Cp932, StepsOverDoubleByteCharacters) {
    // "a", then the double-byte character 0x82 0xA0, then "b", then a lone lead byte.
    const char s[] =
        "a\x82\xA0"
        "b\x82";
    const char* p = s;
    p = text::NextChar(p);
    EXPECT_EQ(p, s + 1);
    p = text::NextChar(p);
    EXPECT_EQ(p, s + 3);
    p = text::NextChar(p);
    EXPECT_EQ(p, s + 4);
    p = text::NextChar(p);
    EXPECT_EQ(p, s + 5) << "a lead byte before the terminator is one character";
    EXPECT_EQ(text::NextChar(p), p);
    EXPECT_EQ(text::PrevChar(s, s + 4), s + 3);
    EXPECT_EQ(text::PrevChar(s, s + 3), s + 1);
    EXPECT_EQ(text::PrevChar(s, s + 1), s);
    EXPECT_EQ(text::PrevChar(s, s), s);
}

TEST(Cp932, ConvertsToUtf8AndBack) {
    // "設定" and a half-width katakana "ｱ".
    const std::string cp932 = "\x90\xdd\x92\xe8\xb1";
    const std::string utf8 = text::Cp932ToUtf8(cp932);
    EXPECT_EQ(utf8, "\xe8\xa8\xad\xe5\xae\x9a\xef\xbd\xb1");
    EXPECT_EQ(text::Utf8ToCp932(utf8), cp932);
    EXPECT_EQ(text::Cp932ToUtf8("plain"), "plain");
    // A cut-off double-byte character is replaced, not dropped silently.
    EXPECT_EQ(text::Cp932ToUtf8("a\x90"), "a\xef\xbf\xbd");
}

TEST(Cp932, LiteralsConvertOnceAndStay) {
    static const char kLiteral[] = "設定";
    const char* a = text::Cp932(kLiteral);
    EXPECT_STREQ(a, "\x90\xdd\x92\xe8");
    EXPECT_EQ(text::Cp932(kLiteral), a) << "the same literal gives the same stored text";
}

// Only constant arrays convert: a pointer may be a text converted already,
// and a writable buffer may change under the kept conversion.
template <class T>
concept TakenByCp932 = requires(T& t) {
    text::Cp932(t);
};
static_assert(TakenByCp932<const char[5]>);
static_assert(!TakenByCp932<const char*>);
static_assert(!TakenByCp932<char[5]>);

}  // namespace

}  // namespace talvenia::text
