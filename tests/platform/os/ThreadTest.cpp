/*
 * Sets and reads thread priorities by thread id, mostly from short-lived threads that act on
 * themselves. The lambdas just record results; the checks run after join, which ends the thread
 * and makes its writes visible to the test.
 */
#include "platform/os/Thread.h"

#include <thread>

#include <gtest/gtest.h>

#include "platform/os/Process.h"

namespace talvenia::os {

namespace {

TEST(OsThread, PrioritiesOfAThreadById) {
    // In a thread of its own: raising it back may not be permitted.
    bool lowered = false, readBack = false, raised = false;
    os::ThreadPriority seen = os::ThreadPriority::Normal;
    std::thread t([&] {
        const std::uint32_t id = os::GetCurrentThreadId();
        lowered = os::SetThreadPriority(id, os::ThreadPriority::Lowest);
        readBack = os::GetThreadPriority(id, &seen);
        raised = os::SetThreadPriority(id, os::ThreadPriority::Normal);
    });
    t.join();
    EXPECT_TRUE(lowered);
    EXPECT_TRUE(readBack);
    EXPECT_EQ(seen, os::ThreadPriority::Lowest);
    EXPECT_TRUE(raised);

    // Stands for an id that no thread has; both calls must then return false.
    const std::uint32_t unknown = 0x7FFFFFF0u;
    os::ThreadPriority p;
    EXPECT_FALSE(os::SetThreadPriority(unknown, os::ThreadPriority::Lowest));
    EXPECT_FALSE(os::GetThreadPriority(unknown, &p));
}

TEST(OsThread, AboveNormalIsAHintTheSystemMayRefuse) {
    bool raised = false, readBack = false;
    os::ThreadPriority seen = os::ThreadPriority::Lowest;
    std::thread t([&] {
        const std::uint32_t id = os::GetCurrentThreadId();
        raised = os::SetThreadPriority(id, os::ThreadPriority::AboveNormal);
        readBack = os::GetThreadPriority(id, &seen);
    });
    t.join();
    EXPECT_TRUE(raised) << "refused or not, the call succeeds";
    EXPECT_TRUE(readBack);
    // Since seen starts as Lowest, this also shows that the read wrote a value. Normal and above
    // normal both pass.
    EXPECT_NE(seen, os::ThreadPriority::Lowest);
}

}  // namespace

}  // namespace talvenia::os
