/*
 * Checks how the program finds its folders at start: the install file under XDG_CONFIG_HOME, the
 * environment variables that override it, the length limits, and the making of the save folder.
 * Results are read from AppGlobals, while failures are read from the exit error and from the
 * captured reports and message boxes. The fixture points the XDG folders into a temporary
 * directory and removes the overrides, so the settings of the machine do not reach the tests. A
 * test that calls a reader more than once clears the exit error or the capture where an earlier
 * result would hide the new one.
 */
#include "app/Environment.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/Bytes.h"
#include "fixtures/OddFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/base/ProductInfo.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

namespace fs = std::filesystem;

// A folder name of exactly n characters, ending with its separator.
std::string FolderOfLength(std::size_t n) {
    // Two of the n characters are the slashes: 10 gives "/", eight letters and "/". n must be at
    // least 2, as the unsigned subtraction would wrap below that.
    return std::string("/") + std::string(n - 2, 'a') + "/";
}

class EnvironmentTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetAppState};
    void SetUp() override {
        for (const char* v : {kInstallEnv, kHdEnv, kCdEnv})
            ::unsetenv(v);
        ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    }
    // The overrides belong to the process, so without this they would reach tests outside this
    // fixture too.
    void TearDown() override {
        for (const char* v : {kInstallEnv, kHdEnv, kCdEnv})
            ::unsetenv(v);
    }
    void WriteInstallFile(const std::string& text) {
        fs::create_directories(dir.path() / "config" / product::kInstallKey);
        fixtures::WriteFileText(
            (dir.path() / "config" / product::kInstallKey / "install.conf").string(), text);
    }
    // Compares the whole text, so a box with the right beginning but a wrong path or name does not
    // count.
    bool BoxShown(const std::string& text) const {
        for (const auto& b : capture.Boxes())
            if (b.text == text)
                return true;
        return false;
    }
    fixtures::TempDir dir;
    fixtures::ReportCapture capture;
};

