#include "platform/dialog/SystemMessageBox.h"

#include <cstdlib>
#include <string>

#include <SDL.h>

#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

namespace dialog {
namespace {

struct ButtonSet {
    int ids[3];
    const char* labels[3];
    int count;
    int escape;  // the id Escape answers with
};

// Indexed by the button type of the flags.
constexpr ButtonSet kButtonSets[] = {
    {{IDOK}, {"OK"}, 1, IDOK},
    {{IDOK, IDCANCEL}, {"OK", "Cancel"}, 2, IDCANCEL},
    {{IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}, 3, IDABORT},
    {{IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}, 3, IDCANCEL},
    {{IDYES, IDNO}, {"Yes", "No"}, 2, IDNO},
    {{IDRETRY, IDCANCEL}, {"Retry", "Cancel"}, 2, IDCANCEL},
};

Uint32 IconFlags(std::uint32_t flags) {
    switch (flags & MB_ICONMASK) {
        case MB_ICONERROR:
            return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING:
            return SDL_MESSAGEBOX_WARNING;
        default:
            return SDL_MESSAGEBOX_INFORMATION;
    }
}

int SdlBackend(const MessageBoxRequest& r) {
    const std::uint32_t type = r.flags & MB_TYPEMASK;
    const ButtonSet& set = kButtonSets[type < std::size(kButtonSets) ? type : 0];
    const int def = DefaultButton(r.flags);
    SDL_MessageBoxButtonData buttons[3] = {};
    for (int i = 0; i < set.count; ++i) {
        buttons[i].buttonid = set.ids[i];
        buttons[i].text = set.labels[i];
        if (set.ids[i] == def)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (set.ids[i] == set.escape)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    const std::string text = text::Cp932ToUtf8(r.text);
    const std::string caption = text::Cp932ToUtf8(r.caption);
    SDL_MessageBoxData data{};
    data.flags = IconFlags(r.flags);
    data.window = r.owner ? r.owner->sdl : nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = set.count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0)
        return def;
    return pressed;
}

}  // namespace

std::vector<int> ParseAnswerList(const char* text) {
    std::vector<int> answers;
    if (text == nullptr)
        return answers;
    const char* p = text;
    while (*p) {
        char* end = nullptr;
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
    SetMessageBoxBackend(SdlBackend);
    return true;
}

}  // namespace dialog
