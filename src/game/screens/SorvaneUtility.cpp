/*
 * Answers lookups about a character: the skill behind a sorvane number, the position of its large
 * picture and two picture file names. The functions keep no state; the position comes from a
 * constant table, and both names are built around the stem that Stem reads.
 */
#include "game/screens/SorvaneUtility.h"

#include <iterator>

#include "game/data/GodBeastInfo.h"
#include "game/data/SkillBullet.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

constexpr SSorvPicturePlace kUnplaced{195, 180};
constexpr SSorvPicturePlace kPlaces[] = {
    {82, 86},   {46, 76},   {75, 30},   {68, 39},   {64, 77},   {81, 87},   {25, 78},   {122, 89},
    {42, 90},   {77, 87},   {3, 58},    {34, 81},   {58, 81},   {14, 0},    {63, 23},   {80, 71},
    {10, 55},   {96, 88},   {45, 85},   {195, 180}, {83, 88},   {0, 0},     {71, 97},   {96, 0},
    {195, 180}, {195, 180}, {195, 180}, {72, 14},   {78, 0},    {56, 118},  {80, 78},   {101, 41},
    {195, 180}, {195, 180}, {195, 180}, {195, 180}, {195, 180}, {195, 180}, {195, 180}, {195, 180},
    {195, 180}, {195, 180}, {195, 180}, {195, 180}, {195, 180}, {195, 180}, {195, 180},
};
// The count is pinned because picture ids index the table by position: id 14 reads entry 13, (14,
// 0). An entry of (0, 0) is returned as a real position, not replaced by kUnplaced.
static_assert(std::size(kPlaces) == 47);

std::string Stem(CCharaInfo& chara) {
    char stem[64] = {};
    chara.GetDataNameStem(stem, sizeof stem);
    return stem;
}

}  // namespace

const CSkillInfo* TUtilityGetSorvSkill(CCharaInfo* chara, std::int32_t n) {
    // The number is checked before the character, so a bad n is reported even for a null chara,
    // whereas a null chara with a valid n returns null without a box.
    if (n < 1) {
        lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "TUtilityGetSorvSkill",
                       text::Cp932("ソルヴェインデータのインデックスが不正です %d"), n);
        return nullptr;
    }
    const CGodBeastInfo* beast = chara ? chara->GetBeastInfo() : nullptr;
    return beast ? GetSorvaneSkill(*beast, n) : nullptr;  // checks the beast's number
}

SSorvPicturePlace GetSorvPicturePlace(std::int32_t pictureId) {
    if (pictureId < 1 || pictureId > static_cast<std::int32_t>(std::size(kPlaces)))
        return kUnplaced;
    return kPlaces[pictureId - 1];
}

std::string MakeSorvPictureName(CCharaInfo& chara) {
    return "pw" + Stem(chara) + ".png";
}

std::string MakeSorvNamePlateName(CCharaInfo& chara) {
    return "gbName" + Stem(chara) + ".png";
}

}  // namespace talvenia::game
