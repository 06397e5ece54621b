// The eight-pixel form of the four-pixel loops of FastSpan.cpp for fills,
// point-sampled rows along a texture row (one texel a pixel, or stretched
// or shrunk inside the row), bilinear rows along a texture row and bilinear
// rows across texture rows (turned quads); the same
// arithmetic in 256-bit registers (every step works within 128-bit halves,
// so pixel order is kept).
//
// Only the functions of this file are built for AVX2 (by the target pragma
// below, after every shared header), so no inline function that other
// files share is ever emitted with AVX2 instructions.
#include <cstdint>
#include <type_traits>

#include "platform/raster/FastSpan.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TALVENIA_WIDE_SPANS 1
#include <immintrin.h>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#endif

namespace talvenia::raster::detail {

#if defined(TALVENIA_WIDE_SPANS)

namespace {

// Lanes [0, n) set: the last pixels of a run are loaded and stored through
// it, and the lanes beyond read as 0.
inline __m256i TailMask(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

inline __m256i LoadFirst(const std::uint32_t* at, int n) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(at), TailMask(n));
}

inline __m256i Mul8(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// s and d are one half of the pixels widened to 16-bit lanes, a their
// alphas spread over each pixel's four lanes.
template <Mode M>
inline __m256i BlendHalf(__m256i s, __m256i d, __m256i a) {
    if constexpr (M == Mode::Multiply)
        return Mul8(d, s);
    const __m256i sc = Mul8(s, a);
    if constexpr (M == Mode::Normal)
        return _mm256_add_epi16(sc, Mul8(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
    else
        return _mm256_add_epi16(sc, d);
}

// opaqueSeen: no eight opaque pixels that pass come here (the caller
// copies them, or its shading leaves none opaque).
template <Mode M>
inline __m256i Output(__m256i src, __m256i raw, __m256i dstOr, __m256i thrMinus1,
                      bool opaqueSeen = false) {
    const __m256i alpha = _mm256_srli_epi32(src, 24);
    const __m256i pass = _mm256_cmpgt_epi32(alpha, thrMinus1);
    const int passing = _mm256_movemask_epi8(pass);
    if (passing == 0)
        return raw;
    if constexpr (M == Mode::Normal)
        if (!opaqueSeen && passing == -1 &&
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1)
            return _mm256_or_si256(src, dstOr);
    __m256i out = src;
    if constexpr (M != Mode::Off) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i d = _mm256_or_si256(raw, dstOr);
        // Each pixel's alpha byte into the 16-bit lanes of the two halves
        // the unpacks make (pixels 0-1 and 2-3 of each 128-bit lane).
        const __m256i lo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,
                                            3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
        const __m256i hi =
            _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1,
                             11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
        out = _mm256_packus_epi16(
            BlendHalf<M>(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(d, zero),
                         _mm256_shuffle_epi8(src, lo)),
            BlendHalf<M>(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(d, zero),
                         _mm256_shuffle_epi8(src, hi)));
    }
    out = _mm256_or_si256(out, dstOr);
    if (passing == -1)
        return out;
    return _mm256_or_si256(_mm256_and_si256(pass, out), _mm256_andnot_si256(pass, raw));
}

// Eight pixels whose source alphas are all a (a16: a in every 16-bit
// lane), every one passing the test.
template <Mode M>
inline __m256i Uniform(__m256i src, __m256i raw, __m256i dstOr, __m256i a16) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i d = _mm256_or_si256(raw, dstOr);
    return _mm256_or_si256(
        _mm256_packus_epi16(
            BlendHalf<M>(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(d, zero), a16),
            BlendHalf<M>(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(d, zero), a16)),
        dstOr);
}

// Texels of one alpha (texelAlpha: its bits) under a white diffuse with an
// alpha: their shaded alpha's bits, that alpha in every 16-bit lane, and
// whether it passes the test.
struct RunAlpha {
    __m256i texelAlpha, bits, weight;
    bool passes;
    RunAlpha(__m256i alphaBitsOfTexels, std::uint32_t diffuse, __m256i thrMinus1) {
        const auto ta = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(alphaBitsOfTexels)) >> 24;
        const std::uint32_t a = raster::Mul8(ta, diffuse >> 24);
        texelAlpha = alphaBitsOfTexels;
        bits = _mm256_set1_epi32(static_cast<int>(a << 24));
        weight = _mm256_set1_epi16(static_cast<short>(a));
        passes = static_cast<int>(a) > _mm256_cvtsi256_si32(thrMinus1);
    }
};

// How a loop shades its texels: as they are, times a flat colour, or times
// a white one, where only the alpha changes (a layer faded by its diffuse
// alpha, as the bloom's blur quads are): the colour bytes times 255 are
// themselves, so one multiply of the alpha lanes gives the same pixels.
enum class Tint { None, Alpha, Colour };

inline Tint TintOf(bool modulate, std::uint32_t diffuse) {
    if (!modulate)
        return Tint::None;
    return (diffuse & 0xFFFFFFu) == 0xFFFFFFu ? Tint::Alpha : Tint::Colour;
}

// diff16 is the diffuse colour's bytes in 16-bit lanes (Colour) or its
// alpha in each pixel's low 16 bits (Alpha).
template <Tint T>
inline __m256i Shade(__m256i t, __m256i diff16) {
    if constexpr (T == Tint::None) {
        return t;
    } else if constexpr (T == Tint::Alpha) {
        const __m256i alpha = Mul8(_mm256_srli_epi32(t, 24), diff16);
        return _mm256_or_si256(_mm256_and_si256(t, _mm256_set1_epi32(0xFFFFFF)),
                               _mm256_slli_epi32(alpha, 24));
    } else {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(Mul8(_mm256_unpacklo_epi8(t, zero), diff16),
                                   Mul8(_mm256_unpackhi_epi8(t, zero), diff16));
    }
}

// Texels of one texture row, one per pixel. The same texels of the next
// row are fetched into the cache on the way: a quad's next span reads them.
struct RowTexels {
    __m256i orMask;
    const std::uint32_t* texels;
    std::ptrdiff_t nextRow;  // in texels
    __m256i operator()(int i, int n) const {
        if (n == 8) {
            _mm_prefetch(reinterpret_cast<const char*>(texels + i + nextRow), _MM_HINT_T0);
            return _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i)),
                                   orMask);
        }
        return _mm256_or_si256(LoadFirst(texels + i, n), orMask);
    }
};

