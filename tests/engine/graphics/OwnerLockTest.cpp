/*
 * Checks a recursive owner lock through scope objects: what an inactive lock returns, how one
 * thread nests while another waits, and how deactivation lets a waiter go. A scope takes the lock
 * when built and gives it up at block end, so the braces decide when the count falls.
 */
#include "engine/graphics/OwnerLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace talvenia::engine {

namespace {

TEST(OwnerLock, InactiveLockDoesNothing) {
    COwnerLock lock;
    COwnerScope scope(lock);
    EXPECT_EQ(scope.Result(), S_FALSE);
    EXPECT_EQ(lock.Count(), 0u);
}

TEST(OwnerLock, RecursiveForTheHolderExclusiveForOthers) {
    COwnerLock lock;
    // ActivateHeld leaves the lock held, so one Release brings the count to 0 before the scopes
    // start counting.
    lock.ActivateHeld();
    lock.Release(S_OK);
    std::atomic<bool> entered{false};
    // Declared outside the block so that join runs after outer is gone; joining inside would wait
    // forever.
    std::thread other;
    {
        COwnerScope outer(lock);
        ASSERT_EQ(outer.Result(), S_OK);
        {
            COwnerScope inner(lock);
            EXPECT_EQ(inner.Result(), S_OK);
            EXPECT_EQ(lock.Count(), 2u);
        }
        other = std::thread([&] {
            COwnerScope s(lock);
            entered = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(entered) << "another thread waits while the count is above 0";
    }
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(lock.Count(), 0u);
    EXPECT_EQ(lock.Holder(), 0xFFFFFFFFu);
}

TEST(OwnerLock, DeactivationReleasesWaiters) {
    COwnerLock lock;
    lock.ActivateHeld();
    HRESULT got = S_OK;
    std::thread waiter([&] {
        COwnerScope s(lock);
        got = s.Result();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lock.Deactivate();
    waiter.join();
    EXPECT_EQ(got, S_FALSE);
}

}  // namespace

}  // namespace talvenia::engine
