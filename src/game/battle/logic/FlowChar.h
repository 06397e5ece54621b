#pragma once
// A member in battle: a battle status over a copy of its character (battle
// maximum HP, values, effects) and one flow character per position it
// stands in (action state, battle mana, charge, timing, skill in use).
#include <cstdint>
#include <vector>

#include "game/data/CharaInfo.h"
#include "lib/container/Chain.h"

namespace talvenia::game::battle {

// Status flag bits an effect carries onto its status.
namespace statusbit {
inline constexpr std::uint32_t kDamageHalf = 0x2000;
inline constexpr std::uint32_t kEquipmentOff = 0x10000;
inline constexpr std::uint32_t kNoRoleChange = 0x20000;
inline constexpr std::uint32_t kNoManaCharge = 0x40000;
inline constexpr std::uint32_t kAttackDisabled = 0x1000000;
inline constexpr std::uint32_t kCarried = 0x1072000;
}  // namespace statusbit

// The status's own flag: knocked out by damage in this battle.
inline constexpr std::uint32_t kKnockedOut = 1;
// A duration that never runs out.
inline constexpr std::int32_t kLasting = 100;

enum class ActionState : std::int32_t {
    Idle = 0,
    Selected = 1,
    Activated = 2,
    Vanished = 3,
    Discarded = 4
};

struct SEffect {
    std::int32_t kind = 0;  // 1 field effect, 0 skill effect
    std::int32_t values[9] = {};
    std::int32_t charge = 0;
    std::uint32_t flags = 0;
    std::int32_t silence = 0;
    std::uint32_t colourMask = 0;
    std::int32_t duration = 0;
};

class CFlowCharStatus {
public:
    void Attach(CCharaInfo* chara);
    CCharaInfo* Chara() const { return chara_; }
    void AddFieldEffect(const std::int32_t (&values)[9], std::int32_t duration);
    void AddEffect(const SEffect& effect);
    void RemoveSkillEffects();
    // Drops the newest effect of a kind (1 field, 0 skill), if any.
    void RemoveNewest(std::int32_t kind);
    // Zeroes value i (bit i: attack ... black) on every effect.
    void ClearValues(std::uint32_t mask);
    // Zeroes attribute i (bit i: white ... black) on the newest effect.
    void ClearNewestAttributes(std::uint32_t mask);
    // One turn; the set-up slot ages only its field effects.
    void Age(bool fieldOnly);
    void Recompute();
    void CopyFrom(const CFlowCharStatus& other) { *this = other; }

    std::uint32_t flags = 0;
    std::vector<SEffect> effects;  // newest first
    std::int32_t maxHp = 1;
    std::int32_t values[4] = {};      // attack, defence, reason, resistance
    std::int32_t attributes[5] = {};  // white ... black
    std::int32_t chargeBase = 0;
    std::int32_t charge = 0;
    std::uint32_t statusFlags = 0;
    std::int32_t silence = 0;
    std::uint32_t colourMask = 0;

private:
    CCharaInfo* chara_ = nullptr;
};

struct SChargeEffect {
    std::int32_t duration = 0;
    std::int32_t change = 0;
};

// A member as the character interface sees it in battle: the character copy
// of its status answers, except where the battle has its own answer (battle
// maximum HP, HP change within it, the status flags). Never used alone.
class CFlowChar0 : public IBaseCharaInfo {
public:
    const char* GetArchiveName() override { return nullptr; }
    const char* GetArchiveNameForNumber() override { return nullptr; }

    // The battle values are the flow character's own.
    std::int32_t GetAttack() override = 0;
    std::int32_t GetDefence() override = 0;
    std::int32_t GetIntellect() override = 0;
    std::int32_t GetResistance() override = 0;
    std::int32_t GetColour(std::uint32_t i) override = 0;
    std::int32_t GetAttackModifier() override = 0;
    std::int32_t GetDefenceModifier() override = 0;
    std::int32_t GetIntellectModifier() override = 0;
    std::int32_t GetResistanceModifier() override = 0;
    std::int32_t GetColourModifier(std::uint32_t i) override = 0;

