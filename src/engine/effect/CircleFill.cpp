/*
 * Fills a disc row by row: CircleHalfWidths makes a table of half widths, and FillCircle writes
 * two mirrored rows for each entry from 1 to the radius. Positions are computed in 64 bits, so a
 * centre near the 32-bit limits cannot overflow before clipping.
 */
#include "engine/effect/CircleFill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/graphics/AlphaSurface.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

// Walks one eighth of the circle, from y 0 until y passes x, and mirrors each point into the other
// eighth. Radius 3 gives the widths 3, 3, 2, 1.
void CircleHalfWidths(std::int32_t radius, std::int32_t* w) {
    // d grows with 4x; 64 bits keep it exact for every radius.
    std::int64_t x = radius, y = 0, d = 3 - 2 * std::int64_t{radius};
    while (x >= y) {
        w[y] = std::max<std::int32_t>(w[y], static_cast<std::int32_t>(x));
        // One x can come up for several y, so the maximum keeps the widest: for radius 3, w[3]
        // gets 0 and then 1.
        w[x] = std::max<std::int32_t>(w[x], static_cast<std::int32_t>(y));
        if (d >= 0) {
            --x;
            d -= 4 * x;
        }
        ++y;
        d += 4 * y + 2;
    }
}

bool FillCircle(CAlphaSurface* surface, std::int32_t cx, std::int32_t cy, std::int32_t radius,
                std::uint8_t value) {
    if (!surface)
        return false;
    // INT32_MIN has no magnitude in 32 bits; one less draws the same rows
    // of any surface.
    const std::int32_t r = radius == INT32_MIN ? INT32_MAX : std::abs(radius);
    const std::int64_t width = surface->GetWidth(), height = surface->GetHeight();
    // A disc wholly outside needs no table.
    if (r == 0 || std::int64_t{cx} + r < 0 || std::int64_t{cx} - r >= width ||
        std::int64_t{cy} + r < 0 || std::int64_t{cy} - r >= height)
        return true;
    // The trailing parentheses zero the table, which the maximum in CircleHalfWidths depends on.
    const std::unique_ptr<std::int32_t[]> w(new (std::nothrow) std::int32_t[std::size_t(r) + 1]());
    if (!w) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    CircleHalfWidths(r, w.get());
    std::uint8_t* first = surface->GetFirstRowAddress();
    const std::int64_t pitch = surface->GetPitch();
    for (std::int64_t i = 1; i <= r; ++i) {
        const std::int64_t left = std::max<std::int64_t>(std::int64_t{cx} - w[i], 0);
        const std::int64_t right = std::min<std::int64_t>(std::int64_t{cx} + w[i], width - 1);
        if (left >= right)
            continue;
        // With cy 10, i = 1 fills rows 10 and 9, and i = 3 rows 12 and 7.
        for (const std::int64_t row : {std::int64_t{cy} + i - 1, std::int64_t{cy} - i})
            if (row >= 0 && row < height)
                std::memset(first + row * pitch + left, value, std::size_t(right - left + 1));
    }
    return true;
}

}  // namespace talvenia::engine
