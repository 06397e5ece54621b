#pragma once
// The computer's role changes between turns: the battle fills a context
// with both sides and two callbacks, and the role-change AI (its own
// library, installed at start-up) decides the order of the AI side's
// members and their skill columns through those callbacks.
#include <cstdint>

#include "game/battle/logic/BattleFlow.h"
#include "lib/base/HResult.h"

namespace talvenia::game::battle {

class CBattle;

// A side as the AI sees it: roles 0 to 2 are positions 1 to 3, slot 3 the
// set-up object; empty entries are null. A single side's one character
// stands in all three roles.
struct RoleChangeSide {
    bool single = false;
    CFlowChar* members[kSlots] = {};
};

// New order: the positions (0 to 2, before the change) of the members for
// roles 0, 1 and 2. New skill: a skill column 0 to 2 for the member in a
// role.
using RoleChangeNewOrder = HRESULT (*)(std::int32_t, std::int32_t, std::int32_t, void*);
using RoleChangeNewSkill = HRESULT (*)(std::int32_t role, std::int32_t column, void*);

struct RoleChangeContext {
    std::int32_t turn = 0;
    std::int32_t turnLimit = 0;
    std::int32_t runCount = 0;
    std::uint16_t routineId = 0;
    RoleChangeSide own;
    RoleChangeSide opponent;
    // Skill choices consider all three skills of a role; the battle passes 0.
    std::uint8_t allSkills = 0;
    RoleChangeNewOrder newOrder = nullptr;
    void* newOrderData = nullptr;
    RoleChangeNewSkill newSkill = nullptr;
    void* newSkillData = nullptr;
};

// A side record's view for the AI.
RoleChangeSide MakeRoleChangeSide(const SFlowSide& side);

// Runs a routine of the table for the offensive or defensive side; its
// result is the AI's to report, the battle goes on either way.
using RoleChangeAIRunner = HRESULT (*)(RoleChangeContext& context, bool offensive);
// Null leaves none: a side with a routine then fails the battle.
void SetRoleChangeAIRunner(RoleChangeAIRunner runner);

// The side that is not the player's; a routine id of 0 runs nothing (the
// battle's run counter still counts the call); a routine without an
// installed runner is reported and fails.
HRESULT RunRoleChangeAI(CBattle& battle);

}  // namespace talvenia::game::battle
