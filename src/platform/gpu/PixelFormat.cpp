#include "platform/gpu/PixelFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace gpu {
namespace {

struct Entry {
    Format format;
    FormatInfo info;
};

constexpr Entry kFormats[] = {
    {fmt::A8R8G8B8, {4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false}},
    {fmt::X8R8G8B8, {4, 0xFF0000, 0xFF00, 0xFF, 0, false}},
    {fmt::R5G6B5, {2, 0xF800, 0x7E0, 0x1F, 0, false}},
    {fmt::X1R5G5B5, {2, 0x7C00, 0x3E0, 0x1F, 0, false}},
    {fmt::A1R5G5B5, {2, 0x7C00, 0x3E0, 0x1F, 0x8000, false}},
    {fmt::A4R4G4B4, {2, 0xF00, 0xF0, 0xF, 0xF000, false}},
    {fmt::X4R4G4B4, {2, 0xF00, 0xF0, 0xF, 0, false}},
    {fmt::A8, {1, 0, 0, 0, 0xFF, false}},
    {fmt::D16Lockable, {2, 0, 0, 0, 0, true}},
    {fmt::D16, {2, 0, 0, 0, 0, true}},
    {fmt::D24S8, {4, 0, 0, 0, 0, true}},
    {fmt::D24X8, {4, 0, 0, 0, 0, true}},
    {fmt::D32, {4, 0, 0, 0, 0, true}},
};

// One channel: where it sits and how wide it is.
struct Channel {
    std::uint32_t mask = 0;
    std::uint32_t shift = 0;
    std::uint32_t width = 0;
};

constexpr Channel MakeChannel(std::uint32_t mask) {
    if (mask == 0)
        return {};
    const auto shift = static_cast<std::uint32_t>(std::countr_zero(mask));
    return {mask, shift, static_cast<std::uint32_t>(std::popcount(mask >> shift))};
}

// widen[w][v] = v * 255 / (2^w - 1) for channel widths 1 to 8.
const std::array<std::array<std::uint8_t, 256>, 9>& WidenTable() {
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, 9> t{};
        for (std::uint32_t w = 1; w <= 8; ++w) {
            const std::uint32_t max = (1u << w) - 1;
            for (std::uint32_t v = 0; v <= max; ++v)
                t[w][v] = static_cast<std::uint8_t>(v * 255 / max);
        }
        return t;
    }();
    return table;
}

struct Layout {
    std::uint32_t bytes = 0;
    Channel ch[4];  // red, green, blue, alpha
};

bool MakeLayout(Format format, Layout& out) {
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr || info->depth)
        return false;
    out.bytes = info->bytes;
    out.ch[0] = MakeChannel(info->red);
    out.ch[1] = MakeChannel(info->green);
    out.ch[2] = MakeChannel(info->blue);
    out.ch[3] = MakeChannel(info->alpha);
    return true;
}

inline std::uint32_t Unpack(const Layout& l, std::uint32_t p) {
    const auto& widen = WidenTable();
    std::uint32_t c[4];
    for (int i = 0; i < 4; ++i) {
        const Channel& ch = l.ch[i];
        c[i] = ch.mask == 0 ? (i == 3 ? 255u : 0u) : widen[ch.width][(p & ch.mask) >> ch.shift];
    }
    return c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
}

inline std::uint32_t Pack(const Layout& l, std::uint32_t argb) {
    const std::uint32_t c[4] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24};
    std::uint32_t p = 0;
    for (int i = 0; i < 4; ++i) {
        const Channel& ch = l.ch[i];
        if (ch.mask != 0)
            p |= (c[i] >> (8 - ch.width)) << ch.shift;
    }
    return p;
}

template <std::uint32_t SrcBytes, std::uint32_t DstBytes>
void ConvertTyped(std::uint8_t* dst, std::int32_t dstPitch, const Layout& dl,
                  const std::uint8_t* src, std::int32_t srcPitch, const Layout& sl,
                  std::uint32_t width, std::uint32_t height) {
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (std::uint32_t x = 0; x < width; ++x) {
            StorePixel(d, DstBytes, Pack(dl, Unpack(sl, LoadPixel(s, SrcBytes))));
            s += SrcBytes;
            d += DstBytes;
        }
    }
}

