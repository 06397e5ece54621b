/*
 * Copies a rectangle of one texture into another while both are locked, converting between their
 * pixel formats on the way.
 */
#include "game/slg/windows/WindowPictures.h"

#include "lib/report/Report.h"
#include "platform/gpu/PixelFormat.h"

namespace talvenia::game::slg {

HRESULT CopyPictureCell(engine::CSTexture* target, std::int32_t x, std::int32_t y,
                        engine::CSTexture* source, const gpu::Rect& from) {
    const std::int32_t w = from.right - from.left, h = from.bottom - from.top;
    void* src = nullptr;
    std::int32_t srcPitch = 0;
    if (const HRESULT hr = source->Lock(0, &from, 0, &src, &srcPitch); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    void* dst = nullptr;
    std::int32_t dstPitch = 0;
    // The size comes from the source cell alone, so nothing is scaled: a cell {10, 20, 40, 60}
    // placed at 5, 5 covers {5, 5, 35, 45}.
    const gpu::Rect place{x, y, x + w, y + h};
    HRESULT hr = target->Lock(0, &place, 0, &dst, &dstPitch);
    // A refused target lock falls through instead of returning, because the source is still locked
    // and must be unlocked before the failure is reported.
    if (Succeeded(hr)) {
        if (!gpu::ConvertRows(dst, dstPitch, target->GetFormat(), src, srcPitch,
                              source->GetFormat(), static_cast<std::uint32_t>(w),
                              static_cast<std::uint32_t>(h)))
            hr = HR_INVALID_DATA;
        (void)target->Unlock(0);  // locked above: cannot fail
    }
    (void)source->Unlock(0);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace talvenia::game::slg
