#include "engine/graphics/CircleFill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/AlphaSurface.h"

namespace talvenia::engine {

namespace {

// The largest s with s * s <= n (n below 2^62).
std::int64_t FloorSqrt(std::int64_t n) {
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    while (s * s > n)
        --s;
    while ((s + 1) * (s + 1) <= n)
        ++s;
    return s;
}

// The walk's x at step y of its first octant: the x with
// x(x - 1) < r^2 - y^2 <= x(x + 1).
std::int64_t OctantX(std::int64_t r, std::int64_t y) {
    const std::int64_t rest = r * r - y * y, s = FloorSqrt(rest);
    return s * (s + 1) >= rest ? s : s + 1;
}

// The walk's last step: the largest y with x >= y, that is 2y^2 - y < r^2.
// Radius 0 has only step 0, where no y meets the inequality.
std::int64_t OctantEnd(std::int64_t r) {
    std::int64_t y = FloorSqrt(r * r / 2) + 2;
    while (y > 0 && 2 * y * y - y >= r * r)
        --y;
    return y;
}

}  // namespace

void CircleHalfWidths(std::int32_t radius, std::int32_t* w) {
    // d grows with 4x; 64 bits keep it exact for every radius.
    std::int64_t x = radius, y = 0, d = 3 - 2 * std::int64_t{radius};
    while (x >= y) {
        w[y] = std::max<std::int32_t>(w[y], static_cast<std::int32_t>(x));
        w[x] = std::max<std::int32_t>(w[x], static_cast<std::int32_t>(y));
        if (d >= 0) {
            --x;
            d -= 4 * x;
        }
        ++y;
        d += 4 * y + 2;
    }
}

std::int32_t CircleHalfWidth(std::int32_t radius, std::int32_t row) {
    const std::int64_t r = radius, k = row, end = OctantEnd(r);
    // Row k is the walk's step y = k inside the octant, and its mirror
    // x = k: the last step whose x is still k.
    std::int64_t w = k <= end ? OctantX(r, k) : 0;
    const std::int64_t above = r * r - k * (k - 1);
    if (above >= 1) {
        const std::int64_t y = std::min(FloorSqrt(above - 1), end);
        if (OctantX(r, y) == k)
            w = std::max(w, y);
    }
    return static_cast<std::int32_t>(w);
}

bool FillCircle(CAlphaSurface* surface, std::int32_t cx, std::int32_t cy, std::int32_t radius,
                std::uint8_t value) {
    if (!surface)
        return false;
    // INT32_MIN has no magnitude in 32 bits; one less draws the same rows
    // of any surface.
    const std::int64_t r = radius == INT32_MIN ? INT32_MAX : std::abs(radius);
    const std::int64_t width = surface->GetWidth(), height = surface->GetHeight();
    std::uint8_t* first = surface->GetFirstRowAddress();
    const std::int64_t pitch = surface->GetPitch();
    // Half width i covers rows cy + i - 1 below the centre and cy - i above
    // it; only the i that land on the surface are computed, so the work is
    // bounded by the surface, not by the radius.
    const auto fill = [&](std::int64_t lowest, std::int64_t highest, std::int64_t rowAt0,
                          std::int64_t step) {
        for (std::int64_t i = std::max<std::int64_t>(lowest, 1); i <= std::min(highest, r); ++i) {
            const std::int64_t half =
                CircleHalfWidth(static_cast<std::int32_t>(r), static_cast<std::int32_t>(i));
            const std::int64_t left = std::max<std::int64_t>(cx - half, 0);
            const std::int64_t right = std::min<std::int64_t>(cx + half, width - 1);
            if (left < right)
                std::memset(first + (rowAt0 + step * i) * pitch + left, value,
                            std::size_t(right - left + 1));
        }
    };
    fill(std::int64_t{1} - cy, height - cy, std::int64_t{cy} - 1, 1);
    fill(std::int64_t{cy} - height + 1, cy, cy, -1);
    return true;
}

}  // namespace talvenia::engine
