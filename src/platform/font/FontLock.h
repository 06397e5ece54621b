#pragma once
// The one lock of the font layer's process-wide state: FreeType's shared
// library and the faces made from it, the private font registrations, the
// face map and the glyph caches. Every public function of the layer that
// touches any of it holds the lock for its whole call, so fonts may be made
// and glyphs asked for on any thread. Recursive: a font's creation reads the
// face map.
#include <mutex>

namespace talvenia::font {

std::recursive_mutex& FontLock();

}  // namespace talvenia::font
