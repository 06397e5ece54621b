/*
 * Builds the font table from a data folder with two private font files and checks the rows, the
 * reports and the number of registrations with the font system. Each private file is compared with
 * a digest from the external-character database before it is used, so a test controls the outcome
 * by changing a file before or after LoadDigests. The table is process-wide and is emptied between
 * tests by ResetFontState.
 */
#include "engine/font/FontTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/font/ExternalChars.h"
#include "engine/font/FontState.h"
#include "fixtures/Bytes.h"
#include "fixtures/EudcWriter.h"
#include "fixtures/FontFiles.h"
#include "fixtures/OddFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "lib/deffile/EudcDatabase.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// The top byte of an id marks a row with a private file: it is 1 for the glyph font and 2 for the
// story font, and 0 for the installed faces.
constexpr std::uint32_t kGlyphFont = 0x01000000, kStoryFont = 0x02000000;

// A data folder with both private font files, and an external-character
// database that knows their digests.
class FontTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.path().string() + "/";
        // Ordinary fonts are copied under the face names that the private rows ask for, since a
        // file whose face has another name is refused.
        ASSERT_TRUE(fixtures::WriteRenamedFont(fixtures::kGothicFontPath, dir_.File("eudc1.bin"),
                                               "x-glyph [dorv-a68s]"));
        ASSERT_TRUE(fixtures::WriteRenamedFont(fixtures::kMinchoFontPath, dir_.File("eudc2.bin"),
                                               "Talvenia文字"));
    }

    // Takes the digests from the files as they are now. A change made before this call is accepted
    // as genuine, and one made after it counts as damage.
    void LoadDigests(bool withStoryFont = true) {
        std::vector<fixtures::EudcFontDef> fonts = {
            {false, "0", fixtures::FileMd5Hex(dir_.File("eudc1.bin")), {}}};
        if (withStoryFont)
            fonts.push_back({true,
                             "0",
                             digestOfStory_.empty() ? fixtures::FileMd5Hex(dir_.File("eudc2.bin"))
                                                    : digestOfStory_,
                             {}});
        const std::string path = dir_.File("eudd.def");
        fixtures::WriteFileText(path, fixtures::WriteDefText(fixtures::EudcStatements(fonts)));
        // Emptied first because a test may load the digests twice, and the fonts of the first load
        // must not remain.
        eudc_.Clear();
        ASSERT_EQ(eudc_.LoadFile(path.c_str(), false), S_OK);
    }

    std::size_t Rows() const { return TheFontTable().Count(); }

    const fixtures::ScopedReset reset_{ResetFontState};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    std::string folder_;
    std::string digestOfStory_;
    CEudcDatabase eudc_;
};

// A second build must replace the first and not add to it. That would show as twelve rows, or as a
// private file registered twice.
TEST_F(FontTableTest, BuildRegistersTheSixRowsOnceEvenWhenBuiltTwice) {
    LoadDigests();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(BuildFontTable(folder_.c_str(), &eudc_), S_OK);
        EXPECT_EQ(Rows(), 6u);
        EXPECT_EQ(font::PrivateFontRegistrations(dir_.File("eudc1.bin").c_str()), 1);
        EXPECT_EQ(font::PrivateFontRegistrations(dir_.File("eudc2.bin").c_str()), 1);
    }
    // The built-in rows have no count; a row with the id kFontTableEnd closes them.
    for (const SFontTableEntry* row = BuiltInFontRows(); row->id != kFontTableEnd; ++row) {
        SCOPED_TRACE(row->id);
        const font::FontPtr f = CreateTableFont(row->id, 20, false, 400);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetTextFace(), row->face);
        EXPECT_EQ(f->GetMetrics().height, 20);
    }
    EXPECT_EQ(CreateTableFont(kStoryFont, 20, false, 0)->FilePath(), dir_.File("eudc2.bin"));
    EXPECT_STREQ(FindFont(kGlyphFont)->file, dir_.File("eudc1.bin").c_str());

    ReleaseFonts();
    EXPECT_EQ(Rows(), 0u);
    EXPECT_EQ(font::PrivateFontRegistrations(dir_.File("eudc2.bin").c_str()), 0);
}

// The fuzzing build registers the private files' rows alone.
TEST_F(FontTableTest, APrivateOnlyBuildLeavesTheInstalledFacesOut) {
    LoadDigests();
    ASSERT_EQ(BuildFontTable(folder_.c_str(), &eudc_, FontRows::PrivateOnly), S_OK);
    for (const SFontTableEntry* row = BuiltInFontRows(); row->id != kFontTableEnd; ++row) {
        SCOPED_TRACE(row->id);
        EXPECT_EQ(FindFont(row->id) != nullptr, (row->id >> 24) != 0);
    }
    EXPECT_STREQ(FindFont(kGlyphFont)->file, dir_.File("eudc1.bin").c_str());
}

