#pragma once
// Vector row loops for 4-byte pixels. Each takes a row of the walk and
// returns how many leading pixels it blended (a multiple of its width);
// the walk blends the rest with the per-pixel operators, so a row loop
// writes nothing else and gives the operators' bytes.
#include <cstdint>

#include "lib/softblend/PixelOps.h"

namespace talvenia::lib::softblend {

struct ImageRowArgs {
    std::uint8_t* out;
    std::uint8_t* outAlpha;
    const std::uint8_t* src;  // a fill's one colour pixel
    const std::uint8_t* srcAlpha;
    const std::uint8_t* back;
    const std::uint8_t* backAlpha;
    std::int32_t width;
    std::int32_t opacity;
};
using FastImageRowFn = std::int32_t (*)(const ImageRowArgs& row);

// One run of destination pixels whose source positions all lie inside the
// source; positions fit 32 bits (the walk checks the sizes).
struct TransformRowArgs {
    std::uint8_t* out;
    const std::uint8_t* back;
    const std::uint8_t* src;
    std::int32_t srcPitch;
    const std::uint8_t* srcAlpha;
    std::int32_t srcAlphaPitch;
    std::int32_t srcWidth;
    std::int32_t column, row;  // 16.16 positions of the first pixel
    std::int32_t columnStep, rowStep;
    std::int32_t count;
    std::int32_t opacity;
};
using FastTransformRowFn = std::int32_t (*)(const TransformRowArgs& row);

// The set a row loop stands for: a plain 24-bit set at 4 bytes a pixel
// keeps byte 3, a packed 32-bit one blends it.
struct FastSet {
    SoftBlendMode mode;
    bool packed;
};

// Null when there is no row loop for the set and kind, or fast paths are off.
FastImageRowFn FindImageRow(FastSet set, OpKind kind);
FastImageRowFn FindFillRow(FastSet set, OpKind kind);
// set.mode Copy stands for CopyTransformed.
FastTransformRowFn FindTransformRow(FastSet set, OpKind kind);

// The wide (AVX2) loops where the processor has them; off, the SSE2 ones.
// Returns the previous setting.
bool EnableWideRows(bool on);

// The same finders for one width, for the dispatch above.
namespace wide {
bool Available();
FastImageRowFn FindImageRow(FastSet set, OpKind kind);
FastImageRowFn FindFillRow(FastSet set, OpKind kind);
FastTransformRowFn FindTransformRow(FastSet set, OpKind kind);
}  // namespace wide
namespace narrow {
FastImageRowFn FindImageRow(FastSet set, OpKind kind);
FastImageRowFn FindFillRow(FastSet set, OpKind kind);
FastTransformRowFn FindTransformRow(FastSet set, OpKind kind);
}  // namespace narrow

// Row loops exist only for sets that can serve 4-byte pixels: the plain
// 24-bit sets and the packed 32-bit ones.
template <class Ops>
constexpr bool MayHaveRows() {
    if constexpr (Ops::kPixelBytes != 0)
        return false;
    else
        return !Ops::kPacked || Ops::kLanes == 4;
}
template <class Ops>
constexpr bool kMayHaveRows = MayHaveRows<Ops>();

}  // namespace talvenia::lib::softblend