// Point-sampled texels of one texture row at a step other than one texel
// a pixel (a stretched or shrunk quad), every position inside the row.
struct ScaledTexels {
    __m256i orMask;
    const std::uint32_t* texels;
    std::int64_t u, du;
    __m256i operator()(int i, int n) const {
        alignas(32) std::uint32_t t[8] = {};
        std::int64_t at = u + i * du;
        for (int k = 0; k < n; ++k, at += du)
            t[k] = texels[at >> 16];
        return _mm256_or_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(t)), orMask);
    }
};

// Lanes 0-7: 256 - fa four times, fa four times; lanes 8-15 the same of fb.
inline __m256i TapWeights(std::uint32_t fa, std::uint32_t fb) {
    const auto a = static_cast<short>(fa), b = static_cast<short>(fb);
    const auto ia = static_cast<short>(256 - fa), ib = static_cast<short>(256 - fb);
    return _mm256_set_epi16(b, b, b, b, ib, ib, ib, ib, a, a, a, a, ia, ia, ia, ia);
}

// Four bilinear samples, lanes in pixel order, from each pixel's top-left
// tap (its right tap beside it, the lower two a pitch down), the horizontal
// weights of pixels 0, 2 (wLo) and 1, 3 (wHi) as TapWeights lays them out,
// and the vertical ones in pixel order (lanes of pixels 0, 1 | 2, 3).
[[gnu::always_inline]] inline __m128i FourBilinear(const std::uint8_t* const (&at)[4],
                                                   std::ptrdiff_t pitch, __m256i orMask,
                                                   __m256i wLo, __m256i wHi, __m256i inv,
                                                   __m256i w) {
    const __m256i k128 = _mm256_set1_epi16(128), zero = _mm256_setzero_si256();
    auto load = [](const std::uint8_t* from) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    };
    __m256i lerped[2];
    for (int r = 0; r < 2; ++r) {
        const std::ptrdiff_t down = r * pitch;
        const __m256i t = _mm256_or_si256(
            _mm256_set_m128i(_mm_unpacklo_epi64(load(at[2] + down), load(at[3] + down)),
                             _mm_unpacklo_epi64(load(at[0] + down), load(at[1] + down))),
            orMask);
        const __m256i pa = _mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), wLo);
        const __m256i pb = _mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), wHi);
        const __m256i sum =
            _mm256_add_epi16(_mm256_unpacklo_epi64(pa, pb), _mm256_unpackhi_epi64(pa, pb));
        lerped[r] = _mm256_srli_epi16(_mm256_add_epi16(sum, k128), 8);
    }
    const __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(lerped[0], inv), _mm256_mullo_epi16(lerped[1], w));
    const __m256i out = _mm256_srli_epi16(_mm256_add_epi16(sum, k128), 8);
    const __m256i packed = _mm256_packus_epi16(out, out);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
}

