/*
 * Draws an object's mesh subset by subset, setting the states its material and flags ask for.
 * DrawRenderObject can first cull triangles against the current view, then runs three passes over
 * the subsets, with passSelector deciding which materials take part; DrawRenderSubset draws a
 * single subset unculled. Render and stage states go through the state cache, while transforms and
 * the vertex format go straight to the device. View and projection have to be on the device
 * beforehand.
 */
#include "engine/render3d/RenderDraw.h"

#include <cstring>
#include <string>

#include "engine/render3d/RenderStateCache.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr gpu::Format kIndex16 = 101;
// The depth range of a backdrop object's projection.
constexpr float kBackdropNear = 20.0f, kBackdropFar = 20000.0f;

// The parent counts when the object carries the ParentMatrix flag; its matrix is applied after the
// object's own.
gpu::Matrix WorldOf(const CRenderObject& object, const gpu::Matrix* parent) {
    const gpu::Matrix world = object.GetWorldMatrix();
    if (parent != nullptr && (object.flags & robj::ParentMatrix) != 0)
        return gpu::MatrixMultiply(world, *parent);
    return world;
}

// Render states set through the cache: its failures are invalid numbers,
// which these are not.
void State(std::uint32_t state, std::uint32_t value) {
    (void)SetRenderStateCached(state, value);
}
void Stage(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
    (void)SetTextureStageStateCached(stage, type, value);
}

void MaterialStates(const CRenderObject& object, const SRenderMaterial& m) {
    using namespace gpu;
    const std::uint32_t f = m.flags;
    State(rs::CullMode, (f & mtrl::NoCull) ? rsv::CullNone : rsv::CullCcw);
    State(rs::FillMode, (f & mtrl::Wireframe) ? 2u : rsv::FillSolid);
    State(rs::ShadeMode, (f & mtrl::Gouraud) ? rsv::ShadeGouraud : 1u);
    (void)SetMaterialCached(&m.surface);
    // Wireframe is drawn without its texture, so the lines show no texels.
    const bool texture1 = (object.flags & robj::Stage0Texture) && !(f & mtrl::Wireframe);
    (void)SetTextureCached(0, texture1 ? m.texture1 : TexturePtr{});
    const bool depthWrite = (object.flags & robj::DepthWrite) != 0;
    struct Row {
        std::uint32_t zWrite, src, dest, blend;
    };
    // The tests below run in order, so a material with several pass flags is treated as blended
    // before additive and additive before multiplied. The last two do not write depth and so
    // cannot hide what is drawn behind them later.
    Row row{depthWrite, rsv::BlendSrcAlpha, rsv::BlendInvSrcAlpha, 1};
    if (f & mtrl::Pass1Blend)
        row = {depthWrite, rsv::BlendSrcAlpha, rsv::BlendInvSrcAlpha, 1};
    else if (f & mtrl::Pass2Add)
        row = {0, rsv::BlendSrcAlpha, rsv::BlendOne, 1};
    else if (f & mtrl::Pass2Multiply)
        row = {0, rsv::BlendZero, 3 /* source colour */, 1};
    else
        row = {depthWrite, rsv::BlendSrcAlpha, rsv::BlendInvSrcAlpha, 0};
    State(rs::ZWriteEnable, row.zWrite);
    State(rs::SrcBlend, row.src);
    State(rs::DestBlend, row.dest);
    State(rs::AlphaBlendEnable, row.blend);
    // The alpha test goes with blending: blended materials drop pixels with alpha below 16, the
    // others let all pixels through.
    State(rs::AlphaTestEnable, row.blend);
    State(rs::AlphaFunc, row.blend ? rsv::CmpGreaterEqual : rsv::CmpAlways);
    State(rs::AlphaRef, row.blend ? 16u : 255u);
    Stage(0, tss::ColorOp, top::Modulate);
    Stage(0, tss::ColorArg1, ta::Texture);
    Stage(0, tss::ColorArg2, row.blend ? ta::Diffuse : ta::Current);
    Stage(0, tss::AlphaOp, row.blend ? top::Modulate : top::Disable);
    Stage(0, tss::AlphaArg1, ta::Texture);
    Stage(0, tss::AlphaArg2, row.blend ? ta::Diffuse : ta::Current);
}

