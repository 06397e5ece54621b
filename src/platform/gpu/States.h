#pragma once
// Every piece of fixed-function state the device keeps, with the numbers the
// engine's settings and blend tables use, and the state block that captures
// and applies a chosen subset of it.
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/gpu/Math.h"
#include "platform/gpu/Types.h"

namespace talvenia::gpu {

class Texture;
class PixelShader;

// Render states (index into the render-state array).
namespace rs {
constexpr std::uint32_t ZEnable = 7;
constexpr std::uint32_t FillMode = 8;
constexpr std::uint32_t ShadeMode = 9;
constexpr std::uint32_t ZWriteEnable = 14;
constexpr std::uint32_t AlphaTestEnable = 15;
constexpr std::uint32_t LastPixel = 16;
constexpr std::uint32_t SrcBlend = 19;
constexpr std::uint32_t DestBlend = 20;
constexpr std::uint32_t CullMode = 22;
constexpr std::uint32_t ZFunc = 23;
constexpr std::uint32_t AlphaRef = 24;
constexpr std::uint32_t AlphaFunc = 25;
constexpr std::uint32_t DitherEnable = 26;
constexpr std::uint32_t AlphaBlendEnable = 27;
constexpr std::uint32_t FogEnable = 28;
constexpr std::uint32_t SpecularEnable = 29;
constexpr std::uint32_t FogColor = 34;
constexpr std::uint32_t FogTableMode = 35;
constexpr std::uint32_t FogStart = 36;
constexpr std::uint32_t FogEnd = 37;
constexpr std::uint32_t FogDensity = 38;
constexpr std::uint32_t RangeFogEnable = 48;
constexpr std::uint32_t StencilEnable = 52;
constexpr std::uint32_t StencilFail = 53;
constexpr std::uint32_t StencilZFail = 54;
constexpr std::uint32_t StencilPass = 55;
constexpr std::uint32_t StencilFunc = 56;
constexpr std::uint32_t StencilRef = 57;
constexpr std::uint32_t StencilMask = 58;
constexpr std::uint32_t StencilWriteMask = 59;
constexpr std::uint32_t TextureFactor = 60;
constexpr std::uint32_t Wrap0 = 128;
constexpr std::uint32_t Clipping = 136;
constexpr std::uint32_t Lighting = 137;
constexpr std::uint32_t Ambient = 139;
constexpr std::uint32_t FogVertexMode = 140;
constexpr std::uint32_t ColorVertex = 141;
constexpr std::uint32_t LocalViewer = 142;
constexpr std::uint32_t NormalizeNormals = 143;
constexpr std::uint32_t DiffuseMaterialSource = 145;
constexpr std::uint32_t SpecularMaterialSource = 146;
constexpr std::uint32_t AmbientMaterialSource = 147;
constexpr std::uint32_t EmissiveMaterialSource = 148;
constexpr std::uint32_t VertexBlend = 151;
constexpr std::uint32_t ClipPlaneEnable = 152;
constexpr std::uint32_t PointSize = 154;
constexpr std::uint32_t PointSizeMin = 155;
constexpr std::uint32_t PointSpriteEnable = 156;
constexpr std::uint32_t PointScaleEnable = 157;
constexpr std::uint32_t PointScaleA = 158;
constexpr std::uint32_t PointScaleB = 159;
constexpr std::uint32_t PointScaleC = 160;
constexpr std::uint32_t MultiSampleAntialias = 161;
constexpr std::uint32_t MultiSampleMask = 162;
constexpr std::uint32_t PatchEdgeStyle = 163;
constexpr std::uint32_t DebugMonitorToken = 165;
constexpr std::uint32_t PointSizeMax = 166;
constexpr std::uint32_t IndexedVertexBlendEnable = 167;
constexpr std::uint32_t ColorWriteEnable = 168;
constexpr std::uint32_t TweenFactor = 170;
constexpr std::uint32_t BlendOp = 171;
constexpr std::uint32_t PositionDegree = 172;
constexpr std::uint32_t NormalDegree = 173;
constexpr std::uint32_t ScissorTestEnable = 174;
constexpr std::uint32_t SlopeScaleDepthBias = 175;
constexpr std::uint32_t AntialiasedLineEnable = 176;
constexpr std::uint32_t MinTessellationLevel = 178;
constexpr std::uint32_t MaxTessellationLevel = 179;
constexpr std::uint32_t AdaptiveTessX = 180;
constexpr std::uint32_t AdaptiveTessY = 181;
constexpr std::uint32_t AdaptiveTessZ = 182;
constexpr std::uint32_t AdaptiveTessW = 183;
constexpr std::uint32_t EnableAdaptiveTessellation = 184;
constexpr std::uint32_t TwoSidedStencilMode = 185;
constexpr std::uint32_t CcwStencilFail = 186;
constexpr std::uint32_t CcwStencilZFail = 187;
constexpr std::uint32_t CcwStencilPass = 188;
constexpr std::uint32_t CcwStencilFunc = 189;
constexpr std::uint32_t ColorWriteEnable1 = 190;
constexpr std::uint32_t ColorWriteEnable2 = 191;
constexpr std::uint32_t ColorWriteEnable3 = 192;
constexpr std::uint32_t BlendFactor = 193;
constexpr std::uint32_t SrgbWriteEnable = 194;
constexpr std::uint32_t DepthBias = 195;
constexpr std::uint32_t Wrap8 = 198;
constexpr std::uint32_t SeparateAlphaBlendEnable = 206;
constexpr std::uint32_t SrcBlendAlpha = 207;
constexpr std::uint32_t DestBlendAlpha = 208;
constexpr std::uint32_t BlendOpAlpha = 209;
constexpr std::uint32_t Count = 210;
}  // namespace rs

// Values of render states.
namespace rsv {
constexpr std::uint32_t ZFalse = 0, ZTrue = 1;
constexpr std::uint32_t FillSolid = 3;
constexpr std::uint32_t ShadeGouraud = 2;
constexpr std::uint32_t BlendZero = 1, BlendOne = 2, BlendSrcAlpha = 5, BlendInvSrcAlpha = 6;
constexpr std::uint32_t CullNone = 1, CullCw = 2, CullCcw = 3;
constexpr std::uint32_t CmpNever = 1, CmpLess = 2, CmpEqual = 3, CmpLessEqual = 4, CmpGreater = 5,
                        CmpNotEqual = 6, CmpGreaterEqual = 7, CmpAlways = 8;
constexpr std::uint32_t StencilKeep = 1;
constexpr std::uint32_t BlendOpAdd = 1;
constexpr std::uint32_t McsMaterial = 0, McsColor1 = 1, McsColor2 = 2;
constexpr std::uint32_t FogNone = 0, FogExp = 1, FogExp2 = 2, FogLinear = 3;
}  // namespace rsv

// Texture-stage states (1-based, as numbered by the engine).
namespace tss {
constexpr std::uint32_t ColorOp = 1;
constexpr std::uint32_t ColorArg1 = 2;
constexpr std::uint32_t ColorArg2 = 3;
constexpr std::uint32_t AlphaOp = 4;
constexpr std::uint32_t AlphaArg1 = 5;
constexpr std::uint32_t AlphaArg2 = 6;
constexpr std::uint32_t BumpEnvMat00 = 7;
constexpr std::uint32_t BumpEnvMat11 = 10;
constexpr std::uint32_t TexCoordIndex = 11;
constexpr std::uint32_t BumpEnvLScale = 22;
constexpr std::uint32_t BumpEnvLOffset = 23;
constexpr std::uint32_t TextureTransformFlags = 24;
constexpr std::uint32_t ColorArg0 = 26;
constexpr std::uint32_t AlphaArg0 = 27;
constexpr std::uint32_t ResultArg = 28;
constexpr std::uint32_t Constant = 32;
constexpr std::uint32_t Count = 33;
}  // namespace tss

namespace top {
constexpr std::uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4;
}  // namespace top
namespace ta {
constexpr std::uint32_t Diffuse = 0, Current = 1, Texture = 2, TFactor = 3;
}  // namespace ta

// Sampler states (1-based).
namespace ss {
constexpr std::uint32_t AddressU = 1;
constexpr std::uint32_t AddressV = 2;
constexpr std::uint32_t AddressW = 3;
constexpr std::uint32_t BorderColor = 4;
constexpr std::uint32_t MagFilter = 5;
constexpr std::uint32_t MinFilter = 6;
constexpr std::uint32_t MipFilter = 7;
constexpr std::uint32_t MipMapLodBias = 8;
constexpr std::uint32_t MaxMipLevel = 9;
constexpr std::uint32_t MaxAnisotropy = 10;
constexpr std::uint32_t SrgbTexture = 11;
constexpr std::uint32_t ElementIndex = 12;
constexpr std::uint32_t DmapOffset = 13;
constexpr std::uint32_t Count = 14;
}  // namespace ss
namespace address {
constexpr std::uint32_t Wrap = 1, Mirror = 2, Clamp = 3, Border = 4;
}  // namespace address

// Transform slots.
namespace ts {
constexpr std::uint32_t View = 2;
constexpr std::uint32_t Projection = 3;
constexpr std::uint32_t Texture0 = 16;
constexpr std::uint32_t World = 256;
}  // namespace ts

// Vertex-format codes (bit sets describing a vertex).
namespace fvf {
constexpr std::uint32_t Xyz = 0x002;
constexpr std::uint32_t XyzRhw = 0x004;
constexpr std::uint32_t Normal = 0x010;
constexpr std::uint32_t Diffuse = 0x040;
constexpr std::uint32_t Specular = 0x080;
constexpr std::uint32_t Tex1 = 0x100;
constexpr std::uint32_t Tex2 = 0x200;
constexpr std::uint32_t PositionMask = 0x400E;
constexpr std::uint32_t TexCountMask = 0xF00;
constexpr std::uint32_t PointSize = 0x020;

// Bytes of one vertex of the format; 0 for a position code that names none.
// Each texture set takes 2 floats unless its two bits at 16 + 2n say 3, 4
// or 1.
constexpr std::uint32_t VertexSize(std::uint32_t code) {
    std::uint32_t size = 0;
    switch (code & PositionMask) {
        case 0x002:
            size = 12;
            break;
        case 0x004:  // RHW
        case 0x006:  // one blend weight
            size = 16;
            break;
        case 0x008:
            size = 20;
            break;
        case 0x00A:
            size = 24;
            break;
        case 0x00C:
            size = 28;
            break;
        case 0x00E:
            size = 32;
            break;
        case 0x4002:
            size = 16;
            break;
        default:
            return 0;
    }
    if (code & Normal)
        size += 12;
    if (code & PointSize)
        size += 4;
    if (code & Diffuse)
        size += 4;
    if (code & Specular)
        size += 4;
    const std::uint32_t sets = (code & TexCountMask) >> 8;
    if (sets > 8)
        return 0;
    for (std::uint32_t n = 0; n < sets; ++n) {
        constexpr std::uint32_t kFloats[4] = {2, 3, 4, 1};
        size += 4 * kFloats[(code >> (16 + 2 * n)) & 3];
    }
    return size;
}
}  // namespace fvf

// Primitive types of the draw calls.
enum class Primitive : std::uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6
};

