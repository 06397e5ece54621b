#include "game/adv/AdvCommands.h"

#include "engine/scenario/ScriptCommandTable.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

HRESULT RegisterAdventureCommands() {
    return S_OK;
}

}  // namespace talvenia::AdvPart
