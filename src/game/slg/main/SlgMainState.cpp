#include "game/slg/main/SlgMainState.h"

namespace talvenia::game::slg {

SSlgMainState& SlgMainState() {
    static SSlgMainState state;
    return state;
}

SSlgSharedLists& SlgSharedLists() {
    std::unique_ptr<SSlgSharedLists>& lists = SlgMainState().lists;
    if (!lists)
        lists = std::make_unique<SSlgSharedLists>();
    return *lists;
}

void ResetSlgMainState() {
    // The lists go with the old state; their textures and jobs with them.
    SlgMainState() = SSlgMainState{};
}

}  // namespace talvenia::game::slg
