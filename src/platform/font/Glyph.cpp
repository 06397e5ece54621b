/*
 * Turns character codes into glyph images and widths through FreeType. GetGlyphOutline checks the
 * font, format and matrix, looks the glyph up in a cache and on a miss has it rasterised;
 * GetCharABCWidths measures outlines without drawing them and keeps a cache of its own. Both find
 * their glyph through GlyphIndexOf, which goes from code page 932 by way of UTF-8 to a code point.
 * The caches, the counter and the FreeType face are used under FontLock, which nested calls take
 * again. A face's transform is set just for one load and cleared at once, because the width code
 * loads from the same face and expects none.
 */
#include "platform/font/Glyph.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "platform/font/FontLock.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::font {
namespace {

// 1.0 in the 16.16 fixed point of GlyphMatrix.
constexpr std::int32_t kOne = 0x10000;

std::uint64_t g_rasterizations = 0;

// Decodes the first code point. The length comes from the lead byte alone, so it may differ from
// the string's size; GlyphIndexOf compares the two to accept exactly one character. The bytes E3
// 81 82 give n = 3, then 3, 0xC1 and finally 0x3042. An empty string gives code point 0 with
// length 1, which that comparison turns down.
std::uint32_t FirstCodePoint(std::string_view utf8, std::size_t* length) {
    const auto c = static_cast<unsigned char>(utf8.empty() ? 0 : utf8[0]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n && k < utf8.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    *length = n;
    return cp;
}

// Call it with the lock held: NativeFace may change the current size of a face that several fonts
// share.
bool SimulatesBold(const CFont& font) {
    const auto* face = static_cast<FT_Face>(font.NativeFace());
    return font.GetMetrics().weight >= 600 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
}

// The accepted transforms: s * identity or the quarter turn, s = 1 or 2.
bool IsAcceptedMatrix(const GlyphMatrix& m, bool* turned) {
    // On a refusal turned is left as the caller set it.
    for (const std::int32_t s : {kOne, 2 * kOne}) {
        if (m.m11 == s && m.m22 == s && m.m12 == 0 && m.m21 == 0) {
            *turned = false;
            return true;
        }
        if (m.m11 == 0 && m.m22 == 0 && m.m12 == -s && m.m21 == s) {
            *turned = true;
            return true;
        }
    }
    return false;
}

// Rounds 26.6 fixed point to the nearest pixel, halves upwards: 100 (1.56 pixels) gives 2, and -96
// (-1.5) gives -1.
std::int32_t PixelsOf(FT_Pos v) {
    return static_cast<std::int32_t>((v + 32) >> 6);
}

// All that decides a glyph's image. The matrix is four 32-bit integers without padding, so
// comparing its bytes equals comparing its fields.
struct GlyphKey {
    std::uint64_t font = 0;
    std::uint32_t code = 0;
    std::uint32_t format = 0;
    GlyphMatrix matrix;
    bool operator==(const GlyphKey& o) const {
        return font == o.font && code == o.code && format == o.format &&
               std::memcmp(&matrix, &o.matrix, sizeof matrix) == 0;
    }
};

// m11 and m12 are enough of the matrix to hash: among the accepted transforms the pair (s, 0) or
// (0, -s) already settles the other two. The final shift folds high bits into the low ones.
struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        std::uint64_t h = k.font * 0x9E3779B97F4A7C15ull;
        for (const std::uint64_t v :
             {std::uint64_t{k.code}, std::uint64_t{k.format},
              static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.matrix.m11)),
              static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.matrix.m12))})
            h = (h ^ v) * 0x100000001B3ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// A made glyph. The engine asks for a glyph's size and then for its image,
// and text repeats its characters: like the system, the glyph layer keeps
// the glyphs it made (keyed by the font's serial, so a freed font's glyphs
// are never taken for another's) and forgets them all when too many are kept.
struct LastGlyph {
    GlyphMetrics metrics;
    // Rows of PitchOf bytes in the key's format; empty for a glyph that draws nothing.
    std::vector<std::uint8_t> image;
};

// The limit holds for each of the two caches separately.
constexpr std::size_t kKeptGlyphs = 2048;

std::unordered_map<GlyphKey, LastGlyph, GlyphKeyHash>& Kept() {
    static std::unordered_map<GlyphKey, LastGlyph, GlyphKeyHash> kept;
    return kept;
}

