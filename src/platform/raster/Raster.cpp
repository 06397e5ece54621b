#include "platform/raster/Raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/raster/Clip.h"
#include "platform/raster/FastSpan.h"
#include "platform/raster/Span.h"

namespace talvenia::raster {

using detail::Pipeline;
using detail::Span;

namespace {

std::atomic<bool> g_fastPaths{true};

// Sub-pixel precision of vertex positions.
constexpr int kSubBits = 8;
constexpr double kSub = 1 << kSubBits;
// Positions beyond this many pixels from the origin are held there, which
// keeps every edge product inside 64 bits.
constexpr double kMaxCoord = 1 << 20;
constexpr double kMaxFixed = 1099511627776.0;  // 2^40

struct Vertex {
    double x = 0, y = 0;  // pixels; clip-space x, y of a transformed vertex before projection
    double z = 0, w = 1;  // clip-space z, w of a transformed vertex
    double rhw = 1;       // 1/w: three equal ones interpolate affinely
    double c[4] = {};     // diffuse a, r, g, b as 0..255
    double u = 0, v = 0;
};

bool ValidSurface(const Surface& s) {
    return BytesPerPixel(s.format) != 0 && s.width >= 0 && s.height >= 0 &&
           (s.width == 0 || s.height == 0 ||
            (s.bits && s.pitch >= s.width * BytesPerPixel(s.format)));
}

bool ValidArg(std::uint32_t a) {
    return a == kArgDiffuse || a == kArgCurrent || a == kArgTexture || a == kArgTFactor;
}

bool ValidOp(std::uint32_t op) {
    switch (op) {
        case kTopDisable:
        case kTopSelectArg1:
        case kTopSelectArg2:
        case kTopModulate:
        case kTopAdd:
        case kTopSubtract:
        case kTopBlendTextureAlpha:
            return true;
        default:
            return false;
    }
}

bool ValidFactor(std::uint32_t f) {
    return f == kBlendZero || f == kBlendOne || f == kBlendSrcColor || f == kBlendSrcAlpha ||
           f == kBlendInvSrcAlpha || f == kBlendDestColor;
}

Result Resolve(const Surface& target, const DrawState& st, Pipeline* p) {
    if (!ValidSurface(target) || !IsTargetFormat(target.format))
        return kInvalidCall;
    p->target = target;
    const std::uint32_t* rs = st.renderState;
    if (st.texture && st.texture->width > 0 && st.texture->height > 0) {
        if (!ValidSurface(*st.texture))
            return kInvalidCall;
        p->texture = st.texture;
        const std::uint32_t* ss = st.samplerState;
        p->addressU = ss[SAMP_ADDRESSU];
        p->addressV = ss[SAMP_ADDRESSV];
        p->magFilter = ss[SAMP_MAGFILTER];
        p->minFilter = ss[SAMP_MINFILTER];
        for (std::uint32_t a : {p->addressU, p->addressV})
            if (a != kAddressWrap && a != kAddressClamp)
                return kInvalidCall;
        for (std::uint32_t f : {p->magFilter, p->minFilter})
            if (f > kFilterAnisotropic)
                return kInvalidCall;
        const std::uint32_t* ts = st.stageState;
        p->colorOp = ts[TSS_COLOROP];
        p->colorArg1 = ts[TSS_COLORARG1];
        p->colorArg2 = ts[TSS_COLORARG2];
        p->alphaOp = ts[TSS_ALPHAOP];
        p->alphaArg1 = ts[TSS_ALPHAARG1];
        p->alphaArg2 = ts[TSS_ALPHAARG2];
        if (!ValidOp(p->colorOp) || !ValidOp(p->alphaOp) || !ValidArg(p->colorArg1) ||
            !ValidArg(p->colorArg2) || !ValidArg(p->alphaArg1) || !ValidArg(p->alphaArg2))
            return kInvalidCall;
        p->textureFactor = rs[RS_TEXTUREFACTOR];
    }
    p->grey = st.grey;
    p->alphaTest = rs[RS_ALPHATESTENABLE] != 0;
    if (p->alphaTest) {
        p->alphaFunc = rs[RS_ALPHAFUNC];
        p->alphaRef = rs[RS_ALPHAREF] & 255;
        if (p->alphaFunc < kCmpNever || p->alphaFunc > kCmpAlways)
            return kInvalidCall;
    }
    p->blend = rs[RS_ALPHABLENDENABLE] != 0;
    if (p->blend) {
        p->srcBlend = rs[RS_SRCBLEND];
        p->destBlend = rs[RS_DESTBLEND];
        p->blendOp = rs[RS_BLENDOP];
        if (!ValidFactor(p->srcBlend) || !ValidFactor(p->destBlend) ||
            (p->blendOp != kBlendOpAdd && p->blendOp != kBlendOpRevSubtract))
            return kInvalidCall;
    }
    const Viewport& vp = st.viewport;
    p->clipLeft = static_cast<int>(std::min<std::uint32_t>(vp.x, target.width));
    p->clipTop = static_cast<int>(std::min<std::uint32_t>(vp.y, target.height));
    p->clipRight = static_cast<int>(
        std::min<std::uint64_t>(std::uint64_t{vp.x} + vp.width, std::uint64_t(target.width)));
    p->clipBottom = static_cast<int>(
        std::min<std::uint64_t>(std::uint64_t{vp.y} + vp.height, std::uint64_t(target.height)));
    if (st.hidden)
        p->clipRight = p->clipLeft;  // an empty clip: both paths stop after their checks
    return kOk;
}

std::uint32_t FormatSize(std::uint32_t fvf) {
    switch (fvf) {
        case kFvfXyzrhwDiffuseTex1:
            return 28;
        case kFvfXyzrhwDiffuse:
            return 20;
        case kFvfXyzrhwTex1:
        case kFvfXyzDiffuseTex1:
            return 24;
        default:
            return 0;
    }
}

float ReadFloat(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

double Coord(float f) {
    return std::isnan(f) ? 0.0 : std::clamp<double>(f, -kMaxCoord, kMaxCoord);
}

double Finite(float f) {
    return std::isfinite(f) ? f : 0.0;
}

Vertex FetchVertex(const std::uint8_t* p, std::uint32_t fvf, const float (&m)[4][4]) {
    Vertex v;
    const std::uint8_t* q = p + 16;
    if (fvf == kFvfXyzDiffuseTex1) {
        const double in[3] = {Finite(ReadFloat(p)), Finite(ReadFloat(p + 4)),
                              Finite(ReadFloat(p + 8))};
        double out[4];
        for (int c = 0; c < 4; ++c)
            out[c] = in[0] * m[0][c] + in[1] * m[1][c] + in[2] * m[2][c] + m[3][c];
        v.x = out[0];
        v.y = out[1];
        v.z = out[2];
        v.w = out[3];
        q = p + 12;
    } else {
        v.x = Coord(ReadFloat(p));
        v.y = Coord(ReadFloat(p + 4));
        v.rhw = ReadFloat(p + 12);
    }
    std::uint32_t diffuse = 0xFFFFFFFF;
    if (fvf & 0x40) {
        std::memcpy(&diffuse, q, 4);
        q += 4;
    }
    for (int ch = 0; ch < 4; ++ch)
        v.c[ch] = (diffuse >> (24 - 8 * ch)) & 255;
    if (fvf & 0x100) {
        v.u = ReadFloat(q);
        v.v = ReadFloat(q + 4);
        if (!std::isfinite(v.u))
            v.u = 0.0;
        if (!std::isfinite(v.v))
            v.v = 0.0;
    }
    return v;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

// Nearest, halves away from zero.
std::int64_t ToFixed(double v) {
    if (std::isnan(v))
        return 0;
    const double c = std::clamp(v, -kMaxFixed, kMaxFixed);
    return static_cast<std::int64_t>(c + (c >= 0 ? 0.5 : -0.5));
}

// One attribute as a plane over the triangle: value at (x, y) =
// base + dx * (x - x0) + dy * (y - y0).
struct Plane {
    double base = 0, dx = 0, dy = 0;
    double At(double x, double y, double x0, double y0) const {
        return base + dx * (x - x0) + dy * (y - y0);
    }
};

struct Edge {
    std::int64_t xa, ya, dxe, dye;  // start and direction in sub-pixels
    std::int64_t bias;              // 1 on top and left edges
};

// Where an edge bounds successive rows: floor(m / b) and its remainder,
// stepped by the row-to-row change of m without a division.
struct EdgeWalk {
    std::int64_t b = 0;
    std::int64_t q = 0, r = 0, qs = 0, rs = 0;
    std::int64_t row = INT64_MIN;
};

// A triangle ready to be cut into rows.
struct Setup {
    Edge e[3];
    EdgeWalk walk[3];
    Plane pu, pv, pc[4];
    double x0 = 0, y0 = 0;
    bool linear = false;
    std::int64_t rowFirst = 0, rowLast = -1;
    std::int64_t du = 0, dv = 0, dc[4] = {};
    double vx[3] = {}, vy[3] = {};  // snapped corners in pixels
    double attr[3][6] = {};         // u, v, a, r, g, b at the corners in fixed units
    bool flatColour = false;        // one diffuse colour at every corner: its planes are flat
    std::int64_t colour[4] = {};
    // Corners at different depths: pu, pv and pc are planes of the
    // attributes times q (rhw relative to the first corner's), pq is q's.
    bool perspective = false;
    Plane pq;
};

// Whether a triangle's attributes need the division by its rhw plane: its
// corners' rhw are usable and not all the same.
bool NeedsPerspective(const Vertex& a, const Vertex& b, const Vertex& c) {
    for (const Vertex* v : {&a, &b, &c})
        if (!std::isfinite(v->rhw) || v->rhw <= 0)
            return false;
    return a.rhw != b.rhw || a.rhw != c.rhw;
}

class TriangleDrawer {
public:
    TriangleDrawer(const Pipeline& p, std::uint32_t cull, detail::FastSpanFn fast,
                   detail::FastRowsFn rows, bool shortcuts)
        : p_(p),
          cull_(cull),
          fast_(fast),
          rows_(rows),
          shortcuts_(shortcuts),
          skipClear_(fast && detail::KeepsTargetUnderClearDiffuse(p)),
          rows3D_(RowsOf()) {}

    void Draw(const Vertex& a, const Vertex& b, const Vertex& c) {
        if (Unseen(a, b, c))
            return;
        Setup s;
        if (!Prepare(a, b, c, &s))
            return;
        if (shortcuts_ && s.perspective && !p_.texture && s.flatColour) {
            FlatColourRows(s);
            return;
        }
        for (std::int64_t row = s.rowFirst; row <= s.rowLast; ++row) {
            std::int64_t lo, hi;
            if (RowSpan(s, row, &lo, &hi))
                Emit(s, row, lo, hi);
        }
    }

    // Two triangles in order. When they form one quad with one mapping (the
    // way every sprite is sent), each row becomes one run instead of two;
    // pixels keep their order otherwise.
    void DrawPair(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                  const Vertex& e, const Vertex& f) {
        if (Unseen(a, b, c) && Unseen(d, e, f))
            return;
        Setup s, t;
        const bool hasS = Prepare(a, b, c, &s), hasT = Prepare(d, e, f, &t);
        if (!hasS || !hasT || s.perspective || t.perspective || !SameMapping(s, t)) {
            if (hasS)
                Draw(a, b, c);
            if (hasT)
                Draw(d, e, f);
            return;
        }
        const std::int64_t first = std::min(s.rowFirst, t.rowFirst);
        const std::int64_t last = std::max(s.rowLast, t.rowLast);
        if (shortcuts_ && DrawRectangle(s, t, first, last))
            return;
        for (std::int64_t row = first; row <= last; ++row) {
            std::int64_t lo1 = 0, hi1 = -1, lo2 = 0, hi2 = -1;
            const bool in1 = row >= s.rowFirst && row <= s.rowLast && RowSpan(s, row, &lo1, &hi1);
            const bool in2 = row >= t.rowFirst && row <= t.rowLast && RowSpan(t, row, &lo2, &hi2);
            if (in1 && in2 && (hi1 + 1 == lo2 || hi2 + 1 == lo1)) {
                Emit(s, row, std::min(lo1, lo2), std::max(hi1, hi2));
                continue;
            }
            if (in1)
                Emit(s, row, lo1, hi1);
            if (in2)
                Emit(t, row, lo2, hi2);
        }
    }

    // The quad the text and sprite batchers send, two triangles of a list
    // with corners (l, t), (r, t), (l, b) and (r, t), (r, b), (l, b) on
    // pixel edges, one colour, one rhw, and texture corners mapping one
    // texel to a pixel without a turn: every attribute is exact, so the
    // span of each row is known without the triangles' set-up, the same
    // values DrawPair's rectangle rows get. False, drawing nothing, for
    // any other pair.
    bool DrawTexelQuad(const Vertex (&a)[3], const Vertex (&b)[3]) const {
        if (!shortcuts_ || !p_.texture || cull_ == kCullCw)
            return false;
        const double l = a[0].x, t = a[0].y, r = a[1].x, bottom = a[2].y;
        const Vertex* corner[6] = {&a[0], &a[1], &a[2], &b[0], &b[1], &b[2]};
        const double xs[6] = {l, r, l, r, r, l}, ys[6] = {t, t, bottom, t, bottom, bottom};
        for (int i = 0; i < 6; ++i) {
            const Vertex& v = *corner[i];
            if (v.x != xs[i] || v.y != ys[i] || v.rhw != a[0].rhw ||
                !std::equal(std::begin(v.c), std::end(v.c), a[0].c) ||
                v.u != (xs[i] == l ? a[0].u : a[1].u) || v.v != (ys[i] == t ? a[0].v : a[2].v))
                return false;
        }
        // Small enough that every value the rectangle rows check is exact.
        constexpr double kLimit = 1 << 16;
        const auto onEdge = [](double x) {
            return std::fabs(x) < kLimit && x + 0.5 == std::floor(x + 0.5);
        };
        if (!onEdge(l) || !onEdge(t) || !onEdge(r) || !onEdge(bottom) || r <= l || bottom <= t)
            return false;
        const double tw = p_.texture->width, th = p_.texture->height;
        const double u0 = a[0].u * tw, v0 = a[0].v * th;
        const auto whole = [](double x) { return std::fabs(x) < kLimit && x == std::floor(x); };
        if (!whole(u0) || !whole(v0) || a[1].u * tw - u0 != r - l || a[2].v * th - v0 != bottom - t)
            return false;
        if (Unseen(a[0], a[1], a[2]))
            return true;
        // The edges lie on pixel boundaries (checked above), so this is exact.
        const auto edge = [](double x) { return static_cast<std::int64_t>(std::floor(x + 0.5)); };
        const std::int64_t first = edge(l);
        const std::int64_t top = edge(t);
        const std::int64_t lo = std::max<std::int64_t>(p_.clipLeft, first);
        const std::int64_t hi = std::min<std::int64_t>(p_.clipRight, edge(r)) - 1;
        const std::int64_t r0 = std::max<std::int64_t>(p_.clipTop, top);
        const std::int64_t r1 = std::min<std::int64_t>(p_.clipBottom, edge(bottom)) - 1;
        if (lo > hi || r0 > r1)
            return true;
        // Texel centres: u and v half a texel in, stepping one texel a pixel.
        Span sp;
        sp.x = static_cast<int>(lo);
        sp.y = static_cast<int>(r0);
        sp.count = static_cast<int>(hi - lo + 1);
        sp.du = 65536;
        sp.u = static_cast<std::int64_t>(u0) * 65536 + (lo - first) * 65536 + 32768;
        sp.v = static_cast<std::int64_t>(v0) * 65536 + (r0 - top) * 65536 + 32768;
        for (int ch = 0; ch < 4; ++ch)
            sp.c[ch] = ToFixed(a[0].c[ch] * 65536.0);
        std::int64_t row = r0;
        const std::int64_t lastV = sp.v + (r1 - r0) * 65536;
        if (rows_ && r1 > r0 && (sp.v >= 0) == (lastV >= 0))
            row += rows_(p_, sp, static_cast<int>(r1 - r0 + 1), 65536);
        for (; row <= r1; ++row) {
            Span one = sp;
            one.y = static_cast<int>(row);
            one.v = sp.v + (row - r0) * 65536;
            EmitSpan(one);
        }
        return true;
    }

private:
    static std::int64_t Snap(double v) { return std::llround(v * kSub); }

    void EmitSpan(const Span& sp) const {
        if (!fast_ || !fast_(p_, sp))
            detail::GeneralSpan(p_, sp, 0);
    }

    // An affine triangle at alpha 0 in every corner: each of its spans has
    // alpha 0 throughout, which the fast loop leaves unwritten.
    bool Unseen(const Vertex& a, const Vertex& b, const Vertex& c) const {
        return skipClear_ && a.c[0] == 0 && b.c[0] == 0 && c.c[0] == 0 &&
               !NeedsPerspective(a, b, c);
    }

    // Corner k of the bounding box, bit 0 right and bit 1 bottom, of a
    // triangle corner at (x, y); -1 off the box's corners.
    static int BoxCorner(std::int64_t x, std::int64_t y, const std::int64_t (&xs)[2],
                         const std::int64_t (&ys)[2]) {
        if ((x != xs[0] && x != xs[1]) || (y != ys[0] && y != ys[1]))
            return -1;
        return (x == xs[1] ? 1 : 0) | (y == ys[1] ? 2 : 0);
    }

    // Whether s and t are the two halves of one axis-aligned rectangle, cut
    // along a diagonal: every corner on the box, each triangle missing the
    // corner opposite the other's.
    static bool HalvesOfARectangle(const Setup& s, const Setup& t) {
        std::int64_t xs[2] = {s.e[0].xa, s.e[0].xa}, ys[2] = {s.e[0].ya, s.e[0].ya};
        for (const Setup* q : {&s, &t})
            for (const Edge& e : q->e) {
                xs[0] = std::min(xs[0], e.xa);
                xs[1] = std::max(xs[1], e.xa);
                ys[0] = std::min(ys[0], e.ya);
                ys[1] = std::max(ys[1], e.ya);
            }
        int missing[2] = {6, 6};
        for (int k = 0; k < 2; ++k)
            for (const Edge& e : (k == 0 ? s : t).e) {
                const int c = BoxCorner(e.xa, e.ya, xs, ys);
                if (c < 0)
                    return false;
                missing[k] -= c;
            }
        return missing[0] + missing[1] == 3 && missing[0] != missing[1];
    }

    // The rows of t's or s's span range that hold pixels: first and last.
    bool Covered(Setup& q, std::int64_t first, std::int64_t last, std::int64_t* from,
                 std::int64_t* to) const {
        std::int64_t lo, hi;
        first = std::max(first, q.rowFirst);
        last = std::min(last, q.rowLast);
        while (first <= last && !RowSpan(q, first, &lo, &hi))
            ++first;
        while (last >= first && !RowSpan(q, last, &lo, &hi))
            --last;
        *from = first;
        *to = last;
        return first <= last;
    }

    // Two halves of an axis-aligned rectangle: every row that either covers
    // is the rectangle's columns, so the edges are walked at the ends of
    // each half's rows only. Each row is emitted from the triangle the pair
    // loop would take (s wherever it has pixels), so the pixels are that
    // loop's. False, drawing nothing, for any other pair.
    bool DrawRectangle(Setup& s, Setup& t, std::int64_t first, std::int64_t last) const {
        if (!HalvesOfARectangle(s, t))
            return false;
        std::int64_t sFrom, sTo, tFrom, tTo;
        const bool hasS = Covered(s, first, last, &sFrom, &sTo);
        const bool hasT = Covered(t, first, last, &tFrom, &tTo);
        if (!hasS && !hasT)
            return true;
        // The columns, from a row the halves share or one half covers alone.
        const std::int64_t probe = hasS ? sFrom : tFrom;
        std::int64_t lo = 0, hi = -1, lo2 = 0, hi2 = -1;
        const bool in1 = hasS && RowSpan(s, probe, &lo, &hi);
        const bool in2 = hasT && probe >= tFrom && probe <= tTo && RowSpan(t, probe, &lo2, &hi2);
        if (in1 && in2) {
            if (hi + 1 != lo2 && hi2 + 1 != lo)
                return false;
            lo = std::min(lo, lo2);
            hi = std::max(hi, hi2);
        } else if (in2) {
            lo = lo2;
            hi = hi2;
        }
        // The runs of rows each half gives: t's above and below s's.
        if (!hasS) {
            EmitRows(t, tFrom, tTo, lo, hi);
            return true;
        }
        if (hasT && tFrom < sFrom)
            EmitRows(t, tFrom, std::min(tTo, sFrom - 1), lo, hi);
        EmitRows(s, sFrom, sTo, lo, hi);
        if (hasT && tTo > sTo)
            EmitRows(t, std::max(tFrom, sTo + 1), tTo, lo, hi);
        return true;
    }

    // Whether the spans Emit makes of q's rows r0..r1 at columns from lo are
    // the first one moved down, its v stepped by a whole number each row: u
    // and the colours stay down the rows, v's step per row is an integer,
    // and each row's v as Emit computes it is exact (every term a multiple
    // of 2^-16 far inside a double's precision) and on one side of 0, where
    // the rounding to fixed point moves by whole steps with it. A bilinear
    // span turned into a copy on texel centres is turned alike on every row
    // when v steps by whole texels.
    static bool RowsStepAlike(const Setup& q, std::int64_t lo, std::int64_t r0, std::int64_t r1,
                              std::int64_t* dvRow) {
        if (q.pu.dy != 0.0)
            return false;
        for (int ch = 0; ch < 4; ++ch)
            if (!q.flatColour && q.pc[ch].dy != 0.0)
                return false;
        const double dy = q.pv.dy;
        if (!(std::fabs(dy) <= 16777216.0) || dy != std::floor(dy))
            return false;
        constexpr double kLimit = 17179869184.0;  // 2^34
        auto exact = [](double x) {
            return std::fabs(x) < kLimit && x * 65536.0 == std::floor(x * 65536.0);
        };
        const double fx = static_cast<double>(lo);
        // Plane::At's terms, in its order.
        const double a = q.pv.base + q.pv.dx * (fx - q.x0);
        const double b0 = dy * (static_cast<double>(r0) - q.y0);
        const double b1 = dy * (static_cast<double>(r1) - q.y0);
        if (!exact(a) || !exact(b0) || !exact(b1))
            return false;
        const double v0 = a + b0, v1 = a + b1;
        if ((v0 < 0 || v1 < 0) && (v0 > 0 || v1 > 0))
            return false;
        *dvRow = static_cast<std::int64_t>(dy);
        return !q.linear || *dvRow % 65536 == 0;
    }

    // Rows r0..r1 of one half of a rectangle at columns lo..hi.
    void EmitRows(const Setup& q, std::int64_t r0, std::int64_t r1, std::int64_t lo,
                  std::int64_t hi) const {
        std::int64_t row = r0, dvRow = 0;
        if (rows_ && !q.perspective && r1 > r0 && RowsStepAlike(q, lo, r0, r1, &dvRow))
            row += rows_(p_, SpanAt(q, r0, lo, hi), static_cast<int>(r1 - r0 + 1), dvRow);
        for (; row <= r1; ++row)
            Emit(q, row, lo, hi);
    }

    bool Prepare(const Vertex& first, const Vertex& second, const Vertex& third, Setup* s) const {
        const Vertex* v[3] = {&first, &second, &third};
        std::int64_t X[3] = {Snap(first.x), Snap(second.x), Snap(third.x)};
        std::int64_t Y[3] = {Snap(first.y), Snap(second.y), Snap(third.y)};
        const std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
        if (area == 0)
            return false;
        // Positive area is clockwise on the screen (y runs downwards).
        if ((cull_ == kCullCcw && area < 0) || (cull_ == kCullCw && area > 0))
            return false;
        if (area < 0) {
            std::swap(v[1], v[2]);
            std::swap(X[1], X[2]);
            std::swap(Y[1], Y[2]);
        }
        const Vertex &a = *v[0], &b = *v[1], &c = *v[2];
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            s->e[i] = {X[i], Y[i], X[j] - X[i], Y[j] - Y[i], 0};
            s->e[i].bias = (s->e[i].dye < 0 || (s->e[i].dye == 0 && s->e[i].dxe > 0)) ? 1 : 0;
        }
        const double tw = p_.texture ? p_.texture->width : 0.0;
        const double th = p_.texture ? p_.texture->height : 0.0;
        for (int i = 0; i < 3; ++i) {
            s->vx[i] = static_cast<double>(X[i]) / kSub;
            s->vy[i] = static_cast<double>(Y[i]) / kSub;
            s->attr[i][0] = v[i]->u * tw * 65536;
            s->attr[i][1] = v[i]->v * th * 65536;
            for (int ch = 0; ch < 4; ++ch)
                s->attr[i][2 + ch] = v[i]->c[ch] * 65536.0;
        }

        // Attribute planes in pixel units. A perspective triangle (never a
        // 2D one) takes its corners as given rather than snapped, so that its
        // mapping is exactly the projection's.
        const bool perspective =
            NeedsPerspective(a, b, c) && (b.x - a.x) * (c.y - a.y) != (c.x - a.x) * (b.y - a.y);
        double px[3], py[3];
        for (int i = 0; i < 3; ++i) {
            px[i] = perspective ? v[i]->x : s->vx[i];
            py[i] = perspective ? v[i]->y : s->vy[i];
        }
        s->x0 = px[0];
        s->y0 = py[0];
        const double x1 = px[1] - s->x0, y1 = py[1] - s->y0;
        const double x2 = px[2] - s->x0, y2 = py[2] - s->y0;
        const double det = x1 * y2 - x2 * y1;
        auto planeOf = [&](double a0, double a1, double a2) {
            Plane pl;
            pl.base = a0;
            pl.dx = ((a1 - a0) * y2 - (a2 - a0) * y1) / det;
            pl.dy = ((a2 - a0) * x1 - (a1 - a0) * x2) / det;
            return pl;
        };
        auto plane = [&](int k) { return planeOf(s->attr[0][k], s->attr[1][k], s->attr[2][k]); };
        if (p_.texture) {
            s->pu = plane(0);
            s->pv = plane(1);
            // Texels per pixel decides between the two filters.
            const double k = 1.0 / 65536.0;
            const double rx = (s->pu.dx * s->pu.dx + s->pv.dx * s->pv.dx) * k * k;
            const double ry = (s->pu.dy * s->pu.dy + s->pv.dy * s->pv.dy) * k * k;
            const bool minifying = std::max(rx, ry) > 1.0 + 1.0 / 512;
            s->linear = (minifying ? p_.minFilter : p_.magFilter) >= kFilterLinear;
        }
        s->flatColour = true;
        for (int ch = 0; ch < 4; ++ch) {
            s->flatColour &= v[0]->c[ch] == v[1]->c[ch] && v[0]->c[ch] == v[2]->c[ch];
            s->colour[ch] = ToFixed(s->attr[0][2 + ch]);
        }
        // The filter above is chosen from the affine mapping; the planes
        // that draw a perspective triangle carry its depth. Its rows read
        // the texture planes only with a texture and the colour planes
        // only for more than one colour.
        if (!perspective) {
            for (int ch = 0; ch < 4; ++ch)
                s->pc[ch] = plane(2 + ch);
        } else {
            s->perspective = true;
            const double q[3] = {1.0, b.rhw / a.rhw, c.rhw / a.rhw};
            s->pq = planeOf(q[0], q[1], q[2]);
            for (int i = 0; i < 3; ++i)
                for (double& attr : s->attr[i])
                    attr *= q[i];
            if (p_.texture) {
                s->pu = plane(0);
                s->pv = plane(1);
            }
            if (!s->flatColour)
                for (int ch = 0; ch < 4; ++ch)
                    s->pc[ch] = plane(2 + ch);
        }

        const std::int64_t minY = std::min({Y[0], Y[1], Y[2]});
        const std::int64_t maxY = std::max({Y[0], Y[1], Y[2]});
        s->rowFirst = std::max<std::int64_t>(p_.clipTop, -FloorDiv(-minY, 1 << kSubBits));
        s->rowLast = std::min<std::int64_t>(p_.clipBottom - 1, FloorDiv(maxY, 1 << kSubBits));
        s->du = ToFixed(s->pu.dx);
        s->dv = ToFixed(s->pv.dx);
        for (int ch = 0; ch < 4; ++ch)
            s->dc[ch] = ToFixed(s->pc[ch].dx);
        return s->rowFirst <= s->rowLast;
    }

    // True when t's corners lie on s's attribute planes and both step alike,
    // so that s's planes can serve t's pixels.
    static bool SameMapping(const Setup& s, const Setup& t) {
        if (s.linear != t.linear || s.du != t.du || s.dv != t.dv)
            return false;
        for (int ch = 0; ch < 4; ++ch)
            if (s.dc[ch] != t.dc[ch])
                return false;
        const Plane* planes[6] = {&s.pu, &s.pv, &s.pc[0], &s.pc[1], &s.pc[2], &s.pc[3]};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 6; ++k)
                if (std::abs(planes[k]->At(t.vx[i], t.vy[i], s.x0, s.y0) - t.attr[i][k]) > 16.0)
                    return false;
        return true;
    }

    bool RowSpan(Setup& s, std::int64_t row, std::int64_t* outLo, std::int64_t* outHi) const {
        std::int64_t lo = p_.clipLeft, hi = p_.clipRight - 1;
        const std::int64_t py = row << kSubBits;
        bool empty = false;
        for (int i = 0; i < 3; ++i) {
            const Edge& ed = s.e[i];
            // Inside when (py - ya) * dxe - (px * S - xa) * dye + bias > 0,
            // that is a * px > m.
            const std::int64_t a = -(ed.dye << kSubBits);
            if (a == 0) {
                const std::int64_t m = -((py - ed.ya) * ed.dxe + ed.xa * ed.dye + ed.bias);
                empty |= m >= 0;
                continue;
            }
            EdgeWalk& w = s.walk[i];
            if (w.row != INT64_MIN && w.row + 1 == row) {
                w.q += w.qs;
                w.r += w.rs;
                if (w.r >= w.b) {
                    w.r -= w.b;
                    ++w.q;
                }
            } else if (w.row != row) {
                const std::int64_t m = -((py - ed.ya) * ed.dxe + ed.xa * ed.dye + ed.bias);
                const std::int64_t dm = -(ed.dxe << kSubBits);
                w.b = a > 0 ? a : -a;
                w.q = FloorDiv(m, w.b);
                w.r = m - w.q * w.b;
                w.qs = FloorDiv(dm, w.b);
                w.rs = dm - w.qs * w.b;
            }
            w.row = row;
            if (a > 0)
                lo = std::max(lo, w.q + 1);
            else
                hi = std::min(hi, -w.q - 1);
        }
        if (empty || lo > hi)
            return false;
        *outLo = lo;
        *outHi = hi;
        return true;
    }

    // Each pixel's attributes divided by its q, then the general loop's
    // rules. The usual perspective picture (a 32-bit texture, white passed
    // through by the stage, opaque texels copied by normal blending into a
    // 32-bit target) takes shortcuts with the same results.
    void EmitPerspective(const Setup& s, std::int64_t row, std::int64_t lo, std::int64_t hi) const {
        const double fx = static_cast<double>(lo), fy = static_cast<double>(row);
        double q = s.pq.At(fx, fy, s.x0, s.y0);
        double u = s.pu.At(fx, fy, s.x0, s.y0), v = s.pv.At(fx, fy, s.x0, s.y0);
        const Rows3D& d = rows3D_;
        const Surface* tex = p_.texture;
        const bool tex32 = d.tex32;
        const std::uint32_t texAlpha = d.texAlpha;
        bool white = s.flatColour;
        for (int ch = 0; ch < 4; ++ch)
            white &= s.colour[ch] == 255 * 65536;
        const bool passTexel = d.passes && white;
        const bool copyOpaque = d.copyOpaque;
        const int y = static_cast<int>(row);
        auto* out = reinterpret_cast<std::uint32_t*>(detail::Row(p_.target, y));
        const std::uint32_t outAlpha = d.outAlpha;
        if (passTexel && d.copyRows) {
            if (s.linear)
                PassedTexels<true, false>(s, out, lo, hi, q, u, v, outAlpha, 0);
            else
                PassedTexels<false, false>(s, out, lo, hi, q, u, v, outAlpha, 0);
            return;
        }
        // The same loop for a texture tinted by one colour, and for the
        // additive blend.
        const bool tinted = d.modulates && s.flatColour && !passTexel;
        if (shortcuts_ && (passTexel || tinted) && d.blendRows) {
            std::uint32_t tint = 0;
            for (int ch = 0; ch < 4; ++ch)
                tint |= detail::Channel(s.colour[ch]) << (24 - 8 * ch);
            if (s.linear)
                tinted ? PassedTexels<true, true>(s, out, lo, hi, q, u, v, outAlpha, tint)
                       : PassedTexels<true, false>(s, out, lo, hi, q, u, v, outAlpha, 0);
            else
                tinted ? PassedTexels<false, true>(s, out, lo, hi, q, u, v, outAlpha, tint)
                       : PassedTexels<false, false>(s, out, lo, hi, q, u, v, outAlpha, 0);
            return;
        }
        // The markers: untextured, a colour at each corner.
        if (shortcuts_ && !tex && d.shadedRows) {
            ShadedPixels(s, out, lo, hi, fx, fy, q);
            return;
        }
        double c[4];
        for (int ch = 0; ch < 4; ++ch)
            c[ch] = s.pc[ch].At(fx, fy, s.x0, s.y0);
        Span one;
        one.y = y;
        one.count = 1;
        for (std::int64_t x = lo; x <= hi; ++x) {
            const double w = 1.0 / q;
            std::uint32_t texel = 0;
            if (tex) {
                const std::int64_t tu = ToFixed(u * w), tv = ToFixed(v * w);
                if (tex32)
                    texel = (s.linear ? detail::SampleLinear32(p_, tu, tv)
                                      : detail::SamplePoint32(p_, tu, tv)) |
                            texAlpha;
                else
                    texel = s.linear ? detail::SampleLinear(p_, tu, tv)
                                     : detail::SamplePoint(p_, tu, tv);
            }
            std::uint32_t src = texel;
            if (!passTexel) {
                for (int ch = 0; ch < 4; ++ch)
                    one.c[ch] = s.flatColour ? s.colour[ch] : ToFixed(c[ch] * w);
                src = detail::RunStage(p_, texel, detail::DiffuseAt(one, 0));
            }
            const int px = static_cast<int>(x);
            if (copyOpaque && src >> 24 == 255) {
                const std::uint32_t opaque = src | outAlpha;
                std::memcpy(out + px, &opaque, 4);
            } else if (detail::AlphaPasses(p_, src >> 24))
                detail::Store(
                    p_.target, px, y,
                    p_.blend ? detail::Blend(p_, src, detail::Load(p_.target, px, y)) : src);
            q += s.pq.dx;
            u += s.pu.dx;
            v += s.pv.dx;
            for (int ch = 0; ch < 4; ++ch)
                c[ch] += s.pc[ch].dx;
        }
    }

    // Opaque fragments into a 32-bit target, untested, unblended or blended
    // normally, are copied.
    bool CopiesOpaque() const {
        return IsTargetFormat(p_.target.format) && BytesPerPixel(p_.target.format) == 4 &&
               !p_.alphaTest && (!p_.blend || detail::IsNormalBlend(p_));
    }
    std::uint32_t OutAlpha() const { return p_.target.format == kFormatX8R8G8B8 ? 0xFF000000u : 0; }

    // Which loop the perspective rows take, the same for every row of a draw.
    struct Rows3D {
        bool tex32 = false;  // a 32-bit texture
        std::uint32_t texAlpha = 0;
        bool passes = false;      // tex32, and the stage passes the texel under white
        bool modulates = false;   // tex32, and the stage modulates the texel
        bool copyRows = false;    // a 32-bit target, unblended or blended normally
        bool blendRows = false;   // ... or additively
        bool shadedRows = false;  // blendRows with the diffuse colour as it is
        bool copyOpaque = false;
        std::uint32_t outAlpha = 0;
    };
    Rows3D RowsOf() const {
        Rows3D d;
        const Surface* tex = p_.texture;
        d.tex32 = tex && (tex->format == kFormatA8R8G8B8 || tex->format == kFormatX8R8G8B8);
        d.texAlpha = d.tex32 && tex->format == kFormatX8R8G8B8 ? 0xFF000000u : 0;
        d.passes = d.tex32 && detail::StagePassesTexel(p_);
        d.modulates = d.tex32 && ModulatesTexel(p_);
        const bool target32 =
            p_.target.format == kFormatA8R8G8B8 || p_.target.format == kFormatX8R8G8B8;
        d.copyRows = target32 && (!p_.blend || detail::IsNormalBlend(p_));
        d.blendRows = d.copyRows || (target32 && IsAddBlend(p_));
        d.shadedRows = d.blendRows && !p_.grey;
        d.copyOpaque = CopiesOpaque();
        d.outAlpha = OutAlpha();
        return d;
    }

    // An untextured perspective triangle in one colour (the map's ground,
    // wall and markers): every pixel's fragment is the same, so none needs
    // its q, the fragment is worked out once, and an unblended or opaque
    // one fills its rows.
    void FlatColourRows(Setup& s) const {
        Span one;
        for (int ch = 0; ch < 4; ++ch)
            one.c[ch] = s.colour[ch];
        const std::uint32_t src = detail::RunStage(p_, 0, detail::DiffuseAt(one, 0));
        const bool opaque = CopiesOpaque() && src >> 24 == 255;
        if (!opaque && !detail::AlphaPasses(p_, src >> 24))
            return;
        const bool fill = opaque || (!p_.blend && BytesPerPixel(p_.target.format) == 4);
        const std::uint32_t value = src | OutAlpha();
        for (std::int64_t row = s.rowFirst; row <= s.rowLast; ++row) {
            std::int64_t lo, hi;
            if (!RowSpan(s, row, &lo, &hi))
                continue;
            const int y = static_cast<int>(row);
            if (fill) {
                auto* out = reinterpret_cast<std::uint32_t*>(detail::Row(p_.target, y));
                std::fill(out + lo, out + hi + 1, value);
                continue;
            }
            for (std::int64_t x = lo; x <= hi; ++x) {
                const int px = static_cast<int>(x);
                detail::Store(
                    p_.target, px, y,
                    p_.blend ? detail::Blend(p_, src, detail::Load(p_.target, px, y)) : src);
            }
        }
    }

    // One texture axis: a power-of-two wrap is a mask.
    struct Axis {
        int size;
        std::uint32_t mode;
        bool mask;
        int At(std::int64_t i) const {
            return mask ? static_cast<int>(i & (size - 1)) : detail::Address(i, size, mode);
        }
    };
    static Axis AxisOf(int size, std::uint32_t mode) {
        return {size, mode, mode != kAddressClamp && size > 0 && (size & (size - 1)) == 0};
    }

    // Two channels at a time (bytes 0 and 2 of a pair): Mul8 by one
    // factor, and a sum held at 255.
    static std::uint32_t MulPair(std::uint32_t pair, std::uint32_t f) {
        const std::uint32_t t = pair * f + 0x00800080u;
        return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    }
    static std::uint32_t AddPair(std::uint32_t x, std::uint32_t y) {
        const std::uint32_t sum = x + y;
        return (sum | (((sum >> 8) & 0x00010001u) * 255)) & 0x00FF00FFu;
    }

    // Source over target, both 0xAARRGGBB, two channels at a time: each
    // product is Mul8, each sum held at 255.
    static std::uint32_t NormalOver(std::uint32_t src, std::uint32_t dst) {
        const std::uint32_t a = src >> 24, na = 255 - a;
        const std::uint32_t lo =
            AddPair(MulPair(src & 0x00FF00FFu, a), MulPair(dst & 0x00FF00FFu, na));
        const std::uint32_t hi =
            AddPair(MulPair(src >> 8 & 0x00FF00FFu, a), MulPair(dst >> 8 & 0x00FF00FFu, na));
        return lo | hi << 8;
    }

    // Source times its alpha plus target (the target's factor ONE keeps it).
    static std::uint32_t AddOver(std::uint32_t src, std::uint32_t dst) {
        const std::uint32_t a = src >> 24;
        const std::uint32_t lo = AddPair(MulPair(src & 0x00FF00FFu, a), dst & 0x00FF00FFu);
        const std::uint32_t hi =
            AddPair(MulPair(src >> 8 & 0x00FF00FFu, a), dst >> 8 & 0x00FF00FFu);
        return lo | hi << 8;
    }

#if defined(__SSE2__)
    // NormalOver and AddOver with the four channels in 16-bit lanes: the
    // products are Mul8 (mulhi by 257 is its rounding) and the sums are held
    // at 255 by the saturating pack and add.
    [[gnu::always_inline]] static std::uint32_t NormalOverLanes(std::uint32_t src,
                                                                std::uint32_t dst) {
        const std::uint32_t a = src >> 24;
        const __m128i ends =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(src)),
                                                 _mm_cvtsi32_si128(static_cast<int>(dst))),
                              _mm_setzero_si128());
        const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(a)),
                                             _mm_set1_epi16(static_cast<short>(255 - a)));
        const __m128i m = _mm_mulhi_epu16(
            _mm_add_epi16(_mm_mullo_epi16(ends, w), _mm_set1_epi16(128)), _mm_set1_epi16(257));
        const __m128i sum = _mm_add_epi16(m, _mm_srli_si128(m, 8));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
    }
    [[gnu::always_inline]] static std::uint32_t AddOverLanes(std::uint32_t src, std::uint32_t dst) {
        const __m128i scaled =
            _mm_cvtsi32_si128(static_cast<int>(detail::Mul8Each(src, (src >> 24) * 0x01010101u)));
        return static_cast<std::uint32_t>(
            _mm_cvtsi128_si32(_mm_adds_epu8(scaled, _mm_cvtsi32_si128(static_cast<int>(dst)))));
    }
