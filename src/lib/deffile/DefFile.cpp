/*
 * Reads definition statements from an open handle, in text or binary form, and runs a handler for
 * them. Source hands bytes to Parser, whose Run loop fills one Statement at a time through the
 * text or the binary reader and passes it to Execute. Execute looks the keyword up in the current
 * table, checks its arguments, calls the handler and then enters or leaves a block. The current
 * table and the stack of outer tables link one statement to the next, so statements must run in
 * input order. DefFileParseFile only adds opening and measuring the file to
 * DefFileParseStatements.
 */
#include "lib/deffile/DefFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/base/FormatConstants.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

// The bytes of the definition, read from the handle in blocks as needed.
class Source {
public:
    // The handle is borrowed and not closed here. The given length, not the end of the file,
    // decides where the input stops.
    Source(os::FileHandle h, std::uint32_t length) : h_(h), left_(length) {}

    // Both tests are needed: a used-up buffer with bytes still left only means that the next Get
    // has to refill.
    bool AtEnd() const { return pos_ == buffer_.size() && left_ == 0; }
    // left_ counts only what has not been read from the file, so the buffered rest is added. With
    // 5000 bytes and 100 taken that is 904 + 3996 = 4900.
    std::uint32_t Remaining() const {
        return left_ + static_cast<std::uint32_t>(buffer_.size() - pos_);
    }

    // 0 with the byte, or a failure code; AtEnd must be checked first.
    HRESULT Get(unsigned char* c) {
        if (pos_ == buffer_.size())
            if (const HRESULT hr = Fill(); Failed(hr))
                return hr;
        *c = buffer_[pos_++];
        return S_OK;
    }
    // Steps back over the byte that the last successful Get delivered, so the next Get returns it
    // again.
    void Unget() { --pos_; }

    HRESULT ReadExact(void* out, std::uint32_t count) {
        // Tested before the first byte is taken, so a request beyond the end leaves the position
        // unchanged.
        if (count > Remaining())
            return HR_HANDLE_EOF;
        auto* o = static_cast<unsigned char*>(out);
        for (std::uint32_t i = 0; i < count; ++i)
            if (const HRESULT hr = Get(o + i); Failed(hr))
                return hr;
        return S_OK;
    }

private:
    HRESULT Fill() {
        // Keep the last byte so a terminator can always be pushed back.
        const unsigned char keep = buffer_.empty() ? 0 : buffer_.back();
        const std::uint32_t want = left_ < 4096 ? left_ : 4096;
        // Slot 0 takes the kept byte and the new bytes start at slot 1, hence the extra element.
        // For 5000 bytes the first buffer has 4097 elements and the second 905.
        buffer_.assign(want + 1, 0);
        buffer_[0] = keep;
        std::uint32_t done = 0;
        if (!os::ReadFile(h_, buffer_.data() + 1, want, &done))
            return HResultFromLastError();
        // The length promised want more bytes, so a shorter read is a failure and not a normal
        // end. left_ and pos_ change only after a full read.
        if (done != want)
            return HR_HANDLE_EOF;
        left_ -= want;
        pos_ = 1;
        return S_OK;
    }

    os::FileHandle h_;
    std::uint32_t left_;
    std::vector<unsigned char> buffer_;
    std::size_t pos_ = 0;
};

// The keyword and its arguments without the closing mark, which is kept in end. Run reuses one
// object for the whole parse, so both readers clear tokens first.
struct Statement {
    std::vector<SDefToken> tokens;
    std::uint32_t end = kDefEndOfFile;
};

// Serves one parse: Run sets table_ but does not reset line_ or blocks_, so a second Run would
// begin with what the first one left.
class Parser {
public:
    Parser(Source& source, DefMessageCallback callback, void* user)
        : src_(source), callback_(callback), user_(user) {}

    HRESULT Run(bool binary, const SDefKeyword* root);

private:
    // The attribute's positions count the hidden this pointer: format is the third parameter and
    // its values start at the fourth.
    void Message(const CSourceLocation& where, const char* format, ...) TV_PRINTF(3, 4);
    HRESULT ReadTextStatement(Statement& st);
    HRESULT ReadBinaryHeader();
    HRESULT ReadBinaryStatement(Statement& st);
    HRESULT SkipBlanks();
    HRESULT Execute(const Statement& st);
    HRESULT CheckArguments(const SDefKeyword& k, const Statement& st);

