/*
 * Runs one piece of work at a time, on a thread or directly on the caller's.
 */
#include "app/SideWork.h"

#include <bit>
#include <system_error>
#include <utility>

#include "platform/os/SystemInfo.h"

namespace talvenia::app {

namespace {

bool SeveralProcessors() {
    static const bool several = std::popcount(os::GetSystemInfo().activeProcessorMask) != 1;
    return several;
}

}  // namespace

void CSideWork::Start(std::function<void()> work) {
    // Assigning to a std::thread that is still joinable would terminate the program.
    Wait();
    if (SeveralProcessors()) {
        try {
            // Passes a copy, so work is still intact for the direct call below if no thread can be
            // made.
            thread_ = std::thread(work);
            return;
        } catch (const std::system_error&) {
        }
    }
    work();
}

bool CSideWork::RunsBeside() {
    return SeveralProcessors();
}

void CSideWork::Wait() {
    if (thread_.joinable())
        thread_.join();
}

}  // namespace talvenia::app
