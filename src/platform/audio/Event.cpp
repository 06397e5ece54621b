#include "platform/audio/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace talvenia::audio {
namespace {

// Events are few and signalled a few times a second: one lock and one
// condition for all of them keeps waits on two events simple. Never
// destroyed, so a voice ended late at exit still finds them.
std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::condition_variable& Changed() {
    static auto* changed = new std::condition_variable;
    return *changed;
}

template <class Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::uint32_t milliseconds, Ready ready) {
    if (milliseconds == kInfinite) {
        Changed().wait(lock, ready);
        return true;
    }
    return Changed().wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

}  // namespace

void Event::Set() {
    {
        std::lock_guard guard(Lock());
        signalled_ = true;
    }
    Changed().notify_all();
}

void Event::Reset() {
    {
        std::lock_guard guard(Lock());
        signalled_ = false;
    }
    Changed().notify_all();
}

bool Event::IsSet() const {
    std::lock_guard guard(Lock());
    return signalled_;
}

bool Event::Wait(std::uint32_t milliseconds) {
    Event* self = this;
    return WaitForEvents(&self, 1, milliseconds) == 0;
}

bool Event::WaitTaken(std::uint32_t milliseconds) const {
    std::unique_lock lock(Lock());
    return WaitUntil(lock, milliseconds, [this] { return !signalled_; });
}

int WaitForEvents(Event* const* events, int count, std::uint32_t milliseconds) {
    if (events == nullptr || count <= 0)
        return -2;
    for (int i = 0; i < count; ++i)
        if (events[i] == nullptr)
            return -2;
    int taken = kWaitTimeout;
    {
        std::unique_lock lock(Lock());
        WaitUntil(lock, milliseconds, [&] {
            for (int i = 0; i < count; ++i)
                if (events[i]->signalled_) {
                    events[i]->signalled_ = false;
                    taken = i;
                    return true;
                }
            return false;
        });
    }
    // Whoever waits for the signal to be taken learns it now.
    if (taken != kWaitTimeout)
        Changed().notify_all();
    return taken;
}

}  // namespace talvenia::audio
