#pragma once
// The font area's process-wide state in one reset, for a clean start (tests
// set up and tear down with it): the font table released, its private font
// files unregistered, and the external-character database empty.
//
// Threads: main thread only; start-up builds both before the first frame.
#include "lib/base/Namespaces.h"

namespace talvenia::engine {

void ResetFontState();

}  // namespace talvenia::engine
