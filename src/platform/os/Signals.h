#pragma once
// The termination signals (SIGTERM, SIGINT, SIGHUP) as a request to end:
// the handler only records which one came, and the main loop acts on it;
// a modal dialog's loop ends first.
namespace talvenia::os {

// Installs the handlers, replacing any (the window system's among them);
// call after the window system has started.
void InstallTerminationSignals();

// Whether a termination signal waits to be taken: modal loops end on it
// (with their escape answer) so that the main loop can take it.
bool TerminationSignalPending();

// The number of the first termination signal received since the
// installation, then 0 on later calls until another arrives.
int TakeTerminationSignal();

}  // namespace talvenia::os
