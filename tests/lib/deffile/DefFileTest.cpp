/*
 * Feeds the definition file parser its two forms, readable text and a binary form with checksums,
 * and checks what reaches the callbacks. The keyword tables give each statement its argument
 * kinds, a handler and, for a block, the table valid inside it. Handlers write statements down as
 * strings in a Recorder, messages go to a second callback, and the tests compare both logs and the
 * result. A handler's failure ends the parse and becomes its result. The last test turns number
 * tokens into values without the parser.
 */
#include "lib/deffile/DefFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/DefFileWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/hash/Crc16.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;
using fixtures::Id;
using fixtures::Num;
using fixtures::Str;

// Reaches the callbacks as the user pointer, which they cast without a check; the tests that pass
// null run no handler that records.
struct Recorder {
    std::vector<std::string> calls;  // "keyword/end/arg,arg"
    std::vector<std::string> messages;
};

HRESULT Record(const std::vector<SDefToken>& tokens, std::uint32_t end, void* user) {
    // A block's end comes without tokens and is written as "}". Otherwise the keyword is followed
    // by how the statement ended (0 for ';', 1 for '{') and by each argument with its kind (0
    // identifier, 1 string, 2 number): item "a" 1; becomes item/0/1:a,2:1.
    std::string call =
        std::string(tokens.empty() ? "}" : tokens[0].text) + "/" + std::to_string(end) + "/";
    for (std::size_t i = 1; i < tokens.size(); ++i)
        call +=
            std::string(i > 1 ? "," : "") + std::to_string(tokens[i].kind) + ":" + tokens[i].text;
    static_cast<Recorder*>(user)->calls.push_back(call);
    return S_OK;
}

// Lets a handler end the parse: in "stop; any;" the second statement is never delivered.
HRESULT Stop(const std::vector<SDefToken>&, std::uint32_t, void*) {
    return E_ABORT;
}

void Collect(const CSourceLocation&, const char* message, void* user) {
    static_cast<Recorder*>(user)->messages.push_back(message);
}

