#pragma once
// Skills: one CSkillInfo record per skill of a skill set (58 sets, one per
// god beast number), and the skill reference {skill, uses left, fraction of
// a use} that a god beast's grid and the skill bullet hold.
#include <algorithm>
#include <cstdint>

#include "game/data/TableBase.h"

namespace talvenia::game {

inline constexpr std::uint32_t kSkillSets = 58;

// Flag bits of a skill.
inline constexpr std::uint32_t kSkillHealing = 0x4;
inline constexpr std::uint32_t kSkillSetUp = 0x20;
inline constexpr std::uint32_t kSkillProtectMask = 0x7C0;
inline constexpr std::uint32_t kSkillManaLink = 0x1000;

// The developer's skill editor reaches every field of a record; it lives
// with the battle's debug dialogs.
struct SkillFieldAccess;

class CSkillInfo : public ILsBinaryLoaderEx {
    friend struct SkillFieldAccess;

public:
    CSkillInfo() { Clear(); }

    std::uint32_t GetRecordSize() override { return 318; }
    const char* GetArchiveName() override { return kSkillArchive; }
    const char* GetArchiveNameForNumber() override { return kSkillArchive; }
    HRESULT ReadRecords(os::FileHandle h) override;
    HRESULT WriteToSave(os::FileHandle h) override;
    HRESULT ReadFromSave(os::FileHandle h) override;
    // Not supported: logs "error", E_NOTIMPL.
    HRESULT Assign(const ILsBinaryLoader& other) override;

    void Clear();
    void CopyFrom(const CSkillInfo& other) { *this = other; }

    std::int32_t GetGlobalId() const { return globalId_; }
    // 1-based position in its skill set.
    std::int32_t GetLocalId() const { return localId_; }
    const char* GetName() const { return name_; }
    std::int32_t GetBeastId() const { return beastId_; }
    std::int32_t GetLevel() const { return level_; }
    // 1 white ... 5 black.
    std::int32_t GetAttribute() const { return attribute_; }
    std::int32_t GetMaxUses() const { return maxUses_; }
    std::int32_t GetCost() const { return cost_; }
    std::int32_t GetSteps() const { return steps_; }
    std::int32_t GetTargetLevel() const { return targetLevel_; }
    std::int32_t GetMaterial() const { return material_; }
    std::int32_t GetForce() const { return force_; }
    // A battle's own copy of a skill takes the power the script gives it.
    void SetMaterial(std::int32_t v) { material_ = v; }
    void SetForce(std::int32_t v) { force_ = v; }
    // 1, 2, 3: the row of a god beast's grid.
    std::int32_t GetType() const { return type_; }
    std::int32_t GetAbility() const { return ability_; }
    std::uint32_t GetFlags() const { return flags_; }
    std::uint32_t TestFlag(std::uint32_t mask) const { return flags_ & mask; }
    std::uint32_t GetProtectColours() const { return flags_ & kSkillProtectMask; }
    std::int32_t GetTiming() const { return timing_; }
    std::int32_t GetBootName() const { return bootName_; }
    // Boot 1 to 4 by number; 0 for another.
    std::int32_t GetBoot(std::uint32_t n) const;
    std::int32_t GetBootTurn() const { return boot4_; }
    std::int32_t GetBootOne() const { return boot1_; }
    bool IsTimingOne() const { return timing_ == 1; }
    std::int32_t GetAfterCondition() const { return afterCondition_; }
    std::int32_t GetAfterArgument() const { return afterArgument_; }
    std::int32_t GetCounterRate() const { return counterRate_; }
    std::int32_t GetReverseRate() const { return reverseRate_; }
    bool HasReverse() const { return reverseRate_ > 0; }
    // Copies the five field attributes when destination is given; whether
    // any is non-zero.
    bool GetFieldAttributes(std::int32_t* destination) const;
    std::uint32_t GetFieldAttributeMask() const { return fieldMask_; }

    std::int32_t GetEnemyTarget() const { return opponent_.target; }
    std::int32_t GetEnemyDuration() const;
    bool IsEnemyDurationNegative() const { return opponent_.duration < 1; }
    // Attack, defence, intellect, resistance, then the five colours.
    std::int32_t GetEnemyModifier(std::uint32_t i) const { return Modifier(opponent_, i); }
    std::int32_t GetEnemyPoolIp() const { return opponent_.poolIp; }
    std::int32_t GetEnemyBattleMana() const { return opponent_.battleMana; }
    std::int32_t GetEnemyChargeMana() const { return opponent_.chargeMana; }
    std::int32_t GetEnemySkillUses() const { return opponent_.skillUses; }
    std::uint32_t GetEnemyModifierMask() const { return opponentMask_; }
    std::int32_t GetAllyTarget() const { return ally_.target; }
    std::int32_t GetAllyDuration() const;
    bool IsAllyDurationNegative() const { return ally_.duration < 1; }
    std::int32_t GetAllyModifier(std::uint32_t i) const { return Modifier(ally_, i); }
    std::int32_t GetAllyPoolIp() const { return ally_.poolIp; }
    std::int32_t GetAllyBattleMana() const { return ally_.battleMana; }
    std::int32_t GetAllyChargeMana() const { return ally_.chargeMana; }
    std::int32_t GetAllySkillUses() const { return ally_.skillUses; }
    std::uint32_t GetAllyModifierMask() const { return allyMask_; }

