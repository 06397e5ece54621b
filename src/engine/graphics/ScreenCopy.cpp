/*
 * Keeps one global texture made by g_Graphics. Creating deletes an earlier one first, and the
 * pointer is null whenever there is no texture, so deleting twice does no harm.
 */
#include "engine/graphics/ScreenCopy.h"

#include "engine/graphics/Graphics.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

CVTexture* ScreenCopyTexture = nullptr;

HRESULT CreateScreenCopyTexture() {
    DeleteScreenCopyTexture();
    const HRESULT hr = g_Graphics.CreateTexture(&ScreenCopyTexture, 1024, 1, -1, true, "");
    if (Failed(hr)) {
        ScreenCopyTexture = nullptr;
        return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

void DeleteScreenCopyTexture() {
    if (ScreenCopyTexture != nullptr)
        g_Graphics.DeleteTexture(ScreenCopyTexture);
    ScreenCopyTexture = nullptr;
}

}  // namespace talvenia::engine
