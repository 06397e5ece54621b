#pragma once
// The software rasteriser behind the graphics device: pre-transformed and
// transformed triangles into 32-bit and 16-bit pixel buffers with Direct3D
// 9's fixed-function rules (pixel centres at integer coordinates, the
// top-left fill rule, perspective-correct attributes, one texture stage,
// alpha test and blending).
//
// Every number here (formats, primitive types, render-state, stage-state and
// sampler-state indexes and their values) is Direct3D 9's, so the device
// layer forwards its stored state unchanged. See docs/raster.md.
//
// All 8-bit products follow one rule, Mul8 below, in every path.
#include <cstdint>

#include "platform/os/Result.h"

namespace talvenia::raster {

using Result = os::Result;
constexpr Result kOk = os::S_OK;
constexpr Result kInvalidCall = os::HR_INVALID_CALL;

// Pixel formats.
constexpr std::uint32_t kFormatA8R8G8B8 = 21;
constexpr std::uint32_t kFormatX8R8G8B8 = 22;
constexpr std::uint32_t kFormatR5G6B5 = 23;
constexpr std::uint32_t kFormatX1R5G5B5 = 24;
// Depth buffers (read and written by the 3D path only).
constexpr std::uint32_t kFormatD16Lockable = 70;
constexpr std::uint32_t kFormatD32 = 71;
constexpr std::uint32_t kFormatD24S8 = 75;
constexpr std::uint32_t kFormatD24X8 = 77;
constexpr std::uint32_t kFormatD16 = 80;
// Read as textures only.
constexpr std::uint32_t kFormatA1R5G5B5 = 25;
constexpr std::uint32_t kFormatA4R4G4B4 = 26;
constexpr std::uint32_t kFormatX4R4G4B4 = 30;

// Bytes per pixel of a supported format, 0 for any other.
int BytesPerPixel(std::uint32_t format);
// Whether draws may write into the format (the first four).
bool IsTargetFormat(std::uint32_t format);

// A view of pixels owned elsewhere. Rows are pitch bytes apart.
struct Surface {
    std::uint32_t format = kFormatA8R8G8B8;
    int width = 0;
    int height = 0;
    int pitch = 0;
    void* bits = nullptr;
};

// Pixel access in 0xAARRGGBB form; formats without alpha read 0xFF, narrow
// channels widen by repeating their top bits and narrow by truncation
// (WritePixel takes the target formats only).
std::uint32_t ReadPixel(const Surface& s, int x, int y);
void WritePixel(const Surface& s, int x, int y, std::uint32_t argb);

// round(a * b / 255) for bytes: 255 x 255 = 255, x x 0 = 0.
constexpr std::uint32_t Mul8(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Render states read by the pipeline.
enum RenderState : std::uint32_t {
    RS_ZENABLE = 7,
    RS_FILLMODE = 8,
    RS_SHADEMODE = 9,
    RS_ZWRITEENABLE = 14,
    RS_ALPHATESTENABLE = 15,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,
    RS_ZFUNC = 23,
    RS_ALPHAREF = 24,
    RS_ALPHAFUNC = 25,
    RS_ALPHABLENDENABLE = 27,
    RS_FOGENABLE = 28,
    RS_FOGCOLOR = 34,
    RS_FOGTABLEMODE = 35,
    RS_FOGSTART = 36,
    RS_FOGEND = 37,
    RS_TEXTUREFACTOR = 60,
    RS_WRAP0 = 128,
    RS_CLIPPING = 136,
    RS_LIGHTING = 137,
    RS_FOGVERTEXMODE = 140,
    RS_BLENDOP = 171,
};
constexpr std::uint32_t kRenderStateCount = 256;

enum StageState : std::uint32_t {
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_TEXCOORDINDEX = 11,
};
constexpr std::uint32_t kStageStateCount = 33;

enum SamplerState : std::uint32_t {
    SAMP_ADDRESSU = 1,
    SAMP_ADDRESSV = 2,
    SAMP_MAGFILTER = 5,
    SAMP_MINFILTER = 6,
};
constexpr std::uint32_t kSamplerStateCount = 14;

// State values.
constexpr std::uint32_t kCullNone = 1, kCullCw = 2, kCullCcw = 3;
constexpr std::uint32_t kShadeFlat = 1, kShadeGouraud = 2;
constexpr std::uint32_t kFillWireframe = 2, kFillSolid = 3;
constexpr std::uint32_t kFogNone = 0, kFogLinear = 3;
constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendSrcAlpha = 5,
                        kBlendInvSrcAlpha = 6, kBlendDestColor = 9;
constexpr std::uint32_t kBlendOpAdd = 1, kBlendOpRevSubtract = 3;
constexpr std::uint32_t kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4,
                        kCmpGreater = 5, kCmpNotEqual = 6, kCmpGreaterEqual = 7, kCmpAlways = 8;
constexpr std::uint32_t kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4,
                        kTopAdd = 7, kTopSubtract = 10, kTopBlendTextureAlpha = 13;
constexpr std::uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2, kArgTFactor = 3;
constexpr std::uint32_t kAddressWrap = 1, kAddressClamp = 3;
constexpr std::uint32_t kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2,
                        kFilterAnisotropic = 3;

// Primitive types and vertex formats.
constexpr std::uint32_t kTriangleList = 4, kTriangleStrip = 5;
constexpr std::uint32_t kFvfXyzrhwDiffuseTex1 = 0x144;  // 28 bytes
constexpr std::uint32_t kFvfXyzrhwDiffuse = 0x44;       // 20 bytes
constexpr std::uint32_t kFvfXyzrhwTex1 = 0x104;         // 24 bytes, diffuse reads white
constexpr std::uint32_t kFvfXyzDiffuseTex1 = 0x142;     // 24 bytes, transformed by the draw

// A depth buffer: 16 bits, 24 bits above 8 stencil bits, or 32 bits a pixel.
struct DepthBuffer {
    std::uint32_t format = kFormatD16;
    int width = 0;
    int height = 0;
    int pitch = 0;
    void* bits = nullptr;
};

struct Viewport {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

// Everything a draw reads. The constructor gives the device's defaults; only
// texture stage 0 and sampler 0 take part.
struct DrawState {
    DrawState();
    std::uint32_t renderState[kRenderStateCount];
    std::uint32_t stageState[kStageStateCount];
    std::uint32_t samplerState[kSamplerStateCount];
    const Surface* texture = nullptr;  // stage 0; null draws the diffuse colour
    Viewport viewport;                 // clip rectangle in target pixels
    // World x view x projection for transformed vertices (0x142): a point
    // is a row (x, y, z, 1) multiplied from the left. Identity by default.
    float transform[4][4];
    // The pixel program while a shader is set: each fragment the stage
    // yields becomes grey, g = (77 R + 150 G + 29 B + 128) >> 8, its alpha
    // kept, before the alpha test and the blend.
    bool grey = false;
    // Checked as any draw, then nothing written (no colour, no depth).
    bool hidden = false;

    // The 3D path (DrawPrimitive3D) reads these too: the depth buffer, the
    // second texture stage and its sampler, and world x view, whose third
    // column gives the view depth that linear fog runs on.
    const DepthBuffer* depth = nullptr;
    const Surface* texture1 = nullptr;
    std::uint32_t stageState1[kStageStateCount];
    std::uint32_t samplerState1[kSamplerStateCount];
    float worldView[4][4];
};

// Draws primitiveCount triangles of a list or strip from vertices stride
// bytes apart. Pre-transformed positions are pixels: the viewport,
// intersected with the target, clips and does not move them. Transformed
// ones (0x142) go through state.transform, are clipped against the near
// (z >= 0) and far (z <= w) planes and a guard band, and the viewport maps
// them. Texture coordinates and colours are perspective-correct from each
// vertex's 1/w (rhw); a triangle whose corners share one rhw is
// interpolated affinely. z is not used: there is no depth buffer. SHADEMODE
// flat takes each triangle's first vertex colour. kInvalidCall for an
// unsupported target or texture format, vertex format, primitive type, a
// stride shorter than the format, a state value outside those listed above,
// or a transformed draw with LIGHTING on.
Result DrawPrimitiveUP(const Surface& target, const DrawState& state, std::uint32_t primitiveType,
                       std::uint32_t primitiveCount, const void* vertices, std::uint32_t stride,
                       std::uint32_t fvf);

// The same from 16-bit indexes; an index outside
// [minVertexIndex, minVertexIndex + numVertices) is kInvalidCall and
// nothing is drawn.
Result DrawIndexedPrimitiveUP(const Surface& target, const DrawState& state,
                              std::uint32_t primitiveType, std::uint32_t minVertexIndex,
                              std::uint32_t numVertices, std::uint32_t primitiveCount,
                              const std::uint16_t* indices, const void* vertices,
                              std::uint32_t stride, std::uint32_t fvf);

// Whether a draw takes the 3D path: a position to be transformed (no rhw)
// in any format but 0x142, or 0x142 with fog, a second stage or wireframe
// on. Pre-transformed draws (every 2D picture) and plain 0x142 draws (the
// eso and transition pictures) keep ignoring z.
bool Needs3D(const DrawState& state, std::uint32_t fvf);

// The 3D path: triangles of any transformed vertex format (position, then
// optional normal, point size, diffuse, specular and texture sets; lighting
// off) through state.transform, clipped as above, tested and written
// against state.depth (ZENABLE, ZFUNC, ZWRITEENABLE), shaded flat or
// Gouraud, textured by stages 0 and 1 (each stage's set by TEXCOORDINDEX),
// fogged linearly on view depth (FOGSTART: none, FOGEND: FOGCOLOR), then
// alpha-tested and blended as above. FILLMODE wireframe draws the edges.
// Triangles with a coordinate that is not finite are dropped. indices may
// be null (then vertices are taken in order); an index outside
// [minVertexIndex, minVertexIndex + numVertices) is kInvalidCall and
// nothing is drawn.
Result DrawPrimitive3D(const Surface& target, const DrawState& state, std::uint32_t primitiveType,
                       std::uint32_t primitiveCount, const std::uint16_t* indices,
                       std::uint32_t minVertexIndex, std::uint32_t numVertices,
                       const void* vertices, std::uint32_t stride, std::uint32_t fvf);

// Turns the specialised span loops off (for tests that compare them with the
// general loop, and for benchmarks); returns the previous setting.
bool EnableFastPaths(bool on);
// Turns the eight-pixel loops off where the processor has them, so that the
// four-pixel ones serve alone (for tests); returns the previous setting.
bool EnableWideSpans(bool on);

namespace detail {
// Turns the 3D rows' four-lane form off where the processor has it, so that
// the two-lane one serves alone (for tests); returns the previous setting.
bool EnableWideRows3D(bool on);
}  // namespace detail

}  // namespace talvenia::raster
