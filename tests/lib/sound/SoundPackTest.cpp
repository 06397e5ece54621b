// The pack table and the file window the decoder reads through: every
// count and offset of a pack is outside input.
#include "lib/sound/SoundPack.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SoundPackWriter.h"
#include "fixtures/TempDir.h"

namespace talvenia::lib {

namespace {

using namespace talvenia::lib;
using fixtures::Bytes;

// Stops at the terminator, so the NUL is not part of the bytes: "first" gives 5 of them.
fixtures::Bytes Text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

class SoundPackTest : public ::testing::Test {
protected:
    // Two entries: "first" and "second stream", loop starts 5 and 7.
    Bytes Pack() const {
        return fixtures::BuildSoundPack({{Text("first"), 5, 100}, {Text("second stream"), 7, 0}});
    }
    // Uses EXPECT rather than ASSERT because a helper that returns a value cannot use ASSERT. The
    // handle is kept in file_ and not closed here, since WindowRead later gets only the window and
    // still needs the file open.
    int Read(const Bytes& pack, std::uint32_t index, SFileWindow* w) {
        fixtures::WriteFileBytes(dir_.File("p.bin"), pack);
        file_ = os::CreateFile(dir_.File("p.bin").c_str(), os::kAccessRead, os::kShareRead,
                               os::FileDisposition::OpenExisting);
        EXPECT_NE(file_, os::kInvalidFile);
        return ReadSoundPackEntry(file_, "p.bin", index, w);
    }
    // Runs before the fixture's members are destroyed, so file_ is closed before dir_ goes.
    void TearDown() override {
        if (file_ != os::kInvalidFile)
            os::CloseFile(file_);
    }
    // Overwrites four bytes in little-endian order: 19 becomes 13 00 00 00 in hex. The caller must
    // give an offset with four bytes after it.
    static void Put(Bytes& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    os::FileHandle file_ = os::kInvalidFile;
};

TEST_F(SoundPackTest, EntriesGiveTheirWindows) {
    SFileWindow w;
    ASSERT_EQ(Read(Pack(), 1, &w), 0);
    // The table takes 4 bytes plus 16 for each of the two entries, and the 5 bytes of "first" come
    // before the second stream: 4 + 32 + 5 = 41.
    EXPECT_EQ(w.start, 4u + 32 + 5);
    EXPECT_EQ(w.length, 13u);
    EXPECT_EQ(w.loopStart, 7u);
    EXPECT_EQ(w.sampleCount, 0u);
    ASSERT_EQ(Read(Pack(), 0, &w), 0);
    EXPECT_EQ(w.start, 36u);
    EXPECT_EQ(w.sampleCount, 100u);
}

TEST_F(SoundPackTest, DamagedTablesAreRefused) {
    struct Case {
        const char* what;
        std::size_t at;  // a field to overwrite, or npos
        std::uint32_t value;
        std::uint32_t index;
        std::size_t cut;  // bytes kept, 0 for all
    };
    // Offset 0 is a real field, the one the "kind 2" case overwrites, so "no overwrite" needs a
    // value that no offset can have.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t size = Pack().size();
    // Several values sit just past a limit. A table with one entry takes 4 + 16 = 20 bytes, so an
    // offset of 19 would point into it. The second stream starts at 41 and has 13 bytes, which
    // ends it at the file's 54; a size of 14 would reach 55.
    const Case cases[] = {
        {"kind 2", 0, 2, 0, 0},
        {"index at the count", kNone, 0, 2, 0},
        {"index far past", kNone, 0, 0xFFFFFFFF, 0},
        {"entry 0 offset below 20", fixtures::SoundPackOffsetField(0), 19, 0, 0},
        {"entry 0 offset 0", fixtures::SoundPackOffsetField(0), 0, 0, 0},
        {"entry 0 offset past the file", fixtures::SoundPackOffsetField(0),
         static_cast<std::uint32_t>(size + 1), 0, 0},
        {"stream past the file", fixtures::SoundPackSizeField(1), 14, 1, 0},
        {"stream offset past the file", fixtures::SoundPackOffsetField(1), 0xFFFFFFF0, 1, 0},
        {"shorter than a table", kNone, 0, 0, 10},
    };
    for (const Case& c : cases) {
        Bytes pack = Pack();
        if (c.at != kNone)
            Put(pack, c.at, c.value);
        if (c.cut != 0)
            pack.resize(c.cut);
        SFileWindow w;
        // A marker that no entry of this pack has as its length, so a refused read that still
        // wrote to the window would show.
        w.length = 77;
        EXPECT_EQ(Read(pack, c.index, &w), -1) << c.what;
        EXPECT_EQ(w.length, 77u) << c.what << ": the window is left alone";
        // The next pass stores a new handle in file_, so this one is closed first. Setting it to
        // invalid then keeps TearDown from closing it a second time after the last case.
        os::CloseFile(file_);
        file_ = os::kInvalidFile;
    }
    EXPECT_TRUE(capture_.Contains("sound pack \"p.bin\""));
}

TEST_F(SoundPackTest, TheWindowKeepsReadsAndSeeksInsideTheStream) {
    SFileWindow w;
    ASSERT_EQ(Read(Pack(), 0, &w), 0);  // "first", followed by the next stream
    // Zeroed because WindowRead adds no terminator: the byte after the 5 that are read ends the
    // string for the comparison below.
    char out[16] = {};
    EXPECT_EQ(WindowRead(&w, out, 1, 16), 5u) << "never past the window's end";
    EXPECT_STREQ(out, "first");
    EXPECT_EQ(WindowTell(&w), 5);
    EXPECT_EQ(WindowRead(&w, out, 1, 4), 0u);

    struct Case {
        std::int64_t offset;
        int origin;
        int result;
        long tell;  // after the seek (unchanged on failure)
    };
    // The cases run in order on one window and each starts where the last one left it, beginning
    // at 5. So {2, 1} goes from 1 to 3, and {-4, 1} would go from 3 to -1 and is refused. A target
    // of 9 is allowed although the stream ends at 5.
    const Case cases[] = {
        {1, 0, 0, 1},
        {2, 1, 0, 3},
        {-2, 2, 0, 3},
        {-1, 0, -1, 3},
        {-4, 1, -1, 3},
        {-6, 2, -1, 3},
        {0, 3, -1, 3},
        {0, 2, 0, 5},
        {9, 0, 0, 9},
        // Only the offset's low 32 bits count: this is +2 from the start.
        {(std::int64_t{1} << 32) + 2, 0, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowSeek(&w, c.offset, c.origin), c.result) << c.offset << "/" << c.origin;
        EXPECT_EQ(WindowTell(&w), c.tell) << c.offset << "/" << c.origin;
    }
    // The last seek left the position at 2, so "rst" remains. Three bytes hold one whole element
    // of 2, and the count returned is of elements, not bytes.
    EXPECT_EQ(WindowRead(&w, out, 2, 2), 1u) << "whole elements only";
    EXPECT_EQ(out[0], 'r');
    // The position may lie beyond the length, so the bytes left must not be taken as an unsigned 5
    // - 9, which would wrap to a huge count.
    ASSERT_EQ(WindowSeek(&w, 9, 0), 0);
    EXPECT_EQ(WindowRead(&w, out, 1, 4), 0u) << "past the end reads nothing";
}

TEST_F(SoundPackTest, AHandleWindowMustFitItsFile) {
    fixtures::WriteFileBytes(dir_.File("s.ogg"), Text("0123456789"));
    file_ = os::CreateFile(dir_.File("s.ogg").c_str(), os::kAccessRead, os::kShareRead,
                           os::FileDisposition::OpenExisting);
    // The window begins at the handle's current position. With 4 of the 10 bytes skipped, 6
    // remain, so a length of 7 is refused and 6 just fits. The refused call must leave the
    // position at 4, or the second window would start elsewhere.
    ASSERT_TRUE(os::SetFilePointer(file_, 4, os::kSeekBegin, nullptr));
    SFileWindow w;
    EXPECT_EQ(OpenHandleWindow(file_, 7, &w), -1);
    ASSERT_EQ(OpenHandleWindow(file_, 6, &w), 0);
    EXPECT_EQ(w.start, 4u);
    char out[8] = {};
    EXPECT_EQ(WindowRead(&w, out, 1, 8), 6u);
    EXPECT_STREQ(out, "456789");
}

}  // namespace

}  // namespace talvenia::lib
