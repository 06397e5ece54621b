#pragma once
// The vertex records of every 2D quad and the builders that place them:
// sprite quads (two triangles of a list, pivot half a pixel up and left of
// the drawing position) and strip quads (four corners in strip order,
// half pixel scaled with the quad). Coordinates are pixels of the 800x600
// screen with y downwards; angles are radians, positive clockwise.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine {

class CTexture;

// Position and rhw, diffuse colour, one texture coordinate (format 0x144).
struct CTransformVertex {
    float x = 0, y = 0, z = 0, rhw = 1.0f;
    std::uint32_t diffuse = 0xFFFFFFFF;
    float tu = 0, tv = 0;

    void Set(float px, float py, float pz, float prhw, std::uint32_t colour, float u, float v) {
        x = px;
        y = py;
        z = pz;
        rhw = prhw;
        diffuse = colour;
        tu = u;
        tv = v;
    }
};
static_assert(sizeof(CTransformVertex) == 28);
constexpr std::uint32_t kTransformVertexFvf = 0x144;

// Position and rhw, diffuse colour (format 0x44).
struct CColourVertex {
    float x = 0, y = 0, z = 0, rhw = 1.0f;
    std::uint32_t diffuse = 0xFFFFFFFF;
};
static_assert(sizeof(CColourVertex) == 20);
constexpr std::uint32_t kColourVertexFvf = 0x44;

// A scale counts as zero below 0.0001 in magnitude.
bool IsNonZeroScale(float scale);

// Scales and turns six positions about (centre + first vertex).
bool TransformQuadVertices(CTransformVertex* v, float centreX, float centreY, float scaleX,
                           float scaleY, float angle);
bool TransformFillQuadVertices(CColourVertex* v, float centreX, float centreY, float scaleX,
                               float scaleY, float angle);

// Six vertices of a sprite: the source rectangle (null: the whole texture of
// edge length size) with its point (centre) at (x, y). snap floors the
// edges to whole pixels before the half-pixel shift. Only the part of the
// source inside the texture is drawn, in its place. S_FALSE, and nothing
// written, for a zero scale or a source wholly outside the texture.
HRESULT BuildSpriteQuad(CTransformVertex* v, float x, float y, const gpu::Rect* source,
                        std::uint32_t size, float centreX, float centreY, float scaleX,
                        float scaleY, float angle, std::uint32_t diffuse, bool snap);

// Strip quads: vertex 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
// A piece of a texture: x, y, width, height in texels.
struct SStripSource {
    float x, y, width, height;
};
struct SStripRect {
    std::int32_t x, y, width, height;
};
void SetStripQuadPositions(CTransformVertex* v, std::int32_t width, std::int32_t height, float x,
                           float y, float z, float centreX, float centreY, float scaleX,
                           float scaleY, float angle);
void SetStripQuadSource(CTransformVertex* v, std::int32_t textureWidth, std::int32_t textureHeight,
                        const SStripSource* source);

// One strip quad, drawn by the boot selection screen.
class IVertex2D {
public:
    virtual ~IVertex2D() = default;
};

template <class Vertex>
class IVertexX2D : public IVertex2D {
protected:
    Vertex m_Quad[4];
};

class CVertex2D : public IVertexX2D<CTransformVertex> {
public:
    CVertex2D& SetPositions(std::int32_t width, std::int32_t height, float x, float y, float z,
                            float centreX, float centreY, float scaleX, float scaleY, float angle);
    CVertex2D& SetQuad(std::int32_t textureWidth, std::int32_t textureHeight, float x, float y,
                       float z, float centreX, float centreY, float scaleX, float scaleY,
                       float angle, const SStripRect* source);
    // The strip on the program's graphics device with the texture (null:
    // none) on stage 0; the caller sets the vertex format and the blend
    // and 2D states first. The draw call's result.
    HRESULT Draw(CTexture* texture);
    const CTransformVertex* Vertices() const { return m_Quad; }
};

}  // namespace talvenia::engine
