/*
 * Drives the colour, folder and file choosers to their end from a script text and checks the
 * return value and what was written to the caller's variables. A script names the dialog it
 * answers and then lists steps, such as a colour, a file, a button id or a key, which run in order
 * while the chooser is open. The script, the message box backend and the capture folder are shared
 * by the whole process, so a test sets them before the chooser runs and replaces them afterwards.
 * The last test compares pictures taken by the script with stored ones.
 */
#include "platform/dialog/Choosers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fixtures/Bytes.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/TempDir.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog {
namespace {

// Runs a chooser under a script, keeping the log out of the test output.
template <class F>
auto Scripted(const std::string& script, F run) {
    // The script has to be in place before run(), because the chooser opens and closes within that
    // call and the steps are what press its buttons.
    SetDialogScript(script);
    testing::internal::CaptureStderr();
    auto result = run();
    testing::internal::GetCapturedStderr();
    SetDialogScript("");
    return result;
}

TEST(ChoosersTest, ColourAnswersBgrAndKeepsTheCustomColours) {
    CustomColours custom{};
    std::uint32_t colour = 0x00FFFFFF;
    // Colour 0x00112233 is entered and button 202 stores it as a custom colour; then 0x00445566 is
    // entered and button 1 accepts. The two values differ, so the checks can tell the stored
    // colour from the answered one.
    EXPECT_TRUE(Scripted("dialog *\ncolour 0x00112233\nbutton 202\ncolour 0x00445566\nbutton 1\n",
                         [&] { return ChooseColour(nullptr, true, &colour, &custom); }));
    EXPECT_EQ(colour, 0x00445566u);
    EXPECT_EQ(custom[0], 0x00112233u);
    EXPECT_EQ(custom[1], 0u);

    // The next run starts from the kept colours: the first swatch picks it.
    colour = 0;
    // The colour was reset to 0 beforehand, so 0x00112233 can only have come out of custom[0].
    EXPECT_TRUE(Scripted("dialog *\nbutton 100\nbutton 1\n",
                         [&] { return ChooseColour(nullptr, false, &colour, &custom); }));
    EXPECT_EQ(colour, 0x00112233u);

    // Cancelled: nothing changes.
    EXPECT_FALSE(Scripted("dialog *\ncolour 0x00010101\nbutton 202\nkey 27\n",
                          [&] { return ChooseColour(nullptr, true, &colour, &custom); }));
    EXPECT_EQ(colour, 0x00112233u);
    // Button 202 was pressed before key 27, yet slot 1 is still 0: a stored colour reaches the
    // caller's array only when the chooser is accepted.
    EXPECT_EQ(custom[1], 0u);
}

TEST(ChoosersTest, FolderGivesTheChosenFileSystemFolder) {
    fixtures::TempDir dir;
    const std::filesystem::path home = dir.path() / "home";
    std::filesystem::create_directories(home / "voices" / "a");
    std::filesystem::create_directories(home / "music");
    ::setenv("HOME", home.c_str(), 1);
    std::string folder;
    const std::string wanted = (home / "voices" / "a").string();
    EXPECT_TRUE(Scripted("dialog *\nfolder " + wanted + "\nbutton 1\n",
                         [&] { return ChooseFolder(nullptr, "Export", nullptr, &folder); }));
    // The chosen path is handed back in CP932, hence the conversion of the expected value.
    EXPECT_EQ(folder, text::Utf8ToCp932(wanted));

    // A proposed folder that exists is the choice unless the player moves.
    folder.clear();
    const std::string music = (home / "music").string();
    EXPECT_TRUE(Scripted("dialog *\nbutton 1\n",
                         [&] { return ChooseFolder(nullptr, "Export", music.c_str(), &folder); }));
    EXPECT_EQ(folder, text::Utf8ToCp932(music));

    // A proposed file name is no folder: nothing is chosen.
    EXPECT_FALSE(Scripted("dialog *\nbutton 1\n",
                          [&] { return ChooseFolder(nullptr, "Export", "voice.wav", &folder); }));
    // The folder step does move the choice, but key 27 then cancels it and the run answers false.
    EXPECT_FALSE(Scripted("dialog *\nfolder " + music + "\nkey 27\n",
                          [&] { return ChooseFolder(nullptr, "Export", nullptr, &folder); }));
}

// The file chooser: the default extension, the overwrite question and a
// file that must exist, each refusal keeping the chooser open.
TEST(ChoosersTest, FileNamesByTheChoice) {
    fixtures::TempDir dir;
    const std::string old = dir.File("old.sk");
    // The cases below also type "old" without an extension. That name meets this file only once
    // the default "sk" has been appended.
    fixtures::WriteFileBytes(old, fixtures::Bytes{1});
    int asked = 0;
    int answer = IDNO;
    // Takes the place of the message boxes: it counts the questions and gives the current case's
    // answer. Both variables are captured by reference, so the loop can set them anew before a
    // run.
    MessageBoxBackend previous = SetMessageBoxBackend([&](const MessageBoxRequest&) {
        ++asked;
        return answer;
    });
    FileChoice save;
    save.defaultExtension = "sk";
    save.initialName = "Blade";
    save.save = true;
    FileChoice open = save;
    open.save = false;
    open.mustExist = true;
    // One run of the file chooser: its script below the "dialog *" line, the answer to a question
    // and the outcome. In "existing, not overwritten" the name becomes old.sk, one question is
    // answered IDNO and the chooser stays open, so the script needs button 2 to end it.
    struct Case {
        const char* name;
        const FileChoice* choice;
        std::string script;
        int answer;
        bool chosen;
        std::string path;
        int asked;
    } cases[] = {
        {"initial name with the extension", &save, "button 1\n", IDNO, true, "Blade.sk", 0},
        {"own extension kept", &save, "file " + dir.File("a.txt") + "\nbutton 1\n", IDNO, true,
         dir.File("a.txt"), 0},
        {"existing, not overwritten", &save, "file " + dir.File("old") + "\nbutton 1\nbutton 2\n",
         IDNO, false, "", 1},
        {"existing, overwritten", &save, "file " + dir.File("old") + "\nbutton 1\n", IDYES, true,
         old, 1},
        {"must exist", &open, "file " + dir.File("none") + "\nbutton 1\nbutton 2\n", IDOK, false,
         "", 1},
        {"exists", &open, "file " + dir.File("old") + "\nbutton 1\n", IDOK, true, old, 0},
        {"cancelled", &open, "key 27\n", IDOK, false, "", 0},
    };
    for (const Case& c : cases) {
        asked = 0;
        answer = c.answer;
        // A chooser that wrote the path before being refused or cancelled would overwrite this
        // marker and fail the check below.
        std::string path = "untouched";
        EXPECT_EQ(Scripted("dialog *\n" + c.script,
                           [&] { return ChooseFile(nullptr, *c.choice, &path); }),
                  c.chosen)
            << c.name;
        EXPECT_EQ(path, c.chosen ? text::Utf8ToCp932(c.path) : "untouched") << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
    // The backend refers to asked and answer, which end with this function, so it must not stay
    // installed.
    SetMessageBoxBackend(std::move(previous));
}

// Both choosers photographed as the script leaves them.
TEST(ChoosersTest, Goldens) {
    fixtures::TempDir dir;
    const std::filesystem::path capture = dir.path() / "shot";
    CustomColours custom{0x000000FF, 0x0000FF00, 0x00FF0000, 0x0080C0FF};
    std::uint32_t colour = 0x002060C0;
    SetDialogCaptureFolder(dir.path().string());
    // The capture step stands before button 1, since that button ends the dialog and nothing would
    // be left to photograph.
    Scripted("dialog *\ncapture colour.png\nbutton 1\n",
             [&] { return ChooseColour(nullptr, true, &colour, &custom); });
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(dir.File("colour.png"), &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("dialog-colour-chooser", picture));

    const std::filesystem::path home = dir.path() / "home";
    std::filesystem::create_directories(home / "voices" / "a");
    std::filesystem::create_directories(home / "music");
    ::setenv("HOME", home.c_str(), 1);
    std::string folder;
    Scripted(
        "dialog *\nfolder " + (home / "voices").string() + "\ncapture folder.png\nbutton 1\n", [&] {
            // The title goes in as CP932, like the other texts given to the dialog layer.
            return ChooseFolder(nullptr, text::Cp932("保存先を選んでください"), nullptr, &folder);
        });
    ASSERT_TRUE(fixtures::ReadPng(dir.File("folder.png"), &picture));
    EXPECT_TRUE(fixtures::MatchesGolden("dialog-folder-chooser", picture));
    SetDialogCaptureFolder("");
}

}  // namespace
}  // namespace talvenia::dialog
