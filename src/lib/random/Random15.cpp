/*
 * Holds the one shared generator, built on first use, and puts it back to its starting seed.
 */
#include "lib/random/Random15.h"

namespace talvenia::lib {

CRandom15& TheRandom() {
    static CRandom15 random;
    return random;
}

void ResetRandomState() {
    TheRandom().Seed(1);
}

}  // namespace talvenia::lib
