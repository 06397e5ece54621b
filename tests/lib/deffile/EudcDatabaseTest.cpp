/*
 * Writes external-font definitions to a temporary file, as text or as binary, loads them into a
 * database object and looks the fonts and characters up again. The fixture owns the report
 * capture, the directory and the database, so one test can load several times into the same
 * database; loads add to what is there until Clear is called. A table of refused definitions is
 * checked against both the returned code and the reported message. The remaining tests cover loads
 * that fail part way, a statement outside a font block, and missing files or names.
 */
#include "lib/deffile/EudcDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/EudcWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

using fixtures::EudcFontDef;

// Thirty-two hex digits for 16 bytes, with 0x00 first and 0xFF last, so that checking both ends
// shows a reversed or shifted digest. The refusal cases cut it to 31 digits or extend it to 33.
const std::string kDigest = "00112233445566778899aabbccddeeff";

class EudcDatabaseTest : public ::testing::Test {
protected:
    // Both forms are built from the same statements, so a test that passes in one and fails in the
    // other points at the form and not at the data. The result is returned unchecked because the
    // refusal tests need the failing code.
    HRESULT Load(const std::vector<EudcFontDef>& fonts, bool binary) {
        const auto statements = fixtures::EudcStatements(fonts);
        const std::string path = dir_.File(binary ? "eudd.bin" : "eudd.def");
        if (binary)
            fixtures::WriteFileBytes(path, fixtures::WriteDefBinary(statements));
        else
            fixtures::WriteFileText(path, fixtures::WriteDefText(statements));
        return db_.LoadFile(path.c_str(), binary);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    CEudcDatabase db_;
};

TEST_F(EudcDatabaseTest, FontsAndCharactersInBothForms) {
    const std::vector<EudcFontDef> fonts = {
        {true, "3", kDigest, {{"[heart]", "0x8140", "0"}, {"[star]", "0x8141", "7"}}},
        {false, "3", kDigest, {{"[one]", "0x889F", "0x41"}}},
    };
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        // The text pass leaves both fonts in db_, and a repeated kind and id is refused, so the
        // binary pass has to start empty.
        db_.Clear();
        ASSERT_EQ(Load(fonts, binary), S_OK);
        // Id 3 is defined once for each kind: kind and id together identify a font, so the second
        // definition is no duplicate.
        const SEudcFont* font = db_.FindFont(kEudcDoubleByteFont, 3);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->digest[0], 0x00);
        EXPECT_EQ(font->digest[15], 0xFF);
        ASSERT_NE(db_.FindFont(kEudcSingleByteFont, 3), nullptr);
        EXPECT_EQ(db_.FindFont(kEudcSingleByteFont, 4), nullptr);

        // Defined as [star]; the lookup ignores letter case, in line with the duplicate check.
        const SEudcChar* star = db_.FindChar("[STAR]");
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->fontKind, kEudcDoubleByteFont);
        EXPECT_EQ(star->fontId, 3);
        EXPECT_EQ(star->code, 0x8141u);
        const SEudcChar* one = db_.FindChar("[one]");
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->fontKind, kEudcSingleByteFont);
        // In a single-byte font the second value is the text placeholder and the third the
        // character code, so 0x889F ends up as the bytes 88 9F and 0x41 as the code. In the
        // double-byte font the second value is itself the code, 0x8141 for [star].
        EXPECT_EQ(one->code, 0x41u);
        EXPECT_EQ(std::string(one->textPlaceholder), "\x88\x9F");
        EXPECT_EQ(db_.FindChar("[none]"), nullptr);
    }
}