#else
    static std::uint32_t NormalOverLanes(std::uint32_t src, std::uint32_t dst) {
        return NormalOver(src, dst);
    }
    static std::uint32_t AddOverLanes(std::uint32_t src, std::uint32_t dst) {
        return AddOver(src, dst);
    }
#endif

    // The alpha test, the blend and the store of one fragment into a 32-bit
    // target, the general loop's rules; lanes when the fast paths are on.
    struct Put32 {
        const Pipeline& p;
        bool blend, add, greater, otherTest, lanes;
        std::uint32_t ref, alpha;  // the target's alpha, as loaded and stored
        Put32(const Pipeline& pipe, std::uint32_t outAlpha, bool withLanes)
            : p(pipe),
              blend(pipe.blend),
              add(pipe.blend && IsAddBlend(pipe)),
              greater(pipe.alphaTest && pipe.alphaFunc == kCmpGreater),
              otherTest(pipe.alphaTest && !greater),
              lanes(withLanes),
              ref(pipe.alphaRef),
              alpha(outAlpha) {}
        [[gnu::always_inline]] void operator()(std::uint32_t* px, std::uint32_t src) const {
            if (greater ? src >> 24 <= ref : otherTest && !detail::AlphaPasses(p, src >> 24))
                return;
            if (add) {
                std::uint32_t dst;
                std::memcpy(&dst, px, 4);
                src = lanes ? AddOverLanes(src, dst | alpha) : AddOver(src, dst | alpha);
            } else if (blend && src >> 24 != 255) {
                std::uint32_t dst;
                std::memcpy(&dst, px, 4);
                src = lanes ? NormalOverLanes(src, dst | alpha) : NormalOver(src, dst | alpha);
            }
            src |= alpha;
            std::memcpy(px, &src, 4);
        }
#if defined(__SSE2__)
        // Two fragments, px[0]'s in the low four bytes of src: the lanes'
        // sums and products for both at once.
        [[gnu::always_inline]] void Pair(std::uint32_t* px, __m128i src) const {
            if (greater || otherTest) {
                (*this)(px, static_cast<std::uint32_t>(_mm_cvtsi128_si32(src)));
                (*this)(px + 1,
                        static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(src, 4))));
                return;
            }
            const __m128i alphas = _mm_set1_epi32(static_cast<int>(alpha));
            if (blend) {
                const __m128i zero = _mm_setzero_si128();
                const __m128i dst =
                    _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(px)), alphas);
                const __m128i s = _mm_unpacklo_epi8(src, zero);
                const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
                const auto mul8 = [](__m128i x, __m128i y) {
                    return _mm_mulhi_epu16(
                        _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128)),
                        _mm_set1_epi16(257));
                };
                // An opaque fragment comes through the normal blend as it is.
                if (add) {
                    const __m128i scaled = mul8(s, a);
                    src = _mm_adds_epu8(_mm_packus_epi16(scaled, scaled), dst);
                } else {
                    const __m128i d = _mm_unpacklo_epi8(dst, zero);
                    const __m128i sum =
                        _mm_add_epi16(mul8(s, a), mul8(d, _mm_sub_epi16(_mm_set1_epi16(255), a)));
                    src = _mm_packus_epi16(sum, sum);
                }
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(px), _mm_or_si128(src, alphas));
        }
