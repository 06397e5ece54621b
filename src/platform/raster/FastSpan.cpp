// Specialised span loops for the state combinations of nearly every 2D draw:
// a 32-bit target, no texture or a 32-bit texture taken as it is or
// modulated by a flat diffuse colour, point or bilinear sampling, no
// blending, normal alpha blending or additive blending, and an alpha test
// against a reference. Four pixels at a time with SSE2; whatever they do not
// cover (the last pixels of a row, a colour gradient) goes to the general
// loop, and their arithmetic is the general loop's to the bit.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/raster/FastSpan.h"
#include "platform/raster/Span.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvenia::raster::detail {

LinearRows* RepeatedRun(const Pipeline& p, const Span& s) {
    LinearRows* c = p.linearRows;
    if (c == nullptr)
        return nullptr;
    if (c->count != s.count || c->u != s.u || c->du != s.du) {
        c->u = s.u;
        c->du = s.du;
        c->count = s.count;
        c->planned = false;
        return nullptr;
    }
    if (c->planned)
        return c;
    // The pixels whose taps lie inside the texture horizontally form one
    // interval (u is linear in the pixel), taken in groups of four.
    const Surface& t = *p.texture;
    auto inside = [&](int i) {
        const std::int64_t x0 = (s.u + i * s.du - 32768) >> 16;
        return x0 >= 0 && x0 + 1 < t.width;
    };
    int first = 0, last = s.count - 1;
    while (first < s.count && !inside(first))
        ++first;
    while (last >= first && !inside(last))
        --last;
    c->first = first;
    c->groups = (last - first + 1) / 4;
    c->offsets.resize(static_cast<std::size_t>(c->groups) * 4);
    c->weights.resize(static_cast<std::size_t>(c->groups) * 32);
    // Weights of a group: for pixels 0, 2, 1, 3 in turn, 256 - f four
    // times and f four times.
    constexpr int kOrder[4] = {0, 2, 1, 3};
    for (int g = 0; g < c->groups; ++g)
        for (int k = 0; k < 4; ++k) {
            const std::int64_t pu = s.u + (first + 4 * g + kOrder[k]) * s.du - 32768;
            c->offsets[4 * g + kOrder[k]] = static_cast<std::int32_t>((pu >> 16) * 4);
            const auto f = static_cast<std::uint16_t>((pu >> 8) & 255);
            std::uint16_t* w = &c->weights[32 * g + 8 * k];
            std::fill(w, w + 4, static_cast<std::uint16_t>(256 - f));
            std::fill(w + 4, w + 8, f);
        }
    const int octets = c->groups / 2;
    c->octetTaps.assign(static_cast<std::size_t>(octets) * 8, -1);
    c->octetWeights.resize(static_cast<std::size_t>(octets) * 64);
    for (int j = 0; j < octets; ++j) {
        const std::int32_t* x = &c->offsets[8 * static_cast<std::size_t>(j)];
        // u runs either way: the eight texels start at the lower end.
        const int x0 = std::min(x[0], x[7]) / 4;
        if (std::max(x[0], x[7]) / 4 + 1 - x0 > 7 || x0 + 8 > t.width)
            continue;
        for (int k = 0; k < 8; ++k) {
            const std::int64_t pu = s.u + (first + 8 * j + k) * s.du - 32768;
            c->octetTaps[8 * j + k] = x[k] / 4 - x0;
            const auto f = static_cast<std::uint16_t>((pu >> 8) & 255);
            std::uint16_t* w =
                &c->octetWeights[64 * j + 32 * ((k / 2) % 2) + 8 * (k / 4) + 4 * (k % 2)];
            std::fill(w, w + 4, static_cast<std::uint16_t>(256 - f));
            std::fill(w + 16, w + 20, f);
        }
    }
    for (auto& r : c->rows)
        r.resize(static_cast<std::size_t>(s.count));
    c->texRow[0] = c->texRow[1] = -1;
    c->planned = true;
    return c;
}

void FilterEdges(const Pipeline& p, const Span& s, const LinearRows& c, int ty,
                 std::uint32_t* out) {
    const Surface& t = *p.texture;
    auto addressed = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::int64_t pu = s.u + i * s.du - 32768;
            const int x0 = Address(pu >> 16, t.width, p.addressU);
            const int x1 = Address((pu >> 16) + 1, t.width, p.addressU);
            out[i] = Lerp8(Load(t, x0, ty), Load(t, x1, ty),
                           static_cast<std::uint32_t>((pu >> 8) & 255));
        }
    };
    addressed(0, c.first);
    addressed(c.first + 4 * c.groups, s.count);
}

