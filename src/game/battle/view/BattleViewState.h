#pragma once
// The battle view's process-wide state in one owner: the answers the player
// gave for eso files of the control file that could not be read (asked once
// a file). ResetBattleViewState forgets them, as before start-up.
#include <map>
#include <mutex>
#include <string>

namespace talvenia::game::battle {

struct SBattleViewState {
    std::mutex answeredLock;  // held while the answers are read or changed
    std::map<std::string, int> answeredEso;
};

SBattleViewState& BattleViewState();
void ResetBattleViewState();

}  // namespace talvenia::game::battle
