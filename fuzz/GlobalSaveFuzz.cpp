// The global save is player data outside the program's control.
#include <cstddef>
#include <cstdint>

#include "MemoryFile.h"
#include "engine/save/GlobalSave.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScenarioVariable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        CreateGlobalVariables(20);
        RegisterGlobalVariable("clear", 0);
        RegisterGlobalVariable("album", 7);
        return true;
    }();
    (void)ready;
    CMemoryFile file(data, size);
    ReadGlobalSaveStream(&file);
    char name[16];
    GetNameForCircles(name, sizeof name, true);
    GetNameForSquares(name, sizeof name, true);
    ReadTextFlags().Clear();
    SpareReadTextFlags().Clear();
    return 0;
}