#if defined(__SSE2__)
namespace {

// Mul8 on 16-bit lanes; (t + (t >> 8)) >> 8 equals (t * 257) >> 16 for
// every t below 65536.
inline __m128i Mul8(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

inline __m128i Alpha16(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

template <Mode M>
inline __m128i BlendHalf(__m128i s, __m128i d) {
    if constexpr (M == Mode::Multiply)
        return Mul8(d, s);
    const __m128i a = Alpha16(s);
    const __m128i sc = Mul8(s, a);
    if constexpr (M == Mode::Normal)
        return _mm_add_epi16(sc, Mul8(d, _mm_sub_epi16(_mm_set1_epi16(255), a)));
    else
        return _mm_add_epi16(sc, d);
}

// Four shaded source pixels over four raw destination pixels.
template <Mode M>
inline __m128i Output(__m128i src, __m128i raw, __m128i dstOr, __m128i thrMinus1) {
    __m128i out = src;
    const __m128i alpha = _mm_srli_epi32(src, 24);
    const __m128i pass = _mm_cmpgt_epi32(alpha, thrMinus1);
    const int passing = _mm_movemask_epi8(pass);
    // Texels the test drops keep the screen; under normal blending runs of
    // opaque ones are copies. Both are common in sprites.
    if (passing == 0)
        return raw;
    if constexpr (M == Mode::Normal)
        if (passing == 0xFFFF &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF)
            return _mm_or_si128(src, dstOr);
    if constexpr (M != Mode::Off) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i d = _mm_or_si128(raw, dstOr);
        out = _mm_packus_epi16(
            BlendHalf<M>(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(d, zero)),
            BlendHalf<M>(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(d, zero)));
    }
    out = _mm_or_si128(out, dstOr);
    return _mm_or_si128(_mm_and_si128(pass, out), _mm_andnot_si128(pass, raw));
}

template <Combine C>
inline __m128i Shade(__m128i tex, __m128i diff16) {
    if constexpr (C == Combine::Texture) {
        return tex;
    } else {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(Mul8(_mm_unpacklo_epi8(tex, zero), diff16),
                                Mul8(_mm_unpackhi_epi8(tex, zero), diff16));
    }
}

inline std::uint32_t Fetch(const Surface& t, int x, int y, std::uint32_t orMask) {
    std::uint32_t v;
    std::memcpy(&v, Row(t, y) + x * 4, 4);
    return v | orMask;
}

// Two bilinear samples as eight 16-bit channels.
inline __m128i LinearPair(const Pipeline& p, const Span& s, int i, std::uint32_t texOr) {
    const Surface& t = *p.texture;
    const LinearTaps a = LinearSetup(p, s.u + i * s.du, s.v + i * s.dv);
    const LinearTaps b = LinearSetup(p, s.u + (i + 1) * s.du, s.v + (i + 1) * s.dv);
    const __m128i zero = _mm_setzero_si128();
    auto pair = [&](int ax, int ay, int bx, int by) {
        return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(Fetch(t, bx, by, texOr)),
                                               static_cast<int>(Fetch(t, ax, ay, texOr))),
                                 zero);
    };
    const __m128i t00 = pair(a.x0, a.y0, b.x0, b.y0), t10 = pair(a.x1, a.y0, b.x1, b.y0);
    const __m128i t01 = pair(a.x0, a.y1, b.x0, b.y1), t11 = pair(a.x1, a.y1, b.x1, b.y1);
    auto weights = [](std::uint32_t fa, std::uint32_t fb) {
        const auto wa = static_cast<short>(fa), wb = static_cast<short>(fb);
        return _mm_set_epi16(wb, wb, wb, wb, wa, wa, wa, wa);
    };
    const __m128i wx = weights(a.fx, b.fx), wy = weights(a.fy, b.fy);
    const __m128i k256 = _mm_set1_epi16(256), k128 = _mm_set1_epi16(128);
    auto lerp = [&](__m128i x, __m128i y, __m128i w) {
        const __m128i sum =
            _mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(k256, w)), _mm_mullo_epi16(y, w));
        return _mm_srli_epi16(_mm_add_epi16(sum, k128), 8);
    };
    return lerp(lerp(t00, t10, wx), lerp(t01, t11, wx), wy);
}

