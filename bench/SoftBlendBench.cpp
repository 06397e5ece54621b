// The software blend loops beside pixman doing the same work in the same
// run, on one core: 800x600 32-bit pictures with a separate 8-bit alpha
// plane (for pixman an a8 mask). Only times compare: pixman divides by 255
// where our arithmetic shifts by 8. Subtract and Multiply, which pixman
// takes through its generic path, and the full fill, whose byte 3 ours keeps
// where pixman_fill stores the whole pixel, are paired with plain SSE2 loops
// of exactly our operation instead (checked against ours before they are
// timed). Transformed pairings sample the nearest pixel, without repeat,
// through the same 16.16 matrix (turned 30 degrees, scaled 1.25). The
// ratios ours / reference are printed at the end.
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

#include "Ratios.h"
#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib {

namespace {

using namespace talvenia::lib;

// The SSE2 loops below take four pixels a step and have no tail, so the width must stay a multiple
// of 4. pixman needs the same of the mask's stride, which is the width in bytes and must be a
// whole number of 32-bit words.
constexpr int kWidth = 800, kHeight = 600;

// A picture of pseudo-random pixels with its own alpha plane. The seed is fixed, so any two fresh
// pictures hold the same bytes; the check of the reference loops relies on that.
struct Picture {
    // alpha takes its size from pixels, so pixels must stay declared before alpha.
    Picture() : pixels(static_cast<std::size_t>(kWidth) * kHeight), alpha(pixels.size()) {
        std::uint32_t x = 99;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The product wraps modulo 2^32, which is well defined for unsigned values. From 99
            // the first pixel is 1873839200, and its bits 13 to 20 give the first alpha, 132.
            x = x * 1103515245 + 12345;
            pixels[i] = x;
            alpha[i] = static_cast<std::uint8_t>(x >> 13);
        }
    }
    std::uint8_t* Bits() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
    // The pixman image uses this picture's memory without copying it. The picture must outlive the
    // image, and the caller must unref the image.
    pixman_image_t* Image(pixman_format_code_t format) {
        return pixman_image_create_bits(format, kWidth, kHeight, pixels.data(), kWidth * 4);
    }
    pixman_image_t* Mask() {
        return pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight,
                                        reinterpret_cast<std::uint32_t*>(alpha.data()), kWidth);
    }
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> alpha;
};

// Parameters for a blend in place at 1:1. They hold bare pointers into both pictures, so src and
// dst must live as long as the result is used.
SoftBlendParams Unscaled(Picture& src, Picture& dst, bool withAlpha) {
    SoftBlendParams p{};
    p.width = kWidth;
    p.height = kHeight;
    p.bytesPerPixel = 4;
    p.srcBits = src.Bits();
    p.srcPitch = kWidth * 4;
    p.srcAlpha = withAlpha ? src.alpha.data() : nullptr;
    p.srcAlphaPitch = kWidth;
    // Backdrop and output are the same memory, so each timed pass blends onto the result of the
    // pass before it; nothing resets dst between passes.
    p.backBits = p.outBits = dst.Bits();
    p.backPitch = p.outPitch = kWidth * 4;
    p.opacity = 256;
    return p;
}

void RunUnscaled(benchmark::State& state, int table, SoftBlendMode mode) {
    Picture src, dst;
    const SoftBlendParams p = Unscaled(src, dst, true);
    // The loop is looked up once, outside the timing, so that only the call through the pointer is
    // measured.
    const UnscaledBlendFn blend = UnscaledBlendTable[table][static_cast<int>(mode)][4];
    for (auto _ : state) {
        blend(&p);
        benchmark::ClobberMemory();
    }
}

