/*
 * Packs, unpacks, converts and fills rows of pixels for a fixed table of formats, with 0xAARRGGBB
 * as the common form in between. The masks in kFormats become shift-and-width layouts at compile
 * time, and the generic path loads a pixel, unpacks it, packs it for the destination and stores
 * it. ConvertRows tries faster paths for particular format pairs first, and these are built to
 * give the same pixels as the generic one. SSE2 code is chosen by the build, AVX2 code by a
 * processor test at run time. Rows are found as base plus y times a signed pitch, so an image may
 * also run upwards in memory.
 */
#include "platform/gpu/PixelFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Rows that the processor may run eight or sixteen pixels at a time, chosen
// at run time; only functions marked for AVX2 use its instructions.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TALVENIA_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace talvenia::gpu {
namespace {

struct Entry {
    Format format;
    FormatInfo info;
};

// The values run bytes per pixel, then the red, green, blue and alpha masks, then the depth flag.
// A zero mask means the channel is absent. Lookups stop at the first match, so a format should
// appear once. A mask must be one unbroken run of at most 8 bits, because the widening table ends
// at width 8 and Pack shifts by 8 - width.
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
    // The channel's bits in place within the pixel; zero marks a channel the format lacks, and
    // shift and width are then zero too.
    std::uint32_t mask = 0;
    std::uint32_t shift = 0;
    std::uint32_t width = 0;
};

// Counts the set bits once the lowest is moved to bit 0. Green of R5G6B5, 0x7E0, becomes 0x3F
// after a shift of 5, so its width is 6.
constexpr Channel MakeChannel(std::uint32_t mask) {
    // For zero the shift would be 32, which is undefined on a 32-bit value, so an absent channel
    // leaves early.
    if (mask == 0)
        return {};
    const auto shift = static_cast<std::uint32_t>(std::countr_zero(mask));
    return {mask, shift, static_cast<std::uint32_t>(std::popcount(mask >> shift))};
}

// widen[w][v] = v * 255 / (2^w - 1) for channel widths 1 to 8.
const std::array<std::array<std::uint8_t, 256>, 9>& WidenTable() {
    // Built on the first call; C++ makes the initialisation of a local static thread-safe, and the
    // table is only read afterwards.
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, 9> t{};
        for (std::uint32_t w = 1; w <= 8; ++w) {
            // The division truncates. At width 5 the maximum is 31, so 16 becomes 16 * 255 / 31 =
            // 131 and 31 becomes exactly 255.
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

// Every colour format's layout, made when compiled: the per-pixel packs and
// unpacks look their format up.
struct LayoutEntry {
    Format format = fmt::Unknown;
    bool colour = false;
    Layout layout;
};

// Entries follow kFormats one for one, so a format added there gets its layout here. Depth formats
// are included, but with colour false.
constexpr auto kLayouts = [] {
    std::array<LayoutEntry, std::size(kFormats)> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const FormatInfo& info = kFormats[i].info;
        out[i].format = kFormats[i].format;
        out[i].colour = !info.depth;
        out[i].layout.bytes = info.bytes;
        out[i].layout.ch[0] = MakeChannel(info.red);
        out[i].layout.ch[1] = MakeChannel(info.green);
        out[i].layout.ch[2] = MakeChannel(info.blue);
        out[i].layout.ch[3] = MakeChannel(info.alpha);
    }
    return out;
}();

// Returns true only for a known colour format. A depth format still fills out before false comes
// back, and an unknown one leaves it untouched, so the result must be tested before the layout is
// used.
bool MakeLayout(Format format, Layout& out) {
    for (const LayoutEntry& e : kLayouts) {
        if (e.format == format) {
            out = e.layout;
            return e.colour;
        }
    }
    return false;
}

// Widens each channel to 8 bits by table. A missing colour reads as 0 and a missing alpha as 255,
// so the R5G6B5 pixel 0xF800 gives 0xFFFF0000 and the A8 pixel 0x80 gives 0x80000000.
inline std::uint32_t Unpack(const Layout& l, std::uint32_t p) {
    const auto& widen = WidenTable();
    std::uint32_t c[4];
    for (int i = 0; i < 4; ++i) {
        const Channel& ch = l.ch[i];
        c[i] = ch.mask == 0 ? (i == 3 ? 255u : 0u) : widen[ch.width][(p & ch.mask) >> ch.shift];
    }
    return c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
}

// Keeps the top bits of each 8-bit channel without rounding; channels the format lacks are dropped
// and their bits stay 0. A value widened by Unpack comes back unchanged: 5-bit 16 widens to 131,
// and 131 >> 3 is 16 again.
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
    // The pixel sizes are template constants so that the switches in LoadPixel and StorePixel can
    // fall away when inlined.
    for (std::uint32_t y = 0; y < height; ++y) {
        // The cast makes the product signed and pointer-sized. Without it the unsigned y would
        // turn a negative pitch into a huge positive offset.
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
    // The pitches count as well as the two start addresses: with a pitch that is not a multiple of
    // 4, the second row would be misaligned even if the first was not.
    const bool aligned = reinterpret_cast<std::uintptr_t>(dst) % alignof(Dst) == 0 &&
                         reinterpret_cast<std::uintptr_t>(src) % 4 == 0 && dstPitch % 4 == 0 &&
                         srcPitch % 4 == 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (aligned) {
            // __restrict promises the compiler that the two rows do not overlap, so this path must
            // not be used to convert in place.
            const auto* __restrict s32 = reinterpret_cast<const std::uint32_t*>(s);
            auto* __restrict dd = reinterpret_cast<Dst*>(d);
            for (std::uint32_t x = 0; x < width; ++x)
                dd[x] = op(s32[x]);
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            // memcpy is valid at any address, where a direct word access would be undefined if
            // misaligned.
            std::uint32_t p;
            std::memcpy(&p, s + 4 * x, 4);
            const Dst v = op(p);
            std::memcpy(d + sizeof(Dst) * x, &v, sizeof(Dst));
        }
    }
}