// The table, its private files and the external characters of a run go
// with one call.
TEST_F(FontTableTest, ResetReleasesTheTableAndTheExternalCharacters) {
    // Called for the eudd.def it writes into the folder, which LoadExternalChars then reads. The
    // build uses the shared database here and not the fixture's own.
    LoadDigests();
    ASSERT_EQ(LoadExternalChars(folder_.c_str()), S_OK);
    ASSERT_EQ(BuildFontTable(folder_.c_str(), &ExternalChars()), S_OK);
    ASSERT_NE(ExternalChars().FindFont(0, 0), nullptr);

    ResetFontState();
    EXPECT_EQ(Rows(), 0u);
    EXPECT_EQ(font::PrivateFontRegistrations(dir_.File("eudc1.bin").c_str()), 0);
    EXPECT_EQ(ExternalChars().FindFont(0, 0), nullptr);
    EXPECT_TRUE(ExternalChars().Path().empty());
}

TEST_F(FontTableTest, ChangedPrivateFileStopsTheBuild) {
    LoadDigests();
    {
        // The inner scope closes the stream, so that the changed byte is in the file before the
        // build reads it.
        std::fstream f(dir_.File("eudc2.bin"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(5000);
        f.put('\x5A');
    }
    EXPECT_EQ(BuildFontTable(folder_.c_str(), &eudc_), HR_DAMAGED_DATA);
    // The glyph font comes before the story font and is already registered, so only one of the six
    // rows is lost.
    EXPECT_EQ(Rows(), 5u);
    EXPECT_EQ(font::PrivateFontRegistrations(dir_.File("eudc2.bin").c_str()), 0);
    EXPECT_TRUE(capture_.Contains(text::Cp932("フォントの登録に失敗 : id=0x02000000")));
    EXPECT_TRUE(capture_.Contains("digest differs : file=\"" + dir_.File("eudc2.bin") + "\""));
    capture_.Clear();
    EXPECT_EQ(CreateTableFont(kStoryFont, 16, true, 0), nullptr);
    EXPECT_TRUE(capture_.Contains("not found : face=0x02000000"));
}

TEST_F(FontTableTest, PrivateFilesAreDataNamesInAnyLetterCase) {
    LoadDigests();
    // Only the name changes, so the digest still matches. The row must hold the name as it is on
    // disk, not as it was asked for.
    std::filesystem::rename(dir_.path() / "eudc1.bin", dir_.path() / "EUDC1.BIN");
    ASSERT_EQ(BuildFontTable(folder_.c_str(), &eudc_), S_OK);
    EXPECT_EQ(Rows(), 6u);
    EXPECT_STREQ(FindFont(kGlyphFont)->file, dir_.File("EUDC1.BIN").c_str());
    EXPECT_EQ(font::PrivateFontRegistrations(dir_.File("EUDC1.BIN").c_str()), 1);
    EXPECT_EQ(CreateTableFont(kGlyphFont, 20, false, 0)->GetTextFace(), "x-glyph [dorv-a68s]");
}

TEST_F(FontTableTest, AFileLargerThanAnyDataFileIsDamagedBeforeItsDigest) {
    fixtures::MakeOddFile(dir_.File("eudc2.bin"), fixtures::OddFile::Sparse);
    // Works on a copy of the built-in row. The id is checked because the index 5 depends on the
    // order of the rows.
    SFontTableEntry row = BuiltInFontRows()[5];
    ASSERT_EQ(row.id, kStoryFont);
    std::snprintf(row.file, sizeof row.file, "%s", dir_.File("eudc2.bin").c_str());
    const std::uint8_t digest[16] = {};
    CFontTable table;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(table.Register(&row, digest), HR_DAMAGED_DATA);
    // The time limit shows that the size is checked first, as reading the whole file for its
    // digest would take much longer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(capture_.Contains("file=\"" + dir_.File("eudc2.bin") + "\""));
    EXPECT_EQ(table.Count(), 0u);
}

TEST_F(FontTableTest, PrivateFaceNotFoundIsAPartialFailure) {
    // Written before LoadDigests, so the digest is right and the face name is the only thing
    // wrong. The build then goes on to the story font, and the refused file does not stay
    // registered.
    ASSERT_TRUE(fixtures::WriteRenamedFont(fixtures::kGothicFontPath, dir_.File("eudc1.bin"),
                                           "Some Other Name"));
    LoadDigests();
    EXPECT_EQ(BuildFontTable(folder_.c_str(), &eudc_), HR_REFUSED);
    EXPECT_EQ(Rows(), 5u);
    EXPECT_EQ(FindFont(kGlyphFont), nullptr);
    EXPECT_NE(FindFont(kStoryFont), nullptr);
    EXPECT_EQ(font::PrivateFontRegistrations(dir_.File("eudc1.bin").c_str()), 0);
    EXPECT_TRUE(capture_.Contains("request=\"x-glyph [dorv-a68s]\""));
}

TEST_F(FontTableTest, MissingDigestOrFileEndsTheBuild) {
    // Without a digest the story font is left out and the build still succeeds, with five rows. A
    // missing glyph file ends the build before the story font is reached, so 6 - 2 = 4 rows
    // remain.
    LoadDigests(false);
    EXPECT_EQ(BuildFontTable(folder_.c_str(), &eudc_), S_OK);
    EXPECT_EQ(Rows(), 5u);
    EXPECT_EQ(FindFont(kStoryFont), nullptr);

    LoadDigests();
    std::remove(dir_.File("eudc1.bin").c_str());
    EXPECT_EQ(BuildFontTable(folder_.c_str(), &eudc_), HR_FILE_NOT_FOUND);
    EXPECT_EQ(Rows(), 4u);
}

// Digests made on their own thread before the build leave the build as it
// was: its result, rows and every report in the same order.
TEST_F(FontTableTest, DigestsStartedEarlierBuildTheSameTableWithTheSameReports) {
    // Each case spoils the restored files in one way and names the result and the number of rows
    // to expect. A fault in the story font costs one row; one in the glyph font costs both private
    // rows.
    struct Case {
        const char* name;
        void (*spoil)(const fixtures::TempDir& dir);
        HRESULT expected;
        std::size_t rows;
    } cases[] = {
        {"intact", [](const fixtures::TempDir&) {}, S_OK, 6},
        {"story font changed",
         [](const fixtures::TempDir& dir) {
             fixtures::Bytes bytes = fixtures::ReadFileBytes(dir.File("eudc2.bin"));
             // Exclusive or with a value other than zero changes the byte whatever it was, so the
             // digest is sure to differ.
             bytes[5000] ^= 0x5A;
             fixtures::WriteFileBytes(dir.File("eudc2.bin"), bytes);
         },
         HR_DAMAGED_DATA, 5},
        {"glyph font too large",
         [](const fixtures::TempDir& dir) {
             fixtures::MakeOddFile(dir.File("eudc1.bin"), fixtures::OddFile::Sparse);
         },
         HR_DAMAGED_DATA, 4},
        {"glyph font a folder",
         [](const fixtures::TempDir& dir) {
             std::filesystem::remove(dir.path() / "eudc1.bin");
             std::filesystem::create_directory(dir.path() / "eudc1.bin");
         },
         HR_FILE_NOT_FOUND, 4},
    };
    LoadDigests();
    const fixtures::Bytes glyph = fixtures::ReadFileBytes(dir_.File("eudc1.bin"));
    const fixtures::Bytes story = fixtures::ReadFileBytes(dir_.File("eudc2.bin"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> logs[2];
        for (const bool started : {false, true}) {
            // The case before may have left a folder under this name, which writing a file could
            // not replace.
            std::filesystem::remove_all(dir_.path() / "eudc1.bin");
            fixtures::WriteFileBytes(dir_.File("eudc1.bin"), glyph);
            fixtures::WriteFileBytes(dir_.File("eudc2.bin"), story);
            c.spoil(dir_);
            capture_.Clear();
            // Has to come after the files are spoiled, otherwise the early digests would belong to
            // the intact files.
            if (started)
                StartFontDigests(folder_.c_str());
            EXPECT_EQ(BuildFontTable(folder_.c_str(), &eudc_), c.expected) << started;
            EXPECT_EQ(Rows(), c.rows) << started;
            for (const auto& line : capture_.Lines())
                logs[started].push_back(line.text);
            // Ends the run completely, so that the next one starts without rows, registrations or
            // digests from this one.
            ResetFontState();
        }
        EXPECT_EQ(logs[0], logs[1]);
        // Two empty logs would be equal too, so a failing case must have reported something for
        // the comparison to mean anything.
        EXPECT_FALSE(logs[0].empty() && c.expected != S_OK);
    }
}

TEST_F(FontTableTest, RegisterRefusals) {
    CFontTable table;
    // The id has a top byte, like those of the private rows, but the row names no file.
    const SFontTableEntry bad{0x03000000, "x", "", 1, 0};
    EXPECT_EQ(table.Register(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(table.Register(&bad, nullptr), E_INVALIDARG);

    // A face that is not installed is accepted with the substitute.
    const SFontTableEntry missing{7, "No Such Face", "", 128, 1};
    ASSERT_EQ(table.Register(&missing, nullptr), S_OK);
    EXPECT_TRUE(capture_.Contains(text::Cp932("標準フォントは代替フォントを使用します。")));
    EXPECT_TRUE(capture_.Contains("request=\"No Such Face\""));
    // The id alone makes a duplicate: a second row with id 7 is refused though its face differs,
    // and the first row stays as it was.
    const SFontTableEntry again{7, "ＭＳ", "", 128, 1};
    EXPECT_EQ(table.Register(&again, nullptr), HR_OBJECT_ALREADY_EXISTS);
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_STREQ(table.Find(7)->face, "No Such Face");
}

}  // namespace

}  // namespace talvenia::engine
