#pragma once
// Auto-reset events: the mixer signals them when a buffer's cursor passes a
// notification position; a voice's play thread waits for one or two of them.
// A signal is taken by exactly one wait; signals that come while the event
// is still signalled are one signal.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioTypes.h"

namespace talvenia::audio {

class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits for the signal and takes it; false on time-out.
    bool Wait(std::uint32_t milliseconds);
    // Waits until a waiter has taken the signal (true) or the time is up.
    bool WaitTaken(std::uint32_t milliseconds) const;

private:
    friend int WaitForEvents(Event* const* events, int count, std::uint32_t milliseconds);
    bool signalled_ = false;  // guarded by the events' common lock
};

using EventPtr = std::shared_ptr<Event>;

// Waits until one of count events (1 or 2 in practice) is signalled and takes
// that signal; the lowest index wins when several are. Returns the index,
// kWaitTimeout when the time ran out, or -2 for a bad argument.
int WaitForEvents(Event* const* events, int count, std::uint32_t milliseconds);

}  // namespace talvenia::audio