// Keeps the top 5, 6 and 5 bits as Pack does for this format. 0xFF8040 gives 0xF800 for red, 0x400
// for green and 8 for blue, together 0xFC08.
inline std::uint16_t To565(std::uint32_t p) {
    return static_cast<std::uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x7E0) | ((p >> 3) & 0x1F));
}

// A8R8G8B8 / X8R8G8B8 to R5G6B5, the conversion of every 16-bit screen.
// The vector steps: one multiply-add moves red and blue into place (blue x4
// in the low halves, red x2^13 in the high ones) and green is already there,
// so the 16-bit pixel sits at bits 5-20 of each lane; moving it to the top
// half and shifting back arithmetically lets the signed pack keep it.
void Argb32To565Portable(std::uint8_t* d, const std::uint8_t* s, std::uint32_t width) {
    std::uint32_t x = 0;
#if defined(__SSE2__)
    const __m128i rbMask = _mm_set1_epi32(0x00F800F8), gMask = _mm_set1_epi32(0xFC00);
    const __m128i place = _mm_set1_epi32(0x20000004);
    // For 0xFF8040 the masked red is 0xF8 and blue 0x40. Blue times 4 is 0x100, red times 0x2000
    // is 0x1F0000 and green stays 0x8000, together 0x1F8100. Bits 5 to 20 of that are 0xFC08, the
    // same as To565 gives.
    auto pack = [&](const std::uint8_t* at) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i t =
            _mm_or_si128(_mm_madd_epi16(_mm_and_si128(p, rbMask), place), _mm_and_si128(p, gMask));
        // The pack clamps to the signed 16-bit range, so a zero-extended 0xFC08 would come out as
        // 0x7FFF. Sign-extended it is a negative number in range, and its low 16 bits survive.
        return _mm_srai_epi32(_mm_slli_epi32(t, 11), 16);
    };
    for (; x + 8 <= width; x += 8, s += 32, d += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packs_epi32(pack(s), pack(s + 16)));
#endif
    // Takes the last pixels short of a group of eight, or the whole row where SSE2 is absent.
    for (; x < width; ++x, s += 4, d += 2) {
        std::uint32_t p;
        std::memcpy(&p, s, 4);
        const std::uint16_t v = To565(p);
        std::memcpy(d, &v, 2);
    }
}

