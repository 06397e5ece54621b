#pragma once
// The dialog area's process-wide state in one reset, for a clean start
// (tests set up and tear down with it): the shared pictures released (their
// video textures given back to their graphics object), the frame
// descriptions and check-box cells empty, no sound recorder, and the choice
// window's tray buttons set by the system tray again.
//
// Threads: the pictures are loaded by the initial load job on the worker
// (see CThreadJob_Initial) and used on the main thread after it; everything
// else here is main thread only.
#include "lib/base/Namespaces.h"

namespace talvenia::engine {

void ResetDialogState();

}  // namespace talvenia::engine
