/*
 * Turns one character code into a coverage plane, optional outline and ring planes derived from
 * it, and the metrics that place them around the pen. Create rasterises the glyph, MakeEffects
 * derives the extra planes and the bounds, and Place turns bounds and metrics into positions;
 * SetStyle can repeat the last two without rasterising. BuildCell then describes the planes side
 * by side, with the quads to draw from them. Place reads the metrics that Create has stored, so
 * those must be set first.
 */
#include "engine/text/TextCharaImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/text/GlyphRaster.h"
#include "engine/text/GlyphSource.h"
#include "lib/report/Report.h"

namespace talvenia::engine {
namespace {

// Outline extents are magnitudes of 16-bit values; |-32768| needs 32 bits.
std::int32_t Extent(std::int16_t v) {
    return std::abs(static_cast<std::int32_t>(v));
}

bool Fail(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return false;
}

// A source without bits leaves the target empty and still counts as success, which is the normal
// case for a character without outline or ring.
bool CopyPlane(const CAlphaSurface& from, CAlphaSurface* to) {
    to->Free();
    if (!from.GetBits())
        return true;
    if (!to->Create(from.GetWidth(), from.GetHeight(), 4, false))
        return false;
    // The copy below moves whole rows by the source's pitch, so a target laid out differently is
    // refused.
    if (to->GetPitch() != from.GetPitch())
        return false;
    // Padding too: the planes are made with theirs cleared.
    std::memcpy(to->GetBits(), from.GetBits(),
                static_cast<std::size_t>(std::abs(from.GetPitch())) * from.GetHeight());
    return true;
}

}  // namespace

CTextCharaImage::~CTextCharaImage() = default;

bool CTextCharaImage::CopyFrom(const CTextCharaImage& source) {
    if (&source == this)
        return true;
    // The first failing plane stops the copy, and then all three are dropped, so planes of two
    // characters never stay mixed. The metrics are copied only after this point.
    if (!CopyPlane(source.glyph_, &glyph_) || !CopyPlane(source.outline_, &outline_) ||
        !CopyPlane(source.ring_, &ring_)) {
        glyph_.Free();
        outline_.Free();
        ring_.Free();
        return Fail(SRCLOC);
    }
    imageX_ = source.imageX_;
    imageY_ = source.imageY_;
    code_ = source.code_;
    imageRect_ = source.imageRect_;
    abc_ = source.abc_;
    height_ = source.height_;
    advance_ = source.advance_;
    cellHeight_ = source.cellHeight_;
    cellWidth_ = source.cellWidth_;
    ascent_ = source.ascent_;
    internalLeading_ = source.internalLeading_;
    cellIncX_ = source.cellIncX_;
    cellIncY_ = source.cellIncY_;
    style_ = source.style_;
    offsetX_ = source.offsetX_;
    offsetY_ = source.offsetY_;
    shiftX_ = source.shiftX_;
    shiftY_ = source.shiftY_;
    originX_ = source.originX_;
    originY_ = source.originY_;
    return true;
}

bool CTextCharaImage::SetCodeAndCreate(std::uint32_t code, const font::CFont* font,
                                       const font::TextMetrics* metrics,
                                       const STextCharStyle& style) {
    SetCode(code);
    return Create(font, metrics, style);
}

bool CTextCharaImage::Create(const font::CFont* font, const font::TextMetrics* metrics,
                             const STextCharStyle& style) {
    glyph_.Free();
    outline_.Free();
    ring_.Free();
    // Code 0 is a valid empty image: no planes and zero widths, and the glyph source is not
    // touched at all.
    if (code_ == 0) {
        imageRect_ = {};
        imageX_ = imageY_ = 0;
        abc_ = {};
        return true;
    }
    IGlyphSource& dc = GlyphSource();
    // The glyph source is shared, so the font chosen here must be put back. The work sits in a
    // lambda so that its early returns all pass RestoreFont.
    const font::CFont* previous = dc.SelectFont(font);
    font::TextMetrics own;  // outlives the lambda that may point metrics at it
    const bool ok = [&] {
        if (!metrics) {
            if (!dc.GetTextMetrics(&own))
                return Fail(SRCLOC);
            metrics = &own;
        }
        // Only the low 16 bits concern the rasteriser; the upper ones select the effects and the
        // height override handled in this class.
        const std::uint32_t rasterFlags = style.flags & 0xFFFF;
        font::GlyphMetrics gm;
        // Without a buffer this call only yields the metrics, whose box sizes the plane for the
        // second call.
        if (!RasterizeGlyphAtLevel(nullptr, 0, nullptr, dc, code_, style.level, rasterFlags, &gm))
            return Fail(SRCLOC);
        Bounds b;
        // An empty box gives no plane and zero bounds, yet the character still receives its widths
        // and style below, so it can take up room in a line.
        if (gm.blackBoxX != 0 && gm.blackBoxY != 0) {
            if (!glyph_.Create(gm.blackBoxX, gm.blackBoxY, 4, false))
                return Fail(SRCLOC);
            // Clipped to the plane in case the image call disagrees with
            // the size call.
            const gpu::Rect clip{0, 0, static_cast<std::int32_t>(gm.blackBoxX),
                                 static_cast<std::int32_t>(gm.blackBoxY)};
            std::memset(glyph_.GetBits(), 0,
                        static_cast<std::size_t>(glyph_.GetPitch()) * glyph_.GetHeight());
            if (!RasterizeGlyphAtLevel(glyph_.GetFirstRowAddress(), glyph_.GetPitch(), &clip, dc,
                                       code_, style.level, rasterFlags, nullptr) ||
                !MakeEffects(&b, style))
                return Fail(SRCLOC);
        }
        font::AbcWidths abc;
        if (!dc.GetCharABCWidths(code_, code_, &abc)) {
            ReportHResultError(SRCLOC, HResultFromLastError());
            return false;
        }
        height_ = static_cast<std::int16_t>(
            (style.flags & kCharHeightOverride) ? style.heightOverride : metrics->height);
        abc_ = abc;
        // The whole pen step: a = 1, b = 10 and c = -1 give 10.
        advance_ = static_cast<std::int16_t>(abc.a + static_cast<std::int32_t>(abc.b) + abc.c);
        ascent_ = static_cast<std::int16_t>(metrics->ascent);
        internalLeading_ = static_cast<std::int16_t>(metrics->internalLeading);
        cellIncX_ = gm.cellIncX;
        cellIncY_ = gm.cellIncY;
        originX_ = static_cast<std::int16_t>(gm.originX);
        originY_ = static_cast<std::int16_t>(gm.originY);
        Place(b, style);
        return true;
    }();
    dc.RestoreFont(previous);
    return ok;
}

// Finds the smallest box around glyph, outline and shadow, and how far the glyph lies inside it. A
// 10 x 12 glyph with an outline of 2 and a shadow of 3, 3 cast from the outline has the outline
// box -2, -2, 12, 14 and the shadow box 1, 1, 15, 17; the result is offset 2, 2 and size 17 x 19.
CTextCharaImage::Bounds CTextCharaImage::ComputeBounds(const STextCharStyle& style) const {
    const std::int32_t w = static_cast<std::int32_t>(glyph_.GetWidth());
    const std::int32_t h = static_cast<std::int32_t>(glyph_.GetHeight());
    const std::int32_t ex = Extent(style.outlineX), ey = Extent(style.outlineY);
    const gpu::Rect g{0, 0, w, h};
    const gpu::Rect o{-ex, -ey, w + ex, h + ey};
    const bool outline = (style.flags & kCharOutline) != 0;
    gpu::Rect bounds = outline ? o : g;
    if (style.flags & kCharShadow) {
        gpu::Rect s =
            outline && (style.flags & (kCharShadowFromOutline | kCharShadowFromRing)) ? o : g;
        s.left += style.shadowX;
        s.right += style.shadowX;
        s.top += style.shadowY;
        s.bottom += style.shadowY;
        bounds = {std::min(bounds.left, s.left), std::min(bounds.top, s.top),
                  std::max(bounds.right, s.right), std::max(bounds.bottom, s.bottom)};
    }
    return {-bounds.left, -bounds.top, bounds.Width(), bounds.Height()};
}

// Remakes everything derived from glyph_, which itself stays. The old planes go first, so an
// outline switched off leaves none behind; style_ is taken over only on success.
bool CTextCharaImage::MakeEffects(Bounds* out, const STextCharStyle& style) {
    outline_.Free();
    ring_.Free();
    Bounds b{0, 0, static_cast<std::int32_t>(glyph_.GetWidth()),
             static_cast<std::int32_t>(glyph_.GetHeight())};
    if (glyph_.GetWidth() != 0 && glyph_.GetHeight() != 0) {
        b = ComputeBounds(style);
        if ((style.flags & kCharOutline) && !MakeOutline(style))
            return Fail(SRCLOC);
    }
    style_ = style;
    *out = b;
    return true;
}

bool CTextCharaImage::MakeOutline(const STextCharStyle& style) {
    const auto ex = static_cast<std::uint32_t>(Extent(style.outlineX));
    const auto ey = static_cast<std::uint32_t>(Extent(style.outlineY));
    const std::uint32_t gw = glyph_.GetWidth(), gh = glyph_.GetHeight();
    const std::uint32_t ow = gw + 2 * ex, oh = gh + 2 * ey;
    if (!outline_.Create(ow, oh, 4, false) || !outline_.Clear())
        return Fail(SRCLOC);
    // Padding cleared too: the glyph cache compares planes whole.
    if ((style.flags & (kCharRing | kCharShadowFromRing)) &&
        (!ring_.Create(ow, oh, 4, false) || !ring_.Clear()))
        return Fail(SRCLOC);
    const std::int32_t gp = glyph_.GetPitch(), op = outline_.GetPitch();
    const std::uint8_t* g = glyph_.GetFirstRowAddress();
    std::uint8_t* o = outline_.GetFirstRowAddress();
    // Each glyph pixel adds a third of itself at every offset of the
    // (2X + 1) x (2Y + 1) box, saturating.
    std::vector<std::uint8_t> third(static_cast<std::size_t>(gw) * gh);
    for (std::uint32_t y = 0; y < gh; ++y)
        for (std::uint32_t x = 0; x < gw; ++x)
            third[static_cast<std::size_t>(y) * gw + x] =
                static_cast<std::uint8_t>(g[static_cast<std::ptrdiff_t>(y) * gp + x] / 3);
    // The order of the passes does not matter, as the sums only grow up to 255. A lone pixel of
    // 200 adds 66 to each place it reaches; four such copies meeting in one place sum to 264 and
    // are held at 255.
    for (std::uint32_t dy = 0; dy <= 2 * ey; ++dy)
        for (std::uint32_t y = 0; y < gh; ++y) {
            const std::uint8_t* src = third.data() + static_cast<std::size_t>(y) * gw;
            std::uint8_t* row = o + static_cast<std::ptrdiff_t>(dy + y) * op;
            for (std::uint32_t dx = 0; dx <= 2 * ex; ++dx)
                for (std::uint32_t x = 0; x < gw; ++x) {
                    const std::uint32_t v = row[dx + x] + src[x];
                    row[dx + x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255));
                }
        }
    // The ring is the outline less the glyph, which sits ex, ey inside it: 255 over a glyph pixel
    // of 200 leaves 55, and 66 over 200 leaves 0 rather than wrapping round.
    if (ring_.GetBits()) {
        const std::int32_t rp = ring_.GetPitch();
        std::uint8_t* r = ring_.GetFirstRowAddress();
        for (std::uint32_t y = 0; y < oh; ++y)
            std::memcpy(r + static_cast<std::ptrdiff_t>(y) * rp,
                        o + static_cast<std::ptrdiff_t>(y) * op, ow);
        for (std::uint32_t y = 0; y < gh; ++y)
            for (std::uint32_t x = 0; x < gw; ++x) {
                std::uint8_t& d = r[static_cast<std::ptrdiff_t>(ey + y) * rp + ex + x];
                const std::uint8_t s = g[static_cast<std::ptrdiff_t>(y) * gp + x];
                d = d > s ? static_cast<std::uint8_t>(d - s) : 0;
            }
    }
    return true;
}