#if defined(TALVENIA_AVX2_ROWS)
// The same steps sixteen pixels at a time; the pack works within 128-bit
// halves, so a permute puts the pixels back in order.
__attribute__((target("avx2"))) void Argb32To565Wide(std::uint8_t* d, const std::uint8_t* s,
                                                     std::uint32_t width) {
    const __m256i rbMask = _mm256_set1_epi32(0x00F800F8), gMask = _mm256_set1_epi32(0xFC00);
    const __m256i place = _mm256_set1_epi32(0x20000004);
    std::uint32_t x = 0;
    // Only whole groups of 16 are done here. A width of 45 gives 32 pixels to this loop, and the
    // portable row then does 8 in one step and 5 singly.
    for (; x + 16 <= width; x += 16, s += 64, d += 32) {
        __m256i t[2];
        for (int k = 0; k < 2; ++k) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * k));
            const __m256i v = _mm256_or_si256(_mm256_madd_epi16(_mm256_and_si256(p, rbMask), place),
                                              _mm256_and_si256(p, gMask));
            t[k] = _mm256_srai_epi32(_mm256_slli_epi32(v, 11), 16);
        }
        // The pack leaves 64-bit quarters in the order t[0] low, t[1] low, t[0] high, t[1] high.
        // 0xD8 picks quarters 0, 2, 1, 3, which restores left-to-right order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            _mm256_permute4x64_epi64(_mm256_packs_epi32(t[0], t[1]), 0xD8));
    }
    // The tail runs SSE code: leave no upper halves in use (the compiler
    // does not for a tail call).
    _mm256_zeroupper();
    Argb32To565Portable(d, s, width - x);
}
#endif

void Argb32To565(std::uint8_t* dst, std::int32_t dstPitch, const std::uint8_t* src,
                 std::int32_t srcPitch, std::uint32_t width, std::uint32_t height) {
    auto row = &Argb32To565Portable;
#if defined(TALVENIA_AVX2_ROWS)
    // Asked once and kept. The wide row may be called only when this is true, since a processor
    // without AVX2 cannot execute its instructions.
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        row = &Argb32To565Wide;
#endif
    for (std::uint32_t y = 0; y < height; ++y)
        row(dst + static_cast<std::ptrdiff_t>(y) * dstPitch,
            src + static_cast<std::ptrdiff_t>(y) * srcPitch, width);
}

// Between A8R8G8B8 and X8R8G8B8: alpha forced to 255 or dropped.
#if defined(TALVENIA_AVX2_ROWS)
// Eight pixels a step, four steps a loop: the conversion every present makes.
__attribute__((target("avx2"))) void Argb32To32Wide(std::uint8_t* d, const std::uint8_t* s,
                                                    std::uint32_t width, std::uint32_t andMask,
                                                    std::uint32_t orMask) {
    const __m256i a = _mm256_set1_epi32(static_cast<int>(andMask));
    const __m256i o = _mm256_set1_epi32(static_cast<int>(orMask));
    std::uint32_t x = 0;
    for (; x + 32 <= width; x += 32)
        for (std::uint32_t k = 0; k < 32; k += 8) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * (x + k)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * (x + k)),
                                _mm256_or_si256(_mm256_and_si256(p, a), o));
        }
    // Takes the groups of eight that remain after the blocks of 32. A width of 45 splits into 32,
    // 8 and 5 single pixels.
    for (; x + 8 <= width; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x),
                            _mm256_or_si256(_mm256_and_si256(p, a), o));
    }
    // Clears the upper register halves before the scalar tail and the return, so that SSE code run
    // afterwards pays no transition penalty.
    _mm256_zeroupper();
    for (; x < width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, s + 4 * x, 4);
        p = (p & andMask) | orMask;
        std::memcpy(d + 4 * x, &p, 4);
    }
}
#endif

// The and comes before the or. Dropping alpha uses 0x00FFFFFF and 0, forcing it uses 0xFFFFFFFF
// and 0xFF000000, so 0x12345678 becomes 0x00345678 or 0xFF345678.
void Argb32To32(std::uint8_t* dst, std::int32_t dstPitch, const std::uint8_t* src,
                std::int32_t srcPitch, std::uint32_t width, std::uint32_t height,
                std::uint32_t andMask, std::uint32_t orMask) {
#if defined(TALVENIA_AVX2_ROWS)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        for (std::uint32_t y = 0; y < height; ++y)
            Argb32To32Wide(dst + static_cast<std::ptrdiff_t>(y) * dstPitch,
                           src + static_cast<std::ptrdiff_t>(y) * srcPitch, width, andMask, orMask);
        return;
    }
#endif
    Rows32<std::uint32_t>(dst, dstPitch, src, srcPitch, width, height,
                          [=](std::uint32_t p) { return (p & andMask) | orMask; });
}

