#pragma once
// A mesh of a scene: the system copy of its vertices in one vertex format
// and its subsets, each a triangle list of 16-bit indices with a material.
// CRenderElementEx adds the texture scripts, two per subset.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render3d/RenderScript.h"
#include "engine/render3d/RenderTables.h"

namespace talvenia::engine {

struct SRenderSubset {
    const SRenderMaterial* material = &DefaultRenderMaterial();
    std::uint32_t triangleCount = 0;
    std::vector<std::uint16_t> indices;  // three per triangle
    std::uint32_t visibleCount = 0;
    std::vector<std::uint16_t> visibleIndices;
};

class CRenderElement {
public:
    virtual ~CRenderElement() = default;

    // Subsets of the format; a count below 1 makes none.
    bool Setup(std::uint32_t subsetCount, std::uint32_t fvf);
    void SetName(const char* name) { name_ = name != nullptr ? name : ""; }
    // count vertices of the format from data.
    bool SetVertices(std::uint32_t count, const std::uint8_t* data);
    // Material none: the built-in "default".
    bool SetSubset(std::uint32_t subset, std::uint32_t triangleCount, const std::uint16_t* indices,
                   const SRenderMaterial* material);
    void SetVertexAlpha(std::uint8_t alpha);

    std::uint32_t TriangleCount() const;
    std::uint32_t VisibleTriangleCount() const;

    const std::string& Name() const { return name_; }
    std::uint32_t Fvf() const { return fvf_; }
    std::uint32_t VertexSize() const { return vertexSize_; }
    std::uint32_t VertexCount() const { return vertexCount_; }
    std::vector<std::uint8_t>& Vertices() { return vertices_; }
    const std::vector<std::uint8_t>& Vertices() const { return vertices_; }
    std::vector<SRenderSubset>& Subsets() { return subsets_; }
    const std::vector<SRenderSubset>& Subsets() const { return subsets_; }

protected:
    std::string name_;
    std::uint32_t fvf_ = 0;
    std::uint32_t vertexSize_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::vector<std::uint8_t> vertices_;
    std::vector<bool> visibility_;
    std::vector<SRenderSubset> subsets_;
};

class CRenderElementEx : public CRenderElement {
public:
    bool Setup(std::uint32_t subsetCount, std::uint32_t fvf);
    // Keeps the distinct vertices the triangles use, in order of first use.
    bool SetSubsetIndices(std::uint32_t subset, std::uint32_t triangleCount,
                          const std::uint16_t* indices, const SRenderMaterial* material);
    void StartTextureScript(std::uint32_t subset, std::uint32_t slot, std::uint32_t count,
                            const SRenderScriptKey* keys);
    // Subset -1: all; slot 2: both.
    void StopTextureScript(std::int32_t subset, std::uint32_t slot);

    CRenderScript& Script(std::uint32_t subset, std::uint32_t slot) {
        return scripts_[2 * subset + slot];
    }
    const std::vector<std::uint16_t>& UsedVertices(std::uint32_t subset) const {
        return usedVertices_[subset];
    }

private:
    std::vector<CRenderScript> scripts_;
    std::vector<std::vector<std::uint16_t>> usedVertices_;
};

}  // namespace talvenia::engine
