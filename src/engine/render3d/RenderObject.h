#pragma once
// One drawable object of a scene (a mesh placed by position, rotation and
// scale, moved by up to three scripts) and the draw list that orders the
// objects by priority.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render3d/RenderElement.h"
#include "engine/render3d/RenderScript.h"
#include "platform/gpu/Math.h"

namespace talvenia::engine {

// Object flags.
namespace robj {
constexpr std::uint32_t Visible = 0x1;
constexpr std::uint32_t MaterialStates = 0x2;
constexpr std::uint32_t Stage0Texture = 0x4;
constexpr std::uint32_t Stage1Texture = 0x8;
constexpr std::uint32_t Shader = 0x10;
constexpr std::uint32_t Fog = 0x20;
constexpr std::uint32_t ParentMatrix = 0x40;
constexpr std::uint32_t DepthWrite = 0x80;
constexpr std::uint32_t Backdrop = 0x100;
constexpr std::uint32_t Default = 0xFFFFFEEF;
}  // namespace robj

struct SVec3 {
    float x = 0, y = 0, z = 0;
};

class CRenderObject {
public:
    void SetName(const char* name) { name_ = name != nullptr ? name : ""; }
    void StartScript(std::uint32_t slot, std::uint32_t count, const SRenderScriptKey* keys);
    // Slot above 2: all.
    void StopScript(std::uint32_t slot);
    // The slot stopped and started again with its own copy of the keys.
    bool SetScriptCopy(std::uint32_t slot, std::uint32_t count, const SRenderScriptKey* keys);
    // S x R x T of the current values and their offsets (row vectors).
    gpu::Matrix GetWorldMatrix() const;

    const std::string& Name() const { return name_; }
    std::int32_t priority = 0;
    std::uint32_t flags = robj::Default;
    bool sharedMesh = false;
    bool moved = false;
    CRenderElementEx* mesh = nullptr;
    std::uint32_t passSelector = 0;
    SVec3 positionOffset, rotationOffset, scaleOffset;
    SVec3 initialPosition, initialRotation, initialScale;
    SVec3 position, rotation, scale;
    CRenderScript scripts[3];

private:
    std::string name_;
};

// The draw list: the objects with a priority of 0 or more, ascending, equal
// priorities in the order they were added.
class CRenderListNode {
public:
    void AddObject(CRenderObject* object);
    void Resort();
    void DeleteAll() { objects_.clear(); }
    const std::vector<CRenderObject*>& Objects() const { return objects_; }

private:
    void Insert(CRenderObject* object);
    std::vector<CRenderObject*> objects_;
};

}  // namespace talvenia::engine
