// A small program for the real-window dialog tests: an owner window and a
// modal dialog with an edit and a default button over it, or with "modeless"
// a tool window beside it pumped as the main loop pumps one. Its exit code
// is the dialog's result; it then says how many input events reached the
// owner and whether the owner has the focus again, or how often the tool
// window was activated.
#include <cstdio>
#include <cstring>

#include "platform/dialog/Dialog.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

using namespace talvenia;

namespace {

// The tool window: its default button ends the run.
int RunModeless(platform::WindowHandle owner) {
    dialog::ControlTemplate ok =
        dialog::MakeControl(7, dialog::ControlKind::Button, "&Refresh", {10, 10, 90, 26});
    ok.isDefault = true;
    int activations = 0;
    dialog::CDialog d(
        dialog::MakeTemplate("probe tool", 100, 36, {ok}),
        [&](dialog::CDialog& dlg, std::uint32_t m, std::uint64_t w, std::intptr_t) {
            if (m == dialog::WM_ACTIVATE && w != 0)
                ++activations;
            if (m == dialog::WM_COMMAND && dialog::LowWord(w) == 7)
                dlg.End(7);
            return std::intptr_t{0};
        },
        owner);
    d.Initialise(0);
    dialog::RegisterModeless(&d);
    for (int frame = 0; frame < 2000 && !d.Ended(); ++frame) {
        window::Event e;
        while (window::PeekEvent(&e))
            dialog::DispatchDialogEvent(e);
        dialog::PumpModelessDialogs(16);
        os::Sleep(16);
    }
    dialog::UnregisterModeless(&d);
    std::printf("tool window activated: %d\n", activations);
    std::fflush(stdout);
    return d.Ended() ? d.Result() : 0;
}

void Pump(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        window::Event e;
        while (window::PeekEvent(&e)) {
        }
        os::Sleep(16);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!window::Initialise())
        return 100;
    platform::WindowHandle owner = window::CreateMainWindow("probe owner", 320, 240);
    window::PlaceWindow(owner, {false, 0, 0, 320, 240, true, false});
    if (argc > 1 && std::strcmp(argv[1], "modeless") == 0) {
        const int code = RunModeless(owner);
        window::DestroyWindow(owner);
        window::Terminate();
        return code;
    }
    dialog::DialogTemplate t;
    t.caption = "probe dialog";
    t.width = 160;
    t.height = 60;
    dialog::ControlTemplate text;
    text.id = 10;
    text.kind = dialog::ControlKind::Static;
    text.text = "Comment:";
    text.rect = {8, 8, 78, 20};
    dialog::ControlTemplate edit =
        dialog::MakeControl(11, dialog::ControlKind::Edit, "", {80, 6, 150, 20});
    dialog::ControlTemplate ok;
    ok.id = 7;
    ok.kind = dialog::ControlKind::Button;
    ok.text = "&Yes";
    ok.rect = {20, 36, 74, 52};
    ok.isDefault = true;
    ok.tabStop = true;
    dialog::ControlTemplate no = ok;
    no.id = dialog::IDCANCEL;
    no.text = "&No";
    no.rect = {86, 36, 140, 52};
    no.isDefault = false;
    t.controls = {text, edit, ok, no};
    dialog::CDialog d(
        t,
        [](dialog::CDialog& dlg, std::uint32_t m, std::uint64_t w, std::intptr_t) {
            // Timers run after each frame: the third tick says that the
            // window shows the dialog (ImGui lays a new window out in its
            // first frame), so that it is photographed drawn.
            static int ticks = 0;
            if (m == dialog::WM_INITDIALOG)
                dlg.SetTimer(1, 16);
            if (m == dialog::WM_TIMER && ++ticks == 3) {
                std::printf("dialog drawn\n");
                std::fflush(stdout);
            }
            if (m == dialog::WM_COMMAND && dialog::LowWord(w) == 7) {
                dlg.End(7);
                return std::intptr_t{1};
            }
            return std::intptr_t{0};
        },
        owner);
    const int result = dialog::RunModal(d);
    int ownerInput = 0;
    window::Event e;
    while (window::PeekEvent(&e))
        if (e.window == owner && e.hasInput && e.input.type == input::EventType::KeyDown)
            ++ownerInput;
    std::printf("owner input after the dialog: %d\n", ownerInput);
    std::fflush(stdout);
    // The focus comes back by the server's events; then a moment for the
    // test to see it.
    int wait = 0;
    for (; wait < 120 && !window::HasInputFocus(owner); ++wait)
        Pump(1);
    Pump(30);
    std::printf("owner focused after the dialog: %d\n", window::HasInputFocus(owner) ? 1 : 0);
    std::fflush(stdout);
    window::DestroyWindow(owner);
    window::Terminate();
    return result;
}
