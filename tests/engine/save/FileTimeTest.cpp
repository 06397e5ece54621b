/*
 * Checks the conversion between calendar times and 64-bit counts of 100 ns since 1601 in both
 * directions, on fixed pairs and then day by day.
 */
#include "engine/save/FileTime.h"

#include <gtest/gtest.h>

namespace talvenia::engine {

namespace {

TEST(FileTimeTest, CivilTimesInHundredsOfNanosecondsSince1601) {
    struct Case {
        os::SystemTime time;
        std::uint64_t expected;
    };
    // The third field is the weekday with Sunday as 0: 1970-01-01 was a Thursday, 4, and lies
    // 134774 days of 864000000000 units after the start.
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000},
        {{2026, 12, 6, 19, 4, 21, 7, 0}, 134421276670000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemTimeToFileTime(c.time), c.expected) << c.time.year;
        const os::SystemTime back = FileTimeToSystemTime(c.expected);
        EXPECT_EQ(back.year, c.time.year);
        EXPECT_EQ(back.month, c.time.month);
        EXPECT_EQ(back.dayOfWeek, c.time.dayOfWeek) << c.time.year;
        EXPECT_EQ(back.day, c.time.day);
        EXPECT_EQ(back.hour, c.time.hour);
        EXPECT_EQ(back.minute, c.time.minute);
        EXPECT_EQ(back.second, c.time.second);
        EXPECT_EQ(back.milliseconds, c.time.milliseconds);
    }
    // The bound is 365 days before the last row, so the machine's clock must be past 2025-12-19.
    EXPECT_GT(LocalFileTimeNow(), 134421276670000000u - 864000000000u * 365);
}

TEST(FileTimeTest, EveryDayOfFourCenturiesComesBack) {
    // 1999-12-31 to 2400-03-01 cross the leap rules of 100 and 400 years.
    const std::uint64_t day = 864000000000;
    // One millisecond before midnight, so rounding up would show as the next day.
    const std::uint64_t start = SystemTimeToFileTime({1999, 12, 5, 31, 23, 59, 59, 999});
    for (std::uint64_t t = start; t < start + day * 146100; t += day) {
        const os::SystemTime s = FileTimeToSystemTime(t);
        ASSERT_EQ(SystemTimeToFileTime(s), t) << s.year << "-" << s.month << "-" << s.day;
    }
    const os::SystemTime last = FileTimeToSystemTime(~std::uint64_t{0});
    EXPECT_GE(last.month, 1);
    EXPECT_LE(last.month, 12);
}

}  // namespace

}  // namespace talvenia::engine
