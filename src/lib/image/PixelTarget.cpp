/*
 * Writes decoded rows into pixel memory whose layout is given by channel masks. PreparePixelTarget
 * checks a target and derives the shifts, the keep mask and the converter index; GetRowConverter
 * uses that index to pick a ConvertRow instance, so preparing has to come first. ConvertRow packs
 * the samples of a row through an SPacker. Where SSE2 is available and the layout allows it,
 * CPlacer does the front of the row and the plain loop finishes it. Bits of a pixel outside the
 * four masks keep their old value.
 */
#include "lib/image/PixelTarget.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/image/ImageCodec.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

// The shifts, the keep mask and the converter index stay 0, so GetRowConverter returns null for
// this record until PreparePixelTarget has run.
SPixelTarget MakePixelTarget(void* bits, std::int32_t pitch, std::uint32_t bytesPerPixel,
                             std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                             std::uint32_t alpha, std::int32_t channel) {
    SPixelTarget t = {};
    t.size = sizeof t;
    t.bits = bits;
    t.pitch = pitch;
    t.kind = kPixelKindMasked;
    t.bytesPerPixel = bytesPerPixel;
    t.redMask = red;
    t.greenMask = green;
    t.blueMask = blue;
    t.alphaMask = alpha;
    t.channel = channel;
    return t;
}

// A 5-6-5 red mask of 0xF800 in 2 bytes has high 15 and low 11, so width 5, right 3 and left 11: a
// sample of 255 becomes 31 and lands in bits 11 to 15.
void AnalyseTargetMask(std::uint32_t mask, std::uint32_t bytesPerPixel, std::uint8_t* right,
                       std::uint8_t* left) {
    const int bits = static_cast<int>(8 * bytesPerPixel);
    int high = 0;
    for (int b = bits - 1; b >= 1; --b)
        if (mask & (1u << b)) {
            high = b;
            break;
        }
    int low = bits;
    for (int b = 0; b < bits; ++b)
        if (mask & (1u << b)) {
            low = b;
            break;
        }
    // An empty mask in 2 bytes gives 0 - 16 + 1 = -15, which turns into a huge unsigned number and
    // takes the branch for wide channels. Holes in a mask count towards its width.
    const auto width = static_cast<std::uint32_t>(high - low + 1);
    if (width <= 8) {
        *right = static_cast<std::uint8_t>(8 - width);
        *left = static_cast<std::uint8_t>(low);
    } else {
        *right = 0;
        *left = 0;
    }
}

GrCode PreparePixelTarget(SPixelTarget* t) {
    if (t->size != sizeof(SPixelTarget)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrBadRecordSize;
    }
    // A negative pitch passes, for rows that run backwards through memory.
    if (!t->bits || t->pitch == 0 || t->bytesPerPixel == 0 || t->bytesPerPixel > 4 ||
        t->kind != kPixelKindMasked) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrInvalidTarget;
    }
    const std::uint32_t masks[4] = {t->redMask, t->greenMask, t->blueMask, t->alphaMask};
    for (int c = 0; c < 4; ++c)
        AnalyseTargetMask(masks[c], t->bytesPerPixel, &t->rightShift[c], &t->leftShift[c]);
    // Taken over 32 bits whatever the pixel size: full 5-6-5 masks leave 0xFFFF0000, bits that lie
    // outside the pixel and are dropped on storing.
    t->keepMask = ~(t->redMask | t->greenMask | t->blueMask | t->alphaMask);
    // The pixel size doubles as the index into kTable, where 0 stands for a target not yet
    // prepared.
    t->converter = t->bytesPerPixel;
    return kGrOk;
}

namespace {

// The target's fields in locals, for the inner loops.
struct SPacker {
    std::uint32_t mask[4];
    std::uint8_t right[4];
    std::uint8_t left[4];
    std::uint32_t keep;

