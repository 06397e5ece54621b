#pragma once
// Filled discs of one byte value in a one-byte-per-pixel buffer: the save
// thumbnails mark circular areas of their coverage mask with them.
#include <cstdint>

namespace talvenia::engine {

class CAlphaSurface;

// The half widths w[0..radius] of a disc (midpoint circle); w holds
// radius + 1 entries and starts at zero.
void CircleHalfWidths(std::int32_t radius, std::int32_t* w);

// w[row] of CircleHalfWidths for one row (0 <= row <= radius), without the
// table: the fill of a huge disc looks up only the rows on its surface.
std::int32_t CircleHalfWidth(std::int32_t radius, std::int32_t row);

// The disc of rows cy - r .. cy + r - 1, clipped to the surface, set to
// value (a negative radius counts as its magnitude). The work and memory do
// not grow with the radius. True also when nothing lies inside the surface;
// false for a null surface.
bool FillCircle(CAlphaSurface* surface, std::int32_t cx, std::int32_t cy, std::int32_t radius,
                std::uint8_t value);

}  // namespace talvenia::engine
