/*
 * Checks the global save file byte by byte and by reading it back, including damaged files and the
 * fallback to the backup. The content is spread over g_GlobalSave, the two sets of read-text flags
 * and the registered global variables, so the fixture sets up all of them before a test writes or
 * reads. Expected files come from a separate writer in the fixtures, which keeps a mistake shared
 * by the engine's reader and writer from going unnoticed.
 */
#include "engine/save/GlobalSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScenarioVariable.h"
#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/TempDir.h"
#include "lib/hash/Crc16.h"
#include "engine/save/SaveState.h"
#include "fixtures/ScopedReset.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {
// A fixed creation time, given to both the engine's data and the expected files, so that whole
// files can be compared.
constexpr std::uint64_t kCreated = 0x01D9ABCDEF012345;

class GlobalSaveTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetSaveState};
    void SetUp() override {
        SetSaveFolderPath(dir.path().string() + "/");
        // The variables must be registered before any read, because a file that names an
        // unregistered one is refused.
        ASSERT_EQ(CreateGlobalVariables(20), S_OK);
        ASSERT_EQ(RegisterGlobalVariable("clear", 0), S_OK);
        ASSERT_EQ(RegisterGlobalVariable("album", 7), S_OK);
        ReadTextFlags().Clear();
        SpareReadTextFlags().Clear();
        ResetGlobalSave();
        // Set after ResetGlobalSave, so that the reset cannot replace it.
        g_GlobalSave.m_ftCreated = kCreated;
    }
    void TearDown() override {
        DestroyGlobalVariables();
        ReadTextFlags().Clear();
        SpareReadTextFlags().Clear();
    }

    // Reads one file under a name of its own through ReadGlobalSaveFile, not ReadGlobalSave, so no
    // backup can stand in for a damaged file and hide its error code.
    HRESULT ReadBytes(const fixtures::Bytes& bytes) {
        fixtures::WriteFileBytes(path, bytes);
        return ReadGlobalSaveFile(path.c_str());
    }
    fixtures::Bytes Fresh() {
        return fixtures::GlobalSaveFile(
            fixtures::FreshGlobalSave({{"album", 0}, {"clear", 0}}, kCreated));
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    // Initialized from dir, so it has to stay declared after it.
    std::string path = dir.File("global.bin");
};

