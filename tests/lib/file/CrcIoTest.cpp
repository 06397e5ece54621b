/*
 * Checks the helpers that move bytes through a file handle or a memory buffer while they update a
 * running CRC-16. The file tests cover short reads, a read-ahead that serves the same handle for
 * as long as its object lives, and a unit that is written with its CRC and verified on reading.
 * The buffer tests cover field lists, where cursor, remaining count and CRC advance together,
 * field by field. A null CRC pointer means that no checksum is kept.
 */
#include "lib/file/CrcIo.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/file/ReadAhead.h"
#include "lib/hash/Crc16.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::lib {

namespace {

TEST(CrcIo, ShortReadSetsEndOfFileAndKeepsTheCrc) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    fixtures::WriteFileText(dir.File("f"), "abcdef");
    const os::FileHandle h = os::CreateFile(dir.File("f").c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting);
    ASSERT_NE(h, os::kInvalidFile);
    ASSERT_TRUE(os::SetFilePointer(h, 4, os::kSeekBegin, nullptr));
    std::uint8_t buf[4];
    std::uint16_t crc = 0xBEEF;
    // From offset 4 just "ef" is left, so a read of 4 bytes fails. The CRC must keep its start
    // value; 0xBEEF is used because a reset to 0 would then show.
    EXPECT_FALSE(ReadWithCrc(h, buf, 4, &crc));
    EXPECT_EQ(os::GetLastError(), os::ERROR_HANDLE_EOF);
    EXPECT_EQ(crc, 0xBEEF);
    ASSERT_TRUE(os::SetFilePointer(h, 0, os::kSeekBegin, nullptr));
    crc = 0;
    EXPECT_TRUE(ReadWithCrc(h, buf, 3, &crc));
    EXPECT_EQ(crc, Crc16Update("abc", 3, nullptr));
    os::CloseFile(h);
}

// Reads through a read-ahead take the same bytes as reads one by one, and
// the handle is left where they ended; a short read at the end stays short.
TEST(CrcIo, AReadAheadLeavesTheHandleWhereItsReadsEnded) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    fixtures::WriteFileText(dir.File("f"), "abcdefghijklmnopqrstuvwxyz");
    const os::FileHandle h = os::CreateFile(dir.File("f").c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting);
    ASSERT_NE(h, os::kInvalidFile);
    // The reads ask for 3 + 7 + 12 + 5 = 27 bytes, one more than the file holds, so the failing
    // read still has room for its full count.
    char got[27] = {};
    {
        // ReadWithCrc is given the handle and not this object, so the scope alone decides how long
        // the read-ahead applies. With blocks of 8, the second read wants bytes 3 to 9 while the
        // first block ends at byte 7.
        const CHandleReadAhead ahead(h, 8);
        EXPECT_TRUE(ReadWithCrc(h, got, 3, nullptr));
        EXPECT_TRUE(ReadWithCrc(h, got + 3, 7, nullptr));    // over the block's end
        EXPECT_TRUE(ReadWithCrc(h, got + 10, 12, nullptr));  // larger than a block
        EXPECT_FALSE(ReadWithCrc(h, got + 22, 5, nullptr)) << "one byte short";
        EXPECT_EQ(os::GetLastError(), os::ERROR_HANDLE_EOF);
    }
    // Just the 22 bytes of the successful reads are compared; what the failed read left behind
    // them is not part of the contract tested here.
    EXPECT_EQ(std::string(got, 22), "abcdefghijklmnopqrstuv");
    ASSERT_TRUE(os::SetFilePointer(h, 0, os::kSeekBegin, nullptr));
    {
        const CHandleReadAhead ahead(h, 8);
        EXPECT_TRUE(ReadWithCrc(h, got, 2, nullptr));
    }
    std::uint64_t at = 0;
    // Asked after the scope has ended, because the handle is put back to the end of the last read
    // when the read-ahead goes away. Of a block of 8 bytes, 2 were used.
    ASSERT_TRUE(os::GetFilePointer(h, &at));
    EXPECT_EQ(at, 2u) << "the unread rest of the block is given back";
    os::CloseFile(h);
}

