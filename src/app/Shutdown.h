#pragma once
// The orderly end of a run, when the main window is destroyed: stop the
// tasks and the worker, write the settings and the global save (each retried
// while the player answers yes), release every subsystem and post the quit
// message. With an exit error pending nothing is written. From its start,
// boxes other threads ask for are answered unshown with their default button.
#include "app/ShellServices.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::app {

void Shutdown(platform::WindowHandle window, IShutdownServices& s);

}  // namespace talvenia::app