// Every 16-bit pixel of a format widened to 0xAARRGGBB, built once per
// format on first use.
const std::uint32_t* Widen16Table(Format format, const Layout& l) {
    // Held over both the search and the build, so two threads asking for the same new format
    // cannot both add a table.
    static std::mutex lock;
    // Tables are found by format alone, so the layout passed in must belong to that format. Each
    // table is its own 256 KiB heap block and is never removed, so a pointer handed out stays
    // valid after the lock is released and when the vector grows.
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
            // direct32 is for A8R8G8B8, whose layout is exactly that of a table entry. Other
            // destinations need Pack, X8R8G8B8 included, because the entry's alpha has to be
            // dropped.
            if (direct32)
                std::memcpy(d + 4 * x, &argb, 4);
            else
                StorePixel(d + x * dl.bytes, dl.bytes, Pack(dl, argb));
        }
    }
}

#if defined(__SSE2__)
// v * 255 / (2^w - 1) for a channel of w bits as (v * mul + add) >> shift,
// which 16-bit lanes can do.
struct WidenStep {
    std::uint32_t mul = 0, add = 0, shift = 0;
};
// Indexed by channel width. For width 5, 16 * 1053 = 16848, and shifted right by 7 that is 131,
// the same as WidenTable holds.
constexpr WidenStep kWidenSteps[9] = {{},          {255, 0, 0}, {85, 0, 0},
                                      {583, 0, 4}, {17, 0, 0},  {1053, 0, 7},
                                      {259, 3, 6}, {257, 1, 7}, {1, 0, 0}};

// Tries each value of each width at compile time. It also checks that the sum before the shift
// fits in 16 bits, because a vector lane would silently wrap.
constexpr bool WidenStepsExact() {
    for (std::uint32_t w = 1; w <= 8; ++w) {
        const std::uint32_t max = (1u << w) - 1;
        const WidenStep& k = kWidenSteps[w];
        for (std::uint32_t v = 0; v <= max; ++v)
            if (v * k.mul + k.add > 0xFFFF || (v * k.mul + k.add) >> k.shift != v * 255 / max)
                return false;
    }
    return true;
}
static_assert(WidenStepsExact());

// A lookup usable in constant expressions, so that a format's masks can serve as template
// arguments to WidenLanes.
constexpr FormatInfo InfoOf(Format format) {
    for (const Entry& e : kFormats)
        if (e.format == format)
            return e.info;
    return {};
}

// One channel of eight 16-bit pixels widened to 0..255 in 16-bit lanes.
template <std::uint32_t Mask>
inline __m128i WidenLanes(__m128i p) {
    constexpr Channel ch = MakeChannel(Mask);
    static_assert(ch.width <= 8);
    if constexpr (ch.width == 0) {
        return _mm_setzero_si128();
    } else {
        constexpr WidenStep k = kWidenSteps[ch.width];
        __m128i v = _mm_srli_epi16(p, ch.shift);
        // The logical shift fills with zeros, so a channel that reaches bit 15 needs no mask. Red
        // of R5G6B5 is such a case with shift 11 and width 5; its blue has shift 0 and must be
        // masked.
        if constexpr (ch.shift + ch.width < 16)
            v = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>((1u << ch.width) - 1)));
        v = _mm_mullo_epi16(v, _mm_set1_epi16(static_cast<short>(k.mul)));
        if constexpr (k.add != 0)
            v = _mm_add_epi16(v, _mm_set1_epi16(static_cast<short>(k.add)));
        return _mm_srli_epi16(v, k.shift);
    }
}

