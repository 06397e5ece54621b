#pragma once
// Drawing the objects of a scene: each in three passes (opaque, alpha
// blended, additive or multiplying) with the states of its materials, all
// through the render-state cache; the culled form first keeps only the
// triangles with a vertex near the screen.
#include <cstdint>

#include "engine/render3d/RenderObject.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

// Pass selectors of the three passes.
constexpr std::uint32_t kPassOpaque = 0;
constexpr std::uint32_t kPassBlend = 0x10000;
constexpr std::uint32_t kPassAdditive = 0x60000;

// One object in its three passes; out counts its (visible) triangles.
HRESULT DrawRenderObject(gpu::Device* device, CRenderObject& object, const gpu::Matrix* parent,
                         bool culled, bool forceCull, std::uint32_t* triangles);
// One subset of the object under its world transform, in the object's
// current pass (any pass without the filter).
HRESULT DrawRenderSubset(gpu::Device* device, CRenderObject& object, std::uint32_t subset,
                         const gpu::Matrix* parent, bool passFilter);
// Rebuilds the visible triangles of the object's mesh for its world matrix.
void CullRenderObject(gpu::Device* device, CRenderObject& object, const gpu::Matrix* parent);
// The tag of a mesh name: the text in its first angle brackets (empty when
// none), two-byte characters stepped over whole.
std::string MeshTag(const std::string& name);

}  // namespace talvenia::engine
