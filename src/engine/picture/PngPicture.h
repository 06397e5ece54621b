#pragma once
// Loose PNG files and PNG members of archives into system-memory textures
// and surfaces, and surface rectangles out as PNG (the thumbnails of the
// local saves). Everything reads and writes at the handle's position.
#include <cstdint>

#include "engine/graphics/Surface.h"
#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/image/Gaf4Contents.h"
#include "lib/image/ImageCodec.h"
#include "platform/gpu/Types.h"
#include "platform/os/File.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

// With create the texture is made square at the picture's power-of-two edge
// (format 0: the default texture format); without it the picture must fit
// (else HR_INVALID_DATA). A cancellation is reported as "cancel".
HRESULT LoadPngFromHandle(CSTexture* texture, SPictureSize* size, os::FileHandle h,
                          gpu::Format format, bool create, CancelFn cancel, void* cancelUser);
// The same into a surface, created at exactly the picture's size.
HRESULT LoadPngIntoSurface(CSSurface* surface, SPictureSize* size, os::FileHandle h,
                           std::int32_t format, bool create, CancelFn cancel, void* cancelUser);
// The same from a file object: the picture is the length bytes at its
// position, and the decoder never reads beyond them.
HRESULT LoadPngIntoSurface(CSSurface* surface, SPictureSize* size, IRFile* file,
                           std::uint32_t length, std::int32_t format, bool create);
// Writes the rectangle (clipped to the surface; null: the whole surface) as
// an RGBA PNG with opaque alpha; nothing left after clipping: HR_INVALID_DATA.
HRESULT WriteSurfaceAsPng(os::FileHandle h, CSSurface* surface, const SRect* rect);
// The same at a file object's position.
HRESULT WriteSurfaceAsPng(IRWFile* file, CSSurface* surface, const SRect* rect);

}  // namespace talvenia::engine
