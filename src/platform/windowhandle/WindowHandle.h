#pragma once
// The opaque handle of a window of the program. Engine code passes it around
// (message-box owners, the main window) without knowing what stands behind it.

namespace talvenia::platform {
struct Window;
using WindowHandle = Window*;
}  // namespace talvenia::platform
