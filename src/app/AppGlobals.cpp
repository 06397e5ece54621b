/*
 * Holds the single application-state object and the reset that takes it, the hooks and the lower
 * layers' state back to start-up values. The reset assigns into the existing object, so a
 * reference taken from AppGlobals() stays valid across it.
 */
#include "app/AppGlobals.h"

#include "app/BootConfig.h"
#include "app/DefaultShell.h"
#include "app/ExitError.h"
#include "app/FirstTaskChain.h"
#include "app/StartUpSteps.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskServices.h"
#include "game/adv/AdvPart.h"
#include "game/battle/logic/BattleLogicState.h"
#include "game/battle/view/BattleViewState.h"
#include "game/boot/BootInter.h"
#include "game/data/GameTables.h"
#include "game/extras/ExtrasState.h"
#include "game/logo/LogoPart.h"
#include "game/slg/commands/SlgCommandsState.h"
#include "game/slg/display/SlgDisplayState.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/SlgModel.h"
#include "game/slg/windows/SlgWindowsState.h"
#include "game/staffroll/StaffRole.h"
#include "game/title/TitlePart.h"
#include "lib/reportbox/MessageBoxes.h"

namespace talvenia::app {

SAppGlobals& AppGlobals() {
    // Built at the first call, so its use does not depend on the order in which files' static
    // objects are initialised.
    static SAppGlobals globals;
    return globals;
}

void ResetAppState() {
    AppGlobals() = SAppGlobals{};
    ClearExitError();
    // The logo entry goes back to a real function, while the other hooks reset here go back to
    // null.
    SetLogoPartEntry(&LogoPartEntry);
    SetStoryPartEntry(nullptr);
    SetBootSettingsOpener(nullptr);
    // With null installed, BootLibrary() falls back to the module linked into the program.
    SetBootLibrary(nullptr);
    ClearStartUpSteps();
    // What the shell installs into the layers below.
    SetErrorBoxPresenter(nullptr);
    SetSkipStateHost(nullptr);
    SetTaskAppHooks(nullptr);
    ResetBootState();
    ResetLogoState();
    ResetTitleState();
    AdvPart::ResetAdvPartState();
    game::ResetGameDataState();
    game::slg::ResetSlgModelState();
    game::ResetExtrasState();
    game::ResetStaffRollState();
    game::slg::ResetSlgCommandsState();
    game::slg::ResetSlgWindowsState();
    game::slg::ResetSlgDisplayState();
    game::slg::ResetSlgMainState();
    game::battle::ResetBattleLogicState();
    game::battle::ResetBattleViewState();
    ResetVirtualClock();
}

}  // namespace talvenia::app
