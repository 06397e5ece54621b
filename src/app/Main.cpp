// The program's entry.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DefaultShell.h"
#include "app/SkipHost.h"
#include "app/StartUp.h"
#include "app/TaskHooks.h"
#include "lib/report/Log.h"
#include "platform/dialog/SystemMessageBox.h"
#include "platform/os/Process.h"
#include "platform/window/Window.h"

int main(int argc, char** argv) {
    if (!window::Initialise()) {
        std::fprintf(stderr, "talvenia: the window system could not be started: %s\n",
                     window::LastErrorText().c_str());
        return 1;
    }
    dialog::UseSystemMessageBoxes();
    InstallTaskAppHooks();
    InstallSkipStateHost();
    // Test hooks of headless runs: scripted box answers, an end after N frames.
    dialog::SetHeadlessAnswers(
        dialog::ParseAnswerList(os::GetEnvironment("TALVENIA_BOX_ANSWERS").c_str()));
    const std::string exitAfter = os::GetEnvironment("TALVENIA_EXIT_AFTER_FRAMES");
    CDefaultShell shell(static_cast<std::uint32_t>(std::strtoul(exitAfter.c_str(), nullptr, 10)));

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int code = WinMain(args, shell);
    LogTerm();
    window::Terminate();
    return code;
}
