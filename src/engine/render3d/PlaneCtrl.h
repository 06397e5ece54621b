#pragma once
// The strategy map's quad drawer: pre-transformed textured quads with a
// per-vertex diffuse colour that modulates the texture, a pivot and a
// depth. One global drawer serves the display tasks between PlaneCtrlStartup
// and PlaneCtrlEnd; the bloom keeps a local one.
#include <array>
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CTexture;

class CMMPlane {
public:
    // Binds the device: full white diffuse, then the drawer's states.
    HRESULT Begin(gpu::Device* device);
    void End() { device_ = nullptr; }
    gpu::Device* Device() const { return device_; }

    // Cull none, fog off, z test and writes on (less or equal), Gouraud,
    // stage 0 modulating texture and diffuse; then the alpha blend states.
    void BeginQuadDrawer();
    void EndQuadDrawer() {}
    // Source alpha over inverse source alpha, alpha test >= 1.
    void SetAlphaBlendStates();
    // Source alpha plus one, alpha test >= 16.
    void SetAdditiveBlendStates();
    // Destination times source colour, alpha test >= 16.
    void SetMultiplyBlendStates();

    // Vertices: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    void SetQuadColorAll(std::uint32_t rgb);
    void SetQuadDiffuseAll(std::uint32_t argb);
    void SetQuadAlphaAll(std::uint8_t alpha);
    void SetVertexDiffuse(std::uint32_t vertex, std::uint32_t argb);
    std::uint32_t VertexDiffuse(std::uint32_t vertex) const { return diffuse_[vertex & 3]; }
    void SetDepth(float z) { depth_ = z; }
    void SetPivot(float x, float y) {
        pivotX_ = x;
        pivotY_ = y;
    }

    // A quad of the destination's size times the absolute scales, its
    // corners placed about the pivot (a negative scale mirrors), moved to
    // the destination's origin and turned by whole degrees about it (below
    // 1: none). No texture draws the diffuse alone. The pivot returns to 0.
    HRESULT Blt(const gpu::Rect& dest, CTexture* texture, const gpu::Rect* source, float scaleX,
                float scaleY, std::int32_t degrees);
    // The source rectangle's size at (x, y).
    HRESULT BuildAndDrawQuad(float x, float y, CTexture* texture, const gpu::Rect* source,
                             float scaleX, float scaleY, std::int32_t degrees);
    // As BuildAndDrawQuad with (x, y) the quad's centre.
    HRESULT DrawQuadCentred(float x, float y, CTexture* texture, const gpu::Rect* source,
                            float scaleX, float scaleY, std::int32_t degrees);

private:
    HRESULT DrawAt(float left, float top, float width, float height, CTexture* texture,
                   const gpu::Rect* source, float scaleX, float scaleY, std::int32_t degrees);

    gpu::Device* device_ = nullptr;
    std::array<std::uint32_t, 4> diffuse_{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    float depth_ = 0;
    float pivotX_ = 0, pivotY_ = 0;
};

// The display tasks' drawer.
CMMPlane& GetSLGSpriteDrawer();
HRESULT PlaneCtrlStartup(gpu::Device* device);
void PlaneCtrlEnd();

}  // namespace talvenia::engine
