#pragma once
// The program's one set of game-data tables, filled at start-up (and some
// reloaded when the mission or difficulty changes), kept until exit.
#include <cstdint>

#include "game/data/BuildingTables.h"
#include "game/data/LookupTables.h"
#include "game/data/PartyTable.h"
#include "game/data/SkillInfo.h"
#include "game/data/SorvaneTables.h"

namespace talvenia::game {

CFilterIndexArray& FilterIndexArray();
CChargeManaArray& ChargeManaArray();
COrihalconNameBinany& OrihalconNameArray();
CSorvaneBinany& SorvaneArray();
CPartyArray& PartyArray();
// List i (0..14) belongs to god beast i + 1; i is kept below 15.
CSkillSorvaneList& SkillSorvaneList(std::uint32_t i);
// Architect type i + 1 (i kept below 6), building type i + 1 (below 12).
CArchitectlBinany& ArchitectArray(std::uint32_t i);
CBuildinglBinany& BuildingArray(std::uint32_t i);

// Empties every table (tests, and the start of a load).
void ReleaseGameTables();
// The tables and the skill bullet, as before start-up.
void ResetGameDataState();

}  // namespace talvenia::game