    Source& src_;
    DefMessageCallback callback_;
    // Passed to the message callback and to the keyword handlers alike, so both must agree on what
    // it points to.
    void* user_;
    // Advanced only by SkipBlanks, which the text reader uses; in binary input it stays 1.
    std::uint32_t line_ = 1;
    const SDefKeyword* table_ = nullptr;
    // The tables to return to, outermost first. Its size is the number of blocks now open.
    std::vector<const SDefKeyword*> blocks_;
};

void Parser::Message(const CSourceLocation& where, const char* format, ...) {
    // vsnprintf cuts a longer message to kReportMessageLimit characters and still ends it with a
    // null.
    char text[kReportMessageLimit + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text may hold percent signs from the input, so Report gets it as an argument of
    // "%s" and not as a format.
    if (callback_ != nullptr)
        callback_(where, text, user_);
    else
        Report(where, ReportLevel::Error, "%s", text);
}

bool IsWordChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Text shorter than three characters, or not beginning with 0, is judged as decimal with an
// optional sign: "0", "07" and "-12" pass, "0x" does not. Longer text beginning with 0 needs a
// base letter, so "0x1F" passes and "012" is refused.
bool IsNumberText(const char* t) {
    const std::size_t n = std::strlen(t);
    if (n < 3 || t[0] != '0') {
        std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
        for (; i < n; ++i)
            if (t[i] < '0' || t[i] > '9')
                return false;
        return true;
    }
    const char base = t[1];
    for (std::size_t i = 2; i < n; ++i) {
        const char c = t[i];
        // An unknown base letter matches none of the branches, so ok stays false and the first
        // digit fails the text.
        bool ok = false;
        if (base == 'b' || base == 'B')
            ok = c == '0' || c == '1';
        else if (base == 'o' || base == 'O')
            ok = c >= '0' && c <= '7';
        else if (base == 'x' || base == 'X')
            ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!ok)
            return false;
    }
    return true;
}

// Moves to the first byte of the next token or to the end of the input. Both give S_OK, so the
// caller must ask AtEnd before it reads on.
HRESULT Parser::SkipBlanks() {
    while (!src_.AtEnd()) {
        unsigned char c = 0;
        if (const HRESULT hr = src_.Get(&c); Failed(hr))
            return hr;
        if (c == '\n') {
            ++line_;
        } else if (c == '#') {
            while (!src_.AtEnd()) {
                if (const HRESULT hr = src_.Get(&c); Failed(hr))
                    return hr;
                if (c == '\r' || c == '\n') {
                    // The line break goes back to the outer loop, which alone counts lines.
                    // Swallowing it here would make every later line number too small.
                    src_.Unget();
                    break;
                }
            }
        } else if (!IsBlank(c)) {
            src_.Unget();
            return S_OK;
        }
    }
    return S_OK;
}

