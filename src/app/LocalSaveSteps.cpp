/*
 * Prepares the state of a story session through start-up slots: default local save, skill and
 * party tables, text history, an emptied scene and the working save files. RestoreStorySlot is the
 * one step that reads its context, taking the slot to restore from it. Installing only registers
 * the steps, except that it also binds the scenario code to the local scene parameters at once.
 */
#include "app/LocalSaveSteps.h"

#include "engine/advobject/Manager.h"
#include "engine/save/AutoSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/TextHistory.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundStack.h"
#include "engine/text/AdvTextInfoPack.h"
#include "game/data/PartyTable.h"
#include "game/world/model/SlgModel.h"
#include "lib/report/Report.h"

namespace talvenia::app {

namespace {
constexpr std::uint32_t kHistoryCapacity = 500;
constexpr std::uint32_t kHistoryLineWidth = 72;
constexpr std::int32_t kLastCompanionSlot = 103;
}  // namespace

HRESULT SizeTextHistory(SStartUpStepContext&) {
    engine::TextHistory().SetCapacity(kHistoryCapacity);
    // Only the line width can fail the step; the capacity is set without a check.
    return engine::TextHistory().SetLineWidth(kHistoryLineWidth);
}

// Clears what an earlier scene left behind: save and scene state, the message, the history, then
// the objects and presets of pictures and sound. A skin that cannot be set returns early, with the
// history and all objects still in place.
HRESULT ResetStoryScene(SStartUpStepContext&) {
    engine::ResetAutoSaveState();
    engine::ResetSceneState();
    // The one message window's message goes, and its skin is "Normal" again.
    engine::ClearAdvTextInfo(-1);
    // Having no current message window is not an error; the skin is then left alone and the
    // clearing goes on.
    if (engine::CAdvTextInfoPack* pack = engine::GetCurrentAdvTextInfo(); pack != nullptr) {
        if (const HRESULT hr = pack->SetSkinName("Normal"); Failed(hr))
            return hr;
    }
    engine::TextHistory().Clear();
    engine::AdvObject::GetObjectManager().DeleteAllObjects();
    engine::AdvObject::GetObjectManager().DeleteAllPresets();
    engine::AdvSound::GetSoundManager().DeleteAllObjects();
    engine::AdvSound::GetSoundManager().DeleteAllPresets();
    engine::AdvSound::GetSoundStack().Clear();
    return S_OK;
}

HRESULT NameSelectionScenario(SStartUpStepContext&) {
    return engine::LocalSceneParam().SetScenarioName("mainAssort");
}

HRESULT DeleteWorkingSlot(SStartUpStepContext&) {
    (void)engine::DeleteRetrySave();  // false only when there was none
    return S_OK;
}

// Reads the slot's header first, so an unreadable slot fails the step before any working file is
// fetched.
HRESULT RestoreStorySlot(SStartUpStepContext& context) {
    const std::int32_t slot = context.storySlot;
    // The game start tells the player and goes on to the title.
    if (const HRESULT hr = engine::ReadLocalSaveSlotHeader(static_cast<std::uint32_t>(slot));
        Failed(hr))
        return lib::ReportHr(hr, SRCLOC, lib::ReportLevel::Error, "error");
    // The working files follow the slot; a failed copy is only reported.
    const auto s = static_cast<std::uint32_t>(slot);
    // Starting from S_OK keeps copies that were not attempted out of the report loop. Each result
    // has its own entry, so one failed copy does not stop the next.
    HRESULT results[3] = {S_OK, S_OK, S_OK};
    // Slot 5 fetches its restore point, its retry save and the restore point of the retry slot
    // that belongs to it. The retry slot itself has only a restore point to fetch, and any other
    // slot copies nothing. The test uses the signed slot, so a negative number stays out of this
    // branch.
    if (slot >= 1 && slot <= kLastCompanionSlot) {
        results[0] = engine::FetchRestorePoint(s);
        results[1] = engine::FetchRetrySave(s);
        results[2] = engine::FetchRetryRestorePoint(engine::GetRetrySlotOf(s));
    } else if (s == engine::kRetrySaveSlot) {
        results[0] = engine::FetchRestorePoint(s);
    }
    for (const HRESULT hr : results)
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    return S_OK;
}

HRESULT LocalSaveDefault(SStartUpStepContext&) {
    return game::slg::TaskLocalSaveDefault();
}

HRESULT LoadInfoTables(SStartUpStepContext&) {
    return game::slg::LoadCommonSkillArrays();
}

// The enemy parties of the first mission.
HRESULT LoadMapTable(SStartUpStepContext&) {
    return game::LoadMissonEMPartyInfo(1);
}

void InstallLocalSaveSteps() {
    SetStartUpStep(StartUpStep::LocalSaveDefault, &LocalSaveDefault);
    SetStartUpStep(StartUpStep::InformationTables, &LoadInfoTables);
    SetStartUpStep(StartUpStep::MapTable, &LoadMapTable);
    SetStartUpStep(StartUpStep::TextHistory, &SizeTextHistory);
    SetStartUpStep(StartUpStep::SceneReset, &ResetStoryScene);
    SetStartUpStep(StartUpStep::NewGameTitle, &NameSelectionScenario);
    SetStartUpStep(StartUpStep::DeleteWorkingSlot, &DeleteWorkingSlot);
    SetStartUpStep(StartUpStep::RestoreSlot, &RestoreStorySlot);
    // Passes the address of the object that NameSelectionScenario writes to, so the name set by
    // that later step needs no further hand-over.
    engine::SetScenarioSceneParams(&engine::LocalSceneParam());
}

}  // namespace talvenia::app
