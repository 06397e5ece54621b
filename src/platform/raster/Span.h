#pragma once
// Internal to the rasteriser: one horizontal run of pixels of a triangle with
// its attributes in fixed point, and the per-pixel rules that both the
// general loop and the specialised loops use, so that they cannot drift
// apart.
#include <cstdint>
#include <cstring>

#include "platform/raster/Raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvenia::raster::detail {

struct LinearRows;

// Per-draw state, resolved and validated once.
struct Pipeline {
    Surface target;
    const Surface* texture = nullptr;
    std::uint32_t addressU = kAddressWrap, addressV = kAddressWrap;
    std::uint32_t magFilter = kFilterPoint, minFilter = kFilterPoint;
    std::uint32_t colorOp = kTopModulate, colorArg1 = kArgTexture, colorArg2 = kArgCurrent;
    std::uint32_t alphaOp = kTopSelectArg1, alphaArg1 = kArgTexture, alphaArg2 = kArgCurrent;
    std::uint32_t textureFactor = 0xFFFFFFFF;
    bool alphaTest = false;
    std::uint32_t alphaFunc = kCmpAlways, alphaRef = 0;
    bool blend = false;
    std::uint32_t srcBlend = kBlendOne, destBlend = kBlendZero, blendOp = kBlendOpAdd;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // right, bottom exclusive
    LinearRows* linearRows = nullptr;  // the draw's filtered texture rows, for the fast loops
    bool grey = false;                 // DrawState::grey
};

// Attributes at the first pixel and their steps per pixel. Texture
// coordinates are in texels with 16 fraction bits; colour channels (a, r, g,
// b) are 0..255 with 16 fraction bits.
struct Span {
    int x = 0, y = 0, count = 0;
    bool linear = false;  // filter chosen for the triangle
    std::int64_t u = 0, v = 0, du = 0, dv = 0;
    std::int64_t c[4] = {}, dc[4] = {};
};

inline std::uint32_t Expand5(std::uint32_t v) {
    return (v << 3) | (v >> 2);
}
inline std::uint32_t Expand6(std::uint32_t v) {
    return (v << 2) | (v >> 4);
}

inline std::uint8_t* Row(const Surface& s, int y) {
    return static_cast<std::uint8_t*>(s.bits) + static_cast<std::ptrdiff_t>(y) * s.pitch;
}

inline std::uint32_t Load(const Surface& s, int x, int y) {
    const std::uint8_t* p = Row(s, y);
    switch (s.format) {
        case kFormatA8R8G8B8: {
            std::uint32_t v;
            std::memcpy(&v, p + x * 4, 4);
            return v;
        }
        case kFormatX8R8G8B8: {
            std::uint32_t v;
            std::memcpy(&v, p + x * 4, 4);
            return v | 0xFF000000u;
        }
        case kFormatR5G6B5: {
            std::uint16_t w;
            std::memcpy(&w, p + x * 2, 2);
            return 0xFF000000u | (Expand5(w >> 11) << 16) | (Expand6((w >> 5) & 63) << 8) |
                   Expand5(w & 31);
        }
        case kFormatA4R4G4B4:
        case kFormatX4R4G4B4: {
            std::uint16_t w;
            std::memcpy(&w, p + x * 2, 2);
            const std::uint32_t a = s.format == kFormatA4R4G4B4 ? (w >> 12) * 17 : 255;
            return (a << 24) | (((w >> 8) & 15) * 17 << 16) | (((w >> 4) & 15) * 17 << 8) |
                   (w & 15) * 17;
        }
        default: {  // the 5-5-5 formats
            std::uint16_t w;
            std::memcpy(&w, p + x * 2, 2);
            const std::uint32_t a = s.format == kFormatA1R5G5B5 && !(w & 0x8000) ? 0 : 255;
            return (a << 24) | (Expand5((w >> 10) & 31) << 16) | (Expand5((w >> 5) & 31) << 8) |
                   Expand5(w & 31);
        }
    }
}