// 16-bit pixels of format F to A8R8G8B8 (KeepAlpha) or X8R8G8B8, eight a
// step; the last few go through Unpack, as every pixel of the other paths.
template <Format F, bool KeepAlpha>
void Widen16Rows(std::uint8_t* dst, std::int32_t dstPitch, const std::uint8_t* src,
                 std::int32_t srcPitch, const Layout& sl, std::uint32_t width,
                 std::uint32_t height) {
    constexpr FormatInfo info = InfoOf(F);
    static_assert(info.bytes == 2);
    // Unpack reports a missing alpha as 255, so for X8R8G8B8 the tail clears the top byte to match
    // the zero that the vector loop writes.
    const std::uint32_t keep = KeepAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        std::uint32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x));
            // Each lane of gb holds green above blue and each lane of ar alpha above red, the two
            // halves of a 0xAARRGGBB pixel.
            const __m128i gb = _mm_or_si128(_mm_slli_epi16(WidenLanes<info.green>(p), 8),
                                            WidenLanes<info.blue>(p));
            __m128i ar = WidenLanes<info.red>(p);
            // A format with no alpha bits gets 255 when the destination keeps alpha. With
            // KeepAlpha false neither branch applies, and the high byte stays 0.
            if constexpr (KeepAlpha && info.alpha != 0)
                ar = _mm_or_si128(ar, _mm_slli_epi16(WidenLanes<info.alpha>(p), 8));
            else if constexpr (KeepAlpha)
                ar = _mm_or_si128(ar, _mm_set1_epi16(static_cast<short>(0xFF00)));
            auto* out = reinterpret_cast<__m128i*>(d + 4 * x);
            // Interleaving puts gb in the low half and ar in the high half of each 32-bit lane.
            // The low four pixels go out first, then the high four.
            _mm_storeu_si128(out, _mm_unpacklo_epi16(gb, ar));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(gb, ar));
        }
        for (; x < width; ++x) {
            std::uint16_t p;
            std::memcpy(&p, s + 2 * x, 2);
            const std::uint32_t argb = Unpack(sl, p) & keep;
            std::memcpy(d + 4 * x, &argb, 4);
        }
    }
}

using WidenRowsFn = void (*)(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t,
                             const Layout&, std::uint32_t, std::uint32_t);

struct WidenRows {
    Format format;
    WidenRowsFn rows[2];  // to X8R8G8B8, to A8R8G8B8
};

template <Format F>
constexpr WidenRows kWidenRows = {F, {&Widen16Rows<F, false>, &Widen16Rows<F, true>}};

// The 16-bit formats to A8R8G8B8 (keepAlpha) or X8R8G8B8; false for others.
bool Widen16(std::uint8_t* dst, std::int32_t dstPitch, const std::uint8_t* src,
             std::int32_t srcPitch, Format srcFormat, const Layout& sl, bool keepAlpha,
             std::uint32_t width, std::uint32_t height) {
    // A 16-bit colour format not listed here makes the function return false without writing, and
    // ConvertRows then takes the table path.
    for (const auto* rows :
         {&kWidenRows<fmt::R5G6B5>, &kWidenRows<fmt::X1R5G5B5>, &kWidenRows<fmt::A1R5G5B5>,
          &kWidenRows<fmt::A4R4G4B4>, &kWidenRows<fmt::X4R4G4B4>})
        if (rows->format == srcFormat) {
            // The bool serves as the index: false is 0, the X8R8G8B8 version, and true is 1, the
            // A8R8G8B8 version.
            rows->rows[keepAlpha](dst, dstPitch, src, srcPitch, sl, width, height);
            return true;
        }
    return false;
}
#endif

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed. An unknown format gives null.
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

// Unknown and depth formats give 0, which is also a valid pixel, so a caller that must tell them
// apart should ask IsColorFormat first.
std::uint32_t PackArgb(Format format, std::uint32_t argb) {
    Layout l;
    return MakeLayout(format, l) ? Pack(l, argb) : 0;
}

std::uint32_t UnpackArgb(Format format, std::uint32_t pixel) {
    Layout l;
    return MakeLayout(format, l) ? Unpack(l, pixel) : 0;
}

// Reads a pixel at any alignment into the low bits of the result, with the bits above it zero.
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
            // Other sizes are put together lowest byte first, so the three bytes 0x11, 0x22, 0x33
            // give 0x332211. Bytes past the fourth are ignored, and a size of 0 gives 0.
            std::uint32_t v = 0;
            for (std::uint32_t i = 0; i < bytes && i < 4; ++i)
                v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
            return v;
        }
    }
}

// The counterpart of LoadPixel: writes the low bytes of value and drops the bits that do not fit.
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