TEST_F(GlobalSaveTest, FreshSaveMatchesTheGoldenBytes) {
    EXPECT_EQ(GetProgressFlags(), 1u);
    for (std::uint32_t g = 0; g < kVoiceGroupFlags; ++g)
        EXPECT_EQ(IsVoiceHeard(g), g <= 2) << g;
    char name[16];
    GetNameForCircles(name, sizeof name, false);
    EXPECT_STREQ(name, "--");

    ASSERT_EQ(WriteGlobalSave(), S_OK);
    EXPECT_EQ(std::filesystem::path(SaveSlotFilePath(0)).filename(), "TalveniaKR4417_0000.bin");
    const fixtures::Bytes bytes = fixtures::ReadFileBytes(SaveSlotFilePath(0));
    ASSERT_EQ(bytes, Fresh());

    // The offsets of the layout.
    auto at = [&](std::size_t offset, std::size_t n) {
        return fixtures::Bytes(bytes.begin() + offset, bytes.begin() + offset + n);
    };
    EXPECT_EQ(at(18, 4), (fixtures::Bytes{'G', 'L', 'B', 'L'}));
    // These 14 bytes run from the tag through the stored CRC. A CRC taken over data followed by
    // its own CRC ends at 0, so no separate expected value is needed.
    const fixtures::Bytes frame = at(18, 14);
    EXPECT_EQ(Crc16Update(frame.data(), frame.size(), nullptr), 0) << "the CRC runs from the tag";
    // A chunk is a tag of 4 bytes, a size of 4, the data and a CRC of 2. With 144 data bytes, one
    // bit for each of 1152 pictures, that makes 154, so the next chunk starts at 32 + 154 = 186
    // and the one after it at 340.
    EXPECT_EQ(at(32, 8), (fixtures::Bytes{'C', 'G', 0, 0, 144, 0, 0, 0}));
    EXPECT_EQ(at(186, 4), (fixtures::Bytes{'C', 'G', 0, 0}));
    for (const std::size_t rmsn : {340, 358, 376})
        EXPECT_EQ(at(rmsn, 4), (fixtures::Bytes{'R', 'M', 'S', 'N'})) << rmsn;
    // The third RMSN chunk has 4 data bytes where the first two have 8. Its value 7 has bits 0 to
    // 2 set, the three voices that a fresh save counts as heard.
    EXPECT_EQ(at(376 + 4, 8), (fixtures::Bytes{4, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(at(390, 4), (fixtures::Bytes{'S', 'W', 'T', 'C'}));
    EXPECT_EQ(at(400, 4), (fixtures::Bytes{'S', 'W', 'T', 'C'}));
    EXPECT_EQ(at(410, 4), (fixtures::Bytes{'S', 'V', 'A', 'R'}));
    EXPECT_EQ(at(bytes.size() - 32, 4), (fixtures::Bytes{'O', 'T', 'H', 'R'}));
}

TEST_F(GlobalSaveTest, FilledSaveMatchesTheWriterOfTheLayout) {
    SetGlobalFlag(33);
    SetSceneViewed(40);
    AddProgressFlags(0x40);
    SetNameForSquares("ab");
    *FindGlobalVariable("clear") = 9;
    ASSERT_EQ(ReadTextFlags().SetRead("s002", 64), S_OK);
    ASSERT_EQ(ReadTextFlags().AddName("s001"), S_OK);
    ASSERT_EQ(SpareReadTextFlags().SetRead("t", 0), S_OK);
    ASSERT_EQ(WriteGlobalSave(), S_OK);

    fixtures::GlobalSaveContent c =
        fixtures::FreshGlobalSave({{"album", 0}, {"clear", 0}}, kCreated);
    // Flags are packed into 32-bit words: flag 33 is word 1, bit 1, and scene 40 below is word 1,
    // bit 8.
    c.picturesUnlocked[1] = 1u << 1;
    c.scenesViewed[1] = 1u << 8;
    // The 0x40 added above joins the bit 0 that a fresh save already has.
    c.progressFlags = 0x41;
    c.nameForSquares = "ab";
    c.variables["clear"] = 9;
    c.readMarks["s001"] = {};
    // A name added without a mark is still written, with no words. The first mark gives a name 64
    // words at once, and index 64 falls in word 2, bit 0.
    c.readMarks["s002"] = std::vector<std::uint32_t>(64);
    c.readMarks["s002"][2] = 1;
    c.spareMarks["t"] = std::vector<std::uint32_t>(64);
    c.spareMarks["t"][0] = 1;
    EXPECT_EQ(fixtures::ReadFileBytes(SaveSlotFilePath(0)), fixtures::GlobalSaveFile(c));
}

TEST_F(GlobalSaveTest, EveryFieldRoundTrips) {
    // The indexes include the ends of the ranges: 0 and 1151 for pictures, 63 for scenes and 28
    // for voices.
    SetGlobalFlag(0);
    SetGlobalFlag(1151);
    SetPictureViewed(1151);
    SetSceneUnlocked(48);
    SetSceneViewed(63);
    SetVoiceHeard(28);
    AddProgressFlags(1u << 30);
    SetNameForCircles(text::Cp932("ミナト"));
    SetNameForSquares("abcdefgh");
    *FindGlobalVariable("album") = -3;
    ASSERT_EQ(ReadTextFlags().SetRead("s001", 70), S_OK);
    ASSERT_EQ(SpareReadTextFlags().SetRead("x", 1), S_OK);
    ASSERT_EQ(WriteGlobalSave(), S_OK);
    // Copied after the write, so that anything the write itself changes in the data is part of the
    // comparison.
    const SGlobalSaveData written = g_GlobalSave;

    ResetGlobalSave();
    // The read-text flags live outside g_GlobalSave; without clearing them the checks below could
    // pass on leftovers.
    ReadTextFlags().Clear();
    SpareReadTextFlags().Clear();
    ASSERT_EQ(ReadGlobalSave(), S_OK);
    EXPECT_EQ(std::memcmp(&written, &g_GlobalSave, sizeof written), 0);
    EXPECT_TRUE(IsGlobalFlagSet(1151));
    EXPECT_TRUE(IsSceneUnlocked(48));
    EXPECT_EQ(GetProgressFlags(), 1u | (1u << 30));
    EXPECT_EQ(*FindGlobalVariable("album"), -3);
    EXPECT_TRUE(ReadTextFlags().IsRead("s001", 70));
    EXPECT_TRUE(SpareReadTextFlags().IsRead("x", 1));
    char name[16];
    GetNameForSquares(name, sizeof name, false);
    EXPECT_STREQ(name, "abcdef") << "six bytes are kept";
}

TEST_F(GlobalSaveTest, FlagIndexesAreBounded) {
    const SGlobalSaveData before = g_GlobalSave;
    // Each index is the first one past its range. A refused call changes nothing and reports one
    // line, hence the four lines counted below.
    SetPictureViewed(1152);
    SetGlobalFlag(1152);
    SetSceneUnlocked(64);
    SetVoiceHeard(29);
    EXPECT_EQ(std::memcmp(&before, &g_GlobalSave, sizeof before), 0);
    EXPECT_EQ(capture.Lines().size(), 4u);
    EXPECT_FALSE(IsPictureViewed(1152));
    SetPictureViewed(1151);
    EXPECT_TRUE(IsPictureViewed(1151));
    EXPECT_FALSE(SetNameForCircles(nullptr));
}

TEST_F(GlobalSaveTest, NamesPadToThreeFullWidthCharacters) {
    struct Case {
        const char* name;
        const char* padded;
    };
    // Padding adds whole full-width spaces, two bytes each in code page 932. "abcde" has five
    // bytes and gets one space, so it comes out at seven bytes, one more than three full-width
    // characters; the output buffer must allow for that.
    const Case cases[] = {
        {"ア", "ア　　"},     {"--", "--　　"},     {"", "　　　"},
        {"アイウ", "アイウ"}, {"abcde", "abcde　"},
    };
    for (const Case& c : cases) {
        SetNameForCircles(text::Utf8ToCp932(c.name).c_str());
        char out[32];
        EXPECT_TRUE(GetNameForCircles(out, sizeof out, true));
        EXPECT_EQ(out, text::Utf8ToCp932(c.padded)) << c.name;
    }
}

TEST_F(GlobalSaveTest, DamagedFilesAreRefused) {
    const fixtures::Bytes good = Fresh();
    auto flip = [&](std::size_t at) {
        fixtures::Bytes b = good;
        b[at] ^= 0x01;
        return b;
    };
    fixtures::GlobalSaveContent c =
        fixtures::FreshGlobalSave({{"album", 0}, {"clear", 0}}, kCreated);
    fixtures::GlobalSaveContent unknownVariable = c;
    unknownVariable.variables["stranger"] = 1;
    fixtures::Bytes size143 = good;
    // Offset 36 is the low byte of the first picture chunk's size, after the tag at 32.
    size143[36] = 143;
    fixtures::ByteWriter fixed;  // CRC made right for the wrong size
    // The new CRC covers the 152 bytes of tag, size and data and goes to offset 184. With it in
    // place the refusal has to come from the size, not from the checksum.
    fixed.Append(fixtures::Bytes(size143.begin() + 32, size143.begin() + 32 + 152)).Crc16From(0);
    std::copy(fixed.bytes().end() - 2, fixed.bytes().end(), size143.begin() + 32 + 152);
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        HRESULT expected;
    };
    // Each flip changes one bit of an otherwise good file. The unknown variable sits in a file
    // written whole by the fixtures, so its name alone causes the refusal. A missing last byte
    // gives the end-of-file error instead of the damage one.
    const Case cases[] = {
        {"magic", flip(1), HR_DAMAGED_DATA},
        {"frame CRC", flip(30), HR_DAMAGED_DATA},
        {"first version word", flip(23), HR_DAMAGED_DATA},
        {"picture data", flip(100), HR_DAMAGED_DATA},
        {"picture size 143 with a right CRC", size143, HR_DAMAGED_DATA},
        {"scene tag", flip(341), HR_DAMAGED_DATA},
        {"read marks", flip(392), HR_DAMAGED_DATA},
        {"unknown variable", fixtures::GlobalSaveFile(unknownVariable), HR_DAMAGED_DATA},
        {"other chunk", flip(good.size() - 10), HR_DAMAGED_DATA},
        {"cut short", fixtures::Bytes(good.begin(), good.end() - 1), HR_HANDLE_EOF},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ReadBytes(k.bytes), k.expected) << k.what;

    c.secondVersion = 0x12345678;
    EXPECT_EQ(ReadBytes(fixtures::GlobalSaveFile(c)), S_OK)
        << "the second version word is not tested";
}

TEST_F(GlobalSaveTest, UnterminatedNamesAreTerminatedOnReading) {
    fixtures::GlobalSaveContent c =
        fixtures::FreshGlobalSave({{"album", 0}, {"clear", 0}}, kCreated);
    // Seven letters leave no room for a terminator, so the reader has to give up the seventh for
    // it; otherwise the getters would run on into the bytes that follow.
    c.nameForCircles = "ABCDEFG";
    c.nameForSquares = "1234567";
    ASSERT_EQ(ReadBytes(fixtures::GlobalSaveFile(c)), S_OK);
    char out[32];
    GetNameForCircles(out, sizeof out, false);
    EXPECT_STREQ(out, "ABCDEF");
    GetNameForSquares(out, sizeof out, false);
    EXPECT_STREQ(out, "123456");
}

TEST_F(GlobalSaveTest, ReadFallsBackToTheBackup) {
    // The flags go from 1 to 0x11 in the first write and to 0x31 in the second, which moves the
    // first file to the backup. Reading 0x11 later therefore proves that the backup was used.
    AddProgressFlags(0x10);
    ASSERT_EQ(WriteGlobalSave(), S_OK);
    AddProgressFlags(0x20);
    ASSERT_EQ(WriteGlobalSave(), S_OK);
    fixtures::Bytes damaged = fixtures::ReadFileBytes(SaveSlotFilePath(0));
    // Byte 50 lies in the data of the first picture chunk, offsets 40 to 183, so that chunk's CRC
    // no longer matches.
    damaged[50] ^= 0xFF;
    fixtures::WriteFileBytes(SaveSlotFilePath(0), damaged);
    ResetGlobalSave();
    ASSERT_EQ(ReadGlobalSave(), S_OK);
    EXPECT_EQ(GetProgressFlags(), 0x11u) << "the previous save";
    EXPECT_TRUE(GlobalSaveFileExists());
    std::filesystem::remove(SaveSlotFilePath(0));
    std::filesystem::remove(BackupPathOf(SaveSlotFilePath(0)));
    EXPECT_FALSE(GlobalSaveFileExists());
}

}  // namespace

}  // namespace talvenia::engine
