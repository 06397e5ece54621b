#include "engine/render3d/RenderScript.h"

namespace talvenia::engine {

void CRenderScript::Start(std::uint32_t count, const SRenderScriptKey* keys) {
    Clear();
    if (count == 0 || keys == nullptr)
        return;
    keys_.assign(keys, keys + count);
    active_ = true;
}

void CRenderScript::Clear() {
    keys_.clear();
    index_ = 0;
    carried_ = 0;
    active_ = false;
}

}  // namespace talvenia::engine
