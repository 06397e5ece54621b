/*
 * Turns a box's flags and text into a dialog of the layer's own, runs it modally and gives back
 * the id of a button. DescribeBox decides buttons, icon and the two keys' results from the flags;
 * ShowLayerMessageBox sizes the text by counting, lays the buttons out in a row beneath it and
 * hands the template to RunModal. UseSystemMessageBoxes makes that function the backend, and
 * ParseAnswerList is separate from this path, reading numbers from text.
 */
#include "platform/dialog/SystemMessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::dialog {
namespace {

// The labels the boxes' texts point the player at (「はい」, 「いいえ」).
const char* ButtonLabel(int id) {
    // Indexed by the Windows button ids, IDOK = 1 to IDNO = 7, so the order of the rows must not
    // change; the empty row 0 stands for no button.
    static const char* const kLabels[] = {"",
                                          "OK",
                                          text::Cp932("キャンセル"),
                                          text::Cp932("中止"),
                                          text::Cp932("再試行"),
                                          text::Cp932("無視"),
                                          text::Cp932("はい"),
                                          text::Cp932("いいえ")};
    return id > 0 && id < static_cast<int>(std::size(kLabels)) ? kLabels[id] : "";
}

}  // namespace

BoxLayout DescribeBox(std::uint32_t flags) {
    // Indexed by the button type of the flags.
    static const std::vector<int> kButtonSets[] = {
        {IDOK},        {IDOK, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL},
    };
    const std::uint32_t type = flags & MB_TYPEMASK;
    // A type past the last row falls back to the single OK button: type 4 gives Yes and No, type 6
    // gives OK.
    const std::vector<int>& set = kButtonSets[type < std::size(kButtonSets) ? type : 0];
    // Icon flags other than error and warning, and none at all, show as information.
    BoxIcon icon = BoxIcon::Information;
    if ((flags & MB_ICONMASK) == MB_ICONERROR)
        icon = BoxIcon::Error;
    else if ((flags & MB_ICONMASK) == MB_ICONWARNING)
        icon = BoxIcon::Warning;
    return {set, DefaultButton(flags), EscapeButton(flags), icon};
}

int ShowLayerMessageBox(const MessageBoxRequest& r) {
    const BoxLayout layout = DescribeBox(r.flags);
    // Dialog units: a half-width character is 4 wide, a line 10 high.
    constexpr int kMargin = 10, kCharWidth = 4, kLineHeight = 10;
    constexpr int kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 6;
    // Lines start at 1, so an empty text still takes one line. Columns are bytes: a CP932
    // full-width character has two and so counts as two half-width ones, and its second byte is
    // never '\n'.
    int lines = 1, widest = 0, column = 0;
    for (const char c : r.text) {
        if (c == '\n') {
            ++lines;
            column = 0;
        } else {
            widest = std::max(widest, ++column);
        }
    }
    const int count = static_cast<int>(layout.buttons.size());
    const int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    // With 20 columns and one button, max(80, 50) + 20 = 100 is raised to 140, and the button
    // starts at (140 - 50) / 2 = 45.
    const int width =
        std::clamp(std::max(widest * kCharWidth, buttonsWidth) + 2 * kMargin, 140, 480);
    const int textBottom = kMargin + lines * kLineHeight;
    const int buttonTop = textBottom + kMargin;
    std::vector<ControlTemplate> controls{MakeControl(
        -1, ControlKind::Static, r.text, {kMargin, kMargin, width - kMargin, textBottom}, false)};
    int x = (width - buttonsWidth) / 2;
    for (const int id : layout.buttons) {
        ControlTemplate b =
            MakeControl(id, ControlKind::Button, ButtonLabel(id),
                        {x, buttonTop, x + kButtonWidth, buttonTop + kButtonHeight});
        b.isDefault = id == layout.returnButton;
        controls.push_back(std::move(b));
        x += kButtonWidth + kButtonGap;
    }
    const DialogTemplate t =
        MakeTemplate(r.caption, width, buttonTop + kButtonHeight + kMargin, std::move(controls));
    const auto isButton = [&](int id) {
        return std::find(layout.buttons.begin(), layout.buttons.end(), id) != layout.buttons.end();
    };
    // The handler captures the layout and isButton by reference; both outlive the box, which runs
    // to its end within this function.
    CDialog box(
        t,
        [&](CDialog& d, std::uint32_t m, std::uint64_t w, std::intptr_t) -> std::intptr_t {
            // By the Win32 convention, 0 here says that the handler has set the focus itself.
            if (m == WM_INITDIALOG) {
                d.SetFocus(d.Item(layout.returnButton));
                return 0;
            }
            if (m == WM_CLOSE) {
                d.End(layout.escapeButton);
                return 1;
            }
            if (m != WM_COMMAND || HighWord(w) != BN_CLICKED)
                return 0;
            // In a Yes/No box, IDCANCEL belongs to no button and so becomes the escape button.
            const int id = static_cast<int>(LowWord(w));
            // Escape and the window's close button press the escape button.
            d.End(isButton(id) ? id : layout.escapeButton);
            return 1;
        },
        r.owner);
    const int result = RunModal(box);
    // The result is checked again because it need not have come through the handler above.
    return isButton(result) ? result : layout.escapeButton;
}

std::vector<int> ParseAnswerList(const char* text) {
    std::vector<int> answers;
    if (text == nullptr)
        return answers;
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        // Either strtol moves past a number or the loop skips one character, so the scan always
        // ends. For "6,7" it reads 6, stops at the comma, steps over it and reads 7; a sign
        // directly before digits is part of the number.
        const long v = std::strtol(p, &end, 10);
        if (end != p) {
            answers.push_back(static_cast<int>(v));
            p = end;
        } else {
            ++p;
        }
    }
    return answers;
}

bool UseSystemMessageBoxes() {
    if (window::IsHeadless())
        return false;
    // The layer's own box, not SDL's: SDL's X11 box draws with the server's
    // core fonts, which show "?" for every Japanese character.
    SetMessageBoxBackend(ShowLayerMessageBox);
    return true;
}

}  // namespace talvenia::dialog
