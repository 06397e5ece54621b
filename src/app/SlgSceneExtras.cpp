/*
 * Forwards the scene code's requests to game::slg and the skill bullet table. The rebuild and the
 * reset return nothing, so they report a failure here; the save and load methods pass their
 * HRESULT back to the caller instead.
 */
#include "app/SlgSceneExtras.h"

#include "engine/save/SlgVersionStamp.h"
#include "game/data/SkillBullet.h"
#include "game/slg/model/SlgModel.h"
#include "game/slg/save/SlgSave.h"
#include "game/slg/save/SlgSaveFrame.h"
#include "lib/report/Report.h"

namespace talvenia::app {

void CSlgSceneExtras::RebuildSkillBullets() {
    if (const HRESULT hr = game::slg::ReloadSkillTables(); Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

void CSlgSceneExtras::ResetSlgForGameClear() {
    if (const HRESULT hr = game::slg::ResetSLGForClear(); Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

HRESULT CSlgSceneExtras::WriteSkillBullets(lib::IRWFile* file) {
    return game::slg::WriteThroughHandle(
        file, [](os::FileHandle h) { return game::SkillBullet().WriteSave(h); });
}

HRESULT CSlgSceneExtras::ReadSkillBullets(lib::IRFile* file) {
    // ReadSave gets the last word of the shared version stamp as its format, so whatever sets the
    // stamp has to run before this call.
    const std::uint32_t format = engine::SlgVersionState().words[engine::kSlgVersionStampWords - 1];
    return game::slg::ReadThroughHandle(
        file, [format](os::FileHandle h) { return game::SkillBullet().ReadSave(h, format); });
}

HRESULT CSlgSceneExtras::WriteSlgSection(lib::IRWFile* file) {
    return game::slg::SGLSave(file);
}

HRESULT CSlgSceneExtras::ReadSlgSection(lib::IRFile* file) {
    return game::slg::SGLLoad(file);
}

CSlgSceneExtras& SlgSceneExtras() {
    // Built at the first call; every caller shares this one object.
    static CSlgSceneExtras extras;
    return extras;
}

}  // namespace talvenia::app
