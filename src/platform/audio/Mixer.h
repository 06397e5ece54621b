#pragma once
// The mixing kernels: a run of one buffer's 16-bit frames added into a 32-bit
// stereo accumulator with linear resampling and per-side gains, and the
// accumulator saturated into the 16-bit stereo output. A buffer at the
// output rate with both gains at unity adds its samples unchanged.
#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioTypes.h"

namespace talvenia::audio {

struct Gains {
    float left = 1.0f;
    float right = 1.0f;
};

// Volume in hundredths of a decibel (gain 10^(volume/2000)); a positive pan
// attenuates the left by pan/100 dB, a negative one the right. A side
// attenuated by 100 dB or more is silent.
Gains GainsOf(std::int32_t volume, std::int32_t pan);

// Positions and steps are frames in 32.32 fixed point.
constexpr std::uint64_t kUnitStep = 1ull << 32;
constexpr std::uint64_t StepFor(std::uint32_t frequency) {
    return (static_cast<std::uint64_t>(frequency) << 32) / kOutputRate;
}

struct MixSource {
    const std::int16_t* samples = nullptr;  // interleaved frames
    std::uint32_t channels = 2;             // 1 or 2
    std::uint32_t frameCount = 0;
    bool looping = false;  // the frame after the last is the first
};

// Adds up to frames output frames from *position on into acc (interleaved
// stereo), stopping early when the position reaches the source's end.
// Returns the output frames done; *position has moved on. With a null acc
// only the position moves.
std::uint32_t MixRun(const MixSource& source, std::uint64_t* position, std::uint64_t step,
                     Gains gains, std::int32_t* acc, std::uint32_t frames);

// Scales the sums by the program mixer's output gain (MixerLines.h);
// nothing happens at unity.
void ApplyMixerGain(std::int32_t* acc, std::uint32_t frames);

// Clamps the sums into 16-bit samples.
void SaturateToS16(const std::int32_t* acc, std::int16_t* out, std::size_t samples);

}  // namespace talvenia::audio
