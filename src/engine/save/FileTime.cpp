#include "engine/save/FileTime.h"

namespace talvenia::engine {

namespace {

// Days from 1601-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFrom1601(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr std::int64_t kEpoch1601 = -134774;  // 1601-01-01 counted from 1970-01-01
    return era * 146097 + doe - 719468 - kEpoch1601;
}

}  // namespace

std::uint64_t SystemTimeToFileTime(const os::SystemTime& t) {
    const std::int64_t days = DaysFrom1601(t.year, t.month, t.day);
    const std::int64_t ms =
        ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000 + t.milliseconds;
    return static_cast<std::uint64_t>(ms) * 10000;
}

std::uint64_t LocalFileTimeNow() {
    return SystemTimeToFileTime(os::GetLocalTime());
}

}  // namespace talvenia::engine
