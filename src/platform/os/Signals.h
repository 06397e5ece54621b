#pragma once
// The termination signals (SIGTERM, SIGINT, SIGHUP) as a request to end:
// the handler only records which one came, and the main loop acts on it.
namespace talvenia::os {

// Installs the handlers, replacing any (the window system's among them);
// call after the window system has started.
void InstallTerminationSignals();

// The number of the first termination signal received since the
// installation, then 0 on later calls until another arrives.
int TakeTerminationSignal();

}  // namespace talvenia::os
