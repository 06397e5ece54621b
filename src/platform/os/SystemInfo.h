#pragma once
// What the log tells about the machine, in the numbering of the system
// information record the log lines were written for.
#include <cstdint>

namespace talvenia::os {

struct SystemInfo {
    std::uint32_t activeProcessorMask;
    std::uint32_t numberOfProcessors;
    std::uint32_t processorArchitecture;  // 0 x86, 9 x86-64, 12 ARM64, 0xFFFF other
    std::uint32_t processorType;          // 586 x86, 8664 x86-64, 0 other
    std::uint32_t processorLevel;         // processor family
    std::uint32_t processorRevision;      // model << 8 | stepping
};

SystemInfo GetSystemInfo();

// The processor's feature word (CPUID leaf 1, EDX). False, leaving *word
// untouched, on a processor without CPUID.
bool ReadCpuFeatureWord(std::uint32_t* word);

}  // namespace talvenia::os
