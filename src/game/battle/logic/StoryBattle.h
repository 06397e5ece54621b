#pragma once
// How a battle command reaches the story that runs it: the command leaves
// its work in the scenario task and hands it to the story, which starts its
// battle sub-task and holds the script until the battle is over.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "game/world/model/SharedHolder.h"
#include "lib/base/HResult.h"

namespace talvenia::game::battle {

class CBattleCommandWork;

class IStoryBattleHost {
public:
    virtual ~IStoryBattleHost() = default;
    // Files the request and installs the script's wait.
    virtual HRESULT RequestBattle(engine::CTaskInfo* node, engine::CTWork_Scenario* scenario,
                                  CBattleCommandWork* work) = 0;
    // The event battle's enemy unit the story keeps between commands.
    virtual slg::CSLGUnitRef& EventEnemy() = 0;
};

// Null: no story takes battles.
void SetStoryBattleHost(IStoryBattleHost* host);
IStoryBattleHost* StoryBattleHost();

}  // namespace talvenia::game::battle
