/*
 * Turns the messages of a modal dialog into virtual calls on one object. DoModal passes the object
 * as the dialog's parameter, WM_INITDIALOG stores it in the window's user data, and from then on
 * DialogProc finds it there and picks the operation to call. A derived class overrides what it
 * needs, as the defaults do little beyond ending the dialog with 0. The standard frame adds a
 * font, made before its own set-up call, and ends with IDOK or IDCANCEL instead.
 */
#include "platform/dialog/Dlgframe.h"

#include "platform/text/Cp932.h"

namespace talvenia::dialog {

void CDlgframe::OnInitDialog(CDialog&) {}
void CDlgframe::OnDestroy(CDialog&) {}
void CDlgframe::OnGetMinMaxInfo(CDialog&, std::intptr_t) {}
void CDlgframe::OnWindowPosChanged(CDialog&, std::intptr_t) {}
void CDlgframe::OnSize(CDialog&, std::uint32_t, int, int) {}
void CDlgframe::OnDropFiles(std::intptr_t) {}
void CDlgframe::OnOK(CDialog& window) {
    window.End(0);
}
bool CDlgframe::CanClose(CDialog&) {
    return true;
}

void CDlgframe::OnClose(CDialog& window) {
    if (CanClose(window))
        window.End(0);
}

std::intptr_t CDlgframe::OnCommand(CDialog&, Control*, int, int) {
    return 0;
}
void CDlgframe::OnSysCommand(CDialog&, std::uint32_t, int, int) {}
std::intptr_t CDlgframe::OnMessage(CDialog&, std::uint32_t, std::uint64_t, std::intptr_t) {
    return 0;
}

int CDlgframe::DoModal(const DialogTemplate& t, platform::WindowHandle owner) {
    CDialog dialog(t, &CDlgframe::DialogProc, owner);
    dialog.Initialise(reinterpret_cast<std::intptr_t>(this));
    return RunModal(dialog);
}

std::intptr_t CDlgframe::DialogProc(CDialog& window, std::uint32_t message, std::uint64_t wparam,
                                    std::intptr_t lparam) {
    // Null until WM_INITDIALOG has stored the object, so the cases test it before calling.
    auto* self = reinterpret_cast<CDlgframe*>(window.WindowUserData());
    switch (message) {
        case WM_INITDIALOG:
            self = reinterpret_cast<CDlgframe*>(lparam);
            // Stored, like the rectangle, before OnInitDialog, so that messages raised by the
            // set-up already reach the object.
            window.SetWindowUserData(lparam);
            if (self == nullptr)
                return 1;
            self->rect_ = window.WindowRect();
            self->OnInitDialog(window);
            return 1;
        case WM_MOVE:
        case WM_SIZE:
            if (self == nullptr)
                return 0;
            // The layer's windows are never minimised or maximised.
            self->rect_ = window.WindowRect();
            // A move only refreshes the rectangle. For a size, lparam 0x00F00140 gives width 320
            // and height 240.
            if (message == WM_SIZE)
                self->OnSize(window, static_cast<std::uint32_t>(wparam),
                             LowWord(static_cast<std::uint64_t>(lparam)),
                             HighWord(static_cast<std::uint64_t>(lparam)));
            return 0;
        case WM_COMMAND:
            if (self == nullptr)
                return 0;
            // The notification code is not looked at here, and OnCommand never sees the ids IDOK
            // and IDCANCEL.
            if (LowWord(wparam) == IDOK) {
                self->OnOK(window);
                return 1;
            }
            if (LowWord(wparam) == IDCANCEL) {
                // Cancel asks CanClose directly; an overridden OnClose is not consulted.
                if (self->CanClose(window))
                    window.End(0);
                return 1;
            }
            return self->OnCommand(window, reinterpret_cast<Control*>(lparam), LowWord(wparam),
                                   HighWord(wparam));
        case WM_CLOSE:
            if (self != nullptr)
                self->OnClose(window);
            return 1;
        case WM_DESTROY:
            if (self != nullptr)
                self->OnDestroy(window);
            return 0;
        case WM_GETMINMAXINFO:
            if (self != nullptr)
                self->OnGetMinMaxInfo(window, lparam);
            return 0;
        case WM_WINDOWPOSCHANGED:
            if (self != nullptr)
                self->OnWindowPosChanged(window, lparam);
            return 0;
        case WM_DROPFILES:
            if (self != nullptr)
                self->OnDropFiles(static_cast<std::intptr_t>(wparam));
            return 0;
        case WM_SYSCOMMAND:
            // The position is signed: a low word of 0xFFF6 arrives as x = -10.
            if (self != nullptr)
                self->OnSysCommand(
                    window, static_cast<std::uint32_t>(wparam),
                    static_cast<std::int16_t>(LowWord(static_cast<std::uint64_t>(lparam))),
                    static_cast<std::int16_t>(HighWord(static_cast<std::uint64_t>(lparam))));
            return 0;
        default:
            return self != nullptr ? self->OnMessage(window, message, wparam, lparam) : 0;
    }
}

void CDlgframeStd::OnInitDialog(CDialog& window) {
    // OnInitFrame runs whether or not the font could be made, so Handle may be null there.
    font_.Create(GetFontHeight(), text::Cp932("ＭＳ ゴシック"), 0);
    OnInitFrame(window, font_);
}

void CDlgframeStd::OnOK(CDialog& window) {
    window.End(IDOK);
}

// The call itself closes the dialog, so it must not be used as a mere question.
bool CDlgframeStd::CanClose(CDialog& window) {
    window.End(IDCANCEL);
    return false;
}

}  // namespace talvenia::dialog
