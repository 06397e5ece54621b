#pragma once
// The battle's side of the role-change AI: the condition, practice and
// closing routines it installs into the rule engine, the skill tests they
// share, and the runner the battle calls between turns.
#include <cstdint>

#include "game/battle/ai/RoleChangeAIFrame.h"

namespace talvenia::game::battle {

inline constexpr const char* kRoleChangeArchive = "type000.bin";
inline constexpr const char* kRoleChangeOffence = "rcai.bin";
inline constexpr const char* kRoleChangeDefence = "rcai2.bin";
inline constexpr int kPracticeKinds = 33;
inline constexpr int kPredicates = 47;

class CRoleChangeAI : public CRoleChangeAIFrame {
public:
    CRoleChangeAI();
    HRESULT Execute(RoleChangeContext* context);
};

// Side 0 own, 1 opponent of the context.
enum RoleChangeSideIndex : int { kOwnSide = 0, kOpponentSide = 1 };

// The skill record of the character's (role, column) when he can use it
// now, else null.
const CSkillInfo* CanUseSkill(const RoleChangeContext* context, CFlowChar* chara, int side,
                              std::int32_t role, bool setUpCheckOff, std::int32_t column);
using RoleChangeSkillFilter = bool (*)(const CSkillInfo& skill);
// The selected column when usable and accepted; in any-skill mode the last
// usable and accepted column; else -1.
std::int32_t ChooseSkill(const RoleChangeContext& context, int side, std::int32_t role,
                         CFlowChar* chara, bool anySkill, RoleChangeSkillFilter filter = nullptr);
// On for a single side or with the context's all-skills flag.
bool AnySkillMode(const RoleChangeContext& context);
// The character a side's member number names: a single side's one
// character for 0 to 2.
CFlowChar* SideMember(const RoleChangeSide& side, std::int32_t member);
const RoleChangeSide& SideOf(const RoleChangeContext& context, int side);
// The side as the battle's target selection takes it.
SFlowSide AsFlowSide(const RoleChangeSide& side);

HRESULT RoleChangeEvalCondition(RoleDecision* decision, std::uint16_t kind, std::uint16_t predicate,
                                std::int32_t value, RoleChangeContext& context, bool checkOnly,
                                const RoleChangeRunInfo* info);
HRESULT RoleChangeDispatchPractice(RoleDecision& decision, std::int32_t role, std::uint16_t kind,
                                   std::int32_t value, RoleChangeContext& context, bool checkOnly,
                                   const RoleChangeRunInfo* info);
HRESULT RoleChangeCheckUndecided(RoleDecision* decision, RoleChangeContext& context,
                                 const RoleChangeRunInfo* info);

// Loads the table member for the side and runs its routine.
HRESULT RunRoleChangeTable(RoleChangeContext& context, bool offensive);
// Makes the battle's role-change step call RunRoleChangeTable.
HRESULT InstallRoleChangeAI();

}  // namespace talvenia::game::battle
