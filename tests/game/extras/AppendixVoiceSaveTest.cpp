// Voice export into WAVE files and the per-user event sounds.
#include "game/extras/AppendixVoiceSave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fixtures/Bytes.h"
#include "fixtures/OggFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/SoundPackWriter.h"
#include "fixtures/TempDir.h"
#include "fixtures/UserValueStoreWriter.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/sound/OV.h"
#include "platform/dialog/DialogScript.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

// Turns single voices of a sound pack into WAVE files, stores their paths as per-user event
// sounds, and checks both. Each test gets its own temporary folder with a 28-entry pack, and this
// string plays the installation folder that the export code asks for through its host callback. A
// voice goes from the pack entry picked by character and event into a file, and the file's path
// goes into the registry store. The tests read both back and use the captured message boxes to
// tell a failure from a cancel.
std::string& InstallPath() {
    static std::string path;
    return path;
}

// VoiceFileName gives CP932 while the files on disk are named in UTF-8, so a name is converted
// before it is looked up there.
std::string Native(const std::string& cp932) {
    return text::Cp932ToUtf8(cp932);
}

// Reads a little-endian value. The top byte is widened to unsigned first because a byte of 128 or
// more, shifted by 24, does not fit a signed int. The bytes 44 AC 00 00 (hex) give 68 + 172 * 256
// = 44100.
std::uint32_t U32(const fixtures::Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint32_t U16(const fixtures::Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

class VoiceSaveTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{lib::ResetArchiveState};
    void SetUp() override {
        data_ = dir_.path().string() + "/";
        lib::SetHdDataFolder(data_.c_str());
        InstallPath() = (dir_.path() / "install").string() + "/";
        // The callback looks the path up on each call, so a test may reassign InstallPath() later,
        // as the one for the path limit does.
        SetVoiceSaveHost({[] { return InstallPath().c_str(); }});
        ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        // Character 1's voices: mono except new mail (entry 21), stereo;
        // entry 14 a length that is no multiple of the decoder's chunk.
        std::vector<fixtures::SoundPackEntry> entries;
        // Entries are numbered character * 14 + event, so 28 of them cover characters 0 and 1:
        // character 1's event 0 is entry 14 and its event 7 is entry 21.
        for (std::uint32_t i = 0; i < 28; ++i)
            entries.push_back({fixtures::EncodeOggVorbis(
                fixtures::SinePcm(i == 21 ? 2 : 1, 44100, i == 14 ? 12345 : 4410))});
        fixtures::WriteFileBytes(dir_.File("wsv.bin"), fixtures::BuildSoundPack(entries));
    }
    // The host and the environment variable belong to the process rather than to the fixture, so
    // they are undone here before the next test.
    void TearDown() override {
        SetVoiceSaveHost({});
        ::unsetenv("XDG_CONFIG_HOME");
    }
    // Runs a call with scripted dialog answers and drops what it prints to stderr. The result is
    // kept in a variable until the script has been emptied, so run must return a value; void
    // exports are therefore wrapped in lambdas that return 0.
    template <class F>
    auto Scripted(const std::string& script, F run) {
        dialog::SetDialogScript(script);
        testing::internal::CaptureStderr();
        auto result = run();
        testing::internal::GetCapturedStderr();
        dialog::SetDialogScript("");
        return result;
    }
    std::string Store() const { return CEventSoundRegistry::StorePath(); }

    fixtures::TempDir dir_;
    fixtures::ReportCapture capture_;
    std::string data_;
};

TEST_F(VoiceSaveTest, TheWaveFileTakesTheStreamsChannelsAndItsExactSize) {
    struct Case {
        std::int32_t event;
        std::uint32_t channels, bytesPerSecond, align, frames;
    } const cases[] = {{0, 1, 88200, 2, 12345}, {7, 2, 176400, 4, 4410}, {1, 1, 88200, 2, 4410}};
    const std::string path = dir_.File("voice.wav");
    // The data shrinks from case to case, 24690, 17640 and then 8820 bytes, so a tail left over
    // from the earlier file would break the size checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        ASSERT_TRUE(ExportVoiceWave(path.c_str(), 1, c.event)) << "the same path again replaces";
        const fixtures::Bytes wave = fixtures::ReadFileBytes(path);
        ASSERT_GE(wave.size(), 46u);
        EXPECT_EQ(U16(wave, 22), c.channels);
        EXPECT_EQ(U32(wave, 24), 44100u);
        EXPECT_EQ(U32(wave, 28), c.bytesPerSecond);
        EXPECT_EQ(U16(wave, 32), c.align);
        EXPECT_EQ(U32(wave, 42), wave.size() - 46) << "the bytes written";
        EXPECT_EQ(U32(wave, 42), c.frames * c.align);
        // The outer size leaves out the first 8 bytes of the file, so it is data + 46 - 8. For the
        // first case that is 24690 + 38 = 24728.
        EXPECT_EQ(U32(wave, 4), U32(wave, 42) + 38);
    }
}

