#pragma once
// The title's bloom pass. The bloom of the renderer is not built yet: this
// stand-in draws nothing and logs that once.
#include <cstdint>

#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"

namespace talvenia::game {

// The 13 view settings of the background scene, as words.
constexpr std::uint32_t kSceneViewSettings = 13;

HRESULT SLGRenderBloom(CVTexture* first, CVTexture* second, std::uint32_t strength,
                       std::uint8_t low, std::uint8_t high);

}  // namespace talvenia::game
