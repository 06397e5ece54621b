#include "game/title/TitleScreens.h"

#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

SaveLoadScreenFunc g_saveLoad = nullptr;
ConfigScreenFunc g_config = nullptr;

}  // namespace

void SetSaveLoadScreen(SaveLoadScreenFunc screen) {
    g_saveLoad = screen;
}

void SetConfigScreen(ConfigScreenFunc screen) {
    g_config = screen;
}

HRESULT StartSaveLoadScreen(std::int32_t* slot, bool byMouse) {
    if (!slot) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (g_saveLoad)
        return g_saveLoad(slot, byMouse);
    Report(SRCLOC, ReportLevel::Information, "The save and load screen is not built yet.");
    *slot = -1;
    return S_OK;
}

HRESULT StartConfigScreen(std::uint8_t* mouseMode) {
    if (g_config)
        return g_config(mouseMode);
    Report(SRCLOC, ReportLevel::Information, "The settings screen is not built yet.");
    return S_OK;
}

}  // namespace talvenia::game
