#include "engine/advwindow/PolyWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/draw2d/BlendFunc.h"
#include "engine/draw2d/DrawState2D.h"
#include "engine/graphics/Graphics.h"
#include "lib/base/TryAllocate.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine::AdvWindow {

namespace {

constexpr std::uint32_t kDirtyColor = 0x1;
constexpr std::uint32_t kDirtyArrays = 0x2;
constexpr std::uint32_t kDirtyPosition = 0x4;
constexpr std::uint32_t kDirtySize = 0x8;
constexpr std::uint32_t kDirtyOffset = 0x10;
constexpr std::uint32_t kDirtyScale = 0x20;
constexpr std::uint32_t kDirtyStatus = 0x40;

constexpr std::uint32_t kSizingStretch = 1;
constexpr std::uint32_t kSizingWrap = 2;

// Column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom) of
// each part, in part order.
constexpr int kPartColumn[kPartCount] = {0, 2, 0, 2, 1, 1, 0, 2, 1};
constexpr int kPartRow[kPartCount] = {0, 0, 2, 2, 0, 2, 1, 1, 1};

struct SSpan {
    std::int32_t start;
    std::int32_t size;
};

// The three spans of one axis: the ends at their frame sizes and the
// centre the rest, or, when the ends do not fit, half each and no centre.
void SplitPolyWindowSpans(std::int32_t origin, std::int32_t inner, std::int32_t first,
                          std::int32_t last, SSpan out[3]) {
    std::int32_t a = first, b = last, c = inner - first - last;
    if (inner < first + last) {
        a = inner / 2;
        b = inner - a;
        c = 0;
    }
    out[0] = {origin, a};
    out[1] = {origin + a, c};
    out[2] = {origin + a + c, b};
}

std::int32_t SourceWidth(const SPolyWindowDesc& d, int column) {
    return column == 0   ? d.frame[kFrameLeft]
           : column == 1 ? d.frame[kFrameHCenter]
                         : d.frame[kFrameRight];
}

std::int32_t SourceHeight(const SPolyWindowDesc& d, int row) {
    return row == 0   ? d.frame[kFrameTop]
           : row == 1 ? d.frame[kFrameVCenter]
                      : d.frame[kFrameBottom];
}

std::uint64_t RepeatCount(std::uint32_t mode, std::int32_t destination, std::int32_t source) {
    if (mode == 3)
        return 0;
    if (mode != kSizingWrap || destination <= 0 || source <= 0)
        return 1;
    return (static_cast<std::uint64_t>(destination) + static_cast<std::uint64_t>(source) - 1) /
           static_cast<std::uint64_t>(source);
}

// One axis of one tile: destination [d0, d1) and source [s0, s1).
struct STile {
    float d0, d1, s0, s1;
};

// Tile k of a part on one axis: FillColumns across, FillRows down.
// cutFromStart for the right column and the bottom row, whose last tile keeps
// the piece's far side.
STile AxisTile(std::uint32_t mode, std::uint64_t k, const SSpan& dst, std::int32_t src,
               std::int32_t srcStart, bool cutFromStart) {
    const std::int64_t end = std::int64_t{dst.start} + dst.size;
    if (mode == kSizingStretch)
        return {static_cast<float>(dst.start), static_cast<float>(end),
                static_cast<float>(srcStart), static_cast<float>(srcStart + src)};
    std::int64_t d0 = dst.start + static_cast<std::int64_t>(k) * src;
    std::int64_t d1 = d0 + src;
    std::int64_t s0 = srcStart, s1 = std::int64_t{srcStart} + src;
    if (d1 > end) {
        const std::int64_t cut = d1 - end;
        d1 = end;
        if (cutFromStart)
            s0 += cut;
        else
            s1 -= cut;
    }
    return {static_cast<float>(d0), static_cast<float>(d1), static_cast<float>(s0),
            static_cast<float>(s1)};
}

// A window coordinate moved by the offset and scaled about the window's
// position, half a pixel back so texels meet pixels.
float ScaleAboutOrigin(float v, float origin, float offset, float scale) {
    return origin + ((v - origin) - offset) * scale - 0.5f;
}

// The quads of the nine parts for an inner size: the sum of each shown
// part's tiles, counted in 64 bits.
std::uint64_t CountQuads(const SPolyWindowDesc& d, std::int32_t width, std::int32_t height,
                         bool withHidden) {
    SSpan columns[3], rows[3];
    SplitPolyWindowSpans(0, width, d.frame[kFrameLeft], d.frame[kFrameRight], columns);
    SplitPolyWindowSpans(0, height, d.frame[kFrameTop], d.frame[kFrameBottom], rows);
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < kPartCount; ++i) {
        const SPolyWindowPart& p = d.parts[i];
        const SSpan& c = columns[kPartColumn[i]];
        const SSpan& r = rows[kPartRow[i]];
        const std::int32_t sw = SourceWidth(d, kPartColumn[i]);
        const std::int32_t sh = SourceHeight(d, kPartRow[i]);
        if (c.size <= 0 || r.size <= 0 || sw <= 0 || sh <= 0)
            continue;
        if (!withHidden && (p.sizing & kPolyPartHidden) != 0)
            continue;
        n += RepeatCount(p.sizing & 3, c.size, sw) * RepeatCount((p.sizing >> 4) & 3, r.size, sh);
    }
    return n;
}

