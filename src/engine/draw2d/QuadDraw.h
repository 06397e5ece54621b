#pragma once
// One textured quad or one coloured rectangle, drawn at once on the
// device with a blend index (0 Normal, 1 Add, 2 Sub, 3 Multi, 6 AlphaKey;
// 4 and 5 give E_NOTIMPL, 7 and above E_INVALIDARG). The point (x, y) is
// where the sprite's centre lands, the centre being measured from the
// source rectangle's top-left corner; scaling and rotation turn about it.
// A clip rectangle becomes the viewport (clipped to the render target) and
// stays: callers reset it. Every failure is reported where found and again
// by each level it passes.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CGraphics;
class CTexture;

namespace draw2d {

HRESULT DrawSpriteOnDevice(gpu::Device* device, const gpu::Rect* clip, std::int32_t x,
                           std::int32_t y, const gpu::TexturePtr& texture, const gpu::Rect* source,
                           std::uint32_t size, float centreX, float centreY, float scaleX,
                           float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                           std::uint32_t blendIndex);

// As DrawSpriteOnDevice with a fractional position, kept as it is.
HRESULT DrawSpriteOnDeviceF(gpu::Device* device, const gpu::Rect* clip, float x, float y,
                            const gpu::TexturePtr& texture, const gpu::Rect* source,
                            std::uint32_t size, float centreX, float centreY, float scaleX,
                            float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                            std::uint32_t blendIndex);

// The rectangle's top-left corner plays the part of (x, y).
HRESULT FillRectangleOnDevice(gpu::Device* device, const gpu::Rect* rect, std::int32_t centreX,
                              std::int32_t centreY, float scaleX, float scaleY, float angle,
                              std::uint32_t colour, std::uint16_t opacity,
                              std::uint32_t blendIndex);

// The entries: the graphics object's device (not locked) and the texture's
// own texture and edge length. A null rectangle fills the 800x600 screen.
HRESULT DrawSprite(CGraphics* graphics, const gpu::Rect* clip, std::int32_t x, std::int32_t y,
                   CTexture* texture, const gpu::Rect* source, float centreX, float centreY,
                   float scaleX, float scaleY, float angle, std::uint32_t colour,
                   std::uint16_t opacity, std::uint32_t blendIndex);
HRESULT DrawSpriteF(CGraphics* graphics, const gpu::Rect* clip, float x, float y, CTexture* texture,
                    const gpu::Rect* source, float centreX, float centreY, float scaleX,
                    float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                    std::uint32_t blendIndex);
HRESULT FillRectangle(CGraphics* graphics, const gpu::Rect* rect, std::int32_t centreX,
                      std::int32_t centreY, float scaleX, float scaleY, float angle,
                      std::uint32_t colour, std::uint16_t opacity, std::uint32_t blendIndex);

}  // namespace draw2d

}  // namespace talvenia::engine
