#pragma once
// The program's pseudo-random numbers: the linear congruential generator
// x = x * 214013 + 2531011 (mod 2^32), giving bits 16..30 of the new state,
// 0 to 32767. Seed 1 until seeded, so a table built before the start-up
// seeds it is the same on every run. One process-wide generator serves
// every part of the program (main thread only); parts that need a sequence
// of their own make a CRandom15.
#include <cstdint>

namespace talvenia::lib {

class CRandom15 {
public:
    static constexpr int kMax = 0x7FFF;

    explicit CRandom15(std::uint32_t seed = 1) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_;
};

// The process-wide generator.
CRandom15& TheRandom();
// The area's reset: the process-wide generator back at seed 1.
void ResetRandomState();

}  // namespace talvenia::lib
