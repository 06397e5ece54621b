// The 4-pixel (SSE2, the x86-64 baseline) row loops and the choice between
// them and the 8-pixel ones of FastRowsWide.cpp.
#include "lib/softblend/FastRows.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "lib/softblend/RowKernels.h"
#endif

namespace talvenia::lib::softblend {

#if defined(__SSE2__)
namespace {

// The vector operations that kernels::Rows is instantiated with, on 16-byte registers. V256 offers
// the same names, so a change to a signature or meaning here has to be made there too.
struct V128 {
    using R = __m128i;
    using F = __m128;
    // Four 4-byte pixels fill one register, so of a row of 10 pixels a loop can take at most 8 and
    // the walk blends the other 2.
    static constexpr std::int32_t kPixels = 4;

    // Unaligned access, because a row may start at any address its pitch and left edge give.
    static R Load(const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void Store(std::uint8_t* p, R v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static R LoadInts(const std::int32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static R Zero() { return _mm_setzero_si128(); }
    static R Set32(std::int32_t v) { return _mm_set1_epi32(v); }
    static R Set16(std::int16_t v) { return _mm_set1_epi16(v); }
    // Lo8 widens pixels 0 and 1 to 16 bits a channel and Hi8 pixels 2 and 3; Pack16(Lo8(v),
    // Hi8(v)) gives v again.
    static R Lo8(R v) { return _mm_unpacklo_epi8(v, Zero()); }
    static R Hi8(R v) { return _mm_unpackhi_epi8(v, Zero()); }
    // Reads its lanes as signed and saturates: 300 becomes 255 and -5 becomes 0.
    static R Pack16(R a, R b) { return _mm_packus_epi16(a, b); }
    static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm_sub_epi16(a, b); }
    // Keeps the low 16 bits. 255 * 256 = 65280 still fits, but only as an unsigned value, so it
    // has to be shifted by Srl16, which fills with zeros: 65280 >> 8 = 255.
    static R Mul16(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R Min16(R a, R b) { return _mm_min_epi16(a, b); }
    // Stops at 0 instead of wrapping: 3 - 5 gives 0.
    static R SubsU16(R a, R b) { return _mm_subs_epu16(a, b); }
    template <int N>
    static R Srl16(R v) {
        return _mm_srli_epi16(v, N);
    }
    static R Add32(R a, R b) { return _mm_add_epi32(a, b); }
    static R Sub32(R a, R b) { return _mm_sub_epi32(a, b); }
    template <int N>
    static R Srl32(R v) {
        return _mm_srli_epi32(v, N);
    }
    template <int N>
    static R Sll32(R v) {
        return _mm_slli_epi32(v, N);
    }
    // Copies the sign bit down, where Srl32 fills with zeros: -65536 shifted by 16 is -1 here and
    // 65535 there.
    template <int N>
    static R Sra32(R v) {
        return _mm_srai_epi32(v, N);
    }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    // Inverts the first operand, not the second, so a mask m selects with Or(And(m, a), AndNot(m,
    // b)).
    static R AndNot(R a, R b) { return _mm_andnot_si128(a, b); }
    static R CmpEq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    static R CmpGt32(R a, R b) { return _mm_cmpgt_epi32(a, b); }
    static R Lo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
    static R Hi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
    static R Madd16(R a, R b) { return _mm_madd_epi16(a, b); }
    static F ToFloat(R v) { return _mm_cvtepi32_ps(v); }
    static F SetF(float v) { return _mm_set1_ps(v); }
    static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm_div_ps(a, b); }
    // Gives b when either operand is not a number, so the order of the operands matters.
    static F MaxF(F a, F b) { return _mm_max_ps(a, b); }
    static R Trunc(F v) { return _mm_cvttps_epi32(v); }

    // Four bytes as four 32-bit lanes, and back.
    static R LoadBytes(const std::uint8_t* p) {
        // Reads exactly four bytes, so a group that ends at the last alpha byte of a plane does
        // not read past it.
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), Zero()), Zero());
    }
    static void StoreBytes(std::uint8_t* p, R v) {
        // Both packs saturate, so a lane of 300 is stored as 255 and one of -1 as 0. v fills both
        // halves of the first pack; only the low four bytes are kept.
        const R packed = _mm_packus_epi16(_mm_packs_epi32(v, v), Zero());
        const std::int32_t bytes = _mm_cvtsi128_si32(packed);
        std::memcpy(p, &bytes, 4);
    }
    static bool BytesZero(const std::uint8_t* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v == 0;
    }

    // Takes an integer, so an address outside the image can be computed without forming an invalid
    // pointer; a prefetch of such an address does not fault.
    static void Prefetch(std::uintptr_t address) {
        _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
    }

