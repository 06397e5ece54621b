/*
 * Defines an abstract set of accessors for a character and one concrete class that stores the
 * values behind them. Getters for HP limit, IP and mana add equipment bonuses on each call, while
 * the matching setters write the bare base, so a value that was read must not be written straight
 * back. The god beast is embedded by value: its number, skill recovery and fraction reset are
 * forwarded to it, and the character's record keeps a beast number of its own. Modifiers exist in
 * the contract, but the concrete class answers 0 and ignores writes to them.
 */
#pragma once
// One character of the game: its "CharaInfo.bin" / "EMCharaInfo%s.bin"
// record, what play changes (level, HP, unit and place, orihalcon names,
// mission counters, training) and its god beast. IBaseCharaInfo is the
// character contract the map, the battle and the screens read; effective
// values include the bonuses of up to five equipped orihalcon names.
#include <cstdint>

#include "game/data/GodBeastInfo.h"
#include "game/data/LookupTables.h"

namespace talvenia::game {

inline constexpr std::uint32_t kOrihalconSlots = 5;
inline constexpr std::uint32_t kColours = 5;

// An implementer without a table record needs only the pure accessors: the loader calls below
// answer size 0 and E_NOTIMPL until overridden.
class IBaseCharaInfo : public ILsBinaryLoader {
public:
    // The loader operations a character that is no table record leaves.
    std::uint32_t GetRecordSize() override { return 0; }
    // CCharaInfo keeps these two archive names and overrides the other loader calls of this group.
    const char* GetArchiveName() override { return kInfoArchive; }
    const char* GetArchiveNameForNumber() override { return kInfoArchive; }
    HRESULT ReadRecords(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT WriteToSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT ReadFromSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT Assign(const ILsBinaryLoader&) override { return E_NOTIMPL; }

    virtual std::uint32_t GetNumber() = 0;
    virtual std::int32_t GetSubNumber() = 0;
    virtual std::uint16_t GetStoryIndex() = 0;
    virtual std::uint32_t GetLevel() = 0;
    virtual std::int32_t GetParam4() = 0;
    virtual std::int32_t GetAttack() = 0;
    virtual std::int32_t GetDefence() = 0;
    virtual std::int32_t GetIntellect() = 0;
    virtual std::int32_t GetResistance() = 0;
    virtual std::int32_t GetColour(std::uint32_t i) = 0;
    virtual std::int32_t GetIp() = 0;
    virtual std::int32_t GetMana() = 0;
    // Modifiers are separate from the base values and from the bonuses further down. A caller
    // holding only this interface can't rely on a modifier it sets being kept, because CCharaInfo
    // drops it.
    virtual std::int32_t GetAttackModifier() = 0;
    virtual std::int32_t GetDefenceModifier() = 0;
    virtual std::int32_t GetIntellectModifier() = 0;
    virtual std::int32_t GetResistanceModifier() = 0;
    virtual std::int32_t GetColourModifier(std::uint32_t i) = 0;
    virtual std::int32_t GetExtraModifier() = 0;
    virtual std::int32_t GetExtraA() = 0;
    virtual std::int32_t GetExtraB() = 0;
    virtual std::int32_t GetExtraC() = 0;
    virtual std::uint32_t GetDataNumber() = 0;
    virtual std::int32_t GetHp() = 0;
    virtual std::int32_t GetMaxHp() = 0;
    // The result can be null in this contract, which is why SelectBeastSkill tests it before use.
    virtual CGodBeastInfo* GetBeastInfo() = 0;
    virtual CGodBeastInfo* GetGodBeast() = 0;
    virtual std::int32_t GetBeastClass() = 0;
    virtual std::int32_t GetManaForBattle() { return 0; }
    virtual std::uint32_t GetCharaId() = 0;
    virtual std::uint32_t GetBeastNumber() = 0;
    virtual std::int32_t GetType() = 0;
    virtual std::int32_t GetTrainingCost() = 0;
    virtual std::int32_t GetParam3() = 0;
    virtual std::int32_t GetParam5() = 0;
    virtual std::int32_t GetPortraitCount() = 0;
    // This is the size of the colour index range: GetColour and its relatives take 0 to 4.
    virtual std::int32_t GetColourCount() { return kColours; }
    virtual std::uint16_t GetOrihalconSlot(std::uint32_t i) = 0;
    virtual const char* GetName() = 0;
    virtual std::int32_t GetSelectedColumn(std::int32_t row) = 0;
    virtual const CSkillInfo* GetSelectedSkill(std::int32_t row) = 0;
    virtual bool ChangeHp(std::int32_t delta, bool keepAlive) = 0;
    virtual std::uint32_t TestFlagsA(std::uint32_t mask) = 0;
    virtual bool HasFlagsA(std::uint32_t mask) = 0;
    // The default is -1 rather than 0, so a test for "no uses left" doesn't match a character that
    // keeps no count.
    virtual std::int32_t GetSelectedUses(std::int32_t) { return -1; }
    virtual std::int32_t GetCellUses(std::int32_t row, std::int32_t column) = 0;
    virtual std::uint32_t TestFlagsB(std::uint32_t mask) = 0;
    virtual bool HasFlagsB(std::uint32_t mask) = 0;
    virtual std::int32_t GetUnitId() = 0;
    virtual std::int32_t GetTrainerLevel() { return 0; }
    virtual std::int32_t GetTrainerNumber() { return 0; }
    virtual std::int32_t GetArchitectLevel() { return 0; }
    virtual std::int32_t GetArchitectType() { return 0; }
    virtual std::int32_t GetUnitRole() = 0;
    virtual void SetNumber(std::uint32_t n) = 0;
    virtual void SetSubNumber(std::int32_t n) = 0;
    virtual void SetLevel(std::uint32_t n) = 0;
    virtual void SetParam4(std::int32_t n) = 0;
    virtual void SetAttack(std::int32_t n) = 0;
    virtual void SetDefence(std::int32_t n) = 0;
    virtual void SetIntellect(std::int32_t n) = 0;
    virtual void SetResistance(std::int32_t n) = 0;
    virtual void SetColour(std::uint32_t i, std::int32_t n) = 0;
    virtual void SetAttackModifier(std::int32_t n) = 0;
    virtual void SetDefenceModifier(std::int32_t n) = 0;
    virtual void SetIntellectModifier(std::int32_t n) = 0;
    virtual void SetResistanceModifier(std::int32_t n) = 0;
    virtual void SetColourModifier(std::uint32_t i, std::int32_t n) = 0;
    virtual void SetIp(std::int32_t n) = 0;
    virtual void SetExtraB(std::int32_t n) = 0;
    virtual void SetHp(std::int32_t n) = 0;
    virtual void SetMaxHpBase(std::int32_t n) = 0;
    // The caller checks GetBeastInfo first.
    virtual void SelectBeastSkill(std::int32_t row, std::int32_t column) {
        // A null beast makes the call do nothing. Row and column go on unchecked because
        // SelectSkill ignores a row outside 0..2 and a column outside -1..2; column -1 clears the
        // choice of that row.
        if (CGodBeastInfo* beast = GetBeastInfo())
            beast->SelectSkill(row, column);
    }
    virtual void SetMana(std::int32_t n) = 0;
    virtual void SetTrainingCost(std::int32_t n) = 0;
    virtual void SetParam3(std::int32_t n) = 0;
    virtual void SetParam5(std::int32_t n) = 0;
    virtual void GiveOrihalconName(std::uint32_t slot, std::uint16_t number) = 0;
    virtual void SetUnitId(std::int32_t n) = 0;
    virtual void SetUnitRole(std::int32_t n) = 0;
    virtual std::int32_t GetPortraitSet() = 0;
    // A null result is the normal answer of a character without beast skills, so callers have to
    // test for it.
    virtual CSkillRef* GetBeastSkill(std::int32_t) { return nullptr; }
    virtual CSkillRef* GetBeastCell(std::int32_t, std::int32_t) { return nullptr; }
    virtual std::int32_t GetMaxHpBonus() = 0;
    virtual std::int32_t GetAttackBonus() = 0;
    virtual std::int32_t GetDefenceBonus() = 0;
    virtual std::int32_t GetIntellectBonus() = 0;
    virtual std::int32_t GetResistanceBonus() = 0;
    virtual std::int32_t GetColourBonus(std::uint32_t i) = 0;
    virtual std::int32_t GetManaBonus() = 0;
    virtual std::int32_t GetIpBonus() = 0;
    virtual void SetTrainingGoal(std::int32_t) {}
    virtual std::int32_t GetTrainingGoal() { return 0; }
    virtual void SetTrainingProgress(std::int32_t) {}
    virtual std::int32_t GetTrainingProgress() { return 0; }
    virtual std::uint32_t GetPortraitIndex() { return 0; }
    virtual void SetDataName(const char*) {}
    virtual const char* GetDataName() { return nullptr; }
    virtual void SetFlagsA(std::uint32_t) {}
    virtual void MaskFlagsA(std::uint32_t) {}
    // The default leaves the destination untouched, without even a terminating zero, so a caller
    // that may meet it should set the buffer to an empty string beforehand.
    virtual void GetDataNameStem(char*, std::size_t) {}
    virtual bool IsAllowed(std::uint32_t) { return true; }
    // Index 4 is the last of the five colours. CCharaInfo does not override this method and its
    // modifiers are 0, so a plain character evaluates to 0.
    virtual std::int32_t EvaluateStats() { return GetColourModifier(4); }
};

// The six counters a mission adds to, zeroed together.
struct SMissionCounters {
    // The initialisers are what makes a fresh SMissionCounters() all zero, and
    // ClearMissionCounters assigns just that. A counter added here without one could carry garbage
    // into the next mission.
    std::int32_t damageDealt = 0;
    std::int32_t damageBlocked = 0;
    std::int32_t damageTaken = 0;
    std::int32_t enemiesDefeated = 0;
    std::int32_t victoriesStanding = 0;
    std::int32_t victoriesDown = 0;
};

// The stored fields are base values and play state; anything that depends on equipment is derived
// when asked for. The setters check no game limits, so callers keep the values in range.
class CCharaInfo : public IBaseCharaInfo {
public:
    // The plain number and array members have no initialisers and depend on Clear for their first
    // value. A field added to the class has to be set there too, or it starts out indeterminate.
    CCharaInfo() { Clear(); }

