// The run options of repeatable runs come from the environment and the
// command line: frame counts, frame captures, a replay file and scripted
// box answers. Parts: TALVENIA_EXIT_AFTER_FRAMES, TALVENIA_FRAME_MS,
// TALVENIA_CAPTURE, the replay file's text (none when empty),
// TALVENIA_BOX_ANSWERS, the command-line arguments one a line.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "FuzzParts.h"
#include "FuzzReports.h"
#include "app/DefaultShell.h"
#include "app/StartUp.h"
#include "platform/dialog/SystemMessageBox.h"

namespace talvenia::app {

namespace {

// Environment values end at the first NUL.
void SetVariable(const char* name, std::string_view value) {
    ::setenv(name, std::string(value.substr(0, value.find('\0'))).c_str(), 1);
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string_view> parts = SplitFuzzParts(data, size, 6);
    parts.resize(6);
    SetVariable("TALVENIA_EXIT_AFTER_FRAMES", parts[0]);
    SetVariable("TALVENIA_FRAME_MS", parts[1]);
    SetVariable("TALVENIA_CAPTURE", parts[2]);
    if (parts[3].empty())
        ::unsetenv("TALVENIA_INPUT_SCRIPT");
    else
        ::setenv("TALVENIA_INPUT_SCRIPT", WriteFuzzFile("replay.txt", parts[3]).c_str(), 1);
    SetVariable("TALVENIA_BOX_ANSWERS", parts[4]);

    SRunOptions options;
    if (ReadRunOptions(&options)) {
        for (const auto& [frame, path] : options.captures)
            if (frame == 0 || path.empty())
                __builtin_trap();
        if (options.replay == parts[3].empty())
            __builtin_trap();
    }
    const std::string answers = ::getenv("TALVENIA_BOX_ANSWERS");
    if (dialog::ParseAnswerList(answers.c_str()).size() > answers.size())
        __builtin_trap();
    ReadCommandOption(Lines(parts[5]));
    return 0;
}

}  // namespace talvenia::app
