/*
 * Checks the settings file that holds the system record and the key assignments: exact bytes,
 * round trips, refusal of damaged data, clamping and fallback to the backup. A file is 28 bytes of
 * frame, a 367-byte body ending in a two-byte CRC, then the key chunk. Some tests go through the
 * global record with SaveSystemInf and LoadSystemInf, while others pass the fixture's own record
 * and keys to the file functions. Expected bytes are built by the fixtures or picked out by
 * offset.
 */
#include "engine/save/SystemInfFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/save/KeyAssign.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"
#include "engine/save/SaveState.h"
#include "fixtures/ScopedReset.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {
constexpr std::size_t kBody = 28;  // first body byte in the file

class SystemInfFileTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the temporary folder and the report capture.
    const fixtures::ScopedReset reset_{ResetSaveState};
    void SetUp() override {
        // The probed mode has to be set before the defaults are made, since they take the screen
        // size and refresh rate from it.
        SetProbedDisplayMode({800, 600, 60, 22});
        SetSaveFolderPath(dir.path().string() + "/");
        // The defaults follow the probed mode.
        ResetSystemInf();
        SetDefaults(&record);
        SetDefaultKeyAssign(&keys);
    }

    HRESULT ReadBytes(const fixtures::Bytes& bytes) {
        fixtures::WriteFileBytes(path, bytes);
        return ReadSystemInfFile(path.c_str(), &record, &keys);
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    std::string path = dir.File("settings.bin");
    CSystemInf record{};
    CKeyAssignInfo keys;
};

TEST_F(SystemInfFileTest, DefaultFileMatchesTheGoldenBytes) {
    ASSERT_EQ(SaveSystemInf(), S_OK);
    const fixtures::Bytes written = fixtures::ReadFileBytes(SettingsFilePath());
    const fixtures::Bytes golden = fixtures::DefaultSettingsFile({800, 600, 60});
    ASSERT_EQ(written.size(), 1119u) << "28 + 367 + 724";
    EXPECT_EQ(written, golden);
    EXPECT_EQ(std::filesystem::path(SettingsFilePath()).filename(), "TalveniaKR4417.bin");

    // Fields at the offsets of the layout.
    g_SystemInf.SetWindowPosition(-123, 77);
    // A negative position is stored as 32-bit two's complement, and colour 0x0A0B0C comes out as
    // 0xFF0A0B0C with its top byte filled. Body offset 364 is the last byte before the CRC, and
    // 367 is where the key chunk starts.
    g_SystemInf.SetCharaColour(0, 0x0A0B0C);
    g_SystemInf.SetBattleAnimationMode(2);
    ASSERT_EQ(SaveSystemInf(), S_OK);
    const fixtures::Bytes changed = fixtures::ReadFileBytes(SettingsFilePath());
    EXPECT_EQ(fixtures::ByteReader(changed, kBody + 49).U32(), static_cast<std::uint32_t>(-123));
    EXPECT_EQ(fixtures::ByteReader(changed, kBody + 53).U32(), 77u);
    EXPECT_EQ(fixtures::ByteReader(changed, kBody + 193).U32(), 0xFF0A0B0Cu);
    EXPECT_EQ(changed[kBody + 364], 2);
    EXPECT_EQ(fixtures::ByteReader(changed, kBody + 367).Take(4),
              (fixtures::Bytes{'K', 'y', 'A', 'I'}));
}

TEST_F(SystemInfFileTest, RoundTripCountsBytesAndKeepsTheKeys) {
    record.SetTextSpeed(55);
    record.SetCharaVoiceVolume(28, 17);
    record.SetLastSavedSlot(42);
    // Removing the command drops both of its default bindings and one is added back, so 42 entries
    // become 41. The key chunk is then 10 + 41 * 17 = 707 bytes and the whole file 1102.
    keys.RemoveCommand(0x80);
    const SKeyBinding f5 = SKeyBinding::Key(0x74, true, false, true);
    ASSERT_NE(keys.Add(0x80, &f5), nullptr);
    std::uint32_t written = 0;
    ASSERT_EQ(WriteSystemInfFile(path.c_str(), &record, &keys, &written), S_OK);
    CSystemInf back{};
    CKeyAssignInfo backKeys;
    std::uint32_t read = 0;
    ASSERT_EQ(ReadSystemInfFile(path.c_str(), &back, &backKeys, &read), S_OK);
    EXPECT_EQ(written, read);
    EXPECT_EQ(written, 28u + 367 + 10 + 41 * 17);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
    EXPECT_EQ(backKeys.Entries().size(), keys.Entries().size());
    EXPECT_EQ(backKeys.GetCommandOfKey(f5), 0x80u);
}