TEST_F(EudcDatabaseTest, RefusedDefinitions) {
    struct Case {
        const char* what;
        std::vector<EudcFontDef> fonts;
        const char* message;  // UTF-8, part of the report
    };
    // The kind of the block that holds the failing char decides the wording. In "duplicate across
    // fonts" the second "aB" stands in a double-byte block, so the double-byte text is expected
    // although the first "ab" was single-byte.
    const Case cases[] = {
        {"id 256",
         {{false, "256", kDigest, {}}},
         "ExternalSingleByteFont : フォントＩＤは 0 ～ 255 の範囲で指定してください。"},
        {"negative id",
         {{true, "-1", kDigest, {}}},
         "ExternalDoubleByteFont : フォントＩＤは 0 ～ 255 の範囲で指定してください。"},
        {"digest of 31",
         {{false, "1", kDigest.substr(1), {}}},
         "ExternalSingleByteFont : MD5 の指定が不正です。"},
        {"digest of 33",
         {{true, "1", kDigest + "0", {}}},
         "ExternalDoubleByteFont : MD5 の指定が不正です。"},
        {"same font twice",
         {{true, "1", kDigest, {}}, {true, "1", kDigest, {}}},
         "ExternalDoubleByteFont : 既に同じフォントが定義されています。"},
        {"empty script placeholder",
         {{false, "1", kDigest, {{"", "1", "2"}}}},
         "char : スクリプトプレースホルダに空の文字列は指定できません。"},
        {"empty placeholder",
         {{true, "1", kDigest, {{"", "1", "2"}}}},
         "char : プレースホルダに空の文字列は指定できません。"},
        {"text placeholder too wide",
         {{false, "1", kDigest, {{"a", "0x10000", "2"}}}},
         "char : テキストプレースホルダが２バイトの範囲を超えています。"},
        {"code above one byte",
         {{false, "1", kDigest, {{"a", "1", "256"}}}},
         "char : 文字コードが１バイトの範囲を超えています。"},
        {"code above two bytes",
         {{true, "1", kDigest, {{"a", "0x10000", "0"}}}},
         "char : 文字コードが２バイトの範囲を超えています。"},
        {"duplicate in other case",
         {{false, "1", kDigest, {{"ab", "1", "2"}, {"AB", "1", "2"}}}},
         "char : スクリプトプレースホルダが重複しています。"},
        {"duplicate across fonts",
         {{false, "1", kDigest, {{"ab", "1", "2"}}}, {true, "2", kDigest, {{"aB", "1", "2"}}}},
         "char : プレースホルダが重複しています。"},
        {"placeholder of 65",
         {{true, "1", kDigest, {{std::string(65, 'p'), "1", "2"}}}},
         "char : プレースホルダが長すぎます。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Id 1 recurs in the cases, so a font left from an earlier one could cause the duplicate
        // error instead of the expected one. An old report could likewise satisfy the message
        // check.
        db_.Clear();
        capture_.Clear();
        EXPECT_EQ(Load(c.fonts, false), HR_DAMAGED_DATA);
        // The report holds code page 932 text, so the UTF-8 literal is converted before the
        // search.
        EXPECT_TRUE(capture_.Contains(text::Utf8ToCp932(c.message)));
    }
}

TEST_F(EudcDatabaseTest, PartialLoadsKeepWhatWasRead) {
    ASSERT_EQ(Load({{false, "1", kDigest, {{"a", "1", "2"}}}}, false), S_OK);
    // Font 1 and "b" are taken first; then "A" collides with the "a" of the first load and the
    // load fails there.
    EXPECT_NE(Load({{true, "1", kDigest, {{"b", "1", "2"}, {"A", "1", "2"}}}}, false), S_OK);
    EXPECT_NE(db_.FindChar("a"), nullptr) << "a load does not clear";
    EXPECT_NE(db_.FindChar("b"), nullptr) << "entries before the failure stay";
    EXPECT_NE(db_.FindFont(kEudcDoubleByteFont, 1), nullptr);
}

TEST_F(EudcDatabaseTest, CharOutsideABlockIsUnknown) {
    const std::string path = dir_.File("eudd.def");
    fixtures::WriteFileText(path, "char \"a\" 1 2;");
    // Without a surrounding font block the statement is not accepted at all, which gives E_FAIL
    // and not the HR_DAMAGED_DATA of a bad value.
    EXPECT_EQ(db_.LoadFile(path.c_str(), false), E_FAIL);
    EXPECT_EQ(db_.LoadFile(dir_.File("none.def").c_str(), false), HR_FILE_NOT_FOUND);
    EXPECT_EQ(db_.FindChar(nullptr), nullptr);
}

}  // namespace

}  // namespace talvenia::lib
