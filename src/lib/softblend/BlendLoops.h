#pragma once
// The three loop families over an operator set (PixelOps.h): images placed
// 1:1, images through 16.16 steps, and one colour. Each chooses its operator
// kind once a call and has one copy of its walk per kind; a row loop of
// FastRows.h, where there is one, blends the leading pixels of each row.
#include <cstddef>
#include <cstdint>

#include "lib/softblend/FastRows.h"
#include "lib/softblend/PixelOps.h"
#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib::softblend {

// Row loops read a group of pixels before writing it: each image they read
// must be the output itself or lie apart from it.
bool SameOrApart(const std::uint8_t* a, std::int32_t aPitch, const std::uint8_t* b,
                 std::int32_t bPitch, std::int32_t rows, std::size_t rowBytes);

template <class Ops>
constexpr FastSet kFastSetOf = {Ops::kMode, Ops::kPacked};

// srcStep is the pixel step, or 0 for a fill's one colour pixel.
template <class Ops, OpKind K>
void ImageWalk(const SoftBlendParams& r, std::ptrdiff_t step, std::ptrdiff_t srcStep,
               const typename Ops::Channels& ch, FastImageRowFn fast) {
    for (std::int32_t y = 0; y < r.height; ++y) {
        const std::ptrdiff_t yy = y;
        const std::uint8_t* src = r.srcBits + yy * r.srcPitch;
        const std::uint8_t* back = r.backBits + yy * r.backPitch;
        std::uint8_t* out = r.outBits + yy * r.outPitch;
        const std::uint8_t* srcAlpha = nullptr;
        const std::uint8_t* backAlpha = nullptr;
        std::uint8_t* outAlpha = nullptr;
        if constexpr (K == OpKind::Combine || K == OpKind::Alpha)
            srcAlpha = r.srcAlpha + yy * r.srcAlphaPitch;
        if constexpr (K == OpKind::Combine) {
            backAlpha = r.backAlpha + yy * r.backAlphaPitch;
            outAlpha = r.outAlpha + yy * r.outAlphaPitch;
        }
        std::int32_t x = 0;
        if (fast) {
            x = fast({out, outAlpha, src, srcAlpha, back, backAlpha, r.width, r.opacity});
            src += x * srcStep;
            back += x * step;
            out += x * step;
            if constexpr (K == OpKind::Combine || K == OpKind::Alpha)
                srcAlpha += x;
            if constexpr (K == OpKind::Combine) {
                backAlpha += x;
                outAlpha += x;
            }
        }
        for (; x < r.width; ++x) {
            if constexpr (K == OpKind::Combine) {
                Ops::Combine(out, outAlpha++, src, srcAlpha++, back, backAlpha++, ch, r.opacity);
            } else if constexpr (K == OpKind::Alpha) {
                Ops::Alpha(out, src, srcAlpha++, back, ch, r.opacity);
            } else if constexpr (K == OpKind::Opacity) {
                Ops::Opacity(out, src, back, ch, r.opacity);
            } else {
                Ops::Full(out, src, back, ch);
            }
            src += srcStep;
            back += step;
            out += step;
        }
    }
}

// The walk of the kind chosen for the call.
template <class Ops>
void RunImageWalk(OpKind kind, const SoftBlendParams& r, std::ptrdiff_t step,
                  std::ptrdiff_t srcStep, const typename Ops::Channels& ch, FastImageRowFn fast) {
    switch (kind) {
        case OpKind::Combine:
            ImageWalk<Ops, OpKind::Combine>(r, step, srcStep, ch, fast);
            break;
        case OpKind::Alpha:
            ImageWalk<Ops, OpKind::Alpha>(r, step, srcStep, ch, fast);
            break;
        case OpKind::Opacity:
            ImageWalk<Ops, OpKind::Opacity>(r, step, srcStep, ch, fast);
            break;
        case OpKind::Full:
            ImageWalk<Ops, OpKind::Full>(r, step, srcStep, ch, fast);
            break;
    }
}

