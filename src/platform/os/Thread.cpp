#include "platform/os/Thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace talvenia::os {
namespace {

// Each thread has a nice value of its own; "normal" is the process's
// nice value at start-up, "lowest" a few steps below it and "above normal"
// a step above (which most systems permit only with a privilege).
constexpr int kLowestStep = 5;
constexpr int kAboveNormalStep = 2;

int BaseNice() {
    static const int base = [] {
        errno = 0;
        const int n = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
        return errno == 0 ? n : 0;
    }();
    return base;
}

int NiceFor(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::Lowest:
            return BaseNice() + kLowestStep > 19 ? 19 : BaseNice() + kLowestStep;
        case ThreadPriority::AboveNormal:
            return BaseNice() - kAboveNormalStep < -20 ? -20 : BaseNice() - kAboveNormalStep;
        case ThreadPriority::Normal:
            break;
    }
    return BaseNice();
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
    // The nearest of the named ones.
    *priority = ThreadPriority::Normal;
    int best = -1;
    for (ThreadPriority p :
         {ThreadPriority::Normal, ThreadPriority::Lowest, ThreadPriority::AboveNormal}) {
        const int d = n > NiceFor(p) ? n - NiceFor(p) : NiceFor(p) - n;
        if (best < 0 || d < best) {
            best = d;
            *priority = p;
        }
    }
    return true;
}

}  // namespace talvenia::os