// Builds one row by taking, for destination pixel i, the source pixel at columns[i]; columns of 0,
// 0, 1 draw the first pixel twice. The columns are pixel indices, not byte offsets, and are not
// checked against the row's width. Returns false with nothing written if either format is unknown
// or not a colour format.
bool PickPixels(void* dstBits, Format dstFormat, const void* srcRow, Format srcFormat,
                const std::int32_t* columns, std::uint32_t count) {
    Layout dl, sl;
    if (!MakeLayout(dstFormat, dl) || !MakeLayout(srcFormat, sl))
        return false;
    auto* dst = static_cast<std::uint8_t*>(dstBits);
    const auto* src = static_cast<const std::uint8_t*>(srcRow);
    auto is32 = [](Format f) { return f == fmt::A8R8G8B8 || f == fmt::X8R8G8B8; };
    if (is32(srcFormat) && is32(dstFormat)) {
        // Eight-bit channels in place: the round trip keeps the colour
        // bytes, reads a missing alpha as 255 and drops an alpha the
        // destination has no room for (its X byte is written 0).
        const bool alphaBoth = srcFormat == fmt::A8R8G8B8 && dstFormat == fmt::A8R8G8B8;
        const std::uint32_t keep = alphaBoth ? 0xFFFFFFFFu : 0x00FFFFFFu;
        const std::uint32_t set =
            srcFormat == fmt::X8R8G8B8 && dstFormat == fmt::A8R8G8B8 ? 0xFF000000u : 0u;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, src + columns[i] * 4, 4);
            v = (v & keep) | set;
            std::memcpy(dst + i * 4, &v, 4);
        }
        return true;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        StorePixel(dst + i * dl.bytes, dl.bytes,
                   Pack(dl, Unpack(sl, LoadPixel(src + columns[i] * sl.bytes, sl.bytes))));
    return true;
}

// Converts an image of the same width and height on both sides. Returns false with nothing written
// unless both formats are known colour formats. The order of the tests matters, as later branches
// rely on pairs already handled.
bool ConvertRows(void* dstBits, std::int32_t dstPitch, Format dstFormat, const void* srcBits,
                 std::int32_t srcPitch, Format srcFormat, std::uint32_t width,
                 std::uint32_t height) {
    Layout dl, sl;
    if (!MakeLayout(dstFormat, dl) || !MakeLayout(srcFormat, sl))
        return false;
    auto* dst = static_cast<std::uint8_t*>(dstBits);
    const auto* src = static_cast<const std::uint8_t*>(srcBits);
    // Must come before the 32-bit branch, which would force the alpha of an A8R8G8B8 copy to 255.
    // Bytes are copied as they are, unused bits included. memmove allows overlap within a row, but
    // the rows still go in ascending order.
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
        // Equal formats have already returned, so a destination other than X8R8G8B8 means the
        // source has no alpha and 255 is the right value to force.
        const bool toX = dstFormat == fmt::X8R8G8B8;
        Argb32To32(dst, dstPitch, src, srcPitch, width, height, toX ? 0x00FFFFFFu : 0xFFFFFFFFu,
                   toX ? 0u : 0xFF000000u);
        return true;
    }
#if defined(__SSE2__)
    if ((dstFormat == fmt::A8R8G8B8 || dstFormat == fmt::X8R8G8B8) &&
        Widen16(dst, dstPitch, src, srcPitch, srcFormat, sl, dstFormat == fmt::A8R8G8B8, width,
                height))
        return true;
#endif
    // Takes the 16-bit sources not handled above: to another 16-bit format, to A8, and to the
    // 32-bit formats in a build without SSE2.
    if (sl.bytes == 2) {
        const std::uint32_t* table = Widen16Table(srcFormat, sl);
        From16(dst, dstPitch, dl, src, srcPitch, table, width, height, dstFormat == fmt::A8R8G8B8);
        return true;
    }
    // Source size times 8 plus destination size gives each pair its own number; four bytes to two
    // is 34. Pairs with the one-byte A8 on either side reach the default loop.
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