TEST_F(VoiceSaveTest, MissingFoldersAreMadeWalkingByCharacters) {
    // "ソ" ends in the byte of a backslash; the walk must not split it.
    const std::string file = InstallPath() + text::Cp932("ソフト") + "/" + text::Cp932("表示") +
                             "/" + VoiceFileName(1, 2);
    // The last component counts as the file name and is not made. The folders before it are,
    // including the installation folder, which SetUp() only names.
    EXPECT_EQ(CreateMissingFolders(file.c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(InstallPath() + text::Cp932("ソフト") + "/" +
                                              text::Cp932("表示")));
    EXPECT_FALSE(std::filesystem::exists(file)) << "the file itself is left to the export";
    ASSERT_TRUE(ExportVoiceWave(file.c_str(), 1, 2));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(CreateMissingFolders("plain.wav"), 1) << "no parent, nothing made";
}

TEST_F(VoiceSaveTest, DefaultPathAndItsLimit) {
    std::string path;
    ASSERT_TRUE(BuildVoiceSavePath(&path, 1, 10));
    EXPECT_EQ(path, InstallPath() + "システムボイス/ベルネ-「おはよう」.wav") << "native";
    ASSERT_TRUE(BuildVoiceSavePath(&path, -1, 3));
    EXPECT_EQ(path, data_ + "wsv.bin");
    EXPECT_FALSE(BuildVoiceSavePath(nullptr, 1, 1));
    EXPECT_TRUE(VoiceFileName(8, 0).empty());
    EXPECT_TRUE(VoiceFileName(0, 14).empty());

    // An installation folder near its limit leaves no room: a failed export
    // with its message, nothing registered.
    InstallPath() = dir_.path().string() + "/" + std::string(230, 'a') + "/";
    EXPECT_FALSE(BuildVoiceSavePath(&path, 1, 4));
    EXPECT_FALSE(ExportAndRegisterVoice(1, 4, 2, true));
    ASSERT_EQ(capture_.Boxes().size(), 1u);
    EXPECT_NE(capture_.Boxes()[0].text.find(text::Cp932("を保存できませんでした。")),
              std::string::npos);
    EXPECT_EQ(capture_.Boxes()[0].flags & 0xFF, 0x10u);
}

TEST_F(VoiceSaveTest, RegisteringWritesTheFileAndAStoredKeyIsReadBack) {
    // The arguments are character, voice event, registry event and whether to use the default
    // folder; with false the chooser opens instead. New mail is 7 among the voice events but 8
    // among the registry events.
    ASSERT_TRUE(ExportAndRegisterVoice(1, 7, 8, true));
    std::string path;
    ASSERT_TRUE(BuildVoiceSavePath(&path, 1, 7));
    EXPECT_TRUE(std::filesystem::exists(path)) << "the default folder was made";
    // A later run reads the store from the file.
    std::string stored;
    ASSERT_TRUE(CEventSoundRegistry::GetEventSound(8, &stored));
    EXPECT_EQ(stored, path);
    EXPECT_FALSE(std::filesystem::exists(Store() + ".tmp"));
    // Nothing was registered for event 0, yet the lookup succeeds with an empty value. Success
    // means that the key is held, not that a sound is set.
    EXPECT_TRUE(CEventSoundRegistry::GetEventSound(0, &stored)) << "every scheme key is held";
    EXPECT_EQ(stored, "");

    // Registry event -1: the file is written, the registration fails.
    std::filesystem::remove(path);
    EXPECT_FALSE(ExportAndRegisterVoice(1, 7, -1, true));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(capture_.Boxes().empty()) << "a registry failure shows nothing";

    std::string key;
    ASSERT_TRUE(CEventSoundRegistry::FormatKey(9, &key));
    EXPECT_EQ(key, "AppEvents\\Schemes\\Apps\\Explorer\\EmptyRecycleBin\\.current");
    EXPECT_FALSE(CEventSoundRegistry::FormatKey(10, &key));
    EXPECT_EQ(CEventSoundRegistry::OpenKey("AppEvents\\Schemes\\Apps\\.Default\\Nope\\.current"),
              nullptr)
        << "a key the scheme does not list is never created";
}

TEST_F(VoiceSaveTest, ADamagedOrForeignStoreIsRefusedAndKeptAsItIs) {
    const std::string mail = "AppEvents\\Schemes\\Apps\\.Default\\MailBeep\\.current";
    // The value contains '=', '%' and a line break, which the line format itself uses, so it comes
    // back whole only if the escaping is undone on reading.
    const std::string good = fixtures::UserValueStoreText({{mail, "/x/a=b%\n.wav"}});
    struct Case {
        const char* what;
        std::string text;
        bool opens;
    } const cases[] = {
        {"escaped value", good, true},
        {"no '='", "AppEvents\\x\n", false},
        {"bad escape", mail + "=%4\n", false},
        {"escape of NUL", mail + "=%00\n", false},
        {"raw control byte", mail + "=a\tb\n", false},
        {"only mail listed", fixtures::UserValueStoreText({{mail, ""}}), true},
        {"too large", std::string(70 * 1024, 'x') + "=\n", false},
    };
    std::filesystem::create_directories(std::filesystem::path(Store()).parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own text, which also wipes what SetEventSound wrote in the
        // case before.
        fixtures::WriteFileBytes(Store(), fixtures::Bytes(c.text.begin(), c.text.end()));
        std::string value;
        EXPECT_EQ(CEventSoundRegistry::GetEventSound(8, &value), c.opens);
        if (c.text == good) {
            EXPECT_EQ(value, "/x/a=b%\n.wav");
        }
        // Writing must be refused along with reading, since starting afresh from an unreadable
        // store would lose what the user has in it.
        EXPECT_EQ(CEventSoundRegistry::SetEventSound(8, "/y.wav"), c.opens);
        if (!c.opens) {
            const fixtures::Bytes kept = fixtures::ReadFileBytes(Store());
            EXPECT_EQ(std::string(kept.begin(), kept.end()), c.text) << "left as the user has it";
        }
    }
    EXPECT_FALSE(CEventSoundRegistry::SetEventSound(0, "/y.wav"))
        << "a store that lists only mail does not hold the start key";
}

TEST_F(VoiceSaveTest, ExportToAChosenFolder) {
    const std::filesystem::path home = dir_.path() / "home";
    std::filesystem::create_directories(home / "out");
    ::setenv("HOME", home.c_str(), 1);
    const std::string folder = (home / "out").string();
    // Button 1 accepts the folder; key 27 in the later scripts is Escape and cancels.
    Scripted("dialog *\nfolder " + folder + "\nbutton 1\n", [] {
        ExportVoiceToFolder(1, 3);
        return 0;
    });
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + Native(VoiceFileName(1, 3))));

    // The chooser proposes the file and names it in its title; a root folder
    // gets no second separator.
    std::string path = VoiceFileName(1, 3);
    EXPECT_TRUE(
        Scripted("dialog *\nfolder /\nbutton 1\n", [&] { return BrowseExportFolder(&path); }));
    EXPECT_EQ(path, "/" + Native(VoiceFileName(1, 3)));
    // The path goes in as the proposed file name and comes out as the full native path, so it is
    // set anew for the next call. A cancel empties it.
    path = VoiceFileName(1, 3);
    EXPECT_FALSE(Scripted("dialog *\nkey 27\n", [&] { return BrowseExportFolder(&path); }));
    EXPECT_EQ(path, "");
    EXPECT_FALSE(
        Scripted("dialog *\nkey 27\n", [] { return ExportAndRegisterVoice(1, 3, 3, false); }));
    EXPECT_TRUE(capture_.Boxes().empty()) << "a cancel is no failure";

    // A bad entry (beyond the pack): the message with the path.
    Scripted("dialog *\nfolder " + folder + "\nbutton 1\n", [] {
        // Character 5, event 3 would be entry 5 * 14 + 3 = 73, and the pack ends at entry 27.
        ExportVoiceToFolder(5, 3);
        return 0;
    });
    ASSERT_EQ(capture_.Boxes().size(), 1u);
    EXPECT_EQ(capture_.Boxes()[0].text, text::Cp932("ファイル \"") + folder + "/" +
                                            VoiceFileName(5, 3) +
                                            text::Cp932("\" を保存できませんでした。"));
}

