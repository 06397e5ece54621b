/*
 * Pins down the local save file: its byte layout, the damage its readers must notice, the accepted
 * versions, the stored picture lengths and the limits of the header record. Files come either from
 * WriteLocalSaveFile, fed with the fixture's scene and surfaces, or from a builder in the fixtures
 * that works from a plain description. They are then verified, read for header and pictures, or
 * opened at the scene. The header and the version state are globals that the fixture's SetUp puts
 * back, so a test may change them freely.
 */
#include "engine/save/LocalSave.h"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include <string>

#include "LocalSaveFixture.h"
#include "fixtures/LocalSaveFiles.h"
#include "fixtures/SaveFiles.h"
#include "lib/hash/Crc16.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;

class LocalSaveTest : public LocalSaveFixture {
protected:
    // The fields get distinct values, so that one left out or swapped shows in the byte
    // comparison. ExpectedContent repeats these values and has to change with them.
    void FillHeader() {
        SLocalSaveHeader& h = g_LocalSaveHeader;
        for (std::uint8_t i = 0; i < 8; ++i)
            h.m_reserved[i] = static_cast<std::uint8_t>(0xA0 + i);
        h.m_ftSaveTime = 0x01DA0102030405ULL;
        h.m_qwPlayTime = 123456789;
        h.m_byDifficulty = 2;
        h.m_dwClearCount = 7;
        // All 36 bytes are used and nothing marks the end, so the reader has to supply the
        // terminator.
        std::memcpy(h.m_szTitle, "0123456789abcdefghijklmnopqrstuvwxyz", 36);  // no terminator
        std::strcpy(h.m_szComment, "comment");
    }
    // The pictures are taken from the file under test, because their encoding is not what is
    // compared here; the pixels are checked separately. In a file with a stamp the small picture's
    // length stands at 249.
    fixtures::LocalSaveContent ExpectedContent(const Bytes& file) const {
        fixtures::ByteReader r(file, 249);
        fixtures::LocalSaveContent c;
        c.reserved = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
        c.saveTime = 0x01DA0102030405ULL;
        c.playTime = 123456789;
        c.difficulty = 2;
        c.clearCount = 7;
        c.title = "0123456789abcdefghijklmnopqrstuvwxyz";
        c.comment = "comment";
        c.smallThumb = r.Take(r.U32());
        c.largeThumb = r.Take(r.U32());
        c.scene = scene;
        return c;
    }
    // A small file whose thumbnails are plain bytes (only read by length).
    static Bytes SmallFile(std::uint32_t version = kLocalSaveVersion) {
        fixtures::LocalSaveContent c;
        c.version = version;
        c.title = "title";
        c.smallThumb = {1, 2, 3};
        c.largeThumb = {4, 5, 6, 7};
        c.scene = {'A', 'B'};
        return fixtures::LocalSaveFile(c);
    }
    static void Thumbs(CSSurface& s, CSSurface& l) {
        ASSERT_EQ(s.CreateSystemSurface(&g_Graphics, 100, 75, gpu::fmt::A8R8G8B8), S_OK);
        ASSERT_EQ(l.CreateSystemSurface(&g_Graphics, 400, 300, gpu::fmt::A8R8G8B8), S_OK);
    }
    // Without a name this overwrites s.bin, so just the last file stored that way can be read
    // again.
    std::string Store(const Bytes& bytes, const char* name = "s.bin") {
        fixtures::WriteFileBytes(dir.File(name), bytes);
        return dir.File(name);
    }
};