// Rows of 32-bit pixels read as words when aligned (the device's surfaces
// always are), so that the loops vectorise.
template <class Dst, class Op>
void Rows32(std::uint8_t* dst, std::int32_t dstPitch, const std::uint8_t* src,
            std::int32_t srcPitch, std::uint32_t width, std::uint32_t height, Op op) {
    const bool aligned = reinterpret_cast<std::uintptr_t>(dst) % alignof(Dst) == 0 &&
                         reinterpret_cast<std::uintptr_t>(src) % 4 == 0 && dstPitch % 4 == 0 &&
                         srcPitch % 4 == 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (aligned) {
            const auto* __restrict s32 = reinterpret_cast<const std::uint32_t*>(s);
            auto* __restrict dd = reinterpret_cast<Dst*>(d);
            for (std::uint32_t x = 0; x < width; ++x)
                dd[x] = op(s32[x]);
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, s + 4 * x, 4);
            const Dst v = op(p);
            std::memcpy(d + sizeof(Dst) * x, &v, sizeof(Dst));
        }
    }
}

// A8R8G8B8 / X8R8G8B8 to R5G6B5, the conversion of every 16-bit screen.
void Argb32To565(std::uint8_t* dst, std::int32_t dstPitch, const std::uint8_t* src,
                 std::int32_t srcPitch, std::uint32_t width, std::uint32_t height) {
    Rows32<std::uint16_t>(dst, dstPitch, src, srcPitch, width, height, [](std::uint32_t p) {
        return static_cast<std::uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x7E0) |
                                          ((p >> 3) & 0x1F));
    });
}

// Between A8R8G8B8 and X8R8G8B8: alpha forced to 255 or dropped.
void Argb32To32(std::uint8_t* dst, std::int32_t dstPitch, const std::uint8_t* src,
                std::int32_t srcPitch, std::uint32_t width, std::uint32_t height,
                std::uint32_t andMask, std::uint32_t orMask) {
    Rows32<std::uint32_t>(dst, dstPitch, src, srcPitch, width, height,
                          [=](std::uint32_t p) { return (p & andMask) | orMask; });
}

// Every 16-bit pixel of a format widened to 0xAARRGGBB, built once per
// format on first use.
const std::uint32_t* Widen16Table(Format format, const Layout& l) {
    static std::mutex lock;
    static std::vector<std::pair<Format, std::unique_ptr<std::uint32_t[]>>> tables;
    std::lock_guard<std::mutex> g(lock);
    for (const auto& [f, t] : tables)
        if (f == format)
            return t.get();
    auto t = std::make_unique<std::uint32_t[]>(65536);
    for (std::uint32_t p = 0; p < 65536; ++p)
        t[p] = Unpack(l, p);
    tables.emplace_back(format, std::move(t));
    return tables.back().second.get();
}

void From16(std::uint8_t* __restrict dst, std::int32_t dstPitch, const Layout& dl,
            const std::uint8_t* __restrict src, std::int32_t srcPitch,
            const std::uint32_t* __restrict table, std::uint32_t width, std::uint32_t height,
            bool direct32) {
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* __restrict s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint8_t* __restrict d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint16_t p;
            std::memcpy(&p, s + 2 * x, 2);
            const std::uint32_t argb = table[p];
            if (direct32)
                std::memcpy(d + 4 * x, &argb, 4);
            else
                StorePixel(d + x * dl.bytes, dl.bytes, Pack(dl, argb));
        }
    }
}

}  // namespace

const FormatInfo* FindFormat(Format format) {
    for (const Entry& e : kFormats)
        if (e.format == format)
            return &e.info;
    return nullptr;
}

bool IsColorFormat(Format format) {
    const FormatInfo* info = FindFormat(format);
    return info != nullptr && !info->depth;
}

std::uint32_t PackArgb(Format format, std::uint32_t argb) {
    Layout l;
    return MakeLayout(format, l) ? Pack(l, argb) : 0;
}

std::uint32_t UnpackArgb(Format format, std::uint32_t pixel) {
    Layout l;
    return MakeLayout(format, l) ? Unpack(l, pixel) : 0;
}

std::uint32_t LoadPixel(const std::uint8_t* p, std::uint32_t bytes) {
    switch (bytes) {
        case 1:
            return *p;
        case 2: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 4: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: {
            std::uint32_t v = 0;
            for (std::uint32_t i = 0; i < bytes && i < 4; ++i)
                v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
            return v;
        }
    }
}

