#include "engine/save/FileTime.h"

#include <gtest/gtest.h>

namespace talvenia::engine {

namespace {

TEST(FileTimeTest, CivilTimesInHundredsOfNanosecondsSince1601) {
    struct Case {
        os::SystemTime time;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000},
        {{2026, 12, 6, 19, 4, 21, 7, 0}, 134421276670000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemTimeToFileTime(c.time), c.expected) << c.time.year;
    EXPECT_GT(LocalFileTimeNow(), 134421276670000000u - 864000000000u * 365);
}

}  // namespace

}  // namespace talvenia::engine
