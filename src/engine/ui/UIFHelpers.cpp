/*
 * Does the rounding, rectangle and bit arithmetic of the widget forms in free functions that keep
 * no state.
 */
#include "engine/ui/UIFHelpers.h"

#include <algorithm>
#include <cmath>

namespace talvenia::engine {

std::int32_t ScaleRound(std::int32_t a, std::int32_t b, std::int32_t c) {
    const double scaled = static_cast<double>(a) / static_cast<double>(b) * c;
    // With 1, 2 and 5 the value is 2.5 and gives 3; with -1, 2 and 5 it is -2.5 and gives -2.
    return static_cast<std::int32_t>(std::floor(scaled + 0.5));
}

std::int32_t ScaleFixed16Min(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t minimum) {
    // The shift of a negative product rounds towards minus infinity.
    const std::int64_t product = static_cast<std::int64_t>(a) * 65536 * c;
    // For 100 * 3 / 7 the quotient is 2808685, and the shift leaves 42. A minimum of 50 would then
    // give 50.
    const std::int64_t quotient = product / b;
    const auto r = static_cast<std::int32_t>(static_cast<std::uint64_t>(quotient >> 16));
    return std::max(r, minimum);
}

bool IsPointInRectangle(const SUIPoint& p, const SUIRect& r) {
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

std::uint32_t ReplaceButtonStatus(std::uint32_t state, std::uint32_t status) {
    // The status is not masked, so it must lie in 0 to 3. State 6 with status 1 gives 5.
    return (state & ~3u) | status;
}

std::uint32_t GetButtonCheckedBit(std::uint32_t state) {
    return state & 4u;
}

std::uint32_t SetBitsByFlag(std::uint32_t* word, std::uint32_t bits, std::uint8_t flag) {
    *word = flag != 0 ? (*word | bits) : (*word & ~bits);
    return *word;
}

std::uint32_t TestAnyBits(std::uint32_t a, std::uint32_t b) {
    return (a & b) != 0 ? 1u : 0u;
}

}  // namespace talvenia::engine