// Sets where the image and the layout cell lie relative to the pen. Horizontally, with ascent 16,
// internal leading 2, glyph origin 14 and an outline of 2, the image starts at y = 16 + 2 - 14 - 2
// = 2. Vertical text swaps the cell's sides, so the advance becomes its height, and shifts it left
// by the height plus 1.
void CTextCharaImage::Place(const Bounds& b, const STextCharStyle& style) {
    if (style.flags & kCharVertical) {
        shiftX_ = static_cast<std::int16_t>(-(height_ + 1));
        shiftY_ = 0;
        imageX_ = originX_ - (ascent_ + internalLeading_) - b.ox - 1;
        imageY_ = -originY_ - b.oy;
        cellWidth_ = height_;
        cellHeight_ = advance_;
    } else {
        shiftX_ = shiftY_ = 0;
        imageX_ = originX_ - b.ox;
        imageY_ = ascent_ + internalLeading_ - originY_ - b.oy;
        cellWidth_ = advance_;
        cellHeight_ = height_;
    }
    offsetX_ = b.ox;
    offsetY_ = b.oy;
    style_ = style;
    imageRect_ = {0, 0, b.w, b.h};
}

bool CTextCharaImage::SetStyle(const STextCharStyle* style, bool* remade) {
    if (!style)
        return Fail(SRCLOC);
    STextCharStyle taken = *style;
    // Level, height override and the low flags went into the rasterised plane and the metrics, so
    // a new style cannot change them without another Create.
    taken.level = style_.level;
    taken.heightOverride = style_.heightOverride;
    taken.flags = (style->flags & 0xFFFF0000u) | (style_.flags & 0xFFFFu);
    // The low flags are equal by now, so only the effect flags or, with an outline, its extents
    // force new planes. A change of colour or alpha keeps them.
    const bool remake = taken.flags != style_.flags ||
                        ((taken.flags & kCharOutline) &&
                         (taken.outlineX != style_.outlineX || taken.outlineY != style_.outlineY));
    if (remake) {
        Bounds b;
        if (!MakeEffects(&b, taken))
            return Fail(SRCLOC);
        Place(b, taken);
    } else {
        Place({offsetX_, offsetY_, imageRect_.right, imageRect_.bottom}, taken);
    }
    if (remade)
        *remade = remake;
    return true;
}