HRESULT Fail(HRESULT hr, const CSourceLocation& where) {
    return ReportErrorHr(where, hr);
}

}  // namespace

HRESULT CPolyWindow::Initialize(const SPolyWindowDesc* desc) {
    if (desc == nullptr || desc->texture == nullptr)
        return Fail(E_INVALIDARG, SRCLOC);
    for (const std::int32_t f : desc->frame)
        if (f < 0)
            return Fail(E_INVALIDARG, SRCLOC);
    for (const SPolyWindowPart& p : desc->parts)
        if (p.x < 0 || p.y < 0)
            return Fail(E_INVALIDARG, SRCLOC);
    SPolyWindowDesc d = *desc;
    const std::int32_t baseWidth =
        d.frame[kFrameLeft] + d.frame[kFrameRight] + d.frame[kFrameHCenter];
    const std::int32_t baseHeight =
        d.frame[kFrameTop] + d.frame[kFrameBottom] + d.frame[kFrameVCenter];
    if (d.minWidth < 0)
        d.minWidth = baseWidth;
    if (d.minHeight < 0)
        d.minHeight = baseHeight;
    if (d.maxWidth < 0)
        d.maxWidth = std::max(d.minWidth, kVirtualScreenWidth);
    if (d.maxHeight < 0)
        d.maxHeight = std::max(d.minHeight, kVirtualScreenHeight);
    if (d.maxWidth < d.minWidth || d.maxHeight < d.minHeight)
        return Fail(E_INVALIDARG, SRCLOC);
    // The new table is made before the old one goes, so that a refusal
    // keeps the description in force with the table it points at.
    std::unique_ptr<SSkinPoint[]> status;
    if (d.status != nullptr && d.statusCount != 0) {
        status = lib::TryAllocateArray<SSkinPoint>(d.statusCount);
        if (status == nullptr)
            return Fail(E_OUTOFMEMORY, SRCLOC);
        std::memcpy(status.get(), d.status, sizeof(SSkinPoint) * d.statusCount);
    } else {
        d.statusCount = 0;
    }
    status_ = std::move(status);
    d.status = status_.get();
    desc_ = d;
    baseWidth_ = baseWidth;
    baseHeight_ = baseHeight;
    statusIndex_ = 0;
    dirty_ |= kDirtyArrays | kDirtyPosition;
    return S_OK;
}

HRESULT CPolyWindow::GetDesc(SPolyWindowDesc* out) const {
    if (out == nullptr)
        return Fail(E_INVALIDARG, SRCLOC);
    *out = desc_;
    return S_OK;
}

HRESULT CPolyWindow::SetPosition(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
    dirty_ |= kDirtyPosition;
    return S_OK;
}

HRESULT CPolyWindow::SetSize(std::int32_t width, std::int32_t height) {
    width_ = std::clamp(width, desc_.minWidth, std::max(desc_.minWidth, desc_.maxWidth));
    height_ = std::clamp(height, desc_.minHeight, std::max(desc_.minHeight, desc_.maxHeight));
    dirty_ |= kDirtySize;
    return S_OK;
}

HRESULT CPolyWindow::SetColor(std::uint32_t bgr) {
    return SetColorRGB(static_cast<std::uint8_t>(bgr), static_cast<std::uint8_t>(bgr >> 8),
                       static_cast<std::uint8_t>(bgr >> 16));
}

HRESULT CPolyWindow::SetColorRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    r_ = r;
    g_ = g;
    b_ = b;
    dirty_ |= kDirtyColor;
    return S_OK;
}