    std::int32_t GetMaxHp() override { return MaxHp(); }
    std::int32_t GetManaForBattle() override { return 0; }
    // The status's bound: base maximum HP with equipment off. keepAlive (a
    // counter) leaves a living member at 1 HP at least.
    bool ChangeHp(std::int32_t delta, bool keepAlive) override;
    std::int32_t GetSelectedUses(std::int32_t) override { return -1; }
    std::int32_t GetTrainerLevel() override { return 0; }
    std::int32_t GetTrainerNumber() override { return 0; }
    std::int32_t GetArchitectLevel() override { return 0; }
    std::int32_t GetArchitectType() override { return 0; }
    void SetTrainingGoal(std::int32_t) override {}
    std::int32_t GetTrainingGoal() override { return 0; }
    void SetTrainingProgress(std::int32_t) override {}
    std::int32_t GetTrainingProgress() override { return 0; }
    // True when the status flag word has a bit of mask.
    bool IsAllowed(std::uint32_t mask) override { return HasStatus(mask); }

    // Forwarded to the character copy (nothing, or 0, without one).
    std::uint32_t GetNumber() override;
    std::int32_t GetSubNumber() override;
    std::uint16_t GetStoryIndex() override;
    std::uint32_t GetLevel() override;
    std::int32_t GetParam4() override;
    std::int32_t GetIp() override;
    std::int32_t GetMana() override;
    std::int32_t GetExtraModifier() override;
    std::int32_t GetExtraA() override;
    std::int32_t GetExtraB() override;
    std::int32_t GetExtraC() override;
    std::uint32_t GetDataNumber() override;
    std::int32_t GetHp() override;
    CGodBeastInfo* GetBeastInfo() override;
    CGodBeastInfo* GetGodBeast() override;
    std::int32_t GetBeastClass() override;
    std::uint32_t GetCharaId() override;
    std::uint32_t GetBeastNumber() override;
    std::int32_t GetType() override;
    std::int32_t GetTrainingCost() override;
    std::int32_t GetParam3() override;
    std::int32_t GetParam5() override;
    std::int32_t GetPortraitCount() override;
    std::int32_t GetColourCount() override;
    std::uint16_t GetOrihalconSlot(std::uint32_t i) override;
    const char* GetName() override;
    std::int32_t GetSelectedColumn(std::int32_t row) override;
    const CSkillInfo* GetSelectedSkill(std::int32_t row) override;
    std::uint32_t TestFlagsA(std::uint32_t mask) override;
    bool HasFlagsA(std::uint32_t mask) override;
    std::int32_t GetCellUses(std::int32_t row, std::int32_t column) override;
    std::uint32_t TestFlagsB(std::uint32_t mask) override;
    bool HasFlagsB(std::uint32_t mask) override;
    std::int32_t GetUnitId() override;
    std::int32_t GetUnitRole() override;
    void SetNumber(std::uint32_t n) override;
    void SetSubNumber(std::int32_t n) override;
    void SetLevel(std::uint32_t n) override;
    void SetParam4(std::int32_t n) override;
    void SetAttack(std::int32_t n) override;
    void SetDefence(std::int32_t n) override;
    void SetIntellect(std::int32_t n) override;
    void SetResistance(std::int32_t n) override;
    void SetColour(std::uint32_t i, std::int32_t n) override;
    void SetAttackModifier(std::int32_t n) override;
    void SetDefenceModifier(std::int32_t n) override;
    void SetIntellectModifier(std::int32_t n) override;
    void SetResistanceModifier(std::int32_t n) override;
    void SetColourModifier(std::uint32_t i, std::int32_t n) override;
    void SetIp(std::int32_t n) override;
    void SetExtraB(std::int32_t n) override;
    void SetHp(std::int32_t n) override;
    void SetMaxHpBase(std::int32_t n) override;
    void SelectBeastSkill(std::int32_t row, std::int32_t column) override;
    void SetMana(std::int32_t n) override;
    void SetTrainingCost(std::int32_t n) override;
    void SetParam3(std::int32_t n) override;
    void SetParam5(std::int32_t n) override;
    void GiveOrihalconName(std::uint32_t slot, std::uint16_t number) override;
    void SetUnitId(std::int32_t n) override;
    void SetUnitRole(std::int32_t n) override;
    std::int32_t GetPortraitSet() override;
    CSkillRef* GetBeastSkill(std::int32_t a0) override;
    CSkillRef* GetBeastCell(std::int32_t a0, std::int32_t a1) override;
    std::int32_t GetMaxHpBonus() override;
    std::int32_t GetAttackBonus() override;
    std::int32_t GetDefenceBonus() override;
    std::int32_t GetIntellectBonus() override;
    std::int32_t GetResistanceBonus() override;
    std::int32_t GetColourBonus(std::uint32_t i) override;
    std::int32_t GetManaBonus() override;
    std::int32_t GetIpBonus() override;
    std::uint32_t GetPortraitIndex() override;
    void SetDataName(const char* a0) override;
    const char* GetDataName() override;
    void SetFlagsA(std::uint32_t a0) override;
    void MaskFlagsA(std::uint32_t a0) override;
    void GetDataNameStem(char* a0, std::size_t a1) override;
    std::int32_t EvaluateStats() override;

