/*
 * Stores the story host pointer in the shared battle logic state, each call replacing the last
 * one.
 */
#include "game/battle/logic/StoryBattle.h"

#include "game/battle/logic/BattleLogicState.h"

namespace talvenia::game::battle {

void SetStoryBattleHost(IStoryBattleHost* host) {
    BattleLogicState().storyHost = host;
}

IStoryBattleHost* StoryBattleHost() {
    return BattleLogicState().storyHost;
}

}  // namespace talvenia::game::battle
