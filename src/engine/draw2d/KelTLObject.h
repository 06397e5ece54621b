#pragma once
// The screens' textured quad: one pre-transformed rectangle with position,
// pivot, scale, angle, colour, blend mode and source rectangle, drawn from
// memory with one draw call. A quad never owns its texture; the texture must
// outlive every draw that uses it.
#include <cstdint>

#include "engine/draw2d/KelRenderState.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CVTexture;

struct SKelRectF {
    float left = 0, top = 0, right = 0, bottom = 0;
};
struct SKelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One corner: XYZRHW | DIFFUSE | TEX1 (0x144), 28 bytes.
struct SKelVertex {
    float x = 0, y = 0, z = 0, rhw = 1.0f;
    std::uint32_t diffuse = 0xFFFFFFFF;
    float u = 0, v = 0;
};
static_assert(sizeof(SKelVertex) == 28);

using KelRenderStateFunc = void (*)(gpu::Device* device, const gpu::Texture* texture,
                                    const std::int32_t* mode);

// Places a rectangle of source's size at destination's left/top, clips it by
// clip (0, 0, 800, 600 when null), moves source's edges by the same amounts
// and tells whether anything is left. Clip is read before destination is
// written, so the two may be one record.
bool KelClipRectF(SKelRectF* source, SKelRectF* destination, const SKelRectF* clip);
bool KelClipRect(SKelRect* source, SKelRect* destination, const SKelRect* clip);

// Corners in strip order: bottom-left, top-left, bottom-right, top-right.
void KelInitQuadVertices(SKelVertex* v);

class CKelTLSquareRender {
public:
    CKelTLSquareRender();
    virtual ~CKelTLSquareRender() = default;
    CKelTLSquareRender(const CKelTLSquareRender&) = default;
    CKelTLSquareRender& operator=(const CKelTLSquareRender&) = default;

    virtual void ApplyRenderState(gpu::Device* device);
    // 0 without drawing for a hidden quad, else the draw call's result.
    virtual HRESULT DrawQuad(gpu::Device* device);
    virtual HRESULT Render(gpu::Device* device);
    // The source rectangle is first cut to the texture; nothing left: 0.
    virtual HRESULT RenderTransformed(gpu::Device* device, std::int32_t x, std::int32_t y, float z,
                                      std::int32_t dx, std::int32_t dy, float scaleX, float scaleY,
                                      float angle, bool pivotAtPosition);
    virtual HRESULT RenderPlain(gpu::Device* device);
    // Unrotated and unscaled with its top-left at (x, y).
    virtual HRESULT RenderPlainAt(gpu::Device* device, std::int32_t x, std::int32_t y);

    void Reset();
    void SetColour(std::uint32_t argb);
    std::uint32_t GetColour() const { return colour_; }
    void SetPivot(std::int32_t dx, std::int32_t dy) {
        dx_ = dx;
        dy_ = dy;
    }
    void SetScaleX(float s) { scaleX_ = s; }
    void SetScaleY(float s) { scaleY_ = s; }
    void SetAngle(float degrees) { angle_ = static_cast<float>(degrees * 0.017453292519943295); }
    float GetAngle() const { return angle_; }
    void SetSourceRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b);
    void SetSourceRectF(float l, float t, float r, float b) { source_ = {l, t, r, b}; }
    void SetSourceRectFromRect(const SKelRect& r) {
        SetSourceRect(r.left, r.top, r.right, r.bottom);
    }
    SKelRect GetSourceRect() const;
    // With a texture its side becomes the texture size and the source the
    // whole of it; with none the old size stays and the source covers it.
    void SetTexture(CVTexture* texture);
    CVTexture* GetTexture() const { return texture_; }
    void SetTextureSize(float w, float h) {
        textureW_ = w;
        textureH_ = h;
    }
    void SetBlendMode(std::int32_t mode) { mode_ = mode; }
    std::int32_t GetBlendMode() const { return mode_; }
    void SetRenderStateFunc(KelRenderStateFunc f) { stateFunc_ = f; }
    void SetX(std::int32_t x) { x_ = x; }
    void SetY(std::int32_t y) { y_ = y; }
    void SetPos(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    void SetVisible(bool on) { visible_ = on; }
    bool IsVisible() const { return visible_; }
    void SetPivotAtPosition(bool on) { pivotAtPosition_ = on; }
    // The mouse, in virtual-screen coordinates, over the box of the quad as
    // Render would place it.
    bool IsMouseOver() const;
    const SKelVertex* Vertices() const { return vertices_; }

protected:
    // False when the source rectangle, cut to the texture, is empty.
    bool ClampSource();
    void BuildQuadVertices(std::int32_t x, std::int32_t y, float z, std::int32_t dx,
                           std::int32_t dy, float scaleX, float scaleY, float angle,
                           bool pivotAtPosition);
    void BuildPlainVertices(std::int32_t x, std::int32_t y);

    std::int32_t x_ = 0, y_ = 0;
    std::int32_t dx_ = 0, dy_ = 0;
    std::int32_t mode_ = kKelBlendAlpha;
    float angle_ = 0;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    bool pivotAtPosition_ = true;
    bool visible_ = true;
    std::uint32_t colour_ = 0xFFFFFFFF;
    SKelVertex vertices_[4];
    KelRenderStateFunc stateFunc_ = &KelRenderStateBlend;
    float textureW_ = 0, textureH_ = 0;
    SKelRectF source_;
    CVTexture* texture_ = nullptr;
};

