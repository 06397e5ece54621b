#include "lib/image/PixelTarget.h"

#include "lib/image/ImageCodec.h"
#include "lib/report/Report.h"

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
    const auto width = static_cast<std::uint32_t>(high - low + 1);
    if (width <= 8) {
        *right = static_cast<std::uint8_t>(8 - width);
        *left = static_cast<std::uint8_t>(low);
    } else {
        *right = 0;
        *left = 0;
    }
}

std::uint32_t PreparePixelTarget(SPixelTarget* t) {
    if (t->size != sizeof(SPixelTarget)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrBadRecordSize;
    }
    if (!t->bits || t->pitch == 0 || t->bytesPerPixel == 0 || t->bytesPerPixel > 4 ||
        t->kind != kPixelKindMasked) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrInvalidTarget;
    }
    const std::uint32_t masks[4] = {t->redMask, t->greenMask, t->blueMask, t->alphaMask};
    for (int c = 0; c < 4; ++c)
        AnalyseTargetMask(masks[c], t->bytesPerPixel, &t->rightShift[c], &t->leftShift[c]);
    t->keepMask = ~(t->redMask | t->greenMask | t->blueMask | t->alphaMask);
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
    std::uint32_t Channel(int c, std::uint32_t v) const {
        return ((v >> right[c]) << left[c]) & mask[c];
    }
    std::uint32_t Pack(std::uint32_t old, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                       std::uint32_t a) const {
        return (old & keep) | Channel(0, r) | Channel(1, g) | Channel(2, b) | Channel(3, a);
    }
};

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

std::uint32_t Modulo(std::int32_t v, std::int32_t n) {
    return static_cast<std::uint32_t>(((v % n) + n) % n);
}

template <RowKind K, int Bpp>
std::uint32_t ConvertRow(const SPixelTarget* t, const std::uint8_t* src, std::uint32_t rowNumber,
                         std::uint32_t count, const SPalette* palette) {
    const SPacker pk(*t);
    auto* dst =
        static_cast<std::uint8_t*>(t->bits) + static_cast<std::intptr_t>(rowNumber) * t->pitch;
    static constexpr std::uint8_t kBlack[3] = {0, 0, 0};
    const std::uint8_t* entries = palette ? palette->rgb : nullptr;
    const std::uint32_t entryCount = palette && palette->rgb ? palette->count : 0;
    auto entry = [&](std::uint8_t i) { return i < entryCount ? entries + 3 * i : kBlack; };
    constexpr std::uint32_t kStep = kSourceBytes<K>;
    if (t->channel == kEveryChannel) {
        for (std::uint32_t x = 0; x < count; ++x, src += kStep, dst += Bpp) {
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
