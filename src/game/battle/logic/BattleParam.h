#pragma once
// What a battle is started with: the two units' roles, the turn limit,
// field and music, and the battle-long modifiers; and the command work the
// story's battle commands leave in the scenario task.
#include <cstdint>
#include <memory>

#include "engine/scenario/ScenarioTask.h"
#include "game/world/model/SharedHolder.h"

namespace talvenia::game::battle {

class CLumoVirtualBattle;

inline constexpr std::uint8_t kUnlimitedTurns = 100;

class SParamBattleX {
public:
    virtual ~SParamBattleX() = default;
    virtual const char* GetClassName() const { return "SParamBattleX"; }

    // Set by the virtual battle: the battle is script-driven.
    std::shared_ptr<CLumoVirtualBattle> storyUnits;
    // Set by the event battle: its enemy unit, which keeps its defeated
    // members.
    slg::CSharedHolder keepMembers;
    std::uint8_t offenceChangesRoles = 1;
    std::uint8_t firstIsPlayer = 1;
    std::uint8_t firstParty = 0;
    std::uint8_t secondParty = 0;
    std::uint8_t turnLimit = kUnlimitedTurns;
    std::uint8_t field = 0;
    std::uint8_t music = 0;
    std::int32_t fieldAttributes[5] = {};   // white, blue, red, green, black
    std::int32_t defenceModifiers[4] = {};  // attack, defence, reason, resistance
    std::int32_t defenceManaBonus = 0;
};

// Mode 0 story battle, 1 virtual battle.
class CBattleCommandWork : public engine::IScriptCommandWork {
public:
    const char* GetClassName() const override { return "CBattleCommandWork"; }
    std::int32_t mode = 0;
    std::unique_ptr<SParamBattleX> params;
};

}  // namespace talvenia::game::battle
