#pragma once
// Picture work the map's windows share on system textures.
#include <cstdint>

#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Types.h"

namespace talvenia::game::slg {

// Copies a cell between system textures; both rectangles lie inside.
HRESULT CopyPictureCell(engine::CSTexture* target, std::int32_t x, std::int32_t y,
                        engine::CSTexture* source, const gpu::Rect& from);

}  // namespace talvenia::game::slg