HRESULT CPolyWindow::SetOpacity(std::uint32_t opacity) {
    opacity_ = static_cast<std::uint8_t>(opacity);
    dirty_ |= kDirtyColor;
    return S_OK;
}

HRESULT CPolyWindow::SetBlend(std::uint32_t index) {
    if (index >= GsBlendFunc::kBlendIndexCount)
        return Fail(E_INVALIDARG, SRCLOC);
    blend_ = index;
    dirty_ |= kDirtyColor;
    return S_OK;
}

HRESULT CPolyWindow::SetStatus(std::uint32_t index) {
    if (index >= desc_.statusCount)
        return Fail(E_INVALIDARG, SRCLOC);
    statusIndex_ = index;
    dirty_ |= kDirtyStatus;
    return S_OK;
}

HRESULT CPolyWindow::SetScale(const float* scale) {
    if (scale == nullptr)
        return Fail(E_INVALIDARG, SRCLOC);
    return SetScale(scale[0], scale[1]);
}

HRESULT CPolyWindow::SetScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    dirty_ |= kDirtyScale;
    return S_OK;
}

HRESULT CPolyWindow::SetOffset(const float* offset) {
    if (offset == nullptr)
        return Fail(E_INVALIDARG, SRCLOC);
    return SetOffset(offset[0], offset[1]);
}

HRESULT CPolyWindow::SetOffset(float ox, float oy) {
    offsetX_ = std::floor(ox);
    offsetY_ = std::floor(oy);
    dirty_ |= kDirtyOffset;
    return S_OK;
}

HRESULT CPolyWindow::Update() {
    bool rebuilt = false;
    if ((dirty_ & kDirtyArrays) != 0) {
        vertices_.reset();
        indices_.reset();
        capacity_ = 0;
        vertexCount_ = triangleCount_ = 0;
        // A small wrapped piece over a large maximum size would need more
        // quads than 16-bit indices can reach.
        const std::uint64_t quads = CountQuads(desc_, desc_.maxWidth, desc_.maxHeight, true);
        if (quads > kPolyWindowMaxQuads)
            return Fail(E_INVALIDARG, SRCLOC);
        const auto n = static_cast<std::uint32_t>(std::max<std::uint64_t>(quads, 1));
        indices_.reset(new (std::nothrow) std::uint16_t[std::size_t{n} * 6]);
        vertices_.reset(new (std::nothrow) CTransformVertex[std::size_t{n} * 4]);
        if (!indices_ || !vertices_) {
            vertices_.reset();
            indices_.reset();
            return Fail(E_OUTOFMEMORY, SRCLOC);
        }
        capacity_ = n;
        dirty_ &= ~kDirtyArrays;
        rebuilt = true;
    }
    if (rebuilt || dirty_ != 0)
        return Rebuild();
    return S_OK;
}

