#pragma once
// The game-data tables' start-up slots (StartUpSteps.h): the look-up
// tables, the skill-sorvane lists, the orihalcon names, the architect and
// building tables and the sorvanes, read from "Info000.vosk" and
// "Info001.vosk". A failing slot names the archive and member, logs its
// own line and ends start-up with the code.
#include "app/StartUpSteps.h"

namespace talvenia::app {

HRESULT LoadFilterIndexTable(SStartUpStepContext& context);
HRESULT LoadChargeManaTable(SStartUpStepContext& context);
HRESULT LoadSkillSorvaneLists(SStartUpStepContext& context);
HRESULT LoadOrihalconNames(SStartUpStepContext& context);
HRESULT LoadArchitectTables(SStartUpStepContext& context);
HRESULT LoadBuildingTables(SStartUpStepContext& context);
HRESULT LoadSorvaneTable(SStartUpStepContext& context);
HRESULT LoadKel4agIndexList(SStartUpStepContext& context);

void InstallGameDataSteps();

}  // namespace talvenia::app