// Collects tokens until ";", "{" or "}" stands as a token of its own. The end of the input is a
// normal result only between statements; after a first token it is an error.
HRESULT Parser::ReadTextStatement(Statement& st) {
    st.tokens.clear();
    for (;;) {
        if (const HRESULT hr = SkipBlanks(); Failed(hr))
            return hr;
        if (src_.AtEnd()) {
            if (st.tokens.empty()) {
                st.end = kDefEndOfFile;
                return S_OK;
            }
            Message(SRCLOC,
                    text::Cp932("%u 行目 : ステートメント終端 ';' "
                                "がありません。予期しないファイル終端です。"),
                    line_);
            return HR_DAMAGED_DATA;
        }
        SDefToken token{};
        std::string t;
        unsigned char c = 0;
        if (const HRESULT hr = src_.Get(&c); Failed(hr))
            return hr;
        if (c == '"') {
            // A string without a closing quote runs to the end of the input. It then fails below
            // as too long, or on the next pass as a statement without a terminator.
            while (!src_.AtEnd()) {
                if (const HRESULT hr = src_.Get(&c); Failed(hr))
                    return hr;
                if (c == '"')
                    break;
                t += static_cast<char>(c);
                // The byte after a lead byte is copied without the quote test, so both halves of a
                // two-byte character stay together.
                if (text::IsLeadByte(c) && !src_.AtEnd()) {
                    if (const HRESULT hr = src_.Get(&c); Failed(hr))
                        return hr;
                    t += static_cast<char>(c);
                }
            }
            // Strings bypass the terminator test in the last branch, so a quoted ";" is an
            // ordinary argument.
            token.kind = kDefString;
        } else if (text::IsLeadByte(c)) {
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        } else {
            // The first byte is taken whatever it is, but only word characters can follow. "-5" is
            // therefore one token, while "a;" ends after the a and leaves the ";" for the next
            // pass.
            t += static_cast<char>(c);
            while (!src_.AtEnd()) {
                if (const HRESULT hr = src_.Get(&c); Failed(hr))
                    return hr;
                if (!IsWordChar(c)) {
                    src_.Unget();
                    break;
                }
                t += static_cast<char>(c);
            }
            if (t == ";" || t == "{" || t == "}") {
                st.end = t == ";" ? kDefEndStatement : t == "{" ? kDefOpenBlock : kDefCloseBlock;
                // Only "}" may come without a keyword, because Execute reads tokens[0] for the
                // other two endings.
                if (st.tokens.empty() && st.end != kDefCloseBlock) {
                    Message(SRCLOC, text::Cp932("%u 行目 : キーワードのないステートメントです。"),
                            line_);
                    return HR_DAMAGED_DATA;
                }
                return S_OK;
            }
            const auto first = static_cast<unsigned char>(t[0]);
            if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_') {
                token.kind = kDefIdentifier;
            } else if (IsNumberText(t.c_str())) {
                token.kind = kDefNumber;
            } else {
                Message(SRCLOC, text::Cp932("%u 行目 : \"%s\" は使用できない文字を含んでいます。"),
                        line_, t.c_str());
                return HR_DAMAGED_DATA;
            }
        }
        if (t.size() > kDefMaxToken) {
            Message(SRCLOC, text::Cp932("%u 行目 : トークンが長すぎます。"), line_);
            return HR_DAMAGED_DATA;
        }
        // The length test above leaves room for the terminator: 259 bytes and the null fill the
        // 260 of text.
        std::memcpy(token.text, t.c_str(), t.size() + 1);
        st.tokens.push_back(token);
    }
}

// Ten bytes: the signature, the version as a little-endian 32-bit number, and two more that
// complete the checksum.
HRESULT Parser::ReadBinaryHeader() {
    std::uint8_t header[10];
    HRESULT hr = src_.ReadExact(header, 4);
    // The signature is judged after four bytes, so a short file of another kind is called a
    // foreign format and not a read failure.
    if (Succeeded(hr) && std::memcmp(header, "DTFA", 4) != 0) {
        Message(SRCLOC, "%s", text::Cp932("異なるファイル形式か、ファイルが壊れています。"));
        return HR_DAMAGED_DATA;
    }
    if (Succeeded(hr))
        hr = src_.ReadExact(header + 4, 6);
    if (Failed(hr)) {
        Message(SRCLOC, "%s", text::Cp932("ファイル読み込みに失敗しました。"));
        return hr;
    }
    // The CRC runs over the stored check bytes as well, and intact data then gives 0. The records
    // below are checked in the same way.
    if (Crc16Update(header, sizeof header, nullptr) != 0) {
        Message(SRCLOC, "%s", text::Cp932("ファイルが壊れています。"));
        return HR_DAMAGED_DATA;
    }
    if (ReadU32LE(header + 4) != kDefBinaryVersion) {
        Message(SRCLOC, "%s", text::Cp932("未対応のファイルバージョンです。"));
        return HR_DAMAGED_DATA;
    }
    return S_OK;
}

