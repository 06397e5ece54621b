#pragma once
// Which operator set serves each row of the mode tables.
#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib::softblend {

// Modes with operators of their own; the others are served by Normal's.
constexpr bool HasOwnOperators(int mode) {
    using enum SoftBlendMode;
    switch (static_cast<SoftBlendMode>(mode)) {
        case Normal:
        case Add:
        case Multiply:
        case Screen:
        case SignedAdd:
        case dissolve:
        case Subtract:
        case Overlay:
        case HardLight:
        case VividLight:
        case Darken:
        case Lighten:
        case Difference:
        case Exclusion:
            return true;
        default:
            return false;
    }
}

constexpr SoftBlendMode ByteSetOf(int mode) {
    return HasOwnOperators(mode) ? static_cast<SoftBlendMode>(mode) : SoftBlendMode::Normal;
}

// 2-byte VividLight has no operators; Lighten's serve.
constexpr SoftBlendMode WordSetOf(int mode) {
    return mode == static_cast<int>(SoftBlendMode::VividLight) ? SoftBlendMode::Lighten
                                                               : ByteSetOf(mode);
}

constexpr bool HasPackedSet(int mode) {
    using enum SoftBlendMode;
    const auto m = static_cast<SoftBlendMode>(mode);
    return m == Normal || m == Add || m == SignedAdd;
}

constexpr bool IsCopyRow(int mode) {
    return mode == static_cast<int>(SoftBlendMode::Copy);
}

}  // namespace talvenia::lib::softblend