inline void Store(const Surface& s, int x, int y, std::uint32_t argb) {
    std::uint8_t* p = Row(s, y);
    switch (s.format) {
        case kFormatA8R8G8B8:
            std::memcpy(p + x * 4, &argb, 4);
            break;
        case kFormatX8R8G8B8: {
            const std::uint32_t v = argb | 0xFF000000u;
            std::memcpy(p + x * 4, &v, 4);
            break;
        }
        case kFormatR5G6B5: {
            const auto w = static_cast<std::uint16_t>(((argb >> 8) & 0xF800) |
                                                      ((argb >> 5) & 0x07E0) | ((argb >> 3) & 31));
            std::memcpy(p + x * 2, &w, 2);
            break;
        }
        default: {
            const auto w = static_cast<std::uint16_t>(0x8000 | ((argb >> 9) & 0x7C00) |
                                                      ((argb >> 6) & 0x03E0) | ((argb >> 3) & 31));
            std::memcpy(p + x * 2, &w, 2);
            break;
        }
    }
}

// Texel index of one axis under the addressing mode. A power-of-two wrap
// is a mask, the same index without the division: two's complement makes
// it the non-negative modulo.
inline int Address(std::int64_t i, int size, std::uint32_t mode) {
    if (mode == kAddressClamp)
        return i < 0 ? 0 : (i >= size ? size - 1 : static_cast<int>(i));
    if ((size & (size - 1)) == 0)
        return static_cast<int>(i & (size - 1));
    const std::int64_t m = i % size;
    return static_cast<int>(m < 0 ? m + size : m);
}

inline std::uint32_t SamplePoint(const Pipeline& p, std::int64_t u, std::int64_t v) {
    const Surface& t = *p.texture;
    return Load(t, Address(u >> 16, t.width, p.addressU), Address(v >> 16, t.height, p.addressV));
}

// Bilinear weights have 8 bits; each of the two lerps rounds to a byte.
inline std::uint32_t Lerp8(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    std::uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const std::uint32_t ca = (a >> s) & 255, cb = (b >> s) & 255;
        out |= ((ca * (256 - f) + cb * f + 128) >> 8) << s;
    }
    return out;
}

// Bilinear weights have 8 bits: a position (texels, 16 fraction bits) less
// than 1/256 texel past a texel centre gives the first tap of its axis the
// whole weight, and the lerp gives that tap back, (a * 256 + b * 0 + 128) >> 8
// = a, whatever the other one is (an addressed tap past the edge included).
// That first tap is also the texel point sampling takes there.
inline bool FirstTapAlone(std::int64_t coord) {
    return ((coord - 32768) & 0xFF00) == 0;
}

struct LinearTaps {
    int x0, x1, y0, y1;
    std::uint32_t fx, fy;
};

inline LinearTaps LinearSetup(const Pipeline& p, std::int64_t u, std::int64_t v) {
    const Surface& t = *p.texture;
    const std::int64_t pu = u - 32768, pv = v - 32768;
    LinearTaps k;
    k.x0 = Address(pu >> 16, t.width, p.addressU);
    k.x1 = Address((pu >> 16) + 1, t.width, p.addressU);
    k.y0 = Address(pv >> 16, t.height, p.addressV);
    k.y1 = Address((pv >> 16) + 1, t.height, p.addressV);
    k.fx = static_cast<std::uint32_t>((pu >> 8) & 255);
    k.fy = static_cast<std::uint32_t>((pv >> 8) & 255);
    return k;
}

// The four taps around (u, v) through fetch(x, y), lerped by mix.
template <class Fetch, class Mix>
std::uint32_t Bilinear(const Pipeline& p, std::int64_t u, std::int64_t v, Fetch fetch, Mix mix) {
    const LinearTaps k = LinearSetup(p, u, v);
    const std::uint32_t top = mix(fetch(k.x0, k.y0), fetch(k.x1, k.y0), k.fx);
    const std::uint32_t bottom = mix(fetch(k.x0, k.y1), fetch(k.x1, k.y1), k.fx);
    return mix(top, bottom, k.fy);
}