    // Counts the bytes of one table record, not of the object: the two 260-byte texts alone are
    // larger, so sizeof can't replace it. It has to change together with the record's layout.
    std::uint32_t GetRecordSize() override { return 186; }
    HRESULT ReadRecords(os::FileHandle h) override;
    // The save record, then the god-beast trailer.
    HRESULT WriteToSave(os::FileHandle h) override;
    // Has to take the bytes in the order WriteToSave put them, with the god beast last.
    HRESULT ReadFromSave(os::FileHandle h) override;
    // Not supported: logs "error", E_NOTIMPL.
    HRESULT Assign(const ILsBinaryLoader& other) override;

    std::uint32_t GetNumber() override { return number_; }
    std::int32_t GetSubNumber() override { return subNumber_; }
    std::uint16_t GetStoryIndex() override { return storyIndex_; }
    std::uint32_t GetLevel() override { return level_; }
    std::int32_t GetParam4() override { return param4_; }
    std::int32_t GetAttack() override;
    std::int32_t GetDefence() override;
    std::int32_t GetIntellect() override;
    std::int32_t GetResistance() override;
    std::int32_t GetColour(std::uint32_t i) override;
    // With ip_ at 10 and a bonus of 3 this returns 13. Passing that 13 to SetIp would make the
    // next call return 16, so code that adjusts IP has to take the bonus off first.
    std::int32_t GetIp() override { return ip_ + GetIpBonus(); }
    std::int32_t GetMana() override { return mana_ + GetManaBonus(); }
    std::int32_t GetAttackModifier() override { return 0; }
    std::int32_t GetDefenceModifier() override { return 0; }
    std::int32_t GetIntellectModifier() override { return 0; }
    std::int32_t GetResistanceModifier() override { return 0; }
    std::int32_t GetColourModifier(std::uint32_t) override { return 0; }
    std::int32_t GetExtraModifier() override { return 0; }
    std::int32_t GetExtraA() override { return extraA_; }
    std::int32_t GetExtraB() override { return extraB_; }
    std::int32_t GetExtraC() override { return extraC_; }
    std::uint32_t GetDataNumber() override { return number_; }
    std::int32_t GetHp() override { return hp_; }
    // A base of 100 with a bonus of 20 gives 120. The limit therefore moves with the equipment
    // while SetMaxHpBase changes only the 100.
    std::int32_t GetMaxHp() override { return maxHpBase_ + GetMaxHpBonus(); }
    CGodBeastInfo* GetBeastInfo() override;
    // Both names give the same pointer here, so one null check covers both.
    CGodBeastInfo* GetGodBeast() override { return GetBeastInfo(); }
    std::int32_t GetBeastClass() override;
    std::int32_t GetManaForBattle() override { return GetMana(); }
    std::uint32_t GetCharaId() override { return charaId_; }
    // Asks the embedded beast, not the record's beastNumber_. The two can differ: before the beast
    // is loaded, or after ChangeGodBeast, which works on the beast alone and never sees the
    // character.
    std::uint32_t GetBeastNumber() override { return beast_.GetNumber(); }
    std::int32_t GetType() override { return type_; }
    std::int32_t GetTrainingCost() override { return trainingCost_; }
    std::int32_t GetParam3() override { return param3_; }
    std::int32_t GetParam5() override { return param5_; }
    std::int32_t GetPortraitCount() override { return portraitCount_; }
    std::uint16_t GetOrihalconSlot(std::uint32_t i) override {
        // An index past the last slot reads as 0, the same answer as a slot that holds 0, so the
        // caller can't tell the two apart.
        return i < kOrihalconSlots ? orihalcon_[i] : 0;
    }
    const char* GetName() override { return name_; }
    std::int32_t GetSelectedColumn(std::int32_t row) override;
    const CSkillInfo* GetSelectedSkill(std::int32_t row) override;
    bool ChangeHp(std::int32_t delta, bool keepAlive) override;
    // Any matching bit makes this non-zero, while HasFlagsA wants the whole mask. With flags 5 and
    // mask 6, this returns 4 but HasFlagsA is false. A mask of 0 gives 0 here and true there.
    std::uint32_t TestFlagsA(std::uint32_t mask) override { return flagsA_ & mask; }
    bool HasFlagsA(std::uint32_t mask) override { return (flagsA_ & mask) == mask; }
    std::int32_t GetSelectedUses(std::int32_t row) override;
    std::int32_t GetCellUses(std::int32_t row, std::int32_t column) override;
    // Goes through the virtual GetFlagsB, so a derived class that changes that one method changes
    // both B tests. The A tests read their field directly.
    std::uint32_t TestFlagsB(std::uint32_t mask) override { return GetFlagsB() & mask; }
    bool HasFlagsB(std::uint32_t mask) override { return (GetFlagsB() & mask) == mask; }
    std::int32_t GetUnitId() override { return unitId_; }
    std::int32_t GetTrainerLevel() override { return trainerLevel_; }
    std::int32_t GetTrainerNumber() override;
    std::int32_t GetArchitectLevel() override { return architectLevel_; }
    std::int32_t GetArchitectType() override;
    std::int32_t GetUnitRole() override { return unitRole_; }
    void SetNumber(std::uint32_t n) override { number_ = n; }
    // Only the low 16 bits are kept: 70000 is stored as 4464. Callers have to stay within
    // -32768..32767 to read back what they set.
    void SetSubNumber(std::int32_t n) override { subNumber_ = static_cast<std::int16_t>(n); }
    void SetLevel(std::uint32_t n) override { level_ = n; }
    void SetParam4(std::int32_t n) override { param4_ = n; }
    void SetAttack(std::int32_t n) override { attack_ = n; }
    void SetDefence(std::int32_t n) override { defence_ = n; }
    void SetIntellect(std::int32_t n) override { intellect_ = n; }
    void SetResistance(std::int32_t n) override { resistance_ = n; }
    void SetColour(std::uint32_t i, std::int32_t n) override {
        // The index is unsigned, so this one comparison also turns away a negative number that was
        // converted on the way in.
        if (i < kColours)
            colours_[i] = n;
    }
    // The modifier setters are empty to agree with the getters above, which return 0. They have to
    // exist because the interface declares them pure.
    void SetAttackModifier(std::int32_t) override {}
    void SetDefenceModifier(std::int32_t) override {}
    void SetIntellectModifier(std::int32_t) override {}
    void SetResistanceModifier(std::int32_t) override {}
    void SetColourModifier(std::uint32_t, std::int32_t) override {}
    void SetIp(std::int32_t n) override { ip_ = n; }
    void SetExtraB(std::int32_t n) override { extraB_ = n; }
    // Stores the number as given, with no limit at 0 or GetMaxHp, so the caller has to keep it in
    // range.
    void SetHp(std::int32_t n) override { hp_ = n; }
    void SetMaxHpBase(std::int32_t n) override { maxHpBase_ = n; }
    void SetMana(std::int32_t n) override { mana_ = n; }
    void SetTrainingCost(std::int32_t n) override { trainingCost_ = n; }
    void SetParam3(std::int32_t n) override { param3_ = n; }
    void SetParam5(std::int32_t n) override { param5_ = n; }
    void GiveOrihalconName(std::uint32_t slot, std::uint16_t number) override;
    // Sets only this character's side of the link; nothing here informs a unit, so whoever moves a
    // character also has to update the unit's own data.
    void SetUnitId(std::int32_t n) override { unitId_ = n; }
    void SetUnitRole(std::int32_t n) override { unitRole_ = n; }
    std::int32_t GetPortraitSet() override { return portraitSet_; }
    CSkillRef* GetBeastSkill(std::int32_t row) override;
    CSkillRef* GetBeastCell(std::int32_t row, std::int32_t column) override;
    std::int32_t GetMaxHpBonus() override;
    std::int32_t GetAttackBonus() override;
    std::int32_t GetDefenceBonus() override;
    std::int32_t GetIntellectBonus() override;
    std::int32_t GetResistanceBonus() override;
    std::int32_t GetColourBonus(std::uint32_t i) override;
    std::int32_t GetManaBonus() override;
    std::int32_t GetIpBonus() override;
    void SetTrainingGoal(std::int32_t n) override { trainingGoal_ = n; }
    std::int32_t GetTrainingGoal() override { return trainingGoal_; }
    void SetTrainingProgress(std::int32_t n) override { trainingProgress_ = n; }
    std::int32_t GetTrainingProgress() override { return trainingProgress_; }
    std::uint32_t GetPortraitIndex() override;
    void SetDataName(const char* text) override;
    const char* GetDataName() override { return dataName_; }
    void SetFlagsA(std::uint32_t bits) override { flagsA_ |= bits; }
    // Keeps the bits in the mask and drops the others, so clearing a flag takes the inverted
    // value. From flags 7, MaskFlagsA(~4u) leaves 3, whereas MaskFlagsA(4) leaves 4.
    void MaskFlagsA(std::uint32_t mask) override { flagsA_ &= mask; }
    // The data name up to its last "_" (the whole name without one).
    void GetDataNameStem(char* destination, std::size_t capacity) override;
    bool IsAllowed(std::uint32_t) override { return true; }

