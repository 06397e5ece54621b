// The "SMTH" chunk reader, then the effect it restores.
#include "EffectFuzz.h"
#include "engine/screenfx/ScreenEffects.h"

namespace talvenia::engine {

using namespace talvenia::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return effectfuzz::RunChunk<SSmoothParam>(
        data, size, [](IRFile* f, SSmoothParam* r) { return LoadSmooth(f, r); },
        [](CTaskInfo** slot, CTaskInfo* parent, const SSmoothParam* r) {
            return TMakeSmooth(slot, parent, 10, 0, r);
        });
}

}  // namespace talvenia::engine