// Eight 16-bit lanes: 256 - f in the low four, f in the high four.
inline __m128i TapWeights(std::uint32_t f) {
    const __m128i v =
        _mm_shuffle_epi32(_mm_shufflelo_epi16(_mm_cvtsi32_si128(static_cast<int>(f)), 0), 0);
    const __m128i flip = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
    const __m128i add = _mm_set_epi16(0, 0, 0, 0, 257, 257, 257, 257);
    return _mm_add_epi16(_mm_xor_si128(v, flip), add);
}

// Two bilinear samples whose four taps lie inside the texture: each pair of
// horizontal taps is one 8-byte load.
inline __m128i InteriorPair(const Surface& t, const Span& s, int i, __m128i orMask) {
    const __m128i zero = _mm_setzero_si128();
    __m128i r0[2], r1[2], wx[2];
    std::uint32_t fy[2];
    for (int k = 0; k < 2; ++k) {
        const std::int64_t pu = s.u + (i + k) * s.du - 32768, pv = s.v + (i + k) * s.dv - 32768;
        const int x0 = static_cast<int>(pu >> 16), y0 = static_cast<int>(pv >> 16);
        wx[k] = TapWeights(static_cast<std::uint32_t>((pu >> 8) & 255));
        fy[k] = static_cast<std::uint32_t>((pv >> 8) & 255);
        const std::uint8_t* p0 = Row(t, y0) + x0 * 4;
        r0[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
        r1[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + t.pitch));
    }
    const __m128i k128 = _mm_set1_epi16(128);
    auto horizontal = [&](__m128i a, __m128i b) {
        const __m128i x = _mm_or_si128(_mm_unpacklo_epi64(a, b), orMask);
        const __m128i pa = _mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wx[0]);
        const __m128i pb = _mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wx[1]);
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(pa, pb), _mm_unpackhi_epi64(pa, pb));
        return _mm_srli_epi16(_mm_add_epi16(sum, k128), 8);
    };
    const __m128i top = horizontal(r0[0], r0[1]), bottom = horizontal(r1[0], r1[1]);
    // Vertical weights: lanes 0-3 pixel i, 4-7 pixel i + 1.
    const __m128i wa = TapWeights(fy[0]), wb = TapWeights(fy[1]);
    const __m128i inv = _mm_unpacklo_epi64(wa, wb), w = _mm_unpackhi_epi64(wa, wb);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, inv), _mm_mullo_epi16(bottom, w));
    return _mm_srli_epi16(_mm_add_epi16(sum, k128), 8);
}

// The planned groups of four of a filtered texture row, two pixels a step.
void FilterGroups(const LinearRows& c, const std::uint8_t* base, __m128i orMask,
                  std::uint32_t* out) {
    const __m128i zero = _mm_setzero_si128(), k128 = _mm_set1_epi16(128);
    constexpr int kChunk[4] = {0, 2, 1, 3};  // where each pixel's weights lie
    for (int g = 0; g < c.groups; ++g) {
        __m128i lerped[2];
        for (int h = 0; h < 2; ++h) {
            const int a = 2 * h, b = 2 * h + 1;
            auto load = [&](int k) {
                return _mm_loadl_epi64(
                    reinterpret_cast<const __m128i*>(base + c.offsets[4 * g + k]));
            };
            auto weights = [&](int k) {
                return _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(&c.weights[32 * g + 8 * kChunk[k]]));
            };
            const __m128i x = _mm_or_si128(_mm_unpacklo_epi64(load(a), load(b)), orMask);
            const __m128i pa = _mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), weights(a));
            const __m128i pb = _mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), weights(b));
            const __m128i sum =
                _mm_add_epi16(_mm_unpacklo_epi64(pa, pb), _mm_unpackhi_epi64(pa, pb));
            lerped[h] = _mm_srli_epi16(_mm_add_epi16(sum, k128), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c.first + 4 * g),
                         _mm_packus_epi16(lerped[0], lerped[1]));
    }
}

// Whether both bilinear taps of pixel i on each axis lie inside the
// texture, so that addressing cannot change them.
inline bool TapsInside(const Surface& t, const Span& s, int i) {
    const std::int64_t x0 = (s.u + i * s.du - 32768) >> 16;
    const std::int64_t y0 = (s.v + i * s.dv - 32768) >> 16;
    return x0 >= 0 && x0 + 1 < t.width && y0 >= 0 && y0 + 1 < t.height;
}

