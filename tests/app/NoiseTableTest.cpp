/*
 * Checks the noise table's size and first five bytes, and that repeated calls return the same
 * object.
 */
#include "app/NoiseTable.h"

#include <gtest/gtest.h>

namespace talvenia::app {

namespace {

TEST(NoiseTableTest, FixedSequence) {
    const auto& t = NoiseTable();
    ASSERT_EQ(t.size(), 262144u);
    const std::uint8_t start[] = {0x29, 0x23, 0xBE, 0x84, 0xE1};
    for (std::size_t i = 0; i < std::size(start); ++i)
        EXPECT_EQ(t[i], start[i]) << i;
    EXPECT_EQ(&NoiseTable(), &t);
}

}  // namespace

}  // namespace talvenia::app
