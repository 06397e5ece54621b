#pragma once
// The text area's process-wide state in one reset, for a clean start (tests
// set up and tear down with it): no text information pack, no scene window
// parameter (window 0), and the main text context as the glyph source.
//
// Threads: main thread only; start-up makes the pack before the first frame.
#include "lib/base/Namespaces.h"

namespace talvenia::engine {

void ResetTextState();

}  // namespace talvenia::engine
