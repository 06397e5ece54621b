#pragma once
// A key-frame script: a list of keys, each naming a command of its owner's
// table (object, camera or texture), run one after another.
#include <cstdint>
#include <vector>

#include "engine/render3d/SceneTypes.h"

namespace talvenia::engine {

class CRenderScript {
public:
    // Index 0; no keys: idle.
    void Start(std::uint32_t count, const SRenderScriptKey* keys);
    void Stop() { active_ = false; }
    void Clear();
    bool IsActive() const { return active_; }

    std::uint32_t KeyCount() const { return static_cast<std::uint32_t>(keys_.size()); }
    const std::vector<SRenderScriptKey>& Keys() const { return keys_; }
    std::uint32_t CurrentKey() const { return index_; }

private:
    std::vector<SRenderScriptKey> keys_;
    std::uint32_t index_ = 0;
    float carried_ = 0;
    bool active_ = false;
};

}  // namespace talvenia::engine
