#pragma once
// Internal to the rasteriser: what the specialised span loops share.
#include <cstdint>
#include <vector>

#include "platform/raster/Span.h"

namespace talvenia::raster::detail {

enum class Combine { Modulate, Texture };
// Blending: none; source alpha over the rest (Normal); source alpha plus
// the target (Add); the target times the source, channel by channel
// (Multiply: ZERO and SRCCOLOR, or DESTCOLOR and ZERO).
enum class Mode { Off, Normal, Add, Multiply };

// Pixels pass when their alpha is at least this (256: none pass).
inline std::uint32_t Threshold(const Pipeline& p) {
    if (!p.alphaTest)
        return 0;
    switch (p.alphaFunc) {
        case kCmpGreaterEqual:
            return p.alphaRef;
        case kCmpGreater:
            return p.alphaRef + 1;
        case kCmpNever:
            return 256;
        default:  // always
            return 0;
    }
}

// Whether a point-sampled span reads one texture row (v constant) at
// positions inside it, so that addressing changes none of them.
inline bool PointRowInside(const Surface& t, const Span& s) {
    const std::int64_t v0 = s.v >> 16, first = s.u >> 16;
    const std::int64_t last = (s.u + (s.count - 1) * s.du) >> 16;
    return s.dv == 0 && v0 >= 0 && v0 < t.height && first >= 0 && first < t.width && last >= 0 &&
           last < t.width;
}

// A bilinear span at one texel a pixel along a texture row whose pixels all
// weigh their first horizontal tap alone (FirstTapAlone of u): each sample
// is the vertical lerp of column x0 of texture rows y0 and y1, which are
// read directly when the span's columns lie inside the texture. The rows
// from the span's first column and the vertical weight; null rows for any
// other span.
struct ColumnTaps {
    const std::uint32_t* top = nullptr;
    const std::uint32_t* bottom = nullptr;
    std::uint32_t fy = 0;
};
inline ColumnTaps FirstColumnTaps(const Pipeline& p, const Span& s) {
    const Surface& t = *p.texture;
    const std::int64_t x0 = (s.u - 32768) >> 16, pv = s.v - 32768;
    if (!s.linear || s.du != 65536 || s.dv != 0 || !FirstTapAlone(s.u) || x0 < 0 ||
        x0 + s.count > t.width)
        return {};
    auto row = [&](std::int64_t y) {
        return reinterpret_cast<const std::uint32_t*>(Row(t, Address(y, t.height, p.addressV))) +
               x0;
    };
    return {row(pv >> 16), row((pv >> 16) + 1), static_cast<std::uint32_t>((pv >> 8) & 255)};
}

// Texture rows filtered horizontally for one run of texel positions (the
// same u, du and length on every row, as in a scaled axis-aligned quad),
// kept for the draw: bilinear sampling is the vertical lerp of two such
// rows, and each row serves every target row that samples it. Rounding is
// the sampler's: each row pixel is the horizontal lerp rounded to a byte.
struct LinearRows {
    // The run the rows belong to; a run seen twice in a row gets a plan.
    std::int64_t u = 0, du = 0;
    int count = -1;
    bool planned = false;
    // Pixels [first, first + 4 * groups) have both taps inside the texture:
    // their left tap's byte offset and, per group of four, the tap weights.
    int first = 0, groups = 0;
    std::vector<std::int32_t> offsets;
    std::vector<std::uint16_t> weights;  // 32 a group
    // The same pixels eight at a time (the eight-pixel loops). Where a
    // run's taps lie among eight texels of the row (a magnified run): each
    // left tap's place among them (the first -1 for any other run), and 64
    // weights: 256 - f four times for pixels 0, 1, 4, 5, then f likewise,
    // then both for pixels 2, 3, 6, 7.
    std::vector<std::int32_t> octetTaps;
    std::vector<std::uint16_t> octetWeights;
    int texRow[2] = {-1, -1};  // texture row held in each slot, -1 none
    std::vector<std::uint32_t> rows[2];
};

// The draw's rows for span s (linear, v constant) when s repeats the last
// run, planned now if need be; else null, and s is the run to look for.
LinearRows* RepeatedRun(const Pipeline& p, const Span& s);
// Filters the pixels of texture row ty outside the planned groups.
void FilterEdges(const Pipeline& p, const Span& s, const LinearRows& c, int ty, std::uint32_t* out);

// The two slots span s lerps between, and its vertical weight.
struct LinearPick {
    int top, bottom;
    std::uint32_t fy;
};

// Filters texture rows that no slot holds: the edges here, the planned
// groups by groups(texture row, out).
template <class Groups>
LinearPick PickRows(const Pipeline& p, const Span& s, LinearRows& c, Groups groups) {
    const Surface& t = *p.texture;
    const std::int64_t pv = s.v - 32768;
    const int y0 = Address(pv >> 16, t.height, p.addressV);
    const int y1 = Address((pv >> 16) + 1, t.height, p.addressV);
    // The slot replaced is the one not holding the other row.
    auto slot = [&](int ty, int keep) {
        for (int k = 0; k < 2; ++k)
            if (c.texRow[k] == ty)
                return k;
        const int k = c.texRow[0] == keep ? 1 : 0;
        FilterEdges(p, s, c, ty, c.rows[k].data());
        groups(Row(t, ty), c.rows[k].data());
        c.texRow[k] = ty;
        return k;
    };
    const int top = slot(y0, y1);
    return {top, slot(y1, y0), static_cast<std::uint32_t>((pv >> 8) & 255)};
}

// The two rows a bilinear span (v constant) lerps between: the texture's
// own where every pixel weighs its first horizontal tap alone, else the
// draw's filtered rows when the span repeats the last run (filtered by
// groups as PickRows has it); null rows for any other span.
template <class Groups>
ColumnTaps VerticalTaps(const Pipeline& p, const Span& s, Groups groups) {
    ColumnTaps taps = FirstColumnTaps(p, s);
    if (taps.top == nullptr)
        if (LinearRows* c = RepeatedRun(p, s)) {
            const LinearPick pick = PickRows(
                p, s, *c,
                [&](const std::uint8_t* base, std::uint32_t* out) { groups(*c, base, out); });
            taps = {c->rows[pick.top].data(), c->rows[pick.bottom].data(), pick.fy};
        }
    return taps;
}

// Eight pixels at a time (AVX2) for fills, point-sampled rows inside one
// texture row and bilinear rows whose v is constant; false, before writing anything, for
// any other span. HasWideSpans tells
// whether the processor runs them.
bool HasWideSpans();
bool WideSpan(Combine combine, Mode mode, const Pipeline& p, const Span& s);
// The rows of a rectangle (FastRowsFn) that are point-sampled at one texel
// a pixel inside the texture, with the loop's set-up done once: all of them,
// or 0 for any other rectangle.
int WideRows(Combine combine, Mode mode, const Pipeline& p, const Span& first, int rows,
             std::int64_t dvRow);

}  // namespace talvenia::raster::detail
