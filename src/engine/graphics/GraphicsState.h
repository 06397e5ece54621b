#pragma once
// The graphics area's process-wide state in one reset, for a clean start
// (tests set up and tear down with it): the screen-copy texture deleted,
// g_Graphics released (its textures, surfaces, registry and device gone)
// with its reset callbacks, clear colour, platform hooks and pending flags
// back to their defaults, and g_DeviceInfoList empty. What Create sets (the
// sizes, formats, filters, window styles) is set again by the next Create.
//
// Threads: g_Graphics serialises every operation under its owner lock;
// drawing runs on the device thread (the one that called Create, the main
// thread), textures and surfaces may be made and deleted on the worker. The
// device list and the screen-copy texture are the main thread's; the reset
// runs on the main thread with no job that uses graphics queued.
#include "lib/base/Namespaces.h"

namespace talvenia::engine {

void ResetGraphicsState();

}  // namespace talvenia::engine