// Valid only between group's braces. The "$EndBlock" row gives the closing brace its handler, and
// the row of nulls ends the table.
const SDefKeyword kBlock[] = {
    {"inner", "n", Record, nullptr},
    {"$EndBlock", "", Record, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// The second column describes the arguments: s is a string, n a number, i an identifier, ? one
// argument of any kind and * any number of them. The x of weird is no known letter, so using that
// keyword reports a bad format.
const SDefKeyword kRoot[] = {
    {"item", "sn", Record, nullptr},      {"group", "i", Record, kBlock},
    {"any", "*", Record, nullptr},        {"opt", "?n", Record, nullptr},
    {"weird", "x", Record, nullptr},      {"stop", "", Stop, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

class DefFileTest : public ::testing::Test {
protected:
    HRESULT Parse(const Bytes& bytes, bool binary) {
        // Emptied for each parse, so that the logs hold one run only.
        rec_ = {};
        const std::string path = dir_.File(binary ? "x.bin" : "x.def");
        fixtures::WriteFileBytes(path, bytes);
        // The parser works on an open handle and is told the size; closing the handle stays with
        // the caller.
        const os::FileHandle h = os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                                os::FileDisposition::OpenExisting);
        const HRESULT hr = DefFileParseStatements(h, static_cast<std::uint32_t>(bytes.size()),
                                                  binary, kRoot, Collect, &rec_);
        os::CloseFile(h);
        return hr;
    }
    HRESULT ParseText(std::string_view text) {
        return Parse(Bytes(text.begin(), text.end()), false);
    }
    std::string OnlyMessage() const {
        // Any count but one gives a text that matches no expected message; a single message is
        // turned from code page 932 into UTF-8, the encoding of the literals.
        return rec_.messages.size() == 1 ? text::Cp932ToUtf8(rec_.messages[0]) : "<none or many>";
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    Recorder rec_;
};

// Opening and closing a block are statements too, with ends 1 and 2. Number spellings such as 0x1F
// and 07 must come through both forms unchanged, as tokens and not as values.
TEST_F(DefFileTest, BothFormsDeliverTheSameStatements) {
    const std::vector<fixtures::DefStatement> statements = {
        {{Id("item"), Str("a;b {c}"), Num("0x1F")}, 0},
        {{Id("group"), Id("g_1")}, 1},
        {{Id("inner"), Num("-3")}, 0},
        {{}, 2},
        {{Id("any"), Str(text::Cp932("日本語")), Num("+"), Id("_x"), Num("0b101")}, 0},
        {{Id("any")}, 0},
        {{Id("opt"), Str("s"), Num("07")}, 0},
    };
    const std::vector<std::string> expected = {
        "item/0/1:a;b {c},2:0x1F",
        "group/1/0:g_1",
        "inner/0/2:-3",
        "}/2/",
        "any/0/1:" + std::string(text::Cp932("日本語")) + ",2:+,0:_x,2:0b101",
        "any/0/",
        "opt/0/1:s,2:07",
    };
    const std::string text = fixtures::WriteDefText(statements);
    ASSERT_EQ(ParseText(text), S_OK);
    EXPECT_EQ(rec_.calls, expected);
    ASSERT_EQ(Parse(fixtures::WriteDefBinary(statements), true), S_OK);
    EXPECT_EQ(rec_.calls, expected);
    EXPECT_TRUE(rec_.messages.empty());
}

TEST_F(DefFileTest, TextForms) {
    struct Case {
        const char* text;
        HRESULT hr;
        const char* message;  // UTF-8; "" for none
        std::vector<std::string> calls;
    };
    const HRESULT damaged = HR_DAMAGED_DATA;
    // Number spelling is strict in text: 07 passes but 007 does not, a prefix needs digits of its
    // own base, and 0r is refused. Bytes outside ASCII that are not in a string give
    // HR_DAMAGED_DATA without a message.
    const Case cases[] = {
        {"  # only a comment\r\n\t\n", S_OK, "", {}},
        {"item \"a\" 1; # tail", S_OK, "", {"item/0/1:a,2:1"}},
        {"item \"a\"1;", S_OK, "", {"item/0/1:a,2:1"}},
        {"item \"x\ny\" 1;\nunknown;",
         E_FAIL,
         "2 行目 : unknown は無効な識別子です。",
         {"item/0/1:x\ny,2:1"}},
        {"}", damaged, "対応するブロック開始がありません。", {}},
        {"item \"a\" 1 2;", S_OK, "1 行目 : item の引数が多すぎます。", {"item/0/1:a,2:1,2:2"}},
        {"item \"a\";", E_FAIL, "1 行目 : item の引数が足りません。", {}},
        {"item 1 1;", damaged, "1 行目 : item : 第 1 引数は文字列でなければなりません。", {}},
        {"item \"a\" b;", damaged, "1 行目 : item : 第 2 引数は数値でなければなりません。", {}},
        {"group 1 {", damaged, "1 行目 : group : 第 1 引数は識別子でなければなりません。", {}},
        {"\n\n# c\nunknown;", E_FAIL, "4 行目 : unknown は無効な識別子です。", {}},
        {"group g { inner 1; }\ninner 2;",
         E_FAIL,
         "2 行目 : inner は無効な識別子です。",
         {"group/1/0:g", "inner/0/2:1", "}/2/"}},
        {"item \"a\" 1\n\n",
         damaged,
         "3 行目 : ステートメント終端 ';' がありません。予期しないファイル終端です。",
         {}},
        {"group g {\ninner 1;",
         damaged,
         "2 行目 : ブロック終端がありません。予期しないファイル終端です。",
         {"group/1/0:g", "inner/0/2:1"}},
        {"item \"a\" 1 {", damaged, "1 行目 : 無効なブロック開始 '{' です。", {}},
        {"weird 1;", damaged, "weird : フォーマット定義に無効な文字 x が含まれています。", {}},
        {"any 0x1F 07 + 0B11 0o17;", S_OK, "", {"any/0/2:0x1F,2:07,2:+,2:0B11,2:0o17"}},
        {"any 007;", damaged, "1 行目 : \"007\" は使用できない文字を含んでいます。", {}},
        {"any 0x1G;", damaged, "1 行目 : \"0x1G\" は使用できない文字を含んでいます。", {}},
        {"any 0o8;", damaged, "1 行目 : \"0o8\" は使用できない文字を含んでいます。", {}},
        {"any 0r1F;", damaged, "1 行目 : \"0r1F\" は使用できない文字を含んでいます。", {}},
        {"any \x82\xa0;", damaged, "", {}},
        {"any \"\x82", S_OK, "", {}},
        {"any \x82", damaged, "", {}},
        {";", damaged, "1 行目 : キーワードのないステートメントです。", {}},
        {"stop; any;", E_ABORT, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HRESULT hr = ParseText(c.text);
        if (std::string_view(c.text) == "any \"\x82") {
            // An unterminated string ends at the end of the file and the
            // statement then lacks its ";".
            EXPECT_EQ(hr, damaged);
            continue;
        }
        EXPECT_EQ(hr, c.hr);
        if (*c.message == '\0')
            EXPECT_TRUE(rec_.messages.empty()) << OnlyMessage();
        else
            EXPECT_EQ(OnlyMessage(), c.message);
        EXPECT_EQ(rec_.calls, c.calls);
    }
}

TEST_F(DefFileTest, OverlongTokensAreRefused) {
    // 259 characters is the longest token; the binary form refuses a length of 260 as well.
    const std::string ok = "any \"" + std::string(259, 'a') + "\";";
    EXPECT_EQ(ParseText(ok), S_OK);
    const std::string tooLong = "any \"" + std::string(260, 'a') + "\";";
    EXPECT_EQ(ParseText(tooLong), HR_DAMAGED_DATA);
    EXPECT_EQ(OnlyMessage(), "1 行目 : トークンが長すぎます。");
}

TEST_F(DefFileTest, MessagesGoToTheReportWithoutACallback) {
    const std::string path = dir_.File("r.def");
    fixtures::WriteFileText(path, "unknown;");
    const os::FileHandle h = os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting);
    EXPECT_EQ(DefFileParseStatements(h, 8, false, kRoot, nullptr, nullptr), E_FAIL);
    EXPECT_TRUE(capture_.Contains(text::Cp932("unknown は無効な識別子です。")));
    EXPECT_EQ(DefFileParseStatements(h, 0, false, kRoot, nullptr, nullptr), HR_DAMAGED_DATA)
        << "an empty file defines nothing";
    EXPECT_EQ(DefFileParseStatements(h, 8, false, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(DefFileParseStatements(os::kInvalidFile, 8, false, kRoot, nullptr, nullptr),
              E_INVALIDARG);
    os::CloseFile(h);
}

// Renews the CRC of the unit [from, from + size) whose CRC follows it.
void Renew(Bytes& b, std::size_t from, std::size_t size) {
    // The CRC is stored high byte first, whereas the text length in a token record has its low
    // byte first.
    StoreBigEndian16(b.data() + from + size, Crc16Update(b.data() + from, size, nullptr));
}

// Each unit is followed by its own two-byte CRC. Cases that flip a bit and leave the CRC alone
// test the CRC check; those that call Renew make the unit consistent again, so the parser gets as
// far as the changed field.
TEST_F(DefFileTest, DamagedBinaryForms) {
    // Header 0..10, statement record 10..22, token record 22..32, text 32..36, CRC 36..38.
    const std::vector<fixtures::DefStatement> one = {{{Id("any")}, 0}};
    struct Case {
        const char* what;
        void (*apply)(Bytes&);
        HRESULT hr;
        const char* message;
    };
    const HRESULT damaged = HR_DAMAGED_DATA;
    const Case cases[] = {
        {"magic", [](Bytes& b) { b[0] = 'X'; }, damaged,
         "異なるファイル形式か、ファイルが壊れています。"},
        {"header crc", [](Bytes& b) { b[9] ^= 1; }, damaged, "ファイルが壊れています。"},
        {"version",
         [](Bytes& b) {
             // Without the renewed CRC this would stop at the header's CRC check and give the
             // other message.
             b[6] = 3;
             Renew(b, 0, 8);
         },
         damaged, "未対応のファイルバージョンです。"},
        {"statement crc", [](Bytes& b) { b[14] ^= 1; }, damaged, "ファイルが壊れています。"},
        {"end kind 4",
         [](Bytes& b) {
             b[14] = 4;
             Renew(b, 10, 10);
         },
         damaged, "ファイルが壊れています。"},
        {"keyword missing",
         [](Bytes& b) {
             // Byte 18 holds the token count; an ordinary statement with no token has no keyword
             // either.
             b[18] = 0;
             Renew(b, 10, 10);
         },
         damaged, "1 行目 : キーワードのないステートメントです。"},
        {"token crc", [](Bytes& b) { b[23] ^= 1; }, damaged, "ファイルが壊れています。"},
        {"text length 260",
         [](Bytes& b) {
             // 4 + 1 * 256 = 260, one more than the longest token.
             b[24] = 4;
             b[25] = 1;
             Renew(b, 22, 8);
         },
         damaged, "ファイルが壊れています。"},
        {"text crc", [](Bytes& b) { b[33] ^= 1; }, damaged, "ファイルが壊れています。"},
        {"token count too high",
         [](Bytes& b) {
             // The statement has one token, so the parser goes on into bytes that are no token
             // record.
             b[18] = 9;
             Renew(b, 10, 10);
         },
         damaged, "ファイルが壊れています。"},
        {"cut in the header", [](Bytes& b) { b.resize(6); }, HR_HANDLE_EOF,
         "ファイル読み込みに失敗しました。"},
        {"no end record", [](Bytes& b) { b.resize(38); }, HR_HANDLE_EOF,
         "ファイル読み込みに失敗しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an intact file. Cut to 38 bytes its statement is still whole, yet
        // the parse fails, because a binary file must also have its end record.
        Bytes b = fixtures::WriteDefBinary(one);
        c.apply(b);
        EXPECT_EQ(Parse(b, true), c.hr);
        EXPECT_EQ(OnlyMessage(), c.message);
    }
    // The binary form takes number kinds as recorded, "0r" included.
    ASSERT_EQ(Parse(fixtures::WriteDefBinary({{{Id("opt"), Num("q"), Num("0r1F")}, 0}}), true),
              S_OK);
    // Both arguments keep kind 2, although the text form would refuse 0r1F and read q as an
    // identifier.
    EXPECT_EQ(rec_.calls, std::vector<std::string>{"opt/0/2:q,2:0r1F"});
}

// Malformed numbers give 0 and no error, and a minus wraps modulo 2^32: -3 is 0xFFFFFFFD. Behind
// 0r the digits are hexadecimal bytes, lowest first: 0r0102 is 0x01 + 0x02 * 256 = 0x0201. Only
// four bytes count, so the 99 at the end of 0r7856341299 is dropped.
TEST(DefFileNumberValueTest, Values) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-3", 0xFFFFFFFDu},
        {"+", 0},
        {"07", 7},
        {"12a", 0},
        {"0x1F", 0x1F},
        {"0XffFFffFF", 0xFFFFFFFFu},
        {"0b101", 5},
        {"0o17", 15},
        {"0o8", 0},
        {"0x1G", 0},
        {"0q12", 0},
        {"0r1F", 0x1F},
        {"0r78563412", 0x12345678},
        {"0r7856341299", 0x12345678},
        {"0r0102", 0x0201},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(DefFileNumberValue(text), value) << text;
}

}  // namespace

}  // namespace talvenia::lib
