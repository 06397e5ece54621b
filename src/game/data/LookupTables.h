/*
 * Describes three record types that are filled from a file and then read through getters. In each,
 * ReadRecords wraps the file handle in a TableFieldReader and passes it to Serialize, whose
 * sequence of io calls fixes the field order in the record. The CInfoArray aliases at the end tie
 * each type to kInfoArchive. Lookups by difficulty or colour accept an index out of range, while
 * the one by role throws.
 */
#pragma once
// The small whole-file tables of "Info000.vosk": the filter index (per
// character number: its training file and architect type), the charge mana
// per unit role and the orihalcon names a character can equip.
#include <cstdint>

#include "game/data/TableBase.h"

namespace talvenia::game {

class CFilterIndex : public CInfoRecord {
public:
    // Two bytes more than the two 16-bit fields take, so this is the stored size and not one to
    // work out from the members.
    std::uint32_t GetRecordSize() override { return 6; }
    HRESULT ReadRecords(os::FileHandle h) override {
        return Serialize(lib::TableFieldReader(*this, h));
    }
    // Any Io with a Record method and a call operator for the fields fits, so another visitor can
    // walk the same fields in the same order.
    template <class Io>
    HRESULT Serialize(Io io) {
        return io.Record([&] {
            io(trainerNumber_);
            io(architectType_);
        });
    }

    std::int16_t GetTrainerNumber() const { return trainerNumber_; }
    std::int16_t GetArchitectType() const { return architectType_; }

private:
    std::int16_t trainerNumber_ = 0;
    std::int16_t architectType_ = 0;
};

class CChargeMana : public CInfoRecord {
public:
    // The mana array takes 3 of these 5 bytes.
    std::uint32_t GetRecordSize() override { return 5; }
    HRESULT ReadRecords(os::FileHandle h) override {
        return Serialize(lib::TableFieldReader(*this, h));
    }
    template <class Io>
    HRESULT Serialize(Io io) {
        return io.Record([&] { io(mana_); });
    }

    // Throws E_INVALIDARG for a role of 3 or more.
    std::uint8_t GetRoleByte(std::uint32_t role) const;

private:
    std::uint8_t mana_[3] = {};
};

class COrihalconName : public CInfoRecord {
public:
    std::uint32_t GetRecordSize() override { return 132; }
    HRESULT ReadRecords(os::FileHandle h) override {
        return Serialize(lib::TableFieldReader(*this, h));
    }
    template <class Io>
    HRESULT Serialize(Io io) {
        // Character arrays go through String, the other fields, number arrays included, through
        // the plain call.
        return io.Record([&] {
            io(number_);
            io.String(name_);
            io.String(secondText_);
            io(trainerLevel_);
            io(architectLevel_);
            io(attackBonus_);
            io(defenceBonus_);
            io(intellectBonus_);
            io(resistanceBonus_);
            io(manaBonus_);
            io(ipBonus_);
            io(maxHpBonus_);
            io(colourBonus_);
        });
    }

    std::int32_t GetNumber() const { return number_; }
    const char* GetName() const { return name_; }
    const char* GetSecondText() const { return secondText_; }
    // Zero and negative levels both count as having none.
    bool HasTrainerLevel() const { return trainerLevel_ > 0; }
    bool HasArchitectLevel() const { return architectLevel_ > 0; }
    std::int32_t GetTrainerLevel() const { return trainerLevel_; }
    std::int32_t GetArchitectLevel() const { return architectLevel_; }
    std::int32_t GetAttackBonus() const { return attackBonus_; }
    std::int32_t GetDefenceBonus() const { return defenceBonus_; }
    std::int32_t GetIntellectBonus() const { return intellectBonus_; }
    std::int32_t GetResistanceBonus() const { return resistanceBonus_; }
    std::int32_t GetManaBonus() const { return manaBonus_; }
    std::int32_t GetIpBonus() const { return ipBonus_; }
    // The bonus of the current difficulty.
    std::int32_t GetMaxHpBonus() const;
    std::int32_t GetMaxHpBonusAt(std::uint32_t difficulty) const {
        // A difficulty of 3 or more uses the last entry, so 7 reads the same bonus as 2.
        return maxHpBonus_[difficulty < 3 ? difficulty : 2];
    }
    // Colour 0 white ... 4 black; 0 for another index.
    std::int32_t GetColourBonus(std::uint32_t colour) const {
        return colour < 5 ? colourBonus_[colour] : 0;
    }

private:
    std::int32_t number_ = 0;
    char name_[32] = {};
    char secondText_[32] = {};
    std::int32_t trainerLevel_ = 0;
    std::int32_t architectLevel_ = 0;
    std::int32_t attackBonus_ = 0;
    std::int32_t defenceBonus_ = 0;
    std::int32_t intellectBonus_ = 0;
    std::int32_t resistanceBonus_ = 0;
    std::int32_t manaBonus_ = 0;
    std::int32_t ipBonus_ = 0;
    std::int32_t maxHpBonus_[3] = {};
    // Held in 16 bits, unlike the other bonuses, and widened by GetColourBonus.
    std::int16_t colourBonus_[5] = {};
};

using CFilterIndexArray = CInfoArray<CFilterIndex, kInfoArchive>;
using CChargeManaArray = CInfoArray<CChargeMana, kInfoArchive>;
using COrihalconNameBinany = CInfoArray<COrihalconName, kInfoArchive>;

}  // namespace talvenia::game