#endif
    };

    // A bilinear sample's taps, row 0's then row 1's, and its weights.
    struct Taps {
        std::uint32_t t[4];
        std::uint32_t fx, fy;
    };

#if defined(__SSE2__)
    // Bilinear4 of two samples, a's in the low four bytes: each 16-bit lane
    // takes the same products and sums.
    [[gnu::always_inline]] static __m128i Bilinear4x2(const Taps& a, const Taps& b) {
        const __m128i zero = _mm_setzero_si128();
        const auto both = [zero](std::uint32_t x, std::uint32_t y) {
            return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(x)),
                                                        _mm_cvtsi32_si128(static_cast<int>(y))),
                                     zero);
        };
        const auto lerp = [](__m128i from, __m128i to, __m128i f) {
            const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
            return _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(from, g), _mm_mullo_epi16(to, f)),
                              _mm_set1_epi16(128)),
                8);
        };
        const auto weights = [](std::uint32_t fa, std::uint32_t fb) {
            return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(fa)),
                                      _mm_set1_epi16(static_cast<short>(fb)));
        };
        const __m128i wx = weights(a.fx, b.fx);
        const __m128i row0 = lerp(both(a.t[0], b.t[0]), both(a.t[1], b.t[1]), wx);
        const __m128i row1 = lerp(both(a.t[2], b.t[2]), both(a.t[3], b.t[3]), wx);
        const __m128i r = lerp(row0, row1, weights(a.fy, b.fy));
        return _mm_packus_epi16(r, r);
    }

    // Mul8Each of two pixels by one colour.
    [[gnu::always_inline]] static __m128i Mul8Each2(__m128i pixels, std::uint32_t colour) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i x = _mm_unpacklo_epi8(pixels, zero);
        const __m128i y = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
        const __m128i m = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128)),
                                          _mm_set1_epi16(257));
        return _mm_packus_epi16(m, m);
    }