// A statement is a 12-byte record with the ending and the token count, followed by a 10-byte head
// and the text for each token. The input must close with a record whose ending is kDefEndOfFile;
// running out of bytes before it is a read failure.
HRESULT Parser::ReadBinaryStatement(Statement& st) {
    st.tokens.clear();
    auto readFailed = [&](HRESULT hr) {
        Message(SRCLOC, "%s", text::Cp932("ファイル読み込みに失敗しました。"));
        return hr;
    };
    auto damaged = [&]() {
        Message(SRCLOC, "%s", text::Cp932("ファイルが壊れています。"));
        return HR_DAMAGED_DATA;
    };
    std::uint8_t record[12];
    if (const HRESULT hr = src_.ReadExact(record, sizeof record); Failed(hr))
        return readFailed(hr);
    if (Crc16Update(record, sizeof record, nullptr) != 0)
        return damaged();
    st.end = ReadU32LE(record + 4);
    if (st.end > kDefEndOfFile)
        return damaged();
    const std::uint32_t count = record[8] | (record[9] << 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t head[10];
        if (const HRESULT hr = src_.ReadExact(head, sizeof head); Failed(hr))
            return readFailed(hr);
        if (Crc16Update(head, sizeof head, nullptr) != 0)
            return damaged();
        const std::uint32_t length = head[2] | (head[3] << 8);
        // Must come before the read: the longest text with its two check bytes, 259 + 2 = 261,
        // exactly fills the buffer.
        if (length > kDefMaxToken)
            return damaged();
        std::uint8_t text[kDefMaxToken + 2];
        if (const HRESULT hr = src_.ReadExact(text, length + 2); Failed(hr))
            return readFailed(hr);
        // The checksum covers the bytes as stored, so it is tested before the XOR below turns them
        // into text.
        if (Crc16Update(text, length + 2, nullptr) != 0)
            return damaged();
        // Zeroed first, so the text is terminated without a separate step, even at the full 259
        // bytes.
        SDefToken token{};
        for (std::uint32_t j = 0; j < length; ++j)
            token.text[j] = static_cast<char>(text[j] ^ format::kDefTokenXor);
        token.kind = static_cast<std::int32_t>(ReadU32LE(head + 4));
        st.tokens.push_back(token);
    }
    // Keeps the same promise as the text reader, on which Execute relies when it reads tokens[0].
    if (st.tokens.empty() && (st.end == kDefEndStatement || st.end == kDefOpenBlock)) {
        Message(SRCLOC, text::Cp932("%u 行目 : キーワードのないステートメントです。"), line_);
        return HR_DAMAGED_DATA;
    }
    return S_OK;
}

// The comparison is case-sensitive and the first match wins. A null table counts as empty.
const SDefKeyword* FindKeyword(const SDefKeyword* table, const char* name) {
    for (const SDefKeyword* k = table; k != nullptr && k->name != nullptr; ++k)
        if (std::strcmp(k->name, name) == 0)
            return k;
    return nullptr;
}

