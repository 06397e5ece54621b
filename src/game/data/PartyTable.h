#pragma once
// The enemy parties of a mission, "mp%03u.bin": three member entries per
// enemy unit (its roles), entry 3 x (n - 1) + r being role r of unit n.
#include <cstdint>

#include "game/data/TableBase.h"

namespace talvenia::game {

class CPartyInfo : public CInfoRecord {
public:
    std::uint32_t GetRecordSize() override { return 85; }
    HRESULT ReadRecords(os::FileHandle h) override {
        return Serialize(lib::TableFieldReader(*this, h));
    }
    template <class Io>
    HRESULT Serialize(Io io) {
        return io.Record([&] {
            io.String(dataName_);
            io(recordNumbers_);
            io(beastNumber_);
            io(extraB_);
            io.String(displayName_);
            io(skills_);
            io(flags_);
            io(values_);
            io(unitValue_);
            io(unitWord_);
        });
    }

    // Empty: no member in this role.
    const char* GetDataName() const { return dataName_; }
    bool HasMember() const { return dataName_[0] != '\0'; }
    bool IsFlagged() const { return (flags_ & 1) != 0; }
    std::uint32_t GetFlags() const { return flags_; }
    // The 1-based record of "EMCharaInfo%s.bin" for a difficulty 0..2.
    std::int16_t GetRecordNumber(std::uint32_t difficulty) const {
        return recordNumbers_[difficulty < 3 ? difficulty : 2];
    }
    std::int32_t GetBeastNumber() const { return beastNumber_; }
    std::int32_t GetExtraB() const { return extraB_; }
    const char* GetDisplayName() const { return displayName_; }
    // Row 0..2 (A, B, C), column 0..2; 0 outside.
    std::int16_t GetSkill(std::uint32_t row, std::uint32_t column) const {
        if (row >= 3 || column >= 3)
            return 0;
        return skills_[row * 3 + column];
    }
    std::int32_t GetValue(std::uint32_t difficulty) const {
        return values_[difficulty < 3 ? difficulty : 2];
    }
    std::uint8_t GetUnitValue() const { return unitValue_; }
    // A member made up by the story: data name and record, the character's
    // own beast, no skills.
    void SetMember(const char* dataName, std::int16_t record);
    std::int16_t GetUnitWord() const { return unitWord_; }

private:
    char dataName_[16] = {};
    std::int16_t recordNumbers_[3] = {};
    std::int32_t beastNumber_ = 0;
    std::int32_t extraB_ = 0;
    char displayName_[8] = {};
    std::int16_t skills_[9] = {};
    std::uint32_t flags_ = 0;
    std::int32_t values_[3] = {};
    std::uint8_t unitValue_ = 0;
    std::int16_t unitWord_ = 0;
};

using CPartyArray = CInfoArray<CPartyInfo, kInfoArchive>;

// Valid: at least one member and at most one flagged member; else
// 0x8007000D. The counts are given either way.
HRESULT ValidateParty(const CPartyInfo* const entries[3], std::uint32_t* members,
                      std::uint32_t* flagged);
// Unit n (from 1) of the global party array. n below 1 or a triple beyond
// the array: 0x80070057, nothing given.
HRESULT GetEnemyParty(std::int32_t n, const CPartyInfo* entries[3], std::uint32_t* members,
                      std::uint32_t* flagged);
// Entries 3n - 3 .. 3n - 1 of "mp%03u.bin" into the caller's objects.
HRESULT LoadEnemyParty(std::uint32_t fileNumber, std::int32_t n, CPartyInfo entries[3],
                       std::uint32_t* members, std::uint32_t* flagged);
// The mission's party file whole into the global array.
HRESULT LoadMissonEMPartyInfo(std::uint32_t missionNumber);
// The same into any array.
HRESULT LoadPartyTable(CPartyArray& array, std::uint32_t missionNumber);

}  // namespace talvenia::game
