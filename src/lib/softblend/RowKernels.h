#pragma once
// The row loops of FastRows.h, written once over a register type V (the
// 4-pixel SSE2 one of FastRows.cpp, the 8-pixel AVX2 one of
// FastRowsWide.cpp). Everything here is a template, instantiated only with
// a V of one file's own unnamed namespace, so no instance is shared between
// the files: the AVX2 file includes this after its target pragma.
//
// Channels are 16-bit lanes holding 0..255. The operators' weighting
// B + ((w (F - B)) >> 8) is computed as (B (256 - w) + F w) >> 8: the same
// floor, as 256 B is a whole multiple of 256, and every term is unsigned
// and below 65536.
#include <cstdint>
#include <cstring>

#include "lib/softblend/FastRows.h"

namespace talvenia::lib::softblend::kernels {

// The argument record of a row loop.
template <class Fn>
struct ArgsOfFn;
template <class A>
struct ArgsOfFn<std::int32_t (*)(const A&)> {
    using type = A;
};
template <auto Kernel>
using ArgsOf = typename ArgsOfFn<decltype(Kernel)>::type;

template <class V>
typename V::R Mix(typename V::R b, typename V::R f, typename V::R w) {
    const typename V::R inverse = V::Sub16(V::Set16(256), w);
    return V::template Srl16<8>(V::Add16(V::Mul16(b, inverse), V::Mul16(f, w)));
}

// Mode targets on 16-bit lanes.
struct NormalTarget {
    template <class V>
    static typename V::R Of(typename V::R s, typename V::R) {
        return s;
    }
};
struct AddTarget {
    template <class V>
    static typename V::R Of(typename V::R s, typename V::R b) {
        return V::Min16(V::Add16(s, b), V::Set16(255));
    }
};
struct SubtractTarget {
    template <class V>
    static typename V::R Of(typename V::R s, typename V::R b) {
        return V::SubsU16(b, s);
    }
};
struct MultiplyTarget {
    template <class V>
    static typename V::R Of(typename V::R s, typename V::R b) {
        return V::template Srl16<8>(V::Mul16(s, b));
    }
};

// Coverage (opacity x alpha) >> 8 of a group's alpha bytes, as the two
// weight registers of the group's low and high pixel halves.
template <class V>
void AlphaWeights(typename V::R alphaDwords, typename V::R opacity16, typename V::R* low,
                  typename V::R* high) {
    const typename V::R c = V::template Srl16<8>(V::Mul16(alphaDwords, opacity16));
    const typename V::R both = V::Or(c, V::template Sll32<16>(c));
    *low = V::Lo32(both, both);
    *high = V::Hi32(both, both);
}

// Byte 3 from old, bytes 0-2 from blended.
template <class V>
typename V::R KeepTopByte(typename V::R blended, typename V::R old) {
    const typename V::R top = V::Set32(static_cast<std::int32_t>(0xFF000000u));
    return V::Or(V::AndNot(top, blended), V::And(top, old));
}

template <class V, class Target>
typename V::R BlendGroup(typename V::R s, typename V::R b, typename V::R wLow,
                         typename V::R wHigh) {
    const typename V::R bl = V::Lo8(b), bh = V::Hi8(b);
    return V::Pack16(Mix<V>(bl, Target::template Of<V>(V::Lo8(s), bl), wLow),
                     Mix<V>(bh, Target::template Of<V>(V::Hi8(s), bh), wHigh));
}

// The alpha and opacity kinds (and full, at opacity 256) of one mode. A
// fill passes its colour as a one-pixel source.
template <class V, class Target, bool ByAlpha, bool KeepTop, bool OneColor>
std::int32_t ImageRow(const ImageRowArgs& a) {
    using R = typename V::R;
    constexpr std::int32_t P = V::kPixels;
    const R opacity16 = V::Set16(static_cast<std::int16_t>(a.opacity));
    const bool inPlace = a.out == a.back;
    R s{};
    if constexpr (OneColor) {
        std::int32_t c;
        std::memcpy(&c, a.src, 4);
        s = V::Set32(c);
    }
    std::int32_t x = 0;
    for (; x + P <= a.width; x += P) {
        const std::ptrdiff_t at = std::ptrdiff_t{x} * 4;
        if constexpr (!OneColor)
            s = V::Load(a.src + at);
        const R b = V::Load(a.back + at);
        R wLow = opacity16, wHigh = opacity16;
        if constexpr (ByAlpha) {
            // Transparent groups keep the backdrop; common in sprites.
            if (V::BytesZero(a.srcAlpha + x)) {
                if (!inPlace)
                    V::Store(a.out + at, KeepTop ? KeepTopByte<V>(b, V::Load(a.out + at)) : b);
                continue;
            }
            AlphaWeights<V>(V::LoadBytes(a.srcAlpha + x), opacity16, &wLow, &wHigh);
        }
        R r = BlendGroup<V, Target>(s, b, wLow, wHigh);
        if constexpr (KeepTop)
            r = KeepTopByte<V>(r, inPlace ? b : V::Load(a.out + at));
        V::Store(a.out + at, r);
    }
    return x;
}

// Normal's full fill: the colour into bytes 0-2, byte 3 kept. It is bound
// by memory: four groups a step, with the lines 512 bytes ahead
// prefetched, keep enough reads in flight to run as fast as a plain store.
template <class V>
std::int32_t FillFullRow(const ImageRowArgs& a) {
    using R = typename V::R;
    constexpr std::int32_t P = V::kPixels;
    std::int32_t c;
    std::memcpy(&c, a.src, 4);
    const R color = V::Set32(c);
    std::int32_t x = 0;
    for (; x + 4 * P <= a.width; x += 4 * P) {
        std::uint8_t* p = a.out + std::ptrdiff_t{x} * 4;
        // A prefetch never faults; the address is formed as an integer, as
        // it can lie past the image.
        for (std::int32_t line = 0; line < 16 * P; line += 64)
            V::Prefetch(reinterpret_cast<std::uintptr_t>(p) + 512 + line);
        const R v0 = V::Load(p), v1 = V::Load(p + 4 * P), v2 = V::Load(p + 8 * P),
                v3 = V::Load(p + 12 * P);
        V::Store(p, KeepTopByte<V>(color, v0));
        V::Store(p + 4 * P, KeepTopByte<V>(color, v1));
        V::Store(p + 8 * P, KeepTopByte<V>(color, v2));
        V::Store(p + 12 * P, KeepTopByte<V>(color, v3));
    }
    for (; x + P <= a.width; x += P) {
        std::uint8_t* p = a.out + std::ptrdiff_t{x} * 4;
        V::Store(p, KeepTopByte<V>(color, V::Load(p)));
    }
    return x;
}

template <class V, int K>
typename V::R ChannelOf(typename V::R pixels) {
    return V::And(V::template Srl32<8 * K>(pixels), V::Set32(255));
}

// Channel K of Normal's combine, plain: B + trunc(e (S - B) / f). The
// quotient is taken in single precision: e (S - B) and f are exact there,
// a correctly rounded quotient of such integers is exact when whole and
// stays more than 1/255 from the next whole number otherwise, so its
// truncation is the integer one.
template <class V, int K>
typename V::R CombineExact(typename V::R s, typename V::R b, typename V::F e, typename V::F f) {
    const typename V::R sk = ChannelOf<V, K>(s), bk = ChannelOf<V, K>(b);
    const typename V::F d = V::ToFloat(V::Sub32(sk, bk));
    return V::Add32(bk, V::Trunc(V::Div(V::Mul(d, e), f)));
}

// Channel K, packed: two floors through the reciprocal r = 65536 / f.
template <class V, int K>
typename V::R CombinePacked(typename V::R s, typename V::R b, typename V::R e,
                            typename V::R reciprocal) {
    const typename V::R sk = ChannelOf<V, K>(s), bk = ChannelOf<V, K>(b);
    // Lane values fit 16 bits, so one multiply-add of the low halves (the
    // high halves of e and of the reciprocal are 0) is the 32-bit product.
    const typename V::R t1 = V::template Sra32<8>(V::Madd16(V::Sub32(sk, bk), e));
    const typename V::R t2 = V::template Sra32<8>(V::Madd16(t1, reciprocal));
    const typename V::R v = V::Add32(bk, t2);
    const typename V::R zeroed = V::AndNot(V::CmpGt32(V::Zero(), v), v);
    const typename V::R over = V::CmpGt32(zeroed, V::Set32(255));
    return V::Or(V::AndNot(over, zeroed), V::And(over, V::Set32(255)));
}

template <class V>
typename V::R Select(typename V::R mask, typename V::R yes, typename V::R no) {
    return V::Or(V::And(mask, yes), V::AndNot(mask, no));
}

// Normal's combine kind with the output alpha.
template <class V, bool Packed>
std::int32_t CombineRow(const ImageRowArgs& a) {
    using R = typename V::R;
    using F = typename V::F;
    constexpr std::int32_t P = V::kPixels;
    const R opacity16 = V::Set16(static_cast<std::int16_t>(a.opacity));
    std::int32_t x = 0;
    for (; x + P <= a.width; x += P) {
        const std::ptrdiff_t at = std::ptrdiff_t{x} * 4;
        const R alpha = V::LoadBytes(a.srcAlpha + x), backAlpha = V::LoadBytes(a.backAlpha + x);
        const R e = V::template Srl16<8>(V::Mul16(alpha, opacity16));
        const R f =
            V::Add32(V::template Srl16<8>(V::Mul16(V::Sub32(V::Set32(256), e), backAlpha)), e);
        V::StoreBytes(a.outAlpha + x, f);
        const R s = V::Load(a.src + at), b = V::Load(a.back + at), old = V::Load(a.out + at);
        const F ef = V::ToFloat(e), ff = V::MaxF(V::ToFloat(f), V::SetF(1.0f));
        R r;
        if constexpr (Packed) {
            // f 1 and 2 take the exact formula (their reciprocal overflows a lane).
            const R reciprocal =
                V::Trunc(V::Div(V::SetF(65536.0f), V::MaxF(V::ToFloat(f), V::SetF(3.0f))));
            const R small = V::CmpGt32(V::Set32(3), f);
            r = V::Or(
                V::Or(Select<V>(small, CombineExact<V, 0>(s, b, ef, ff),
                                CombinePacked<V, 0>(s, b, e, reciprocal)),
                      V::template Sll32<8>(Select<V>(small, CombineExact<V, 1>(s, b, ef, ff),
                                                     CombinePacked<V, 1>(s, b, e, reciprocal)))),
                V::Or(V::template Sll32<16>(Select<V>(small, CombineExact<V, 2>(s, b, ef, ff),
                                                      CombinePacked<V, 2>(s, b, e, reciprocal))),
                      V::template Sll32<24>(Select<V>(small, CombineExact<V, 3>(s, b, ef, ff),
                                                      CombinePacked<V, 3>(s, b, e, reciprocal)))));
        } else {
            r = V::Or(V::Or(CombineExact<V, 0>(s, b, ef, ff),
                            V::template Sll32<8>(CombineExact<V, 1>(s, b, ef, ff))),
                      V::Or(V::template Sll32<16>(CombineExact<V, 2>(s, b, ef, ff)),
                            V::And(old, V::Set32(static_cast<std::int32_t>(0xFF000000u)))));
        }
        // Where the composite alpha is 0 the pixel keeps its value.
        V::Store(a.out + at, Select<V>(V::CmpEq32(f, V::Zero()), old, r));
    }
    return x;
}

// 32-bit lane positions of the group's pixels, from the first one.
template <class V>
typename V::R LanePositions(std::int32_t first, std::int32_t step) {
    alignas(32) std::int32_t lanes[V::kPixels];
    for (std::int32_t k = 0; k < V::kPixels; ++k)
        lanes[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(first) +
                                             static_cast<std::uint32_t>(k) *
                                                 static_cast<std::uint32_t>(step));
    return V::LoadInts(lanes);
}

// A run of transformed pixels whose source positions lie inside the
// source: CopyTransformed (Copy) or Normal's alpha or opacity kind. The
// lane positions advance with wrapping additions; every position the run
// uses fits 32 bits, so they are exact.
template <class V, bool Copy, bool ByAlpha, bool KeepTop>
std::int32_t TransformRow(const TransformRowArgs& a) {
    using R = typename V::R;
    constexpr std::int32_t P = V::kPixels;
    if (a.count < P)
        return 0;
    const R opacity16 = V::Set16(static_cast<std::int16_t>(a.opacity));
    const bool inPlace = a.out == a.back;
    R column = LanePositions<V>(a.column, a.columnStep);
    R row = LanePositions<V>(a.row, a.rowStep);
    const R columnStep = V::Set32(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(P) * static_cast<std::uint32_t>(a.columnStep)));
    const R rowStep = V::Set32(static_cast<std::int32_t>(static_cast<std::uint32_t>(P) *
                                                         static_cast<std::uint32_t>(a.rowStep)));
    std::int32_t x = 0;
    for (; x + P <= a.count; x += P) {
        const std::ptrdiff_t at = std::ptrdiff_t{x} * 4;
        const R sx = V::template Sra32<16>(column), sy = V::template Sra32<16>(row);
        const R s = V::GatherPixels(a.src, a.srcPitch, sx, sy);
        if constexpr (Copy) {
            V::Store(a.out + at, KeepTopByte<V>(s, V::Load(a.out + at)));
        } else {
            const R b = V::Load(a.back + at);
            R wLow = opacity16, wHigh = opacity16;
            if constexpr (ByAlpha)
                AlphaWeights<V>(V::GatherAlpha(a.srcAlpha, a.srcAlphaPitch, a.srcWidth, sx, sy),
                                opacity16, &wLow, &wHigh);
            R r = BlendGroup<V, NormalTarget>(s, b, wLow, wHigh);
            if constexpr (KeepTop)
                r = KeepTopByte<V>(r, inPlace ? b : V::Load(a.out + at));
            V::Store(a.out + at, r);
        }
        column = V::Add32(column, columnStep);
        row = V::Add32(row, rowStep);
    }
    return x;
}

