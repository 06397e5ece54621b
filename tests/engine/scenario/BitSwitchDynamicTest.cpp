/*
 * Exercises a set of named bit arrays, in memory and through its saved chunk. WriteChunk saves a
 * set to a temporary file and hands back the raw bytes; ReadChunk feeds bytes, whether just saved
 * or built by hand, into another set. Expected chunks are built by fixtures, so the layout is
 * checked apart from the round trip.
 */
#include "engine/scenario/BitSwitchDynamic.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"

namespace talvenia::engine {

namespace {

class BitSwitchDynamicTest : public ::testing::Test {
protected:
    HRESULT ReadChunk(const fixtures::Bytes& bytes, CBitSwitchDynamic* into) {
        CRWFile file;
        const HRESULT hr = fixtures::OpenBytes(path, bytes, &file);
        return Failed(hr) ? hr : into->ReadSave(&file);
    }
    // The inner scope destroys the CRWFile before the same path is read back, so the bytes are not
    // taken from a file still open for writing.
    fixtures::Bytes WriteChunk(const CBitSwitchDynamic& set) {
        {
            CRWFile file;
            EXPECT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
            EXPECT_EQ(set.WriteSave(&file), S_OK);
        }
        return fixtures::ReadFileBytes(path);
    }

    fixtures::ReportCapture capture;
    // Must stay declared before path, whose initializer calls dir.File: members are initialized in
    // declaration order.
    fixtures::TempDir dir;
    std::string path = dir.File("swtc.bin");
    CBitSwitchDynamic flags;
};

TEST_F(BitSwitchDynamicTest, ArraysGrowInStepsOf64Words) {
    ASSERT_EQ(flags.SetRead("s01", 0), S_OK);
    ASSERT_EQ(flags.Words("s01")->size(), 64u);
    EXPECT_EQ((*flags.Words("s01"))[0], 1u);
    // Bit 2047 is bit 31 of word 63, the last of the first step; 2048 falls in word 64 and brings
    // in another 64 words.
    ASSERT_EQ(flags.SetRead("s01", 2047), S_OK);
    EXPECT_EQ(flags.Words("s01")->size(), 64u);
    ASSERT_EQ(flags.SetRead("s01", 2048), S_OK);
    EXPECT_EQ(flags.Words("s01")->size(), 128u);
    EXPECT_TRUE(flags.IsRead("s01", 2048));
    EXPECT_FALSE(flags.IsRead("s01", 2049));
    EXPECT_FALSE(flags.IsRead("s01", 1u << 30)) << "beyond the words";
    EXPECT_FALSE(flags.IsRead("other", 0));
    EXPECT_EQ(flags.NameCount(), 1u) << "testing adds nothing";
}

TEST_F(BitSwitchDynamicTest, RefusesWhatTheStoredFormCannotCarry) {
    ASSERT_EQ(flags.SetRead("big", kSwitchMaxStoredBits - 1), S_OK);
    EXPECT_EQ(flags.Words("big")->size(), 160000u);
    capture.Clear();
    // 160000 words of 32 bits hold bits 0 to 5119999, so this is the first bit past the full
    // array.
    EXPECT_EQ(flags.SetRead("big", 5120000), E_FAIL);
    EXPECT_TRUE(capture.Contains("error")) << "refused with a report";
    EXPECT_EQ(flags.SetRead("new", 20480000), E_FAIL);
    // The refused SetRead must not leave its new name behind.
    EXPECT_EQ(flags.Words("new"), nullptr);
    EXPECT_EQ(flags.SetRead(nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(flags.AddName(std::string(129, 'n').c_str()), E_INVALIDARG);
    EXPECT_EQ(flags.AddName("big"), E_FAIL);

    // The largest set survives a write and read whole.
    CBitSwitchDynamic back;
    ASSERT_EQ(ReadChunk(WriteChunk(flags), &back), S_OK);
    EXPECT_TRUE(back.IsRead("big", kSwitchMaxStoredBits - 1));
}

TEST_F(BitSwitchDynamicTest, ChunkLayoutAndRoundTrip) {
    EXPECT_EQ(WriteChunk(flags), fixtures::SwitchChunk({})) << "tag, count 0 and CRC";
    EXPECT_EQ(WriteChunk(flags).size(), 10u);

    const std::string longest(128, 'L');
    ASSERT_EQ(flags.AddName("never"), S_OK);
    ASSERT_EQ(flags.SetRead(longest.c_str(), 100), S_OK);
    ASSERT_EQ(flags.SetRead("ab", 3), S_OK);
    const fixtures::Bytes bytes = WriteChunk(flags);
    // Bit n sits in word n / 32 at position n % 32: 3 gives word 0, bit 3, and 100 gives word 3,
    // bit 4.
    std::vector<std::uint32_t> ab(64), l(64);
    ab[0] = 1u << 3;
    l[3] = 1u << 4;
    EXPECT_EQ(bytes, fixtures::SwitchChunk({{"ab", ab}, {longest, l}, {"never", {}}}));

    CBitSwitchDynamic back;
    ASSERT_EQ(ReadChunk(bytes, &back), S_OK);
    EXPECT_EQ(back.NameCount(), 3u);
    EXPECT_TRUE(back.IsRead(longest.c_str(), 100)) << "a 128-byte name comes back whole";
    EXPECT_TRUE(back.IsRead("ab", 3));
    ASSERT_NE(back.Words("never"), nullptr);
    EXPECT_TRUE(back.Words("never")->empty());
}

TEST_F(BitSwitchDynamicTest, DamagedChunksAreRefused) {
    const fixtures::Bytes good = fixtures::SwitchChunk({{"a", std::vector<std::uint32_t>(16, 5)}});
    // Builds a one-name chunk that claims the given byte size but carries at most 4096 bytes. The
    // CRCs match what is written, so the size has to be the reason for refusal. The name record
    // starts at 10 and takes 128 + 4 + 2 = 134 bytes.
    auto sized = [](std::uint32_t bytes) {
        fixtures::ByteWriter w;
        w.Text("SWTC").U32(1).Crc16From(0);
        w.Text("a").Zeros(127).U32(bytes).Crc16From(10);
        w.Zeros(bytes > 4096 ? 4096 : bytes).Crc16From(10 + 134);
        return w.bytes();
    };
    fixtures::Bytes words = good;
    // Changes the second word without renewing the CRC behind the words.
    words[10 + 134 + 5] ^= 1;
    fixtures::Bytes head = good;
    head[4] = 3;
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        HRESULT expected;
    };
    const Case cases[] = {
        {"byte size 65", sized(65), HR_DAMAGED_DATA},
        {"byte size 640,064", sized(640064), HR_DAMAGED_DATA},
        {"words beyond the bytes", sized(640000), HR_DAMAGED_DATA},
        {"word CRC", words, HR_DAMAGED_DATA},
        {"count beyond the bytes", head, HR_DAMAGED_DATA},
        {"repeated name", fixtures::Bytes(), E_FAIL},
    };
    fixtures::ByteWriter twice;
    twice.Text("SWTC").U32(2).Crc16From(0);
    // The CRC must start at its own record: in the first pass the writer holds 142 bytes by then,
    // and 142 - 132 = 10.
    for (int i = 0; i < 2; ++i)
        twice.Text("a").Zeros(127).U32(0).Crc16From(twice.size() - 132);
    for (const Case& c : cases) {
        CBitSwitchDynamic set;
        const fixtures::Bytes& bytes = c.bytes.empty() ? twice.bytes() : c.bytes;
        EXPECT_EQ(ReadChunk(bytes, &set), c.expected) << c.what;
    }
    CBitSwitchDynamic set;
    EXPECT_EQ(ReadChunk(good, &set), S_OK) << "16 words are taken into 64";
    EXPECT_EQ(set.Words("a")->size(), 64u);
    EXPECT_EQ((*set.Words("a"))[15], 5u);
}

}  // namespace

}  // namespace talvenia::engine
