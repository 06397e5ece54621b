#pragma once
// The render-state routine of the screens' pre-transformed quads: the 2D
// states every quad needs, then one of five blend modes.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

// The modes; any other value draws an opaque copy (blending and the alpha
// test off).
enum KelBlendMode : std::int32_t {
    kKelBlendAlpha = 1,     // source alpha over the destination
    kKelBlendAdd = 2,       // destination plus source x alpha
    kKelBlendSubtract = 3,  // destination minus source x alpha
    kKelBlendMultiply = 4,  // destination x (texture over white by texture alpha)
    kKelBlendFactor = 5,    // the texture-factor colour shaped by texture alpha; blend factors kept
};

// Sets the states on device. A null mode means kKelBlendAlpha. Texture is
// the quad's texture, which the states do not depend on.
void KelRenderStateBlend(gpu::Device* device, const gpu::Texture* texture,
                         const std::int32_t* mode);

}  // namespace talvenia::engine
