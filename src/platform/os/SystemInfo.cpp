/*
 * Gathers the machine's numbers from the scheduler, sysconf and, on x86, CPUID leaf 1. The record
 * starts zeroed, so whatever a failed or absent query would have filled stays 0.
 */
#include "platform/os/SystemInfo.h"

#include <sched.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace talvenia::os {

SystemInfo GetSystemInfo() {
    SystemInfo info{};
    cpu_set_t set;
    CPU_ZERO(&set);
    // The mask covers processors 0 to 31 that this thread may run on, while the count below takes
    // in those online beyond either limit.
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        for (int i = 0; i < 32; ++i)
            if (CPU_ISSET(i, &set))
                info.activeProcessorMask |= 1u << i;
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    info.numberOfProcessors = n > 0 ? static_cast<std::uint32_t>(n) : 1;
#if defined(__x86_64__) || defined(__i386__)
#if defined(__x86_64__)
    info.processorArchitecture = 9;
    info.processorType = 8664;
#else
    info.processorArchitecture = 0;
    info.processorType = 586;
#endif
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        unsigned family = (a >> 8) & 0xF;
        unsigned model = (a >> 4) & 0xF;
        // The extended fields count only for certain base families. For a = 0x000906EA the family
        // is 6 and the model 0xE | 9 << 4 = 0x9E; with stepping 0xA the revision is 0x9E0A.
        if (family == 0xF)
            family += (a >> 20) & 0xFF;
        if (family >= 6)
            model |= ((a >> 16) & 0xF) << 4;
        info.processorLevel = family;
        info.processorRevision = model << 8 | (a & 0xF);
    }
#elif defined(__aarch64__)
    info.processorArchitecture = 12;
#else
    info.processorArchitecture = 0xFFFF;
#endif
    return info;
}

bool ReadCpuFeatureWord(std::uint32_t* word) {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    *word = d;
    return true;
#else
    (void)word;  // no such query on this system
    return false;
#endif
}

}  // namespace talvenia::os
