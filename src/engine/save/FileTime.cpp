/*
 * Converts between calendar fields and 100 ns counts purely by arithmetic on whole days, without
 * time zones. Both directions count years from March, so that a leap day comes last in its year.
 */
#include "engine/save/FileTime.h"

namespace talvenia::engine {

namespace {

// Days from 1601-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFrom1601(std::int64_t y, std::int64_t m, std::int64_t d) {
    // January and February belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before a month: 31 for April, 61
    // for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr std::int64_t kEpoch1601 = -134774;  // 1601-01-01 counted from 1970-01-01
    return era * 146097 + doe - 719468 - kEpoch1601;
}

}  // namespace

std::uint64_t SystemTimeToFileTime(const os::SystemTime& t) {
    const std::int64_t days = DaysFrom1601(t.year, t.month, t.day);
    // The fields are taken as they are, without range checks; dayOfWeek is not used.
    const std::int64_t ms =
        ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000 + t.milliseconds;
    return static_cast<std::uint64_t>(ms) * 10000;
}

os::SystemTime FileTimeToSystemTime(std::uint64_t fileTime) {
    // Anything below a millisecond is dropped, so a round trip can lose up to 9999 units.
    const std::uint64_t ms = fileTime / 10000;
    const std::uint64_t msOfDay = ms % 86400000;
    // Civil date from days since 1970-01-01 (the inverse of DaysFrom1601).
    constexpr std::int64_t kEpoch1601 = -134774;
    const std::int64_t z = static_cast<std::int64_t>(ms / 86400000) + kEpoch1601 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Months 0 to 9 are March to December; 10 and 11 are January and February, for which the next
    // line adds the year back.
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    // 1601-01-01 was a Monday.
    const std::uint64_t weekday = (ms / 86400000 + 1) % 7;
    os::SystemTime t{};
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(m);
    t.dayOfWeek = static_cast<std::uint16_t>(weekday);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(msOfDay / 3600000);
    t.minute = static_cast<std::uint16_t>(msOfDay / 60000 % 60);
    t.second = static_cast<std::uint16_t>(msOfDay / 1000 % 60);
    t.milliseconds = static_cast<std::uint16_t>(msOfDay % 1000);
    return t;
}

std::uint64_t LocalFileTimeNow() {
    return SystemTimeToFileTime(os::GetLocalTime());
}

}  // namespace talvenia::engine