TEST(CrcIo, WrittenUnitIsAcceptedOnReading) {
    fixtures::TempDir dir;
    const std::string path = dir.File("unit");
    os::FileHandle h = os::CreateFile(path.c_str(), os::kAccessReadWrite, os::kShareNone,
                                      os::FileDisposition::CreateAlways);
    std::uint16_t crc = 0;
    const std::uint32_t value = 0x01020304;
    ASSERT_TRUE(WriteWithCrc(h, "TAG1", 4, &crc));
    ASSERT_TRUE(WriteWithCrc(h, &value, 4, &crc));
    std::uint8_t stored[2];
    StoreBigEndian16(stored, crc);
    // The stored CRC is not added to the running one, hence the null. Written high byte first, it
    // brings a CRC over the whole unit to zero, so the reader below takes all 4 + 4 + 2 bytes in
    // one call and compares with 0.
    ASSERT_TRUE(WriteWithCrc(h, stored, 2, nullptr));
    os::CloseFile(h);

    h = os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                       os::FileDisposition::OpenExisting);
    std::uint8_t unit[10];
    crc = 0;
    ASSERT_TRUE(ReadWithCrc(h, unit, 10, &crc));
    EXPECT_EQ(crc, 0);
    os::CloseFile(h);
}

TEST(CrcIo, BufferFieldsStopAtTheRemainingCount) {
    fixtures::ReportCapture capture;
    const std::uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::uint32_t a = 0, b = 0, c = 0;
    const SCrcField fields[] = {{&a, 4}, {&b, 4}, {&c, 4}};
    const std::uint8_t* cursor = data;
    std::uint32_t remaining = sizeof data;
    std::uint16_t crc = 0;
    // Ten bytes hold two 4-byte fields and half of the third. The first two are taken and counted
    // in cursor, remaining and crc; the third is refused whole, so c stays 0 and the 2 bytes are
    // left over.
    EXPECT_FALSE(ReadFieldsFromBuffer(fields, 3, &cursor, &remaining, &crc));
    EXPECT_EQ(cursor, data + 8);
    EXPECT_EQ(remaining, 2u);
    EXPECT_EQ(crc, Crc16Update(data, 8, nullptr));
    EXPECT_EQ(a, ReadU32LE(data));
    EXPECT_EQ(c, 0u);
    EXPECT_TRUE(capture.Contains("error"));
}

TEST(CrcIo, BufferRoundTrip) {
    std::uint32_t a = 0xA1A2A3A4;
    std::uint16_t b = 0xB1B2;
    const SCrcField out[] = {{&a, 4}, {&b, 2}};
    std::uint8_t buf[6];
    std::uint8_t* w = buf;
    std::uint32_t room = 6;
    std::uint16_t wcrc = 0;
    ASSERT_TRUE(WriteFieldsToBuffer(out, 2, &w, &room, &wcrc));
    EXPECT_EQ(room, 0u);
    std::uint8_t* full = buf + 6;
    std::uint32_t none = 0;
    // With no room left even one byte is refused. The pointer stands one past the end of buf, so a
    // write here would fall outside it.
    EXPECT_FALSE(WriteFieldToBuffer(&full, &none, &a, 1, nullptr));

    std::uint32_t a2 = 0;
    std::uint16_t b2 = 0;
    const SCrcField in[] = {{&a2, 4}, {&b2, 2}};
    const std::uint8_t* r = buf;
    std::uint16_t rcrc = 0;
    // A null remaining count sets no limit, so the caller must know that the buffer holds all the
    // fields, here 4 + 2 bytes.
    ASSERT_TRUE(ReadFieldsFromBuffer(in, 2, &r, nullptr, &rcrc));
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
    EXPECT_EQ(rcrc, wcrc);
}

}  // namespace

}  // namespace talvenia::lib
