// The scene parameters and the call stack of a local save, read straight
// into the record the scenario task works with.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "MemoryFile.h"
#include "engine/save/LocalSceneParam.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryFile file(data, size);
    CLocalSceneParam params;
    (void)params.ReadSave(&file);  // a fuzzer looks for crashes, not answers
    // Whatever was read must be safe to use.
    SCallStackRecord frame;
    while (params.GetCallDepth() > 0)
        (void)params.PopCallFrame(&frame);  // as above
    while (params.GetTitleStackCount() > 0)
        (void)params.PopTitle();  // as above
    char title[kSceneTitleBytes + 1];
    params.CopyTitle(title);
    if (__builtin_strlen(params.GetSceneTitle()) > kSceneTitleBytes ||
        __builtin_strlen(params.GetScenarioName()) > kScenarioNameMax)
        __builtin_trap();
    return 0;
}

}  // namespace talvenia::engine
