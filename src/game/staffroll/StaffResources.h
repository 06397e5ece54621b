#pragma once
// The staff roll's constant data: the credit lines every variant shares, the
// background timelines and the variant records.
#include <cstdint>

namespace talvenia::game {

// One credit line, cut from a picture atlas.
struct SStaffRoleLine {
    std::int32_t advance;  // pixels from this line's top to the next line's top
    std::int32_t picture;
    std::int32_t srcX, srcY, srcWidth, srcHeight;
    std::int32_t indent;  // added to the line's x and its echo's x
};

// One background key; the values are reached at the key, its pictures take
// effect from it on.
struct SStaffRoleKey {
    std::int32_t duration;  // ms from the previous key
    std::int32_t pictureA, ax, ay, alphaA;
    std::int32_t pictureB, bx, by, alphaB;
};

struct SStaffRoleVariant {
    const SStaffRoleLine* lines;
    std::uint32_t lineCount;
    const SStaffRoleKey* keys;
    std::uint32_t keyCount;
    std::int32_t columnX;
    std::int32_t align;  // 0 left, 1 centred, 2 right
    std::int32_t timeBase, leadIn, scrollEnd;
    std::uint32_t runTime, fadeOut;
    std::int32_t music;
    std::uint32_t skippable;  // only the low byte counts
};

// Pictures 0 to 18 are backgrounds, 19 to 25 credit atlases.
constexpr std::int32_t kStaffRolePictureCount = 26;
constexpr std::int32_t kStaffRoleBackgroundCount = 19;
constexpr std::int32_t kStaffRoleNoPicture = 27;
constexpr std::int32_t kStaffRoleVariantPicture = 28;
constexpr std::uint32_t kStaffRoleLineCount = 312;

// Null for any number without a record (6, and 8 and up, which is reported).
const SStaffRoleVariant* GetStaffRoleVariant(std::int32_t variant);
// The background only this variant shows; 27 (reported) for 8 and up.
std::int32_t GetStaffRoleVariantPicture(std::int32_t variant);
const SStaffRoleLine* GetStaffRoleLines();

}  // namespace talvenia::game
