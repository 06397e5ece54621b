#include "platform/os/Thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace talvenia::os {
namespace {

// Each thread has a nice value of its own; "normal" is the process's
// nice value at start-up and "lowest" a few steps below it.
constexpr int kLowestStep = 5;

int BaseNice() {
    static const int base = [] {
        errno = 0;
        const int n = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
        return errno == 0 ? n : 0;
    }();
    return base;
}

int NiceFor(ThreadPriority priority) {
    if (priority == ThreadPriority::Normal)
        return BaseNice();
    const int n = BaseNice() + kLowestStep;
    return n > 19 ? 19 : n;
}

}  // namespace

bool SetThreadPriority(std::uint32_t threadId, ThreadPriority priority) {
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), NiceFor(priority)) == 0)
        return true;
    return errno == EPERM || errno == EACCES;
}

bool GetThreadPriority(std::uint32_t threadId, ThreadPriority* priority) {
    errno = 0;
    const int n = ::getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    if (errno != 0)
        return false;
    const int mid = (NiceFor(ThreadPriority::Normal) + NiceFor(ThreadPriority::Lowest)) / 2;
    *priority = n > mid ? ThreadPriority::Lowest : ThreadPriority::Normal;
    return true;
}

}  // namespace talvenia::os
