#pragma once
// A manual-reset event: stays set until reset, releasing every waiter.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace talvenia::lib {

class CManualResetEvent {
public:
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event was set within the time (kInfinite: no limit).
    bool Wait(std::uint32_t milliseconds);

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace talvenia::lib
