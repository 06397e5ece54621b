#include "platform/os/Signals.h"

#include <signal.h>

#include <atomic>

namespace talvenia::os {

namespace {

// Lock-free, so the handler may store into it.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnTerminationSignal(int number) {
    int none = 0;
    g_signal.compare_exchange_strong(none, number);
}

}  // namespace

void InstallTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits resume; the loop sees the flag at its next turn.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

bool TerminationSignalPending() {
    return g_signal.load() != 0;
}

int TakeTerminationSignal() {
    return g_signal.exchange(0);
}

}  // namespace talvenia::os
