#include "engine/save/SaveState.h"

#include "engine/save/GlobalSave.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"

namespace talvenia::engine {

void ResetSaveState() {
    // False only for a broken built-in key list, which it reports.
    (void)ResetSystemInf();
    SetProbedDisplayMode({});
    EndConfigurationMode();
    SetMultiUser(false);
    g_GlobalSave = SGlobalSaveData{};
    SetSaveFolderPath("");
    (void)SetSafeWriteStopStep(-1);  // the count of steps taken is of no use here
}

}  // namespace talvenia::engine
