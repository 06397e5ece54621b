#pragma once
// The battle's field attributes as its display keeps them: timed modifiers
// of five signed values (white, blue, red, green, black) and their clamped
// running sums. The battle's own members carry the same attributes as
// effects; this list only feeds the cockpit's five lower counters.
#include "game/battle/logic/TimedModifierList.h"

namespace talvenia::game::battle {

class CFieldAttributeList : public CTimedModifierList {
public:
    // A turn has passed.
    void DropExpired() { Tick(); }
    // Before the hits: the skill, then the defence in force.
    void ApplyImmediate(const CSkillInfo* skill, const CSkillInfo* second) {
        ApplyPairNegative(skill, second);
    }
    // After the hits: the defence in force, then the skill.
    void ApplyLasting(const CSkillInfo* skill, const CSkillInfo* second) {
        ApplyPairPositive(skill, second);
    }
    const Values& Current() const { return Sums(); }
};

}  // namespace talvenia::game::battle
