// The message info chunk of a local save is outside input.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "MemoryFile.h"
#include "engine/text/AdvTextInfoPack.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lib::CMemoryFile file(data, size);
    CAdvTextInfoPack pack;
    if (pack.LoadChunk(&file) != S_OK)
        return 0;
    // What a load accepts is a page the message window can lay out.
    if (pack.scenarioName[CAdvTextInfoPack::kScenarioNameField - 1] != '\0' ||
        pack.skinName[CAdvTextInfoPack::kSkinNameField - 1] != '\0' || pack.revealMode > 2)
        __builtin_trap();
    pack.UpdateContinuation();
    (void)pack.Commit();  // only the walk matters
    return 0;
}

}  // namespace talvenia::engine