#endif

    // Untextured, a colour at each corner: each pixel's colour divided by its
    // q, then tested and blended as the general loop does.
    void ShadedPixels(const Setup& s, std::uint32_t* out, std::int64_t lo, std::int64_t hi,
                      double fx, double fy, double q) const {
        double c[4], dc[4];
        for (int ch = 0; ch < 4; ++ch) {
            c[ch] = s.pc[ch].At(fx, fy, s.x0, s.y0);
            dc[ch] = s.pc[ch].dx;
        }
        const double dq = s.pq.dx;
        const Put32 put(p_, rows3D_.outAlpha, true);
        for (std::int64_t x = lo; x <= hi; ++x) {
            const double w = 1.0 / q;
            std::uint32_t src = 0;
            for (int ch = 0; ch < 4; ++ch)
                src |= detail::Channel(ToFixed(c[ch] * w)) << (24 - 8 * ch);
            q += dq;
            for (int ch = 0; ch < 4; ++ch)
                c[ch] += dc[ch];
            put(out + x, src);
        }
    }

    static bool IsAddBlend(const Pipeline& p) {
        return p.srcBlend == kBlendSrcAlpha && p.destBlend == kBlendOne && p.blendOp == kBlendOpAdd;
    }

    // Whether the stage yields texel x diffuse in every channel.
    static bool ModulatesTexel(const Pipeline& p) {
        auto modulates = [](std::uint32_t op, std::uint32_t a1, std::uint32_t a2) {
            auto diffuse = [](std::uint32_t a) { return a == kArgDiffuse || a == kArgCurrent; };
            return op == kTopModulate &&
                   ((a1 == kArgTexture && diffuse(a2)) || (a2 == kArgTexture && diffuse(a1)));
        };
        return !p.grey && modulates(p.colorOp, p.colorArg1, p.colorArg2) &&
               modulates(p.alphaOp, p.alphaArg1, p.alphaArg2);
    }

    // The usual perspective picture: a 32-bit texel passed through by the
    // stage (or Tinted: modulated by one colour), unblended, normally or
    // additively blended into a 32-bit target. The same pixels as the
    // general loop, with the addressing, the sampling and the blend taken
    // out of it.
    template <bool Linear, bool Tinted>
    void PassedTexels(const Setup& s, std::uint32_t* out, std::int64_t lo, std::int64_t hi,
                      double q, double u, double v, std::uint32_t outAlpha,
                      std::uint32_t tint) const {
        // Locals throughout: the stores to the target could alias anything
        // read through a reference.
        const Surface& t = *p_.texture;
        const Axis ax = AxisOf(t.width, p_.addressU), ay = AxisOf(t.height, p_.addressV);
        const auto* bits = static_cast<const std::uint8_t*>(t.bits);
        const std::ptrdiff_t pitch = t.pitch;
        const std::uint32_t texAlpha = t.format == kFormatX8R8G8B8 ? 0xFF000000u : 0;
        const double dq = s.pq.dx, du = s.pu.dx, dv = s.pv.dx;
        // The four channels of a bilinear lerp, a tint or a blend at once;
        // with the fast paths off the pairs' loops, which the lanes must match.
        const bool lanes = shortcuts_;
        const Put32 put(p_, outAlpha, lanes);
        // A bilinear sample's four taps (row by row) and its weights.
        const auto taps = [&](std::int64_t tu, std::int64_t tv, Taps* tap) {
            const std::int64_t pu = tu - 32768, pv = tv - 32768;
            const int x0 = ax.At(pu >> 16), x1 = ax.At((pu >> 16) + 1);
            const std::uint8_t* r0 = bits + ay.At(pv >> 16) * pitch;
            const std::uint8_t* r1 = bits + ay.At((pv >> 16) + 1) * pitch;
            tap->fx = static_cast<std::uint32_t>((pu >> 8) & 255);
            tap->fy = static_cast<std::uint32_t>((pv >> 8) & 255);
            std::memcpy(&tap->t[0], r0 + x0 * 4, 4);
            std::memcpy(&tap->t[1], r0 + x1 * 4, 4);
            std::memcpy(&tap->t[2], r1 + x0 * 4, 4);
            std::memcpy(&tap->t[3], r1 + x1 * 4, 4);
        };
        std::int64_t x = lo;
#if defined(__SSE2__)
        // Two pixels a step: the same divisions, products and lerps, two at
        // once. Test-free pairs are blended and stored together.
        if (Linear && lanes) {
            const __m128i alphas = _mm_set1_epi32(static_cast<int>(texAlpha));
            for (; x < hi; x += 2) {
                const double q1 = q + dq, u1 = u + du, v1 = v + dv;
                const __m128d w = _mm_div_pd(_mm_set1_pd(1.0), _mm_set_pd(q1, q));
                alignas(16) double uw[2], vw[2];
                _mm_store_pd(uw, _mm_mul_pd(_mm_set_pd(u1, u), w));
                _mm_store_pd(vw, _mm_mul_pd(_mm_set_pd(v1, v), w));
                q = q1 + dq;
                u = u1 + du;
                v = v1 + dv;
                Taps a, b;
                taps(ToFixed(uw[0]), ToFixed(vw[0]), &a);
                taps(ToFixed(uw[1]), ToFixed(vw[1]), &b);
                __m128i src = _mm_or_si128(Bilinear4x2(a, b), alphas);
                if constexpr (Tinted)
                    src = Mul8Each2(src, tint);
                put.Pair(out + x, src);
            }
        }
#endif
        for (; x <= hi; ++x) {
            const double w = 1.0 / q;
            const std::int64_t tu = ToFixed(u * w), tv = ToFixed(v * w);
            std::uint32_t src;
            if constexpr (Linear) {
                Taps k;
                taps(tu, tv, &k);
                src = (lanes ? detail::Bilinear4(k.t[0], k.t[1], k.t[2], k.t[3], k.fx, k.fy, true)
                             : detail::Lerp8Pairs(detail::Lerp8Pairs(k.t[0], k.t[1], k.fx),
                                                  detail::Lerp8Pairs(k.t[2], k.t[3], k.fx), k.fy)) |
                      texAlpha;
            } else {
                std::memcpy(&src, bits + ay.At(tv >> 16) * pitch + ax.At(tu >> 16) * 4, 4);
                src |= texAlpha;
            }
            q += dq;
            u += du;
            v += dv;
            if constexpr (Tinted) {
                if (lanes) {
                    src = detail::Mul8Each(src, tint);
                } else {
                    std::uint32_t shaded = 0;
                    for (int c = 0; c < 32; c += 8)
                        shaded |= Mul8((src >> c) & 255, (tint >> c) & 255) << c;
                    src = shaded;
                }
            }
            put(out + x, src);
        }
    }

    void Emit(const Setup& s, std::int64_t row, std::int64_t lo, std::int64_t hi) const {
        if (s.perspective) {
            EmitPerspective(s, row, lo, hi);
            return;
        }
        EmitSpan(SpanAt(s, row, lo, hi));
    }

    // The span of an affine triangle's row.
    Span SpanAt(const Setup& s, std::int64_t row, std::int64_t lo, std::int64_t hi) const {
        Span sp;
        sp.linear = s.linear;
        sp.du = s.du;
        sp.dv = s.dv;
        for (int ch = 0; ch < 4; ++ch)
            sp.dc[ch] = s.dc[ch];
        const double fx = static_cast<double>(lo), fy = static_cast<double>(row);
        sp.x = static_cast<int>(lo);
        sp.y = static_cast<int>(row);
        sp.count = static_cast<int>(hi - lo + 1);
        sp.u = ToFixed(s.pu.At(fx, fy, s.x0, s.y0));
        sp.v = ToFixed(s.pv.At(fx, fy, s.x0, s.y0));
        for (int ch = 0; ch < 4; ++ch)
            sp.c[ch] = s.flatColour ? s.colour[ch] : ToFixed(s.pc[ch].At(fx, fy, s.x0, s.y0));
        // One texel a pixel within the first 1/256 texel past texel centres
        // (a picture drawn at its size): every bilinear sample is its first
        // tap alone, which is the point sample of the same position, so the
        // span is a copy. With the fast paths off it is filtered, which the
        // comparison tests hold the copy to.
        if (shortcuts_ && sp.linear && sp.du == 65536 && sp.dv == 0 &&
            detail::FirstTapAlone(sp.u) && detail::FirstTapAlone(sp.v))
            sp.linear = false;
        return sp;
    }

    const Pipeline& p_;
    std::uint32_t cull_;
    detail::FastSpanFn fast_;
    detail::FastRowsFn rows_;
    bool shortcuts_;  // rectangles cut into rows, one-colour perspective runs
    bool skipClear_;
    Rows3D rows3D_;
};

