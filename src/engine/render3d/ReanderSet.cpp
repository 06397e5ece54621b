/*
 * Fills a mesh from arrays given by the caller and draws it one subset at a time. CreateElement
 * comes first, as it sizes the mesh and points the object at it; vertices and subset indices
 * follow, and DrawSubset hands the object to DrawRenderSubset.
 */
#include "engine/render3d/ReanderSet.h"

#include "engine/render3d/RenderDraw.h"
#include "engine/render3d/RenderStateCache.h"
#include "lib/report/Report.h"
#include "platform/gpu/States.h"

namespace talvenia::engine {

HRESULT CReanderSet::CreateElement(std::uint32_t subsetCount, std::uint32_t fvf) {
    Release();
    // Twelve bytes are the three floats of a position, the least a vertex can hold.
    if (subsetCount < 1 || gpu::fvf::VertexSize(fvf) < 12 || !element_.Setup(subsetCount, fvf))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // The object points into this instance, which is why the class cannot be copied.
    object_.mesh = &element_;
    return S_OK;
}

HRESULT CReanderSet::SetVertexBuffer(std::uint32_t count, const void* data) {
    if (count == 0)
        return S_OK;
    if (data == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (!element_.SetVertices(count, static_cast<const std::uint8_t*>(data)))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CReanderSet::SetSubset(std::uint32_t subset, std::uint32_t triangleCount,
                               const std::uint16_t* indices, const SRenderMaterial* material) {
    if (subset >= element_.Subsets().size())
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (triangleCount == 0)
        return S_OK;
    if (indices == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    (void)element_.SetSubsetIndices(subset, triangleCount, indices, material);  // subset checked
    return S_OK;
}

HRESULT CReanderSet::DrawSubset(bool, std::uint32_t subset, const gpu::Matrix* parent,
                                bool passFilter) {
    // Before CreateElement or after Release there is nothing to draw, which counts as success.
    if (object_.mesh == nullptr)
        return S_OK;
    if (subset >= element_.Subsets().size())
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    return DrawRenderSubset(GetD3DDevice(), object_, subset, parent, passFilter);
}

void CReanderSet::Release() {
    object_.StopScript(3);
    // Unhooked before the element is replaced; DrawSubset then draws nothing until the next
    // CreateElement.
    object_.mesh = nullptr;
    element_ = CRenderElementEx{};
    materials_.Clear();
}

}  // namespace talvenia::engine
