// Animated cursor files come from the installation's data folder.
#include <cstddef>
#include <cstdint>

#include "lib/cursor/AniCursor.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CAniCursor cursor;
    if (cursor.Parse(data, size) == S_OK) {
        // Every accepted step names a frame, and every frame has its pixels.
        for (const SAniStep& s : cursor.steps())
            if (s.frame >= cursor.frames().size())
                __builtin_trap();
        for (const input::CursorImage& f : cursor.frames())
            if (f.argb.size() != std::size_t(f.width) * f.height)
                __builtin_trap();
    }
    return 0;
}

}  // namespace talvenia::lib
