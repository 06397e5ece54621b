#pragma once
// The parts of an action that both the timing flow and a replay on a copy
// of the model carry out: the status effects of the skill and of the
// defence in force, the mana link, set-up cancels and the clean-up of the
// defeated.
#include <cstdint>

#include "game/battle/logic/ActionEntry.h"
#include "game/battle/logic/BattleFlow.h"

namespace talvenia::game::battle {

// Skill flag bits the rules read.
namespace skillbit {
inline constexpr std::uint32_t kProportionalMaterial = 0x1;
inline constexpr std::uint32_t kProportionalForce = 0x2;
inline constexpr std::uint32_t kRecovery = 0x4;
inline constexpr std::uint32_t kAntiVanish = 0x8;
inline constexpr std::uint32_t kVanish = 0x10;
inline constexpr std::uint32_t kSilent = 0x800;
inline constexpr std::uint32_t kManaLink = 0x1000;
inline constexpr std::uint32_t kAntiInterrupt = 0x4000;
inline constexpr std::uint32_t kAntiDefence = 0x8000;
inline constexpr std::uint32_t kRevive = 0x80000;
inline constexpr std::uint32_t kCancelOther = 0x100000;
inline constexpr std::uint32_t kCancelOwn = 0x200000;
inline constexpr std::uint32_t kManaBurst = 0x400000;
inline constexpr std::uint32_t kNoReverse = 0x800000;
}  // namespace skillbit

// Target word bits.
namespace word {
inline constexpr std::uint32_t kPositions = 0x7;
inline constexpr std::uint32_t kOther = 0x1000;
inline constexpr std::uint32_t kEvery = 0x2000;
inline constexpr std::uint32_t kVariable = 0x4000;
inline constexpr std::uint32_t kHurt = 0x8000;
inline constexpr std::uint32_t kBoth = 0x10000;
inline constexpr std::uint32_t kX = 0x40000000;
}  // namespace word

// The character flag of the one character leading a single unit.
inline constexpr std::uint32_t kCharaLeader = 0x2;

// The coverage of a defence skill on the defending side: the whole side
// for a single side or a skill that takes every member, else the defender.
std::uint32_t CoverageMask(const CSkillInfo* defence, const SFlowSide& defending);

// Whether a vanish skill takes the action of partner away.
bool VanishWorks(const CSkillInfo* vanish, const CFlowChar* partner);

// The status effects of one action (none in a script-driven battle): a
// side of a skill with a duration of 0 or less is laid before the hit (0:
// taken off right after it), a positive one after the hit.
class CActionEffects {
public:
    CActionEffects(bool on, SFlowSide& offence, SFlowSide& defence, CFlowChar* actor,
                   const CSkillInfo* skill, const CSkillInfo* defenceSkill)
        : on_(on),
          sides_{&offence, &defence},
          actor_(actor),
          skill_(skill),
          defence_(defenceSkill) {}

    // Before the first target: field attributes, the skill's ally side on
    // the actor and, for each covered target, the defence's opponent side.
    void BeforeHits(int covered);
    // A target's effects and skill-use change before its hit, or its
    // effects after it.
    void BeforeHit(CFlowChar* target, bool covered);
    void AfterHit(CFlowChar* target, bool covered);
    // After the last target: the actor's skill uses, its post effects and
    // the field's.
    void AfterHits(int covered);

private:
    void Field(const CSkillInfo* k, bool before);

    bool on_;
    SFlowSide* sides_[2];
    CFlowChar* actor_;
    const CSkillInfo* skill_;
    const CSkillInfo* defence_;
};

// The actor's mana shared among the living of the first two targets.
void ManaLink(CFlowChar* actor, const CSkillInfo* skill, CFlowChar* const* targets, int count,
              SActionEntry& entry);
// Every flow character of the side's set-up is discarded.
void CancelSetUp(SFlowSide& side);
// A defeated character loses its skill effects and its mana.
void CleanUpDefeated(CFlowChar* f);
// What a hit adds to the two characters' mission counters: raw material
// and force, the blocks taken off them, the applied damage and the
// target's HP before the hit.
void ApplyHitCounters(CCharaInfo& attacker, CCharaInfo& target, std::int32_t material,
                      std::int32_t force, std::int32_t blockMaterial, std::int32_t blockForce,
                      std::int32_t applied, std::int32_t hpBefore);

// Plays a recorded activation onto a copy of the model (the presentation's
// own sides): the entry's records name their characters, and what the
// battle computed is applied as recorded; nothing is chosen again. Pool IP
// is not replayed.
void ReplayActivation(const SActionEntry& entry, CFlowChar* actor, const CSkillInfo* defence,
                      SFlowSide& offence, SFlowSide& defenceSide, bool scriptDriven);

}  // namespace talvenia::game::battle
