#pragma once
// The battle logic's process-wide state in one owner: the debug word, the
// presentation factory, the party window, the story's battle host and the role-change AI runner the
// program installs. ResetBattleLogicState puts all of them back as before start-up.
#include <cstdint>

#include "game/battle/logic/Battle.h"
#include "game/battle/logic/BattlePresentation.h"
#include "game/battle/logic/RoleChange.h"
#include "game/battle/logic/StoryBattle.h"

namespace talvenia::game::battle {

struct SBattleLogicState {
    std::uint32_t debugFlags = 0;
    BattlePresentationFactory presentationFactory = nullptr;  // null: the null presentation
    IBattlePartyWindow* partyWindow = nullptr;
    IStoryBattleHost* storyHost = nullptr;
    RoleChangeAIRunner roleChangeRunner = nullptr;
};

SBattleLogicState& BattleLogicState();
void ResetBattleLogicState();

}  // namespace talvenia::game::battle
