// The "SHAK" chunk reader, then the effect it restores.
#include "EffectFuzz.h"
#include "engine/screenfx/ScreenEffects.h"

namespace talvenia::engine {

using namespace talvenia::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return effectfuzz::RunChunk<SShakeParam>(
        data, size, [](IRFile* f, SShakeParam* r) { return LoadShake(f, r); },
        [](CTaskInfo** slot, CTaskInfo* parent, const SShakeParam* r) {
            return TMakeShake(slot, parent, r, 10, 0, true);
        });
}

}  // namespace talvenia::engine