namespace {

// One row of a 16- or 32-bit pattern: byte-uniform patterns go to memset,
// the rest to wmemset (the C library's wide fill, vectorised like memset)
// where its wide characters are 32 bits, else to aligned 16-byte stores;
// either way the pattern is turned to match the first aligned byte.
void FillRow(std::uint8_t* d, std::size_t bytes, std::uint32_t pattern, std::uint32_t size) {
    // The pattern is byte-uniform when its low byte repeated four times gives it back, as with 0
    // or 0xFFFFFFFF; alignment and phase then do not matter.
    const auto low = static_cast<std::uint8_t>(pattern);
    if (pattern == low * 0x01010101u) {
        std::memset(d, low, bytes);
        return;
    }
    constexpr bool kWide = sizeof(wchar_t) == 4;
    constexpr std::size_t kAlign = kWide ? 4 : 16;
    // Bytes up to the next aligned address, capped at the row's length. The outer remainder turns
    // a full kAlign into 0 for a start that is already aligned.
    const std::size_t head =
        std::min(bytes, (kAlign - reinterpret_cast<std::uintptr_t>(d) % kAlign) % kAlign);
    for (std::size_t i = 0; i < head; ++i)
        d[i] = static_cast<std::uint8_t>(pattern >> (8 * (i % size)));
    // The byte at an aligned address is byte head % size of the pattern.
    const std::uint32_t turn = static_cast<std::uint32_t>(8 * (head % size));
    // Rotates the pattern so that its low byte is the next one due. With 0x44332211 and a head of
    // one byte, 0x11 is already written and the pattern becomes 0x11443322. A turn of 0 is kept
    // apart because shifting by 32 is undefined.
    const std::uint32_t turned = turn == 0 ? pattern : (pattern >> turn) | (pattern << (32 - turn));
    std::uint8_t* p = d + head;
    std::size_t left = bytes - head;
    if constexpr (kWide) {
        // wmemset counts wide characters, hence left / 4. At most 3 bytes remain after it, so the
        // 16-byte loops below find nothing to do and the byte loop finishes.
        std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(turned), left / 4);
        p += left - left % 4;
        left %= 4;
    }
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(turned));
    // These stores need a 16-byte aligned address, which the head provides when kAlign is 16.
    for (; left >= 64; left -= 64, p += 64) {
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 16), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 32), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 48), v);
    }
    for (; left >= 16; left -= 16, p += 16)
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
#endif
    for (std::size_t i = 0; i < left; ++i)
        p[i] = static_cast<std::uint8_t>(turned >> (8 * (i % 4)));
}

}  // namespace

// Sets each pixel to value, already packed in the destination's format, and leaves the padding
// between rows alone.
void FillRows(void* dstBits, std::int32_t pitch, std::uint32_t bytes, std::uint32_t value,
              std::uint32_t width, std::uint32_t height) {
    auto* dst = static_cast<std::uint8_t*>(dstBits);
    if (bytes == 2 || bytes == 4) {
        // A 16-bit value fills as a 32-bit pattern of two pixels.
        const std::uint32_t pattern = bytes == 2 ? (value & 0xFFFF) * 0x10001u : value;
        const std::size_t rowBytes = std::size_t{width} * bytes;
        // With no padding between rows the image is one run, such as 640 two-byte pixels at a
        // pitch of 1280. The sign is tested first because a negative pitch would turn into a huge
        // unsigned number in the cast.
        if (pitch > 0 && static_cast<std::size_t>(pitch) == rowBytes) {
            FillRow(dst, rowBytes * height, pattern, bytes);
            return;
        }
        for (std::uint32_t y = 0; y < height; ++y)
            FillRow(dst + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes, pattern, bytes);
        return;
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * pitch;
        if (bytes == 1) {
            std::memset(d, static_cast<int>(value & 0xFF), width);
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x)
            StorePixel(d + x * bytes, bytes, value);
    }
}

// Overwrites only the bits of each 4-byte pixel that are clear in keep. With value 0x12345678 and
// keep 0xFF, an old pixel 0xAABBCCDD becomes 0x123456DD.
void FillRowsMasked(void* dstBits, std::int32_t pitch, std::uint32_t value, std::uint32_t keep,
                    std::uint32_t width, std::uint32_t height) {
    // With nothing to keep, the old pixels need not be read, so the plain fill does the work.
    if (keep == 0) {
        FillRows(dstBits, pitch, 4, value, width, height);
        return;
    }
    // The kept bits are removed from value once, so that the or below cannot set them in a pixel.
    const std::uint32_t set = value & ~keep;
    auto* dst = static_cast<std::uint8_t*>(dstBits);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint32_t x = 0;
#if defined(__SSE2__)
        const __m128i k = _mm_set1_epi32(static_cast<int>(keep));
        const __m128i s = _mm_set1_epi32(static_cast<int>(set));
        for (; x + 4 <= width; x += 4) {
            auto* p = reinterpret_cast<__m128i*>(d + 4 * x);
            _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p), k), s));
        }
#endif
        for (; x < width; ++x) {
            std::uint32_t old;
            std::memcpy(&old, d + 4 * x, 4);
            old = (old & keep) | set;
            std::memcpy(d + 4 * x, &old, 4);
        }
    }
}

}  // namespace talvenia::gpu