// Walks the format letters beside the arguments. For "snn" the first argument must be a string and
// the next two numbers, after which f rests on the terminating null. Token 0 is the keyword, so
// the index i is also the argument number shown in messages.
HRESULT Parser::CheckArguments(const SDefKeyword& k, const Statement& st) {
    // A bare "}" has no tokens, so messages then use the name from the table, "$EndBlock".
    const char* keyword = st.tokens.empty() ? k.name : st.tokens[0].text;
    const char* f = k.format != nullptr ? k.format : "";
    for (std::size_t i = 1; i < st.tokens.size(); ++i) {
        const std::int32_t kind = st.tokens[i].kind;
        const auto number = static_cast<unsigned>(i);
        switch (*f) {
            case 'i':
            case 's':
            case 'n': {
                const std::int32_t want = *f == 'i'   ? kDefIdentifier
                                          : *f == 's' ? kDefString
                                                      : kDefNumber;
                if (kind != want) {
                    const char* message =
                        *f == 'i'
                            ? text::Cp932("%u 行目 : %s : 第 %u 引数は識別子でなければなりません。")
                        : *f == 's'
                            ? text::Cp932("%u 行目 : %s : 第 %u 引数は文字列でなければなりません。")
                            : text::Cp932("%u 行目 : %s : 第 %u 引数は数値でなければなりません。");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
                    Message(SRCLOC, message, line_, keyword, number);
#pragma GCC diagnostic pop
                    return HR_DAMAGED_DATA;
                }
                ++f;
                break;
            }
            case '?':
                ++f;
                break;
            // f stays on this letter, so it accepts all the remaining arguments, whatever their
            // kind.
            case '*':
                break;
            case '\0':
                Message(SRCLOC, text::Cp932("%u 行目 : %s の引数が多すぎます。"), line_, keyword);
                break;
            default:
                Message(SRCLOC,
                        text::Cp932("%s : フォーマット定義に無効な文字 %c が含まれています。"),
                        keyword, *f);
                return HR_DAMAGED_DATA;
        }
    }
    // Letters left over mean missing arguments: "ns" with one argument stops at "s". Failing here
    // lets handlers index the tokens their format demands. A "*" may match nothing.
    if (*f != '\0' && *f != '*') {
        Message(SRCLOC, text::Cp932("%u 行目 : %s の引数が足りません。"), line_, keyword);
        return E_FAIL;
    }
    return S_OK;
}

// Runs one complete statement. Run keeps kDefEndOfFile away from it, and the readers guarantee a
// keyword for every ending but "}".
HRESULT Parser::Execute(const Statement& st) {
    const SDefKeyword* k = nullptr;
    if (st.end == kDefCloseBlock) {
        if (blocks_.empty()) {
            Message(SRCLOC, "%s", text::Cp932("対応するブロック開始がありません。"));
            return HR_DAMAGED_DATA;
        }
        // Looked up in the table of the block being closed, since table_ changes only at the end
        // of this method.
        k = FindKeyword(table_, "$EndBlock");
        if (k == nullptr) {
            Message(SRCLOC, text::Cp932("%u 行目 : %s は無効な識別子です。"), line_, "$EndBlock");
            return E_FAIL;
        }
    } else {
        k = FindKeyword(table_, st.tokens[0].text);
        if (k == nullptr) {
            Message(SRCLOC, text::Cp932("%u 行目 : %s は無効な識別子です。"), line_,
                    st.tokens[0].text);
            return E_FAIL;
        }
        if (st.end == kDefOpenBlock && k->subTable == nullptr) {
            Message(SRCLOC, text::Cp932("%u 行目 : 無効なブロック開始 '{' です。"), line_);
            return HR_DAMAGED_DATA;
        }
    }
    if (const HRESULT hr = CheckArguments(*k, st); Failed(hr))
        return hr;
    if (k->handler != nullptr)
        if (const HRESULT hr = k->handler(st.tokens, st.end, user_); Failed(hr))
            return hr;
    // The table changes only after the handler has succeeded. The statement that opens a block
    // therefore belongs to the outer table, and "$EndBlock" to the inner one.
    if (st.end == kDefOpenBlock) {
        blocks_.push_back(table_);
        table_ = k->subTable;
    } else if (st.end == kDefCloseBlock) {
        // The stack holds an entry here, because a "}" without an open block was refused at the
        // top.
        table_ = blocks_.back();
        blocks_.pop_back();
    }
    return S_OK;
}

// Reads and executes in turn until the end or the first failure. Handlers that ran before a
// failure are not undone.
HRESULT Parser::Run(bool binary, const SDefKeyword* root) {
    table_ = root;
    if (binary)
        if (const HRESULT hr = ReadBinaryHeader(); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    Statement st;
    for (;;) {
        const HRESULT hr = binary ? ReadBinaryStatement(st) : ReadTextStatement(st);
        if (Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        // A clean end needs every block closed; the text reader cannot tell, as it knows nothing
        // of nesting.
        if (st.end == kDefEndOfFile) {
            if (blocks_.empty())
                return S_OK;
            Message(SRCLOC,
                    text::Cp932("%u 行目 : ブロック終端がありません。"
                                "予期しないファイル終端です。"),
                    line_);
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        }
        if (const HRESULT ex = Execute(st); Failed(ex))
            return ReportHr(ex, SRCLOC, ReportLevel::Error, "error");
    }
}

std::uint32_t DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    // Larger than any base in use, so the caller's test against the base also refuses characters
    // that are no digits.
    return 99;
}

}  // namespace

