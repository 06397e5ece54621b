#include "lib/random/NoiseTable.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/hash/Md5.h"

namespace talvenia::lib {

namespace {

TEST(NoiseTableTest, FixedSequence) {
    const auto& t = NoiseTable();
    ASSERT_EQ(t.size(), 262144u);
    const std::uint8_t start[] = {0x29, 0x23, 0xBE, 0x84, 0xE1};
    for (std::size_t i = 0; i < std::size(start); ++i)
        EXPECT_EQ(t[i], start[i]) << i;
    // Every byte: the low bytes of x = x * 214013 + 2531011 from x = 1,
    // bits 16..30, digested independently of this code.
    CMD5 md5;
    ASSERT_TRUE(md5.Init());
    ASSERT_TRUE(md5.Update(t.data(), t.size()));
    EXPECT_EQ(std::string(md5.GetHexDigest()), "963359bddcafdcc65fb4c376b411cca7");
    EXPECT_EQ(&NoiseTable(), &t);
}

}  // namespace

}  // namespace talvenia::lib
