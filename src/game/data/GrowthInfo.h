#pragma once
// A character's values per level, "Growth%s.bin" (the character's data
// name), record level - 1 for levels 1 to 99. Read when it is needed.
#include <cstdint>

#include "game/data/CharaInfo.h"

namespace talvenia::game {

inline constexpr std::uint32_t kMaxLevel = 99;

class CGrowthInfo : public CInfoRecord {
public:
    std::uint32_t GetRecordSize() override { return 30; }
    HRESULT ReadRecords(os::FileHandle h) override;
    // Not supported: logs "error", E_NOTIMPL.
    HRESULT Assign(const ILsBinaryLoader& other) override;

    std::int32_t GetLevel() const { return level_; }
    std::int32_t GetMaxHp() const { return maxHp_; }
    std::int32_t GetAttack() const { return attack_; }
    std::int32_t GetDefence() const { return defence_; }
    std::int32_t GetIntellect() const { return intellect_; }
    std::int32_t GetResistance() const { return resistance_; }
    std::int32_t GetTrainingCost() const { return trainingCost_; }

private:
    std::int32_t level_ = 0;
    std::int32_t maxHp_ = 0;
    std::int32_t attack_ = 0;
    std::int32_t defence_ = 0;
    std::int32_t intellect_ = 0;
    std::int32_t resistance_ = 0;
    std::int32_t trainingCost_ = 0;
};

// The record of a level (below 1: the character's level + 1) into growth;
// above 99 nothing is read and the result is 0.
HRESULT LoadGrowth(IBaseCharaInfo& character, std::int32_t level, CGrowthInfo& growth);
// Sets the character to a level with its growth values: full HP, or with
// halfHeal half the new maximum added to the HP it has.
HRESULT ApplyGrowth(IBaseCharaInfo& character, std::int32_t level, bool halfHeal);

}  // namespace talvenia::game
