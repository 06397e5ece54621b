#pragma once
// Where the training window cuts its pictures from picture 0 of
// "training.4ag" and where it puts them. The art fixture paints the sheet
// from this same table.
#include <cstdint>

namespace talvenia::game::slg::training {

struct SCut {
    std::int32_t x, y, w, h;
};
// A fixed picture of a page: destination, then its cell in the sheet.
struct SSprite {
    std::int32_t dx, dy;
    SCut cut;
};

inline constexpr std::int32_t kSheetEdge = 1024;
inline constexpr std::int32_t kPortraitEdge = 128;
inline constexpr std::int32_t kPortraits = 14;  // pictures 1-14

inline constexpr SCut kBody{1, 1, 718, 512};
inline constexpr std::int32_t kBodyX = 71, kBodyY = 2;
inline constexpr SCut kBar{1, 515, 343, 59};
inline constexpr std::int32_t kBarY = 530;
inline constexpr SCut kRowSelected{346, 515, 223, 27};
inline constexpr SCut kRowHeld{346, 544, 223, 27};

// Arrow a (0 up, 1 down) in item state s (0 normal, 1 selected, 2 held,
// 3 disabled).
inline constexpr SCut Arrow(std::int32_t a, std::int32_t s) {
    return {571 + 36 * s, 515 + 24 * a, 34, 22};
}
// God-beast class icon of class c (1-5).
inline constexpr SCut BeastIcon(std::int32_t c) {
    return {721 + 25 * (c - 1), 1, 23, 23};
}
// Name picture k (story index - 1, 0-14); the grey variant lies
// kGreyOffset to the right.
inline constexpr std::int32_t kNames = 15, kGreyOffset = 130;
inline constexpr SCut NamePicture(std::int32_t k) {
    return {1 + 261 * (k / 8), 577 + 32 * (k % 8), 128, 30};
}

// Label cell n of the label strip; a record takes w x h of it.
inline constexpr SCut Label(std::int32_t n, std::int32_t w = 70, std::int32_t h = 24) {
    return {1 + 101 * (n % 10), 835 + 26 * (n / 10), w, h};
}
inline constexpr std::int32_t kLabelCells = 21;

inline constexpr SSprite kTrainerPage[17] = {
    {100, 40, Label(0, 99)},      {150, 60, Label(1, 99)},  {560, 160, Label(2)},
    {560, 186, Label(3)},         {560, 226, Label(4, 99)}, {643, 259, BeastIcon(1)},
    {643, 301, BeastIcon(2)},     {643, 343, BeastIcon(3)}, {643, 384, BeastIcon(4)},
    {643, 423, BeastIcon(5)},     {668, 261, Label(5, 24)}, {668, 304, Label(5, 24)},
    {668, 344, Label(5, 24)},     {668, 385, Label(5, 24)}, {668, 425, Label(5, 24)},
    {425, 114, Label(6, 99, 20)}, {20, 545, Label(7, 99)},
};

inline constexpr SSprite kTraineePage[20] = {
    {100, 40, Label(8, 99)},   {150, 60, Label(9, 99)},       {610, 126, Label(5, 24)},
    {668, 126, Label(10, 24)}, {520, 182, Label(11, 40)},     {630, 182, Label(10, 24)},
    {520, 220, Label(12, 40)}, {630, 220, Label(10, 24)},     {520, 247, Label(13, 40)},
    {630, 247, Label(10, 24)}, {520, 274, Label(14, 40)},     {630, 274, Label(10, 24)},
    {520, 301, Label(15, 40)}, {630, 301, Label(10, 24)},     {580, 386, Label(16)},
    {580, 443, Label(17)},     {553, 123, Label(19, 29, 29)}, {425, 114, Label(6, 99, 20)},
    {20, 545, Label(7, 99)},   {520, 212, Label(20, 200, 3)},
};

// The list's items: rows (ids 2-10) and the two arrows (ids 0, 1).
inline constexpr std::int32_t kRowX = 145, kRowY = 88, kRowPitch = 30, kRowW = 229, kRowH = 30;
inline constexpr std::int32_t kArrowY = 374, kArrowW = 34, kArrowH = 22;
inline constexpr std::int32_t kArrowX[2] = {160, 194};

}  // namespace talvenia::game::slg::training
