// The variable table comes from the data archive.
#include <cstddef>
#include <cstdint>

#include "MemoryFile.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/VariableTable.h"

namespace talvenia::engine {

// Every input runs in the same process, so the scenario tables must not carry over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryFile file(data, size);
    if (Succeeded(LoadScenarioVariableTable(&file))) {
        // Counts of exactly 20 and 150 pass; one more in either table traps.
        if (GlobalScenarioVariables().Count() > 20 || LocalScenarioVariables().Count() > 150)
            __builtin_trap();
    }
    ShutdownScenarioVariables();
    return 0;
}

}  // namespace talvenia::engine
