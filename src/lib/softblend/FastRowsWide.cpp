// The 8-pixel (AVX2) form of the row loops, chosen at run time. Only this
// file's own functions are built for AVX2 (by the target pragma below,
// after every shared header), and each loop the finders hand out clears
// the upper register halves before it returns, so the SSE code that runs
// next, ours or a library's, pays no state switch.
#include <cstdint>
#include <cstring>

#include "lib/softblend/FastRows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TALVENIA_WIDE_ROWS 1
#include <immintrin.h>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "lib/softblend/RowKernels.h"
#endif

namespace talvenia::lib::softblend {

#if defined(TALVENIA_WIDE_ROWS)
namespace {

// The same operations as V128 on 32-byte registers. Many AVX2 instructions work on the two 16-byte
// halves separately, which decides the order of pixels in the unpacks and packs below. The unnamed
// namespace keeps the kernels instantiated with this type, built for AVX2, local to this file.
struct V256 {
    using R = __m256i;
    using F = __m256;
    static constexpr std::int32_t kPixels = 8;

    static R Load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void Store(std::uint8_t* p, R v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    static R LoadInts(const std::int32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static R Zero() { return _mm256_setzero_si256(); }
    static R Set32(std::int32_t v) { return _mm256_set1_epi32(v); }
    static R Set16(std::int16_t v) { return _mm256_set1_epi16(v); }
    // Works within each half: Lo8 gives pixels 0, 1, 4, 5 and Hi8 gives 2, 3, 6, 7.
    static R Lo8(R v) { return _mm256_unpacklo_epi8(v, Zero()); }
    static R Hi8(R v) { return _mm256_unpackhi_epi8(v, Zero()); }
    // Packs within each half as well, so Pack16(Lo8(v), Hi8(v)) puts the pixels back in order 0 to
    // 7 without a permute.
    static R Pack16(R a, R b) { return _mm256_packus_epi16(a, b); }
    static R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
    static R Mul16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    static R Min16(R a, R b) { return _mm256_min_epi16(a, b); }
    static R SubsU16(R a, R b) { return _mm256_subs_epu16(a, b); }
    template <int N>
    static R Srl16(R v) {
        return _mm256_srli_epi16(v, N);
    }
    static R Add32(R a, R b) { return _mm256_add_epi32(a, b); }
    static R Sub32(R a, R b) { return _mm256_sub_epi32(a, b); }
    template <int N>
    static R Srl32(R v) {
        return _mm256_srli_epi32(v, N);
    }
    template <int N>
    static R Sll32(R v) {
        return _mm256_slli_epi32(v, N);
    }
    template <int N>
    static R Sra32(R v) {
        return _mm256_srai_epi32(v, N);
    }
    static R And(R a, R b) { return _mm256_and_si256(a, b); }
    static R Or(R a, R b) { return _mm256_or_si256(a, b); }
    static R AndNot(R a, R b) { return _mm256_andnot_si256(a, b); }
    static R CmpEq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    static R CmpGt32(R a, R b) { return _mm256_cmpgt_epi32(a, b); }
    // Takes lanes 0, 1, 4, 5, and Hi32 lanes 2, 3, 6, 7, the same split as Lo8 and Hi8. A value
    // per pixel doubled by Lo32(a, a) therefore lines up with the channels from Lo8.
    static R Lo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
    static R Hi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
    static R Madd16(R a, R b) { return _mm256_madd_epi16(a, b); }
    static F ToFloat(R v) { return _mm256_cvtepi32_ps(v); }
    static F SetF(float v) { return _mm256_set1_ps(v); }
    static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm256_div_ps(a, b); }
    static F MaxF(F a, F b) { return _mm256_max_ps(a, b); }
    static R Trunc(F v) { return _mm256_cvttps_epi32(v); }

    // Eight bytes as eight 32-bit lanes (in order), and back.
    static R LoadBytes(const std::uint8_t* p) {
        // Reads only eight bytes. The widening crosses the halves, so lane k holds byte k, which
        // unpacks would not give.
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    static void StoreBytes(std::uint8_t* p, R v) {
        // The packs stay within the halves, which leaves bytes 0 to 3 at the bottom of the low
        // half and 4 to 7 at the bottom of the high half. Each group is therefore taken out and
        // stored on its own.
        const R packed = _mm256_packus_epi16(_mm256_packs_epi32(v, v), Zero());
        const std::int32_t low = _mm_cvtsi128_si32(_mm256_castsi256_si128(packed));
        const std::int32_t high = _mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1));
        std::memcpy(p, &low, 4);
        std::memcpy(p + 4, &high, 4);
    }
    static bool BytesZero(const std::uint8_t* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v == 0;
    }

