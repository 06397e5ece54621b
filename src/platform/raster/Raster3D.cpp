// The 3D path: transformed triangles of any vertex format with a depth
// buffer, linear fog and two texture stages. One general loop, pixel by
// pixel, shared by the list, strip, indexed and wireframe draws, so that a
// triangle gives the same pixels however it was sent. The per-pixel rules
// after the stages (alpha test, blend, store) are the 2D path's (Span.h).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/raster/Clip.h"
#include "platform/raster/Raster.h"
#include "platform/raster/Span.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvenia::raster {

namespace {

using detail::Address;
using detail::Pipeline;

// Attributes carried through clipping: colour a, r, g, b (0..255), the two
// texture sets (u, v in texture units) and the view depth for fog.
constexpr int kColour = 0, kUv0 = 4, kUv1 = 6, kEyeZ = 8, kAttributes = 9;

struct ClipVertex {
    double x, y, z, w;
    double a[kAttributes];
};

// Where a format keeps what the path reads.
struct Layout {
    std::uint32_t size = 0;
    int diffuse = -1;
    int sets = 0;
    int set[8] = {};
    bool ok = false;
};

Layout Parse(std::uint32_t fvf) {
    Layout l;
    if ((fvf & 0x400E) != 0x002)
        return l;
    std::uint32_t at = 12;
    if (fvf & 0x010)
        at += 12;
    if (fvf & 0x020)
        at += 4;
    if (fvf & 0x040) {
        l.diffuse = static_cast<int>(at);
        at += 4;
    }
    if (fvf & 0x080)
        at += 4;
    l.sets = static_cast<int>((fvf >> 8) & 0xF);
    if (l.sets > 8)
        return l;
    for (int n = 0; n < l.sets; ++n) {
        constexpr std::uint32_t kFloats[4] = {2, 3, 4, 1};
        const std::uint32_t floats = kFloats[(fvf >> (16 + 2 * n)) & 3];
        l.set[n] = floats >= 2 ? static_cast<int>(at) : -1;
        at += 4 * floats;
    }
    l.size = at;
    l.ok = true;
    return l;
}

float F32(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

double FloatOf(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

struct Stage1 {
    bool on = false;
    Pipeline sampler;  // texture, addressing and filters only
    std::uint32_t colorOp = kTopDisable, colorArg1 = kArgTexture, colorArg2 = kArgCurrent;
    std::uint32_t alphaOp = kTopDisable, alphaArg1 = kArgTexture, alphaArg2 = kArgCurrent;
};

struct Shader {
    Pipeline p;
    Stage1 s1;
    int set0 = 0, set1 = 1;
    const DepthBuffer* depth = nullptr;
    bool zTest = false, zWrite = false;
    std::uint32_t zFunc = kCmpLessEqual;
    bool fog = false;
    std::uint32_t fogColour = 0;
    double fogStart = 0, fogEnd = 1;
    std::uint32_t fogPart[256] = {};  // the fog colour's share at each weight
    // 1 / (fogEnd - fogStart) when both are normal numbers (FogLanesOver), else 0.
    double fogInverse = 0;
    bool flat = false;
    // The stages' colours are the texel times the diffuse colour (stage 0)
    // or times the current one (stage 1), the commonest stages.
    bool modulate0 = false, modulate1 = false;
    // Rows are worked out in lanes (FillTriangle); off, pixel by pixel.
    bool lanes = true;
    bool wide = false;  // the lanes four at a time (FillTriangleWide)
    // Opaque draws of the commonest stages take ShadeOpaque (see there);
    // opaque1 when stage 1 modulates as well.
    bool opaque = false, opaque1 = false;
    std::uint32_t storeAlpha = 0;  // the X bits of an X8R8G8B8 target
    std::uint32_t cull = kCullCcw;
    bool wireframe = false;
};

bool Compare(std::uint32_t func, std::uint64_t a, std::uint64_t b) {
    switch (func) {
        case kCmpNever:
            return false;
        case kCmpLess:
            return a < b;
        case kCmpEqual:
            return a == b;
        case kCmpLessEqual:
            return a <= b;
        case kCmpGreater:
            return a > b;
        case kCmpNotEqual:
            return a != b;
        case kCmpGreaterEqual:
            return a >= b;
        default:
            return true;
    }
}

// std::lround of a non-negative value below 2^53 without the library call:
// the fraction x - trunc(x) is exact, and a half rounds up.
std::int64_t RoundHalfUp(double x) {
    const auto i = static_cast<std::int64_t>(x);
    return x - static_cast<double>(i) >= 0.5 ? i + 1 : i;
}

// The same for a value below 2^31, in 32-bit arithmetic, which the
// compiler vectorises.
[[gnu::always_inline]] inline std::int32_t RoundHalfUp31(double x) {
    const auto i = static_cast<std::int32_t>(x);
    return x - static_cast<double>(i) >= 0.5 ? i + 1 : i;
}

bool IsD16(std::uint32_t format) {
    return format == kFormatD16 || format == kFormatD16Lockable;
}

// The depth buffer's value for z: a whole number below 2^32.
[[gnu::always_inline]] inline std::uint32_t DepthValue(std::uint32_t format, double z) {
    const double zc = z < 0 ? 0 : (z > 1 ? 1 : z);
    if (format == kFormatD32)
        return static_cast<std::uint32_t>(RoundHalfUp(zc * 4294967295.0));
    return static_cast<std::uint32_t>(RoundHalfUp31(zc * (IsD16(format) ? 65535.0 : 16777215.0)));
}

// The depth test at one pixel of the value DepthValue gives; writes it when
// the test passes.
[[gnu::always_inline]] inline bool DepthPassesValue(const Shader& sh, int x, int y,
                                                    std::uint32_t v) {
    const DepthBuffer& d = *sh.depth;
    if (x >= d.width || y >= d.height)
        return !sh.zTest;
    std::uint8_t* row =
        static_cast<std::uint8_t*>(d.bits) + static_cast<std::ptrdiff_t>(y) * d.pitch;
    if (IsD16(d.format)) {
        auto* p = reinterpret_cast<std::uint16_t*>(row) + x;
        if (sh.zTest && !Compare(sh.zFunc, v, *p))
            return false;
        if (sh.zWrite)
            *p = static_cast<std::uint16_t>(v);
        return true;
    }
    auto* p = reinterpret_cast<std::uint32_t*>(row) + x;
    if (d.format == kFormatD32) {
        if (sh.zTest && !Compare(sh.zFunc, v, *p))
            return false;
        if (sh.zWrite)
            *p = v;
        return true;
    }
    if (sh.zTest && !Compare(sh.zFunc, v, *p >> 8))
        return false;
    if (sh.zWrite)
        *p = (v << 8) | (*p & 0xFF);
    return true;
}

// DepthPassesValue along n pixels of a row inside the buffer, for LESS and
// LESSEQUAL below 32 bits; the indexes of those that pass go to keep.
template <class T, int kShift>
int KeepDepthsOf(const Shader& sh, T* p, int n, const std::uint32_t* v, int* keep) {
    int kept = 0;
    const bool equal = sh.zFunc == kCmpLessEqual;
    for (int j = 0; j < n; ++j) {
        const std::uint32_t old = p[j];
        const std::uint32_t have = old >> kShift;
        if (v[j] < have || (equal && v[j] == have)) {
            keep[kept++] = j;
            if (sh.zWrite)
                p[j] = static_cast<T>(kShift != 0 ? (v[j] << kShift) | (old & 0xFF) : v[j]);
        }
    }
    return kept;
}

int KeepDepths(const Shader& sh, int x, int y, int n, const std::uint32_t* v, int* keep) {
    const DepthBuffer& d = *sh.depth;
    std::uint8_t* row =
        static_cast<std::uint8_t*>(d.bits) + static_cast<std::ptrdiff_t>(y) * d.pitch;
    if (IsD16(d.format))
        return KeepDepthsOf<std::uint16_t, 0>(sh, reinterpret_cast<std::uint16_t*>(row) + x, n, v,
                                              keep);
    return KeepDepthsOf<std::uint32_t, 8>(sh, reinterpret_cast<std::uint32_t*>(row) + x, n, v,
                                          keep);
}

bool DepthPasses(const Shader& sh, int x, int y, double z) {
    if (!sh.zTest && !sh.zWrite)
        return true;
    return DepthPassesValue(sh, x, y, DepthValue(sh.depth->format, z));
}

// Mul8 of each byte of a by k, two channels at a time in 16-bit lanes:
// 255 * 255 + 128 + 254 stays below 2^16, so no lane carries into the next.
std::uint32_t Mul8Bytes(std::uint32_t a, std::uint32_t k) {
    const auto mul = [k](std::uint32_t pairs) {
        const std::uint32_t t = pairs * k + 0x00800080u;
        return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    };
    return mul(a & 0x00FF00FFu) | mul((a >> 8) & 0x00FF00FFu) << 8;
}

std::uint32_t Arg1(std::uint32_t arg, std::uint32_t texel, std::uint32_t diffuse,
                   std::uint32_t current, std::uint32_t factor) {
    switch (arg) {
        case kArgTexture:
            return texel;
        case kArgTFactor:
            return factor;
        case kArgDiffuse:
            return diffuse;
        default:
            return current;
    }
}

[[gnu::always_inline]] inline std::uint32_t RunStage1(const Shader& sh, std::uint32_t texel,
                                                      std::uint32_t diffuse,
                                                      std::uint32_t current) {
    const Stage1& s = sh.s1;
    const std::uint32_t ta = texel >> 24;
    std::uint32_t rgb = current & 0xFFFFFF;
    if (sh.modulate1) {
        rgb = detail::Mul8Each(texel, current) & 0xFFFFFF;
    } else if (s.colorOp != kTopDisable) {
        const std::uint32_t a1 = Arg1(s.colorArg1, texel, diffuse, current, sh.p.textureFactor);
        const std::uint32_t a2 = Arg1(s.colorArg2, texel, diffuse, current, sh.p.textureFactor);
        rgb = 0;
        for (int c = 0; c < 24; c += 8)
            rgb |= detail::StageOp(s.colorOp, (a1 >> c) & 255, (a2 >> c) & 255, ta) << c;
    }
    std::uint32_t a = current >> 24;
    if (s.alphaOp != kTopDisable) {
        const std::uint32_t a1 = Arg1(s.alphaArg1, texel, diffuse, current, sh.p.textureFactor);
        const std::uint32_t a2 = Arg1(s.alphaArg2, texel, diffuse, current, sh.p.textureFactor);
        a = detail::StageOp(s.alphaOp, a1 >> 24, a2 >> 24, ta);
    }
    return (a << 24) | rgb;
}

std::int64_t Texels(double coordinate, int size) {
    const double t = coordinate * size * 65536.0;
    return std::isfinite(t) ? static_cast<std::int64_t>(std::clamp(t, -9.0e15, 9.0e15)) : 0;
}

std::uint32_t Fetch(const Surface& t, int x, int y) {
    return t.format == kFormatA8R8G8B8 ? detail::Texel32(t, x, y) : detail::Load(t, x, y);
}

// detail::SamplePoint and detail::SampleLinear at fixed-point texels (Texels);
// a 32-bit texture reads its texels directly.
[[gnu::always_inline]] inline std::uint32_t Sample(const Pipeline& p, std::int64_t fu,
                                                   std::int64_t fv, bool linear, bool lanes) {
    const Surface& t = *p.texture;
    if (!linear)
        return Fetch(t, Address(fu >> 16, t.width, p.addressU),
                     Address(fv >> 16, t.height, p.addressV));
    const std::int64_t pu = fu - 32768, pv = fv - 32768;
    const int x0 = Address(pu >> 16, t.width, p.addressU);
    const int x1 = Address((pu >> 16) + 1, t.width, p.addressU);
    const int y0 = Address(pv >> 16, t.height, p.addressV);
    const int y1 = Address((pv >> 16) + 1, t.height, p.addressV);
    const auto fx = static_cast<std::uint32_t>((pu >> 8) & 255);
    const auto fy = static_cast<std::uint32_t>((pv >> 8) & 255);
    if (t.format == kFormatA8R8G8B8)
        return detail::Bilinear4(detail::Texel32(t, x0, y0), detail::Texel32(t, x1, y0),
                                 detail::Texel32(t, x0, y1), detail::Texel32(t, x1, y1), fx, fy,
                                 lanes);
    return detail::Bilinear4(detail::Load(t, x0, y0), detail::Load(t, x1, y0),
                             detail::Load(t, x0, y1), detail::Load(t, x1, y1), fx, fy, lanes);
}

// floor(c + 0.5) held to a byte, without the library call: truncation is
// the floor of a positive value.
std::uint32_t Channel(double c) {
    const double t = c + 0.5;
    if (!(t > 0))
        return 0;
    return t >= 256 ? 255u : static_cast<std::uint32_t>(t);
}

// What the shading reads of a pixel, from its interpolated attributes.
struct Fragment {
    std::uint32_t diffuse = 0;
    std::int64_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texels, 16 fraction bits
    std::uint32_t fog = 255;                      // 255: none, 0: the fog colour
};

// 1 at FOGSTART (no fog) to 0 at FOGEND (the fog colour), as a byte.
std::uint32_t FogWeight(const Shader& sh, double eyeZ) {
    const double range = sh.fogEnd - sh.fogStart;
    double f = range != 0 ? (sh.fogEnd - eyeZ) / range : (eyeZ < sh.fogEnd ? 1 : 0);
    f = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
    return static_cast<std::uint32_t>(RoundHalfUp31(f * 255.0));
}

// Attribute k of the pixel is a[k * stride].
[[gnu::always_inline]] inline void TexelsOf(const Shader& sh, const double* a, int stride,
                                            Fragment* f) {
    if (sh.p.texture) {
        f->u0 = Texels(a[kUv0 * stride], sh.p.texture->width);
        f->v0 = Texels(a[(kUv0 + 1) * stride], sh.p.texture->height);
    }
    if (sh.s1.on && sh.s1.sampler.texture) {
        f->u1 = Texels(a[kUv1 * stride], sh.s1.sampler.texture->width);
        f->v1 = Texels(a[(kUv1 + 1) * stride], sh.s1.sampler.texture->height);
    }
}

Fragment FragmentOf(const Shader& sh, const double* a, int stride) {
    const auto at = [a, stride](int k) { return a[k * stride]; };
    Fragment f;
    f.diffuse = Channel(at(kColour)) << 24 | Channel(at(kColour + 1)) << 16 |
                Channel(at(kColour + 2)) << 8 | Channel(at(kColour + 3));
    TexelsOf(sh, a, stride, &f);
    if (sh.fog)
        f.fog = FogWeight(sh, at(kEyeZ));
    return f;
}

// Everything after coverage and depth: stages, fog, alpha test, blend.
[[gnu::always_inline]] inline void ShadeFragment(const Shader& sh, int x, int y, const Fragment& f,
                                                 bool linear0, bool linear1) {
    std::uint32_t texel0 = 0;
    if (sh.p.texture)
        texel0 = Sample(sh.p, f.u0, f.v0, linear0, sh.lanes);
    std::uint32_t colour;
    if (sh.modulate0) {
        // detail::FixedStage with its colour worked out at once.
        const Pipeline& p = sh.p;
        std::uint32_t a = f.diffuse >> 24;
        if (p.alphaOp != kTopDisable)
            a = detail::StageOp(
                p.alphaOp, detail::StageArg(p.alphaArg1, texel0, f.diffuse, p.textureFactor) >> 24,
                detail::StageArg(p.alphaArg2, texel0, f.diffuse, p.textureFactor) >> 24,
                texel0 >> 24);
        colour = a << 24 | (detail::Mul8Each(texel0, f.diffuse) & 0xFFFFFF);
    } else {
        colour = detail::RunStage(sh.p, texel0, f.diffuse);
    }
    if (sh.s1.on && sh.s1.sampler.texture) {
        const std::uint32_t texel1 = Sample(sh.s1.sampler, f.u1, f.v1, linear1, sh.lanes);
        colour = RunStage1(sh, texel1, f.diffuse, colour);
    }
    if (sh.fog) {
        // Each byte's two products add up to at most 255: no carry.
        const std::uint32_t rgb = Mul8Bytes(colour, f.fog) + sh.fogPart[f.fog];
        colour = (colour & 0xFF000000u) | (rgb & 0xFFFFFF);
    }
    if (!detail::AlphaPasses(sh.p, colour >> 24))
        return;
    detail::Store(
        sh.p.target, x, y,
        sh.p.blend ? detail::Blend(sh.p, colour, detail::Load(sh.p.target, x, y)) : colour);
}

void ShadePixel(const Shader& sh, int x, int y, double z, const double* a, bool linear0,
                bool linear1) {
    if (DepthPasses(sh, x, y, z))
        ShadeFragment(sh, x, y, FragmentOf(sh, a, 1), linear0, linear1);
}

// A row's pixels are worked out in blocks of this many (FillTriangle).
constexpr int kBlock = 16;
// The lane functions are internal and inlined: no call passes a vector.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The bytes of four pixels in 16-bit lanes.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Words16 WordsOf(Pixels4 v) {
    Bytes16 bytes;
    std::memcpy(&bytes, &v, sizeof bytes);
    return __builtin_convertvector(bytes, Words16);
}

[[gnu::always_inline]] inline Pixels4 PixelsOf(Words16 w) {
    const Bytes16 bytes = __builtin_convertvector(w, Bytes16);
    Pixels4 v;
    std::memcpy(&v, &bytes, sizeof v);
    return v;
}

[[gnu::always_inline]] inline Words16 WordsAt(const std::uint32_t* p) {
    Pixels4 four;
    std::memcpy(&four, p, sizeof four);
    return WordsOf(four);
}

// Mul8Each in each lane: (t + (t >> 8)) >> 8 is the high half of t * 257,
// and t stays below 2^16 - 255.
[[gnu::always_inline]] inline Words16 Mul8Lanes(Words16 a, Words16 b) {
    const Words16 t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Lerp8 in each lane, as Bilinear4's: a * (256 - f) + b * f + 128 stays
// below 2^16.
[[gnu::always_inline]] inline Words16 LerpLanes(Words16 a, Words16 b, Words16 f) {
    return (a * (256 - f) + b * f + 128) >> 8;
}

// Sample of a texture wrapped at a power of two in both axes and read as
// 32 bits (its alpha that of the texels as stored), at the fixed-point
// texels u[keep[i]], v[keep[i]] for i below n, into out: the taps one by
// one, the lerps four pixels at a time (out is padded to a multiple of 4).
// kWhole: every pixel of the block is kept (keep[i] is i).
template <bool kWhole>
[[gnu::always_inline]] inline void SampleWrapped32(const Surface& t, const double* u,
                                                   const double* v, const int* keep, int n,
                                                   bool linear, std::uint32_t* out) {
    const std::int64_t mu = t.width - 1, mv = t.height - 1;
    const auto* bits = static_cast<const std::uint8_t*>(t.bits);
    const auto at = [&](std::int64_t x, std::int64_t y) {
        std::uint32_t texel;
        std::memcpy(&texel, bits + static_cast<std::ptrdiff_t>(y & mv) * t.pitch + (x & mu) * 4, 4);
        return texel;
    };
    const auto K = [keep](int i) { return kWhole ? i : keep[i]; };
    if (!linear) {
        for (int i = 0; i < n; ++i)
            out[i] = at(static_cast<std::int64_t>(u[K(i)]) >> 16,
                        static_cast<std::int64_t>(v[K(i)]) >> 16);
        return;
    }
    alignas(16) std::uint32_t taps[4][kBlock], fx[kBlock], fy[kBlock];
    for (int i = 0; i < n; ++i) {
        const std::int64_t pu = static_cast<std::int64_t>(u[K(i)]) - 32768;
        const std::int64_t pv = static_cast<std::int64_t>(v[K(i)]) - 32768;
        const std::int64_t x0 = pu >> 16, y0 = pv >> 16;
        taps[0][i] = at(x0, y0);
        taps[1][i] = at(x0 + 1, y0);
        taps[2][i] = at(x0, y0 + 1);
        taps[3][i] = at(x0 + 1, y0 + 1);
        // The weights in every byte.
        fx[i] = static_cast<std::uint32_t>((pu >> 8) & 255) * 0x01010101u;
        fy[i] = static_cast<std::uint32_t>((pv >> 8) & 255) * 0x01010101u;
    }
    const int padded = (n + 3) & ~3;
    for (int i = n; i < padded; ++i)
        taps[0][i] = taps[1][i] = taps[2][i] = taps[3][i] = fx[i] = fy[i] = 0;
    for (int i = 0; i < padded; i += 4) {
        const Words16 wx = WordsAt(fx + i);
        const Words16 top = LerpLanes(WordsAt(taps[0] + i), WordsAt(taps[1] + i), wx);
        const Words16 bottom = LerpLanes(WordsAt(taps[2] + i), WordsAt(taps[3] + i), wx);
        const Pixels4 texels = PixelsOf(LerpLanes(top, bottom, WordsAt(fy + i)));
        std::memcpy(out + i, &texels, sizeof texels);
    }
}

// ShadeFragment for an opaque draw (no blend, no alpha test, a 32-bit
// target) whose stage 0 modulates a 32-bit power-of-two wrapped texture by
// the diffuse colour and whose stage 1, if on, modulates the same kind by
// the current colour, both keeping the alpha they are given (on an X8
// target nothing reads it): the same bytes without the general choices.
// The n kept pixels of a row's block are sampled, then coloured four at a
// time (the lanes past n are padding) into the row.
template <bool kStage1, bool kWhole>
[[gnu::always_inline]] inline void ShadeOpaqueOf(const Shader& sh, std::uint8_t* row, int x,
                                                 const double (*texel)[kBlock],
                                                 const std::int32_t* diffuse,
                                                 const std::int32_t* fog, const int* keep, int n,
                                                 bool linear0, bool linear1) {
    alignas(16) std::uint32_t t0[kBlock], t1[kBlock], d[kBlock], f[kBlock];
    SampleWrapped32<kWhole>(*sh.p.texture, texel[0], texel[1], keep, n, linear0, t0);
    if constexpr (kStage1)
        SampleWrapped32<kWhole>(*sh.s1.sampler.texture, texel[2], texel[3], keep, n, linear1, t1);
    for (int i = 0; i < n; ++i) {
        const int j = kWhole ? i : keep[i];
        d[i] = static_cast<std::uint32_t>(diffuse[j]);
        // The fog weight in every byte.
        f[i] = (sh.fog ? static_cast<std::uint32_t>(fog[j]) : 255u) * 0x01010101u;
    }
    const int padded = (n + 3) & ~3;
    for (int i = n; i < padded; ++i) {
        t0[i] = d[i] = f[i] = 0;
        if constexpr (kStage1)
            t1[i] = 0;
    }
    const Words16 fogColour = WordsOf(Pixels4{} + sh.fogColour);
    for (int i = 0; i < padded; i += 4) {
        Pixels4 diffuse4, texel4, fog4;
        std::memcpy(&diffuse4, d + i, 16);
        std::memcpy(&texel4, t0 + i, 16);
        Words16 colour = Mul8Lanes(WordsOf(texel4), WordsOf(diffuse4));
        if constexpr (kStage1) {
            std::memcpy(&texel4, t1 + i, 16);
            colour = Mul8Lanes(WordsOf(texel4), colour);
        }
        if (sh.fog) {
            // Each byte's two shares add up to at most 255: no carry.
            std::memcpy(&fog4, f + i, 16);
            const Words16 weight = WordsOf(fog4);
            colour = Mul8Lanes(colour, weight) + Mul8Lanes(fogColour, 255 - weight);
        }
        const Pixels4 out =
            (PixelsOf(colour) & 0xFFFFFFu) | (diffuse4 & 0xFF000000u) | sh.storeAlpha;
        std::memcpy(t0 + i, &out, 16);
    }
    if (kWhole)
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, t0, static_cast<std::size_t>(n) * 4);
    else
        for (int i = 0; i < n; ++i)
            std::memcpy(row + static_cast<std::ptrdiff_t>(x + keep[i]) * 4, t0 + i, 4);
}

// ShadeOpaqueOf, its loops without keep where the block is kept whole
// (keep rises, so its last entry n - 1 says so).
template <bool kStage1>
[[gnu::always_inline]] inline void ShadeOpaque(const Shader& sh, std::uint8_t* row, int x,
                                               const double (*texel)[kBlock],
                                               const std::int32_t* diffuse, const std::int32_t* fog,
                                               const int* keep, int n, bool linear0, bool linear1) {
    if (keep[n - 1] == n - 1)
        ShadeOpaqueOf<kStage1, true>(sh, row, x, texel, diffuse, fog, keep, n, linear0, linear1);
    else
        ShadeOpaqueOf<kStage1, false>(sh, row, x, texel, diffuse, fog, keep, n, linear0, linear1);
}

// Screen-space corner: position in pixels, depth, 1/w and the attributes.
struct Corner {
    double x, y, z, rhw;
    double a[kAttributes];
};

// Whether a filter minifies: the triangle's texels per pixel, from the area
// of the texture set's triangle over the screen triangle's.
bool Minifies(const Corner* c, double area, int set, const Surface* t) {
    if (t == nullptr || area == 0)
        return false;
    const double du1 = (c[1].a[set] - c[0].a[set]) * t->width;
    const double dv1 = (c[1].a[set + 1] - c[0].a[set + 1]) * t->height;
    const double du2 = (c[2].a[set] - c[0].a[set]) * t->width;
    const double dv2 = (c[2].a[set + 1] - c[0].a[set + 1]) * t->height;
    return std::fabs(du1 * dv2 - du2 * dv1) > std::fabs(area) * (1.0 + 1.0 / 512);
}

void Interpolate(const Corner* c, const double b[3], double* a, double* z) {
    const double q0 = b[0] * c[0].rhw, q1 = b[1] * c[1].rhw, q2 = b[2] * c[2].rhw;
    const double sum = q0 + q1 + q2;
    const double inv = sum != 0 ? 1.0 / sum : 0.0;
    for (int k = 0; k < kAttributes; ++k)
        a[k] = (q0 * c[0].a[k] + q1 * c[1].a[k] + q2 * c[2].a[k]) * inv;
    *z = b[0] * c[0].z + b[1] * c[1].z + b[2] * c[2].z;
}

// The top-left rule: an edge through a pixel centre belongs to the
// triangle when it is a top edge or a left edge (clockwise on the screen).
bool Owns(double w, double ex, double ey) {
    if (w > 0)
        return true;
    if (w < 0)
        return false;
    return (ey == 0 && ex > 0) || ey < 0;
}

// Pixels of a row worked out together, kN lanes at a time: the weights,
// depths, attributes, colour bytes and fog weights, each lane the same
// arithmetic as one pixel alone (so the same bits), then each pixel the
// depth test keeps is shaded. Two lanes are SSE2; four are AVX, in
// FillTriangleWide, where no fused multiply-add may change a bit.
template <int kN>
struct LaneTypes {
    typedef double D __attribute__((vector_size(kN * sizeof(double))));
    typedef std::int32_t I __attribute__((vector_size(kN * sizeof(std::int32_t))));
};
template <int kN>
using Lanes = typename LaneTypes<kN>::D;
template <int kN>
using Lanes32 = typename LaneTypes<kN>::I;

template <int kN>
[[gnu::always_inline]] inline Lanes<kN> LoadLanes(const double* p) {
    Lanes<kN> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T, class V>
[[gnu::always_inline]] inline void StoreLanes(T* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// RoundHalfUp31 in each lane.
template <int kN>
[[gnu::always_inline]] inline Lanes32<kN> RoundHalfUpLanes(Lanes<kN> x) {
    const Lanes<kN> i = __builtin_convertvector(__builtin_convertvector(x, Lanes32<kN>), Lanes<kN>);
    return __builtin_convertvector(x - i >= 0.5 ? i + 1.0 : i, Lanes32<kN>);
}

// Channel in each lane.
template <int kN>
[[gnu::always_inline]] inline Lanes32<kN> ChannelLanes(Lanes<kN> c) {
    const Lanes<kN> t = c + 0.5;
    const Lanes<kN> low = t > 0 ? t : 0.0;
    return __builtin_convertvector(low >= 256 ? 255.0 : low, Lanes32<kN>);
}

// Whether every lane of a comparison's mask is set, without a branch a lane.
template <int kN, class M>
[[gnu::always_inline]] inline bool AllLanes(M mask) {
    const Lanes32<kN> narrow = __builtin_convertvector(mask, Lanes32<kN>);
    std::uint64_t words[(sizeof narrow + 7) / 8];
    std::memcpy(words, &narrow, sizeof narrow);
    std::uint64_t all = ~std::uint64_t{0};
    for (const std::uint64_t w : words)
        all &= w;
    return all == ~std::uint64_t{0};
}

// RoundHalfUpLanes of t into out, where every lane of t lies clear of a
// half: there a value a few units of the last place away rounds the same.
// False (out unset) when a lane does not, or is not finite.
template <int kN>
[[gnu::always_inline]] inline bool RoundClearOfHalves(Lanes<kN> t, Lanes32<kN>* out) {
    const Lanes<kN> i = __builtin_convertvector(__builtin_convertvector(t, Lanes32<kN>), Lanes<kN>);
    const Lanes<kN> d = t - i;
    const bool all = AllLanes<kN>((d > 0.5 + 0x1p-20) | (d < 0.5 - 0x1p-20));
    if (all)
        *out = __builtin_convertvector(d >= 0.5 ? i + 1.0 : i, Lanes32<kN>);
    return all;
}

// FogWeight in each lane (f - f is 0 exactly when f is finite).
template <int kN>
[[gnu::always_inline]] inline Lanes32<kN> FogLanes(const Shader& sh, Lanes<kN> eyeZ) {
    const double range = sh.fogEnd - sh.fogStart;
    const Lanes<kN> none = Lanes<kN>{} + 1.0;
    const Lanes<kN> f = range != 0 ? (sh.fogEnd - eyeZ) / range : (eyeZ < sh.fogEnd ? none : 0.0);
    const Lanes<kN> held = f < 0 ? 0.0 : (1 < f ? none : f);
    return RoundHalfUpLanes<kN>((f - f == 0 ? held : 0.0) * 255.0);
}

// FogLanes by the draw's 1 / range (Shader::fogInverse), see DepthLanesOver.
template <int kN>
[[gnu::always_inline]] inline Lanes32<kN> FogLanesOver(const Shader& sh, Lanes<kN> eyeZ) {
    const Lanes<kN> f = (sh.fogEnd - eyeZ) * sh.fogInverse;
    const Lanes<kN> held = f < 0 ? 0.0 : (1 < f ? Lanes<kN>{} + 1.0 : f);
    const Lanes<kN> t = (f - f == 0 ? held : Lanes<kN>{} + 0.5) * 255.0;
    Lanes32<kN> rounded;
    if (RoundClearOfHalves<kN>(t, &rounded))
        return rounded;
    return FogLanes<kN>(sh, eyeZ);
}

// Texels in each lane, held as a double that converts exactly (the
// conversion to 64 bits has no lane form before AVX-512).
template <int kN>
[[gnu::always_inline]] inline Lanes<kN> TexelLanes(Lanes<kN> coordinate, int size) {
    const Lanes<kN> t = coordinate * static_cast<double>(size) * 65536.0;
    const Lanes<kN> held = t < -9.0e15 ? -9.0e15 : (9.0e15 < t ? Lanes<kN>{} + 9.0e15 : t);
    return t - t == 0 ? held : 0.0;
}

// DepthValue in each lane, for the formats below 32 bits.
template <int kN>
[[gnu::always_inline]] inline Lanes32<kN> DepthLanes(std::uint32_t format, Lanes<kN> z) {
    const Lanes<kN> zc = z < 0 ? 0.0 : (z > 1 ? Lanes<kN>{} + 1.0 : z);
    return RoundHalfUpLanes<kN>(zc * (IsD16(format) ? 65535.0 : 16777215.0));
}

// The two quotients a pixel took besides its 1 / w, depth / area and the
// fog's distance / range, as products by the triangle's and the draw's
// reciprocals. A product is within three units of the last place of the
// quotient, so their rounded values agree wherever the scaled value is
// clear of a half; where a lane is not, the group divides as before.
template <int kN>
[[gnu::always_inline]] inline Lanes32<kN> DepthLanesOver(std::uint32_t format, Lanes<kN> sum,
                                                         double area, double inverse) {
    const Lanes<kN> z = sum * inverse;
    const Lanes<kN> zc = z < 0 ? 0.0 : (z > 1 ? Lanes<kN>{} + 1.0 : z);
    const Lanes<kN> t = zc * (IsD16(format) ? 65535.0 : 16777215.0);
    Lanes32<kN> rounded;
    if (inverse != 0 && RoundClearOfHalves<kN>(t, &rounded))
        return rounded;
    return DepthLanes<kN>(format, sum / area);
}

struct Block {
    double w0[kBlock], w1[kBlock], w2[kBlock];
    double a[kAttributes * kBlock];
    std::uint32_t depth[kBlock];
    std::int32_t diffuse[kBlock], fog[kBlock];
    double texel[4][kBlock];  // u and v of stage 0, then of stage 1
    int keep[kBlock];
};

template <int kN>
[[gnu::always_inline]] inline void FillTriangleIn(const Shader& sh, Corner c0, Corner c1,
                                                  Corner c2) {
    using V = Lanes<kN>;
    using V32 = Lanes32<kN>;
    double area = (c1.x - c0.x) * (c2.y - c0.y) - (c2.x - c0.x) * (c1.y - c0.y);
    if (area == 0 || !std::isfinite(area))
        return;
    // Positive area is clockwise on the screen (y runs downwards).
    if ((sh.cull == kCullCcw && area < 0) || (sh.cull == kCullCw && area > 0))
        return;
    if (area < 0) {
        std::swap(c1, c2);
        area = -area;
    }
    const Corner c[3] = {c0, c1, c2};
    // 0 where a product by it would not be within a few units of the quotient.
    const double inverseArea = std::isnormal(1.0 / area) ? 1.0 / area : 0.0;
    // The attributes the shading reads: colour always, the texture sets of
    // the stages that sample, the view depth under fog.
    int read[kAttributes];
    int used = 0;
    for (int k = kColour; k < kColour + 4; ++k)
        read[used++] = k;
    if (sh.p.texture) {
        read[used++] = kUv0;
        read[used++] = kUv0 + 1;
    }
    if (sh.s1.on && sh.s1.sampler.texture) {
        read[used++] = kUv1;
        read[used++] = kUv1 + 1;
    }
    if (sh.fog)
        read[used++] = kEyeZ;
    const bool linear0 =
        (Minifies(c, area, kUv0, sh.p.texture) ? sh.p.minFilter : sh.p.magFilter) >= kFilterLinear;
    const bool linear1 =
        (Minifies(c, area, kUv1, sh.s1.sampler.texture) ? sh.s1.sampler.minFilter
                                                        : sh.s1.sampler.magFilter) >= kFilterLinear;
    const double minX = std::min({c0.x, c1.x, c2.x}), maxX = std::max({c0.x, c1.x, c2.x});
    const double minY = std::min({c0.y, c1.y, c2.y}), maxY = std::max({c0.y, c1.y, c2.y});
    const int x0 = std::max(sh.p.clipLeft, static_cast<int>(std::ceil(minX)));
    const int x1 = std::min(sh.p.clipRight - 1, static_cast<int>(std::floor(maxX)));
    const int y0 = std::max(sh.p.clipTop, static_cast<int>(std::ceil(minY)));
    const int y1 = std::min(sh.p.clipBottom - 1, static_cast<int>(std::floor(maxY)));
    // Edge i runs from corner i + 1 to i + 2; its function is positive inside.
    const Corner* v[3] = {&c[0], &c[1], &c[2]};
    double ex[3], ey[3];
    for (int i = 0; i < 3; ++i) {
        ex[i] = v[(i + 2) % 3]->x - v[(i + 1) % 3]->x;
        ey[i] = v[(i + 2) % 3]->y - v[(i + 1) % 3]->y;
    }
    const auto weight = [&](int i, int x, int y) {
        const Corner& s = *v[(i + 1) % 3];
        return ex[i] * (y - s.y) - ey[i] * (x - s.x);
    };
    const auto covers = [&](int x, int y) {
        for (int i = 0; i < 3; ++i)
            if (!Owns(weight(i, x, y), ex[i], ey[i]))
                return false;
        return true;
    };
    // The edges' x per row only bound the search of the exact test, a pixel
    // wider each side, so a rounding of the slope cannot lose a pixel.
    // The texture sizes of the sets the stages sample (0: not sampled).
    const Surface* t0 = sh.p.texture;
    const Surface* t1 = sh.s1.on ? sh.s1.sampler.texture : nullptr;
    const int sizes[4] = {t0 ? t0->width : 0, t0 ? t0->height : 0, t1 ? t1->width : 0,
                          t1 ? t1->height : 0};
    double slope[3];
    for (int i = 0; i < 3; ++i)
        slope[i] = ey[i] != 0 ? ex[i] / ey[i] : 0;
    // A colour channel of one whole value v in 0..255 at the three corners
    // interpolates to v(1 + d) with |d| below 8 units of the last place
    // wherever the three q are at least 0 and their sum is well inside the
    // normal range (no cancellation, no underflow): within 10^-12 of v, so
    // its byte is v. Such pixels skip the four channels.
    bool oneColour = sh.lanes;
    std::uint32_t diffuse = 0;
    for (int k = kColour; k < kColour + 4; ++k) {
        const double a = c[0].a[k];
        oneColour = oneColour && a == c[1].a[k] && a == c[2].a[k] && a >= 0 && a <= 255 &&
                    a == static_cast<double>(static_cast<int>(a));
        diffuse = diffuse << 8 | (oneColour ? static_cast<std::uint32_t>(a) : 0);
    }
    // The depth test of a row at once for the commonest depth states.
    const DepthBuffer* depth = sh.depth;
    const bool rowDepth = sh.lanes && depth != nullptr && sh.zTest &&
                          (sh.zFunc == kCmpLessEqual || sh.zFunc == kCmpLess) &&
                          depth->format != kFormatD32;
    // The target's rows, for ShadeOpaque.
    const Surface& target = sh.p.target;
    for (int y = y0; y <= y1; ++y) {
        // The row's run from the edges, a pixel wider each side, then its
        // ends found by the exact test: the pixels between are inside.
        double lo = x0, hi = x1;
        for (int i = 0; i < 3; ++i) {
            if (ey[i] == 0)
                continue;
            const Corner& s = *v[(i + 1) % 3];
            const double at = s.x + slope[i] * (y - s.y);
            if (ey[i] < 0)
                lo = std::max(lo, std::floor(at) - 1);
            else
                hi = std::min(hi, std::ceil(at) + 1);
        }
        int left = static_cast<int>(std::max<double>(lo, x0));
        int right = static_cast<int>(std::min<double>(hi, x1));
        while (left <= right && !covers(left, y))
            ++left;
        while (right >= left && !covers(right, y))
            --right;
        if (left > right)
            continue;
        double w[3] = {weight(0, left, y), weight(1, left, y), weight(2, left, y)};
        for (int x = left; !sh.lanes && x <= right; ++x) {
            const double z = (w[0] * c[0].z + w[1] * c[1].z + w[2] * c[2].z) / area;
            if (DepthPasses(sh, x, y, z)) {
                const double q0 = w[0] * c[0].rhw, q1 = w[1] * c[1].rhw, q2 = w[2] * c[2].rhw;
                const double sum = q0 + q1 + q2;
                const double inv = sum != 0 ? 1.0 / sum : 0.0;
                double a[kAttributes];
                for (int i = 0; i < used; ++i) {
                    const int k = read[i];
                    a[k] = (q0 * c[0].a[k] + q1 * c[1].a[k] + q2 * c[2].a[k]) * inv;
                }
                ShadeFragment(sh, x, y, FragmentOf(sh, a, 1), linear0, linear1);
            }
            for (int i = 0; i < 3; ++i)
                w[i] -= ey[i];
        }
        for (int x = left; sh.lanes && x <= right; x += kBlock) {
            const int n = std::min(kBlock, right - x + 1);
            const int lanes = (n + kN - 1) / kN * kN;
            Block b;
            // The weights step by subtraction, pixel after pixel, as a
            // single pixel's would (the lanes past the run are read but
            // not drawn).
            // Each group goes in one store: the lanes read them back whole,
            // which single stores would hold up.
            double* weights[3] = {b.w0, b.w1, b.w2};
            for (int j = 0; j < lanes; j += kN)
                for (int i = 0; i < 3; ++i) {
                    V group{};
                    for (int l = 0; l < kN; ++l) {
                        group[l] = w[i];
                        w[i] -= ey[i];
                    }
                    StoreLanes(weights[i] + j, group);
                }
            // Depth first: a hidden pixel needs none of its attributes.
            int kept = 0;
            if (sh.zTest || sh.zWrite) {
                const std::uint32_t format = sh.depth->format;
                for (int j = 0; j < lanes; j += kN) {
                    const V sum = LoadLanes<kN>(b.w0 + j) * c[0].z +
                                  LoadLanes<kN>(b.w1 + j) * c[1].z +
                                  LoadLanes<kN>(b.w2 + j) * c[2].z;
                    if (format == kFormatD32)
                        for (int l = 0; l < kN; ++l)
                            b.depth[j + l] = DepthValue(format, sum[l] / area);
                    else
                        StoreLanes(b.depth + j, DepthLanesOver<kN>(format, sum, area, inverseArea));
                }
                if (rowDepth && x + n <= depth->width && y < depth->height)
                    kept = KeepDepths(sh, x, y, n, b.depth, b.keep);
                else
                    for (int j = 0; j < n; ++j)
                        if (DepthPassesValue(sh, x + j, y, b.depth[j]))
                            b.keep[kept++] = j;
                if (kept == 0)
                    continue;
            } else {
                for (int j = 0; j < n; ++j)
                    b.keep[j] = j;
                kept = n;
            }
            for (int j = 0; j < lanes; j += kN) {
                const V q0 = LoadLanes<kN>(b.w0 + j) * c[0].rhw;
                const V q1 = LoadLanes<kN>(b.w1 + j) * c[1].rhw;
                const V q2 = LoadLanes<kN>(b.w2 + j) * c[2].rhw;
                const V sum = q0 + q1 + q2;
                // 1 / infinity is the 0 a sum of 0 takes.
                const V inv = 1.0 / (sum != 0 ? sum : HUGE_VAL);
                bool coloured = false;
                if (oneColour) {
                    coloured = AllLanes<kN>((q0 >= 0) & (q1 >= 0) & (q2 >= 0) & (sum >= 0x1p-900) &
                                            (sum <= 0x1p900));
                }
                // The colour channels are the first four read.
                for (int i = coloured ? 4 : 0; i < used; ++i) {
                    const int k = read[i];
                    StoreLanes(b.a + k * kBlock + j,
                               (q0 * c[0].a[k] + q1 * c[1].a[k] + q2 * c[2].a[k]) * inv);
                }
                // The bytes of the shading.
                const double* ca = b.a + kColour * kBlock + j;
                if (coloured)
                    StoreLanes(b.diffuse + j, V32{} + static_cast<std::int32_t>(diffuse));
                else
                    StoreLanes(b.diffuse + j,
                               ChannelLanes<kN>(LoadLanes<kN>(ca)) << 24 |
                                   ChannelLanes<kN>(LoadLanes<kN>(ca + kBlock)) << 16 |
                                   ChannelLanes<kN>(LoadLanes<kN>(ca + 2 * kBlock)) << 8 |
                                   ChannelLanes<kN>(LoadLanes<kN>(ca + 3 * kBlock)));
                if (sh.fog) {
                    const V eyeZ = LoadLanes<kN>(b.a + kEyeZ * kBlock + j);
                    StoreLanes(b.fog + j, sh.fogInverse != 0 ? FogLanesOver<kN>(sh, eyeZ)
                                                             : FogLanes<kN>(sh, eyeZ));
                }
                for (int t = 0; t < 4; ++t)
                    if (sizes[t] != 0)
                        StoreLanes(
                            b.texel[t] + j,
                            TexelLanes<kN>(LoadLanes<kN>(b.a + (kUv0 + t) * kBlock + j), sizes[t]));
            }
            if (sh.opaque) {
                // Both stages sample (sizes[0..3] are all set with stage 1).
                std::uint8_t* row = detail::Row(target, y);
                if (sh.opaque1)
                    ShadeOpaque<true>(sh, row, x, b.texel, b.diffuse, b.fog, b.keep, kept, linear0,
                                      linear1);
                else
                    ShadeOpaque<false>(sh, row, x, b.texel, b.diffuse, b.fog, b.keep, kept, linear0,
                                       linear1);
                continue;
            }
            for (int i = 0; i < kept; ++i) {
                const int j = b.keep[i];
                Fragment f;
                f.diffuse = static_cast<std::uint32_t>(b.diffuse[j]);
                f.fog = sh.fog ? static_cast<std::uint32_t>(b.fog[j]) : 255;
                std::int64_t* texels[4] = {&f.u0, &f.v0, &f.u1, &f.v1};
                for (int t = 0; t < 4; ++t)
                    if (sizes[t] != 0)
                        *texels[t] = static_cast<std::int64_t>(b.texel[t][j]);
                ShadeFragment(sh, x + j, y, f, linear0, linear1);
            }
        }
    }
}

void FillTriangle(const Shader& sh, const Corner& c0, const Corner& c1, const Corner& c2) {
    FillTriangleIn<2>(sh, c0, c1, c2);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TALVENIA_WIDE_ROWS_3D 1
// Only this function is built for AVX (not FMA, whose contraction would
// change the bits); what it inlines is emitted nowhere else with AVX.
[[gnu::target("avx")]] void FillTriangleWide(const Shader& sh, const Corner& c0, const Corner& c1,
                                             const Corner& c2) {
    FillTriangleIn<4>(sh, c0, c1, c2);
}

std::atomic<bool>& WideRowsOn() {
    static std::atomic<bool> on{__builtin_cpu_supports("avx") != 0};
    return on;
}
#endif

// One pixel a step along the longer axis, ends included once.
void DrawEdge(const Shader& sh, const Corner& p, const Corner& q) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double steps = std::ceil(std::max(std::fabs(dx), std::fabs(dy)));
    if (!std::isfinite(steps) || steps > 1 << 22)
        return;
    const int n = std::max(1, static_cast<int>(steps));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const int x = static_cast<int>(std::floor(p.x + dx * t + 0.5));
        const int y = static_cast<int>(std::floor(p.y + dy * t + 0.5));
        if (x < sh.p.clipLeft || x >= sh.p.clipRight || y < sh.p.clipTop || y >= sh.p.clipBottom)
            continue;
        const Corner c[3] = {p, q, q};
        const double b[3] = {1 - t, t, 0};
        double a[kAttributes], z;
        Interpolate(c, b, a, &z);
        ShadePixel(sh, x, y, z, a, false, false);
    }
}

ClipVertex Between(const ClipVertex& a, const ClipVertex& b, double t) {
    auto mix = [t](double p, double q) { return p + (q - p) * t; };
    ClipVertex v;
    v.x = mix(a.x, b.x);
    v.y = mix(a.y, b.y);
    v.z = mix(a.z, b.z);
    v.w = mix(a.w, b.w);
    for (int k = 0; k < kAttributes; ++k)
        v.a[k] = mix(a.a[k], b.a[k]);
    return v;
}

Corner Project(const ClipVertex& v, const Viewport& vp) {
    Corner c;
    c.rhw = 1.0 / v.w;
    c.x = vp.x + (1.0 + v.x * c.rhw) * 0.5 * vp.width;
    c.y = vp.y + (1.0 - v.y * c.rhw) * 0.5 * vp.height;
    c.z = vp.minZ + v.z * c.rhw * (vp.maxZ - vp.minZ);
    std::copy(std::begin(v.a), std::end(v.a), c.a);
    return c;
}

Result ResolveStage1(const DrawState& st, Stage1* s) {
    const std::uint32_t* ts = st.stageState1;
    s->colorOp = ts[TSS_COLOROP];
    if (s->colorOp == kTopDisable)
        return kOk;
    s->on = true;
    s->colorArg1 = ts[TSS_COLORARG1];
    s->colorArg2 = ts[TSS_COLORARG2];
    s->alphaOp = ts[TSS_ALPHAOP];
    s->alphaArg1 = ts[TSS_ALPHAARG1];
    s->alphaArg2 = ts[TSS_ALPHAARG2];
    for (std::uint32_t op : {s->colorOp, s->alphaOp})
        if (op != kTopDisable && op != kTopSelectArg1 && op != kTopSelectArg2 &&
            op != kTopModulate && op != kTopAdd && op != kTopSubtract &&
            op != kTopBlendTextureAlpha)
            return kInvalidCall;
    for (std::uint32_t a : {s->colorArg1, s->colorArg2, s->alphaArg1, s->alphaArg2})
        if (a > kArgTFactor)
            return kInvalidCall;
    if (st.texture1 && st.texture1->width > 0 && st.texture1->height > 0 && st.texture1->bits) {
        s->sampler.texture = st.texture1;
        const std::uint32_t* ss = st.samplerState1;
        s->sampler.addressU = ss[SAMP_ADDRESSU];
        s->sampler.addressV = ss[SAMP_ADDRESSV];
        s->sampler.magFilter = ss[SAMP_MAGFILTER];
        s->sampler.minFilter = ss[SAMP_MINFILTER];
        for (std::uint32_t a : {s->sampler.addressU, s->sampler.addressV})
            if (a != kAddressWrap && a != kAddressClamp)
                return kInvalidCall;
        if (!IsTargetFormat(st.texture1->format) && BytesPerPixel(st.texture1->format) == 0)
            return kInvalidCall;
    }
    return kOk;
}

}  // namespace

namespace detail {
// Turns the four-lane rows off where the processor has them, so that the
// two-lane ones serve alone (for tests); returns the previous setting.
bool EnableWideRows3D(bool on) {
#if defined(TALVENIA_WIDE_ROWS_3D)
    return WideRowsOn().exchange(on && __builtin_cpu_supports("avx"));
#else
    (void)on;
    return false;
#endif
}
}  // namespace detail

bool Needs3D(const DrawState& state, std::uint32_t fvf) {
    if ((fvf & 0x400E) != 0x002)
        return false;
    if (fvf != kFvfXyzDiffuseTex1)
        return true;
    // 0x142 is the format of the eso and transition pictures, which set the
    // depth test but were drawn without a depth buffer: it keeps that path
    // unless it asks for fog, a second stage or wireframe.
    const std::uint32_t* rs = state.renderState;
    return rs[RS_FOGENABLE] != 0 || state.stageState1[TSS_COLOROP] != kTopDisable ||
           rs[RS_FILLMODE] == kFillWireframe;
}

Result DrawPrimitive3D(const Surface& target, const DrawState& state, std::uint32_t type,
                       std::uint32_t count, const std::uint16_t* indices,
                       std::uint32_t minVertexIndex, std::uint32_t numVertices,
                       const void* vertices, std::uint32_t stride, std::uint32_t fvf) {
    const Layout layout = Parse(fvf);
    if (!layout.ok || stride < layout.size || (count != 0 && !vertices) ||
        (type != kTriangleList && type != kTriangleStrip))
        return kInvalidCall;
    const std::uint32_t* rs = state.renderState;
    if (rs[RS_LIGHTING] != 0)
        return kInvalidCall;
    Shader sh;
    sh.cull = rs[RS_CULLMODE];
    if (sh.cull < kCullNone || sh.cull > kCullCcw)
        return kInvalidCall;
    if (const Result r = detail::ResolvePipeline(target, state, &sh.p); r != kOk)
        return r;
    if (const Result r = ResolveStage1(state, &sh.s1); r != kOk)
        return r;
    const auto modulates = [](std::uint32_t op, std::uint32_t a1, std::uint32_t a2,
                              std::uint32_t other) {
        return op == kTopModulate &&
               ((a1 == kArgTexture && a2 == other) || (a2 == kArgTexture && a1 == other));
    };
    sh.lanes = detail::FastPathsOn();
#if defined(TALVENIA_WIDE_ROWS_3D)
    sh.wide = sh.lanes && WideRowsOn().load(std::memory_order_relaxed);
#endif
    sh.modulate0 = sh.lanes && sh.p.texture && !sh.p.grey &&
                   (modulates(sh.p.colorOp, sh.p.colorArg1, sh.p.colorArg2, kArgDiffuse) ||
                    modulates(sh.p.colorOp, sh.p.colorArg1, sh.p.colorArg2, kArgCurrent));
    sh.modulate1 =
        sh.lanes && modulates(sh.s1.colorOp, sh.s1.colorArg1, sh.s1.colorArg2, kArgCurrent);
    const auto wrapped32 = [](const Pipeline& p) {
        const Surface* t = p.texture;
        return t != nullptr && (t->format == kFormatA8R8G8B8 || t->format == kFormatX8R8G8B8) &&
               (t->width & (t->width - 1)) == 0 && (t->height & (t->height - 1)) == 0 &&
               p.addressU == kAddressWrap && p.addressV == kAddressWrap;
    };
    const std::uint32_t targetFormat = sh.p.target.format;
    const bool keepsAlpha = targetFormat == kFormatX8R8G8B8;
    const bool stage1 = sh.s1.on && sh.s1.sampler.texture;
    sh.opaque = sh.modulate0 && wrapped32(sh.p) && !sh.p.blend && !sh.p.alphaTest &&
                (targetFormat == kFormatA8R8G8B8 || targetFormat == kFormatX8R8G8B8) &&
                (keepsAlpha || sh.p.alphaOp == kTopDisable) &&
                (!stage1 || (sh.modulate1 && wrapped32(sh.s1.sampler) &&
                             (keepsAlpha || sh.s1.alphaOp == kTopDisable)));
    sh.opaque1 = sh.opaque && stage1;
    sh.storeAlpha = keepsAlpha ? 0xFF000000u : 0u;
    sh.set0 = static_cast<int>(state.stageState[TSS_TEXCOORDINDEX] & 7);
    sh.set1 = static_cast<int>(state.stageState1[TSS_TEXCOORDINDEX] & 7);
    if (state.depth != nullptr && state.depth->bits != nullptr && rs[RS_ZENABLE] != 0) {
        const std::uint32_t f = state.depth->format;
        if (f != kFormatD16 && f != kFormatD16Lockable && f != kFormatD24S8 && f != kFormatD24X8 &&
            f != kFormatD32)
            return kInvalidCall;
        sh.depth = state.depth;
        sh.zFunc = rs[RS_ZFUNC];
        sh.zTest = sh.zFunc != kCmpAlways;
        sh.zWrite = rs[RS_ZWRITEENABLE] != 0;
        if (sh.zFunc < kCmpNever || sh.zFunc > kCmpAlways)
            return kInvalidCall;
    }
    sh.fog = rs[RS_FOGENABLE] != 0 &&
             (rs[RS_FOGVERTEXMODE] == kFogLinear || rs[RS_FOGTABLEMODE] == kFogLinear);
    sh.fogColour = rs[RS_FOGCOLOR];
    sh.fogStart = FloatOf(rs[RS_FOGSTART]);
    sh.fogEnd = FloatOf(rs[RS_FOGEND]);
    if (sh.fog)
        for (std::uint32_t k = 0; k < 256; ++k)
            sh.fogPart[k] = Mul8Bytes(sh.fogColour, 255 - k);
    if (const double range = sh.fogEnd - sh.fogStart;
        std::isnormal(range) && std::isnormal(1.0 / range))
        sh.fogInverse = 1.0 / range;
    sh.flat = rs[RS_SHADEMODE] == kShadeFlat;
    sh.wireframe = rs[RS_FILLMODE] == kFillWireframe;
    if (count == 0)
        return kOk;
    const std::uint64_t needed =
        type == kTriangleList ? std::uint64_t{count} * 3 : std::uint64_t{count} + 2;
    const std::uint64_t limit = std::uint64_t{minVertexIndex} + numVertices;
    if (indices) {
        for (std::uint64_t i = 0; i < needed; ++i)
            if (indices[i] < minVertexIndex || indices[i] >= limit)
                return kInvalidCall;
    }
    if (sh.p.clipLeft >= sh.p.clipRight || sh.p.clipTop >= sh.p.clipBottom)
        return kOk;

    const auto* base = static_cast<const std::uint8_t*>(vertices);
    const auto load = [&](std::uint64_t i, ClipVertex* out) {
        const std::uint64_t index = indices ? indices[i] : i;
        const std::uint8_t* p = base + index * stride;
        const double x = F32(p), y = F32(p + 4), z = F32(p + 8);
        const auto& m = state.transform;
        out->x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        out->y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        out->z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
        out->w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
        const auto& wv = state.worldView;
        out->a[kEyeZ] = x * wv[0][2] + y * wv[1][2] + z * wv[2][2] + wv[3][2];
        std::uint32_t colour = 0xFFFFFFFF;
        if (layout.diffuse >= 0)
            std::memcpy(&colour, p + layout.diffuse, 4);
        for (int k = 0; k < 4; ++k)
            out->a[kColour + k] = (colour >> (24 - 8 * k)) & 255;
        for (int s = 0; s < 2; ++s) {
            const int set = s == 0 ? sh.set0 : sh.set1;
            const bool has = set < layout.sets && layout.set[set] >= 0;
            out->a[kUv0 + 2 * s] = has ? F32(p + layout.set[set]) : 0.0;
            out->a[kUv0 + 2 * s + 1] = has ? F32(p + layout.set[set] + 4) : 0.0;
        }
        return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->z) &&
               std::isfinite(out->w) && std::isfinite(out->a[kUv0]) &&
               std::isfinite(out->a[kUv0 + 1]) && std::isfinite(out->a[kUv1]) &&
               std::isfinite(out->a[kUv1 + 1]);
    };
    const double guard = (1 << 19) / std::max({1.0, static_cast<double>(state.viewport.width),
                                               static_cast<double>(state.viewport.height)});
    for (std::uint64_t t = 0; t < count; ++t) {
        ClipVertex tri[3];
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            std::uint64_t i = type == kTriangleList ? 3 * t + k : t + k;
            // Odd strip triangles keep the winding of the first.
            if (type == kTriangleStrip && (t & 1) != 0 && k > 0)
                i = t + (k == 1 ? 2 : 1);
            finite = load(i, &tri[k]) && finite;
        }
        if (!finite)
            continue;
        if (sh.flat) {
            const int first = type == kTriangleStrip && (t & 1) != 0 ? 2 : 0;
            for (int k = 0; k < 3; ++k)
                std::copy(tri[first].a + kColour, tri[first].a + kColour + 4, tri[k].a + kColour);
        }
        Corner corners[detail::kMaxClipped];
        int n = 3;
        // A triangle inside every plane comes out of the cuts as it went
        // in: most of a scene's, so the cuts' copies are skipped.
        if (sh.lanes && detail::InsideEveryPlane(tri, guard)) {
            for (int i = 0; i < 3; ++i)
                corners[i] = Project(tri[i], state.viewport);
        } else {
            ClipVertex poly[detail::kMaxClipped];
            std::copy(tri, tri + 3, poly);
            n = detail::ClipPolygon(poly, 3, guard, Between);
            for (int i = 0; i < n; ++i)
                corners[i] = Project(poly[i], state.viewport);
        }
        if (sh.wireframe) {
            // The triangle's own edges, not those of the clipped fan.
            for (int i = 0; i < n; ++i)
                DrawEdge(sh, corners[i], corners[(i + 1) % n]);
            continue;
        }
        for (int i = 1; i + 1 < n; ++i) {
#if defined(TALVENIA_WIDE_ROWS_3D)
            if (sh.wide) {
                FillTriangleWide(sh, corners[0], corners[i], corners[i + 1]);
                continue;
            }
#endif
            FillTriangle(sh, corners[0], corners[i], corners[i + 1]);
        }
    }
    return kOk;
}

}  // namespace talvenia::raster
