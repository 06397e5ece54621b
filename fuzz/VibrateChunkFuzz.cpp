// The "VIBB" chunk reader, then the effect it restores.
#include "EffectFuzz.h"
#include "engine/screenfx/ScreenEffects.h"

namespace talvenia::engine {

using namespace talvenia::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return effectfuzz::RunChunk<SVibrateBParam>(
        data, size, [](IRFile* f, SVibrateBParam* r) { return LoadVibrateB(f, r); },
        [](CTaskInfo** slot, CTaskInfo* parent, const SVibrateBParam* r) {
            return TMakeVibrateB(slot, parent, r, 10, 0, true);
        });
}

}  // namespace talvenia::engine