    std::int32_t GetDamageHp() const { return damageHp_; }
    std::int32_t GetLimit() const { return limit_; }
    std::int32_t GetDescriptionId() const { return descriptionId_; }
    std::int32_t GetDescriptionPages() const { return descriptionPages_; }
    const char* GetAnimationName() const { return animationName_; }

    // The skill editor's rules of a well-formed skill.
    bool CheckConsistency() const;

private:
    struct SSide {
        std::int32_t target = 0;
        std::int32_t duration = 0;
        std::int32_t modifiers[9] = {};
        std::int32_t poolIp = 0;
        std::int32_t battleMana = 0;
        std::int32_t chargeMana = 0;
        std::int32_t skillUses = 0;
    };
    static std::int32_t Modifier(const SSide& side, std::uint32_t i) {
        return i < 9 ? side.modifiers[i] : 0;
    }
    // Save data holds each side's modifier mask after the side; the file
    // does not, and what save data holds is not taken back.
    template <class Io>
    HRESULT Serialize(Io io, bool saved);
    void DeriveMasks();

    std::int32_t globalId_;
    std::int32_t localId_;
    char name_[40];
    std::int32_t beastId_;
    std::int32_t level_;
    std::int32_t attribute_;
    std::int32_t maxUses_;
    std::int32_t cost_;
    std::int32_t steps_;
    std::int32_t targetLevel_;
    std::int32_t material_;
    std::int32_t force_;
    std::int32_t type_;
    std::int32_t ability_;
    std::uint32_t flags_;
    std::int32_t timing_;
    std::int32_t bootName_;
    std::int32_t boot1_;
    std::int32_t boot2_;
    std::int32_t boot3_;
    std::int32_t boot4_;
    std::int32_t afterCondition_;
    std::int32_t afterArgument_;
    std::int32_t counterRate_;
    std::int32_t reverseRate_;
    std::int32_t fieldAttributes_[5];
    SSide opponent_;
    std::uint32_t opponentMask_;
    SSide ally_;
    std::uint32_t allyMask_;
    std::int32_t damageHp_;
    std::int32_t limit_;
    std::int32_t descriptionId_;
    std::int32_t descriptionPages_;
    char animationName_[16];
    std::uint32_t fieldMask_;
};

using CSkillArray = CInfoArray<CSkillInfo, kSkillArchive>;

// Skill set i (0..57) belongs to god beast number i + 1; i is kept below 58.
CSkillArray& SkillSet(std::uint32_t i);
// Skill local index (0-based) of the set of god beast number beast; null
// for a beast outside 1..58 or an index past the set.
const CSkillInfo* FindSkill(std::uint32_t beast, std::int64_t localIndex);

// The screens' index of a target code (0 for codes they do not show).
std::int32_t GetTargetKindIndex(std::int32_t targetCode);
// The grid row of a skill's type: 0 -> -1, 1 -> 0, 2 -> 1, any other -> 2.
std::int32_t GetSkillTypeColumn(const CSkillInfo& skill);

// {skill, uses left, fraction of a use}; an empty reference has no skill.
class CSkillRef {
public:
    void Init(const CSkillInfo* skill);
    void Clear() { *this = CSkillRef(); }
    void Copy(const CSkillRef& other) { *this = other; }
    void Refill();
    void ClearFraction() { fraction_ = 0.0f; }
    // One recovery step: max / divisor of a use comes back.
    void Recover(std::int32_t divisor);

    const CSkillInfo* GetSkill() const { return skill_; }
    bool IsEmpty() const { return skill_ == nullptr; }
    std::int32_t GetUses() const { return uses_; }
    void SetUses(std::int32_t uses) { uses_ = uses; }
    // A skill effect's change, kept within 0..99.
    void AddUses(std::int32_t n) {
        uses_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{uses_} + n, 0, 99));
    }
    // One use paid; no lower bound.
    void UseOnce() { --uses_; }
    float GetFraction() const { return fraction_; }

    // The skill's local id (0 when empty), then uses and fraction, under a
    // CRC stored low byte first.
    HRESULT WriteSave(os::FileHandle h) const;
    // Resolved against the skill set of god beast number beast; a local id
    // beyond that set (or a filled reference without a set) is damage.
    HRESULT ReadSave(os::FileHandle h, std::uint32_t beast);

private:
    const CSkillInfo* skill_ = nullptr;
    std::int32_t uses_ = 0;
    float fraction_ = 0.0f;
};

}  // namespace talvenia::game
