#pragma once
// The step every texture load shares: the texture format's masks, the size
// out, a lock of level 0, the decode and the unlock.
#include <cstdint>

#include "engine/graphics/PixelMasks.h"
#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/Gaf4Contents.h"

namespace talvenia::engine {

// rect null: the whole level. unknownFormat: the result for a format
// without masks.
HRESULT DecodeIntoTexture(CGaf004Loader& loader, std::uint32_t entry, CSTexture* texture,
                          const gpu::Rect* rect, const SPictureSize& picture, SPictureSize* size,
                          CancelFn cancel, void* cancelUser, HRESULT unknownFormat);
// The decode alone, into pixels of the layout masks give (any memory,
// any thread).
HRESULT DecodeIntoPixels(CGaf004Loader& loader, std::uint32_t entry, const SPixelFormatMasks& masks,
                         void* bits, std::int32_t pitch, CancelFn cancel, void* cancelUser);
// Reports a library code ("cancel" for a cancellation) and translates it.
HRESULT ReportGr(std::uint32_t gr, const CSourceLocation& where);

}  // namespace talvenia::engine