// Pixels [begin, end) four at a time; the last one to three go through a
// small copy so that they take the same arithmetic.
template <Mode M, typename Source, typename ShadeFn>
inline void Run(std::uint32_t* row, int begin, int end, __m128i dstOr, __m128i thrMinus1,
                Source texels, ShadeFn shade) {
    int i = begin;
    for (; i + 4 <= end; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + i);
        _mm_storeu_si128(at, Output<M>(shade(texels(i, 4)), _mm_loadu_si128(at), dstOr, thrMinus1));
    }
    if (i < end) {
        const int n = end - i;
        alignas(16) std::uint32_t tmp[4] = {};
        std::memcpy(tmp, row + i, n * 4u);
        const __m128i d = _mm_load_si128(reinterpret_cast<const __m128i*>(tmp));
        _mm_store_si128(reinterpret_cast<__m128i*>(tmp),
                        Output<M>(shade(texels(i, n)), d, dstOr, thrMinus1));
        std::memcpy(row + i, tmp, n * 4u);
    }
}

template <Combine C, Mode M>
bool Kernel(const Pipeline& p, const Span& s) {
    for (std::int64_t dc : s.dc)
        if (dc != 0)
            return false;
    const std::uint32_t diffuse = DiffuseAt(s, 0);
    // Multiplying by 255 keeps every byte.
    if constexpr (C == Combine::Modulate)
        if (p.texture && diffuse == 0xFFFFFFFFu)
            return Kernel<Combine::Texture, M>(p, s);
    const std::uint32_t thr = Threshold(p);
    const Surface& tg = p.target;
    auto* row = reinterpret_cast<std::uint32_t*>(Row(tg, s.y) + s.x * 4);
    const __m128i dstOr = _mm_set1_epi32(tg.format == kFormatX8R8G8B8 ? -0x1000000 : 0);
    const __m128i thrMinus1 = _mm_set1_epi32(static_cast<int>(thr) - 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i diff = _mm_set1_epi32(static_cast<int>(diffuse));
    const __m128i diff16 = _mm_unpacklo_epi8(diff, zero);
    auto shade = [diff16](__m128i tex) { return Shade<C>(tex, diff16); };
    if (!p.texture) {
        Run<M>(
            row, 0, s.count, dstOr, thrMinus1, [diff](int, int) { return diff; },
            [](__m128i x) { return x; });
        return true;
    }
    const Surface& t = *p.texture;
    const std::uint32_t texOr = t.format == kFormatX8R8G8B8 ? 0xFF000000u : 0;
    auto scalarTexels = [&](int i, int n) {
        alignas(16) std::uint32_t px[4] = {};
        for (int k = 0; k < n; ++k) {
            const std::int64_t u = s.u + (i + k) * s.du, v = s.v + (i + k) * s.dv;
            px[k] = Fetch(t, Address(u >> 16, t.width, p.addressU),
                          Address(v >> 16, t.height, p.addressV), texOr);
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(px));
    };
    if (s.linear && s.dv == 0) {
        // Where every pixel weighs its first horizontal tap alone, the
        // texture's rows are the filtered ones; a run like the last one (the
        // rows of a scaled quad) samples filtered rows, each filtered once
        // for the draw.
        const __m128i orMask = _mm_set1_epi32(static_cast<int>(texOr));
        const ColumnTaps taps = VerticalTaps(
            p, s, [&](const LinearRows& c, const std::uint8_t* base, std::uint32_t* out) {
                FilterGroups(c, base, orMask, out);
            });
        if (taps.top != nullptr) {
            const std::uint32_t* top = taps.top;
            const std::uint32_t* bottom = taps.bottom;
            const __m128i inv = _mm_set1_epi16(static_cast<short>(256 - taps.fy));
            const __m128i w = _mm_set1_epi16(static_cast<short>(taps.fy));
            // The X8R8G8B8 texture's alpha is set after the lerp: between two
            // set bytes it stays set, and the filtered rows have it already.
            auto filtered = [&](int i, int n) {
                alignas(16) std::uint32_t ta[4] = {}, tb[4] = {};
                std::memcpy(ta, top + i, n * 4u);
                std::memcpy(tb, bottom + i, n * 4u);
                const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(ta));
                const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(tb));
                auto lerp = [&](__m128i x, __m128i y) {
                    const __m128i sum =
                        _mm_add_epi16(_mm_mullo_epi16(x, inv), _mm_mullo_epi16(y, w));
                    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
                };
                return _mm_or_si128(
                    _mm_packus_epi16(lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                     lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero))),
                    orMask);
            };
            Run<M>(row, 0, s.count, dstOr, thrMinus1, filtered, shade);
            return true;
        }
    }
    if (s.linear) {
        // Taps inside the texture form one run of the span (coordinates are
        // linear in the pixel): those take the direct loads.
        int first = 0, last = s.count - 1;
        while (first < s.count && !TapsInside(t, s, first))
            ++first;
        while (last > first && !TapsInside(t, s, last))
            --last;
        auto addressed = [&](int i, int) {
            return _mm_packus_epi16(LinearPair(p, s, i, texOr), LinearPair(p, s, i + 2, texOr));
        };
        const __m128i orMask = _mm_set1_epi32(static_cast<int>(texOr));
        auto inside = [&](int i, int n) {
            return _mm_packus_epi16(InteriorPair(t, s, i, orMask),
                                    n > 2 ? InteriorPair(t, s, i + 2, orMask) : zero);
        };
        if (first >= s.count) {
            Run<M>(row, 0, s.count, dstOr, thrMinus1, addressed, shade);
        } else {
            // Pairs start on even pixels inside the run.
            const int begin = first + (first & 1);
            const int end = begin + ((last + 1 - begin) & ~1);
            Run<M>(row, 0, begin, dstOr, thrMinus1, addressed, shade);
            if (end > begin)
                Run<M>(row, begin, end, dstOr, thrMinus1, inside, shade);
            Run<M>(row, std::max(begin, end), s.count, dstOr, thrMinus1, addressed, shade);
        }
        return true;
    }
    if (s.du == 65536 && PointRowInside(t, s)) {
        // One texel per pixel along a texture row.
        const std::uint8_t* texRow = Row(t, static_cast<int>(s.v >> 16)) + (s.u >> 16) * 4;
        const __m128i texOr4 = _mm_set1_epi32(static_cast<int>(texOr));
        Run<M>(
            row, 0, s.count, dstOr, thrMinus1,
            [&](int i, int n) {
                if (n < 4)
                    return scalarTexels(i, n);
                return _mm_or_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(texRow + i * 4)), texOr4);
            },
            shade);
    } else if (PointRowInside(t, s)) {
        // A stretched or shrunk row: the texel positions need no addressing.
        const auto* texRow =
            reinterpret_cast<const std::uint32_t*>(Row(t, static_cast<int>(s.v >> 16)));
        Run<M>(
            row, 0, s.count, dstOr, thrMinus1,
            [&](int i, int n) {
                alignas(16) std::uint32_t px[4] = {};
                std::int64_t at = s.u + i * s.du;
                for (int k = 0; k < n; ++k, at += s.du)
                    px[k] = texRow[at >> 16] | texOr;
                return _mm_load_si128(reinterpret_cast<const __m128i*>(px));
            },
            shade);
    } else {
        Run<M>(row, 0, s.count, dstOr, thrMinus1, scalarTexels, shade);
    }
    return true;
}

