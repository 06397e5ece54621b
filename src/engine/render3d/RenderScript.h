#pragma once
// A key-frame script: a list of keys, each naming a command of its owner's
// table (object, camera or texture coordinates), run one after another. A
// key's time carries over: when a key ends inside an advance, the next one
// starts in the same advance with the time left.
#include <cstdint>
#include <vector>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/SceneTypes.h"

namespace talvenia::engine {

class CRenderObject;
class CRenderElementEx;
class CScriptedCamera;

// What a script moves: one of the three.
struct SScriptTarget {
    CRenderObject* object = nullptr;
    CScriptedCamera* camera = nullptr;
    CRenderElementEx* mesh = nullptr;
    std::uint32_t subset = 0, slot = 0;  // of the mesh's texture script
};

// Step results: 0 running, 1 ended (or idle), 3 ended with time left over.
constexpr int kScriptRunning = 0;
constexpr int kScriptEnded = 1;
constexpr int kScriptCarry = 3;

class CRenderScript {
public:
    // Index 0; no keys: idle.
    void Start(std::uint32_t count, const SRenderScriptKey* keys);
    void Stop() { active_ = false; }
    void Clear();
    bool IsActive() const { return active_; }

    // Runs the current key for seconds; the key's end clears the step.
    int Step(float seconds, const SScriptTarget& target);
    // The next key (the first after the last); true when it wrapped.
    bool NextKey();
    // Step, then every key that ends with time left. A script that wraps
    // with stopAtEnd set stops on its last pose.
    void Advance(float seconds, const SScriptTarget& target, bool stopAtEnd = false);

    std::uint32_t KeyCount() const { return static_cast<std::uint32_t>(keys_.size()); }
    const std::vector<SRenderScriptKey>& Keys() const { return keys_; }
    std::uint32_t CurrentKey() const { return index_; }
    float CarriedTime() const { return carried_; }

private:
    void StartKey(const SRenderScriptKey& key, const SScriptTarget& target);
    int StepKey(const SRenderScriptKey& key, float seconds, const SScriptTarget& target);
    int StepObject(const SRenderScriptKey& key, float seconds, CRenderObject& object);
    int StepCamera(const SRenderScriptKey& key, float seconds, CScriptedCamera& camera);
    int StepTexture(const SRenderScriptKey& key, float seconds, const SScriptTarget& target);
    // Advances the key's timer; kScriptCarry with the overshoot once it ends.
    int StepTimer(float seconds);
    // The step timer of the step commands: true once per interval.
    bool StepInterval(float seconds, const SRenderScriptKey& key);

    std::vector<SRenderScriptKey> keys_;
    std::uint32_t index_ = 0;
    float carried_ = 0;
    bool active_ = false;
    bool started_ = false;
    float keyDuration_ = 0, keyTime_ = 0;
    CAccelMotion timer_;
    CAccelMotion channels_[3];
};

}  // namespace talvenia::engine
