/*
 * Reduces a snapshot to a small picture by averaging square blocks of pixels, then covers the
 * scene's mosaic areas with a pixelated copy of the result. CreateThumbnail runs the steps in
 * order: DownscaleSurface fills the target, FillMosaicMask draws the discs, the target is copied,
 * MosaicSurface coarsens the copy, and BlendSurfaceByMask lays it over the target through the
 * mask. Pixels are read and written through CLocked, and Analyse supplies the channel masks and
 * shifts, so the same loops serve 16- and 32-bit formats.
 */
#include "engine/save/Thumbnail.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/CircleFill.h"
#include "engine/graphics/AlphaSurface.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelMasks.h"
#include "engine/graphics/Surface.h"
#include "lib/image/ImageCodec.h"
#include "lib/image/SoftSurface.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// The channels of a format: red, green, blue, alpha.
struct SChannels {
    std::uint32_t bytes = 0;
    std::uint32_t mask[4] = {};
    // The shifts between a stored channel and its 8-bit value: left is the channel's lowest bit,
    // right the number of bits it lacks to 8. A 5-bit channel with the mask 0xF800 has left 11 and
    // right 3.
    std::uint8_t right[4] = {};
    std::uint8_t left[4] = {};
    std::uint8_t width[4] = {};

    // The channel's top bits as an 8-bit value.
    std::uint32_t Widen(std::uint32_t v, int c) const {
        // A full 5-bit channel gives 31 << 3 = 248, not 255. That is good enough for averages,
        // since Narrow drops the same low bits again; blending uses the full range instead.
        return (((v & mask[c]) >> left[c]) << right[c]) & 0xFF;
    }
    // Expects v up to 255. The final mask keeps a larger value from spilling into the neighbouring
    // channel when the results are combined with or.
    std::uint32_t Narrow(std::uint32_t v, int c) const {
        return ((v >> right[c]) << left[c]) & mask[c];
    }
    // The raw channel value and its largest one.
    std::uint32_t Raw(std::uint32_t v, int c) const { return (v & mask[c]) >> left[c]; }
    // Gives 0 for a channel the format lacks, so test it before dividing by it.
    std::uint32_t Max(int c) const { return mask[c] >> left[c]; }
};

// Fills the arrays in the order red, green, blue, alpha, which is why the colour loops stop at 3
// and alpha is index 3. On false, out is left as it was.
bool Analyse(gpu::Format format, SChannels* out) {
    SPixelFormatMasks m;
    if (!GetFormatPixelMasks(format, &m) || m.bytes == 0)
        return false;
    out->bytes = m.bytes;
    const std::uint32_t masks[4] = {m.red, m.green, m.blue, m.alpha};
    for (int c = 0; c < 4; ++c) {
        out->mask[c] = masks[c];
        AnalyseChannelMask(masks[c], m.bytes, &out->right[c], &out->left[c], &out->width[c]);
    }
    return true;
}

// A locked surface, unlocked when it goes.
class CLocked {
public:
    // A failed lock is kept as the result rather than raised. Callers must look at Result() before
    // the first Get or Put, because there are no bits to address without a lock.
    explicit CLocked(CSSurface* s) : surface_(s) {
        void* bits = nullptr;
        result_ = s->LockRect(nullptr, 0, &bits, &pitch_);
        bits_ = static_cast<std::uint8_t*>(bits);
    }
    ~CLocked() {
        if (Succeeded(result_))
            (void)surface_->UnlockRect();  // locked in the constructor
    }
    // A copy would unlock the same surface a second time.
    CLocked(const CLocked&) = delete;
    CLocked& operator=(const CLocked&) = delete;
    HRESULT Result() const { return result_; }

    // Assembles the pixel with its lowest byte first: the bytes 00 F8 give 0xF800. The row offset
    // is computed as a signed value because the pitch is signed. Coordinates aren't checked, so
    // callers keep them inside the surface.
    std::uint32_t Get(std::uint32_t x, std::uint32_t y, std::uint32_t bytes) const {
        const std::uint8_t* p = bits_ + static_cast<std::ptrdiff_t>(y) * pitch_ + x * bytes;
        std::uint32_t v = 0;
        for (std::uint32_t i = 0; i < bytes; ++i)
            v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
        return v;
    }
    void Put(std::uint32_t x, std::uint32_t y, std::uint32_t bytes, std::uint32_t v) {
        std::uint8_t* p = bits_ + static_cast<std::ptrdiff_t>(y) * pitch_ + x * bytes;
        for (std::uint32_t i = 0; i < bytes; ++i)
            p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

private:
    CSSurface* surface_;
    std::uint8_t* bits_ = nullptr;
    std::int32_t pitch_ = 0;
    HRESULT result_;
};

// The first failure of two locks.
HRESULT BothLocked(const CLocked& a, const CLocked& b) {
    return Failed(a.Result()) ? a.Result() : b.Result();
}

}  // namespace

