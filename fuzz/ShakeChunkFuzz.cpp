// The "SHAK" chunk reader, then the effect it restores.
#include "EffectFuzz.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/graphics/Texture.h"
#include "engine/screenfx/ScreenEffects.h"

namespace talvenia::engine {

using namespace talvenia::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The shake is refused without a screen copy; a stand-in lets the
    // restored record reach its steps (the copy itself fails without a
    // device, as every draw here does).
    static CVTexture* const standIn = new CVTexture;  // kept for the whole run
    ScreenCopyTexture = standIn;
    return effectfuzz::RunChunk<SShakeParam>(
        data, size, [](IRFile* f, SShakeParam* r) { return LoadShake(f, r); },
        [](CTaskInfo** slot, CTaskInfo* parent, const SShakeParam* r) {
            return TMakeShake(slot, parent, r, 10, 0, true);
        });
}

}  // namespace talvenia::engine
