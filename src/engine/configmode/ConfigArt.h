#pragma once
// Where the configuration screen cuts its pictures from "Config.4ag" (one
// 1024 x 1024 atlas of "wnd.arc"). The sample data paints its sheet from
// these same tables, so the two never drift apart.
#include <cstdint>

namespace talvenia::engine::configart {

// A cell copies the source rectangle to the item position plus the offset.
struct SConfigCell {
    std::int32_t dx, dy, sx, sy, w, h, reserved;
};
// A plain picture at a fixed screen position.
struct SConfigPiece {
    std::int32_t x, y, sx, sy, w, h;
};

inline constexpr std::int32_t kAtlasSide = 1024;

// Tabs: 66 x 33 at source x 505 + 68 i, y 87 / 122 / 157 / 87 by state.
inline constexpr std::int32_t kTabSourceX[4] = {505, 573, 641, 709};
inline constexpr std::int32_t kTabSourceY[4] = {87, 122, 157, 87};
inline constexpr SConfigCell TabCell(std::uint32_t tab, std::uint32_t state) {
    return {0, 0, kTabSourceX[tab], kTabSourceY[state], 66, 33, 0};
}

// The four buttons 1010..1013, each in normal, focused, pressed, disabled.
struct SButtonArt {
    std::int32_t x, y, w, h;
    std::int32_t sx, sy[4];
};
inline constexpr SButtonArt kButtonArt[4] = {{490, 568, 74, 32, 1, {231, 265, 299, 197}},
                                             {575, 566, 72, 33, 77, {232, 267, 302, 197}},
                                             {666, 568, 41, 28, 151, {227, 257, 287, 197}},
                                             {715, 566, 69, 30, 194, {229, 261, 293, 197}}};

inline constexpr SConfigPiece kHeader{0, 0, 0, 337, 800, 66};
inline constexpr SConfigPiece kFixedPieces[3] = {
    {432, 496, 412, 405, 337, 52}, {754, 18, 837, 1, 46, 531}, {0, 54, 813, 1, 22, 468}};
inline constexpr SConfigPiece kFramePieces[2] = {{391, 547, 1, 405, 409, 53},
                                                 {0, 511, 374, 246, 426, 89}};
inline constexpr SConfigPiece kSeparator{0, 0, 967, 1, 13, 34};
inline constexpr SConfigPiece kCornerMarkTopLeft{0, 0, 748, 1, 25, 21};
inline constexpr SConfigPiece kCornerMarkBottomRight{0, 0, 748, 24, 26, 21};

// Our own cells, all from y 540 of the sheet down: nothing given lies there.

// The two nine-part frames: left, right, top, bottom, h centre, v centre
// and the nine parts' source corners (TL TR BL BR T B L R C).
struct SFrameArt {
    std::int32_t frame[6];
    std::int32_t parts[9][2];
    bool centre;
};
inline constexpr SFrameArt kBackgroundFrame{{4, 4, 4, 4, 8, 8},
                                            {{700, 996},
                                             {712, 996},
                                             {700, 1008},
                                             {712, 1008},
                                             {704, 996},
                                             {704, 1008},
                                             {700, 1000},
                                             {712, 1000},
                                             {704, 1000}},
                                            true};
inline constexpr SFrameArt kFocusFrame{{4, 4, 4, 4, 8, 8},
                                       {{730, 996},
                                        {742, 996},
                                        {730, 1008},
                                        {742, 1008},
                                        {734, 996},
                                        {734, 1008},
                                        {730, 1000},
                                        {742, 1000},
                                        {734, 1000}},
                                       false};

// The basic page's 15 captions and rules.
inline constexpr SConfigPiece kBasicPieces[15] = {
    {60, 20, 0, 540, 240, 28},  {90, 70, 0, 570, 240, 28},  {90, 147, 0, 600, 240, 28},
    {90, 185, 0, 630, 240, 28}, {90, 223, 0, 660, 240, 28}, {90, 261, 0, 690, 240, 28},
    {90, 337, 0, 720, 200, 28}, {90, 375, 0, 750, 200, 28}, {90, 413, 0, 780, 200, 28},
    {90, 451, 0, 810, 200, 28}, {60, 300, 0, 840, 240, 28}, {60, 120, 0, 995, 680, 3},
    {60, 140, 0, 1000, 680, 3}, {60, 325, 0, 1005, 680, 3}, {60, 490, 0, 1010, 680, 3}};

// Scroll bars: end parts are cut at the part's size from 64 x 31 arrows,
// the track and the knob from their own rows; one row per state.
inline constexpr std::int32_t kStateRowPitch = 33;
inline constexpr std::int32_t kLeftArrowX = 250, kRightArrowX = 320, kArtRowY = 540;
inline constexpr std::int32_t kTrackX = 390, kTrackW = 233;
inline constexpr std::int32_t kKnobX = 630, kKnobW = 16;
inline constexpr std::int32_t kCheckX = 660, kCheckMarkX = 745, kCheckW = 79;
inline constexpr std::int32_t kBarH = 31;
inline constexpr SConfigCell TrackCell(std::uint32_t state) {
    return {0,       0,     kTrackX, kArtRowY + kStateRowPitch * static_cast<std::int32_t>(state),
            kTrackW, kBarH, 0};
}
inline constexpr SConfigCell KnobCell(std::uint32_t state) {
    return {0,      0,     kKnobX, kArtRowY + kStateRowPitch * static_cast<std::int32_t>(state),
            kKnobW, kBarH, 0};
}
// An end part of w x h: left (right = false) or right arrow.
inline constexpr SConfigCell ArrowCell(bool right, std::uint32_t state, std::int32_t w,
                                       std::int32_t h) {
    return {0,
            0,
            right ? kRightArrowX : kLeftArrowX,
            kArtRowY + kStateRowPitch * static_cast<std::int32_t>(state),
            w,
            h,
            0};
}
inline constexpr SConfigCell CheckCell(std::uint32_t state) {
    return {0,       0,     kCheckX, kArtRowY + kStateRowPitch * static_cast<std::int32_t>(state),
            kCheckW, kBarH, 0};
}
inline constexpr SConfigCell CheckMarkCell(std::uint32_t state) {
    return {0,
            0,
            kCheckMarkX,
            kArtRowY + kStateRowPitch * static_cast<std::int32_t>(state),
            kCheckW,
            kBarH,
            0};
}

// Radio choices: window (109 x 32) and full screen (144 x 32), eight cells
// each: states 0..3, then 4..7 selected.
inline constexpr std::int32_t kRadioRowY = 680, kRadioPitch = 34;
inline constexpr std::int32_t kRadioX[2] = {250, 365};
inline constexpr std::int32_t kRadioW[2] = {109, 144};
inline constexpr SConfigCell RadioCell(std::uint32_t choice, std::uint32_t cell) {
    return {0,
            0,
            kRadioX[choice],
            kRadioRowY + kRadioPitch * static_cast<std::int32_t>(cell),
            kRadioW[choice],
            32,
            0};
}

// Voice names: two cells per speaker (a 40 x 30 mark and a 120 x 30 name),
// three speakers a row; speaker 29 is the unknown character.
inline constexpr std::uint32_t kNameCells = 30;
inline constexpr std::int32_t kNameX = 520, kNameY = 680;
inline constexpr SConfigCell NameMarkCell(std::uint32_t speaker) {
    return {0,
            0,
            kNameX + 166 * static_cast<std::int32_t>(speaker % 3),
            kNameY + 31 * static_cast<std::int32_t>(speaker / 3),
            40,
            30,
            0};
}
inline constexpr SConfigCell NameTextCell(std::uint32_t speaker) {
    return {44,
            0,
            kNameX + 44 + 166 * static_cast<std::int32_t>(speaker % 3),
            kNameY + 31 * static_cast<std::int32_t>(speaker / 3),
            120,
            30,
            0};
}

}  // namespace talvenia::engine::configart