TEST_F(EnvironmentTest, FolderPathLimits) {
    struct Case {
        std::size_t install, hd, cd;
        const char* refused;  // the bracketed name, or null when accepted
    };
    // The limit is 210 characters with the closing separator counted. The later rows put 211 in
    // one folder at a time, so the name in the box shows which folder was measured.
    const Case cases[] = {
        {210, 210, 210, nullptr},
        {211, 10, 10, "Install"},
        {10, 10, 211, "CD"},
        {10, 211, 10, "HD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused ? c.refused : "accepted");
        // The accepted row leaves MultiUser true; without a reset the refused rows would still see
        // it.
        ResetAppState();
        capture.Clear();
        ::setenv(kInstallEnv, FolderOfLength(c.install).c_str(), 1);
        ::setenv(kHdEnv, FolderOfLength(c.hd).c_str(), 1);
        ::setenv(kCdEnv, FolderOfLength(c.cd).c_str(), 1);
        EXPECT_EQ(ReadInstallFolders(), c.refused == nullptr);
        EXPECT_EQ(AppGlobals().MultiUser, c.refused == nullptr);
        if (c.refused) {
            // The refused folder's name closes the message in brackets, as in "(HD)".
            EXPECT_TRUE(BoxShown(text::Cp932("インストール先のパスが長すぎます。(") +
                                 std::string(c.refused) + ")"));
            // The box told it: the exit error keeps the class and shows nothing more.
            EXPECT_EQ(GetExitError().errorClass, 1u);
            const std::size_t boxes = capture.Boxes().size();
            ShowExitError(nullptr);
            EXPECT_EQ(capture.Boxes().size(), boxes);
            EXPECT_EQ(ExitErrorStatus(), 1);
        } else {
            EXPECT_TRUE(capture.Boxes().empty());
            // Still 210: a path that already ends with a separator does not get a second one.
            EXPECT_EQ(AppGlobals().HdDataFolder.size(), 210u);
            EXPECT_FALSE(HasExitError());
        }
        ClearExitError();
    }
}

TEST_F(EnvironmentTest, MissingFileOrValueFailsLikeAMissingKey) {
    // SetUp has removed the overrides and nothing has written the install file, so there is no
    // source for the folders at all.
    EXPECT_FALSE(ReadInstallFolders());
    EXPECT_TRUE(capture.Contains("Reg key read failed."));
    EXPECT_TRUE(capture.Contains(text::Cp932("レジストリをオープン出来ません。")));
    EXPECT_TRUE(capture.Boxes().empty()) << "the player sees only the exit error";
    const ExitErrorRecord r = GetExitError();
    EXPECT_EQ(r.errorClass, 2u);
    EXPECT_EQ(r.kind, 3u);
    // An HRESULT that wraps the Win32 error 2, file not found. A value missing from an existing
    // file gives the same code below; the report text tells the two apart.
    EXPECT_EQ(r.code, 0x80070002u);

    ClearExitError();
    capture.Clear();
    // HD is the one value left out. The comment line at the top must be skipped without an error.
    WriteInstallFile("# folders\nInstall=/opt/game\nCD=/media/cd/\n");
    EXPECT_FALSE(ReadInstallFolders());
    EXPECT_TRUE(capture.Contains("Reg \"HD\" read failed."));
    EXPECT_TRUE(capture.Contains(text::Cp932("レジストリの値名 HD が壊れています。")));
    EXPECT_EQ(GetExitError().errorClass, 2u);
    EXPECT_EQ(GetExitError().code, 0x80070002u);

    ClearExitError();
    // The name is in lower case on purpose: it is still found, since a missing name would give
    // error 2 and not the 13 (0x0D, invalid data) of an empty value.
    WriteInstallFile("install=\nHD=/x/\nCD=/y/\n");
    EXPECT_FALSE(ReadInstallFolders());
    EXPECT_TRUE(capture.Contains("Reg \"Install\" read failed."));
    EXPECT_EQ(GetExitError().code, 0x8007000Du) << "an empty value is damaged";
}

TEST_F(EnvironmentTest, AnUnreadableInstallFileIsNamedEvenWithOverrides) {
    const std::string file =
        (dir.path() / "config" / product::kInstallKey / "install.conf").string();
    fs::create_directories(dir.path() / "config" / product::kInstallKey);
    // The overrides would do without the file, but a broken one is not passed over.
    for (const char* v : {kInstallEnv, kHdEnv, kCdEnv})
        ::setenv(v, "/opt/game", 1);
    // Things that can sit at the file's path without being a readable settings file, with the code
    // that each must give.
    const struct {
        fixtures::OddFile kind;
        std::uint32_t code;
    } cases[] = {
        {fixtures::OddFile::Fifo, 0x800700DE},
        {fixtures::OddFile::ZeroDevice, 0x800700DE},
        {fixtures::OddFile::Sparse, 0x800700DF},
        {fixtures::OddFile::Folder, 0x80070005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fixtures::OddFileName(c.kind));
        ClearExitError();
        capture.Clear();
        fixtures::MakeOddFile(file, c.kind);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadInstallFolders());
        // Opening a FIFO without a writer normally blocks, and a zero device never ends. The time
        // limit shows that the reader neither waits for the one nor reads the other to its end.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_TRUE(capture.Contains("Reg key read failed."));
        EXPECT_TRUE(capture.Contains("file=\"" + file + "\""));
        EXPECT_EQ(GetExitError().errorClass, 2u);
        EXPECT_EQ(GetExitError().code, c.code);
    }

    // One long line without an end: 64 KiB is the most the file may hold.
    fs::remove_all(file);
    // Without the overrides the folders have to come from the file itself.
    for (const char* v : {kInstallEnv, kHdEnv, kCdEnv})
        ::unsetenv(v);
    // The closing "#" turns the padding into one comment line, so the size is the only thing that
    // can make the file fail.
    const std::string head = "Install=/opt/game/\nHD=/opt/game/\nCD=/opt/game/\n#";
    // Subtracting the head makes the file exactly 65536 bytes, which is accepted; the one below
    // has 65537 and gets the code that the sparse file got.
    WriteInstallFile(head + std::string(64 * 1024 - head.size(), 'x'));
    ClearExitError();
    EXPECT_TRUE(ReadInstallFolders());
    WriteInstallFile(head + std::string(64 * 1024 - head.size() + 1, 'x'));
    EXPECT_FALSE(ReadInstallFolders());
    EXPECT_EQ(GetExitError().code, 0x800700DFu);
}

TEST_F(EnvironmentTest, FileValuesGainSeparatorsAndYieldToTheEnvironment) {
    // Covers Windows line ends, a lower-case name and a closing backslash in one file. The
    // carriage return must be dropped, or the first folder would end in "\r/".
    WriteInstallFile("Install=/opt/game\r\nhd=/opt/game/data\\\r\nCD=/media/cd\r\n");
    ::setenv(kCdEnv, "/elsewhere", 1);
    ASSERT_TRUE(ReadInstallFolders());
    EXPECT_EQ(AppGlobals().InstallFolder, "/opt/game/");
    EXPECT_EQ(AppGlobals().HdDataFolder, "/opt/game/data\\/")
        << "a native path: the backslash is a name's";
    // The override wins over /media/cd in the file and gains its separator in the same way.
    EXPECT_EQ(AppGlobals().CdDataFolder, "/elsewhere/");

    ::setenv(kInstallEnv, "/i", 1);
    ::setenv(kHdEnv, "/h", 1);
    fs::remove_all(dir.path() / "config");
    ASSERT_TRUE(ReadInstallFolders()) << "the overrides stand without the file";
    EXPECT_EQ(AppGlobals().InstallFolder, "/i/");
}

