// The headless boot answer comes from the environment: outside input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bootcfg/BootScript.h"

namespace talvenia {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const gpu::Runtime runtime({gpu::MakeTestDisplay("Main")});
    // Built with an explicit length, so zero bytes inside the input stay part of the script.
    bootcfg::CScriptedChooser chooser(std::string(reinterpret_cast<const char*>(data), size));
    bootcfg::Choice choice;
    const std::uint32_t outcome = chooser.Choose(runtime, "", &choice, nullptr);
    if (outcome != bootcfg::kOutcomeOk && outcome != bootcfg::kOutcomeCancel)
        __builtin_trap();
    // Checked after a cancel as well: whatever the outcome, the options may hold no bit outside
    // the mask.
    if (choice.options & ~bootcfg::option::Five)
        __builtin_trap();
    return 0;
}

}  // namespace talvenia