template <class Ops>
FastImageRowFn ImageRowFor(const SoftBlendParams& r, OpKind kind) {
    if constexpr (!kMayHaveRows<Ops>) {
        return nullptr;
    } else {
        if (r.bytesPerPixel != 4)
            return nullptr;
        const auto bytes = static_cast<std::size_t>(r.width) * 4;
        if (!SameOrApart(r.srcBits, r.srcPitch, r.outBits, r.outPitch, r.height, bytes) ||
            !SameOrApart(r.backBits, r.backPitch, r.outBits, r.outPitch, r.height, bytes))
            return nullptr;
        if (kind == OpKind::Combine &&
            (!SameOrApart(r.srcAlpha, r.srcAlphaPitch, r.outAlpha, r.outAlphaPitch, r.height,
                          static_cast<std::size_t>(r.width)) ||
             !SameOrApart(r.backAlpha, r.backAlphaPitch, r.outAlpha, r.outAlphaPitch, r.height,
                          static_cast<std::size_t>(r.width))))
            return nullptr;
        return FindImageRow(kFastSetOf<Ops>, kind);
    }
}

// Blends one image onto another 1:1 with operator set Ops.
template <class Ops>
void BlendImageLoop(const SoftBlendParams* params) {
    const SoftBlendParams r = *params;
    if (r.width < 1 || r.height < 1)
        return;
    const typename Ops::Channels ch = Ops::Analyse(r.mask1, r.mask2, r.mask3);
    BeginPixelOps();
    const OpKind kind = ChooseKind(r.srcAlpha != nullptr,
                                   r.backAlpha != nullptr && r.outAlpha != nullptr, r.opacity);
    // 2-byte sets step 2 whatever the record says.
    const std::ptrdiff_t step = Ops::kPixelBytes ? Ops::kPixelBytes : r.bytesPerPixel;
    RunImageWalk<Ops>(kind, r, step, step, ch, ImageRowFor<Ops>(r, kind));
    Ops::End();
}

// ---------------------------------------------------------------------------
// Transformed

inline std::int64_t AddWrapped(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// The pixels [first, last] of a destination row whose source position lies
// inside the source; empty when first > last. Positions here stay below
// 2^61, so nothing overflows.
struct InsideRun {
    std::int64_t first, last;
};
InsideRun SourceRun(std::int64_t column, std::int64_t row, const SoftTransformStep& step,
                    std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t count);

// What a transformed walk passes to one pixel's operator.
struct TransformPixel {
    std::uint8_t* out;
    const std::uint8_t* back;
    const std::uint8_t* src;
    const std::uint8_t* srcAlpha;  // null unless the alpha kind
};

// Visits the destination pixels of rect whose source position lies inside
// the source, in row order, with visit(pixel); Alpha: with the source alpha
// byte. A row loop, where given, takes the leading pixels of each row's
// inside run; others are left.
template <bool Alpha, class Visit>
void TransformWalk(const SoftTransformBlendParams& r, const SRect& rect, std::int64_t column0,
                   std::int64_t row0, const SoftTransformStep& st, FastTransformRowFn fast,
                   Visit visit) {
    const std::ptrdiff_t bpp = r.bytesPerPixel;
    const std::int64_t width = r.srcWidth, height = r.srcHeight;
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        std::uint8_t* out = r.outBits + std::ptrdiff_t{y} * r.outPitch + rect.left * bpp;
        const std::uint8_t* back = r.backBits + std::ptrdiff_t{y} * r.backPitch + rect.left * bpp;
        std::int64_t column = column0, row = row0;
        auto source = [&](std::int64_t sx, std::int64_t sy) {
            TransformPixel p{out, back, r.srcBits + sx * bpp + sy * r.srcPitch, nullptr};
            if constexpr (Alpha)
                p.srcAlpha = r.srcAlpha + sx + sy * r.srcAlphaPitch;
            return p;
        };
        if (fast) {
            const std::int32_t count = rect.right - rect.left;
            const InsideRun run = SourceRun(column, row, st, r.srcWidth, r.srcHeight, count);
            if (run.first <= run.last) {
                column += run.first * st.columnPerColumn;
                row += run.first * st.rowPerColumn;
                out += run.first * bpp;
                back += run.first * bpp;
                const auto n = static_cast<std::int32_t>(run.last - run.first + 1);
                std::int32_t done =
                    fast({out, back, r.srcBits, r.srcPitch, r.srcAlpha, r.srcAlphaPitch, r.srcWidth,
                          static_cast<std::int32_t>(column), static_cast<std::int32_t>(row),
                          st.columnPerColumn, st.rowPerColumn, n, r.opacity});
                column += done * std::int64_t{st.columnPerColumn};
                row += done * std::int64_t{st.rowPerColumn};
                out += done * bpp;
                back += done * bpp;
                for (; done < n; ++done) {
                    visit(source(column >> 16, row >> 16));
                    column += st.columnPerColumn;
                    row += st.rowPerColumn;
                    out += bpp;
                    back += bpp;
                }
            }
        } else {
            for (std::int32_t x = rect.left; x < rect.right; ++x) {
                const std::int64_t sx = column >> 16, sy = row >> 16;
                if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                    visit(source(sx, sy));
                out += bpp;
                back += bpp;
                column = AddWrapped(column, st.columnPerColumn);
                row = AddWrapped(row, st.rowPerColumn);
            }
        }
        column0 = AddWrapped(column0, st.columnPerRow);
        row0 = AddWrapped(row0, st.rowPerRow);
    }
}