// Source columns and rows left over after the division are dropped: a width of 801 at factor 2
// gives 400 pixels and never reads column 800. The target may be larger than the result; its other
// pixels aren't touched, so clear it first.
HRESULT DownscaleSurface(CSSurface* target, CSSurface* source, std::uint32_t factor) {
    if (target == nullptr || source == nullptr || factor == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const std::uint32_t w = source->GetWidth() / factor;
    const std::uint32_t h = source->GetHeight() / factor;
    if (target->GetWidth() < w || target->GetHeight() < h)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    SChannels from, to;
    if (!Analyse(source->GetFormat(), &from) || !Analyse(target->GetFormat(), &to))
        return ReportErrorHr(SRCLOC, E_FAIL);
    CLocked in(source);
    CLocked out(target);
    if (const HRESULT hr = BothLocked(in, out); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::uint32_t n = factor * factor;
    for (std::uint32_t ty = 0; ty < h; ++ty)
        for (std::uint32_t tx = 0; tx < w; ++tx) {
            std::uint32_t sum[3] = {};
            for (std::uint32_t y = ty * factor; y < (ty + 1) * factor; ++y)
                for (std::uint32_t x = tx * factor; x < (tx + 1) * factor; ++x) {
                    const std::uint32_t v = in.Get(x, y, from.bytes);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += from.Widen(v, c);
                }
            std::uint32_t v = 0;
            for (int c = 0; c < 3; ++c)
                v |= to.Narrow(sum[c] / n, c);
            out.Put(tx, ty, to.bytes, v);
        }
    return S_OK;
}

HRESULT MosaicSurface(CSSurface* surface, const SRect* rect, std::uint32_t blockWidth,
                      std::uint32_t blockHeight) {
    if (surface == nullptr || blockWidth < 1 || blockWidth > 255 || blockHeight < 1 ||
        blockHeight > 255)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const SRect bounds = {0, 0, static_cast<std::int32_t>(surface->GetWidth()),
                          static_cast<std::int32_t>(surface->GetHeight())};
    SRect area = rect ? *rect : bounds;
    // The loops below address pixels without checks, so the area has to lie inside the surface
    // before they start.
    if (!ClipRectToBounds(nullptr, bounds, &area))
        return ReportErrorHr(SRCLOC, E_FAIL);
    SChannels f;
    if (!Analyse(surface->GetFormat(), &f))
        return ReportErrorHr(SRCLOC, E_FAIL);
    CLocked s(surface);
    if (Failed(s.Result()))
        return ReportFailedCall(SRCLOC, s.Result());
    const auto bw = static_cast<std::int32_t>(blockWidth);
    const auto bh = static_cast<std::int32_t>(blockHeight);
    // A block reads only its own pixels before writing them, so blocks never
    // see each other's averages.
    for (std::int32_t top = area.top; top < area.bottom; top += bh)
        for (std::int32_t left = area.left; left < area.right; left += bw) {
            const std::int32_t bottom = std::min(top + bh, area.bottom);
            const std::int32_t right = std::min(left + bw, area.right);
            std::uint32_t sum[3] = {};
            // Counts the pixels really summed, since blocks at the right and bottom edges are cut.
            // With a width of 133 and blocks of 6, the last block begins at 132 and is one pixel
            // wide; dividing by 36 would darken it.
            const auto count = static_cast<std::uint32_t>((bottom - top) * (right - left));
            for (std::int32_t y = top; y < bottom; ++y)
                for (std::int32_t x = left; x < right; ++x) {
                    const std::uint32_t v = s.Get(x, y, f.bytes);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += f.Widen(v, c);
                }
            // Starting from a full alpha matters to BlendSurfaceByMask, which multiplies the mask
            // by the source's alpha: with 0 here the pixelated copy would not show at all.
            std::uint32_t v = f.mask[3];
            for (int c = 0; c < 3; ++c)
                v |= f.Narrow(sum[c] / count, c);
            for (std::int32_t y = top; y < bottom; ++y)
                for (std::int32_t x = left; x < right; ++x)
                    s.Put(x, y, f.bytes, v);
        }
    return S_OK;
}

// Both surfaces are read and written with the source's masks, so they must share one format;
// CreateThumbnail makes its copy in the target's format for this. The area covered is the smallest
// width and height of the three surfaces.
HRESULT BlendSurfaceByMask(CSSurface* target, CSSurface* source, CAlphaSurface* mask) {
    if (target == nullptr || source == nullptr || mask == nullptr || target == source)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    SChannels f;
    if (!Analyse(source->GetFormat(), &f))
        return ReportErrorHr(SRCLOC, E_FAIL);
    const std::uint32_t w = std::min({source->GetWidth(), target->GetWidth(), mask->GetWidth()});
    const std::uint32_t h = std::min({source->GetHeight(), target->GetHeight(), mask->GetHeight()});
    CLocked in(source);
    CLocked out(target);
    if (const HRESULT hr = BothLocked(in, out); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Stretches a channel to the full 0..255, so 31 of 31 becomes 255 where Widen would give 248.
    // Without that an opaque pixel would count as slightly transparent. A channel the format lacks
    // gives 0.
    const auto scaled = [&f](std::uint32_t v, int c) {
        return f.Max(c) ? f.Raw(v, c) * 255 / f.Max(c) : 0;
    };
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* m =
            mask->GetFirstRowAddress() + static_cast<std::ptrdiff_t>(y) * mask->GetPitch();
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t s = in.Get(x, y, f.bytes);
            const std::uint32_t t = out.Get(x, y, f.bytes);
            // A format without alpha bits counts as opaque, leaving the mask alone to decide the
            // weight.
            const std::uint32_t sa = f.mask[3] ? scaled(s, 3) : 255;
            const std::uint32_t a = m[x] * sa / 255;
            std::uint32_t v = 0;
            for (int c = 0; c < 3; ++c) {
                // The weights add up to 255, so the sum can't exceed 255. Each half is rounded
                // down: 200 over 100 at a = 128 gives 100 + 49 = 149.
                const std::uint32_t mixed = scaled(s, c) * a / 255 + (255 - a) * scaled(t, c) / 255;
                v |= f.Narrow(mixed, c);
            }
            out.Put(x, y, f.bytes, v);
        }
    }
    return S_OK;
}

HRESULT FillMosaicMask(CAlphaSurface* mask, const SThumbnailMosaicAreas* areas,
                       std::uint32_t factor) {
    // An empty list may have a null pointer. This failure is returned without a report, and
    // CreateThumbnail reports it.
    if (mask == nullptr || areas == nullptr || factor == 0 ||
        (areas->areas == nullptr && areas->count > 0))
        return E_INVALIDARG;
    if (!mask->Clear())
        return ReportErrorHr(SRCLOC, E_FAIL);
    const auto f = static_cast<std::int32_t>(factor);
    for (std::uint32_t i = 0; i < areas->count; ++i) {
        const SThumbnailMosaicArea& a = areas->areas[i];
        // FillMosaicDisc: the area's disc at the thumbnail's scale.
        if (a.off == 0 && !FillCircle(mask, a.x / f, a.y / f, a.radius / f, 255))
            return ReportErrorHr(SRCLOC, E_FAIL);
    }
    return S_OK;
}

// width and height must not be 0, as the ratios divide by them. On success the target holds at
// least the plain reduction, even if the mosaic steps failed.
HRESULT CreateThumbnail(CSSurface* target, std::uint32_t width, std::uint32_t height,
                        CSSurface* source, const SThumbnailMosaicAreas* areas,
                        std::uint32_t block) {
    if (target == nullptr || source == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    HRESULT hr = target->CreateSystemSurface(&g_Graphics, width, height, 0);
    // The reduced picture may be narrower or lower than the target, and DownscaleSurface writes
    // nothing beyond it.
    if (Succeeded(hr))
        hr = target->Fill(0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    std::uint32_t factor = 1;
    if (source->GetWidth() != 0 && source->GetHeight() != 0) {
        // The larger ratio is needed for both directions to fit: 800x600 into 400x300 gives 2. A
        // source smaller than the target both ways gives 0, which DownscaleSurface refuses. An
        // empty source skips this and leaves the target clear.
        factor = std::max(source->GetWidth() / width, source->GetHeight() / height);
        if (Failed(hr = DownscaleSurface(target, source, factor)))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (areas == nullptr || areas->count == 0)
        return S_OK;
    CAlphaSurface mask;
    CSSurface copy;
    if (!mask.Create(width, height, 0, false) || !mask.Clear())
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    if (Failed(hr = copy.CreateSystemSurface(&g_Graphics, width, height,
                                             static_cast<std::int32_t>(target->GetFormat()))))
        return ReportFailedCall(SRCLOC, hr);
    if (Failed(hr = FillMosaicMask(&mask, areas, factor)))
        return ReportFailedCall(SRCLOC, hr);
    {
        // The enclosing block ends both locks before MosaicSurface and BlendSurfaceByMask lock the
        // same surfaces again.
        CLocked from(target);
        CLocked to(&copy);
        if (Failed(hr = BothLocked(from, to)))
            return ReportFailedCall(SRCLOC, hr);
        SChannels f;
        if (!Analyse(target->GetFormat(), &f))
            return ReportErrorHr(SRCLOC, E_FAIL);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                to.Put(x, y, f.bytes, from.Get(x, y, f.bytes));
    }
    // A failed pixelation or blend leaves the plain reduction, which is a
    // usable picture.
    if (Failed(hr = MosaicSurface(&copy, nullptr, block, block)))
        ReportHResultError(SRCLOC, hr);
    else if (Failed(hr = BlendSurfaceByMask(target, &copy, &mask)))
        ReportHResultError(SRCLOC, hr);
    return S_OK;
}

}  // namespace talvenia::engine
