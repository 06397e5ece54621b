// What the loop templates share: channel analysis, the overlap and range
// tests of the row loops, the two copies and the empty entries.
#include <algorithm>
#include <cstring>

#include "lib/image/SoftSurface.h"
#include "lib/softblend/BlendLoops.h"

namespace talvenia::lib::softblend {

// The word operators shift products by top or top - 1, so top is a bit position counted from bit
// 0: a mask of 0x07E0 has low 5 and width 6, which gives top 11. Masks are cut to 16 bits because
// a pixel here is one 2-byte word.
WordChannels AnalyseWordChannels(std::uint32_t mask1, std::uint32_t mask2, std::uint32_t mask3) {
    WordChannels ch{};
    const std::uint32_t masks[3] = {mask1, mask2, mask3};
    for (int k = 0; k < 3; ++k) {
        std::uint8_t low = 0, width = 0;
        AnalyseChannelMask(masks[k], 2, nullptr, &low, &width);
        ch.mask[k] = masks[k] & 0xFFFF;
        ch.top[k] = static_cast<std::uint8_t>(low + width);
    }
    return ch;
}

namespace {

// Half-open address range: end is one past the last byte.
struct Extent {
    std::uintptr_t begin, end;
};

// Addresses from the lowest row's first byte to the highest row's last, gaps between rows
// included. A negative pitch puts the last row lowest: pitch -16, 3 rows and 8 bytes a row give
// last -32, so the range is p - 32 to p + 8. Needs rows of at least 1.
Extent ExtentOf(const std::uint8_t* p, std::int32_t pitch, std::int32_t rows,
                std::size_t rowBytes) {
    const std::ptrdiff_t last = std::ptrdiff_t{rows - 1} * pitch;
    const auto base = reinterpret_cast<std::uintptr_t>(p);
    return {base + static_cast<std::uintptr_t>(std::min<std::ptrdiff_t>(last, 0)),
            base + static_cast<std::uintptr_t>(std::max<std::ptrdiff_t>(last, 0)) + rowBytes};
}

// Ranges that merely touch count as apart, since end is exclusive.
bool Apart(Extent a, Extent b) {
    return a.end <= b.begin || b.end <= a.begin;
}

// Division in C++ truncates toward zero, so an inexact quotient of operands with unlike signs is
// one too high: -7 / 2 gives -3 and is lowered to -4. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The mirror case: truncation falls short only when the signs agree, so 7 / 2 gives 3 and is
// raised to 4, while -7 / 2 stays -3.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) == (b < 0)) ? q + 1 : q;
}

// Narrows run to the i with lo <= a + i * s <= hi.
void Narrow(std::int64_t a, std::int64_t s, std::int64_t lo, std::int64_t hi, InsideRun* run) {
    // Without a step the position is constant, so the run is either untouched or emptied. An empty
    // run has first above last, and later narrowing cannot refill it, as first only grows and last
    // only shrinks.
    if (s == 0) {
        if (a < lo || a > hi)
            *run = {1, 0};
    } else if (s > 0) {
        run->first = std::max(run->first, CeilDiv(lo - a, s));
        run->last = std::min(run->last, FloorDiv(hi - a, s));
    } else {
        // Dividing by a negative step swaps the bounds. With a 10, s -3, lo 0 and hi 8, first
        // becomes 1 (position 7) and last 3 (position 1).
        run->first = std::max(run->first, CeilDiv(hi - a, s));
        run->last = std::min(run->last, FloorDiv(lo - a, s));
    }
}

// Negates in unsigned arithmetic, because the lowest 64-bit value has no positive signed
// counterpart.
std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

}  // namespace

// An identical start and pitch is allowed because each pixel is then read and written at the same
// address. A shifted overlap is refused: a write could change backdrop pixels that are still to be
// read.
bool SameOrApart(const std::uint8_t* a, std::int32_t aPitch, const std::uint8_t* b,
                 std::int32_t bPitch, std::int32_t rows, std::size_t rowBytes) {
    if (a == b && aPitch == bPitch)
        return true;
    return Apart(ExtentOf(a, aPitch, rows, rowBytes), ExtentOf(b, bPitch, rows, rowBytes));
}

// Positions are 16.16 fixed point, so a column is inside from 0 to srcWidth * 65536 - 1. With
// column 0, step 32768 and width 2 the bound is 131071 and the run ends at 3, as pixel 4 would
// land on column 2. A count of 0 gives an empty run.
InsideRun SourceRun(std::int64_t column, std::int64_t row, const SoftTransformStep& step,
                    std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t count) {
    InsideRun run{0, std::int64_t{count} - 1};
    Narrow(column, step.columnPerColumn, 0, std::int64_t{srcWidth} * 65536 - 1, &run);
    Narrow(row, step.rowPerColumn, 0, std::int64_t{srcHeight} * 65536 - 1, &run);
    return run;
}

