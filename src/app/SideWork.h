#pragma once
// Start-up work that can run beside the main thread's: on a thread of its
// own when the process may use more than one processor, else (or when no
// thread can be made) at once on the caller's, where a second thread would
// only share the one processor and add switches.
#include <functional>
#include <thread>

namespace talvenia::app {

class CSideWork {
public:
    CSideWork() = default;
    CSideWork(const CSideWork&) = delete;
    CSideWork& operator=(const CSideWork&) = delete;
    ~CSideWork() { Wait(); }

    // Runs work, after the work started before has ended.
    void Start(std::function<void()> work);
    // Until the work started has ended; at once when it ran on the caller's.
    void Wait();
    // Whether work may run on a thread of its own: false where Start runs it
    // at once, so work that is only worth doing ahead on a second processor
    // can be left to the place that needs it.
    static bool RunsBeside();

private:
    std::thread thread_;
};

}  // namespace talvenia::app
