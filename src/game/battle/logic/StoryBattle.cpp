#include "game/battle/logic/StoryBattle.h"

namespace talvenia::game::battle {

namespace {

IStoryBattleHost* g_host = nullptr;

}  // namespace

void SetStoryBattleHost(IStoryBattleHost* host) {
    g_host = host;
}

IStoryBattleHost* StoryBattleHost() {
    return g_host;
}

}  // namespace talvenia::game::battle