    // This method and the three after it start in this class, not in IBaseCharaInfo, so a caller
    // needs a CCharaInfo to reach them.
    virtual void SetStoryIndex(std::uint16_t n) { storyIndex_ = n; }
    virtual void SetExtraA(std::int32_t n) { extraA_ = n; }
    virtual void SetExtraC(std::int32_t n) { extraC_ = n; }
    virtual std::uint32_t GetFlagsB() { return flagsB_; }
    // The record of orihalcon slot i; null for an empty slot or a number
    // past the table.
    virtual const COrihalconName* GetOrihalconName(std::uint32_t i);

    // The record's god-beast number: the "GodBeast.bin" record (number - 1)
    // the map loads into the embedded beast; 0 = none.
    std::uint32_t GetGodBeastRecordNumber() const { return beastNumber_; }
    // The embedded beast, with or without a number.
    CGodBeastInfo* GetBeastInfoAddress() { return &beast_; }
    // Takes a CCharaInfo directly, because the loader's general Assign is refused with E_NOTIMPL
    // for this class.
    void CopyValues(const CCharaInfo& other);
    void Clear();
    // One HP recovery step: GetMaxHp / divisor of an HP comes back.
    void RecoverHp(std::int32_t divisor);
    // Covers the beast's skill cells only. HP has its own step in RecoverHp, so a full recovery
    // tick needs both calls.
    void RecoverBeastSkills(std::int32_t divisor) { beast_.RecoverSkills(divisor); }
    void ClearBeastSkillFractions() { beast_.ClearSkillFractions(); }
    float GetHpRecoveryCarry() const { return hpRecoveryCarry_; }
    void SetHpRecoveryCarry(float carry) { hpRecoveryCarry_ = carry; }
    // Hands out the live counters, so a write through the reference changes this character and
    // bypasses the wrapping add. The two victory counters have no Add method here and are reached
    // this way.
    SMissionCounters& MissionCounters() { return counters_; }
    // The battle's hit counters: no bound, wrapping like the 32-bit words
    // they are.
    void AddDamageDealt(std::int32_t n) { WrapAdd(counters_.damageDealt, n); }
    void AddDamageBlocked(std::int32_t n) { WrapAdd(counters_.damageBlocked, n); }
    void AddDamageTaken(std::int32_t n) { WrapAdd(counters_.damageTaken, n); }
    void AddEnemiesDefeated(std::int32_t n) { WrapAdd(counters_.enemiesDefeated, n); }
    const char* GetShortNameText() const { return shortName_; }
    void ClearMissionCounters() { counters_ = SMissionCounters(); }
    std::int32_t GetPlaceNumber() const { return placeNumber_; }
    void SetPlaceNumber(std::int32_t n) { placeNumber_ = n; }
    const char* GetPlaceName() const { return placeName_; }
    void SetPlaceName(const char* text);
    const char* GetShortName() const { return shortName_; }
    void SetShortName(const char* text);
    void SetName(const char* text);
    void SetPortraitSet(std::int32_t n) { portraitSet_ = n; }
    void SetPortraitCount(std::int32_t n) { portraitCount_ = n; }

private:
    // The reader or writer comes in as Io, so one field list can serve both directions; saved
    // tells the save layout from the table layout.
    template <class Io>
    HRESULT Serialize(Io io, bool saved);
    // Everything play changes (place, unit, equipment, beast, counters) as
    // a new record has it.
    void ResetPlayState();
    // Equipped orihalcon records in slot order.
    template <class F>
    void ForEachOrihalcon(F&& f);
    // The member pointer selects which value of an orihalcon record is wanted, so one routine can
    // serve several of the bonus getters.
    std::int32_t ClampedBonus(std::int32_t (COrihalconName::*get)() const);

