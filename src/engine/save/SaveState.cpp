#include "engine/save/SaveState.h"

#include "engine/save/AutoSave.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/LocalSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SlgVersionStamp.h"
#include "engine/save/SystemInfFile.h"
#include "engine/save/TextHistory.h"

namespace talvenia::engine {

void ResetSaveState() {
    // False only for a broken built-in key list, which it reports.
    (void)ResetSystemInf();
    SetProbedDisplayMode({});
    EndConfigurationMode();
    SetMultiUser(false);
    g_GlobalSave = SGlobalSaveData{};
    g_LocalSaveHeader = SLocalSaveHeader{};
    LocalSceneParam() = CLocalSceneParam{};
    SlgVersionState() = CurrentSlgVersionStamp();
    ResetAutoSaveState();
    TextHistory().Clear();
    SetSaveFolderPath("");
    (void)SetSafeWriteStopStep(-1);  // the count of steps taken is of no use here
    SetSceneWriter(nullptr);
}

}  // namespace talvenia::engine