TEST_F(SystemInfFileTest, DamagedFilesAreRefusedAndLeaveDefaults) {
    const fixtures::Bytes good = fixtures::DefaultSettingsFile({800, 600, 60});
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        HRESULT expected;
    };
    auto flip = [&](std::size_t at) {
        fixtures::Bytes b = good;
        b[at] ^= 0x01;
        return b;
    };
    fixtures::Bytes body(good.begin() + kBody, good.begin() + kBody + 365);
    // The offsets go through the file in order: 0 to 27 lie in the frame, body offset 366 is the
    // second CRC byte, and 367 + 12 falls in the key chunk. The cut at 300 is inside the body, so
    // the reader runs out of data and reports that instead of damage.
    const Case cases[] = {
        {"magic", flip(0), HR_DAMAGED_DATA},
        {"name", flip(10), HR_DAMAGED_DATA},
        {"tag", flip(19), HR_DAMAGED_DATA},
        {"frame CRC", flip(27), HR_DAMAGED_DATA},
        {"body byte", flip(kBody + 100), HR_DAMAGED_DATA},
        {"body CRC", flip(kBody + 366), HR_DAMAGED_DATA},
        {"version 2", fixtures::SettingsFile(2, body, fixtures::DefaultKeyChunk()),
         HR_DAMAGED_DATA},
        {"key chunk", flip(kBody + 367 + 12), HR_DAMAGED_DATA},
        {"cut short", fixtures::Bytes(good.begin(), good.begin() + 300), HR_HANDLE_EOF},
    };
    for (const Case& c : cases) {
        SetDefaults(&record);
        // Text speed 99 and an empty key list differ from the defaults of 20 and 42 entries, so a
        // read that restores defaults can be told from one that does nothing.
        record.SetTextSpeed(99);
        keys.Clear();
        EXPECT_EQ(ReadBytes(c.bytes), c.expected) << c.what;
    }
    // A version word of 2 leaves defaults in both.
    ASSERT_EQ(ReadBytes(cases[6].bytes), HR_DAMAGED_DATA);
    EXPECT_EQ(record.GetTextSpeed(), 20u);
    EXPECT_EQ(keys.Count(), 42u);
}

TEST_F(SystemInfFileTest, VersionZeroReadsWithBattleModeZero) {
    fixtures::Bytes body = fixtures::DefaultSettingsBody({640, 480, 70});
    body[365 - 1] = 2;  // the mode byte a version-0 file lacks
    // Checks that the missing mode byte leaves the earlier fields in place. The width of 640
    // likewise comes from the file and not from the probed 800.
    body[57] = 3;       // a cursor shape of 3
    ASSERT_EQ(ReadBytes(fixtures::SettingsFileV0(body, fixtures::DefaultKeyChunk())), S_OK);
    EXPECT_EQ(record.GetBattleAnimationMode(), 0);
    EXPECT_EQ(record.GetCursorShape(), 3);
    EXPECT_EQ(record.m_Boot.m_nScreenWidth, 640u);
}

