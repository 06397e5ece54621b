/*
 * Reads and writes pixels with the processor by locking surfaces. The texture functions fetch
 * level 0 and hand it to the surface functions, so a texture-to-texture copy runs through
 * GsCopySurfaceToTexture into GsCopySurface, which checks bounds, locks both sides and lets
 * ConvertPixelRows do the work. Fills turn the colour into one pixel value and repeat it over the
 * rows. A screen capture takes the whole screen into a temporary surface and copies the wanted
 * part from there. Failures travel up as HRESULTs and are often reported again on the way, so one
 * failure can leave several log entries.
 */
#include "engine/graphics/GsCopy.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelMasks.h"
#include "engine/graphics/Surface.h"
#include "engine/graphics/Texture.h"
#include "lib/report/Report.h"
#include "platform/gpu/Helpers.h"
#include "platform/gpu/PixelFormat.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

// GetFormatPixelMasks accepts the Unknown format and gives it zero bytes, so its success alone
// does not prove there are pixels to convert; the byte count has to be tested too.
bool KnownNonEmpty(gpu::Format format, SPixelFormatMasks& masks) {
    return GetFormatPixelMasks(format, &masks) && masks.bytes != 0;
}

// Reports its own failure, which is why the callers return the error without reporting it. The
// caller's SurfacePtr keeps the level referenced until it goes out of scope.
HRESULT LevelZero(gpu::Texture* texture, gpu::SurfacePtr* out) {
    const HRESULT hr = texture->GetSurfaceLevel(0, out);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

}  // namespace

