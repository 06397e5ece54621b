#pragma once
// Local time, the millisecond clock and sleeping.
#include <cstdint>

namespace talvenia::os {

// Local time as the eight-word record the program's files store.
struct SystemTime {
    std::uint16_t year;
    std::uint16_t month;      // 1-12
    std::uint16_t dayOfWeek;  // 0 Sunday - 6 Saturday
    std::uint16_t day;        // 1-31
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t milliseconds;
};

SystemTime GetLocalTime();

// Milliseconds since an arbitrary start; wraps after about 49.7 days.
// Differences taken in 32-bit unsigned arithmetic stay right across the wrap.
std::uint32_t GetTickCount();

void Sleep(std::uint32_t milliseconds);

}  // namespace talvenia::os