    // For a field that belongs to the fixed-size record the width is part of the file format:
    // widening the 16-bit subNumber_, for example, would shift everything behind it.
    std::uint32_t number_;
    std::int16_t subNumber_;
    std::uint16_t storyIndex_;
    // GetName returns a pointer to this buffer, not a copy, so the text changes under the caller
    // when the name is set again and dies with the character.
    char name_[32];
    std::uint32_t level_;
    std::int32_t hp_;
    // Holds the limit without equipment. Compare hp_ with GetMaxHp(), not with this field, or a
    // character with a bonus looks full too early.
    std::int32_t maxHpBase_;
    std::int32_t attack_;
    std::int32_t defence_;
    std::int32_t intellect_;
    std::int32_t resistance_;
    std::int32_t ip_;
    std::int32_t mana_;
    std::uint32_t charaId_;
    // Comes from the record and can be non-zero while beast_ is still empty; it names what to
    // load, not what is loaded.
    std::uint32_t beastNumber_;
    std::int32_t type_;
    std::int32_t trainingCost_;
    std::int32_t param3_;
    std::int32_t param4_;
    std::int32_t param5_;
    std::int32_t colours_[kColours];
    // SetFlagsA can only add bits here and MaskFlagsA can only remove them, so replacing the whole
    // value takes MaskFlagsA(0) followed by SetFlagsA.
    std::uint32_t flagsA_;
    std::int32_t extraA_;
    std::uint32_t flagsB_;
    std::int32_t extraB_;
    std::int32_t extraC_;
    std::int32_t portraitSet_;
    std::int32_t portraitCount_;
    char dataName_[16];
    // Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic and
    // converted back. A counter at 2147483647 plus 1 becomes -2147483648; a plain += would allow
    // the compiler to assume that this never happens.
    static void WrapAdd(std::int32_t& counter, std::int32_t n) {
        counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) +
                                            static_cast<std::uint32_t>(n));
    }

    // Has room for seven bytes and the terminating zero, and a double-byte character uses two of
    // them.
    char shortName_[8];
    std::int32_t unitId_;
    std::int32_t unitRole_;
    std::int32_t placeNumber_;
    char reserved_[260];
    char placeName_[260];
    // Keeps record numbers rather than pointers, so reloading the orihalcon table leaves nothing
    // dangling here; GetOrihalconName finds the record when it is needed.
    std::uint16_t orihalcon_[kOrihalconSlots];
    // Lives inside the character, so pointers to it are good only as long as the character is, and
    // nobody may delete them.
    CGodBeastInfo beast_;
    std::int32_t trainerLevel_;
    std::int32_t architectLevel_;
    SMissionCounters counters_;
    // A float is needed next to the integer hp_ because one recovery step can be less than a whole
    // HP: a maximum of 120 with divisor 480 gives 0.25.
    float hpRecoveryCarry_;
    std::int32_t trainingProgress_;
    std::int32_t trainingGoal_;
};

}  // namespace talvenia::game