// Bilinear samples of pixels [i, i + n) through the addressing.
inline __m256i AddressedTexels(const Pipeline& p, const Span& s, int i, int n) {
    alignas(32) std::uint32_t t[8] = {};
    for (int k = 0; k < n; ++k)
        t[k] = SampleLinear(p, s.u + (i + k) * s.du, s.v + (i + k) * s.dv);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
}

// Bilinear texels along one texture row pair (v constant over the span).
struct RowPairTexels {
    const Pipeline* p;
    const Span* s;
    const std::uint8_t* row0;
    std::int32_t pitch;
    int first, last;  // pixels whose taps lie inside the texture
    __m256i orMask, inv, w;

    // Four samples, lanes in pixel order.
    __m128i Four(int i) const {
        std::int64_t x[4];
        std::uint32_t f[4];
        for (int k = 0; k < 4; ++k) {
            const std::int64_t pu = s->u + (i + k) * s->du - 32768;
            x[k] = (pu >> 16) * 4;
            f[k] = static_cast<std::uint32_t>((pu >> 8) & 255);
        }
        const std::uint8_t* const at[4] = {row0 + x[0], row0 + x[1], row0 + x[2], row0 + x[3]};
        return FourBilinear(at, pitch, orMask, TapWeights(f[0], f[2]), TapWeights(f[1], f[3]), inv,
                            w);
    }

    __m256i operator()(int i, int n) const {
        if (n == 8 && i >= first && i + 7 <= last)
            return _mm256_set_m128i(Four(i + 4), Four(i));
        return AddressedTexels(*p, *s, i, n);
    }
};

// Bytes lo0, lo1 of each 128-bit half's first four 16-bit lanes and of
// its next four (hi0, hi1 in the upper half), widened into those lanes.
inline __m256i Spread(__m256i f, char lo0, char lo1, char hi0, char hi1) {
    return _mm256_shuffle_epi8(f, _mm256_setr_epi8(lo0, -1, lo0, -1, lo0, -1, lo0, -1, lo1, -1, lo1,
                                                   -1, lo1, -1, lo1, -1, hi0, -1, hi0, -1, hi0, -1,
                                                   hi0, -1, hi1, -1, hi1, -1, hi1, -1, hi1, -1));
}

// A pixel's f in its eight lanes made 256 - f in the first four.
inline __m256i HorizontalWeights(__m256i f) {
    const __m256i flip = _mm256_setr_epi16(-1, -1, -1, -1, 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0);
    const __m256i add =
        _mm256_setr_epi16(257, 257, 257, 257, 0, 0, 0, 0, 257, 257, 257, 257, 0, 0, 0, 0);
    return _mm256_add_epi16(_mm256_xor_si256(f, flip), add);
}

// Bilinear texels along a line across texture rows (a turned quad, the
// zoom blur's copies): each pixel its own taps and both weights, the
// arithmetic of RowPairTexels with the vertical weight per pixel.
struct TurnedTexels {
    const Pipeline* p;
    const Span* s;
    const std::uint8_t* bits;
    std::int32_t pitch;
    int first, last;  // pixels whose taps lie inside the texture
    __m256i orMask;