void SecondStage(const CRenderObject& object, const SRenderMaterial& m) {
    using namespace gpu;
    constexpr std::uint32_t kAll = robj::MaterialStates | robj::Stage0Texture | robj::Stage1Texture;
    if ((object.flags & kAll) == kAll && m.texture2) {
        (void)SetTextureCached(1, (m.flags & mtrl::Wireframe) ? TexturePtr{} : m.texture2);
        // The first matching flag wins. With none of them the second texture replaces the result
        // of stage 0.
        const std::uint32_t op = (m.flags & mtrl::Stage1BlendAlpha) ? 13u
                                 : (m.flags & mtrl::Stage1Add)      ? 7u
                                 : (m.flags & mtrl::Stage1Modulate) ? top::Modulate
                                                                    : top::SelectArg1;
        Stage(1, tss::ColorOp, op);
        Stage(1, tss::ColorArg1, ta::Texture);
        Stage(1, tss::ColorArg2, ta::Current);
        Stage(1, tss::AlphaOp, top::Disable);
        // The second texture reads the second set of texture coordinates.
        Stage(1, tss::TexCoordIndex, 1);
    } else {
        (void)SetTextureCached(1, TexturePtr{});
        // Without this the second texture stage of the subset drawn before would still be active.
        Stage(1, tss::ColorOp, top::Disable);
    }
}

HRESULT DrawSubset(gpu::Device* device, CRenderObject& object, std::uint32_t index, bool culled,
                   bool passFilter) {
    using namespace gpu;
    CRenderElementEx& mesh = *object.mesh;
    if (mesh.VertexCount() == 0)
        return S_OK;
    if (index >= mesh.Subsets().size())
        return E_INVALIDARG;
    const SRenderSubset& subset = mesh.Subsets()[index];
    // The count has to match the index list chosen further down: both come from the culled list or
    // both from the full one.
    const std::uint32_t triangles = culled ? subset.visibleCount : subset.triangleCount;
    if (triangles == 0 || (object.flags & robj::Visible) == 0)
        return S_OK;
    const SRenderMaterial& m = *subset.material;
    const std::uint32_t passBits = m.flags & mtrl::PassMask;
    // A material without pass bits is drawn when the selector is 0, one with bits when it shares a
    // bit with the selector.
    if (passFilter &&
        (passBits != 0 ? (passBits & object.passSelector) == 0 : object.passSelector != 0))
        return S_OK;
    Matrix projection;
    float keep22 = 0, keep32 = 0;
    const bool backdrop = (object.flags & robj::Backdrop) != 0;
    if (backdrop) {
        // Cleared before the fog and material states are worked out, since those read these flags.
        // The flags stay cleared on the object after the draw.
        object.flags &= ~(robj::Shader | robj::Fog | robj::ParentMatrix | robj::DepthWrite);
        (void)device->GetTransform(ts::Projection, &projection);
        keep22 = projection(2, 2);
        keep32 = projection(3, 2);
        // Two terms of the projection hold the depth range. With 20 and 20000 they become about
        // 1.001 and -20.02, which puts distance 20 at depth 0 and distance 20000 at depth 1,
        // whatever range the scene uses.
        projection(2, 2) = kBackdropFar / (kBackdropFar - kBackdropNear);
        projection(3, 2) = -kBackdropNear * kBackdropFar / (kBackdropFar - kBackdropNear);
        device->SetTransform(ts::Projection, projection);
    }
    // Remembered so that the subset can switch fog off and the value can be put back after the
    // draw. Fog is never switched on here, just kept if it was on.
    const std::uint32_t fog = GetRenderStateCached(rs::FogEnable);
    State(rs::FogEnable, (m.flags & mtrl::NoFog) ? 0u : (object.flags & robj::Fog) ? fog : 0u);
    if (object.flags & robj::MaterialStates) {
        MaterialStates(object, m);
    } else {
        (void)SetTextureCached(0, TexturePtr{});
        Stage(0, tss::ColorOp, top::Modulate);
        Stage(0, tss::ColorArg1, ta::Texture);
        Stage(0, tss::ColorArg2, ta::Current);
        Stage(0, tss::AlphaOp, top::Disable);
    }
    SecondStage(object, m);
    device->SetFVF(mesh.Fvf());
    const std::vector<std::uint16_t>& indices = culled ? subset.visibleIndices : subset.indices;
    const HRESULT hr = device->DrawIndexedPrimitiveUP(
        Primitive::TriangleList, 0, mesh.VertexCount(), triangles, indices.data(), kIndex16,
        mesh.Vertices().data(), mesh.VertexSize());
    // Runs before the draw's result is returned, so a failed draw does not leave the backdrop's
    // depth range to the next object.
    if (backdrop) {
        projection(2, 2) = keep22;
        projection(3, 2) = keep32;
        device->SetTransform(ts::Projection, projection);
    }
    State(rs::FogEnable, fog);
    return Failed(hr) ? hr : S_OK;
}

