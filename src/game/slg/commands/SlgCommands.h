#pragma once
// The strategy map's script commands (ids 175 to 330 of the command table):
// each group lists the ids it serves; start-up registers them all.
#include <cstddef>
#include <cstdint>

#include "engine/scenario/ScriptCommandTable.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

struct SSlgCommand {
    std::uint32_t id;
    engine::ScriptCommandHandler handler;
};

// Places, owners, mana and the control state's counters.
const SSlgCommand* SlgMapCommands(std::size_t* count);
// Parties, enemy units and characters.
const SSlgCommand* SlgPartyCommands(std::size_t* count);
// The player's characters and the roles they take.
const SSlgCommand* SlgCharaCommands(std::size_t* count);
// Units onto places, enemy units made and deleted, the place test.
const SSlgCommand* SlgUnitPlaceCommands(std::size_t* count);
// Events, tutorials and the mission information.
const SSlgCommand* SlgEventCommands(std::size_t* count);
// The story's battles.
const SSlgCommand* SlgBattleCommands(std::size_t* count);
// The story's choice of the party that fights.
const SSlgCommand* SlgPartySelectCommands(std::size_t* count);

// The story's hand-over to the map and back.
const SSlgCommand* SlgStoryCommands(std::size_t* count);
// The sorvanes: granting them and the screen that teaches them.
const SSlgCommand* SlgSorvaneCommands(std::size_t* count);

// The camera: put, flown, turned, and the target marker.
const SSlgCommand* SlgCameraCommands(std::size_t* count);
// Eso animations, the information message, music, the view mode, walks.
const SSlgCommand* SlgMapShowCommands(std::size_t* count);
// The characters' mission statistics and the heroine's partners.
const SSlgCommand* SlgCharaStatCommands(std::size_t* count);

using SlgCommandGroup = const SSlgCommand* (*)(std::size_t* count);

// Every group, in the order start-up registers them.
const SlgCommandGroup* SlgCommandGroups(std::size_t* count);

HRESULT RegisterSlgScriptCommands();

}  // namespace talvenia::game::slg