    // Four samples, lanes in pixel order, from their taps' top-left texels
    // and their weights (in 32-bit lanes).
    [[gnu::always_inline]] __m128i Four(const std::uint8_t* const (&at)[4], __m128i fx,
                                        __m128i fy) const {
        // Each weight byte spread over 16-bit lanes by a byte shuffle.
        const __m256i fxs = _mm256_broadcastsi128_si256(fx);
        const __m256i fys = _mm256_broadcastsi128_si256(fy);
        const __m256i wLo = HorizontalWeights(Spread(fxs, 0, 0, 8, 8));
        const __m256i wHi = HorizontalWeights(Spread(fxs, 4, 4, 12, 12));
        const __m256i w = Spread(fys, 0, 4, 8, 12);
        const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
        return FourBilinear(at, pitch, orMask, wLo, wHi, inv, w);
    }

    [[gnu::always_inline]] __m256i operator()(int i, int n) const {
        if (n != 8 || i < first || i + 7 > last)
            return AddressedTexels(*p, *s, i, n);
        // Inside the texture every position is below 2^31: 32-bit lanes
        // hold them, stepped modulo 2^32 to the same values.
        const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        auto along = [&](std::int64_t start, std::int64_t step) {
            return _mm256_add_epi32(
                _mm256_set1_epi32(static_cast<int>(start + i * step - 32768)),
                _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(step)), steps));
        };
        const __m256i pu = along(s->u, s->du), pv = along(s->v, s->dv);
        const __m256i bytes = _mm256_set1_epi32(255);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(pu, 8), bytes);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(pv, 8), bytes);
        alignas(32) std::int32_t offset[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offset),
                           _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(pv, 16),
                                                               _mm256_set1_epi32(pitch)),
                                            _mm256_slli_epi32(_mm256_srli_epi32(pu, 16), 2)));
        const std::uint8_t* const low[4] = {bits + offset[0], bits + offset[1], bits + offset[2],
                                            bits + offset[3]};
        const std::uint8_t* const high[4] = {bits + offset[4], bits + offset[5], bits + offset[6],
                                             bits + offset[7]};
        return _mm256_set_m128i(
            Four(high, _mm256_extracti128_si256(fx, 1), _mm256_extracti128_si256(fy, 1)),
            Four(low, _mm256_castsi256_si128(fx), _mm256_castsi256_si128(fy)));
    }
};

// The planned groups of four of a filtered texture row: eight pixels at a
// time where their taps lie among eight texels, which one load and two
// permutes place, else four at a time.
void FilterGroups(const LinearRows& c, const std::uint8_t* base, __m256i orMask,
                  std::uint32_t* out) {
    const __m256i k128 = _mm256_set1_epi16(128), zero = _mm256_setzero_si256();
    auto four = [&](int g) {
        const std::int32_t* x = &c.offsets[4 * g];
        auto load = [base](std::int32_t at) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at));
        };
        const __m256i taps =
            _mm256_or_si256(_mm256_set_m128i(_mm_unpacklo_epi64(load(x[2]), load(x[3])),
                                             _mm_unpacklo_epi64(load(x[0]), load(x[1]))),
                            orMask);
        const auto* w = reinterpret_cast<const __m256i*>(&c.weights[32 * g]);
        const __m256i pa =
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(taps, zero), _mm256_loadu_si256(w));
        const __m256i pb =
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(taps, zero), _mm256_loadu_si256(w + 1));
        const __m256i sum =
            _mm256_add_epi16(_mm256_unpacklo_epi64(pa, pb), _mm256_unpackhi_epi64(pa, pb));
        const __m256i lerped = _mm256_srli_epi16(_mm256_add_epi16(sum, k128), 8);
        const __m256i packed = _mm256_packus_epi16(lerped, lerped);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c.first + 4 * g),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
    };
    const int octets = c.groups / 2;
    const __m256i one = _mm256_set1_epi32(1);
    for (int j = 0; j < octets; ++j) {
        const std::int32_t* at = &c.octetTaps[8 * j];
        if (at[0] < 0) {
            four(2 * j);
            four(2 * j + 1);
            continue;
        }
        const __m256i texels = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                                   base + c.offsets[8 * j] - 4 * at[0])),
                                               orMask);
        const __m256i places = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i left = _mm256_permutevar8x32_epi32(texels, places);
        const __m256i right = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(places, one));
        const auto* w = reinterpret_cast<const __m256i*>(&c.octetWeights[64 * j]);
        auto lerp = [&](__m256i l, __m256i r, int half) {
            const __m256i sum =
                _mm256_add_epi16(_mm256_mullo_epi16(l, _mm256_loadu_si256(w + 2 * half)),
                                 _mm256_mullo_epi16(r, _mm256_loadu_si256(w + 2 * half + 1)));
            return _mm256_srli_epi16(_mm256_add_epi16(sum, k128), 8);
        };
        const __m256i lo =
            lerp(_mm256_unpacklo_epi8(left, zero), _mm256_unpacklo_epi8(right, zero), 0);
        const __m256i hi =
            lerp(_mm256_unpackhi_epi8(left, zero), _mm256_unpackhi_epi8(right, zero), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c.first + 8 * j),
                            _mm256_packus_epi16(lo, hi));
    }
    if (c.groups % 2 != 0)
        four(c.groups - 1);
}