// Transformed triangles: clipping in homogeneous space (Clip.h), then the
// division and the viewport mapping.
Vertex Between(const Vertex& a, const Vertex& b, double t) {
    auto mix = [t](double p, double q) { return p + (q - p) * t; };
    Vertex v;
    v.x = mix(a.x, b.x);
    v.y = mix(a.y, b.y);
    v.z = mix(a.z, b.z);
    v.w = mix(a.w, b.w);
    for (int ch = 0; ch < 4; ++ch)
        v.c[ch] = mix(a.c[ch], b.c[ch]);
    v.u = mix(a.u, b.u);
    v.v = mix(a.v, b.v);
    return v;
}

// Clip space to target pixels through the viewport.
void Project(Vertex* v, const Viewport& vp) {
    v->rhw = 1.0 / v->w;
    // Through float, as a pre-transformed vertex's position is, so both
    // forms of one quad land on the same pixels.
    v->x = Coord(static_cast<float>(vp.x + (1.0 + v->x * v->rhw) * 0.5 * vp.width));
    v->y = Coord(static_cast<float>(vp.y + (1.0 - v->y * v->rhw) * 0.5 * vp.height));
}

Result Draw(const Surface& target, const DrawState& state, std::uint32_t type, std::uint32_t count,
            const void* vertices, std::uint32_t stride, std::uint32_t fvf,
            const std::uint16_t* indices, std::uint32_t minIndex, std::uint64_t indexLimit) {
    const std::uint32_t size = FormatSize(fvf);
    if (size == 0 || stride < size || (count != 0 && !vertices) ||
        (type != kTriangleList && type != kTriangleStrip))
        return kInvalidCall;
    const std::uint32_t cull = state.renderState[RS_CULLMODE];
    if (cull < kCullNone || cull > kCullCcw)
        return kInvalidCall;
    // There are no lights: a transformed draw must not ask for them.
    const bool transformed = fvf == kFvfXyzDiffuseTex1;
    if (transformed && state.renderState[RS_LIGHTING] != 0)
        return kInvalidCall;
    Pipeline p;
    if (const Result r = Resolve(target, state, &p); r != kOk)
        return r;
    if (count == 0)
        return kOk;
    const std::uint64_t needed =
        type == kTriangleList ? std::uint64_t{count} * 3 : std::uint64_t{count} + 2;
    if (indices) {
        for (std::uint64_t i = 0; i < needed; ++i)
            if (indices[i] < minIndex || indices[i] >= indexLimit)
                return kInvalidCall;
    }
    if (p.clipLeft >= p.clipRight || p.clipTop >= p.clipBottom)
        return kOk;

    const auto* base = static_cast<const std::uint8_t*>(vertices);
    auto vertex = [&](std::uint64_t i) {
        return FetchVertex(base + (indices ? indices[i] : i) * stride, fvf, state.transform);
    };
    detail::LinearRows linearRows;
    p.linearRows = &linearRows;
    // The fast paths: specialised span loops, axis-aligned rectangles cut
    // into rows without walking their triangles' edges, and perspective
    // runs of one colour filled without their divisions.
    const bool fast = g_fastPaths.load(std::memory_order_relaxed);
    // The grey program has no specialised loops.
    const bool loops = fast && !p.grey;
    TriangleDrawer drawer(p, cull, loops ? SelectFastSpan(p) : nullptr,
                          loops ? SelectFastRows(p) : nullptr, fast);
    // Triangle t's corners; odd strip triangles keep the winding of the
    // first. Flat shading gives all three the colour of the triangle's first
    // vertex in the stream.
    const bool flat = state.renderState[RS_SHADEMODE] == kShadeFlat;
    auto triangle = [&](std::uint64_t t, Vertex(&v)[3]) {
        const bool odd = type == kTriangleStrip && t % 2 == 1;
        for (int k = 0; k < 3; ++k) {
            if (type == kTriangleList)
                v[k] = vertex(3 * t + k);
            else if (odd && k < 2)
                v[k] = vertex(t + 1 - k);
            else
                v[k] = vertex(t + k);
        }
        if (flat)
            for (int k = 0; k < 3; ++k)
                std::copy(std::begin(v[odd ? 1 : 0].c), std::end(v[odd ? 1 : 0].c), v[k].c);
    };
    Vertex a[3], b[3];
    if (transformed) {
        // The guard band keeps every projected position well inside the
        // pipeline's coordinate limit.
        const double guard = kMaxCoord / 2 /
                             std::max({1.0, static_cast<double>(state.viewport.width),
                                       static_cast<double>(state.viewport.height)});
        Vertex poly[detail::kMaxClipped];
        for (std::uint64_t t = 0; t < count; ++t) {
            triangle(t, a);
            // A triangle inside every plane comes out of the cuts as it
            // went in: the map's ground, ribbons and markers.
            if (fast && detail::InsideEveryPlane(a, guard)) {
                for (Vertex& v : a)
                    Project(&v, state.viewport);
                drawer.Draw(a[0], a[1], a[2]);
                continue;
            }
            std::copy(a, a + 3, poly);
            const int n = detail::ClipPolygon(poly, 3, guard, Between);
            for (int i = 0; i < n; ++i)
                Project(&poly[i], state.viewport);
            for (int i = 1; i + 1 < n; ++i)
                drawer.Draw(poly[0], poly[i], poly[i + 1]);
        }
        return kOk;
    }
    std::uint64_t t = 0;
    for (; t + 1 < count; t += 2) {
        triangle(t, a);
        triangle(t + 1, b);
        if (type == kTriangleList && drawer.DrawTexelQuad(a, b))
            continue;
        drawer.DrawPair(a[0], a[1], a[2], b[0], b[1], b[2]);
    }
    if (t < count) {
        triangle(t, a);
        drawer.Draw(a[0], a[1], a[2]);
    }
    return kOk;
}

}  // namespace

