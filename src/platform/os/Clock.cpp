/*
 * Reads the system clock for calendar time and the steady clock for the tick count, so setting the
 * machine's date moves GetLocalTime but not GetTickCount. Sleep suspends the calling thread only.
 */
#include "platform/os/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace talvenia::os {

SystemTime GetLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    SystemTime st{};
    st.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    st.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
    st.dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    st.day = static_cast<std::uint16_t>(tm.tm_mday);
    st.hour = static_cast<std::uint16_t>(tm.tm_hour);
    st.minute = static_cast<std::uint16_t>(tm.tm_min);
    st.second = static_cast<std::uint16_t>(tm.tm_sec);
    // The remainder keeps the sign of the count, so a clock set before 1970 can give a negative
    // one; -250 would become 65286 in sixteen bits, hence the floor at 0.
    st.milliseconds = static_cast<std::uint16_t>(ms < 0 ? 0 : ms);
    return st;
}

std::uint32_t GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace talvenia::os
