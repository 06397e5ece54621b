/*
 * Sends each screen request to an installed function, or to the engine's own screen when none is
 * set; a replacement stays in force until its setter is called again.
 */
#include "game/title/TitleScreens.h"

#include "engine/configmode/ConfigMode.h"
#include "engine/saveload/SaveLoad.h"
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
    // The slot already holds -1 here, so a screen that writes nothing reads as none chosen.
    if (g_saveLoad)
        return g_saveLoad(slot, byMouse);
    return engine::TMakeLoadInter(nullptr, slot, byMouse ? 1 : 0);
}

HRESULT StartConfigScreen(std::uint8_t* mouseMode) {
    if (g_config)
        return g_config(mouseMode);
    return engine::StartConfigScreen(mouseMode);
}

}  // namespace talvenia::game
