/*
 * Checks the table that hands out 32-bit handles for stored values: its capacity limits, the
 * make-up of a handle, and the refusal of handles that no longer fit. A handle holds the entry's
 * index in the low 12 bits and a generation above them; reusing an entry changes the generation,
 * so an old handle stops matching. Refused Add and Remove calls must also leave an error in the
 * captured report.
 */
#include "lib/container/HandleList.h"

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"

namespace talvenia::lib {

namespace {

// The largest table uses the indices 0 to 4094, so index 4095 is never an entry; a failed Create
// leaves the capacity at 0.
TEST(HandleListTest, CapacityBounds) {
    fixtures::ReportCapture capture;
    struct Case {
        std::uint32_t capacity;
        bool ok;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{4095, true}, Case{4096, false}}) {
        CHandleList list;
        EXPECT_EQ(list.Create(c.capacity), c.ok) << c.capacity;
        EXPECT_EQ(list.Capacity(), c.ok ? c.capacity : 0u);
    }
    CHandleList empty;
    capture.Clear();
    EXPECT_EQ(empty.Add(1), CHandleList::kInvalidHandle);
    EXPECT_TRUE(capture.Contains("error"));
}

TEST(HandleListTest, HandlesCarryIndexAndGeneration) {
    CHandleList list;
    ASSERT_TRUE(list.Create(4095));
    const std::uint32_t first = list.Add(11);
    // Generation 2, index 0: 2 << 12 is 0x2000.
    EXPECT_EQ(first, 0x2000u);
    ASSERT_NE(list.Get(first), nullptr);
    EXPECT_EQ(list.Get(first)->value, 11u);
    EXPECT_TRUE(list.Remove(first));
    // The search starts one step on from the previous start.
    EXPECT_EQ(list.Add(12), 0x2001u);
    // Index 0 comes back once the search wraps, with a new generation.
    CHandleList two;
    // With two entries the searches take index 0, then 1, then 0 again, whose second use has
    // generation 3: 0x3000.
    ASSERT_TRUE(two.Create(2));
    const std::uint32_t a = two.Add(1);
    EXPECT_TRUE(two.Remove(a));
    EXPECT_EQ(two.Add(2), 0x2001u);
    EXPECT_EQ(two.Add(3), 0x3000u);
}

TEST(HandleListTest, StaleAndForeignHandlesAreRefused) {
    fixtures::ReportCapture capture;
    CHandleList list;
    ASSERT_TRUE(list.Create(1));
    const std::uint32_t old = list.Add(1);
    ASSERT_TRUE(list.Remove(old));
    const std::uint32_t fresh = list.Add(2);
    EXPECT_NE(fresh, old);
    // The table has one entry, so fresh + 1 names index 1 and fresh | 0xFFF names index 4095, both
    // outside it; old has the right index but a past generation.
    for (const std::uint32_t h :
         {old, CHandleList::kInvalidHandle, 0u, fresh + 1, fresh | 0xFFFu}) {
        EXPECT_EQ(list.Get(h), nullptr) << std::hex << h;
        capture.Clear();
        EXPECT_FALSE(list.Remove(h));
        EXPECT_TRUE(capture.Contains("error"));
    }
    EXPECT_NE(list.Get(fresh), nullptr);
    // Full table.
    capture.Clear();
    EXPECT_EQ(list.Add(3), CHandleList::kInvalidHandle);
    EXPECT_TRUE(capture.Contains("error"));
    list.RemoveAll();
    EXPECT_EQ(list.Get(fresh), nullptr);
    EXPECT_NE(list.Add(4), CHandleList::kInvalidHandle);
}

TEST(HandleListTest, GenerationWrapsToOne) {
    CHandleList list;
    ASSERT_TRUE(list.Create(1));
    // Walk the generation of the only entry up to its last value.
    std::uint32_t h = 0;
    // Each round uses the entry once, so the last one gets generation 0xFFFFE; the next Add starts
    // over at 1.
    for (std::uint32_t g = 2; g <= 0xFFFFE; ++g) {
        h = list.Add(0);
        ASSERT_TRUE(list.Remove(h));
    }
    EXPECT_EQ(h, 0xFFFFE000u);
    EXPECT_EQ(list.Add(0), 0x1000u);
}

}  // namespace

}  // namespace talvenia::lib
