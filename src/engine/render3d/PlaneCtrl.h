#pragma once
// The strategy map's quad drawer: pre-transformed textured quads with a
// per-vertex diffuse colour that modulates the texture, a pivot and a
// depth. One global drawer serves the display tasks between PlaneCtrlStartup
// and PlaneCtrlEnd; the bloom keeps a local one.
#include <array>
#include <cstdint>
#include <memory>

#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CMMD3DCamera;
class CTexture;

class CMMPlane {
public:
    // Binds the device: full white diffuse, then the drawer's states.
    HRESULT Begin(gpu::Device* device);
    void End();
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
    void SetQuadDepth(float z) { depth_ = z; }
    void SetVertexAlpha(std::uint32_t vertex, std::uint8_t alpha);
    void SetVertexColor(std::uint32_t vertex, std::uint32_t rgb);
    float Depth() const { return depth_; }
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
    // The destination rectangle's size at its top-left corner; without a
    // texture the rectangle in its vertex colours, unscaled and unturned.
    HRESULT DrawQuadRect(const gpu::Rect& dest, CTexture* texture, const gpu::Rect* source,
                         float scaleX, float scaleY, std::int32_t degrees);
    // As DrawQuadRect, turned about the scaled rectangle's centre.
    HRESULT DrawQuadRectCentred(const gpu::Rect& dest, CTexture* texture, const gpu::Rect* source,
                                float scaleX, float scaleY, std::int32_t degrees);
    // Untextured: top-centre, bottom-left, bottom-right of the scaled box
    // centred on (x, y), in the first three vertex colours.
    HRESULT DrawTriangleCentred(float x, float y, float width, float height, float scaleX,
                                float scaleY, std::int32_t degrees);

    // The drawer bound to the device with its states (Begin), or let go.
    HRESULT Init(gpu::Device* device) { return Begin(device); }
    void Clear() { End(); }

private:
    HRESULT DrawAt(float left, float top, float width, float height, CTexture* texture,
                   const gpu::Rect* source, float scaleX, float scaleY, std::int32_t degrees);

    // Stage 0 is set only when the device holds another texture.
    HRESULT BindTexture(const gpu::TexturePtr& texture);

    gpu::Device* device_ = nullptr;
    // The texture this drawer last set on stage 0; weak, so the drawer
    // never keeps one alive across a device reset.
    std::weak_ptr<gpu::Texture> bound_;
    std::array<std::uint32_t, 4> diffuse_{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    float depth_ = 0;
    float pivotX_ = 0, pivotY_ = 0;
};

using CSLGQuadDrawer = CMMPlane;

// The display tasks' drawer.
CMMPlane& GetSLGSpriteDrawer();
HRESULT PlaneCtrlStartup(gpu::Device* device);
void PlaneCtrlEnd();
// The shared drawer on the graphics device: alpha blending, depth 0, white.
HRESULT SLGBeginSprites();
void SLGEndSprites();

// One sprite of a list: centre (A) or top-left corner (B), the source
// rectangle's size times the scales, below 1 degree unturned.
struct SLGDrawItem {
    CTexture* texture = nullptr;
    float x = 0, y = 0;
    gpu::Rect source{};
    std::int32_t degrees = 0;
    float scaleX = 1, scaleY = 1;
    std::uint32_t rgb = 0xFFFFFF;
    std::uint8_t alpha = 255;
};
// The shared drawer at the depth draws the items in order; the first
// failure ends the list.
HRESULT DrawSLGItemsA(std::uint32_t count, const SLGDrawItem* items, float depth);
HRESULT DrawSLGItemsB(std::uint32_t count, const SLGDrawItem* items, float depth);

// Where a map point falls on a w x h screen through the camera (and the
// world matrix, if any). 1 when inside the screen. An axis whose quotient
// is not a finite 32-bit number reads -1 (a point on the eye plane).
struct SPlaceView {
    std::int32_t x = 0, y = 0;
    bool inFront = false;
    float distance = 0;
    float depth = 0;
};
std::int32_t ComputePlaceView(const CMMD3DCamera& camera, SPlaceView* out, float x, float y,
                              float z, std::int32_t width, std::int32_t height,
                              const gpu::Matrix* world);

}  // namespace talvenia::engine
