/*
 * Runs the file classes against real temporary files. The fixture opens a window of 100 bytes over
 * the end part of a larger file; its tests check that seeking, reading, sizes and MD5 all work
 * relative to that window and stop at its borders. The other tests cover the plain read-write
 * file: its answers when closed, the open flags, sharing, short reads, duplicated handles and the
 * limit of the 32-bit size and position forms. Failures come back as HRESULT values, and several
 * tests check that a refused call changed nothing.
 */
#include "lib/file/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/hash/Crc16.h"

namespace talvenia::lib {

namespace {

// Starts 1, 8, 15 and so on. As 7 is odd, the values repeat only after 256 bytes, so a read from a
// slightly wrong offset gives different bytes.
fixtures::Bytes Pattern(std::size_t n) {
    fixtures::Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return b;
}

class PartialFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::WriteFileBytes(path_, data_);
        ASSERT_EQ(source_.Open(path_.c_str(), true, false, false), S_OK);
        // Attach starts the window at the current position of the handle it is given, so this seek
        // has to come first. The window then covers bytes 5000 to 5099 of 6000.
        ASSERT_EQ(source_.Seek(std::int64_t{5000}, os::kSeekBegin), S_OK);
        ASSERT_EQ(window_.Attach(source_.GetHandle(), 100), S_OK);
        // The tests read through the window after this, so it must not depend on the source object
        // staying open.
        ASSERT_EQ(source_.Close(), S_OK);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    // Initialised from dir_, so it must stay declared after it. SetUp in turn needs path_ and
    // data_ ready.
    std::string path_ = dir_.File("arc.vosk");
    fixtures::Bytes data_ = Pattern(6000);
    CRWFile source_;
    CArchiveReader window_;
};

TEST_F(PartialFileTest, SeekStaysInsideTheWindow) {
    // The offset just behind the last byte is a valid position, as for any file; 101 is the first
    // one refused.
    EXPECT_EQ(window_.Seek(std::int64_t{100}, os::kSeekBegin), S_OK);
    std::uint64_t pos = 0;
    EXPECT_EQ(window_.GetPosition(&pos), S_OK);
    EXPECT_EQ(pos, 100u);
    EXPECT_EQ(window_.Seek(std::int64_t{101}, os::kSeekBegin), HR_HANDLE_EOF);
    EXPECT_EQ(window_.Seek(std::int64_t{-1}, os::kSeekBegin), HR_NEGATIVE_SEEK);
    EXPECT_EQ(window_.Seek(std::int64_t{-100}, os::kSeekEnd), S_OK);
    EXPECT_EQ(window_.GetPosition(&pos), S_OK);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(window_.Seek(std::int64_t{0}, 7), E_INVALIDARG);
    const std::int64_t offset = 0;
    // The offset may also be passed by pointer.
    EXPECT_EQ(window_.Seek(&offset, os::kSeekCurrent), S_OK);
}

TEST_F(PartialFileTest, ReadsWithinTheWindowOnly) {
    ASSERT_EQ(window_.Seek(std::int64_t{90}, os::kSeekBegin), S_OK);
    std::uint8_t buf[11] = {};
    // Only 10 bytes of the window are left, though the file itself goes on to 6000. The read is
    // refused whole and not cut to 10, and the position stays at 90.
    EXPECT_EQ(window_.Read(buf, 11), HR_HANDLE_EOF);
    std::uint64_t pos = 0;
    ASSERT_EQ(window_.GetPosition(&pos), S_OK);
    EXPECT_EQ(pos, 90u) << "a refused read reads nothing";
    EXPECT_EQ(window_.Read(buf, 10), S_OK);
    EXPECT_EQ(buf[0], data_[5090]);
    EXPECT_EQ(buf[9], data_[5099]);
    std::uint32_t size = 0;
    EXPECT_EQ(window_.GetSize(&size), S_OK);
    EXPECT_EQ(size, 100u);
}

TEST_F(PartialFileTest, Md5OfTheWindowCoversOnlyIt) {
    std::uint8_t digest[16];
    ASSERT_EQ(window_.ComputeMD5(digest), S_OK);
    CMD5 ref;
    ref.Init();
    // The reference hashes the same 100 bytes straight from memory, so a digest over the whole
    // file or from a wrong start would differ.
    ref.Update(data_.data() + 5000, 100);
    std::uint8_t expected[16];
    ref.GetDigest(expected);
    EXPECT_EQ(std::memcmp(digest, expected, 16), 0);
}

TEST_F(PartialFileTest, AttachRefusesWindowsPastTheEnd) {
    CRWFile f;
    ASSERT_EQ(f.Open(path_.c_str(), true, false, false), S_OK);
    ASSERT_EQ(f.Seek(std::int64_t{5901}, os::kSeekBegin), S_OK);
    CPartialFile w;
    // 5901 + 100 is 6001, one byte more than the file has.
    EXPECT_EQ(w.Attach(f.GetHandle(), 100), E_INVALIDARG);
    EXPECT_EQ(w.Attach(os::kInvalidFile, 1), E_INVALIDARG);
    std::uint64_t size = 0;
    // A refused Attach leaves the object without a file, so it answers like one that was never
    // attached.
    EXPECT_EQ(w.GetSize(&size), E_HANDLE);
}

TEST(RWFile, ClosedObjectAnswersEHandle) {
    fixtures::ReportCapture capture;
    CRWFile f;
    std::uint8_t b[4];
    std::uint64_t v64 = 0;
    std::uint32_t v32 = 0;
    std::uint16_t crc = 0;
    CMD5 md5;
    md5.Init();
    EXPECT_EQ(f.Read(b, 4), E_HANDLE);
    EXPECT_EQ(f.Write(b, 4), E_HANDLE);
    EXPECT_EQ(f.GetSize(&v64), E_HANDLE);
    EXPECT_EQ(f.GetSize(&v32), E_HANDLE);
    EXPECT_EQ(f.GetPosition(&v64), E_HANDLE);
    EXPECT_EQ(f.Seek(std::int64_t{0}, os::kSeekBegin), E_HANDLE);
    EXPECT_EQ(f.ReadWithCrc(b, 4, &crc), E_HANDLE);
    EXPECT_EQ(f.ReadAndHash(b, 4, &md5), E_HANDLE);
    // Closing an object with nothing open succeeds, and may be repeated.
    EXPECT_EQ(f.Close(), S_OK);
    EXPECT_EQ(f.Close(), S_OK);
    CPartialFile w;
    EXPECT_EQ(w.Read(b, 1), E_HANDLE);
    EXPECT_EQ(w.GetPosition(&v64), E_HANDLE);
}

TEST(RWFile, OpenModes) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    const std::string missing = dir.File("missing.bin");
    CRWFile f;
    // The flags are read, write and create. Create without write does not make the file, so a
    // missing one is still reported as not found.
    EXPECT_EQ(f.Open(missing.c_str(), true, false, true), HR_FILE_NOT_FOUND);
    EXPECT_TRUE(capture.Contains(missing)) << "the failing path is reported";
    // Asking for neither read nor write is an argument error, and it wins over the missing file.
    EXPECT_EQ(f.Open(missing.c_str(), false, false, false), E_INVALIDARG);