bool IsTextureByDiffuse(std::uint32_t op, std::uint32_t a1, std::uint32_t a2) {
    auto diffuse = [](std::uint32_t a) { return a == kArgDiffuse || a == kArgCurrent; };
    return op == kTopModulate &&
           ((a1 == kArgTexture && diffuse(a2)) || (a2 == kArgTexture && diffuse(a1)));
}

bool IsTexture(std::uint32_t op, std::uint32_t a1, std::uint32_t a2) {
    return (op == kTopSelectArg1 && a1 == kArgTexture) ||
           (op == kTopSelectArg2 && a2 == kArgTexture);
}

// The eight-pixel loops where the processor has them, else (and for what
// they decline) the four-pixel ones.
std::atomic<bool>& WideSpansOn() {
    static std::atomic<bool> on{HasWideSpans()};
    return on;
}

// A source of alpha 0 is dropped by the alpha test or, through a blend
// that weighs the source by its alpha (normal, additive), leaves the target
// as it is; the X8R8G8B8 target's pixels are written back with their top
// byte set.
bool ClearSourceKeepsTarget(const Pipeline& p) {
    return Threshold(p) > 0 ||
           (p.blend && p.srcBlend == kBlendSrcAlpha && p.target.format == kFormatA8R8G8B8);
}

// Whether a span changes no pixel: under a flat diffuse alpha of 0 a
// modulated source has alpha 0 everywhere (a window layer faded out, a
// frame at opacity 0).
template <Combine C>
bool Invisible(const Pipeline& p, const Span& s) {
    return C == Combine::Modulate && s.dc[0] == 0 && Channel(s.c[0]) == 0 &&
           ClearSourceKeepsTarget(p);
}

