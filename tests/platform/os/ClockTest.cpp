/*
 * Checks the clock, thread and folder queries by ranges and rules rather than fixed readings,
 * except where the test sets the environment that decides the answer.
 */
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include "platform/os/Process.h"

namespace talvenia::os {

namespace {

TEST(OsClock, LocalTimeFieldsAreInRange) {
    const os::SystemTime t = os::GetLocalTime();
    EXPECT_GE(t.year, 2000);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12);
    EXPECT_LE(t.dayOfWeek, 6);
    EXPECT_TRUE(t.day >= 1 && t.day <= 31);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.minute, 59);
    // 60 is let through because a leap second can be reported as the sixtieth.
    EXPECT_LE(t.second, 60);
    EXPECT_LE(t.milliseconds, 999);
}

TEST(OsClock, TickCountAdvancesWithSleep) {
    const std::uint32_t a = os::GetTickCount();
    os::Sleep(20);
    const std::uint32_t elapsed = os::GetTickCount() - a;  // wrap-safe
    // One less than the 20 slept, since both readings are cut to whole milliseconds.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(OsProcess, DocumentsFolderFollowsXdgDataHome) {
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-data/", 1);
    // The trailing slash of the variable is dropped.
    EXPECT_EQ(os::GetDocumentsFolder(), "/tmp/xdg-data");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(os::GetDocumentsFolder(), "/home/player/.local/share");
    EXPECT_FALSE(os::GetExecutablePath().empty());
    EXPECT_NE(os::GetCurrentThreadId(), 0u);
}

}  // namespace

}  // namespace talvenia::os