// The matrix from destination to source pixels: turned by 30 degrees about
// the centre and scaled 1.25 (a step of 1 / 1.25 a pixel).
struct Turn {
    // The 16.16 steps: one destination pixel to the right moves the source by (c, -s), one pixel
    // down by (s, c). column0 and row0 are the source position for destination (0, 0).
    std::int32_t c, s;
    std::int64_t column0, row0;
    Turn() {
        const double a = std::acos(-1.0) / 6, k = 1 / 1.25;
        // cos 30 * 0.8 * 65536 rounds to 45405 and sin 30 * 0.8 * 65536 to 26214.
        c = static_cast<std::int32_t>(std::lround(std::cos(a) * k * 65536));
        s = static_cast<std::int32_t>(std::lround(std::sin(a) * k * 65536));
        // Half the size in 16.16: 800 * 32768 is 400.0 and 600 * 32768 is 300.0. The offsets are
        // chosen so that destination (400, 300) maps to source (400, 300); this gives column0 =
        // 188200 (about 2.87 pixels) and row0 = 16524900 (about 252.15).
        const std::int64_t cx = kWidth * 32768, cy = kHeight * 32768;
        column0 = cx - (std::int64_t{c} * (kWidth / 2) + std::int64_t{s} * (kHeight / 2));
        row0 = cy - (-std::int64_t{s} * (kWidth / 2) + std::int64_t{c} * (kHeight / 2));
    }
    // pixman's transform also leads from destination to source, so the steps go in without
    // inverting. The identity's last row stays and keeps the mapping affine.
    pixman_transform_t Pixman() const {
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = c;
        t.matrix[0][1] = s;
        // The offsets are narrowed to pixman's 32-bit 16.16 type, which holds positions only below
        // 32768 pixels; a much larger picture would need this looked at again.
        t.matrix[0][2] = static_cast<pixman_fixed_t>(column0);
        t.matrix[1][0] = -s;
        t.matrix[1][1] = c;
        t.matrix[1][2] = static_cast<pixman_fixed_t>(row0);
        return t;
    }
};

void RunTransformed(benchmark::State& state, SoftBlendMode mode) {
    Picture src, dst;
    SoftTransformBlendParams p{};
    p.bytesPerPixel = 4;
    p.srcWidth = kWidth;
    p.srcHeight = kHeight;
    p.srcBits = src.Bits();
    p.srcPitch = kWidth * 4;
    // Copy runs without an alpha plane because its pixman partner, PIXMAN_OP_SRC, runs without a
    // mask.
    p.srcAlpha = mode == SoftBlendMode::Copy ? nullptr : src.alpha.data();
    p.srcAlphaPitch = kWidth;
    p.backBits = p.outBits = dst.Bits();
    p.backPitch = p.outPitch = kWidth * 4;
    p.opacity = 256;
    const Turn turn;
    // The same four numbers, in the same order, as the upper left of the matrix in Turn::Pixman(),
    // so both sides walk the source alike.
    const SoftTransformStep step = {turn.c, turn.s, -turn.s, turn.c};
    const SRect rect = {0, 0, kWidth, kHeight};
    const TransformedBlendFn blend =
        TransformedBlendTable[kPackedSoftBlendTable][static_cast<int>(mode)][4];
    for (auto _ : state) {
        blend(&p, &rect, turn.column0, turn.row0, &step);
        benchmark::ClobberMemory();
    }
}

