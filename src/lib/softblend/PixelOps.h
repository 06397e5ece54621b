#pragma once
// The per-pixel blend operators. An operator set is one mode in one layout:
//
//   WordOps<M>      16-bit words with three caller-given channel masks
//   ByteOps<M>      bytes 0-2 of 3- and 4-byte pixels (byte 3 kept)
//   PackedOps<M, N> N = 3 or 4 lanes with their own arithmetic (Normal, Add,
//                   SignedAdd only)
//
// Each set has the kinds Combine, Alpha, Opacity and Full with one shared
// signature, so that one loop body serves every set. Rounding is floor
// throughout: x >> n on a signed value is an arithmetic shift.
#include <cstdint>
#include <cstring>

#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib::softblend {

// The pixel state of the operators lives in ordinary registers; there is
// nothing to set up or to empty around a loop.
inline void BeginPixelOps() {}
inline void EndPackedPixelOps() {}

enum class OpKind { Combine, Alpha, Opacity, Full };

// The kind a loop runs for its whole call: combine with all three alpha
// planes, alpha with a source plane, full at opacity 256, else opacity.
inline OpKind ChooseKind(bool srcAlpha, bool backAndOutAlpha, std::int32_t opacity) {
    if (srcAlpha)
        return backAndOutAlpha ? OpKind::Combine : OpKind::Alpha;
    return opacity == 256 ? OpKind::Full : OpKind::Opacity;
}

// Masks and tops (the bit just above each channel) of a 2-byte layout.
struct WordChannels {
    std::uint32_t mask[3];
    std::uint32_t top[3];
};
WordChannels AnalyseWordChannels(std::uint32_t mask1, std::uint32_t mask2, std::uint32_t mask3);

// The 3- and 4-byte sets need no channel description.
struct NoChannels {};

inline constexpr std::int32_t kOpaqueWeight = 65280;  // opacity 256 x alpha 255

inline std::uint32_t LoadWord(const std::uint8_t* p) {
    std::uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}
inline void StoreWord(std::uint8_t* p, std::uint32_t w) {
    const auto v = static_cast<std::uint16_t>(w);
    std::memcpy(p, &v, 2);
}