// Bilinear texels as the vertical lerp of two filtered rows, or of two
// texture rows where the horizontal lerps give their first taps back. The
// X8R8G8B8 texture's alpha is set after the lerp: between two set bytes it
// stays set, and the filtered rows have it already.
struct FilteredTexels {
    const std::uint32_t* top;
    const std::uint32_t* bottom;
    __m256i inv, w, orMask;

    __m256i operator()(int i, int n) const {
        __m256i a, b;
        if (n == 8) {
            a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
            b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
        } else {
            a = LoadFirst(top + i, n);
            b = LoadFirst(bottom + i, n);
        }
        const __m256i zero = _mm256_setzero_si256(), k128 = _mm256_set1_epi16(128);
        auto lerp = [&](__m256i x, __m256i y) {
            const __m256i sum =
                _mm256_add_epi16(_mm256_mullo_epi16(x, inv), _mm256_mullo_epi16(y, w));
            return _mm256_srli_epi16(_mm256_add_epi16(sum, k128), 8);
        };
        return _mm256_or_si256(
            _mm256_packus_epi16(lerp(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero)),
                                lerp(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero))),
            orMask);
    }
};

// Inlined into each run's set-up: a span is a call, not four.
// below is the target's pitch in pixels: the pixels under the span are
// fetched into the cache on the way, for the next span of the quad.
template <Tint T, Mode M, class Texels>
[[gnu::always_inline]] inline void Loop(std::uint32_t* row, std::ptrdiff_t below, int count,
                                        const Texels* texels, std::uint32_t diffuse, __m256i dstOr,
                                        __m256i thrMinus1) {
    const __m256i diff = _mm256_set1_epi32(static_cast<int>(diffuse));
    const __m256i diff16 = T == Tint::Alpha ? _mm256_srli_epi32(diff, 24)
                                            : _mm256_unpacklo_epi8(diff, _mm256_setzero_si256());
    int i = 0;
    // Without blending and with every pixel passing the test the screen is
    // not read: the pixels are only written.
    const bool writeOnly = M == Mode::Off && _mm256_testc_si256(thrMinus1, _mm256_set1_epi32(-1));
    if (writeOnly)
        for (; i + 8 <= count; i += 8) {
            const __m256i src = texels ? Shade<T>((*texels)(i, 8), diff16) : diff;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_or_si256(src, dstOr));
        }
    // Under normal blending eight opaque pixels that pass the test are
    // copies: the screen under them is not read either. A white diffuse
    // under an alpha below 255 leaves no texel opaque.
    const bool opaquePasses =
        M == Mode::Normal && T != Tint::Alpha && _mm256_cvtsi256_si32(thrMinus1) < 255;
    // With a test that alpha 0 fails, eight texels of alpha 0 (the space
    // around a glyph) leave the screen as it is, whatever the shading.
    const bool skipClear = _mm256_cvtsi256_si32(thrMinus1) >= 0;
    const __m256i alphaBits = _mm256_set1_epi32(-0x1000000);
    RunAlpha run(alphaBits, diffuse, thrMinus1);
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(row + i);
        const __m256i texel = texels ? (*texels)(i, 8) : diff;
        if (texels && skipClear && _mm256_testz_si256(texel, alphaBits))
            continue;
        _mm_prefetch(reinterpret_cast<const char*>(row + i + below), _MM_HINT_T0);
        // Eight texels of one alpha under a white diffuse's alpha all take
        // one shaded alpha (the bloom's blur: opaque texels, or alike ones
        // inside the picture): no shading, one weight, one test. The last
        // such alpha is kept, opaque first.
        if constexpr (T == Tint::Alpha && (M == Mode::Normal || M == Mode::Add))
            if (texels) {
                bool alike = _mm256_testz_si256(_mm256_xor_si256(texel, run.texelAlpha), alphaBits);
                if (!alike) {
                    const __m256i first =
                        _mm256_permutevar8x32_epi32(texel, _mm256_setzero_si256());
                    alike = _mm256_testz_si256(_mm256_xor_si256(texel, first), alphaBits);
                    if (alike)
                        run = RunAlpha(_mm256_and_si256(first, alphaBits), diffuse, thrMinus1);
                }
                if (alike) {
                    if (run.passes)
                        _mm256_storeu_si256(
                            at, Uniform<M>(_mm256_or_si256(_mm256_andnot_si256(alphaBits, texel),
                                                           run.bits),
                                           _mm256_loadu_si256(at), dstOr, run.weight));
                    continue;
                }
            }
        const __m256i src = texels ? Shade<T>(texel, diff16) : diff;
        if (opaquePasses && _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                                _mm256_srli_epi32(src, 24), _mm256_set1_epi32(255))) == -1) {
            _mm256_storeu_si256(at, _mm256_or_si256(src, dstOr));
            continue;
        }
        _mm256_storeu_si256(at, Output<M>(src, _mm256_loadu_si256(at), dstOr, thrMinus1,
                                          opaquePasses || T == Tint::Alpha));
    }
    if (i < count) {
        // Pixels that are written without reading the screen come out the
        // same when written twice: a run of eight or more ends with its
        // last eight, which saves the masked loads and store.
        if (count >= 8 && (writeOnly || opaquePasses)) {
            const __m256i src = texels ? Shade<T>((*texels)(count - 8, 8), diff16) : diff;
            if (writeOnly || _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                                 _mm256_srli_epi32(src, 24), _mm256_set1_epi32(255))) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + count - 8),
                                    _mm256_or_si256(src, dstOr));
                return;
            }
        }
        const int n = count - i;
        const __m256i texel = texels ? (*texels)(i, n) : diff;
        if (texels && skipClear && _mm256_testz_si256(texel, alphaBits))
            return;  // a last group of alpha 0 alike
        const __m256i src = texels ? Shade<T>(texel, diff16) : diff;
        _mm256_maskstore_epi32(reinterpret_cast<int*>(row + i), TailMask(n),
                               Output<M>(src, LoadFirst(row + i, n), dstOr, thrMinus1));
    }
}

