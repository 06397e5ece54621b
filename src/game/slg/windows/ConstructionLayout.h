#pragma once
// Where the construction window cuts its pictures from the atlas of
// "Construction.4ag" and where its items sit. The art fixture paints the
// atlas from this same table.
#include <cstdint>

namespace talvenia::game::slg::construction {

struct SCut {
    std::int32_t x, y, w, h;
};

inline constexpr std::int32_t kAtlasEdge = 1024;

inline constexpr SCut kBackground{2, 2, 780, 542};
inline constexpr SCut kFooter{2, 666, 232, 59};
inline constexpr SCut kTabSelected{241, 666, 283, 23};
inline constexpr SCut kTabFocused{241, 691, 283, 23};
inline constexpr SCut kRowSelected{241, 716, 313, 21};
inline constexpr SCut kRowFocused{241, 739, 313, 21};
inline constexpr SCut kSeparator{784, 540, 14, 21};

// Pictures copied in when the selection changes.
inline constexpr SCut kNameArea{822, 385, 128, 58};
inline constexpr SCut kPreviewArea{822, 251, 128, 128};
inline constexpr SCut kExplanationArea{2, 546, 293, 91};

// Name plate of story index c (1-15).
inline constexpr SCut ArchitectPlate(std::int32_t c) {
    return c <= 8 ? SCut{1 + 101 * (c - 1), 768, 99, 30} : SCut{1 + 101 * (c - 9), 800, 99, 30};
}
// Name plate of building type b (1-12).
inline constexpr SCut BuildingPlate(std::int32_t b) {
    return b <= 6 ? SCut{650, 625 + 23 * (b - 1), 130, 21} : SCut{782, 625 + 23 * (b - 7), 130, 21};
}

// Digit glyph g (0-9, 10 plus, 11 minus, 12 suffix).
inline constexpr SCut SmallDigit(std::int32_t g) {
    return {800, 241 + 19 * g, 9, 17};
}
inline constexpr SCut LargeDigit(std::int32_t g) {
    return {784, 241 + 23 * g, 12, 21};
}
inline constexpr std::int32_t kSmallAdvance = 8, kLargeAdvance = 9;

// Button pictures by look 0-3, their size and offset from the item.
struct SButtonLooks {
    std::int32_t x[4], y[4];
    std::int32_t w, h;
    std::int32_t dx, dy;
};
inline constexpr SButtonLooks kButtons[6] = {
    {{784, 784, 784, 784}, {31, 61, 91, 1}, 86, 28, 0, 0},
    {{784, 784, 784, 784}, {151, 181, 211, 121}, 111, 28, 0, 0},
    {{555, 584, 613, 526}, {666, 666, 666, 666}, 27, 20, 1, -2},
    {{555, 584, 612, 526}, {688, 688, 688, 688}, 27, 20, 1, -2},
    {{51, 100, 149, 2}, {745, 745, 745, 745}, 47, 16, 0, 0},
    {{50, 98, 146, 2}, {727, 727, 727, 727}, 46, 16, 0, 0},
};

// Item rectangles by id.
inline constexpr SCut ItemRect(std::int32_t id) {
    constexpr SCut kFixed[6] = {{494, 475, 85, 25}, {601, 475, 109, 25}, {497, 154, 29, 15},
                                {497, 169, 29, 15}, {599, 441, 45, 14},  {688, 441, 45, 14}};
    if (id < 6)
        return kFixed[id];
    if (id < 9)
        return {80, 86 + 26 * (id - 6), 272, 26};
    return {68, 262 + 21 * (id - 9), 284, 21};
}

// Picture sizes of the three copied containers.
inline constexpr SCut kPreviewPicture{0, 0, 128, 128};
inline constexpr SCut kNamePicture{0, 0, 128, 58};
inline constexpr SCut kExplanationPicture{0, 0, 293, 91};

}  // namespace talvenia::game::slg::construction