// Times one pixman operator over the whole picture, 1:1 or through Turn's matrix. As in our own
// runs, the destination carries over from pass to pass.
void RunPixman(benchmark::State& state, pixman_op_t op, bool transformed) {
    Picture src, dst;
    // x8r8g8b8 makes pixman ignore the random byte 3 of the source and take each pixel as opaque,
    // so that the mask alone supplies the alpha.
    pixman_image_t* s = src.Image(PIXMAN_x8r8g8b8);
    pixman_image_t* m = op == PIXMAN_OP_SRC ? nullptr : src.Mask();
    pixman_image_t* d = dst.Image(PIXMAN_a8r8g8b8);
    if (transformed) {
        const pixman_transform_t t = Turn().Pixman();
        for (pixman_image_t* image : {s, m})
            if (image) {
                // The mask gets the same transform as the source, so that each alpha value stays
                // with its pixel.
                pixman_image_set_transform(image, &t);
                pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
                // Part of the destination falls outside the source: (800, 0) maps to about (557.1,
                // -67.8). Without repeat pixman reads transparent black there.
                pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
            }
    }
    for (auto _ : state) {
        pixman_image_composite32(op, s, m, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    // The images borrow the pictures' memory, so they are released here, before the pictures go
    // out of scope. m is null for PIXMAN_OP_SRC.
    for (pixman_image_t* image : {s, m, d})
        if (image)
            pixman_image_unref(image);
}

SoftFillBlendParams FillParams(Picture& cover, Picture& dst, bool coverage) {
    SoftFillBlendParams f{};
    f.width = kWidth;
    f.height = kHeight;
    f.bytesPerPixel = 4;
    f.outBits = dst.Bits();
    f.backBits = dst.Bits();
    f.outPitch = f.backPitch = kWidth * 4;
    f.color = 0x3080C0;
    // With coverage the fill is weighted by the cover's alpha plane; without it the pointer is
    // null and the colour fills the whole picture.
    f.srcAlpha = coverage ? cover.alpha.data() : nullptr;
    f.srcAlphaPitch = kWidth;
    f.opacity = 256;
    return f;
}

void RunFill(benchmark::State& state, bool coverage) {
    Picture cover, dst;
    const SoftFillBlendParams f = FillParams(cover, dst, coverage);
    const FillBlendFn fill = FillBlendTable[static_cast<int>(SoftBlendMode::Normal)][4];
    for (auto _ : state) {
        fill(&f);
        benchmark::ClobberMemory();
    }
}

// Bytes 0-2 of four pixels move from the backdrop b toward the mode's
// target t by the source alpha w: b + ((w (t - b)) >> 8); byte 3 has weight
// 0 and stays. The 16-bit product is put together from its two halves.
template <SoftBlendMode M>
__m128i Sse2Blend4(__m128i src, __m128i back, std::uint32_t alpha4) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep3 = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    // Spreads the four alpha bytes into 16-bit lanes, first as a0 a0 a1 a1 a2 a2 a3 a3, then below
    // as four lanes a pixel: pixels 0 and 1 in w[0], 2 and 3 in w[1].
    __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(alpha4)), zero);
    a = _mm_unpacklo_epi16(a, a);
    // Lanes 3 and 7 hold byte 3 of the two pixels; masking their weight to 0 is what leaves that
    // byte as the backdrop had it.
    const __m128i w[2] = {_mm_and_si128(_mm_unpacklo_epi32(a, a), keep3),
                          _mm_and_si128(_mm_unpackhi_epi32(a, a), keep3)};
    __m128i out[2];
    // The saturating subtraction stops at 0, so back 40 less src 100 gives a target of 0 and not
    // 196. It must happen on bytes, before the widening.
    const __m128i subtracted = _mm_subs_epu8(back, src);
    for (int h = 0; h < 2; ++h) {
        const __m128i b = h == 0 ? _mm_unpacklo_epi8(back, zero) : _mm_unpackhi_epi8(back, zero);
        __m128i t;
        if constexpr (M == SoftBlendMode::Subtract) {
            t = h == 0 ? _mm_unpacklo_epi8(subtracted, zero) : _mm_unpackhi_epi8(subtracted, zero);
        } else {
            const __m128i sv = h == 0 ? _mm_unpacklo_epi8(src, zero) : _mm_unpackhi_epi8(src, zero);
            // The largest product, 255 * 255 = 65025, still fits 16 unsigned bits, so the low half
            // is enough with a logical shift. White times white gives 254.
            t = _mm_srli_epi16(_mm_mullo_epi16(sv, b), 8);
        }
        const __m128i d = _mm_sub_epi16(t, b);
        // The weight times the difference can reach 65025 either way, beyond a signed 16-bit lane,
        // so both halves are needed. For b = 200, t = 0, w = 255 the product is -51000: lo >> 8 is
        // 0x0038, hi << 8 is 0xFF00, together 0xFF38 = -200, and the result is 0. The shift rounds
        // down, not toward zero.
        const __m128i lo = _mm_mullo_epi16(w[h], d), hi = _mm_mulhi_epi16(w[h], d);
        out[h] = _mm_add_epi16(b, _mm_or_si128(_mm_srli_epi16(lo, 8), _mm_slli_epi16(hi, 8)));
    }
    // As w stays below 256, each sum lies between b and t, so the pack never has to clamp; it only
    // narrows the lanes and puts pixels 0 to 3 back in order.
    return _mm_packus_epi16(out[0], out[1]);
}

