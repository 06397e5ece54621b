/*
 * Returns the graphics globals to their defaults. The screen-copy texture goes first, because
 * deleting it calls into g_Graphics, and once Release has run its pointer would refer to a texture
 * already gone.
 */
#include "engine/graphics/GraphicsState.h"

#include "engine/graphics/DeviceInfo.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ScreenCopy.h"

namespace talvenia::engine {

void ResetGraphicsState() {
    DeleteScreenCopyTexture();
    g_Graphics.Release();
    (void)g_Graphics.SetResetCallbacks(nullptr, nullptr, nullptr);  // null gives the defaults
    g_Graphics.SetClearColor(0);
    g_Graphics.SetWindowPlacer({});
    g_Graphics.SetScreenSource({});
    g_Graphics.SetWindowBackground(0);
    g_Graphics.SetPendingReleaseFlag(false);
    g_Graphics.ClearResetNotice();
    g_DeviceInfoList.Clear();
}

}  // namespace talvenia::engine