    ASSERT_EQ(f.Open(missing.c_str(), true, true, true), S_OK);
    // Starts at 1 so that the 0 expected below must come from GetSize.
    std::uint64_t size = 1;
    EXPECT_EQ(f.GetSize(&size), S_OK);
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(f.Write("abcdef", 6), S_OK);
    // Read and write without create keeps the content.
    ASSERT_EQ(f.Close(), S_OK);
    ASSERT_EQ(f.Open(missing.c_str(), true, true, false), S_OK);
    EXPECT_EQ(f.GetSize(&size), S_OK);
    EXPECT_EQ(size, 6u);
    // A second writer is refused while the first holds the file unshared.
    CRWFile other;
    // Even an open for reading alone is refused while f is open for writing; the same call
    // succeeds once f is closed.
    EXPECT_EQ(other.Open(missing.c_str(), true, false, false), HR_SHARING_VIOLATION);
    ASSERT_EQ(f.Close(), S_OK);
    EXPECT_EQ(other.Open(missing.c_str(), true, false, false), S_OK);
}

TEST(RWFile, ShortReadIsEndOfFile) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    fixtures::WriteFileText(dir.File("f"), "12345");
    CRWFile f;
    ASSERT_EQ(f.Open(dir.File("f").c_str(), true, false, false), S_OK);
    char buf[8];
    std::uint16_t crc = 0x1111;
    ASSERT_EQ(f.Seek(std::int64_t{3}, os::kSeekBegin), S_OK);
    // Two of the five bytes are left, so a read of 4 fails and the CRC keeps its value.
    EXPECT_EQ(f.ReadWithCrc(buf, 4, &crc), HR_HANDLE_EOF);
    EXPECT_EQ(crc, 0x1111);
    // The method insists on a CRC to update, unlike the free function of the same name, which
    // accepts null.
    EXPECT_EQ(f.ReadWithCrc(buf, 4, nullptr), E_INVALIDARG);
}

