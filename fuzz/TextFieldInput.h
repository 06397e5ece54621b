#pragma once
// The text field fuzzer's input, shared with the seed tool: three parts
// (FuzzParts.h): operations, the text (CP932), the ruby text. The
// operations are 8-byte records; the first sets the style and the area,
// each later one is an operation picked by its first byte (kTextOp...).
#include <array>
#include <cstdint>
#include <vector>

namespace talvenia {

using TextFieldRecord = std::array<std::uint8_t, 8>;

enum TextFieldOp : std::uint8_t {
    kTextOpRuby = 0,       // paragraph, column, count, flags, height
    kTextOpIndent = 1,     // paragraph, count
    kTextOpColour = 2,     // paragraph, column, colour index
    kTextOpAttribute = 3,  // paragraph, column, count, mask low, mask high, face, height
    kTextOpSpacing = 4,    // character space, line space, area width / 3, height / 2
    kTextOpCount = 5,
};

// Style record: level, flag bits (0x1 shadow, 0x2 outline, 0x4 ring, 0x8
// shadow from outline, 0x10 shadow from ring), area width / 3, layout
// flags, shadow x, shadow y (signed), outline extent (low 2 bits x, next 2 y),
// height.
inline std::vector<std::uint8_t> TextFieldOps(const TextFieldRecord& style,
                                              const std::vector<TextFieldRecord>& ops) {
    std::vector<std::uint8_t> out(style.begin(), style.end());
    for (const TextFieldRecord& r : ops)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

}  // namespace talvenia
