// The global save is player data outside the program's control.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "MemoryFile.h"
#include "engine/save/GlobalSave.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScenarioVariable.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        return Succeeded(CreateGlobalVariables(20)) &&
               Succeeded(RegisterGlobalVariable("clear", 0)) &&
               Succeeded(RegisterGlobalVariable("album", 7));
    }();
    if (!ready)
        std::abort();
    CMemoryFile file(data, size);
    (void)ReadGlobalSaveStream(&file);  // a fuzzer looks for crashes, not answers
    char name[16];
    (void)GetNameForCircles(name, sizeof name, true);  // as above
    (void)GetNameForSquares(name, sizeof name, true);  // as above
    ReadTextFlags().Clear();
    SpareReadTextFlags().Clear();
    return 0;
}

}  // namespace talvenia::engine