// Runs Sse2Blend4 over the rows. It needs an alpha plane, since srcAlpha is read without a null
// test, and it does not look at opacity: it matches ours only for the 256 that Unscaled sets.
template <SoftBlendMode M>
void Sse2BlendRows(const SoftBlendParams& p) {
    for (std::int32_t y = 0; y < p.height; ++y) {
        const std::uint8_t* s = p.srcBits + y * p.srcPitch;
        const std::uint8_t* a = p.srcAlpha + y * p.srcAlphaPitch;
        const std::uint8_t* b = p.backBits + y * p.backPitch;
        std::uint8_t* o = p.outBits + y * p.outPitch;
        for (std::int32_t x = 0; x < p.width; x += 4) {
            std::uint32_t a4;
            // memcpy reads the four alpha bytes without asking for alignment or breaking the
            // aliasing rules.
            std::memcpy(&a4, a + x, 4);
            const __m128i r =
                Sse2Blend4<M>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * x)), a4);
            // Both inputs were loaded before this store, so output over the backdrop is fine.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4 * x), r);
        }
    }
}

// Our fill at full opacity: bytes 0-2 the colour, byte 3 kept.
void Sse2FillKeepingByte3(std::uint32_t* pixels, std::size_t count, std::uint32_t color) {
    // With the colour cut to 24 bits, the two masks never overlap: pixel 0x12345678 filled with
    // 0x3080C0 becomes 0x123080C0.
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i c = _mm_set1_epi32(static_cast<int>(color & 0xFFFFFFu));
    // count must be a multiple of 4, or the last step would write past the end.
    for (std::size_t i = 0; i < count; i += 4) {
        auto* q = reinterpret_cast<__m128i*>(pixels + i);
        _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(q), top), c));
    }
}

// The reference loop against ours, once, on fresh pictures.
template <class Ours, class Reference>
bool SameAsOurs(Ours ours, Reference reference) {
    // a and b start out equal, so a difference afterwards comes from the loops. Both read the same
    // src, which the first one must therefore leave unchanged.
    Picture src, a, b;
    ours(src, a);
    reference(src, b);
    // The comparison is exact and takes in byte 3, so a loop that touched it would fail.
    return a.pixels == b.pixels;
}

// Checks the SSE2 loop for mode M against ours, then times it. M is Subtract or Multiply;
// Sse2Blend4 would treat any other mode as Multiply.
template <SoftBlendMode M>
void RunSse2Blend(benchmark::State& state) {
    const auto ours = [](Picture& src, Picture& dst) {
        const SoftBlendParams p = Unscaled(src, dst, true);
        UnscaledBlendTable[kPackedSoftBlendTable][static_cast<int>(M)][4](&p);
    };
    const auto sse2 = [](Picture& src, Picture& dst) {
        Sse2BlendRows<M>(Unscaled(src, dst, true));
    };
    // A reference that does other work would make the ratio meaningless, so the benchmark is
    // skipped with an error before any timing.
    if (!SameAsOurs(ours, sse2)) {
        state.SkipWithError("the SSE2 loop differs from ours");
        return;
    }
    // Fresh pictures, so the timed loop starts from the same contents as its partner.
    Picture src, dst;
    const SoftBlendParams p = Unscaled(src, dst, true);
    for (auto _ : state) {
        Sse2BlendRows<M>(p);
        benchmark::ClobberMemory();
    }
}

