/*
 * Turns a skin description into a textured frame of up to nine parts and draws it with one indexed
 * call. Initialize checks and copies the description, the setters store a value and mark a bit in
 * dirty_, and nothing is computed until Update runs. Update allocates the arrays after a new
 * description and calls Rebuild, which lays out the spans, cuts them into tiles and writes four
 * vertices and six indices per tile. Draw and Hides both go through Update first, so they work
 * from the same vertices. The texture pointer is borrowed and has to stay valid as long as the
 * window is updated or drawn.
 */
#include "engine/advwindow/PolyWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/draw2d/BlendFunc.h"
#include "engine/draw2d/DrawState2D.h"
#include "engine/graphics/Graphics.h"
#include "lib/base/TryAllocate.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"
#include "platform/gpu/PixelFormat.h"
#include "platform/gpu/Resource.h"

namespace talvenia::engine::AdvWindow {

namespace {

// Only kDirtyArrays selects different work, a new allocation. Any other bit makes Update refill
// the whole batch, since Rebuild has no partial path.
constexpr std::uint32_t kDirtyColor = 0x1;
constexpr std::uint32_t kDirtyArrays = 0x2;
constexpr std::uint32_t kDirtyPosition = 0x4;
constexpr std::uint32_t kDirtySize = 0x8;
constexpr std::uint32_t kDirtyOffset = 0x10;
constexpr std::uint32_t kDirtyScale = 0x20;
constexpr std::uint32_t kDirtyStatus = 0x40;

// A part's sizing holds the mode across in bits 0 and 1 and the mode down in bits 4 and 5, so 0x21
// stretches across and wraps down. Mode 0 places one tile at its source size, and mode 3 yields no
// tiles.
constexpr std::uint32_t kSizingStretch = 1;
constexpr std::uint32_t kSizingWrap = 2;

// Column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom) of
// each part, in part order.
constexpr int kPartColumn[kPartCount] = {0, 2, 0, 2, 1, 1, 0, 2, 1};
// Read together with kPartColumn at the same index: part 3 is column 2, row 2, the bottom right
// corner, and part 8 is the centre.
constexpr int kPartRow[kPartCount] = {0, 0, 2, 2, 0, 2, 1, 1, 1};

// A size may be zero or negative when the window is too small; CountQuads and Rebuild both skip
// such spans.
struct SSpan {
    std::int32_t start;
    std::int32_t size;
};

// The three spans of one axis: the ends at their frame sizes and the
// centre the rest, or, when the ends do not fit, half each and no centre.
void SplitPolyWindowSpans(std::int32_t origin, std::int32_t inner, std::int32_t first,
                          std::int32_t last, SSpan out[3]) {
    // With origin 10, inner 100, first 20 and last 30 the spans are 10 to 30, 30 to 80 and 80 to
    // 110. With inner 45 the ends no longer fit and become 22 and 23: taking b as the remainder
    // keeps the odd pixel, so no gap opens at the far edge.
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

// The frame values serve twice: as the size of the piece in the texture here, and as the size of
// the end spans on screen in SplitPolyWindowSpans.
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
    // Rounds up so that a partly filled last tile counts too: 100 pixels from a 30 pixel piece
    // give (100 + 30 - 1) / 30 = 4 tiles.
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
    // Widened to 64 bits before the addition, as are the tile edges below, so that a far position
    // or a high k does not overflow before the comparison with end.
    const std::int64_t end = std::int64_t{dst.start} + dst.size;
    if (mode == kSizingStretch)
        return {static_cast<float>(dst.start), static_cast<float>(end),
                static_cast<float>(srcStart), static_cast<float>(srcStart + src)};
    std::int64_t d0 = dst.start + static_cast<std::int64_t>(k) * src;
    std::int64_t d1 = d0 + src;
    std::int64_t s0 = srcStart, s1 = std::int64_t{srcStart} + src;
    if (d1 > end) {
        // The last wrapped tile is shortened on screen and in the texture by the same amount,
        // which keeps its scale at one to one. For a span 0 to 100, a source of 30 at 5 and k = 3,
        // the tile 90 to 120 is cut by 20 to 90 to 100, and reads 5 to 15, or 25 to 35 with
        // cutFromStart.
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
    // The half pixel is taken off after scaling, so it stays half a pixel at any scale. With v
    // 110, origin 100, offset 2 and scale 2 the result is 100 + 8 * 2 - 0.5 = 115.5. A positive
    // offset moves the picture left or up.
    return origin + ((v - origin) - offset) * scale - 0.5f;
}

// The quads of the nine parts for an inner size: the sum of each shown
// part's tiles, counted in 64 bits.
std::uint64_t CountQuads(const SPolyWindowDesc& d, std::int32_t width, std::int32_t height,
                         bool withHidden) {
    // The skip rules and the split must match those in Rebuild, because the result becomes the
    // capacity that Rebuild fills. The origin is 0 here since a position does not change the
    // number of tiles.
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
        // The product is 64 bits wide so that a one pixel piece wrapped over a large area is
        // counted in full and can be refused by Update.
        n += RepeatCount(p.sizing & 3, c.size, sw) * RepeatCount((p.sizing >> 4) & 3, r.size, sh);
    }
    return n;
}

}  // namespace

// Every check and the one allocation come before the first write to a member. Negative limits mean
// not given: frame widths 8, 8 and 16 give a minimum width of 32, and a missing maximum becomes
// the virtual screen size or the minimum, whichever is larger.
HRESULT CPolyWindow::Initialize(const SPolyWindowDesc* desc) {
    if (desc == nullptr || desc->texture == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (const std::int32_t f : desc->frame)
        if (f < 0)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (const SPolyWindowPart& p : desc->parts)
        if (p.x < 0 || p.y < 0)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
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
    // Tested after the defaults are filled in, so that a given maximum is also compared with a
    // minimum derived from the frame.
    if (d.maxWidth < d.minWidth || d.maxHeight < d.minHeight)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The new table is made before the old one goes, so that a refusal
    // keeps the description in force with the table it points at.
    std::unique_ptr<SSkinPoint[]> status;
    if (d.status != nullptr && d.statusCount != 0) {
        status = lib::TryAllocateArray<SSkinPoint>(d.statusCount);
        if (status == nullptr)
            return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
        // The table is copied, so the caller may free its own afterwards. Copying before status_
        // is replaced also lets a description from GetDesc, whose status points into status_, be
        // passed back in.
        std::memcpy(status.get(), d.status, sizeof(SSkinPoint) * d.statusCount);
    } else {
        // A count without a table is dropped, because Rebuild and SetStatus go by statusCount
        // alone before using the table.
        d.statusCount = 0;
    }
    status_ = std::move(status);
    d.status = status_.get();
    desc_ = d;
    baseWidth_ = baseWidth;
    baseHeight_ = baseHeight;
    // The new table may be shorter than the old one, so the old index cannot be kept.
    statusIndex_ = 0;
    // kDirtyPosition is set as well because Update clears kDirtyArrays before it calls Rebuild. If
    // Rebuild then fails, the remaining bit makes the next Update try again.
    dirty_ |= kDirtyArrays | kDirtyPosition;
    return S_OK;
}

// The copy's status pointer refers to the window's own table and is valid only until the next
// successful Initialize or Release.
HRESULT CPolyWindow::GetDesc(SPolyWindowDesc* out) const {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *out = desc_;
    return S_OK;
}

void CPolyWindow::SetPosition(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
    dirty_ |= kDirtyPosition;
}

void CPolyWindow::SetSize(std::int32_t width, std::int32_t height) {
    // Clamping uses the limits in force now, so the size is to be set after Initialize. The inner
    // std::max keeps the upper bound from falling below the lower one, which std::clamp requires.
    width_ = std::clamp(width, desc_.minWidth, std::max(desc_.minWidth, desc_.maxWidth));
    height_ = std::clamp(height, desc_.minHeight, std::max(desc_.minHeight, desc_.maxHeight));
    dirty_ |= kDirtySize;
}

void CPolyWindow::SetColor(std::uint32_t bgr) {
    // Red is the lowest byte: 0x112233 gives red 0x33, green 0x22 and blue 0x11.
    SetColorRGB(static_cast<std::uint8_t>(bgr), static_cast<std::uint8_t>(bgr >> 8),
                static_cast<std::uint8_t>(bgr >> 16));
}

void CPolyWindow::SetColorRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    r_ = r;
    g_ = g;
    b_ = b;
    dirty_ |= kDirtyColor;
}

void CPolyWindow::SetOpacity(std::uint32_t opacity) {
    // Keeps only the low eight bits, so the usable range is 0 to 255.
    opacity_ = static_cast<std::uint8_t>(opacity);
    dirty_ |= kDirtyColor;
}

HRESULT CPolyWindow::SetBlend(std::uint32_t index) {
    if (index >= GsBlendFunc::kBlendIndexCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    blend_ = index;
    // The blend takes part in the vertex colour through MakeDiffuse, so a change has to refill the
    // vertices as a colour change does.
    dirty_ |= kDirtyColor;
    return S_OK;
}

HRESULT CPolyWindow::SetStatus(std::uint32_t index) {
    // Without a status table the count is 0 and every index is refused, 0 included; Rebuild then
    // reads at the unshifted positions.
    if (index >= desc_.statusCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    statusIndex_ = index;
    dirty_ |= kDirtyStatus;
    return S_OK;
}

HRESULT CPolyWindow::SetScale(const float* scale) {
    if (scale == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    SetScale(scale[0], scale[1]);
    return S_OK;
}

void CPolyWindow::SetScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    dirty_ |= kDirtyScale;
}

HRESULT CPolyWindow::SetOffset(const float* offset) {
    if (offset == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    SetOffset(offset[0], offset[1]);
    return S_OK;
}

void CPolyWindow::SetOffset(float ox, float oy) {
    // Rounded down to whole pixels, 2.7 to 2 and -0.5 to -1, so that at scale 1 the quads stay on
    // the pixel grid that Hides asks for.
    offsetX_ = std::floor(ox);
    offsetY_ = std::floor(oy);
    dirty_ |= kDirtyOffset;
}

// When it fails while making the arrays, kDirtyArrays stays set and the counts are 0, so the next
// call starts over from the same description.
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
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        const auto n = static_cast<std::uint32_t>(std::max<std::uint64_t>(quads, 1));
        indices_.reset(new (std::nothrow) std::uint16_t[std::size_t{n} * 6]);
        vertices_.reset(new (std::nothrow) CTransformVertex[std::size_t{n} * 4]);
        if (!indices_ || !vertices_) {
            vertices_.reset();
            indices_.reset();
            return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
        }
        capacity_ = n;
        dirty_ &= ~kDirtyArrays;
        // Release may have left kDirtyArrays as the only bit, so dirty_ can be 0 by now although
        // the new arrays are still unfilled; this flag forces the fill.
        rebuilt = true;
    }
    if (rebuilt || dirty_ != 0)
        return Rebuild();
    return S_OK;
}

// Refills the batch from the first quad on each call. The counts are written only at the end, so a
// failure part way leaves them at their earlier values while the arrays may already be
// overwritten; callers must not draw after an error.
HRESULT CPolyWindow::Rebuild() {
    // A texture size of 0 is refused here because texel below divides by it.
    if (!vertices_ || !indices_ || desc_.texture == nullptr || desc_.texture->GetSize() == 0)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    // The parts are laid out inside the margins, while scaling below still turns about the
    // window's own position, x_ and y_.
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
        return ReportErrorHr(SRCLOC, E_FAIL);
    std::uint32_t diffuse = 0;
    // One colour is made for the whole batch, with the opacity worked in by the current blend.
    if (const HRESULT hr = blend->MakeDiffuse(&diffuse, r_, g_, b_, opacity_); Failed(hr))
        return ReportErrorHr(SRCLOC, hr);
    // Moves every part's source by the same amount, so each status can have its own copy of the
    // picture in the texture: a part at (4, 0) with a shift of (0, 32) reads from (4, 32).
    const SSkinPoint shift = desc_.statusCount != 0 ? desc_.status[statusIndex_] : SSkinPoint{0, 0};
    const auto px = static_cast<float>(x_), py = static_cast<float>(y_);
    // Both texture axes are divided by this one size, so the coordinates assume a square texture.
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
        // A part stretched on one axis must come to exactly one tile on the other. Stretching
        // across while wrapping down passes if the height fits one piece and is refused from two
        // tiles on; mode 3 with its 0 tiles is refused as well.
        if ((h == kSizingStretch && vc != 1) || (v == kSizingStretch && hc != 1))
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        // Tested for the whole part before its first vertex is written, so the loops below cannot
        // run past either array.
        if (quads + hc * vc > capacity_)
            return ReportErrorHr(SRCLOC,
                                 E_FAIL);  // the size passed the maximum the arrays were made for
        for (std::uint64_t ty = 0; ty < vc; ++ty) {
            // The right column and bottom row keep the far side of a cut piece, so the outer
            // border of the frame survives when the window is small.
            const STile y = AxisTile(v, ty, r, sh, p.y + shift.y, row == 2);
            for (std::uint64_t tx = 0; tx < hc; ++tx) {
                const STile x = AxisTile(h, tx, c, sw, p.x + shift.x, column == 2);
                CTransformVertex* q = &vertices_[std::size_t{quads} * 4];
                // The corners go top left, top right, bottom left, bottom right. Hides takes
                // corners 0 and 3 as opposite ends of the quad, so the order must not change.
                q[0].Set(mapX(x.d0), mapY(y.d0), 0.5f, 1.0f, diffuse, x.s0 * texel, y.s0 * texel);
                q[1].Set(mapX(x.d1), mapY(y.d0), 0.5f, 1.0f, diffuse, x.s1 * texel, y.s0 * texel);
                q[2].Set(mapX(x.d0), mapY(y.d1), 0.5f, 1.0f, diffuse, x.s0 * texel, y.s1 * texel);
                q[3].Set(mapX(x.d1), mapY(y.d1), 0.5f, 1.0f, diffuse, x.s1 * texel, y.s1 * texel);
                std::uint16_t* ix = &indices_[std::size_t{quads} * 6];
                // Fits 16 bits because Update caps the capacity at 16383 quads: the last one
                // starts at 65528 and ends at index 65531.
                const auto base = static_cast<std::uint16_t>(quads * 4);
                // Both triangles share the edge between corners 1 and 2 and wind the same way
                // round.
                const std::uint16_t order[6] = {0, 1, 2, 1, 3, 2};
                for (int k = 0; k < 6; ++k)
                    ix[k] = static_cast<std::uint16_t>(base + order[k]);
                ++quads;
            }
        }
    }
    vertexCount_ = quads * 4;
    triangleCount_ = quads * 2;
    // Cleared only after every part was written; the earlier returns leave dirty_ as it was.
    dirty_ = 0;
    return S_OK;
}

HRESULT CPolyWindow::Draw(CGraphics* graphics, const gpu::Rect* clip) {
    if (graphics == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (const HRESULT hr = Update(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // An empty batch, such as a window with every part hidden, counts as success and touches no
    // device state.
    if (triangleCount_ == 0)
        return S_OK;
    gpu::Device* device = graphics->GetDevicePointer();
    GsBlendFunc::IBlendFuncBase* blend = GsBlendFunc::GetBlendFunc(blend_);
    if (device == nullptr || blend == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    device->SetFVF(kTransformVertexFvf);
    HRESULT hr = device->SetTexture(0, desc_.texture->GetD3DTexturePtr());
    if (Succeeded(hr))
        hr = blend->ApplyRenderState(device, opacity_);
    if (Succeeded(hr))
        hr = blend->ApplyTextureStage(device, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    draw2d::ApplyFixed2DState(device);
    // A null clip leaves out the viewport call, so the batch is drawn with the viewport the device
    // already has.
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

namespace {

// Every texel of r at full alpha.
bool TexelsOpaque(const gpu::Surface& s, const gpu::Rect& r) {
    const gpu::Format format = s.GetFormat();
    const std::uint32_t bytes = s.BytesPerPixel();
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        const std::uint8_t* row = s.Bits() + static_cast<std::ptrdiff_t>(y) * s.Pitch();
        for (std::int32_t x = r.left; x < r.right; ++x) {
            const std::uint8_t* at = row + static_cast<std::ptrdiff_t>(x) * bytes;
            const std::uint32_t alpha =
                format == gpu::fmt::A8R8G8B8
                    ? at[3]
                    : gpu::UnpackArgb(format, gpu::LoadPixel(at, bytes)) >> 24;
            if (alpha != 255)
                return false;
        }
    }
    return true;
}

// Whether the rectangles leave no pixel of area uncovered, band by band
// between the edges they have.
bool RectsCover(const std::vector<gpu::Rect>& rects, const gpu::Rect& area) {
    // The clamped tops and bottoms cut area into bands within which no rectangle begins or ends,
    // so each band only needs a check along x. An area without height gives no band and counts as
    // covered.
    std::vector<std::int32_t> edges{area.top, area.bottom};
    for (const gpu::Rect& r : rects) {
        edges.push_back(std::clamp(r.top, area.top, area.bottom));
        edges.push_back(std::clamp(r.bottom, area.top, area.bottom));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        spans.clear();
        for (const gpu::Rect& r : rects)
            if (r.top <= edges[i] && r.bottom >= edges[i + 1])
                spans.emplace_back(r.left, r.right);
        std::sort(spans.begin(), spans.end());
        std::int32_t reached = area.left;
        for (const auto& [left, right] : spans) {
            // With spans sorted by left edge, one that starts beyond reached leaves a gap no later
            // span can fill. For an area 0 to 100, spans 0 to 60 and 60 to 100 reach 100, while 0
            // to 60 and 61 to 100 stop at 60.
            if (left > reached)
                break;
            reached = std::max(reached, right);
        }
        if (reached < area.right)
            return false;
    }
    return true;
}

}  // namespace

// Errs towards false: true is returned only when every quad passes every test, and a false answer
// does not prove that something shows through.
bool CPolyWindow::Hides(const gpu::Rect& area) {
    if (Failed(Update()) || triangleCount_ == 0 || opacity_ != 255 || blend_ != 0)
        return false;
    gpu::Texture* texture = desc_.texture->GetD3DTexture();
    if (texture == nullptr || texture->StoredLevels() != 1)
        return false;  // a mip level could sample other alpha
    const gpu::Surface& level = texture->LevelSurface(0);
    const auto size = static_cast<float>(desc_.texture->GetSize());
    // Pixel centres lie on whole coordinates: a quad on whole pixels has
    // its edges half a pixel before them.
    const auto edge = [](float v, std::int32_t* out) {
        // A vertex at 9.5 gives pixel edge 10. The bound of 1e8 keeps the conversion to 32 bits in
        // range and turns away infinities, while NaN already fails the floor comparison.
        const float e = v + 0.5f;
        if (std::floor(e) != e || std::abs(e) > 1e8f)
            return false;
        *out = static_cast<std::int32_t>(e);
        return true;
    };
    std::vector<gpu::Rect> covered;
    gpu::Rect checked{0, 0, 0, 0};
    for (std::uint32_t q = 0; q < vertexCount_ / 4; ++q) {
        const CTransformVertex* v = &vertices_[std::size_t{q} * 4];
        gpu::Rect pixels{};
        // Comparing left with right and top with bottom also turns away quads mirrored by a
        // negative scale.
        if (!edge(v[0].x, &pixels.left) || !edge(v[0].y, &pixels.top) ||
            !edge(v[3].x, &pixels.right) || !edge(v[3].y, &pixels.bottom) ||
            pixels.left >= pixels.right || pixels.top >= pixels.bottom ||
            (v[0].diffuse >> 24) != 255)
            return false;
        // The texels the quad reads, one more each side for a filter.
        const float u0 = std::min(v[0].tu, v[3].tu) * size, u1 = std::max(v[0].tu, v[3].tu) * size;
        const float t0 = std::min(v[0].tv, v[3].tv) * size, t1 = std::max(v[0].tv, v[3].tv) * size;
        // Texels 8 to 24 are widened to 7 to 25. A piece that touches the texture's border
        // therefore fails the range test below, as its neighbours lie outside.
        const gpu::Rect source{static_cast<std::int32_t>(std::floor(u0)) - 1,
                               static_cast<std::int32_t>(std::floor(t0)) - 1,
                               static_cast<std::int32_t>(std::ceil(u1)) + 1,
                               static_cast<std::int32_t>(std::ceil(t1)) + 1};
        if (source.left < 0 || source.top < 0 ||
            source.right > static_cast<std::int32_t>(level.Width()) ||
            source.bottom > static_cast<std::int32_t>(level.Height()))
            return false;
        // Wrapped tiles often repeat the source of the quad before, so an unchanged rectangle is
        // not scanned again. The initial empty rectangle matches no quad, since every source is at
        // least two texels wide.
        const bool same = source.left == checked.left && source.top == checked.top &&
                          source.right == checked.right && source.bottom == checked.bottom;
        if (!same && !TexelsOpaque(level, source))
            return false;
        checked = source;
        covered.push_back(pixels);
    }
    return RectsCover(covered, area);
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