HRESULT DefFileParseStatements(os::FileHandle file, std::uint32_t length, bool binary,
                               const SDefKeyword* table, DefMessageCallback callback, void* user) {
    if (file == os::kInvalidFile || table == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // An empty definition file defines nothing its reader can use.
    if (length == 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error : empty");
    Source source(file, length);
    Parser parser(source, callback, user);
    return parser.Run(binary, table);
}

HRESULT DefFileParseFile(const char* path, bool binary, const SDefKeyword* table,
                         DefMessageCallback callback, void* user) {
    if (path == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    const os::ScopedHandle h(
        os::CreateFile(path, os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting));
    if (!h.Valid())
        return ReportHr(HResultFromWin32(os::DataOpenError(path, os::GetLastError())), SRCLOC,
                        ReportLevel::Error, "error : file=\"%s\"", path);
    std::uint64_t size = 0;
    HRESULT hr = S_OK;
    // The size is tested before the cast to 32 bits, which would otherwise shorten it: 0x100000001
    // bytes would be parsed as 1.
    if (!os::GetFileSize(h.Get(), &size))
        hr = HResultFromLastError();
    else if (size > kDefMaxFileSize)
        hr = HR_DAMAGED_DATA;
    else
        hr = DefFileParseStatements(h.Get(), static_cast<std::uint32_t>(size), binary, table,
                                    callback, user);
    if (Failed(hr))
        Report(hr, SRCLOC, ReportLevel::Error, "error : file=\"%s\", size=%llu", path,
               static_cast<unsigned long long>(size));
    return hr;
}

// Ignores the user pointer, so it can be combined with handlers that need that pointer for
// themselves.
void DefFileMessageToDebugOutput(const CSourceLocation&, const char* message, void*) {
    DebugOutput(message);
    DebugOutput("\n");
}

// A result of 0 may be a true zero or malformed text, and the caller cannot tell which. "0b101"
// gives 5 and "0x1F" gives 1 * 16 + 15 = 31.
std::uint32_t DefFileNumberValue(const char* text) {
    if (text == nullptr)
        return 0;
    const std::size_t n = std::strlen(text);
    std::uint32_t value = 0;
    if (n < 3 || text[0] != '0') {
        std::size_t i = 0;
        const bool negative = text[0] == '-';
        if (text[0] == '+' || text[0] == '-')
            i = 1;
        for (; i < n; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return 0;
            value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
        }
        // The arithmetic is unsigned and wraps at 32 bits: "-5" gives 4294967291, and "4294967296"
        // gives 0.
        return negative ? 0u - value : value;
    }
    std::uint32_t base = 0;
    switch (text[1]) {
        case 'b':
        case 'B':
            base = 2;
            break;
        case 'o':
        case 'O':
            base = 8;
            break;
        case 'x':
        case 'X':
        case 'r':
        case 'R':
            base = 16;
            break;
        default:
            return 0;
    }
    const bool bytes = text[1] == 'r' || text[1] == 'R';
    for (std::size_t i = 2; i < n; ++i) {
        const std::uint32_t d = DigitValue(text[i]);
        if (d >= base)
            return 0;
        // Extra leading digits are shifted out at the top, so "0x123456789" gives 0x23456789.
        if (!bytes) {
            value = value * base + d;
        } else if (i - 2 < 8) {
            const std::size_t k = i - 2;
            // Each pair of digits is one byte, high digit first, and the pairs fill the value from
            // the lowest byte up: the shifts run 4, 0, 12, 8, 20, 16, 28, 24. "0r12345678" gives
            // 0x78563412. Digits after the eighth are checked but add nothing.
            const unsigned shift = static_cast<unsigned>((k / 2) * 8 + (k % 2 == 0 ? 4 : 0));
            value |= d << shift;
        }
    }
    return value;
}

}  // namespace talvenia::lib