void StorePixel(std::uint8_t* p, std::uint32_t bytes, std::uint32_t value) {
    switch (bytes) {
        case 1:
            *p = static_cast<std::uint8_t>(value);
            break;
        case 2: {
            const auto v = static_cast<std::uint16_t>(value);
            std::memcpy(p, &v, 2);
            break;
        }
        case 4:
            std::memcpy(p, &value, 4);
            break;
        default:
            for (std::uint32_t i = 0; i < bytes && i < 4; ++i)
                p[i] = static_cast<std::uint8_t>(value >> (8 * i));
            break;
    }
}

bool ConvertRows(void* dstBits, std::int32_t dstPitch, Format dstFormat, const void* srcBits,
                 std::int32_t srcPitch, Format srcFormat, std::uint32_t width,
                 std::uint32_t height) {
    Layout dl, sl;
    if (!MakeLayout(dstFormat, dl) || !MakeLayout(srcFormat, sl))
        return false;
    auto* dst = static_cast<std::uint8_t*>(dstBits);
    const auto* src = static_cast<const std::uint8_t*>(srcBits);
    if (dstFormat == srcFormat) {
        const std::size_t rowBytes = static_cast<std::size_t>(width) * sl.bytes;
        for (std::uint32_t y = 0; y < height; ++y)
            std::memmove(dst + static_cast<std::ptrdiff_t>(y) * dstPitch,
                         src + static_cast<std::ptrdiff_t>(y) * srcPitch, rowBytes);
        return true;
    }
    const bool src32 = srcFormat == fmt::A8R8G8B8 || srcFormat == fmt::X8R8G8B8;
    if (dstFormat == fmt::R5G6B5 && src32) {
        Argb32To565(dst, dstPitch, src, srcPitch, width, height);
        return true;
    }
    if (src32 && (dstFormat == fmt::A8R8G8B8 || dstFormat == fmt::X8R8G8B8)) {
        const bool toX = dstFormat == fmt::X8R8G8B8;
        Argb32To32(dst, dstPitch, src, srcPitch, width, height, toX ? 0x00FFFFFFu : 0xFFFFFFFFu,
                   toX ? 0u : 0xFF000000u);
        return true;
    }
    if (sl.bytes == 2) {
        const std::uint32_t* table = Widen16Table(srcFormat, sl);
        From16(dst, dstPitch, dl, src, srcPitch, table, width, height, dstFormat == fmt::A8R8G8B8);
        return true;
    }
    const auto key = sl.bytes * 8 + dl.bytes;
    switch (key) {
        case 4 * 8 + 4:
            ConvertTyped<4, 4>(dst, dstPitch, dl, src, srcPitch, sl, width, height);
            break;
        case 4 * 8 + 2:
            ConvertTyped<4, 2>(dst, dstPitch, dl, src, srcPitch, sl, width, height);
            break;
        case 2 * 8 + 4:
            ConvertTyped<2, 4>(dst, dstPitch, dl, src, srcPitch, sl, width, height);
            break;
        case 2 * 8 + 2:
            ConvertTyped<2, 2>(dst, dstPitch, dl, src, srcPitch, sl, width, height);
            break;
        default:
            for (std::uint32_t y = 0; y < height; ++y) {
                const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
                std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
                for (std::uint32_t x = 0; x < width; ++x)
                    StorePixel(d + x * dl.bytes, dl.bytes,
                               Pack(dl, Unpack(sl, LoadPixel(s + x * sl.bytes, sl.bytes))));
            }
            break;
    }
    return true;
}

void FillRows(void* dstBits, std::int32_t pitch, std::uint32_t bytes, std::uint32_t value,
              std::uint32_t width, std::uint32_t height) {
    auto* dst = static_cast<std::uint8_t*>(dstBits);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * pitch;
        switch (bytes) {
            case 1:
                std::memset(d, static_cast<int>(value & 0xFF), width);
                break;
            case 2: {
                const auto v = static_cast<std::uint16_t>(value);
                for (std::uint32_t x = 0; x < width; ++x)
                    std::memcpy(d + 2 * x, &v, 2);
                break;
            }
            case 4: {
                std::uint32_t* __restrict p;
                if (reinterpret_cast<std::uintptr_t>(d) % alignof(std::uint32_t) == 0) {
                    // Rows of the device's surfaces are aligned: fill as words.
                    p = reinterpret_cast<std::uint32_t*>(d);
                    std::fill_n(p, width, value);
                } else {
                    for (std::uint32_t x = 0; x < width; ++x)
                        std::memcpy(d + 4 * x, &value, 4);
                }
                break;
            }
            default:
                for (std::uint32_t x = 0; x < width; ++x)
                    StorePixel(d + x * bytes, bytes, value);
                break;
        }
    }
}

}  // namespace gpu