// A row loop for a transformed call, or null: 4-byte pixels, positions and
// source offsets that fit 32 bits, an output apart from the source.
FastTransformRowFn TransformRowFor(FastSet set, OpKind kind, const SoftTransformBlendParams& r,
                                   const SRect& rect, std::int64_t column0, std::int64_t row0,
                                   const SoftTransformStep& st);

template <class Ops>
void BlendTransformLoop(const SoftTransformBlendParams* params, const SRect* rectangle,
                        std::int64_t srcColumn0, std::int64_t srcRow0,
                        const SoftTransformStep* step) {
    const SoftTransformBlendParams r = *params;
    const SRect rect = *rectangle;
    const SoftTransformStep st = *step;
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const typename Ops::Channels ch = Ops::Analyse(r.mask1, r.mask2, r.mask3);
    BeginPixelOps();
    const OpKind kind = ChooseKind(r.srcAlpha != nullptr, false, r.opacity);
    FastTransformRowFn fast = nullptr;
    if constexpr (kMayHaveRows<Ops>)
        fast = TransformRowFor(kFastSetOf<Ops>, kind, r, rect, srcColumn0, srcRow0, st);
    const std::int32_t opacity = r.opacity;
    switch (kind) {
        case OpKind::Alpha:
            TransformWalk<true>(r, rect, srcColumn0, srcRow0, st, fast,
                                [&](const TransformPixel& p) {
                                    Ops::Alpha(p.out, p.src, p.srcAlpha, p.back, ch, opacity);
                                });
            break;
        case OpKind::Opacity:
            TransformWalk<false>(
                r, rect, srcColumn0, srcRow0, st, fast,
                [&](const TransformPixel& p) { Ops::Opacity(p.out, p.src, p.back, ch, opacity); });
            break;
        default:
            TransformWalk<false>(
                r, rect, srcColumn0, srcRow0, st, fast,
                [&](const TransformPixel& p) { Ops::Full(p.out, p.src, p.back, ch); });
            break;
    }
    Ops::End();
}

// ---------------------------------------------------------------------------
// Colour fill