constexpr std::uint32_t kStageCount = 8;
constexpr std::uint32_t kSamplerCount = 16;
constexpr std::uint32_t kWorldCount = 4;
// View, projection, eight texture matrices, four world matrices.
constexpr std::uint32_t kTransformSlots = 2 + 8 + kWorldCount;
constexpr std::uint32_t kMaxLights = 8;

// The slot of a transform number; -1 when the device keeps no such slot.
int TransformSlot(std::uint32_t transform);

struct LightSlot {
    Light light;
    bool enabled = false;
};

// The whole fixed-function state of a device.
struct DeviceState {
    std::uint32_t render[rs::Count]{};
    std::uint32_t stage[kStageCount][tss::Count]{};
    std::uint32_t sampler[kSamplerCount][ss::Count]{};
    std::shared_ptr<Texture> textures[kSamplerCount];
    Matrix transforms[kTransformSlots];
    Viewport viewport;
    Material material;
    std::map<std::uint32_t, LightSlot> lights;
    std::uint32_t fvf = 0;
    Rect scissor;
    std::shared_ptr<PixelShader> pixelShader;  // null: the fixed-function pixels
};

// Which parts of DeviceState a state block holds.
struct StateMask {
    std::bitset<rs::Count> render;
    std::bitset<kStageCount * tss::Count> stage;
    std::bitset<kSamplerCount * ss::Count> sampler;
    std::bitset<kSamplerCount> textures;
    std::bitset<kTransformSlots> transforms;
    bool viewport = false;
    bool material = false;
    bool lights = false;
    bool fvf = false;
    bool scissor = false;
    bool pixelShader = false;

    void SetAll();
};

enum class StateBlockType : std::uint32_t { All = 1, PixelState = 2, VertexState = 3 };

// The state a device has right after creation or reset. Z testing follows
// the automatic depth buffer; viewport and scissor cover the render target.
void SetDefaultState(DeviceState& state, bool autoDepth, std::uint32_t width, std::uint32_t height);

// The mask a state block of the given type captures.
StateMask MaskFor(StateBlockType type);

// Copies the masked parts of from into to.
void CopyState(DeviceState& to, const DeviceState& from, const StateMask& mask);

float AsFloat(std::uint32_t bits);
std::uint32_t FloatBits(float value);

}  // namespace talvenia::gpu
