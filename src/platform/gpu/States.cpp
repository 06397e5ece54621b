/*
 * Supplies the device's starting state and moves chosen parts of it between DeviceState objects.
 * MaskFor turns a block type into a StateMask, and CopyState then copies just the parts whose bits
 * are set. Both flatten a stage or sampler state to unit * Count + number, so the two must change
 * together. The tables at the top feed the defaults and the masks, while TransformSlot maps sparse
 * transform numbers onto the dense transforms array. The functions keep nothing between calls.
 */
#include "platform/gpu/States.h"

#include <bit>
#include <cstring>
#include <initializer_list>

namespace talvenia::gpu {
namespace {

// One row of kRenderDefaults. The state number indexes DeviceState::render unchecked, so it must
// stay below rs::Count.
struct Default {
    std::uint32_t state;
    std::uint32_t value;
};

// Render states are stored as 32-bit words, so a float default goes in as its bit pattern: F(1.0f)
// is 0x3F800000, not 1.
constexpr std::uint32_t F(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// Render states that do not start at 0.
constexpr Default kRenderDefaults[] = {
    {rs::FillMode, rsv::FillSolid},
    {rs::ShadeMode, rsv::ShadeGouraud},
    {rs::ZWriteEnable, 1},
    {rs::LastPixel, 1},
    {rs::SrcBlend, rsv::BlendOne},
    {rs::DestBlend, rsv::BlendZero},
    {rs::CullMode, rsv::CullCcw},
    {rs::ZFunc, rsv::CmpLessEqual},
    {rs::AlphaFunc, rsv::CmpAlways},
    {rs::FogEnd, F(1.0f)},
    {rs::FogDensity, F(1.0f)},
    {rs::StencilFail, rsv::StencilKeep},
    {rs::StencilZFail, rsv::StencilKeep},
    {rs::StencilPass, rsv::StencilKeep},
    {rs::StencilFunc, rsv::CmpAlways},
    {rs::StencilMask, 0xFFFFFFFF},
    {rs::StencilWriteMask, 0xFFFFFFFF},
    {rs::TextureFactor, 0xFFFFFFFF},
    {rs::Clipping, 1},
    {rs::Lighting, 1},
    {rs::ColorVertex, 1},
    {rs::LocalViewer, 1},
    {rs::DiffuseMaterialSource, rsv::McsColor1},
    {rs::SpecularMaterialSource, rsv::McsColor2},
    {rs::PointSize, F(1.0f)},
    {rs::PointSizeMin, F(1.0f)},
    {rs::PointScaleA, F(1.0f)},
    {rs::MultiSampleAntialias, 1},
    {rs::MultiSampleMask, 0xFFFFFFFF},
    {rs::PointSizeMax, F(64.0f)},
    {rs::ColorWriteEnable, 0xF},
    {rs::BlendOp, rsv::BlendOpAdd},
    {rs::PositionDegree, 3},
    {rs::NormalDegree, 1},
    {rs::MinTessellationLevel, F(1.0f)},
    {rs::MaxTessellationLevel, F(1.0f)},
    {rs::AdaptiveTessZ, F(1.0f)},
    {rs::CcwStencilFail, rsv::StencilKeep},
    {rs::CcwStencilZFail, rsv::StencilKeep},
    {rs::CcwStencilPass, rsv::StencilKeep},
    {rs::CcwStencilFunc, rsv::CmpAlways},
    {rs::ColorWriteEnable1, 0xF},
    {rs::ColorWriteEnable2, 0xF},
    {rs::ColorWriteEnable3, 0xF},
    {rs::BlendFactor, 0xFFFFFFFF},
    {rs::SrcBlendAlpha, rsv::BlendOne},
    {rs::DestBlendAlpha, rsv::BlendZero},
    {rs::BlendOpAlpha, rsv::BlendOpAdd},
};

// Render states that belong to the pixel pipeline; the rest are vertex
// states.
constexpr std::uint32_t kPixelRenderStates[] = {
    rs::ZEnable,
    rs::FillMode,
    rs::ShadeMode,
    rs::ZWriteEnable,
    rs::AlphaTestEnable,
    rs::LastPixel,
    rs::SrcBlend,
    rs::DestBlend,
    rs::ZFunc,
    rs::AlphaRef,
    rs::AlphaFunc,
    rs::DitherEnable,
    rs::FogStart,
    rs::FogEnd,
    rs::FogDensity,
    rs::AlphaBlendEnable,
    rs::DepthBias,
    rs::StencilEnable,
    rs::StencilFail,
    rs::StencilZFail,
    rs::StencilPass,
    rs::StencilFunc,
    rs::StencilRef,
    rs::StencilMask,
    rs::StencilWriteMask,
    rs::TextureFactor,
    rs::ColorWriteEnable,
    rs::BlendOp,
    rs::ScissorTestEnable,
    rs::SlopeScaleDepthBias,
    rs::AntialiasedLineEnable,
    rs::TwoSidedStencilMode,
    rs::CcwStencilFail,
    rs::CcwStencilZFail,
    rs::CcwStencilPass,
    rs::CcwStencilFunc,
    rs::ColorWriteEnable1,
    rs::ColorWriteEnable2,
    rs::ColorWriteEnable3,
    rs::BlendFactor,
    rs::SrgbWriteEnable,
    rs::SeparateAlphaBlendEnable,
    rs::SrcBlendAlpha,
    rs::DestBlendAlpha,
    rs::BlendOpAlpha,
};

// FogStart, FogEnd and FogDensity stand in both tables, so pixel and vertex blocks each capture
// them. A state added to rs reaches those blocks only once it is entered in a table.
constexpr std::uint32_t kVertexRenderStates[] = {
    rs::CullMode,
    rs::FogEnable,
    rs::FogColor,
    rs::FogTableMode,
    rs::FogStart,
    rs::FogEnd,
    rs::FogDensity,
    rs::RangeFogEnable,
    rs::Ambient,
    rs::ColorVertex,
    rs::FogVertexMode,
    rs::Clipping,
    rs::Lighting,
    rs::LocalViewer,
    rs::EmissiveMaterialSource,
    rs::AmbientMaterialSource,
    rs::DiffuseMaterialSource,
    rs::SpecularMaterialSource,
    rs::VertexBlend,
    rs::ClipPlaneEnable,
    rs::PointSize,
    rs::PointSizeMin,
    rs::PointSpriteEnable,
    rs::PointScaleEnable,
    rs::PointScaleA,
    rs::PointScaleB,
    rs::PointScaleC,
    rs::MultiSampleAntialias,
    rs::MultiSampleMask,
    rs::PatchEdgeStyle,
    rs::PointSizeMax,
    rs::IndexedVertexBlendEnable,
    rs::TweenFactor,
    rs::PositionDegree,
    rs::NormalDegree,
    rs::MinTessellationLevel,
    rs::MaxTessellationLevel,
    rs::AdaptiveTessX,
    rs::AdaptiveTessY,
    rs::AdaptiveTessZ,
    rs::AdaptiveTessW,
    rs::EnableAdaptiveTessellation,
    rs::NormalizeNormals,
    rs::SpecularEnable,
};

// Splits the stage states in two: MaskFor gives these two to vertex blocks and the others to pixel
// blocks.
bool IsVertexStageState(std::uint32_t t) {
    return t == tss::TexCoordIndex || t == tss::TextureTransformFlags;
}

}  // namespace

// Dense layout: 0 view, 1 projection, 2 to 9 textures, 10 to 13 world. Transform 17 gives 2 + 17 -
// 16 = 3, and 258 gives 10 + 258 - 256 = 12.
int TransformSlot(std::uint32_t t) {
    if (t == ts::View)
        return 0;
    if (t == ts::Projection)
        return 1;
    if (t >= ts::Texture0 && t < ts::Texture0 + 8)
        return static_cast<int>(2 + t - ts::Texture0);
    if (t >= ts::World && t < ts::World + kWorldCount)
        return static_cast<int>(10 + t - ts::World);
    // Numbers in the gaps, such as 0, 24 or 260, end here; test for -1 before using the result as
    // an index.
    return -1;
}

// Also sets the bits of stage and sampler number 0, which the loops in MaskFor skip. A new flag in
// StateMask must be added here, or blocks of type All will miss it.
void StateMask::SetAll() {
    render.set();
    stage.set();
    sampler.set();
    textures.set();
    transforms.set();
    viewport = material = lights = fvf = scissor = pixelShader = true;
}

// Overwrites every member of DeviceState, so it works on a used state as well as on a new one.
void SetDefaultState(DeviceState& s, bool autoDepth, std::uint32_t width, std::uint32_t height) {
    // Zeroing comes first; after the table loop it would wipe the defaults just written.
    std::memset(s.render, 0, sizeof s.render);
    for (const Default& d : kRenderDefaults)
        s.render[d.state] = d.value;
    // Kept out of the table because its value depends on the caller.
    s.render[rs::ZEnable] = autoDepth ? rsv::ZTrue : rsv::ZFalse;
    for (std::uint32_t i = 0; i < kStageCount; ++i) {
        // The reference keeps the array type, so sizeof st is the whole row of 33 words; a plain
        // auto would decay to a pointer.
        auto& st = s.stage[i];
        std::memset(st, 0, sizeof st);
        // Stage 0 alone starts active; stages 1 to 7 start disabled.
        st[tss::ColorOp] = i == 0 ? top::Modulate : top::Disable;
        st[tss::ColorArg1] = ta::Texture;
        st[tss::ColorArg2] = ta::Current;
        st[tss::AlphaOp] = i == 0 ? top::SelectArg1 : top::Disable;
        st[tss::AlphaArg1] = ta::Texture;
        st[tss::AlphaArg2] = ta::Current;
        // Stage i starts on coordinate set i, so stage 3 reads set 3.
        st[tss::TexCoordIndex] = i;
        st[tss::ColorArg0] = ta::Current;
        st[tss::AlphaArg0] = ta::Current;
        st[tss::ResultArg] = ta::Current;
    }
    for (auto& sm : s.sampler) {
        std::memset(sm, 0, sizeof sm);
        sm[ss::AddressU] = sm[ss::AddressV] = sm[ss::AddressW] = address::Wrap;
        sm[ss::MagFilter] = filter::Point;
        sm[ss::MinFilter] = filter::Point;
        sm[ss::MipFilter] = filter::None;
        sm[ss::MaxAnisotropy] = 1;
    }
    // Gives up this state's share of the texture, which is destroyed if no other owner is left.
    for (auto& t : s.textures)
        t.reset();
    for (auto& m : s.transforms)
        m = MatrixIdentity();
    s.viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
    s.material = Material{};
    // Removes the entries themselves instead of marking the lights disabled.
    s.lights.clear();
    s.fvf = 0;
    s.scissor = Rect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    s.pixelShader.reset();
}

// Pixel and vertex masks leave textures, transforms, viewport, material and scissor clear; only
// All holds those. A type that is neither All nor PixelState is handled as vertex state.
StateMask MaskFor(StateBlockType type) {
    StateMask m;
    if (type == StateBlockType::All) {
        m.SetAll();
        return m;
    }
    const bool pixel = type == StateBlockType::PixelState;
    // bitset::set throws std::out_of_range for a number past the end, so table entries must be
    // below rs::Count.
    if (pixel)
        for (std::uint32_t s : kPixelRenderStates)
            m.render.set(s);
    else
        for (std::uint32_t s : kVertexRenderStates)
            m.render.set(s);
    // The != acts as exclusive or: TexCoordIndex gives true != true for a pixel block and stays
    // out, but enters a vertex block. ColorOp of stage 2 is bit 2 * 33 + 1 = 67.
    for (std::uint32_t i = 0; i < kStageCount; ++i)
        for (std::uint32_t t = 1; t < tss::Count; ++t)
            if (IsVertexStageState(t) != pixel)
                m.stage.set(i * tss::Count + t);
    // DmapOffset alone goes to vertex blocks; sampler states 1 to 12 go to pixel blocks.
    for (std::uint32_t i = 0; i < kSamplerCount; ++i)
        for (std::uint32_t t = 1; t < ss::Count; ++t)
            if ((t == ss::DmapOffset) != pixel)
                m.sampler.set(i * ss::Count + t);
    if (!pixel) {
        m.lights = true;
        m.fvf = true;
    } else {
        m.pixelShader = true;
    }
    return m;
}

// Parts outside the mask keep their value in the target. The loops start at number 0 because a
// SetAll mask has those bits set too.
void CopyState(DeviceState& to, const DeviceState& from, const StateMask& mask) {
    for (std::uint32_t i = 0; i < rs::Count; ++i)
        if (mask.render.test(i))
            to.render[i] = from.render[i];
    for (std::uint32_t i = 0; i < kStageCount; ++i)
        for (std::uint32_t t = 0; t < tss::Count; ++t)
            if (mask.stage.test(i * tss::Count + t))
                to.stage[i][t] = from.stage[i][t];
    for (std::uint32_t i = 0; i < kSamplerCount; ++i)
        for (std::uint32_t t = 0; t < ss::Count; ++t)
            if (mask.sampler.test(i * ss::Count + t))
                to.sampler[i][t] = from.sampler[i][t];
    // Copies the shared pointer, so both states then own the same Texture. A null source unbinds
    // the target's texture.
    for (std::uint32_t i = 0; i < kSamplerCount; ++i)
        if (mask.textures.test(i))
            to.textures[i] = from.textures[i];
    for (std::uint32_t i = 0; i < kTransformSlots; ++i)
        if (mask.transforms.test(i))
            to.transforms[i] = from.transforms[i];
    if (mask.viewport)
        to.viewport = from.viewport;
    if (mask.material)
        to.material = from.material;
    // Replaces the whole map: a light present only in the target is gone afterwards.
    if (mask.lights)
        to.lights = from.lights;
    if (mask.fvf)
        to.fvf = from.fvf;
    if (mask.scissor)
        to.scissor = from.scissor;
    // A null shader is copied too and puts the target back on fixed-function pixels.
    if (mask.pixelShader)
        to.pixelShader = from.pixelShader;
}

// Reinterprets the bits without converting the number: 0x40000000 gives 2.0f.
float AsFloat(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}
// The inverse of AsFloat, for writing a float into a render, stage or sampler word.
std::uint32_t FloatBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

}  // namespace talvenia::gpu
