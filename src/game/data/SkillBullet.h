#pragma once
// The skill references of the fifteen player god beasts (one run per beast,
// as many as its skill set has skills), and the utilities that teach a
// beast skills through its sorvanes.
#include <cstdint>
#include <memory>

#include "game/data/CharaInfo.h"

namespace talvenia::game {

inline constexpr std::uint32_t kSkillBulletVersion = 0x10001;
inline constexpr std::uint32_t kSkillBulletVersionOld = 0x10000;

class CSkillBullet {
public:
    // A run per beast over the skill sets 0 to 14 as they are loaded now,
    // each reference at full uses.
    HRESULT Create();
    void Release();
    // Reference index of player beast beastId (1..15); a bad id or index
    // is reported, E_INVALIDARG, null.
    CSkillRef* GetSkil(std::int32_t beastId, std::int32_t index);
    std::uint32_t GetRunLength(std::uint32_t beastId) const;
    void RefillAll();
    HRESULT WriteSave(os::FileHandle h) const;
    // Version 0x10001, or 0x10000 whose first beast always holds 72
    // references (those past its run are read, checked and dropped; those
    // of its run past 72 are refilled).
    HRESULT ReadSave(os::FileHandle h, std::uint32_t version);

private:
    std::unique_ptr<CSkillRef[]> block_;
    std::uint32_t start_[kPlayerBeasts] = {};
    std::uint32_t length_[kPlayerBeasts] = {};
};

CSkillBullet& SkillBullet();

// The skill sorvane n of a beast teaches: null when n is past its list or
// names no skill of its set; n below 1 is reported, E_INVALIDARG.
const CSkillInfo* GetSorvaneSkill(const CGodBeastInfo& beast, std::int32_t n);
const CSkillInfo* TUtilityGetLearningSkill(CCharaInfo& character, std::int32_t n);
// Teaches sorvane n: its skill into cell (its type's row, column) and n
// into the learned list. E_INVALIDARG for n below 1, past the list, a
// skill that does not exist or has no row (type 0).
HRESULT TUtilityLearningSkill(CCharaInfo& character, std::int32_t n, std::int32_t column);
// Cell (row, column) of the character's beast gets the skill of that
// 0-based local index; outside the set the cell stays empty, E_INVALIDARG.
HRESULT SetBeastSkillCell(CCharaInfo& character, std::int32_t row, std::int32_t column,
                          std::int32_t localIndex);
bool CanLearnSorvane(CCharaInfo& character, std::int32_t n);

// The record of a character's orihalcon slot; null when empty.
const COrihalconName* GetEquippedOrihalcon(CCharaInfo& character, std::uint32_t slot);
// A number of 0 or below is reported and changes nothing.
void GiveOrihalconNameChecked(CCharaInfo& character, std::uint32_t slot, std::int32_t number);

}  // namespace talvenia::game