// The finders' mapping, the same for every register type. Wrap(kernel)
// gives what a finder returns (the wide file clears the upper register
// halves after each row).
template <class V, template <auto> class Wrap>
struct Rows {
    template <class Target, bool KeepTop>
    static FastImageRowFn ByKind(OpKind kind) {
        // Full reaches the loops only at opacity 256, where the opacity
        // kind's weighting gives the target.
        if (kind == OpKind::Alpha || kind == OpKind::Combine)
            return &Wrap<&ImageRow<V, Target, true, KeepTop, false>>::Run;
        return &Wrap<&ImageRow<V, Target, false, KeepTop, false>>::Run;
    }

    static FastImageRowFn Image(FastSet set, OpKind kind) {
        switch (set.mode) {
            case SoftBlendMode::Normal:
                if (kind == OpKind::Combine)
                    return set.packed ? &Wrap<&CombineRow<V, true>>::Run
                                      : &Wrap<&CombineRow<V, false>>::Run;
                return set.packed ? ByKind<NormalTarget, false>(kind)
                                  : ByKind<NormalTarget, true>(kind);
            case SoftBlendMode::Add:
                return set.packed ? ByKind<AddTarget, false>(kind) : ByKind<AddTarget, true>(kind);
            case SoftBlendMode::Subtract:
                return set.packed ? nullptr : ByKind<SubtractTarget, true>(kind);
            case SoftBlendMode::Multiply:
                return set.packed ? nullptr : ByKind<MultiplyTarget, true>(kind);
            default:
                return nullptr;
        }
    }

