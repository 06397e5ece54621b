// Any CP932 text with ruby, indents, colour changes and attribute changes
// goes into a text field on a headless glyph cache, which is refreshed and
// drawn. Outline extents are kept to 0..3: an outline costs the square of
// its extent, which only the skins' own values bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzParts.h"
#include "FuzzReports.h"
#include "TextScene.h"
#include "TextFieldInput.h"
#include "engine/text/TextField.h"
#include "platform/font/Glyph.h"

namespace talvenia::engine {

namespace {

// The input's first part is cut into 8-byte records: the first sets up a text block, and the later
// ones change the field through ruby, indents, colours, attributes or spacing. The other two parts
// are the text and the ruby string. After these edits the field is refreshed once, and if that
// succeeds its glyph cells are checked against the cache pages before it is drawn and measured.
// The device and the cache live on from one input to the next, while the field is new each time.
constexpr std::uint32_t kSides[2] = {512, 256};
// Counted in bytes, so the cut can split a two-byte CP932 character and leave a lone lead byte at
// the end.
constexpr std::size_t kMaxText = 600;
constexpr std::size_t kMaxOps = 40;

// Colour changes ask for index 0 to 2, so both a known colour and the no-colour answer occur.
std::uint32_t Resolve(std::uint32_t index, void*) {
    return index == 1 ? 0x00FF8040 : CTextField::kNoColour;
}

// Reads bytes 0, 1 and 4 to 6 of r, so a caller may pass a record shifted by one byte and still
// stay inside its 8 bytes. Outline extents share byte 6: 0x0B gives x 3 and y 2.
STextCharStyle StyleOf(const std::uint8_t* r) {
    STextCharStyle s;
    s.colour = 0xFFFFFF;
    s.level = static_cast<std::uint8_t>(r[0] % 8);
    const std::uint8_t f = r[1];
    s.flags = (f & 0x1 ? kCharShadow : 0) | (f & 0x2 ? kCharOutline : 0) |
              (f & 0x4 ? kCharRing : 0) | (f & 0x8 ? kCharShadowFromOutline : 0) |
              (f & 0x10 ? kCharShadowFromRing : 0) | (f & 0x20 ? kCharVertical : 0);
    s.shadowX = static_cast<std::int8_t>(r[4]);
    s.shadowY = static_cast<std::int8_t>(r[5]);
    s.shadowAlpha = 200;
    s.outlineX = static_cast<std::int16_t>(r[6] & 3);
    s.outlineY = static_cast<std::int16_t>((r[6] >> 2) & 3);
    s.outlineColour = 0x202020;
    s.outlineAlpha = 255;
    return s;
}

// Every placed cell lies inside its page.
void CheckCells(const CTextField& f, const CTextFieldCharTextureBuffer& cache) {
    // The page number is tested first; only then may it index kSides, which has one entry per
    // cache page.
    const auto check = [&](const STextCharCell& c) {
        if (c.page >= cache.PageCount() || c.x + c.width > kSides[c.page] ||
            c.y + c.height > kSides[c.page])
            __builtin_trap();
    };
    for (std::size_t i = 0; i < f.CharCount(); ++i)
        check(f.Char(i).cell);
    // Ruby entries without a base are skipped, and their cells are not checked.
    for (std::size_t i = 0; i < f.RubyCount(); ++i)
        if (f.Ruby(i).base)
            check(f.Ruby(i).cell);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TextScene scene(2, kSides);
    if (!scene.ready)
        return 0;
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 3);
    const std::string_view ops = parts[0];
    // The first record is read without further length checks, so all 8 bytes must be there.
    if (ops.size() < 8)
        return 0;
    const std::string text(parts.size() > 1 ? parts[1].substr(0, kMaxText) : std::string_view());
    const std::string ruby(parts.size() > 2 ? parts[2].substr(0, 64) : std::string_view());
    const auto* head = reinterpret_cast<const std::uint8_t*>(ops.data());

