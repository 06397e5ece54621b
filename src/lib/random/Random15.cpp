#include "lib/random/Random15.h"

CRandom15& TheRandom() {
    static CRandom15 random;
    return random;
}
