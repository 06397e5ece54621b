#pragma once
// What the sorvane screen reads of a character: the skill its god beast
// learns from a sorvane, where the character's large picture stands, and
// the names of that picture and of the beast's name plate.
#include <cstdint>
#include <string>

#include "game/data/CharaInfo.h"
#include "game/data/SkillInfo.h"

namespace talvenia::game {

struct SSorvPicturePlace {
    std::int32_t x, y;
};

// Null for a character without a player beast (1-15) or a sorvane the
// beast's list has no skill for; n below 1 is reported in a box.
const CSkillInfo* TUtilityGetSorvSkill(CCharaInfo* chara, std::int32_t n);
// By the beast's picture id 1-47; any other id stands at (195, 180).
SSorvPicturePlace GetSorvPicturePlace(std::int32_t pictureId);
// "pw%s.png" and "gbName%s.png" with the character's data-name stem.
std::string MakeSorvPictureName(CCharaInfo& chara);
std::string MakeSorvNamePlateName(CCharaInfo& chara);

}  // namespace talvenia::game