    static FastImageRowFn Fill(FastSet set, OpKind kind) {
        if (set.mode != SoftBlendMode::Normal || set.packed)
            return nullptr;
        switch (kind) {
            case OpKind::Full:
                return &Wrap<&FillFullRow<V>>::Run;
            case OpKind::Alpha:
                return &Wrap<&ImageRow<V, NormalTarget, true, true, true>>::Run;
            case OpKind::Opacity:
                return &Wrap<&ImageRow<V, NormalTarget, false, true, true>>::Run;
            default:
                return nullptr;
        }
    }

    static FastTransformRowFn Transform(FastSet set, OpKind kind) {
        if (set.mode == SoftBlendMode::Copy)
            return &Wrap<&TransformRow<V, true, false, true>>::Run;
        if (set.mode != SoftBlendMode::Normal)
            return nullptr;
        if (kind == OpKind::Alpha)
            return set.packed ? &Wrap<&TransformRow<V, false, true, false>>::Run
                              : &Wrap<&TransformRow<V, false, true, true>>::Run;
        if (kind == OpKind::Opacity)
            return set.packed ? &Wrap<&TransformRow<V, false, false, false>>::Run
                              : &Wrap<&TransformRow<V, false, false, true>>::Run;
        return nullptr;
    }
};

}  // namespace talvenia::lib::softblend::kernels
