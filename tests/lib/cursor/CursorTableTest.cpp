/*
 * Loads a folder of cursor files, named in a list with their digests, into a table of shapes, and
 * then checks how an animated cursor steps through time. A file that differs from its digest fails
 * the whole load, while one that matches but cannot be parsed is replaced by the arrow and the
 * load returns S_FALSE. The cursors live in the cursor system passed to Load, so that system must
 * outlive the table.
 */
#include "lib/cursor/CursorTable.h"

#include <chrono>

#include <gtest/gtest.h>

#include "fixtures/AniWriter.h"
#include "fixtures/OddFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/cursor/AniCursor.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

class CursorTableTest : public ::testing::Test {
protected:
    // Load puts the listed names straight behind the folder, so it must end in a slash.
    std::string Folder() const { return dir_.path().string() + "/"; }
    HRESULT Load() { return table_.Load(Folder().c_str(), &system_); }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    input::CNullCursorSystem system_;
    // Declared after system_, so it is destroyed first, while the system holding its cursors still
    // exists.
    CCursorTable table_;
};

TEST_F(CursorTableTest, ListedCursorsLoadInEitherListForm) {
    for (bool binary : {false, true}) {
        fixtures::TempDir dir;
        fixtures::WriteCursorFolder(dir.path().string() + "/", fixtures::SampleCursorFiles(),
                                    binary);
        // Ends with each pass, before system_, so that the live count after the loop covers both
        // tables.
        CCursorTable table;
        ASSERT_EQ(table.Load((dir.path().string() + "/").c_str(), &system_), S_OK) << binary;
        const input::CursorId arrow = system_.System(input::SystemCursor::Arrow);
        EXPECT_EQ(table.Get(0), arrow);
        EXPECT_EQ(table.Get(1), arrow);
        EXPECT_EQ(table.Get(5), arrow);
        // Shapes 2 to 4 come from cur01 to cur03, and the shapes tested above stand as the system
        // arrow.
        for (std::uint32_t shape = 2; shape < 5; ++shape) {
            ASSERT_NE(system_.Image(table.Get(shape)), nullptr) << shape;
            EXPECT_EQ(system_.Image(table.Get(shape))->width, 32u);
        }
    }
    EXPECT_EQ(system_.live(), 0u);  // every cursor destroyed with its table
}

TEST_F(CursorTableTest, ChangedCursorFileIsDamagedData) {
    fixtures::WriteCursorFolder(Folder(), fixtures::SampleCursorFiles());
    const std::string path = Folder() + "cur/cur02.ani";
    fixtures::Bytes b = fixtures::ReadFileBytes(path);
    // One flipped bit leaves the size as it was, so it is the digest that tells.
    b[b.size() / 2] ^= 1;
    fixtures::WriteFileBytes(path, b);
    EXPECT_EQ(Load(), HR_DAMAGED_DATA);
    EXPECT_TRUE(capture_.Contains("digest differs : file=\"" + Folder() + "cur\\cur02.ani\""));
}