    // Drops the status.
    virtual void Reset() { status_ = nullptr; }

    CFlowCharStatus* Status() const { return status_; }
    CCharaInfo* Chara() const { return status_ != nullptr ? status_->Chara() : nullptr; }
    bool IsPresent() const { return status_ != nullptr && status_->Chara() != nullptr; }
    bool IsDefeated() const { return !IsPresent() || Chara()->GetHp() < 1; }
    std::int32_t Hp() const { return IsPresent() ? Chara()->GetHp() : 0; }
    std::int32_t MaxHp() const { return status_ != nullptr ? status_->maxHp : 1; }
    bool HasStatus(std::uint32_t mask) const {
        return status_ != nullptr && (status_->statusFlags & mask) != 0;
    }

protected:
    CFlowCharStatus* status_ = nullptr;
};

// A member in one position. Its ring links the flow characters of one
// action: the next in the ring is the action it reacts to.
class CFlowChar : public CFlowChar0, public lib::CChain {
public:
    CFlowChar() = default;
    CFlowChar(const CFlowChar&) = delete;
    CFlowChar& operator=(const CFlowChar&) = delete;

    std::int32_t GetAttack() override { return StatusValue(0); }
    std::int32_t GetDefence() override { return StatusValue(1); }
    std::int32_t GetIntellect() override { return StatusValue(2); }
    std::int32_t GetResistance() override { return StatusValue(3); }
    std::int32_t GetColour(std::uint32_t i) override;
    // What the battle adds to the character's own value.
    std::int32_t GetAttackModifier() override;
    std::int32_t GetDefenceModifier() override;
    std::int32_t GetIntellectModifier() override;
    std::int32_t GetResistanceModifier() override;
    std::int32_t GetColourModifier(std::uint32_t i) override;
    std::int32_t GetManaForBattle() override { return mana; }

    // Every battle field back to its start; the status is kept by nobody.
    void Reset() override;
    // Takes the skill of row position - 1 (position 4 keeps the set-up's
    // row), its timing, and the character's starting mana.
    void SetUp(CFlowCharStatus* status, std::int32_t position, std::int32_t row);
    // A role change: the new row's skill, told to the character.
    void ChangePosition(std::int32_t position);
    void ChangeSkillColumn(std::int32_t column);

    const CSkillInfo* Skill() const { return skill_ != nullptr ? skill_->GetSkill() : nullptr; }
    CSkillRef* SkillRef() const { return skill_; }
    // The action this one reacts to, null when it reacts to none.
    CFlowChar* Partner() const;

    // Mana and charge changes of a single side reach all three.
    void AddBattleMana(std::int32_t delta);
    void SetBattleMana(std::int32_t mana);
    void AddChargeEffect(std::int32_t duration, std::int32_t change);
    void AgeChargeEffects();
    void RemoveNewestChargeEffect();
    void RecomputeCharge();

    CFlowChar* trio[3] = {};
    std::uint8_t homeA = 1;
    std::uint8_t offence = 1;
    std::uint8_t defended = 0;
    std::uint8_t setUp = 0;
    ActionState state = ActionState::Idle;
    std::int32_t position = 0;
    std::int32_t mana = 0;
    std::int32_t chargeBase = 2;
    std::int32_t charge = 2;
    std::vector<SChargeEffect> chargeEffects;
    std::int32_t timing = 0;
    std::int32_t waiting = 0;

private:
    std::int32_t StatusValue(int i) const { return status_ != nullptr ? status_->values[i] : 0; }
    std::int32_t OwnValue(int i);
    void SetManaOne(std::int32_t mana);
    void TakeSkill(std::int32_t row);

    CSkillRef* skill_ = nullptr;
    std::int32_t row_ = 0;
};

}  // namespace talvenia::game::battle