    // SSE2 has no gather instruction, so the positions go through memory and the pixels are read
    // one by one. Nothing is checked here: each sx, sy must lie inside the source. The offset is
    // computed in ptrdiff_t; at pitch 400, column 3 of row 2 is at 3 * 4 + 2 * 400 = 812.
    static R GatherPixels(const std::uint8_t* src, std::int32_t pitch, R sx, R sy) {
        alignas(16) std::int32_t xs[4], ys[4], px[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(xs), sx);
        _mm_store_si128(reinterpret_cast<__m128i*>(ys), sy);
        for (int k = 0; k < 4; ++k)
            std::memcpy(&px[k], src + std::ptrdiff_t{xs[k]} * 4 + std::ptrdiff_t{ys[k]} * pitch, 4);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(px));
    }
    // The unnamed parameter is the source width, which only the 4-byte reads of V256 need.
    // _mm_set_epi32 takes the highest lane first, hence the order 3 to 0.
    static R GatherAlpha(const std::uint8_t* alpha, std::int32_t pitch, std::int32_t, R sx, R sy) {
        alignas(16) std::int32_t xs[4], ys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(xs), sx);
        _mm_store_si128(reinterpret_cast<__m128i*>(ys), sy);
        auto at = [&](int k) { return alpha[xs[k] + std::ptrdiff_t{ys[k]} * pitch]; };
        return _mm_set_epi32(at(3), at(2), at(1), at(0));
    }
};

// The counterpart of Clean in the wide file: it gives a kernel the plain function form that the
// finders return, with nothing to tidy up afterwards.
template <auto Kernel>
struct Direct {
    static std::int32_t Run(const kernels::ArgsOf<Kernel>& a) { return Kernel(a); }
};

using Narrow = kernels::Rows<V128, Direct>;

}  // namespace

namespace narrow {
FastImageRowFn FindImageRow(FastSet set, OpKind kind) {
    return Narrow::Image(set, kind);
}
FastImageRowFn FindFillRow(FastSet set, OpKind kind) {
    return Narrow::Fill(set, kind);
}
FastTransformRowFn FindTransformRow(FastSet set, OpKind kind) {
    return Narrow::Transform(set, kind);
}
}  // namespace narrow

#else

namespace narrow {
// Without SSE2 the finders give null, and the walks then blend every pixel with the per-pixel
// operators.
FastImageRowFn FindImageRow(FastSet, OpKind) {
    return nullptr;
}
FastImageRowFn FindFillRow(FastSet, OpKind) {
    return nullptr;
}
FastTransformRowFn FindTransformRow(FastSet, OpKind) {
    return nullptr;
}
}  // namespace narrow

#endif

namespace {

// A function-local static is set up on first use, so the switch also works when called during the
// static initialisation of another file.
std::atomic<bool>& FastOn() {
    static std::atomic<bool> on{true};
    return on;
}

// Starts as what the processor supports, asked once on first use.
std::atomic<bool>& WideOn() {
    static std::atomic<bool> on{wide::Available()};
    return on;
}

// Relaxed loads are enough because the flags guard no other data. A blend already running keeps
// the function pointer it was given, so a switch takes effect at the next lookup.
template <class Fn>
Fn Choose(Fn (*wideFind)(FastSet, OpKind), Fn (*narrowFind)(FastSet, OpKind), FastSet set,
          OpKind kind) {
    if (!FastOn().load(std::memory_order_relaxed))
        return nullptr;
    // A null from the wide finder is not final: the narrow one is still asked for the same set and
    // kind.
    if (WideOn().load(std::memory_order_relaxed))
        if (const Fn f = wideFind(set, kind))
            return f;
    return narrowFind(set, kind);
}

}  // namespace

FastImageRowFn FindImageRow(FastSet set, OpKind kind) {
    return Choose(&wide::FindImageRow, &narrow::FindImageRow, set, kind);
}

FastImageRowFn FindFillRow(FastSet set, OpKind kind) {
    return Choose(&wide::FindFillRow, &narrow::FindFillRow, set, kind);
}

FastTransformRowFn FindTransformRow(FastSet set, OpKind kind) {
    return Choose(&wide::FindTransformRow, &narrow::FindTransformRow, set, kind);
}

// The request is combined with Available, so the flag cannot become true on a processor without
// AVX2, where the wide loops would fault. Passing the returned value back restores the earlier
// setting.
bool EnableWideRows(bool on) {
    return WideOn().exchange(on && wide::Available());
}

}  // namespace talvenia::lib::softblend

namespace talvenia::lib {

// Overrides the wide switch without changing it: off, Choose returns null before it looks at
// WideOn, and on again, the earlier width is back.
bool EnableSoftBlendFastPaths(bool on) {
    return softblend::FastOn().exchange(on);
}

}  // namespace talvenia::lib