bool CTextCharaImage::BuildCell(STextCharCell* out) const {
    if (!out)
        return Fail(SRCLOC);
    *out = STextCharCell{};
    // Adding the offset back gives the corner of the bare glyph; the image position is that of the
    // box with its effects.
    const std::int32_t px = offsetX_ + imageX_, py = offsetY_ + imageY_;
    const auto w = [](const CAlphaSurface& s) { return static_cast<std::int32_t>(s.GetWidth()); };
    const auto h = [](const CAlphaSurface& s) { return static_cast<std::int32_t>(s.GetHeight()); };
    // Planes of 10, 14 and 14 pixels start at 0, 10 and 24 in a cell 38 wide.
    const std::int32_t u0 = 0, u1 = w(glyph_), u2 = u1 + w(outline_);
    out->width = static_cast<std::uint32_t>(u2 + w(ring_));
    out->height = static_cast<std::uint32_t>(std::max({h(glyph_), h(outline_), h(ring_)}));
    for (const CAlphaSurface* plane : {&glyph_, &outline_, &ring_})
        if (plane->GetWidth() != 0 && plane->GetHeight() != 0)
            out->planes[out->planeCount++] = plane;
    const std::uint32_t f = style_.flags;
    // The outline and ring planes begin ex, ey before the glyph, so the quads drawn from them move
    // back by that much.
    const std::int32_t ex = Extent(style_.outlineX), ey = Extent(style_.outlineY);
    const auto all = [f](std::uint32_t bits) { return (f & bits) == bits; };
    // With outline and ring together the letter stays open, so no body is drawn over it.
    if (!all(kCharOutline | kCharRing))
        out->body = {px, py, u0, 0, w(glyph_), h(glyph_)};
    if (f & kCharShadow) {
        const std::int32_t sx = px + style_.shadowX, sy = py + style_.shadowY;
        if (all(kCharShadow | kCharOutline | kCharShadowFromOutline))
            out->shadow = {sx - ex, sy - ey, u1, 0, w(outline_), h(outline_)};
        else if (all(kCharShadow | kCharOutline | kCharShadowFromRing))
            out->shadow = {sx - ex, sy - ey, u2, 0, w(ring_), h(ring_)};
        else
            out->shadow = {sx, sy, u0, 0, w(glyph_), h(glyph_)};
    }
    if (f & kCharOutline) {
        if (f & kCharRing)
            out->outline = {px - ex, py - ey, u2, 0, w(ring_), h(ring_)};
        else
            out->outline = {px - ex, py - ey, u1, 0, w(outline_), h(outline_)};
    }
    return true;
}

bool CTextCharaImage::GetImageRect(gpu::Rect* out) const {
    if (!out)
        return Fail(SRCLOC);
    *out = {imageRect_.left + imageX_, imageRect_.top + imageY_, imageRect_.right + imageX_,
            imageRect_.bottom + imageY_};
    return true;
}

bool CTextCharaImage::GetCellRect(gpu::Rect* out) const {
    if (!out)
        return Fail(SRCLOC);
    const std::int32_t x = shiftX_ + offsetX_, y = shiftY_ + offsetY_;
    *out = {x, y, x + cellWidth_, y + cellHeight_};
    return true;
}

}  // namespace talvenia::engine
