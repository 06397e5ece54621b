#pragma once
// A window frame of any size from one picture: nine pieces (corners, edges,
// centre) that stay fixed, stretch or tile, drawn as one batch of quads.
#include <cstdint>
#include <memory>

#include "engine/advwindow/SkinDatabase.h"
#include "engine/draw2d/Vertex2D.h"
#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine {
class CGraphics;
}  // namespace talvenia::engine

namespace talvenia::engine::AdvWindow {

// Sizing flags of a part beside the skin's sizing values.
constexpr std::uint32_t kPolyPartHidden = 0x10000000;
// 16-bit indices reach four vertices of at most this many quads.
constexpr std::uint64_t kPolyWindowMaxQuads = 16383;

struct SPolyWindowPart {
    std::int32_t x;
    std::int32_t y;
    std::uint32_t sizing;
};

struct SPolyWindowDesc {
    std::int32_t frame[kFrameCount];  // left, right, top, bottom, h centre, v centre
    SPolyWindowPart parts[kPartCount];
    const SSkinPoint* status = nullptr;  // added to every source position per status
    std::uint32_t statusCount = 0;
    std::int32_t minWidth = -1;
    std::int32_t minHeight = -1;
    std::int32_t maxWidth = -1;
    std::int32_t maxHeight = -1;
    std::int32_t marginLeft = 0;
    std::int32_t marginTop = 0;
    std::int32_t marginRight = 0;
    std::int32_t marginBottom = 0;
    CTexture* texture = nullptr;
};

class CPolyWindow {
public:
    CPolyWindow() = default;
    virtual ~CPolyWindow() = default;
    CPolyWindow(const CPolyWindow&) = delete;
    CPolyWindow& operator=(const CPolyWindow&) = delete;

    // A refused description leaves the one in force.
    HRESULT Initialize(const SPolyWindowDesc* desc);
    HRESULT GetDesc(SPolyWindowDesc* out) const;
    // The plain setters only store (and mark what to rebuild); the checked
    // ones refuse an index out of range or a null array with E_INVALIDARG.
    void SetPosition(std::int32_t x, std::int32_t y);
    // Clamped per axis into [minimum, maximum].
    void SetSize(std::int32_t width, std::int32_t height);
    void SetColor(std::uint32_t bgr);
    void SetColorRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void SetOpacity(std::uint32_t opacity);
    HRESULT SetBlend(std::uint32_t index);
    HRESULT SetStatus(std::uint32_t index);
    HRESULT SetScale(const float* scale);
    void SetScale(float sx, float sy);
    HRESULT SetOffset(const float* offset);
    void SetOffset(float ox, float oy);
    // Sizes the arrays for the maximum size (once per description) and
    // rebuilds what changed.
    HRESULT Update();
    HRESULT Draw(CGraphics* graphics, const gpu::Rect* clip);
    // Whether an unclipped Draw writes every pixel of area whatever lies
    // beneath: the normal blend at full opacity, from texels of full alpha
    // (and their neighbours a filter reaches), with quads on whole pixels
    // that leave no gap. False when the window cannot be built.
    bool Hides(const gpu::Rect& area);
    void Release();

    std::uint8_t GetOpacity() const { return opacity_; }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::uint32_t GetVertexCount() const { return vertexCount_; }
    std::uint32_t GetTriangleCount() const { return triangleCount_; }
    const CTransformVertex* GetVertices() const { return vertices_.get(); }

private:
    HRESULT Rebuild();

    SPolyWindowDesc desc_{};
    std::unique_ptr<SSkinPoint[]> status_;
    std::int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    std::int32_t baseWidth_ = 0, baseHeight_ = 0;
    float offsetX_ = 0, offsetY_ = 0, scaleX_ = 1, scaleY_ = 1;
    std::unique_ptr<CTransformVertex[]> vertices_;
    std::unique_ptr<std::uint16_t[]> indices_;
    std::uint32_t capacity_ = 0;  // quads
    std::uint32_t vertexCount_ = 0, triangleCount_ = 0;
    std::uint32_t blend_ = 0;
    std::uint8_t r_ = 255, g_ = 255, b_ = 255, opacity_ = 255;
    std::uint32_t dirty_ = 0;
    std::uint32_t statusIndex_ = 0;
};

}  // namespace talvenia::engine::AdvWindow
