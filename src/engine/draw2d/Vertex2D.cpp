/*
 * Computes the corner positions and texture coordinates of 2D quads. A sprite quad is first
 * clipped to its texture and laid out upright by BuildSpriteQuad, then scaled and turned in place
 * by TransformSix. A strip quad is scaled and turned while its corners are computed, and its
 * texture coordinates are filled in by a separate function. CVertex2D keeps four such strip
 * vertices, fills them through those two functions and draws them on the global graphics device.
 */
#include "engine/draw2d/Vertex2D.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

bool IsNonZeroScale(float scale) {
    // Negative scales pass and mirror the quad. NaN fails both comparisons and so counts as zero.
    return scale >= 0.0001f || scale <= -0.0001f;
}

namespace {

// Scaling then rotation about z, row vectors: x' = x m00 + y m10.
template <class Vertex>
void TransformSix(Vertex* v, float centreX, float centreY, float scaleX, float scaleY,
                  float angle) {
    // With angle 90 degrees and scaleX 2, a point 10 to the right of the pivot has m00 = 0 and m01
    // = 2 and lands 20 below it.
    const float c = std::cos(angle), s = std::sin(angle);
    const float m00 = scaleX * c, m01 = scaleX * s, m10 = -scaleY * s, m11 = scaleY * c;
    // The pivot is taken before the loop because the loop overwrites v[0], which must be the
    // corner the centre is measured from.
    const float px = centreX + v[0].x, py = centreY + v[0].y;
    for (int i = 0; i < 6; ++i) {
        const float dx = v[i].x - px, dy = v[i].y - py;
        v[i].x = dx * m00 + dy * m10 + px;
        v[i].y = dx * m01 + dy * m11 + py;
    }
}

}  // namespace

bool TransformQuadVertices(CTransformVertex* v, float centreX, float centreY, float scaleX,
                           float scaleY, float angle) {
    TransformSix(v, centreX, centreY, scaleX, scaleY, angle);
    return true;
}

bool TransformFillQuadVertices(CColourVertex* v, float centreX, float centreY, float scaleX,
                               float scaleY, float angle) {
    // Shares the template with the textured vertices, so fills and sprites given the same
    // arguments stay aligned.
    TransformSix(v, centreX, centreY, scaleX, scaleY, angle);
    return true;
}

HRESULT BuildSpriteQuad(CTransformVertex* v, float x, float y, const gpu::Rect* source,
                        std::uint32_t size, float centreX, float centreY, float scaleX,
                        float scaleY, float angle, std::uint32_t diffuse, bool snap) {
    if (!IsNonZeroScale(scaleX) || !IsNonZeroScale(scaleY))
        return S_FALSE;
    // A source rectangle comes from data: only its part inside the texture
    // is drawn, where it would have been.
    gpu::Rect r{0, 0, static_cast<std::int32_t>(size), static_cast<std::int32_t>(size)};
    if (source) {
        // Clamping in 64 bits compares the unsigned size and the signed edges by value.
        const std::int64_t edge = size;
        r.left = static_cast<std::int32_t>(std::clamp<std::int64_t>(source->left, 0, edge));
        r.top = static_cast<std::int32_t>(std::clamp<std::int64_t>(source->top, 0, edge));
        r.right = static_cast<std::int32_t>(std::clamp<std::int64_t>(source->right, 0, edge));
        r.bottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(source->bottom, 0, edge));
        // A source of 300 to 340 in a texture of 256 clamps to 256 to 256 and has no width left.
        if (r.Empty())
            return S_FALSE;
        // Moves the centre by what was cut off at the left and top. With source left -10 and
        // centreX 4 the centre becomes -6, so the left edge lies at x + 6 instead of x - 4 and the
        // rest of the image stays in place.
        centreX -= static_cast<float>(r.left - source->left);
        centreY -= static_cast<float>(r.top - source->top);
    }
    const float fs = static_cast<float>(size);
    const float sl = static_cast<float>(r.left), st = static_cast<float>(r.top);
    const float sr = static_cast<float>(r.right), sb = static_cast<float>(r.bottom);
    auto edge = [snap](float e) { return snap ? std::floor(e) : e; };
    // The far edges are measured from the snapped near ones, so the width is kept: x 10.6 and
    // width 32 give 10 and 42. Floor also moves negative positions left, -0.5 to -1.
    float left = edge(x - centreX), top = edge(y - centreY);
    float right = edge((sr - sl) + left), bottom = edge((sb - st) + top);
    // The shift has to follow the floor; in the other order 9.5 would snap to 9 and move the quad
    // a whole pixel.
    left -= 0.5f;
    top -= 0.5f;
    right -= 0.5f;
    bottom -= 0.5f;
    const float uL = sl / fs, uR = sr / fs, vT = st / fs, vB = sb / fs;
    // Two triangles sharing the diagonal from top right to bottom left. The top-left corner must
    // be v[0], since the transform takes its pivot from there.
    v[0].Set(left, top, 0, 1, diffuse, uL, vT);
    v[1].Set(right, top, 0, 1, diffuse, uR, vT);
    v[2].Set(left, bottom, 0, 1, diffuse, uL, vB);
    v[3].Set(right, top, 0, 1, diffuse, uR, vT);
    v[4].Set(right, bottom, 0, 1, diffuse, uR, vB);
    v[5].Set(left, bottom, 0, 1, diffuse, uL, vB);
    // With x 100 and centreX 16 the left edge is 83.5, so the pivot is 99.5.
    TransformQuadVertices(v, centreX, centreY, scaleX, scaleY, angle);
    return S_OK;
}