TEST_F(SystemInfFileTest, OutOfRangeValuesAreWrittenAsHeldAndClampedOnReading) {
    // Fields are set directly because the setters would clamp them. The writer stores them
    // unchanged and the reader mends them: fade time 100 becomes 500 and opacity 300 becomes 255.
    // A cursor shape of 200 goes to 0, not to the nearest valid shape.
    record.m_nBgmFadeTime = 100;
    record.m_wWindowOpacity = 300;
    record.m_nCursorShape = 200;
    // Display choices no device can be made with.
    record.m_Boot.m_nDeviceType = 9;
    record.m_Boot.m_nScreenMode = 80;  // the depth format D16
    record.m_Boot.m_nColourFormat = 1234;
    record.m_Boot.m_nTextureFilter = 77;
    ASSERT_EQ(WriteSystemInfFile(path.c_str(), &record, &keys), S_OK);
    const fixtures::Bytes bytes = fixtures::ReadFileBytes(path);
    EXPECT_EQ(fixtures::ByteReader(bytes, kBody + 166).U32(), 100u);
    EXPECT_EQ(fixtures::ByteReader(bytes, kBody + 60).U16(), 300u);
    CSystemInf back{};
    ASSERT_EQ(ReadSystemInfFile(path.c_str(), &back, &keys), S_OK);
    EXPECT_EQ(back.m_nBgmFadeTime, 500u);
    EXPECT_EQ(back.m_wWindowOpacity, 255);
    EXPECT_EQ(back.m_nCursorShape, 0) << "a shape outside the five cursors";
    EXPECT_EQ(back.m_Boot.m_nDeviceType, 1u);
    EXPECT_EQ(back.m_Boot.m_nScreenMode, 0u);
    EXPECT_EQ(back.m_Boot.m_nColourFormat, 21u);
    EXPECT_EQ(back.m_Boot.m_nTextureFilter, 1u);
    EXPECT_EQ(fixtures::ReadFileBytes(path), bytes) << "reading leaves the file alone";
    // Values in range stay as written.
    record.m_Boot.m_nDeviceType = 2;
    record.m_Boot.m_nScreenMode = 23;
    record.m_Boot.m_nColourFormat = 26;
    record.m_Boot.m_nTextureFilter = 6;
    ASSERT_EQ(WriteSystemInfFile(path.c_str(), &record, &keys), S_OK);
    ASSERT_EQ(ReadSystemInfFile(path.c_str(), &back, &keys), S_OK);
    EXPECT_EQ(back.m_Boot.m_nDeviceType, 2u);
    EXPECT_EQ(back.m_Boot.m_nScreenMode, 23u);
    EXPECT_EQ(back.m_Boot.m_nColourFormat, 26u);
    EXPECT_EQ(back.m_Boot.m_nTextureFilter, 6u);
}

TEST_F(SystemInfFileTest, ConfigurationModeRefusesToSave) {
    ASSERT_EQ(SaveSystemInf(), S_OK);
    const fixtures::Bytes before = fixtures::ReadFileBytes(SettingsFilePath());
    // Differs from the saved file, so a write that slipped through would change the bytes.
    g_SystemInf.SetTextSpeed(1);
    BeginConfigurationMode();
    EXPECT_EQ(SaveSystemInf(), HR_REFUSED);
    EndConfigurationMode();
    EXPECT_TRUE(capture.Contains(
        text::Cp932("現在、構成モードのためセーブできません。\n"
                    "正しく構成モードを終了させてからゲームを終了してください。")));
    EXPECT_TRUE(capture.Boxes().empty());
    EXPECT_EQ(fixtures::ReadFileBytes(SettingsFilePath()), before);
}

TEST_F(SystemInfFileTest, LoadFallsBackToTheBackup) {
    EXPECT_FALSE(SystemInfFileExists());
    EXPECT_TRUE(Failed(LoadSystemInf())) << "no file at all";
    g_SystemInf.SetTextSpeed(31);
    ASSERT_EQ(SaveSystemInf(), S_OK);
    // The second save moves the file with 31 to the backup, so a later 31 means the backup was
    // read and a 32 would mean the main file.
    g_SystemInf.SetTextSpeed(32);
    ASSERT_EQ(SaveSystemInf(), S_OK);
    EXPECT_EQ(
        fixtures::ByteReader(fixtures::ReadFileBytes(BackupPathOf(SettingsFilePath())), kBody + 176)
            .U32(),
        31u)
        << "the previous file is the backup";

    fixtures::Bytes damaged = fixtures::ReadFileBytes(SettingsFilePath());
    damaged[kBody + 5] ^= 0xFF;
    fixtures::WriteFileBytes(SettingsFilePath(), damaged);
    ASSERT_EQ(LoadSystemInf(), S_OK);
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), 31u);

    std::filesystem::remove(SettingsFilePath());
    EXPECT_TRUE(SystemInfFileExists());
    // Overwrites the 31 in memory, so the value checked next has to come from the load.
    g_SystemInf.SetTextSpeed(1);
    ASSERT_EQ(LoadSystemInf(), S_OK) << "a missing file with a backup";
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), 31u);

    // The settings file was removed above, so these damaged bytes are all that is left to load.
    fixtures::WriteFileBytes(BackupPathOf(SettingsFilePath()), damaged);
    EXPECT_EQ(LoadSystemInf(), HR_DAMAGED_DATA) << "both damaged: the player is asked";
}

}  // namespace

}  // namespace talvenia::engine