    static void Prefetch(std::uintptr_t address) {
        _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
    }

    // Offsets are 32-bit here, unlike in V128, so sx * 4 + sy * pitch must fit a signed 32-bit
    // value for every position; a larger one would wrap and read elsewhere. They count bytes,
    // hence the scale of 1.
    static R GatherPixels(const std::uint8_t* src, std::int32_t pitch, R sx, R sy) {
        const R offsets = _mm256_add_epi32(_mm256_slli_epi32(sx, 2),
                                           _mm256_mullo_epi32(sy, _mm256_set1_epi32(pitch)));
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), offsets, 1);
    }
    // A 4-byte read starting at the alpha byte, or, within the last three
    // columns, ending at it: either stays inside the source row.
    static R GatherAlpha(const std::uint8_t* alpha, std::int32_t pitch, std::int32_t width, R sx,
                         R sy) {
        // With width 10, columns 7, 8 and 9 are near the end. Column 9 reads bytes 6 to 9 and
        // column 6 reads the same four, but finds its value in the first byte. The width must be
        // at least 4: at 3, column 2 would start at -1, before the row.
        const R nearEnd = _mm256_cmpgt_epi32(sx, _mm256_set1_epi32(width - 4));
        const R offsets =
            _mm256_sub_epi32(_mm256_add_epi32(sx, _mm256_mullo_epi32(sy, _mm256_set1_epi32(pitch))),
                             _mm256_and_si256(nearEnd, _mm256_set1_epi32(3)));
        const R words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(alpha), offsets, 1);
        // The wanted byte is the lowest of the word for a read that starts at it and the highest
        // for one that ends at it, so those lanes shift by 24 first. The mask then drops the
        // neighbours' bytes.
        return _mm256_and_si256(
            _mm256_srlv_epi32(words, _mm256_and_si256(nearEnd, _mm256_set1_epi32(24))),
            _mm256_set1_epi32(255));
    }
};

// Wrapping the whole kernel covers each of its return paths, so a kernel need not clear the
// registers itself. The pixel count passes through unchanged.
template <auto Kernel>
struct Clean {
    static std::int32_t Run(const kernels::ArgsOf<Kernel>& a) {
        const std::int32_t n = Kernel(a);
        _mm256_zeroupper();
        return n;
    }
};

using Wide = kernels::Rows<V256, Clean>;

}  // namespace

namespace wide {
// The finders are themselves built for AVX2, so they may be called only once Available has
// returned true. Choose keeps to this by reading WideOn first.
FastImageRowFn FindImageRow(FastSet set, OpKind kind) {
    return Wide::Image(set, kind);
}
FastImageRowFn FindFillRow(FastSet set, OpKind kind) {
    return Wide::Fill(set, kind);
}
FastTransformRowFn FindTransformRow(FastSet set, OpKind kind) {
    return Wide::Transform(set, kind);
}
}  // namespace wide

#else

namespace wide {
// These let the dispatch link in a build without the wide loops. Available is false there, so
// Choose goes straight to the narrow finders.
FastImageRowFn FindImageRow(FastSet, OpKind) {
    return nullptr;
}
FastImageRowFn FindFillRow(FastSet, OpKind) {
    return nullptr;
}
FastTransformRowFn FindTransformRow(FastSet, OpKind) {
    return nullptr;
}
}  // namespace wide

#endif

}  // namespace talvenia::lib::softblend

#if defined(TALVENIA_WIDE_ROWS)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// Outside the AVX2 region: this runs on every processor.
namespace talvenia::lib::softblend::wide {
bool Available() {
#if defined(TALVENIA_WIDE_ROWS)
    // Asks the processor at run time, since the build alone does not tell whether the machine has
    // AVX2.
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
}  // namespace talvenia::lib::softblend::wide
