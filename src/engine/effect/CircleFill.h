#pragma once
// Filled discs of one byte value in a one-byte-per-pixel buffer: the save
// thumbnails mark circular areas of their coverage mask with them.
#include <cstdint>

namespace talvenia::engine {

class CAlphaSurface;

// The half widths w[0..radius] of a disc (midpoint circle); w holds
// radius + 1 entries and starts at zero.
void CircleHalfWidths(std::int32_t radius, std::int32_t* w);

// The disc of rows cy - r .. cy + r - 1, clipped to the surface, set to
// value (a negative radius counts as its magnitude). True also when nothing
// lies inside the surface; false for a null surface or when the table of
// half widths cannot be made.
bool FillCircle(CAlphaSurface* surface, std::int32_t cx, std::int32_t cy, std::int32_t radius,
                std::uint8_t value);

}  // namespace talvenia::engine