inline std::uint32_t SampleLinear(const Pipeline& p, std::int64_t u, std::int64_t v) {
    const Surface& t = *p.texture;
    return Bilinear(
        p, u, v, [&t](int x, int y) { return Load(t, x, y); }, Lerp8);
}

// The same from a 32-bit texture (its alpha as stored), two channels of a
// lerp at a time in 16-bit lanes.
inline std::uint32_t Lerp8Pairs(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t lo = ((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f + 0x00800080) >> 8;
    const std::uint32_t hi = ((a >> 8 & 0x00FF00FF) * g + (b >> 8 & 0x00FF00FF) * f + 0x00800080);
    return (lo & 0x00FF00FF) | (hi & 0xFF00FF00);
}

inline std::uint32_t Texel32(const Surface& t, int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, Row(t, y) + x * 4, 4);
    return v;
}

inline std::uint32_t SamplePoint32(const Pipeline& p, std::int64_t u, std::int64_t v) {
    const Surface& t = *p.texture;
    return Texel32(t, Address(u >> 16, t.width, p.addressU),
                   Address(v >> 16, t.height, p.addressV));
}

inline std::uint32_t SampleLinear32(const Pipeline& p, std::int64_t u, std::int64_t v) {
    const Surface& t = *p.texture;
    return Bilinear(
        p, u, v, [&t](int x, int y) { return Texel32(t, x, y); }, Lerp8Pairs);
}

// Mul8 of each byte of a by the same byte of b; with SSE2 the four at once
// (mulhi by 257 is the rounding of Mul8).
[[gnu::always_inline]] inline std::uint32_t Mul8Each(std::uint32_t a, std::uint32_t b) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a)), zero);
    const __m128i y = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(b)), zero);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    const __m128i m = _mm_mulhi_epu16(t, _mm_set1_epi16(257));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
#else
    std::uint32_t out = 0;
    for (int c = 0; c < 32; c += 8)
        out |= Mul8((a >> c) & 255, (b >> c) & 255) << c;
    return out;
#endif
}

// Lerp8 of the two rows of taps by fx, then of the rows by fy.
// With SSE2 each lerp takes the four channels of both its ends at once:
// a * (256 - f) + b * f + 128 stays below 2^16 in a 16-bit lane.
[[gnu::always_inline]] inline std::uint32_t Bilinear4(std::uint32_t t00, std::uint32_t t10,
                                                      std::uint32_t t01, std::uint32_t t11,
                                                      std::uint32_t fx, std::uint32_t fy,
                                                      bool lanes) {
#if defined(__SSE2__)
    if (lanes) {
        const __m128i zero = _mm_setzero_si128();
        const auto pair = [zero](std::uint32_t a, std::uint32_t b) {
            return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                        _mm_cvtsi32_si128(static_cast<int>(b))),
                                     zero);
        };
        const auto weights = [](std::uint32_t f) {
            return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - f)),
                                      _mm_set1_epi16(static_cast<short>(f)));
        };
        // The ends in the low and high halves; the lerp in the low half.
        const auto lerp = [](__m128i ends, __m128i w) {
            const __m128i m = _mm_mullo_epi16(ends, w);
            return _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), _mm_set1_epi16(128)), 8);
        };
        const __m128i wx = weights(fx);
        const __m128i r = lerp(
            _mm_unpacklo_epi64(lerp(pair(t00, t10), wx), lerp(pair(t01, t11), wx)), weights(fy));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
    }
#else
    (void)lanes;
#endif
    return Lerp8(Lerp8(t00, t10, fx), Lerp8(t01, t11, fx), fy);
}

inline std::uint32_t Channel(std::int64_t fixed) {
    const std::int64_t c = (fixed + 32768) >> 16;
    return c < 0 ? 0u : (c > 255 ? 255u : static_cast<std::uint32_t>(c));
}

inline std::uint32_t DiffuseAt(const Span& s, int i) {
    return (Channel(s.c[0] + i * s.dc[0]) << 24) | (Channel(s.c[1] + i * s.dc[1]) << 16) |
           (Channel(s.c[2] + i * s.dc[2]) << 8) | Channel(s.c[3] + i * s.dc[3]);
}

