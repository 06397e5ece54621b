#pragma once
// The shared 1024x1024 render-target texture (one level, the back buffer's
// format) into whose top-left 800x600 effects and transitions copy the
// screen. Made once by the start-up chain, deleted at shutdown.
#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

extern CVTexture* ScreenCopyTexture;

HRESULT CreateScreenCopyTexture();
void DeleteScreenCopyTexture();

}  // namespace talvenia::engine