inline std::int32_t Clamp255(std::int32_t v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
inline std::int32_t Abs(std::int32_t v) {
    return v < 0 ? -v : v;
}

// ---------------------------------------------------------------------------
// 8-bit channels

template <SoftBlendMode M>
constexpr bool kHasByteTarget = M != SoftBlendMode::dissolve;

// The channel a mode moves toward, from source S and backdrop B (0..255).
template <SoftBlendMode M>
inline std::int32_t ByteTarget(std::int32_t s, std::int32_t b) {
    using enum SoftBlendMode;
    if constexpr (M == Normal) {
        return s;
    } else if constexpr (M == Add) {
        return s + b > 255 ? 255 : s + b;
    } else if constexpr (M == Multiply) {
        return (s * b) >> 8;
    } else if constexpr (M == Screen) {
        return 255 - (((255 - s) * (255 - b)) >> 8);
    } else if constexpr (M == SignedAdd) {
        return Clamp255(b + 2 * s - 254);
    } else if constexpr (M == Subtract) {
        return b > s ? b - s : 0;
    } else if constexpr (M == Overlay || M == HardLight) {
        const std::int32_t test = M == Overlay ? b : s;
        if (test >= 128)
            return 255 - (((255 - s) * (255 - b)) >> 7);
        return (s * b) >> 7;
    } else if constexpr (M == VividLight) {
        if (s >= 128) {
            const std::int32_t d = 2 * (255 - s);
            return b >= d ? 255 : (b * 256) / d;
        }
        if (b < 255 - 2 * s)
            return 0;
        const std::int32_t v = b + 2 * s - 255;
        if (s == 0)
            return v;
        const std::int32_t q = (v * 128) / s;
        return q > 255 ? 255 : q;
    } else if constexpr (M == Darken) {
        return s < b ? s : b;
    } else if constexpr (M == Lighten) {
        return s > b ? s : b;
    } else if constexpr (M == Difference) {
        return Abs(b - s);
    } else {
        static_assert(M == Exclusion, "no 8-bit operators for this mode");
        const std::int32_t h = Abs((((128 - s) * (128 - b)) >> 7) - 127);
        return h > 255 ? 255 : h;
    }
}

// B + ((w x (F - B)) >> 8): at w 256 it is F, at 255 it can fall a level short.
inline std::int32_t ByteWeighted(std::int32_t b, std::int32_t f, std::int32_t w) {
    return b + ((w * (f - b)) >> 8);
}

// dissolve adds the weighted source instead of moving toward a target.
inline std::int32_t ByteDissolve(std::int32_t s, std::int32_t b, std::int32_t w) {
    const std::int32_t v = b + ((w * s) >> 8);
    return v > 255 ? 255 : v;
}

template <SoftBlendMode M, int Lanes>
inline void ByteWeightedPixel(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                              std::int32_t w) {
    std::uint8_t r[Lanes];
    for (int k = 0; k < Lanes; ++k) {
        const std::int32_t s = src[k], b = back[k];
        if constexpr (M == SoftBlendMode::dissolve)
            r[k] = static_cast<std::uint8_t>(ByteDissolve(s, b, w));
        else
            r[k] = static_cast<std::uint8_t>(ByteWeighted(b, ByteTarget<M>(s, b), w));
    }
    std::memcpy(out, r, Lanes);
}

// Normal's own combine: the coverage e and the composite alpha f, written
// to the output alpha; f 0 leaves the pixel. Returns f.
inline std::int32_t CompositeAlpha(std::uint8_t* outAlpha, std::uint8_t srcAlpha,
                                   std::uint8_t backAlpha, std::int32_t opacity, std::int32_t* e) {
    *e = (opacity * srcAlpha) >> 8;
    const std::int32_t f = (((256 - *e) * backAlpha) >> 8) + *e;
    *outAlpha = static_cast<std::uint8_t>(f);
    return f;
}

// Bytes [0, Lanes) move by trunc(e (S - B) / f).
template <int Lanes>
inline void CombineBytesExact(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                              std::int32_t e, std::int32_t f) {
    std::uint8_t r[Lanes];
    for (int k = 0; k < Lanes; ++k)
        r[k] = static_cast<std::uint8_t>(back[k] + (e * (src[k] - back[k])) / f);
    std::memcpy(out, r, Lanes);
}

// The kinds a 3- or 4-byte set derives from its Weighted(out, src, back, w):
// opacity weighs by the opacity, alpha by the coverage, and combine is the
// alpha kind except for Normal, whose Composite(out, src, back, e, f)
// moves toward the source by e / f after the composite alpha is written.
template <class Set>
struct ByteKinds {
    using Channels = NoChannels;
    static Channels Analyse(std::uint32_t, std::uint32_t, std::uint32_t) { return {}; }

    static void Opacity(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                        const Channels&, std::int32_t opacity) {
        Set::Weighted(out, src, back, opacity);
    }
    static void Alpha(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* srcAlpha,
                      const std::uint8_t* back, const Channels&, std::int32_t opacity) {
        Set::Weighted(out, src, back, (opacity * *srcAlpha) >> 8);
    }
    static void Combine(std::uint8_t* out, std::uint8_t* outAlpha, const std::uint8_t* src,
                        const std::uint8_t* srcAlpha, const std::uint8_t* back,
                        const std::uint8_t* backAlpha, const Channels& ch, std::int32_t opacity) {
        if constexpr (Set::kMode == SoftBlendMode::Normal) {
            std::int32_t e;
            const std::int32_t f = CompositeAlpha(outAlpha, *srcAlpha, *backAlpha, opacity, &e);
            if (f != 0)
                Set::Composite(out, src, back, e, f);
        } else {
            Alpha(out, src, srcAlpha, back, ch, opacity);
        }
    }
};

template <SoftBlendMode M>
struct ByteOps : ByteKinds<ByteOps<M>> {
    static_assert(kHasByteTarget<M> || M == SoftBlendMode::dissolve);
    static constexpr SoftBlendMode kMode = M;
    static constexpr int kPixelBytes = 0;  // the record's bytesPerPixel: 3 or 4
    static constexpr bool kPacked = false;
    static constexpr int kLanes = 3;
    static void End() { BeginPixelOps(); }

    static void Weighted(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                         std::int32_t w) {
        ByteWeightedPixel<M, 3>(out, src, back, w);
    }
    static void Composite(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                          std::int32_t e, std::int32_t f) {
        CombineBytesExact<3>(out, src, back, e, f);
    }
    static void Full(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                     const NoChannels&) {
        if constexpr (M == SoftBlendMode::Normal) {
            std::memmove(out, src, 3);
        } else if constexpr (M == SoftBlendMode::dissolve) {
            for (int k = 0; k < 3; ++k) {
                const std::int32_t v = src[k] + back[k];
                out[k] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
            }
        } else {
            Weighted(out, src, back, 256);
        }
    }
};

// ---------------------------------------------------------------------------
// Packed lanes: the target is weighted without clamping first and only the
// sum is saturated, so SignedAdd differs from the plain set.

template <SoftBlendMode M>
inline std::int32_t PackedTarget(std::int32_t s, std::int32_t b) {
    if constexpr (M == SoftBlendMode::Normal)
        return s;
    else if constexpr (M == SoftBlendMode::Add)
        return s + b > 255 ? 255 : s + b;
    else
        return b + 2 * (s - 127);
}

template <SoftBlendMode M, int N>
struct PackedOps : ByteKinds<PackedOps<M, N>> {
    static_assert(M == SoftBlendMode::Normal || M == SoftBlendMode::Add ||
                  M == SoftBlendMode::SignedAdd);
    static_assert(N == 3 || N == 4);
    static constexpr SoftBlendMode kMode = M;
    static constexpr int kPixelBytes = 0;
    static constexpr bool kPacked = true;
    static constexpr int kLanes = N;
    static void End() { EndPackedPixelOps(); }

    static void Weighted(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                         std::int32_t w) {
        std::uint8_t r[N];
        for (int k = 0; k < N; ++k) {
            const std::int32_t b = back[k];
            const std::int32_t d = PackedTarget<M>(src[k], b) - b;
            r[k] = static_cast<std::uint8_t>(Clamp255(b + ((d * w) >> 8)));
        }
        std::memcpy(out, r, N);
    }
    // Normal: one reciprocal R = 65536 / f a pixel and two floors, so the
    // bytes can differ a level from the plain set's. For f 1 and 2 R does
    // not fit a 16-bit lane; those nearly transparent pixels take the plain
    // formula.
    static void Composite(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                          std::int32_t e, std::int32_t f) {
        if (f < 3) {
            CombineBytesExact<N>(out, src, back, e, f);
            return;
        }
        const std::int32_t reciprocal = 65536 / f;
        std::uint8_t r[N];
        for (int k = 0; k < N; ++k) {
            const std::int32_t t1 = ((src[k] - back[k]) * e) >> 8;
            const std::int32_t t2 = (t1 * reciprocal) >> 8;
            r[k] = static_cast<std::uint8_t>(Clamp255(back[k] + t2));
        }
        std::memcpy(out, r, N);
    }
    static void Full(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                     const NoChannels&) {
        if constexpr (M == SoftBlendMode::Normal) {
            std::memmove(out, src, N);
        } else {
            std::uint8_t r[N];
            for (int k = 0; k < N; ++k)
                r[k] = static_cast<std::uint8_t>(Clamp255(PackedTarget<M>(src[k], back[k])));
            std::memcpy(out, r, N);
        }
    }
};

// ---------------------------------------------------------------------------
// 16-bit masked words. S and B are whole words; m a channel mask, t its top.
// Products are unsigned (two top channels of 8 bits reach 2^32) or 64-bit.

template <SoftBlendMode M>
inline std::uint32_t WordTarget(std::uint32_t s, std::uint32_t b, std::uint32_t m,
                                std::uint32_t t) {
    using enum SoftBlendMode;
    const std::uint32_t sm = s & m, bm = b & m;
    if constexpr (M == Normal) {
        return sm;
    } else if constexpr (M == Add) {
        return sm + bm > m ? m : sm + bm;
    } else if constexpr (M == Multiply) {
        return m & ((sm * bm) >> t);
    } else if constexpr (M == Screen) {
        return m - (m & (((m - sm) * (m - bm)) >> t));
    } else if constexpr (M == SignedAdd) {
        const std::int64_t v = 2 * std::int64_t{sm} + bm - m;
        return v > m ? m : (v < 0 ? 0 : static_cast<std::uint32_t>(v));
    } else if constexpr (M == Subtract) {
        return bm > sm ? bm - sm : 0;
    } else if constexpr (M == Overlay || M == HardLight) {
        const std::uint32_t test = M == Overlay ? bm : sm;
        if (test <= m / 2)
            return m & ((bm * sm) >> (t - 1));
        return m ^ (m & (((m - sm) * (m - bm)) >> (t - 1)));
    } else if constexpr (M == Darken) {
        return sm < bm ? sm : bm;
    } else if constexpr (M == Lighten) {
        return sm > bm ? sm : bm;
    } else if constexpr (M == Difference) {
        return bm > sm ? bm - sm : sm - bm;
    } else {
        static_assert(M == Exclusion, "no 16-bit operators for this mode");
        const std::int64_t e = (m >> 1) & m;
        const std::int64_t p = (e - sm) * (e - bm);
        std::int64_t h = (p >> (t - 1)) - e;
        h = h < 0 ? -h : h;
        return h > m ? m : static_cast<std::uint32_t>(h) & m;
    }
}

// (B + ((w x (F - Bm)) >> 8)) AND m with the whole backdrop word, whose bits
// below the channel can carry into it.
inline std::uint32_t WordWeighted(std::uint32_t b, std::uint32_t f, std::uint32_t m,
                                  std::int32_t w) {
    const std::int64_t v = std::int64_t{b} + ((w * (std::int64_t{f} - (b & m))) >> 8);
    return static_cast<std::uint32_t>(v) & m;
}

template <SoftBlendMode M>
struct WordOps {
    static_assert(M != SoftBlendMode::VividLight, "2-byte VividLight is Lighten's set");
    static constexpr SoftBlendMode kMode = M;
    static constexpr int kPixelBytes = 2;
    static constexpr bool kPacked = false;
    using Channels = WordChannels;
    static Channels Analyse(std::uint32_t m1, std::uint32_t m2, std::uint32_t m3) {
        return AnalyseWordChannels(m1, m2, m3);
    }
    static void End() { BeginPixelOps(); }

    static std::uint32_t FullWord(std::uint32_t s, std::uint32_t b, const Channels& ch) {
        if constexpr (M == SoftBlendMode::Normal) {
            return s;
        } else {
            // dissolve at full strength is Add.
            constexpr SoftBlendMode T = M == SoftBlendMode::dissolve ? SoftBlendMode::Add : M;
            std::uint32_t r = 0;
            for (int k = 0; k < 3; ++k)
                r |= WordTarget<T>(s, b, ch.mask[k], ch.top[k]);
            return r;
        }
    }
    static std::uint32_t WeightedWord(std::uint32_t s, std::uint32_t b, const Channels& ch,
                                      std::int32_t w) {
        std::uint32_t r = 0;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t m = ch.mask[k];
            if constexpr (M == SoftBlendMode::dissolve) {
                const std::uint32_t v =
                    (m & ((static_cast<std::uint32_t>(w) * (s & m)) >> 8)) + (b & m);
                r |= v > m ? m : v;
            } else {
                r |= WordWeighted(b, WordTarget<M>(s, b, m, ch.top[k]), m, w);
            }
        }
        return r;
    }

    static void Full(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                     const Channels& ch) {
        StoreWord(out, FullWord(LoadWord(src), LoadWord(back), ch));
    }
    static void Opacity(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* back,
                        const Channels& ch, std::int32_t opacity) {
        const std::uint32_t s = LoadWord(src), b = LoadWord(back);
        constexpr bool shortcut = M == SoftBlendMode::Multiply || M == SoftBlendMode::Screen;
        if (shortcut && opacity >= 255)
            StoreWord(out, FullWord(s, b, ch));
        else
            StoreWord(out, WeightedWord(s, b, ch, opacity));
    }
    static void Alpha(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* srcAlpha,
                      const std::uint8_t* back, const Channels& ch, std::int32_t opacity) {
        const std::uint32_t s = LoadWord(src), b = LoadWord(back);
        const std::int32_t weight = opacity * *srcAlpha;
        constexpr bool shortcut = M == SoftBlendMode::Normal || M == SoftBlendMode::Multiply ||
                                  M == SoftBlendMode::Screen;
        if (shortcut && weight >= kOpaqueWeight)
            StoreWord(out, FullWord(s, b, ch));
        else
            StoreWord(out, WeightedWord(s, b, ch, weight >> 8));
    }
    static void Combine(std::uint8_t* out, std::uint8_t* outAlpha, const std::uint8_t* src,
                        const std::uint8_t* srcAlpha, const std::uint8_t* back,
                        const std::uint8_t* backAlpha, const Channels& ch, std::int32_t opacity) {
        if constexpr (M == SoftBlendMode::Normal) {
            std::int32_t e;
            const std::int32_t f = CompositeAlpha(outAlpha, *srcAlpha, *backAlpha, opacity, &e);
            if (f == 0)
                return;
            const std::uint32_t s = LoadWord(src), b = LoadWord(back);
            if (f == e) {
                StoreWord(out, s);
                return;
            }
            std::uint32_t r = 0;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t m = ch.mask[k];
                const std::int64_t d = std::int64_t{s & m} - (b & m);
                r |= static_cast<std::uint32_t>(std::int64_t{b} + d * e / f) & m;
            }
            StoreWord(out, r);
        } else {
            Alpha(out, src, srcAlpha, back, ch, opacity);
        }
    }
};

}  // namespace talvenia::lib::softblend