HRESULT CPolyWindow::Rebuild() {
    if (!vertices_ || !indices_ || desc_.texture == nullptr || desc_.texture->GetSize() == 0)
        return Fail(HR_NOT_READY, SRCLOC);
    const std::int32_t innerX = x_ + desc_.marginLeft;
    const std::int32_t innerY = y_ + desc_.marginTop;
    const std::int32_t innerW = width_ - desc_.marginLeft - desc_.marginRight;
    const std::int32_t innerH = height_ - desc_.marginTop - desc_.marginBottom;
    SSpan columns[3], rows[3];
    SplitPolyWindowSpans(innerX, innerW, desc_.frame[kFrameLeft], desc_.frame[kFrameRight],
                         columns);
    SplitPolyWindowSpans(innerY, innerH, desc_.frame[kFrameTop], desc_.frame[kFrameBottom], rows);
    GsBlendFunc::IBlendFuncBase* blend = GsBlendFunc::GetBlendFunc(blend_);
    if (blend == nullptr)
        return Fail(E_FAIL, SRCLOC);
    std::uint32_t diffuse = 0;
    if (const HRESULT hr = blend->MakeDiffuse(&diffuse, r_, g_, b_, opacity_); Failed(hr))
        return Fail(hr, SRCLOC);
    const SSkinPoint shift = desc_.statusCount != 0 ? desc_.status[statusIndex_] : SSkinPoint{0, 0};
    const auto px = static_cast<float>(x_), py = static_cast<float>(y_);
    const float texel = 1.0f / static_cast<float>(desc_.texture->GetSize());
    const auto mapX = [&](float x) { return ScaleAboutOrigin(x, px, offsetX_, scaleX_); };
    const auto mapY = [&](float y) { return ScaleAboutOrigin(y, py, offsetY_, scaleY_); };

    std::uint32_t quads = 0;
    for (std::size_t i = 0; i < kPartCount; ++i) {
        const SPolyWindowPart& p = desc_.parts[i];
        const int column = kPartColumn[i], row = kPartRow[i];
        const SSpan& c = columns[column];
        const SSpan& r = rows[row];
        const std::int32_t sw = SourceWidth(desc_, column), sh = SourceHeight(desc_, row);
        if (c.size <= 0 || r.size <= 0 || sw <= 0 || sh <= 0 || (p.sizing & kPolyPartHidden) != 0)
            continue;
        const std::uint32_t h = p.sizing & 3, v = (p.sizing >> 4) & 3;
        const std::uint64_t hc = RepeatCount(h, c.size, sw), vc = RepeatCount(v, r.size, sh);
        if ((h == kSizingStretch && vc != 1) || (v == kSizingStretch && hc != 1))
            return Fail(E_INVALIDARG, SRCLOC);
        if (quads + hc * vc > capacity_)
            return Fail(E_FAIL, SRCLOC);  // the size passed the maximum the arrays were made for
        for (std::uint64_t ty = 0; ty < vc; ++ty) {
            const STile y = AxisTile(v, ty, r, sh, p.y + shift.y, row == 2);
            for (std::uint64_t tx = 0; tx < hc; ++tx) {
                const STile x = AxisTile(h, tx, c, sw, p.x + shift.x, column == 2);
                CTransformVertex* q = &vertices_[std::size_t{quads} * 4];
                q[0].Set(mapX(x.d0), mapY(y.d0), 0.5f, 1.0f, diffuse, x.s0 * texel, y.s0 * texel);
                q[1].Set(mapX(x.d1), mapY(y.d0), 0.5f, 1.0f, diffuse, x.s1 * texel, y.s0 * texel);
                q[2].Set(mapX(x.d0), mapY(y.d1), 0.5f, 1.0f, diffuse, x.s0 * texel, y.s1 * texel);
                q[3].Set(mapX(x.d1), mapY(y.d1), 0.5f, 1.0f, diffuse, x.s1 * texel, y.s1 * texel);
                std::uint16_t* ix = &indices_[std::size_t{quads} * 6];
                const auto base = static_cast<std::uint16_t>(quads * 4);
                const std::uint16_t order[6] = {0, 1, 2, 1, 3, 2};
                for (int k = 0; k < 6; ++k)
                    ix[k] = static_cast<std::uint16_t>(base + order[k]);
                ++quads;
            }
        }
    }
    vertexCount_ = quads * 4;
    triangleCount_ = quads * 2;
    dirty_ = 0;
    return S_OK;
}

HRESULT CPolyWindow::Draw(CGraphics* graphics, const gpu::Rect* clip) {
    if (graphics == nullptr)
        return Fail(E_INVALIDARG, SRCLOC);
    if (const HRESULT hr = Update(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (triangleCount_ == 0)
        return S_OK;
    gpu::Device* device = graphics->GetDevicePointer();
    GsBlendFunc::IBlendFuncBase* blend = GsBlendFunc::GetBlendFunc(blend_);
    if (device == nullptr || blend == nullptr)
        return Fail(E_FAIL, SRCLOC);
    (void)device->SetFVF(kTransformVertexFvf);  // a fixed, valid format
    HRESULT hr = device->SetTexture(0, desc_.texture->GetD3DTexturePtr());
    if (Succeeded(hr))
        hr = blend->ApplyRenderState(device, opacity_);
    if (Succeeded(hr))
        hr = blend->ApplyTextureStage(device, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    draw2d::ApplyFixed2DState(device);
    if (clip != nullptr && Failed(hr = draw2d::SetClipViewport(device, *clip)))
        return hr;
    hr = device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 0, vertexCount_,
                                        triangleCount_, indices_.get(), 101, vertices_.get(),
                                        sizeof(CTransformVertex));
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    (void)device->SetTexture(0, {});  // unbinding cannot fail
    return S_OK;
}

void CPolyWindow::Release() {
    status_.reset();
    desc_.status = nullptr;
    desc_.statusCount = 0;
    vertices_.reset();
    indices_.reset();
    capacity_ = 0;
    vertexCount_ = triangleCount_ = 0;
    dirty_ |= kDirtyArrays;
}

}  // namespace talvenia::engine::AdvWindow
