/*
 * Fills the database of external characters from a definition file. LoadFile passes the database
 * itself as the parser's user pointer, and the static handlers cast it back and forward the token
 * texts to OnFont and OnChar. OnFont records a font and leaves its kind and id in parsing_, from
 * which OnChar builds the entry for each character in that font's block. A refused value returns a
 * failure, which stops the parse.
 */
#include "lib/deffile/EudcDatabase.h"

#include <cstring>

#include "lib/deffile/DefFile.h"
#include "lib/hash/Md5.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

HRESULT Reject(const CSourceLocation& where, const char* keyword, const char* message) {
    return ReportHr(HR_DAMAGED_DATA, where, ReportLevel::Error, "%s : %s", keyword, message);
}

// Indexing up to t[2] is valid because the parser has already matched the two arguments of "ns".
HRESULT OnSingleFont(const std::vector<SDefToken>& t, std::uint32_t, void* user) {
    return static_cast<CEudcDatabase*>(user)->OnFont(kEudcSingleByteFont, t[0].text, t[1].text,
                                                     t[2].text);
}

HRESULT OnDoubleFont(const std::vector<SDefToken>& t, std::uint32_t, void* user) {
    return static_cast<CEudcDatabase*>(user)->OnFont(kEudcDoubleByteFont, t[0].text, t[1].text,
                                                     t[2].text);
}

HRESULT OnCharStatement(const std::vector<SDefToken>& t, std::uint32_t, void* user) {
    return static_cast<CEudcDatabase*>(user)->OnChar(t[1].text, t[2].text, t[3].text);
}

HRESULT OnEndBlock(const std::vector<SDefToken>&, std::uint32_t, void*) {
    return S_OK;
}

// "char" appears only in this table and not at the root, so a font has always been accepted before
// OnChar runs.
const SDefKeyword kFontBlock[] = {
    {"char", "snn", OnCharStatement, nullptr},
    {"$EndBlock", "", OnEndBlock, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const SDefKeyword kRoot[] = {
    {"ExternalSingleByteFont", "ns", OnSingleFont, kFontBlock},
    {"ExternalDoubleByteFont", "ns", OnDoubleFont, kFontBlock},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

// Entries added before a failure stay, and path_ is set even then. Loading the same file twice
// without Clear fails at its first font, as that font is already defined.
HRESULT CEudcDatabase::LoadFile(const char* path, bool binary) {
    path_ = path != nullptr ? path : "";
    const HRESULT hr = DefFileParseFile(path, binary, kRoot, DefFileMessageToDebugOutput, this);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CEudcDatabase::OnFont(std::uint8_t kind, const char* keyword, const char* id,
                              const char* digest) {
    const std::uint32_t fontId = DefFileNumberValue(id);
    // Tested before the cast to 8 bits, which would turn 256 into 0. Negative ids fail too, since
    // "-1" reads as 4294967295.
    if (fontId >= 256)
        return Reject(SRCLOC, keyword,
                      text::Cp932("フォントＩＤは 0 ～ 255 の範囲で指定してください。"));
    SEudcFont font{kind, static_cast<std::uint8_t>(fontId), {}};
    if (std::strlen(digest) != 32 || Md5HexToDigest(font.digest, digest) != S_OK)
        return Reject(SRCLOC, keyword, text::Cp932("MD5 の指定が不正です。"));
    // Starts the template for this font's characters. The reset also empties textPlaceholder,
    // which OnChar fills only for one-byte fonts.
    parsing_ = {};
    parsing_.fontKind = kind;
    parsing_.fontId = font.id;
    if (FindFont(kind, font.id) != nullptr)
        return Reject(SRCLOC, keyword, text::Cp932("既に同じフォントが定義されています。"));
    fonts_.push_back(font);
    return S_OK;
}

// For a one-byte font, first is the two-byte text code and second the character code. For a
// two-byte font, first is the character code and second is not used, though the format still
// demands it.
HRESULT CEudcDatabase::OnChar(const char* placeholder, const char* first, const char* second) {
    const bool single = parsing_.fontKind == kEudcSingleByteFont;
    if (std::strlen(placeholder) > kEudcMaxPlaceholder)
        return Reject(SRCLOC, "char", text::Cp932("プレースホルダが長すぎます。"));
    std::memcpy(parsing_.placeholder, placeholder, std::strlen(placeholder) + 1);
    const std::uint32_t a = DefFileNumberValue(first);
    if (*placeholder == '\0')
        return Reject(SRCLOC, "char",
                      single ? text::Cp932("スクリプトプレースホルダに空の文字列は指定できません。")
                             : text::Cp932("プレースホルダに空の文字列は指定できません。"));
    if (single) {
        const std::uint32_t code = DefFileNumberValue(second);
        if (a >= 0x10000)
            return Reject(SRCLOC, "char",
                          text::Cp932("テキストプレースホルダが２バイトの範囲を超えています。"));
        if (code >= 256)
            return Reject(SRCLOC, "char",
                          text::Cp932("文字コードが１バイトの範囲を超えています。"));
        // High byte first, so 0x8140 becomes the bytes 0x81 and 0x40.
        parsing_.textPlaceholder[0] = static_cast<char>(a >> 8);
        parsing_.textPlaceholder[1] = static_cast<char>(a);
        parsing_.textPlaceholder[2] = '\0';
        parsing_.code = code;
    } else {
        if (a >= 0x10000)
            return Reject(SRCLOC, "char",
                          text::Cp932("文字コードが２バイトの範囲を超えています。"));
        parsing_.code = a;
    }
    // The map ignores letter case, so "abc" and "ABC" collide, also between different fonts.
    if (chars_.find(std::string(placeholder)) != chars_.end())
        return Reject(SRCLOC, "char",
                      single ? text::Cp932("スクリプトプレースホルダが重複しています。")
                             : text::Cp932("プレースホルダが重複しています。"));
    if (!chars_.emplace(placeholder, parsing_).second)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// The result points into a vector, so a later OnFont or Clear can invalidate it.
const SEudcFont* CEudcDatabase::FindFont(std::uint8_t kind, std::uint8_t id) const {
    for (const SEudcFont& f : fonts_)
        if (f.kind == kind && f.id == id)
            return &f;
    return nullptr;
}

// The result points into a map node and stays valid while more entries are added, until Clear.
const SEudcChar* CEudcDatabase::FindChar(const char* text) const {
    if (text == nullptr)
        return ReportAndReturn<const SEudcChar*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    const auto it = chars_.find(std::string_view(text));
    return it != chars_.end() ? &it->second : nullptr;
}

void CEudcDatabase::Clear() {
    path_.clear();
    chars_.clear();
    fonts_.clear();
    parsing_ = {};
}

}  // namespace talvenia::lib
