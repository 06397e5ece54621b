/*
 * Checks message boxes along three paths: answered from a list when there is no display, asked by
 * the layer's own drawn box under a script, and reduced to a button and icon layout from the flags
 * alone. One test also reads the program's sources and checks that each character of their box
 * texts has a glyph in the dialog face. The answer list, dialog script and capture folder are set
 * through free functions instead of travelling with the request. They must therefore be in place
 * before a box is shown, and the drawing tests empty the script and folder again afterwards.
 */
#include "platform/dialog/SystemMessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "fixtures/GoldenImage.h"
#include "fixtures/TempDir.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/ImGuiCanvas.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::dialog {

namespace {

TEST(SystemMessageBoxTest, HeadlessAnswersByScriptThenDefault) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL picks its video driver from the environment when video starts, so the variable has to be
    // set before this call.
    ASSERT_TRUE(window::Initialise());
    EXPECT_FALSE(dialog::UseSystemMessageBoxes()) << "no real display: stays headless";

    // The list gives 6, 7 and 2: comma, blank, semicolon and the stray x all merely part the
    // numbers.
    dialog::SetHeadlessAnswers(dialog::ParseAnswerList("6, 7;x2"));
    using dialog::ShowMessageBox;
    EXPECT_EQ(ShowMessageBox(nullptr, "a", "t", dialog::MB_YESNO), dialog::IDYES);
    EXPECT_EQ(ShowMessageBox(nullptr, "b", "t", dialog::MB_YESNO), dialog::IDNO);
    EXPECT_EQ(ShowMessageBox(nullptr, "c", "t", dialog::MB_OKCANCEL), dialog::IDCANCEL);
    // The three answers are used up by now. The second button of a yes/no box is No, so this
    // result cannot be mistaken for a fallback to the first button.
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
    // Button 6 is chosen by its id, although the default is No. Key 13 takes the default button,
    // here the second. Key 27 gives Cancel where the box has one, and closing a yes/no box counts
    // as No. With no script at all, an OK box still ends with OK.
    for (const Case c :
         {Case{"dialog Talvenia\ncapture box.png\nbutton 6\n", question.flags, IDYES},
          Case{"dialog Talvenia\nkey 13\n", question.flags, IDNO},
          Case{"dialog Talvenia\nkey 27\n", MB_YESNOCANCEL, IDCANCEL},
          Case{"dialog Talvenia\nclose\n", MB_YESNO, IDNO}, Case{"", MB_OK, IDOK}}) {
        SetDialogScript(c.script);
        MessageBoxRequest r = question;
        r.flags = c.flags;
        // Whatever the box writes to stderr is caught and dropped, so it neither clutters the test
        // log nor counts as a result.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ShowLayerMessageBox(r), c.answer) << c.script;
        testing::internal::GetCapturedStderr();
    }
    // Emptied before the checks below, since a failed ASSERT returns at once and would leave the
    // script to the next test.
    SetDialogScript("");
    SetDialogCaptureFolder("");
    fixtures::Picture box;
    // Only the first case captures, so this picture is the question box with its second button as
    // the default.
    ASSERT_TRUE(fixtures::ReadPng(dir.File("box.png"), &box));
    EXPECT_TRUE(fixtures::MatchesGolden("dialog-question-box", box));
}