TEST_F(CursorTableTest, ACursorFileLargerThanAnyCursorIsDamagedBeforeItsDigest) {
    fixtures::WriteCursorFolder(Folder(), fixtures::SampleCursorFiles());
    const std::string path = Folder() + "cur/cur02.ani";
    // 2 << 30 is 2 GiB of size with hardly any data on disk. The refusal must come from the size,
    // since reading it all would not fit the one second allowed below.
    fixtures::MakeOddFile(path, fixtures::OddFile::Sparse, 2ull << 30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Load(), HR_DAMAGED_DATA);
    EXPECT_TRUE(capture_.Contains("cur02.ani"));
    CAniCursor file;
    EXPECT_EQ(file.LoadFromFile(path.c_str()), HR_INVALID_DATA) << "not out of memory";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(CursorTableTest, UnlistedCursorIsDamagedAndMissingFileFails) {
    auto files = fixtures::SampleCursorFiles();
    files.pop_back();
    fixtures::WriteCursorFolder(Folder(), files);
    EXPECT_EQ(Load(), HR_DAMAGED_DATA);

    fixtures::TempDir other;
    fixtures::WriteCursorFolder(other.path().string() + "/", fixtures::SampleCursorFiles());
    // Removed after the list was written, so the list still names it: that is a missing file, not
    // damaged data.
    std::filesystem::remove(other.path() / "cur" / "cur01.ani");
    const HRESULT hr = table_.Load((other.path().string() + "/").c_str(), &system_);
    EXPECT_TRUE(Failed(hr));
    EXPECT_NE(hr, HR_DAMAGED_DATA);
}

TEST_F(CursorTableTest, MissingListFails) {
    EXPECT_EQ(Load(), HR_FILE_NOT_FOUND);
    EXPECT_TRUE(capture_.Contains("cur\\cur.def\" or"));
}

TEST_F(CursorTableTest, UnreadableCursorFallsBackToTheArrow) {
    auto files = fixtures::SampleCursorFiles();
    // Changed before the folder is written, so the digest matches the changed bytes and only
    // parsing can fail.
    files[2].second[8] = 'X';  // not an ACON form, yet listed with its digest
    fixtures::WriteCursorFolder(Folder(), files);
    // S_FALSE still counts as success: one shape falls back and the other cursors are kept.
    EXPECT_EQ(Load(), S_FALSE);
    EXPECT_EQ(table_.Get(4), system_.System(input::SystemCursor::Arrow));
    EXPECT_NE(system_.Image(table_.Get(3)), nullptr);
    EXPECT_TRUE(capture_.Contains(text::Cp932("カーソルをロードできませんでした。:file=")));
}

TEST_F(CursorTableTest, PicturesAreTheFramesFirstShownAndTheArrowElsewhere) {
    auto files = fixtures::SampleCursorFiles();
    files[2].second[8] = 'X';  // cur03 cannot be read and stands as the arrow
    fixtures::WriteCursorFolder(Folder(), files);
    // Compared by address below: shapes without a picture of their own, even a number such as 99,
    // share this one image.
    const input::CursorImage& arrow = ArrowCursorPicture();
    EXPECT_EQ(&table_.Picture(2), &arrow) << "nothing loaded yet";
    ASSERT_EQ(Load(), S_FALSE);
    for (const std::uint32_t shape : {0u, 1u, 4u, 5u, 99u})
        EXPECT_EQ(&table_.Picture(shape), &arrow) << shape;
    for (const std::uint32_t shape : {2u, 3u}) {
        CAniCursor file;
        ASSERT_EQ(
            file.LoadFromFile((Folder() + "cur/cur0" + std::to_string(shape - 1) + ".ani").c_str()),
            S_OK);
        // The frame of the first step, which need not be frames()[0].
        const input::CursorImage& shown = file.frames()[file.steps().front().frame];
        EXPECT_EQ(table_.Picture(shape).argb, shown.argb) << shape;
        EXPECT_EQ(table_.Picture(shape).width, shown.width) << shape;
    }
    table_.Release();
    EXPECT_EQ(&table_.Picture(2), &arrow);

    // The arrow: 32 x 32, an opaque outline round a white body, clear beyond.
    ASSERT_EQ(arrow.width, 32u);
    ASSERT_EQ(arrow.argb.size(), 32u * 32u);
    EXPECT_EQ(arrow.argb[0], 0xFF000000u);
    // The index is row times width plus column, so this is row 5, column 2, inside the body.
    EXPECT_EQ(arrow.argb[5 * 32 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(arrow.argb[31 * 32 + 31], 0u);
}

// A jiffy is 1/60 s, so a cycle of 6 + 3 + 1 jiffies lasts about 166.7 ms. Advance adds up
// milliseconds and returns true only when the shown cursor changes, not whenever a step ends.
TEST(AnimatedCursor, StepsByTheRates) {
    fixtures::AniFile a;
    a.frames = {fixtures::SolidAniFrame(2, 2, 1), fixtures::SolidAniFrame(2, 2, 2)};
    a.sequence = {0, 1, 0};
    a.rates = {6, 3, 0};  // 100 ms, 50 ms, and a zero rate lasting one jiffy
    CAniCursor file;
    const fixtures::Bytes bytes = fixtures::AniBytes(a);
    ASSERT_EQ(file.Parse(bytes.data(), bytes.size()), S_OK);
    input::CNullCursorSystem system;
    CAnimatedCursor c;
    ASSERT_EQ(c.Create(&system, file), S_OK);
    const input::CursorId f0 = c.Current();
    EXPECT_FALSE(c.Advance(99));
    EXPECT_TRUE(c.Advance(1));  // 100 ms: step 1
    const input::CursorId f1 = c.Current();
    EXPECT_NE(f0, f1);
    EXPECT_FALSE(c.Advance(49));
    EXPECT_TRUE(c.Advance(1));  // step 2 shows frame 0 again
    EXPECT_EQ(c.Current(), f0);
    // 166 ms have passed after this call. The long advance below adds 500000 ms, exactly 3000
    // cycles, and 101 ms more: 267 ms is 100.3 ms into the next cycle, so step 1 with the other
    // frame shows.
    EXPECT_FALSE(c.Advance(16));  // one jiffy, then back to step 0: same frame
    EXPECT_EQ(c.Current(), f0);
    // Many whole cycles land where one would (cycle 100 + 50 + 16.7 ms).
    EXPECT_TRUE(c.Advance(100 + 500 * 1000 + 1));
    c.Destroy();
    EXPECT_EQ(system.live(), 0u);
}

}  // namespace

}  // namespace talvenia::lib