FastTransformRowFn TransformRowFor(FastSet set, OpKind kind, const SoftTransformBlendParams& r,
                                   const SRect& rect, std::int64_t column0, std::int64_t row0,
                                   const SoftTransformStep& st) {
    // A side of at most 32767 keeps inside positions below 2^31, so they fit the signed 32-bit
    // lanes of the row loops.
    if (r.bytesPerPixel != 4 || r.srcWidth < 1 || r.srcHeight < 1 || r.srcWidth > 32767 ||
        r.srcHeight > 32767)
        return nullptr;
    // Source offsets fit 32-bit lanes; the alpha reads need four columns.
    constexpr std::uint64_t kOffsetLimit = std::uint64_t{1} << 31;
    const auto w = static_cast<std::uint64_t>(r.srcWidth - 1),
               h = static_cast<std::uint64_t>(r.srcHeight - 1);
    if (w * 4 + h * Magnitude(r.srcPitch) >= kOffsetLimit)
        return nullptr;
    const bool alpha = kind == OpKind::Alpha;
    if (alpha && (r.srcWidth < 4 || w + h * Magnitude(r.srcAlphaPitch) >= kOffsetLimit))
        return nullptr;
    // Positions stay far from the 64-bit ends, so the runs' arithmetic is exact.
    constexpr std::uint64_t kPositionLimit = std::uint64_t{1} << 60;
    // The rectangle must not be empty or reversed: a negative difference would turn into a huge
    // unsigned count. CopyTransformed returns early for such rectangles.
    const auto columns = static_cast<std::uint64_t>(rect.right - rect.left);
    const auto rows = static_cast<std::uint64_t>(rect.bottom - rect.top);
    if (Magnitude(column0) >= kPositionLimit || Magnitude(row0) >= kPositionLimit ||
        Magnitude(st.columnPerColumn) * columns + Magnitude(st.columnPerRow) * rows >=
            kPositionLimit ||
        Magnitude(st.rowPerColumn) * columns + Magnitude(st.rowPerRow) * rows >= kPositionLimit)
        return nullptr;
    // The output may not be read as source; the backdrop may be the output.
    const std::int32_t n = rect.bottom - rect.top;
    const std::size_t rowBytes = columns * 4;
    const std::uint8_t* out =
        r.outBits + std::ptrdiff_t{rect.top} * r.outPitch + std::ptrdiff_t{rect.left} * 4;
    const std::uint8_t* back =
        r.backBits + std::ptrdiff_t{rect.top} * r.backPitch + std::ptrdiff_t{rect.left} * 4;
    const Extent outExtent = ExtentOf(out, r.outPitch, n, rowBytes);
    // A transform can read source rows in any order, so even an exact match of source and output
    // is refused here, unlike for the backdrop. The alpha plane matters only to the alpha kind.
    if (!Apart(
            ExtentOf(r.srcBits, r.srcPitch, r.srcHeight, static_cast<std::size_t>(r.srcWidth) * 4),
            outExtent) ||
        (alpha && !Apart(ExtentOf(r.srcAlpha, r.srcAlphaPitch, r.srcHeight,
                                  static_cast<std::size_t>(r.srcWidth)),
                         outExtent)) ||
        !SameOrApart(back, r.backPitch, out, r.outPitch, n, rowBytes))
        return nullptr;
    return FindTransformRow(set, kind);
}

void NoUnscaledBlend(const SoftBlendParams*) {}
void NoTransformedBlend(const SoftTransformBlendParams*, const SRect*, std::int64_t, std::int64_t,
                        const SoftTransformStep*) {}
void NoFillBlend(const SoftFillBlendParams*) {}

}  // namespace talvenia::lib::softblend

namespace talvenia::lib {

void CopyImageRows(const SoftBlendParams* params) {
    const SoftBlendParams r = *params;
    if (r.width < 1 || r.height < 1 || r.bytesPerPixel < 1)
        return;
    // Whole pixels are copied, byte 3 of a 4-byte pixel included, which CopyTransformed leaves
    // alone.
    const std::size_t bytes = static_cast<std::size_t>(r.width) * r.bytesPerPixel;
    for (std::int32_t y = 0; y < r.height; ++y)
        std::memmove(r.outBits + std::ptrdiff_t{y} * r.outPitch,
                     r.srcBits + std::ptrdiff_t{y} * r.srcPitch, bytes);
    // Alpha is copied only if both planes exist; the colour rows are already done by then.
    if (r.srcAlpha == nullptr || r.outAlpha == nullptr)
        return;
    for (std::int32_t y = 0; y < r.height; ++y)
        std::memmove(r.outAlpha + std::ptrdiff_t{y} * r.outAlphaPitch,
                     r.srcAlpha + std::ptrdiff_t{y} * r.srcAlphaPitch,
                     static_cast<std::size_t>(r.width));
}

void CopyTransformed(const SoftTransformBlendParams* params, const SRect* rectangle,
                     std::int64_t srcColumn0, std::int64_t srcRow0, const SoftTransformStep* step) {
    using namespace softblend;
    const SoftTransformBlendParams r = *params;
    const SRect rect = *rectangle;
    const SoftTransformStep st = *step;
    if (rect.right <= rect.left || rect.bottom <= rect.top || r.bytesPerPixel < 1)
        return;
    // At most three bytes move, so byte 3 of a 4-byte output pixel keeps its value, just as
    // KeepTopByte does in the row loop for Copy.
    const std::size_t bytes = r.bytesPerPixel >= 3 ? 3 : static_cast<std::size_t>(r.bytesPerPixel);
    // Kind Full skips the alpha plane tests, as a copy reads no source alpha.
    const FastTransformRowFn fast = TransformRowFor({SoftBlendMode::Copy, false}, OpKind::Full, r,
                                                    rect, srcColumn0, srcRow0, st);
    // The row loops take whole groups of pixels and return how many they did, so they cannot
    // finish a run that is not a multiple of the group size. The lambda must therefore write the
    // same bytes as fast, or pixels within one row would differ.
    TransformWalk<false>(r, rect, srcColumn0, srcRow0, st, fast,
                         [&](const TransformPixel& p) { std::memmove(p.out, p.src, bytes); });
}

}  // namespace talvenia::lib
