#pragma once
// The pictures of the mission result screen: the container, its pictures
// and their sizes. The cells inside them are the element, digit, rank and
// MVP tables of MissionResultModel.h; the screen and the art writer share
// both.
#include <cstdint>

namespace talvenia::game::slg::missionresult {

inline constexpr const char* kArchive = "MRBin.arc";
inline constexpr const char* kContainer = "missionResult0000.4ag";

// Texture list entries 0-4 and their names.
inline constexpr std::int32_t kTextureCount = 5;
inline constexpr std::int32_t kBoardTexture = 0, kLabelTexture = 1, kDigitTexture = 2,
                              kPortraitTexture = 3, kNameTexture = 4;
inline constexpr const char* kTextureNames[kTextureCount] = {
    "Result001.png", "Result002.png", "Result003.png", "rf001.png", "rf002.png"};

// Pictures of the container: 0 board, 1 labels and rank letters, 2 digits,
// 3-21 MVP portraits, 22-41 MVP names.
inline constexpr std::int32_t kPictureCount = 42;
inline constexpr std::int32_t kFirstPortrait = 3, kLastPortrait = 21;
inline constexpr std::int32_t kFirstName = 22, kLastName = 41;

struct SSize {
    std::int32_t w, h;
};
inline constexpr SSize kBoardSize{512, 512};
inline constexpr SSize kLabelSize{256, 256};
inline constexpr SSize kDigitSize{128, 128};
inline constexpr SSize kPortraitSize{256, 256};
inline constexpr SSize kNameSize{256, 64};

inline constexpr std::int32_t kDigitAdvance = 16;

}  // namespace talvenia::game::slg::missionresult