    CTextField field;
    // Nothing here depends on the input, so a failure is a defect and traps.
    if (field.Initialize(&scene.graphics, nullptr, nullptr, 0) != S_OK ||
        scene.cache.AddField(&field) != S_OK)
        __builtin_trap();
    field.SetColorResolver(&Resolve, nullptr);
    (void)field.SetAreaSize(1 + head[2] * 3, 600);  // at least 1: cannot fail
    STextBlock block;
    block.text = text.c_str();
    // Byte 3 serves three fields with overlapping bits: 0x85 gives face 1, weight 700 and layout
    // flags 0x05.
    block.faceId = head[3] % 4;
    block.height = static_cast<std::uint16_t>(8 + head[7] % 40);
    block.weight = head[3] & 0x80 ? 700 : 400;
    block.style = StyleOf(head);
    block.layoutFlags = head[3] & 0x3F;
    (void)field.SetText(&block);  // a failed glyph leaves the characters before it

    // Record 0 was the style, so operations start at byte 8 and at most kMaxOps run. A partial
    // record at the end is ignored: 20 bytes give one operation.
    for (std::size_t at = 8; at + 8 <= ops.size() && at / 8 <= kMaxOps; at += 8) {
        const auto* r = reinterpret_cast<const std::uint8_t*>(ops.data() + at);
        switch (r[0] % kTextOpCount) {
            case kTextOpRuby: {
                STextRubyInfo info;
                info.paragraph = r[1] % 4;
                info.column = r[2] % 40;
                info.count = r[3] % 16;
                info.flags = r[4] & 0x13;
                info.text = ruby.c_str();
                info.faceId = r[6] % 4;
                info.height = static_cast<std::uint16_t>(6 + r[5] % 16);
                info.weight = 400;
                // Shifted by one so that the operation byte does not also set the level; the
                // outline then comes from byte 7.
                info.style = StyleOf(r + 1);
                (void)field.AddRuby(&info);
                break;
            }
            case kTextOpIndent:
                (void)field.SetIndent(r[1] % 4, r[2] % 8);
                break;
            case kTextOpColour:
                (void)field.AddColorChange(r[1] % 4, r[2] % 40, r[3] % 3);
                break;
            case kTextOpAttribute: {
                STextCharAttr a;
                a.paragraph = r[1] % 4;
                a.column = r[2] % 40;
                a.count = r[3] % 32;
                // The low byte comes first and 12 bits are kept: 0x34, 0x12 gives 0x234.
                a.mask = (r[4] | r[5] << 8) & 0xFFF;
                a.faceId = r[6] % 5 == 4 ? 0x01000000 : r[6] % 5;  // one face not in the table
                a.height = static_cast<std::uint16_t>(6 + r[7] % 40);
                a.weight = r[7] & 1 ? 700 : 400;
                a.style = StyleOf(r + 1);
                a.style.heightOverride = static_cast<std::int16_t>(r[7] % 48);
                (void)field.ApplyCharAttributes(&a);
                break;
            }
            // Only kTextOpSpacing is left here. Spacings keep their sign, from -7 to 7 (0xF7 is -9
            // and gives -1), and the area sides stay at least 1.
            default:
                (void)field.SetCharSpace(static_cast<std::int8_t>(r[1]) % 8);
                (void)field.SetLineSpace(static_cast<std::int8_t>(r[2]) % 8);
                (void)field.SetAreaSize(1 + r[3] * 3, 1 + r[4] * 2);
                break;
        }
    }

    gpu::Device* device = scene.graphics.GetDevicePointer();
    (void)device->BeginScene();  // a scene for the draws below
    if (field.Refresh(false) == S_OK) {
        CheckCells(field, scene.cache);
        (void)field.Draw(255);
        (void)field.DrawLinePart(0, 3, 128);
        // The first call passes no lists and takes only the counts, which size the vectors for the
        // second. The field must not change between the two.
        std::uint32_t chars = 0, rubies = 0;
        (void)field.GetLineDrawList(0, &chars, nullptr, &rubies, nullptr);
        std::vector<STextCharDraw> c(chars), r(rubies);
        (void)field.GetLineDrawList(0, &chars, c.data(), &rubies, r.data());
        gpu::Rect rect;
        (void)field.GetBoundingRect(&rect, true);
        (void)field.GetLastCharRect(&rect);
    }
    (void)device->EndScene();
    // This input's fonts are gone; their glyphs kept would read as its leak
    // and make every input pay for a leak search.
    font::ForgetKeptGlyphs();
    return 0;
}

}  // namespace talvenia::engine
