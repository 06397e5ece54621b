#include "game/adv/AdvScreens.h"

#include "engine/backlog/Backlog.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

IAdvScreens g_defaultScreens;
IAdvScreens* g_screens = &g_defaultScreens;

constexpr char kSaveLoadMissing[] = "The save and load screen is not built yet.";

}  // namespace

HRESULT IAdvScreens::CaptureSaveScene() {
    return S_OK;
}

HRESULT IAdvScreens::MakeSaveInter(bool, std::uint32_t) {
    Report(SRCLOC, ReportLevel::Information, kSaveLoadMissing);
    return S_OK;
}

HRESULT IAdvScreens::MakeLoadInter(std::int32_t* slot, bool) {
    if (slot == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    Report(SRCLOC, ReportLevel::Information, kSaveLoadMissing);
    *slot = -1;
    return S_OK;
}

HRESULT IAdvScreens::MakeRecordInter(bool byMouse) {
    return engine::TMakeRecordInter(nullptr, byMouse ? 1 : 0);
}

void SetAdvScreens(IAdvScreens* screens) {
    g_screens = screens != nullptr ? screens : &g_defaultScreens;
}

IAdvScreens& AdvScreens() {
    return *g_screens;
}

}  // namespace talvenia::AdvPart