int BytesPerPixel(std::uint32_t format) {
    switch (format) {
        case kFormatA8R8G8B8:
        case kFormatX8R8G8B8:
            return 4;
        case kFormatR5G6B5:
        case kFormatX1R5G5B5:
        case kFormatA1R5G5B5:
        case kFormatA4R4G4B4:
        case kFormatX4R4G4B4:
            return 2;
        default:
            return 0;
    }
}

bool IsTargetFormat(std::uint32_t format) {
    return format >= kFormatA8R8G8B8 && format <= kFormatX1R5G5B5;
}

std::uint32_t ReadPixel(const Surface& s, int x, int y) {
    return detail::Load(s, x, y);
}

void WritePixel(const Surface& s, int x, int y, std::uint32_t argb) {
    detail::Store(s, x, y, argb);
}

DrawState::DrawState() {
    std::fill(std::begin(renderState), std::end(renderState), 0u);
    std::fill(std::begin(stageState), std::end(stageState), 0u);
    std::fill(std::begin(samplerState), std::end(samplerState), 0u);
    renderState[RS_ZENABLE] = 1;
    renderState[RS_ZWRITEENABLE] = 1;
    renderState[RS_SRCBLEND] = kBlendOne;
    renderState[RS_DESTBLEND] = kBlendZero;
    renderState[RS_CULLMODE] = kCullCcw;
    renderState[RS_ALPHAFUNC] = kCmpAlways;
    renderState[RS_TEXTUREFACTOR] = 0xFFFFFFFF;
    renderState[RS_CLIPPING] = 1;
    renderState[RS_LIGHTING] = 1;
    renderState[RS_BLENDOP] = kBlendOpAdd;
    stageState[TSS_COLOROP] = kTopModulate;
    stageState[TSS_COLORARG1] = kArgTexture;
    stageState[TSS_COLORARG2] = kArgCurrent;
    stageState[TSS_ALPHAOP] = kTopSelectArg1;
    stageState[TSS_ALPHAARG1] = kArgTexture;
    stageState[TSS_ALPHAARG2] = kArgCurrent;
    samplerState[SAMP_ADDRESSU] = kAddressWrap;
    samplerState[SAMP_ADDRESSV] = kAddressWrap;
    samplerState[SAMP_MAGFILTER] = kFilterPoint;
    samplerState[SAMP_MINFILTER] = kFilterPoint;
    std::fill(std::begin(stageState1), std::end(stageState1), 0u);
    std::fill(std::begin(samplerState1), std::end(samplerState1), 0u);
    stageState1[TSS_COLOROP] = kTopDisable;
    stageState1[TSS_COLORARG1] = kArgTexture;
    stageState1[TSS_COLORARG2] = kArgCurrent;
    stageState1[TSS_ALPHAOP] = kTopDisable;
    stageState1[TSS_ALPHAARG1] = kArgTexture;
    stageState1[TSS_ALPHAARG2] = kArgCurrent;
    stageState1[TSS_TEXCOORDINDEX] = 1;
    samplerState1[SAMP_ADDRESSU] = kAddressWrap;
    samplerState1[SAMP_ADDRESSV] = kAddressWrap;
    samplerState1[SAMP_MAGFILTER] = kFilterPoint;
    samplerState1[SAMP_MINFILTER] = kFilterPoint;
    viewport.width = 0xFFFFFFFF;
    viewport.height = 0xFFFFFFFF;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            transform[r][c] = worldView[r][c] = r == c ? 1.0f : 0.0f;
}