template <class Ops>
FastImageRowFn FillRowFor(const SoftFillBlendParams& r, OpKind kind) {
    if constexpr (!kMayHaveRows<Ops>) {
        return nullptr;
    } else {
        if (r.bytesPerPixel != 4 || !SameOrApart(r.backBits, r.backPitch, r.outBits, r.outPitch,
                                                 r.height, static_cast<std::size_t>(r.width) * 4))
            return nullptr;
        if (kind == OpKind::Combine &&
            !SameOrApart(r.backAlpha, r.backAlphaPitch, r.outAlpha, r.outAlphaPitch, r.height,
                         static_cast<std::size_t>(r.width)))
            return nullptr;
        return FindFillRow(kFastSetOf<Ops>, kind);
    }
}

// Blends one colour, held in a local pixel, over a rectangle.
template <class Ops>
void BlendFillLoop(const SoftFillBlendParams* params) {
    const SoftFillBlendParams r = *params;
    if (r.width < 1 || r.height < 1)
        return;
    std::uint8_t color[4] = {
        static_cast<std::uint8_t>(r.color), static_cast<std::uint8_t>(r.color >> 8),
        static_cast<std::uint8_t>(r.color >> 16), static_cast<std::uint8_t>(r.color >> 24)};
    if constexpr (Ops::kPixelBytes == 2)
        StoreWord(color, r.color);
    const typename Ops::Channels ch = Ops::Analyse(r.mask1, r.mask2, r.mask3);
    const OpKind kind = ChooseKind(r.srcAlpha != nullptr,
                                   r.backAlpha != nullptr && r.outAlpha != nullptr, r.opacity);
    const std::ptrdiff_t step = Ops::kPixelBytes ? Ops::kPixelBytes : r.bytesPerPixel;
    // The image walk over a source of one pixel that does not move.
    SoftBlendParams image{};
    image.width = r.width;
    image.height = r.height;
    image.srcBits = color;
    image.srcAlpha = r.srcAlpha;
    image.srcAlphaPitch = r.srcAlphaPitch;
    image.backBits = r.backBits;
    image.backPitch = r.backPitch;
    image.backAlpha = r.backAlpha;
    image.backAlphaPitch = r.backAlphaPitch;
    image.outBits = r.outBits;
    image.outPitch = r.outPitch;
    image.outAlpha = r.outAlpha;
    image.outAlphaPitch = r.outAlphaPitch;
    image.opacity = r.opacity;
    RunImageWalk<Ops>(kind, image, step, 0, ch, FillRowFor<Ops>(r, kind));
}

// ---------------------------------------------------------------------------
// Table entries

// Normal without a source alpha plane at full opacity is a copy.
template <class Ops>
void UnscaledEntry(const SoftBlendParams* params) {
    if constexpr (Ops::kMode == SoftBlendMode::Normal)
        if (params->srcAlpha == nullptr && params->opacity == 256) {
            CopyImageRows(params);
            return;
        }
    BlendImageLoop<Ops>(params);
}

template <class Ops>
void TransformedEntry(const SoftTransformBlendParams* params, const SRect* rect,
                      std::int64_t srcColumn0, std::int64_t srcRow0,
                      const SoftTransformStep* step) {
    if constexpr (Ops::kMode == SoftBlendMode::Normal)
        if (params->srcAlpha == nullptr && params->opacity == 256) {
            CopyTransformed(params, rect, srcColumn0, srcRow0, step);
            return;
        }
    BlendTransformLoop<Ops>(params, rect, srcColumn0, srcRow0, step);
}

// The entries for 0 and 1 bytes a pixel.
void NoUnscaledBlend(const SoftBlendParams* params);
void NoTransformedBlend(const SoftTransformBlendParams* params, const SRect* rect,
                        std::int64_t srcColumn0, std::int64_t srcRow0,
                        const SoftTransformStep* step);
void NoFillBlend(const SoftFillBlendParams* params);

}  // namespace talvenia::lib::softblend
