// The eight-pixel form of the four-pixel loops of FastSpan.cpp for fills
// and one-texel-per-pixel rows; the same arithmetic in 256-bit registers
// (every step works within 128-bit halves, so pixel order is kept).
//
// Only the functions of this file are built for AVX2 (by the target pragma
// below, after every shared header), so no inline function that other
// files share is ever emitted with AVX2 instructions.
#include <cstdint>
#include <cstring>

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

namespace raster::detail {

#if defined(TALVENIA_WIDE_SPANS)

namespace {

inline __m256i Mul8(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

template <Mode M>
inline __m256i BlendHalf(__m256i s, __m256i d) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i sc = Mul8(s, a);
    if constexpr (M == Mode::Normal)
        return _mm256_add_epi16(sc, Mul8(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
    else
        return _mm256_add_epi16(sc, d);
}

template <Mode M>
inline __m256i Output(__m256i src, __m256i raw, __m256i dstOr, __m256i thrMinus1) {
    const __m256i alpha = _mm256_srli_epi32(src, 24);
    const __m256i pass = _mm256_cmpgt_epi32(alpha, thrMinus1);
    const int passing = _mm256_movemask_epi8(pass);
    if (passing == 0)
        return raw;
    if constexpr (M == Mode::Normal)
        if (passing == -1 &&
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1)
            return _mm256_or_si256(src, dstOr);
    __m256i out = src;
    if constexpr (M != Mode::Off) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i d = _mm256_or_si256(raw, dstOr);
        out = _mm256_packus_epi16(
            BlendHalf<M>(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(d, zero)),
            BlendHalf<M>(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(d, zero)));
    }
    out = _mm256_or_si256(out, dstOr);
    return _mm256_or_si256(_mm256_and_si256(pass, out), _mm256_andnot_si256(pass, raw));
}

// Eight shaded source pixels: the diffuse colour alone, or texels taken
// as they are or modulated by it.
template <Combine C>
inline __m256i Source(const std::uint32_t* texels, __m256i diff, __m256i diff16,
                      __m256i orMask) {
    if (texels == nullptr)
        return diff;
    const __m256i t =
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels)), orMask);
    if constexpr (C == Combine::Texture) {
        return t;
    } else {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(Mul8(_mm256_unpacklo_epi8(t, zero), diff16),
                                   Mul8(_mm256_unpackhi_epi8(t, zero), diff16));
    }
}

template <Combine C, Mode M>
void Loop(std::uint32_t* row, int count, const std::uint32_t* texels, std::uint32_t texOr,
          std::uint32_t diffuse, __m256i dstOr, __m256i thrMinus1) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i diff = _mm256_set1_epi32(static_cast<int>(diffuse));
    const __m256i diff16 = _mm256_unpacklo_epi8(diff, zero);
    const __m256i orMask = _mm256_set1_epi32(static_cast<int>(texOr));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(row + i);
        _mm256_storeu_si256(at, Output<M>(Source<C>(texels ? texels + i : nullptr, diff, diff16,
                                                    orMask),
                                          _mm256_loadu_si256(at), dstOr, thrMinus1));
    }
    if (i < count) {
        const auto n = static_cast<std::size_t>(count - i);
        alignas(32) std::uint32_t d[8] = {}, t[8] = {};
        std::memcpy(d, row + i, n * 4);
        if (texels)
            std::memcpy(t, texels + i, n * 4);
        const __m256i out = Output<M>(Source<C>(texels ? t : nullptr, diff, diff16, orMask),
                                      _mm256_load_si256(reinterpret_cast<const __m256i*>(d)),
                                      dstOr, thrMinus1);
        _mm256_store_si256(reinterpret_cast<__m256i*>(d), out);
        std::memcpy(row + i, d, n * 4);
    }
}

template <Combine C, Mode M>
bool Run(const Pipeline& p, const Span& s) {
    for (std::int64_t dc : s.dc)
        if (dc != 0)
            return false;
    const std::uint32_t* texels = nullptr;
    std::uint32_t texOr = 0;
    if (p.texture) {
        const Surface& t = *p.texture;
        const std::int64_t u0 = s.u >> 16, v0 = s.v >> 16;
        if (s.linear || s.du != 65536 || s.dv != 0 || u0 < 0 || u0 + s.count > t.width ||
            v0 < 0 || v0 >= t.height)
            return false;
        texels = reinterpret_cast<const std::uint32_t*>(Row(t, static_cast<int>(v0))) + u0;
        texOr = t.format == kFormatX8R8G8B8 ? 0xFF000000u : 0;
    }
    const std::uint32_t diffuse = DiffuseAt(s, 0);
    const bool white = diffuse == 0xFFFFFFFFu;
    auto* row = reinterpret_cast<std::uint32_t*>(Row(p.target, s.y)) + s.x;
    const __m256i dstOr =
        _mm256_set1_epi32(p.target.format == kFormatX8R8G8B8 ? -0x1000000 : 0);
    const __m256i thrMinus1 = _mm256_set1_epi32(static_cast<int>(Threshold(p)) - 1);
    // Multiplying by 255 keeps every byte.
    if (C == Combine::Texture || white)
        Loop<Combine::Texture, M>(row, s.count, texels, texOr, diffuse, dstOr, thrMinus1);
    else
        Loop<Combine::Modulate, M>(row, s.count, texels, texOr, diffuse, dstOr, thrMinus1);
    return true;
}

}  // namespace

bool HasWideSpans() {
    return __builtin_cpu_supports("avx2");
}

bool WideSpan(Combine combine, Mode mode, const Pipeline& p, const Span& s) {
    const bool tex = combine == Combine::Texture;
    switch (mode) {
        case Mode::Off:
            return tex ? Run<Combine::Texture, Mode::Off>(p, s)
                       : Run<Combine::Modulate, Mode::Off>(p, s);
        case Mode::Normal:
            return tex ? Run<Combine::Texture, Mode::Normal>(p, s)
                       : Run<Combine::Modulate, Mode::Normal>(p, s);
        default:
            return tex ? Run<Combine::Texture, Mode::Add>(p, s)
                       : Run<Combine::Modulate, Mode::Add>(p, s);
    }
}

#else

bool HasWideSpans() {
    return false;
}

bool WideSpan(Combine, Mode, const Pipeline&, const Span&) {
    return false;
}

#endif

}  // namespace raster::detail

#if defined(TALVENIA_WIDE_SPANS)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
