/*
 * Checks the generator's known first values from seed 1, its range after the largest 32-bit seed,
 * and the reset of the instance shared by the process.
 */
#include "lib/random/Random15.h"

#include <gtest/gtest.h>

namespace talvenia::lib {

namespace {

TEST(Random15Test, SequenceFromSeedOneAndReseeding) {
    CRandom15 r;
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (const int v : expected)
        EXPECT_EQ(r.Next(), v);
    // A new generator already starts as if seeded with 1, so this repeats the run.
    r.Seed(1);
    EXPECT_EQ(r.Next(), 41);
    r.Seed(0xFFFFFFFF);
    for (int i = 0; i < 1000; ++i) {
        const int v = r.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRandom15::kMax);
    }
}

TEST(Random15Test, ResetPutsTheProcessGeneratorBackAtSeedOne) {
    TheRandom().Seed(7);
    (void)TheRandom().Next();  // any state but the first
    ResetRandomState();
    EXPECT_EQ(TheRandom().Next(), 41);
    // Leaves the shared generator at its start for later tests.
    ResetRandomState();
}

}  // namespace

}  // namespace talvenia::lib