Result DrawPrimitiveUP(const Surface& target, const DrawState& state, std::uint32_t primitiveType,
                       std::uint32_t primitiveCount, const void* vertices, std::uint32_t stride,
                       std::uint32_t fvf) {
    return Draw(target, state, primitiveType, primitiveCount, vertices, stride, fvf, nullptr, 0, 0);
}

Result DrawIndexedPrimitiveUP(const Surface& target, const DrawState& state,
                              std::uint32_t primitiveType, std::uint32_t minVertexIndex,
                              std::uint32_t numVertices, std::uint32_t primitiveCount,
                              const std::uint16_t* indices, const void* vertices,
                              std::uint32_t stride, std::uint32_t fvf) {
    if (!indices && primitiveCount != 0)
        return kInvalidCall;
    return Draw(target, state, primitiveType, primitiveCount, vertices, stride, fvf, indices,
                minVertexIndex, std::uint64_t{minVertexIndex} + numVertices);
}

namespace detail {
Result ResolvePipeline(const Surface& target, const DrawState& state, Pipeline* p) {
    return Resolve(target, state, p);
}

bool FastPathsOn() {
    return g_fastPaths.load(std::memory_order_relaxed);
}
}  // namespace detail

bool EnableFastPaths(bool on) {
    return g_fastPaths.exchange(on);
}

}  // namespace talvenia::raster
