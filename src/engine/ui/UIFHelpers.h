#pragma once
// Small arithmetic and bit helpers of the widget forms: the rounding and
// fixed-point scalings of the scroll bar's thumb, the half-open
// point-in-rectangle test and the bit helpers of button state words.
#include <cstdint>

namespace talvenia::engine {

struct SUIPoint {
    std::int32_t x, y;
};
struct SUIRect {
    std::int32_t left, top, right, bottom;
};

// a / b * c to the nearest integer, halves upward (a / b in floating point).
// b must not be 0.
std::int32_t ScaleRound(std::int32_t a, std::int32_t b, std::int32_t c);
// a * c / b in 16.16 fixed point (64-bit), not below minimum. b must not be 0.
std::int32_t ScaleFixed16Min(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t minimum);
// left <= x < right and top <= y < bottom.
bool IsPointInRectangle(const SUIPoint& point, const SUIRect& rect);
// Bits 0-1 of a button state word are its status (ready, select, hold,
// disable); bit 2 is the checked bit.
std::uint32_t ReplaceButtonStatus(std::uint32_t state, std::uint32_t status);
std::uint32_t GetButtonCheckedBit(std::uint32_t state);
// Sets (flag non-zero) or clears the bits in *word and returns the new word.
std::uint32_t SetBitsByFlag(std::uint32_t* word, std::uint32_t bits, std::uint8_t flag);
// 1 when a and b share a bit, else 0.
std::uint32_t TestAnyBits(std::uint32_t a, std::uint32_t b);

}  // namespace talvenia::engine
