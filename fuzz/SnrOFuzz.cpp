// The "SnrO" chunk comes from a local save file: outside input.
#include <cstddef>
#include <cstdint>

#include "MemoryFile.h"
#include "engine/scenario/ScenarioTask.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CTWork_Scenario work;
    CTaskInfo node;
    node.SetWork(&work);
    CMemoryFile file(data, size);
    if (ReadScenarioState(&node, &file) == S_OK) {
        // Only kinds with a stored form are accepted.
        const SParamArray* top = work.Params().GetTopStack();
        if (top != nullptr)
            for (const SParamStackFactor& r : *top)
                if (r.kind < kParamInteger || r.kind > kParamIntegerArgument)
                    __builtin_trap();
    } else if (work.Params().GetStackCount() != 0) {
        __builtin_trap();  // a refused chunk leaves nothing behind
    }
    node.SetWork(nullptr);
    return 0;
}

}  // namespace talvenia::engine
