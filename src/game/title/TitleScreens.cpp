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
    *slot = -1;
    if (g_saveLoad)
        return g_saveLoad(slot, byMouse);
    // The application installs it at start-up: a host without it is a fault.
    return ReportErrorHr(SRCLOC, E_UNEXPECTED);
}

HRESULT StartConfigScreen(std::uint8_t* mouseMode) {
    if (g_config)
        return g_config(mouseMode);
    return ReportErrorHr(SRCLOC, E_UNEXPECTED);
}

}  // namespace talvenia::game
