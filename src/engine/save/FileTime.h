#pragma once
// Times as the save files store them: 100 ns units since 1601-01-01.
#include <cstdint>

#include "platform/os/Clock.h"

namespace talvenia::engine {

std::uint64_t SystemTimeToFileTime(const os::SystemTime& t);
// The inverse (proleptic Gregorian); any 64-bit value gives a valid date.
os::SystemTime FileTimeToSystemTime(std::uint64_t fileTime);
// The current local time (no conversion to UTC), as the saves record it.
std::uint64_t LocalFileTimeNow();

}  // namespace talvenia::engine
