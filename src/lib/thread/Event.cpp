#include "lib/thread/Event.h"

#include <chrono>

namespace talvenia::lib {

void CManualResetEvent::Set() {
    // Notified under the lock: a waiter that then destroys the event cannot
    // do so before this call is done with it.
    std::lock_guard<std::mutex> hold(lock_);
    set_ = true;
    changed_.notify_all();
}

void CManualResetEvent::Reset() {
    std::lock_guard<std::mutex> hold(lock_);
    set_ = false;
}

bool CManualResetEvent::IsSet() const {
    std::lock_guard<std::mutex> hold(lock_);
    return set_;
}

bool CManualResetEvent::Wait(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> hold(lock_);
    if (milliseconds == kInfinite) {
        changed_.wait(hold, [this] { return set_; });
        return true;
    }
    return changed_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                             [this] { return set_; });
}

}  // namespace talvenia::lib