TEST_F(EnvironmentTest, CreateFolderPathStopsAtAFile) {
    // None of the three folders exists yet, so the parents have to be made as well.
    const std::string deep = dir.File("a/b/c");
    EXPECT_TRUE(CreateFolderPath(deep.c_str()));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(CreateFolderPath((deep + "/").c_str())) << "existing folders are fine";
    EXPECT_FALSE(CreateFolderPath(nullptr));
    EXPECT_TRUE(CreateFolderPath(dir.File("x\\y/z").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.path() / "x\\y" / "z")) << "a backslash is part of a name";
    EXPECT_FALSE(fs::exists(dir.path() / "x"));

    fixtures::WriteFileText(dir.File("a/file"), "x");
    // The box names a/file, the part that is in the way, and not the full path that was asked for.
    EXPECT_FALSE(CreateFolderPath(dir.File("a/file/d").c_str()));
    const auto boxes = capture.Boxes();
    // One box in all: the null path above is refused without one.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].text,
        text::Cp932("フォルダの作成に失敗しました。\nフォルダと同名のファイルが既に存在していま"
                    "す。\nファイルの名前を変更するか、他のフォルダへ移動、または削除してくださ"
                    "い。\n\npath=\"") +
            dir.File("a/file") + "\"");
    EXPECT_FALSE(fs::exists(dir.File("a/file/d")));
}

TEST_F(EnvironmentTest, PrepareSaveFolder) {
    // The install folder is checked first. The save folder must not be made on this failure, as
    // the next call expects to report its creation.
    AppGlobals().InstallFolder = dir.File("missing") + "/";
    AppGlobals().SaveFolder = dir.File("save") + "/";
    EXPECT_FALSE(PrepareSaveFolder());
    EXPECT_TRUE(BoxShown(text::Cp932("インストール先のフォルダ \"") + AppGlobals().InstallFolder +
                         text::Cp932("\" が存在していません。\n正しくインストールされていないか、構"
                                     "成が破壊されている可能性があります。\n")));

    AppGlobals().InstallFolder = dir.path().string() + "/";
    capture.Clear();
    EXPECT_TRUE(PrepareSaveFolder());
    EXPECT_TRUE(fs::is_directory(dir.File("save")));
    EXPECT_TRUE(capture.Contains(text::Cp932("セーブフォルダ作成完了。")));
    // The second call finds the folder and succeeds again, with the other report.
    EXPECT_TRUE(PrepareSaveFolder());
    EXPECT_TRUE(capture.Contains(text::Cp932("セーブフォルダは存在。")));

    fixtures::WriteFileText(dir.File("savefile"), "x");
    // The save folder ends with a separator, but the path in the box is shown without it.
    AppGlobals().SaveFolder = dir.File("savefile") + "/";
    capture.Clear();
    EXPECT_FALSE(PrepareSaveFolder());
    EXPECT_TRUE(BoxShown(
        text::Cp932("セーブフォルダの作成に失敗しました。\nセーブフォルダと同名のファイルが既に存在"
                    "しています。\nファイルの名前を変更するか、他のフォルダへ移動、または削除してく"
                    "ださい。\n\npath=\"") +
        dir.File("savefile") + "\""));
}

TEST_F(EnvironmentTest, SaveFolderPathAndItsLimit) {
    // Set by hand here; in the program ReadInstallFolders sets it when the folders are accepted.
    AppGlobals().MultiUser = true;
    ASSERT_TRUE(BuildSaveFolderPath());
    EXPECT_EQ(AppGlobals().SaveFolder, dir.File("data") + "/Dorv/Talvenia/Savedata/");

    ::setenv("XDG_DATA_HOME", ("/" + std::string(190, 'd')).c_str(), 1);
    // The base has 191 characters and the fixed tail 24, so the path would be 215 long.
    EXPECT_FALSE(BuildSaveFolderPath());
    EXPECT_TRUE(BoxShown(text::Cp932("セーブフォルダのパスが長すぎます。")));
}

TEST_F(EnvironmentTest, CpuFeatureWordDropsUnprobedBits) {
    // The start value has all four bits tested below set, so a detection that reports success
    // without writing the word fails the test.
    std::uint32_t word = 0xDEADBEEF;
    if (!DetectCpuFeatures(&word)) {
        EXPECT_EQ(word, 0xDEADBEEFu) << "untouched without a feature word";
        // A machine without a feature word has nothing more to check, so the test ends here as
        // passed.
        return;
    }
    EXPECT_EQ(word & ((1u << 25) | (1u << 26) | (1u << 30) | (1u << 31)), 0u);
}

}  // namespace

}  // namespace talvenia::app