template <Mode M, class Texels>
[[gnu::always_inline]] inline void Shaded(bool modulate, std::uint32_t* row, std::ptrdiff_t below,
                                          int count, const Texels* texels, std::uint32_t diffuse,
                                          __m256i dstOr, __m256i thrMinus1) {
    switch (TintOf(modulate, diffuse)) {
        case Tint::None:
            return Loop<Tint::None, M>(row, below, count, texels, diffuse, dstOr, thrMinus1);
        case Tint::Alpha:
            return Loop<Tint::Alpha, M>(row, below, count, texels, diffuse, dstOr, thrMinus1);
        default:
            return Loop<Tint::Colour, M>(row, below, count, texels, diffuse, dstOr, thrMinus1);
    }
}

inline bool TapsInside(const Surface& t, const Span& s, int i) {
    const std::int64_t x0 = (s.u + i * s.du - 32768) >> 16;
    const std::int64_t y0 = (s.v + i * s.dv - 32768) >> 16;
    return x0 >= 0 && x0 + 1 < t.width && y0 >= 0 && y0 + 1 < t.height;
}

template <Combine C, Mode M>
bool Run(const Pipeline& p, const Span& s) {
    for (std::int64_t dc : s.dc)
        if (dc != 0)
            return false;
    const std::uint32_t diffuse = DiffuseAt(s, 0);
    // Multiplying by 255 keeps every byte.
    const bool modulate = C == Combine::Modulate && diffuse != 0xFFFFFFFFu;
    auto* row = reinterpret_cast<std::uint32_t*>(Row(p.target, s.y)) + s.x;
    const std::ptrdiff_t below = p.target.pitch / 4;
    const __m256i dstOr = _mm256_set1_epi32(p.target.format == kFormatX8R8G8B8 ? -0x1000000 : 0);
    const __m256i thrMinus1 = _mm256_set1_epi32(static_cast<int>(Threshold(p)) - 1);
    if (!p.texture) {
        Loop<Tint::None, M, RowTexels>(row, below, s.count, nullptr, diffuse, dstOr, thrMinus1);
        return true;
    }
    const Surface& t = *p.texture;
    const __m256i orMask = _mm256_set1_epi32(t.format == kFormatX8R8G8B8 ? -0x1000000 : 0);
    if (s.linear) {
        if (s.dv != 0) {
            // The lanes hold positions and byte offsets in 32 bits.
            const bool small = t.width < 32768 && t.height < 32768 && t.pitch > 0 &&
                               static_cast<std::int64_t>(t.height) * t.pitch < (1ll << 31);
            int first = small ? 0 : s.count, last = s.count - 1;
            while (first < s.count && !TapsInside(t, s, first))
                ++first;
            while (last > first && !TapsInside(t, s, last))
                --last;
            const TurnedTexels texels{&p,
                                      &s,
                                      static_cast<const std::uint8_t*>(t.bits),
                                      t.pitch,
                                      first < s.count ? first : s.count,
                                      first < s.count ? last : -1,
                                      orMask};
            Shaded<M>(modulate, row, below, s.count, &texels, diffuse, dstOr, thrMinus1);
            return true;
        }
        // Where every pixel weighs its first horizontal tap alone, the
        // texture's rows are the filtered ones; a run like the last one (the
        // rows of a scaled quad) samples filtered rows, each filtered once
        // for the draw.
        const ColumnTaps taps = VerticalTaps(
            p, s, [&](const LinearRows& c, const std::uint8_t* base, std::uint32_t* out) {
                FilterGroups(c, base, orMask, out);
            });
        if (taps.top != nullptr) {
            const FilteredTexels texels{taps.top, taps.bottom,
                                        _mm256_set1_epi16(static_cast<short>(256 - taps.fy)),
                                        _mm256_set1_epi16(static_cast<short>(taps.fy)), orMask};
            Shaded<M>(modulate, row, below, s.count, &texels, diffuse, dstOr, thrMinus1);
            return true;
        }
        int first = 0, last = s.count - 1;
        while (first < s.count && !TapsInside(t, s, first))
            ++first;
        while (last > first && !TapsInside(t, s, last))
            --last;
        const std::int64_t pv = s.v - 32768;
        const std::uint32_t fy = static_cast<std::uint32_t>((pv >> 8) & 255);
        const std::uint8_t* row0 =
            first < s.count ? Row(t, static_cast<int>(pv >> 16)) + 0 : nullptr;
        const RowPairTexels texels{&p,
                                   &s,
                                   row0,
                                   t.pitch,
                                   first < s.count ? first : s.count,
                                   first < s.count ? last : -1,
                                   orMask,
                                   _mm256_set1_epi16(static_cast<short>(256 - fy)),
                                   _mm256_set1_epi16(static_cast<short>(fy))};
        Shaded<M>(modulate, row, below, s.count, &texels, diffuse, dstOr, thrMinus1);
        return true;
    }
    if (!PointRowInside(t, s))
        return false;
    const auto* texRow =
        reinterpret_cast<const std::uint32_t*>(Row(t, static_cast<int>(s.v >> 16)));
    if (s.du != 65536) {
        const ScaledTexels texels{orMask, texRow, s.u, s.du};
        Shaded<M>(modulate, row, below, s.count, &texels, diffuse, dstOr, thrMinus1);
        return true;
    }
    const RowTexels texels{orMask, texRow + (s.u >> 16), t.pitch / 4};
    Shaded<M>(modulate, row, below, s.count, &texels, diffuse, dstOr, thrMinus1);
    return true;
}

