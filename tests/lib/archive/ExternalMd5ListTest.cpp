/*
 * Loads lists of file names with MD5 digests into CExternalMD5List and checks look-ups, refusals
 * and error codes. Load writes the statements to a temporary folder as text or binary and hands
 * the path and the same form to LoadFromFile, while capture_ collects what a refused load reports.
 * The fixture's one list_ is swapped for an empty one before each load in a loop, so entries of an
 * earlier pass can neither answer nor collide.
 */
#include "lib/archive/ExternalMd5List.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/DefFileWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

using fixtures::Id;
using fixtures::Str;

// 32 hex digits for 16 bytes, the first half in lower case and the second in upper: "01" gives
// byte 0 as 0x01 and "EF" gives byte 15 as 0xEF.
const std::string kDigest = "0123456789abcdef0123456789ABCDEF";

fixtures::DefStatement File(std::string name, std::string digest) {
    return {{Id("file"), Str(std::move(name)), Str(std::move(digest))}, 0};
}

class ExternalMd5ListTest : public ::testing::Test {
protected:
    HRESULT Load(const std::vector<fixtures::DefStatement>& statements, bool binary) {
        const std::string path = dir_.File(binary ? "cur.bin" : "cur.def");
        if (binary)
            fixtures::WriteFileBytes(path, fixtures::WriteDefBinary(statements));
        else
            fixtures::WriteFileText(path, fixtures::WriteDefText(statements));
        return list_.LoadFromFile(path.c_str(), binary);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    CExternalMD5List list_;
};

TEST_F(ExternalMd5ListTest, EntriesAreFoundInAnyCase) {
    for (bool binary : {false, true}) {
        CExternalMD5List fresh;
        std::swap(list_, fresh);
        ASSERT_EQ(Load({File("cur\\Arrow.ani", kDigest), File("wait.ani", kDigest)}, binary), S_OK);
        const SExternalMD5Entry* e = list_.Find("CUR\\ARROW.ANI");
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->fileName, "cur\\Arrow.ani");
        EXPECT_EQ(e->digest[0], 0x01);
        EXPECT_EQ(e->digest[15], 0xEF);
        EXPECT_EQ(list_.Find("other.ani"), nullptr);
    }
}

TEST_F(ExternalMd5ListTest, RefusedStatements) {
    struct Case {
        const char* what;
        std::vector<fixtures::DefStatement> statements;
        const char* message;
    };
    // substr(1) leaves 31 of the 32 digits; the second digest has the full length and fails only
    // on its last character.
    const Case cases[] = {
        {"digest of 31", {File("a", kDigest.substr(1))}, "MD5 の指定が不正です。"},
        {"digest not hex", {File("a", std::string(31, '0') + "g")}, "MD5 の指定が不正です。"},
        {"same name in other case",
         {File("a.ani", kDigest), File("A.ANI", kDigest)},
         "既に同じファイルが定義されています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CExternalMD5List fresh;
        std::swap(list_, fresh);
        capture_.Clear();
        EXPECT_EQ(Load(c.statements, false), HR_DAMAGED_DATA);
        // The table holds UTF-8 and the captured reports are in code page 932, so the message is
        // converted before the search.
        EXPECT_TRUE(capture_.Contains(text::Utf8ToCp932(c.message)));
    }
}

TEST_F(ExternalMd5ListTest, AddRefusals) {
    SExternalMD5Entry e{};
    EXPECT_EQ(list_.Add(nullptr), E_INVALIDARG);
    // A zeroed entry has an empty name, which is refused just like a null pointer.
    EXPECT_EQ(list_.Add(&e), E_INVALIDARG);
    std::snprintf(e.fileName, sizeof e.fileName, "x");
    EXPECT_EQ(list_.Add(&e), S_OK);
    std::snprintf(e.fileName, sizeof e.fileName, "X");
    EXPECT_EQ(list_.Add(&e), HR_OBJECT_ALREADY_EXISTS);
    EXPECT_EQ(list_.LoadFromFile(dir_.File("none.def").c_str(), false), HR_FILE_NOT_FOUND);
}

}  // namespace

}  // namespace talvenia::lib