// Needs no format or matrix, since widths are measured on the untransformed outline.
struct AbcKey {
    std::uint64_t font;
    std::uint32_t code;
    bool operator==(const AbcKey& o) const { return font == o.font && code == o.code; }
};
struct AbcKeyHash {
    std::size_t operator()(const AbcKey& k) const {
        return static_cast<std::size_t>((k.font * 0x9E3779B97F4A7C15ull) ^ k.code);
    }
};

std::unordered_map<AbcKey, AbcWidths, AbcKeyHash>& KeptAbc() {
    static std::unordered_map<AbcKey, AbcWidths, AbcKeyHash> kept;
    return kept;
}

// Bytes a row. A 1-bit row 33 pixels wide takes 8 bytes, and a byte-a-pixel row 5 wide also takes
// 8.
std::uint32_t PitchOf(std::uint32_t format, std::uint32_t width) {
    return format == GGO_BITMAP ? (width + 31) / 32 * 4 : (width + 3) & ~3u;
}

// Rasterises into last (coverage 0..255 a byte, then encoded in format).
bool Rasterize(const CFont& font, const GlyphKey& key, bool turned, LastGlyph* out) {
    auto* face = static_cast<FT_Face>(font.NativeFace());
    // FT_Matrix lists xx, xy, yx, yy, and xy is the share of y in x', which GlyphMatrix calls m21;
    // hence m21 comes before m12.
    FT_Matrix m{key.matrix.m11, key.matrix.m21, key.matrix.m12, key.matrix.m22};
    const bool mono = key.format == GGO_BITMAP;
    // The transform is a setting of the face, applied to outline and advance as the glyph loads.
    // It is cleared before any return below, or the next load from this face would be scaled or
    // turned too.
    FT_Set_Transform(face, &m, nullptr);
    const FT_Error loaded =
        FT_Load_Glyph(face, GlyphIndexOf(font, key.code),
                      FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL));
    FT_Set_Transform(face, nullptr, nullptr);
    const FT_GlyphSlot slot = face->glyph;
    // A glyph without an outline cannot be transformed or rendered here, so it is refused.
    if (loaded != 0 || slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        os::SetLastError(os::ERROR_INVALID_DATA);
        return false;
    }
    // Refuse before the renderer allocates: the control box bounds the image.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The box is in 1/64 pixel; the 2 added allow for a partly covered pixel at either side. A box
    // 2046 pixels wide passes, one of 2047 does not.
    if (slot->outline.n_points > 0 &&
        (((box.xMax - box.xMin) >> 6) + 2 > static_cast<FT_Pos>(kMaxGlyphEdge) ||
         ((box.yMax - box.yMin) >> 6) + 2 > static_cast<FT_Pos>(kMaxGlyphEdge))) {
        os::SetLastError(os::ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    GlyphMetrics gm;
    // The advance has been through the matrix already: a quarter turn makes (a, 0) into (0, -s *
    // a), which is why the bold pixel below is subtracted from cellIncY.
    gm.cellIncX = static_cast<std::int16_t>(PixelsOf(slot->advance.x));
    gm.cellIncY = static_cast<std::int16_t>(PixelsOf(slot->advance.y));
    const bool bold = SimulatesBold(font);
    if (bold) {
        // One more pixel along the baseline, in the advance's direction.
        if (turned)
            gm.cellIncY = static_cast<std::int16_t>(gm.cellIncY - 1);
        else
            gm.cellIncX = static_cast<std::int16_t>(gm.cellIncX + 1);
    }
    out->image.clear();
    // A glyph without points, such as a space, skips the renderer and is not counted.
    if (slot->outline.n_points > 0) {
        if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
            os::SetLastError(os::ERROR_INVALID_DATA);
            return false;
        }
        ++g_rasterizations;
    }
    const FT_Bitmap& bm = slot->bitmap;
    std::uint32_t w = bm.width, h = bm.rows;
    // A blank glyph is a success: it keeps its advance, with a black box of 0 by 0 and no image.
    if (slot->outline.n_points == 0 || w == 0 || h == 0 || w > kMaxGlyphEdge || h > kMaxGlyphEdge) {
        if (w > kMaxGlyphEdge || h > kMaxGlyphEdge) {
            os::SetLastError(os::ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        out->metrics = gm;
        return true;
    }
    // Coverage a byte a pixel, smeared one pixel along the baseline for bold.
    const std::uint32_t cw = w + (bold && !turned ? 1 : 0);
    // A turned glyph's baseline runs downwards, so its extra bold pixel is a row instead of a
    // column.
    const std::uint32_t ch = h + (bold && turned ? 1 : 0);
    std::vector<std::uint8_t> cov(static_cast<std::size_t>(cw) * ch, 0);
    for (std::uint32_t y = 0; y < h; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (std::uint32_t x = 0; x < w; ++x) {
            // Mono rows hold eight pixels a byte, leftmost in the top bit: pixel 10 is bit 5 of
            // byte 1.
            const std::uint8_t v = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            std::uint8_t& d = cov[static_cast<std::size_t>(y) * cw + x];
            // The maximum matters for bold, where the pixel before may have spread into this one
            // already: a row 0, 200, 50 becomes 0, 200, 200, 50.
            d = std::max(d, v);
            if (bold) {
                std::uint8_t& e = turned ? cov[static_cast<std::size_t>(y + 1) * cw + x]
                                         : cov[static_cast<std::size_t>(y) * cw + x + 1];
                e = std::max(e, v);
            }
        }
    }
    gm.blackBoxX = cw;
    gm.blackBoxY = ch;
    // Bold adds its pixel at the right or the bottom, so the top-left corner stays where FreeType
    // put it.
    gm.originX = slot->bitmap_left;
    gm.originY = slot->bitmap_top;
    out->metrics = gm;

    const std::uint32_t pitch = PitchOf(key.format, cw);
    out->image.assign(static_cast<std::size_t>(pitch) * ch, 0);
    // The highest value of the format; unused for 1-bit images.
    const std::uint32_t levels = key.format == GGO_GRAY2_BITMAP   ? 4
                                 : key.format == GGO_GRAY4_BITMAP ? 16
                                                                  : 64;
    for (std::uint32_t y = 0; y < ch; ++y) {
        std::uint8_t* dst = out->image.data() + static_cast<std::size_t>(y) * pitch;
        const std::uint8_t* src = cov.data() + static_cast<std::size_t>(y) * cw;
        for (std::uint32_t x = 0; x < cw; ++x) {
            if (mono) {
                if (src[x])
                    dst[x >> 3] = static_cast<std::uint8_t>(dst[x >> 3] | (0x80 >> (x & 7)));
            } else {
                // Scales 0..255 to 0..levels with rounding: with 64 levels, 128 gives (8192 + 127)
                // / 255 = 32, and 255 gives 64.
                dst[x] = static_cast<std::uint8_t>((src[x] * levels + 127) / 255);
            }
        }
    }
    return true;
}

}  // namespace

const CFont* CTextContext::SelectFont(const CFont* font) {
    const CFont* previous = font_;
    if (font)
        font_ = font;
    return previous;
}

// A missing font is reported ahead of a null out, each with its own error.
bool CTextContext::GetTextMetrics(TextMetrics* out) const {
    if (!font_ || !out) {
        os::SetLastError(font_ ? os::ERROR_INVALID_PARAMETER : os::ERROR_INVALID_HANDLE);
        return false;
    }
    *out = font_->GetMetrics();
    return true;
}

std::string CTextContext::GetTextFace() const {
    return font_ ? font_->GetTextFace() : std::string();
}

CTextContext& MainTextContext() {
    static CTextContext context;
    return context;
}

// Codes below 0x100 convert as one byte, others as two with the lead first: 0x82A0 becomes the
// bytes 82 A0 and then U+3042. A replacement character, or a result of several code points, counts
// as not found. For private fonts of character set 1 a missing one-byte code is tried again in the
// private area, 0x41 at 0xF041.
std::uint32_t GlyphIndexOf(const CFont& font, std::uint32_t code) {
    const std::lock_guard guard(FontLock());
    auto* face = static_cast<FT_Face>(font.NativeFace());
    if (!face || code > 0xFFFF)
        return 0;
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const std::string_view cp932 =
        code < 0x100 ? std::string_view(bytes + 1, 1) : std::string_view(bytes, 2);
    const std::string utf8 = text::Cp932ToUtf8(cp932);
    std::size_t length = 0;
    const std::uint32_t cp = FirstCodePoint(utf8, &length);
    FT_UInt index = cp != 0xFFFD && length == utf8.size() ? FT_Get_Char_Index(face, cp) : 0;
    // Private symbol fonts keep their one-byte glyphs in the private area.
    if (index == 0 && code < 0x100 && font.IsPrivate() && font.Request().charSet == 1)
        index = FT_Get_Char_Index(face, 0xF000 + code);
    return index;
}

// A caller asks once for the size and again with a buffer; the second call is answered from the
// cache. A failed glyph is not kept, so asking again tries it again.
std::uint32_t GetGlyphOutline(CTextContext& dc, std::uint32_t code, std::uint32_t format,
                              GlyphMetrics* metrics, std::uint32_t size, void* buffer,
                              const GlyphMatrix& matrix) {
    const std::lock_guard guard(FontLock());
    const CFont* font = dc.Font();
    bool turned = false;
    if (!font || !font->NativeFace()) {
        os::SetLastError(os::ERROR_INVALID_HANDLE);
        return GDI_ERROR;
    }
    if ((format != GGO_BITMAP && format != GGO_GRAY2_BITMAP && format != GGO_GRAY4_BITMAP &&
         format != GGO_GRAY8_BITMAP) ||
        !IsAcceptedMatrix(matrix, &turned)) {
        os::SetLastError(os::ERROR_INVALID_PARAMETER);
        return GDI_ERROR;
    }
    const GlyphKey key{font->Serial(), code, format, matrix};
    auto& kept = Kept();
    auto it = kept.find(key);
    if (it == kept.end()) {
        LastGlyph made;
        if (!Rasterize(*font, key, turned, &made))
            return GDI_ERROR;
        // Emptied only once the new glyph is made, and before it goes in, so that the iterator
        // taken below stays valid.
        if (kept.size() >= kKeptGlyphs)
            kept.clear();
        it = kept.emplace(key, std::move(made)).first;
    }
    const LastGlyph& last = it->second;
    if (metrics)
        *metrics = last.metrics;
    const auto needed = static_cast<std::uint32_t>(last.image.size());
    // The metrics are out by now, so they are filled for a size query and for too small a buffer
    // as well.
    if (!buffer || size == 0 || needed == 0)
        return needed;
    if (size < needed) {
        os::SetLastError(os::ERROR_INSUFFICIENT_BUFFER);
        return GDI_ERROR;
    }
    std::memcpy(buffer, last.image.data(), needed);
    return needed;
}

// Fills out in order of code. If a glyph fails to load, the entries before it are already written.
bool GetCharABCWidths(CTextContext& dc, std::uint32_t first, std::uint32_t last, AbcWidths* out) {
    const std::lock_guard guard(FontLock());
    const CFont* font = dc.Font();
    if (!font || !font->NativeFace()) {
        os::SetLastError(os::ERROR_INVALID_HANDLE);
        return false;
    }
    if (!out || last < first) {
        os::SetLastError(os::ERROR_INVALID_PARAMETER);
        return false;
    }
    auto* face = static_cast<FT_Face>(font->NativeFace());
    const bool bold = SimulatesBold(*font);
    auto& kept = KeptAbc();
    // The end is tested before the step, so a last of 0xFFFFFFFF cannot wrap the counter round and
    // loop forever.
    for (std::uint32_t code = first;; ++code) {
        AbcWidths& abc = out[code - first];
        const AbcKey key{font->Serial(), code};
        if (const auto it = kept.find(key); it != kept.end()) {
            abc = it->second;
            if (code == last)
                break;
            continue;
        }
        if (FT_Load_Glyph(face, GlyphIndexOf(*font, code),
                          FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) {
            os::SetLastError(os::ERROR_INVALID_DATA);
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        const std::int32_t advance = PixelsOf(slot->advance.x) + (bold ? 1 : 0);
        abc = AbcWidths{};
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            // Widened outwards to whole pixels. Edges at 70 and 200 become 64 and 256, so a = 1
            // and b = 3; with an advance of 5, c is 1. Bold makes b 4 and the advance 6, and c
            // stays 1.
            const FT_Pos left = box.xMin & ~63, right = (box.xMax + 63) & ~63;
            abc.a = static_cast<std::int32_t>(left >> 6);
            abc.b = static_cast<std::uint32_t>((right - left) >> 6) + (bold ? 1 : 0);
        }
        // a + b + c is the advance by construction; a blank glyph has it all in c.
        abc.c = advance - abc.a - static_cast<std::int32_t>(abc.b);
        if (kept.size() >= kKeptGlyphs)
            kept.clear();
        kept.emplace(key, abc);
        if (code == last)
            break;
    }
    return true;
}

std::uint64_t GlyphRasterizations() {
    const std::lock_guard guard(FontLock());
    return g_rasterizations;
}

}  // namespace talvenia::font