// The rows of a rectangle at one texel a pixel. Texture rows of a 1024
// texel atlas lie 4 KiB apart, so a narrow column's texels share a few cache
// sets and come from far off row after row: they and the target's pixels
// are fetched several rows ahead.
template <Combine C, Mode M>
int RunRows(const Pipeline& p, const Span& first, int rows, std::int64_t dvRow) {
    if (!p.texture || first.linear || first.du != 65536)
        return 0;
    for (std::int64_t dc : first.dc)
        if (dc != 0)
            return 0;
    const Surface& t = *p.texture;
    Span last = first;
    last.v += (rows - 1) * dvRow;
    // v runs straight from the first row's to the last's.
    if (!PointRowInside(t, first) || !PointRowInside(t, last))
        return 0;
    const std::uint32_t diffuse = DiffuseAt(first, 0);
    const bool modulate = C == Combine::Modulate && diffuse != 0xFFFFFFFFu;
    const __m256i dstOr = _mm256_set1_epi32(p.target.format == kFormatX8R8G8B8 ? -0x1000000 : 0);
    const __m256i thrMinus1 = _mm256_set1_epi32(static_cast<int>(Threshold(p)) - 1);
    const __m256i orMask = _mm256_set1_epi32(t.format == kFormatX8R8G8B8 ? -0x1000000 : 0);
    constexpr int kAhead = 4;
    const std::ptrdiff_t rowStep = p.target.pitch / 4;
    const std::ptrdiff_t texAhead = ((kAhead * dvRow) >> 16) * (t.pitch / 4);
    auto* row = reinterpret_cast<std::uint32_t*>(Row(p.target, first.y)) + first.x;
    std::int64_t v = first.v;
    const std::int64_t u = first.u >> 16;
    for (int k = 0; k < rows; ++k, row += rowStep, v += dvRow) {
        const RowTexels texels{
            orMask, reinterpret_cast<const std::uint32_t*>(Row(t, static_cast<int>(v >> 16))) + u,
            texAhead};
        Shaded<M>(modulate, row, kAhead * rowStep, first.count, &texels, diffuse, dstOr, thrMinus1);
    }
    return rows;
}

