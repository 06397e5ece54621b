#pragma once
// Where the party information window cuts its pictures from the two part
// sheets of "PartyInfo.4ag" and where its items sit. The art fixture draws
// the sheets from this same table, so the two cannot drift apart.
#include <cstdint>

namespace talvenia::game::slg::partyinfo {

struct SCut {
    std::int32_t x, y, w, h;
};

// Part sheet 0 (1024 x 512): the side frames and the headers.
inline constexpr std::uint32_t kSheet0Edge = 1024;
inline constexpr SCut kSideFrameA{0, 0, 377, 463};
inline constexpr SCut kSideFrameB{384, 0, 377, 463};
inline constexpr SCut kHeaderSingle{768, 0, 87, 29};
inline constexpr SCut kHeaderA{768, 32, 65, 29};
inline constexpr SCut kHeaderB{768, 64, 65, 29};

// Part sheet 1 (1024 x 1024): panels, plates, icons, digits and buttons.
inline constexpr std::uint32_t kSheet1Edge = 1024;
inline constexpr SCut MemberFrame(int look) {
    return {0, 110 * look, 365, 110};
}
inline constexpr SCut kSingleFrame{370, 0, 365, 200};
inline constexpr SCut kStatusHighlight{370, 200, 281, 59};
inline constexpr SCut kRowHighlight{370, 260, 360, 45};
inline constexpr SCut ColourFrame(int c) {
    return {740, 59 * c, 281, 59};
}
inline constexpr SCut GaugeFrame(int c) {
    return {740, 300 + 6 * c, 135, 5};
}
inline constexpr SCut kGaugeBar{740, 332, 1, 3};
inline constexpr SCut RowPlate(int c) {
    return {0, 512 + 45 * c, 360, 45};
}
inline constexpr SCut kExtraPlate{370, 512, 362, 44};
inline constexpr SCut ColourDot(int c) {
    return {370 + 10 * c, 560, 9, 9};
}
inline constexpr SCut kFixedMark{220, 780, 19, 20};
inline constexpr SCut kSeparator{240, 780, 6, 12};
inline constexpr SCut kIpLabel{250, 780, 43, 15};
inline constexpr SCut kManaLabel{300, 780, 43, 15};
inline constexpr SCut kTurnPlate{400, 760, 80, 24};
inline constexpr SCut kUnlimited{480, 760, 24, 14};
// Thirteen cells each: the digits, plus, minus, the suffix glyph.
inline constexpr std::int32_t kLargeDigitW = 14, kLargeDigitH = 18, kLargeDigitY = 800;
inline constexpr std::int32_t kSmallDigitW = 9, kSmallDigitH = 12, kSmallDigitY = 820;
// Tabs by unit 1-6 and item state.
inline constexpr SCut Tab(int unit, int state) {
    return {600 + 31 * state, 760 + 32 * (unit - 1), 31, 32};
}
inline constexpr SCut OkButton(int state) {
    return {84 * state, 840, 84, 25};
}
inline constexpr SCut CancelButton(int state) {
    return {110 * state, 870, 110, 25};
}
inline constexpr SCut OptionButton(int on, int state) {
    return {72 * state, 900 + 41 * on, 72, 41};
}
// "fvt1.bin": the force-victory toggle, off and on by item state.
inline constexpr SCut VictoryButton(int on, int state) {
    return {48 * state, 48 * on, 48, 48};
}

// The face sheet "PartyInfoFace.4ag": ten faces a column.
inline constexpr std::int32_t kFaceW = 82, kFaceH = 51, kFacesPerColumn = 10;
// The composed texture: names in rows of 23 from the top, faces in two rows
// of three from y 150.
inline constexpr std::uint32_t kComposeEdge = 256;
inline constexpr std::int32_t kNameRowH = 23, kFaceTop = 150;
// "CharaName18.4ag" holds this many name pictures.
inline constexpr std::uint32_t kNamePictures = 46;

// Item ids.
inline constexpr std::uint16_t kItemOk = 0, kItemCancel = 1, kItemOption = 3, kItemVictory = 4,
                               kItemFirstTab = 5, kItemLeft = 11, kItemRight = 18, kItemCount = 25;

// Window places.
inline constexpr std::int32_t kLeftX = 14, kRightX = 408, kTop = 38;

}  // namespace talvenia::game::slg::partyinfo
