/*
 * Adds voices into a 32-bit stereo accumulator and then clamps the sums to 16-bit output. GainsOf
 * turns volume and pan into two linear factors, which MixRun takes with a position and a step.
 * MixRun then picks one of three ways: move the cursor alone, add frames one to one through
 * AddFrames, or interpolate through Resample. In each case the caller's position moves by the
 * frames done, so a voice goes on where its last run stopped. SaturateToS16 comes last, since
 * clipping before all voices are summed would distort the mix.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvenia::audio {
namespace {

constexpr std::int32_t kSilentAttenuation = -10000;

// Both ends are exact constants rather than pow results, because MixRun tests for a gain of 0 and
// AddFrames for a gain of 1. In between, -600 gives 10^-0.3, about 0.501.
float GainOfAttenuation(std::int32_t hundredthsOfDb) {
    if (hundredthsOfDb <= kSilentAttenuation)
        return 0.0f;
    if (hundredthsOfDb >= 0)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

// Rounds by the current rounding mode, as the packed conversion in AddFrames does, so leftover
// frames round like the vector ones.
std::int32_t RoundToInt(float v) {
#if defined(__SSE2__)
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    return static_cast<std::int32_t>(std::lrint(v));
#endif
}

// The output rate, unit gains or not: four frames a step with SSE2.
void AddFrames(const std::int16_t* in, std::uint32_t channels, Gains g, std::int32_t* acc,
               std::uint32_t frames) {
    const bool unity = g.left == 1.0f && g.right == 1.0f;
    std::uint32_t i = 0;
#if defined(__SSE2__)
    const __m128 gains = _mm_setr_ps(g.left, g.right, g.left, g.right);
    for (; i + 4 <= frames; i += 4) {
        __m128i x;
        if (channels == 2) {
            x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
        } else {
            // Loads just 8 bytes, the four mono samples of this step; a 16-byte load could read
            // past the end of the buffer.
            const __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
            x = _mm_unpacklo_epi16(m, m);  // each mono sample on both sides
        }
        // Doubling a sample fills both halves of a 32-bit lane; the arithmetic shift then leaves
        // it sign-extended.
        __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16);
        __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16);
        if (!unity) {
            lo = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(lo), gains));
            hi = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(hi), gains));
        }
        auto* a = reinterpret_cast<__m128i*>(acc + 2 * i);
        _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), lo));
        _mm_storeu_si128(a + 1, _mm_add_epi32(_mm_loadu_si128(a + 1), hi));
    }
#endif
    // Takes the frames left over: of 10 frames the SSE2 loop does 8 and this one 2. Without SSE2
    // it does them all.
    for (; i < frames; ++i) {
        const float l = in[channels == 2 ? 2 * i : i];
        const float r = in[channels == 2 ? 2 * i + 1 : i];
        acc[2 * i] += unity ? static_cast<std::int32_t>(l) : RoundToInt(l * g.left);
        acc[2 * i + 1] += unity ? static_cast<std::int32_t>(r) : RoundToInt(r * g.right);
    }
}

std::uint32_t Resample(const MixSource& s, std::uint64_t* position, std::uint64_t step, Gains g,
                       std::int32_t* acc, std::uint32_t frames) {
    const std::uint64_t end = static_cast<std::uint64_t>(s.frameCount) << 32;
    const std::uint32_t ch = s.channels;
    std::uint64_t p = *position;
    std::uint32_t i = 0;
    for (; i < frames && p < end; ++i, p += step) {
        const auto at = static_cast<std::uint32_t>(p >> 32);
        // The last frame blends into frame 0 when looping, otherwise into itself, so the read
        // never leaves the buffer.
        const std::uint32_t next = at + 1 < s.frameCount ? at + 1 : (s.looping ? 0 : at);
        const float f = static_cast<float>(p & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        const float l0 = s.samples[at * ch], l1 = s.samples[next * ch];
        // Adding ch - 1 picks the right sample of a stereo frame and the single sample of a mono
        // one.
        const float r0 = s.samples[at * ch + ch - 1], r1 = s.samples[next * ch + ch - 1];
        acc[2 * i] += RoundToInt((l0 + (l1 - l0) * f) * g.left);
        acc[2 * i + 1] += RoundToInt((r0 + (r1 - r0) * f) * g.right);
    }
    *position = p;
    return i;
}

}  // namespace

// Pan only takes away: volume -600 with pan 1000 gives -1600 (0.158) on the left and leaves -600
// (0.501) on the right.
Gains GainsOf(std::int32_t volume, std::int32_t pan) {
    return {GainOfAttenuation(volume - std::max(pan, 0)),
            GainOfAttenuation(volume + std::min(pan, 0))};
}

std::uint32_t MixRun(const MixSource& source, std::uint64_t* position, std::uint64_t step,
                     Gains gains, std::int32_t* acc, std::uint32_t frames) {
    const std::uint64_t end = static_cast<std::uint64_t>(source.frameCount) << 32;
    if (*position >= end || frames == 0)
        return 0;
    if (acc == nullptr || (gains.left == 0.0f && gains.right == 0.0f)) {
        // Silent, or nobody listens: only the cursor moves (a step of 0
        // holds it on one frame for the whole run).
        if (step == 0)
            return frames;
        const std::uint64_t left = end - *position;
        // Rounds up to match the number of frames Resample would do: with 3 frames left and a step
        // of 2 it is 2 output frames, and the position ends one frame past the end.
        const std::uint64_t n = std::min<std::uint64_t>(frames, (left + step - 1) / step);
        *position += n * step;
        return static_cast<std::uint32_t>(n);
    }
    // On a whole frame with a unit step the blend fraction would stay 0, so interpolation can be
    // skipped.
    if (step == kUnitStep && (*position & 0xFFFFFFFFu) == 0) {
        const auto at = static_cast<std::uint32_t>(*position >> 32);
        const std::uint32_t n = std::min(frames, source.frameCount - at);
        AddFrames(source.samples + static_cast<std::size_t>(at) * source.channels, source.channels,
                  gains, acc, n);
        *position += static_cast<std::uint64_t>(n) << 32;
        return n;
    }
    return Resample(source, position, step, gains, acc, frames);
}

void SaturateToS16(const std::int32_t* acc, std::int16_t* out, std::size_t samples) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // The pack instruction saturates signed values itself, so 40000 becomes 32767 just as in the
    // loop below.
    for (; i + 8 <= samples; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(a, b));
    }
#endif
    for (; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
}

}  // namespace talvenia::audio
