// Replay scripts are files given to the headless program.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

namespace talvenia {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<input::InputEvent> events;
    std::size_t bad = 0;
    if (input::ParseInputScript(reinterpret_cast<const char*>(data), size, &events, &bad) !=
        input::kScriptOk)
        return 0;
    // What was accepted formats and parses back to the same events.
    std::string text;
    for (const input::InputEvent& e : events)
        text += input::FormatInputEvent(e);
    std::vector<input::InputEvent> again;
    if (input::ParseInputScript(text.data(), text.size(), &again, &bad) != input::kScriptOk ||
        again != events)
        __builtin_trap();
    return 0;
}

}  // namespace talvenia