    explicit SPacker(const SPixelTarget& t)
        : mask{t.redMask, t.greenMask, t.blueMask, t.alphaMask}, keep(t.keepMask) {
        for (int c = 0; c < 4; ++c) {
            right[c] = t.rightShift[c];
            left[c] = t.leftShift[c];
        }
    }
    // Sample 200 under the red mask 0xF800: 200 >> 3 is 25, and 25 << 11 is 0xC800. The low bits
    // are cut off, not rounded.
    std::uint32_t Channel(int c, std::uint32_t v) const {
        return ((v >> right[c]) << left[c]) & mask[c];
    }
    std::uint32_t Pack(std::uint32_t old, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                       std::uint32_t a) const {
        return (old & keep) | Channel(0, r) | Channel(1, g) | Channel(2, b) | Channel(3, a);
    }
};

// Works byte by byte, lowest first, so the result depends neither on the host's byte order nor on
// alignment, and a 3-byte pixel does not touch its neighbour. StorePixel is the counterpart.
template <int Bpp>
std::uint32_t LoadPixel(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < Bpp; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

template <int Bpp>
void StorePixel(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < Bpp; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <RowKind K>
constexpr std::uint32_t kSourceBytes = K == RowKind::Grey        ? 1
                                       : K == RowKind::GreyAlpha ? 2
                                       : K == RowKind::Rgb       ? 3
                                       : K == RowKind::Rgba      ? 4
                                                                 : 1;

// The % operator keeps the sign of v, hence the extra steps: for -2 and 3 it gives -2, adding 3
// makes 1, and the last % leaves 1.
std::uint32_t Modulo(std::int32_t v, std::int32_t n) {
    return static_cast<std::uint32_t>(((v % n) + n) % n);
}

#if defined(__SSE2__)
// RGB(A) rows four pixels a lane group. Where every channel's mask lies in
// the bits its source byte can fill (at most 8, inside the pixel), the
// packed channel c of the source pixel p (byte c of a lane) is
//     ((p >> (8c + right)) << left) & mask,
// the same bits as Pack gives: what other bytes bring in falls outside the
// mask. Other targets keep the per-pixel loop.
template <RowKind K>
class CPlacer {
public:
    static constexpr int kChannels = K == RowKind::Rgba ? 4 : 3;

    // False for a target the lanes cannot do.
    bool Prepare(const SPixelTarget& t, const SPacker& pk) {
        // The mask 0x3FF is wider than 8 bits, so both shifts are 0 and the window is 0xFF. Its
        // upper two bits stick out, and the target goes to the per-pixel loop.
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t window = (0xFFu >> pk.right[c]) << pk.left[c];
            if (pk.mask[c] & ~window)
                return false;
        }
        for (int c = 0; c < kChannels; ++c) {
            // One shift both fetches byte c and drops its low bits: 5-6-5 green has right 2 and
            // left 5, so down is 8 + 2 = 10 and up is 5.
            down_[c] = _mm_cvtsi32_si128(8 * c + pk.right[c]);
            up_[c] = _mm_cvtsi32_si128(pk.left[c]);
            mask_[c] = _mm_set1_epi32(static_cast<int>(pk.mask[c]));
        }
        // RGB rows are opaque: their alpha is one constant.
        constant_ = _mm_set1_epi32(K == RowKind::Rgb ? static_cast<int>(pk.Channel(3, 255)) : 0);
        // Cut to the pixel, the keep mask becomes 0 for full 5-6-5 masks, and Row then skips
        // reading the old pixels.
        keep_ = pk.keep & (t.bytesPerPixel == 4 ? 0xFFFFFFFFu : 0xFFFFu);
        return true;
    }

    // Pixels [0, result) of the row, the rest left to the caller.
    template <int Bpp>
    std::uint32_t Row(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t count) const {
        const __m128i keep = _mm_set1_epi32(static_cast<int>(keep_));
        std::uint32_t x = 0;
        if constexpr (Bpp == 4) {
            for (; Fits(x, 4, count); x += 4, src += 4 * kStep, dst += 16) {
                __m128i v = Place(Load(src));
                if (keep_ != 0)
                    v = _mm_or_si128(v, _mm_and_si128(Old(dst), keep));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
            }
        } else {
            // Lanes hold values below 2^16: to the top half and back
            // arithmetically, so the signed pack keeps them.
            auto narrow = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
            const __m128i keep16 = _mm_packs_epi32(narrow(keep), narrow(keep));
            for (; Fits(x, 8, count); x += 8, src += 8 * kStep, dst += 16) {
                // 0xF800 is 63488, which the signed pack would clamp to 32767. Narrowed to -2048,
                // it passes with its 16 bits unchanged.
                __m128i v =
                    _mm_packs_epi32(narrow(Place(Load(src))), narrow(Place(Load(src + 4 * kStep))));
                if (keep_ != 0)
                    v = _mm_or_si128(v, _mm_and_si128(Old(dst), keep16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
            }
        }
        return x;
    }

private:
    static constexpr std::uint32_t kStep = kSourceBytes<K>;

    // Whether n more pixels from x can be read with 16-byte loads inside
    // the row (RGB groups read 4 bytes past their 12).
    static bool Fits(std::uint32_t x, std::uint32_t n, std::uint32_t count) {
        // For RGB with count 6, a group of four at x = 0 needs 16 of the 18 bytes and fits; at x =
        // 4 it would need 28, so the last two pixels go to the loop. The 64-bit products cannot
        // wrap on a wide row.
        return std::uint64_t{x} * kStep + (n - 4) * kStep + 16 <= std::uint64_t{count} * kStep;
    }

    static __m128i Old(const std::uint8_t* dst) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    }

    // Four source pixels, one a 32-bit lane, byte c channel c.
    static __m128i Load(const std::uint8_t* src) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        if constexpr (K == RowKind::Rgba)
            return v;
        // Byte shifts of 3, 6 and 9 bring pixels 1 to 3 to the front. The fourth byte of a lane is
        // the next pixel's red, which the masks in Place remove.
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(v, _mm_srli_si128(v, 3)),
                                  _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9)));
    }

    __m128i Place(__m128i p) const {
        __m128i out = constant_;
        for (int c = 0; c < kChannels; ++c)
            out = _mm_or_si128(
                out, _mm_and_si128(_mm_sll_epi32(_mm_srl_epi32(p, down_[c]), up_[c]), mask_[c]));
        return out;
    }

    __m128i down_[kChannels], up_[kChannels], mask_[kChannels], constant_;
    std::uint32_t keep_ = 0;
};
#endif

