#pragma once
// A member in battle: a battle status over a copy of its character (battle
// maximum HP, values, effects) and one flow character per position it
// stands in (action state, battle mana, charge, timing, skill in use).
#include <cstdint>
#include <vector>

#include "game/data/CharaInfo.h"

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

class CFlowChar {
public:
    void Reset();
    // Takes the skill of row position - 1 (position 4 keeps the set-up's
    // row), its timing, and the character's starting mana.
    void SetUp(CFlowCharStatus* status, std::int32_t position, std::int32_t row);
    // A role change: the new row's skill, told to the character.
    void ChangePosition(std::int32_t position);
    void ChangeSkillColumn(std::int32_t column);

    CFlowCharStatus* Status() const { return status_; }
    CCharaInfo* Chara() const { return status_ != nullptr ? status_->Chara() : nullptr; }
    bool IsPresent() const { return status_ != nullptr && status_->Chara() != nullptr; }
    bool IsDefeated() const { return !IsPresent() || Chara()->GetHp() < 1; }
    std::int32_t Hp() const { return IsPresent() ? Chara()->GetHp() : 0; }
    std::int32_t MaxHp() const { return status_ != nullptr ? status_->maxHp : 1; }
    // The status's bound: base maximum HP with equipment off.
    bool ChangeHp(std::int32_t delta, bool counter);
    bool HasStatus(std::uint32_t mask) const {
        return status_ != nullptr && (status_->statusFlags & mask) != 0;
    }
    const CSkillInfo* Skill() const { return skill_ != nullptr ? skill_->GetSkill() : nullptr; }
    CSkillRef* SkillRef() const { return skill_; }

    // Mana and charge changes of a single side reach all three.
    void AddMana(std::int32_t delta);
    void SetMana(std::int32_t mana);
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
    void SetManaOne(std::int32_t mana);
    void TakeSkill(std::int32_t row);

    CFlowCharStatus* status_ = nullptr;
    CSkillRef* skill_ = nullptr;
    std::int32_t row_ = 0;
};

}  // namespace talvenia::game::battle
