// The settings file is player data outside the program's control.
#include <cstddef>
#include <cstdint>

#include "MemoryFile.h"
#include "engine/save/KeyAssign.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryFile file(data, size);
    CSystemInf record{};
    CKeyAssignInfo keys;
    std::uint32_t consumed = 0;
    if (Succeeded(ReadSystemInfStream(&file, &record, &keys, &consumed))) {
        // Whatever was read lies in the accessors' ranges.
        if (record.GetCursorShape() > 4 || record.GetBgmFadeTime() < 500 || consumed > size)
            __builtin_trap();
    }
    return 0;
}

}  // namespace talvenia::engine
