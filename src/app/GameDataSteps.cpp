/*
 * Registers functions in start-up slots, so the tables are read when start-up runs each slot and
 * not at installation. Steps for a single table go through LoadWhole, the skill-sorvane step loads
 * and checks one list per beast, and the remaining steps hand over to loaders of the game or
 * engine. A failing HRESULT is returned to the caller, and none of the steps uses its context.
 */
#include "app/GameDataSteps.h"

#include "engine/picture/Kel4agMTTextureLoader.h"
#include "game/data/GameTables.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"

namespace talvenia::app {

namespace {

template <class Array>
HRESULT LoadWhole(Array& array, const char* member) {
    // Emptied first, so a step that runs again does not start on top of the rows of its earlier
    // run.
    array.ReleaseData();
    const HRESULT hr = array.LoadTableFromArchive(member, 0);
    // On failure the caller gets the code that ReportMemberFailure returns, which need not be the
    // loader's own.
    return Failed(hr) ? lib::ReportMemberFailure(SRCLOC, hr, game::kInfoArchive, member) : hr;
}

// Record j of a skill-sorvane list carries the number j + 1; a list that
// breaks it is reported, and start-up goes on with it.
void CheckSkillSorvaneNumbers(const game::CSkillSorvaneList& list, std::uint32_t number) {
    // Record 0 must carry 1 and record 4 must carry 5. The first mismatch ends the check, so a
    // shifted list gives one report and not one per record; an empty list passes.
    for (std::uint32_t j = 0; j < list.GetCount(); ++j) {
        const std::int32_t carried = list.GetAt(j)->GetNumber();
        if (carried != static_cast<std::int32_t>(j + 1)) {
            (void)ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error,
                           "error : index2=%u, record=%u, number=%d", number, j, carried);
            return;
        }
    }
}

}  // namespace

HRESULT LoadFilterIndexTable(SStartUpStepContext&) {
    // LoadWhole has already reported a failure with its archive and member; the line below adds
    // the table's name and the code.
    const HRESULT hr = LoadWhole(game::FilterIndexArray(), "FilterIndex.bin");
    if (Failed(hr))
        Report(SRCLOC, ReportLevel::Error, "FilterIndex: %s %08X", "error",
               static_cast<unsigned>(hr));
    return hr;
}

HRESULT LoadChargeManaTable(SStartUpStepContext&) {
    const HRESULT hr = LoadWhole(game::ChargeManaArray(), "ChargeMana.bin");
    if (Failed(hr))
        Report(SRCLOC, ReportLevel::Error, "ChargeMana: %s %08X", "error",
               static_cast<unsigned>(hr));
    return hr;
}

HRESULT LoadSkillSorvaneLists(SStartUpStepContext&) {
    // The index i selects both the list in memory and the numbered member in the archive. The
    // first failure ends the step, with the earlier lists loaded and the later ones untouched.
    for (std::uint32_t i = 0; i < game::kPlayerBeasts; ++i) {
        game::CSkillSorvaneList& list = game::SkillSorvaneList(i);
        list.ReleaseData();
        HRESULT hr = list.LoadTableFromArchiveByNumber(i, 0);
        if (Failed(hr)) {
            hr = lib::MemberFailureCode(hr);  // the loader has named archive and member
            Report(SRCLOC, ReportLevel::Error, "%s %08X: index2=%d", "error",
                   static_cast<unsigned>(hr), static_cast<int>(i));
            return hr;
        }
        CheckSkillSorvaneNumbers(list, i);
    }
    return S_OK;
}

HRESULT LoadOrihalconNames(SStartUpStepContext&) {
    return LoadWhole(game::OrihalconNameArray(), "OrihalconName.bin");
}

HRESULT LoadArchitectTables(SStartUpStepContext&) {
    return game::LoadArchitects();
}

HRESULT LoadBuildingTables(SStartUpStepContext&) {
    return game::LoadBuildings();
}

HRESULT LoadSorvaneTable(SStartUpStepContext&) {
    return game::LoadSorvanes();
}

HRESULT LoadKel4agIndexList(SStartUpStepContext&) {
    const HRESULT hr = engine::KelLoad4agIndexList("SG001.vosk");
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

void InstallGameDataSteps() {
    SetStartUpStep(StartUpStep::FilterIndexTable, &LoadFilterIndexTable);
    SetStartUpStep(StartUpStep::ChargeManaTable, &LoadChargeManaTable);
    // This slot fills only the skill-sorvane lists, in spite of its broad name; the other tables
    // have slots of their own.
    SetStartUpStep(StartUpStep::GameDataTables, &LoadSkillSorvaneLists);
    SetStartUpStep(StartUpStep::OrihalconNames, &LoadOrihalconNames);
    SetStartUpStep(StartUpStep::ArchitectTables, &LoadArchitectTables);
    SetStartUpStep(StartUpStep::BuildingTables, &LoadBuildingTables);
    SetStartUpStep(StartUpStep::SorvaneTable, &LoadSorvaneTable);
    SetStartUpStep(StartUpStep::Kel4agIndexList, &LoadKel4agIndexList);
}

}  // namespace talvenia::app
