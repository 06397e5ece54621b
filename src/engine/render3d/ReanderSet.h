#pragma once
// A drawable made by code rather than read from a scene file (buildings,
// the compass): one object over its own mesh and its own materials.
#include <cstdint>

#include "engine/render3d/RenderElement.h"
#include "engine/render3d/RenderObject.h"
#include "engine/render3d/RenderTables.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Math.h"

namespace talvenia::engine {

class CReanderSet {
public:
    CReanderSet() = default;
    CReanderSet(const CReanderSet&) = delete;
    CReanderSet& operator=(const CReanderSet&) = delete;

    // Releases, then a mesh of the subsets in the vertex format bound to the
    // object; 0x80004005 for a count below 1 or a format without a position.
    HRESULT CreateElement(std::uint32_t subsetCount, std::uint32_t fvf);
    // count vertices of the mesh's format; 0 keeps none.
    HRESULT SetVertexBuffer(std::uint32_t count, const void* data);
    // Three indices per triangle; material none: "default".
    HRESULT SetSubset(std::uint32_t subset, std::uint32_t triangleCount,
                      const std::uint16_t* indices, const SRenderMaterial* material);
    // One subset under the object's world transform (and the parent's), on
    // the render-state cache's device. The vertices are drawn from the
    // system copy, so there is nothing to upload.
    HRESULT DrawSubset(bool upload, std::uint32_t subset, const gpu::Matrix* parent,
                       bool passFilter);
    void Release();

    CRenderObject& Object() { return object_; }
    CRenderElementEx& Element() { return element_; }
    CRenderMaterialTable& Materials() { return materials_; }

private:
    CRenderObject object_;
    CRenderElementEx element_;
    CRenderMaterialTable materials_;
};

}  // namespace talvenia::engine
