/*
 * Connects the story scene's save and game clear steps to the strategy map's model and save code.
 * The two steps that return nothing can only report a failure, so their caller goes on unaware of
 * it; the four file steps hand their result back.
 */
#include "game/adv/StorySlgExtras.h"

#include "engine/save/SlgVersionStamp.h"
#include "game/data/SkillBullet.h"
#include "game/world/model/SlgModel.h"
#include "game/world/save/SlgSave.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

void CStorySlgExtras::RebuildSkillBullets() {
    if (const HRESULT hr = game::slg::ReloadSkillTables(); Failed(hr))
        lib::ReportHResultError(SRCLOC, hr);
}

void CStorySlgExtras::ResetSlgForGameClear() {
    if (const HRESULT hr = game::slg::ResetSLGForClear(); Failed(hr))
        lib::ReportHResultError(SRCLOC, hr);
}

HRESULT CStorySlgExtras::WriteSkillBullets(lib::IRWFile* file) {
    return game::slg::WriteThroughHandle(
        file, [](os::FileHandle h) { return game::SkillBullet().WriteSave(h); });
}

HRESULT CStorySlgExtras::ReadSkillBullets(lib::IRFile* file) {
    // Taken from the shared version state, not from the file passed in, so the stamp of the save
    // being loaded has to be there before this call.
    const std::uint32_t format = engine::SlgVersionState().words[engine::kSlgVersionStampWords - 1];
    return game::slg::ReadThroughHandle(
        file, [format](os::FileHandle h) { return game::SkillBullet().ReadSave(h, format); });
}

HRESULT CStorySlgExtras::WriteSlgSection(lib::IRWFile* file) {
    return game::slg::SGLSave(file);
}

HRESULT CStorySlgExtras::ReadSlgSection(lib::IRFile* file) {
    return game::slg::SGLLoad(file);
}

CStorySlgExtras& StorySlgExtras() {
    static CStorySlgExtras extras;
    return extras;
}

}  // namespace talvenia::AdvPart