// Calls f with the loop's combine and mode as types.
template <class F>
auto Dispatch(Combine combine, Mode mode, F f) {
    auto forMode = [&](auto c) {
        switch (mode) {
            case Mode::Off:
                return f(c, std::integral_constant<Mode, Mode::Off>());
            case Mode::Normal:
                return f(c, std::integral_constant<Mode, Mode::Normal>());
            case Mode::Add:
                return f(c, std::integral_constant<Mode, Mode::Add>());
            default:
                return f(c, std::integral_constant<Mode, Mode::Multiply>());
        }
    };
    return combine == Combine::Texture
               ? forMode(std::integral_constant<Combine, Combine::Texture>())
               : forMode(std::integral_constant<Combine, Combine::Modulate>());
}

}  // namespace

bool HasWideSpans() {
    return __builtin_cpu_supports("avx2");
}

int WideRows(Combine combine, Mode mode, const Pipeline& p, const Span& first, int rows,
             std::int64_t dvRow) {
    const int done = Dispatch(combine, mode, [&](auto c, auto m) {
        return RunRows<decltype(c)::value, decltype(m)::value>(p, first, rows, dvRow);
    });
    _mm256_zeroupper();
    return done;
}

bool WideSpan(Combine combine, Mode mode, const Pipeline& p, const Span& s) {
    const bool done = Dispatch(combine, mode, [&](auto c, auto m) {
        return Run<decltype(c)::value, decltype(m)::value>(p, s);
    });
    // The compiler leaves the upper register halves in use on some exits
    // (tail calls): SSE code run afterwards, ours or a library's, would pay
    // for the state switch on every instruction.
    _mm256_zeroupper();
    return done;
}

#else

bool HasWideSpans() {
    return false;
}

bool WideSpan(Combine, Mode, const Pipeline&, const Span&) {
    return false;
}

int WideRows(Combine, Mode, const Pipeline&, const Span&, int, std::int64_t) {
    return 0;
}

#endif

}  // namespace talvenia::raster::detail

#if defined(TALVENIA_WIDE_SPANS)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
