#pragma once
// Pictures larger than the screen, stored as pieces with one-texel gaps in
// one square texture and drawn as several quads in one indexed draw: two
// 800x600 pictures side by side (1600x600) or one above the other
// (800x1200), and a 1440x600 panorama. The dispatchers take the arguments
// of DrawSpriteOnDevice (the source rectangle is not used: the pieces come
// from the layout) and add blend index 5, Negative.
//
// A pair is placed so that its point (centre) lands on (x, y); scale and
// angle only test for zero. A panorama's top-left corner lies at (x, y)
// and it scales and turns about (x, y) + centre.
#include <cstdint>

#include "engine/draw2d/Vertex2D.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

namespace draw2d {

struct SWidePiece {
    std::int32_t width, height;  // size on the screen
    std::int32_t x, y;           // place relative to the picture's corner
};

// The four pieces of an 800x600 screen picture and their texels in the
// pair texture, for pictures A and B.
extern const SWidePiece kScreenPieces[4];
extern const SStripSource kPairSourceA[4];
extern const SStripSource kPairSourceB[4];
// The three pieces of a panorama in its 1024x1024 texture.
extern const SWidePiece kPanoramaPieces[3];
extern const SStripSource kPanoramaSource[3];
// Triangles (4q, 4q+1, 4q+2) and (4q+3, 4q+2, 4q+1) of the eight pair quads.
extern const std::uint16_t kPairIndices[48];

// The four strip quads (16 vertices) of one 800x600 picture cut into
// kScreenPieces: positions with its top-left corner at (x, y), rhw 1; and
// texture coordinates from four source rectangles in a square texture.
void SetScreenQuadsPosition(CTransformVertex* quads, float x, float y);
void SetScreenQuadsSource(CTransformVertex* quads, std::int32_t textureSide,
                          const SStripSource* sources);

// The 32 vertices of a pair with picture A's corner at (left, top); wide
// puts B to the right, else below.
void BuildPairVertices(CTransformVertex* v, float left, float top, bool wide,
                       std::int32_t textureSize, std::uint32_t diffuse);
// The 12 vertices of a panorama.
void BuildPanoramaVertices(CTransformVertex* v, float x, float y, float centreX, float centreY,
                           float scaleX, float scaleY, float angle, std::uint32_t diffuse);

HRESULT DrawWidePairOnDevice(gpu::Device* device, const gpu::Rect* clip, std::int32_t x,
                             std::int32_t y, const gpu::TexturePtr& texture,
                             const gpu::Rect* source, std::uint32_t size, float centreX,
                             float centreY, float scaleX, float scaleY, float angle,
                             std::uint32_t colour, std::uint16_t opacity, std::uint32_t blendIndex);
HRESULT DrawTallPairOnDevice(gpu::Device* device, const gpu::Rect* clip, std::int32_t x,
                             std::int32_t y, const gpu::TexturePtr& texture,
                             const gpu::Rect* source, std::uint32_t size, float centreX,
                             float centreY, float scaleX, float scaleY, float angle,
                             std::uint32_t colour, std::uint16_t opacity, std::uint32_t blendIndex);
HRESULT DrawPanoramaOnDevice(gpu::Device* device, const gpu::Rect* clip, std::int32_t x,
                             std::int32_t y, const gpu::TexturePtr& texture,
                             const gpu::Rect* source, std::uint32_t size, float centreX,
                             float centreY, float scaleX, float scaleY, float angle,
                             std::uint32_t colour, std::uint16_t opacity, std::uint32_t blendIndex);

}  // namespace draw2d

}  // namespace talvenia::engine
