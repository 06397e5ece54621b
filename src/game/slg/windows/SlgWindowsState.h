#pragma once
// The map windows' process-wide state in one owner: the party window's
// sound hook and the architects' build table the construction window reads.
// ResetSlgWindowsState puts both back as before start-up.
#include "game/slg/windows/ConstructionModel.h"
#include "game/slg/windows/PartyInfoWnd.h"

namespace talvenia::game::slg {

struct SSlgWindowsState {
    PartyInfoSeFunc partyInfoSe = nullptr;  // null: the system sounds
    ArchitectBuildRows architectBuilds{};   // filled by RebuildArchitectBuildTable
};

SSlgWindowsState& SlgWindowsState();
void ResetSlgWindowsState();

}  // namespace talvenia::game::slg