bool ConvertPixelRows(void* dst, std::int32_t dstPitch, gpu::Format dstFormat, const void* src,
                      std::int32_t srcPitch, gpu::Format srcFormat, std::uint32_t width,
                      std::uint32_t height) {
    SPixelFormatMasks d, s;
    if (!KnownNonEmpty(dstFormat, d) || !KnownNonEmpty(srcFormat, s)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return gpu::ConvertRows(dst, dstPitch, dstFormat, src, srcPitch, srcFormat, width, height);
}

std::uint32_t ConvertColorToPixel(gpu::Format format, std::uint32_t argb) {
    SPixelFormatMasks masks;
    if (!GetFormatPixelMasks(format, &masks)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    return gpu::PackArgb(format, argb);
}

// Swaps the red and blue bytes and puts alpha on top, as ConvertColorToPixel wants them. With rgb
// 0x00112233 and alpha 0x80 the parts are 0x80000000, 0x330000, 0x2200 and 0x11, together
// 0x80332211.
std::uint32_t ConvertRgbAlphaToPixel(gpu::Format format, std::uint32_t rgb, std::uint8_t alpha) {
    return ConvertColorToPixel(format, static_cast<std::uint32_t>(alpha) << 24 |
                                           (rgb & 0xFF) << 16 | (rgb & 0xFF00) |
                                           ((rgb >> 16) & 0xFF));
}

HRESULT GsCopySurface(gpu::Surface* dst, std::int32_t x, std::int32_t y, gpu::Surface* src,
                      const gpu::Rect* rect) {
    if (dst == nullptr || src == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    gpu::SurfaceDesc dd, sd;
    HRESULT hr = dst->GetDesc(&dd);
    if (Succeeded(hr))
        hr = src->GetDesc(&sd);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    const gpu::Rect sr = rect != nullptr ? *rect
                                         : gpu::Rect{0, 0, static_cast<std::int32_t>(sd.width),
                                                     static_cast<std::int32_t>(sd.height)};
    // Summed in 64 bits, since a large x plus the width could overflow 32 bits and slip past the
    // test below. The edges are exclusive: 200 pixels at x 600 end at 800 and fit an 800-wide
    // surface, while x 601 is refused.
    const std::int64_t right = static_cast<std::int64_t>(x) + sr.Width();
    const std::int64_t bottom = static_cast<std::int64_t>(y) + sr.Height();
    // Both rectangles must lie inside their surfaces: a copy past the edge
    // would write outside the destination's memory.
    if (!gpu::RectInside(sr, sd.width, sd.height) || x < 0 || y < 0 || right > dd.width ||
        bottom > dd.height) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The edges have passed the bounds test, so they go back to 32 bits. Locking just this
    // rectangle makes dl.bits point at its top-left pixel, and the conversion needs no further
    // offset.
    const gpu::Rect dr{x, y, static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
    gpu::LockedRect dl, sl;
    hr = dst->LockRect(&dl, &dr, 0);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    hr = src->LockRect(&sl, &sr, gpu::lockflag::ReadOnly);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        (void)dst->UnlockRect();  // locked above: cannot fail
        return hr;
    }
    // A failed conversion only sets the result; control still reaches both unlocks, so neither
    // surface stays locked.
    if (!ConvertPixelRows(dl.bits, dl.pitch, dd.format, sl.bits, sl.pitch, sd.format,
                          static_cast<std::uint32_t>(sr.Width()),
                          static_cast<std::uint32_t>(sr.Height()))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        hr = E_FAIL;
    }
    // Both locked above: unlocking cannot fail.
    (void)src->UnlockRect();
    (void)dst->UnlockRect();
    return hr;
}

HRESULT GsCopySurfaceToTexture(gpu::Texture* dst, std::int32_t x, std::int32_t y, gpu::Surface* src,
                               const gpu::Rect* rect) {
    if (dst == nullptr || src == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    gpu::SurfacePtr level;
    HRESULT hr = LevelZero(dst, &level);
    if (Failed(hr))
        return hr;
    hr = GsCopySurface(level.get(), x, y, src, rect);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT GsCopyTexture(gpu::Texture* dst, std::int32_t x, std::int32_t y, gpu::Texture* src,
                      const gpu::Rect* rect) {
    if (dst == nullptr || src == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    gpu::SurfacePtr from;
    HRESULT hr = LevelZero(src, &from);
    if (Failed(hr))
        return hr;
    hr = GsCopySurfaceToTexture(dst, x, y, from.get(), rect);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT GsFillSurface(gpu::Surface* surface, std::uint32_t rgb, std::uint8_t alpha,
                      const gpu::Rect* rect) {
    if (surface == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    gpu::SurfaceDesc desc;
    HRESULT hr = surface->GetDesc(&desc);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    gpu::Rect r{0, 0, static_cast<std::int32_t>(desc.width),
                static_cast<std::int32_t>(desc.height)};
    // Clips instead of refusing, unlike GsCopySurface. On an 800x600 surface the rectangle -10, 5,
    // 20, 900 becomes 0, 5, 20, 600. One that starts at x 900 ends up with left 900 and right 800,
    // which counts as empty further down.
    if (rect != nullptr) {
        r.left = std::max(rect->left, 0);
        r.top = std::max(rect->top, 0);
        r.right = std::min(rect->right, static_cast<std::int32_t>(desc.width));
        r.bottom = std::min(rect->bottom, static_cast<std::int32_t>(desc.height));
    }
    SPixelFormatMasks masks;
    // Tested before the empty check, so an unsupported format fails even when the rectangle lies
    // wholly outside the surface. The size condition also turns away Unknown, whose byte count is
    // 0.
    if (!GetFormatPixelMasks(desc.format, &masks) ||
        (masks.bytes != 1 && masks.bytes != 2 && masks.bytes != 4)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // Nothing of the rectangle is left inside the surface.
    if (r.Empty())
        return S_OK;
    const std::uint32_t pixel = ConvertRgbAlphaToPixel(desc.format, rgb, alpha);
    gpu::LockedRect lr;
    hr = surface->LockRect(&lr, &r, 0);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    gpu::FillRows(lr.bits, lr.pitch, masks.bytes, pixel, static_cast<std::uint32_t>(r.Width()),
                  static_cast<std::uint32_t>(r.Height()));
    (void)surface->UnlockRect();  // locked above: cannot fail
    return S_OK;
}

// Fills level 0 alone; any further levels of the texture keep their contents.
HRESULT GsFillTexture(CTexture* texture, std::uint32_t rgb, std::uint8_t alpha,
                      const gpu::Rect* rect) {
    if (texture == nullptr || texture->GetD3DTexture() == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    gpu::SurfacePtr level;
    HRESULT hr = LevelZero(texture->GetD3DTexture(), &level);
    if (Failed(hr))
        return hr;
    hr = GsFillSurface(level.get(), rgb, alpha, rect);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT GsCaptureScreen(gpu::Surface* dst, std::int32_t x, std::int32_t y, CGraphics* graphics,
                        const gpu::Rect* rect) {
    if (dst == nullptr || graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    gpu::SurfacePtr screen;
    HRESULT hr = graphics->GetScreenSurface(&screen);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The copy is local, so its destructor frees the surface on each way out, the error returns
    // included.
    CSSurface copy;
    hr = copy.CreateSystemSurface(graphics, kVirtualScreenWidth, kVirtualScreenHeight, -1);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The null rectangles mean the whole of both surfaces. The caller's rectangle plays no part
    // until the next step, so even a small capture pays for a full-screen transfer.
    hr = gpu::LoadSurfaceFromSurface(copy.GetD3DSurface(), nullptr, screen.get(), nullptr,
                                     gpu::loadfilter::None, 0);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The rectangle is in screen coordinates, which hold for the copy because it starts at 0, 0
    // and has the virtual screen's size. GsCopySurface refuses a rectangle that leaves it and
    // converts to the format of dst.
    hr = GsCopySurface(dst, x, y, copy.GetD3DSurface(), rect);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT GsCaptureScreenToTexture(CTexture* dst, std::int32_t x, std::int32_t y, CGraphics* graphics,
                                 const gpu::Rect* rect) {
    if (dst == nullptr || graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // A texture object without a D3D texture gives E_FAIL here, where GsFillTexture answers the
    // same case with E_INVALIDARG.
    if (dst->GetD3DTexture() == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    gpu::SurfacePtr level;
    HRESULT hr = LevelZero(dst->GetD3DTexture(), &level);
    if (Failed(hr))
        return hr;
    hr = GsCaptureScreen(level.get(), x, y, graphics, rect);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

}  // namespace talvenia::engine
