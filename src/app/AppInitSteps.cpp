#include "app/AppInitSteps.h"

#include "app/DeviceCreation.h"
#include "app/MouseWheel.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/VariableTable.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/random/Random15.h"
#include "lib/report/Report.h"
#include "platform/os/Clock.h"

void CAppInitSteps::SeedRandom() {
    TheRandom().Seed(os::GetTickCount());
}

HRESULT CAppInitSteps::LoadVariableTable() {
    CArchiveReader reader;
    const HRESULT hr =
        OpenArchiveMember(&reader, kVariableTableArchive, kVariableTableMember, nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return LoadScenarioVariableTable(&reader);
}

bool CAppInitSteps::RecordExists(SavedRecord record) {
    return record == SavedRecord::Settings ? SystemInfFileExists() : GlobalSaveFileExists();
}

HRESULT CAppInitSteps::LoadRecord(SavedRecord record) {
    return record == SavedRecord::Settings ? ::LoadSystemInf() : ReadGlobalSave();
}

void CAppInitSteps::ResetRecord(SavedRecord record) {
    if (record == SavedRecord::Settings)
        ResetSystemInf();
    else
        ResetGlobalSave();
}

HRESULT CAppInitSteps::SaveRecord(SavedRecord record) {
    return record == SavedRecord::Settings ? ::SaveSystemInf() : WriteGlobalSave();
}

SWorkArea CAppInitSteps::WorkArea() {
    const SDisplayMode& desktop = ProbedDisplayMode();
    return {0, 0, static_cast<std::int32_t>(desktop.width),
            static_cast<std::int32_t>(desktop.height)};
}

void CAppInitSteps::SetupWheel(std::int32_t sensitivity, std::uint32_t resetMs) {
    MouseWheel.SetSensitivity(sensitivity);
    MouseWheel.SetResetTime(resetMs);
}

void CAppInitSteps::FitScreen() {
    FitVirtualScreen(&g_ScreenFit, 800, 600);
}
