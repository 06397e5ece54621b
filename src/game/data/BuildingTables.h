#pragma once
// The artifacts characters build on places: twelve building files (one
// record per level and difficulty) and six architect files (per architect
// level and building type, the highest level that can be built).
#include <cstdint>

#include "game/data/TableBase.h"

namespace talvenia::game {

inline constexpr std::uint32_t kBuildingTypes = 12;
inline constexpr std::uint32_t kArchitectTypes = 6;

class CBuilding : public CSavedInfoRecord<CBuilding> {
public:
    std::uint32_t GetRecordSize() override { return 158; }
    template <class Io>
    HRESULT Serialize(Io io) {
        return io.Record([&] {
            io(type_);
            io.String(name_);
            io(level_);
            io(valueA_);
            io(manaIncome_);
            io(bonuses_);
            io(moveIPBonus_);
            io(recoverIT_);
            io(jumpFlag_);
            io(unitValues_);
            io(unitValue_);
            io(valueB_);
            // Stored as pairs per architect type, kept as two arrays.
            for (std::uint32_t i = 0; i < kArchitectTypes; ++i) {
                io(manaCost_[i]);
                io(summonTime_[i]);
            }
        });
    }

    std::int32_t GetType() const { return type_; }
    const char* GetName() const { return name_; }
    std::int32_t GetLevel() const { return level_; }
    std::int32_t GetValueA() const { return valueA_; }
    std::int32_t GetManaIncome() const { return manaIncome_; }
    std::int32_t GetBonus(std::uint32_t i) const { return i < 4 ? bonuses_[i] : 0; }
    std::int32_t GetMoveIPBonus() const { return moveIPBonus_; }
    std::int32_t GetRecoverIT() const { return recoverIT_; }
    bool IsJumpArtifact() const { return jumpFlag_ > 0; }
    std::int32_t GetUnitValue(std::uint32_t i) const { return i < 5 ? unitValues_[i] : 0; }
    std::int32_t GetExtraUnitValue() const { return unitValue_; }
    std::int32_t GetValueB() const { return valueB_; }
    // Architect type 1 to 6; 0 for another.
    std::int32_t GetManaCost(std::uint32_t architectType) const;
    std::int32_t GetSummonTime(std::uint32_t architectType) const;

private:
    std::int32_t type_ = 0;
    char name_[32] = {};
    std::int32_t level_ = 0;
    std::int32_t valueA_ = 0;
    std::int32_t manaIncome_ = 0;
    std::int32_t bonuses_[4] = {};
    std::int32_t moveIPBonus_ = 0;
    std::int32_t recoverIT_ = 0;
    std::int32_t jumpFlag_ = 0;
    std::int32_t unitValues_[5] = {};
    std::int32_t unitValue_ = 0;
    std::int32_t valueB_ = 0;
    std::int32_t manaCost_[kArchitectTypes] = {};
    std::int32_t summonTime_[kArchitectTypes] = {};
};

class CArchitect : public CSavedInfoRecord<CArchitect> {
public:
    std::uint32_t GetRecordSize() override { return 26; }
    template <class Io>
    HRESULT Serialize(Io io) {
        return io.Record([&] {
            io(architectType_);
            io(valueA_);
            io(buildingType_);
            io(buildableLevel_);
            io(valueB_);
            io(valueC_);
        });
    }

    std::int32_t GetArchitectType() const { return architectType_; }
    std::int32_t GetValueA() const { return valueA_; }
    std::int32_t GetBuildingType() const { return buildingType_; }
    // 0: this type cannot be built.
    std::int32_t GetBuildableLevel() const { return buildableLevel_; }
    std::int32_t GetValueB() const { return valueB_; }
    std::int32_t GetValueC() const { return valueC_; }

private:
    std::int32_t architectType_ = 0;
    std::int32_t valueA_ = 0;
    std::int32_t buildingType_ = 0;
    std::int32_t buildableLevel_ = 0;
    std::int32_t valueB_ = 0;
    std::int32_t valueC_ = 0;
};

using CBuildinglBinany = CInfoArray<CBuilding, kInfoArchive>;
using CArchitectlBinany = CInfoArray<CArchitect, kInfoArchive>;

// "building_%003d.bin" 1..12 and "Architect%003d.bin" 1..6 into the global
// arrays; the first failure is reported and returned.
HRESULT LoadBuildings();
HRESULT LoadArchitects();

// The record of a building type (1..12) at a level (1..10) and difficulty
// (0..2): record level - 1 + 10 x difficulty of its file; null when the
// type is outside 1..12 or the record beyond the file.
const CBuilding* FindBuilding(std::int32_t type, std::int32_t level, std::uint32_t difficulty);

}  // namespace talvenia::game