TEST_F(VoiceSaveTest, AFolderNamedInJapaneseReceivesTheFile) {
    const std::filesystem::path home = dir_.path() / "home";
    const std::filesystem::path chosen = home / "声の書き出し";
    std::filesystem::create_directories(chosen);
    ::setenv("HOME", home.c_str(), 1);
    Scripted("dialog *\nfolder " + chosen.string() + "\nbutton 1\n", [] {
        ExportVoiceToFolder(1, 10);
        return 0;
    });
    EXPECT_TRUE(std::filesystem::exists(chosen / "ベルネ-「おはよう」.wav"));
    // A folder name written in the wrong encoding would show up as a second entry in home, so the
    // entries are counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home),
                            std::filesystem::directory_iterator()),
              1)
        << "no second folder beside the chosen one";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chosen),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left";
    EXPECT_TRUE(capture_.Boxes().empty());

    // The default folder, and the path registered, readable on the system.
    ASSERT_TRUE(ExportAndRegisterVoice(1, 13, 1, true));
    const std::string expected = InstallPath() + "システムボイス/ベルネ-「おやすみ」.wav";
    EXPECT_TRUE(std::filesystem::exists(expected));
    std::string stored;
    ASSERT_TRUE(CEventSoundRegistry::GetEventSound(1, &stored));
    EXPECT_EQ(stored, expected);
}

