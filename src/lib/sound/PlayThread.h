#pragma once
// The play thread of a voice: started once per play, waited for by its
// owner, joined before it is started again or destroyed.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace talvenia::lib {

// Wait results, in the numbers the voices report.
constexpr std::uint32_t kWaitObject0 = 0;
constexpr std::uint32_t kWaitTimedOut = 0x102;
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

class CPlayThread {
public:
    CPlayThread() = default;
    CPlayThread(const CPlayThread&) = delete;
    CPlayThread& operator=(const CPlayThread&) = delete;
    // Joins a thread that was started.
    ~CPlayThread();

    // False when the system gives no thread (nothing runs then).
    bool Start(std::function<void()> body);
    bool Exists() const { return thread_.joinable(); }
    // Started and not yet at its end.
    bool IsRunning() const;
    // kWaitObject0 once it has ended (it is joined then), kWaitTimedOut
    // when it still runs after milliseconds; kWaitObject0 with no thread.
    std::uint32_t Wait(std::uint32_t milliseconds);
    // Joins the thread of an earlier play.
    void Close();

private:
    struct State {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
    };
    std::thread thread_;
    std::shared_ptr<State> state_;
};

// For tests: while set, starting a play thread fails as when the system has
// no thread to give.
void SetPlayThreadStartFailure(bool fail);

}  // namespace talvenia::lib
