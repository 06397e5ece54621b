#include "platform/dialog/SystemMessageBox.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "fixtures/GoldenImage.h"
#include "fixtures/TempDir.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::dialog {

namespace {

TEST(SystemMessageBoxTest, HeadlessAnswersByScriptThenDefault) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(window::Initialise());
    EXPECT_FALSE(dialog::UseSystemMessageBoxes()) << "no real display: stays headless";

    dialog::SetHeadlessAnswers(dialog::ParseAnswerList("6, 7;x2"));
    using dialog::ShowMessageBox;
    EXPECT_EQ(ShowMessageBox(nullptr, "a", "t", dialog::MB_YESNO), dialog::IDYES);
    EXPECT_EQ(ShowMessageBox(nullptr, "b", "t", dialog::MB_YESNO), dialog::IDNO);
    EXPECT_EQ(ShowMessageBox(nullptr, "c", "t", dialog::MB_OKCANCEL), dialog::IDCANCEL);
    EXPECT_EQ(ShowMessageBox(nullptr, "d", "t", dialog::MB_YESNO | dialog::MB_DEFBUTTON2),
              dialog::IDNO)
        << "then the default button";
    window::Terminate();
}

}  // namespace

namespace {

// The box a desktop without SDL's helpers gets: it asks, and each way of
// leaving it gives its button.
TEST(SystemMessageBoxTest, TheLayerBoxAsksAndLeavesByItsButtons) {
    const fixtures::TempDir dir;
    SetDialogCaptureFolder(dir.path().string());
    const MessageBoxRequest question{nullptr, text::Cp932("設定を確定します。\nよろしいですか？"),
                                     "Talvenia", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2};
    struct Case {
        const char* script;
        std::uint32_t flags;
        int answer;
    };
    for (const Case c :
         {Case{"dialog Talvenia\ncapture box.png\nbutton 6\n", question.flags, IDYES},
          Case{"dialog Talvenia\nkey 13\n", question.flags, IDNO},
          Case{"dialog Talvenia\nkey 27\n", MB_YESNOCANCEL, IDCANCEL},
          Case{"dialog Talvenia\nclose\n", MB_YESNO, IDNO}, Case{"", MB_OK, IDOK}}) {
        SetDialogScript(c.script);
        MessageBoxRequest r = question;
        r.flags = c.flags;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ShowLayerMessageBox(r), c.answer) << c.script;
        testing::internal::GetCapturedStderr();
    }
    SetDialogScript("");
    SetDialogCaptureFolder("");
    fixtures::Picture box;
    ASSERT_TRUE(fixtures::ReadPng(dir.File("box.png"), &box));
    EXPECT_TRUE(fixtures::MatchesGolden("dialog-question-box", box));
}

TEST(SystemMessageBoxTest, LayoutOfFlags) {
    using namespace dialog;
    struct Case {
        std::uint32_t flags;
        std::vector<int> buttons;
        int returnButton, escapeButton;
        BoxIcon icon;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK, IDOK, BoxIcon::Error},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, IDNO, BoxIcon::Information},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING, {IDYES, IDNO}, IDNO, IDNO, BoxIcon::Warning},
        {MB_YESNOCANCEL | MB_DEFBUTTON3,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         IDCANCEL,
         BoxIcon::Information},
        {MB_OKCANCEL | MB_ICONINFORMATION, {IDOK, IDCANCEL}, IDOK, IDCANCEL, BoxIcon::Information},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL, BoxIcon::Information},
        {0xF, {IDOK}, IDOK, IDOK, BoxIcon::Information},  // an unknown type shows OK
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const BoxLayout l = DescribeBox(c.flags);
        EXPECT_EQ(l.buttons, c.buttons);
        EXPECT_EQ(l.returnButton, c.returnButton);
        EXPECT_EQ(l.escapeButton, c.escapeButton);
        EXPECT_EQ(l.icon, c.icon);
    }
}

}  // namespace

}  // namespace talvenia::dialog