template <Combine C, Mode M>
bool Entry(const Pipeline& p, const Span& s) {
    return Invisible<C>(p, s) ||
           (WideSpansOn().load(std::memory_order_relaxed) && WideSpan(C, M, p, s)) ||
           Kernel<C, M>(p, s);
}

// A rectangle's rows: the wide loop's whole rectangles first, then row by
// row as Entry takes each span, up to the first row both decline.
template <Combine C, Mode M>
int EntryRows(const Pipeline& p, const Span& first, int rows, std::int64_t dvRow) {
    if (Invisible<C>(p, first))
        return rows;
    const bool wide = WideSpansOn().load(std::memory_order_relaxed);
    int k = wide ? WideRows(C, M, p, first, rows, dvRow) : 0;
    Span s = first;
    s.y += k;
    s.v += k * dvRow;
    for (; k < rows; ++k, ++s.y, s.v += dvRow)
        if (!(wide && WideSpan(C, M, p, s)) && !Kernel<C, M>(p, s))
            break;
    return k;
}

struct FastLoops {
    FastSpanFn span = nullptr;
    FastRowsFn rows = nullptr;
};

template <Combine C, Mode M>
FastLoops LoopsOf() {
    return {&Entry<C, M>, &EntryRows<C, M>};
}

template <Combine C>
FastLoops ForMode(const Pipeline& p) {
    if (!p.blend)
        return LoopsOf<C, Mode::Off>();
    if (p.blendOp != kBlendOpAdd)
        return {};
    if ((p.srcBlend == kBlendZero && p.destBlend == kBlendSrcColor) ||
        (p.srcBlend == kBlendDestColor && p.destBlend == kBlendZero))
        return LoopsOf<C, Mode::Multiply>();
    if (p.srcBlend != kBlendSrcAlpha)
        return {};
    if (p.destBlend == kBlendInvSrcAlpha)
        return LoopsOf<C, Mode::Normal>();
    if (p.destBlend == kBlendOne)
        return LoopsOf<C, Mode::Add>();
    return {};
}

FastLoops SelectFastLoops(const Pipeline& p) {
    auto wide = [](std::uint32_t f) { return f == kFormatA8R8G8B8 || f == kFormatX8R8G8B8; };
    if (!wide(p.target.format))
        return {};
    if (p.alphaTest && p.alphaFunc != kCmpGreaterEqual && p.alphaFunc != kCmpGreater &&
        p.alphaFunc != kCmpAlways && p.alphaFunc != kCmpNever)
        return {};
    if (!p.texture)
        return ForMode<Combine::Modulate>(p);
    if (!wide(p.texture->format))
        return {};
    if (IsTextureByDiffuse(p.colorOp, p.colorArg1, p.colorArg2) &&
        IsTextureByDiffuse(p.alphaOp, p.alphaArg1, p.alphaArg2))
        return ForMode<Combine::Modulate>(p);
    if (IsTexture(p.colorOp, p.colorArg1, p.colorArg2) &&
        IsTexture(p.alphaOp, p.alphaArg1, p.alphaArg2))
        return ForMode<Combine::Texture>(p);
    return {};
}

}  // namespace

FastSpanFn SelectFastSpan(const Pipeline& p) {
    return SelectFastLoops(p).span;
}

FastRowsFn SelectFastRows(const Pipeline& p) {
    return SelectFastLoops(p).rows;
}

bool KeepsTargetUnderClearDiffuse(const Pipeline& p) {
    const bool modulates = !p.texture || (IsTextureByDiffuse(p.colorOp, p.colorArg1, p.colorArg2) &&
                                          IsTextureByDiffuse(p.alphaOp, p.alphaArg1, p.alphaArg2));
    return modulates && SelectFastSpan(p) != nullptr && ClearSourceKeepsTarget(p);
}

#else

FastSpanFn SelectFastSpan(const Pipeline&) {
    return nullptr;
}

FastRowsFn SelectFastRows(const Pipeline&) {
    return nullptr;
}

bool KeepsTargetUnderClearDiffuse(const Pipeline&) {
    return false;
}

#endif

}  // namespace talvenia::raster::detail

namespace talvenia::raster {

bool EnableWideSpans(bool on) {
#if defined(__SSE2__)
    return detail::WideSpansOn().exchange(on && detail::HasWideSpans());
#else
    (void)on;  // no wide spans in this build: nothing to switch
    return false;
#endif
}

}  // namespace talvenia::raster
