// The "FCSL" chunk reader, then the effect it restores.
#include "EffectFuzz.h"
#include "engine/screenfx/FocusLine.h"

namespace talvenia::engine {

using namespace talvenia::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return effectfuzz::RunChunk<SFocusLineParam>(
        data, size, [](IRFile* f, SFocusLineParam* r) { return LoadFocusLine(f, r); },
        [](CTaskInfo** slot, CTaskInfo* parent, const SFocusLineParam* r) {
            return TMakeFocusLine(slot, parent, 0, r, 10, 0, true);
        });
}

}  // namespace talvenia::engine