// The characters of every code page 932 literal of the program's sources
// (each box text is one) with where the first use stands.
std::map<std::uint32_t, std::string> ProgramTextCharacters() {
    std::map<std::uint32_t, std::string> found;
    // Takes a call whose argument is one or more adjacent string literals; a call on a variable
    // does not match. The escape branch keeps a quoted quote from ending the literal early.
    const std::regex call(R"re(Cp932\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re");
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    const std::filesystem::path src = std::filesystem::path(fixtures::SourceFolder()) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(entry.path());
        std::stringstream body;
        body << in.rdbuf();
        const std::string code = body.str();
        // The default-built end iterator closes the inner loop as well.
        for (std::sregex_iterator c(code.begin(), code.end(), call), end; c != end; ++c) {
            // A named string, because the inner iterator keeps positions inside it and must not
            // outlive it.
            const std::string args = (*c)[1].str();
            for (std::sregex_iterator l(args.begin(), args.end(), literal); l != end; ++l) {
                const std::string utf8 = (*l)[1].str();
                const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
                const auto* e = p + utf8.size();
                while (p < e) {
                    const unsigned b = *p++;
                    // The lead byte tells how many bytes follow and which of its bits count. For
                    // E3 81 82, two bytes follow and the value starts at 3, then becomes 0xC1 and
                    // finally 0x3042.
                    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                    std::uint32_t cp = extra == 3   ? b & 7
                                       : extra == 2 ? b & 15
                                       : extra == 1 ? b & 31
                                                    : b;
                    // The bound on p stops a sequence cut short at the literal's end from reading
                    // past the string.
                    for (int k = 0; k < extra && p < e; ++k)
                        cp = cp << 6 | (*p++ & 0x3F);
                    // Control characters have no glyph to look for. As emplace leaves an existing
                    // entry alone, the place kept is the first one met in directory order.
                    if (cp >= 0x20)
                        found.emplace(cp, entry.path().filename().string() + ": " + utf8);
                }
            }
        }
    }
    return found;
}

// Every character a box can show is drawn: each character of the program's
// texts (the buttons' labels among them) has a glyph in the face the
// layer's box draws with, and the start-up sound box shows its text whole.
TEST(SystemMessageBoxTest, EveryCharacterOfTheProgramsTextsHasAGlyphInTheBoxFace) {
    // This dialog is never shown; it only tells which font file and pixel size the boxes use.
    const CDialog probe(MakeTemplate("Talvenia", 100, 40, {}), nullptr);
    const std::string face = probe.FontFile();
    ASSERT_FALSE(face.empty()) << "the dialog face is installed";
    const std::map<std::uint32_t, std::string> chars = ProgramTextCharacters();
    // Guards against an empty sweep: had no source been read, the loop below would pass without
    // checking anything.
    ASSERT_GT(chars.size(), 500u) << "the sources' texts were read";
    ASSERT_TRUE(chars.count(0x3042)) << "あ of the sound box's text";
    for (const auto& [cp, where] : chars) {
        // The literals are read as written in the source, so a line break arrives as a backslash
        // and an n. The n is checked like any other letter.
        if (cp == '\\')
            continue;  // escapes of the literals
        EXPECT_TRUE(AtlasHasGlyph(face, probe.FontPixels(), cp))
            << "U+" << std::hex << cp << " of " << where;
    }

    const fixtures::TempDir dir;
    SetDialogCaptureFolder(dir.path().string());
    SetDialogScript("dialog Talvenia\ncapture box.png\nbutton 1\n");
    const MessageBoxRequest sound{
        nullptr,
        text::Cp932("下記の理由により音の再生を行いません。\nＷＡＶＥデバイスがありません。"),
        "Talvenia", MB_OK | MB_ICONINFORMATION};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowLayerMessageBox(sound), IDOK);
    testing::internal::GetCapturedStderr();
    SetDialogScript("");
    SetDialogCaptureFolder("");
    fixtures::Picture box;
    ASSERT_TRUE(fixtures::ReadPng(dir.File("box.png"), &box));
    EXPECT_TRUE(fixtures::MatchesGolden("dialog-sound-box", box));
}

TEST(SystemMessageBoxTest, LayoutOfFlags) {
    using namespace dialog;
    struct Case {
        std::uint32_t flags;
        std::vector<int> buttons;
        int returnButton, escapeButton;
        BoxIcon icon;
    };
    // The return button follows the default-button flag, while the escape button does not: it is
    // Cancel if the box has one, else No, else OK. A question icon and no icon at all both come
    // out as Information.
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
        // Names the flags of the failing row, as the checks below are the same for each one.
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
