/*
 * Keeps a mesh's vertices and triangle lists in system memory. Setup fixes the vertex format and
 * the subset count and has to come first: vertices are refused while the vertex size is 0, and
 * subsets are refused beyond that count. Filling a subset also makes its visible list a full copy
 * of its triangles, which culling can narrow later. The extended class keeps, beside each subset,
 * its distinct vertex indices and a pair of scripts, sized by its own Setup, which hides the base
 * one and is not virtual.
 */
#include "engine/render3d/RenderElement.h"

#include "platform/gpu/States.h"

namespace talvenia::engine {

bool CRenderElement::Setup(std::uint32_t subsetCount, std::uint32_t fvf) {
    fvf_ = fvf;
    vertexSize_ = gpu::fvf::VertexSize(fvf);
    subsets_.clear();
    if (subsetCount >= 1)
        subsets_.resize(subsetCount);
    return vertexSize_ != 0;
}

bool CRenderElement::SetVertices(std::uint32_t count, const std::uint8_t* data) {
    if (data == nullptr || vertexSize_ == 0)
        return false;
    vertices_.assign(data, data + static_cast<std::size_t>(count) * vertexSize_);
    vertexCount_ = count;
    visibility_.assign(count, true);
    return true;
}

bool CRenderElement::SetSubset(std::uint32_t subset, std::uint32_t triangleCount,
                               const std::uint16_t* indices, const SRenderMaterial* material) {
    if (subset >= subsets_.size())
        return false;
    SRenderSubset& s = subsets_[subset];
    s.material = material != nullptr ? material : &DefaultRenderMaterial();
    s.triangleCount = triangleCount;
    if (indices != nullptr)
        s.indices.assign(indices, indices + static_cast<std::size_t>(triangleCount) * 3);
    else
        s.indices.assign(static_cast<std::size_t>(triangleCount) * 3, 0);
    s.visibleCount = triangleCount;
    s.visibleIndices = s.indices;
    return true;
}

void CRenderElement::SetVertexAlpha(std::uint8_t alpha) {
    if ((fvf_ & gpu::fvf::Diffuse) == 0)
        return;
    // The colour follows the position and, where the format has them, the normal (three floats)
    // and the point size. With a 12-byte position and a normal the offset is 24, and the alpha is
    // the fourth byte of the colour, byte 27 of the vertex.
    std::uint32_t offset = gpu::fvf::VertexSize(fvf_ & gpu::fvf::PositionMask);
    if (fvf_ & gpu::fvf::Normal)
        offset += 12;
    if (fvf_ & gpu::fvf::PointSize)
        offset += 4;
    for (std::uint32_t v = 0; v < vertexCount_; ++v)
        vertices_[static_cast<std::size_t>(v) * vertexSize_ + offset + 3] = alpha;
}

std::uint32_t CRenderElement::TriangleCount() const {
    std::uint32_t n = 0;
    for (const SRenderSubset& s : subsets_)
        n += s.triangleCount;
    return n;
}

std::uint32_t CRenderElement::VisibleTriangleCount() const {
    std::uint32_t n = 0;
    for (const SRenderSubset& s : subsets_)
        n += s.visibleCount;
    return n;
}

bool CRenderElementEx::Setup(std::uint32_t subsetCount, std::uint32_t fvf) {
    scripts_.clear();
    usedVertices_.clear();
    if (subsetCount >= 1) {
        // Scripts lie in pairs: subset 3, slot 1 is element 2 * 3 + 1 = 7.
        scripts_.resize(static_cast<std::size_t>(subsetCount) * 2);
        usedVertices_.resize(subsetCount);
    }
    return CRenderElement::Setup(subsetCount, fvf);
}

bool CRenderElementEx::SetSubsetIndices(std::uint32_t subset, std::uint32_t triangleCount,
                                        const std::uint16_t* indices,
                                        const SRenderMaterial* material) {
    if (subset >= usedVertices_.size())
        return false;
    std::vector<std::uint16_t>& used = usedVertices_[subset];
    used.clear();
    if (indices != nullptr) {
        // One flag for each value a 16-bit index can take, so the lookup cannot leave the array.
        // Indices 0 1 2 2 1 3 leave 0 1 2 3 in the used list.
        std::vector<bool> seen(65536, false);
        for (std::size_t i = 0; i < static_cast<std::size_t>(triangleCount) * 3; ++i) {
            if (!seen[indices[i]]) {
                seen[indices[i]] = true;
                used.push_back(indices[i]);
            }
        }
    }
    return SetSubset(subset, triangleCount, indices, material);
}

void CRenderElementEx::StartTextureScript(std::uint32_t subset, std::uint32_t slot,
                                          std::uint32_t count, const SRenderScriptKey* keys) {
    if (subset < usedVertices_.size() && slot < 2)
        Script(subset, slot).Start(count, keys);
}

void CRenderElementEx::StopTextureScript(std::int32_t subset, std::uint32_t slot) {
    // A subset past the end or a slot above 2 matches nothing, and the call then has no effect.
    for (std::size_t s = 0; s < usedVertices_.size(); ++s) {
        if (subset >= 0 && static_cast<std::size_t>(subset) != s)
            continue;
        for (std::uint32_t k = 0; k < 2; ++k)
            if (slot == 2 || slot == k)
                Script(static_cast<std::uint32_t>(s), k).Stop();
    }
}

}  // namespace talvenia::engine