TEST_F(VoiceSaveTest, AFailedExportKeepsTheEarlierFileAndSaysWhy) {
    // Supplies the file that the failures below must leave intact and the registration that must
    // still point to it.
    ASSERT_TRUE(ExportAndRegisterVoice(1, 7, 8, true));
    std::string path;
    ASSERT_TRUE(BuildVoiceSavePath(&path, 1, 7));
    const fixtures::Bytes earlier = fixtures::ReadFileBytes(path);
    const struct {
        std::uint32_t error;
        const char* reason;  // empty: the message alone
    } cases[] = {{os::ERROR_DISK_FULL, "ディスクの空き容量が足りません。"},
                 {os::ERROR_ACCESS_DENIED, "このフォルダーには書き込めません。"},
                 {os::ERROR_WRITE_FAULT, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        capture_.Clear();
        lib::SetWaveExportWriteFailure(c.error);
        EXPECT_FALSE(ExportAndRegisterVoice(1, 7, 8, true));
        // The injected error stays set until it is put back to 0. This comes before the ASSERT
        // below, which could leave the test at once and carry the error into later ones.
        lib::SetWaveExportWriteFailure(0);
        EXPECT_EQ(fixtures::ReadFileBytes(path), earlier) << "the registered file is whole";
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        ASSERT_EQ(capture_.Boxes().size(), 1u);
        const std::string message = text::Cp932("ファイル \"") + text::Utf8ToCp932(path) +
                                    text::Cp932("\" を保存できませんでした。");
        // A full disk or a refused folder adds its reason on a second line, while the write fault
        // has no text of its own and leaves the message alone.
        EXPECT_EQ(capture_.Boxes()[0].text,
                  *c.reason == 0 ? message : message + "\r\n" + text::Utf8ToCp932(c.reason));
    }
    std::string stored;
    ASSERT_TRUE(CEventSoundRegistry::GetEventSound(8, &stored));
    EXPECT_EQ(stored, path);
}

}  // namespace

}  // namespace talvenia::game
