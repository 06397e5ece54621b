#pragma once
// The virtual screen the program lays out and draws in: every picture,
// position, clip and hit test is in its pixels, and the window and the
// device's back buffer are scaled to fit it.
#include <cstdint>

#include "lib/base/Namespaces.h"

namespace talvenia {

inline constexpr std::int32_t kVirtualScreenWidth = 800;
inline constexpr std::int32_t kVirtualScreenHeight = 600;

}  // namespace talvenia
