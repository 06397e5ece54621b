/*
 * Walks a fixed list of group functions, asks each for its command array and length, and hands
 * every id and handler pair to the engine's script command table. The first pair the engine
 * refuses ends the walk with its error; pairs already handed over are not taken back.
 */
#include "game/slg/commands/SlgCommands.h"

#include <iterator>

#include "lib/report/Report.h"

namespace talvenia::game::slg {

// A group missing from this list is never registered.
const SlgCommandGroup* SlgCommandGroups(std::size_t* count) {
    static constexpr SlgCommandGroup kGroups[] = {
        &SlgMapCommands,    &SlgPartyCommands,   &SlgCharaCommands,     &SlgUnitPlaceCommands,
        &SlgEventCommands,  &SlgBattleCommands,  &SlgStoryCommands,     &SlgSorvaneCommands,
        &SlgCameraCommands, &SlgMapShowCommands, &SlgCharaStatCommands, &SlgPartySelectCommands,
    };
    *count = std::size(kGroups);
    return kGroups;
}

HRESULT RegisterSlgScriptCommands() {
    std::size_t groups = 0;
    const SlgCommandGroup* group = SlgCommandGroups(&groups);
    for (std::size_t g = 0; g < groups; ++g) {
        std::size_t count = 0;
        const SSlgCommand* commands = group[g](&count);
        for (std::size_t i = 0; i < count; ++i)
            if (const HRESULT hr =
                    engine::RegisterScriptCommand(commands[i].id, commands[i].handler);
                Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

}  // namespace talvenia::game::slg
