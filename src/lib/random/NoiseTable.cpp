/*
 * Fills the 262144-byte table once, on the first call, from a private generator, so drawing from
 * TheRandom neither affects nor shifts it.
 */
#include "lib/random/NoiseTable.h"

#include "lib/random/Random15.h"

namespace talvenia::lib {

const std::array<std::uint8_t, kNoiseTableSize>& NoiseTable() {
    static const auto table = [] {
        std::array<std::uint8_t, kNoiseTableSize> t{};
        CRandom15 random(1);
        // The cast keeps the low 8 bits: the first outputs, 41 and 18467, give the bytes 41 and
        // 35.
        for (auto& b : t)
            b = static_cast<std::uint8_t>(random.Next());
        return t;
    }();
    return table;
}

}  // namespace talvenia::lib