template <RowKind K, int Bpp>
GrCode ConvertRow(const SPixelTarget* t, const std::uint8_t* src, std::uint32_t rowNumber,
                  std::uint32_t count, const SPalette* palette) {
    const SPacker pk(*t);
    auto* dst =
        static_cast<std::uint8_t*>(t->bits) + static_cast<std::intptr_t>(rowNumber) * t->pitch;
    static constexpr std::uint8_t kBlack[3] = {0, 0, 0};
    const std::uint8_t* entries = palette ? palette->rgb : nullptr;
    // Without a palette the count is 0, so every index reads as black, as does an index at or past
    // the count of a real one.
    const std::uint32_t entryCount = palette && palette->rgb ? palette->count : 0;
    auto entry = [&](std::uint8_t i) { return i < entryCount ? entries + 3 * i : kBlack; };
    constexpr std::uint32_t kStep = kSourceBytes<K>;
    if (t->channel == kEveryChannel) {
        std::uint32_t x = 0;
#if defined(__SSE2__)
        if constexpr ((K == RowKind::Rgba || K == RowKind::Rgb) && (Bpp == 4 || Bpp == 2)) {
            CPlacer<K> placer;
            if (placer.Prepare(*t, pk)) {
                // If Row handled 8 of 10 pixels, the loop below starts at x = 8, with both
                // pointers moved on to match.
                x = placer.template Row<Bpp>(src, dst, count);
                src += x * kStep;
                dst += x * Bpp;
            }
        }
#endif
        for (; x < count; ++x, src += kStep, dst += Bpp) {
            std::uint32_t r, g, b, a = 255;
            if constexpr (K == RowKind::Grey) {
                r = g = b = src[0];
            } else if constexpr (K == RowKind::GreyAlpha) {
                r = g = b = src[0];
                a = src[1];
            } else if constexpr (K == RowKind::Palette) {
                const std::uint8_t* e = entry(src[0]);
                r = e[0], g = e[1], b = e[2];
            } else {
                r = src[0], g = src[1], b = src[2];
                if constexpr (K == RowKind::Rgba)
                    a = src[3];
            }
            // The old pixel is read even when no bit of it is kept, so the target memory must be
            // readable as well as writable.
            StorePixel<Bpp>(dst, pk.Pack(LoadPixel<Bpp>(dst), r, g, b, a));
        }
        return kGrOk;
    }
    if constexpr (K == RowKind::Palette) {
        const std::uint32_t pick = Modulo(t->channel, 3);
        for (std::uint32_t x = 0; x < count; ++x, ++src, dst += Bpp) {
            const std::uint32_t s = entry(src[0])[pick];
            StorePixel<Bpp>(dst, pk.Pack(LoadPixel<Bpp>(dst), s, s, s, s));
        }
    } else {
        // Reduced to the bytes this row kind has: channel 3 picks alpha from RGBA, red from RGB
        // and the one sample from grey.
        const std::uint32_t pick = Modulo(t->channel, static_cast<std::int32_t>(kStep));
        for (std::uint32_t x = 0; x < count; ++x, src += kStep, dst += Bpp) {
            const std::uint32_t s = src[pick];
            StorePixel<Bpp>(dst, pk.Pack(LoadPixel<Bpp>(dst), s, s, s, s));
        }
    }
    return kGrOk;
}

template <RowKind K>
constexpr RowConverter kTable[5] = {nullptr, ConvertRow<K, 1>, ConvertRow<K, 2>, ConvertRow<K, 3>,
                                    ConvertRow<K, 4>};

}  // namespace

// An index of 0 or above 4 gives null. The loaders call the result without testing it, relying on
// PreparePixelTarget having succeeded.
RowConverter GetRowConverter(RowKind kind, const SPixelTarget& target) {
    const std::uint32_t i = target.converter <= 4 ? target.converter : 0;
    switch (kind) {
        case RowKind::Grey:
            return kTable<RowKind::Grey>[i];
        case RowKind::GreyAlpha:
            return kTable<RowKind::GreyAlpha>[i];
        case RowKind::Rgb:
            return kTable<RowKind::Rgb>[i];
        case RowKind::Rgba:
            return kTable<RowKind::Rgba>[i];
        case RowKind::Palette:
            return kTable<RowKind::Palette>[i];
    }
    return nullptr;
}

}  // namespace talvenia::lib