inline std::uint32_t StageArg(std::uint32_t arg, std::uint32_t texel, std::uint32_t diffuse,
                              std::uint32_t factor) {
    switch (arg) {
        case kArgTexture:
            return texel;
        case kArgTFactor:
            return factor;
        default:  // diffuse, or the current colour, which is diffuse at stage 0
            return diffuse;
    }
}

// One channel c (bit shift) of a stage operation.
inline std::uint32_t StageOp(std::uint32_t op, std::uint32_t a1, std::uint32_t a2,
                             std::uint32_t texAlpha) {
    switch (op) {
        case kTopSelectArg1:
            return a1;
        case kTopSelectArg2:
            return a2;
        case kTopModulate:
            return Mul8(a1, a2);
        case kTopAdd:
            return a1 + a2 > 255 ? 255 : a1 + a2;
        case kTopSubtract:
            return a1 > a2 ? a1 - a2 : 0;
        default: {  // blend by the texture's alpha
            const std::uint32_t r = Mul8(a1, texAlpha) + Mul8(a2, 255 - texAlpha);
            return r > 255 ? 255 : r;
        }
    }
}

// The grey pixel program: luminance in every colour channel, alpha kept.
inline std::uint32_t Grey(std::uint32_t argb) {
    const std::uint32_t g =
        (77 * ((argb >> 16) & 255) + 150 * ((argb >> 8) & 255) + 29 * (argb & 255) + 128) >> 8;
    return (argb & 0xFF000000u) | g << 16 | g << 8 | g;
}

inline std::uint32_t FixedStage(const Pipeline& p, std::uint32_t texel, std::uint32_t diffuse) {
    if (!p.texture)
        return diffuse;
    const std::uint32_t ta = texel >> 24;
    std::uint32_t rgb = diffuse & 0xFFFFFF;
    if (p.colorOp != kTopDisable) {
        const std::uint32_t a1 = StageArg(p.colorArg1, texel, diffuse, p.textureFactor);
        const std::uint32_t a2 = StageArg(p.colorArg2, texel, diffuse, p.textureFactor);
        rgb = 0;
        for (int s = 0; s < 24; s += 8)
            rgb |= StageOp(p.colorOp, (a1 >> s) & 255, (a2 >> s) & 255, ta) << s;
    }
    std::uint32_t a = diffuse >> 24;
    if (p.alphaOp != kTopDisable) {
        const std::uint32_t a1 = StageArg(p.alphaArg1, texel, diffuse, p.textureFactor) >> 24;
        const std::uint32_t a2 = StageArg(p.alphaArg2, texel, diffuse, p.textureFactor) >> 24;
        a = StageOp(p.alphaOp, a1, a2, ta);
    }
    return (a << 24) | rgb;
}

inline std::uint32_t RunStage(const Pipeline& p, std::uint32_t texel, std::uint32_t diffuse) {
    const std::uint32_t out = FixedStage(p, texel, diffuse);
    return p.grey ? Grey(out) : out;
}

inline bool AlphaPasses(const Pipeline& p, std::uint32_t a) {
    if (!p.alphaTest)
        return true;
    const std::uint32_t r = p.alphaRef;
    switch (p.alphaFunc) {
        case kCmpNever:
            return false;
        case kCmpLess:
            return a < r;
        case kCmpEqual:
            return a == r;
        case kCmpLessEqual:
            return a <= r;
        case kCmpGreater:
            return a > r;
        case kCmpNotEqual:
            return a != r;
        case kCmpGreaterEqual:
            return a >= r;
        default:
            return true;
    }
}

inline std::uint32_t Factor(std::uint32_t f, std::uint32_t src, std::uint32_t dst,
                            std::uint32_t shift) {
    switch (f) {
        case kBlendZero:
            return 0;
        case kBlendOne:
            return 255;
        case kBlendSrcColor:
            return (src >> shift) & 255;
        case kBlendSrcAlpha:
            return src >> 24;
        case kBlendInvSrcAlpha:
            return 255 - (src >> 24);
        default:  // destination colour
            return (dst >> shift) & 255;
    }
}