void NormalAlpha_Project(benchmark::State& state) {
    RunUnscaled(state, kPackedSoftBlendTable, SoftBlendMode::Normal);
}
void NormalAlpha_Pixman(benchmark::State& state) {
    RunPixman(state, PIXMAN_OP_OVER, false);
}
void AddAlpha_Project(benchmark::State& state) {
    RunUnscaled(state, kPackedSoftBlendTable, SoftBlendMode::Add);
}
void AddAlpha_Pixman(benchmark::State& state) {
    RunPixman(state, PIXMAN_OP_ADD, false);
}
void SubtractAlpha_Project(benchmark::State& state) {
    RunUnscaled(state, kPackedSoftBlendTable, SoftBlendMode::Subtract);
}
void SubtractAlpha_SSE2(benchmark::State& state) {
    RunSse2Blend<SoftBlendMode::Subtract>(state);
}
void MultiplyAlpha_Project(benchmark::State& state) {
    RunUnscaled(state, kPackedSoftBlendTable, SoftBlendMode::Multiply);
}
void MultiplyAlpha_SSE2(benchmark::State& state) {
    RunSse2Blend<SoftBlendMode::Multiply>(state);
}
void CopyTransformed_Project(benchmark::State& state) {
    RunTransformed(state, SoftBlendMode::Copy);
}
void CopyTransformed_Pixman(benchmark::State& state) {
    RunPixman(state, PIXMAN_OP_SRC, true);
}
void TransformedNormalAlpha_Project(benchmark::State& state) {
    RunTransformed(state, SoftBlendMode::Normal);
}
void TransformedNormalAlpha_Pixman(benchmark::State& state) {
    RunPixman(state, PIXMAN_OP_OVER, true);
}
void FillNormalAlpha_Project(benchmark::State& state) {
    RunFill(state, true);
}
void FillNormalAlpha_Pixman(benchmark::State& state) {
    Picture cover, dst;
    // pixman colours have 16 bits a channel, so an 8-bit value is written twice, 0x80 as 0x8080.
    // The alpha is full, which leaves the weighting to the mask.
    const pixman_color_t color = {0xC0C0, 0x8080, 0x3030, 0xFFFF};
    pixman_image_t* s = pixman_image_create_solid_fill(&color);
    pixman_image_t* m = cover.Mask();
    pixman_image_t* d = dst.Image(PIXMAN_a8r8g8b8);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    for (pixman_image_t* image : {s, m, d})
        pixman_image_unref(image);
}
void FillNormalFull_Project(benchmark::State& state) {
    RunFill(state, false);
}
void FillNormalFull_SSE2(benchmark::State& state) {
    const auto ours = [](Picture& cover, Picture& dst) {
        const SoftFillBlendParams f = FillParams(cover, dst, false);
        FillBlendTable[static_cast<int>(SoftBlendMode::Normal)][4](&f);
    };
    const auto sse2 = [](Picture&, Picture& dst) {
        // The colour is repeated here and in the timed loop below; both must equal the one in
        // FillParams, or the check no longer covers what is timed.
        Sse2FillKeepingByte3(dst.pixels.data(), dst.pixels.size(), 0x3080C0);
    };
    if (!SameAsOurs(ours, sse2)) {
        state.SkipWithError("the SSE2 loop differs from ours");
        return;
    }
    Picture dst;
    for (auto _ : state) {
        Sse2FillKeepingByte3(dst.pixels.data(), dst.pixels.size(), 0x3080C0);
        benchmark::ClobberMemory();
    }
}

}  // namespace

// The function's name becomes the benchmark's name. The two sides of a pair share the part before
// the underscore, so keep both names in step when renaming.
BENCHMARK(NormalAlpha_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(NormalAlpha_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddAlpha_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddAlpha_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(SubtractAlpha_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(SubtractAlpha_SSE2)->Unit(benchmark::kMicrosecond);
BENCHMARK(MultiplyAlpha_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(MultiplyAlpha_SSE2)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyTransformed_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyTransformed_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformedNormalAlpha_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformedNormalAlpha_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(FillNormalAlpha_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(FillNormalAlpha_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(FillNormalFull_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(FillNormalFull_SSE2)->Unit(benchmark::kMicrosecond);

}  // namespace talvenia::lib

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::lib;

int main(int argc, char** argv) {
    return bench::RunPaired(argc, argv);
}
