#pragma once
// System message boxes. The flags and the button results keep their Win32
// numbers, since the engine's callers are written against them.
//
// The box is shown by the installed backend. The default backend is
// headless: it logs the box to standard error (as UTF-8) and answers with
// the next scripted answer (SetHeadlessAnswers), else the box's default
// button. Tests install a responder that answers by script.
//
// With no person present (the headless backend, no scripted answer left) a
// question (a box of more than one button) takes its default at most
// kUnattendedAnswerLimit times for the same text; from then on it is not
// shown and answers with its escape button (the "no" of a yes/no box), so
// that a loop that asks until the answer changes ends.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::dialog {

// Buttons.
constexpr std::uint32_t MB_OK = 0x0;
constexpr std::uint32_t MB_OKCANCEL = 0x1;
constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
constexpr std::uint32_t MB_YESNO = 0x4;
constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
constexpr std::uint32_t MB_TYPEMASK = 0xF;
// Icons.
constexpr std::uint32_t MB_ICONERROR = 0x10;
constexpr std::uint32_t MB_ICONSTOP = 0x10;
constexpr std::uint32_t MB_ICONQUESTION = 0x20;
constexpr std::uint32_t MB_ICONWARNING = 0x30;
constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
constexpr std::uint32_t MB_ICONMASK = 0xF0;
// Default button.
constexpr std::uint32_t MB_DEFBUTTON1 = 0x000;
constexpr std::uint32_t MB_DEFBUTTON2 = 0x100;
constexpr std::uint32_t MB_DEFBUTTON3 = 0x200;
constexpr std::uint32_t MB_DEFMASK = 0xF00;
// Behaviour.
constexpr std::uint32_t MB_SETFOREGROUND = 0x10000;
constexpr std::uint32_t MB_TOPMOST = 0x40000;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// One box as the backend sees it; text and caption are code page 932.
struct MessageBoxRequest {
    platform::WindowHandle owner;
    std::string text;
    std::string caption;
    std::uint32_t flags;
};

using MessageBoxBackend = std::function<int(const MessageBoxRequest&)>;

// Shows a box and returns the pressed button.
int ShowMessageBox(platform::WindowHandle owner, const char* text, const char* caption,
                   std::uint32_t flags);

// Installs the backend (an SDL window, a script); null restores the headless one.
// Returns the previous backend.
MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend);

// The button the box would return if the player just confirmed it.
int DefaultButton(std::uint32_t flags);
// The button Escape presses: the "no" or "cancel" of a question.
int EscapeButton(std::uint32_t flags);

constexpr int kUnattendedAnswerLimit = 3;
// True when the box would be answered by its escape button unseen, as above.
bool IsUnattendedQuestionSpent(const char* text, std::uint32_t flags);

}  // namespace talvenia::dialog