TEST_F(LocalSaveTest, WrittenFileIsTheLayoutByteForByte) {
    FillHeader();
    const std::string path = dir.File("slot.bin");
    ASSERT_EQ(WriteLocalSaveFile(path.c_str(), &g_LocalSaveHeader, &small, &large), S_OK);
    const Bytes file = fixtures::ReadFileBytes(path);
    EXPECT_EQ(file, fixtures::LocalSaveFile(ExpectedContent(file)));

    // Four words follow one another here: the tag at 18, the version at 22, the sub-version at 26
    // and the scene offset at 30.
    fixtures::ByteReader r(file, 18);
    EXPECT_EQ(r.U32(), 0x4C434F4Cu);  // "LOCL"
    EXPECT_EQ(r.U32(), kLocalSaveVersion);
    EXPECT_EQ(r.U32(), kLocalSaveSubVersion);
    const std::uint32_t sceneAt = r.U32();
    const std::uint32_t l1 = fixtures::ByteReader(file, 249).U32();
    const std::uint32_t l2 = fixtures::ByteReader(file, 253 + l1).U32();
    // The picture lengths take 4 bytes each, at 249 and at 253 + l1, so the scene part begins at
    // 257 plus both pictures. Its first word holds a position too, 6 bytes further on.
    EXPECT_EQ(sceneAt, 257 + l1 + l2);
    EXPECT_EQ(fixtures::ByteReader(file, sceneAt).U32(), sceneAt + 6);
    EXPECT_EQ(Bytes(file.begin() + 36, file.begin() + 114), fixtures::SlgVersionStampBytes());
    EXPECT_EQ(Bytes(file.begin() + 114, file.begin() + 118), (Bytes{'H', 'D', 'R', '_'}));
    EXPECT_EQ(VerifyLocalSaveFile(path.c_str()), S_OK);

    // Header and both pictures come back; the 36-byte title is terminated.
    SLocalSaveHeader h{};
    CSSurface s, l;
    Thumbs(s, l);
    ASSERT_EQ(ReadLocalSaveInfo(path.c_str(), &h, &s, &l), S_OK);
    EXPECT_STREQ(h.m_szTitle, "0123456789abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ(h.m_szComment, "comment");
    EXPECT_EQ(h.m_qwPlayTime, 123456789u);
    EXPECT_EQ(h.m_dwClearCount, 7u);
    EXPECT_EQ(h.m_dwFormatVersion, kLocalSaveVersion);
    ASSERT_EQ(s.GetWidth(), kSmallThumbWidth);
    ASSERT_EQ(l.GetHeight(), kLargeThumbHeight);
    // The first pixel, the last one and one inside, so that a wrong row length or order would
    // show.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {99u, 74u}, {37u, 51u}})
        EXPECT_EQ(Pixel(s, x, y), Pixel(small, x, y));
    EXPECT_EQ(Pixel(l, 399, 299), Pixel(large, 399, 299));

    // The scene chunks are where the stored offset says.
    CRWFile opened;
    ASSERT_EQ(OpenLocalSaveAtScene(path.c_str(), &opened), S_OK);
    std::uint8_t chunk[4];
    ASSERT_EQ(opened.Read(chunk, 4), S_OK);
    EXPECT_EQ(Bytes(chunk, chunk + 4), scene);
}

TEST_F(LocalSaveTest, AnyChangedByteFailsVerification) {
    const Bytes good = SmallFile();
    const std::string path = Store(good);
    ASSERT_EQ(VerifyLocalSaveFile(path.c_str()), S_OK);
    for (std::size_t i = 0; i < good.size(); ++i) {
        Bytes bad = good;
        // Flipping a bit always changes the byte, so no position can pass because it already had
        // the new value.
        bad[i] ^= 0x01;
        fixtures::WriteFileBytes(path, bad);
        EXPECT_EQ(VerifyLocalSaveFile(path.c_str()), HR_DAMAGED_DATA) << "byte " << i;
    }
    // Damage that the MD5 covers up is still caught by the frame and header.
    for (const std::size_t at : {0u, 20u, 60u, 120u, 200u}) {
        Bytes bad = good;
        // 20 lies in the tag, 60 in the stamp, and 120 and 200 in the header part that starts at
        // 114.
        bad[at] ^= 0x40;
        fixtures::RehashLocalSave(bad);
        fixtures::WriteFileBytes(path, bad);
        EXPECT_EQ(VerifyLocalSaveFile(path.c_str()), HR_DAMAGED_DATA) << "byte " << at;
    }
    // 15 bytes are one short of an MD5 digest, so there is not even a whole digest to compare.
    for (const std::size_t size : {0u, 15u}) {
        fixtures::WriteFileBytes(path, Bytes(good.begin(), good.begin() + size));
        EXPECT_EQ(VerifyLocalSaveFile(path.c_str()), HR_DAMAGED_DATA) << size;
    }
    EXPECT_EQ(VerifyLocalSaveFile(dir.File("none.bin").c_str()), HR_FILE_NOT_FOUND);
}

// A slot grown to 2 GiB (sparse here) is refused by its size, before a
// byte of it is hashed: each reader answers at once.
TEST_F(LocalSaveTest, AHugeSlotIsRefusedByItsSize) {
    const std::string path = Store(SmallFile());
    // 2 << 30 is 2147483648, one above the largest signed 32-bit value, so a size squeezed into
    // that type would turn negative.
    std::filesystem::resize_file(path, std::uint64_t{2} << 30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(VerifyLocalSaveFile(path.c_str()), HR_DAMAGED_DATA);
    SLocalSaveHeader h{};
    EXPECT_EQ(ReadLocalSaveInfo(path.c_str(), &h, nullptr, nullptr), HR_DAMAGED_DATA);
    CRWFile file;
    EXPECT_EQ(OpenLocalSaveAtScene(path.c_str(), &file), HR_DAMAGED_DATA);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The largest size a save may have is still read.
    std::filesystem::resize_file(path, kLargestLocalSave);
    // The limit itself is allowed, and the zeros behind the old end do not keep the header from
    // being read.
    EXPECT_EQ(ReadLocalSaveInfo(path.c_str(), &h, nullptr, nullptr), S_OK);
}

TEST_F(LocalSaveTest, VersionsAndTheStamp) {
    const struct {
        std::uint32_t version, subVersion;
        HRESULT expected;
    } cases[] = {
        {kLocalSaveVersion, kLocalSaveSubVersion, S_OK},
        {kLocalSaveVersionNoStamp, kLocalSaveSubVersion, S_OK},
        {0x00010200, kLocalSaveSubVersion, HR_DAMAGED_DATA},
        {kLocalSaveVersion, 0x00010001, HR_DAMAGED_DATA},
    };
    for (const auto& c : cases) {
        fixtures::LocalSaveContent content;
        content.version = c.version;
        content.subVersion = c.subVersion;
        content.title = "old";
        content.smallThumb = {1};
        content.largeThumb = {2};
        content.scene = {'Z'};
        const std::string path = Store(fixtures::LocalSaveFile(content));
        EXPECT_EQ(VerifyLocalSaveFile(path.c_str()), c.expected) << std::hex << c.version;
        // Set before each open, so that an old state seen below comes from this open and not from
        // an earlier case.
        SlgVersionState() = CurrentSlgVersionStamp();
        CRWFile file;
        EXPECT_EQ(OpenLocalSaveAtScene(path.c_str(), &file), c.expected);
        if (c.expected != S_OK)
            continue;
        std::uint8_t z = 0;
        ASSERT_EQ(file.Read(&z, 1), S_OK);
        EXPECT_EQ(z, 'Z');
        // A file without a stamp sets the old state; one with it the current.
        const std::uint32_t last = SlgVersionState().words[kSlgVersionStampWords - 1];
        EXPECT_EQ(last, c.version == kLocalSaveVersion ? 0x00010001u : 0x00010000u);
        EXPECT_EQ(SlgVersionState().words[0], c.version == kLocalSaveVersion ? 0x00010000u : 0u);
    }
    // A stamp word that differs is damage; the report names its index.
    Bytes file = SmallFile();
    // Stamp word 9 starts at 36 + 4 * 9 = 72.
    file[36 + 4 * 9] = 255;
    file[36 + 4 * 9 + 1] = 0;
    // The checksum covers the 76 bytes of stamp words and is stored high byte first at 112. With
    // it and the MD5 renewed, the comparison of the words is what has to refuse the file.
    const std::uint16_t crc = Crc16Update(file.data() + 36, 76, nullptr);
    file[112] = static_cast<std::uint8_t>(crc >> 8);
    file[113] = static_cast<std::uint8_t>(crc);
    fixtures::RehashLocalSave(file);
    capture.Clear();
    EXPECT_EQ(VerifyLocalSaveFile(Store(file).c_str()), HR_DAMAGED_DATA);
    EXPECT_TRUE(capture.Contains("error : param=0x00000009, (0n9)"));
}

TEST_F(LocalSaveTest, StoredThumbnailLengthsDecideWhereReadingGoesOn) {
    FillHeader();
    const std::string path = dir.File("slot.bin");
    ASSERT_EQ(WriteLocalSaveFile(path.c_str(), &g_LocalSaveHeader, &small, &large), S_OK);
    const Bytes written = fixtures::ReadFileBytes(path);
    fixtures::LocalSaveContent c = ExpectedContent(written);
    // Bytes after the small picture belong to its entry.
    c.smallThumb.insert(c.smallThumb.end(), {9, 9, 9, 9, 9});
    // The stored length is now 5 more than the picture needs. A reader that went on from the
    // picture's own end would take the 9s for the next length.
    Store(fixtures::LocalSaveFile(c), "long.bin");
    SLocalSaveHeader h{};
    CSSurface s, l;
    Thumbs(s, l);
    ASSERT_EQ(ReadLocalSaveInfo(dir.File("long.bin").c_str(), &h, &s, &l), S_OK);
    EXPECT_EQ(Pixel(l, 10, 20), Pixel(large, 10, 20));
    // A length beyond the file is damage, found before anything is read.
    Bytes huge = fixtures::LocalSaveFile(c);
    // These are the four bytes of the small picture's length, now 0xFFFFFFFF. The MD5 is renewed
    // below, so the length itself has to give the damage away.
    huge[249] = huge[250] = huge[251] = huge[252] = 0xFF;
    fixtures::RehashLocalSave(huge);
    EXPECT_EQ(ReadLocalSaveInfo(Store(huge).c_str(), &h, nullptr, nullptr), HR_DAMAGED_DATA);
    // A picture cut short by its stored length does not read into the next field.
    c = ExpectedContent(written);
    c.smallThumb.resize(c.smallThumb.size() / 2);
    EXPECT_NE(ReadLocalSaveInfo(Store(fixtures::LocalSaveFile(c)).c_str(), &h, &s, nullptr), S_OK);
    // Still the file with the halved small picture. Without a surface for it that entry is passed
    // over by its length, and the large picture loads.
    EXPECT_EQ(ReadLocalSaveInfo(dir.File("s.bin").c_str(), &h, nullptr, &l), S_OK);
}

TEST_F(LocalSaveTest, HeaderRecordAccessors) {
    AddPlayTime(1000);
    EXPECT_EQ(g_LocalSaveHeader.m_qwPlayTime, 1000u);
    g_LocalSaveHeader.m_qwPlayTime = kMaxPlayTime - 5;
    AddPlayTime(4);
    EXPECT_EQ(g_LocalSaveHeader.m_qwPlayTime, kMaxPlayTime - 1);
    // The sum does not fit in 32 bits; in that width it would wrap to one less than before. The
    // total has to stop at the limit instead and stay there.
    AddPlayTime(0xFFFFFFFF);
    EXPECT_EQ(g_LocalSaveHeader.m_qwPlayTime, 3596400000u);
    AddPlayTime(1);
    EXPECT_EQ(g_LocalSaveHeader.m_qwPlayTime, 3596400000u);
    // 0xFFFFFFFF ends up as 2 as well, so it counts as a large number and not as -1.
    for (const auto& [given, kept] : {std::pair{0u, 0}, {2u, 2}, {3u, 2}, {0xFFFFFFFFu, 2}}) {
        SetDifficulty(given);
        EXPECT_EQ(GetDifficulty(), kept) << given;
    }
}

TEST_F(LocalSaveTest, WriteFailures) {
    const std::string path = dir.File("slot.bin");
    EXPECT_EQ(WriteLocalSaveFile(nullptr, &g_LocalSaveHeader, &small, &large), E_INVALIDARG);
    EXPECT_EQ(WriteLocalSaveFile(path.c_str(), nullptr, &small, &large), E_INVALIDARG);
    EXPECT_EQ(WriteLocalSaveFile(path.c_str(), &g_LocalSaveHeader, nullptr, &large), E_INVALIDARG);
    // The scene writer's own failure code has to come through unchanged.
    sceneResult = E_FAIL;
    EXPECT_EQ(WriteLocalSaveFile(path.c_str(), &g_LocalSaveHeader, &small, &large), E_FAIL);
    // sceneResult is still E_FAIL, so HR_NOT_READY shows that the missing controller is noticed
    // before the scene writer is asked.
    SetTaskController(nullptr);
    EXPECT_EQ(WriteLocalSaveFile(path.c_str(), &g_LocalSaveHeader, &small, &large), HR_NOT_READY);
    // None of the failed writes above may leave a file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

}  // namespace talvenia::engine