TEST(RWFile, DuplicateSharesThePosition) {
    fixtures::TempDir dir;
    fixtures::WriteFileText(dir.File("f"), "0123456789");
    CRWFile f;
    ASSERT_EQ(f.Open(dir.File("f").c_str(), true, false, false), S_OK);
    CRWFile g(f.GetHandle());
    // Seeking g moves f as well, because both handles refer to one open file. Code that builds one
    // object from another's handle must seek again before it relies on the position.
    ASSERT_EQ(g.Seek(std::int64_t{4}, os::kSeekBegin), S_OK);
    char c = 0;
    ASSERT_EQ(f.Read(&c, 1), S_OK);
    EXPECT_EQ(c, '4');
}

TEST(RWFile, ThirtyTwoBitFormsRefuseTwoGigabytes) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    const std::string path = dir.File("big");
    fixtures::WriteFileText(path, "");
    // 0x80000000 is one more than the largest signed 32-bit value. An unsigned 32-bit variable
    // could hold it, yet the 32-bit forms of GetSize and GetPosition refuse it.
    std::filesystem::resize_file(path, 0x80000000ull);  // sparse
    CRWFile f;
    ASSERT_EQ(f.Open(path.c_str(), true, false, false), S_OK);
    std::uint64_t s64 = 0;
    EXPECT_EQ(f.GetSize(&s64), S_OK);
    EXPECT_EQ(s64, 0x80000000ull);
    std::uint32_t s32 = 0;
    EXPECT_EQ(f.GetSize(&s32), E_OUTOFMEMORY);
    ASSERT_EQ(f.Seek(std::int64_t{0}, os::kSeekEnd), S_OK);
    EXPECT_EQ(f.GetPosition(&s32), E_OUTOFMEMORY);
}

TEST(RWFile, Md5OfEmptyAndWrittenFiles) {
    fixtures::TempDir dir;
    CRWFile f;
    ASSERT_EQ(f.Open(dir.File("e").c_str(), true, true, true), S_OK);
    std::uint8_t digest[16];
    char hex[33];
    ASSERT_EQ(f.ComputeMD5(digest), S_OK);
    Md5DigestToHex(hex, digest);
    EXPECT_STREQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
    CMD5 md5;
    md5.Init();
    std::uint16_t crc = 0;
    ASSERT_EQ(f.WriteAndHash("ab", 2, &md5), S_OK);
    ASSERT_EQ(f.WriteWithCrc("c", 1, &crc), S_OK);
    EXPECT_EQ(crc, Crc16Update("c", 1, nullptr));
    // The position is at the end after the two writes, yet the digest is that of the whole "abc",
    // so ComputeMD5 does not start from the current position. The CRC above covers just the "c".
    ASSERT_EQ(f.ComputeMD5(digest), S_OK);
    Md5DigestToHex(hex, digest);
    EXPECT_STREQ(hex, "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace

}  // namespace talvenia::lib
