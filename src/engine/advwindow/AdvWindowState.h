#pragma once
// The message-window area's process-wide state in one reset, for a clean
// start (tests set up and tear down with it): the skin database emptied and
// its image lists destroyed (not ready until the skin job runs again), and
// the scene's text settings back to their defaults.
//
// Threads: the skins are filled by the skin job on the worker (see
// CThreadJob_WindowSkinInit) and read on the main thread once it has ended;
// the reset runs on the main thread with no skin job queued.
#include "lib/base/Namespaces.h"

namespace talvenia::engine::AdvWindow {

void ResetAdvWindowState();

}  // namespace talvenia::engine::AdvWindow