inline std::uint32_t Blend(const Pipeline& p, std::uint32_t src, std::uint32_t dst) {
    if (!p.blend)
        return src;
    std::uint32_t out = 0;
    for (std::uint32_t s = 0; s < 32; s += 8) {
        const std::uint32_t sc = Mul8((src >> s) & 255, Factor(p.srcBlend, src, dst, s));
        const std::uint32_t dc = Mul8((dst >> s) & 255, Factor(p.destBlend, src, dst, s));
        std::uint32_t r;
        if (p.blendOp == kBlendOpRevSubtract)
            r = dc > sc ? dc - sc : 0;
        else
            r = sc + dc > 255 ? 255 : sc + dc;
        out |= r << s;
    }
    return out;
}

// Whether the stage yields the texel itself under a white diffuse colour
// (modulating by 255 keeps a byte).
inline bool StagePassesTexel(const Pipeline& p) {
    if (p.grey)
        return false;
    auto passes = [](std::uint32_t op, std::uint32_t a1, std::uint32_t a2) {
        const bool white1 = a1 == kArgDiffuse || a1 == kArgCurrent;
        const bool white2 = a2 == kArgDiffuse || a2 == kArgCurrent;
        return (op == kTopSelectArg1 && a1 == kArgTexture) ||
               (op == kTopSelectArg2 && a2 == kArgTexture) ||
               (op == kTopModulate &&
                ((a1 == kArgTexture && white2) || (a2 == kArgTexture && white1)));
    };
    return passes(p.colorOp, p.colorArg1, p.colorArg2) &&
           passes(p.alphaOp, p.alphaArg1, p.alphaArg2);
}

// Source times its alpha plus target times the rest: an opaque source
// replaces the target.
inline bool IsNormalBlend(const Pipeline& p) {
    return p.srcBlend == kBlendSrcAlpha && p.destBlend == kBlendInvSrcAlpha &&
           p.blendOp == kBlendOpAdd;
}

// The draw state resolved and checked, for the 3D path (Raster.cpp).
Result ResolvePipeline(const Surface& target, const DrawState& state, Pipeline* p);
// Whether the specialised loops are on (EnableFastPaths).
bool FastPathsOn();

// The general loop over pixels [from, span.count) of a span.
inline void GeneralSpan(const Pipeline& p, const Span& s, int from) {
    for (int i = from; i < s.count; ++i) {
        std::uint32_t texel = 0;
        if (p.texture) {
            const std::int64_t u = s.u + i * s.du, v = s.v + i * s.dv;
            texel = s.linear ? SampleLinear(p, u, v) : SamplePoint(p, u, v);
        }
        const std::uint32_t src = RunStage(p, texel, DiffuseAt(s, i));
        if (!AlphaPasses(p, src >> 24))
            continue;
        const int x = s.x + i;
        Store(p.target, x, s.y, p.blend ? Blend(p, src, Load(p.target, x, s.y)) : src);
    }
}

// A specialised loop for the draw's state, or null. It handles a span
// entirely (returning true) or declines it before writing anything.
using FastSpanFn = bool (*)(const Pipeline& p, const Span& s);
FastSpanFn SelectFastSpan(const Pipeline& p);
// The same loops over the rows of an axis-aligned rectangle: row k is span
// first moved down k rows, its v stepped by k * dvRow (u and colour alike on
// every row). It draws the first rows it takes and answers how many; the
// caller draws the rest span by span. Null where SelectFastSpan is.
using FastRowsFn = int (*)(const Pipeline& p, const Span& first, int rows, std::int64_t dvRow);
FastRowsFn SelectFastRows(const Pipeline& p);
// Whether the loop SelectFastSpan gives takes every span whose diffuse
// alpha is 0 throughout as one that changes no pixel, so that a triangle
// with alpha 0 at its three corners may be left out whole.
bool KeepsTargetUnderClearDiffuse(const Pipeline& p);

}  // namespace talvenia::raster::detail