// A button: Render takes source rectangle [state] of its cell table first.
template <class T>
class CKelButtonRender : public CKelTLSquareRender {
public:
    void SetState(T state) { state_ = state; }
    T GetState() const { return state_; }
    void SetCellTable(const SKelRect* table) { cells_ = table; }
    HRESULT Render(gpu::Device* device) override {
        if (cells_ && state_ >= 0 && state_ < 4)
            SetSourceRectFromRect(cells_[state_]);
        return CKelTLSquareRender::Render(device);
    }

private:
    T state_ = 0;
    const SKelRect* cells_ = nullptr;  // four cells: off, normal, hover, pressed
};

// The screens' tab quads.
class CScreenNameJumpRender : public CKelTLSquareRender {};

// One rotated rectangle without a quad object. Texture size null: the
// texture's, else the source's; no source: the whole texture (800x600
// without one). A viewport rectangle becomes the viewport and stays.
HRESULT KelDrawQuad(gpu::Device* device, const SKelRect* viewport, float x, float y, float width,
                    float height, CVTexture* texture, const SKelRectF* source,
                    const SKelRectF* textureSize, float pivotX, float pivotY, float scaleX,
                    float scaleY, float degrees, const std::uint32_t colours[6],
                    KelRenderStateFunc state, const std::int32_t* mode);
HRESULT KelDrawQuadOneColour(gpu::Device* device, const SKelRect* viewport, float x, float y,
                             float width, float height, CVTexture* texture, const SKelRectF* source,
                             const SKelRectF* textureSize, float pivotX, float pivotY, float scaleX,
                             float scaleY, float degrees, std::uint32_t colour,
                             KelRenderStateFunc state, const std::int32_t* mode);
// The size is the source rectangle's (no source: the whole texture, 800x600
// without one); colours as KelDrawQuad's, one a vertex of the two triangles
// (bottom-left, top-left, bottom-right; top-left, top-right, bottom-right).
HRESULT KelDrawTexture(gpu::Device* device, const SKelRect* viewport, float x, float y,
                       CVTexture* texture, const SKelRectF* source, float pivotX, float pivotY,
                       float scaleX, float scaleY, float degrees, const std::uint32_t colours[6],
                       KelRenderStateFunc state, const std::int32_t* mode);
HRESULT KelDrawTextureOneColour(gpu::Device* device, const SKelRect* viewport, float x, float y,
                                CVTexture* texture, const SKelRectF* source, float pivotX,
                                float pivotY, float scaleX, float scaleY, float degrees,
                                std::uint32_t colour, KelRenderStateFunc state,
                                const std::int32_t* mode);
HRESULT KelDrawRect(gpu::Device* device, float x, float y, float width, float height,
                    std::uint32_t colour, float pivotX, float pivotY, KelRenderStateFunc state,
                    const std::int32_t* mode, float scaleX, float scaleY, float degrees);

}  // namespace talvenia::engine