void SetStripQuadPositions(CTransformVertex* v, std::int32_t width, std::int32_t height, float x,
                           float y, float z, float centreX, float centreY, float scaleX,
                           float scaleY, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // The half pixel is scaled too: width 32, centre 16 and scale 2 give -33 and 31. Unlike the
    // sprite path there is no zero-scale test, and such a quad collapses to a line or a point.
    const float L = (-centreX - 0.5f) * scaleX;
    const float R = (static_cast<float>(width) - centreX - 0.5f) * scaleX;
    const float T = (-centreY - 0.5f) * scaleY;
    const float B = (static_cast<float>(height) - centreY - 0.5f) * scaleY;
    auto corner = [&](CTransformVertex& out, float px, float py) {
        out.x = x + px * c - py * s;
        out.y = y + px * s + py * c;
        out.z = z;
    };
    corner(v[0], L, B);
    corner(v[1], L, T);
    corner(v[2], R, B);
    corner(v[3], R, T);
}

void SetStripQuadSource(CTransformVertex* v, std::int32_t textureWidth, std::int32_t textureHeight,
                        const SStripSource* source) {
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    // Both texture sizes are divisors and must not be zero. The source is not clamped, so a piece
    // reaching past the texture gives coordinates outside 0 to 1.
    const float uL = source->x / w, uR = (source->x + source->width) / w;
    const float vT = source->y / h, vB = (source->y + source->height) / h;
    v[0].tu = uL;
    v[0].tv = vB;
    v[1].tu = uL;
    v[1].tv = vT;
    v[2].tu = uR;
    v[2].tv = vB;
    v[3].tu = uR;
    v[3].tv = vT;
}

CVertex2D& CVertex2D::SetPositions(std::int32_t width, std::int32_t height, float x, float y,
                                   float z, float centreX, float centreY, float scaleX,
                                   float scaleY, float angle) {
    SetStripQuadPositions(m_Quad, width, height, x, y, z, centreX, centreY, scaleX, scaleY, angle);
    return *this;
}

CVertex2D& CVertex2D::SetQuad(std::int32_t textureWidth, std::int32_t textureHeight, float x,
                              float y, float z, float centreX, float centreY, float scaleX,
                              float scaleY, float angle, const SStripRect* source) {
    // Without a source the earlier positions and coordinates stay as they were, and chained calls
    // go on.
    if (source == nullptr)
        return *this;
    SetPositions(source->width, source->height, x, y, z, centreX, centreY, scaleX, scaleY, angle);
    const SStripSource s{static_cast<float>(source->x), static_cast<float>(source->y),
                         static_cast<float>(source->width), static_cast<float>(source->height)};
    SetStripQuadSource(m_Quad, textureWidth, textureHeight, &s);
    return *this;
}

HRESULT CVertex2D::Draw(CTexture* texture) {
    gpu::Device* device = g_Graphics.GetDevicePointer();
    if (device == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    HRESULT hr = device->SetTexture(0, texture ? texture->GetD3DTexturePtr() : gpu::TexturePtr{});
    // A failed bind skips the draw, but the unbinding below runs either way and does not change
    // the result.
    if (Succeeded(hr))
        hr = device->DrawPrimitiveUP(gpu::Primitive::TriangleStrip, 2, m_Quad,
                                     sizeof(CTransformVertex));
    (void)device->SetTexture(0, {});  // unbinding cannot fail
    return hr;
}

}  // namespace talvenia::engine