HRESULT DrawAll(gpu::Device* device, CRenderObject& object, const gpu::Matrix* parent,
                bool culled) {
    object.flags &= ~robj::Shader;
    // Vertices of the XyzRhw format are already in screen space, so no world matrix is set for
    // them.
    if ((object.mesh->Fvf() & gpu::fvf::PositionMask) != gpu::fvf::XyzRhw)
        device->SetTransform(gpu::ts::World, WorldOf(object, parent));
    for (std::uint32_t i = 0; i < object.mesh->Subsets().size(); ++i) {
        const HRESULT hr = DrawSubset(device, object, i, culled, true);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

}  // namespace

// Returns the text between the first '<' and the next '>': "body<wall>01" gives "wall". Without a
// '<' the result is empty; without a closing '>' it is the rest of the name.
std::string MeshTag(const std::string& name) {
    const char* p = name.c_str();
    while (*p != 0 && *p != '<')
        p = text::NextChar(p);
    if (*p == 0)
        return {};
    const char* start = ++p;
    while (*p != 0 && *p != '>')
        p = text::NextChar(p);
    return std::string(start, p);
}

void CullRenderObject(gpu::Device* device, CRenderObject& object, const gpu::Matrix* parent) {
    if (object.mesh == nullptr)
        return;
    gpu::Matrix view, projection;
    (void)device->GetTransform(gpu::ts::View, &view);  // the slots always exist
    (void)device->GetTransform(gpu::ts::Projection, &projection);
    const gpu::Matrix m =
        gpu::MatrixMultiply(gpu::MatrixMultiply(WorldOf(object, parent), view), projection);
    CRenderElementEx& mesh = *object.mesh;
    std::vector<bool> visible(mesh.VertexCount());
    const std::uint8_t* v = mesh.Vertices().data();
    for (std::uint32_t i = 0; i < mesh.VertexCount(); ++i) {
        float p[3];
        // The position is the first 12 bytes of a vertex. It is copied out because the byte buffer
        // need not be aligned for floats.
        std::memcpy(p, v + static_cast<std::size_t>(i) * mesh.VertexSize(), 12);
        const gpu::Vector3 s = gpu::Vec3TransformCoord({p[0], p[1], p[2]}, m);
        // The screen spans -1 to 1; the wider limits also keep vertices a little outside it. Depth
        // is not tested.
        visible[i] = s.x >= -1.2f && s.x <= 1.2f && s.y >= -1.5f && s.y <= 1.5f;
    }
    for (SRenderSubset& subset : mesh.Subsets()) {
        subset.visibleIndices.clear();
        // Written as t + 2 < size so that an empty list does not wrap below zero and a trailing
        // partial triangle is skipped.
        for (std::size_t t = 0; t + 2 < subset.indices.size(); t += 3) {
            const std::uint16_t* tri = &subset.indices[t];
            if (visible[tri[0]] || visible[tri[1]] || visible[tri[2]])
                subset.visibleIndices.insert(subset.visibleIndices.end(), tri, tri + 3);
        }
        subset.visibleCount = static_cast<std::uint32_t>(subset.visibleIndices.size() / 3);
    }
}

// Draws the full index list, not the culled one. With passFilter the material is tested against
// passSelector as it stands, which DrawRenderObject leaves at its last pass.
HRESULT DrawRenderSubset(gpu::Device* device, CRenderObject& object, std::uint32_t subset,
                         const gpu::Matrix* parent, bool passFilter) {
    if (device == nullptr)
        return E_FAIL;
    if (object.mesh == nullptr)
        return S_OK;
    if ((object.mesh->Fvf() & gpu::fvf::PositionMask) != gpu::fvf::XyzRhw)
        device->SetTransform(gpu::ts::World, WorldOf(object, parent));
    return DrawSubset(device, object, subset, false, passFilter);
}

HRESULT DrawRenderObject(gpu::Device* device, CRenderObject& object, const gpu::Matrix* parent,
                         bool culled, bool forceCull, std::uint32_t* triangles) {
    if (device == nullptr)
        return E_FAIL;
    if (object.mesh == nullptr) {
        if (triangles != nullptr)
            *triangles = 0;
        return S_OK;  // a name without a mesh has nothing to draw
    }
    if (culled) {
        // The visible lists live in the mesh and are reused while the object stays put. A shared
        // mesh is culled afresh each time, because another object may have overwritten them. A
        // camera move is not noticed here, so the caller has to ask for it with forceCull.
        if (forceCull || object.moved || object.sharedMesh) {
            CullRenderObject(device, object, parent);
            object.moved = false;
        }
        // Counts the mesh's triangles before the passes, so subsets skipped for visibility or pass
        // are still included.
        if (triangles != nullptr)
            *triangles = object.mesh->VisibleTriangleCount();
        if (object.mesh->VisibleTriangleCount() == 0)
            return S_OK;
    } else if (triangles != nullptr) {
        *triangles = object.mesh->TriangleCount();
    }
    // Opaque subsets go first, so that blended and additive ones mix with what is already drawn
    // and are hidden by nearer opaque surfaces.
    for (const std::uint32_t pass : {kPassOpaque, kPassBlend, kPassAdditive}) {
        object.passSelector = pass;
        const HRESULT hr = DrawAll(device, object, parent, culled);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

}  // namespace talvenia::engine
